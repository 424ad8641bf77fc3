/*
 * Fills an open or save request from the constructor's arguments, runs the dialog on it and reads
 * the answer back out of the same structure. The path getters cache nothing: they split the first
 * entry of m_ofn.file again on each call, so they mean something only once that buffer is filled.
 * A multiple selection is walked by handing the value of GetStartPosition to GetNextPathName until
 * the position becomes 0. The folder browser stands apart and keeps its result in m_folder.
 */
#include "controls/FileDialogWrapper.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"

namespace {

std::string FirstEntry(const std::string& buffer)
{
    // Without a NUL, find gives npos and substr takes the whole buffer, so an unterminated buffer
    // works too.
    return buffer.substr(0, buffer.find('\0'));
}

}  // namespace

CFileDialogWrapper::CFileDialogWrapper() = default;

CFileDialogWrapper::CFileDialogWrapper(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                       DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    if (lpszDefExt) {
        m_defExt = lpszDefExt;
        // The structure holds a pointer into m_defExt, so that string must not change or go away
        // while the request is in use.
        m_ofn.lpstrDefExt = m_defExt.c_str();
    }
    if (lpszFileName)
        m_ofn.file = lpszFileName;
    // With this flag in place GetNextPathName splits entries at NULs; without it, at spaces.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFilter = lpszFilter;
    if (pParentWnd)
        m_ofn.hwndOwner = pParentWnd->GetSafeHwnd();
}

INT_PTR CFileDialogWrapper::DoModal()
{
    // A zero result covers a failed dialog as well as a cancelled one; both end as IDCANCEL.
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialogWrapper::GetPathName() const
{
    return CString(FirstEntry(m_ofn.file));
}

CString CFileDialogWrapper::GetFileName() const
{
    return CString(FirstEntry(m_ofn.fileTitle));
}

CString CFileDialogWrapper::GetFileDir() const
{
    const std::string path = FirstEntry(m_ofn.file);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? CString() : CString(path.substr(0, slash + 1));
}

CString CFileDialogWrapper::GetFileDrive() const
{
    return CString();
}

CString CFileDialogWrapper::GetFileExt() const
{
    const std::string path = FirstEntry(m_ofn.file);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // The dot is looked for in the name alone, so "/a.b/c" has no extension. "x.tar.gz" gives
    // ".gz".
    return dot == std::string::npos || dot == 0 ? CString() : CString(name.substr(dot));
}

CString CFileDialogWrapper::GetFileTitle() const
{
    const std::string path = FirstEntry(m_ofn.file);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Cuts at the same dot as GetFileExt, so title plus extension is again the full name:
    // "x.tar.gz" gives "x.tar", ".profile" stays whole.
    return dot == std::string::npos || dot == 0 ? CString(name) : CString(name.substr(0, dot));
}

POSITION CFileDialogWrapper::GetStartPosition() const
{
    // Positions are offsets into the file buffer plus one.
    return m_ofn.file.empty() || m_ofn.file[0] == '\0' ? 0 : 1;
}

// A multiple selection is laid out as folder, then names. For "/d", "a", "bc", each ended by a NUL
// and the list by one more, position 1 skips the folder, returns "/d/a" and sets pos to 6;
// position 6 returns "/d/bc" and sets pos to 0.
CString CFileDialogWrapper::GetNextPathName(POSITION& pos) const
{
    const std::string& buffer = m_ofn.file;
    if (pos == 0 || pos > buffer.size())
        return CString();
    const char separator = (m_ofn.Flags & OFN_EXPLORER) ? '\0' : ' ';
    // An entry ends at the separator, at a NUL, or at the end.
    auto entryEnd = [&](std::size_t at) {
        std::size_t end = at;
        while (end < buffer.size() && buffer[end] != separator && buffer[end] != '\0')
            ++end;
        return end;
    };
    auto atEnd = [&](std::size_t at) { return at >= buffer.size() || buffer[at] == '\0'; };
    std::size_t at = pos - 1;
    const std::size_t firstEnd = entryEnd(0);
    if (at == 0) {
        // Alone, or the only entry: the whole buffer is the one file.
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || atEnd(firstEnd + 1) || firstEnd >= buffer.size() ||
            buffer[firstEnd] != separator) {
            pos = 0;
            return GetPathName();
        }
        at = firstEnd + 1;
    }
    const std::string folder = buffer.substr(0, firstEnd);
    const std::size_t nameEnd = entryEnd(at);
    const std::string name = buffer.substr(at, nameEnd - at);
    const bool last = nameEnd >= buffer.size() || buffer[nameEnd] != separator || atEnd(nameEnd + 1);
    // One step past the separator and one more because positions are offsets plus one.
    pos = last ? 0 : static_cast<POSITION>(nameEnd + 2);
    // Keeps a root folder from doubling its slash: "/" and "a" give "/a".
    const bool endsInSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    return CString(endsInSeparator ? folder + name : folder + "/" + name);
}

INT_PTR CFileDialogWrapper::SelectFolder(LPCTSTR lpszTitle, LPCTSTR lpszInitialFolder, UINT, CWnd* pParentWnd)
{
    CString folder;
    if (!BrowseForFolder(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, lpszTitle ? lpszTitle : "",
                         lpszInitialFolder ? lpszInitialFolder : "", folder))
        return IDCANCEL;
    // Reached only on success, so a cancelled browse keeps the folder chosen before.
    m_folder = folder;
    return IDOK;
}
