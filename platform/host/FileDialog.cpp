/*
 * Gathers what the OPENFILENAME calls, CFileDialog and the folder browser are asked for into a
 * request and hands it to the installed chooser, or to Qt's dialogs when none is installed.
 * Filters arrive as text split by bars or NULs, become pairs of description and patterns, and are
 * put into Qt's form by the Qt chooser. While a chooser runs, a guard on the stack keeps the
 * owner's top-level window disabled. The caller's results are written only once a path has come
 * back, so a cancelled dialog leaves them as they were.
 */
#include "platform/host/FileDialog.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndState.h"

namespace {

QString ToQt(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

CString FromQt(const QString& s)
{
    return CString(s.toUtf8().constData());
}

// The editor's window that asked for a dialog: the desktop keeps the
// dialog above it. Null when it has none on the screen.
QWidget* OwnerWidget(HWND owner)
{
    CWnd* w = owner && ::IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr;
    if (!w || !w->State().top)
        return nullptr;
    // The cast gives null when the host is not a widget; the dialog then opens without a parent.
    return dynamic_cast<QWidget*>(w->State().top->host.get());
}

// The desktop's dialogs, run modally on the user-interface thread.
class CQtFileChooser : public IFileChooser {
public:
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        // Qt widgets cannot exist without a QApplication, so the request ends as if cancelled.
        if (!QApplication::instance())
            return FALSE;
        const QStringList filters = FileDialogNameFilters(request);
        QFileDialog dialog(OwnerWidget(request.owner));
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // AnyFile also accepts a name that does not exist yet, which saving needs, and so does
        // opening without the must-exist flag.
        dialog.setFileMode((request.open && (request.flags & OFN_FILEMUSTEXIST)) ? QFileDialog::ExistingFile
                                                                                 : QFileDialog::AnyFile);
        // Qt asks before overwriting unless told otherwise; the question stays only for a save
        // that carries the flag.
        if (!(request.flags & OFN_OVERWRITEPROMPT) || request.open)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.defaultExt.IsEmpty())
            dialog.setDefaultSuffix(ToQt(request.defaultExt));
        if (!request.initialDir.IsEmpty())
            dialog.setDirectory(ToQt(request.initialDir));
        if (!request.fileName.IsEmpty()) {
            // A name with a folder part starts in that folder.
            const QFileInfo name(ToQt(request.fileName));
            // This comes after initialDir and overrides it: "/home/a/x.txt" starts in "/home/a"
            // with "x.txt" selected. A relative folder part is resolved against the working
            // folder.
            if (request.fileName.Find('/') >= 0)
                dialog.setDirectory(name.absolutePath());
            dialog.selectFile(name.fileName());
        }
        if (!request.title.IsEmpty())
            dialog.setWindowTitle(ToQt(request.title));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return FALSE;
        path = FromQt(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
        return TRUE;
    }

    BOOL ChooseFiles(const SFileDialogRequest& request, std::vector<CString>& paths) override
    {
        if (!QApplication::instance())
            return FALSE;
        QFileDialog dialog(OwnerWidget(request.owner));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        const QStringList filters = FileDialogNameFilters(request);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.initialDir.IsEmpty())
            dialog.setDirectory(ToQt(request.initialDir));
        if (!request.title.IsEmpty())
            dialog.setWindowTitle(ToQt(request.title));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return FALSE;
        // Paths are appended, so whatever the caller's vector already held stays in front.
        for (const QString& f : dialog.selectedFiles())
            paths.push_back(FromQt(QFileInfo(f).absoluteFilePath()));
        return TRUE;
    }

