#include "shell/UpData_Thread.h"

#include "shell/QE305View.h"

UINT_PTR CUpData_Thread::StartTimer(UINT elapseMs)
{
    m_nTries = 0;
    m_bFirstAttempt = 0;
    return CTimerThread::StartTimer(elapseMs);
}

UINT_PTR CUpData_Thread::StartWithAttemptNow()
{
    const UINT_PTR id = StartTimer(kRetryMs);
    m_bFirstAttempt = 1;
    // A tick of this timer, at once: the ticks after it find it taken.
    m_bTickPending = 1;
    PostThreadMessage(WM_TIMER, id, 0);
    return id;
}

void CUpData_Thread::OnTimer(WPARAM id)
{
    m_bTickPending = 0;
    if (id != m_nTimerId || !m_bTimerOn || m_bAwaitingOwner)
        return;
    const BOOL first = m_bFirstAttempt.exchange(0);
    const BOOL last = !first && m_nTries >= kAttemptsBeforeLast;
    if (last)
        StopTimer();
    const BOOL opened = m_pView->OpenUpgradeTransport();
    if (opened)
        StopTimer();
    m_bConnected = opened;
    m_bOpenPending = opened;
    m_bAwaitingOwner = 1;
    if (!first)
        ++m_nTries;
    // A dialog gone meanwhile takes no post; whoever ends this thread closes
    // what the attempt opened.
    ::PostMessage(m_hOwner, WM_CONNECT_RESULT, first ? kFirstAttempt : last ? 0 : 1, opened);
}
