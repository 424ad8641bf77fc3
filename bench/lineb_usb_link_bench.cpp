// Line B's USB link: 100 queued frames (output groups) written by the
// shared worker with line B's engine and timings to the simulated line-B
// processor's HID device, on the simulated clock. Each frame is one data
// cycle, and a data cycle's floor is its 10 ms pause. Counter: the simulated
// time over 100 x 10 ms (goal: at most 1.05).
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "bench/NoLinkOwner.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTVCommand.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/ViewLink.h"
#include "model/LinkState.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

constexpr int kLineBBenchFrames = 100;

// Signals once the processor has received the queued frames.
class CLineBCountingDevice : public dspsim::CSimHidDevice {
public:
    explicit CLineBCountingDevice(HANDLE done)
        : CSimHidDevice("/dev/hidraw-lineb-bench", 0x0483, 0x5750, 0x0200, dspsim::LineBProfile()), m_done(done)
    {
    }
    int OnWrite(const BYTE* report, int size) override
    {
        const int n = CSimHidDevice::OnWrite(report, size);
        if (Processor().Stats().framesReceived >= kLineBBenchFrames)
            SetEvent(m_done);
        return n;
    }

private:
    HANDLE m_done;
};

void BM_LineBUsbLinkWritesQueuedFrames(benchmark::State& state)
{
    for (auto _ : state) {
        lineb::ResetParameterImage();
        ::g_connectionMode = 1;
        CSimClockScope clock;
        CFakeHidBackendScope backend;
        lineb::CKTVCommand engine;
        CNoLinkOwner owner;
        for (int i = 0; i < kLineBBenchFrames; ++i)
            engine.Enqueue(lineb::BuildGroupFrame(lineb::kBlockOutput, i % lineb::kOutputCount, i % 30));

        HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        CLineBCountingDevice device(done);
        backend.Backend().AddDevice(device.Info(), &device);
        CViewLink link(&engine, &owner, lineb::LineBLinkProfile());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = device.Info().path;
        }
        link.OpenHidPath();

        const LONGLONG start = RuntimeNowNs();
        link.RunCommThread();
        WaitForSingleObject(done, INFINITE);
        const double simSeconds = static_cast<double>(RuntimeNowNs() - start) / 1e9;
        link.StopCommThread(TRUE);
        link.CloseUsbHandles();
        backend.Backend().RemoveDevice(device.Info().path.GetString());
        CloseHandle(done);
        engine.ClearQueue();
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
        }
        ::g_connectionMode = 0;

        const double floorSeconds = kLineBBenchFrames * 0.010;
        state.counters["sim_s"] = simSeconds;
        state.counters["ratio"] = simSeconds / floorSeconds;
    }
}
BENCHMARK(BM_LineBUsbLinkWritesQueuedFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
