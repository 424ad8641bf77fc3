// The dspsim program as a user starts it: on a free loopback port, with its
// factory memory or, with --blank, the blank one, as line A's processor or
// W740's; its first output's band 1 and level group read over TCP tell which.
// As line B's processor on its USB side, met by an editor's backend for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/LoopbackHidBackend.h"
#include "tests/tools/dspsim/SimTestUtil.h"

extern char** environ;

using namespace simtest;

// Named: its sources share units with others in a unity build.
namespace dspsim_process_test {
namespace {

constexpr int kProcWaitMs = 20000;

// A running dspsim with its standard output; ended by SIGTERM.
class CDspSimProcess {
public:
    // Served over TCP, or with "--usb" its USB report side.
    explicit CDspSimProcess(const std::vector<std::string>& extra, const char* serve = "--tcp")
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> args = {DSPSIM_EXE, serve, "0"};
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
    // Its exit status once it has ended by itself, -1 when it has not within
    // the wait.
    int ExitStatus()
    {
        for (int waited = 0; m_pid > 0 && waited < kProcWaitMs; waited += 10) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10 * 1000);
        }
        return -1;
    }
    // The text of the whole line holding text, after the lines already
    // waited for; empty when none came in time.
    std::string LineWith(const std::string& text)
    {
        if (!WaitForLine(text))
            return "";
        const std::size_t start = m_text.rfind('\n', m_text.rfind(text, m_seen)) + 1;
        return m_text.substr(start, m_seen - start);
    }
    // The port of its "serving on" line, 0 when none came in time.
    int Port()
    {
        const std::string mark = "serving on 127.0.0.1:";
        if (!WaitForLine(mark))
            return 0;
        return std::stoi(m_text.substr(m_text.find(mark) + mark.size()));
    }
    // Waits for a whole line holding text after the lines already waited
    // for; FALSE when none came in time.
    bool WaitForLine(const std::string& text)
    {
        for (;;) {
            const std::size_t at = m_text.find(text, m_seen);
            const std::size_t end = at == std::string::npos ? at : m_text.find('\n', at);
            if (end != std::string::npos) {
                m_seen = end;
                return true;
            }
            pollfd p{m_out, POLLIN, 0};
            char buffer[256];
            if (m_out < 0 || poll(&p, 1, kProcWaitMs) <= 0)
                return false;
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Whether text came in anything read so far.
    bool SeenSoFar(const std::string& text) const { return m_text.find(text) != std::string::npos; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
    std::size_t m_seen = 0;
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

// dspsim as line A's processor (its demonstration memory) answers status
// requests with output levels that have moved a few dozen requests later;
// with --blank they stay silent.
TEST(DspSimProcess, LineAsStatusReportsCarryMovingLevelsUnlessBlank)
{
    for (const bool blank : {false, true}) {
        SCOPED_TRACE(blank ? "blank" : "demonstration");
        CDspSimProcess sim(blank ? std::vector<std::string>{"--blank"} : std::vector<std::string>{});
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        std::vector<std::string> levels;
        for (int i = 0; i < 30; ++i) {
            const std::vector<BYTE> reply = AskOverTcp(port, Frame(0xA2, 0, 9, 3, 0, Zeros(8)));
            ASSERT_EQ(reply.size(), 16u + 16u);
            levels.push_back(ToHex(std::vector<BYTE>(reply.begin() + 14 + 6, reply.begin() + 14 + 14)));
        }
        if (blank) {
            EXPECT_EQ(levels.front(), "00 00 00 00 00 00 00 00");
            EXPECT_EQ(levels.back(), levels.front());
        } else {
            EXPECT_NE(levels.front(), "00 00 00 00 00 00 00 00");
            EXPECT_NE(levels.back(), levels.front());
        }
    }
}

// --verbose prints each frame received but the status requests;
// --verbose-polls prints those as well.
TEST(DspSimProcess, VerboseLeavesOutTheStatusPollsUnlessAskedForThem)
{
    for (const char* option : {"--verbose", "--verbose-polls"}) {
        SCOPED_TRACE(option);
        const bool polls = std::string(option) == "--verbose-polls";
        CDspSimProcess sim({option});
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        ASSERT_EQ(AskOverTcp(port, Frame(0xA2, 0, 9, 3, 0, Zeros(8))).size(), 32u);
        ASSERT_GE(AskOverTcp(port, Frame(0xA2, 0, 4, 1, 0x77, Zeros(8))).size(), 16u);
        ASSERT_EQ(AskOverTcp(port, Frame(0xA2, 0, 9, 3, 0, Zeros(8))).size(), 32u);
        // The lines come in order: the block read's is the last but one or
        // the last.
        const std::string read = sim.LineWith("frame A2 preset 0 block 4 item 1 ");
        EXPECT_EQ(read, "frame A2 preset 0 block 4 item 1 group 119, 8 bytes: data");
        if (polls) {
            EXPECT_EQ(sim.LineWith("block 9 item 3 "), "frame A2 preset 0 block 9 item 3 group 0, 8 bytes: data");
        } else {
            EXPECT_FALSE(sim.SeenSoFar("block 9 item 3 ")) << "a status poll printed";
        }
    }
}

// dspsim --usb as line B's processor: an editor's open is "editor
// connected", its close "editor gone", and the first output's level group
// read through the reports tells the demonstration memory (on, its gain and
// delay, output levels stepping) from --blank's.
TEST(DspSimProcess, ServesLineBOnItsUsbSideWithItsDemonstrationOrBlankMemory)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* level;   // output 1, level group
        bool steps;
    } cases[] = {
        {"demonstration", {"--profile", "lineb"}, "01 00 36 00 60 00 00 00", true},
        {"blank", {"--profile", "lineb", "--blank"}, "00 00 00 00 00 00 00 00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDspSimProcess sim(c.args, "--usb");
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        CLoopbackHidBackend editor(port, nullptr);
        auto device = editor.OpenExclusive(editor.DevicePath());
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(sim.WaitForLine("dspsim: editor connected"));
        // One request in one report; the answer's frame.
        const auto ask = [&device](const std::vector<BYTE>& request, std::size_t answerSize) {
            std::vector<BYTE> report(kLoopbackHidReportSize, 0);
            std::copy(request.begin(), request.end(), report.begin() + 1);
            if (device->Write(report.data(), kLoopbackHidReportSize) != kLoopbackHidReportSize ||
                device->Read(report.data(), kLoopbackHidReportSize, kProcWaitMs) != kLoopbackHidReportSize)
                return std::vector<BYTE>();
            return std::vector<BYTE>(report.begin() + 1, report.begin() + 1 + static_cast<std::ptrdiff_t>(answerSize));
        };
        EXPECT_EQ(ToHex(ask(Frame(0xA2, 0, 4, 0, 31, Zeros(8)), 24)), ToHex(Frame(0x53, 0, 4, 0, 31, Hex(c.level))));
        // The demonstration's output levels (status values 4..9) step each
        // second; asked again until they have.
        const std::vector<BYTE> status = Frame(0xA2, 0, 9, 3, 0, Zeros(8));
        const std::vector<BYTE> first = ask(status, 28);
        bool stepped = false;
        for (int tries = 0; c.steps && tries < kProcWaitMs / 10 && !stepped; ++tries) {
            usleep(10 * 1000);
            const std::vector<BYTE> now = ask(status, 28);
            stepped = now.size() == 28u && !std::equal(now.begin() + 18, now.begin() + 24, first.begin() + 18);
        }
        EXPECT_EQ(stepped, c.steps);
        device.reset();
        EXPECT_TRUE(sim.WaitForLine("dspsim: editor gone"));
    }
}

// dspsim --fault: what it arms is printed in its own words, and each firing
// with the frame it hit (here a refusal of the first read, answered 52); a
// seeded mix prints its faults the same for the same seed; a fault dspsim
// cannot carry out, or that names none, ends it with 2 before it serves.
TEST(DspSimProcess, ArmsTheFaultsOfItsCommandLineAndTellsWhenTheyFire)
{
    {
        CDspSimProcess sim({"--fault", "refuse:cmd=read,block=4"});
        EXPECT_EQ(sim.LineWith("dspsim: fault 1 armed: "), "dspsim: fault 1 armed: refuse:cmd=read,block=4");
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        const std::vector<BYTE> reply = AskOverTcp(port, Frame(0xA2, 0, 4, 0, 0x77, Zeros(8)));
        ASSERT_GE(reply.size(), 16u);
        EXPECT_EQ(reply[4], 0x52);
        EXPECT_EQ(sim.LineWith("dspsim: fault 1 fired: "),
                  "dspsim: fault 1 fired: refuse:cmd=read,block=4 on frame A2 preset 0 block 4 item 0 group 119");
    }
    std::string mixed[2];
    for (std::string& armed : mixed) {
        CDspSimProcess sim({"--fault-seed", "11", "--fault-mix", "2"});
        armed = sim.LineWith("dspsim: fault 1 armed: ");
        armed += "\n" + sim.LineWith("dspsim: fault 2 armed: ");
        EXPECT_GT(sim.Port(), 0);
    }
    EXPECT_EQ(mixed[0], mixed[1]);
    EXPECT_EQ(mixed[0].rfind("dspsim: fault 1 armed: ", 0), 0u) << mixed[0];
    EXPECT_NE(mixed[0].find("\ndspsim: fault 2 armed: "), std::string::npos) << mixed[0];
    const std::vector<std::vector<std::string>> refused = {
        {"--fault", "explode"}, {"--fault", "drop:after=x"}, {"--fault-mix", "0"},
        {"--fault-seed", "-3", "--fault-mix", "2"}, {"--pty", "--fault", "reset"}};
    for (const auto& args : refused) {
        SCOPED_TRACE(args[1]);
        CDspSimProcess sim(args);
        EXPECT_EQ(sim.ExitStatus(), 2);
    }
}

// dspsim --write-update refuses sizes no update holds, writing nothing.
TEST(DspSimProcess, RefusesUpdateSizesNoUpdateHolds)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("dspsim-refused-" + std::to_string(getpid()) + ".bin");
    const std::vector<std::vector<std::string>> cases = {
        {"--update-mcu", "2"}, {"--update-dsp", "65536"}, {"--update-dsp", "0", "--update-mcu", "0"}};
    for (const auto& sizes : cases) {
        SCOPED_TRACE(sizes[0] + " " + sizes[1]);
        std::vector<std::string> args = {"--profile", "lineb", "--write-update", path.string()};
        args.insert(args.end(), sizes.begin(), sizes.end());
        CDspSimProcess sim(args, "--usb");
        EXPECT_EQ(sim.ExitStatus(), 2);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// dspsim --usb with the update file it wrote: an upgrade by hand through
// an editor's backend. The apply step's answer comes, then the processor
// is gone for its restart (a line says so) and serves again; the MCU image
// follows, and dspsim tells whether it arrived whole, or from which byte it
// differs from the file.
TEST(DspSimProcess, TakesAnUpgradeOfItsUpdateFileAcrossItsRestartOnItsUsbSide)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("dspsim-update-" + std::to_string(getpid()) + ".bin");
    const struct {
        const char* name;
        int changedByte;  // of the program, -1: none
        const char* told;
    } cases[] = {
        {"whole", -1, "no DSP image, MCU image whole (104 bytes), check byte 0x%02X whole"},
        {"a program byte changed", 50, "no DSP image, MCU image differs from byte 54, check byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDspSimProcess sim({"--profile", "lineb", "--write-update", path.string(), "--update-dsp", "0",
                            "--update-mcu", "104"},
                           "--usb");
        // The file is written before dspsim serves.
        ASSERT_TRUE(sim.WaitForLine("dspsim: update file"));
        const int port = sim.Port();
        ASSERT_GT(port, 0) << "no serving line";
        std::ifstream in(path, std::ios::binary);
        const std::vector<BYTE> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_EQ(file.size(), 4u + 104u);
        ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "WMCU");
        const std::vector<BYTE> header(file.begin() + 4, file.begin() + 8);
        std::vector<BYTE> program(file.begin() + 8, file.end());
        BYTE fileCheck = 0x12;
        for (BYTE b : program)
            fileCheck ^= b;
        if (c.changedByte >= 0)
            program[static_cast<std::size_t>(c.changedByte)] ^= 0x01;
        BYTE sentCheck = 0x12;
        for (BYTE b : program)
            sentCheck ^= b;

        CLoopbackHidBackend editor(port, nullptr);
        auto device = editor.OpenExclusive(editor.DevicePath());
        ASSERT_NE(device, nullptr);
        // One step in one report; the answer's code (0x51 accepted), 0 when none.
        const auto step = [&device](BYTE item, const std::vector<BYTE>& payload) -> int {
            const std::vector<BYTE> frame = Frame(0xA1, 0, 9, item, 0, payload);
            std::vector<BYTE> report(kLoopbackHidReportSize, 0);
            std::copy(frame.begin(), frame.end(), report.begin() + 1);
            if (device->Write(report.data(), kLoopbackHidReportSize) != kLoopbackHidReportSize ||
                device->Read(report.data(), kLoopbackHidReportSize, kProcWaitMs) != kLoopbackHidReportSize)
                return 0;
            return report[1 + 4];
        };
        ASSERT_EQ(step(54, Zeros(16)), 0x51);
        EXPECT_TRUE(sim.WaitForLine("dspsim: restarting into its loader"));
        BYTE report[kLoopbackHidReportSize];
        EXPECT_EQ(device->Read(report, kLoopbackHidReportSize, kProcWaitMs), -1) << "gone after its answer";
        device.reset();
        // Opens fail while it restarts.
        for (int waited = 0; !device && waited < kProcWaitMs; waited += 20) {
            device = editor.OpenExclusive(editor.DevicePath());
            if (!device)
                usleep(20 * 1000);
        }
        ASSERT_NE(device, nullptr) << "not served again after its restart";
        EXPECT_EQ(step(55, header), 0x51);
        for (std::size_t at = 0; at < program.size(); at += 48) {
            std::vector<BYTE> piece(48, 0xFF);
            std::copy_n(program.begin() + static_cast<std::ptrdiff_t>(at),
                        std::min<std::size_t>(48, program.size() - at), piece.begin());
            EXPECT_EQ(step(56, piece), 0x51) << at;
        }
        EXPECT_EQ(step(57, {sentCheck}), 0x51);
        char told[128];
        std::snprintf(told, sizeof told, c.told, fileCheck);
        const std::string line = sim.LineWith("dspsim: update received: ");
        EXPECT_EQ(line.rfind(std::string("dspsim: update received: ") + told, 0), 0u) << line;
        device.reset();
        std::filesystem::remove(path);
    }
}

}  // namespace

}  // namespace dspsim_process_test
