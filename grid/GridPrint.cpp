// The grid printed on paper: the whole width scaled onto the page, the rows
// spread over as many pages as their heights need, each page with a title
// line, the fixed rows and a footer with the page number and the time.
#include <ctime>
#include <vector>

#include "grid/GridCtrl.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/RuntimeClass.h"

namespace {

constexpr UINT kHeadTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kFootTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
// The page numbers a job can carry stop below the open count.
constexpr size_t kMostPages = 0xFFFE;

// The first body row of every page. A row opens a new page when it does not
// fit on the current one, unless that page holds no row yet: a row taller
// than the body band then gets a page of its own and is printed, cut off.
std::vector<int> PageStarts(const CGridCtrl& grid)
{
    std::vector<int> starts;
    int used = 0;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        const int height = grid.GetRowHeight(row);
        if (starts.empty() || used + height > grid.m_nPageHeight) {
            starts.push_back(row);
            used = 0;
        }
        used += height;
    }
    return starts;
}

CString AppTitle()
{
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    return title;
}

// The grid lines of one printed cell, by the line mode. j lifts vertical
// lines by one into the row above, k starts horizontal ones one to the left,
// so neighbouring cells' lines meet.
void CellLines(CDC* pDC, int nLineMode, int nRow, int nCol, const CRect& rc, int j)
{
    const int k = nCol == 0 ? 0 : 1;
    if (nLineMode == GRIDLINES_HORZ || nLineMode == GRIDLINES_BOTH) {
        pDC->MoveTo(rc.left - k, rc.bottom);
        pDC->LineTo(rc.right, rc.bottom);
        if (nRow == 0) {
            pDC->MoveTo(rc.left - k, rc.top);
            pDC->LineTo(rc.right, rc.top);
        }
    }
    if (nLineMode == GRIDLINES_VERT || nLineMode == GRIDLINES_BOTH) {
        pDC->MoveTo(rc.right, rc.top - j);
        pDC->LineTo(rc.right, rc.bottom);
        if (nCol == 0) {
            pDC->MoveTo(rc.left, rc.top - j);
            pDC->LineTo(rc.left, rc.bottom);
        }
    }
}

// The printer font in bold, for the page's title and footer lines.
BOOL CreateBoldFont(CFont& print, CFont& bold)
{
    LOGFONT lf{};
    if (!print.GetLogFont(&lf))
        return FALSE;
    lf.lfWeight = 700;
    return bold.CreateFontIndirect(&lf);
}

} // namespace

void CGridCtrl::Print()
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    if (dialog.DoModal() != IDOK || !dialog.GetPrinterDC())
        return;

    CDC dc;
    dc.Attach(dialog.GetPrinterDC());
    dc.m_bPrinting = TRUE;

    const CString title = AppTitle();
    DOCINFO di;
    di.lpszDocName = title.GetString();
    if (dc.StartDoc(&di) <= 0) {
        TRACE("Grid printing: the printer refused the document\n");
        dc.Detach();
        return;
    }

    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnBeginPrinting(&dc, &info);

    bool printed = info.GetMaxPage() >= info.GetMinPage();
    if (!printed)
        TRACE("Grid printing: no page to print; the document is dropped\n");
    for (UINT page = info.GetMinPage(); printed && page <= info.GetMaxPage(); ++page) {
        if (dc.StartPage() <= 0) {
            printed = false;
            break;
        }
        info.m_nCurPage = page;
        OnPrint(&dc, &info);
        printed = dc.EndPage() > 0;
    }
    OnEndPrinting(&dc, &info);

    if (printed)
        dc.EndDoc();
    else
        dc.AbortDoc();
    dc.Detach();
}

