// Start-up of "DSP QE305", "W740", "DSP827", "DSP827A" and "DSP827A2", headless: from starting the process
// to its main frame's first blit (the line the editor prints with
// DSP_EXIT_AFTER_FIRST_BLIT set), the form with its pages and no device.
// Goals, per editor: at most 1.5 times a bare Qt window's first paint
// measured in the same run (ratio_to_bare_window), and a peak resident size
// of at most 48 MB (peak_rss_MB, the median over the starts of each
// process's peak). The launcher, ZNEBoxProgram, is held to the same goals.
// The editor gets settings of its own that point its network checks at
// loopback; what the programs print on their standard error is dropped.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

// A settings folder whose network address is loopback.
std::string MakeConfigFolder()
{
    char tmpl[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return {};
    const std::string dir = tmpl;
    std::filesystem::create_directories(dir + "/dsp-editors");
    const char* editors[][2] = {{"DSP QE305", "DSP QE305.exe"}, {"W740", "W740_2.exe"}};
    for (const auto& [name, root] : editors) {
        if (FILE* f = std::fopen((dir + "/dsp-editors/" + name + ".conf").c_str(), "w")) {
            std::fprintf(f, "dsp-settings 1\nkey \"Software\\\\%s\\\\Network\"\n", root);
            std::fputs("val \"Address\" sz \"127.0.0.1\"\nend\n", f);
            std::fclose(f);
        }
    }
    return dir;
}

// Starts exe and waits for the first character of its first line (the
// first blit, or the bare window's first paint): the seconds from the start
// to it, or a negative value when it did not come or the process did not
// exit cleanly. peakMb gets the process's peak resident size added.
double StartToFirstLine(const char* exe, char* const* envp, std::vector<double>& peakMb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(exe), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, exe, &fa, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char ch = 0;
    pollfd p{fds[0], POLLIN, 0};
    const bool seen = poll(&p, 1, 30000) > 0 && read(fds[0], &ch, 1) == 1;
    const auto first = std::chrono::steady_clock::now();
    char buf[256];
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!seen || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    peakMb.push_back(static_cast<double>(ru.ru_maxrss) / 1024.0);
    return std::chrono::duration<double>(first - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each iteration starts the bare window too (untimed), just before the
// editor, so that the ratio of the two medians holds under the machine's
// load of the moment: ratio_to_bare_window, goal at most 1.5.
void BM_StartToFirstBlit(benchmark::State& state, const char* exe)
{
    const std::string config = MakeConfigFolder();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("DSP_EXIT_AFTER_FIRST_BLIT=", 0) != 0 &&
            v.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("DSP_EXIT_AFTER_FIRST_BLIT=1");
    env.push_back("XDG_CONFIG_HOME=" + config);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<double> peakMb, anchorMb;
    std::vector<double> times, anchors;
    for (auto _ : state) {
        const double anchor = StartToFirstLine(ANCHOR_EXE, envp.data(), anchorMb);
        const double t = StartToFirstLine(exe, envp.data(), peakMb);
        if (t < 0 || anchor < 0) {
            state.SkipWithError(t < 0 ? "the editor did not report its first blit and exit cleanly"
                                      : "the bare window did not paint and exit cleanly");
            return;
        }
        state.SetIterationTime(t);
        times.push_back(t);
        anchors.push_back(anchor);
    }
    state.counters["peak_rss_MB"] = Median(peakMb);
    state.counters["bare_window_rss_MB"] = Median(anchorMb);
    state.counters["median_ms"] = Median(times) * 1e3;
    state.counters["bare_window_ms"] = Median(anchors) * 1e3;
    state.counters["ratio_to_bare_window"] = Median(times) / Median(anchors);
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
}
// Each executable's entry: ten starts, three repetitions, their aggregates.
#define DSP_STARTUP_ENTRY(name, exe)                                                                                   \
    BENCHMARK_CAPTURE(BM_StartToFirstBlit, name, exe)                                                                  \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(10)                                                                                               \
        ->Repetitions(3)                                                                                               \
        ->ReportAggregatesOnly(true)

DSP_STARTUP_ENTRY(QE305, QE305_EXE);
DSP_STARTUP_ENTRY(W740, W740_EXE);
DSP_STARTUP_ENTRY(DSP827, DSP827_EXE);
DSP_STARTUP_ENTRY(DSP827A, DSP827A_EXE);
DSP_STARTUP_ENTRY(DSP827A2, DSP827A2_EXE);
// The launcher: its dialog's first blit, the same goals.
DSP_STARTUP_ENTRY(ZNEBoxProgram, ZNEBOX_EXE);

}  // namespace
