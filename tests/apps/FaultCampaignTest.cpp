// A short seeded fault campaign: each editor, as a process, against dspsim
// misbehaving by a seeded mix of its command-line faults (dropped, corrupted
// and refused answers, stalls, connection resets and outages), a few runs
// each. Through every run the editor stays up and its window answers a
// probe (DSP_TEST_PROBE: SIGUSR1, answered from its event loop) having
// spent no more than 300 ms of the wait blocked (the time its thread ran or
// waited for a processor is a loaded machine's, not a freeze); no answer it took for whole breaks the frame rules a damaged one
// breaks (its link trace holds every frame it received, with its bytes); and
// SIGTERM ends it with 0. One run of each editor has every flush of its
// settings to the disk take 3 s (DSP_TEST_SLOW_FLUSH_MS), as on a busy
// disk: its window answers all the same, and the settings it leaves at
// SIGTERM are a whole file. Each run prints its seed, the faults armed and
// fired and what the editor made of them.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/EditorAtSim.h"
#include "support/ProcessReport.h"

// Named: the process tests share one unit in a unity build.
namespace fault_campaign {
namespace {

using SChild = testsupport::SChildProcess;
using Clock = std::chrono::steady_clock;

// Seeds whose first two faults between them cover every kind early in a
// run (line B gives the link up at its first fault): 7 a corrupted answer,
// then a dropped one; 10 a refusal twice, then an outage; 14 a reset, then
// a stall. Further faults land where the exchange has got to.
struct SRun {
    int seed;
    int slowFlushMs;  // 0: the disk as it is
};
constexpr SRun kRuns[] = {{7, 0}, {10, 0}, {14, 0}, {14, 3000}};
constexpr int kFaultsPerRun = 4;
// A window that takes longer than this to get to new input is frozen.
constexpr int kProbeMs = 300;
// Bounds of waits for what does come (start-up, the link, the end), generous
// for a loaded machine and the sanitizers.
constexpr int kLongWaitMs = 60000;
// A run ends once every fault has fired, or once dspsim has seen no frame
// for the editor's quiet time (it has stopped talking to it), or at the cap.
constexpr int kQuietMs = 3000;
// Line A's network link reconnects without a frame for longer: a reset
// connection is read to the cycle's 4 s limit and connected again after a
// 2 s pause (6 s), an unanswered refusal costs the 1 s receive time-out and
// the same pause (3 s), and an outage through a frame's attempts is
// reported lost 8 s after the frame. A shorter wait ends the run in
// the middle of a reconnection, with the resend or the notice still to come.
constexpr int kNetworkQuietMs = 12000;
constexpr int kRunCapMs = 30000;
// However loaded the machine, a window that is not frozen answers within this.
constexpr int kStarvedMs = 10000;

struct SEditor {
    const char* name;
    const char* exe;
    std::vector<std::string> simArgs;
    const char* networkKey;  // line A: its network device's settings key; line B: null (USB)
};

std::string EditorName(const ::testing::TestParamInfo<SEditor>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (*c != ' ')
            name += *c;
    return name;
}

long long MsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Lines of a child's output as they come.
class CLines {
public:
    explicit CLines(int fd) : m_fd(fd) {}
    // The next whole line, waiting at most timeoutMs; false when none came.
    bool Next(std::string& line, int timeoutMs)
    {
        const Clock::time_point start = Clock::now();
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            const long long left = timeoutMs - MsSince(start);
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || left < 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Waits at most timeoutMs for a line holding text; false when none came.
    bool Until(const std::string& text, int timeoutMs, std::string* found = nullptr)
    {
        const Clock::time_point start = Clock::now();
        std::string line;
        for (long long left = timeoutMs; left >= 0; left = timeoutMs - MsSince(start)) {
            if (!Next(line, static_cast<int>(left)))
                return false;
            if (line.find(text) != std::string::npos) {
                if (found)
                    *found = line;
                return true;
            }
        }
        return false;
    }

private:
    int m_fd;
    std::string m_buffer;
};

// Whether the child has its own handlers for SIGTERM, SIGINT and SIGUSR1
// yet, waiting at most timeoutMs: a signal sent before then ends it.
bool CatchesSignals(pid_t pid, int timeoutMs)
{
    const unsigned long long wanted = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGUSR1 - 1));
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    for (const Clock::time_point start = Clock::now(); MsSince(start) <= timeoutMs;) {
        std::ifstream status(path);
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & wanted) == wanted)
                return true;
        }
        usleep(20 * 1000);
    }
    return false;
}

