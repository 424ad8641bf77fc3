#pragma once
// The reachability thread: a timer thread that runs the network client's
// reachability check whenever its timer ticks, so the slow check (a ping
// of up to 3 s) never runs on the user-interface thread that owns the timer.
#include <atomic>

#include "platform/base/TimerThread.h"

class CNet_Socket;

class CPing_Net_Thread : public CTimerThread {
public:
    CPing_Net_Thread();
    ~CPing_Net_Thread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Starts the timer (see CTimerThread::StartTimer); the check's pauses
    // run their full length again.
    UINT_PTR StartTimer(UINT elapseMs);
    // Stops the timer, ends the pause of a check under way at once and
    // waits (in 50 ms steps, woken as the check ends) while a check runs.
    void StopTimer();
    void OnTimer(WPARAM id) override;

    std::atomic<CNet_Socket*> m_pSocket{nullptr};
    std::atomic<int> m_bBusy{0};

private:
    // Set by a stop, cleared by a start: the check's pauses wait on it.
    HANDLE m_hStopped = nullptr;
    // Set each time a check ends: the stop's wait for a busy check.
    HANDLE m_hCheckEnded = nullptr;
};
