#pragma once
// Line B's transfer window: the shared window on line B's template (the
// blinking line, no bar), watching the link's bulk-transfer word; it stays at (500, 400),
// neither top-most nor centred, unless the build centres it. Mode 1
// disables the open program list, or the form when none is open.
#include "frame/DisplayDlg.h"
#include "lineb/ui/LineBBuild.h"

namespace lineb {

const STransferWindowProfile& LineBTransferWindowProfile();

class CDisplayDlg : public ::CDisplayDlg {
public:
    // transferWord: the link's bulk-transfer word, which the window watches.
    CDisplayDlg(CWnd* pParent, const std::atomic<int>* transferWord)
        : ::CDisplayDlg(pParent, LineBTransferWindowProfile())
    {
        m_profile.transferActive = transferWord;
        m_profile.centredBeforeShown = LineBBuild().form.transferWindowCentred;
    }
};

// The main form's transfer window while the form exists, else null.
extern CDisplayDlg* g_pTransferDlg;

}  // namespace lineb
