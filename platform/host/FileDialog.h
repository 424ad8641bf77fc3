#pragma once
// The open and save file dialogs and the folder browser. What the program
// asks of one (open or save, first folder, default extension, filter, the
// must-exist, overwrite and multiple-selection flags) goes as one request to
// one chooser, the desktop's dialogs by default; tests replace it with one
// that answers by script. The owner's top-level window takes no input while
// one is open; timers and posted messages keep flowing.
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

struct SFileDialogRequest {
    BOOL open = TRUE;
    CString defaultExt;   // without the dot; added to a name typed without one
    CString fileName;     // the name the dialog starts with (may hold a folder part)
    CString initialDir;   // empty: the chooser's own choice
    // (description, patterns) pairs, patterns separated by ';'.
    std::vector<std::pair<CString, CString>> filters;
    DWORD flags = 0;
    HWND owner = nullptr;
    CString title;        // empty: the chooser's own
};

struct SFolderRequest {
    CString title;
    CString initialDir;  // the folder selected first; empty: none
    HWND owner = nullptr;
};

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // The chosen file's full path, or FALSE when the user cancelled.
    virtual BOOL Choose(const SFileDialogRequest& request, CString& path) = 0;
    // Several files for an open request allowing them (full paths, in the
    // order chosen); by default the one file Choose gives.
    virtual BOOL ChooseFiles(const SFileDialogRequest& request, std::vector<CString>& paths);
    // A folder's full path, or FALSE when cancelled; by default cancelled.
    virtual BOOL ChooseFolder(const SFolderRequest& request, CString& folder);
};

// Null restores the desktop's dialogs. The chooser must outlive its use.
void SetFileChooser(IFileChooser* chooser);

// The request's filters as the desktop's dialog lists them, each
// "description (patterns)" with the patterns once.
QStringList FileDialogNameFilters(const SFileDialogRequest& request);

// The request as a structure. CFileDialog reads Flags, lpstrInitialDir and
// lpstrTitle of its own; GetOpenFileName and GetSaveFileName read them all.
struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // Pairs of description and patterns, each ending in a NUL, the list in a
    // second NUL ("Text\0*.txt\0\0").
    LPCTSTR lpstrFilter = nullptr;
    // In: the name the dialog starts with. Out: the chosen file's full path;
    // with OFN_ALLOWMULTISELECT and several files, the folder, a NUL, each
    // name with its NUL, and a closing NUL. Never cut to a fixed length.
    std::string file;
    std::string fileTitle;  // out: the chosen file's name (empty for several)
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCTSTR lpstrDefExt = nullptr;
};

// TRUE when a file was chosen, its path in ofn->file.
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);

// The folder browser: TRUE with the chosen folder's full path.
BOOL BrowseForFolder(HWND hOwner, const CString& title, const CString& initialDir, CString& folder);

class CFileDialog {
public:
    // filter: "description|patterns|description|patterns||".
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    // IDOK with a path, else IDCANCEL.
    INT_PTR DoModal();

    CString GetPathName() const { return m_path; }
    // The name with its extension, the extension alone (no dot), the name
    // without it, and the folder (no trailing slash).
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    // "a|b|c|d||" into (a, b), (c, d).
    static std::vector<std::pair<CString, CString>> ParseFilter(const char* filter);
    // The same from "a\0b\0c\0d\0\0".
    static std::vector<std::pair<CString, CString>> ParseNulFilter(const char* filter);

    OPENFILENAME m_ofn;

private:
    BOOL m_bOpen;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CWnd* m_pParent;
    CString m_path;
};
