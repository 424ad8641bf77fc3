// Where the grid's cells lie in the client area, the scroll ranges,
// visibility, marking cells for repainting and measuring texts and cells.
#include <algorithm>

#include "grid/GridCtrl.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ImageList.h"

namespace {

// Converts to int so that sums and comparisons with client edges stay signed. The index is not
// checked: callers keep it within the vector.
int SizeAt(const std::vector<UINT>& sizes, int i)
{
    return static_cast<int>(sizes[static_cast<size_t>(i)]);
}

} // namespace

// ---------------------------------------------------------------- scrolled cells and spans

CGridCellPos CGridCtrl::GetTopLeftScrolledCell()
{
    // Scroll positions are pixels, while the result is a whole cell: the first one that starts at
    // or past the position. With one fixed column, widths of 50 and hpos 60, the running edge goes
    // 0, 50, 100 and the result is column 3. The search stops at the last column or row at the
    // latest.
    const int hpos = GetScrollPosition(SB_HORZ);
    const int vpos = GetScrollPosition(SB_VERT);
    // Without normal columns (rows) the first scrolled one lies one past the
    // last: nothing there is read.
    int col = m_nFixedCols;
    for (int right = 0; right < hpos && col < m_nCols - 1; ++col)
        right += SizeAt(m_ColWidths, col);
    int row = m_nFixedRows;
    for (int bottom = 0; bottom < vpos && row < m_nRows - 1; ++row)
        bottom += SizeAt(m_RowHeights, row);
    return CGridCellPos(row, col);
}

namespace {

// The last of the sizes from first on whose running end, starting at
// start, reaches limit (or the last one); end gets that end.
int LastReaching(const std::vector<UINT>& sizes, int first, int count, int start, int limit, int& end)
{
    end = start;
    int i = first;
    // With sizes of 20, first 1, start 20 and limit 70 the ends run 40, 60, 80, so index 3 is
    // returned and end is 80. If no size reaches the limit, i equals count and the result is cut
    // back to the last index. If first is already count, end stays at start and the result is less
    // than first.
    for (; i < count; ++i) {
        end += SizeAt(sizes, i);
        if (end >= limit)
            break;
    }
    return std::min(i, count - 1);
}

} // namespace

CGridCellSpan CGridCtrl::GetVisibleCellSpan(CRect* pRect)
{
    // Without a window the client stays empty, so the search ends at the first scrolled cell.
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    const CGridCellPos tl = GetTopLeftScrolledCell();
    int bottom = 0, right = 0;
    const int maxRow = LastReaching(m_RowHeights, tl.row, m_nRows, GetHeaderRowsHeight(), client.bottom, bottom);
    const int maxCol = LastReaching(m_ColWidths, tl.col, m_nCols, GetHeaderColumnsWidth(), client.right, right);
    // The rectangle starts at the client's corner, headers included, and ends where the cells end
    // or at the client edge, whichever comes first.
    if (pRect)
        pRect->SetRect(0, 0, std::min(right, static_cast<int>(client.right)), std::min(bottom, static_cast<int>(client.bottom)));
    // A partly shown last row or column is included. In a grid without scrolled cells the minimum
    // lies past the maximum, so callers test the span with IsValid before using it.
    return CGridCellSpan(tl.row, tl.col, maxRow, maxCol);
}

CGridCellSpan CGridCtrl::GetFullyVisibleCellSpan()
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    const CGridCellPos tl = GetTopLeftScrolledCell();
    int bottom = 0, right = 0;
    int maxRow = LastReaching(m_RowHeights, tl.row, m_nRows, GetHeaderRowsHeight(), client.bottom, bottom);
    int maxCol = LastReaching(m_ColWidths, tl.col, m_nCols, GetHeaderColumnsWidth(), client.right, right);
    // A last row or column cut off by the edge is not fully visible (a
    // span without scrolled cells has none to drop).
    if (maxRow >= tl.row && bottom > client.bottom && maxRow > 0)
        --maxRow;
    // The comparison is strict: a column that ends exactly on the client edge still counts as
    // fully visible. With a client width of 200, an end of 200 keeps the column and 201 drops it.
    if (maxCol >= tl.col && right > client.right && maxCol > 0)
        --maxCol;
    return CGridCellSpan(tl.row, tl.col, maxRow, maxCol);
}

