#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/base/WinThread.h"

namespace {

LONGLONG MsSince(LONGLONG startNs)
{
    return (RuntimeNowNs() - startNs) / 1000000;
}

struct SRelay {
    HANDLE event;
    DWORD delayMs;
};

UINT SetAfterDelay(LPVOID param)
{
    auto* relay = static_cast<SRelay*>(param);
    Sleep(relay->delayMs);
    SetEvent(relay->event);
    return 0;
}

struct SParking {
    CWinThread* thread = nullptr;
    std::atomic<bool> parking{false};
};

// A short timed wait, then the thread parks itself until resumed.
UINT SimClockParkAfterSleep(LPVOID param)
{
    auto* parking = static_cast<SParking*>(param);
    Sleep(1);
    parking->parking = true;
    parking->thread->SuspendThread();
    return 0;
}

struct SLateSleeper {
    DWORD sleepMs = 0;
    LONGLONG start = 0;
    std::atomic<LONGLONG> wokeMs{-1};
};

UINT SleepAndNoteTheTime(LPVOID param)
{
    auto* sleeper = static_cast<SLateSleeper*>(param);
    Sleep(sleeper->sleepMs);
    sleeper->wokeMs = MsSince(sleeper->start);
    return 0;
}

// Sleeps of one length in a row, each one's length on the clock noted.
struct SRoundSleeper {
    static constexpr int kRounds = 8;
    static constexpr DWORD kSleepMs = 1000;
    LONGLONG slept[kRounds] = {};
};

UINT SleepInRounds(LPVOID param)
{
    auto* sleeper = static_cast<SRoundSleeper*>(param);
    for (LONGLONG& slept : sleeper->slept) {
        const LONGLONG start = RuntimeNowNs();
        Sleep(SRoundSleeper::kSleepMs);
        slept = MsSince(start);
    }
    return 0;
}

// A thread held at its start outside the runtime until released: created,
// but with no runtime call of its own made yet.
struct SHeldStart {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
};

UINT WaitForReleaseOutsideTheRuntime(LPVOID param)
{
    static_cast<SHeldStart*>(param)->released.wait();
    return 0;
}

// The same as a message-loop thread, held in its InitInstance.
std::atomic<SHeldStart*> g_heldLoopStart{nullptr};

class CHeldLoopThread : public CWinThread {
public:
    BOOL InitInstance() override
    {
        g_heldLoopStart.load()->released.wait();
        return FALSE;
    }
    int ExitInstance() override { return 0; }
};

}  // namespace

// Long sleeps pass at once when nothing else runs, and take their whole
// length on the clock.
TEST(SimClock, JumpsToTheDeadlineWhenEveryThreadWaits)
{
    CSimClockScope scope;
    const auto realStart = std::chrono::steady_clock::now();
    const LONGLONG start = RuntimeNowNs();
    Sleep(30000);
    EXPECT_GE(MsSince(start), 30000);
    EXPECT_LT(MsSince(start), 31000);
    // An upper bound only: the half minute did not pass in real time.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(25));
    EXPECT_GE(scope.Clock().SkippedNs(), 29000LL * 1000000);
}

