// The network cycle against the simulated processor over loopback TCP, on
// the fake clock: exchanges, lost replies on and off the subnet, replies
// that never finish, refusals, a vanished module, the long command.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetFakes.h"
#include "link/QueueLockForTests.h"
#include "model/FrameBuilders.h"
#include "model/KTV_OutData.h"
#include "tools/dspsim/SimLayout.h"

using namespace nettest;
using enginetest::MarkedFrame;
using enginetest::SFrameMarks;
using enginetest::SNotice;

namespace {

// The notice after failed attempts, with both parameters 0. A reply that never finishes is told
// apart by a 2 in the last one.
constexpr SNotice kLinkLost{WM_LINK_LOST, 0, 0};

// Fake time a cycle took: the rule's time, give or take a step or two that
// loopback delivery under load may add.
#define EXPECT_TOOK(took, ms)          \
    do {                               \
        const LONGLONG t_ = (took);    \
        EXPECT_GE(t_, (ms));           \
        EXPECT_LT(t_, (ms) + 500);     \
    } while (0)

// Runs single cycles by hand, so each test decides what is queued and how the processor behaves
// between two attempts, and measures the fake time each attempt takes.
class NetCycleTest : public NetLinkTest {
protected:
    // Runs one NetCycle while the fake clock advances by stepMs, and returns the fake milliseconds
    // it took. A result of 0 means the cycle returned without waiting. onStep is given the time
    // elapsed so far, so a test can act in the middle of a cycle.
    LONGLONG Cycle(DWORD stepMs = 100, std::function<void(LONGLONG)> onStep = {})
    {
        return RunStepping([this] { m_cycle->NetCycle(); }, stepMs, 2000, std::move(onStep));
    }
    // Gives -1 for an empty queue, which keeps that apart from a waiting frame not yet tried
    // again, 0.
    int HeadRetries()
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        CSendData* head = m_engine.GetHead();
        return head ? head->GetRetryCount() : -1;
    }
    // Leaves one adapter whose network, 10.0.0.x, does not contain the loopback address. Only the
    // adapter list changes; a connection already open stays up.
    void OffTheSubnet() { m_adapters.Set({{"eth0", "10.0.0.2", "255.255.255.0"}}); }
};

// A listener of the test's own that accepts and then sends what it is told.
struct SRawServer {
    int listener = -1;
    int client = -1;
    int port = 0;
    SRawServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, so the system picks a free one at bind, and getsockname below reads
        // back which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    void SendByte(BYTE b)
    {
        // Accepts at the first byte and not earlier: the listen backlog completes the editor's
        // connect by itself. Without a connection waiting, accept4 would block the test.
        if (client < 0)
            client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ::send(client, &b, 1, MSG_NOSIGNAL);
    }
    ~SRawServer()
    {
        if (client >= 0)
            ::close(client);
        ::close(listener);
    }
};

}  // namespace

TEST_F(NetCycleTest, AnEditReachesTheProcessorAndABlockReadLandsInTheImage)
{
    ASSERT_TRUE(ConnectNow());
    g_deviceConnected = 1;
    CKTV_OutData* out = m_model->GetOutputChannel(0);
    // Picks a gain other than the present one, whatever an earlier test left, so that the call is
    // a real change.
    out->SetGain(out->GetGain() == 37 ? 38 : 37);
    // The first cycle only queues the change; the second sends it.
    Cycle();
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_TRUE(SimLog().empty());
    Cycle();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    // (A system item some earlier test left pending may go first.)
    auto log = SimLog();
    // Up to four more pairs of cycles, one to queue and one to send, until the output frame is the
    // last one logged.
    for (int i = 0; i < 4 && (log.empty() || log.back().frame.block != kBlockOutput); ++i) {
        Cycle();
        Cycle();
        log = SimLog();
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().fate, dspsim::EFrameFate::kAccepted);
    EXPECT_EQ(log.back().frame.block, kBlockOutput);
    const auto block = m_sim.Image().Block(0, kBlockOutput, 0);
    const auto& f = log.back().frame;
    // The frame carries one part of the block, and its group counts in steps of 8 bytes: group 3
    // would start at byte 24.
    EXPECT_TRUE(std::equal(f.payload.begin(), f.payload.end(), block.begin() + f.group * 8));
    EXPECT_EQ(0, std::memcmp(block.data(), g_currentPreset.output[0], block.size()));

    // The processor's output 2 differs from the editor's; a read brings it over.
    {
        // The inner scope gives the lock back before the next cycle, in which the simulator has to
        // answer.
        auto lock = m_sim.Lock();
        auto out2 = m_sim.Image().Block(0, kBlockOutput, 2);
        for (std::size_t i = 0; i < out2.size(); ++i)
            out2[i] = static_cast<BYTE>(i * 3 + 1);
    }
    m_engine.Enqueue(BuildBlockRequestFrame(0, kBlockOutput, 2, FALSE));
    Cycle();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    const auto out2 = m_sim.Image().Block(0, kBlockOutput, 2);
    EXPECT_EQ(0, std::memcmp(out2.data(), g_currentPreset.output[2], out2.size()));
    EXPECT_TRUE(Notices().empty() || Notices().front().message != WM_LINK_LOST);
}

