// The message runtime: queues, windows, sends, timers, events, threads.
// Tests that could hang are guarded by a watchdog that ends the program
// with a failure instead; timeouts run on a fake clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/base/Event.h"
#include "platform/base/FakeClock.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/QueueHook.h"
#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"
#include "platform/base/WinThread.h"

namespace {

// Ends the test program if the guarded scope does not finish in time: a
// deadlock shows as a failure, not as a hung test run.
class CWatchdog {
public:
    explicit CWatchdog(const char* what, int seconds = 20) : m_what(what)
    {
        m_thread = std::thread([this, seconds] {
            std::unique_lock lock(m_mutex);
            if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                std::fprintf(stderr, "watchdog: '%s' did not finish (deadlock?)\n", m_what);
                std::fflush(stderr);
                std::_Exit(3);
            }
        });
    }
    ~CWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    const char* m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

// A window target that records what it gets and can run a handler.
class CRecorder : public IMessageTarget {
public:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        {
            std::lock_guard lock(m_mutex);
            MSG m;
            m.hwnd = hwnd;
            m.message = message;
            m.wParam = wParam;
            m.lParam = lParam;
            m_got.push_back(m);
        }
        return m_handler ? m_handler(message, wParam, lParam) : 0;
    }
    std::vector<MSG> Got()
    {
        std::lock_guard lock(m_mutex);
        return m_got;
    }
    std::function<LRESULT(UINT, WPARAM, LPARAM)> m_handler;

private:
    std::mutex m_mutex;
    std::vector<MSG> m_got;
};

// Empties the calling thread's queue so tests sharing a thread start clean.
void DrainQueue()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Starts a worker, waits for it, deletes it; returns its exit code.
struct CJoinedThread {
    CWinThread* thread = nullptr;
    explicit CJoinedThread(AFX_THREADPROC proc, LPVOID param, DWORD flags = 0)
    {
        thread = AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, flags | CREATE_SUSPENDED);
        thread->m_bAutoDelete = FALSE;
        if (!(flags & CREATE_SUSPENDED))
            thread->ResumeThread();
    }
    DWORD Join()
    {
        EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
        return code;
    }
    ~CJoinedThread()
    {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }
};

}  // namespace

// ---- posting ----

struct SPosterArgs {
    HWND hwnd;
    int index;
    int count;
};

TEST(RuntimeTest, PostsFromSeveralThreadsArriveInEachSendersOrder)
{
    CWatchdog dog("posting order");
    DrainQueue();
    CRecorder target;
    const HWND hwnd = CreateWindowHandle(&target);
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<SPosterArgs> args;
    for (int i = 0; i < kThreads; ++i)
        args.push_back({hwnd, i, kEach});
    std::vector<std::unique_ptr<CJoinedThread>> threads;
    for (auto& a : args) {
        threads.push_back(std::make_unique<CJoinedThread>(
            [](LPVOID p) -> UINT {
                auto* a = static_cast<SPosterArgs*>(p);
                for (int n = 0; n < a->count; ++n)
                    if (!PostMessage(a->hwnd, WM_USER + 1, static_cast<WPARAM>(a->index), n))
                        return 1;
                return 0;
            },
            &a));
    }
    int received = 0;
    MSG msg;
    while (received < kThreads * kEach && GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
        ++received;
    }
    for (auto& t : threads)
        EXPECT_EQ(t->Join(), 0u);
    std::vector<LPARAM> next(kThreads, 0);
    for (const MSG& m : target.Got()) {
        ASSERT_EQ(m.message, WM_USER + 1);
        ASSERT_EQ(m.lParam, next[m.wParam]) << "sender " << m.wParam;
        ++next[m.wParam];
    }
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(next[i], kEach);
    DestroyWindowHandle(hwnd);
}

TEST(RuntimeTest, PostingToADestroyedWindowIsHarmless)
{
    DrainQueue();
    CRecorder target;
    const HWND hwnd = CreateWindowHandle(&target);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
    EXPECT_TRUE(PostMessage(hwnd, WM_USER + 154, 0, 0));
    EXPECT_TRUE(DestroyWindowHandle(hwnd));

    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, WM_USER + 154, 0, 0));
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 112, 0, 0), 0);
    EXPECT_FALSE(DestroyWindowHandle(hwnd));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the queued post went with the window";
    EXPECT_TRUE(target.Got().empty());

    // A window whose thread has ended takes no more posts either.
    HWND orphan = nullptr;
    CJoinedThread t(
        [](LPVOID p) -> UINT {
            static CRecorder r;
            *static_cast<HWND*>(p) = CreateWindowHandle(&r);
            return 0;
        },
        &orphan);
    t.Join();
    EXPECT_FALSE(PostMessage(orphan, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(orphan, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostThreadMessage(t.thread->m_nThreadID, WM_USER, 0, 0));
}

TEST(RuntimeTest, PeekTakesOneWindowsMessagesWithinARange)
{
    DrainQueue();
    CRecorder a, b;
    const HWND ha = CreateWindowHandle(&a);
    const HWND hb = CreateWindowHandle(&b);
    const struct {
        HWND hwnd;
        UINT message;
    } posts[] = {{ha, WM_USER + 1}, {hb, WM_USER + 2}, {ha, WM_USER + 50}, {ha, WM_USER + 5},
                 {nullptr, WM_USER + 3}, {hb, WM_USER + 6}, {ha, WM_TIMER}};
    for (const auto& p : posts)
        ASSERT_TRUE(PostMessage(p.hwnd, p.message, 0, 0));

    MSG msg;
    // A look without removal leaves the message where it is.
    ASSERT_TRUE(PeekMessage(&msg, ha, WM_USER, WM_USER + 10, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&msg, ha, WM_USER, WM_USER + 10, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);

    std::vector<UINT> taken;
    while (PeekMessage(&msg, ha, WM_USER, WM_USER + 10, PM_REMOVE)) {
        EXPECT_EQ(msg.hwnd, ha);
        taken.push_back(msg.message);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_USER + 1, WM_USER + 5}));

    // Thread messages only.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.message, WM_USER + 3);

    // The rest stays in its order.
    std::vector<std::pair<HWND, UINT>> rest;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        rest.emplace_back(msg.hwnd, msg.message);
    EXPECT_EQ(rest, (std::vector<std::pair<HWND, UINT>>{
                        {hb, WM_USER + 2}, {ha, WM_USER + 50}, {hb, WM_USER + 6}, {ha, WM_TIMER}}));
    DestroyWindowHandle(ha);
    DestroyWindowHandle(hb);
}