// Gives the cell's corner in client coordinates. It fails for a cell scrolled off to the left or
// top, but a cell beyond the right or bottom edge still gets a position, which EnsureVisible
// relies on for its last check.
BOOL CGridCtrl::GetCellTopLeft(int nRow, int nCol, LPPOINT pPoint)
{
    if (!IsValid(nRow, nCol) || !pPoint)
        return FALSE;
    CGridCellPos tl(0, 0);
    // Each axis is judged by itself: a cell in a heading row still moves with the horizontal bar,
    // so one scrolled coordinate is enough to need the scrolled corner.
    if (nRow >= m_nFixedRows || nCol >= m_nFixedCols) {
        tl = GetTopLeftScrolledCell();
        if (nCol >= m_nFixedCols && nCol < tl.col)
            return FALSE;
        if (nRow >= m_nFixedRows && nRow < tl.row)
            return FALSE;
    }
    int x = 0;
    if (nCol < m_nFixedCols) {
        for (int col = 0; col < nCol; ++col)
            x += SizeAt(m_ColWidths, col);
    } else {
        // Scrolled columns start right after the headings. With headings 40 wide, widths of 50 and
        // tl.col 3, column 5 starts at 40 + 50 + 50 = 140.
        x = GetHeaderColumnsWidth();
        for (int col = tl.col; col < nCol; ++col)
            x += SizeAt(m_ColWidths, col);
    }
    int y = 0;
    if (nRow < m_nFixedRows) {
        for (int row = 0; row < nRow; ++row)
            y += SizeAt(m_RowHeights, row);
    } else {
        y = GetHeaderRowsHeight();
        for (int row = tl.row; row < nRow; ++row)
            y += SizeAt(m_RowHeights, row);
    }
    pPoint->x = x;
    pPoint->y = y;
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect)
{
    POINT tl{};
    if (!pRect || !GetCellTopLeft(nRow, nCol, &tl))
        return FALSE;
    pRect->left = tl.x;
    pRect->top = tl.y;
    // Right and bottom name the cell's last pixel, not the one after it: a cell at 140 with width
    // 50 ends at 189, and its neighbour starts at 190. Callers that need an exclusive edge add
    // one.
    pRect->right = tl.x + SizeAt(m_ColWidths, nCol) - 1;
    pRect->bottom = tl.y + SizeAt(m_RowHeights, nRow) - 1;
    return TRUE;
}

BOOL CGridCtrl::GetCellSpanRect(const CGridCellSpan& span, LPRECT pRect)
{
    CRect first, last;
    // Both corner cells need a position, so a span whose first row or column is scrolled off fails
    // as a whole. Clip it to the visible cells first.
    if (!pRect || !GetCellRect(span.minRow, span.minCol, &first) || !GetCellRect(span.maxRow, span.maxCol, &last))
        return FALSE;
    pRect->left = first.left;
    pRect->top = first.top;
    pRect->right = last.right;
    pRect->bottom = last.bottom;
    return TRUE;
}

// ---------------------------------------------------------------- scroll bars

