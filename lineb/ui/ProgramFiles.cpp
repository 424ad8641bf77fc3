/*
 * Puts file dialogs around the document's reads and writes of program files. Each function that
 * asks for a file returns FALSE without a box when the user cancels, and sets the title only on
 * success. Writing all programs takes two steps that share g_allPresetsFilePath:
 * ChooseAllProgramsFileAt fills it and WriteAllProgramsFile uses it later, so the choice must come
 * first. Filters and extensions come from LineBBuild().
 */
#include "lineb/ui/ProgramFiles.h"

#include <algorithm>

#include "lineb/DSP827Doc.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/LineBBuild.h"
#include "model/SharedTexts.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

CString g_allPresetsFileTitle;

namespace {

constexpr DWORD kFilesSaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// Carries the save flags along; the overwrite prompt among them has an effect only in a save
// dialog.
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

CString FilesTitleOf(const CString& path)
{
    CString name = path;
    // Takes the later of the two separators. With neither present both searches give -1 and the
    // whole text is the name.
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    // Cuts only the last extension: "show.old.dat" has its last dot at 8 and gives "show.old". A
    // name whose only dot is at 0, such as ".dat", stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

// The open dialog, then the document's read of the file chosen.
BOOL FilesOpenAndRead(CWnd* parent, CDSP827Doc* doc, const CString& pattern, const char* filter,
                      CDSP827Doc::EFileResult (CDSP827Doc::*read)(const char*), const char* chinese,
                      const char* english, CString& title)
{
    CFileDialog dialog(TRUE, nullptr, pattern.GetString(), kFilesOpenFlags, filter, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The member pointer lets one-program and all-programs reads share this path. A null document
    // is tested first and counts as a failed read.
    if (!doc || (doc->*read)(dialog.GetPathName().GetString()) != CDSP827Doc::fileOk) {
        FilesShowError(chinese, english);
        return FALSE;
    }
    title = FilesTitleOf(dialog.GetPathName());
    return TRUE;
}

}  // namespace

BOOL SaveProgramFileAs(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title)
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, nullptr, pattern.GetString(), kFilesSaveFlags, files.oneProgramFilter, parent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString path = FilesWithExtension(dialog.GetPathName(), files.oneProgramExt);
    if (!doc || doc->WritePresetFile(path.GetString()) != CDSP827Doc::fileOk) {
        FilesShowError("保存音乐文件错误!", "Save MusicFile Error!");
        return FALSE;
    }
    // Taken from the path with its extension added, so the title belongs to the file actually
    // written.
    title = FilesTitleOf(path);
    return TRUE;
}

BOOL ReadProgramFileFrom(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title)
{
    return FilesOpenAndRead(parent, doc, pattern, LineBBuild().files.oneProgramFilter, &CDSP827Doc::ReadPresetFile,
                            "文件错误!", "error for file!", title);
}

BOOL ChooseAllProgramsFileAt(CWnd* parent, const CString& pattern)
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, files.allProgramsDefaultExt, pattern.GetString(), kFilesSaveFlags,
                       files.allProgramsFilter, parent);
    // Leaving here on cancel keeps the path and title of an earlier choice.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    const CString path = FilesWithExtension(dialog.GetPathName(), files.allProgramsExt);
    ::g_allPresetsFilePath = path;
    g_allPresetsFileTitle = FilesTitleOf(path);
    return TRUE;
}

BOOL WriteAllProgramsFile(CDSP827Doc* doc)
{
    // An empty path means no file was chosen yet; it is reported in the same way as a failed
    // write.
    if (!doc || ::g_allPresetsFilePath.IsEmpty() ||
        doc->WriteAllPresetsFile(::g_allPresetsFilePath.GetString()) != CDSP827Doc::fileOk) {
        FilesShowError("保存所有音乐文件错误!", "save all MusicFile Error!");
        return FALSE;
    }
    return TRUE;
}

BOOL ReadAllProgramsFileFrom(CWnd* parent, CDSP827Doc* doc, const CString& pattern, CString& title)
{
    return FilesOpenAndRead(parent, doc, pattern, LineBBuild().files.allProgramsFilter,
                            &CDSP827Doc::ReadAllPresetsFile, "读所有音乐文件错误!", "Read all MusicFile Error", title);
}

}  // namespace lineb
