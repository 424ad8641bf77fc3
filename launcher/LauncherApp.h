#pragma once
// The launcher's application object: it runs the launcher dialog modally as
// its main window and ends the program when the dialog closes. Its message
// boxes are the editors' own box.
#include "platform/ui/WinApp.h"

#include "launcher/LauncherDlg.h"

class CLauncherApp : public CWinApp {
public:
    // Services for the dialog (tests give fakes); the defaults are the system's.
    explicit CLauncherApp(const SLauncherServices& services = {});

    BOOL InitInstance() override;
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

    // The dialog while it runs (null before and after).
    CLauncherDlg* m_pDialog = nullptr;

private:
    SLauncherServices m_services;
};