TEST(RuntimeTest, QuitComesAfterPostedMessages)
{
    DrainQueue();
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 7, 1, 2);
    PostQuitMessage(42);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 7);
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// ---- sending ----

TEST(RuntimeTest, SendWithinAThreadCallsTheTargetDirectly)
{
    CRecorder target;
    target.m_handler = [](UINT, WPARAM w, LPARAM l) -> LRESULT { return static_cast<LRESULT>(w) + l; };
    const HWND hwnd = CreateWindowHandle(&target);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 40, 2), 42);
    EXPECT_EQ(target.Got().size(), 1u);
    DestroyWindowHandle(hwnd);
}

namespace {

struct SSendArgs {
    HWND target;
    std::atomic<LRESULT> result{0};
};

}  // namespace

TEST(RuntimeTest, CrossThreadSendIsServedByTheReceiversLoop)
{
    CWatchdog dog("cross-thread send");
    DrainQueue();
    CRecorder target;
    DWORD servedOn = 0;
    target.m_handler = [&](UINT, WPARAM w, LPARAM) -> LRESULT {
        servedOn = GetCurrentThreadId();
        return static_cast<LRESULT>(w) * 2;
    };
    SSendArgs args;
    args.target = CreateWindowHandle(&target);
    CJoinedThread t(
        [](LPVOID p) -> UINT {
            auto* a = static_cast<SSendArgs*>(p);
            a->result = SendMessage(a->target, WM_USER + 112, 21, 0);
            return 0;
        },
        &args);
    // Any runtime wait serves it; here the thread join does.
    EXPECT_EQ(t.Join(), 0u);
    EXPECT_EQ(args.result.load(), 42);
    EXPECT_EQ(servedOn, GetCurrentThreadId());
    DestroyWindowHandle(args.target);
}

namespace {

// Two threads that send to each other at the same moment.
struct SMutualArgs {
    HWND own = nullptr;
    HWND other = nullptr;
    CEvent* ready = nullptr;
    CEvent* go = nullptr;
    CEvent* finish = nullptr;
    LRESULT answer = 0;
    int value = 0;
};

class CValueTarget : public IMessageTarget {
public:
    explicit CValueTarget(int v) : m_value(v) {}
    LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override { return m_value; }
    int m_value;
};

UINT MutualProc(LPVOID p)
{
    auto* a = static_cast<SMutualArgs*>(p);
    CValueTarget target(a->value);
    a->own = CreateWindowHandle(&target);
    a->ready->SetEvent();
    a->go->Lock();
    a->answer = SendMessage(a->other, WM_USER, 0, 0);
    // Stay (and keep serving) until the other side has its answer too.
    a->ready->SetEvent();
    a->finish->Lock();
    DestroyWindowHandle(a->own);
    return 0;
}

}  // namespace

TEST(RuntimeTest, TwoThreadsSendingToEachOtherBothComplete)
{
    CWatchdog dog("mutual sends");
    CEvent readyA, readyB, go(FALSE, TRUE), finish(FALSE, TRUE);
    SMutualArgs a, b;
    a.finish = b.finish = &finish;
    a.ready = &readyA;
    b.ready = &readyB;
    a.go = b.go = &go;
    a.value = 1;
    b.value = 2;
    CJoinedThread ta(MutualProc, &a, CREATE_SUSPENDED);
    CJoinedThread tb(MutualProc, &b, CREATE_SUSPENDED);
    ta.thread->ResumeThread();
    tb.thread->ResumeThread();
    ASSERT_TRUE(readyA.Lock());
    ASSERT_TRUE(readyB.Lock());
    a.other = b.own;
    b.other = a.own;
    go.SetEvent();
    ASSERT_TRUE(readyA.Lock());
    ASSERT_TRUE(readyB.Lock());
    EXPECT_EQ(a.answer, 2);
    EXPECT_EQ(b.answer, 1);
    finish.SetEvent();
    ta.Join();
    tb.Join();
}

namespace {

// The link worker's shape: it runs until its exit event, and in the middle
// of a step sends the main view a synchronous notice.
struct SWorker {
    HWND mainView = nullptr;
    HANDLE exitEvent = nullptr;
    HANDLE stepEvent = nullptr;
    std::atomic<int> alive{1};
    std::atomic<LRESULT> noticeAnswer{-1};
};

UINT WorkerProc(LPVOID p)
{
    auto* w = static_cast<SWorker*>(p);
    HANDLE events[2] = {w->exitEvent, w->stepEvent};
    for (;;) {
        const DWORD r = WaitForMultipleObjects(2, events, FALSE, 5000);
        if (r == WAIT_OBJECT_0)
            break;
        if (r == WAIT_OBJECT_0 + 1)
            w->noticeAnswer = SendMessage(w->mainView, WM_USER + 112, 6, 0);
    }
    w->alive = 0;
    return 100;
}

}  // namespace