// Deadlines of several threads come in their order: the event set after
// 2 s ends a wait of 5 s early, and the waiting thread sees about 2 s.
TEST(SimClock, TheEarliestDeadlineAmongThreadsComesFirst)
{
    CSimClockScope scope;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    SRelay relay{event, 2000};
    // Started suspended, so it cannot end (and delete itself) before it is
    // told to stay, and its delay starts after the reference time.
    CWinThread* thread = AfxBeginThread(SetAfterDelay, &relay, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    const LONGLONG start = RuntimeNowNs();
    thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    EXPECT_GE(MsSince(start), 2000);
    EXPECT_LT(MsSince(start), 4000);
    WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

// A thread parked by its own suspension waits without a deadline: the
// deadline of its last timed wait, long past, does not hold the clock back.
TEST(SimClock, AParkedThreadDoesNotHoldTheClockBack)
{
    CSimClockScope scope;
    SParking parking;
    parking.thread = AfxBeginThread(SimClockParkAfterSleep, &parking, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(parking.thread, nullptr);
    parking.thread->m_bAutoDelete = FALSE;
    parking.thread->ResumeThread();
    while (!parking.parking)
        Sleep(1);
    const auto realStart = std::chrono::steady_clock::now();
    const LONGLONG start = RuntimeNowNs();
    Sleep(30000);
    EXPECT_GE(MsSince(start), 30000);
    // An upper bound only: the half minute did not pass in real time.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(25));
    parking.thread->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(parking.thread->m_hThread, 60000), WAIT_OBJECT_0);
    delete parking.thread;
}

// A jump to one thread's deadline leaves another's wait with its own time
// to go: when the clock then runs rather than jumps (a thread works), the
// later sleeper still wakes at its deadline, not the jump's length late.
TEST(SimClock, AWaitPastTheJumpEndsOnTimeWhileTheClockRuns)
{
    CSimClockScope scope;
    SLateSleeper sleeper;
    sleeper.sleepMs = 1100;
    CWinThread* thread = AfxBeginThread(SleepAndNoteTheTime, &sleeper, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    sleeper.start = RuntimeNowNs();
    thread->ResumeThread();
    Sleep(1000);
    // Busy from here on: the clock runs with real time until the sleeper wakes.
    const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sleeper.wokeMs.load() < 0 && std::chrono::steady_clock::now() < realLimit) {
    }
    EXPECT_GE(sleeper.wokeMs.load(), 1100);
    EXPECT_LT(sleeper.wokeMs.load(), 1600);
    WaitForSingleObject(thread->m_hThread, INFINITE);
    delete thread;
}

// Threads whose sleeps end together all wake, and each of them, waiting
// again, looks whether the clock can jump: they look at once, and the clock
// jumps once, to their common deadline, not once for each of them.
TEST(SimClock, ThreadsThatWaitAgainAtOnceJumpOnce)
{
    CSimClockScope scope;
    constexpr int kThreads = 4;
    SRoundSleeper sleepers[kThreads];
    CWinThread* threads[kThreads] = {};
    // Counted by the clock before they start, so none of them jumps over
    // the start of another.
    GetCurrentThreadId();
    for (int i = 0; i < kThreads; ++i) {
        threads[i] = AfxBeginThread(SleepInRounds, &sleepers[i], THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(threads[i], nullptr);
        threads[i]->m_bAutoDelete = FALSE;
    }
    const LONGLONG start = RuntimeNowNs();
    for (CWinThread* thread : threads)
        thread->ResumeThread();
    for (CWinThread* thread : threads) {
        EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
        delete thread;
    }
    // A second jump by a look that came too late would add a whole sleep.
    for (const SRoundSleeper& sleeper : sleepers) {
        for (const LONGLONG slept : sleeper.slept) {
            EXPECT_GE(slept, SRoundSleeper::kSleepMs);
            EXPECT_LT(slept, SRoundSleeper::kSleepMs + 500);
        }
    }
    EXPECT_LT(MsSince(start), (SRoundSleeper::kRounds + 1) * SRoundSleeper::kSleepMs);
}

// A thread counts for the clock from the moment its creator gets it back,
// not from its own first runtime call: a wait the creator begins right
// after creating a thread that has not run yet is not jumped over (the
// thread may be about to set what the wait waits for). Held outside the
// runtime, the new thread never waits, so the clock may not jump at all.
TEST(SimClock, AThreadCountsFromItsCreationNotFromItsFirstRuntimeCall)
{
    CSimClockScope scope;
    // The creator is known from here on.
    GetCurrentThreadId();
    const struct {
        const char* how;
        std::function<CWinThread*(SHeldStart&)> start;
    } cases[] = {
        {"worker thread",
         [](SHeldStart& held) { return AfxBeginThread(WaitForReleaseOutsideTheRuntime, &held); }},
        {"message-loop thread",
         [](SHeldStart& held) -> CWinThread* {
             g_heldLoopStart = &held;
             return AfxBeginThread<CHeldLoopThread>();
         }},
        {"worker created suspended and resumed",
         [](SHeldStart& held) {
             CWinThread* thread = AfxBeginThread(WaitForReleaseOutsideTheRuntime, &held, THREAD_PRIORITY_NORMAL, 0,
                                                 CREATE_SUSPENDED);
             if (thread)
                 thread->ResumeThread();
             return thread;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SHeldStart held;
        CWinThread* thread = c.start(held);
        ASSERT_NE(thread, nullptr);
        // Held until released below: it cannot end and delete itself first.
        thread->m_bAutoDelete = FALSE;
        const LONGLONG skipped = scope.Clock().SkippedNs();
        const LONGLONG start = RuntimeNowNs();
        // Real milliseconds: the clock must run, not jump.
        Sleep(20);
        EXPECT_EQ(scope.Clock().SkippedNs(), skipped);
        EXPECT_GE(MsSince(start), 20);
        held.go.set_value();
        // No deadline to jump to: released, it ends by itself.
        EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
        delete thread;
    }
    g_heldLoopStart = nullptr;
}
