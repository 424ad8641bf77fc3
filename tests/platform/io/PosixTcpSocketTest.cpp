// The TCP client over real loopback connections: whole sends, receives with
// their time-out on the fake clock, the error codes of a closed, reset or
// refused connection, a connect that gives up, and a stop ending any wait.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "IoTestThread.h"
#include "platform/base/FakeClock.h"
#include "platform/io/PosixTcpSocket.h"

using iotest::CCallThread;

namespace {

// A listening socket on 127.0.0.1 with a free port.
struct SListener {
    int fd = -1;
    int port = 0;
    explicit SListener(int backlog = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    int Accept() { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
    ~SListener() { ::close(fd); }
};

// A connected client and the server's end of it.
struct SPair {
    SListener listener;
    CPosixTcpSocket client;
    int server = -1;
    SPair()
    {
        EXPECT_TRUE(client.Create());
        EXPECT_TRUE(client.Connect("127.0.0.1", listener.port, 3000));
        server = listener.Accept();
        EXPECT_GE(server, 0);
    }
    ~SPair()
    {
        if (server >= 0)
            ::close(server);
    }
    void ResetFromServer()
    {
        const linger hard{1, 0};
        ::setsockopt(server, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(server);
        server = -1;
    }
};

}  // namespace

TEST(PosixTcpSocketTest, SendsWholeBuffersAndReceivesAtMostTheAskedCount)
{
    SPair p;
    const std::vector<BYTE> frame(300, 0x6E);
    ASSERT_TRUE(p.client.Send(frame.data(), static_cast<int>(frame.size())));
    std::vector<BYTE> got(400);
    std::size_t total = 0;
    while (total < frame.size()) {
        const ssize_t n = ::recv(p.server, got.data() + total, got.size() - total, 0);
        ASSERT_GT(n, 0);
        total += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(total, frame.size());

    ASSERT_EQ(::send(p.server, "abcdefghij", 10, 0), 10);
    BYTE buffer[16] = {};
    EXPECT_EQ(p.client.Receive(buffer, 4), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    EXPECT_EQ(p.client.Receive(buffer, 16), 6);
}

TEST(PosixTcpSocketTest, ReceiveTimesOutOnTheRuntimeClock)
{
    CFakeClockScope clock;
    SPair p;
    ASSERT_TRUE(p.client.SetRecvTimeout(1000));
    BYTE buffer[16];
    CCallThread<int> call([&] { return p.client.Receive(buffer, 16); });
    ASSERT_TRUE(call.Blocked());
    clock.Advance(999);
    ASSERT_TRUE(call.Blocked());
    EXPECT_FALSE(call.done.load());
    clock.Advance(1);
    EXPECT_EQ(call.Join(), -1);
    EXPECT_EQ(p.client.LastError(), WSAETIMEDOUT);
}

TEST(PosixTcpSocketTest, AClosedOrResetConnectionReportsItAndLaterReceivesWaitOutTheTimeOut)
{
    CFakeClockScope clock;
    BYTE buffer[16];
    {
        SPair p;
        ::close(p.server);
        p.server = -1;
        EXPECT_EQ(p.client.Receive(buffer, 16), 0);
        // Ready for ever now: the next receive must not return at once.
        CCallThread<int> call([&] { return p.client.Receive(buffer, 16); });
        ASSERT_TRUE(call.Blocked());
        EXPECT_FALSE(call.done.load());
        clock.Advance(1000);
        EXPECT_EQ(call.Join(), 0);
        // The peer is gone: sending fails, and raises no SIGPIPE.
        const BYTE b[64] = {};
        BOOL sent = TRUE;
        for (int i = 0; i < 50 && sent; ++i)
            sent = p.client.Send(b, sizeof b);
        EXPECT_FALSE(sent);
    }
    {
        SPair p;
        p.ResetFromServer();
        EXPECT_EQ(p.client.Receive(buffer, 16), -1);
        EXPECT_EQ(p.client.LastError(), WSAECONNRESET);
    }
}

TEST(PosixTcpSocketTest, RefusedConnectAndAClosedSocketReportCodes)
{
    int port;
    {
        SListener gone;
        port = gone.port;
    }
    CPosixTcpSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Connect("127.0.0.1", port, 3000));
    EXPECT_EQ(s.LastError(), WSAECONNREFUSED);
    EXPECT_FALSE(s.Connect("not an address", port, 3000));
    EXPECT_EQ(s.LastError(), WSAEINVAL);

    s.Close();
    EXPECT_FALSE(s.IsOpen());
    BYTE b[4] = {};
    EXPECT_FALSE(s.Send(b, 4));
    EXPECT_EQ(s.Receive(b, 4), -1);
    EXPECT_EQ(s.LastError(), WSAENOTSOCK);
    EXPECT_FALSE(s.SetRecvTimeout(10));
}

TEST(PosixTcpSocketTest, AConnectNobodyAnswersGivesUpAtItsLimit)
{
    CFakeClockScope clock;
    // A listener that accepts nothing: once its queue is full, new
    // connection requests go unanswered.
    SListener listener(0);
    std::vector<CPosixTcpSocket> fillers(4);
    int pending = -1;
    for (std::size_t i = 0; i < fillers.size(); ++i) {
        ASSERT_TRUE(fillers[i].Create());
        CCallThread<BOOL> call([&] { return fillers[i].Connect("127.0.0.1", listener.port, 3000); });
        ASSERT_TRUE(call.Blocked());
        if (!call.done.load()) {
            pending = static_cast<int>(i);
            clock.Advance(2999);
            ASSERT_TRUE(call.Blocked());
            EXPECT_FALSE(call.done.load());
            clock.Advance(1);
            EXPECT_FALSE(call.Join());
            EXPECT_EQ(fillers[i].LastError(), WSAETIMEDOUT);
            break;
        }
    }
    if (pending < 0)
        GTEST_SKIP() << "this system answers every loopback connection request";
}

// The stop event ends every wait of the socket at once, the clock standing
// still, with WSAEINTR: a receive, a receive on a connection gone (which
// otherwise waits out its time-out), a send into a full buffer and a connect
// nobody answers. Set before the call, the call does not wait at all.
TEST(PosixTcpSocketTest, TheStopEventEndsEveryWaitAtOnce)
{
    CFakeClockScope clock;
    const HANDLE stop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    BYTE buffer[16];
    struct SCase {
        const char* what;
        std::function<BOOL(SPair&)> prepare;  // FALSE: the case cannot be set up here
        std::function<BOOL(SPair&)> call;     // TRUE when the call failed as a stopped one
    };
    std::vector<BYTE> chunk(64 * 1024, 0x6E);
    const SCase cases[] = {
        {"receive", [](SPair&) { return TRUE; }, [&](SPair& p) { return p.client.Receive(buffer, 16) == -1; }},
        {"receive on a closed connection",
         [&](SPair& p) {
             ::close(p.server);
             p.server = -1;
             return p.client.Receive(buffer, 16) == 0;
         },
         [&](SPair& p) { return p.client.Receive(buffer, 16) == -1; }},
        {"send into a full buffer",
         [&](SPair& p) {
             // Fill both buffers without waiting: the peer reads nothing.
             ::SetEvent(stop);
             for (int i = 0; i < 1000 && p.client.Send(chunk.data(), static_cast<int>(chunk.size())); ++i) {
             }
             ::ResetEvent(stop);
             return p.client.LastError() == WSAEINTR;
         },
         [&](SPair& p) { return !p.client.Send(chunk.data(), static_cast<int>(chunk.size())); }},
    };
    for (const SCase& c : cases) {
        for (const bool setFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (setFirst ? ", stop set first" : ", stop while it waits"));
            SPair p;
            p.client.SetStopEvent(stop);
            ::ResetEvent(stop);
            ASSERT_TRUE(c.prepare(p));
            if (setFirst)
                ::SetEvent(stop);
            const LONGLONG before = RuntimeNowNs();
            CCallThread<BOOL> call([&] { return c.call(p); });
            if (!setFirst) {
                ASSERT_TRUE(call.Blocked());
                EXPECT_FALSE(call.done.load());
                ::SetEvent(stop);
            }
            EXPECT_TRUE(call.Join());
            EXPECT_EQ(p.client.LastError(), WSAEINTR);
            EXPECT_EQ(RuntimeNowNs(), before);
        }
    }
    // A connect nobody answers (see the test above): the stop ends it too.
    SListener listener(0);
    std::vector<CPosixTcpSocket> fillers(4);
    bool pending = false;
    for (CPosixTcpSocket& s : fillers) {
        ASSERT_TRUE(s.Create());
        s.SetStopEvent(stop);
        ::ResetEvent(stop);
        CCallThread<BOOL> call([&] { return s.Connect("127.0.0.1", listener.port, 3000); });
        ASSERT_TRUE(call.Blocked());
        if (call.done.load())
            continue;
        pending = true;
        ::SetEvent(stop);
        EXPECT_FALSE(call.Join());
        EXPECT_EQ(s.LastError(), WSAEINTR);
        break;
    }
    ::CloseHandle(stop);
    if (!pending)
        GTEST_SKIP() << "this system answers every loopback connection request";
}
