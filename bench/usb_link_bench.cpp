// The USB link's pacing: the worker writes a hand-built list of frames
// (single groups, whole blocks, edits found by the change scan) once to the
// simulated processor's HID device, on the simulated clock. The link cannot
// be faster than its pacing floor: 20 ms after every report, 5 ms after every
// cycle, and one more cycle for each scanned edit (the cycle that queues it).
// Counters: the simulated time taken, the floor, and their ratio (goal: at
// most 1.05, the rest being the link's own overhead). W740's link runs the
// same list with its worker made once and its steps under the send-queue
// lock, while the view enqueues the whole blocks in bulk meanwhile.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <thread>

#include "bench/NoLinkOwner.h"
#include "link/CommLinkState.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/ViewLink.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimHidDevice.h"

namespace {

// Signals once the change scan has run dry: the processor receives the
// status poll the scan gives when nothing is left to send.
class CCountingDevice : public dspsim::CSimHidDevice {
public:
    explicit CCountingDevice(HANDLE done) : CSimHidDevice("/dev/hidraw-bench"), m_done(done) {}
    int OnWrite(const BYTE* report, int size) override
    {
        const int n = CSimHidDevice::OnWrite(report, size);
        const auto log = Processor().Log();
        if (!log.empty() && log.back().frame.command == 0xA2 && log.back().frame.block == 9 &&
            log.back().frame.item == 3)
            SetEvent(m_done);
        return n;
    }

private:
    HANDLE m_done;
};

// W740's link: two shared handles, one parked worker, guarded exchanges.
SLinkProfile W740LinkProfile()
{
    SLinkProfile profile;
    profile.sharedHidHandles = TRUE;
    profile.parkedWorker = TRUE;
    profile.guardedExchanges = TRUE;
    profile.clearLastRolesOnReply = FALSE;
    return profile;
}

void RunFrameList(benchmark::State& state, const SLinkProfile& profile, bool viewEnqueuesBlocks)
{
    for (auto _ : state) {
        ResetParameterImage();
        g_connectionMode = 1;
        g_deviceConnected = 0;
        CSimClockScope clock;
        CFakeHidBackendScope backend;
        CQE305Doc doc;
        CKTVCommand engine;
        CNoLinkOwner owner;

        // The hand-built list: every group of four outputs, then whole blocks.
        int frames = 0;
        std::vector<CSendData*> list;
        for (int channel = 0; channel < 4; ++channel)
            for (int group = 0; group < 37; ++group)
                if (CSendData* f = BuildGroupFrame(kBlockOutput, channel, group))
                    list.push_back(f);
        std::vector<CSendData*> blocks;
        for (int channel = 0; channel < 8; ++channel)
            blocks.push_back(BuildBlockFrame(0, kBlockOutput, channel, TRUE, FALSE));
        for (int channel = 0; channel < 6; ++channel)
            blocks.push_back(BuildBlockFrame(0, kBlockMusic, channel, TRUE, FALSE));
        if (!viewEnqueuesBlocks)
            list.insert(list.end(), blocks.begin(), blocks.end());
        for (CSendData* f : list) {
            ++frames;
            engine.Enqueue(f);
        }
        if (viewEnqueuesBlocks)
            frames += static_cast<int>(blocks.size());
        // Edits the scan finds once the queue is empty, in several groups of
        // every output.
        g_deviceConnected = 1;
        for (int i = 0; i < 8; ++i) {
            CKTV_OutData* out = doc.GetModel()->GetOutputChannel(i);
            out->SetGain(60 + i);
            out->SetLimiterThreshold(10 + i);
            out->SetCompressorThreshold(20 + i);
            out->SetDelay(30 + i);
        }

        HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        CCountingDevice device(done);
        backend.Backend().AddDevice(device.Info(), &device);
        CViewLink link(&engine, &owner, profile);
        link.SetChangeSource(doc.GetModel());
        if (profile.parkedWorker)
            link.StartCommThread();
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = device.Info().path;
        }
        link.OpenHidPath();

        const LONGLONG start = RuntimeNowNs();
        link.RunCommThread();
        // The view's bulk enqueues: a few blocks at a time under the queue
        // lock, while the group frames are still going out.
        std::thread view;
        if (viewEnqueuesBlocks) {
            view = std::thread([&] {
                for (std::size_t i = 0; i < blocks.size(); i += 3) {
                    Sleep(200);
                    std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
                    for (std::size_t j = i; j < blocks.size() && j < i + 3; ++j)
                        engine.Enqueue(blocks[j]);
                }
            });
        }
        WaitForSingleObject(done, INFINITE);
        if (view.joinable())
            view.join();
        link.StopCommThread(TRUE);  // lets the last cycle end
        const double simSeconds = static_cast<double>(RuntimeNowNs() - start) / 1e9;
        // The floor from what went out: every frame one exchange, and each
        // frame of the scan (its last the status poll) one cycle more.
        const int reports = static_cast<int>(device.Written().size());
        const int received = device.Processor().Stats().framesReceived;
        const int scanned = received - frames;
        const int cycles = received + scanned;
        link.CloseUsbHandles();
        backend.Backend().RemoveDevice(device.Info().path.GetString());
        CloseHandle(done);
        engine.ClearQueue();
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
        }
        g_deviceConnected = 0;
        g_connectionMode = 0;

        const double floorSeconds = reports * 0.020 + cycles * 0.005;
        state.counters["reports"] = reports;
        state.counters["scanned"] = scanned;
        state.counters["sim_s"] = simSeconds;
        state.counters["floor_s"] = floorSeconds;
        state.counters["sim_to_floor_ratio"] = simSeconds / floorSeconds;
    }
}
void BM_UsbLinkWritesAListOfFrames(benchmark::State& state)
{
    RunFrameList(state, SLinkProfile(), false);
}
BENCHMARK(BM_UsbLinkWritesAListOfFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_W740LinkWritesAListOfFramesWhileTheViewEnqueues(benchmark::State& state)
{
    RunFrameList(state, W740LinkProfile(), true);
}
BENCHMARK(BM_W740LinkWritesAListOfFramesWhileTheViewEnqueues)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
