// The main form's USB link: the connect key, opening and closing the
// device, the worker's start and stop, a lost link and device removal.
// The worker and its cycles are the shared link's, with line B's engine
// and timings.
#include <cstring>
#include <mutex>

#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkTrace.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/io/DeviceNotify.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/FrameWnd.h"

namespace lineb {

namespace {

// The connect key's pictures (normal, hover, pressed) by language and state.
struct SUsbKeyLook {
    UINT normal, hover, pressed;
};
constexpr SUsbKeyLook kUsbKeyConnectedCn{8741, 8750, 8750};
constexpr SUsbKeyLook kUsbKeyIdleCn{8751, 8740, 8740};
constexpr SUsbKeyLook kUsbKeyConnectedEn{8743, 8752, 8752};
constexpr SUsbKeyLook kUsbKeyIdleEn{8753, 8742, 8742};

constexpr const char* kUsbFailedCn = "连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!";
constexpr const char* kUsbFailedEn = "Connection failure!";

}  // namespace

void CDSP827View::StopCommThread(BOOL full)
{
    if (!m_pLink)
        return;
    // At the end, a device still closing is closed now.
    if (!full)
        m_pLink->FinishCloseNow();
    // Waiting for the worker serves the messages it sends meanwhile.
    m_pLink->m_worker.StopCommThread(full);
    if (full)
        m_bConnected = FALSE;
}

void CDSP827View::StartLink(int)
{
    g_firmwareRequested = 0;
    // The shared worker's USB mode (line B has no other).
    ::g_connectionMode = 1;
    m_pLink->m_worker.RunCommThread();
    m_bConnected = TRUE;
}

void CDSP827View::DisconnectUsb()
{
    m_pLink->CloseUnclaimedDevice();
    ClearPositionsPending();
    CloseSerialLink();
    if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
        m_pTransferDlg->HideProgress();
    SetConnectButtonState(FALSE);
}

void CDSP827View::OnConnectClicked()
{
    OnConnectButton();
}

void CDSP827View::OnConnectButton()
{
    if (m_pLink->IsClosing()) {
        // The last link's device is not closed yet: taken up once it is.
        m_bConnectHeld = TRUE;
        return;
    }
    if (m_bConnected) {
        StopCommThread(TRUE);
        // The link closes the device after its pause; the window goes on.
        m_pLink->CloseUnclaimedAfterSettle(m_hWnd, WM_USB_LINK_CLOSED, kClosedByKey);
        return;
    }
    if (!m_pLink->OpenUnclaimedDevice()) {
        TraceLinkEvent("USB link refused: no processor");
        ShowConnectFailed();
        return;
    }
    TraceLinkEvent("USB link opened");
    m_pLink->RunQueued([&] {
        m_pLink->EmptyQueue();
        if (CDSP827Doc* doc = GetDSP827Doc()) {
            if (CKTV_Data* model = doc->GetModel())
                model->ClearDirtyFlags(0);
        }
        m_bConnected = TRUE;
        m_pLink->StartCount();
        QueueDeviceInfoRequests(FALSE);
    });
    std::memset(::g_usbReadReport, 0, sizeof ::g_usbReadReport);
    std::memset(lineb::g_usbReadReport, 0, sizeof lineb::g_usbReadReport);
    SetConnectButtonState(TRUE);
    StartLink();
}

void CDSP827View::ShowConnectFailed()
{
    // Hosted by the frame: the form's ids stay the controls'.
    if (!m_msgBox.m_bCreated)
        m_msgBox.CreateHostWindow(GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this);
    m_msgBox.ShowTimedMessage(IsChineseUi() ? kUsbFailedCn : kUsbFailedEn);
}

void CDSP827View::ShowPromptBox(const CString& text, int, const CString&)
{
    ::AfxMessageBox(text.GetString());
}

void CDSP827View::ShowWarning(const CString& text)
{
    ::AfxMessageBox(text.GetString());
}

void CDSP827View::SetConnectButtonState(BOOL connected)
{
    if (!m_btnConnect.GetSafeHwnd())
        return;
    const bool chinese = IsChineseUi();
    const SUsbKeyLook& look = connected ? (chinese ? kUsbKeyConnectedCn : kUsbKeyConnectedEn)
                                        : (chinese ? kUsbKeyIdleCn : kUsbKeyIdleEn);
    m_btnConnect.SetBitmaps(look.normal, look.hover, look.pressed, look.normal, look.hover, look.pressed);
    m_btnConnect.Invalidate();
}

LRESULT CDSP827View::OnLinkLost(WPARAM, LPARAM)
{
    if (!m_bConnected)
        return 0;
    TraceLinkEvent("link lost");
    StopCommThread(TRUE);
    // The worker is stopped: nothing writes to the dialog after the status
    // line says how the upgrade ended, and a notice of its end left queued
    // finds it over.
    m_bCloseUpgrading = ::g_upgradeInProgress.exchange(0) != 0;
    m_pLink->CloseUnclaimedAfterSettle(m_hWnd, WM_USB_LINK_CLOSED, kClosedLinkLost);
    return 0;
}

LRESULT CDSP827View::OnUsbLinkClosed(WPARAM wParam, LPARAM)
{
    if (!m_pLink->IsClosing())
        return 0;  // no close of this link's
    m_pLink->TakeClosed();
    if (wParam == kClosedLinkLost) {
        // Asked after the pause: a device pulled out is gone from the list by then.
        const bool upgrading = m_bCloseUpgrading;
        m_bCloseUpgrading = FALSE;
        const EUpgradeFailure why = upgrading ? WhyUpgradeLinkLost() : EUpgradeFailure::kNoAnswer;
        DisconnectUsb();
        m_pLink->EmptyQueue();
        if (upgrading)
            ShowUpgradeFailed(why);
        ShowConnectFailed();
    } else {
        DisconnectUsb();
        TraceLinkEvent("USB link closed");
    }
    if (m_bConnectHeld) {
        m_bConnectHeld = FALSE;
        OnConnectButton();
    }
    return 0;
}

BOOL CDSP827View::OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
{
    const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(dwData);
    if (nEventType != DBT_DEVICEREMOVECOMPLETE || !record || record->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return TRUE;
    {
        std::lock_guard lock(g_usbDeviceLock);
        if (g_usbDevicePath.IsEmpty() || g_usbDevicePath.CompareNoCase(record->dbcc_name) != 0)
            return TRUE;
    }
    // The processor re-enumerates after the apply step and during the
    // keep-alive: that removal is expected.
    const int step = g_curIapStep.load();
    if (g_usbOpen != 1 || step == kStepApply || step == kStepKeepAlive)
        return TRUE;
    g_usbOpen = 0;
    const bool upgrading = ::g_upgradeInProgress.exchange(0) != 0;
    TraceLinkEvent("link lost: device removed");
    if (m_bConnected) {
        StopCommThread(TRUE);
        DisconnectUsb();
    }
    if (upgrading)
        ShowUpgradeFailed(EUpgradeFailure::kRemoved);
    ShowConnectFailed();
    return TRUE;
}

}  // namespace lineb
