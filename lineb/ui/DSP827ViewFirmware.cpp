// The main form's part of a firmware upgrade: the help dialog and from it
// the upgrade dialog, the update file, connecting for the upgrade, the
// upload's frames (the link's CFirmwareUpload on line B's profile) and the
// upgrade's end, abort and the processor's request for new firmware.
//
// The update file's name and path are kept in the settings once chosen.
#include <mutex>

#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/UpgradeDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "model/UiLanguage.h"
#include "platform/base/File.h"
#include "platform/base/Runtime.h"
#include "platform/host/FileDialog.h"
#include "platform/io/HidDevice.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

CString g_firmwareFilePath;
std::atomic<int>& g_upgradeAbort = ::g_upgradeCancelling;

namespace {

constexpr const char* kFwUpdateFileErrorCn = "更新文件错误！";
constexpr const char* kFwUpdateFileErrorEn = "Update file error!";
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
// By CDSP827View::EUpgradeFailure.
constexpr SFailureText kFailureTexts[] = {
    {"更新固件失败！设备没有应答", "The firmware update failed: no answer"},
    {"更新固件失败！设备拒绝了数据", "The firmware update failed: step refused"},
    {"更新固件失败！设备已拔出", "The firmware update failed: device removed"},
    {"更新固件失败！设备重启后未连上", "The firmware update failed: device lost in its restart"},
    {"更新固件失败！没有找到设备", "The firmware update failed: no device found"},
    {"更新固件失败！已退出", "The firmware update failed: stopped"},
};

void FwShowBox(const char* chinese, const char* english)
{
    ::AfxMessageBox(IsChineseUi() ? chinese : english);
}

}  // namespace

void CDSP827View::SetUpgradeStatus(const char* chinese, const char* english)
{
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(IsChineseUi() ? chinese : english);
}

void CDSP827View::ShowUpgradeFailed(EUpgradeFailure why)
{
    const SFailureText& text = kFailureTexts[static_cast<int>(why)];
    SetUpgradeStatus(text.chinese, text.english);
}

CDSP827View::EUpgradeFailure CDSP827View::WhyUpgradeLinkLost()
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
    m_pLink->RunQueued([&] {
        const CSendData* head = m_command.GetHead();
        refused = head && (head->GetResendFlag() || head->GetRetryCount() > 1);
    });
    return refused ? EUpgradeFailure::kRefused : EUpgradeFailure::kNoAnswer;
}

void CDSP827View::OnHelpCommand()
{
    {
        CVersionDlg help(this);
        if (help.DoModal() == IDOK) {
            CUpgradeDlg upgrade(this, this);
            upgrade.DoModal();
        }
    }
    g_pUpgradeProgress = nullptr;
    ::g_upgradeInProgress = 0;
}

BOOL CDSP827View::BrowseFirmwareFile()
{
    // "*.bin" names the filter and is its pattern too, so that the list
    // shows the update files.
    CFileDialog dialog(TRUE, nullptr, m_szFirmwarePattern.GetString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "*.bin|*.bin||", this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    g_firmwareFilePath = dialog.GetPathName();
    g_firmwareFileName = dialog.GetFileName();
    SaveRegistrySettings();
    // The folder the dialog ended in, as the next dialog's start.
    m_szFirmwarePattern = dialog.GetFolderPath() + "/DataFile/*.bin";
    return TRUE;
}

BOOL CDSP827View::LoadFirmwareFile()
{
    CFile file;
    if (g_firmwareFilePath.IsEmpty() || !file.Open(g_firmwareFilePath.GetString(), CFile::modeRead)) {
        FwShowBox(LineBBuild().firmwareOpenErrorCn, LineBBuild().firmwareOpenErrorEn);
        g_firmwareFilePath.Empty();
        return FALSE;
    }
    const CFirmwareUpload::ELoadResult result = m_pLink->m_firmware.Load(file);
    file.Close();
    if (result != CFirmwareUpload::kLoaded) {
        // Nothing to upload: the link is left as it is.
        FwShowBox(kFwUpdateFileErrorCn, kFwUpdateFileErrorEn);
        return FALSE;
    }
    if (m_progress.GetSafeHwnd())
        m_progress.SetRange(0, m_pLink->m_firmware.GetTotal());
    return TRUE;
}

void CDSP827View::DisconnectForUpgrade()
{
    if (!m_bConnected)
        return;
    StopCommThread(TRUE);
    DisconnectUsb();
}

BOOL CDSP827View::ConnectForUpgrade()
{
    if (m_pLink->OpenUnclaimedDevice()) {
        m_bUpgradeConnecting = FALSE;
        m_pLink->EmptyQueue();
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
        ShowConnectFailed();
        m_pLink->EmptyQueue();
    }
    return FALSE;
}

// ---- the upload's frames (link worker) ----

void CDSP827View::NextFirmwareFrame()
{
    m_pLink->QueueNextFirmwareFrames();
}

void CDSP827View::QueueKeepAliveFrame()
{
    m_pLink->RunQueued([&] { m_pLink->m_firmware.QueueKeepAlive(m_command); });
}

void CDSP827View::QueueDspFrames()
{
    m_pLink->RunQueued([&] { m_pLink->m_firmware.QueueDspFrames(m_command); });
}

void CDSP827View::QueueMcuFrames()
{
    m_pLink->RunQueued([&] { m_pLink->m_firmware.QueueMcuFrames(m_command); });
}

// ---- the end ----

LRESULT CDSP827View::OnFirmwareDone(WPARAM, LPARAM lParam)
{
    // An answer read after an abort ends nothing more.
    if (lParam != kFirmwareDoneCode || !::g_upgradeInProgress)
        return 0;
    StopCommThread(TRUE);
    ::g_upgradeInProgress = 0;
    DisconnectUsb();
    FwShowBox(kFwDoneCn, kFwDoneEn);
    return 0;
}

LRESULT CDSP827View::OnFirmwareRequired(WPARAM, LPARAM)
{
    if (m_bConnected) {
        StopCommThread(TRUE);
        DisconnectUsb();
    }
    FwShowBox(kFwRequiredCn, kFwRequiredEn);
    return 0;
}

void CDSP827View::AbortUpgrade()
{
    if (m_bConnected) {
        // The worker may be waiting for a step's answer (an erase takes up
        // to 30 s): the closed device ends that wait at once.
        g_usbOpen = 0;
        m_pLink->m_worker.CloseUsbHandles();
        StopCommThread(TRUE);
        DisconnectUsb();
    }
    ::g_upgradeInProgress = 0;
    ShowUpgradeFailed(EUpgradeFailure::kStopped);
    FwShowBox(kFwFailedCn, kFwFailedEn);
}

}  // namespace lineb