TEST(RuntimeTest, StoppingAWorkerThatIsSendingToUsDoesNotDeadlock)
{
    CWatchdog dog("stop while sending");
    DrainQueue();
    CRecorder view;
    SWorker w;
    w.exitEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    w.stepEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> noticeRunning{false};
    view.m_handler = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        noticeRunning = true;
        return 7;
    };
    w.mainView = CreateWindowHandle(&view);

    // Join variant: the stop waits on the thread handle.
    {
        CJoinedThread t(WorkerProc, &w);
        SetEvent(w.stepEvent);
        // The worker is now blocked in its send; stop it as the user-interface
        // thread does, without pumping our queue ourselves.
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        EXPECT_FALSE(noticeRunning.load());
        SetEvent(w.exitEvent);
        EXPECT_EQ(t.Join(), 100u);
    }
    EXPECT_TRUE(noticeRunning.load());
    EXPECT_EQ(w.noticeAnswer.load(), 7);

    // Polling variant: signal the exit event again and again until the
    // alive flag drops, sleeping in between (the sleep serves the send).
    ResetEvent(w.exitEvent);
    noticeRunning = false;
    w.alive = 1;
    w.noticeAnswer = -1;
    {
        CJoinedThread t(WorkerProc, &w);
        SetEvent(w.stepEvent);
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        while (w.alive) {
            SetEvent(w.exitEvent);
            Sleep(0);
            std::this_thread::yield();
        }
        EXPECT_EQ(t.Join(), 100u);
    }
    EXPECT_TRUE(noticeRunning.load());
    DestroyWindowHandle(w.mainView);
    CloseHandle(w.exitEvent);
    CloseHandle(w.stepEvent);
}

// ---- timers ----

namespace {

// A thread with its own loop and a window-less timer, as the reachability
// and firmware-retry threads have.
class CTickThread : public CWinThread {
public:
    BOOL InitInstance() override
    {
        m_timerId = SetTimer(nullptr, 0, 500, nullptr);
        m_started.SetEvent();
        return m_timerId != 0;
    }
    BOOL DispatchThreadMessageEx(MSG* msg) override
    {
        if (msg->message != WM_TIMER)
            return FALSE;
        if (msg->wParam == m_timerId) {
            ++m_ticks;
            m_tickThread = GetCurrentThreadId();
            if (m_holdTick) {
                m_inTick.SetEvent();
                m_release.Lock();
            }
            m_tickDone = m_ticks.load();
        }
        return TRUE;
    }
    std::atomic<int> m_ticks{0};
    std::atomic<int> m_tickDone{0};
    std::atomic<DWORD> m_tickThread{0};
    std::atomic<bool> m_holdTick{false};
    UINT_PTR m_timerId = 0;
    CEvent m_started;
    CEvent m_inTick;
    CEvent m_release;
};

}  // namespace

