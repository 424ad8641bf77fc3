// The network firmware cycle against a scripted connection on the simulated
// clock: the keep-alive, a step written as 65-byte reports and answered in
// 16-byte receives with its time-out, a refused step sent again at once, the
// unanswered end step, and the ways an upload loses the link (time-outs, a
// reset, an unreachable module, a module refusing connections), each
// reported once.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>

#include "EngineFixture.h"
#include "NetFakes.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/LinkOwner.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "platform/base/SimClock.h"
#include "platform/io/TcpSocket.h"

namespace {

using enginetest::Bytes;

// What the connection does: each receive takes the next scripted answer
// (bytes, or an error code after the receive time-out); with none left it
// times out. Every send takes a millisecond.
class CScriptedSocket : public ITcpSocket {
public:
    struct SAnswer {
        Bytes bytes;
        int error = 0;
        std::function<void()> before = {};  // runs as the receive starts
    };

    BOOL Create() override
    {
        ++creates;
        open = true;
        return TRUE;
    }
    BOOL SetSendTimeout(DWORD) override { return TRUE; }
    BOOL SetRecvTimeout(DWORD ms) override
    {
        timeouts.push_back(ms);
        m_recvTimeout = ms;
        return TRUE;
    }
    BOOL Connect(const char*, int, DWORD) override
    {
        ++connects;
        return connectOk ? TRUE : FALSE;
    }
    BOOL Send(const BYTE* data, int count) override
    {
        ::Sleep(1);
        if (!sendOk || !open) {
            m_error = WSAECONNABORTED;
            return FALSE;
        }
        sent.emplace_back(data, data + count);
        return TRUE;
    }
    int Receive(BYTE* buffer, int max) override
    {
        ++receives;
        if (answers.empty()) {
            ::Sleep(m_recvTimeout);
            m_error = WSAETIMEDOUT;
            return -1;
        }
        SAnswer a = answers.front();
        answers.pop_front();
        if (a.before)
            a.before();
        if (a.error) {
            if (a.error == WSAETIMEDOUT)
                ::Sleep(m_recvTimeout);
            m_error = a.error;
            return -1;
        }
        const int n = std::min(max, static_cast<int>(a.bytes.size()));
        std::copy(a.bytes.begin(), a.bytes.begin() + n, buffer);
        if (n < static_cast<int>(a.bytes.size()))
            answers.push_front({Bytes(a.bytes.begin() + n, a.bytes.end())});
        return n;
    }
    int LastError() const override { return m_error; }
    void Close() override
    {
        ++closes;
        open = false;
    }
    BOOL IsOpen() const override { return open ? TRUE : FALSE; }

    std::deque<SAnswer> answers;
    std::vector<Bytes> sent;
    std::vector<DWORD> timeouts;
    int creates = 0, connects = 0, closes = 0, receives = 0;
    bool connectOk = true;
    bool sendOk = true;
    bool open = false;

private:
    DWORD m_recvTimeout = 1000;
    int m_error = 0;
};

// The main view as the producer of upgrade frames.
class CProducer : public ILinkOwner {
public:
    explicit CProducer(CReplyEngine& engine, CFirmwareUpload& upload) : m_engine(engine), m_upload(upload) {}
    BOOL ConnectUsbPath(const char*) override { return FALSE; }
    BOOL ReopenUsb() override { return FALSE; }
    void StopLinkAfterUpgradeError() override {}
    void ShowUsbConnectFailed() override {}
    void QueueNextFirmwareFrames() override
    {
        std::lock_guard lock(SendQueueLockForTests());
        m_upload.QueueNextFrames(m_engine);
    }
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}

private:
    CReplyEngine& m_engine;
    CFirmwareUpload& m_upload;
};

class NetFirmwareCycleTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        g_connectionMode = 2;
        g_usbOpen = 0;
        g_netConnected = 1;
        g_upgradeInProgress = 1;
        SetDeviceIpAddress("127.0.0.1");
        auto socket = std::make_unique<CScriptedSocket>();
        m_tcp = socket.get();
        CNet_Socket::SServices services;
        services.socket = std::move(socket);
        services.adapters = &m_adapters;
        services.runner = &m_runner;
        m_socket = std::make_unique<CNet_Socket>(std::move(services));
        m_socket->m_bReachable = 1;
        ASSERT_TRUE(m_socket->Connect());
        m_cycle = std::make_unique<CNetCycle>(m_engine, *m_socket, nullptr, m_linkRunning);
        m_cycle->SetFirmwareSource(&m_producer);
    }
    void TearDown() override
    {
        m_cycle.reset();
        m_socket.reset();
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_netConnected = 0;
        g_upgradeInProgress = 0;
        EngineTest::TearDown();
    }
    void QueueStep(int step, int payload = 48)
    {
        std::lock_guard lock(SendQueueLockForTests());
        const Bytes bytes(static_cast<std::size_t>(payload), 0x5A);
        m_engine.Enqueue(CFirmwareUpload::BuildStepFrame(step, bytes.data(), payload, 1));
    }
    int LostNotices()
    {
        int n = 0;
        for (const auto& notice : m_view.Take())
            n += notice.message == WM_LINK_LOST ? 1 : 0;
        return n;
    }
    static Bytes Answer(int step, BYTE code = 0x51) { return enginetest::Reply(code, 0, 9, static_cast<BYTE>(step), 0); }

    CSimClockScope m_clock;
    nettest::CFakeNetAdapters m_adapters;
    nettest::CFakeProgramRunner m_runner;
    CScriptedSocket* m_tcp = nullptr;
    std::unique_ptr<CNet_Socket> m_socket;
    std::unique_ptr<CNetCycle> m_cycle;
    std::atomic<int> m_linkRunning{1};
    CFirmwareUpload m_upload;
    CProducer m_producer{m_engine, m_upload};
};

TEST_F(NetFirmwareCycleTest, TheKeepAliveGoesOutBackToBackForFourSecondsUnanswered)
{
    ASSERT_EQ(m_upload.Load(*std::make_unique<CMemFile>(std::string("WMCU") + std::string(100, '\x07'))),
              CFirmwareUpload::kLoaded);
    const LONGLONG start = RuntimeNowNs();
    m_cycle->NetFirmwareCycle();
    const LONGLONG tookMs = (RuntimeNowNs() - start) / 1000000;
    EXPECT_GE(tookMs, 4000);
    EXPECT_LT(tookMs, 4100);
    EXPECT_EQ(m_tcp->receives, 0);
    ASSERT_GT(m_tcp->sent.size(), 1000u);  // a send takes 1 ms here
    for (const Bytes& chunk : m_tcp->sent) {
        ASSERT_EQ(chunk.size(), 65u);
        ASSERT_EQ(chunk[0], 0);
        for (std::size_t i = 1; i < 65; ++i)
            ASSERT_EQ(chunk[i], (i % 2) ? 0x43 : 0x11);
    }
    EXPECT_EQ(m_upgradeStatus.m_texts.back(), "Connected NetWork");
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_EQ(LostNotices(), 0);

    // The next cycle takes up the apply step.
    m_tcp->answers.push_back({Answer(kStepApply)});
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(m_cycle->m_nIapStep, kStepApply);
    EXPECT_EQ(g_curIapStep, kStepApply);
}

