#include "launcher/LauncherApp.h"

#include "frame/AppMessageBox.h"

CLauncherApp::CLauncherApp(const SLauncherServices& services) : m_services(services) {}

BOOL CLauncherApp::InitInstance()
{
    InitApplication();
    CLauncherDlg dlg(m_services);
    m_pMainWnd = &dlg;
    m_pDialog = &dlg;
    dlg.DoModal();
    // The dialog is gone: nothing may reach it as the main window.
    m_pDialog = nullptr;
    m_pMainWnd = nullptr;
    return FALSE;
}

int CLauncherApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    return EditorDoMessageBox(lpszPrompt, nType, nIDPrompt);
}
