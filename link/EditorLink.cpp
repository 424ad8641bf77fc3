/*
 * Opens, starts and closes the link to the processor over USB, the network or a serial port, with
 * g_connectionMode (1, 2 or 3, and 0 for none) choosing the branch. A connect opens the transport
 * and then runs the worker; a close stops the worker before CloseByMode shuts the transport. Two
 * steps end later: a network connect runs on its own thread and posts a notice for
 * FinishNetworkConnect, and Disconnect leaves its close to a timer. Ordinary connects therefore
 * finish a waiting close first. Upgrades keep opening the transport apart from the window work, so
 * that retries can open it on another thread.
 */
#include "link/EditorLink.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/LinkTrace.h"
#include "link/SendDataQueue.h"
#include "link/StatusText.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

CEditorLink::CEditorLink(ILinkForm* form, CNet_Socket::SServices netServices, const SLinkProfile& profile,
                         CReplyEngine* engine)
    // The core keeps only the engine's address until the worker runs.
    : CLinkCore(form, profile, engine ? engine : &m_command), m_netSocket(std::move(netServices))
{
    m_worker.SetNetSocket(&m_netSocket);
    m_command.SetClearsLastRoles(profile.clearLastRolesOnReply);
    m_pEngine->SetExchangeGuard(profile.guardedExchanges);
}

namespace {

// The links whose close waits, by the thread timer that makes it.
std::mutex g_closeTimersMutex;
// A thread timer's callback is given only the timer's id, so this map leads from the id back to
// the link.
std::map<UINT_PTR, CEditorLink*> g_closeTimers;

}  // namespace

CEditorLink::~CEditorLink()
{
    // The timer goes first, with its map entry, so that a late tick cannot find a link that is
    // being destroyed. The waiting close itself is dropped, not made.
    ForgetCloseTimer();
    // This also ends the connect thread, which waits on m_hConnectStop, so the handle may be
    // closed only afterwards.
    StopWorker();
    if (m_hConnectStop)
        ::CloseHandle(m_hConnectStop);
    // The core's worker outlives what is made here.
    m_worker.SetNetworkCycle(nullptr);
    m_worker.SetSerialCycle(nullptr);
    m_worker.SetNetSocket(nullptr);
}

void CEditorLink::StopWorker()
{
    // A connect under way uses m_netSocket and this object from its own thread, so it is ended
    // before anything else is taken down.
    StopPendingConnect();
    m_worker.StopCommThread(FALSE);
    m_serialPort.ShutdownPort();
}

void CEditorLink::SetChangeSource(IChangeSource* source)
{
    CLinkCore::SetChangeSource(source);
    if (m_worker.m_pCommThread)
        return;
    // The worker lets go of the old cycle before the assignment below destroys it, and so never
    // holds a pointer to a dead one. The network cycle is exchanged in the same order.
    m_worker.SetSerialCycle(nullptr);
    m_pSerialCycle = std::make_unique<CSerialCycle>(m_command, m_serialPort, source, m_worker.m_bLinkRunning);
    m_worker.SetSerialCycle(m_pSerialCycle.get());
    m_worker.SetNetworkCycle(nullptr);
    m_pNetCycle = std::make_unique<CNetCycle>(m_command, m_netSocket, source, m_worker.m_bLinkRunning);
    m_pNetCycle->SetFirmwareSource(this);
    m_worker.SetNetworkCycle(m_pNetCycle.get());
}

void CEditorLink::Teardown()
{
    StopPendingConnect();
    // Unlike the destructor, this carries out a waiting close instead of dropping it.
    FinishPendingClose();
    StopWorker();
    m_worker.ReleaseUsbPath();
    m_netSocket.StopPing(FALSE);
}

// ---- connecting and closing ----

void CEditorLink::Disconnect()
{
    // There is room for one timer only: a second Disconnect within the pause would overwrite
    // m_nCloseTimer and leave the first timer running.
    FinishPendingClose();
    if (IsConnectPending()) {
        // Nothing was open yet: nothing waits to be closed.
        StopPendingConnect();
        return;
    }
    m_worker.StopCommThread(TRUE);
    // Nothing is in step with the processor or being transferred any more.
    g_deviceConnected = 0;
    g_bulkTransferActive = 0;
    // The device is left alone a moment before it is closed; the window
    // does not wait for that.
    m_nCloseTimer = ::SetTimer(nullptr, 0, kDisconnectPauseMs, &CEditorLink::OnCloseTimer);
    // SetTimer returns 0 on failure, the same value that means no close is waiting. The link is
    // then closed at once, without the pause.
    if (!m_nCloseTimer) {
        CloseByMode();
        return;
    }
    // The timer fires through this thread's message loop, so its callback cannot run before the
    // entry is in the map.
    std::lock_guard lock(g_closeTimersMutex);
    g_closeTimers[m_nCloseTimer] = this;
}

