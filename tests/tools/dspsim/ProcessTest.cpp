// The dspsim program as a user starts it: on a free loopback port, with its
// factory memory or, with --blank, the blank one, as line A's processor or
// W740's; its first output's band 1 and level group read over TCP tell which.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"

extern char** environ;

using namespace simtest;

namespace {

constexpr int kProcWaitMs = 20000;

// A running dspsim with its standard output; ended by SIGTERM.
class CDspSimProcess {
public:
    explicit CDspSimProcess(const std::vector<std::string>& extra)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {DSPSIM_EXE, "--tcp", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, DSPSIM_EXE, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        m_out = pipeFds[0];
    }
    ~CDspSimProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }
    // The port of its "serving on" line, 0 when none came in time.
    int Port()
    {
        const std::string mark = "serving on 127.0.0.1:";
        std::string text;
        for (;;) {
            const std::size_t at = text.find(mark);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos)
                return std::stoi(text.substr(at + mark.size()));
            pollfd p{m_out, POLLIN, 0};
            char buffer[256];
            if (m_out < 0 || poll(&p, 1, kProcWaitMs) <= 0)
                return 0;
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return 0;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

// One request over a new connection; the whole reply frame, empty on a
// time-out.
std::vector<BYTE> AskOverTcp(int port, const std::vector<BYTE>& frame)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::vector<BYTE> reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size())) {
        // Header through the length word, then the payload, checksum and trailer.
        std::size_t want = 14;
        while (reply.size() < want) {
            pollfd p{fd, POLLIN, 0};
            BYTE buffer[512];
            if (poll(&p, 1, kProcWaitMs) <= 0)
                break;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply.insert(reply.end(), buffer, buffer + n);
            if (reply.size() >= 14)
                want = 16 + (reply[12] | (reply[13] << 8));
        }
    }
    if (fd >= 0)
        close(fd);
    return reply;
}

TEST(DspSimProcess, StartsWithItsFactoryMemoryOrWithBlankTheBlankOne)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* band1;   // output 1, band 1
        const char* level;   // output 1, level group; byte 7 its speaker role
    } cases[] = {
        {"factory", {}, "1F 00 58 02 34 00 00 00", "01 00 58 02 00 00 00 06"},
        {"blank", {"--blank"}, "E8 03 58 02 00 00 00 00", "00 00 00 00 00 00 00 00"},
        {"w740", {"--profile", "w740"}, "1F 00 58 02 34 00 00 00", "01 00 58 02 00 00 00 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDspSimProcess sim(c.args);
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        // Read output 0's whole block.
        const std::vector<BYTE> reply = AskOverTcp(port, Frame(0xA2, 0, 4, 0, 0x77, Zeros(8)));
        ASSERT_EQ(reply.size(), 16u + 296u);
        const auto group = [&](int g) {
            return ToHex(std::vector<BYTE>(reply.begin() + 14 + g * 8, reply.begin() + 14 + g * 8 + 8));
        };
        EXPECT_EQ(group(0), c.band1);
        EXPECT_EQ(group(31), c.level);
    }
}

}  // namespace
