// The second line-A editor's output on a 600 x 240 plot: one step of a
// crossover drag, the 48 dB/Oct Bessel high-pass recomputed and the 33
// filters of the output summed into the curve. Goal: 0.2 ms median.
#include <benchmark/benchmark.h>

#include "model/KTV_OutData.h"
#include "w740/ChannelProfile.h"

namespace {

const CRect kPlot(40, 10, 640, 250);

void BM_W740ModelCrossoverDragStep(benchmark::State& state)
{
    CKTV_OutData out(w740::W740ChannelProfile());
    out.BuildEq(30, 32, 12, 20, 20000);
    out.SetChannelIndex(0);
    CKTVEQ& eq = out.GetEq();
    // Every band boosted or cut, so the sum has 33 curves to add.
    for (int i = 0; i < 31; ++i) {
        eq[i]->SetGainPos(120 + 5 * i);
        eq[i]->SetBandwidthIndex(10 + 8 * i);
    }
    CFilter* hp = out.GetHighPass();
    hp->SetDesign(CFilter::designBessel, FALSE);
    hp->SetSlope(6, FALSE);
    hp->SetFreq(100, FALSE);
    out.GetLowPass()->SetFreq(12000, FALSE);
    out.SetGraphRect(kPlot);
    hp->BeginPointDrag(hp->GetHandleRect().CenterPoint());
    const CPoint centre = hp->GetHandleRect().CenterPoint();
    int step = 0;
    for (auto _ : state) {
        // Wander so that every step moves the frequency.
        const int dx = (step % 60) - 30;
        ++step;
        benchmark::DoNotOptimize(hp->DragCrossover(CPoint(centre.x + dx, centre.y), 12000));
        eq.UpdateSumCurves();
        benchmark::DoNotOptimize(eq.GetCurve());
    }
}
BENCHMARK(BM_W740ModelCrossoverDragStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
