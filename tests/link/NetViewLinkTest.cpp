// The network link inside the main view's link layer: the worker runs the
// network cycle in mode 2 against the simulated processor over loopback on
// the simulated clock, a stop for good restarts the reachability checks and
// ends the worker's pauses at once, and the end of a factory default and the
// pages' connect button reach the main view.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "NetFakes.h"
#include "UsbLinkFixture.h"
#include "link/Ping_Net_Thread.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"

using namespace usblinktest;
using nettest::CFakeNetAdapters;
using nettest::CFakeProgramRunner;

namespace {

// Carries a connection to the processor and notes on the runtime clock when
// each complete frame arrives and each reply leaves, with every byte that came.
class CTimedProcessorStream : public dspsim::ISimServedStream {
public:
    explicit CTimedProcessorStream(dspsim::CSimProcessor& sim) : m_sim(sim) {}
    std::vector<BYTE> Greeting() override { return {}; }
    void Feed(const BYTE* data, std::size_t n) override
    {
        const int before = m_sim.Stats().framesReceived;
        m_sim.Feed(data, n);
        const int after = m_sim.Stats().framesReceived;
        const LONGLONG now = RuntimeNowNs();
        std::lock_guard lock(m_mutex);
        m_bytes.insert(m_bytes.end(), data, data + n);
        m_arrivals.insert(m_arrivals.end(), static_cast<std::size_t>(after - before), now);
    }
    std::vector<BYTE> Take() override
    {
        std::vector<BYTE> out = m_sim.TakeBytes();
        if (!out.empty()) {
            std::lock_guard lock(m_mutex);
            m_replies.push_back(RuntimeNowNs());
        }
        return out;
    }
    std::size_t Arrived()
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals.size();
    }
    // Copies, once the link has stopped.
    std::vector<BYTE> Bytes()
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    std::vector<LONGLONG> Arrivals()
    {
        std::lock_guard lock(m_mutex);
        return m_arrivals;
    }
    std::vector<LONGLONG> Replies()
    {
        std::lock_guard lock(m_mutex);
        return m_replies;
    }

private:
    dspsim::CSimProcessor& m_sim;
    std::mutex m_mutex;
    std::vector<BYTE> m_bytes;
    std::vector<LONGLONG> m_arrivals;
    std::vector<LONGLONG> m_replies;
};

class NetViewLinkTest : public UsbLinkTest {
protected:
    void SetUp() override
    {
        UsbLinkTest::SetUp();
        g_connectionMode = 2;
        g_bulkTransferActive = 0;
        ASSERT_TRUE(m_server.Start(0));
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        m_model = std::make_unique<CKTV_Data>();
        m_model->ClearDirtyFlags(0);
        CNet_Socket::SServices s;
        s.adapters = &m_adapters;
        s.runner = &m_runner;
        m_socket = std::make_unique<CNet_Socket>(std::move(s));
        m_cycle = std::make_unique<CNetCycle>(m_engine, *m_socket, m_model.get(), m_link->m_bLinkRunning);
        m_link->SetChangeSource(m_model.get());
        m_link->SetNetworkCycle(m_cycle.get());
        m_link->SetNetSocket(m_socket.get());
    }
    void TearDown() override
    {
        m_link->StopCommThread(TRUE);
        m_link->SetNetSocket(nullptr);
        m_link->SetNetworkCycle(nullptr);
        m_link->SetChangeSource(nullptr);
        m_cycle.reset();
        m_socket.reset();
        m_server.Stop();
        m_model.reset();
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_netConnected = 0;
        g_bulkTransferActive = 0;
        UsbLinkTest::TearDown();
    }
    BOOL ConnectNetwork()
    {
        m_socket->m_bReachable = 1;
        if (!m_socket->Connect())
            return FALSE;
        g_netConnected = 1;
        return m_link->RunCommThread();
    }
    bool SimGotOutputFrame()
    {
        for (const auto& r : m_sim.Log())
            if (r.frame.block == kBlockOutput && r.fate == dspsim::EFrameFate::kAccepted)
                return true;
        return false;
    }

