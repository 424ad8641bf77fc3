#include "platform/base/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/base/MessageQueue.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/base/WinThread.h"

namespace {

BOOL HeldOnAnotherThread(const CCriticalSection& cs)
{
    BOOL held = TRUE;
    std::thread([&] { held = cs.IsHeldByCurrentThread(); }).join();
    return held;
}

LONGLONG CsMsSince(LONGLONG startNs)
{
    return (RuntimeNowNs() - startNs) / 1000000;
}

// A runtime thread started with param, for the test to join and delete.
// The calling thread joins the runtime first: until then a simulated clock
// does not wait for it and would jump over the new thread's sleeps at once.
CWinThread* CsStartThread(AFX_THREADPROC proc, LPVOID param)
{
    GetCurrentThreadId();
    CWinThread* thread = AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (thread) {
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
    }
    return thread;
}

void CsJoin(CWinThread* thread)
{
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
    delete thread;
}

struct SCsHolder {
    CCriticalSection* cs;
    HANDLE held;
    DWORD sleepMs;
};

// Holds the lock at depth two while it sleeps: only the last release frees it.
UINT CsHoldWhileSleeping(LPVOID param)
{
    auto* holder = static_cast<SCsHolder*>(param);
    CSingleLock outer(holder->cs, TRUE);
    CSingleLock inner(holder->cs, TRUE);
    SetEvent(holder->held);
    Sleep(holder->sleepMs);
    return 0;
}

// Notes whether the thread answering a sent message held the lock then.
class CCsLockProbe : public IMessageTarget {
public:
    explicit CCsLockProbe(CCriticalSection& cs) : m_cs(cs) {}
    LRESULT OnMessage(HWND, UINT, WPARAM, LPARAM) override
    {
        m_heldWhenAnswered = m_cs.IsHeldByCurrentThread() ? 1 : 0;
        return 0;
    }
    CCriticalSection& m_cs;
    std::atomic<int> m_heldWhenAnswered{-1};  // -1: not answered yet
    HWND m_hwnd = nullptr;
    HANDLE m_ready = nullptr;
};

// Takes the lock, then answers what is sent to it until the probe has been
// sent something.
UINT CsLockThenAnswer(LPVOID param)
{
    auto* probe = static_cast<CCsLockProbe*>(param);
    probe->m_hwnd = CreateWindowHandle(probe);
    SetEvent(probe->m_ready);
    {
        CSingleLock hold(&probe->m_cs, TRUE);
        while (probe->m_heldWhenAnswered < 0)
            Sleep(10);
    }
    DestroyWindowHandle(probe->m_hwnd);
    return 0;
}

UINT CsSendToProbe(LPVOID param)
{
    SendMessage(static_cast<CCsLockProbe*>(param)->m_hwnd, WM_USER, 0, 0);
    return 0;
}

struct SCsContenders {
    CCriticalSection cs;
    long total = 0;  // guarded by cs only
};

// Many short holds, every third of them across a sleep, so that the others
// find it taken and wait in the runtime.
UINT CsContend(LPVOID param)
{
    auto* contenders = static_cast<SCsContenders*>(param);
    for (int i = 0; i < 300; ++i) {
        std::lock_guard<CCriticalSection> hold(contenders->cs);
        const long before = contenders->total;
        if (i % 3 == 0)
            Sleep(1);
        contenders->total = before + 1;
    }
    return 0;
}

}  // namespace

TEST(CriticalSection, KnowsWhetherTheCallingThreadHoldsItAtAnyDepth)
{
    CCriticalSection cs;
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
    cs.Lock();
    {
        std::lock_guard<CCriticalSection> again(cs);
        EXPECT_TRUE(cs.IsHeldByCurrentThread());
        EXPECT_FALSE(HeldOnAnotherThread(cs));
    }
    // One level left: still held.
    EXPECT_TRUE(cs.IsHeldByCurrentThread());
    cs.Unlock();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());

    ASSERT_TRUE(cs.TryLock());
    EXPECT_TRUE(cs.IsHeldByCurrentThread());
    cs.Unlock();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
}