TEST(RuntimeTest, WindowlessTimerTicksOnItsThreadAtTheClocksPace)
{
    CWatchdog dog("thread timer");
    CFakeClockScope clock;
    auto* t = AfxBeginThread<CTickThread>(THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ASSERT_TRUE(t->m_started.Lock());
    ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
    EXPECT_EQ(t->m_ticks.load(), 0);

    const struct {
        DWORD advance;
        int ticks;
    } steps[] = {{499, 0}, {1, 1}, {250, 1}, {250, 2}, {1600, 3} /* missed ticks collapse */, {400, 4}, {500, 5}};
    for (const auto& s : steps) {
        clock.Advance(s.advance);
        ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
        EXPECT_EQ(t->m_ticks.load(), s.ticks) << "after +" << s.advance << " ms";
    }
    EXPECT_EQ(t->m_tickThread.load(), t->m_nThreadID);

    // Killed from another thread: no more ticks.
    EXPECT_TRUE(KillTimer(nullptr, t->m_timerId));
    EXPECT_FALSE(KillTimer(nullptr, t->m_timerId));
    clock.Advance(5000);
    ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
    EXPECT_EQ(t->m_ticks.load(), 5);

    // A posted quit message ends the loop, as the reachability thread is ended.
    EXPECT_TRUE(t->PostThreadMessage(WM_QUIT, 0, 0));
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
    EXPECT_EQ(code, 0u);
    delete t;
}

TEST(RuntimeTest, KillingATimerWhileItsTickRunsWaitsForTheTick)
{
    CWatchdog dog("kill while ticking");
    CFakeClockScope clock;
    auto* t = AfxBeginThread<CTickThread>(THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    t->m_bAutoDelete = FALSE;
    t->m_holdTick = true;
    t->ResumeThread();
    ASSERT_TRUE(t->m_started.Lock());
    ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
    clock.Advance(500);
    ASSERT_TRUE(t->m_inTick.Lock());

    struct SKill {
        UINT_PTR id;
        std::atomic<bool> returned{false};
        std::atomic<int> doneWhenReturned{-1};
        CTickThread* ticker;
    } kill{t->m_timerId, {}, {}, t};
    CJoinedThread killer(
        [](LPVOID p) -> UINT {
            auto* k = static_cast<SKill*>(p);
            const BOOL ok = KillTimer(nullptr, k->id);
            k->doneWhenReturned = k->ticker->m_tickDone.load();
            k->returned = true;
            return ok ? 0 : 1;
        },
        &kill);
    // The killer blocks while the tick is held.
    ASSERT_TRUE(WaitUntilThreadBlocked(killer.thread->m_nThreadID));
    EXPECT_FALSE(kill.returned.load());
    t->m_release.SetEvent();
    EXPECT_EQ(killer.Join(), 0u);
    EXPECT_EQ(kill.doneWhenReturned.load(), 1) << "KillTimer returned before the tick finished";

    clock.Advance(2000);
    ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
    EXPECT_EQ(t->m_ticks.load(), 1);
    t->PostThreadMessage(WM_QUIT, 0, 0);
    WaitForSingleObject(t->m_hThread, INFINITE);
    delete t;
}

namespace {

// The reachability pattern: a timer with a procedure on one thread whose
// callback finds the worker thread in a map and posts the tick to it.
std::atomic<DWORD> g_tickTarget{0};

void CALLBACK TickProc(HWND, UINT, UINT_PTR id, DWORD time)
{
    PostThreadMessage(g_tickTarget, WM_TIMER, id, time);
}

}  // namespace

TEST(RuntimeTest, TimerProcRunsOnTheSettingThreadThroughDispatch)
{
    CWatchdog dog("timer proc");
    CFakeClockScope clock;
    DrainQueue();
    g_tickTarget = GetCurrentThreadId();  // post back to ourselves
    const UINT_PTR id = SetTimer(nullptr, 0, 500, TickProc);
    ASSERT_NE(id, 0u);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    clock.Advance(500);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    DispatchMessage(&msg);  // runs the proc, which posts a plain WM_TIMER
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.lParam, static_cast<LPARAM>(GetTickCount()));
    // A forged tick with some other address is not called.
    msg.lParam = reinterpret_cast<LPARAM>(&DrainQueue);
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_TRUE(KillTimer(nullptr, id));
    clock.Advance(1000);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

namespace {

// A clock that moves by itself (not manual), stepped here by hand: the
// runtime treats it as real time, so quiet timers wake nobody.
class CSteppedClock : public IClock {
public:
    LONGLONG NowNs() const override { return now.load(); }
    BOOL IsManual() const override { return FALSE; }
    std::atomic<LONGLONG> now{3600LL * 1000000000LL};
};

// Stands for the event loop a GetMessage waits in: runs what the test says
// happens during the wait and counts it as done.
class CWaitingHook : public IQueueHook {
public:
    void Ring() override {}
    BOOL WaitForWork(LONGLONG deadlineNs) override
    {
        deadlines.push_back(deadlineNs);
        if (during)
            during();
        return TRUE;
    }
    std::function<void()> during;
    std::vector<LONGLONG> deadlines;
};

}  // namespace

TEST(RuntimeTest, AQuietTimerKeepsItsBeatButNeitherFiresNorWakes)
{
    CWatchdog dog("quiet timer");
    CRecorder w;
    const HWND h = CreateWindowHandle(&w);
    MSG msg;
    auto takeTimers = [&] {
        std::vector<WPARAM> ids;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_TIMER)
                ids.push_back(msg.wParam);
        return ids;
    };
    using Ids = std::vector<WPARAM>;
    {
        // On a manual clock a test's steps meet the quiet ticks where awake
        // ones would be handled; they pass without a message.
        CFakeClockScope clock;
        DrainQueue();
        SetTimer(h, 5, 100, nullptr);  // beats at +100, +200, ...
        ASSERT_TRUE(QuietTimer(h, 5, TIMER_QUIET));
        clock.Advance(250);
        EXPECT_EQ(takeTimers(), Ids{});
        // Woken, it keeps its beat: the next tick at +300, not 100 ms after the wake.
        ASSERT_TRUE(QuietTimer(h, 5, TIMER_AWAKE));
        clock.Advance(49);
        EXPECT_EQ(takeTimers(), Ids{});
        clock.Advance(1);
        EXPECT_EQ(takeTimers(), Ids{5});
        // Woken before a due tick was looked at: that tick comes, as an awake
        // timer's would after the handler that woke it.
        QuietTimer(h, 5, TIMER_QUIET);
        clock.Advance(100);
        QuietTimer(h, 5, TIMER_AWAKE);
        EXPECT_EQ(takeTimers(), Ids{5});

        // Quiet until the pointer moves: a move wakes it, not a plain quiet one;
        // setting a timer again wakes it.
        SetTimer(h, 6, 100, nullptr);  // same beat as 5 from here
        QuietTimer(h, 5, TIMER_QUIET_UNTIL_POINTER);
        QuietTimer(h, 6, TIMER_QUIET);
        clock.Advance(100);
        EXPECT_EQ(takeTimers(), Ids{});
        CMessageQueue::Current()->WakePointerTimers();
        clock.Advance(100);
        EXPECT_EQ(takeTimers(), Ids{5});
        SetTimer(h, 6, 100, nullptr);
        clock.Advance(100);
        EXPECT_EQ(takeTimers(), (Ids{5, 6}));
        EXPECT_FALSE(QuietTimer(h, 7, TIMER_QUIET)) << "no such timer";
        KillTimer(h, 5);
        KillTimer(h, 6);
    }
    {
        // In real time a quiet timer gives no deadline and no work, so the
        // thread sleeps through its beats; the ticks that passed meanwhile
        // count as taken, as an awake timer's would have been.
        CSteppedClock clock;
        IClock* previous = SetRuntimeClock(&clock);
        const auto queue = CMessageQueue::Current();
        DrainQueue();
        CWaitingHook hook;
        queue->SetHook(&hook);
        const LONGLONG t0 = clock.now;
        constexpr LONGLONG kMs = 1000000;
        SetTimer(h, 5, 100, nullptr);
        QuietTimer(h, 5, TIMER_QUIET);
        EXPECT_EQ(queue->NextTimerDueNs(), -1);
        EXPECT_FALSE(queue->HasWork());
        // Asleep for 250 ms, woken by a message whose handler wakes the timer.
        hook.during = [&] {
            clock.now += 250 * kMs;
            PostMessage(h, WM_USER, 0, 0);
        };
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
        EXPECT_EQ(hook.deadlines, std::vector<LONGLONG>{-1});
        QuietTimer(h, 5, TIMER_AWAKE);
        EXPECT_EQ(takeTimers(), Ids{});
        EXPECT_EQ(queue->NextTimerDueNs(), t0 + 300 * kMs);
        clock.now += 50 * kMs;
        EXPECT_EQ(takeTimers(), Ids{5});
        KillTimer(h, 5);
        queue->SetHook(nullptr);
        SetRuntimeClock(previous);
    }
    DestroyWindowHandle(h);
}

// ---- events and waits ----

TEST(RuntimeTest, AutoResetEventReleasesOneWaitManualResetStays)
{
    HANDLE autoEvent = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manualEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    ResetEvent(manualEvent);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(autoEvent));
    EXPECT_FALSE(CloseHandle(autoEvent));
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(autoEvent));
    CloseHandle(manualEvent);
}

namespace {

struct SWaitArgs {
    HANDLE events[4];
    DWORD count = 4;
    DWORD timeout = 0;
    std::atomic<DWORD> result{0xDEAD};
};

UINT WaitAnyProc(LPVOID p)
{
    auto* a = static_cast<SWaitArgs*>(p);
    a->result = WaitForMultipleObjects(a->count, a->events, FALSE, a->timeout);
    return 0;
}

}  // namespace

