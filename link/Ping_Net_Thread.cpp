#include "link/Ping_Net_Thread.h"

#include "link/Net_Socket.h"
#include "platform/base/Runtime.h"

CPing_Net_Thread::CPing_Net_Thread() = default;

CPing_Net_Thread::~CPing_Net_Thread()
{
    // Destroying a thread whose timer runs is a mistake of the caller; the
    // timer must not tick into a freed object.
    if (m_bTimerOn)
        StopTimer();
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
        socket->CheckReachable(&m_bTimerOn);
    m_bBusy = 0;
}

void CPing_Net_Thread::StopTimer()
{
    if (!m_bTimerOn)
        return;
    CTimerThread::StopTimer();
    while (m_bBusy)
        ::Sleep(50);
}
