#include "lineb/LineBLink.h"

#include <cstring>
#include <mutex>

#include "lineb/FirmwareProfile.h"
#include "lineb/LinkMessages.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkTrace.h"
#include "model/LinkState.h"
#include "platform/base/File.h"
#include "platform/base/Runtime.h"
#include "platform/io/HidDevice.h"

namespace lineb {

namespace {

constexpr const char* kFwDoneCn = "固件更新完成!";
constexpr const char* kFwDoneEn = "Update successfully!";
constexpr const char* kFwRequiredCn = "设备异常 请更新固件!!";
constexpr const char* kFwRequiredEn = "Please Update the Firmware!";
constexpr const char* kFwFailedCn = "更新固件失败！";
constexpr const char* kFwFailedEn = "The firmware update failed";

struct SFailureText {
    const char* chinese;
    const char* english;
};
// By CLineBLink::EUpgradeFailure.
constexpr SFailureText kFailureTexts[] = {
    {"更新固件失败！设备没有应答", "The firmware update failed: no answer"},
    {"更新固件失败！设备拒绝了数据", "The firmware update failed: step refused"},
    {"更新固件失败！设备已拔出", "The firmware update failed: device removed"},
    {"更新固件失败！设备重启后未连上", "The firmware update failed: device lost in its restart"},
    {"更新固件失败！没有找到设备", "The firmware update failed: no device found"},
    {"更新固件失败！已退出", "The firmware update failed: stopped"},
};

}  // namespace

int LineBFirmwareStepBudget(int step)
{
    switch (step) {
    case 54: return 3;
    case 55: return 8;
    case 58: return 30;
    case 59: return 10;
    default: return 2;  // 56, 57
    }
}

const SLinkProfile& LineBLinkProfile()
{
    static const SLinkProfile profile = [] {
        SLinkProfile p;
        p.usbClaimsKey = nullptr;
        p.reportSpacingMs = 0;
        p.cyclePauseMs = 10;
        p.keepAlivePauseMs = 2000;
        p.applyRestartMs = 3000;
        p.firmwareStepBudget = &LineBFirmwareStepBudget;
        p.firmwareCycleLimitS = 10;
        p.firmware = &LineBFirmwareProfile();
        p.bulkTransferWord = &g_bulkTransferActive;
        p.transferBarSlot = &g_pTransferProgress;
        return p;
    }();
    return profile;
}

CLineBLink::CLineBLink(ILineBLinkForm* form, const SLinkProfile& profile)
    // The core keeps only the engine's address until the worker runs.
    : CLinkCore(form, profile, &m_command), m_pLineBForm(form)
{
    m_command.SetEngineUi(form);
}

CLineBLink::~CLineBLink()
{
    FinishCloseNow();
    m_worker.StopCommThread(FALSE);
}

void CLineBLink::SetNotifyWnd(HWND wnd)
{
    if (wnd) {
        g_pMainViewWnd = wnd;
    } else {
        HWND was = m_notifyWnd;
        g_pMainViewWnd.compare_exchange_strong(was, nullptr);
    }
    m_notifyWnd = wnd;
    m_command.SetNotifyWnd(wnd);
}

// ---- the link ----

void CLineBLink::StartLink()
{
    g_firmwareRequested = 0;
    // The shared worker's USB mode (line B has no other).
    ::g_connectionMode = 1;
    m_worker.RunCommThread();
    m_bConnected = TRUE;
}

void CLineBLink::StopCommThread(BOOL full)
{
    // At the end, a device still closing is closed now.
    if (!full)
        FinishCloseNow();
    m_worker.StopCommThread(full);
    if (full)
        m_bConnected = FALSE;
}

void CLineBLink::CloseDevice()
{
    CloseUnclaimedDevice();
    ClearPositionsPending();
    m_bConnected = FALSE;
    OnLinkClosed(1);
}

void CLineBLink::StopAndClose()
{
    if (!m_bConnected)
        return;
    StopCommThread(TRUE);
    CloseDevice();
}

void CLineBLink::PressConnect()
{
    if (IsClosing()) {
        // The last link's device is not closed yet: taken up once it is.
        m_bConnectHeld = TRUE;
        return;
    }
    if (m_bConnected) {
        StopCommThread(TRUE);
        // The device closes after the pause; the window goes on.
        CloseUnclaimedAfterSettle(m_notifyWnd, WM_USB_LINK_CLOSED, kClosedByKey);
        return;
    }
    if (!OpenUnclaimedDevice()) {
        TraceLinkEvent("USB link refused: no processor");
        m_pLineBForm->ShowConnectFailed();
        return;
    }
    TraceLinkEvent("USB link opened");
    RunQueued([&] {
        EmptyQueue();
        m_bConnected = TRUE;
        StartCount();
        OnLinkOpening();
    });
    std::memset(::g_usbReadReport, 0, sizeof ::g_usbReadReport);
    std::memset(lineb::g_usbReadReport, 0, sizeof lineb::g_usbReadReport);
    ShowLinkState(TRUE);
    StartLink();
}

void CLineBLink::OnLinkLost()
{
    if (!m_bConnected)
        return;
    TraceLinkEvent("link lost");
    StopCommThread(TRUE);
    // The worker is stopped: nothing writes to the update dialog after the
    // status line says how the update ended, and a notice of its end left
    // queued finds it over.
    m_bCloseUpgrading = ::g_upgradeInProgress.exchange(0) != 0;
    CloseUnclaimedAfterSettle(m_notifyWnd, WM_USB_LINK_CLOSED, kClosedLinkLost);
}

void CLineBLink::OnUsbLinkClosed(WPARAM why)
{
    if (!IsClosing())
        return;  // no close of this link's
    TakeClosed();
    if (why == kClosedLinkLost) {
        // Asked after the pause: a device pulled out is gone from the list by then.
        const bool upgrading = m_bCloseUpgrading;
        m_bCloseUpgrading = FALSE;
        const EUpgradeFailure failure = upgrading ? WhyUpgradeLinkLost() : EUpgradeFailure::kNoAnswer;
        CloseDevice();
        EmptyQueue();
        if (upgrading)
            ShowUpgradeFailed(failure);
        m_pLineBForm->ShowConnectFailed();
    } else {
        CloseDevice();
        TraceLinkEvent("USB link closed");
    }
    if (m_bConnectHeld) {
        m_bConnectHeld = FALSE;
        PressConnect();
    }
}

void CLineBLink::OnDeviceRemoved(const char* path)
{
    {
        std::lock_guard lock(g_usbDeviceLock);
        if (g_usbDevicePath.IsEmpty() || g_usbDevicePath.CompareNoCase(path) != 0)
            return;
    }
    // The processor re-enumerates after the apply step and during the
    // keep-alive: that removal is expected.
    const int step = g_curIapStep.load();
    if (::g_usbOpen != 1 || step == kStepApply || step == kStepKeepAlive)
        return;
    ::g_usbOpen = 0;
    const bool upgrading = ::g_upgradeInProgress.exchange(0) != 0;
    TraceLinkEvent("link lost: device removed");
    StopAndClose();
    if (upgrading)
        ShowUpgradeFailed(EUpgradeFailure::kRemoved);
    m_pLineBForm->ShowConnectFailed();
}

void CLineBLink::OnDeviceVersion(const SDeviceIdentity& identity)
{
    // A notice still queued when the link closed finds nothing to check,
    // also when an update has meanwhile opened a link of its own: the
    // update's queue takes no read-back.
    if (!m_bConnected || IsUpgrading())
        return;
    BYTE text[kComparedVersionChars];
    RunQueued([&] { std::memcpy(text, g_systemRecords.version, sizeof text); });
    const EVersionVerdict verdict = CheckDeviceVersion(text, identity);
    if (verdict == EVersionVerdict::kMatch) {
        RunQueued([&] { m_pLineBForm->OnIdentityAccepted(); });
        return;
    }
    PressConnect();
    EmptyQueue();
    if (verdict == EVersionVerdict::kMismatch)
        m_pLineBForm->ShowVersionMismatch(text[kComparedVersionChars - 1]);
    RunQueued([] { std::memset(g_systemRecords.version, ' ', sizeof g_systemRecords.version); });
}

// ---- the firmware update ----

BOOL CLineBLink::IsUpgrading()
{
    return ::g_upgradeInProgress.load() != 0;
}

std::atomic<IProgressBar*>& CLineBLink::UpgradeBarSlot()
{
    return ::g_pUpgradeProgress;
}

std::atomic<IStatusText*>& CLineBLink::UpgradeStatusSlot()
{
    return ::g_pUpgradeStatus;
}

void CLineBLink::ForgetUpgrade()
{
    ::g_pUpgradeProgress = nullptr;
    ::g_upgradeInProgress = 0;
}

void CLineBLink::ShowUpgradeFailed(EUpgradeFailure why)
{
    const SFailureText& text = kFailureTexts[static_cast<int>(why)];
    SetUpgradeStatus(text.chinese, text.english);
}

CLineBLink::EUpgradeFailure CLineBLink::WhyUpgradeLinkLost()
{
    // The processor restarts after the apply step: not found again then.
    if (g_curIapStep.load() == kStepApply)
        return EUpgradeFailure::kLostInRestart;
    CString path;
    {
        std::lock_guard lock(g_usbDeviceLock);
        path = g_usbDevicePath;
    }
    if (!path.IsEmpty()) {
        bool present = false;
        if (IHidBackend* backend = GetHidBackend())
            for (const SHidDeviceInfo& info : backend->Enumerate())
                present = present || info.path.CompareNoCase(path) == 0;
        if (!present)
            return EUpgradeFailure::kRemoved;
    }
    // A step is written again only when refused; silence ends it at its
    // first writing.
    bool refused = false;
    RunQueued([&] {
        const CSendData* head = m_command.GetHead();
        refused = head && (head->GetResendFlag() || head->GetRetryCount() > 1);
    });
    return refused ? EUpgradeFailure::kRefused : EUpgradeFailure::kNoAnswer;
}

CLineBLink::EUpgradeFile CLineBLink::LoadUpgradeFile(const CString& path)
{
    CFile file;
    if (path.IsEmpty() || !file.Open(path.GetString(), CFile::modeRead))
        return EUpgradeFile::kUnreadable;
    const CFirmwareUpload::ELoadResult result = m_firmware.Load(file);
    file.Close();
    return result == CFirmwareUpload::kLoaded ? EUpgradeFile::kLoaded : EUpgradeFile::kNoUpdate;
}

BOOL CLineBLink::StartUpgrade()
{
    // A Quit of an earlier update is over.
    ::g_upgradeCancelling = 0;
    StopAndClose();
    return ConnectForUpgrade();
}

BOOL CLineBLink::ConnectForUpgrade()
{
    if (OpenUnclaimedDevice()) {
        m_bUpgradeConnecting = FALSE;
        EmptyQueue();
        ::g_upgradeInProgress = 1;
        StartLink();
        return TRUE;
    }
    const LONGLONG now = RuntimeNowNs();
    if (!m_bUpgradeConnecting) {
        m_bUpgradeConnecting = TRUE;
        m_upgradeConnectStartNs = now;
    }
    SetUpgradeStatus("连接Usb", "Connected Usb");
    if (now - m_upgradeConnectStartNs > static_cast<LONGLONG>(kUpgradeConnectLimitMs) * 1000000) {
        m_bUpgradeConnecting = FALSE;
        ::g_upgradeInProgress = 0;
        ShowUpgradeFailed(EUpgradeFailure::kNoDevice);
        m_pLineBForm->ShowConnectFailed();
        EmptyQueue();
    }
    return FALSE;
}

void CLineBLink::OnFirmwareDone(LPARAM code)
{
    // An answer read after an abort ends nothing more.
    if (code != kFirmwareDoneCode || !IsUpgrading())
        return;
    StopCommThread(TRUE);
    ::g_upgradeInProgress = 0;
    CloseDevice();
    m_pLineBForm->ShowUpgradeBox(kFwDoneCn, kFwDoneEn);
}

void CLineBLink::OnFirmwareRequired()
{
    StopAndClose();
    m_pLineBForm->ShowUpgradeBox(kFwRequiredCn, kFwRequiredEn);
}

void CLineBLink::AbortUpgrade()
{
    if (!IsUpgrading())
        return;
    // No status text or bar is written by the worker meanwhile.
    ::g_upgradeCancelling = 1;
    if (m_bConnected) {
        // The worker may be waiting for a step's answer (an erase takes up
        // to 30 s): the closed device ends that wait at once.
        ::g_usbOpen = 0;
        m_worker.CloseUsbHandles();
        StopAndClose();
    }
    ::g_upgradeInProgress = 0;
    ShowUpgradeFailed(EUpgradeFailure::kStopped);
    m_pLineBForm->ShowUpgradeBox(kFwFailedCn, kFwFailedEn);
    ::g_upgradeCancelling = 0;
}

}  // namespace lineb