// The editor's own tests shorten the keep-alive (it cannot pass on a
// simulated clock); it then ends at that length and the apply step follows.
TEST_F(NetFirmwareCycleTest, AShortenedKeepAliveEndsAtItsLength)
{
    EXPECT_EQ(m_cycle->GetKeepAliveMs(), CNetCycle::kKeepAliveMs);
    ASSERT_EQ(m_upload.Load(*std::make_unique<CMemFile>(std::string("WMCU") + std::string(100, '\x07'))),
              CFirmwareUpload::kLoaded);
    m_cycle->SetKeepAliveMs(250);
    const LONGLONG start = RuntimeNowNs();
    m_cycle->NetFirmwareCycle();
    const LONGLONG tookMs = (RuntimeNowNs() - start) / 1000000;
    EXPECT_GE(tookMs, 250);
    EXPECT_LT(tookMs, 350);
    // It repeats until then. How many sends fit in 250 ms is the machine's
    // (the clock runs with real time while this thread is kept waiting for
    // a core); that they go back to back is the four-second case's to show.
    EXPECT_GT(m_tcp->sent.size(), 1u);
    EXPECT_EQ(m_tcp->receives, 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_EQ(LostNotices(), 0);

    m_tcp->answers.push_back({Answer(kStepApply)});
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(m_cycle->m_nIapStep, kStepApply);
}

TEST_F(NetFirmwareCycleTest, AStepGoesAsOneReportAndItsAnswerIsReadInSixteenByteChunksWithItsTimeout)
{
    const struct {
        int step;
        DWORD timeout;
    } steps[] = {{kStepApply, 10000}, {kStepStart, 8000}, {kStepMcuData, 2000}, {kStepDspRequest, 50000},
                 {kStepDspData, 10000}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        m_tcp->sent.clear();
        m_tcp->timeouts.clear();
        QueueStep(s.step);
        // A reply with a payload: split over two receives.
        m_tcp->answers.push_back({enginetest::Reply(0x51, 0, 9, static_cast<BYTE>(s.step), 0, Bytes(4, 1))});
        m_cycle->NetFirmwareCycle();
        ASSERT_EQ(m_tcp->sent.size(), 1u);
        EXPECT_EQ(m_tcp->sent[0].size(), 65u);
        EXPECT_EQ(m_tcp->sent[0][0], 0);
        EXPECT_EQ(m_tcp->sent[0][9], s.step);
        ASSERT_FALSE(m_tcp->timeouts.empty());
        EXPECT_EQ(m_tcp->timeouts.back(), s.timeout);
        EXPECT_EQ(m_engine.GetQueueCount(), 0);
    }
    EXPECT_NE(std::find(m_upgradeStatus.m_texts.begin(), m_upgradeStatus.m_texts.end(), "Erasing......"), m_upgradeStatus.m_texts.end());
    EXPECT_EQ(LostNotices(), 0);
}

TEST_F(NetFirmwareCycleTest, TheEndStepSucceedsOnceSentWithoutWaitingForAnAnswer)
{
    m_upgradeBar.m_upper = 50;
    QueueStep(kStepEnd, 1);
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(m_tcp->sent.size(), 1u);
    EXPECT_EQ(m_tcp->receives, 0);
    EXPECT_EQ(g_firmwareUploadEnded, 1);
    EXPECT_EQ(m_upgradeBar.m_pos, 50);
    EXPECT_EQ(m_upgradeStatus.m_texts.back(), "Update successfully");
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    const auto notices = m_view.Take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].message, WM_FIRMWARE_UPDATE_DONE);
    EXPECT_EQ(notices[0].lParam, 57);
}

TEST_F(NetFirmwareCycleTest, TimeOutsWhileReachableReconnectAndTheThirdCycleReportsTheLinkLostOnce)
{
    QueueStep(kStepMcuData);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        const int connects = m_tcp->connects;
        m_cycle->NetFirmwareCycle();
        EXPECT_EQ(m_tcp->connects, connects + 1) << cycle;
        EXPECT_EQ(static_cast<int>(m_tcp->sent.size()), cycle);
        EXPECT_EQ(LostNotices(), 0);
    }
    EXPECT_EQ(m_tcp->sent[0], m_tcp->sent[1]);
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(LostNotices(), 1);
    EXPECT_EQ(g_netConnected, 0);
    EXPECT_EQ(m_tcp->sent.size(), 2u);
    // Had the worker gone on, it would not say so again.
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(LostNotices(), 0);
}