TEST_F(NetCycleTest, ASilentProcessorOnTheSubnetGetsTheSameFrameTwiceThenTheLinkIsLost)
{
    ASSERT_TRUE(ConnectNow());
    // The connection stays up and the frames arrive, but no reply comes, so each cycle runs into
    // the receive time-out: 1 s, plus the 2 s wait before connecting again.
    m_sim.SetSilent(TRUE);
    m_engine.Enqueue(MarkedFrame());
    // Receive time-out, close, 2 s, connect again.
    EXPECT_TOOK(Cycle(), 3000);
    EXPECT_EQ(m_creates.load(), 2);
    EXPECT_EQ(HeadRetries(), 1);
    EXPECT_TOOK(Cycle(), 3000);
    EXPECT_EQ(m_creates.load(), 3);
    EXPECT_TRUE(Notices().empty());
    // The third attempt reports; the frame stays for the link-lost handling.
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(Notices(), std::vector<SNotice>{kLinkLost});
    EXPECT_EQ(g_netConnected.load(), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    const auto log = SimLog();
    // Two frames for three cycles: the third attempt reports the loss without sending.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].frame.payload, log[1].frame.payload);
    EXPECT_EQ(log[0].frame.group, log[1].frame.group);
}

// Here the cycle ends after the 1 s time-out alone: no 2 s wait, no second socket and no further
// attempt.
TEST_F(NetCycleTest, OffTheSubnetTheFirstTimeOutLosesTheLink)
{
    ASSERT_TRUE(ConnectNow());
    OffTheSubnet();
    m_sim.SetSilent(TRUE);
    m_engine.Enqueue(MarkedFrame());
    EXPECT_TOOK(Cycle(), 1000);
    EXPECT_EQ(Notices(), std::vector<SNotice>{kLinkLost});
    EXPECT_EQ(g_netConnected.load(), 0);
    EXPECT_EQ(m_creates.load(), 1);
}

TEST_F(NetCycleTest, BytesThatNeverFinishAReplyEndTheReadAfterFourSeconds)
{
    for (const bool onSubnet : {true, false}) {
        SCOPED_TRACE(onSubnet ? "on the subnet" : "off the subnet");
        SRawServer garbage;
        g_devicePort = garbage.port;
        // Set again for each pass, because a lost link leaves it at 0.
        g_netConnected = 1;
        m_adapters.Set({{"lo", "127.0.0.1", "255.0.0.0"}});
        ASSERT_TRUE(ConnectNow());
        if (!onSubnet)
            OffTheSubnet();
        m_engine.ClearQueue();
        m_engine.Enqueue(MarkedFrame());
        // Taken after ConnectNow, so that only a reconnect made by the cycle itself is counted.
        const int creates = m_creates.load();
        // A byte every half second: never a time-out, never a reply.
        const LONGLONG took = Cycle(100, [&](LONGLONG ms) {
            // The gaps of 500 ms stay below the 1 s receive time-out, so the 4 s limit on the
            // whole read has to end it. On the subnet the 2 s wait before reconnecting brings the
            // cycle to 6 s.
            if (ms % 500 == 0 && ms < 4500)
                garbage.SendByte(0x00);
        });
        if (onSubnet) {
            EXPECT_TOOK(took, 6000);
            EXPECT_EQ(m_creates.load(), creates + 1);
            EXPECT_TRUE(Notices().empty());
            EXPECT_EQ(g_netConnected.load(), 1);
        } else {
            EXPECT_TOOK(took, 4000);
            EXPECT_EQ(Notices(), (std::vector<SNotice>{{WM_LINK_LOST, 0, 2}}));
            EXPECT_EQ(g_netConnected.load(), 0);
        }
        m_socket->Close();
    }
}

TEST_F(NetCycleTest, ARefusedFrameGoesAgainAndCountsAnAttempt)
{
    ASSERT_TRUE(ConnectNow());
    m_sim.RefuseNextFrames(1);
    m_engine.Enqueue(MarkedFrame());
    // The refusal leaves the read waiting for its time-out, then reconnects.
    EXPECT_TOOK(Cycle(), 3000);
    Cycle();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    auto log = SimLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].fate, dspsim::EFrameFate::kRefused);
    EXPECT_EQ(log[1].fate, dspsim::EFrameFate::kAccepted);
    EXPECT_TRUE(Notices().empty());

    m_sim.ClearLog();
    // Two refusals use up both sends, so the third cycle reports the loss and the log stays at two
    // frames.
    m_sim.RefuseNextFrames(2);
    m_engine.Enqueue(MarkedFrame());
    Cycle();
    Cycle();
    Cycle();
    EXPECT_EQ(SimLog().size(), 2u);
    EXPECT_EQ(Notices(), std::vector<SNotice>{kLinkLost});
}

