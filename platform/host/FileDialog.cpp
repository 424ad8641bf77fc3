#include "platform/host/FileDialog.h"

#include <atomic>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {

QString ToQt(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

CString FromQt(const QString& s)
{
    return CString(s.toUtf8().constData());
}

// The desktop's dialog, run modally on the user-interface thread.
class CQtFileChooser : public IFileChooser {
public:
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        if (!QApplication::instance())
            return FALSE;
        QStringList filters;
        for (const auto& [description, patterns] : request.filters) {
            QString p = ToQt(patterns);
            p.replace(';', ' ');
            filters << QStringLiteral("%1 (%2)").arg(ToQt(description), p);
        }
        QFileDialog dialog(nullptr);
        dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode((request.open && (request.flags & OFN_FILEMUSTEXIST)) ? QFileDialog::ExistingFile
                                                                                 : QFileDialog::AnyFile);
        if (!(request.flags & OFN_OVERWRITEPROMPT) || request.open)
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        if (!request.defaultExt.IsEmpty())
            dialog.setDefaultSuffix(ToQt(request.defaultExt));
        if (!request.initialDir.IsEmpty())
            dialog.setDirectory(ToQt(request.initialDir));
        if (!request.fileName.IsEmpty())
            dialog.selectFile(ToQt(request.fileName));
        if (!request.title.IsEmpty())
            dialog.setWindowTitle(ToQt(request.title));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return FALSE;
        path = FromQt(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
        return TRUE;
    }
};

CQtFileChooser g_desktopChooser;
std::atomic<IFileChooser*> g_chooser{nullptr};

int LastSlash(const CString& path)
{
    return path.ReverseFind('/');
}

}  // namespace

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
    m_ofn.Flags = dwFlags;
}

std::vector<std::pair<CString, CString>> CFileDialog::ParseFilter(const char* filter)
{
    std::vector<std::pair<CString, CString>> pairs;
    if (!filter)
        return pairs;
    std::vector<std::string> parts;
    std::string current;
    for (const char* p = filter; *p; ++p) {
        if (*p == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        pairs.emplace_back(CString(parts[i]), CString(parts[i + 1]));
    }
    return pairs;
}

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
    // Modal to the owner's top-level window, as a dialog is: it takes no
    // input meanwhile (an owner disabled by an outer dialog stays so), while
    // timers and posted messages keep flowing through the nested loop.
    CWnd* owner = AfxGetSafeOwner(m_pParent);
    const HWND hOwner = owner ? owner->m_hWnd : nullptr;
    request.owner = hOwner;
    const bool enableOwner = owner && owner->IsWindowEnabled();
    if (enableOwner)
        owner->EnableWindow(FALSE);
    IFileChooser* chooser = g_chooser;
    CString path;
    const BOOL chosen = (chooser ? chooser : static_cast<IFileChooser*>(&g_desktopChooser))->Choose(request, path);
    if (enableOwner && IsWindow(hOwner))
        ::EnableWindow(hOwner, TRUE);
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
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const int slash = LastSlash(m_path);
    if (slash < 0)
        return CString();
    return slash == 0 ? CString("/") : m_path.Left(slash);
}
