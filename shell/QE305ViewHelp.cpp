// The main view's help key: the help dialog, and from it the firmware
// update. Whatever happened there, the update's bar and status line are
// gone afterwards and no upgrade counts as running.
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "shell/QE305View.h"
#include "shell/VersionDlg.h"

void CQE305View::OnHelpButton()
{
    CVersionDlg help(this, this);
    help.DoModal();
    g_pUpgradeProgress = nullptr;
    g_pUpgradeStatus = nullptr;
    g_upgradeInProgress = 0;
}
