#pragma once
// The main view's link members: the communication worker thread and its
// control, the USB cycles in normal and firmware mode, USB device discovery,
// the cross-editor claims and device arrival and removal. The main view owns
// one and routes WM_DEVICECHANGE to OnDeviceChange; notices go to
// g_pMainViewWnd.
//
// The worker sleeps on g_linkEvents (exit, suspend, firmware mode, normal
// mode) and, once a mode event is set, runs that mode's cycle for the
// current link mode over and over: USB here, the network and the serial port
// through the ILinkCycle set for each. Whenever the send queue is empty,
// the USB write step asks the change source for the next changed group.
// The link profile may keep one worker from the start to the exit, parked
// between links, and run its normal USB and network steps under
// g_sendQueueLock.
#include <atomic>
#include <memory>

#include "link/ReplyEngine.h"
#include "link/LinkCycle.h"
#include "link/LinkOwner.h"
#include "link/LinkProfile.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/WinThread.h"
#include "platform/io/DeviceNotify.h"
#include "platform/io/HidDevice.h"

class IChangeSource;
class CNet_Socket;

class CViewLink {
public:
    // Report spacing, cycle pause and read waits, in ms.
    static constexpr DWORD kReportSpacingMs = 20;
    static constexpr DWORD kCyclePauseMs = 5;
    static constexpr DWORD kIdleSleepMs = 50;
    static constexpr DWORD kEventWaitMs = 5000;
    static constexpr DWORD kReadWaitMs = 2000;
    static constexpr DWORD kLongReadWaitMs = 50000;
    static constexpr int kCycleLimitS = 3;
    static constexpr int kLongCycleLimitS = 50;
    static constexpr DWORD kKeepAliveMs = 1000;
    static constexpr DWORD kApplyRestartMs = 5000;
    static constexpr int kThreadExitCode = 100;

    CViewLink(CReplyEngine* command, ILinkOwner* owner, const SLinkProfile& profile = SLinkProfile());
    // Stops the worker, closes the device and drops the subscription.
    ~CViewLink();
    CViewLink(const CViewLink&) = delete;
    CViewLink& operator=(const CViewLink&) = delete;

    // What the USB write step sends when the queue runs empty (may be null).
    void SetChangeSource(IChangeSource* source) { m_pChangeSource.store(source); }
    // The cycles of the network mode; set before the worker starts.
    void SetNetworkCycle(ILinkCycle* cycle) { m_pNetworkCycle.store(cycle); }
    // The serial mode's cycle (normal mode only: no upgrade runs over a
    // serial port); set before the worker starts.
    void SetSerialCycle(ILinkCycle* cycle) { m_pSerialCycle.store(cycle); }
    // The network client, whose reachability checks restart whenever the
    // link is stopped for good.
    void SetNetSocket(CNet_Socket* socket) { m_pNetSocket = socket; }
    // Names the claims this process writes (its process tag by default).
    void SetClaimTag(const char* tag);
    const SLinkProfile& Profile() const { return m_profile; }

    // ---- worker thread ----
    void StartCommThread();
    void ResumeCommThread();
    BOOL RunCommThread();
    void StopCommThread(BOOL all);
    static UINT CommThreadProc(LPVOID param);

    // ---- USB cycles (worker thread) ----
    void UsbCycle();
    BOOL UsbWriteStep();
    BOOL UsbReadStep();
    int FeedUsbReport();
    void UsbFirmwareCycle();
    BOOL UsbFirmwareWriteStep();
    BOOL UsbFirmwareReadStep();
    // Seconds the firmware read step waits for the answer to a step.
    static int FirmwareStepBudget(int step);

    // ---- discovery and claims (user-interface thread) ----
    BOOL EnumerateHidDevices();
    BOOL IsUsbPathFree(const char* path);
    BOOL ClaimUsbPath();
    BOOL ReleaseUsbPath();
    void EnsureUsbRegistryKey();
    void RecreateUsbRegistryKey();
    BOOL PickFreeUsbPath();
    BOOL OpenHidPath();
    void RegisterHidNotification();
    BOOL OnDeviceChange(UINT event, LPARAM data);

