/*
 * Performs one serial exchange per call on the link worker. It first lets the engine queue a
 * pending change and returns if one was queued, so the next call sends it. Otherwise it publishes
 * the head frame, wakes the monitor and sleeps until the exchange ends.
 */
#include "link/SerialCycle.h"

#include "link/CommLinkState.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/SendDataQueue.h"
#include "link/SerialPort.h"
#include "link/detail/SendQueueLock.h"
#include "model/SharedTexts.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Runtime.h"

CSerialCycle::CSerialCycle(CKTVCommand& engine, CSerialPort& port, IChangeSource* changes,
                           const std::atomic<int>& linkRunning)
    : m_engine(engine), m_port(port), m_pChangeSource(changes), m_bLinkRunning(linkRunning)
{
}

void CSerialCycle::IdleWait()
{
    // The stop event may be null, so it stands last and the count leaves it out.
    const HANDLE stop = g_linkStopEvent.load();
    const HANDLE ends[2] = {g_linkEvents[kLinkEventExit], stop};
    ::WaitForMultipleObjects(stop ? 2 : 1, ends, FALSE, kIdleWaitMs);
}

void CSerialCycle::FirmwareCycle()
{
    IdleWait();
}

void CSerialCycle::SerialCycle()
{
    // Nothing to talk to: a port that is shut or has failed answers nothing.
    if (!m_bLinkRunning || !m_port.IsMonitorAlive() || m_port.IsPortFailed()) {
        IdleWait();
        return;
    }
    // No change is sent while an upgrade runs.
    if (!g_upgradeInProgress && m_engine.QueueNextChange(m_pChangeSource))
        return;
    {
        CSingleLock lock(&g_sendQueueLock, TRUE);
        CSendData* head = m_engine.GetHead();
        if (!head)
            return;
        ResetSerialRxFlags();
        // Published before g_serialReplyDone is reset: the monitor signals an idle pass under this
        // same lock, so such a signal is already made and the reset clears it.
        g_serialCurrentFrame = head;
    }
    ::ResetEvent(g_serialReplyDone);
    ::SetEvent(g_serialEvents[kSerialEventWrite]);
    ::SetEvent(g_serialEvents[kSerialEventGo]);
    const HANDLE stop = g_linkStopEvent.load();
    const HANDLE ends[4] = {g_serialReplyDone, g_linkEvents[kLinkEventExit], m_port.PortFailedEvent(), stop};
    ::WaitForMultipleObjects(stop ? 4 : 3, ends, FALSE, INFINITE);
}
