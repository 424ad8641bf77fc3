/*
 * Draws a report list cell by cell, taking the colours from four lists of entries that the setters
 * fill. PreSubclassWindow turns on owner drawing and puts m_header over the list's own header
 * window; from then on the list asks MeasureItem for the row height and DrawItem for the rows.
 * InsertColumn feeds header and drawing alike, since DrawItem reads the alignment codes stored in
 * m_header for its cells.
 */
#include "grid/ColouredListCtrl.h"

#include "controls/SharedFonts.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SysColors.h"

namespace {

// The search stops at the first match; without one it returns FALSE and leaves colour as it was,
// so a caller must test the result before using the colour.
BOOL FindColumn(const std::list<ListColorEntry>& entries, int column, COLORREF& colour)
{
    for (const ListColorEntry& e : entries)
        if (e.column == column) {
            colour = e.colour;
            return TRUE;
        }
    return FALSE;
}

BOOL FindCell(const std::list<ListColorEntry>& entries, int column, int row, COLORREF& colour)
{
    for (const ListColorEntry& e : entries)
        if (e.column == column && e.row == row) {
            colour = e.colour;
            return TRUE;
        }
    return FALSE;
}

}  // namespace

// ---- setters and lookups ----

int CColouredListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    m_header.m_headings.push_back(lpszColumnHeading ? CString(lpszColumnHeading) : CString());
    // Codes are appended whatever nCol says, so they fit the columns only when these are inserted
    // left to right. Left, centre, right gives "012": LVCFMT_RIGHT is 1 but its code is '2',
    // LVCFMT_CENTER is 2 and its code '1'.
    m_header.m_strFormat += nFormat == LVCFMT_LEFT ? '0' : nFormat == LVCFMT_RIGHT ? '2' : '1';
    return CListCtrl::InsertColumn(nCol, lpszColumnHeading, nFormat, nWidth, nSubItem);
}

BOOL CColouredListCtrl::ClearHeadings()
{
    m_header.m_headings.clear();
    return TRUE;
}

void CColouredListCtrl::SetHeaderBKColor(int r, int g, int b, int gradient)
{
    m_header.m_nR = r;
    m_header.m_nG = g;
    m_header.m_nB = b;
    m_header.m_nGradient = gradient;
}

void CColouredListCtrl::SetHeaderHeight(float factor)
{
    m_header.m_fHeight = factor;
}

void CColouredListCtrl::SetHeaderFontHW(int height, int width)
{
    m_header.m_nFontHeight = height;
    m_header.m_nFontWidth = width;
}

void CColouredListCtrl::SetHeaderTextColor(COLORREF colour)
{
    m_header.m_crText = colour;
}

BOOL CColouredListCtrl::SetTextColor(COLORREF colour)
{
    // Kept here and not passed to the base list: DrawItem starts from m_crText for each cell.
    m_crText = colour;
    return TRUE;
}

void CColouredListCtrl::SetFontHW(int height, int width)
{
    m_nFontHeight = height;
    m_nFontWidth = width;
}

