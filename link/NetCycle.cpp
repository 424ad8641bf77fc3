#include "link/NetCycle.h"

#include <vector>

#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/LinkOwner.h"
#include "link/LinkTrace.h"
#include "link/Net_Socket.h"
#include "link/SendDataQueue.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Runtime.h"
#include "platform/io/TcpSocket.h"

CNetCycle::CNetCycle(CKTVCommand& engine, CNet_Socket& socket, IChangeSource* changes,
                     const std::atomic<int>& linkRunning)
    : m_engine(engine), m_socket(socket), m_pChangeSource(changes), m_bLinkRunning(linkRunning)
{
}

void CNetCycle::NetCycle()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    g_linkCycleStart = now.QuadPart;
    if (NetWriteStep())
        NetReadStep();
}


void CNetCycle::Reconnect()
{
    m_socket.Close();
    // Stopped during the pause: the link is being closed, nothing to
    // connect again.
    if (PauseUnlessLinkStopped(kReconnectPauseMs))
        return;
    m_socket.Connect();
}

BOOL CNetCycle::NetWriteStep()
{
    if (m_engine.QueueNextChange(m_pChangeSource))
        return FALSE;
    // Kept between cycles: a frame costs no allocation once the largest
    // has been sent.
    std::vector<BYTE>& bytes = m_sendBytes;
    bytes.clear();
    BOOL longCommand = FALSE;
    {
        // The head is used under the queue lock and copied out: the send may
        // wait, and the user-interface thread must not wait with it.
        CSingleLock lock(&g_sendQueueLock, TRUE);
        CSendData* head = m_engine.GetHead();
        if (!head)
            return FALSE;  // the queue was cleared meanwhile
        // Firmware frames have their own cycle.
        if (head->GetIapStep() != 0)
            return FALSE;
        const int attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
        if (attempt > kMaxAttempts) {
            if (attempt == kMaxAttempts + 1) {
                g_netConnected = 0;
                ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 0);
            }
            return FALSE;
        }
        head->RewindWrite();
        m_engine.BeginExchange(head);
        if (head->GetData() && head->GetLength() > 0)
            bytes.assign(head->GetData(), head->GetData() + head->GetLength());
        longCommand = head->IsLongCommand() ? TRUE : FALSE;
    }
    TraceSentFrame(bytes.data(), static_cast<int>(bytes.size()));
    if (!m_socket.Send(bytes.data(), static_cast<int>(bytes.size()), 0)) {
        Reconnect();
        return FALSE;
    }
    if (longCommand) {
        // The module resets itself and answers nothing: wait it out, unless
        // the link is closed meanwhile (which ends the transfer too).
        if (PauseUnlessLinkStopped(kLongCommandWaitMs))
            return FALSE;
        g_bulkTransferActive = 0;
        if (PauseUnlessLinkStopped(kLongCommandTailMs))
            return FALSE;
        ::PostMessage(g_pMainViewWnd, WM_WIFI_DEFAULT_DONE, 0, 0);
        return FALSE;
    }
    return TRUE;
}

BOOL CNetCycle::NetReadStep()
{
    for (;;) {
        const int result = m_socket.Receive(&m_nNetRecvCount);
        // Stopped: the receive ended early, the processor did not fail.
        if (IsLinkStopRequested())
            return FALSE;
        if (result == WSAETIMEDOUT) {
            if (m_socket.IsOnDeviceSubnet()) {
                Reconnect();
                return FALSE;
            }
            g_netConnected = 0;
            ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 0);
            return TRUE;
        }
        if (m_engine.OnNetworkData(g_netRecvBuffer, m_nNetRecvCount))
            return TRUE;
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        const LONGLONG frequency = g_perfFrequency.load() > 0 ? g_perfFrequency.load() : 1;
        if ((now.QuadPart - g_linkCycleStart.load()) / frequency <= kReadLimitSeconds)
            continue;
        if (!m_bLinkRunning)
            return FALSE;
        if (m_socket.IsOnDeviceSubnet()) {
            Reconnect();
        } else {
            g_netConnected = 0;
            ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 2);
        }
        return FALSE;
    }
}

// ---- firmware mode ----

namespace {

}  // namespace

int CNetCycle::FirmwareRecvTimeoutMs(int step)
{
    switch (step) {
    case kStepApply: return 10000;
    case kStepStart: return 8000;
    case kStepMcuData: return 2000;
    case kStepDspRequest: return 50000;
    case kStepDspData: return 10000;
    case kStepDspEnd: return 8000;
    default: return 0;
    }
}

BOOL CNetCycle::Reachable() const
{
    return m_socket.m_bReachable.load() != 0 ? TRUE : FALSE;
}

void CNetCycle::GiveUp()
{
    // Clearing the flag parks the worker until the view stops it, so the
    // notice is not repeated every cycle.
    g_netConnected = 0;
    ::PostMessage(g_pMainViewWnd, WM_LINK_LOST, 0, 0);
}

void CNetCycle::SetUpgradeStatus(const char* chinese, const char* english)
{
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(g_chineseUi ? chinese : english);
}

void CNetCycle::NetFirmwareCycle()
{
    if (!Reachable()) {
        PauseUnlessLinkStopped(kUnreachableSleepMs);
        return;
    }
    g_linkCycleStart = CounterNow();
    if (NetFirmwareWriteStep())
        NetFirmwareReadStep();
}

