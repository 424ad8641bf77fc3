#include "apps/EditorMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>

#include "editor/EditorProfile.h"
#include "platform/base/Clock.h"
#include "platform/base/ProcessHeap.h"
#include "platform/base/SettingsStore.h"
#include "platform/host/QtHost.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "resources/Resources.h"

namespace {

int g_signalPipe[2] = {-1, -1};
LONGLONG g_startNs = 0;

void OnSignal(int)
{
    const char byte = 1;
    // Nothing else is safe here; the event loop reads the byte.
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

void RequestClose()
{
    if (CWnd* main = AfxGetMainWnd())
        UiPostHostClose(main->GetSafeHwnd());
    else
        PostQuitMessage(0);
}

// Start-up changes the settings many times over (defaults, window places,
// the last folders); they are written once, when the program first waits
// for the user, or at its end if it never does.
class CStartupSettingsBurst {
public:
    CStartupSettingsBurst() { CSettingsStore::Default().BeginBatch(); }
    ~CStartupSettingsBurst() { End(); }
    CStartupSettingsBurst(const CStartupSettingsBurst&) = delete;
    CStartupSettingsBurst& operator=(const CStartupSettingsBurst&) = delete;
    void EndWhenIdle()
    {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            m_connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { End(); });
    }
    void End()
    {
        if (m_ended)
            return;
        m_ended = true;
        QObject::disconnect(m_connection);
        CSettingsStore::Default().EndBatch();
    }

private:
    QMetaObject::Connection m_connection;
    bool m_ended = false;
};

void OnFirstBlit(HWND)
{
    const double ms = static_cast<double>(RuntimeNowNs() - g_startNs) / 1e6;
    std::printf("first blit %.1f\n", ms);
    std::fflush(stdout);
    RequestClose();
}

}  // namespace

int RunEditor(CWinApp& app, const SEditorProfile& profile, int argc, char** argv)
{
    g_startNs = RuntimeNowNs();
    PrepareProcessHeap();
    CQtHost::PrepareApplication();
    QApplication qapp(argc, argv);
    CQtHost::Install();
    InstallResources();
    CStartupSettingsBurst startupSettings;
    startupSettings.EndWhenIdle();
    InstallEditorProfile(profile);

    // Signals end the program as a close request does.
    QSocketNotifier* notifier = nullptr;
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &qapp);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            char buf[16];
            while (read(g_signalPipe[0], buf, sizeof buf) > 0) {
            }
            RequestClose();
        });
        struct sigaction sa {};
        sa.sa_handler = &OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    const char* firstBlit = std::getenv("DSP_EXIT_AFTER_FIRST_BLIT");
    if (firstBlit && *firstBlit && std::string(firstBlit) != "0")
        CQtHost::SetFirstBlitHook(&OnFirstBlit);

    app.SetCommandLine(argc, argv);
    int code = 0;
    if (app.InitInstance())
        code = app.Run();
    else
        code = app.ExitInstance();
    startupSettings.End();
    {
        // What closing the windows remembers goes in one write too.
        const CSettingsStore::CBatch closing(CSettingsStore::Default());
        if (CWnd* main = AfxGetMainWnd())
            main->DestroyWindow();
    }
    CQtHost::Uninstall();
    return code;
}