void CGridCtrl::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    // A job without a page to print ends before its first page; the open
    // page count would otherwise run on for ever.
    if (m_nRows <= m_nFixedRows) {
        TRACE("Grid printing: the grid has no row below its fixed rows\n");
        pInfo->SetMaxPage(0);
        return;
    }
    CDC* windowDC = m_hWnd ? GetDC() : nullptr;
    if (!windowDC) {
        TRACE("Grid printing: the grid has no window to print from\n");
        pInfo->SetMaxPage(0);
        return;
    }

    m_PrintFont.DeleteObject();
    m_PrintFont.CreateFont(-9, 0, 0, 0, 400, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                           CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    CFont* oldFont = pDC->SelectObject(&m_PrintFont);

    const CSize letters = pDC->GetTextExtent(CString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    m_CharSize = CSize(letters.cx / 52, letters.cy);
    m_PaperSize = CSize(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    const int width = GetTotalWidth() + 8 * m_CharSize.cx;
    m_LogicalPageSize = CSize(width, MulDiv(width, m_PaperSize.cy, m_PaperSize.cx));
    m_nPageHeight = m_LogicalPageSize.cy - GetHeaderRowsHeight() - 6 * m_CharSize.cy;

    if (m_nPageHeight < 1) {
        TRACE("Grid printing: the page leaves no room for a row (%d units)\n", m_nPageHeight);
        pInfo->SetMaxPage(0);
    } else {
        const size_t pages = PageStarts(*this).size();
        if (pages > kMostPages) {
            TRACE("Grid printing: %zu pages are more than a print job takes\n", pages);
            pInfo->SetMaxPage(0);
        } else {
            pInfo->SetMaxPage(static_cast<UINT>(pages));
        }
    }
    pInfo->m_nCurPage = 1;

    ReleaseDC(windowDC);
    pDC->SelectObject(oldFont);
}

void CGridCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    const int cx = m_CharSize.cx;
    const int cy = m_CharSize.cy;
    const int headings = GetHeaderRowsHeight();

    CFont* oldFont = pDC->SelectObject(&m_PrintFont);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(m_LogicalPageSize);
    pDC->SetViewportExt(m_PaperSize);
    pDC->SetWindowOrg(-4 * cx, 0);

    pInfo->m_rectDraw.SetRect(0, 0, m_LogicalPageSize.cx - 8 * cx, 2 * cy);
    PrintGridPageHead(pDC, pInfo);
    pDC->OffsetWindowOrg(0, -2 * cy);
    pDC->OffsetWindowOrg(0, -cy);

    pInfo->m_rectDraw.bottom = headings;
    PrintHeadingRows(pDC, pInfo);
    pDC->OffsetWindowOrg(0, -headings);

    // The page's rows, each printed on exactly one page; the first one is
    // printed even when it is taller than the body band, cut off at its end.
    const std::vector<int> starts = PageStarts(*this);
    const size_t page = pInfo->m_nCurPage;
    if (page >= 1 && page <= starts.size()) {
        const int first = starts[page - 1];
        const int end = page < starts.size() ? starts[page] : m_nRows;
        CRect rect(0, 0, 0, -1);
        for (int row = first; row < end; ++row) {
            rect.top = rect.bottom + 1;
            rect.bottom = rect.top + GetRowHeight(row) - 1;
            const bool clip = rect.bottom > m_nPageHeight;
            const int saved = clip ? pDC->SaveDC() : 0;
            if (clip)
                pDC->IntersectClipRect(-4 * cx, 0, m_LogicalPageSize.cx, m_nPageHeight + 1);
            rect.right = -1;
            for (int col = 0; col < m_nCols; ++col) {
                rect.left = rect.right + 1;
                rect.right = rect.left + GetColumnWidth(col) - 1;
                PaintCell(pDC, row, col, rect, FALSE);
                CellLines(pDC, m_nLineMode, row, col, rect, row == first ? 0 : 1);
            }
            if (clip)
                pDC->RestoreDC(saved);
        }
    }

    pInfo->m_rectDraw.bottom = 2 * cy;
    pDC->SetWindowOrg(-4 * cx, 2 * cy - m_LogicalPageSize.cy);
    PrintGridPageFoot(pDC, pInfo);

    pDC->SetWindowOrg(0, 0);
    pDC->SelectObject(oldFont);
}

void CGridCtrl::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_PrintFont.DeleteObject();
}

void CGridCtrl::PrintHeadingRows(CDC* pDC, CPrintInfo*)
{
    if (!pDC)
        return;
    CFont* oldFont = pDC->SelectObject(&m_PrintFont);
    CRect rect(0, 0, 0, -1);
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        for (int col = 0; col < m_nCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            PaintHeaderCell(pDC, row, col, rect, FALSE);
            CellLines(pDC, m_nLineMode, row, col, rect, row == 0 ? 0 : 1);
        }
    }
    pDC->SelectObject(oldFont);
}

void CGridCtrl::PrintGridPageHead(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    CRect rc = pInfo->m_rectDraw;
    CFont bold;
    CreateBoldFont(m_PrintFont, bold);
    CFont* oldFont = bold.GetSafeHandle() ? pDC->SelectObject(&bold) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);

    pDC->DrawText(AppTitle(), &rc, DT_RIGHT | kHeadTextFormat);
    // The caption of the nearest titled window around the grid.
    CString caption;
    for (CWnd* wnd = m_hWnd ? GetParent() : nullptr; wnd && caption.IsEmpty(); wnd = wnd->GetParent())
        wnd->GetWindowText(caption);
    pDC->DrawText(caption, &rc, DT_CENTER | kHeadTextFormat);

    pDC->SetBkMode(oldMode);
    if (oldFont)
        pDC->SelectObject(oldFont);
    bold.DeleteObject();

    CGdiObject* oldPen = pDC->SelectStockObject(BLACK_PEN);
    pDC->MoveTo(rc.left, rc.bottom);
    pDC->LineTo(rc.right, rc.bottom);
    if (oldPen)
        pDC->SelectObject(oldPen);
}

void CGridCtrl::PrintGridPageFoot(CDC* pDC, CPrintInfo* pInfo)
{
    if (!pDC || !pInfo)
        return;
    CRect rc = pInfo->m_rectDraw;
    pDC->MoveTo(rc.left, rc.top);
    pDC->LineTo(rc.right, rc.top);

    CFont bold;
    CreateBoldFont(m_PrintFont, bold);
    CFont* oldFont = bold.GetSafeHandle() ? pDC->SelectObject(&bold) : nullptr;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    rc.OffsetRect(0, m_CharSize.cy / 2);

    CString page;
    page.Format("Page %d of %d", static_cast<int>(pInfo->m_nCurPage), static_cast<int>(pInfo->GetMaxPage()));
    pDC->DrawText(page, &rc, DT_LEFT | kFootTextFormat);

    char when[256] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%c", &local);
    pDC->DrawText(CString(when), &rc, DT_RIGHT | kFootTextFormat);

    pDC->SetBkMode(oldMode);
    if (oldFont)
        pDC->SelectObject(oldFont);
    bold.DeleteObject();
}
