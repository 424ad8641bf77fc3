#include "link/EditorLink.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/LinkTrace.h"
#include "link/SendDataQueue.h"
#include "link/StatusText.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

CEditorLink::CEditorLink(ILinkForm* form, CNet_Socket::SServices netServices, const SLinkProfile& profile,
                         CReplyEngine* engine)
    : m_worker(engine ? engine : &m_command, this, profile),
      m_netSocket(std::move(netServices)),
      m_firmware(profile.firmware),
      m_pEngine(engine ? engine : &m_command),
      m_pForm(form)
{
    m_worker.SetNetSocket(&m_netSocket);
    m_command.SetClearsLastRoles(profile.clearLastRolesOnReply);
    m_pEngine->SetExchangeGuard(profile.guardedExchanges);
}

CEditorLink::~CEditorLink()
{
    StopWorker();
}

void CEditorLink::StopWorker()
{
    m_worker.StopCommThread(FALSE);
    m_serialPort.ShutdownPort();
}

void CEditorLink::SetChangeSource(IChangeSource* source)
{
    m_pChangeSource = source;
    m_worker.SetChangeSource(source);
    if (m_worker.m_pCommThread)
        return;
    m_worker.SetSerialCycle(nullptr);
    m_pSerialCycle = std::make_unique<CSerialCycle>(m_command, m_serialPort, source, m_worker.m_bLinkRunning);
    m_worker.SetSerialCycle(m_pSerialCycle.get());
    m_worker.SetNetworkCycle(nullptr);
    m_pNetCycle = std::make_unique<CNetCycle>(m_command, m_netSocket, source, m_worker.m_bLinkRunning);
    m_pNetCycle->SetFirmwareSource(this);
    m_worker.SetNetworkCycle(m_pNetCycle.get());
}

void CEditorLink::EmptyQueue()
{
    std::lock_guard lock(g_sendQueueLock);
    m_pEngine->ClearQueue();
}

void CEditorLink::Teardown()
{
    StopWorker();
    m_worker.ReleaseUsbPath();
    m_netSocket.StopPing(FALSE);
}

// ---- connecting and closing ----

void CEditorLink::ShowPrompt(const CString& chinese, const CString& english, int code)
{
    const bool warning = code == kPromptUpgrade;
    ShowPromptBox(PickText(chinese, english), code,
                  warning ? PickText(g_titleWarningCn, g_titleWarningEn) : PickText(g_titlePromptCn, g_titlePromptEn));
}

void CEditorLink::ShowConnectFailed()
{
    if (g_connectionMode == 1)
        ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
    else if (g_connectionMode == 2)
        ShowPrompt(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn, kPromptConnect);
}

void CEditorLink::ShowUsbConnectFailed()
{
    if (!g_upgradeInProgress)
        ShowPrompt(g_msgUsbConnectFailCn, g_msgUsbConnectFailEn, kPromptConnect);
}

void CEditorLink::OnLinkLost()
{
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
    ShowConnectFailed();
    CloseByMode();
    EmptyQueue();
}

void CEditorLink::OnFirmwareOutdated()
{
    if (m_worker.m_bLinkRunning) {
        m_worker.StopCommThread(TRUE);
        const int mode = g_connectionMode;
        CloseByMode();
        // A network link's serial port goes too (when none is open, this
        // only clears what the close cleared already).
        if (mode == 2)
            CloseSerialLink();
    }
    ShowPrompt(g_msgFirmwareOutdatedCn, g_msgFirmwareOutdatedEn, kPromptUpgrade);
}

void CEditorLink::StopLinkAfterUpgradeError()
{
    if (!m_worker.m_bLinkRunning)
        return;
    m_worker.StopCommThread(TRUE);
    CloseByMode();
    if (g_upgradeInProgress) {
        ShowPrompt(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn, kPromptUpgrade);
        SetUpgradeStatus(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn);
    }
}

void CEditorLink::AbortUpgrade()
{
    if (m_worker.m_bLinkRunning) {
        m_worker.StopCommThread(TRUE);
        CloseByMode();
    }
    g_upgradeInProgress = 0;
    ShowPrompt(g_msgUpgradeAbortedCn, g_msgUpgradeAbortedEn, kPromptUpgrade);
}

void CEditorLink::SetUpgradeStatus(const CString& chinese, const CString& english)
{
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(PickText(chinese, english).GetString());
}

void CEditorLink::StartUsbLink()
{
    EmptyQueue();
    m_nTransferCount = 0;
    m_worker.m_bLinkRunning = 1;
    g_connectionMode = 1;
    {
        std::lock_guard lock(g_sendQueueLock);
        OnLinkOpening();
    }
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    CString openedPath;
    {
        std::lock_guard lock(g_usbDeviceLock);
        openedPath = g_usbDevicePath;
    }
    TraceLinkEvent("USB link opened on %s", openedPath.GetString());
    ShowLinkState(TRUE);
    m_worker.RunCommThread();
}