void CEditorLink::ForgetCloseTimer()
{
    if (!m_nCloseTimer)
        return;
    ::KillTimer(nullptr, m_nCloseTimer);
    std::lock_guard lock(g_closeTimersMutex);
    g_closeTimers.erase(m_nCloseTimer);
    m_nCloseTimer = 0;
}

void CEditorLink::FinishPendingClose()
{
    if (!m_nCloseTimer)
        return;
    // A thread timer repeats until it is killed, so forgetting it first makes the close happen
    // once. A nested call also finds nothing left to finish.
    ForgetCloseTimer();
    // A link started meanwhile (by a way that does not ask for this first)
    // is not closed for the one before.
    if (!m_worker.m_bLinkRunning)
        CloseByMode();
}

void CALLBACK CEditorLink::OnCloseTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // KillTimer does not remove a tick that is already queued, so an id can arrive after its link
    // has forgotten it. The link then stays null and no object is touched.
    CEditorLink* link = nullptr;
    {
        // The lock ends with this block because FinishPendingClose takes the same mutex again
        // through ForgetCloseTimer; holding it across the call would deadlock.
        std::lock_guard lock(g_closeTimersMutex);
        if (const auto found = g_closeTimers.find(id); found != g_closeTimers.end())
            link = found->second;
    }
    if (link)
        link->FinishPendingClose();
    else
        ::KillTimer(nullptr, id);
}

void CEditorLink::ShowConnectFailed()
{
    // Modes 0 and 3 show nothing, so callers must ask for the prompt before they clear the mode.
    if (g_connectionMode == 1)
        ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
    else if (g_connectionMode == 2)
        ShowPrompt(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn, kPromptConnect);
}

void CEditorLink::OnLinkLost()
{
    // The notice is posted and may arrive after the link was closed in another way; it must not
    // then prompt or close anything.
    if (!m_worker.m_bLinkRunning)
        return;
    TraceLinkEvent("link lost");
    m_worker.StopCommThread(TRUE);
    if (g_upgradeInProgress) {
        g_upgradeInProgress = 0;
        ShowPrompt(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn, kPromptUpgrade);
        SetUpgradeStatus(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn);
    }
    g_upgradeInProgress = 0;
    // Comes before CloseByMode, because closing a network link sets the mode to 0 and the prompt
    // would be lost.
    ShowConnectFailed();
    CloseByMode();
    EmptyQueue();
}

void CEditorLink::OnFirmwareOutdated()
{
    if (m_worker.m_bLinkRunning) {
        m_worker.StopCommThread(TRUE);
        // Kept because CloseByMode clears the mode of a network link, and the test below still
        // needs it.
        const int mode = g_connectionMode;
        CloseByMode();
        // A network link's serial port goes too (when none is open, this
        // only clears what the close cleared already).
        if (mode == 2)
            CloseSerialLink();
    }
    ShowPrompt(g_msgFirmwareOutdatedCn, g_msgFirmwareOutdatedEn, kPromptUpgrade);
}

void CEditorLink::AbortUpgrade()
{
    g_upgradeCancelling = 1;
    if (m_worker.m_bLinkRunning) {
        m_worker.StopCommThread(TRUE);
        CloseByMode();
    }
    g_upgradeInProgress = 0;
    ShowPrompt(g_msgUpgradeAbortedCn, g_msgUpgradeAbortedEn, kPromptUpgrade);
    g_upgradeCancelling = 0;
}

void CEditorLink::OnUpgradeDone()
{
    // OnLinkLost and AbortUpgrade both clear this flag, so an end notice that arrives after either
    // of them stops here.
    if (!g_upgradeInProgress)
        return;
    m_worker.StopCommThread(TRUE);
    g_upgradeInProgress = 0;
    CloseByMode();
    ShowPrompt("更新完成", "Update successfully", kPromptConnect);
    g_firmwareFinished = 1;
}

