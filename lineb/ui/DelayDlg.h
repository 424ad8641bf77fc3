#pragma once
// Line B's delay manager: the current listening position's six delays over
// the picture of the car, the four positions, the delay unit and the mode
// files. It works on the position block through the main form at once, so
// Cancel keeps every change.
#include "controls/FramedGroupBox.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/XPButton.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"

namespace lineb {

class CDelaysPanel;

class CDelayDlg : public CDialog {
public:
    static constexpr UINT IDD = 361;
    static constexpr UINT kFirstEdit = 9110;
    static constexpr UINT kFirstSpin = 9120;
    static constexpr UINT kFirstPosition = 2066;
    static constexpr UINT kUnitButton = 2260;
    static constexpr UINT kLoadButton = 2269;
    static constexpr UINT kSaveButton = 2270;
    static constexpr int kPositions = 4;
    static constexpr int kOutputs = 6;

    explicit CDelayDlg(CWnd* pParent = nullptr);

    // The edits' value kind for a delay unit (0 ms, 1 inches, 2 cm).
    static int EditKindForUnit(int unit);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void InitControls();
    // The current position's delays, its key lit.
    void ShowPosition();
    void OnDelayChanged(int n);
    void OnUnitButton();
    void OnLoadButton();
    void OnSaveButton();
    void SelectPosition(int n);
    // Enter and Escape take the focus to the dialog (a field being typed in
    // applies its text); no key closes it or moves between controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;

    CXPButton m_btnPosition[kPositions];  // 2069, 2068, 2067, 2066 in the template's order; [n] is 2066+n
    CXPButton m_btnSave;                  // 2270
    CXPButton m_btnLoad;                  // 2269
    CXPButton m_btnOk;                    // 1
    CXPButton m_btnCancel;                // 2
    CXPButton m_btnUnit;                  // 2260
    CNumSpin m_spin[kOutputs];            // 9120 + n
    CFramedGroupBox m_groups[kOutputs];   // never attached
    CNumEdit m_edit[kOutputs];            // 9110 + n
    CBitmap m_bmpEn;                      // 362
    CBitmap m_bmpCn;                      // 363
    CDelaysPanel* m_pView = nullptr;      // set by the opener
    int m_nLastDelay = 0;
    int m_nShownPosition = 0;
    CXPButton* m_pShownButton = nullptr;

protected:
    void OnDelayCommand(UINT id);
    void OnPositionCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void ShowUnitButton(BOOL afterChange);
};

}  // namespace lineb
