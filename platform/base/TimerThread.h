#pragma once
// A message-loop thread ticked by a timer without a window. The timer
// belongs to the thread that starts it (the user-interface thread), whose
// callback only finds this thread through a process-wide timer map and
// posts it WM_TIMER; the slow work of a tick (a ping, opening a device)
// runs here, never on the thread that owns the timer. A tick posted and not
// yet taken is not posted again, so ticks during slow work do not heap up.
#include <atomic>

#include "platform/base/WinThread.h"

class CTimerThread : public CWinThread {
public:
    CTimerThread() = default;
    // A running timer is stopped first: it must not tick into a freed object.
    ~CTimerThread() override;

    BOOL DispatchThreadMessageEx(MSG* msg) override;

    // On the thread that is to own the timer. A running timer of this
    // thread object is killed first. Returns the timer's identifier.
    UINT_PTR StartTimer(UINT elapseMs);
    // From any thread: no tick is posted afterwards (one already posted is
    // ignored by OnTimer's identifier test).
    void StopTimer();
    static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    // A tick on this thread; id is the timer's identifier at posting time.
    // Implementations clear m_bTickPending first.
    virtual void OnTimer(WPARAM id) = 0;

    std::atomic<int> m_bTimerOn{0};
    std::atomic<UINT_PTR> m_nTimerId{0};
    std::atomic<int> m_bTickPending{0};
};
