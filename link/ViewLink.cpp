#include "link/ViewLink.h"

#include <cassert>
#include <mutex>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/Net_Socket.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "platform/base/Runtime.h"
#include "platform/io/ProcessInfo.h"

namespace {

// Lost-link notices a stopped worker posted and the view has not read yet
// speak of a link that is gone: the next link must not end on them.
void DropLinkLostNotices()
{
    const HWND view = g_pMainViewWnd.load();
    if (!view)
        return;
    MSG msg;
    while (PeekMessage(&msg, view, WM_LINK_LOST, WM_LINK_LOST, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taken whatever the filter: put back for the loop it was for.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
}

}  // namespace

CViewLink::CViewLink(CReplyEngine* command, ILinkOwner* owner, const SLinkProfile& profile)
    : m_pCommand(command), m_pOwner(owner), m_profile(profile), m_claimTag(CurrentProcessTag())
{
}

CViewLink::~CViewLink()
{
    StopCommThread(FALSE);
    CloseUsbHandles();
    if (m_hDeviceNotify)
        UnregisterDeviceNotification(m_hDeviceNotify);
    if (m_hParked)
        CloseHandle(m_hParked);
    if (!m_bMadeEvents)
        return;
    for (HANDLE& event : g_linkEvents) {
        if (event) {
            CloseHandle(event);
            event = nullptr;
        }
    }
    if (g_linkStopEvent) {
        CloseHandle(g_linkStopEvent);
        g_linkStopEvent = nullptr;
    }
}

void CViewLink::SetClaimTag(const char* tag)
{
    m_claimTag = tag ? tag : "";
}

// ---- worker thread control (user-interface thread) ----

void CViewLink::StartCommThread()
{
    // The events are made once and reused: a link that connects and
    // disconnects all day must not pile them up.
    for (HANDLE& event : g_linkEvents) {
        if (!event) {
            event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
            m_bMadeEvents = TRUE;
        }
    }
    if (!g_linkStopEvent) {
        g_linkStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_bMadeEvents = TRUE;
    }
    if (!m_hParked)
        m_hParked = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_pCommThread = AfxBeginThread(&CViewLink::CommThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pCommThread)
        return;
    // Stopping waits on the thread's handle, so the object stays until then.
    m_pCommThread->m_bAutoDelete = FALSE;
    m_bCommThreadAlive = 1;
    m_bThreadRunning = 0;
}

void CViewLink::ResumeCommThread()
{
    if (m_pCommThread && !m_bThreadRunning)
        m_pCommThread->ResumeThread();
}

BOOL CViewLink::RunCommThread()
{
    g_firmwareOutdated = 0;
    m_bUsbFailureReported = 0;
    m_bUsbExchangeGivenUp = 0;
    if (m_profile.parkedWorker) {
        // The worker was made at the start: a link only wakes it, in the
        // mode the link is for.
        if (m_pCommThread) {
            SetEvent(g_linkEvents[g_upgradeInProgress ? kLinkEventFirmware : kLinkEventNormal]);
            ResumeCommThread();
        }
    } else if (!m_pCommThread) {
        StartCommThread();
        SetEvent(g_linkEvents[g_upgradeInProgress ? kLinkEventFirmware : kLinkEventNormal]);
        ResumeCommThread();
    }
    g_usbOpen = 1;
    m_bLinkRunning = 1;
    m_pOwner->OnCommThreadState(TRUE);
    return TRUE;
}

void CViewLink::StopCommThread(BOOL all)
{
    if (!m_pCommThread && !all)
        return;
    if (m_profile.parkedWorker && all) {
        if (ParkCommThread())
            EndLinkState();
        return;
    }
    if (CWinThread* thread = m_pCommThread) {
        // Exit first, then resume: a thread that suspended itself wakes to
        // the exit event rather than to the suspend event again. The stop
        // ends whatever the worker waits for, so it ends at once.
        SetEvent(g_linkEvents[kLinkEventExit]);
        SetEvent(g_linkStopEvent);
        if (GetThreadId(thread->m_hThread) == GetCurrentThreadId())
            return;  // the worker stopping itself ends at its next look at the events
        thread->ResumeThread();
        // Serves sent messages meanwhile (the engine's synchronous notice).
        WaitForSingleObject(thread->m_hThread, INFINITE);
        m_pCommThread = nullptr;
        delete thread;
        ResetEvent(g_linkEvents[kLinkEventExit]);
        ResetEvent(g_linkStopEvent);
    }
    if (!all)
        return;
    m_bCommThreadAlive = 0;
    m_bThreadRunning = 1;
    ResetLinkEvents();
    EndLinkState();
}

void CViewLink::ResetLinkEvents()
{
    for (HANDLE event : g_linkEvents) {
        if (event)
            ResetEvent(event);
    }
    if (g_linkStopEvent)
        ResetEvent(g_linkStopEvent);
}

BOOL CViewLink::ParkCommThread()
{
    CWinThread* thread = m_pCommThread;
    if (!thread)
        return TRUE;
    if (GetThreadId(thread->m_hThread) == GetCurrentThreadId()) {
        // The worker stopping itself parks at its next look at the events.
        ResetEvent(g_linkEvents[kLinkEventNormal]);
        ResetEvent(g_linkEvents[kLinkEventFirmware]);
        SetEvent(g_linkEvents[kLinkEventSuspend]);
        SetEvent(g_linkStopEvent);
        return FALSE;
    }
    // The worker's step takes the queue lock: parking while holding it
    // would wait for ever.
    assert(!g_sendQueueLock.IsHeldByCurrentThread());
    SetEvent(g_linkEvents[kLinkEventSuspend]);
    // The stop ends the pause, receive or read the worker is in, so it
    // parks at once; nothing here sleeps or looks again and again. The wait
    // serves messages sent to this thread, so a worker whose notice waits
    // on it finishes its step and parks.
    SetEvent(g_linkStopEvent);
    while (m_bThreadRunning)
        WaitForSingleObject(m_hParked, INFINITE);
    ResetLinkEvents();
    return TRUE;
}

void CViewLink::EndLinkState()
{
    g_usbOpen = 0;
    m_bLinkRunning = 0;
    DropLinkLostNotices();
    // No link: watch for the network device again.
    if (m_pNetSocket)
        m_pNetSocket->StartPingTimer();
    m_pOwner->OnCommThreadState(FALSE);
}

UINT CViewLink::CommThreadProc(LPVOID param)
{
    return static_cast<CViewLink*>(param)->CommThreadBody();
}

void CViewLink::IdleWait(DWORD ms)
{
    const HANDLE events[3] = {g_linkEvents[kLinkEventExit], g_linkEvents[kLinkEventSuspend], g_linkStopEvent};
    WaitForMultipleObjects(g_linkStopEvent ? 3 : 2, events, FALSE, ms);
}

template <class Cycle>
void CViewLink::NormalCycle(Cycle&& cycle)
{
    // No lock around the cycle: its waits (a reply, a reconnect) must never
    // keep the view's queue changes, and so the window, waiting.
    assert(!g_sendQueueLock.IsHeldByCurrentThread());
    cycle();
    m_pCommand->EndExchange();
}

UINT CViewLink::CommThreadBody()
{
    // The pause after each cycle is the protocol's pacing: nothing on top.
    SetPreciseTimedWaits();
    for (;;) {
        m_bCommThreadAlive = 1;
        m_bThreadRunning = 1;
        const DWORD woke = WaitForMultipleObjects(4, g_linkEvents, FALSE, kEventWaitMs);
        if (woke == WAIT_TIMEOUT || woke == WAIT_FAILED)
            continue;
        switch (woke - WAIT_OBJECT_0) {
        case kLinkEventExit:
            m_bCommThreadAlive = 0;
            return kThreadExitCode;
        case kLinkEventSuspend:
            m_bThreadRunning = 0;
            // A park it asked for itself leaves no stop behind to cut the
            // pauses of the next link short.
            ResetEvent(g_linkStopEvent);
            SetEvent(m_hParked);
            m_pCommThread->SuspendThread();
            break;
        case kLinkEventFirmware:
            if (g_firmwareUploadEnded) {
                ResetEvent(g_linkEvents[kLinkEventFirmware]);
                break;
            }
            if (g_connectionMode == 1 && g_usbOpen) {
                UsbFirmwareCycle();
            } else if (ILinkCycle* net = m_pNetworkCycle.load(); g_connectionMode == 2 && g_netConnected && net) {
                net->FirmwareCycle();
            } else {
                // No link to work on: wait rather than spin.
                IdleWait(kIdleSleepMs);
            }
            break;
        case kLinkEventNormal:
            // A given-up exchange waits here for the view's stop (a busy
            // window thread may take a while to get to the notice).
            if (g_upgradeCancelling || g_firmwareOutdated || m_bUsbExchangeGivenUp) {
                IdleWait(kIdleSleepMs);
                break;
            }
            if (g_connectionMode == 1) {
                NormalCycle([this] { UsbCycle(); });
            } else if (ILinkCycle* net = m_pNetworkCycle.load(); g_connectionMode == 2 && g_netConnected && net) {
                NormalCycle([net] { net->Cycle(); });
            } else if (ILinkCycle* serial = m_pSerialCycle.load(); g_connectionMode == 3 && serial) {
                serial->Cycle();
            } else {
                IdleWait(kIdleSleepMs);
                break;
            }
            PauseUnlessLinkStopped(m_profile.cyclePauseMs);
            break;
        default:
            break;
        }
    }
}
