// The reachability thread and its window-less timer, on the fake clock with
// fake adapters and a fake ping: checks on their own thread, one notice per
// reachable device, the pause after an upload, stops during a ping, and
// timer restarts.
#include <gtest/gtest.h>

#include "NetFakes.h"
#include "link/Ping_Net_Thread.h"
#include "support/RealWait.h"

using namespace nettest;
using enginetest::SNotice;

namespace {

constexpr SNotice kReachable{WM_DEVICE_REACHABLE, 0, 0};

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDeviceIpAddress("127.0.0.1");
        g_firmwareUploadEnded = 0;
        g_pMainViewWnd = m_view.Handle();
        CNet_Socket::SServices s;
        s.adapters = &m_adapters;
        s.runner = &m_runner;
        m_socket = std::make_unique<CNet_Socket>(std::move(s));
        m_thread = m_socket->GetPingThread();
        ASSERT_NE(m_thread, nullptr);
        m_view.Take();
    }
    void TearDown() override
    {
        m_runner.Release();
        StopStepping();
        m_socket.reset();
        g_pMainViewWnd = nullptr;
        g_firmwareUploadEnded = 0;
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
    }
    // Moves the clock, lets the timer tick on this thread and the check run
    // on its own; returns the notices that arrived meanwhile.
    std::vector<SNotice> Run(DWORD ms, DWORD step = 500)
    {
        std::vector<SNotice> got;
        for (DWORD done = 0; done < ms; done += step) {
            m_clock.Advance(step);
            Take(got);
            Settle({m_thread->m_nThreadID});
            Take(got);
        }
        return got;
    }
    void Take(std::vector<SNotice>& into)
    {
        for (const SNotice& n : m_view.Take())
            into.push_back(n);
    }
    // Stops the checks and (unless kept) ends the thread, moving the clock
    // while the stop waits for a running check.
    void StopStepping(BOOL keepThread = FALSE)
    {
        CCallThread stopper([this, keepThread] { m_socket->StopPing(keepThread); });
        for (int i = 0; i < 1000 && !stopper.Done(); ++i) {
            Settle({stopper.Id(), m_thread->m_nThreadID});
            if (!stopper.Done())
                m_clock.Advance(50);
        }
        stopper.Join();
    }

    CFakeClockScope m_clock;
    enginetest::CNoticeWindow m_view;
    CFakeNetAdapters m_adapters;
    CFakeProgramRunner m_runner;
    std::unique_ptr<CNet_Socket> m_socket;
    CPing_Net_Thread* m_thread = nullptr;
};

}  // namespace

TEST_F(ReachabilityTest, TheFirstAnswerMakesTheDeviceReachableAndIsToldOnceThenNoMorePings)
{
    m_socket->StartPingTimer();
    std::vector<SNotice> got = Run(500);
    // Reachable before the notice is read: the view's connect finds it set.
    EXPECT_EQ(got, std::vector<SNotice>{kReachable});
    EXPECT_EQ(m_socket->m_bReachable.load(), 1);
    EXPECT_EQ(m_runner.Runs(), 1);
    EXPECT_EQ(m_runner.LastThread(), m_thread->m_nThreadID);
    EXPECT_NE(m_runner.LastThread(), GetCurrentThreadId());

    const int subnetChecks = m_adapters.Calls();
    got = Run(5000);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(m_runner.Runs(), 1);
    EXPECT_GT(m_adapters.Calls(), subnetChecks);
    // One check per second and a bit, not one per tick heaped up.
    EXPECT_LE(m_adapters.Calls() - subnetChecks, 5);

    // Off the subnet the flag drops; back on it the device is pinged again.
    m_adapters.Set({{"eth0", "10.0.0.2", "255.255.255.0"}});
    Run(2000);
    EXPECT_EQ(m_socket->m_bReachable.load(), 0);
    m_adapters.Set({{"lo", "127.0.0.1", "255.0.0.0"}});
    got = Run(2000);
    EXPECT_EQ(got, std::vector<SNotice>{kReachable});
    EXPECT_EQ(m_runner.Runs(), 2);
}

TEST_F(ReachabilityTest, NoAnswerKeepsPingingAndTellsNothing)
{
    m_runner.Script(EProgramResult::kEnded, "Request timeout for icmp_seq 0");
    m_socket->StartPingTimer();
    EXPECT_TRUE(Run(4000).empty());
    EXPECT_GE(m_runner.Runs(), 2);
    EXPECT_EQ(m_socket->m_bReachable.load(), 0);
}

TEST_F(ReachabilityTest, AfterAnUploadTheNoticeWaitsFiveSecondsAndClearsTheUploadFlag)
{
    g_firmwareUploadEnded = 1;
    m_socket->StartPingTimer();
    EXPECT_TRUE(Run(500).empty());
    EXPECT_EQ(m_socket->m_bReachable.load(), 1);
    EXPECT_TRUE(Run(4500).empty());
    EXPECT_EQ(g_firmwareUploadEnded.load(), 1);
    EXPECT_EQ(Run(500), std::vector<SNotice>{kReachable});
    EXPECT_EQ(g_firmwareUploadEnded.load(), 0);
    EXPECT_TRUE(Run(3000).empty());
}

