// The processor served over a real pseudo-terminal on its own thread.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimPtyServer.h"

using namespace simtest;
using namespace dspsim;

namespace {

// Writes send and reads until want bytes came (or a few seconds passed).
std::vector<BYTE> PtyExchange(int fd, const std::vector<BYTE>& send, std::size_t want)
{
    if (!send.empty()) {
        EXPECT_EQ(::write(fd, send.data(), send.size()), static_cast<ssize_t>(send.size()));
    }
    std::vector<BYTE> got;
    pollfd p{fd, POLLIN, 0};
    while (got.size() < want && ::poll(&p, 1, 5000) == 1 && (p.revents & POLLIN)) {
        BYTE buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

int OpenSlave(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

TEST(DspSimPty, AnswersOverARawTerminalThatTheEditorMayCloseAndOpenAgain)
{
    CSimProcessor sim;
    CSimPtyServer server(sim);
    ASSERT_TRUE(server.Start()) << server.LastError();
    ASSERT_FALSE(server.SlavePath().empty());

    int fd = OpenSlave(server.SlavePath());
    ASSERT_GE(fd, 0);
    // Raw: no echo of what the editor writes, no translation.
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    const std::vector<BYTE> handshake = Frame(0xA2, 0, kBlockSystem, kItemHandshake, 0, Zeros(8));
    EXPECT_EQ(ToHex(PtyExchange(fd, handshake, 17)), "6E 6E 6E EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
    ::close(fd);

    // Closed and opened again, the terminal still serves.
    fd = OpenSlave(server.SlavePath());
    ASSERT_GE(fd, 0);
    const std::vector<BYTE> write = Frame(0xA1, 0, kBlockOutput, 4, 0, Pattern(296, 1));
    const auto reply = PtyExchange(fd, write, 16);
    ASSERT_EQ(reply.size(), 16u);
    EXPECT_EQ(reply[4], kReplyAccepted);
    {
        auto lock = sim.Lock();
        EXPECT_EQ(sim.Image().Block(0, kBlockOutput, 4)[0], Pattern(296, 1)[0]);
    }

    // A pulled cable: the editor's side hangs up.
    server.HangUp();
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    EXPECT_NE(p.revents & POLLHUP, 0);
    ::close(fd);
    server.Stop();
    EXPECT_TRUE(server.SlavePath().empty());
}
