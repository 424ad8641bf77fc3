#pragma once
// Line B's firmware upgrade dialog on its template 270: the update file,
// the status line and the bar the link writes to, Update and Quit. There is
// no choice of interface: the upgrade runs over USB. While no processor can
// be opened, Update tries again on a timer of the dialog (the dialog stays
// live meanwhile); Quit ends the tries, or aborts a running upgrade.
#include "controls/FramedGroupBox.h"
#include "frame/FirmwareDlgBase.h"
#include "lineb/ui/GradientProgressCtrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"

namespace lineb {

class CDSP827View;

class CUpgradeDlg : public CFirmwareDlgBase {
public:
    static constexpr UINT IDD = 270;
    static constexpr int kWidth = 385;
    static constexpr int kHeight = 220;
    static constexpr UINT_PTR kRetryTimer = 1;

    CUpgradeDlg(CDSP827View* view, CWnd* pParent = nullptr);

    CFramedGroupBox m_groupFile;       // 1889
    CEdit m_editPath;                  // 1882
    CButton m_btnBrowse;               // 1883
    CStatusStatic m_staticStatus;      // 1886
    CGradientProgressCtrl m_progress;  // 1414
    CButton m_btnUpdate;               // 1881
    CButton m_btnQuit;                 // 1891

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The close box is Quit.
    void OnClose() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    void OnUpdate();
    void OnBrowse();
    void OnQuit();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // No more tries to open the processor.
    void EndRetries();

    CDSP827View* m_pView;
};

}  // namespace lineb
