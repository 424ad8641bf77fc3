#pragma once
// The monotonic clock every runtime timeout, sleep and timer reads. The
// system clock is the default; tests install a CFakeClock and move time by
// hand, so rules measured in seconds run without waiting for them.
#include "platform/base/Types.h"

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};

class IClock {
public:
    virtual ~IClock() = default;
    // Nanoseconds on a monotonic scale with an arbitrary origin.
    virtual LONGLONG NowNs() const = 0;
    // TRUE when time moves only when told to; waits then sleep until the
    // clock is advanced instead of until a real deadline.
    virtual BOOL IsManual() const = 0;
    // A runtime wait is about to block its thread, which counts as waiting
    // from here on. Called with no runtime lock held: the clock may look at
    // every thread, and end this very wait by poking the thread's queue.
    virtual void OnThreadWaiting() {}
    // A runtime thread has left the thread table and is about to end.
    virtual void OnThreadEnding() {}
};

// Installs a clock for the whole process (null: back to the system clock).
// Returns the clock that was in use. Threads waiting at the time re-read it.
IClock* SetRuntimeClock(IClock* clock);
IClock* GetRuntimeClock();
// TRUE while a clock other than the system's is installed.
BOOL IsTestClockInstalled();
LONGLONG RuntimeNowNs();
// Wakes every thread blocked in a runtime wait, so that each looks at the
// clock again (for clocks that move by themselves).
void WakeRuntimeWaiters();

// The performance counter runs in nanoseconds.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
