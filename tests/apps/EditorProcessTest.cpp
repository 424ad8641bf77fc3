// The editors' executables as processes, headless: each stays up until
// SIGTERM or SIGINT, which end it with 0, whatever modal loop runs; a
// registration run ends at once.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>

#include "platform/base/SettingsStore.h"
#include "platform/io/ProcessStarter.h"
#include "support/ChildProcess.h"
#include "support/EditorAtSim.h"
#include "support/ProcessReport.h"

namespace {

using SChild = testsupport::SChildProcess;

// The editor's settings in a folder of the test's own (nothing of this
// user's is read or written), naming as the network device a socket of the
// test that listens on 127.0.0.1 and never answers: whatever the editor
// checks or connects to on the network is loopback.
class CEditorHome {
public:
    CEditorHome(const char* exe, const char* networkKey, const char* tag)
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("editor-process-" + std::string(tag) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "dsp-editors");
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (m_listener >= 0 && bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(m_listener, 4) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        m_port = port;
        NameDevice(exe, networkKey);
    }
    // Names the test's socket as the network device of another editor too.
    void NameDevice(const char* exe, const char* networkKey)
    {
        testsupport::NameNetworkDevice(testsupport::EditorSettingsFile(m_dir, exe), networkKey, m_port);
    }

    ~CEditorHome()
    {
        DropQueued();
        if (m_listener >= 0)
            close(m_listener);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    std::string Env() const { return "XDG_CONFIG_HOME=" + m_dir.string(); }
    // The port of the test's socket.
    int Port() const { return m_port; }
    // An editor's settings file in this home, by its name.
    std::filesystem::path SettingsFile(const char* editor) const
    {
        return testsupport::EditorSettingsFile(m_dir, editor);
    }

    // An editor's connection to the device, waiting at most timeoutMs. It is
    // held open (and never answered) until the next DropQueued.
    bool TakeConnection(int timeoutMs)
    {
        pollfd p{m_listener, POLLIN, 0};
        if (m_listener < 0 || poll(&p, 1, timeoutMs) <= 0)
            return false;
        const int fd = accept(m_listener, nullptr, nullptr);
        if (fd >= 0)
            m_taken.push_back(fd);
        return fd >= 0;
    }
    // Closes the connections taken and those an editor that has ended left
    // queued, so the next one is a new editor's.
    void DropQueued()
    {
        for (const int fd : m_taken)
            close(fd);
        m_taken.clear();
        pollfd p{m_listener, POLLIN, 0};
        while (m_listener >= 0 && poll(&p, 1, 0) > 0) {
            const int fd = accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                break;
            close(fd);
        }
    }

private:
    std::filesystem::path m_dir;
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_taken;
};

constexpr const char* kQE305NetworkKey = "Software\\DSP QE305.exe\\Network";
// However loaded the machine, an editor SIGTERM reaches ends within this
// (it takes well under a second).
constexpr int kFaultEndLimitMs = 10000;
// An editor started the launcher's way runs in a session of its own. In a
// sanitizer build on a two-core machine whose cores the test run keeps busy,
// such a session has waited 10 to 30 s for a core at a time, before its exit
// and after it, where the editor in the test's own session ended within a
// second: its limit still tells a hang from a wait.
constexpr int kLaunchedFaultEndLimitMs = 60000;
// Once an editor has made its exit the system takes down its memory, which
// is waited for this long, not timed.
constexpr int kTeardownLimitMs = 120000;
constexpr const char* kW740NetworkKey = "Software\\W740_2.exe\\Network";

CEditorHome& Home()
{
    static CEditorHome home(QE305_EXE, kQE305NetworkKey, "qe305");
    return home;
}

CEditorHome& W740Home()
{
    static CEditorHome home(W740_EXE, kW740NetworkKey, "w740");
    return home;
}

SChild Spawn(std::vector<std::string> args, std::vector<std::string> extraEnv = {}, const char* exe = QE305_EXE,
             CEditorHome* editorHome = nullptr)
{
    CEditorHome& home = editorHome ? *editorHome : Home();
    extraEnv.insert(extraEnv.begin(), {"QT_QPA_PLATFORM=offscreen", home.Env()});
    args.insert(args.begin(), exe);
    return testsupport::SpawnWithPipe(
        exe, std::move(args),
        testsupport::ChildEnvironment({"DSP_EXIT_AFTER_FIRST_BLIT=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=",
                                       "DSP_USB_SIM=", "DSP_PRESS_CONNECT=", "DSP_TRACE=", "HEADLESS=",
                                       "DSPSIM_ARGS=", "DSP_TEST_MODAL="},
                                      extraEnv));
}

// Its exit status, waiting at most timeoutMs (then -1, and the child is killed).
int WaitExit(SChild& c, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = 0;
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) {
            close(c.out);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(20 * 1000);
    }
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    close(c.out);
    return -1;
}

// A line of its output, waiting at most timeoutMs.
std::string ReadLine(const SChild& c, int timeoutMs)
{
    std::string line;
    pollfd p{c.out, POLLIN, 0};
    while (poll(&p, 1, timeoutMs) > 0) {
        char ch;
        if (read(c.out, &ch, 1) != 1 || ch == '\n')
            break;
        line += ch;
    }
    return line;
}

// Whether the child has its own handlers for SIGTERM and SIGINT yet (the
// caught-signal mask in /proc), waiting at most timeoutMs: a signal sent
// before then would end it the default way.
bool CatchesCloseSignals(const SChild& c, int timeoutMs)
{
    const unsigned long long wanted = (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1));
    const std::string path = "/proc/" + std::to_string(c.pid) + "/status";
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        std::ifstream status(path);
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigCgt:", 0) == 0
                && (std::stoull(line.substr(7), nullptr, 16) & wanted) == wanted)
                return true;
        }
        usleep(20 * 1000);
    }
    return false;
}

