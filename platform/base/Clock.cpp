/*
 * Supplies time to the runtime from one replaceable clock held in an atomic pointer. The counter
 * and tick functions all derive from RuntimeNowNs, so replacing the clock moves them together.
 * Replacing or advancing it also pokes the runtime's threads.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>

#include "platform/base/FakeClock.h"
#include "platform/base/HandleTable.h"
#include "platform/base/MessageQueue.h"

namespace {

class CSystemClock : public IClock {
public:
    LONGLONG NowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    BOOL IsManual() const override { return FALSE; }
};

CSystemClock g_systemClock;
std::atomic<IClock*> g_clock{&g_systemClock};

// Every waiting thread recomputes its deadline against the clock.
void WakeAllThreads()
{
    for (const auto& queue : CHandleTable::Instance().AllThreads())
        queue->Poke();
}

}  // namespace

// The pointer is swapped before the wake, so woken threads read the new clock. The system clock is
// reported as null, so passing the result back restores the earlier state. The clock is not owned
// and must outlive its installation.
IClock* SetRuntimeClock(IClock* clock)
{
    IClock* previous = g_clock.exchange(clock ? clock : &g_systemClock);
    WakeAllThreads();
    return previous == &g_systemClock ? nullptr : previous;
}

void WakeRuntimeWaiters()
{
    WakeAllThreads();
}

IClock* GetRuntimeClock()
{
    return g_clock.load();
}

BOOL IsTestClockInstalled()
{
    return g_clock.load() != &g_systemClock ? TRUE : FALSE;
}

LONGLONG RuntimeNowNs()
{
    return g_clock.load()->NowNs();
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = RuntimeNowNs();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

// Wraps to 0 after about 49.7 days; 2,500,000 ns reads as 2.
DWORD GetTickCount()
{
    return static_cast<DWORD>(RuntimeNowNs() / 1000000LL);
}

ULONGLONG GetTickCount64()
{
    return static_cast<ULONGLONG>(RuntimeNowNs() / 1000000LL);
}

// Zero or negative steps leave time unchanged but still wake the threads.
void CFakeClock::AdvanceNs(LONGLONG ns)
{
    if (ns > 0)
        m_now.fetch_add(ns);
    WakeAllThreads();
}
