#include "platform/base/HandleTable.h"

#include "platform/base/MessageQueue.h"

namespace {

// A thread's recent answers, by handle. A slot counts only while the table's
// epoch is the one it was filled at: no window removed or retargeted since,
// and handles are never reused, so its answer still holds.
struct SPeekSlot {
    std::uintptr_t handle = 0;
    std::uint64_t epoch = 0;
    IMessageTarget* target = nullptr;
    const CMessageQueue* owner = nullptr;
};
constexpr std::size_t kPeekSlots = 256;
thread_local SPeekSlot t_peek[kPeekSlots];

SPeekSlot& PeekSlot(std::uintptr_t handle)
{
    return t_peek[(handle >> 2) % kPeekSlots];
}

}  // namespace

CHandleTable& CHandleTable::Instance()
{
    // Never destroyed: threads may still post while the process ends.
    static CHandleTable* table = new CHandleTable;
    return *table;
}

HWND CHandleTable::AddWindow(IMessageTarget* target, std::shared_ptr<CMessageQueue> owner)
{
    if (!owner)
        return nullptr;
    std::unique_lock lock(m_mutex);
    // Handles are never reused, so a stale handle can never reach a new window.
    m_nextWindow += 4;
    const CMessageQueue* ownerQueue = owner.get();
    m_windows[m_nextWindow] = Entry{target, std::move(owner)};
    // The creating thread asks about its window next (is it still there
    // after each message of its creation): it has the answer already.
    PeekSlot(m_nextWindow) = SPeekSlot{m_nextWindow, m_epoch.load(std::memory_order_relaxed), target, ownerQueue};
    return reinterpret_cast<HWND>(m_nextWindow);
}

BOOL CHandleTable::RemoveWindow(HWND hwnd)
{
    std::unique_lock lock(m_mutex);
    const auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == m_windows.end())
        return FALSE;
    const std::shared_ptr<CMessageQueue> owner = it->second.owner;
    m_windows.erase(it);
    m_epoch.fetch_add(1, std::memory_order_release);
    owner->RemoveWindow(hwnd);
    return TRUE;
}

BOOL CHandleTable::Lookup(HWND hwnd, Entry& entry)
{
    std::shared_lock lock(m_mutex);
    const auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == m_windows.end())
        return FALSE;
    entry = it->second;
    return TRUE;
}

BOOL CHandleTable::Peek(HWND hwnd, IMessageTarget*& target, const CMessageQueue*& owner)
{
    const auto handle = reinterpret_cast<std::uintptr_t>(hwnd);
    const SPeekSlot& slot = PeekSlot(handle);
    if (slot.handle == handle && slot.epoch == m_epoch.load(std::memory_order_acquire)) {
        target = slot.target;
        owner = slot.owner;
        return TRUE;
    }
    return PeekInTable(handle, target, owner);
}

BOOL CHandleTable::PeekInTable(std::uintptr_t handle, IMessageTarget*& target, const CMessageQueue*& owner)
{
    std::shared_lock lock(m_mutex);
    const auto it = m_windows.find(handle);
    if (it == m_windows.end())
        return FALSE;
    // Read under the lock: every change that moves the epoch holds it
    // exclusively, so this epoch and this entry go together.
    SPeekSlot& slot = PeekSlot(handle);
    slot = SPeekSlot{handle, m_epoch.load(std::memory_order_relaxed), it->second.target, it->second.owner.get()};
    target = slot.target;
    owner = slot.owner;
    return TRUE;
}

BOOL CHandleTable::SetTarget(HWND hwnd, IMessageTarget* target)
{
    std::unique_lock lock(m_mutex);
    const auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == m_windows.end())
        return FALSE;
    it->second.target = target;
    m_epoch.fetch_add(1, std::memory_order_release);
    return TRUE;
}

BOOL CHandleTable::PostToWindow(const MSG& msg, bool input)
{
    std::shared_ptr<CMessageQueue> owner;
    {
        std::shared_lock lock(m_mutex);
        const auto it = m_windows.find(reinterpret_cast<std::uintptr_t>(msg.hwnd));
        if (it == m_windows.end())
            return FALSE;
        owner = it->second.owner;
        if (!(input ? owner->PostInput(msg, false) : owner->Post(msg, false)))
            return FALSE;
    }
    owner->Ring();  // the hook runs outside the table lock
    return TRUE;
}

DWORD CHandleTable::NewThreadId()
{
    std::lock_guard lock(m_threadsMutex);
    return ++m_nextThreadId;
}

void CHandleTable::RegisterThread(const std::shared_ptr<CMessageQueue>& queue)
{
    std::lock_guard lock(m_threadsMutex);
    m_threads[queue->ThreadId()] = queue;
}

void CHandleTable::UnregisterThread(DWORD threadId)
{
    std::shared_ptr<CMessageQueue> dropped;  // released outside the lock
    std::lock_guard lock(m_threadsMutex);
    const auto it = m_threads.find(threadId);
    if (it != m_threads.end()) {
        dropped = std::move(it->second);
        m_threads.erase(it);
    }
}

std::shared_ptr<CMessageQueue> CHandleTable::FindThread(DWORD threadId)
{
    std::lock_guard lock(m_threadsMutex);
    const auto it = m_threads.find(threadId);
    return it == m_threads.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CMessageQueue>> CHandleTable::AllThreads()
{
    std::lock_guard lock(m_threadsMutex);
    std::vector<std::shared_ptr<CMessageQueue>> all;
    all.reserve(m_threads.size());
    for (const auto& [id, queue] : m_threads)
        all.push_back(queue);
    return all;
}

UINT_PTR CHandleTable::NewTimerId()
{
    std::lock_guard lock(m_timersMutex);
    do {
        ++m_nextTimerId;
    } while (m_nextTimerId == 0 || m_timerOwners.count(m_nextTimerId));
    return m_nextTimerId;
}

void CHandleTable::SetTimerOwner(UINT_PTR id, const std::shared_ptr<CMessageQueue>& owner)
{
    std::lock_guard lock(m_timersMutex);
    m_timerOwners[id] = owner;
}

void CHandleTable::RemoveTimerOwner(UINT_PTR id)
{
    std::lock_guard lock(m_timersMutex);
    m_timerOwners.erase(id);
}

std::shared_ptr<CMessageQueue> CHandleTable::TimerOwner(UINT_PTR id)
{
    std::lock_guard lock(m_timersMutex);
    const auto it = m_timerOwners.find(id);
    return it == m_timerOwners.end() ? nullptr : it->second.lock();
}
