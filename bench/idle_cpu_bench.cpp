// Idle CPU while connected: "DSP QE305", "W740", "DSP827", "DSP827A" and
// "DSP827A2", each started headless against dspsim (a process of its own,
// with the editor's processor identity: line A over TCP on loopback, line B
// over its USB reports served on a loopback port), as scripts/try-dspsim
// starts them. Once the editor has connected and its link only polls the
// processor's status (the processor's own rate, about 87 polls a second on
// line A), the editor process's CPU time over 10 s is taken as a percent of
// one core: cpu_pct, goal at most 2 for every editor. Counters beside it:
// polls_per_s (what dspsim received in the 10 s, all of them status polls),
// cpu_us_per_poll, and sim_cpu_pct (dspsim's own, for scale).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMeasure = std::chrono::seconds(10);
// Idle: this long with nothing but status polls reaching the processor.
constexpr auto kQuietBeforeMeasuring = std::chrono::milliseconds(1500);
// Bounds of the waits for what does come (a loaded machine is slow).
constexpr auto kLongWait = std::chrono::seconds(60);

struct SEditor {
    const char* exe;
    std::vector<std::string> simArgs;
    const char* settingsRoot;  // line A: where its network device is kept; line B: null (USB)
};

// A child process; its standard output on out when asked for, else null.
struct SChild {
    pid_t pid = -1;
    int out = -1;
};

SChild Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, bool pipeOut)
{
    SChild child;
    int fds[2] = {-1, -1};
    if (pipeOut && pipe2(fds, O_CLOEXEC) != 0)
        return child;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pipeOut)
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawn(&child.pid, args[0].c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (pipeOut)
        close(fds[1]);
    if (rc != 0) {
        child.pid = -1;
        if (pipeOut)
            close(fds[0]);
        return child;
    }
    child.out = pipeOut ? fds[0] : -1;
    return child;
}

void End(SChild& child)
{
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        int status = 0;
        waitpid(child.pid, &status, 0);
        child.pid = -1;
    }
}

// CPU time (user and system, every thread's, the ended ones' too) the
// process has used so far, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: state is field 3,
    // utime 14 and stime 15.
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// dspsim's lines, read on a thread of their own so it never blocks on a
// full pipe: its port, whether an editor is connected, and the frames it
// received (with --verbose, one line each).
class CSimWatch {
public:
    explicit CSimWatch(int fd) : m_fd(fd), m_thread([this] { Read(); }) {}
    // Ends with the pipe: once dspsim has ended.
    ~CSimWatch() { m_thread.join(); }
    CSimWatch(const CSimWatch&) = delete;
    CSimWatch& operator=(const CSimWatch&) = delete;

    int Port() const { return m_port.load(); }
    bool Connected() const { return m_connected.load(); }
    long long Frames() const { return m_frames.load(); }
    long long OtherFrames() const { return m_otherFrames.load(); }
    Clock::time_point LastOtherFrame() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastOther;
    }

private:
    void Read()
    {
        std::string buffer;
        char chunk[4096];
        for (ssize_t n; (n = read(m_fd, chunk, sizeof chunk)) > 0;) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1))
                Line(buffer.substr(0, end));
        }
    }
    void Line(const std::string& line)
    {
        static constexpr char kServing[] = "dspsim: serving on 127.0.0.1:";
        if (line.rfind(kServing, 0) == 0) {
            m_port = std::atoi(line.c_str() + sizeof kServing - 1);
        } else if (line == "dspsim: editor connected") {
            m_connected = true;
        } else if (line == "dspsim: editor gone") {
            m_connected = false;
        } else if (line.rfind("frame ", 0) == 0) {
            ++m_frames;
            // The status poll: a read of the system block's status item.
            if (line.rfind("frame A2 preset 0 block 9 item 3 ", 0) != 0) {
                ++m_otherFrames;
                std::lock_guard lock(m_mutex);
                m_lastOther = Clock::now();
            }
        }
    }

    int m_fd;
    std::atomic<int> m_port{0};
    std::atomic<bool> m_connected{false};
    std::atomic<long long> m_frames{0};
    std::atomic<long long> m_otherFrames{0};
    mutable std::mutex m_mutex;
    Clock::time_point m_lastOther = Clock::now();
    std::thread m_thread;
};

