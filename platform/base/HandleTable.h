#pragma once
// The process-wide tables behind the handles: windows (handle -> target and
// owning thread's queue), live threads (id -> queue) and thread timers
// (id -> owning queue). Lock order: this table, then a queue; the thread and
// timer maps are leaves.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/Messages.h"

class CMessageQueue;
class IMessageTarget;

class CHandleTable {
public:
    struct Entry {
        IMessageTarget* target = nullptr;
        std::shared_ptr<CMessageQueue> owner;
    };

    static CHandleTable& Instance();

    HWND AddWindow(IMessageTarget* target, std::shared_ptr<CMessageQueue> owner);
    BOOL RemoveWindow(HWND hwnd);
    BOOL Lookup(HWND hwnd, Entry& entry);
    // The window's target and owner without taking a share of the owner:
    // the owner only to compare with the caller's own queue, the target only
    // to call on its owner's thread. Answered from a small cache of the
    // calling thread's while no window has been removed or retargeted since.
    BOOL Peek(HWND hwnd, IMessageTarget*& target, const CMessageQueue*& owner);
    BOOL SetTarget(HWND hwnd, IMessageTarget* target);
    // Queues on the owner under the table lock, so a window destroyed
    // meanwhile never receives it. FALSE when the window or thread is gone.
    BOOL PostToWindow(const MSG& msg, bool input);

    DWORD NewThreadId();
    void RegisterThread(const std::shared_ptr<CMessageQueue>& queue);
    void UnregisterThread(DWORD threadId);
    std::shared_ptr<CMessageQueue> FindThread(DWORD threadId);
    std::vector<std::shared_ptr<CMessageQueue>> AllThreads();
    // A thread between leaving the table and waking its joiners: counted, so
    // that a clock that jumps when every thread waits waits for it too.
    void BeginThreadEnd() { m_threadsEnding.fetch_add(1); }
    void FinishThreadEnd() { m_threadsEnding.fetch_sub(1); }
    bool AnyThreadEnding() const { return m_threadsEnding.load() != 0; }

    UINT_PTR NewTimerId();
    void SetTimerOwner(UINT_PTR id, const std::shared_ptr<CMessageQueue>& owner);
    void RemoveTimerOwner(UINT_PTR id);
    std::shared_ptr<CMessageQueue> TimerOwner(UINT_PTR id);

private:
    // Room for the windows of a few pages from the start: no rehashing
    // while an editor builds them.
    CHandleTable() { m_windows.reserve(1024); }
    // Peek's answer from the table, kept in the calling thread's cache.
    [[gnu::noinline]] BOOL PeekInTable(std::uintptr_t handle, IMessageTarget*& target, const CMessageQueue*& owner);

    std::shared_mutex m_mutex;
    std::unordered_map<std::uintptr_t, Entry> m_windows;
    // Changed (under the lock) whenever an entry is removed or retargeted:
    // what a thread's cache holds from before is stale then.
    std::atomic<std::uint64_t> m_epoch{1};
    std::uintptr_t m_nextWindow = 0x10000;

    std::mutex m_threadsMutex;
    std::unordered_map<DWORD, std::shared_ptr<CMessageQueue>> m_threads;
    DWORD m_nextThreadId = 1000;
    std::atomic<int> m_threadsEnding{0};

    std::mutex m_timersMutex;
    std::unordered_map<UINT_PTR, std::weak_ptr<CMessageQueue>> m_timerOwners;
    UINT_PTR m_nextTimerId = 0x7F00;
};
