#pragma once
// A clock for long scenarios in tests and benchmarks: it runs with real
// time while any runtime thread works, and once every runtime thread is
// blocked in a runtime wait it jumps to the earliest deadline among those
// waits. Seconds of link time-outs and pacing then pass in a moment, and
// the order of events stays the order their deadlines give.
//
// It does not jump while a thread waits on a ready descriptor (DescriptorEvent.h).
//
// The thread that begins to wait looks itself, so the last one to wait
// makes the jump with no other thread woken in between: the thread whose
// deadline it reaches goes on at once when that is itself. A thread of the
// clock's own looks only where no wait follows (a thread has ended, or is
// ending) and, to be sure, now and then.
//
// Every thread that has used the runtime counts, so a test thread waits for
// the link through runtime waits (events, GetMessage, Sleep); a thread
// blocked outside the runtime keeps the clock at real time.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"

class CMessageQueue;

class CSimClock : public IClock {
public:
    CSimClock();
    ~CSimClock() override;
    CSimClock(const CSimClock&) = delete;
    CSimClock& operator=(const CSimClock&) = delete;

    LONGLONG NowNs() const override;
    BOOL IsManual() const override { return FALSE; }
    void OnThreadWaiting() override;
    void OnThreadEnding() override;

    // Simulated time skipped by jumps so far.
    LONGLONG SkippedNs() const { return m_offset.load(); }

private:
    // What a look found.
    enum class ELook {
        kJumped,
        // A thread works, is about to wake or has no jump to wait for: the
        // wait it begins next looks again.
        kWaitFollows,
        // A thread is ending: no wait of its follows, the clock's thread looks.
        kThreadEnding,
    };

    void DriverLoop();
    void PokeDriver();
    ELook TryJump();
    // Pokes the waiting threads after a jump to reached.
    static void WakeAfterJump(const std::vector<std::shared_ptr<CMessageQueue>>& queues, LONGLONG reached);

    std::atomic<LONGLONG> m_offset{0};
    // Held by a look from its last check to its jump: two threads that look
    // at once jump once.
    std::mutex m_jumpMutex;
    // Waiting threads looking now.
    std::atomic<int> m_looking{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_poked = false;
    bool m_stop = false;
    std::thread m_driver;
};

// Installs a simulated clock for a scope and puts the previous one back.
class CSimClockScope {
public:
    CSimClockScope() : m_previous(SetRuntimeClock(&m_clock)) {}
    ~CSimClockScope() { SetRuntimeClock(m_previous); }
    CSimClockScope(const CSimClockScope&) = delete;
    CSimClockScope& operator=(const CSimClockScope&) = delete;
    CSimClock& Clock() { return m_clock; }

private:
    CSimClock m_clock;
    IClock* m_previous;
};