template <class Pred>
bool WaitUntil(Pred done, Clock::duration limit)
{
    const Clock::time_point until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void BM_IdleCpuConnected(benchmark::State& state, SEditor editor)
{
    char tmpl[] = "/tmp/idle-cpu-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string config = tmpl;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        static const char* const kOwn[] = {"QT_QPA_PLATFORM=", "XDG_CONFIG_HOME=", "DSP_USB_SIM=",
                                           "DSP_PRESS_CONNECT=", "DSP_TRACE=", "DSP_EXIT_AFTER_FIRST_BLIT=",
                                           "DSP_TEST_MODAL=", "DSP_TEST_PROBE="};
        if (std::none_of(std::begin(kOwn), std::end(kOwn), [&](const char* own) { return v.rfind(own, 0) == 0; }))
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_CONFIG_HOME=" + config);

    for (auto _ : state) {
        std::vector<std::string> simArgs = {DSPSIM_EXE};
        simArgs.insert(simArgs.end(), editor.simArgs.begin(), editor.simArgs.end());
        simArgs.push_back("--verbose");
        SChild sim = Spawn(simArgs, env, true);
        if (sim.pid < 0) {
            state.SkipWithError("dspsim did not start");
            break;
        }
        SChild app;
        const char* error = nullptr;
        double cpu = 0, simCpu = 0, pollsPerSecond = 0;
        {
            CSimWatch watch(sim.out);
            if (!WaitUntil([&] { return watch.Port() > 0; }, kLongWait)) {
                error = "dspsim did not serve";
            } else {
                std::vector<std::string> appEnv = env;
                const std::string port = std::to_string(watch.Port());
                if (editor.settingsRoot) {
                    // Its settings point its network device at dspsim.
                    std::filesystem::create_directories(config + "/dsp-editors");
                    const std::string name = std::filesystem::path(editor.exe).filename().string();
                    if (FILE* f = std::fopen((config + "/dsp-editors/" + name + ".conf").c_str(), "w")) {
                        std::fprintf(f, "dsp-settings 1\nkey \"Software\\\\%s\\\\Network\"\n", editor.settingsRoot);
                        std::fprintf(f, "val \"Address\" sz \"127.0.0.1\"\nval \"Port\" num %s\nend\n",
                                     port.c_str());
                        std::fclose(f);
                    }
                } else {
                    appEnv.push_back("DSP_USB_SIM=127.0.0.1:" + port);
                    appEnv.push_back("DSP_PRESS_CONNECT=1");
                }
                app = Spawn({editor.exe}, appEnv, false);
                if (app.pid < 0) {
                    error = "the editor did not start";
                } else if (!WaitUntil([&] { return watch.Connected(); }, kLongWait)) {
                    error = "the editor did not connect";
                } else if (!WaitUntil(
                               [&] {
                                   return watch.Frames() > watch.OtherFrames() &&
                                          Clock::now() - watch.LastOtherFrame() >= kQuietBeforeMeasuring;
                               },
                               kLongWait)) {
                    error = "the link never settled to status polls";
                } else {
                    const long long framesBefore = watch.Frames();
                    const long long othersBefore = watch.OtherFrames();
                    const double cpuBefore = CpuSeconds(app.pid);
                    const double simBefore = CpuSeconds(sim.pid);
                    const Clock::time_point start = Clock::now();
                    std::this_thread::sleep_for(kMeasure);
                    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                    cpu = (CpuSeconds(app.pid) - cpuBefore) / seconds;
                    simCpu = (CpuSeconds(sim.pid) - simBefore) / seconds;
                    pollsPerSecond = static_cast<double>(watch.Frames() - framesBefore) / seconds;
                    if (watch.OtherFrames() != othersBefore)
                        error = "the editor sent more than status polls meanwhile";
                    else if (!watch.Connected())
                        error = "the editor lost the link meanwhile";
                }
            }
            End(app);
            End(sim);
        }
        // The watch has read the pipe to its end.
        close(sim.out);
        if (error) {
            state.SkipWithError(error);
            break;
        }
        state.SetIterationTime(kMeasure.count());
        state.counters["cpu_pct"] = cpu * 100.0;
        state.counters["polls_per_s"] = pollsPerSecond;
        state.counters["cpu_us_per_poll"] = pollsPerSecond > 0 ? cpu * 1e6 / pollsPerSecond : 0;
        state.counters["sim_cpu_pct"] = simCpu * 100.0;
    }
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}

// One connected run each; --benchmark_repetitions gives more.
#define DSP_IDLE_ENTRY(name, ...)                                                                                      \
    BENCHMARK_CAPTURE(BM_IdleCpuConnected, name, SEditor{__VA_ARGS__})                                                 \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kSecond)                                                                                     \
        ->Iterations(1)

DSP_IDLE_ENTRY(QE305, QE305_EXE, {"--tcp", "0"}, "DSP QE305.exe");
DSP_IDLE_ENTRY(W740, W740_EXE, {"--tcp", "0", "--profile", "w740"}, "W740_2.exe");
DSP_IDLE_ENTRY(DSP827, DSP827_EXE, {"--usb", "0", "--profile", "lineb"}, nullptr);
DSP_IDLE_ENTRY(DSP827A, DSP827A_EXE, {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"}, nullptr);
DSP_IDLE_ENTRY(DSP827A2, DSP827A2_EXE, {"--usb", "0", "--profile", "lineb", "--version-text", "LB827-V1.00"},
               nullptr);

}  // namespace
