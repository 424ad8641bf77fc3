// The main form's face of line B's link (lineb/LineBLink.h): the connect
// key, the boxes and what a link opening and closing shows, the link's
// notices handed to it, and the help key's update dialog.
#include "controls/ConnectKeyLook.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/UpgradeDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "model/UiLanguage.h"
#include "platform/io/DeviceNotify.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/FrameWnd.h"

namespace lineb {

namespace {

constexpr const char* kUsbFailedCn = "连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!";
constexpr const char* kUsbFailedEn = "Connection failure!";

}  // namespace

void CDSP827View::OnConnectClicked()
{
    OnConnectButton();
}

void CDSP827View::OnConnectButton()
{
    // The form does not test whether a link is open; what a press means is left to the link.
    m_pLink->PressConnect();
}

void CDSP827View::OnLinkOpening()
{
    // The change flags are cleared before the first requests are queued. With no model there is
    // nothing to clear, and the requests still go out.
    if (CKTV_Data* model = GetFormModel())
        model->ClearDirtyFlags(0);
    QueueDeviceInfoRequests(FALSE);
}

void CDSP827View::OnLinkClosed(int)
{
    CloseSerialLink();
    // A transfer cut short by the closing link would otherwise leave its progress window on the
    // screen.
    if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
        m_pTransferDlg->HideProgress();
    SetConnectButtonState(FALSE);
}

void CDSP827View::ShowConnectFailed()
{
    // Hosted by the frame: the form's ids stay the controls'.
    if (!m_msgBox.m_bCreated)
        m_msgBox.CreateHostWindow(GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()) : this);
    // The host window is made at the first failure and used again afterwards; the text is chosen
    // at each call, so it follows the current language.
    m_msgBox.ShowTimedMessage(IsChineseUi() ? kUsbFailedCn : kUsbFailedEn);
}

void CDSP827View::ShowUpgradeBox(const char* chinese, const char* english)
{
    ::AfxMessageBox(IsChineseUi() ? chinese : english);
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
    // Before the key is bound to its window there is nothing to draw on, and the call does
    // nothing.
    if (!m_btnConnect.GetSafeHwnd())
        return;
    const bool chinese = IsChineseUi();
    // The pictures depend on the language as well as the state, so a language change needs this
    // call again.
    const SConnectKeyLook look = ConnectKeyLook(connected, chinese);
    m_btnConnect.SetBitmaps(look.normal, look.hover, look.pressed, look.normal, look.hover, look.pressed);
    m_btnConnect.Invalidate();
}

LRESULT CDSP827View::OnLinkLost(WPARAM, LPARAM)
{
    // As a window message this runs on the thread that owns the form, whichever thread posted it.
    m_pLink->OnLinkLost();
    return 0;
}

LRESULT CDSP827View::OnUsbLinkClosed(WPARAM wParam, LPARAM)
{
    m_pLink->OnUsbLinkClosed(wParam);
    return 0;
}

BOOL CDSP827View::OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
{
    const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(dwData);
    // The order of the tests matters: dbcc_devicetype is in the header common to these records,
    // but dbcc_name exists only in a device interface record. Other events may carry no record at
    // all.
    if (nEventType == DBT_DEVICEREMOVECOMPLETE && record && record->dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
        m_pLink->OnDeviceRemoved(record->dbcc_name);
    // TRUE also grants the system's requests to remove a device.
    return TRUE;
}

// ---- the firmware update ----

void CDSP827View::OnHelpCommand()
{
    {
        CVersionDlg help(this);
        if (help.DoModal() == IDOK) {
            CUpgradeDlg upgrade(this, this);
            upgrade.DoModal();
        }
    }
    // Reached after both dialogs are destroyed, and also when the first one was cancelled, so no
    // upgrade state outlives the dialogs.
    CLineBLink::ForgetUpgrade();
}

LRESULT CDSP827View::OnFirmwareDone(WPARAM, LPARAM lParam)
{
    // The code in lParam is passed on unchecked; the link decides whether it ends an upgrade.
    m_pLink->OnFirmwareDone(lParam);
    return 0;
}

LRESULT CDSP827View::OnFirmwareRequired(WPARAM, LPARAM)
{
    m_pLink->OnFirmwareRequired();
    return 0;
}

}  // namespace lineb
