// Settings at start-up: an editor reads its settings some thirty times before
// its first paint. With 5,000 remembered keys (about 260 KB) the file is
// parsed at the first read and the other reads are lookups. It also changes
// a dozen values, each handed to the store's writer by itself or the dozen
// in one burst, and waits until they are on disk (the writer rewrites the
// whole file durably; changes made while it writes go in its next write).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/base/SettingsStore.h"

namespace {

// A settings file of the given keys, written a minute ago.
class CSettingsFile {
public:
    explicit CSettingsFile(int keys)
    {
        char tmpl[] = "/tmp/settings_bench_XXXXXX";
        if (!::mkdtemp(tmpl))
            std::abort();
        m_dir = tmpl;
        m_path = m_dir + "/editor.conf";
        std::string text = "dsp-settings 1\n";
        for (int i = 0; i < keys; ++i) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "key \"Software\\\\DSP QE305.exe\\\\Remembered\\\\K%05d\"\nval \"Path\" sz \"/home/user/"
                          "f%05d\"\n",
                          i, i);
            text += line;
        }
        text += "end\n";
        std::ofstream(m_path, std::ios::binary) << text;
        timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
        ::utimensat(AT_FDCWD, m_path.c_str(), times, 0);
    }
    ~CSettingsFile()
    {
        ::unlink(m_path.c_str());
        ::unlink((m_path + ".lock").c_str());
        ::rmdir(m_dir.c_str());
    }
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_dir;
    std::string m_path;
};

// A fresh store (a starting editor) making the thirty reads of its start-up.
void BM_StartupReadsOfALargeSettingsFile(benchmark::State& state)
{
    const CSettingsFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSettingsStore store(file.Path());
        DWORD number = 0;
        CString text;
        for (int i = 0; i < 30; ++i) {
            char key[80];
            std::snprintf(key, sizeof key, "Software\\DSP QE305.exe\\Remembered\\K%05d", i * 150);
            benchmark::DoNotOptimize(store.GetString(key, "Path", text));
            benchmark::DoNotOptimize(store.GetNumber("Software\\DSP QE305.exe\\Network", "Port", number));
        }
    }
}
BENCHMARK(BM_StartupReadsOfALargeSettingsFile)->Arg(0)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// One read after the file changed: the parse alone.
void BM_ParseOfALargeSettingsFile(benchmark::State& state)
{
    const CSettingsFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CSettingsStore store(file.Path());
        CString text;
        benchmark::DoNotOptimize(store.GetString("Software\\DSP QE305.exe\\Remembered\\K00000", "Path", text));
    }
}
BENCHMARK(BM_ParseOfALargeSettingsFile)->Arg(5000)->Unit(benchmark::kMillisecond);

// The dozen changes of a start-up, each handed to the writer by itself or
// all in one burst (an argument of 1), until they are on disk.
void BM_StartupWrites(benchmark::State& state)
{
    const CSettingsFile file(static_cast<int>(state.range(0)));
    const bool burst = state.range(1) != 0;
    CSettingsStore store(file.Path());
    int round = 0;
    for (auto _ : state) {
        if (burst)
            store.BeginBatch();
        for (int i = 0; i < 12; ++i) {
            char key[80];
            std::snprintf(key, sizeof key, "Software\\DSP QE305.exe\\Startup\\K%02d", i);
            benchmark::DoNotOptimize(store.SetNumber(key, "Value", static_cast<DWORD>(round)));
        }
        if (burst)
            store.EndBatch();
        store.Flush();
        ++round;
    }
    state.counters["file writes per start-up"] =
        benchmark::Counter(static_cast<double>(store.GetWriteCount()) / static_cast<double>(round));
}
BENCHMARK(BM_StartupWrites)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