BOOL CEditorLink::ConnectNetwork(HWND notifyWnd)
{
    if (g_connectionMode != 0)
        return FALSE;
    g_connectionMode = 2;
    if (m_netSocket.m_bReachable && m_netSocket.Connect()) {
        m_command.SetNotifyWnd(notifyWnd);
        EmptyQueue();
        m_nTransferCount = 0;
        m_worker.m_bLinkRunning = 1;
        {
            std::lock_guard lock(g_sendQueueLock);
            g_netConnected = 1;
            OnLinkOpening();
        }
        TraceLinkEvent("network link opened");
        m_worker.RunCommThread();
        ShowLinkState(TRUE);
        return TRUE;
    }
    TraceLinkEvent("network link refused");
    ShowPrompt(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn, kPromptConnect);
    g_connectionMode = 0;
    return FALSE;
}

void CEditorLink::DisconnectUsb()
{
    m_worker.CloseUsbHandles();
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    m_worker.m_bLinkRunning = 0;
    g_bulkTransferActive = 0;
    g_deviceConnected = 0;
    TraceLinkEvent("USB link closed");
    OnLinkClosed(1);
    m_worker.ReleaseUsbPath();
    g_connectionMode = 0;
    ClearUsbLinkFlags();
}

void CEditorLink::DisconnectNetwork()
{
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
    if (g_connectionMode == 1)
        DisconnectUsb();
    else if (g_connectionMode == 2)
        DisconnectNetwork();
    else if (g_connectionMode == 3)
        CloseSerialLink();
}

void CEditorLink::StopLink()
{
    if (!m_worker.m_bLinkRunning)
        return;
    m_worker.StopCommThread(TRUE);
    CloseByMode();
}

BOOL CEditorLink::ConnectUsbDevice()
{
    if (m_worker.PickFreeUsbPath() && m_worker.OpenHidPath()) {
        g_connectionMode = 1;
        return TRUE;
    }
    // The device may have come back under another path (a processor
    // restarting after its firmware's apply step): look again.
    m_worker.EnumerateHidDevices();
    std::vector<CString> paths;
    {
        std::lock_guard lock(g_usbDeviceLock);
        paths = g_usbDevicePaths;
    }
    for (const CString& path : paths) {
        if (!m_worker.IsUsbPathFree(path.GetString()))
            continue;
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = path;
        }
        if (m_worker.OpenHidPath()) {
            g_connectionMode = 1;
            return TRUE;
        }
    }
    TraceLinkEvent("USB link refused: no processor");
    std::lock_guard lock(g_usbDeviceLock);
    g_usbDevicePath.Empty();
    return FALSE;
}

BOOL CEditorLink::OpenFreeUsbPath(const char* path)
{
    if (!path || !*path || !m_worker.IsUsbPathFree(path))
        return FALSE;
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath = path;
    }
    return m_worker.OpenHidPath();
}

BOOL CEditorLink::ConnectUsbPath(const char* path)
{
    if (!OpenFreeUsbPath(path))
        return FALSE;
    StartUsbLink();
    return TRUE;
}

BOOL CEditorLink::ReopenUsb()
{
    // The processor restarted into its loader and came back as a device of
    // its own: any free one of ours is taken.
    m_worker.CloseUsbHandles();
    std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
    std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    return ConnectUsbDevice();
}

BOOL CEditorLink::OpenUpgradeTransport()
{
    switch (g_connectionMode) {
    case 1: {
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

BOOL CEditorLink::FinishUpgradeConnect(BOOL opened, BOOL moreAttempts, HWND formWnd)
{
    switch (g_connectionMode) {
    case 1:
        if (opened) {
            StartUpgradeLink(FALSE);
            return TRUE;
        }
        if (moreAttempts) {
            SetUpgradeStatus("连接Usb", "Connected Usb");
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
    ShowConnectFailed();
    // The network attempts gave up without a link: no mode remains, so the
    // reachability notice connects again.
    if (!m_worker.m_bLinkRunning && g_connectionMode == 2)
        g_connectionMode = 0;
    ShowPrompt(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn, kPromptUpgrade);
}

void CEditorLink::AbandonUpgradeConnect()
{
    if (m_worker.m_bLinkRunning)
        return;
    const int mode = g_connectionMode;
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
    m_worker.m_bLinkRunning = 1;
    return TRUE;
}

// ---- bulk transfers' frames ----

void CEditorLink::Queue(CSendData* frame)
{
    if (frame)
        m_pEngine->Enqueue(frame);
}

void CEditorLink::QueueCounted(CSendData* frame)
{
    if (!frame)
        return;
    frame->SetProgressPos(m_nTransferCount);
    frame->SetCountsProgress(1);
    m_pEngine->Enqueue(frame);
    ++m_nTransferCount;
}

// ---- firmware producers ----

void CEditorLink::QueueNextFirmwareFrames()
{
    // One producer call's frames go in together.
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueNextFrames(Engine());
}
