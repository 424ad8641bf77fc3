/*
 * Lays the rows of a list control out on printer pages and draws them. The base class's RunJob
 * drives it: OnPreparePrinting copies widths, formats and headings from the list, OnBeginPrinting
 * turns the widths into column edges in printer dots and works out the rows per page, and OnPrint
 * draws one page from those members. The head, heading and foot routines all work on a shared
 * rectangle that each shrinks by what it takes. The measuring pass and the drawing pass must
 * therefore take the same heights, or the rows would run into the foot.
 */
#include "grid/ListCtrlPrint.h"

#include <algorithm>

#include "platform/base/Trace.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"

namespace {
// A heading is read through a buffer of this many bytes, terminator included.
constexpr int kTitleBytes = 128;
// The page count that stands for "not known yet".
constexpr int kPrintOpenCount = 0xFFFF;
}  // namespace

CListCtrlPrint::CListCtrlPrint()
    : m_rcMargin(10, 10, 10, 10),
      m_szBody(0, 0),
      m_nRowsPerPage(1),
      m_nCols(0),
      m_nItems(0),
      m_pListCtrl(nullptr),
      m_strHeadFontName("Arial"),
      m_strFootFontName("Times New Roman"),
      m_strBodyFontName("Arial"),
      m_nHeadFontSize(12),
      m_nFootFontSize(6),
      m_nBodyFontSize(8),
      m_nFootAreaHeight(0)
{
}

CListCtrlPrint::~CListCtrlPrint() = default;

// The fonts stay in place here; the next OnBeginPrinting deletes them before it makes new ones.
void CListCtrlPrint::OnEndPrinting(CDC*, CPrintInfo*) {}

bool CListCtrlPrint::OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview)
{
    // RunJob starts no document when the last page is below this one, which is what SetMaxPage(0)
    // brings about later.
    pInfo->SetMinPage(1);
    if (!m_pListCtrl)
        return false;
    // The count is taken once, and both the page count and the row limit in OnPrint rest on it.
    // The cell texts are read from the list page by page, so the list must live and keep its rows
    // until the job ends.
    m_nItems = m_pListCtrl->GetItemCount();
    if (m_nItems < 1)
        return false;
    CHeaderCtrl* header = m_pListCtrl->GetHeaderCtrl();
    m_nCols = header ? header->GetItemCount() : 0;
    if (m_nCols < 1)
        return false;

    // There is one more position than columns. Entry 0 stays 0 as the left edge, and the width of
    // column i goes to entry i + 1, ready for the running sum in OnBeginPrinting.
    const auto cols = static_cast<size_t>(m_nCols);
    m_pColPos.assign(cols + 1, 0);
    m_pColFmt.assign(cols, 0);
    m_pColTitle.assign(cols, CString());
    for (size_t i = 0; i < cols; ++i) {
        // The header cuts a long heading on a character boundary.
        char text[kTitleBytes] = {};
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = kTitleBytes;
        // A column that cannot be read keeps width 0, format 0 and an empty heading, and the
        // others still print.
        if (!header->GetItem(static_cast<int>(i), &item))
            continue;
        m_pColPos[i + 1] = item.cxy;
        m_pColFmt[i] = item.fmt;
        m_pColTitle[i] = text;
    }
    return CPrinterJob::OnPreparePrinting(pInfo, bPrintPreview);
}

void CListCtrlPrint::ApplyMargins(CDC* pDC, CRect& rc)
{
    // Millimetres as hundredths, to dots at the device's resolution.
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // There are 2540 hundredths of a millimetre to the inch: a margin of 10 at 600 dpi gives 1000
    // * 600 / 2540, rounded to 236 dots.
    rc.left += MulDiv(m_rcMargin.left * 100, dpiX, 2540);
    rc.top += MulDiv(m_rcMargin.top * 100, dpiY, 2540);
    rc.right -= MulDiv(m_rcMargin.right * 100, dpiX, 2540);
    rc.bottom -= MulDiv(m_rcMargin.bottom * 100, dpiY, 2540);
}