TEST(RuntimeTest, WaitAnyHonoursTimeoutsOnTheFakeClock)
{
    CWatchdog dog("wait any");
    CFakeClockScope clock;
    SWaitArgs a;
    for (HANDLE& h : a.events)
        h = CreateEvent(nullptr, TRUE, FALSE, nullptr);

    // Nothing signalled: times out exactly at the deadline.
    a.timeout = 5000;
    {
        CJoinedThread t(WaitAnyProc, &a);
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        clock.Advance(4999);
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        EXPECT_EQ(a.result.load(), 0xDEADu);
        clock.Advance(1);
        t.Join();
        EXPECT_EQ(a.result.load(), WAIT_TIMEOUT);
    }

    // Signalled before the deadline: the lowest signalled index wins.
    a.result = 0xDEAD;
    {
        CJoinedThread t(WaitAnyProc, &a);
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        clock.Advance(3000);
        ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
        EXPECT_EQ(a.result.load(), 0xDEADu);
        SetEvent(a.events[3]);
        t.Join();
        EXPECT_EQ(a.result.load(), WAIT_OBJECT_0 + 3);
    }
    SetEvent(a.events[1]);
    EXPECT_EQ(WaitForMultipleObjects(4, a.events, FALSE, 0), WAIT_OBJECT_0 + 1);

    // Auto-reset: two waiters, one signal, one release.
    HANDLE autoEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    SWaitArgs b1, b2;
    b1.events[0] = b2.events[0] = autoEvent;
    b1.count = b2.count = 1;
    b1.timeout = b2.timeout = 2000;
    {
        CJoinedThread t1(WaitAnyProc, &b1);
        CJoinedThread t2(WaitAnyProc, &b2);
        ASSERT_TRUE(WaitUntilThreadBlocked(t1.thread->m_nThreadID));
        ASSERT_TRUE(WaitUntilThreadBlocked(t2.thread->m_nThreadID));
        SetEvent(autoEvent);
        clock.Advance(2000);
        t1.Join();
        t2.Join();
        EXPECT_EQ((b1.result == WAIT_OBJECT_0) + (b2.result == WAIT_OBJECT_0), 1);
        EXPECT_EQ((b1.result == WAIT_TIMEOUT) + (b2.result == WAIT_TIMEOUT), 1);
    }
    // Wait-all needs every object at once.
    HANDLE both[2] = {a.events[0], a.events[1]};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(a.events[0]);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    for (HANDLE h : a.events)
        CloseHandle(h);
    CloseHandle(autoEvent);
}

TEST(RuntimeTest, PerformanceCounterAndTickCountFollowTheClock)
{
    CFakeClockScope clock;
    LARGE_INTEGER f, c0, c1;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    ASSERT_TRUE(QueryPerformanceCounter(&c0));
    const DWORD t0 = GetTickCount();
    clock.Advance(3001);
    ASSERT_TRUE(QueryPerformanceCounter(&c1));
    EXPECT_EQ(GetTickCount() - t0, 3001u);
    EXPECT_DOUBLE_EQ(static_cast<double>(c1.QuadPart - c0.QuadPart) / static_cast<double>(f.QuadPart), 3.001);
}

// ---- threads ----

namespace {

struct SLifeArgs {
    std::atomic<int> runs{0};
    std::atomic<int> afterSuspend{0};
    HANDLE self = nullptr;
    CEvent* suspended = nullptr;
};

UINT SelfSuspendingProc(LPVOID p)
{
    auto* a = static_cast<SLifeArgs*>(p);
    ++a->runs;
    a->suspended->SetEvent();
    SuspendThread(a->self);
    ++a->afterSuspend;
    return 100;
}

}  // namespace

TEST(RuntimeTest, ThreadStartsSuspendedResumesSuspendsItselfAndEndsWithItsCode)
{
    CWatchdog dog("thread life");
    CEvent suspended;
    SLifeArgs a;
    a.suspended = &suspended;
    CJoinedThread t(SelfSuspendingProc, &a, CREATE_SUSPENDED);
    a.self = t.thread->m_hThread;
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.thread->m_hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
    EXPECT_EQ(a.runs.load(), 0) << "a thread created suspended does not run";
    // Posting to it works before it runs.
    EXPECT_TRUE(t.thread->PostThreadMessage(WM_USER, 0, 0));

    EXPECT_EQ(t.thread->ResumeThread(), 1u);
    ASSERT_TRUE(suspended.Lock());
    ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
    EXPECT_EQ(a.afterSuspend.load(), 0);
    EXPECT_EQ(WaitForSingleObject(t.thread->m_hThread, 0), WAIT_TIMEOUT);
    EXPECT_EQ(t.thread->ResumeThread(), 1u);
    EXPECT_EQ(t.Join(), 100u);
    EXPECT_EQ(a.afterSuspend.load(), 1);
    EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
}

TEST(RuntimeTest, AResumeJustBeforeTheThreadSuspendsItselfIsNotLost)
{
    CWatchdog dog("early resume");
    CEvent suspended;
    SLifeArgs a;
    a.suspended = &suspended;
    CJoinedThread t(
        [](LPVOID p) -> UINT {
            auto* a = static_cast<SLifeArgs*>(p);
            a->suspended->SetEvent();
            // Give the resume time to arrive first.
            while (a->runs.load() == 0)
                std::this_thread::yield();
            SuspendThread(a->self);
            return 5;
        },
        &a, CREATE_SUSPENDED);
    a.self = t.thread->m_hThread;
    t.thread->ResumeThread();
    ASSERT_TRUE(suspended.Lock());
    EXPECT_EQ(t.thread->ResumeThread(), 0u);
    a.runs = 1;
    EXPECT_EQ(t.Join(), 5u);
}

