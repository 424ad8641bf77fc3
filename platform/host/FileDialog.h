#pragma once
// The open and save file dialogs. What the program asks of one (open or
// save, first folder, default extension, filter, the must-exist and
// overwrite flags) goes as one request to one chooser, the desktop's file
// dialog by default; tests replace it with one that answers by script.
#include <utility>
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

class CWnd;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

struct SFileDialogRequest {
    BOOL open = TRUE;
    CString defaultExt;   // without the dot; added to a name typed without one
    CString fileName;     // the name the dialog starts with
    CString initialDir;   // empty: the chooser's own choice
    // (description, patterns) pairs, patterns separated by ';'.
    std::vector<std::pair<CString, CString>> filters;
    DWORD flags = 0;
    HWND owner = nullptr;
    CString title;        // empty: the chooser's own
};

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // The chosen file's full path, or FALSE when the user cancelled.
    virtual BOOL Choose(const SFileDialogRequest& request, CString& path) = 0;
};

// Null restores the desktop's dialogs. The chooser must outlive its use.
void SetFileChooser(IFileChooser* chooser);

// The fields of the request a caller may set before DoModal.
struct OPENFILENAME {
    DWORD Flags = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
};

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

    OPENFILENAME m_ofn;

private:
    BOOL m_bOpen;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CWnd* m_pParent;
    CString m_path;
};