void CColouredListCtrl::SetRowHeight(int height)
{
    m_nRowHeight = height;
    if (!m_hWnd)
        return;
    CRect r;
    GetWindowRect(&r);
    // The message repeats the present size and its flags rule out a move, so nothing shifts; a
    // list view answers it by asking for the item height again, which leads to MeasureItem.
    WINDOWPOS wp{m_hWnd, nullptr, 0, 0, r.Width(), r.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER};
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void CColouredListCtrl::SetColColor(int column, COLORREF colour)
{
    m_colColors.push_back({0, column, colour});
}

void CColouredListCtrl::SetColTextColor(int column, COLORREF colour)
{
    m_colTextColors.push_back({0, column, colour});
}

void CColouredListCtrl::SetOnlyCellColor(int column, int row, COLORREF colour)
{
    // This empties the list that SetRowColor fills too, so row colours set earlier go along with
    // the previous cell.
    m_cellColors.clear();
    m_cellColors.push_back({row, column, colour});
}

void CColouredListCtrl::SetOnlyCellTextColor(int column, int row, COLORREF colour)
{
    m_cellTextColors.clear();
    m_cellTextColors.push_back({row, column, colour});
}

void CColouredListCtrl::SetRowColor(int row, COLORREF colour)
{
    // A row colour is one cell entry per column: row 4 with three columns adds (4, 0), (4, 1) and
    // (4, 2). Without a header window the count is 0 and nothing is stored; columns inserted later
    // get no entry.
    const int columns = m_header.GetSafeHwnd() ? m_header.GetItemCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_cellColors.push_back({row, c, colour});
}

void CColouredListCtrl::SetRowTextColor(int row, COLORREF colour)
{
    const int columns = m_header.GetSafeHwnd() ? m_header.GetItemCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_cellTextColors.push_back({row, c, colour});
}

BOOL CColouredListCtrl::FindColColor(int column, COLORREF& colour) const
{
    return FindColumn(m_colColors, column, colour);
}

BOOL CColouredListCtrl::FindColTextColor(int column, COLORREF& colour) const
{
    return FindColumn(m_colTextColors, column, colour);
}

BOOL CColouredListCtrl::FindItemColor(int column, int row, COLORREF& colour) const
{
    return FindCell(m_cellColors, column, row, colour);
}

BOOL CColouredListCtrl::FindItemTextColor(int column, int row, COLORREF& colour) const
{
    return FindCell(m_cellTextColors, column, row, colour);
}

// ---- window ----

void CColouredListCtrl::PreSubclassWindow()
{
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    CListCtrl::PreSubclassWindow();
    if (CHeaderCtrl* header = GetHeaderCtrl()) {
        header->ModifyStyle(0, HDS_HOTTRACK);
        // Skipped when the header is already m_header, as one object must not subclass the same
        // window twice.
        if (header != &m_header)
            m_header.SubclassWindow(header->GetSafeHwnd());
    }
}

void CColouredListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (m_nRowHeight > 0 && lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nRowHeight);
}

void CColouredListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc)
        return;
    const int row = static_cast<int>(lpDrawItemStruct->itemID);
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH, 0, 0, nullptr, 0, 0};
    // GetColumn fails past the last column, which ends the loop without a separate count.
    for (int col = 0; GetColumn(col, &column); ++col) {
        CRect cell;
        if (!GetSubItemRect(row, col, LVIR_LABEL, cell))
            continue;
        const CString text = GetItemText(row, col).Left(255);
        CRect fill = cell;
        if (col == 0)
            fill.left -= 2;
        // A selected row gets only the highlight as background, while the text colours further
        // down still apply to it.
        if (lpDrawItemStruct->itemState & ODS_SELECTED) {
            dc->FillSolidRect(&fill, GetSysColor(COLOR_HIGHLIGHT));
        } else {
            // Each fill covers the one before, so the last that finds a colour is the one seen.
            dc->FillSolidRect(&fill, GetBkColor());
            COLORREF colour;
            if (FindColColor(col, colour))
                dc->FillSolidRect(&fill, colour);
            if (FindItemColor(col, row, colour))
                dc->FillSolidRect(&fill, colour);
        }

        dc->SelectStockObject(DEFAULT_GUI_FONT);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        const char code = col < m_header.m_strFormat.GetLength() ? m_header.m_strFormat[col] : '1';
        const UINT align = code == '0' ? DT_LEFT : code == '2' ? DT_RIGHT : DT_CENTER;
        // Moves the text down by half the spare height: a cell of 20 pixels and a text of 14 give
        // (20 - 14) / 2 = 3.
        cell.OffsetRect(0, (cell.Height() - static_cast<int>(tm.tmHeight)) / 2);

        COLORREF textColour = m_crText;
        COLORREF found;
        if (FindColTextColor(col, found))
            textColour = found;
        if (FindItemTextColor(col, row, found))
            textColour = found;
        dc->SetTextColor(textColour);
        dc->SelectObject(IsChineseUi() ? &g_fontSimSun12 : &g_fontArial14c);
        dc->DrawText(text, &cell, align);
        // Takes the shared font out of the device context, which belongs to the caller and must
        // not keep it selected.
        dc->SelectStockObject(SYSTEM_FONT);
    }
}

BOOL CColouredListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // No divider drag ever starts.
    if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW)) {
        // TRUE as the result tells the header to refuse the drag; returning TRUE keeps the base
        // class from handling the notification.
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

void CColouredListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_TAB:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_DELETE:
        // Leaving without the base call is what swallows the key, so it neither scrolls the list
        // nor moves the focused item.
        return;
    default:
        CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}
