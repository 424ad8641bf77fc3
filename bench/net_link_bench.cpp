// The network link's pacing, and how long a stop takes while the worker
// pauses. The pacing: the worker writes a hand-built list of frames
// (single groups, whole blocks, edits found by the change scan) once to the
// simulated processor served over loopback TCP on its own thread, on the
// simulated clock. The link cannot be faster than its pacing floor: 5 ms
// after every cycle, and one more cycle for each scanned edit (the cycle
// that queues it). Counters: the simulated time taken, the floor, and their
// ratio (goal: at most 1.02 with the threads free to run on any core, the
// rest being the link's own overhead: the wake-ups of the exchange and the
// handling between them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/NoLinkOwner.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "link/ViewLink.h"
#include "model/ChangeSource.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "platform/base/Messages.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/NetAdapters.h"
#include "platform/io/TcpSocket.h"
#include "platform/io/ProgramRunner.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

// The PC on the loopback network, and a device that answers every ping:
// nothing is run and nothing leaves the machine.
class CLoopbackAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override
    {
        adapters = {{"lo", "127.0.0.1", "255.0.0.0"}};
        return TRUE;
    }
};
class CAnsweringPing : public IProgramRunner {
public:
    EProgramResult Run(const std::vector<std::string>&, DWORD, std::string& output, std::size_t,
                       HANDLE = nullptr) override
    {
        output = "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64\n";
        return EProgramResult::kEnded;
    }
};

// The first status poll, which follows the list: the processor's clock
// (milliseconds of runtime time) when it came and the frames received up to
// it and with it; atMs is -1 while it has not come. The log is copied only
// when a frame has come since the last look: a copy holds the processor's
// lock, which the serving thread needs for every frame.
struct SStatusPoll {
    std::int64_t atMs = -1;
    int framesThrough = 0;
};
SStatusPoll FindStatusPoll(const dspsim::CSimProcessor& sim, int& framesSeen)
{
    const int frames = sim.Stats().framesReceived;
    if (frames == framesSeen)
        return {};
    framesSeen = frames;
    const auto log = sim.Log();
    for (std::size_t i = 0; i < log.size(); ++i) {
        const dspsim::SSimFrame& f = log[i].frame;
        if (f.command == 0xA2 && f.block == 9 && f.item == 3)
            return {log[i].atMs, static_cast<int>(i + 1)};
    }
    return {};
}

// How often this thread looks once the status poll is queued. Each look is
// a deadline the simulated clock stops at, and the time this thread then
// takes runs on it: looking every millisecond cut every pause of the link
// in five and added its own wake-ups to the link's time. The end is the
// poll's arrival, not the look's.
constexpr DWORD kLookMs = 50;

