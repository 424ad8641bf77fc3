#include "platform/base/SimClock.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/HandleTable.h"
#include "platform/base/MessageQueue.h"

namespace {

LONGLONG SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CSimClock::CSimClock() : m_driver([this] { DriverLoop(); }) {}

CSimClock::~CSimClock()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_driver.join();
}

LONGLONG CSimClock::NowNs() const
{
    return SteadyNs() + m_offset.load();
}

void CSimClock::OnThreadWaiting()
{
    {
        std::lock_guard lock(m_mutex);
        m_poked = true;
    }
    m_wake.notify_one();
}

void CSimClock::DriverLoop()
{
    // Waits announce themselves; a look without one catches a wait whose
    // announcement came while the others were still busy, or a thread that
    // has since ended. Such looks mostly find what the last one found: each
    // one in a row that neither a poke prompted nor ended in a jump doubles
    // the time to the next, up to kLongest, and the next poke starts again
    // at kShortest.
    constexpr auto kShortest = std::chrono::milliseconds(1);
    constexpr auto kLongest = std::chrono::milliseconds(16);
    auto period = kShortest;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const bool poked = m_wake.wait_for(lock, period, [this] { return m_poked || m_stop; });
        if (m_stop)
            break;
        m_poked = false;
        lock.unlock();
        // Let a thread that is about to wake from a pending poke run first.
        std::this_thread::yield();
        const BOOL jumped = TryJump();
        lock.lock();
        period = poked || jumped ? kShortest : std::min(period * 2, kLongest);
    }
}

BOOL CSimClock::TryJump()
{
    const auto queues = CHandleTable::Instance().AllThreads();
    // A thread that has left the table but not yet woken its joiners is
    // still busy: a joiner's time-out must not be jumped over meanwhile.
    if (queues.empty() || CHandleTable::Instance().AnyThreadEnding())
        return FALSE;
    std::vector<std::uint64_t> serials(queues.size());
    LONGLONG earliest = -1;
    for (size_t i = 0; i < queues.size(); ++i) {
        LONGLONG deadline;
        if (!queues[i]->GetWaitState(&deadline, &serials[i]))
            return FALSE;
        if (deadline >= 0 && (earliest < 0 || deadline < earliest))
            earliest = deadline;
    }
    if (earliest < 0)
        return FALSE;
    // A thread that waits on a ready descriptor is about to wake; and bytes
    // sent over loopback may take a moment to arrive: look again after one.
    if (IsAnyDescriptorWaitedOn()) {
        if (IsAnyWaitedDescriptorReady())
            return FALSE;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (IsAnyWaitedDescriptorReady())
            return FALSE;
    }
    // Nobody woke and waited again meanwhile, and no thread began to end:
    // all still wait.
    if (CHandleTable::Instance().AnyThreadEnding())
        return FALSE;
    for (size_t i = 0; i < queues.size(); ++i) {
        LONGLONG deadline;
        std::uint64_t serial;
        if (!queues[i]->GetWaitState(&deadline, &serial) || serial != serials[i])
            return FALSE;
    }
    const LONGLONG now = NowNs();
    if (earliest <= now)
        return FALSE;  // that wait ends by itself
    m_offset.fetch_add(earliest - now);
    WakeAfterJump(queues, earliest);
    return TRUE;
}

void CSimClock::WakeAfterJump(const std::vector<std::shared_ptr<CMessageQueue>>& queues, LONGLONG reached)
{
    // The threads whose deadline the jump reached go first: the time the
    // others take to look again would otherwise run on the clock before
    // the due ones wake. A thread that waits with no deadline (for an
    // object, a message or a lock) has no time to look at again and is left
    // alone; one that is not waiting any more is poked as before.
    std::vector<CMessageQueue*> later;
    later.reserve(queues.size());
    for (const auto& queue : queues) {
        LONGLONG deadline;
        std::uint64_t serial;
        const BOOL waiting = queue->GetWaitState(&deadline, &serial);
        if (waiting && deadline >= 0 && deadline <= reached)
            queue->Poke();
        else if (!waiting || deadline >= 0)
            later.push_back(queue.get());
    }
    for (CMessageQueue* queue : later)
        queue->Poke();
}