TEST(RuntimeTest, SleepRunsOnTheClockServesSendsAndStopsOnRequest)
{
    CWatchdog dog("sleep");
    CFakeClockScope clock;
    struct SSleep {
        std::atomic<int> phase{0};
        HWND ownWindow = nullptr;
        CEvent ready;
    } s;
    CJoinedThread t(
        [](LPVOID p) -> UINT {
            auto* s = static_cast<SSleep*>(p);
            CValueTarget target(9);
            s->ownWindow = CreateWindowHandle(&target);
            s->ready.SetEvent();
            Sleep(2000);
            s->phase = 1;
            Sleep(50000);  // cut short by the stop request
            s->phase = 2;
            DestroyWindowHandle(s->ownWindow);
            return IsStopRequested() ? 0 : 1;
        },
        &s);
    ASSERT_TRUE(s.ready.Lock());
    ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
    // The sleeper answers a send.
    EXPECT_EQ(SendMessage(s.ownWindow, WM_USER, 0, 0), 9);
    clock.Advance(1999);
    ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
    EXPECT_EQ(s.phase.load(), 0);
    clock.Advance(1);
    ASSERT_TRUE(WaitUntilThreadBlocked(t.thread->m_nThreadID));
    EXPECT_EQ(s.phase.load(), 1);
    t.thread->RequestStop();
    EXPECT_EQ(t.Join(), 0u);
    EXPECT_EQ(s.phase.load(), 2);
}

// ---- the window layer's hooks ----

namespace {

class CCountingHook : public IQueueHook {
public:
    void Ring() override { ++rings; }
    BOOL ResolveInput(MSG& msg, BOOL) override
    {
        if (msg.message == WM_MOUSEMOVE && msg.lParam < 0)
            return FALSE;  // e.g. over no window
        msg.hwnd = resolveTo ? resolveTo : msg.hwnd;
        return TRUE;
    }
    BOOL PeekGenerated(MSG& msg, HWND, UINT filterMin, UINT filterMax, BOOL remove) override
    {
        if (!paintPending || (filterMin && (WM_PAINT < filterMin || WM_PAINT > filterMax)))
            return FALSE;
        msg = MSG{};
        msg.hwnd = resolveTo;
        msg.message = WM_PAINT;
        if (remove)
            paintPending = false;
        return TRUE;
    }
    std::atomic<int> rings{0};
    HWND resolveTo = nullptr;
    bool paintPending = false;
};

}  // namespace

TEST(RuntimeTest, DoorbellRingsOncePerDrainAndHooksShapeRetrieval)
{
    CWatchdog dog("doorbell");
    DrainQueue();
    CCountingHook hook;
    auto queue = CMessageQueue::Current();
    queue->SetHook(&hook);
    CRecorder top, child;
    const HWND hTop = CreateWindowHandle(&top);
    const HWND hChild = CreateWindowHandle(&child);

    struct SPost {
        HWND hwnd;
    } p{hTop};
    CJoinedThread t(
        [](LPVOID a) -> UINT {
            const HWND h = static_cast<SPost*>(a)->hwnd;
            for (int i = 0; i < 3; ++i)
                PostMessage(h, WM_USER + i, 0, 0);
            return 0;
        },
        &p);
    t.Join();
    EXPECT_EQ(hook.rings.load(), 1) << "three posts, one ring until the pump clears the doorbell";
    queue->ClearDoorbell();
    PostMessage(hTop, WM_USER + 9, 0, 0);
    EXPECT_EQ(hook.rings.load(), 2);
    DrainQueue();

    // Input: moves coalesce, resolution picks the window, a dropped move vanishes.
    hook.resolveTo = hChild;
    PostInputMessage(hTop, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    PostInputMessage(hTop, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    PostInputMessage(hTop, WM_LBUTTONDOWN, 1, MAKELPARAM(2, 2));
    PostInputMessage(hTop, WM_MOUSEMOVE, 1, -1);
    hook.paintPending = true;
    PostMessage(hTop, WM_USER, 0, 0);
    std::vector<std::pair<UINT, LPARAM>> order;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_USER && msg.message != WM_PAINT) {
            EXPECT_EQ(msg.hwnd, hChild);
        }
        order.emplace_back(msg.message, msg.lParam);
    }
    EXPECT_EQ(order, (std::vector<std::pair<UINT, LPARAM>>{{WM_USER, 0},
                                                           {WM_MOUSEMOVE, MAKELPARAM(2, 2)},
                                                           {WM_LBUTTONDOWN, MAKELPARAM(2, 2)},
                                                           {WM_PAINT, 0}}));
    queue->SetHook(nullptr);
    DestroyWindowHandle(hTop);
    DestroyWindowHandle(hChild);
}

namespace {

// Resolves raw input as the window layer does (left or right half of the
// top-level window) and logs each resolution taken for real: those stand for
// effects (a click counted, a window activated) that must happen exactly once.
class CResolvingHook : public IQueueHook {
public:
    void Ring() override { ++rings; }
    BOOL ResolveInput(MSG& msg, BOOL remove) override
    {
        if (msg.message == WM_MOUSELEAVE) {
            if (remove)
                taken.emplace_back(msg.hwnd, msg.message);
            return FALSE;
        }
        msg.hwnd = LOWORD(msg.lParam) < 100 ? left : right;
        if (remove && retarget)
            msg.hwnd = retarget;  // taking it comes out otherwise than the look said
        if (remove)
            taken.emplace_back(msg.hwnd, msg.message);
        return TRUE;
    }
    void AddDescendants(HWND hwnd, std::vector<HWND>& out) override
    {
        if (hwnd == family.first)
            out.insert(out.end(), family.second.begin(), family.second.end());
    }
    int rings = 0;
    std::pair<HWND, std::vector<HWND>> family;  // a window and its descendants
    std::vector<std::pair<HWND, UINT>> taken;
    HWND left = nullptr;
    HWND right = nullptr;
    HWND retarget = nullptr;
};

class CHookedQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DrainQueue();
        queue = CMessageQueue::Current();
        hTop = CreateWindowHandle(&top);
        hook.left = CreateWindowHandle(&left);
        hook.right = CreateWindowHandle(&right);
        hOther = CreateWindowHandle(&other);
        queue->SetHook(&hook);
    }
    void TearDown() override
    {
        queue->SetHook(nullptr);
        DrainQueue();
        for (HWND h : {hTop, hook.left, hook.right, hOther})
            DestroyWindowHandle(h);
    }
    // Takes everything left, unfiltered: (window, message) in order.
    std::vector<std::pair<HWND, UINT>> TakeAll()
    {
        std::vector<std::pair<HWND, UINT>> got;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            got.emplace_back(msg.hwnd, msg.message);
        return got;
    }
    using Taken = std::vector<std::pair<HWND, UINT>>;

    CWatchdog dog{"hooked queue"};
    std::shared_ptr<CMessageQueue> queue;
    CResolvingHook hook;
    CRecorder top, left, right, other;
    HWND hTop = nullptr;
    HWND hOther = nullptr;
};