int CGridCtrl::GetScrollPosition(int nBar, BOOL bTrack)
{
    // Zero without a window makes GetTopLeftScrolledCell answer with the first normal cell.
    if (!m_hWnd)
        return 0;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // The track position is where the thumb is while the user drags it; the plain position is the
    // one last set.
    si.fMask = bTrack ? SIF_TRACKPOS : SIF_POS;
    if (!GetScrollInfo(nBar, &si, si.fMask))
        return 0;
    return bTrack ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPosition(int nBar, int nPos, BOOL bRedraw)
{
    if (!m_hWnd)
        return FALSE;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    return SetScrollInfo(nBar, &si, bRedraw);
}

void CGridCtrl::SyncScrollBars()
{
    // Does nothing while redrawing is off, so it must be called again once redrawing is back on
    // for the bars to match the grid.
    if (!m_bRedraw || !m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    // Headings do not scroll, so both the page and the content size leave them out.
    rect.left += GetHeaderColumnsWidth();
    rect.top += GetHeaderRowsHeight();
    if (rect.IsRectEmpty())
        return;
    const int virtualWidth = GetTotalWidth() - GetHeaderColumnsWidth();
    const int virtualHeight = GetTotalHeight() - GetHeaderRowsHeight();
    // Without normal rows or columns the bars stay as they were.
    if (!IsValid(GetFullyVisibleCellSpan()))
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(rect.Width());
    SetScrollInfo(SB_HORZ, &si, FALSE);
    si.nPage = static_cast<UINT>(rect.Height());
    SetScrollInfo(SB_VERT, &si, FALSE);
    // Ranges include both ends, hence one less than the content: 1000 pixels of rows in a view of
    // 300 give 0 to 999. Content that fits gives a range of 0 to 0, which leaves nothing to
    // scroll.
    m_nVScrollLimit = rect.Height() < virtualHeight ? virtualHeight - 1 : 0;
    m_nHScrollLimit = rect.Width() < virtualWidth ? virtualWidth - 1 : 0;
    SetScrollRange(SB_VERT, 0, m_nVScrollLimit, TRUE);
    SetScrollRange(SB_HORZ, 0, m_nHScrollLimit, TRUE);
}

// ---------------------------------------------------------------- visibility and repaint

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!m_hWnd || !IsValid(nRow, nCol))
        return FALSE;
    const CGridCellPos tl = GetTopLeftScrolledCell();
    // Only scrolled columns can be hidden on this side; fixed ones pass whatever the scroll
    // position is.
    if (nCol >= m_nFixedCols && nCol < tl.col)
        return FALSE;
    if (nRow >= m_nFixedRows && nRow < tl.row)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // The cell shows when it begins before the client's far edge.
    auto reaches = [](const std::vector<UINT>& sizes, int first, int last, int start, int limit) {
        int edge = start;
        // The edge is tested before the size is added, so at the last index it is that cell's
        // start. From 40 with widths of 50 and a limit of 140, the second cell starts at 90 and
        // shows, while the third starts at 140 and does not.
        for (int i = first; i <= last; ++i) {
            if (edge >= limit)
                return false;
            edge += SizeAt(sizes, i);
        }
        return true;
    };
    const bool colShown = nCol < m_nFixedCols ? reaches(m_ColWidths, 0, nCol, 0, client.right)
                                              : reaches(m_ColWidths, tl.col, nCol, GetHeaderColumnsWidth(), client.right);
    const bool rowShown = nRow < m_nFixedRows ? reaches(m_RowHeights, 0, nRow, 0, client.bottom)
                                              : reaches(m_RowHeights, tl.row, nRow, GetHeaderRowsHeight(), client.bottom);
    return colShown && rowShown;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    // A cell outside the grid, or a grid without scrolled cells, has
    // nothing to scroll to.
    if (!m_hWnd || !IsValid(nRow, nCol))
        return;
    const CGridCellSpan span = GetVisibleCellSpan();
    if (!IsValid(span))
        return;
    // At most one count per axis is positive. With columns 3 to 6 visible, column 9 gives right =
    // 3 and left = -6, so only the first loop runs.
    int right = nCol - span.maxCol;
    int left = span.minCol - nCol;
    int down = nRow - span.maxRow;
    int up = span.minRow - nRow;
    // SendMessage returns after the scroll is handled, so the positions are up to date for the
    // code below; posted messages would leave them stale.
    while (right-- > 0)
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    while (left-- > 0)
        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    while (down-- > 0)
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    while (up-- > 0)
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);

    // The span counted partly visible cells as visible, so the target may still be cut off at the
    // far edge and need one more step. The window is checked again because the messages have run
    // handlers in between.
    CRect rect, client;
    if (!m_hWnd || !GetCellRect(nRow, nCol, &rect))
        return;
    GetClientRect(&client);
    if (rect.right > client.right)
        SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    if (rect.bottom > client.bottom)
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
}