bool StillRunning(const SChild& c)
{
    int status = 0;
    return waitpid(c.pid, &status, WNOHANG) == 0;
}

// Its output up to a line holding text, waiting at most timeoutMs in all;
// false at once when its output ends first. The lines read are added to
// seen, when given.
bool ReadUntil(const SChild& c, const std::string& text, int timeoutMs, std::string* seen = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    while (std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{c.out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char ch;
        if (read(c.out, &ch, 1) != 1)
            return false;  // the output has ended
        if (ch != '\n') {
            line += ch;
            continue;
        }
        if (seen)
            *seen += line + "\n";
        if (line.find(text) != std::string::npos)
            return true;
        line.clear();
    }
    return false;
}

// The fields of a process's /proc stat line from its state on (after its
// name, which may hold blanks); none once it is gone.
std::vector<std::string> StatFields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return {};
    std::istringstream rest(line.substr(close + 2));
    return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

// Whether a process has made its exit, though the system may still be
// taking it down (its flags, the 7th field, say it is exiting).
bool ExitMade(pid_t pid)
{
    const std::vector<std::string> f = StatFields(pid);
    constexpr unsigned long kExiting = 0x4;
    return f.size() > 6 && (std::stoul(f[6]) & kExiting) != 0;
}

// Whether a process has ended (a zombie not yet reaped, or gone).
bool Ended(pid_t pid)
{
    const std::vector<std::string> f = StatFields(pid);
    return f.empty() || f[0] == "Z" || f[0] == "X";
}

// A running process the given one started (from any of its threads), by its
// name; -1 when none came within timeoutMs. One that has ended is passed
// over: it may be the one a case before left to be reaped.
pid_t ChildNamed(pid_t parent, const std::string& name, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        // A parent that has ended has no threads left to list.
        std::error_code gone;
        for (std::filesystem::directory_iterator task("/proc/" + std::to_string(parent) + "/task", gone), end;
             !gone && task != end; task.increment(gone)) {
            std::ifstream children(task->path() / "children");
            pid_t pid;
            while (children >> pid) {
                std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
                std::string command;
                if (std::getline(comm, command) && command == name && !Ended(pid))
                    return pid;
            }
        }
        usleep(20 * 1000);
    }
    return -1;
}

// The port a dspsim started by Spawn prints that it serves on, 0 when it
// printed none within timeoutMs.
int ServedPort(const SChild& sim, int timeoutMs)
{
    const std::string mark = "serving on 127.0.0.1:";
    for (std::string line = ReadLine(sim, timeoutMs); !line.empty(); line = ReadLine(sim, timeoutMs)) {
        if (const std::size_t at = line.find(mark); at != std::string::npos)
            return std::stoi(line.substr(at + mark.size()));
    }
    return 0;
}