// The document's change scan, with an event set once it hands out a status
// poll (nothing left to send): until then the looking thread waits on the
// event with no deadline, so the clock neither stops for it nor wakes it at
// its jumps.
class CWatchedChanges : public IChangeSource {
public:
    explicit CWatchedChanges(IChangeSource& inner)
        : m_inner(inner), m_statusQueued(CreateEvent(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CWatchedChanges() override { CloseHandle(m_statusQueued); }
    CWatchedChanges(const CWatchedChanges&) = delete;
    CWatchedChanges& operator=(const CWatchedChanges&) = delete;

    CSendData* BuildNextDirtyFrame() override
    {
        CSendData* frame = m_inner.BuildNextDirtyFrame();
        // Sync 0-3, command 4, preset 6, block 7, item 8.
        if (frame && frame->GetLength() > 8 && frame->GetData()[4] == 0xA2 && frame->GetData()[7] == 9 &&
            frame->GetData()[8] == 3)
            SetEvent(m_statusQueued);
        return frame;
    }
    HANDLE StatusQueued() const { return m_statusQueued; }

private:
    IChangeSource& m_inner;
    HANDLE m_statusQueued;
};

// Serves the simulated processor on a free loopback port and names it as
// the network device; false (the run skipped) when no port is to be had.
bool ServeAsNetworkDevice(dspsim::CSimTcpServerThread& server, benchmark::State& state)
{
    if (!server.Start(0)) {
        state.SkipWithError("no loopback port");
        return false;
    }
    SetDeviceIpAddress("127.0.0.1");
    g_devicePort = server.Port();
    return true;
}

void BM_NetLinkWritesAListOfFrames(benchmark::State& state)
{
    for (auto _ : state) {
        ResetParameterImage();
        g_connectionMode = 2;
        g_deviceConnected = 0;
        // This thread counts among the runtime's before the clock runs: one
        // that works unseen lets the clock jump to the serving thread's
        // time-out while the worker is being started.
        GetCurrentThreadId();
        CSimClockScope clock;
        CQE305Doc doc;
        CKTVCommand engine;
        CNoLinkOwner owner;
        CLoopbackAdapters adapters;
        CAnsweringPing ping;
        dspsim::CSimProcessor sim;
        dspsim::CSimTcpServerThread server(sim);
        if (!ServeAsNetworkDevice(server, state))
            return;

        // The hand-built list: every group of four outputs, then whole blocks.
        int frames = 0;
        for (int channel = 0; channel < 4; ++channel)
            for (int group = 0; group < 37; ++group)
                if (CSendData* f = BuildGroupFrame(kBlockOutput, channel, group)) {
                    engine.Enqueue(f);
                    ++frames;
                }
        for (int channel = 0; channel < 8; ++channel, ++frames)
            engine.Enqueue(BuildBlockFrame(0, kBlockOutput, channel, TRUE, FALSE));
        for (int channel = 0; channel < 6; ++channel, ++frames)
            engine.Enqueue(BuildBlockFrame(0, kBlockMusic, channel, TRUE, FALSE));
        // Edits the scan finds once the queue is empty.
        g_deviceConnected = 1;
        for (int i = 0; i < 8; ++i) {
            CKTV_OutData* out = doc.GetModel()->GetOutputChannel(i);
            out->SetGain(60 + i);
            out->SetLimiterThreshold(10 + i);
            out->SetCompressorThreshold(20 + i);
            out->SetDelay(30 + i);
        }

        CNet_Socket::SServices services;
        services.adapters = &adapters;
        services.runner = &ping;
        CNet_Socket socket(std::move(services));
        CViewLink link(&engine, &owner);
        CWatchedChanges changes(*doc.GetModel());
        CNetCycle cycle(engine, socket, &changes, link.m_bLinkRunning);
        link.SetChangeSource(&changes);
        link.SetNetworkCycle(&cycle);
        socket.m_bReachable = 1;
        if (!socket.Connect()) {
            state.SkipWithError("cannot connect to the simulated processor");
            return;
        }
        g_netConnected = 1;

        const ULONGLONG startMs = GetTickCount64();
        link.RunCommThread();
        WaitForSingleObject(changes.StatusQueued(), INFINITE);
        int framesSeen = 0;
        SStatusPoll poll;
        while ((poll = FindStatusPoll(sim, framesSeen)).atMs < 0)
            Sleep(kLookMs);
        link.StopCommThread(TRUE);
        const double simSeconds = static_cast<double>(poll.atMs - static_cast<std::int64_t>(startMs)) / 1e3;
        const int received = poll.framesThrough;
        const int scanned = received - frames;
        const int cycles = received + scanned;
        socket.Close();
        server.Stop();
        engine.ClearQueue();
        g_netConnected = 0;
        g_deviceConnected = 0;
        g_connectionMode = 0;
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;

        const double floorSeconds = cycles * 0.005;
        state.counters["frames"] = received;
        state.counters["scanned"] = scanned;
        state.counters["sim_s"] = simSeconds;
        state.counters["floor_s"] = floorSeconds;
        state.counters["sim_to_floor_ratio"] = simSeconds / floorSeconds;
    }
}
BENCHMARK(BM_NetLinkWritesAListOfFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// How long the window's thread takes to stop (arg 0) or park (arg 1) the
// worker while it sits in its 2 s pause before connecting again, the
// processor having stayed silent; on the real clock. Goal: a few
// milliseconds (the worker ends its pause at once), where it took the rest
// of the pause.
void BM_NetLinkStopsInItsReconnectPause(benchmark::State& state)
{
    const BOOL parked = state.range(0) != 0;
    for (auto _ : state) {
        ResetParameterImage();
        g_connectionMode = 2;
        CKTVCommand engine;
        CNoLinkOwner owner;
        CLoopbackAdapters adapters;
        CAnsweringPing ping;
        dspsim::CSimProcessor sim;
        sim.SetSilent(TRUE);
        dspsim::CSimTcpServerThread server(sim);
        if (!ServeAsNetworkDevice(server, state))
            return;
        CNet_Socket::SServices services;
        services.adapters = &adapters;
        services.runner = &ping;
        CNet_Socket socket(std::move(services));
        SLinkProfile profile;
        profile.parkedWorker = parked;
        CViewLink link(&engine, &owner, profile);
        CNetCycle cycle(engine, socket, nullptr, link.m_bLinkRunning);
        link.SetNetworkCycle(&cycle);
        if (parked)
            link.StartCommThread();
        socket.m_bReachable = 1;
        if (!socket.Connect()) {
            state.SkipWithError("cannot connect to the simulated processor");
            return;
        }
        g_netConnected = 1;
        engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
        link.RunCommThread();
        while (sim.Log().empty())
            Sleep(1);
        // Past the 1 s receive time-out: in the pause.
        Sleep(1000 + CNetCycle::kReconnectPauseMs / 4);
        const auto start = std::chrono::steady_clock::now();
        link.StopCommThread(TRUE);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1e3);
        state.counters["stop_ms"] = ms;
        socket.Close();
        server.Stop();
        engine.ClearQueue();
        g_netConnected = 0;
        g_connectionMode = 0;
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
    }
}
BENCHMARK(BM_NetLinkStopsInItsReconnectPause)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