    dspsim::CSimProcessor m_sim{dspsim::BlankProfile()};  // mirrors the editor's defaults
    dspsim::CSimTcpServerThread m_server{m_sim};
    CFakeNetAdapters m_adapters;
    CFakeProgramRunner m_runner;
    std::unique_ptr<CKTV_Data> m_model;
    std::unique_ptr<CNet_Socket> m_socket;
    std::unique_ptr<CNetCycle> m_cycle;
};

}  // namespace

TEST_F(NetViewLinkTest, TheWorkerCarriesEditsOverTheNetworkAndAStopRestartsTheChecks)
{
    ASSERT_TRUE(ConnectNetwork());
    g_deviceConnected = 1;
    CKTV_OutData* out = m_model->GetOutputChannel(3);
    out->SetGain(out->GetGain() == 20 ? 21 : 20);
    ASSERT_TRUE(PumpUntil([this] { return SimGotOutputFrame(); }, 20000));
    const auto block = m_sim.Image().Block(0, kBlockOutput, 3);
    EXPECT_EQ(0, std::memcmp(block.data(), g_currentPreset.output[3], block.size()));
    EXPECT_EQ(LinkLost(), 0);

    CPing_Net_Thread* checks = m_socket->GetPingThread();
    EXPECT_EQ(checks->m_bTimerOn.load(), 0);
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(checks->m_bTimerOn.load(), 1);
    const UINT_PTR first = checks->m_nTimerId;
    // Every stop for good restarts them, replacing the running timer.
    m_link->StopCommThread(TRUE);
    EXPECT_NE(checks->m_nTimerId.load(), first);
    EXPECT_EQ(checks->m_bTimerOn.load(), 1);
}

TEST_F(NetViewLinkTest, FramesReachTheProcessorInTheirOrderNeverSoonerThanThePacingAllows)
{
    // A processor of its own, served through a stream that notes the times.
    dspsim::CSimProcessor sim{dspsim::BlankProfile()};
    CTimedProcessorStream stream(sim);
    dspsim::CSimTcpServerThread server(sim, &stream);
    ASSERT_TRUE(server.Start(0));
    g_devicePort = server.Port();

    // Groups and whole blocks queued at once, then an edit the scan finds
    // once the queue is empty.
    std::vector<BYTE> queued;
    std::size_t frames = 0;
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        for (CSendData* frame : {BuildGroupFrame(kBlockOutput, 0, 0), BuildGroupFrame(kBlockOutput, 1, 5),
                                 BuildBlockFrame(0, kBlockOutput, 2, TRUE, FALSE), BuildGroupFrame(kBlockMusic, 0, 3),
                                 BuildBlockFrame(0, kBlockMusic, 1, TRUE, FALSE)}) {
            ASSERT_NE(frame, nullptr);
            queued.insert(queued.end(), frame->GetData(), frame->GetData() + frame->GetLength());
            m_engine.Enqueue(frame);
            ++frames;
        }
    }
    g_deviceConnected = 1;
    CKTV_OutData* out = m_model->GetOutputChannel(3);
    out->SetGain(out->GetGain() == 20 ? 21 : 20);
    ASSERT_TRUE(ConnectNetwork());
    // The queue, then what the scan finds (the edit among it), until the
    // scan has nothing left and polls the status.
    std::unique_ptr<CSendData> poll(BuildGroupFrame(kBlockStatusPoll, 0, 0));
    const dspsim::SSimFrame polled = dspsim::DecodeFrame(poll->GetData(), poll->GetLength());
    const auto isPoll = [&](const dspsim::SFrameRecord& r) {
        return r.frame.command == polled.command && r.frame.block == polled.block && r.frame.item == polled.item;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto log = sim.Log();
            return log.size() > frames && isPoll(log.back());
        },
        20000));
    m_link->StopCommThread(TRUE);
    server.Stop();

    // The queued frames arrive first, byte for byte and in their order,
    // each once; the edit comes after them.
    const std::vector<BYTE> bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), queued.size());
    EXPECT_TRUE(std::equal(queued.begin(), queued.end(), bytes.begin()));
    const auto log = sim.Log();
    EXPECT_TRUE(std::none_of(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(frames), isPoll));
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(frames), log.end(), [](const auto& r) {
        return r.frame.block == kBlockOutput && r.frame.item == 3;
    }));

    // Each frame goes out no sooner than the cycle pause after the reply to
    // the one before; a frame the scan found waits one cycle more, the
    // cycle that queued it.
    const std::vector<LONGLONG> arrivals = stream.Arrivals();
    const std::vector<LONGLONG> replies = stream.Replies();
    ASSERT_GE(replies.size(), arrivals.size() - 1);
    const LONGLONG pauseNs = static_cast<LONGLONG>(CViewLink::kCyclePauseMs) * 1000000LL;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_LE(arrivals[i - 1], replies[i - 1]) << "frame " << i - 1;
        const LONGLONG floorNs = i < frames ? pauseNs : 2 * pauseNs;
        EXPECT_GE(arrivals[i] - replies[i - 1], floorNs) << "frame " << i;
    }
}

