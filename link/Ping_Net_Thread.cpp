#include "link/Ping_Net_Thread.h"

#include "link/Net_Socket.h"
#include "platform/base/Runtime.h"

CPing_Net_Thread::CPing_Net_Thread()
    : m_hStopped(::CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hCheckEnded(::CreateEvent(nullptr, FALSE, FALSE, nullptr))
{
}

CPing_Net_Thread::~CPing_Net_Thread()
{
    // Destroying a thread whose timer runs is a mistake of the caller; the
    // timer must not tick into a freed object.
    if (m_bTimerOn)
        StopTimer();
    ::CloseHandle(m_hStopped);
    ::CloseHandle(m_hCheckEnded);
}

BOOL CPing_Net_Thread::InitInstance()
{
    // The timer fields start cleared with the object: clearing them here
    // could wipe a timer the creating thread started before this ran.
    return TRUE;
}

int CPing_Net_Thread::ExitInstance()
{
    return CWinThread::ExitInstance();
}

void CPing_Net_Thread::OnTimer(WPARAM id)
{
    // Busy first, then the flag: a stop that clears the flag after this
    // test finds busy set and waits for the check.
    m_bBusy = 1;
    m_bTickPending = 0;
    CNet_Socket* socket = m_pSocket;
    if (id == m_nTimerId && m_bTimerOn && socket)
        socket->CheckReachable(&m_bTimerOn, m_hStopped);
    m_bBusy = 0;
    ::SetEvent(m_hCheckEnded);
}

UINT_PTR CPing_Net_Thread::StartTimer(UINT elapseMs)
{
    // Cleared before the timer runs: no check of this timer starts with it
    // set. A check of a timer stopped earlier has ended (the stop waited).
    ::ResetEvent(m_hStopped);
    return CTimerThread::StartTimer(elapseMs);
}

void CPing_Net_Thread::StopTimer()
{
    if (!m_bTimerOn)
        return;
    CTimerThread::StopTimer();
    // After the flag is cleared: a check that found it set and is about to
    // pause finds the event set and does not pause at all. The window then
    // waits for no pause of the check, only for a ping under way.
    ::SetEvent(m_hStopped);
    while (m_bBusy)
        ::WaitForSingleObject(m_hCheckEnded, 50);
}
