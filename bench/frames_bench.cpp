// Frame building with checksum, and slicing frames into USB reports, in
// frames per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/SendData.h"

namespace {

// Times building frames, redoing the checksum of a finished one, and cutting frames into HID
// reports. Prepare resets the shared parameter image on its first call only, and each benchmark
// calls it before building a frame. The builders' results are owned by unique_ptr, so the two
// build benchmarks include freeing each frame.
void Prepare()
{
    static bool done = false;
    if (!done) {
        ResetParameterImage();
        done = true;
    }
}

void BM_BuildGroupFrame(benchmark::State& state)
{
    Prepare();
    int group = 0;
    for (auto _ : state) {
        // 8 and 37 share no factor, so all 296 pairs come up before one repeats.
        std::unique_ptr<CSendData> f(BuildGroupFrame(4, group & 7, group % 37));
        benchmark::DoNotOptimize(f->GetData());
        ++group;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildGroupFrame);

void BM_BuildOutputBlockFrame(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        std::unique_ptr<CSendData> f(BuildBlockFrame(0, 4, 3, TRUE, FALSE));
        benchmark::DoNotOptimize(f->GetData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildOutputBlockFrame);

void BM_Checksum312(benchmark::State& state)
{
    Prepare();
    std::unique_ptr<CSendData> f(BuildBlockFrame(0, 4, 3, TRUE, FALSE));
    for (auto _ : state)
        benchmark::DoNotOptimize(FinishFrame(f->GetData(), f->GetLength()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Checksum312);

// All reports of one frame of the given length (24: one report, 312: five).
void BM_SliceIntoReports(benchmark::State& state)
{
    Prepare();
    std::unique_ptr<CSendData> f(state.range(0) == 24 ? BuildGroupFrame(4, 0, 0) : BuildBlockFrame(0, 4, 3, TRUE, FALSE));
    BYTE report[kHidReportSize];
    for (auto _ : state) {
        // Each pass has to start from the frame's beginning, or the loop below would find no
        // reports left.
        f->RewindWrite();
        while (f->FillNextHidReport(report))
            benchmark::DoNotOptimize(report);
    }
    // An item is a whole frame, however many reports it fills.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SliceIntoReports)->Arg(24)->Arg(312);

} // namespace