// The link trace of the processes started with Env(), in a file of the test's.
class CTraceFile {
public:
    explicit CTraceFile(const char* tag)
        : m_path(std::filesystem::temp_directory_path() /
                 ("editor-trace-" + std::string(tag) + "-" + std::to_string(::getpid()) + ".log"))
    {
        std::filesystem::remove(m_path);
    }
    ~CTraceFile() { std::filesystem::remove(m_path); }
    std::string Env() const { return "DSP_TRACE=" + m_path.string(); }
    std::string Text() const
    {
        std::ifstream file(m_path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    int Count(const std::string& text, std::size_t from = 0) const
    {
        const std::string all = Text();
        int n = 0;
        for (std::size_t at = all.find(text, from); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
    // Waits at most timeoutMs until text shows count times after from.
    bool WaitFor(const std::string& text, int timeoutMs, int count = 1, std::size_t from = 0) const
    {
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            if (Count(text, from) >= count)
                return true;
            usleep(20 * 1000);
        }
        return false;
    }
    std::size_t Find(const std::string& text) const { return Text().find(text); }

private:
    std::filesystem::path m_path;
};

// The text's first and last lines, with a count of those left out between.
std::string Abridged(const std::string& text, std::size_t head, std::size_t tail)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == head && lines.size() > head + tail) {
            out += "    (" + std::to_string(lines.size() - head - tail) + " lines left out)\n";
            i = lines.size() - tail;
        }
        out += lines[i] + "\n";
    }
    return out;
}

// scripts/try-dspsim started off-screen for one editor with dspsim's extra
// arguments, its output (dspsim's lines among it) kept as it is read, so
// that a wait which fails can say where everything stood.
class CTriedEditor {
public:
    CTriedEditor(const char* name, const std::string& simArgs, const CTraceFile& trace)
        : m_name(name), m_trace(trace),
          m_script(Spawn({TRY_DSPSIM, name},
                         {"HEADLESS=1", "SKIP_BUILD=1", "BUILD_DIR=" DSP_BUILD_DIR, "DSPSIM_ARGS=" + simArgs,
                          trace.Env()},
                         "/bin/bash"))
    {
    }
    SChild& Script() { return m_script; }
    // Its output up to a line holding text, waiting at most timeoutMs.
    bool Until(const std::string& text, int timeoutMs) { return ReadUntil(m_script, text, timeoutMs, &m_seen); }
    // The script's output so far, whether it and the programs it started
    // are up, their threads' stacks, and the editor's trace.
    std::string Explain()
    {
        // With what it wrote since, up to a moment's pause.
        std::string seen = m_seen;
        std::string line;
        for (int i = 0; i < 1000 && !(line = ReadLine(m_script, 200)).empty(); ++i)
            seen += line + "\n";
        std::string text = "--- the script's output so far:\n" + Abridged(seen, 40, 40);
        const std::string trace = "--- the editor's trace:\n" + Abridged(m_trace.Text(), 60, 100);
        // Looked at, not reaped: the case still waits for it.
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(m_script.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == m_script.pid) {
            text += "--- the script has ended: " +
                    (ended.si_code == CLD_EXITED ? "status " + std::to_string(ended.si_status)
                                                 : "signal " + std::to_string(ended.si_status)) +
                    "\n";
            return text + trace;
        }
        text += testsupport::DescribeProcess(m_script.pid, "the script");
        text += testsupport::DescribeProcess(ChildNamed(m_script.pid, "dspsim", 0), "dspsim");
        text += testsupport::DescribeProcess(ChildNamed(m_script.pid, m_name, 0), std::string("the editor ") + m_name);
        return text + trace;
    }

private:
    const char* m_name;
    const CTraceFile& m_trace;
    SChild m_script;
    std::string m_seen;
};

TEST(EditorProcessTest, StaysUpAndEndsWithZeroOnSignals)
{
    for (int sig : {SIGTERM, SIGINT}) {
        Home().DropQueued();
        SChild c = Spawn({});
        ASSERT_GT(c.pid, 0);
        ASSERT_TRUE(CatchesCloseSignals(c, 60000));
        // ...and it stays up: it goes on to find the device (the test's
        // socket) and connect to it, and is still running then.
        EXPECT_TRUE(Home().TakeConnection(60000));
        ASSERT_TRUE(StillRunning(c));
        kill(c.pid, sig);
        EXPECT_EQ(WaitExit(c, 60000), 0) << sig;
    }
}

TEST(EditorProcessTest, ReportsItsFirstBlitThenExits)
{
    SChild c = Spawn({}, {"DSP_EXIT_AFTER_FIRST_BLIT=1"});
    ASSERT_GT(c.pid, 0);
    EXPECT_THAT(ReadLine(c, 60000), ::testing::StartsWith("first blit "));
    EXPECT_EQ(WaitExit(c, 60000), 0);
}