void CListCtrlPrint::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    m_fontBody.DeleteObject();
    m_fontHead.DeleteObject();
    m_fontFoot.DeleteObject();
    // CreatePointFont takes tenths of a point, so size 8 is passed as 80; the device context
    // scales it to the printer's resolution.
    m_fontBody.CreatePointFont(m_nBodyFontSize * 10, m_strBodyFontName, pDC);
    m_fontHead.CreatePointFont(m_nHeadFontSize * 10, m_strHeadFontName, pDC);
    m_fontFoot.CreatePointFont(m_nFootFontSize * 10, m_strFootFontName, pDC);

    CFont* old = pDC->SelectObject(&m_fontBody);
    m_szBody = pDC->GetTextExtent(CString("X"));
    m_szBody.cy += 4;
    pDC->SelectObject(old);

    // Widths become edges: 100, 50, 150 turn into 0, 100, 150, 300. The sum is made in place, so
    // this step may run just once for each OnPreparePrinting, which refills the widths.
    for (int i = 1; i <= m_nCols; ++i)
        m_pColPos[static_cast<size_t>(i)] += m_pColPos[static_cast<size_t>(i - 1)];

    CRect rc = pInfo->m_rectDraw;
    ApplyMargins(pDC, rc);
    // The last edge is the width of the whole table. It is the divisor below, so zero has to be
    // turned away first.
    const int total = m_nCols > 0 ? m_pColPos[static_cast<size_t>(m_nCols)] : 0;
    if (total <= 0) {
        TRACE("List printing: the columns have no width; nothing printed\n");
        pInfo->SetMaxPage(0);
        return;
    }
    // Edges are scaled, not widths, so rounding down does not add up across the columns. With 4500
    // dots for a total of 300, the edges 0, 100, 150, 300 become 0, 1500, 2250, 4500.
    const double scale = static_cast<double>(rc.Width()) / total;
    for (int& pos : m_pColPos)
        pos = static_cast<int>(pos * scale);

    // These calls are made for what they take off rc. The page numbers are passed as 0 because the
    // page count depends on the height left over here.
    PrintListHeading(pDC, rc, true);
    PrintPageHead(pDC, rc, 0, 0, true);
    m_nFootAreaHeight = PrintPageFoot(pDC, rc, true).cy + 2;

    // Each row takes its line height plus one dot. One row is held back, which leaves room for the
    // closing line and the two extra dots of the foot: 3000 dots with a line height of 59 give
    // 3000 / 60 - 1 = 49 rows.
    m_nRowsPerPage = rc.Height() / (LineHeight() + 1) - 1;
    if (m_nRowsPerPage < 1) {
        TRACE("List printing: the page holds no row (%d dots for rows of %d); nothing printed\n", rc.Height(),
              LineHeight() + 1);
        pInfo->SetMaxPage(0);
        return;
    }
    // A count that fills its last page exactly still gets a page of empty rows.
    const int pages = m_nItems / m_nRowsPerPage + 1;
    if (pages >= kPrintOpenCount) {
        // The dialog's page numbers stop below the open count.
        TRACE("List printing: %d pages are more than a print job takes; nothing printed\n", pages);
        pInfo->SetMaxPage(0);
        return;
    }
    pInfo->SetMaxPage(static_cast<UINT>(pages));
}

// Needs j below m_nCols, since the right edge is read from entry j + 1.
CRect CListCtrlPrint::Cell(const CRect& rc, int j, int y) const
{
    return CRect(rc.left + m_pColPos[static_cast<size_t>(j)], y, rc.left + m_pColPos[static_cast<size_t>(j) + 1],
                 y + LineHeight());
}

UINT CListCtrlPrint::CellFormat(int j) const
{
    const int fmt = m_pColFmt[static_cast<size_t>(j)];
    // Only a single line centres vertically: the text sits at the cell's top.
    const UINT align = (fmt & LVCFMT_CENTER) ? DT_CENTER : (fmt & LVCFMT_RIGHT) ? DT_RIGHT : DT_LEFT;
    return align | DT_VCENTER;
}

void CListCtrlPrint::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CRect rc = pInfo->m_rectDraw;
    ApplyMargins(pDC, rc);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const int page = static_cast<int>(pInfo->m_nCurPage);
    PrintPageHead(pDC, rc, page, static_cast<int>(pInfo->GetMaxPage()), false);
    PrintListHeading(pDC, rc, false);

    CFont* old = pDC->SelectObject(&m_fontBody);
    int y = rc.top;
    // Page 2 with 49 rows a page covers rows 49 to 97. Rows past the last item are still ruled, so
    // the table is equally tall on every page.
    for (int row = (page - 1) * m_nRowsPerPage; row < page * m_nRowsPerPage; ++row) {
        CRect cell;
        for (int j = 0; j < m_nCols; ++j) {
            cell = Cell(rc, j, y);
            if (row < m_nItems)
                pDC->DrawText(m_pListCtrl->GetItemText(row, j), &cell, CellFormat(j));
            // Each cell draws its left and top edge only; the next cell's left edge closes it on
            // the right.
            pDC->MoveTo(cell.left, cell.bottom);
            pDC->LineTo(cell.left, cell.top);
            pDC->LineTo(cell.right, cell.top);
        }
        // The pen still stands at the top right of the last cell, so this one line closes the row.
        pDC->LineTo(cell.right, cell.bottom);
        // The extra dot must match the one in the rows-per-page sum in OnBeginPrinting.
        y += LineHeight() + 1;
    }
    pDC->MoveTo(rc.left, y);
    pDC->LineTo(rc.right, y);
    pDC->SelectObject(old);

    // The head and heading have moved rc.top, so the foot starts again from the full page and
    // takes the strip measured earlier.
    rc = pInfo->m_rectDraw;
    ApplyMargins(pDC, rc);
    rc.top = rc.bottom - m_nFootAreaHeight;
    PrintPageFoot(pDC, rc, false);
    pDC->SetBkMode(oldMode);
}

