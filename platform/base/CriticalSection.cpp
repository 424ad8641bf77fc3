#include "platform/base/CriticalSection.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/MessageQueue.h"

void CCriticalSection::LockContended()
{
    // Threads outside the runtime, and every thread under the system clock,
    // block as usual: a thread that never used the runtime must not start
    // counting for a simulated clock here.
    if (!IsTestClockInstalled() || !CMessageQueue::HasCurrent()) {
        m_mutex.lock();
        return;
    }
    const std::shared_ptr<CMessageQueue> me = CMessageQueue::Current();
    {
        std::lock_guard hold(m_waitersMutex);
        m_runtimeWaiters.push_back(me);
        m_runtimeWaiterCount.fetch_add(1);
    }
    // Pairs with the fence in unlock: a release after a failed try sees the
    // count and pokes this thread; a poke after the counter was read ends
    // the wait at once, so a release between the try and the wait is kept.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (;;) {
        const std::uint64_t seen = me->Seq();
        if (m_mutex.try_lock())
            break;
        me->BlockForLock(seen);
    }
    std::lock_guard hold(m_waitersMutex);
    m_runtimeWaiters.erase(std::find(m_runtimeWaiters.begin(), m_runtimeWaiters.end(), me));
    m_runtimeWaiterCount.fetch_sub(1);
}

void CCriticalSection::WakeRuntimeWaiters()
{
    std::vector<std::shared_ptr<CMessageQueue>> waiters;
    {
        std::lock_guard hold(m_waitersMutex);
        waiters = m_runtimeWaiters;
    }
    // Every waiter tries again; those that lose the race wait on.
    for (const auto& waiter : waiters)
        waiter->Poke();
}