// The same count as for a silent processor: two attempts pass without a notice and the third
// reports at once. The log stays empty, as no frame got through.
TEST_F(NetCycleTest, AModuleThatStoppedListeningIsReportedOnTheThirdAttempt)
{
    ASSERT_TRUE(ConnectNow());
    m_server.StopListening();
    m_engine.Enqueue(MarkedFrame());
    Cycle();
    Cycle();
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(Notices(), std::vector<SNotice>{kLinkLost});
    EXPECT_TRUE(SimLog().empty());

    // Back on the same port: the next connect reaches it.
    ASSERT_TRUE(m_server.Reopen());
    m_socket->Close();
    EXPECT_TRUE(m_socket->Connect());
}

TEST_F(NetCycleTest, AFirmwareFrameIsNeverSentByTheNormalCycle)
{
    ASSERT_TRUE(ConnectNow());
    // A step other than 0 marks the frame as a firmware frame. The cycle leaves it at the head of
    // the queue, so the retry count reads 0 and not -1.
    m_engine.Enqueue(MarkedFrame({.iapStep = 55}));
    EXPECT_EQ(Cycle(), 0);
    EXPECT_EQ(HeadRetries(), 0);
    EXPECT_TRUE(SimLog().empty());
}

TEST_F(NetCycleTest, TheLongCommandBlocksThirtyFourSecondsReadsNothingAndStaysQueued)
{
    ASSERT_TRUE(ConnectNow());
    g_bulkTransferActive = 1;
    m_engine.Enqueue(MarkedFrame({.longCommand = 1}));
    LONGLONG clearedAt = -1;
    // Steps of a full second, as the command takes 34 s of fake time. The callback notes the first
    // step at which the bulk mark is found cleared; if that never happened, clearedAt would stay
    // -1 and fail the check below.
    const LONGLONG took = Cycle(1000, [&](LONGLONG ms) {
        if (clearedAt < 0 && !g_bulkTransferActive)
            clearedAt = ms;
    });
    // The 34 s fall into two parts: the bulk mark goes after 30 s, and the cycle returns 4 s
    // later.
    EXPECT_TOOK(clearedAt, 30000);
    EXPECT_TOOK(took - clearedAt, 4000);
    EXPECT_EQ(Notices(), (std::vector<SNotice>{{WM_WIFI_DEFAULT_DONE, 0, 0}}));
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(SimLog().size(), 1u);
}
