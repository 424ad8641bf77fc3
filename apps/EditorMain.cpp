#include "apps/EditorMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ctime>
#include <string>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <QThreadPool>

#include "editor/EditorProfile.h"
#include "platform/base/Clock.h"
#include "platform/base/ProcessHeap.h"
#include "platform/base/SettingsStore.h"
#include "platform/gdi/FontMap.h"
#include "platform/host/FileDialog.h"
#include "platform/host/QtHost.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "resources/Resources.h"

namespace {

int g_signalPipe[2] = {-1, -1};
LONGLONG g_startNs = 0;

// What a signal asks of the event loop (a byte on the signal pipe).
constexpr char kSignalEnd = 1;
constexpr char kSignalProbe = 2;

// The heap is set up before the program's own objects are made: the
// editor's profile and templates, built before main, then lie on its large
// pages too, not on small ones faulted in one by one.
[[gnu::constructor(101)]] void PrepareHeapBeforeMain()
{
    PrepareProcessHeap();
}

void OnSignal(int sig)
{
    const char byte = sig == SIGUSR1 ? kSignalProbe : kSignalEnd;
    // Nothing else is safe here; the event loop reads the byte.
    [[maybe_unused]] const ssize_t n = write(g_signalPipe[1], &byte, 1);
}

// Start-up changes the settings many times over (defaults, window places,
// the last folders); they go to the settings writer once, when the program
// first waits for the user, or at its end if it never does. The writer
// writes them beside the window, which never waits for the disk.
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

// The system's font configuration is loaded beside the start-up (see
// StartFontConfigLoad); once the application object exists, the loading
// thread fills Qt's font database too and reads the dialog faces ahead. The
// fonts made wait for what they need of it; the load has ended when this
// ends (within the application object's life).
class CFontDatabaseFill {
public:
    explicit CFontDatabaseFill(const std::vector<int>& sansWeightsAhead) { FillFontDatabaseToo(sansWeightsAhead); }
    ~CFontDatabaseFill() { FinishFontConfigLoad(); }
    CFontDatabaseFill(const CFontDatabaseFill&) = delete;
    CFontDatabaseFill& operator=(const CFontDatabaseFill&) = delete;
};

// ---- test hook: DSP_TEST_PROBE ----
// DSP_TEST_PROBE=1: each SIGUSR1 is answered from the user-interface
// thread's event loop with a line "probe answered NS", NS the monotonic
// clock's nanoseconds then, so a test can tell how long the window takes to
// get to new input (a frozen window answers late, or never).
void AnswerProbe()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("probe answered %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

void OnFirstBlit(HWND)
{
    const double ms = static_cast<double>(RuntimeNowNs() - g_startNs) / 1e6;
    std::printf("first blit %.1f\n", ms);
    std::fflush(stdout);
    UiRequestEnd();
}

// ---- test hook: DSP_TEST_MODAL ----
// DSP_TEST_MODAL=about|file|print|box: once the main window is up and takes
// input, the program opens that modal loop over it (the About dialog, the
// desktop's open-file dialog, its print dialog, the program's own message
// box) and from then on prints "modal loop" each time a modal loop starts,
// so that a test can signal it while the loop runs.
std::string g_testModal;
bool g_reportModal = false;

void ReportModalLoop()
{
    if (!g_reportModal)
        return;
    std::printf("modal loop\n");
    std::fflush(stdout);
}

// Qt's own dialogs run their own loops.
class CModalReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isModal())
                ReportModalLoop();
        }
        return QObject::eventFilter(watched, event);
    }
};

void OpenTestModal(HWND, UINT, UINT_PTR id, DWORD)
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->IsWindowVisible() || !main->IsWindowEnabled())
        return;  // not yet: the next tick looks again
    ::KillTimer(nullptr, id);
    g_reportModal = true;
    if (g_testModal == "about") {
        main->PostMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    } else if (g_testModal == "file") {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, nullptr, main);
        dialog.DoModal();
    } else if (g_testModal == "print") {
        CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION, main);
        dialog.DoModal();
    } else if (g_testModal == "box") {
        AfxMessageBox("Test box", MB_OKCANCEL);
    }
}

void InstallTestModal(QApplication& qapp)
{
    const char* kind = std::getenv("DSP_TEST_MODAL");
    if (!kind || !*kind)
        return;
    g_testModal = kind;
    SetUiModalLoopObserver([](HWND) { ReportModalLoop(); });
    auto* reporter = new CModalReporter;
    reporter->setParent(&qapp);
    qapp.installEventFilter(reporter);
    ::SetTimer(nullptr, 0, 10, &OpenTestModal);
}

}  // namespace

int RunEditor(CWinApp& app, const SEditorProfile& profile, int argc, char** argv)
{
    g_startNs = RuntimeNowNs();
    ReadyLargePagesAhead(profile.heapReadyAhead);
    StartFontConfigLoad();
    CQtHost::PrepareApplication();
    QApplication qapp(argc, argv);
    CFontDatabaseFill fontDatabase(profile.sansWeightsAhead);
    // Qt splits a fill or blend of many spans into pieces of 64 for its
    // global thread pool and waits for them. A start-up's fills are many and
    // small: waking a thread per core for each cost more than the pieces, on
    // a busy or virtual machine most. One helper thread takes them all; what
    // is drawn is the same.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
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
            bool end = false;
            for (ssize_t n; (n = read(g_signalPipe[0], buf, sizeof buf)) > 0;) {
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == kSignalProbe)
                        AnswerProbe();
                    else
                        end = true;
                }
            }
            if (end)
                UiRequestEnd();
        });
        struct sigaction sa {};
        sa.sa_handler = &OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        const char* probe = std::getenv("DSP_TEST_PROBE");
        if (probe && *probe && std::string(probe) != "0")
            sigaction(SIGUSR1, &sa, nullptr);
    }
    const char* firstBlit = std::getenv("DSP_EXIT_AFTER_FIRST_BLIT");
    if (firstBlit && *firstBlit && std::string(firstBlit) != "0")
        CQtHost::SetFirstBlitHook(&OnFirstBlit);
    InstallTestModal(qapp);

    app.SetCommandLine(argc, argv);
    int code = 0;
    const BOOL started = app.InitInstance();
    if (started)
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