TEST(EditorProcessTest, RegistrationRunEndsAtOnce)
{
    SChild c = Spawn({"/RegServer"}, {"DSP_EXIT_AFTER_FIRST_BLIT=1"});
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(WaitExit(c, 60000), 0);
}

// "W740" reads its network settings under its own root (it connects to the
// test's socket named there), stays up, ends with 0 on SIGTERM, and keeps
// its settings in its own file under its own keys only.
TEST(EditorProcessTest, W740StaysUpAndKeepsToItsOwnSettings)
{
    SChild c = Spawn({}, {}, W740_EXE, &W740Home());
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(CatchesCloseSignals(c, 60000));
    EXPECT_TRUE(W740Home().TakeConnection(60000));
    ASSERT_TRUE(StillRunning(c));
    kill(c.pid, SIGTERM);
    EXPECT_EQ(WaitExit(c, 60000), 0);
    W740Home().DropQueued();

    std::ifstream file(W740Home().SettingsFile("W740"));
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::HasSubstr("W740_2.exe\\\\PC_File"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("DSP QE305")));
    EXPECT_FALSE(std::filesystem::exists(W740Home().SettingsFile("DSP QE305")));
}

// Line B's builds stay up with their window until a signal ends them with
// 0, report their first blit, and a registration run ends at once without a
// window (nothing reaches the screen).
class LineBProcessTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LineBProcessTest, StaysUpReportsItsBlitAndEndsOnSignals)
{
    const char* exe = GetParam();
    SChild blit = Spawn({}, {"DSP_EXIT_AFTER_FIRST_BLIT=1"}, exe);
    ASSERT_GT(blit.pid, 0);
    EXPECT_THAT(ReadLine(blit, 60000), ::testing::StartsWith("first blit "));
    EXPECT_EQ(WaitExit(blit, 60000), 0);

    SChild c = Spawn({}, {}, exe);
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(CatchesCloseSignals(c, 60000));
    ASSERT_TRUE(StillRunning(c));
    kill(c.pid, SIGTERM);
    EXPECT_EQ(WaitExit(c, 60000), 0);

    for (const char* word : {"/RegServer", "-unregserver"}) {
        SChild r = Spawn({word}, {"DSP_EXIT_AFTER_FIRST_BLIT=1"}, exe);
        ASSERT_GT(r.pid, 0);
        EXPECT_EQ(ReadLine(r, 60000), "") << word;
        EXPECT_EQ(WaitExit(r, 60000), 0) << word;
    }
}