    BOOL ChooseFolder(const SFolderRequest& request, CString& folder) override
    {
        if (!QApplication::instance())
            return FALSE;
        QFileDialog dialog(OwnerWidget(request.owner));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (!request.initialDir.IsEmpty())
            dialog.setDirectory(ToQt(request.initialDir));
        if (!request.title.IsEmpty())
            dialog.setWindowTitle(ToQt(request.title));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return FALSE;
        folder = FromQt(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
        return TRUE;
    }
};

CQtFileChooser g_desktopChooser;
std::atomic<IFileChooser*> g_chooser{nullptr};

int LastSlash(const CString& path)
{
    return path.ReverseFind('/');
}

// The pointer is read once, so a change by SetFileChooser in between cannot turn the tested
// chooser into a null one.
IFileChooser& Chooser()
{
    IFileChooser* chooser = g_chooser;
    return chooser ? *chooser : static_cast<IFileChooser&>(g_desktopChooser);
}

// Holds the owner's top-level window disabled while a dialog is up, as a
// modal dialog does (one already disabled by an outer dialog stays so).
class CModalOwner {
public:
    explicit CModalOwner(CWnd* owner) : m_hOwner(owner ? owner->m_hWnd : nullptr)
    {
        // Remembers whether this guard did the disabling. With nested dialogs the inner guard
        // finds the window disabled and leaves it so, and the outer one enables it at the end.
        m_enable = owner && owner->IsWindowEnabled();
        if (m_enable)
            owner->EnableWindow(FALSE);
    }
    ~CModalOwner()
    {
        // Messages keep running while the dialog is up, so the window may have been destroyed by
        // now; the handle is checked, and the CWnd pointer is not kept for that reason.
        if (m_enable && ::IsWindow(m_hOwner))
            ::EnableWindow(m_hOwner, TRUE);
    }
    // A copy would enable the window when it died, while the dialog might still be open.
    CModalOwner(const CModalOwner&) = delete;
    CModalOwner& operator=(const CModalOwner&) = delete;
    HWND Handle() const { return m_hOwner; }

private:
    HWND m_hOwner;
    bool m_enable = false;
};

CWnd* TopLevelOf(HWND hWnd)
{
    CWnd* w = hWnd && ::IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : nullptr;
    return w ? w->GetTopLevelParent() : nullptr;
}

// Joins parts two by two: "Text", "*.txt", "All", "*" gives two pairs. A last part without a
// partner is dropped, and two empty parts in a row, at a pair's start, end the list.
std::vector<std::pair<CString, CString>> Pairs(const std::vector<std::string>& parts)
{
    std::vector<std::pair<CString, CString>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        // An entry without a pattern ("*.ext||") names its pattern: it is
        // shown as it is and lists what it names, not every file.
        const std::string& patterns = parts[i + 1].empty() ? parts[i] : parts[i + 1];
        pairs.emplace_back(CString(parts[i]), CString(patterns));
    }
    return pairs;
}

// Serves both open and save: copies the structure into a request, runs the chooser and writes file
// and fileTitle back only on success.
BOOL RunFileDialog(OPENFILENAME* ofn, BOOL open)
{
    if (!ofn)
        return FALSE;
    SFileDialogRequest request;
    request.open = open;
    request.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    request.fileName = CString(ofn->file.c_str());  // up to its first NUL
    request.initialDir = ofn->lpstrInitialDir ? CString(ofn->lpstrInitialDir) : CString();
    request.filters = CFileDialog::ParseNulFilter(ofn->lpstrFilter);
    request.flags = ofn->Flags;
    request.title = ofn->lpstrTitle ? CString(ofn->lpstrTitle) : CString();
    // Must live until the chooser has returned; its destructor enables the window again on every
    // way out.
    CModalOwner owner(TopLevelOf(ofn->hwndOwner));
    request.owner = owner.Handle();
    std::vector<CString> paths;
    // The flag counts for opening only; a save with it still asks for a single path.
    if (open && (ofn->Flags & OFN_ALLOWMULTISELECT)) {
        if (!Chooser().ChooseFiles(request, paths))
            return FALSE;
    } else {
        CString path;
        if (!Chooser().Choose(request, path))
            return FALSE;
        paths.push_back(path);
    }
    // A chooser may answer TRUE and yet give empty paths; those are dropped, and if none remain
    // the call counts as cancelled.
    std::erase_if(paths, [](const CString& p) { return p.IsEmpty(); });
    if (paths.empty())
        return FALSE;
    // Without a slash LastSlash gives -1, so Mid starts at 0 and the whole text is the name.
    auto nameOf = [](const CString& p) { return p.Mid(LastSlash(p) + 1); };
    if (paths.size() == 1) {
        ofn->file = paths[0].GetString();
        ofn->fileTitle = nameOf(paths[0]).GetString();
        return TRUE;
    }
    // The folder of the first, then each name, NUL-separated, a NUL last.
    const int slash = LastSlash(paths[0]);
    // For "/a/x.txt" and "/a/y.txt" the slash is at 2 and the buffer becomes "/a", "x.txt",
    // "y.txt", each followed by a NUL, then one more NUL. Files directly under the root have their
    // slash at 0, where Left would give an empty folder, hence "/".
    std::string buffer = slash <= 0 ? std::string("/") : std::string(paths[0].Left(slash).GetString());
    buffer += '\0';
    for (const CString& p : paths) {
        buffer += nameOf(p).GetString();
        buffer += '\0';
    }
    buffer += '\0';
    // The string holds NULs inside, so its full size counts; reading it through c_str() shows only
    // the folder.
    ofn->file = std::move(buffer);
    ofn->fileTitle.clear();
    return TRUE;
}

}  // namespace

