#pragma once
// The open and save file dialogs and the folder browser without the dialog
// class: the request structure filled here, the chosen path split into its
// parts, and a multiple selection walked file by file. The filter must
// already be NUL-separated pairs ending in two NULs; the caller keeps it
// alive while the dialog runs. Paths are kept whole, however long.
#include <string>

#include "platform/host/FileDialog.h"

class CWnd;

class CFileDialogWrapper {
public:
    // An open dialog with everything else cleared.
    CFileDialogWrapper();
    CFileDialogWrapper(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                       LPCTSTR lpszFilter, CWnd* pParentWnd);
    virtual ~CFileDialogWrapper() = default;
    CFileDialogWrapper(const CFileDialogWrapper&) = delete;
    CFileDialogWrapper& operator=(const CFileDialogWrapper&) = delete;

    // IDOK when a file was chosen, else IDCANCEL.
    virtual INT_PTR DoModal();

    // The file buffer (its first entry for a multiple selection).
    CString GetPathName() const;
    // The file-title buffer: the chosen file's name.
    CString GetFileName() const;
    // The parts of the path: the name without its extension, the extension
    // with its dot ("" when the name has none; a name's leading dot starts no
    // extension), the folder with its trailing "/", and the drive (none here).
    CString GetFileTitle() const;
    CString GetFileExt() const;
    CString GetFileDir() const;
    CString GetFileDrive() const;

    // Each file of a multiple selection, as full paths.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // IDOK with the chosen folder in GetSelectedFolder, else IDCANCEL. The
    // browse flags have no meaning here.
    INT_PTR SelectFolder(LPCTSTR lpszTitle, LPCTSTR lpszInitialFolder, UINT nFlags, CWnd* pParentWnd);
    CString GetSelectedFolder() const { return m_folder; }

    // m_ofn.file is the file buffer, m_ofn.fileTitle the file-title buffer.
    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog = TRUE;

private:
    std::string m_defExt;
    CString m_folder;
};