BOOL CGridCtrl::InvalidateCellArea(const CGridCellPos& cell)
{
    if (!m_hWnd || !m_bRedraw || !IsCellVisible(cell))
        return FALSE;
    CRect rect;
    if (!GetCellRect(cell, &rect))
        return FALSE;
    // GetCellRect gives the last pixel, but InvalidateRect leaves out the right and bottom edges;
    // without the extra pixel the cell's border would not be repainted.
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

BOOL CGridCtrl::InvalidateSpanArea(const CGridCellSpan& span)
{
    if (!m_hWnd || !m_bRedraw)
        return FALSE;
    const CGridCellSpan visible = GetVisibleCellSpan();
    if (!IsValid(visible))
        return FALSE;
    // Clipping comes first because GetCellSpanRect fails when a corner is scrolled off to the top
    // or left.
    const CGridCellSpan cut(std::max(span.minRow, visible.minRow), std::max(span.minCol, visible.minCol),
                            std::min(span.maxRow, visible.maxRow), std::min(span.maxCol, visible.maxCol));
    CRect rect;
    if (!GetCellSpanRect(cut, &rect))
        return FALSE;
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

// ---------------------------------------------------------------- measuring

CSize CGridCtrl::GetTextExtent(LPCTSTR str, BOOL bBold)
{
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc)
        return CSize(0, 0);
    CFont bold;
    CFont* old = nullptr;
    if (bBold) {
        // Works on a copy, so the grid's own font description keeps its weight.
        LOGFONT lf = m_FontDesc;
        lf.lfWeight = 600;
        if (bold.CreateFontIndirect(&lf))
            old = dc->SelectObject(&bold);
    } else if (m_Font.GetSafeHandle()) {
        old = dc->SelectObject(&m_Font);
    }
    CSize size = dc->GetTextExtent(CString(str ? str : ""));
    // The old font goes back before the DC is released and before the local bold font is
    // destroyed, since a font must not be deleted while selected. If no font was selected, old is
    // null and there is nothing to restore.
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
    size.cx += 2 * m_nTextMargin;
    size.cy += 2 * m_nTextMargin;
    return size;
}

CSize CGridCtrl::MeasureCell(int nRow, int nCol, CDC* pDC)
{
    if (!pDC)
        return CSize(0, 0);
    // A copy again: the weight set for fixed cells must not reach the cell's stored font.
    LOGFONT lf = *GetItemFont(nRow, nCol);
    // Fixed cells get room for a semibold heading.
    if (IsCellFixed(nRow, nCol))
        lf.lfWeight = 600;
    CFont font;
    CFont* old = font.CreateFontIndirect(&lf) ? pDC->SelectObject(&font) : nullptr;
    CSize text = pDC->GetTextExtent(GetItemText(nRow, nCol));
    if (old)
        pDC->SelectObject(old);
    // The width gets four margins and the height two.
    text.cx += 4 * m_nTextMargin;
    text.cy += 2 * m_nTextMargin;

    CSize image(0, 0);
    const int index = GetItemImage(nRow, nCol);
    // An index outside the image list counts as no image and adds no room.
    if (m_pImages && index >= 0 && index < m_pImages->GetImageCount())
        image = m_pImages->GetImageSize();
    // Image and text lie side by side, so widths add up and the taller one sets the height. Text
    // of 60 by 16 with a margin of 3 becomes 72 by 22; an image of 16 by 24 makes the cell 88 by
    // 24.
    return CSize(text.cx + image.cx, std::max(text.cy, image.cy));
}
