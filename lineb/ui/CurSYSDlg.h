#pragma once
// Line B's System dialog: the music input's source, and per output a
// limiter strip (threshold, attack, release) that the template keeps
// hidden. The strips are filled from the model and keep linked outputs in
// step all the same. Modal, filled once when it opens; a source choice is
// stored and queued at once, a limiter change goes to the model's setters
// (which copy it to the link group and mark it for sending). Enter and
// Escape leave it open; only the close box ends it, and closing sends
// nothing.
#include "controls/FramedGroupBox.h"
#include "controls/StayOpenDialog.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "platform/ui/ComboBox.h"

class CKTV_OutData;

namespace lineb {

class CKTV_Data;
class ISystemItemQueue;

class CCurSYSDlg : public CStayOpenDialog {
public:
    static constexpr UINT IDD = 108;
    static constexpr UINT kFrameFirstId = 2297;
    static constexpr UINT kStripLabelFirstId = 5600;
    static constexpr UINT kSourceLabelId = 2061;
    static constexpr UINT kSourceListId = 2063;
    static constexpr UINT kThresholdEditFirstId = 5620;
    static constexpr UINT kAttackEditFirstId = 5630;
    static constexpr UINT kReleaseListFirstId = 5640;
    static constexpr UINT kThresholdSpinFirstId = 5650;
    static constexpr UINT kAttackSpinFirstId = 5660;
    static constexpr int kThresholdMax = 360;
    static constexpr int kAttackMax = 106;
    static constexpr int kReleaseEntries = 6;

    explicit CCurSYSDlg(CWnd* pParent = nullptr);

    // Opens the dialog modally over the device model; a source choice is
    // queued through items (none: only stored).
    static INT_PTR Run(CWnd* pParent, CKTV_Data* model, ISystemItemQueue* items);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    void SetTexts();
    void InitLimiterControls();
    void RefreshFromModel();

    void OnSourceChanged();
    void OnThresholdChanged(int n);
    void OnAttackChanged(int n);
    void OnReleaseChanged(int n);
    // Outputs linked with n show their model values again.
    void SyncLinkedThreshold(int n);
    void SyncLinkedAttack(int n);
    void SyncLinkedRelease(int n);

    CComboBox* ReleaseList(int n);

    CFramedGroupBox m_frames[kOutputCount];
    CFontStatic m_stripLabels[kOutputCount];
    CFontStatic m_sourceLabel;
    CNumSpin m_thresholdSpins[kOutputCount];
    CNumSpin m_attackSpins[kOutputCount];
    CNumEdit m_thresholdEdits[kOutputCount];
    CNumEdit m_attackEdits[kOutputCount];
    CComboBox m_sourceList;
    // The device model and where a source choice is queued; set by the
    // opener before the dialog runs.
    CKTV_Data* m_pDevice = nullptr;
    ISystemItemQueue* m_pSystemItems = nullptr;
    // Working values of the handlers.
    ::CKTV_OutData* m_pCurOutput = nullptr;
    CNumSpin* m_pCurSpin = nullptr;
    CComboBox* m_pCurCombo = nullptr;
    int m_threshold = 0;
    int m_attack = 0;
    int m_release = 0;

protected:
    void OnThresholdCommand(UINT nID);
    void OnAttackCommand(UINT nID);
    void OnReleaseSelChange(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    ::CKTV_OutData* Output(int n) const;
    // Each output other than n in n's link group shows its model value.
    void ForLinked(int n, int (::CKTV_OutData::*get)() const, void (CCurSYSDlg::*show)(int i, int value));
    void ShowThreshold(int n, int value);
    void ShowAttack(int n, int value);
    // A release without an entry selects nothing.
    void ShowRelease(int n, int value);
};

}  // namespace lineb
