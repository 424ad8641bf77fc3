#include "shell/UpData_Thread.h"

#include "shell/QE305View.h"

UINT_PTR CUpData_Thread::StartTimer(UINT elapseMs)
{
    m_nTries = 0;
    return CTimerThread::StartTimer(elapseMs);
}

void CUpData_Thread::OnTimer(WPARAM id)
{
    m_bTickPending = 0;
    if (id != m_nTimerId || !m_bTimerOn || m_bAwaitingOwner)
        return;
    const BOOL last = m_nTries >= kAttemptsBeforeLast;
    if (last)
        StopTimer();
    const BOOL opened = m_pView->OpenUpgradeTransport();
    if (opened)
        StopTimer();
    m_bConnected = opened;
    m_bOpenPending = opened;
    m_bAwaitingOwner = 1;
    ++m_nTries;
    // A dialog gone meanwhile takes no post; whoever ends this thread closes
    // what the attempt opened.
    ::PostMessage(m_hOwner, WM_CONNECT_RESULT, last ? 0 : 1, opened);
}
