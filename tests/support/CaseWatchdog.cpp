// Every test program carries this: a case that runs longer than its limit
// ends the program with the case's name, so a hang fails fast and says where
// instead of holding its suite until ctest gives up on the whole of it.
// The limit is DSP_CASE_TIMEOUT seconds (default 180); 0 turns it off. It is
// measured on the real clock on purpose: a case's simulated clock may stand.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/CaseWatchdog.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the watching thread shares with the listener. It is never freed: the
// thread may still wait on it while the process ends (gtest deletes its
// listeners at exit, and destroying a condition variable someone waits on
// blocks).
struct SWatch {
    explicit SWatch(int seconds) : limit(seconds) {}

    const std::chrono::seconds limit;
    std::mutex mutex;
    std::condition_variable changed;
    std::string current;  // the case running, empty between cases
    SteadyClock::time_point deadline;
    unsigned generation = 0;
};

SWatch* g_watch = nullptr;
std::atomic<testsupport::CaseTimeoutHook> g_timeoutHook{nullptr};

void Watch(SWatch& w)
{
    std::unique_lock<std::mutex> lock(w.mutex);
    for (;;) {
        if (w.current.empty()) {
            w.changed.wait(lock);
            continue;
        }
        const unsigned generation = w.generation;
        if (w.changed.wait_until(lock, w.deadline, [&] { return w.generation != generation; }))
            continue;
        std::fprintf(stderr, "\n%s did not finish within %lld s: the program is stopped\n", w.current.c_str(),
                     static_cast<long long>(w.limit.count()));
        std::fflush(stderr);
        if (testsupport::CaseTimeoutHook hook = g_timeoutHook.load())
            hook();
        ::_exit(124);
    }
}

class CCaseWatchdog : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::unique_lock<std::mutex> lock(g_watch->mutex);
        if (!m_started) {
            // Started with the first case rather than at load time, and never
            // joined: the process ends under it.
            std::thread([w = g_watch] { Watch(*w); }).detach();
            m_started = true;
        }
        g_watch->current = std::string(info.test_suite_name()) + "." + info.name();
        g_watch->deadline = SteadyClock::now() + g_watch->limit;
        ++g_watch->generation;
        g_watch->changed.notify_one();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::unique_lock<std::mutex> lock(g_watch->mutex);
        g_watch->current.clear();
        ++g_watch->generation;
        g_watch->changed.notify_one();
    }

private:
    bool m_started = false;
};

int CaseLimitSeconds()
{
    const char* text = std::getenv("DSP_CASE_TIMEOUT");
    if (!text || !*text)
        return 180;
    return std::atoi(text);
}

[[maybe_unused]] const bool g_watchdogInstalled = [] {
    const int seconds = CaseLimitSeconds();
    if (seconds > 0) {
        g_watch = new SWatch(seconds);
        ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseWatchdog);
    }
    return true;
}();

}  // namespace

void testsupport::SetCaseTimeoutHook(CaseTimeoutHook hook)
{
    g_timeoutHook = hook;
}