BOOL CEditorLink::CloseOnConnectKey()
{
    g_waitSystemAck = 0;
    // When only a waiting close was left from an earlier press, it is made here and the result is
    // FALSE, so this press can already offer a new connection.
    FinishPendingClose();
    if (!m_worker.m_bLinkRunning && !IsConnectPending())
        return FALSE;
    Disconnect();
    return TRUE;
}

std::vector<CString> CEditorLink::FreeUsbPaths()
{
    m_worker.EnumerateHidDevices();
    std::vector<CString> paths;
    {
        // The list is copied so that g_usbDeviceLock is not held while the claims are tested.
        std::lock_guard lock(g_usbDeviceLock);
        paths = g_usbDevicePaths;
    }
    std::vector<CString> free;
    for (const CString& path : paths) {
        if (m_worker.IsUsbPathFree(path.GetString()))
            free.push_back(path);
    }
    return free;
}

void CEditorLink::ConnectUsb()
{
    FinishPendingClose();
    g_connectionMode = 1;
    if (ConnectUsbDevice()) {
        StartUsbLink();
        return;
    }
    ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
    // No link: a later network connect or device arrival must not find a
    // mode set.
    g_connectionMode = 0;
}

void CEditorLink::ConnectUsbChoice(const char* path)
{
    FinishPendingClose();
    if (!path || !ConnectUsbPath(path))
        ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
}

void CEditorLink::ConnectByMode(HWND notifyWnd, const std::function<void()>& firstRequests)
{
    FinishPendingClose();
    if (g_connectionMode == 1) {
        if (!ConnectUsbDevice()) {
            ShowConnectFailed();
            return;
        }
        m_nTransferCount = 0;
        m_worker.m_bLinkRunning = 1;
        m_command.SetNotifyWnd(notifyWnd);
        if (firstRequests)
            RunQueued(firstRequests);
        std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
        m_worker.RunCommThread();
    } else if (g_connectionMode == 2) {
        ConnectNetwork(notifyWnd);
        m_worker.RunCommThread();
    }
}