std::string LineBBuildName(const ::testing::TestParamInfo<const char*>& info)
{
    const char* const names[] = {"DSP827", "DSP827A", "DSP827A2"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Builds, LineBProcessTest, ::testing::Values(DSP827_EXE, DSP827A_EXE, DSP827A2_EXE),
                         &LineBBuildName);

// "DSP827" pressing Connect at start-up with the simulated processor's
// variable set, but no simulator to meet: a variable that names another
// address than 127.0.0.1 is refused with a trace line and nothing is
// connected to (the test's socket, which 0.0.0.0 and localhost would reach,
// takes no connection); a loopback port where nothing greets is tried and
// found no processor. Either way the editor stays up until SIGTERM ends it
// with 0.
TEST(EditorProcessTest, LineBWithoutTheSimulatorStaysUp)
{
    const std::string port = std::to_string(Home().Port());
    const struct {
        std::string variable;
        std::string traced;
        bool tried;
    } cases[] = {
        {"0.0.0.0:" + port, "DSP_USB_SIM=0.0.0.0:" + port + " refused", false},
        {"localhost:" + port, "DSP_USB_SIM=localhost:" + port + " refused", false},
        {"127.0.0.1:" + port, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        Home().DropQueued();
        CTraceFile trace("alone");
        SChild editor = Spawn({}, {"DSP_USB_SIM=" + c.variable, "DSP_PRESS_CONNECT=1", trace.Env()}, DSP827_EXE);
        ASSERT_GT(editor.pid, 0);
        ASSERT_TRUE(CatchesCloseSignals(editor, 60000));
        ASSERT_TRUE(trace.WaitFor("link: USB link refused: no processor", 60000));
        if (!c.traced.empty()) {
            EXPECT_NE(trace.Find(c.traced), std::string::npos) << trace.Text();
        }
        EXPECT_EQ(Home().TakeConnection(0), c.tried);
        // The failure's box closes itself after a second; the editor stays.
        ASSERT_TRUE(trace.WaitFor("Message box closed", 60000)) << trace.Text();
        ASSERT_TRUE(StillRunning(editor));
        kill(editor.pid, SIGTERM);
        EXPECT_EQ(WaitExit(editor, 60000), 0);
    }
    Home().DropQueued();
}

// scripts/try-dspsim off-screen for DSP827 and DSP827A2 (dspsim answering
// with each one's identity), as a user runs it (with dspsim arguments of the
// user's): the editor presses Connect, dspsim says "editor connected" and
// the link is kept by status polls; dspsim killed is one link lost, and the
// editor stays up until SIGTERM ends it (and the script) with 0.
TEST(EditorProcessTest, LineBTriedAgainstTheSimulatorKeepsItsLinkAndOutlivesIt)
{
    for (const char* name : {"DSP827", "DSP827A2"}) {
        SCOPED_TRACE(name);
        CTraceFile trace("try");
        CTriedEditor tried(name, "--verbose-polls --delay-ms 0", trace);
        SChild& script = tried.Script();
        ASSERT_GT(script.pid, 0);
        ASSERT_TRUE(tried.Until("dspsim: editor connected", 60000)) << tried.Explain();
        // DSPSIM_ARGS reached dspsim: it prints the frames it answers, the
        // status polls included.
        EXPECT_TRUE(tried.Until("frame A2 preset 0 block 9 item 3 ", 60000)) << tried.Explain();
        ASSERT_TRUE(trace.WaitFor("link: USB link opened", 60000)) << tried.Explain();
        const std::size_t opened = trace.Find("link: USB link opened");
        // Status replies (system item 3) keep coming on the link.
        EXPECT_TRUE(trace.WaitFor(" block 9 item 3 ", 60000, 3, opened)) << trace.Text();
        const pid_t sim = ChildNamed(script.pid, "dspsim", 60000);
        const pid_t editor = ChildNamed(script.pid, name, 60000);
        ASSERT_GT(sim, 0);
        ASSERT_GT(editor, 0);
        EXPECT_EQ(trace.Count("link lost"), 0);

        kill(sim, SIGKILL);
        EXPECT_TRUE(trace.WaitFor("link lost", 60000));
        // The failure's box closes itself after a second; the editor stays.
        EXPECT_TRUE(trace.WaitFor("Message box closed", 60000, 1, trace.Find("link lost"))) << trace.Text();
        EXPECT_EQ(kill(editor, 0), 0) << "the editor is still up";
        kill(editor, SIGTERM);
        EXPECT_EQ(WaitExit(script, 60000), 0);
        EXPECT_EQ(trace.Count("link lost"), 1) << trace.Text();
    }
}

// scripts/try-dspsim DSP827A off-screen: dspsim answers with this build's
// identity, so the editor keeps the link on its status polls; given DSP827's
// identity in DSPSIM_ARGS, the editor drops the processor without a word.
// Either way SIGTERM ends the editor (and the script) with 0.
TEST(EditorProcessTest, DSP827ATriedAgainstTheSimulatorKeepsOnlyItsOwnIdentity)
{
    const struct {
        const char* simArgs;
        bool kept;
    } cases[] = {{"--delay-ms 0", true}, {"--delay-ms 0 --version-text LBB61-V1.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.simArgs);
        CTraceFile trace("try-a");
        CTriedEditor tried("DSP827A", c.simArgs, trace);
        SChild& script = tried.Script();
        ASSERT_GT(script.pid, 0);
        ASSERT_TRUE(tried.Until("dspsim: editor connected", 60000)) << tried.Explain();
        ASSERT_TRUE(trace.WaitFor("link: USB link opened", 60000)) << tried.Explain();
        if (c.kept) {
            const std::size_t opened = trace.Find("link: USB link opened");
            EXPECT_TRUE(trace.WaitFor(" block 9 item 3 ", 60000, 3, opened)) << tried.Explain();
        } else {
            EXPECT_TRUE(tried.Until("dspsim: editor gone", 60000)) << tried.Explain();
        }
        const pid_t editor = ChildNamed(script.pid, "DSP827A", 60000);
        ASSERT_GT(editor, 0);
        kill(editor, SIGTERM);
        EXPECT_EQ(WaitExit(script, 60000), 0);
    }
}

// Editors started one after another over one settings home, each with
// every simulated processor in DSP_USB_SIM, connect at start-up: each takes
// a processor no other editor holds while one is free, and an editor that
// finds none left stays up without one (its network device is the test's
// silent socket). Two W740 take different processors; a W740 and a "DSP
// QE305" never hold one together, whichever comes first (each meets a
// processor of its own model, which keeps it).
TEST(EditorProcessTest, EditorsOverOneSettingsHomeNeverShareAProcessor)
{
    const struct {
        const char* name;
        std::vector<std::string> profiles;  // dspsim's, one processor each
        std::vector<const char*> editors;  // in the order they start
    } cases[] = {
        {"two W740, two processors", {"w740", "w740"}, {W740_EXE, W740_EXE}},
        {"two W740, one processor", {"w740"}, {W740_EXE, W740_EXE}},
        {"W740, then line A", {"w740"}, {W740_EXE, QE305_EXE}},
        {"line A, then W740", {"linea"}, {QE305_EXE, W740_EXE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEditorHome home(W740_EXE, kW740NetworkKey, "usb");
        home.NameDevice(QE305_EXE, kQE305NetworkKey);

        std::vector<SChild> sims;
        std::string variable;
        for (const std::string& profile : c.profiles) {
            sims.push_back(Spawn({"--usb", "0", "--profile", profile}, {}, DSPSIM_EXE));
            ASSERT_GT(sims.back().pid, 0);
            const int port = ServedPort(sims.back(), 60000);
            ASSERT_GT(port, 0);
            variable += (variable.empty() ? "127.0.0.1:" : ",127.0.0.1:") + std::to_string(port);
        }

        std::vector<std::unique_ptr<CTraceFile>> traces;
        std::vector<SChild> editors;
        std::set<std::string> held;
        const std::string opened = "link: USB link opened on ";
        for (std::size_t i = 0; i < c.editors.size(); ++i) {
            SCOPED_TRACE(i);
            traces.push_back(std::make_unique<CTraceFile>(("usb" + std::to_string(i)).c_str()));
            editors.push_back(Spawn({}, {"DSP_USB_SIM=" + variable, traces[i]->Env()}, c.editors[i], &home));
            ASSERT_GT(editors[i].pid, 0);
            ASSERT_TRUE(CatchesCloseSignals(editors[i], 60000));
            if (i < sims.size()) {
                ASSERT_TRUE(traces[i]->WaitFor(opened, 60000)) << traces[i]->Text();
                const std::string text = traces[i]->Text();
                const std::size_t at = text.find(opened) + opened.size();
                const std::string path = text.substr(at, text.find('\n', at) - at);
                EXPECT_TRUE(held.insert(path).second) << path << " is held by another editor";
            } else {
                ASSERT_TRUE(traces[i]->WaitFor("link: USB link refused: no processor", 60000)) << traces[i]->Text();
            }
        }
        // Every editor is still up; those that took a processor keep it.
        for (std::size_t i = 0; i < editors.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(StillRunning(editors[i]));
            const bool holds = i < sims.size();
            EXPECT_EQ(traces[i]->Count(opened), holds ? 1 : 0) << traces[i]->Text();
            if (holds) {
                EXPECT_EQ(traces[i]->Count("link lost"), 0) << traces[i]->Text();
            }
        }
        for (std::size_t i = 0; i < editors.size(); ++i) {
            kill(editors[i].pid, SIGTERM);
            EXPECT_EQ(WaitExit(editors[i], 60000), 0) << i << ": " << traces[i]->Text();
        }
        for (SChild& sim : sims) {
            kill(sim.pid, SIGTERM);
            EXPECT_EQ(WaitExit(sim, 60000), 0);
        }
    }
}

// SIGTERM ends every editor with 0 however it was started (by the test, or
// as the launcher starts one: in a session of its own and nobody's child
// but the reaper's, here the test) and whatever its link is doing: dspsim
// misbehaving from the 16th frame on (silent for good, refusing a frame
// every time, resetting the connection, off the line for 8 s), the signal
// sent while the editor deals with it (waiting for an answer, pausing before
// it connects again, trying to connect). The bound is one for a loaded
// machine; each run prints what the end took.
struct SFaultEndCase {
    const char* name;
    const char* exe;
    const char* networkKey;  // line A: where its settings name the device; line B: null (USB)
    std::vector<std::string> simArgs;
    bool launched;
};

class EditorFaultEndTest : public ::testing::TestWithParam<SFaultEndCase> {};

// Variables of this process set for a scope (what a program the launcher's
// way starts inherits), and put back after.
class CEnvironmentScope {
public:
    void Set(const char* name, const std::string& value)
    {
        Keep(name);
        setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name)
    {
        Keep(name);
        unsetenv(name);
    }
    ~CEnvironmentScope()
    {
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    void Keep(const char* name)
    {
        const char* was = getenv(name);
        m_kept.emplace_back(name, std::make_pair(was != nullptr, std::string(was ? was : "")));
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_kept;
};

// Kills an editor the test started the launcher's way if a failed
// assertion leaves it running (it leads no process group of the test's).
struct SKillIfRunning {
    const pid_t& pid;
    ~SKillIfRunning()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST_P(EditorFaultEndTest, SigtermDuringEachFaultEndsItWithZero)
{
    const SFaultEndCase& c = GetParam();
    const struct {
        const char* fault;
        int signalAfterMs;  // from the fault's firing
    } faults[] = {
        {"stall:after=15,ms=forever", 1500},
        {"refuse:after=15,times=3", 300},
        {"reset:after=15", 300},
        {"disconnect:after=15,ms=8000", 1500},
    };
    // The launcher's way leaves the editor to whoever reaps orphans: the
    // test takes that part, so it can tell when and how the editor ended.
    if (c.launched) {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("editor-fault-end-" + std::string(c.name) + "-" + std::to_string(getpid()));
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "dsp-editors");
        std::vector<std::string> simArgs = c.simArgs;
        simArgs.insert(simArgs.end(), {"--verbose", "--fault", f.fault});
        SChild sim = Spawn(simArgs, {}, DSPSIM_EXE);
        ASSERT_GT(sim.pid, 0);
        const int port = ServedPort(sim, 60000);
        ASSERT_GT(port, 0);
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + dir.string()};
        testsupport::PointEditorAtSim(testsupport::EditorSettingsFile(dir, c.exe), c.networkKey, port, env);
        SChild editor;
        const SKillIfRunning guard{editor.pid};
        if (c.launched) {
            CEnvironmentScope scope;
            for (const char* name : {"DSP_EXIT_AFTER_FIRST_BLIT", "DSP_USB_SIM", "DSP_PRESS_CONNECT", "DSP_TRACE",
                                     "DSP_TEST_MODAL", "DSP_TEST_PROBE"})
                scope.Unset(name);
            for (const std::string& e : env)
                scope.Set(e.substr(0, e.find('=')).c_str(), e.substr(e.find('=') + 1));
            // In a sanitizer build the leak check at the end runs in a helper
            // process in the editor's own session, which a busy machine's
            // scheduler has left waiting for up to two minutes: this run's end
            // is the editor's own (the direct run checks the same ends for leaks).
            if (const char* asan = getenv("ASAN_OPTIONS"))
                scope.Set("ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0");
            CDetachedProcessStarter starter;
            CString error;
            ASSERT_TRUE(starter.StartDetached(c.exe, dir.c_str(), error)) << error.GetString();
            editor.pid = ChildNamed(getpid(), std::filesystem::path(c.exe).filename().string(), 60000);
            ASSERT_GT(editor.pid, 0);
            // Ended with the test program's children if the case outlives its
            // limit: left running, it would hold the test's output open.
            testsupport::detail::RememberChildGroup(editor.pid);
        } else {
            editor = testsupport::SpawnWithPipe(
                c.exe, {c.exe},
                testsupport::ChildEnvironment({"DSP_EXIT_AFTER_FIRST_BLIT=", "QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=",
                                               "DSP_USB_SIM=", "DSP_PRESS_CONNECT=", "DSP_TRACE=", "DSP_TEST_MODAL=",
                                               "DSP_TEST_PROBE="},
                                              env));
            ASSERT_GT(editor.pid, 0);
        }
        ASSERT_TRUE(CatchesCloseSignals(editor, 60000));
        ASSERT_TRUE(ReadUntil(sim, "dspsim: editor connected", 60000)) << "the editor never connected";
        ASSERT_TRUE(ReadUntil(sim, " fired: ", 60000)) << "the fault never fired";
        usleep(static_cast<useconds_t>(f.signalAfterMs) * 1000);
        ASSERT_TRUE(StillRunning(editor));
        const auto sent = std::chrono::steady_clock::now();
        kill(editor.pid, SIGTERM);
        // Looked at often, so the time printed is close to the end's. The
        // editor's end is its exit; the status checked is the one it is
        // reaped with.
        int status = -1;
        bool made = false;
        const int limitMs = c.launched ? kLaunchedFaultEndLimitMs : kFaultEndLimitMs;
        while (std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(limitMs)) {
            if (waitpid(editor.pid, &status, WNOHANG) == editor.pid)
                break;
            status = -1;
            if ((made = ExitMade(editor.pid)))
                break;
            usleep(1000);
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
        for (int waited = 0; made && waited < kTeardownLimitMs; waited += 10) {
            if (waitpid(editor.pid, &status, WNOHANG) == editor.pid)
                break;
            status = -1;
            usleep(10 * 1000);
        }
        // Still running: where it stands says whether it hung or was only slow.
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status << " after " << took << " ms" << (made ? " (exit made, not reaped)" : "") << "\n"
            << (status == -1 ? testsupport::DescribeProcess(editor.pid, c.name) + testsupport::DescribeProcess(sim.pid, "dspsim")
                             : std::string());
        if (editor.out >= 0)
            close(editor.out);
        std::printf("[fault end] %s%s, %s: ended %lld ms after SIGTERM\n", c.name, c.launched ? " (launcher's way)" : "",
                    f.fault, static_cast<long long>(took));
        std::fflush(stdout);
        kill(sim.pid, SIGTERM);
        EXPECT_EQ(WaitExit(sim, 60000), 0);
    }
    if (c.launched)
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, EditorFaultEndTest,
    ::testing::Values(
        SFaultEndCase{"QE305", QE305_EXE, kQE305NetworkKey, {"--tcp", "0"}, false},
        SFaultEndCase{"QE305Launched", QE305_EXE, kQE305NetworkKey, {"--tcp", "0"}, true},
        SFaultEndCase{"W740", W740_EXE, kW740NetworkKey, {"--tcp", "0", "--profile", "w740"}, false},
        SFaultEndCase{"W740Launched", W740_EXE, kW740NetworkKey, {"--tcp", "0", "--profile", "w740"}, true},
        SFaultEndCase{"DSP827", DSP827_EXE, nullptr, {"--usb", "0", "--profile", "lineb"}, false},
        SFaultEndCase{"DSP827Launched", DSP827_EXE, nullptr, {"--usb", "0", "--profile", "lineb"}, true},
        SFaultEndCase{"DSP827A", DSP827A_EXE, nullptr,
                      {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"}, false},
        SFaultEndCase{"DSP827A2", DSP827A2_EXE, nullptr,
                      {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"}, false}),
    [](const ::testing::TestParamInfo<SFaultEndCase>& info) { return std::string(info.param.name); });

// One SIGTERM ends a program with 0 while a modal loop runs (opened by the
// DSP_TEST_MODAL hook over its main window): its About dialog, the desktop's
// file or print dialog, its own message box (line A's and the launcher's,
// which say "Connection failure!" and that an editor is missing).
struct SModalCase {
    const char* name;
    const char* exe;
    const char* modal;
};

class EditorModalEndTest : public ::testing::TestWithParam<SModalCase> {};

TEST_P(EditorModalEndTest, OneSigtermEndsItWithZero)
{
    const SModalCase& c = GetParam();
    CEditorHome& home = std::string(c.exe) == W740_EXE ? W740Home() : Home();
    SChild child = Spawn({}, {std::string("DSP_TEST_MODAL=") + c.modal}, c.exe, &home);
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(CatchesCloseSignals(child, 60000));
    ASSERT_TRUE(ReadUntil(child, "modal loop", 60000));
    ASSERT_TRUE(StillRunning(child));
    kill(child.pid, SIGTERM);
    EXPECT_EQ(WaitExit(child, 60000), 0);
}

INSTANTIATE_TEST_SUITE_P(Loops, EditorModalEndTest,
                         ::testing::Values(SModalCase{"QE305About", QE305_EXE, "about"},
                                           SModalCase{"QE305FileDialog", QE305_EXE, "file"},
                                           SModalCase{"QE305PrintDialog", QE305_EXE, "print"},
                                           SModalCase{"QE305Box", QE305_EXE, "box"},
                                           SModalCase{"W740About", W740_EXE, "about"},
                                           SModalCase{"W740Box", W740_EXE, "box"},
                                           SModalCase{"DSP827About", DSP827_EXE, "about"},
                                           SModalCase{"DSP827FileDialog", DSP827_EXE, "file"},
                                           SModalCase{"DSP827Box", DSP827_EXE, "box"},
                                           SModalCase{"DSP827A2About", DSP827A2_EXE, "about"},
                                           SModalCase{"LauncherBox", LAUNCHER_EXE, "box"},
                                           SModalCase{"LauncherFileDialog", LAUNCHER_EXE, "file"}),
                         [](const ::testing::TestParamInfo<SModalCase>& info) { return std::string(info.param.name); });

}  // namespace
