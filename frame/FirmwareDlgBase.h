#pragma once
// What every editor's firmware update dialog shares: the ids of the file,
// status, bar and keys; key-downs skip the dialog manager (Enter and Escape
// only take the focus to the dialog, no key ends it or moves between
// controls); the dialogs' brush; and the bar and status line the link writes
// to while the window exists (the percentage on, the status red and empty),
// taken back from the link as the window goes.
#include <atomic>

#include "controls/GradientProgressCtrl.h"
#include "controls/StatusStatic.h"
#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "platform/ui/Dialog.h"

// The key rule above for any dialog: TRUE when pMsg is a key-down (result
// is then what PreTranslateMessage returns).
BOOL PreTranslateDialogKeys(CWnd& dialog, const MSG* pMsg, BOOL& result);

class CFirmwareDlgBase : public CDialog {
public:
    static constexpr UINT kPathEdit = 1882;
    static constexpr UINT kBrowseButton = 1883;
    static constexpr UINT kStatusLine = 1886;
    static constexpr UINT kProgressBar = 1414;
    static constexpr UINT kUpdateButton = 1881;
    static constexpr UINT kQuitButton = 1891;
    static constexpr UINT kFileGroup = 1889;
    static constexpr COLORREF kStatusColour = RGB(255, 0, 0);

    using CDialog::CDialog;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // Neither Enter nor Escape ends the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy() override;

protected:
    // The bar and the status line become the link's, in the given slots.
    void AttachToLink(CGradientProgressCtrl& bar, CStatusStatic& status, std::atomic<IProgressBar*>& barSlot,
                      std::atomic<IStatusText*>& statusSlot);
    // The same as the link's update outputs (SetUpgradeOutputs).
    void AttachToLink(CGradientProgressCtrl& bar, CStatusStatic& status);
    // They are no longer the link's.
    void DetachFromLink();

private:
    std::atomic<IProgressBar*>* m_pBarSlot = nullptr;
    std::atomic<IStatusText*>* m_pStatusSlot = nullptr;
    BOOL m_bUpgradeOutputs = FALSE;
};
