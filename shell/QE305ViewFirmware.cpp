// The main view's part of a firmware update: choosing and loading the
// update file, and handing the worker the upload's next frames. The file's
// layout and the frames are CFirmwareUpload's; the view adds the dialog,
// the error box and its hidden bar.
#include <mutex>

#include "link/SendDataQueue.h"
#include "model/SharedTexts.h"
#include "platform/base/File.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "shell/QE305View.h"

namespace {

// Help codes of the program's box: the Chinese and the English caption.
constexpr UINT kPromptChinese = static_cast<UINT>(-2);
constexpr UINT kPromptEnglish = static_cast<UINT>(-3);

void ShowUpdateFileError()
{
    if (IsChineseUi())
        AfxMessageBox("更新文件错误!", MB_OK, kPromptChinese);
    else
        AfxMessageBox("Update file error!", MB_OK, kPromptEnglish);
}

}  // namespace

BOOL CQE305View::ChooseFirmwareFile()
{
    CFileDialog dialog(TRUE, g_firmwareFileExt.GetString(), nullptr,
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       g_firmwareFileFilter.GetString(), this);
    dialog.m_ofn.lpstrInitialDir = m_szFirmwareDir.IsEmpty() ? nullptr : m_szFirmwareDir.GetString();
    if (dialog.DoModal() != IDOK)
        return FALSE;
    g_firmwareFilePath = dialog.GetPathName();
    if (dialog.GetFileExt() != g_firmwareFileExt)
        return FALSE;
    // The chosen file's own folder; the working directory is not involved.
    m_szFirmwareDir = dialog.GetFolderPath();
    SaveFirmwareFolderSetting();
    return TRUE;
}

BOOL CQE305View::LoadFirmwareFile()
{
    CFile file;
    if (g_firmwareFilePath.IsEmpty() || !file.Open(g_firmwareFilePath.GetString(), CFile::modeRead)) {
        ShowUpdateFileError();
        g_firmwareFilePath.Empty();
        return FALSE;
    }
    const CFirmwareUpload::ELoadResult result = m_firmware.Load(file);
    file.Close();
    if (result != CFirmwareUpload::kLoaded) {
        ShowUpdateFileError();
        return FALSE;
    }
    m_progress.SetRange(0, m_firmware.GetFrameCount());
    return TRUE;
}

void CQE305View::QueueNextFirmwareFrames()
{
    // One producer call's frames go in together.
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueNextFrames(m_command);
}

void CQE305View::QueueKeepAlive()
{
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueKeepAlive(m_command);
}

void CQE305View::QueueDspFrames()
{
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueDspFrames(m_command);
}

void CQE305View::QueueMcuFrames()
{
    std::lock_guard lock(g_sendQueueLock);
    m_firmware.QueueMcuFrames(m_command);
}