TEST_F(CHookedQueueTest, PeeksResolveForRealOnlyTheInputTheyTake)
{
    const HWND hLeft = hook.left;
    const HWND hRight = hook.right;
    PostInputMessage(hTop, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 5));
    PostInputMessage(hTop, WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    PostInputMessage(hTop, WM_MOUSEMOVE, 0, MAKELPARAM(150, 5));
    PostInputMessage(hTop, WM_KEYDOWN, 'A', 0);
    MSG msg;

    // Filters that want none of it take none of it, and nothing is resolved for real.
    EXPECT_FALSE(PeekMessage(&msg, hOther, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, PM_REMOVE));
    EXPECT_TRUE(hook.taken.empty());

    // A look tells where the first message goes, still without taking it.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, hLeft);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    ASSERT_TRUE(PeekMessage(&msg, hRight, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_TRUE(hook.taken.empty());

    // Filters take what they want from the middle, resolving only that.
    ASSERT_TRUE(PeekMessage(&msg, hRight, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.hwnd, hLeft);
    EXPECT_EQ(hook.taken, (Taken{{hRight, WM_MOUSEMOVE}, {hLeft, WM_KEYDOWN}}));

    // The rest comes in its order, each message resolved once.
    EXPECT_EQ(TakeAll(), (Taken{{hLeft, WM_LBUTTONDOWN}, {hLeft, WM_LBUTTONUP}}));
    EXPECT_EQ(hook.taken, (Taken{{hRight, WM_MOUSEMOVE},
                                 {hLeft, WM_KEYDOWN},
                                 {hLeft, WM_LBUTTONDOWN},
                                 {hLeft, WM_LBUTTONUP}}));
}

TEST_F(CHookedQueueTest, InputTakenButNotWantedWaitsInItsPlaceResolved)
{
    const HWND hLeft = hook.left;
    const HWND hRight = hook.right;
    PostInputMessage(hTop, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 5));
    PostInputMessage(hTop, WM_MOUSEMOVE, 0, MAKELPARAM(150, 5));
    // The look says the click goes left; taking it, it goes elsewhere.
    hook.retarget = hOther;
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, hLeft, 0, 0, PM_REMOVE));
    EXPECT_EQ(hook.taken, (Taken{{hOther, WM_LBUTTONDOWN}}));
    hook.retarget = nullptr;

    // Still first in line, as resolved, and never resolved again.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, hOther);
    EXPECT_EQ(TakeAll(), (Taken{{hOther, WM_LBUTTONDOWN}, {hRight, WM_MOUSEMOVE}}));
    EXPECT_EQ(hook.taken, (Taken{{hOther, WM_LBUTTONDOWN}, {hRight, WM_MOUSEMOVE}}));
}

TEST_F(CHookedQueueTest, InputThatGoesNowhereIsTakenOnceEvenByALook)
{
    PostInputMessage(hTop, WM_MOUSELEAVE, 0, 0);
    PostInputMessage(hTop, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 5));
    MSG msg;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    }
    EXPECT_EQ(hook.taken, (Taken{{hTop, WM_MOUSELEAVE}}));
}

