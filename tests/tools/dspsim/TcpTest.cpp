// The processor served over loopback TCP, driven step by step.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimTcpServer.h"

using namespace simtest;
using namespace dspsim;

namespace {

// Returns a connected socket that the caller must close, or -1. It succeeds before the server has
// taken a turn, since the system completes connections to a listening socket by itself.
int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the server until the client has want bytes (or the server has had
// plenty of turns).
std::vector<BYTE> Exchange(CSimTcpServer& server, int fd, const std::vector<BYTE>& send, std::size_t want)
{
    if (!send.empty()) {
        EXPECT_EQ(::send(fd, send.data(), send.size(), 0), static_cast<ssize_t>(send.size()));
    }
    std::vector<BYTE> got;
    // Client and server share this thread, so the server only moves on inside RunOnce; a blocking
    // read here would wait for ever. The turn limit ends the loop when an answer never comes.
    for (int turn = 0; turn < 200 && got.size() < want; ++turn) {
        server.RunOnce(20);
        pollfd p{fd, POLLIN, 0};
        // A zero timeout takes what has already arrived and goes straight back to the server.
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            BYTE buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // The server closed the link or the read failed: what came so far is returned,
            // possibly fewer than want bytes.
            if (n <= 0)
                return got;
            got.insert(got.end(), buf, buf + n);
        }
    }
    return got;
}

TEST(DspSimTcp, AnswersFramesOverLoopbackAndServesOneEditorAtATime)
{
    CSimProcessor sim;
    CSimTcpServer server(sim);
    // Port 0 lets the system pick a free port, so the real number has to be read from Port()
    // afterwards.
    ASSERT_TRUE(server.Open(0)) << server.LastError();
    ASSERT_GT(server.Port(), 0);

    const int fd = ConnectTo(server.Port());
    ASSERT_GE(fd, 0);
    const std::vector<BYTE> handshake = Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8));
    EXPECT_EQ(ToHex(Exchange(server, fd, handshake, 17)), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
    EXPECT_TRUE(server.HasClient());

    // A second editor is turned away; the first keeps its link.
    const int other = ConnectTo(server.Port());
    ASSERT_GE(other, 0);
    // The second connection is only noticed, and closed, when the server gets a turn.
    server.RunOnce(20);
    BYTE b;
    pollfd p{other, POLLIN, 0};
    // Waiting with a limit first keeps recv from blocking if the server never closes the link.
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_EQ(::recv(other, &b, 1, 0), 0);
    ::close(other);

    const std::vector<BYTE> write = Frame(0xA1, 0, kBlockOutput, 4, 0, Pattern(296, 1));
    EXPECT_EQ(Exchange(server, fd, write, 16)[4], kReplyAccepted);
    EXPECT_EQ(sim.Image().Block(0, kBlockOutput, 4)[0], Pattern(296, 1)[0]);

    // A dropped connection: the editor sees the end of the stream.
    server.Disconnect();
    EXPECT_FALSE(server.HasClient());
    pollfd q{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&q, 1, 1000), 1);
    // Zero bytes from recv means an orderly end of stream, not an error.
    EXPECT_EQ(::recv(fd, &b, 1, 0), 0);
    ::close(fd);
}

TEST(DspSimTcp, ServesTheLineBProcessor)
{
    CSimProcessor sim(LineBProfile());
    CSimTcpServer server(sim);
    ASSERT_TRUE(server.Open(0)) << server.LastError();
    const int fd = ConnectTo(server.Port());
    ASSERT_GE(fd, 0);
    // The 11 payload bytes make a 27-byte answer, and that size is also how much Exchange waits
    // for.
    const std::vector<BYTE> expected = Frame(0x53, 0, 9, 4, 0, Hex("4C 42 42 36 31 2D 56 31 2E 30 30"));
    EXPECT_EQ(Exchange(server, fd, Frame(0xA2, 0, 9, 4, 0, Zeros(8)), expected.size()), expected);
    ::close(fd);
}

TEST(DspSimTcp, ABusyPortIsReported)
{
    CSimProcessor sim;
    CSimTcpServer first(sim);
    ASSERT_TRUE(first.Open(0));
    CSimTcpServer second(sim);
    // The first server is still listening, so its port cannot be opened again.
    EXPECT_FALSE(second.Open(first.Port()));
    EXPECT_FALSE(second.LastError().empty());
    // Above 65535, the highest port; cut to 16 bits it would become 4464.
    EXPECT_FALSE(second.Open(70000));
}

}  // namespace