TEST_F(ReachabilityTest, AStopDuringAPingWaitsForItAndLeavesTheFlagButTheAnswerIsStillTold)
{
    m_runner.Hold();
    m_socket->StartPingTimer();
    m_clock.Advance(500);
    m_view.Take();
    ASSERT_TRUE(testsupport::WaitRealUntil([&] { return m_runner.m_running.load(); }));

    CCallThread stopper([this] { m_socket->StopPing(TRUE); });
    Settle({stopper.Id()});
    EXPECT_FALSE(stopper.Done());
    m_runner.Release();
    for (int i = 0; i < 100 && !stopper.Done(); ++i) {
        Settle({stopper.Id(), m_thread->m_nThreadID});
        m_clock.Advance(50);
    }
    stopper.Join();
    EXPECT_EQ(m_socket->m_bReachable.load(), 0);
    EXPECT_EQ(m_socket->m_bPingResult.load(), 1);
    EXPECT_EQ(m_view.Take(), std::vector<SNotice>{kReachable});
    // Stopped: no tick runs a check any more.
    const int runs = m_runner.Runs();
    EXPECT_TRUE(Run(3000).empty());
    EXPECT_EQ(m_runner.Runs(), runs);
}

// The window stops the checks as it connects, while the check that told it
// the device is reachable pauses; off the subnet a check pauses as well. The
// stop ends the pause: it returns with the clock standing still, where the
// pause would keep it a second. A restarted timer's checks pause in full.
TEST_F(ReachabilityTest, AStopEndsTheCheckPauseAtOnceAndARestartPausesInFull)
{
    struct SCase {
        const char* what;
        std::vector<SNetAdapter> adapters;
        std::vector<SNotice> notices;
        int reachable;
    };
    const SCase cases[] = {
        {"on the subnet, just told", {{"lo", "127.0.0.1", "255.0.0.0"}}, {kReachable}, 1},
        {"off the subnet", {{"eth0", "10.0.0.2", "255.255.255.0"}}, {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_adapters.Set(c.adapters);
        m_socket->m_bReachable = 0;
        m_socket->StartPingTimer();
        EXPECT_EQ(Run(500), c.notices);
        ASSERT_EQ(m_thread->m_bBusy.load(), 1) << "the check is not pausing";

        const LONGLONG before = m_clock.Clock().NowNs();
        CCallThread stopper([this] { m_socket->StopPing(TRUE); });
        const bool stoppedAtOnce = testsupport::WaitRealUntil([&] { return stopper.Done(); });
        EXPECT_TRUE(stoppedAtOnce) << "the stop waited for the check's pause";
        EXPECT_EQ(m_clock.Clock().NowNs(), before);
        for (int i = 0; i < 100 && !stopper.Done(); ++i) {
            Settle({stopper.Id(), m_thread->m_nThreadID});
            m_clock.Advance(50);
        }
        stopper.Join();
        Settle({m_thread->m_nThreadID});
        EXPECT_EQ(m_thread->m_bBusy.load(), 0);
        EXPECT_EQ(m_socket->m_bReachable.load(), c.reachable);
        EXPECT_TRUE(m_view.Take().empty());

        // Started again, the next check pauses its whole second before the
        // tick that came meanwhile runs another.
        m_socket->StartPingTimer();
        Run(500);
        const int checks = m_adapters.Calls();
        Run(900, 100);
        EXPECT_EQ(m_adapters.Calls(), checks) << "the pause ended early";
        Run(100, 100);
        EXPECT_EQ(m_adapters.Calls(), checks + 1);
        StopStepping(TRUE);
        m_view.Take();
    }
}

TEST_F(ReachabilityTest, ACheckStoppedDuringItsPingReturnsZero)
{
    std::atomic<int> timerOn{1};
    m_runner.Hold();
    BOOL result = -1;
    CCallThread check([&] { result = m_socket->CheckReachable(&timerOn); });
    EXPECT_TRUE(testsupport::WaitRealUntil([&] { return m_runner.m_running.load(); }));
    timerOn = 0;
    m_runner.Release();
    check.Join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_socket->m_bReachable.load(), 0);
    EXPECT_EQ(m_view.Take(), std::vector<SNotice>{kReachable});
}

TEST_F(ReachabilityTest, ASecondStartLeavesOneTimerAndStopWithoutKeepingEndsTheThread)
{
    const UINT_PTR first = m_socket->StartPingTimer();
    const UINT_PTR second = m_socket->StartPingTimer();
    EXPECT_NE(first, second);
    m_clock.Advance(500);
    int ticks = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER)
            ++ticks;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(ticks, 1);
    Settle({m_thread->m_nThreadID});

    StopStepping();
    EXPECT_EQ(WaitForSingleObject(m_thread->m_hThread, 10000), WAIT_OBJECT_0);
}