QStringList FileDialogNameFilters(const SFileDialogRequest& request)
{
    QStringList filters;
    for (const auto& [description, patterns] : request.filters) {
        QString p = ToQt(patterns);
        // Qt separates patterns by spaces: "Images" with "*.a;*.b" is listed as "Images (*.a
        // *.b)", while "Text (*.txt)" with "*.txt" stays as it is.
        p.replace(';', ' ');
        const QString named = ToQt(description);
        // A description that already ends in its patterns is shown as it is.
        if (named.endsWith(QStringLiteral("(%1)").arg(p)))
            filters << named;
        else
            filters << QStringLiteral("%1 (%2)").arg(named, p);
    }
    return filters;
}

// Lets a chooser that implements only Choose serve multiple selection too, with one path appended.
BOOL IFileChooser::ChooseFiles(const SFileDialogRequest& request, std::vector<CString>& paths)
{
    CString path;
    if (!Choose(request, path))
        return FALSE;
    paths.push_back(path);
    return TRUE;
}

BOOL IFileChooser::ChooseFolder(const SFolderRequest&, CString&)
{
    return FALSE;
}

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, TRUE);
}

BOOL GetSaveFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, FALSE);
}

BOOL BrowseForFolder(HWND hOwner, const CString& title, const CString& initialDir, CString& folder)
{
    SFolderRequest request;
    request.title = title;
    request.initialDir = initialDir;
    CModalOwner owner(TopLevelOf(hOwner));
    request.owner = owner.Handle();
    CString chosen;
    // An empty path counts as cancelled even when the chooser answered TRUE; folder is then left
    // untouched.
    if (!Chooser().ChooseFolder(request, chosen) || chosen.IsEmpty())
        return FALSE;
    folder = chosen;
    return TRUE;
}

void SetFileChooser(IFileChooser* chooser)
{
    g_chooser = chooser;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog),
      m_defExt(lpszDefExt ? lpszDefExt : ""),
      m_fileName(lpszFileName ? lpszFileName : ""),
      m_filter(lpszFilter ? lpszFilter : ""),
      m_pParent(pParentWnd)
{
    // The other fields of m_ofn stay null. A caller may set the first folder and title before
    // DoModal, which reads those pointers only then, so their text must last until that call.
    m_ofn.Flags = dwFlags;
}

// Cuts at each bar: "Text|*.txt||" gives "Text", "*.txt" and an empty part, which Pairs drops for
// want of a partner.
std::vector<std::pair<CString, CString>> CFileDialog::ParseFilter(const char* filter)
{
    std::vector<std::string> parts;
    if (!filter)
        return {};
    std::string current;
    for (const char* p = filter; *p; ++p) {
        if (*p == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    // The last part need not be closed by a bar.
    if (!current.empty())
        parts.push_back(current);
    return Pairs(parts);
}

// Walks from entry to entry by length plus one, so the text must end in two NULs; with one alone
// the walk would read past its end.
std::vector<std::pair<CString, CString>> CFileDialog::ParseNulFilter(const char* filter)
{
    std::vector<std::string> parts;
    if (!filter)
        return {};
    // Each entry ends in a NUL; an empty entry ends the list.
    for (const char* p = filter; *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    // A description without patterns ends the walk early and leaves an odd count; the added empty
    // part keeps Pairs from dropping it.
    if (parts.size() % 2)
        parts.emplace_back();
    return Pairs(parts);
}

// Runs the chooser for a single path. On cancel m_path keeps its former value, so a path from an
// earlier run is still returned by GetPathName.
INT_PTR CFileDialog::DoModal()
{
    SFileDialogRequest request;
    request.open = m_bOpen;
    request.defaultExt = m_defExt;
    request.fileName = m_fileName;
    request.initialDir = m_ofn.lpstrInitialDir ? CString(m_ofn.lpstrInitialDir) : CString();
    request.filters = ParseFilter(m_filter.GetString());
    request.flags = m_ofn.Flags;
    request.title = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
    CModalOwner owner(AfxGetSafeOwner(m_pParent));
    request.owner = owner.Handle();
    CString path;
    const BOOL chosen = Chooser().Choose(request, path);
    if (!chosen || path.IsEmpty())
        return IDCANCEL;
    m_path = path;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    const int slash = LastSlash(m_path);
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

// Looks for the dot in the name alone, so dots in folder names do not count. "a.tar.gz" gives "gz"
// here and "a.tar" as its title.
CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A name whose only dot comes first, such as ".profile", has an empty title.
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const int slash = LastSlash(m_path);
    if (slash < 0)
        return CString();
    // "/a/x.txt" gives "/a"; for "/x.txt" the slash is at 0 and the root itself is returned, not
    // an empty text.
    return slash == 0 ? CString("/") : m_path.Left(slash);
}