CSize CListCtrlPrint::PrintPageHead(CDC* pDC, CRect& rc, int nPage, int nPageCount, bool bMeasureOnly)
{
    CFont* old = pDC->SelectObject(&m_fontHead);
    CSize size(0, 0);
    if (!m_strPageFormat.IsEmpty()) {
        CString number;
        // The format receives two ints, the page first and then the count, and its conversions
        // must suit them.
        number.Format(m_strPageFormat.GetString(), nPage, nPageCount);
        CRect box(rc.left, rc.top, rc.right, rc.top);
        pDC->DrawText(number, &box, DT_WORDBREAK | DT_RIGHT | DT_CALCRECT);
        size = CSize(box.Width(), box.Height());
        // Measuring left the box at the left margin; it is moved so that it ends at the right one.
        box = CRect(rc.right - size.cx, rc.top, rc.right, rc.top + size.cy);
        if (!bMeasureOnly)
            pDC->DrawText(number, &box, DT_WORDBREAK | DT_RIGHT);
    }
    if (!m_strPageHead.IsEmpty()) {
        // The head text wraps in the width the page number leaves free, so the two cannot overlap.
        // The taller of them sets the height taken.
        CRect box(rc.left, rc.top, rc.right - size.cx, rc.top);
        pDC->DrawText(m_strPageHead, &box, DT_WORDBREAK | DT_CALCRECT);
        if (!bMeasureOnly)
            pDC->DrawText(m_strPageHead, &box, DT_WORDBREAK);
        size.cy = std::max<int>(size.cy, box.Height());
    }
    rc.top += size.cy;
    pDC->SelectObject(old);
    return size;
}

CSize CListCtrlPrint::PrintListHeading(CDC* pDC, CRect& rc, bool bMeasureOnly)
{
    if (!bMeasureOnly) {
        CFont* old = pDC->SelectObject(&m_fontBody);
        const CRect frame(rc.left, rc.top, rc.right, rc.top + LineHeight());
        pDC->MoveTo(frame.left, frame.top);
        pDC->LineTo(frame.right, frame.top);
        pDC->LineTo(frame.right, frame.bottom);
        pDC->LineTo(frame.left, frame.bottom);
        pDC->LineTo(frame.left, frame.top);
        for (int j = 0; j < m_nCols; ++j) {
            CRect cell = Cell(rc, j, rc.top);
            // Rectangle also fills the cell with the current brush, so the heading text has to
            // come after it.
            pDC->Rectangle(&cell);
            pDC->DrawText(m_pColTitle[static_cast<size_t>(j)], &cell, CellFormat(j));
            pDC->MoveTo(cell.left, cell.bottom);
            pDC->LineTo(cell.left, cell.top);
            pDC->LineTo(cell.right, cell.top);
        }
        pDC->SelectObject(old);
    }
    rc.top += LineHeight();
    return CSize(rc.Width(), LineHeight());
}

CSize CListCtrlPrint::PrintPageFoot(CDC* pDC, CRect& rc, bool bMeasureOnly)
{
    CFont* old = pDC->SelectObject(&m_fontFoot);
    CSize size(0, 0);
    if (!m_strPageFoot.IsEmpty()) {
        CRect box(rc.left, rc.top, rc.right, rc.top);
        pDC->DrawText(m_strPageFoot, &box, DT_WORDBREAK | DT_CALCRECT);
        if (!bMeasureOnly)
            pDC->DrawText(m_strPageFoot, &box, DT_WORDBREAK);
        size = CSize(box.Width(), box.Height());
    }
    // The top is left alone; it is the bottom that limits the rows when OnBeginPrinting measures.
    rc.bottom -= size.cy;
    pDC->SelectObject(old);
    return size;
}