// The time the editor's window thread (its main thread) has run on a
// processor and waited for one, from the scheduler's counters.
struct SThreadTimes {
    bool known = false;
    long long ranNs = 0;
    long long queuedNs = 0;
};

SThreadTimes WindowThreadTimes(pid_t pid)
{
    SThreadTimes t;
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    t.known = static_cast<bool>(file >> t.ranNs >> t.queuedNs);
    return t;
}

bool Alive(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// Its exit status, waiting at most timeoutMs (then -1, and it is killed).
int ExitStatusWithin(SChild& c, int timeoutMs)
{
    for (const Clock::time_point start = Clock::now(); MsSince(start) <= timeoutMs;) {
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
            close(c.out);
            c.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(20 * 1000);
    }
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.out);
    c.pid = -1;
    return -1;
}

std::vector<unsigned> HexBytes(const std::string& text)
{
    std::vector<unsigned> bytes;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        bytes.push_back(static_cast<unsigned>(std::stoul(word, nullptr, 16)));
    return bytes;
}

// What the editor's link trace shows of the run.
struct STraceSummary {
    int received = 0;
    int damaged = 0;
    int dataTaken = 0;
    int linkLost = 0;
    std::vector<std::string> brokenButTaken;  // frames taken for whole that are not
};

// A reply's trace line: "link: received 53 data preset 0 block 4 item 0
// group 119, 312 bytes[, damaged (dropped)] EE 53 ...". A frame taken for
// whole must hold to the rules: start byte, the length word matching its
// size, the checksum (XOR of the code through the payload), the end byte.
STraceSummary ReadTrace(const std::filesystem::path& path)
{
    STraceSummary s;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.find("link lost") != std::string::npos)
            ++s.linkLost;
        const std::size_t at = line.find("link: received ");
        if (at == std::string::npos)
            continue;
        ++s.received;
        const std::size_t bytesAt = line.find(" bytes", at);
        if (bytesAt == std::string::npos)
            continue;
        std::string rest = line.substr(bytesAt + 6);
        const std::string damagedMark = ", damaged (dropped)";
        if (rest.rfind(damagedMark, 0) == 0) {
            ++s.damaged;
            continue;
        }
        const std::vector<unsigned> b = HexBytes(rest);
        bool whole = b.size() >= 13 && b[0] == 0xEE;
        if (whole) {
            const std::size_t length = b[9] | (b[10] << 8);
            whole = b.size() == 13 + length && b.back() == 0xAA;
            unsigned x = 0;
            for (std::size_t i = 1; whole && i < 11 + length; ++i)
                x ^= b[i];
            whole = whole && x == b[11 + length];
        }
        if (!whole)
            s.brokenButTaken.push_back(line);
        else if (b[1] == 0x53)
            ++s.dataTaken;
    }
    return s;
}

// The editor's link trace of a failed run, for the record (each line cut
// short: the frames' bytes run long).
void PrintTrace(const std::filesystem::path& path)
{
    constexpr std::size_t kLineChars = 160;
    std::printf("[campaign] the editor's trace:\n");
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        std::printf("    %s%s\n", line.substr(0, kLineChars).c_str(), line.size() > kLineChars ? " ..." : "");
}

class FaultCampaignTest : public ::testing::TestWithParam<SEditor> {};