TEST(CriticalSection, AnotherThreadHoldingItIsNotTheCaller)
{
    CCriticalSection cs;
    std::mutex m;
    std::unique_lock<std::mutex> gate(m);
    std::thread holder([&] {
        CSingleLock hold(&cs, TRUE);
        std::lock_guard<std::mutex> wait(m);  // until the main thread has looked
    });
    while (cs.TryLock()) {  // until the holder has it
        cs.Unlock();
        std::this_thread::yield();
    }
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
    gate.unlock();
    holder.join();
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
}

// A runtime thread that finds the lock taken waits in the runtime: a
// simulated clock jumps over the holder's sleep, and the waiter has the lock
// once the holder has let go of its last level.
TEST(CriticalSection, UnderASimulatedClockAWaiterLetsTheClockJumpOverTheHoldersSleep)
{
    CSimClockScope scope;
    CCriticalSection cs;
    SCsHolder holder{&cs, CreateEvent(nullptr, TRUE, FALSE, nullptr), 30000};
    CWinThread* thread = CsStartThread(CsHoldWhileSleeping, &holder);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(holder.held, INFINITE), WAIT_OBJECT_0);
    const auto realStart = std::chrono::steady_clock::now();
    const LONGLONG start = RuntimeNowNs();
    {
        std::lock_guard<CCriticalSection> hold(cs);
        EXPECT_GE(CsMsSince(start), 29000);
        EXPECT_TRUE(cs.IsHeldByCurrentThread());
        std::lock_guard<CCriticalSection> again(cs);
    }
    EXPECT_FALSE(cs.IsHeldByCurrentThread());
    // An upper bound only: the half minute did not pass in real time.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(25));
    CsJoin(thread);
    CloseHandle(holder.held);
}

// Waiting for the lock serves nothing: a message sent to the waiting thread
// is answered once it has the lock, while the clock still jumps.
TEST(CriticalSection, AMessageSentToAThreadWaitingForItIsAnsweredOnceItHasIt)
{
    CSimClockScope scope;
    CCriticalSection cs;
    CCsLockProbe probe(cs);
    probe.m_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    cs.Lock();
    CWinThread* waiter = CsStartThread(CsLockThenAnswer, &probe);
    ASSERT_NE(waiter, nullptr);
    ASSERT_EQ(WaitForSingleObject(probe.m_ready, INFINITE), WAIT_OBJECT_0);
    // Its only wait before it has the lock is the lock's.
    const auto queue = CMessageQueue::Find(waiter->m_nThreadID);
    ASSERT_NE(queue, nullptr);
    LONGLONG deadline = 0;
    std::uint64_t serial = 0;
    while (!queue->GetWaitState(&deadline, &serial))
        Sleep(1);
    EXPECT_EQ(deadline, -1);
    EXPECT_FALSE(queue->IsBlocked());  // it has work left: the lock's
    CWinThread* sender = CsStartThread(CsSendToProbe, &probe);
    ASSERT_NE(sender, nullptr);
    const LONGLONG start = RuntimeNowNs();
    Sleep(1000);
    EXPECT_GE(CsMsSince(start), 1000);
    EXPECT_EQ(probe.m_heldWhenAnswered.load(), -1);
    cs.Unlock();
    CsJoin(sender);
    EXPECT_EQ(probe.m_heldWhenAnswered.load(), 1);
    CsJoin(waiter);
    CloseHandle(probe.m_ready);
}

// Releases that come between a waiter's try and its wait are not lost, and
// the holds stay exclusive.
TEST(CriticalSection, UnderASimulatedClockContendersAllGetTheirTurns)
{
    CSimClockScope scope;
    SCsContenders contenders;
    CWinThread* threads[3];
    for (CWinThread*& thread : threads) {
        thread = CsStartThread(CsContend, &contenders);
        ASSERT_NE(thread, nullptr);
    }
    for (CWinThread* thread : threads)
        CsJoin(thread);
    EXPECT_EQ(contenders.total, 3 * 300);
}