TEST_F(CHookedQueueTest, AWindowFilterTakesWhatTheHookNamesItsDescendants)
{
    const HWND hLeft = hook.left;
    const HWND hRight = hook.right;
    CFakeClockScope clock;
    hook.family = {hTop, {hLeft}};
    PostMessage(hOther, WM_USER + 1, 0, 0);
    PostMessage(hLeft, WM_USER + 2, 0, 0);
    PostMessage(hTop, WM_USER + 3, 0, 0);
    PostInputMessage(hTop, WM_MOUSEMOVE, 0, MAKELPARAM(150, 5));  // resolves to right
    PostInputMessage(hTop, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 5)); // resolves to left
    SetTimer(hLeft, 7, 0, nullptr);
    SetTimer(hRight, 8, 0, nullptr);
    clock.Advance(20);

    std::vector<std::tuple<HWND, UINT, WPARAM>> got;
    MSG msg;
    while (PeekMessage(&msg, hTop, 0, 0, PM_REMOVE)) {
        got.emplace_back(msg.hwnd, msg.message, msg.wParam);
        if (msg.message == WM_TIMER)
            KillTimer(msg.hwnd, msg.wParam);
    }
    EXPECT_EQ(got, (std::vector<std::tuple<HWND, UINT, WPARAM>>{{hLeft, WM_USER + 2, 0},
                                                                  {hTop, WM_USER + 3, 0},
                                                                  {hLeft, WM_LBUTTONDOWN, 1},
                                                                  {hLeft, WM_TIMER, 7}}));
    EXPECT_EQ(hook.taken, (Taken{{hLeft, WM_LBUTTONDOWN}})) << "the sibling's move was only looked at";
    // A descendant's own filter stays its own.
    PostMessage(hTop, WM_USER + 4, 0, 0);
    EXPECT_FALSE(PeekMessage(&msg, hLeft, WM_USER, WM_USER + 10, PM_REMOVE));

    // Without a hook there is no window tree: the filter is the window alone.
    queue->SetHook(nullptr);
    PostMessage(hLeft, WM_USER + 5, 0, 0);
    EXPECT_FALSE(PeekMessage(&msg, hTop, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, hLeft, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    queue->SetHook(&hook);

    KillTimer(hRight, 8);
    EXPECT_EQ(TakeAll(), (Taken{{hOther, WM_USER + 1}, {hTop, WM_USER + 4}, {hRight, WM_MOUSEMOVE}}));
}

TEST_F(CHookedQueueTest, GetMessageRingsWhenItLeavesWorkBehind)
{
    PostMessage(hTop, WM_USER, 0, 0);
    PostInputMessage(hTop, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(hook.rings, 1) << "one ring until the doorbell is cleared";
    MSG msg;
    // Each retrieval clears the doorbell; one that leaves work rings again,
    // so a host loop entered by this message's handler still drains the rest.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(hook.rings, 2);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(hook.rings, 2) << "nothing left behind";

    // A filtered retrieval leaving other windows' messages rings for them too.
    PostMessage(hTop, WM_USER + 1, 0, 0);
    PostMessage(hOther, WM_USER + 2, 0, 0);
    ASSERT_TRUE(GetMessage(&msg, hOther, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(hook.rings, 4);
}

}  // namespace

TEST(RuntimeTest, TraceIsOffUnlessRouted)
{
    char path[] = "/tmp/runtime_trace_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SetTraceFile(nullptr);
    TRACE("hidden %d\n", 1);
    SetTraceFile(path);
    EXPECT_TRUE(IsTraceEnabled());
    TRACE("ping: no address\n");
    OutputDebugString("ping: address too long\n");
    SetTraceFile(nullptr);
    FILE* f = fopen(path, "r");
    ASSERT_TRUE(f);
    char buf[256] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    unlink(path);
    EXPECT_EQ(std::string(buf, n), "ping: no address\nping: address too long\n");
}

// ---- handles ----

// What a handle leads to is answered from the asking thread's recent
// answers: they must follow every retarget and removal, on that thread and
// on any other, however many windows share the answers' slots.
TEST(RuntimeTest, AHandleLeadsToItsCurrentTargetOnEveryThreadAfterRetargetsAndRemovals)
{
    CWatchdog guard("handle answers");
    DrainQueue();
    constexpr int kCount = 700;  // more windows than a thread keeps answers for
    std::vector<CRecorder> first(kCount), second(kCount);
    std::vector<HWND> handles;
    for (int i = 0; i < kCount; ++i)
        handles.push_back(CreateWindowHandle(&first[static_cast<size_t>(i)]));

    // A second thread asks in steps the test sets, so each of its answers
    // comes after a known change.
    constexpr int kSteps = 4;
    std::mutex m;
    std::condition_variable cv;
    int step = 0, done = 0;
    std::vector<std::vector<IMessageTarget*>> seen(kSteps);
    std::thread other([&] {
        for (int s = 1; s <= kSteps; ++s) {
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return step >= s; });
            }
            // Down, then up: the answers kept from the last step's upward
            // pass come first.
            auto& out = seen[static_cast<size_t>(s - 1)];
            out.assign(handles.size() * 2, nullptr);
            for (size_t i = handles.size(); i-- > 0;)
                out[i] = IsWindow(handles[i]) ? GetWindowHandleTarget(handles[i]) : nullptr;
            for (size_t i = 0; i < handles.size(); ++i)
                out[handles.size() + i] = IsWindow(handles[i]) ? GetWindowHandleTarget(handles[i]) : nullptr;
            {
                std::lock_guard lock(m);
                done = s;
            }
            cv.notify_all();
        }
    });
    const auto runStep = [&](int s) {
        {
            std::lock_guard lock(m);
            step = s;
        }
        cv.notify_all();
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return done >= s; });
    };
    // Asks on this thread down, then up (the answers kept from the last
    // step's upward pass come first, and the upward pass meets the ones the
    // downward pass kept), then on the other thread the same way; every
    // window gets two sends.
    const auto expectAll = [&](int s, const char* when, const std::function<IMessageTarget*(int)>& want) {
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < kCount; ++n) {
                const int i = round == 0 ? kCount - 1 - n : n;
                const HWND h = handles[static_cast<size_t>(i)];
                IMessageTarget* const w = want(i);
                ASSERT_EQ(IsWindow(h) != FALSE, w != nullptr) << when << " window " << i;
                ASSERT_EQ(GetWindowHandleTarget(h), w) << when << " window " << i;
                ASSERT_EQ(SendMessage(h, WM_USER + 7, 0, 0), 0);
            }
        }
        runStep(s);
        for (int i = 0; i < 2 * kCount; ++i)
            EXPECT_EQ(seen[static_cast<size_t>(s - 1)][static_cast<size_t>(i)], want(i % kCount))
                << when << ", other thread, window " << i % kCount;
    };

    const auto created = [&](int i) -> IMessageTarget* { return &first[static_cast<size_t>(i)]; };
    expectAll(1, "created", created);
    // Every third window goes to another target, then every fifth goes away.
    for (int i = 0; i < kCount; i += 3)
        ASSERT_TRUE(SetWindowHandleTarget(handles[static_cast<size_t>(i)], &second[static_cast<size_t>(i)]));
    const auto retargeted = [&](int i) -> IMessageTarget* {
        return i % 3 == 0 ? &second[static_cast<size_t>(i)] : &first[static_cast<size_t>(i)];
    };
    expectAll(2, "retargeted", retargeted);
    for (int i = 0; i < kCount; i += 5)
        ASSERT_TRUE(DestroyWindowHandle(handles[static_cast<size_t>(i)]));
    const auto removed = [&](int i) { return i % 5 == 0 ? nullptr : retargeted(i); };
    expectAll(3, "removed", removed);
    // A new window never takes an old handle, so nothing stale comes back
    // for it.
    const HWND fresh = CreateWindowHandle(&first[0]);
    for (HWND h : handles)
        EXPECT_NE(h, fresh);
    expectAll(4, "again", removed);
    other.join();
    // The sends reached the targets of their time only.
    for (int i = 0; i < kCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const size_t toFirst = 2 + (i % 3 == 0 ? 0 : 2) + (i % 5 == 0 ? 0 : (i % 3 == 0 ? 0 : 4));
        const size_t toSecond = i % 3 == 0 ? 2 + (i % 5 == 0 ? 0 : 4) : 0;
        EXPECT_EQ(first[k].Got().size(), toFirst) << i;
        EXPECT_EQ(second[k].Got().size(), toSecond) << i;
    }
    DestroyWindowHandle(fresh);
    for (int i = 0; i < kCount; ++i) {
        if (i % 5 != 0)
            DestroyWindowHandle(handles[static_cast<size_t>(i)]);
    }
}
