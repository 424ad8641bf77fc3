// W740's role change: one speaker role chosen on output 1's bar (0x4CB to
// the output page), run until idle: the role buttons, the bar's name, the
// crossover lists and fields of the shown output, the speaker groups and
// the page repainted through to the window's surface and blitted by the
// host (headless), the routing queued to a linked view beside the page.
// Goal: 16 ms median.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include <QCoreApplication>

#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/ImageDefaults.h"
#include "model/QE305Doc.h"
#include "model/SpeakerGroups.h"
#include "model/ViewState.h"
#include "pages/OutStripBase.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "w740/ui/OutputDlg.h"
#include "w740/ui/W740EditorProfile.h"

namespace {

void BM_W740RoleChangeUntilIdle(benchmark::State& state)
{
    InstallResources();
    InstallEditorProfile(w740::W740EditorProfile());
    ResetParameterImage();
    g_selectedOutput = 0;
    g_previousOutput = 0;
    g_speakerGroups.Build();
    g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    {
        CQE305App app;
        CQE305Doc doc;
        CWnd frame;
        frame.CreateEx(0, nullptr, "frame", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
        app.m_pMainWnd = &frame;
        auto* view = new CQE305View;  // deletes itself with its window
        view->Create(nullptr, "view", WS_CHILD, CRect(0, 0, 100, 100), &frame, 1);
        view->SetUpEngine(doc.GetModel());
        view->m_link.m_worker.m_bLinkRunning = 1;

        CWnd top;
        top.CreateEx(0, nullptr, "output page", WS_POPUP, CRect(0, 0, 1254, 706), nullptr, 0);
        auto page = std::make_unique<w740::COutputDlg>();
        page->Create(w740::COutputDlg::IDD, &top);
        page->SetModel(doc.GetModel());
        page->SetView(view);
        view->SetOutputPage(page.get());
        page->ApplyLanguage();
        page->RefreshAll();
        page->SetWindowPos(nullptr, 0, 0, 1254, 706, SWP_NOZORDER);
        page->ShowPage(SW_SHOW);
        top.ShowWindow(SW_SHOW);
        UiDrainQueue();
        QCoreApplication::processEvents();

        int round = 0;
        for (auto _ : state) {
            // A tweeter and a woofer in turn: the crossover lists change each time.
            page->PostMessage(WM_OUTSTRIP_ROLE, 0, (++round & 1) ? 3 : 1);
            UiDrainQueue();
            QCoreApplication::processEvents();
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            if (view->m_link.m_command.GetQueueCount() == 0)
                state.SkipWithError("no routing queued");
            view->m_link.m_command.ClearQueue();
        }

        view->m_link.m_worker.m_bLinkRunning = 0;
        view->SetOutputPage(nullptr);
        page->DestroyWindow();
        top.DestroyWindow();
        view->DestroyWindow();
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
        UiDrainQueue();
        page.reset();
    }
    g_roleMenu.DestroyMenu();
    g_fontArial14.DeleteObject();
    InstallEditorProfile(SEditorProfile());
    g_selectedOutput = 0;
}
BENCHMARK(BM_W740RoleChangeUntilIdle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
