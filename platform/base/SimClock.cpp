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
    while (m_looking.load() != 0)
        std::this_thread::yield();
}

LONGLONG CSimClock::NowNs() const
{
    return SteadyNs() + m_offset.load();
}

void CSimClock::OnThreadWaiting()
{
    // Counted, so the clock is not taken down under a look: a thread may
    // have found it installed just before the scope that owns it ended.
    m_looking.fetch_add(1);
    // The waiting thread looks itself; the clock's thread only where no
    // wait of another thread follows.
    if (TryJump() == ELook::kThreadEnding)
        PokeDriver();
    m_looking.fetch_sub(1);
}

void CSimClock::OnThreadEnding()
{
    PokeDriver();
}

void CSimClock::PokeDriver()
{
    {
        std::lock_guard lock(m_mutex);
        m_poked = true;
    }
    m_wake.notify_one();
}

void CSimClock::DriverLoop()
{
    // A thread that ends, or is ending when the last wait looks, pokes this
    // thread; a look without a poke catches anything else (a thread that
    // ended outside the runtime's threads, say). Such looks mostly find what
    // the last one found: each one in a row that neither a poke prompted nor
    // ended in a jump doubles the time to the next, up to kLongest, and the
    // next poke starts again at kShortest.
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
        const bool jumped = TryJump() == ELook::kJumped;
        lock.lock();
        period = poked || jumped ? kShortest : std::min(period * 2, kLongest);
    }
}

CSimClock::ELook CSimClock::TryJump()
{
    const auto queues = CHandleTable::Instance().AllThreads();
    // A thread that has left the table but not yet woken its joiners is
    // still busy: a joiner's time-out must not be jumped over meanwhile.
    if (CHandleTable::Instance().AnyThreadEnding())
        return ELook::kThreadEnding;
    if (queues.empty())
        return ELook::kWaitFollows;
    std::vector<std::uint64_t> serials(queues.size());
    LONGLONG earliest = -1;
    for (size_t i = 0; i < queues.size(); ++i) {
        LONGLONG deadline;
        if (!queues[i]->GetWaitState(&deadline, &serials[i]))
            return ELook::kWaitFollows;
        if (deadline >= 0 && (earliest < 0 || deadline < earliest))
            earliest = deadline;
    }
    if (earliest < 0)
        return ELook::kWaitFollows;
    // A thread that waits on a ready descriptor is about to wake; and bytes
    // sent over loopback may take a moment to arrive: look again after one
    // (unless the earliest wait ends by itself meanwhile).
    if (IsAnyDescriptorWaitedOn()) {
        constexpr LONGLONG kArrivalNs = 300000;
        if (IsAnyWaitedDescriptorReady() || earliest - NowNs() <= kArrivalNs)
            return ELook::kWaitFollows;
        std::this_thread::sleep_for(std::chrono::nanoseconds(kArrivalNs));
        if (IsAnyWaitedDescriptorReady())
            return ELook::kWaitFollows;
    }
    std::lock_guard jump(m_jumpMutex);
    // Nobody woke and waited again meanwhile, and no thread began to end:
    // all still wait. (A thread that woke looks again when it waits again;
    // a jump by another look meanwhile woke its due thread.)
    if (CHandleTable::Instance().AnyThreadEnding())
        return ELook::kThreadEnding;
    for (size_t i = 0; i < queues.size(); ++i) {
        LONGLONG deadline;
        std::uint64_t serial;
        if (!queues[i]->GetWaitState(&deadline, &serial) || serial != serials[i])
            return ELook::kWaitFollows;
    }
    const LONGLONG now = NowNs();
    if (earliest <= now)
        return ELook::kWaitFollows;  // that wait ends by itself
    m_offset.fetch_add(earliest - now);
    WakeAfterJump(queues, earliest);
    return ELook::kJumped;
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
