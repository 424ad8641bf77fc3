// The report's spreadsheet export: the first installed driver named with
// "Excel", the save dialog, a connection that makes the workbook, one TEXT
// column per list column and one record per list row. The workbook is
// written whole when the connection closes; any error leaves an existing
// file of the chosen name as it was and shows the driver's message.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "grid/DataViewDlg.h"
#include "model/SharedTexts.h"
#include "platform/base/Trace.h"
#include "platform/db/Database.h"
#include "platform/db/DbDriver.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"

namespace {

constexpr WORD kDriverListSize = 2000;
// Room for a heading of kHeadingLength characters of up to four bytes.
constexpr int kHeadingBuffer = 4 * (CDataViewDlg::kHeadingLength + 1);

CString FolderOf(const CString& path)
{
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? CString("/") : path.Left(slash);
}

}  // namespace

void CDataViewDlg::OnExportExcel()
{
    const int mode = Profile().viewMode ? *Profile().viewMode : 0;
    if (mode != 1 && mode != 2)
        return;
    try {
        ExportToExcel(&m_list, Profile().sheet);
    } catch (const CDBException& e) {
        // The command ends here, the connection already closed; the
        // driver's message is shown as the class library shows it.
        AfxMessageBox(e.m_strError, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CDataViewDlg::ExportToExcel(CListCtrl* pList, const CString& sheet)
{
    if (!pList || pList->GetItemCount() == 0)
        return;
    const CString driver = GetExcelDriver();
    if (driver.IsEmpty()) {
        TRACE("report export: no Excel driver is installed\n");
        return;
    }
    CString file;
    if (!GetExportFileName(file))
        return;
    CString connect;
    connect.Format("DRIVER={%s};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;CREATE_DB=\"%s\";DBQ=%s",
                   driver.GetString(), file.GetString(), file.GetString());
    CDatabase db;
    if (db.OpenEx(connect, CDatabase::noOdbcDialog)) {
        CString definitions;
        CString names;
        int columns = 0;
        char heading[kHeadingBuffer];
        for (;;) {
            heading[0] = '\0';
            LVCOLUMN column{LVCF_TEXT, 0, 0, heading, kHeadingBuffer, 0};
            if (!pList->GetColumn(columns, &column))
                break;
            const CString name = CutHeading(heading);
            if (columns > 0) {
                definitions += ", ";
                names += ", ";
            }
            definitions += " " + name + " TEXT";
            names += " " + name + " ";
            ++columns;
        }
        db.ExecuteSQL("CREATE TABLE " + sheet + " ( " + definitions + " ) ");
        const int items = pList->GetItemCount();
        for (int j = 0; j < items; ++j) {
            CString values;
            for (int i = 0; i < columns; ++i) {
                if (i > 0)
                    values += ", ";
                values += " '" + QuoteText(pList->GetItemText(j, i)) + "' ";
            }
            db.ExecuteSQL("INSERT INTO " + sheet + " (" + names + ")" + " VALUES(" + values + ")");
        }
    }
    db.Close();
}

CString CDataViewDlg::GetExcelDriver()
{
    char drivers[kDriverListSize];
    WORD used = 0;
    if (!SQLGetInstalledDrivers(drivers, kDriverListSize, &used))
        return CString();
    for (const char* name = drivers; *name; name += std::strlen(name) + 1)
        if (std::strstr(name, "Excel"))
            return CString(name);
    return CString();
}

CString CDataViewDlg::ExportProposal() const
{
    const CString folder = Profile().startFolder ? *Profile().startFolder : CString();
    return folder + Profile().proposal;
}

BOOL CDataViewDlg::GetExportFileName(CString& name)
{
    CFileDialog dlg(FALSE, nullptr, ExportProposal(), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                    "Excel(*.xls)|*.xls||", this);
    const CString title = PickText("导出", "Load");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The whole path: the dialog leaves the current folder alone.
    const CString chosen = dlg.GetPathName();
    if (CreateFolderPath(chosen, TRUE)) {
        // The file is replaced only once the new workbook is complete; one
        // that could not be replaced then is refused now, saying why.
        const CString why = WhyNotReplaceable(chosen);
        if (!why.IsEmpty()) {
            TRACE("report export: cannot replace %s: %s\n", chosen.GetString(), why.GetString());
            AfxMessageBox(PickText("无法覆盖文件 \"", "Cannot replace the file \"") + chosen + "\":\n" + why,
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    name = chosen;
    return TRUE;
}

CString CDataViewDlg::WhyNotReplaceable(const CString& path)
{
    struct stat st{};
    if (stat(path.GetString(), &st) != 0)
        return CString();  // nothing there to replace
    if (S_ISDIR(st.st_mode))
        return PickText("这是一个文件夹。", "it is a folder.");
    if (access(FolderOf(path).GetString(), W_OK | X_OK) != 0)
        return PickText("它所在的文件夹不能写入。", "its folder cannot be written to.");
    if (access(path.GetString(), W_OK) != 0)
        return PickText("文件是只读的。", "the file is read-only.");
    return CString();
}

BOOL CDataViewDlg::CreateFolderPath(const CString& path, BOOL bEndsInFile)
{
    for (int i = 1; i < path.GetLength(); ++i)
        if (path[i] == '/')
            mkdir(path.Left(i).GetString(), 0777);
    if (!bEndsInFile)
        mkdir(path.GetString(), 0777);
    return access(path.GetString(), F_OK) == 0;
}

CString CDataViewDlg::QuoteText(const CString& text)
{
    CString quoted = text;
    quoted.Replace("'", "''");
    return quoted;
}

CString CDataViewDlg::CutHeading(const CString& heading)
{
    const std::string& s = heading.Str();
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > kHeadingLength)
            return CString(s.substr(0, i));
    }
    return heading;
}