TEST_F(NetViewLinkTest, ASilentProcessorLosesTheLinkOnTheThirdAttemptThroughTheWorker)
{
    ASSERT_TRUE(ConnectNetwork());
    m_sim.SetSilent(TRUE);
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    }
    const LONGLONG start = RuntimeNowNs();
    ASSERT_TRUE(PumpUntil([this] { return LinkLost() > 0; }, 60000));
    // Two sends, each followed by a 1 s time-out and a 2 s pause.
    const LONGLONG after = LinkLostAfterMs(start);
    EXPECT_GE(after, 6000);
    EXPECT_LT(after, 7000);
    EXPECT_EQ(g_netConnected.load(), 0);
    PumpFor(3000);
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_EQ(m_sim.Log().size(), 2u);
}

// A stop, whether it ends the worker or parks it, ends the pause the worker
// sits in at once: the reconnect pause after an unanswered frame, and the
// wait after a factory default. Had the stop waited for it, the simulated
// clock would have jumped to the pause's end. Neither the reconnect nor the
// factory default's notice follows.
TEST_F(NetViewLinkTest, AStopEndsThePauseTheWorkerIsInAtOnceWhetherItEndsOrParks)
{
    struct SCase {
        const char* what;
        BOOL silent;
        BOOL longCommand;
        DWORD stopAfterMs;  // from the frame's arrival: inside the pause
        DWORD pauseLeftMs;  // at least, then
    };
    const SCase cases[] = {
        {"reconnect pause", TRUE, FALSE, 1200, 1500},
        {"factory default's wait", FALSE, TRUE, 1000, 25000},
    };
    for (const BOOL parked : {FALSE, TRUE}) {
        SLinkProfile profile;
        profile.parkedWorker = parked;
        m_link->StopCommThread(TRUE);
        m_link->SetNetSocket(nullptr);
        m_link = std::make_unique<CViewLink>(&m_engine, &m_owner, profile);
        m_owner.m_link = m_link.get();
        m_link->SetChangeSource(m_model.get());
        m_link->SetNetworkCycle(m_cycle.get());
        m_link->SetNetSocket(m_socket.get());
        if (parked)
            m_link->StartCommThread();
        CWinThread* const worker = m_link->m_pCommThread;
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (parked ? ", parked worker" : ", worker ended"));
            m_sim.SetSilent(c.silent);
            m_sim.ClearLog();
            // Queued while the worker is stopped, so no answer of a frame
            // before lands on it.
            {
                CSingleLock lock(&SendQueueLockForTests(), TRUE);
                m_engine.ClearQueue();
                CSendData* frame = BuildGroupFrame(kBlockOutput, 0, 0);
                frame->SetLongCommand(c.longCommand);
                m_engine.Enqueue(frame);
            }
            ASSERT_TRUE(ConnectNetwork());
            ASSERT_TRUE(PumpUntil([this] { return !m_sim.Log().empty(); }, 20000));
            const LONGLONG arrived = RuntimeNowNs();
            PumpUntil([&] { return RuntimeNowNs() - arrived >= static_cast<LONGLONG>(c.stopAfterMs) * kMs; }, 60000);
            const int pings = m_runner.Runs();
            const LONGLONG before = RuntimeNowNs();
            m_link->StopCommThread(TRUE);
            EXPECT_LT((RuntimeNowNs() - before) / kMs, c.pauseLeftMs / 2);
            EXPECT_EQ(m_link->m_pCommThread, parked ? worker : nullptr);
            EXPECT_EQ(m_link->m_bThreadRunning.load(), parked ? 0 : 1);
            PumpFor(c.pauseLeftMs + 5000);
            EXPECT_EQ(m_runner.Runs(), pings) << "connected again";
            EXPECT_EQ(m_view.Count(WM_WIFI_DEFAULT_DONE), 0);
            EXPECT_EQ(LinkLost(), 0);
            m_socket->Close();
            g_netConnected = 0;
        }
    }
    m_sim.SetSilent(FALSE);
}