    // ---- network commands (user-interface thread) ----
    // End of a factory-default command (WM_WIFI_DEFAULT_DONE, lParam:
    // accepted): the message by link mode; over the network the module is
    // back at its defaults, so the link closes and the address and port
    // return to theirs.
    void OnWifiDefaultDone(WPARAM wParam, LPARAM accepted);
    // A page's connect button: the main view's connect button command.
    void ToggleConnection();

    // ---- the device ----
    BOOL IsUsbHandleValid() const;
    // Closes the device; the handles become invalid.
    void CloseUsbHandles();

    // Worker state under the names the main view's commands read.
    CWinThread* m_pCommThread = nullptr;
    std::atomic<int> m_bCommThreadAlive{0};
    std::atomic<int> m_bThreadRunning{1};
    std::atomic<int> m_bLinkRunning{0};
    std::atomic<int> m_nIapStep{0};
    // Held by an upgrade retry's device search on its own thread and by
    // the device-change handler, so neither opens, closes or forgets the
    // device under the other. Never held across a send or a wait.
    CCriticalSection m_usbPathLock;

private:
    UINT CommThreadBody();
    // A normal-mode cycle, under the send-queue lock when the profile says.
    template <class Cycle>
    void NormalCycle(Cycle&& cycle);
    // A stop between links of a worker made once: it suspends itself and
    // the events are cleared. FALSE when the worker itself asked (it parks
    // at its next look at the events).
    BOOL ParkCommThread();
    // The four events and the stop event cleared: the worker waits for the
    // next link.
    static void ResetLinkEvents();
    // What every stop ends with: the link flags down, the reachability
    // checks on, the form told.
    void EndLinkState();
    // Waits on the exit and suspend events for a while (a mode that may not
    // work now must neither spin nor miss them).
    void IdleWait(DWORD ms);
    // The handle reports are read from, and the one they are written to
    // (the same one unless the profile opens two).
    std::shared_ptr<IHidDevice> UsbHandle() const;
    std::shared_ptr<IHidDevice> UsbWriteHandle() const;
    // One link-lost notice for a failed device until the link is set up again.
    void ReportUsbFailure();
    // A normal exchange that got no finished answer in time: the link-lost
    // notice, and the worker makes no further exchange until the link is set
    // up again (it waits on the exit and suspend events), so the stop that
    // answers the notice never waits for a read begun after it.
    void GiveUpUsbExchange();
    // An exchange a stop cut short: its frame stays at the head, to be
    // written again from its first byte by the next link.
    void RewindStoppedExchange();
    BOOL CycleTimeExceeded(int seconds) const;
    void SetUpgradeStatus(const char* chinese, const char* english);

    CReplyEngine* m_pCommand;
    ILinkOwner* m_pOwner;
    SLinkProfile m_profile;
    std::atomic<IChangeSource*> m_pChangeSource{nullptr};
    std::atomic<ILinkCycle*> m_pNetworkCycle{nullptr};
    std::atomic<ILinkCycle*> m_pSerialCycle{nullptr};
    CNet_Socket* m_pNetSocket = nullptr;
    CString m_claimTag;
    // The device handle reports are read from (and written to, unless the
    // device is opened as two); guarded by g_usbDeviceLock. The worker uses
    // a copy, so a close from the user-interface thread never frees it
    // under a read.
    std::shared_ptr<IHidDevice> m_hUsbDevice;
    // The write handle of a device opened as two; null otherwise.
    std::shared_ptr<IHidDevice> m_hUsbWriteDevice;
    std::atomic<int> m_bUsbFailureReported{0};
    std::atomic<int> m_bUsbExchangeGivenUp{0};  // see GiveUpUsbExchange
    HDEVNOTIFY m_hDeviceNotify = nullptr;
    // Set by the worker each time it parks (auto-reset).
    HANDLE m_hParked = nullptr;
    BOOL m_bMadeEvents = FALSE;  // the process's link events are ours to close
};
