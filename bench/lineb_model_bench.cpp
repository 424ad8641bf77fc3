// Line B's change scan with nothing pending: what the communication worker
// pays on every idle cycle while holding the model lock the drag path waits
// for.
#include <benchmark/benchmark.h>

#include <memory>

#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "model/SendData.h"

namespace {

void BM_LineBIdleScan(benchmark::State& state)
{
    lineb::ResetParameterImage();
    lineb::g_deviceConnected = 0;
    lineb::CKTV_Data model;
    model.LoadFromImage(reinterpret_cast<BYTE*>(&lineb::g_liveProgram), 0);
    model.ClearDirtyFlags();
    lineb::g_deviceConnected = 1;
    for (auto _ : state) {
        std::unique_ptr<CSendData> frame(model.BuildNextDirtyFrame());
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(BM_LineBIdleScan);

}  // namespace