TEST_F(NetViewLinkTest, TheEndOfAFactoryDefaultTellsTheUserByLinkMode)
{
    struct {
        int mode;
        LPARAM accepted;
        int chinese;
        std::vector<std::string> calls;
    } const cases[] = {
        {1, 1, 0, {"prompt 2000 DSP QE305: Load WIFI factory default success"}},
        {1, 0, 0, {"prompt 2000 DSP QE305: Load WIFI factory default failure"}},
        {1, 1, 1, {"prompt 2000 DSP QE305: 恢复WIFI出厂设置成功"}},
        {1, 0, 1, {"prompt 2000 DSP QE305: 恢复WIFI出厂设置失败"}},
        {0, 1, 0, {}},
        {3, 1, 0, {}},
    };
    for (const auto& c : cases) {
        g_connectionMode = c.mode;
        g_chineseUi = c.chinese;
        g_bulkTransferActive = 1;
        m_owner.m_calls.clear();
        m_link->OnWifiDefaultDone(0, c.accepted);
        EXPECT_EQ(m_owner.m_calls, c.calls) << "mode " << c.mode << " accepted " << c.accepted;
        EXPECT_EQ(g_bulkTransferActive.load(), c.mode == 1 ? 0 : 1);
    }
    g_chineseUi = 0;
}

TEST_F(NetViewLinkTest, OverTheNetworkTheDefaultsComeBackAndTheLinkCloses)
{
    for (const int chinese : {0, 1}) {
        g_connectionMode = 2;
        g_chineseUi = chinese;
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = 1234;
        m_socket->m_bReachable = 1;
        m_owner.m_calls.clear();
        CString addressAtButton;
        int portAtButton = 0;
        m_owner.m_connectButton = [&] {
            addressAtButton = GetDeviceIpAddress();
            portAtButton = g_devicePort;
            // Closing the link may touch them; they are set once more after.
            SetDeviceIpAddress("127.0.0.9");
            g_devicePort = 4321;
        };
        m_link->OnWifiDefaultDone(0, 0);
        EXPECT_EQ(addressAtButton, g_defaultDeviceIpAddress);
        EXPECT_EQ(portAtButton, 8899);
        EXPECT_EQ(GetDeviceIpAddress(), g_defaultDeviceIpAddress);
        EXPECT_EQ(g_devicePort.load(), 8899);
        EXPECT_EQ(m_socket->m_bReachable.load(), 0);
        const std::string text = chinese ? "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!"
                                         : "Connection failure!";
        EXPECT_EQ(m_owner.m_calls, (std::vector<std::string>{"connect button", "prompt 2000 DSP QE305: " + text}));
    }
    m_owner.m_connectButton = nullptr;
    g_chineseUi = 0;

    m_owner.m_calls.clear();
    m_link->ToggleConnection();
    EXPECT_EQ(m_owner.m_calls, std::vector<std::string>{"connect button"});
}
