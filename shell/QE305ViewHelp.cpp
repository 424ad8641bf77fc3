// The main view's help key and menu entry 727: the help dialog, and from it
// (or from the entry) the firmware update dialog. Whatever happened there,
// the update's bar and status line are gone afterwards and no upgrade
// counts as running.
#include "frame/VersionDlg.h"
#include "link/CommLinkState.h"
#include "link/LinkWindows.h"
#include "shell/QE305View.h"
#include "shell/UpgradeDlg.h"

void CQE305View::OnHelpButton()
{
    CVersionDlg help(this, this);
    if (help.DoModal() == IDOK) {
        RunUpgradeDialog();
        return;
    }
    SetUpgradeOutputs(nullptr, nullptr);
    g_upgradeInProgress = 0;
}

void CQE305View::OnFirmwareUpdateCommand()
{
    RunUpgradeDialog();
}

void CQE305View::RunUpgradeDialog()
{
    g_upgradeStarted = 0;
    {
        CUpgradeDlg upgrade(this, this);
        upgrade.DoModal();
    }
    g_upgradeStarted = 0;
    SetUpgradeOutputs(nullptr, nullptr);
    g_upgradeInProgress = 0;
}
