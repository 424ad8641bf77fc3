/*
 * Builds the transfer window's profile once; it holds the addresses of the dialog pointers, so
 * dialogs opened later are found too.
 */
#include "shell/QE305TransferDlg.h"

#include "pages/Adv_Seting.h"

CLockDataDlg* g_pLogDlg = nullptr;
CDialog* g_pProgramDlg = nullptr;

const STransferWindowProfile& QE305TransferWindowProfile()
{
    static const STransferWindowProfile profile = [] {
        STransferWindowProfile p;
        p.programList = &g_pProgramDlg;
        p.factoryDialog = &g_pAdvancedDlg;
        return p;
    }();
    return profile;
}
