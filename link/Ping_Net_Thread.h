#pragma once
// The reachability thread: a message-loop thread that runs the network
// client's reachability check whenever its timer ticks. The timer has no
// window: it belongs to the thread that started it (the user-interface
// thread), whose callback only finds this thread through the process-wide
// timer map and posts it the tick, so the slow check (a ping of up to 3 s)
// never runs on the user-interface thread.
#include <atomic>

#include "platform/base/WinThread.h"

class CNet_Socket;

class CPing_Net_Thread : public CWinThread {
public:
    CPing_Net_Thread();
    ~CPing_Net_Thread() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL DispatchThreadMessageEx(MSG* msg) override;

    // On the thread that is to own the timer. A running timer of this
    // thread object is killed first. Returns the timer's identifier.
    UINT_PTR StartTimer(UINT elapseMs);
    // Stops the timer and waits (in 50 ms steps) while a check runs.
    void StopTimer();
    void OnTimer(WPARAM id);
    static void TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    std::atomic<CNet_Socket*> m_pSocket{nullptr};
    std::atomic<int> m_bTimerOn{0};
    std::atomic<int> m_bBusy{0};
    std::atomic<UINT_PTR> m_nTimerId{0};
    // A tick is posted and not yet taken: ticks during a check (which takes
    // a second or more) are not heaped up behind it.
    std::atomic<int> m_bTickPending{0};
};
