// The cell grid in a 600 x 400 window: one line-down step (scroll the
// pixels, paint the uncovered strip, onto the surface; goal 1 ms), a full
// paint of a 1,000-row grid, and the same with 100,000 rows, which should
// cost about the same since only the visible span is visited; one Down key
// on a 1,000 x 20 grid from its posting to the repainted surface (goal
// 1 ms). Headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QApplication>

#include "grid/GridCtrl.h"
#include "platform/host/QtHost.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"

namespace {

struct SGridPage {
    CWnd page;
    CGridCtrl grid;

    explicit SGridPage(int rows) : grid(rows, 20, 1, 1)
    {
        page.CreateEx(0, nullptr, "page", WS_POPUP, CRect(0, 0, 600, 400), nullptr, 0);
        grid.Create(CRect(0, 0, 600, 400), &page, 1, WS_CHILD | WS_VISIBLE);
        for (int row = 0; row < rows; ++row)
            grid.SetItemText(row, 0, std::to_string(row).c_str());
        for (int row = 0; row < 60; ++row)
            for (int col = 1; col < 20; ++col)
                grid.SetItemText(row, col, std::to_string(row * col).c_str());
        grid.SetFocusCell(3, 3);
        page.ShowWindow(SW_SHOW);
        UiDrainQueue();
    }
    ~SGridPage()
    {
        page.DestroyWindow();
        UiDrainQueue();
    }
};

void BM_LineDownStep(benchmark::State& state)
{
    SGridPage p(1000);
    for (auto _ : state) {
        if (p.grid.GetScrollPosition(SB_VERT) >= p.grid.m_nVScrollLimit - 400) {
            state.PauseTiming();
            p.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
            UiDrainQueue();
            state.ResumeTiming();
        }
        p.grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        UiDrainQueue();
    }
}
BENCHMARK(BM_LineDownStep)->Unit(benchmark::kMicrosecond);

void BM_FullPaint(benchmark::State& state)
{
    SGridPage p(static_cast<int>(state.range(0)));
    p.grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    UiDrainQueue();
    for (auto _ : state) {
        p.grid.Invalidate();
        UiDrainQueue();
    }
}
BENCHMARK(BM_FullPaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DownKey(benchmark::State& state)
{
    SGridPage p(1000);
    p.grid.SetFocus();
    p.grid.SetFocusCell(1, 3);
    UiDrainQueue();
    const HWND top = p.page.m_hWnd;
    for (auto _ : state) {
        // Near the last row the next Down would wrap to the top: start over.
        if (p.grid.GetFocusCell().row >= 990) {
            state.PauseTiming();
            p.grid.SetFocusCell(1, 3);
            p.grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
            UiDrainQueue();
            state.ResumeTiming();
        }
        UiPostKey(top, WM_KEYDOWN, VK_DOWN);
        UiPostKey(top, WM_KEYUP, VK_DOWN);
        UiDrainQueue();
    }
}
BENCHMARK(BM_DownKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    CQtHost::PrepareApplication();
    QApplication app(argc, argv);
    CQtHost::Install();
    InstallResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CQtHost::Uninstall();
    return 0;
}
