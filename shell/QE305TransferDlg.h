#pragma once
// Line A's transfer window: the shared window on the editor's template 104
// (the blinking line and the bar), top-most and centred over the view, with
// the link's bulk-transfer word. Mode 1 disables the open machine preset list, or
// the Advanced dialog in factory-default mode.
#include "frame/DisplayDlg.h"

class CLockDataDlg;

const STransferWindowProfile& QE305TransferWindowProfile();

class CQE305TransferDlg : public CDisplayDlg {
public:
    // transferWord: the link's bulk-transfer word, which the window watches.
    CQE305TransferDlg(CWnd* pParent, const std::atomic<int>* transferWord)
        : CDisplayDlg(pParent, QE305TransferWindowProfile())
    {
        m_profile.transferActive = transferWord;
    }
};

extern CLockDataDlg* g_pLogDlg;
// The machine preset dialog a transfer may start from; null until it exists
// (the Advanced dialog's is beside its class).
extern CDialog* g_pProgramDlg;
