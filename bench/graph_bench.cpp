// A drag on the frequency-response graph: one posted mouse move with the
// button down on a band's handle, through the band's drag, the curve's
// recompute and the plot's repaint, dispatched until idle. The music mode,
// the output mode drawing two more outputs of the same speaker group, and
// W740's look on an output (every band labelled and in the pointer's
// reach) with its bands flat and with all 31 raised or cut, the curve then
// bending at each; and W740 as it runs: its model profiles installed (31
// bands an output) and the graph at the size its output page gives it.
// Goal: median 0.5 ms each (to the repainted surface). Headless. Line B's
// drag in the same form is in lineb_controls_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QCoreApplication>

#include "controls/FStatic.h"
#include "editor/EditorProfile.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/gdi/FontMap.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "w740/ControlProfiles.h"
#include "w740/EditorProfile.h"

namespace {

struct SGraphPage {
    std::unique_ptr<CKTV_Data> model;
    CWnd page;
    CFStatic graph;
    CFilter* band = nullptr;
    CPoint grab;

    explicit SGraphPage(int mode, const SResponseGraphLook& look = SResponseGraphLook(), bool bandsInUse = false,
                        const CRect& graphRect = CRect(10, 10, 630, 270))
        : graph(look)
    {
        InstallResources();
        ResetParameterImage();
        g_viewMode = 1;
        g_lineSet = 1;
        // Output 0 with two more ways of the front left speaker.
        g_roleTable[kRoleTableOutputs + 0] = 1;
        g_roleTable[kRoleTableOutputs + 1] = 2;
        g_roleTable[kRoleTableOutputs + 2] = 3;
        model = std::make_unique<CKTV_Data>();
        const CRect pageRect(0, 0, std::max<LONG>(700, graphRect.right + 70),
                             std::max<LONG>(300, graphRect.bottom + 30));
        page.CreateEx(0, nullptr, "page", WS_POPUP, pageRect, nullptr, 0);
        graph.Create("", WS_CHILD | WS_VISIBLE, graphRect, &page, 4001);
        graph.SetNotifyWnd(&page);
        graph.LoadBitmap(709, 0);
        graph.SetDataSource(model->GetGraphSource(), mode);
        if (mode == CFStatic::modeMusic) {
            graph.ShowMusicChannel(0);
            band = model->GetMusicChannel(0)->GetEq().GetAt(6);
        } else {
            model->GetOutputChannel(1)->GetEq().GetAt(2)->SetGainPos(280);
            model->GetOutputChannel(2)->GetEq().GetAt(7)->SetGainPos(150);
            if (bandsInUse) {
                // All 31 bands raised or cut across the scale.
                CKTVEQ& eq = model->GetOutputChannel(0)->GetEq();
                for (int i = 0; i < 31; ++i) {
                    eq.GetAt(i)->SetFreq(static_cast<int>(25.0 * std::pow(700.0, i / 30.0)), TRUE);
                    eq.GetAt(i)->SetGainPos(i % 2 ? 150 : 260);
                }
            }
            graph.ShowOutputChannel(0);
            band = model->GetOutputChannel(0)->GetEq().GetAt(bandsInUse ? 24 : 6);
        }
        graph.SetMode(mode);
        page.ShowWindow(SW_SHOW);
        UiDrainQueue();
        QCoreApplication::processEvents();
        // Hover the band's handle and press on it.
        grab = band->GetHandleRect().CenterPoint();
        graph.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(grab.x, grab.y));
        graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
        UiDrainQueue();
    }
    ~SGraphPage()
    {
        graph.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x, grab.y));
        graph.DestroyWindow();
        page.DestroyWindow();
        UiDrainQueue();
    }
};

void RunDrag(benchmark::State& state, SGraphPage& p)
{
    int step = 0;
    for (auto _ : state) {
        // Up and down the level scale and along the frequencies.
        const int dx = (step % 40) * 3, dy = ((step / 40) % 2 ? 1 : -1) * (step % 40) * 2;
        ++step;
        p.graph.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.grab.x + dx + 30, p.grab.y + dy));
        UiDrainQueue();
    }
    if (!p.band->m_handleDragOn)
        state.SkipWithError("the band was not dragged");
}

void BM_DragMusicBand(benchmark::State& state)
{
    SGraphPage p(CFStatic::modeMusic);
    RunDrag(state, p);
}
BENCHMARK(BM_DragMusicBand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DragOutputBandWithGroupCurves(benchmark::State& state)
{
    SGraphPage p(CFStatic::modeOutput);
    RunDrag(state, p);
}
BENCHMARK(BM_DragOutputBandWithGroupCurves)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_W740GraphDragOutputBand(benchmark::State& state)
{
    SGraphPage p(CFStatic::modeOutput, w740::W740GraphLook(), false);
    RunDrag(state, p);
}
BENCHMARK(BM_W740GraphDragOutputBand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_W740GraphDragOutputBandAll31InUse(benchmark::State& state)
{
    SGraphPage p(CFStatic::modeOutput, w740::W740GraphLook(), true);
    RunDrag(state, p);
}
BENCHMARK(BM_W740GraphDragOutputBandAll31InUse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The graph's place on W740's output page (Arial 7 dialog units), in pixels.
CRect GraphBenchW740GraphRect()
{
    return CFontMap::MapDialogRect(CRect(10, 7, 10 + 823, 7 + 146), CFontMap::DialogBaseUnits("Arial", 7));
}

void BM_W740ProfileDragOutputBandAll31InUse(benchmark::State& state)
{
    SEditorProfile profile;
    w740::AddModelProfiles(profile);
    InstallModelProfiles(profile);
    {
        SGraphPage p(CFStatic::modeOutput, w740::W740GraphLook(), true, GraphBenchW740GraphRect());
        CRect client;
        p.graph.GetClientRect(&client);
        state.counters["width"] = client.Width();
        RunDrag(state, p);
    }
    InstallModelProfiles(SEditorProfile{});
}
BENCHMARK(BM_W740ProfileDragOutputBandAll31InUse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