// A refused step ends its cycle at once, without waiting out its receive
// time-out (50 s for the erase) or connecting again, and goes again in the
// next cycle: answered then, the upload goes on (its answer read in two
// chunks as ever); refused again, the third cycle reports the link lost once.
TEST_F(NetFirmwareCycleTest, ARefusalEndsTheWaitAtOnceAndTheStepGoesAgainWithinItsAttempts)
{
    for (const int step : {kStepDspRequest, kStepDspData}) {
        for (const bool refusedTwice : {false, true}) {
            SCOPED_TRACE(std::to_string(step) + (refusedTwice ? ", refused twice" : ", refused once"));
            g_netConnected = 1;
            m_tcp->sent.clear();
            m_tcp->answers.clear();
            {
                std::lock_guard lock(SendQueueLockForTests());
                m_engine.ClearQueue();
            }
            QueueStep(step);
            m_tcp->answers.push_back({Answer(step, 0x52)});
            const int connects = m_tcp->connects;
            const LONGLONG start = RuntimeNowNs();
            m_cycle->NetFirmwareCycle();
            EXPECT_LT((RuntimeNowNs() - start) / 1000000, 1000);
            EXPECT_EQ(m_tcp->connects, connects);
            EXPECT_EQ(m_tcp->sent.size(), 1u);
            EXPECT_EQ(m_engine.GetQueueCount(), 1);

            if (refusedTwice)
                m_tcp->answers.push_back({Answer(step, 0x52)});
            else
                m_tcp->answers.push_back({enginetest::Reply(0x51, 0, 9, static_cast<BYTE>(step), 0, Bytes(4, 1))});
            m_cycle->NetFirmwareCycle();
            ASSERT_EQ(m_tcp->sent.size(), 2u);
            EXPECT_EQ(m_tcp->sent[0], m_tcp->sent[1]);
            EXPECT_EQ(m_tcp->connects, connects);
            EXPECT_LT((RuntimeNowNs() - start) / 1000000, 1000);
            EXPECT_EQ(LostNotices(), 0);
            EXPECT_EQ(m_engine.GetQueueCount(), refusedTwice ? 1 : 0);
            if (!refusedTwice)
                continue;
            m_cycle->NetFirmwareCycle();
            EXPECT_EQ(LostNotices(), 1);
            EXPECT_EQ(g_netConnected, 0);
            EXPECT_EQ(m_tcp->sent.size(), 2u);
        }
    }
}

TEST_F(NetFirmwareCycleTest, AResetWhileUnreachableReportsTheLinkLostAfterTwoSeconds)
{
    QueueStep(kStepDspData);
    m_tcp->answers.push_back({{}, WSAECONNRESET, [this] { m_socket->m_bReachable = 0; }});
    const LONGLONG start = RuntimeNowNs();
    m_cycle->NetFirmwareCycle();
    EXPECT_GE((RuntimeNowNs() - start) / 1000000, 2000);
    EXPECT_EQ(LostNotices(), 1);
    EXPECT_EQ(g_netConnected, 0);

    // Reachable: the connection is made again and the frame stays.
    g_netConnected = 1;
    m_socket->m_bReachable = 1;
    m_tcp->answers.push_back({{}, WSAECONNRESET});
    const int connects = m_tcp->connects;
    m_cycle->NetFirmwareCycle();
    EXPECT_EQ(m_tcp->connects, connects + 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(LostNotices(), 0);
}

TEST_F(NetFirmwareCycleTest, AnUnreachableModuleOnlySleeps)
{
    QueueStep(kStepMcuData);
    m_socket->m_bReachable = 0;
    const LONGLONG start = RuntimeNowNs();
    m_cycle->NetFirmwareCycle();
    EXPECT_GE((RuntimeNowNs() - start) / 1000000, 100);
    EXPECT_LT((RuntimeNowNs() - start) / 1000000, 150);
    EXPECT_TRUE(m_tcp->sent.empty());
    EXPECT_EQ(m_tcp->receives, 0);
    EXPECT_EQ(LostNotices(), 0);
}

// A module that answers pings but refuses connections: every cycle ends,
// and the third attempt reports the link lost once.
TEST_F(NetFirmwareCycleTest, AModuleRefusingConnectionsEndsEachCycleAndIsReportedOnce)
{
    QueueStep(kStepDspData);
    m_tcp->sendOk = false;
    m_tcp->connectOk = false;
    for (int cycle = 0; cycle < 5; ++cycle)
        m_cycle->NetFirmwareCycle();
    EXPECT_EQ(LostNotices(), 1);
    EXPECT_EQ(g_netConnected, 0);
    EXPECT_EQ(m_tcp->receives, 0);
}

TEST_F(NetFirmwareCycleTest, ARefusingModuleDoesNotHoldTheWorkerFromStopping)
{
    QueueStep(kStepDspData);
    m_tcp->sendOk = false;
    m_tcp->connectOk = false;
    nettest::CCallThread worker([this] {
        while (g_netConnected)
            m_cycle->NetFirmwareCycle();
    });
    worker.Join();
    EXPECT_EQ(LostNotices(), 1);
}

}  // namespace