TEST_P(FaultCampaignTest, StaysUpAndAnswersThroughASeededMixOfFaults)
{
    const SEditor& editor = GetParam();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fault-campaign-" + EditorName({editor, 0}) + "-" +
                                                  std::to_string(getpid()));
    std::filesystem::create_directories(dir / "dsp-editors");
    const std::filesystem::path trace = dir / "trace.log";

    for (const SRun& run : kRuns) {
        const int seed = run.seed;
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     (run.slowFlushMs ? ", flushes taking " + std::to_string(run.slowFlushMs) + " ms" : ""));
        const bool failedBefore = HasFailure();
        std::filesystem::remove(trace);
        std::vector<std::string> simArgs = {DSPSIM_EXE};
        simArgs.insert(simArgs.end(), editor.simArgs.begin(), editor.simArgs.end());
        // Every frame printed, the status polls of an idle editor included:
        // they tell that the editor still talks.
        simArgs.insert(simArgs.end(), {"--verbose-polls", "--fault-seed", std::to_string(seed), "--fault-mix",
                                       std::to_string(kFaultsPerRun)});
        SChild sim = testsupport::SpawnWithPipe(DSPSIM_EXE, simArgs, testsupport::ChildEnvironment({}, {}));
        ASSERT_GT(sim.pid, 0);
        CLines simOut(sim.out);
        std::vector<std::string> armed;
        std::string line;
        int port = 0;
        while (port == 0 && simOut.Next(line, kLongWaitMs)) {
            if (line.find(" armed: ") != std::string::npos)
                armed.push_back(line.substr(line.find(" armed: ") + 8));
            const std::string mark = "serving on 127.0.0.1:";
            if (const std::size_t at = line.find(mark); at != std::string::npos)
                port = std::stoi(line.substr(at + mark.size()));
        }
        ASSERT_GT(port, 0) << "dspsim did not serve";
        ASSERT_EQ(armed.size(), static_cast<std::size_t>(kFaultsPerRun));

        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.string(),
                                        "DSP_TEST_PROBE=1", "DSP_TRACE=2"};
        if (run.slowFlushMs)
            env.push_back("DSP_TEST_SLOW_FLUSH_MS=" + std::to_string(run.slowFlushMs));
        // Each run starts without settings, so the editor writes its own again.
        const std::filesystem::path settingsFile = testsupport::EditorSettingsFile(dir, editor.exe);
        std::filesystem::remove(settingsFile);
        testsupport::PointEditorAtSim(settingsFile, editor.networkKey, port, env);
        // The trace's level 2 (frames with their bytes) goes to standard
        // error: the shell hands it to the trace file and becomes the editor.
        SChild app = testsupport::SpawnWithPipe(
            "/bin/sh", {"sh", "-c", "exec \"$0\" 2>\"$1\"", editor.exe, trace.string()},
            testsupport::ChildEnvironment({"DSP_EXIT_AFTER_FIRST_BLIT=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=",
                                           "DSP_USB_SIM=", "DSP_PRESS_CONNECT=", "DSP_TRACE=", "DSP_TEST_MODAL=",
                                           "DSP_TEST_PROBE=", "DSP_TEST_SLOW_FLUSH_MS="},
                                          env));
        ASSERT_GT(app.pid, 0);
        CLines appOut(app.out);
        ASSERT_TRUE(CatchesSignals(app.pid, kLongWaitMs));

        // Probes while the faults fire, one after another: each must be
        // answered within kProbeMs.
        int probes = 0;
        long long slowest = 0;
        std::vector<std::string> fired;
        long long slowestBlocked = 0;
        // held: the answer is held to kProbeMs (not the first of a start,
        // which waits for the program to get to its event loop).
        const auto probe = [&](bool held = true) {
            const SThreadTimes before = WindowThreadTimes(app.pid);
            const Clock::time_point sent = Clock::now();
            kill(app.pid, SIGUSR1);
            std::string answer;
            const bool answered = appOut.Until("probe answered ", kLongWaitMs, &answer);
            const SThreadTimes after = WindowThreadTimes(app.pid);
            ++probes;
            EXPECT_TRUE(answered) << "probe " << probes << " never answered\n"
                                  << testsupport::DescribeProcess(app.pid, editor.name);
            // When the editor answered, by its own clock (the same monotonic
            // one): the test reading it late is no freeze of the editor's.
            long long ms = MsSince(sent);
            if (answered) {
                const long long answeredNs = std::stoll(answer.substr(answer.find("probe answered ") + 15));
                ms = std::min(ms, (answeredNs - sent.time_since_epoch() / std::chrono::nanoseconds(1)) / 1000000);
            }
            // Less the time its window's thread ran or waited for a processor
            // meanwhile: what is left it spent blocked, which is what a
            // frozen window does; a loaded machine only stretches the rest.
            long long blocked = ms;
            if (before.known && after.known)
                blocked = ms - (after.ranNs - before.ranNs + after.queuedNs - before.queuedNs) / 1000000;
            if (!held)
                return answered;
            slowestBlocked = std::max(slowestBlocked, blocked);
            EXPECT_LE(ms, kStarvedMs) << "probe " << probes << ": the window took that long even for a loaded machine";
            slowest = std::max(slowest, ms);
            EXPECT_LE(blocked, kProbeMs) << "probe " << probes << ": the window was frozen (answered after " << ms
                                        << " ms)";
            return answered;
        };
        if (run.slowFlushMs) {
            // From the start on: the window answers while it writes its
            // first settings and connects, its flushes as slow as they are.
            ASSERT_TRUE(probe(false)) << "the editor never got to its event loop";
            bool connected = false;
            for (const Clock::time_point waiting = Clock::now(); !connected && MsSince(waiting) < kLongWaitMs;) {
                if (!probe())
                    break;
                connected = simOut.Until("dspsim: editor connected", 200);
            }
            ASSERT_TRUE(connected) << "the editor never connected\n"
                                   << testsupport::DescribeProcess(app.pid, editor.name)
                                   << testsupport::DescribeProcess(sim.pid, "dspsim");
        } else {
            ASSERT_TRUE(simOut.Until("dspsim: editor connected", kLongWaitMs))
                << "the editor never connected\n"
                << testsupport::DescribeProcess(app.pid, editor.name) << testsupport::DescribeProcess(sim.pid, "dspsim");
        }
        const Clock::time_point start = Clock::now();
        Clock::time_point lastFrame = start;
        // dspsim's lines for the next ms (frames seen, faults fired).
        const auto readSim = [&](int ms) {
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
            while (Clock::now() < until && simOut.Next(line, 50)) {
                if (line.rfind("frame ", 0) == 0)
                    lastFrame = Clock::now();
                else if (line.find(" fired: ") != std::string::npos)
                    fired.push_back(line.substr(line.find("fault ")));
            }
        };
        bool quiet = false;
        while (static_cast<int>(fired.size()) < kFaultsPerRun && MsSince(start) < kRunCapMs) {
            if (!probe() || !Alive(app.pid))
                break;
            readSim(200);
            if (MsSince(lastFrame) > (editor.networkKey ? kNetworkQuietMs : kQuietMs)) {
                quiet = true;
                break;
            }
        }
        // The editor goes on after the last fault: a few more probes while
        // it deals with it.
        for (int i = 0; i < 3 && Alive(app.pid); ++i) {
            probe();
            readSim(200);
        }
        const bool alive = Alive(app.pid);
        EXPECT_TRUE(alive) << "the editor died under faults";

        const STraceSummary summary = ReadTrace(trace);
        EXPECT_TRUE(summary.brokenButTaken.empty())
            << summary.brokenButTaken.size() << " damaged answers taken for whole, the first: "
            << summary.brokenButTaken.front();
        if (alive) {
            kill(app.pid, SIGTERM);
            EXPECT_EQ(ExitStatusWithin(app, kLongWaitMs), 0) << "SIGTERM did not end it cleanly";
            // What it had not written yet was written before it ended, whole.
            std::ifstream settings(settingsFile);
            const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
            std::string kept;
            std::vector<size_t> dropped;
            EXPECT_TRUE(CSettingsStore::ParseText(text, kept, dropped) && dropped.empty() &&
                        text.find("\nkey ") != std::string::npos)
                << "the settings left at the end:\n" << text;
            for (const auto& entry : std::filesystem::directory_iterator(dir / "dsp-editors"))
                EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
        kill(sim.pid, SIGTERM);
        EXPECT_EQ(ExitStatusWithin(sim, kLongWaitMs), 0);

        std::string armedText, firedText;
        for (const std::string& a : armed)
            armedText += "\n      armed " + a;
        for (const std::string& f : fired)
            firedText += "\n      " + f;
        std::printf("[campaign] %s seed %d%s: %d probes, slowest %lld ms, longest blocked %lld ms; %s after "
                    "%lld ms; frames received %d (%d damaged and dropped, %d data answers taken), link lost %d times; "
                    "%s%s%s\n",
                    editor.name, seed, run.slowFlushMs ? " (slow flushes)" : "", probes, slowest, slowestBlocked,
                    static_cast<int>(fired.size()) == kFaultsPerRun ? "all faults fired"
                    : quiet                                         ? "the editor went quiet"
                                                                    : "cap reached",
                    MsSince(start), summary.received, summary.damaged, summary.dataTaken, summary.linkLost,
                    alive ? "alive, ended by SIGTERM" : "DIED", armedText.c_str(), firedText.c_str());
        if (HasFailure() && !failedBefore)
            PrintTrace(trace);
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, FaultCampaignTest,
    ::testing::Values(SEditor{"DSP QE305", QE305_EXE, {"--tcp", "0"}, "Software\\DSP QE305.exe\\Network"},
                      SEditor{"W740", W740_EXE, {"--tcp", "0", "--profile", "w740"}, "Software\\W740_2.exe\\Network"},
                      SEditor{"DSP827", DSP827_EXE, {"--usb", "0", "--profile", "lineb"}, nullptr},
                      SEditor{"DSP827A", DSP827A_EXE,
                              {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"}, nullptr},
                      SEditor{"DSP827A2", DSP827A2_EXE,
                              {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"}, nullptr}),
    &EditorName);

}  // namespace
}  // namespace fault_campaign
