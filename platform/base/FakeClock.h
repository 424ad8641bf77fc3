#pragma once
// A clock for tests: it stands still until advanced. Advancing wakes every
// runtime wait so that due timeouts, sleeps and timers fire on the threads
// that wait for them.
#include <atomic>

#include "platform/base/Clock.h"

class CFakeClock : public IClock {
public:
    // Starts at one hour, so that tick counts and "time since" sums are not 0.
    explicit CFakeClock(LONGLONG startNs = 3600LL * 1000000000LL) : m_now(startNs) {}

    LONGLONG NowNs() const override { return m_now.load(); }
    BOOL IsManual() const override { return TRUE; }

    void Advance(DWORD ms) { AdvanceNs(static_cast<LONGLONG>(ms) * 1000000LL); }
    void AdvanceNs(LONGLONG ns);

private:
    std::atomic<LONGLONG> m_now;
};

// Installs a fake clock for a scope and puts the previous one back.
class CFakeClockScope {
public:
    CFakeClockScope() : m_previous(SetRuntimeClock(&m_clock)) {}
    ~CFakeClockScope() { SetRuntimeClock(m_previous); }
    CFakeClockScope(const CFakeClockScope&) = delete;
    CFakeClockScope& operator=(const CFakeClockScope&) = delete;

    CFakeClock& Clock() { return m_clock; }
    void Advance(DWORD ms) { m_clock.Advance(ms); }

private:
    CFakeClock m_clock;
    IClock* m_previous;
};
