// The main form's program files: the live program into and out of a
// one-program file, all programs into and out of an all-programs file (the
// write after a read of the processor's programs goes to the file chosen
// before the read). The document writes each file whole through a temporary
// file and reads one only when it is whole, so a failure leaves the old file
// and the image as they were.
#include <algorithm>

#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

CString g_allPresetsFileTitle;

namespace {

constexpr DWORD kFilesSaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kFilesOpenFlags = kFilesSaveFlags | OFN_HIDEREADONLY;

void FilesShowError(const char* chinese, const char* english)
{
    ::AfxMessageBox(g_appliedChineseUi.load() ? chinese : english, MB_OK);
}

// The path with the extension appended unless it occurs anywhere in it.
CString FilesWithExtension(const CString& path, const char* dottedExt)
{
    return path.Find(dottedExt) >= 0 ? path : path + dottedExt;
}

// The name without folder and its last extension.
CString FilesTitleOf(const CString& path)
{
    CString name = path;
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

// The open dialog, then the document's read of the file chosen; a failure
// shows the message and changes nothing.
BOOL FilesOpenAndRead(CDSP827View* view, const CString& pattern, const char* filter,
                      CDSP827Doc::EFileResult (CDSP827Doc::*read)(const char*), const char* chinese,
                      const char* english, CString& path)
{
    CFileDialog dialog(TRUE, nullptr, pattern.GetString(), kFilesOpenFlags, filter, view);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    CDSP827Doc* doc = view->GetDSP827Doc();
    if (!doc || (doc->*read)(dialog.GetPathName().GetString()) != CDSP827Doc::fileOk) {
        FilesShowError(chinese, english);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL CDSP827View::SaveProgramFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, nullptr, m_szProgramSavePattern.GetString(), kFilesSaveFlags, files.oneProgramFilter,
                       this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString path = FilesWithExtension(dialog.GetPathName(), files.oneProgramExt);
    CDSP827Doc* doc = GetDSP827Doc();
    if (!doc || doc->WritePresetFile(path.GetString()) != CDSP827Doc::fileOk) {
        FilesShowError("保存音乐文件错误!", "Save MusicFile Error!");
        return FALSE;
    }
    ShowFileName(FilesTitleOf(path));
    return TRUE;
}

BOOL CDSP827View::OpenProgramFile()
{
    CString path;
    if (!FilesOpenAndRead(this, m_szProgramOpenPattern, LineBBuild().files.oneProgramFilter,
                          &CDSP827Doc::ReadPresetFile, "文件错误!", "error for file!", path))
        return FALSE;
    SendProgramToDevice(0, FALSE);
    ShowFileName(FilesTitleOf(path));
    RefreshAllControls();
    if (LineBBuild().form.positionShownAfterProgramLoad)
        SelectListeningPosition(0, FALSE);
    return TRUE;
}

BOOL CDSP827View::ChooseAllProgramsFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, files.allProgramsDefaultExt, m_szAllSavePattern.GetString(), kFilesSaveFlags,
                       files.allProgramsFilter, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString path = FilesWithExtension(dialog.GetPathName(), files.allProgramsExt);
    ::g_allPresetsFilePath = path;
    g_allPresetsFileTitle = FilesTitleOf(path);
    return TRUE;
}

BOOL CDSP827View::SaveAllProgramsFile()
{
    CDSP827Doc* doc = GetDSP827Doc();
    if (!doc || ::g_allPresetsFilePath.IsEmpty() ||
        doc->WriteAllPresetsFile(::g_allPresetsFilePath.GetString()) != CDSP827Doc::fileOk) {
        FilesShowError("保存所有音乐文件错误!", "save all MusicFile Error!");
        return FALSE;
    }
    ShowFileName(g_allPresetsFileTitle);
    return TRUE;
}

BOOL CDSP827View::OpenAllProgramsFile()
{
    CString path;
    if (!FilesOpenAndRead(this, m_szAllOpenPattern, LineBBuild().files.allProgramsFilter,
                          &CDSP827Doc::ReadAllPresetsFile, "读所有音乐文件错误!", "Read all MusicFile Error", path))
        return FALSE;
    SendAllProgramsToDevice();
    RefreshAllControls();
    ShowFileName(FilesTitleOf(path));
    // Four listening positions: a larger index shows the last.
    CPositions().HoldCurrentInRange();
    SelectListeningPosition(0, FALSE);
    return TRUE;
}

}  // namespace lineb
