// A line-B output on the curve display's plot: one step of a band-handle
// drag with the 33-filter sum the display redraws after it.
#include <benchmark/benchmark.h>

#include "lineb/KTV_OutRoute.h"

namespace {

const CRect kPlot(35, 10, 635, 410);

void BM_LineBOutputDragStep(benchmark::State& state)
{
    lineb::CKTV_OutRoute route;
    CKTV_OutData* out = route.GetChannel(0);
    CKTVEQ& eq = out->GetEq();
    // Every band boosted or cut and both crossover filters in the curve.
    for (int i = 0; i < eq.GetBandCount(); ++i) {
        eq[i]->SetGeqMode(0);
        eq[i]->SetGainPos(120 + 5 * i);
        eq[i]->SetBandwidthIndex(10 + 8 * i);
    }
    out->GetHighPass()->SetFreq(60, FALSE);
    out->GetLowPass()->SetFreq(15000, FALSE);
    out->SetGraphRect(kPlot);
    CFilter* band = eq[17];
    band->BeginPointDrag(band->GetHandleRect().CenterPoint());
    const CPoint centre = band->GetHandleRect().CenterPoint();
    int step = 0;
    for (auto _ : state) {
        // Wander so that every step changes frequency and gain.
        const int dx = (step % 40) - 20, dy = (step % 30) - 15;
        ++step;
        benchmark::DoNotOptimize(band->DragBandPoint(CPoint(centre.x + dx, centre.y + dy)));
        eq.UpdateSumCurves();
        out->RecalcResponseCurve();
        benchmark::DoNotOptimize(eq.GetCurve());
    }
}
BENCHMARK(BM_LineBOutputDragStep);

}  // namespace
