// The grid's comma-separated text file: row 0 on the first line, one line
// per further row, no quoting; GBK text with CR LF line ends.
#include <algorithm>
#include <vector>

#include "grid/GridCtrl.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/base/FileException.h"
#include "platform/base/Gbk.h"
#include "platform/base/StdioFile.h"
#include "platform/ui/AfxMessageBox.h"

namespace {

// The GBK form of a text; a character GBK does not have becomes '?'.
std::string ToGbkLossy(const CString& text)
{
    std::string gbk;
    if (Utf8ToGbk(text.Str(), gbk))
        return gbk;
    gbk.clear();
    const std::string& s = text.Str();
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
            ++n;
        std::string one;
        gbk += Utf8ToGbk(std::string_view(s).substr(i, n), one) ? one : std::string("?");
        i += n;
    }
    return gbk;
}

// The fields of a line: split at every comma, empty fields included.
std::vector<CString> SplitFields(const std::string& gbkLine)
{
    std::vector<CString> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = gbkLine.find(',', start);
        const std::string field = gbkLine.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        fields.push_back(GbkToUtf8Lossy(field));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

} // namespace

BOOL CGridCtrl::Save(LPCTSTR filename)
{
    // Written beside the old file and put in its place only when whole, so a
    // failed save leaves the previous file as it was.
    CStdioFile file;
    CFileException error;
    if (!file.Open(filename, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CFile::modeAtomic, &error)) {
        error.ReportError(MB_ICONEXCLAMATION, IsChineseUi());
        return FALSE;
    }
    const int rows = std::max(m_nRows, 1);
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < m_nCols; ++col) {
            line += ToGbkLossy(GetItemText(row, col));
            line += col + 1 < m_nCols ? "," : "\n";
        }
        if (!file.WriteString(line.c_str())) {
            file.Abort();
            return FALSE;
        }
    }
    return file.Close();
}

BOOL CGridCtrl::Load(LPCTSTR filename)
{
    CStdioFile file;
    CFileException error;
    if (!file.Open(filename, CFile::modeRead | CFile::typeText, &error)) {
        error.ReportError(MB_ICONEXCLAMATION, IsChineseUi());
        return FALSE;
    }
    DeleteAllItems();
    CString line;
    if (file.ReadString(line)) {
        for (const CString& heading : SplitFields(line.Str()))
            InsertColumn(heading, DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
        while (file.ReadString(line)) {
            const std::vector<CString> fields = SplitFields(line.Str());
            const int row = InsertRow(fields[0], -1);
            if (row < 0)
                break;
            for (size_t col = 1; col < fields.size() && static_cast<int>(col) < m_nCols; ++col)
                SetItemText(row, static_cast<int>(col), fields[col]);
        }
    }
    AutoFitColumns();
    file.Close();
    return TRUE;
}
