// The main view's side of the advanced settings dialog: opening it, and
// what the link tells it while it runs.
#include "pages/Adv_Seting.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

void CQE305View::OnAdvancedCommand()
{
    CAdv_Seting dlg(nullptr);
    dlg.m_pView = this;
    dlg.m_pData = GetModel();
    dlg.DoModal();
    g_pAdvancedDlg = nullptr;
}

LRESULT CQE305View::OnWifiDefaultDone(WPARAM wParam, LPARAM lParam)
{
    m_link.m_worker.OnWifiDefaultDone(wParam, lParam);
    return 0;
}

void CQE305View::OnCommThreadState(BOOL running)
{
    if (CAdv_Seting* dlg = OpenAdvancedDialog())
        dlg->EnableFactoryResetButton(running);
}

BOOL CQE305View::IsShowingNetworkSettings()
{
    return OpenAdvancedDialog() != nullptr;
}

void CQE305View::ShowNetworkSettings()
{
    if (CAdv_Seting* dlg = OpenAdvancedDialog())
        dlg->ShowNetworkSettings();
}