BOOL CNetCycle::NetFirmwareWriteStep()
{
    if (!Reachable())
        return FALSE;
    BOOL empty;
    {
        CSingleLock lock(&g_sendQueueLock, TRUE);
        empty = m_engine.GetQueueCount() == 0;
    }
    if (empty && m_pOwner)
        m_pOwner->QueueNextFirmwareFrames();
    int step;
    {
        CSingleLock lock(&g_sendQueueLock, TRUE);
        CSendData* head = m_engine.GetHead();
        if (!head) {
            lock.Unlock();
            PauseUnlessLinkStopped(kEmptyQueueSleepMs);
            return FALSE;
        }
        step = head->GetIapStep();
        m_nIapStep = step;
        g_curIapStep = step;
        const int attempt = head->GetRetryCount() + 1;
        head->SetRetryCount(attempt);
        if (attempt > kMaxAttempts) {
            lock.Unlock();
            if (attempt == kMaxAttempts + 1) {
                TraceLinkEvent("firmware step %d: out of attempts", step);
                GiveUp();
            }
            return FALSE;
        }
        head->RewindWrite();
        // Sent anew: only a refusal of this sending ends its read early.
        head->SetResendFlag(0);
    }
    BYTE report[kHidReportSize];
    if (step == kStepKeepAlive) {
        report[0] = 0;
        for (int i = 1; i < kHidReportSize; ++i)
            report[i] = (i % 2) ? 0x43 : 0x11;
        const LONGLONG frequency = g_perfFrequency.load() > 0 ? g_perfFrequency.load() : 1;
        for (;;) {
            if (!m_socket.Send(report, kHidReportSize, 0)) {
                m_socket.Close();
                if (PauseUnlessLinkStopped(kResetPauseMs))
                    return FALSE;
                m_socket.Connect();
            }
            // Sent back to back: the stop is looked at between two reports.
            if (IsLinkStopRequested())
                return FALSE;
            SetUpgradeStatus("连接网络", "Connected NetWork");
            if ((CounterNow() - g_linkCycleStart.load()) * 1000 > static_cast<LONGLONG>(m_nKeepAliveMs) * frequency) {
                m_engine.PopHead();
                return FALSE;
            }
            if (!Reachable())
                return FALSE;
        }
    }
    for (;;) {
        {
            CSingleLock lock(&g_sendQueueLock, TRUE);
            CSendData* head = m_engine.GetHead();
            if (!head || !head->FillNextHidReport(report))
                return TRUE;
        }
        if (!m_socket.Send(report, kHidReportSize, 0)) {
            m_socket.Close();
            if (PauseUnlessLinkStopped(kSendFailPauseMs))
                return FALSE;
            if (Reachable()) {
                // Sent again from its first byte next cycle, as one more
                // attempt: a module that answers pings but refuses
                // connections must not hold the worker here.
                m_socket.Connect();
                CSingleLock lock(&g_sendQueueLock, TRUE);
                if (CSendData* head = m_engine.GetHead())
                    head->RewindWrite();
            } else {
                GiveUp();
            }
            return FALSE;
        }
        if (!Reachable())
            return FALSE;
    }
}

BOOL CNetCycle::NetFirmwareReadStep()
{
    const int step = m_nIapStep;
    if (step == kStepEnd) {
        // The device restarts with its new program and answers nothing.
        m_engine.FinishUpdate();
        return TRUE;
    }
    for (;;) {
        if (const int timeout = FirmwareRecvTimeoutMs(step); timeout > 0)
            m_socket.SetRecvTimeout(timeout);
        if (step == kStepDspRequest)
            SetUpgradeStatus("擦除中......", "Erasing......");
        if (!Reachable())
            return FALSE;
        int count = 0;
        const int result = m_socket.ReceiveChunk(&count);
        m_nNetRecvCount = count;
        // Stopped: the receive ended early, the step is neither answered
        // nor timed out.
        if (IsLinkStopRequested())
            return FALSE;
        BOOL reconnected = FALSE;
        if (result == WSAECONNRESET) {
            if (PauseUnlessLinkStopped(kResetPauseMs))
                return FALSE;
            if (Reachable()) {
                m_socket.Close();
                m_socket.Connect();
            } else {
                GiveUp();
            }
            return TRUE;
        }
        if (result == WSAETIMEDOUT) {
            if (!Reachable()) {
                GiveUp();
                return TRUE;
            }
            m_socket.Close();
            m_socket.Connect();
            reconnected = TRUE;
        }
        // A closed connection or another receive error: the frame stays at
        // the head and goes again next cycle, as one more attempt.
        if (count == 0 || (count < 0 && !reconnected))
            return FALSE;
        if (count > 0 && m_engine.OnNetworkData(g_netRecvBuffer, count))
            return TRUE;
        if (reconnected)
            return TRUE;
        // Refused: no answer follows, so the wait (50 s for the erase) ends
        // here and the next cycle sends the step again, as one more of its
        // attempts.
        if (HeadRefused()) {
            TraceLinkEvent("firmware step %d: refused", step);
            return FALSE;
        }
    }
}

BOOL CNetCycle::HeadRefused()
{
    CSingleLock lock(&g_sendQueueLock, TRUE);
    const CSendData* head = m_engine.GetHead();
    return head && head->GetResendFlag() ? TRUE : FALSE;
}
