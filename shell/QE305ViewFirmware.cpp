// The main view's part of a firmware update: choosing and loading the
// update file into the link's upload. The file's layout and the frames are
// CFirmwareUpload's (the link hands the worker the next ones); the view adds
// the dialog, the error box and its hidden bar.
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
    const CFirmwareUpload::ELoadResult result = m_link.m_firmware.Load(file);
    file.Close();
    if (result != CFirmwareUpload::kLoaded) {
        ShowUpdateFileError();
        return FALSE;
    }
    m_progress.SetRange(0, m_link.m_firmware.GetFrameCount());
    return TRUE;
}
