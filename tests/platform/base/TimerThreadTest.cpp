// The timer thread: a window-less timer owned by one thread whose ticks
// run on another thread, found through the process-wide timer map.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/Event.h"
#include "platform/base/FakeClock.h"
#include "platform/base/Runtime.h"
#include "platform/base/TimerThread.h"

namespace {

class CCountingThread : public CTimerThread {
public:
    BOOL InitInstance() override { return TRUE; }
    void OnTimer(WPARAM id) override
    {
        m_bTickPending = 0;
        if (id != m_nTimerId || !m_bTimerOn)
            return;
        ++m_ticks;
        m_tickThread = GetCurrentThreadId();
        if (m_holdTick) {
            m_inTick.SetEvent();
            m_release.Lock();
        }
    }
    std::atomic<int> m_ticks{0};
    std::atomic<DWORD> m_tickThread{0};
    std::atomic<bool> m_holdTick{false};
    CEvent m_inTick;
    CEvent m_release;
};

// Runs what became due on this (the owning) thread, then lets the timer
// threads take what was posted to them.
void Settle(std::initializer_list<CCountingThread*> threads)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    for (CCountingThread* t : threads)
        ASSERT_TRUE(WaitUntilThreadBlocked(t->m_nThreadID));
}

CCountingThread* StartThread()
{
    auto* t = new CCountingThread;
    t->m_bAutoDelete = FALSE;
    if (!t->CreateThread()) {
        delete t;
        return nullptr;
    }
    return t;
}

void EndThread(CCountingThread* t)
{
    t->PostThreadMessage(WM_QUIT, 0, 0);
    WaitForSingleObject(t->m_hThread, INFINITE);
    delete t;
}

}  // namespace

TEST(TimerThreadTest, TicksOfEachTimerReachItsOwnThreadUntilStopped)
{
    CFakeClockScope clock;
    CCountingThread* a = StartThread();
    CCountingThread* b = StartThread();
    ASSERT_TRUE(a && b);
    Settle({a, b});
    const UINT_PTR idA = a->StartTimer(500);
    const UINT_PTR idB = b->StartTimer(200);
    ASSERT_NE(idA, 0u);
    ASSERT_NE(idA, idB);
    EXPECT_EQ(a->m_nTimerId.load(), idA);
    EXPECT_EQ(a->m_bTimerOn.load(), 1);

    const struct {
        DWORD advance;
        int ticksA;
        int ticksB;
    } steps[] = {{199, 0, 0}, {1, 0, 1}, {300, 1, 2}, {200, 1, 3}, {300, 2, 4}};
    for (const auto& s : steps) {
        clock.Advance(s.advance);
        Settle({a, b});
        EXPECT_EQ(a->m_ticks.load(), s.ticksA) << "after +" << s.advance << " ms";
        EXPECT_EQ(b->m_ticks.load(), s.ticksB) << "after +" << s.advance << " ms";
    }
    EXPECT_EQ(a->m_tickThread.load(), a->m_nThreadID);
    EXPECT_EQ(b->m_tickThread.load(), b->m_nThreadID);

    // Stopped: nothing ticks afterwards.
    a->StopTimer();
    EXPECT_EQ(a->m_bTimerOn.load(), 0);
    EXPECT_EQ(a->m_nTimerId.load(), 0u);
    b->StopTimer();
    clock.Advance(5000);
    Settle({a, b});
    EXPECT_EQ(a->m_ticks.load(), 2);
    EXPECT_EQ(b->m_ticks.load(), 4);

    // Started again: a new timer, the old identifier counts no more.
    const UINT_PTR again = a->StartTimer(500);
    EXPECT_NE(again, 0u);
    clock.Advance(500);
    Settle({a});
    EXPECT_EQ(a->m_ticks.load(), 3);
    EndThread(a);
    EndThread(b);
    // The timer of a destroyed thread object is gone with it.
    clock.Advance(5000);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST(TimerThreadTest, TicksDuringASlowTickAreNotHeapedUp)
{
    CFakeClockScope clock;
    CCountingThread* t = StartThread();
    ASSERT_NE(t, nullptr);
    Settle({t});
    t->m_holdTick = true;
    t->StartTimer(500);
    clock.Advance(500);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ASSERT_TRUE(t->m_inTick.Lock());
    // Ten periods pass while the tick works: one more tick is posted at most.
    for (int i = 0; i < 10; ++i) {
        clock.Advance(500);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    t->m_holdTick = false;
    t->m_release.SetEvent();
    Settle({t});
    EXPECT_EQ(t->m_ticks.load(), 2);
    t->StopTimer();
    EndThread(t);
}