BOOL CEditorLink::ConnectNetwork(HWND notifyWnd, BOOL stopChecks)
{
    FinishPendingClose();
    // A waiting close has been made by now, which clears mode 2, so a network link just
    // disconnected does not block its own reconnect.
    if (g_connectionMode != 0 || IsConnectPending())
        return FALSE;
    g_connectionMode = 2;
    // The event is made once, with manual reset, and reused. StopPendingConnect leaves it set, and
    // without the reset the next attempt would be cut short at once.
    if (!m_hConnectStop)
        m_hConnectStop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    else
        ::ResetEvent(m_hConnectStop);
    m_connectNotify = notifyWnd;
    m_bConnectStopsChecks = stopChecks;
    // Tells the notices of successive attempts apart. If attempt 1 is stopped after posting its
    // notice and attempt 2 begins, that notice still carries 1 and FinishNetworkConnect ignores
    // it.
    ++m_nConnectAttempt;
    // The ping and the connect can take seconds: not on the window's thread.
    if (m_hConnectStop)
        m_pConnectThread =
            AfxBeginThread(&CEditorLink::ConnectThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    // Null when either the event or the thread could not be made; the mode set above is then taken
    // back so that later connects are not refused.
    if (!m_pConnectThread) {
        TraceLinkEvent("network link refused: no thread to connect on");
        ShowPrompt(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn, kPromptConnect);
        g_connectionMode = 0;
        return FALSE;
    }
    // Waited for when its notice is taken or the connect is stopped.
    m_pConnectThread->m_bAutoDelete = FALSE;
    TraceLinkEvent("network link connecting");
    // The thread was created suspended so that m_bAutoDelete is off before it can end; otherwise
    // it might delete its object while this one still points to it.
    m_pConnectThread->ResumeThread();
    return TRUE;
}

UINT CEditorLink::ConnectThreadProc(LPVOID param)
{
    auto* self = static_cast<CEditorLink*>(param);
    // What the notice needs is read before it goes: the window's thread
    // may start another attempt once it has it.
    const HWND notify = self->m_connectNotify;
    const WPARAM attempt = self->m_nConnectAttempt;
    const BOOL opened = self->m_netSocket.m_bReachable && self->m_netSocket.Connect(self->m_hConnectStop);
    ::PostMessage(notify, WM_NET_CONNECT_DONE, attempt, opened ? 1 : 0);
    return 0;
}

BOOL CEditorLink::FinishNetworkConnect(WPARAM attempt, LPARAM opened)
{
    // The pointer is null once the connect was stopped, and the number differs once a newer one
    // was started; either way the notice is stale.
    if (!m_pConnectThread || attempt != m_nConnectAttempt)
        return FALSE;
    // The thread posted its notice last: it has ended or is about to.
    ::WaitForSingleObject(m_pConnectThread->m_hThread, INFINITE);
    delete m_pConnectThread;
    m_pConnectThread = nullptr;
    if (opened && g_connectionMode == 2) {
        m_command.SetNotifyWnd(m_connectNotify);
        EmptyQueue();
        m_nTransferCount = 0;
        m_worker.m_bLinkRunning = 1;
        {
            // Both steps are taken under g_sendQueueLock, so whoever holds that lock sees either
            // neither of them or both.
            std::lock_guard lock(g_sendQueueLock);
            g_netConnected = 1;
            OnLinkOpening();
        }
        TraceLinkEvent("network link opened");
        m_worker.RunCommThread();
        ShowLinkState(TRUE);
        if (m_bConnectStopsChecks)
            ::PostMessage(m_connectNotify, WM_STOP_PING, 0, 0);
        return TRUE;
    }
    TraceLinkEvent("network link refused");
    ShowPrompt(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn, kPromptConnect);
    g_connectionMode = 0;
    return FALSE;
}

void CEditorLink::StopPendingConnect()
{
    if (!m_pConnectThread)
        return;
    // The ping and the connect wait on this event: the thread ends at once.
    ::SetEvent(m_hConnectStop);
    ::WaitForSingleObject(m_pConnectThread->m_hThread, INFINITE);
    // With m_bAutoDelete off the object must be deleted here. Clearing the pointer also makes
    // FinishNetworkConnect ignore a notice that is already posted.
    delete m_pConnectThread;
    m_pConnectThread = nullptr;
    // A connection made just before the stop is not kept.
    m_netSocket.Close();
    TraceLinkEvent("network connect stopped");
    if (g_connectionMode == 2)
        g_connectionMode = 0;
}

void CEditorLink::DisconnectNetwork()
{
    StopPendingConnect();
    m_netSocket.Close();
    m_worker.m_bLinkRunning = 0;
    g_bulkTransferActive = 0;
    g_deviceConnected = 0;
    TraceLinkEvent("network link closed");
    OnLinkClosed(2);
    g_connectionMode = 0;
    ClearNetLinkFlags();
}

BOOL CEditorLink::CloseSerialLink()
{
    // A port that does not shut down leaves the link marked as running. On success
    // g_connectionMode is left as it was, unlike in DisconnectNetwork.
    if (!m_serialPort.ShutdownPort())
        return FALSE;
    m_worker.m_bLinkRunning = 0;
    g_deviceConnected = 0;
    TraceLinkEvent("serial link closed");
    OnLinkClosed(3);
    g_bulkTransferActive = 0;
    return TRUE;
}

void CEditorLink::CloseByMode()
{
    // With mode 0 no branch applies, so a repeated call after a network close does nothing.
    if (g_connectionMode == 1)
        DisconnectUsb();
    else if (g_connectionMode == 2)
        DisconnectNetwork();
    else if (g_connectionMode == 3)
        CloseSerialLink();
}

BOOL CEditorLink::OpenUpgradeTransport()
{
    switch (g_connectionMode) {
    case 1: {
        // AbandonUpgradeConnect closes the USB handles under this same lock, so opening and
        // closing cannot overlap between the retry thread and the window's thread.
        std::lock_guard pathLock(m_worker.m_usbPathLock);
        return ConnectUsbDevice();
    }
    case 2:
        return m_netSocket.m_bReachable && m_netSocket.Connect();
    default:
        // The serial port is opened by the last attempt itself.
        return FALSE;
    }
}

void CEditorLink::StartUpgradeLink(BOOL network)
{
    TraceLinkEvent("update link started over %s", network ? "the network" : "USB");
    // Old frames are removed and the flags set before the worker starts, so its first frame
    // already belongs to the upgrade and goes out in firmware mode.
    EmptyQueue();
    g_upgradeInProgress = 1;
    if (network)
        g_netConnected = 1;
    m_worker.RunCommThread();
}

BOOL CEditorLink::ConnectUsbForUpgrade(const char* path)
{
    if (!OpenFreeUsbPath(path))
        return FALSE;
    StartUpgradeLink(FALSE);
    return TRUE;
}

BOOL CEditorLink::ConnectNetForUpgrade()
{
    if (!m_netSocket.m_bReachable || !m_netSocket.Connect())
        return FALSE;
    StartUpgradeLink(TRUE);
    return TRUE;
}

BOOL CEditorLink::StartUpgradeConnect(int mode, const char* path, BOOL open)
{
    g_upgradeCancelling = 0;
    // CloseByMode picks the transport by g_connectionMode, so the old link is stopped before the
    // new mode is written.
    StopLink();
    g_connectionMode = mode;
    if (!open)
        return FALSE;
    return mode == 1 ? ConnectUsbForUpgrade(path ? path : "") : ConnectNetForUpgrade();
}

BOOL CEditorLink::FinishUpgradeConnect(BOOL opened, BOOL moreAttempts, HWND formWnd)
{
    // For USB and the network there are three outcomes: opened starts the upload, a failure with
    // attempts left returns FALSE and keeps the mode, and the last failure clears
    // g_upgradeInProgress and reports it.
    switch (g_connectionMode) {
    case 1:
        if (opened) {
            StartUpgradeLink(FALSE);
            return TRUE;
        }
        if (moreAttempts) {
            SetUpgradeStatus("连接Usb", "Connected Usb");
            // The claim is given up between attempts, so that the next one does not find the path
            // still taken.
            m_worker.ReleaseUsbPath();
            return FALSE;
        }
        g_upgradeInProgress = 0;
        ShowConnectFailed();
        EmptyQueue();
        if (g_pUpgradeStatus.load())
            ShowPrompt(g_msgUpgradeAbortedCn, g_msgUpgradeAbortedEn, kPromptUpgrade);
        // No link: a device arriving later must find no mode set.
        g_connectionMode = 0;
        return FALSE;
    case 2:
        if (opened) {
            StartUpgradeLink(TRUE);
            return TRUE;
        }
        if (moreAttempts) {
            SetUpgradeStatus("连接网络", "Connected NetWork");
            return FALSE;
        }
        g_upgradeInProgress = 0;
        EmptyQueue();
        SetUpgradeStatus(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn);
        // The mode goes once the notice has named it.
        ::PostMessage(formWnd, WM_UPGRADE_CONNECT_FAILED, 0, 0);
        return FALSE;
    // The value of opened is not used here: the port is opened in this branch, and only when no
    // attempts remain.
    case 3:
        if (moreAttempts)
            return FALSE;
        if (!OpenSerialLink(formWnd)) {
            g_upgradeInProgress = 0;
            ShowConnectFailed();
            EmptyQueue();
            return FALSE;
        }
        g_upgradeInProgress = 1;
        m_worker.RunCommThread();
        return TRUE;
    default:
        return FALSE;
    }
}

void CEditorLink::OnUpgradeConnectFailed()
{
    // Shown while the mode is still 2, since ShowConnectFailed chooses its text by it.
    ShowConnectFailed();
    // The network attempts gave up without a link: no mode remains, so the
    // reachability notice connects again.
    if (!m_worker.m_bLinkRunning && g_connectionMode == 2)
        g_connectionMode = 0;
    ShowPrompt(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn, kPromptUpgrade);
}

void CEditorLink::AbandonUpgradeConnect()
{
    StopPendingConnect();
    if (m_worker.m_bLinkRunning)
        return;
    const int mode = g_connectionMode;
    // Nothing needs closing when no attempt got as far as opening the device; the mode is cleared
    // below all the same.
    if (mode == 1 && g_usbOpen) {
        std::lock_guard pathLock(m_worker.m_usbPathLock);
        m_worker.CloseUsbHandles();
        m_worker.ReleaseUsbPath();
        g_usbOpen = 0;
    } else if (mode == 2) {
        m_netSocket.Close();
        g_netConnected = 0;
    }
    if (mode == 1 || mode == 2)
        g_connectionMode = 0;
}

BOOL CEditorLink::OpenSerialLink(HWND notifyWnd)
{
    if (!m_serialPort.OpenPort(notifyWnd, g_comPortName.GetString(), 57600, 'N', 8, 1, 9, 512))
        return FALSE;
    if (!m_serialPort.StartMonitorThread())
        return FALSE;
    // Set only when both the port and its monitor thread have started, so no failure above marks
    // the link as running.
    m_worker.m_bLinkRunning = 1;
    return TRUE;
}

