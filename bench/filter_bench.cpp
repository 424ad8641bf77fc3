// One channel's equaliser on a 600 x 240 plot: recomputing every filter's
// response and the summed curve, and one step of a band-handle drag.
#include <benchmark/benchmark.h>

#include "model/Conversions.h"
#include "model/KTVEQ.h"

namespace {

const CRect kPlot(40, 10, 640, 250);

// A music channel with every band and both crossover filters active.
void Prepare(CKTVEQ& eq)
{
    eq.BuildMusicEq(30, 32, 20000);
    for (int i = 0; i <= 30; ++i) {
        eq[i]->SetGainPos(140 + 4 * i);
        eq[i]->SetBandwidthIndex(20 + 5 * i);
    }
    eq.GetHighPass()->SetSlope(7, FALSE);
    eq.GetHighPass()->SetFreq(80, FALSE);
    eq.GetLowPass()->SetSlope(7, FALSE);
    eq.GetLowPass()->SetFreq(12000, FALSE);
    eq.SetGraphRect(kPlot);
}

void BM_ChannelSumCurve(benchmark::State& state)
{
    CKTVEQ eq;
    Prepare(eq);
    for (auto _ : state) {
        for (int i = 0; i < eq.GetSize(); ++i)
            eq[i]->RecalcResponse();
        eq.UpdateSumCurves();
        benchmark::DoNotOptimize(eq.GetCurve());
    }
    state.SetItemsProcessed(state.iterations() * eq.GetSize() * CKTVEQ::kCurvePoints);
}
BENCHMARK(BM_ChannelSumCurve);

void BM_DragStep(benchmark::State& state)
{
    CKTVEQ eq;
    Prepare(eq);
    CFilter* band = eq[20];
    band->BeginPointDrag(band->GetHandleRect().CenterPoint());
    const CPoint centre = band->GetHandleRect().CenterPoint();
    int step = 0;
    for (auto _ : state) {
        // Wander so that every step changes frequency and gain.
        const int dx = (step % 40) - 20, dy = (step % 30) - 15;
        ++step;
        benchmark::DoNotOptimize(band->DragBandPoint(CPoint(centre.x + dx, centre.y + dy)));
        eq.UpdateSumCurves();
        benchmark::DoNotOptimize(eq.GetCurve());
    }
}
BENCHMARK(BM_DragStep);

} // namespace
