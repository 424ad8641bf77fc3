#pragma once
// A recursive lock, as the editors' code expects of a critical section: the
// thread that holds it may take it again. It knows whether the calling
// thread holds it, so a code path that must never wait while holding it can
// say so.
//
// While a test clock is installed (SetRuntimeClock), a thread of the runtime
// that finds the lock taken waits for it in a runtime wait, so that a
// simulated clock counts it as waiting and can jump while the holder sleeps
// or reads under the lock. That wait serves nothing either (no sent
// messages). With the system clock it is a plain lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Types.h"

class CMessageQueue;

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock() { lock(); return TRUE; }
    BOOL Unlock() { unlock(); return TRUE; }
    BOOL TryLock() { return try_lock() ? TRUE : FALSE; }

    // For std::lock_guard / std::unique_lock.
    void lock()
    {
        if (!m_mutex.try_lock())
            LockContended();
        Entered();
    }
    void unlock()
    {
        // The depth is only touched by the holder, under the lock.
        const bool released = --m_depth == 0;
        if (released)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
        if (released) {
            // Pairs with the fence after a runtime waiter counts itself.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (m_runtimeWaiterCount.load(std::memory_order_relaxed) > 0)
                WakeRuntimeWaiters();
        }
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        Entered();
        return true;
    }

    // TRUE when the calling thread holds the lock (at any depth). Only the
    // holder writes its own id, so the answer about the caller is exact.
    BOOL IsHeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id() ? TRUE : FALSE;
    }

private:
    void Entered()
    {
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    void LockContended();
    void WakeRuntimeWaiters();

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
    // The queues of the threads waiting for the lock in a runtime wait (a
    // release pokes them), and their number, read by every release.
    std::mutex m_waitersMutex;
    std::vector<std::shared_ptr<CMessageQueue>> m_runtimeWaiters;
    std::atomic<int> m_runtimeWaiterCount{0};
};

// Holds a critical section for a scope; Unlock ends the hold early.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* cs, BOOL initialLock = FALSE) : m_cs(cs)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock()
    {
        if (m_cs && !m_locked) {
            m_cs->lock();
            m_locked = true;
        }
        return TRUE;
    }
    BOOL Unlock()
    {
        if (m_cs && m_locked) {
            m_cs->unlock();
            m_locked = false;
        }
        return TRUE;
    }
    BOOL IsLocked() const { return m_locked; }

private:
    CCriticalSection* m_cs;
    bool m_locked = false;
};
