// Painting the grid, drawing single cells at once, hit tests, the scroll
// commands, and the size, timer, capture and cursor handlers.
#include <algorithm>

#include "controls/MemDC.h"
#include "grid/GridCtrl.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageList.h"

namespace {

// The index is unchecked, so callers keep it inside the vector. The cast to int keeps sums and
// comparisons with signed client coordinates out of unsigned arithmetic.
int DrawSizeAt(const std::vector<UINT>& sizes, int i)
{
    return static_cast<int>(sizes[static_cast<size_t>(i)]);
}

// Calls f(index, first pixel, last pixel) for the rows (columns) first ..
// last stacked from start, skipping those wholly before lo and stopping at
// the first that begins at or past hi.
template <typename F>
void ForEachInClip(const std::vector<UINT>& sizes, int first, int last, int start, int lo, int hi, F f)
{
    // Spans are inclusive at both ends, hence the start one pixel early: sizes 20 and 30 from
    // start 0 give 0..19 and 20..49. A size of 0 gives a last pixel one below the first, and f can
    // still be handed such an empty span.
    int end = start - 1;
    for (int i = first; i <= last; ++i) {
        const int begin = end + 1;
        end = begin + DrawSizeAt(sizes, i) - 1;
        // The right and bottom of a clip box are exclusive, so a cell that begins exactly at hi is
        // already outside, and so are those after it.
        if (begin >= hi)
            break;
        if (end < lo)
            continue;
        f(i, begin, end);
    }
}

// The index whose running edge from start first exceeds pos, among first
// .. count - 1; -1 past the last.
int IndexAt(const std::vector<UINT>& sizes, int first, int count, int start, int pos)
{
    // With sizes 20 and 30 from start 0, pos 19 gives index 0 and pos 20 gives index 1. An entry
    // of size 0 does not move the edge and so is passed over, provided pos is not below start; a
    // pos below start would yield first, which callers have to rule out themselves.
    int edge = start;
    for (int i = first; i < count; ++i) {
        edge += DrawSizeAt(sizes, i);
        if (edge > pos)
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------- painting

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bOffscreen) {
        // The whole clip box in one pass, not copied from the screen first.
        CMemDC mem(&dc);
        OnDraw(&mem);
    } else {
        OnDraw(&dc);
    }
}

// A non-zero result tells Windows that the background is dealt with, so nothing is erased ahead of
// the paint and the grid does not flash.
BOOL CGridCtrl::OnEraseBkgnd(CDC*)
{
    // OnDraw covers every pixel.
    return TRUE;
}

// Works from back to front: background, fixed cells, normal cells, then the lines. The lines run
// along the last pixel column and row of the cells, so they have to follow the cells or PaintCell
// could paint over them.
void CGridCtrl::OnDraw(CDC* pDC)
{
    CRect clip;
    if (!pDC || pDC->GetClipBox(&clip) == ERROR)
        return;
    FillBackground(pDC);

    const int fixedHeight = GetHeaderRowsHeight();
    const int fixedWidth = GetHeaderColumnsWidth();
    CRect visible;
    // One call gives both the range of scrolled cells and the rectangle they reach to. The loops
    // below run from min to max inclusive, so a span whose max lies below its min draws nothing.
    const CGridCellSpan span = GetVisibleCellSpan(&visible);
    const int r0 = span.minRow, c0 = span.minCol, r1 = span.maxRow, c1 = span.maxCol;

    // The top-left block of fixed cells.
    CRect rect;
    // Starts at -1 so that the first cell begins at pixel 0. Heights 20 and 25 give 0..19 and
    // 20..44, the same inclusive rectangles that ForEachInClip hands out. This block is painted
    // without a test against the clip box.
    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRows; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + DrawSizeAt(m_RowHeights, row) - 1;
        rect.right = -1;
        for (int col = 0; col < m_nFixedCols; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + DrawSizeAt(m_ColWidths, col) - 1;
            PaintHeaderCell(pDC, row, col, rect, FALSE);
        }
    }

    // The fixed columns of the visible rows, the fixed rows of the visible
    // columns, then the normal cells; only what meets the clip box.
    ForEachInClip(m_RowHeights, r0, r1, fixedHeight, clip.top, clip.bottom, [&](int row, int top, int bottom) {
        ForEachInClip(m_ColWidths, 0, m_nFixedCols - 1, 0, clip.left, clip.right, [&](int col, int left, int right) {
            PaintHeaderCell(pDC, row, col, CRect(left, top, right, bottom), FALSE);
        });
    });
    // Fixed cells are stacked from 0 and scrolled ones from the fixed width or height, so column
    // c0 adjoins the fixed columns whatever the scroll position.
    ForEachInClip(m_RowHeights, 0, m_nFixedRows - 1, 0, clip.top, clip.bottom, [&](int row, int top, int bottom) {
        ForEachInClip(m_ColWidths, c0, c1, fixedWidth, clip.left, clip.right, [&](int col, int left, int right) {
            PaintHeaderCell(pDC, row, col, CRect(left, top, right, bottom), FALSE);
        });
    });
    ForEachInClip(m_RowHeights, r0, r1, fixedHeight, clip.top, clip.bottom, [&](int row, int top, int bottom) {
        ForEachInClip(m_ColWidths, c0, c1, fixedWidth, clip.left, clip.right, [&](int col, int left, int right) {
            PaintCell(pDC, row, col, CRect(left, top, right, bottom), FALSE);
        });
    });

    // Width 0 makes a pen one pixel wide under any mapping. Without a pen the cells stay painted
    // and just the lines are missing.
    CPen pen;
    if (!pen.CreatePen(PS_SOLID, 0, m_crLines))
        return;
    CPen* old = pDC->SelectObject(&pen);
    if (m_nLineMode == GRIDLINES_BOTH || m_nLineMode == GRIDLINES_VERT) {
        int x = fixedWidth;
        for (int col = c0; col <= c1; ++col) {
            x += DrawSizeAt(m_ColWidths, col);
            // With a fixed width of 40 and a first column of 60, x becomes 100 and the line falls
            // on 99, the right edge that PaintCell was given. LineTo leaves out its end point, so
            // the line stops just above visible.bottom.
            pDC->MoveTo(x - 1, fixedHeight);
            pDC->LineTo(x - 1, visible.bottom);
        }
    }
    if (m_nLineMode == GRIDLINES_BOTH || m_nLineMode == GRIDLINES_HORZ) {
        int y = fixedHeight;
        for (int row = r0; row <= r1; ++row) {
            y += DrawSizeAt(m_RowHeights, row);
            pDC->MoveTo(fixedWidth, y - 1);
            pDC->LineTo(visible.right, y - 1);
        }
    }
    // The pen has to leave the context before DeleteObject, because GDI objects must not be
    // deleted while selected. The caller gets its context back with the null pen selected, not the
    // pen it came with.
    pDC->SelectStockObject(NULL_PEN);
    (void)old;
    pen.DeleteObject();
}

// Splits the clip box into fixed columns, fixed rows, normal cells and the empty area right of and
// below the grid, each with its own brush. It has to run before any cell is painted, since it
// fills the areas they occupy.
void CGridCtrl::FillBackground(CDC* pDC)
{
    CRect clip;
    if (!pDC || pDC->GetClipBox(&clip) == ERROR)
        return;
    CRect visible;
    GetVisibleCellSpan(&visible);
    const int fixedWidth = GetHeaderColumnsWidth();
    const int fixedHeight = GetHeaderRowsHeight();
    CBrush fixedBrush(m_crFixedBack), cellBrush(m_crCellBack), gridBrush(m_crGridBack);

    // Takes in the top-left corner too, so the fixed rows below can start at the end of the fixed
    // columns, with one pixel of overlap.
    if (clip.left < fixedWidth && clip.top < visible.bottom) {
        CRect r(clip.left, clip.top, fixedWidth, visible.bottom);
        pDC->FillRect(&r, &fixedBrush);
    }
    if (clip.top < fixedHeight && clip.right > fixedWidth && clip.left < visible.right) {
        CRect r(fixedWidth - 1, clip.top, visible.right, fixedHeight);
        pDC->FillRect(&r, &fixedBrush);
    }
    CRect cut;
    if (cut.IntersectRect(visible, clip)) {
        // The visible rectangle may reach under the fixed cells; the two max calls keep the cell
        // colour off them.
        CRect r(std::max(fixedWidth, static_cast<int>(cut.left)), std::max(fixedHeight, static_cast<int>(cut.top)),
                cut.right, cut.bottom);
        pDC->FillRect(&r, &cellBrush);
    }
    // The right strip takes the full clip height and the bottom strip ends at visible.right, so
    // their shared corner is filled once. With the grid ending at 300, 200 and a clip box of 400
    // by 250, the strips are 300..400 by 0..250 and 0..300 by 200..250.
    if (visible.right < clip.right) {
        CRect r(visible.right, clip.top, clip.right, clip.bottom);
        pDC->FillRect(&r, &gridBrush);
    }
    if (visible.bottom < clip.bottom && clip.left < visible.right) {
        CRect r(clip.left, visible.bottom, visible.right, clip.bottom);
        pDC->FillRect(&r, &gridBrush);
    }
}

// ---------------------------------------------------------------- drawing at once

BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC)
{
    if (!m_bRedraw || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    CDC* own = pDC ? nullptr : GetDC();
    CDC* dc = pDC ? pDC : own;
    if (!dc) {
        // Cell rectangles include their right and bottom pixels but InvalidateRect leaves them
        // out, so both edges grow by one.
        rect.right++;
        rect.bottom++;
        InvalidateRect(&rect, TRUE);
        return TRUE;
    }
    BOOL result;
    if (IsCellFixed(nRow, nCol)) {
        result = PaintHeaderCell(dc, nRow, nCol, rect, TRUE);
    } else {
        result = PaintCell(dc, nRow, nCol, rect, TRUE);
        // A pen that cannot be made leaves the context's own pen.
        CPen pen;
        CPen* old = pen.CreatePen(PS_SOLID, 0, m_crLines) ? dc->SelectObject(&pen) : nullptr;
        if (m_nLineMode == GRIDLINES_BOTH || m_nLineMode == GRIDLINES_HORZ) {
            dc->MoveTo(rect.left, rect.bottom);
            // LineTo stops short of its end point, so the extra pixel brings the line to the
            // cell's corner. A cell at 40..99 by 20..39 gets its lower line on y 39 from x 40
            // through 99, matching the lines of OnDraw.
            dc->LineTo(rect.right + 1, rect.bottom);
        }
        if (m_nLineMode == GRIDLINES_BOTH || m_nLineMode == GRIDLINES_VERT) {
            dc->MoveTo(rect.right, rect.top);
            dc->LineTo(rect.right, rect.bottom + 1);
        }
        // Puts the former pen back before the local one is destroyed at the end of this block.
        if (old)
            dc->SelectObject(old);
    }
    if (own)
        ReleaseDC(own);
    return result;
}

BOOL CGridCtrl::RedrawRow(int nRow)
{
    // Tests the window first, since GetDC needs one. A result of FALSE from here on means that at
    // least one cell was not drawn, which includes cells that are not visible.
    if (!m_bRedraw || !m_hWnd || nRow < 0 || nRow >= m_nRows)
        return FALSE;
    CDC* dc = GetDC();
    BOOL all = TRUE;
    for (int col = 0; col < m_nCols; ++col)
        if (!RedrawCell(nRow, col, dc))
            all = FALSE;
    if (dc)
        ReleaseDC(dc);
    return all;
}

BOOL CGridCtrl::RedrawColumn(int nCol)
{
    // Same contract as RedrawRow: scrolled-out cells make the result FALSE even when the visible
    // ones were drawn.
    if (!m_bRedraw || !m_hWnd || nCol < 0 || nCol >= m_nCols)
        return FALSE;
    CDC* dc = GetDC();
    BOOL all = TRUE;
    for (int row = 0; row < m_nRows; ++row)
        if (!RedrawCell(row, nCol, dc))
            all = FALSE;
    if (dc)
        ReleaseDC(dc);
    return all;
}

void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars)
{
    TRACE("%s: redraw %s\n", "CGridCtrl", bAllowDraw ? "TRUE" : "FALSE");
    // RedrawCell drops its work while redrawing is off, so turning it back on repaints the whole
    // window to catch up. The flag is no counter: one call with TRUE ends any number of calls with
    // FALSE.
    if (bAllowDraw && !m_bRedraw && m_hWnd)
        Invalidate();
    m_bRedraw = bAllowDraw;
    if (bResetScrollBars)
        SyncScrollBars();
}

// ---------------------------------------------------------------- hit tests

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, LPRECT pRect)
{
    GRIDITEM item;
    item.mask = GRIDITEM_IMAGE;
    item.row = nRow;
    item.col = nCol;
    // The null test comes first, and the rectangle is not touched when GetItem fails.
    if (!pRect || !GetItem(&item) || !GetCellRect(nRow, nCol, pRect))
        return FALSE;
    IMAGEINFO info;
    // A negative image index means no image, and the text then gets the full cell. A 16 pixel
    // image with a margin of 4 moves the left edge by 20.
    if (m_pImages && item.image >= 0 && m_pImages->GetImageInfo(item.image, &info))
        pRect->left += (info.rcImage.right - info.rcImage.left) + m_nTextMargin;
    return TRUE;
}

// Each axis is resolved alone, so a point below the last row can still carry a valid column with
// row -1; callers must test both. Over a fixed column, col stays -1 unless bAllowFixed is set.
CGridCellPos CGridCtrl::HitTestCell(CPoint point, BOOL bAllowFixed)
{
    const int fixedWidth = GetHeaderColumnsWidth();
    const int fixedHeight = GetHeaderRowsHeight();
    const CGridCellPos tl = GetTopLeftScrolledCell();
    CGridCellPos cell(-1, -1);
    // Negative positions are kept out because IndexAt would answer them with its first index. Past
    // the fixed columns the count starts at the first scrolled column: with fixed width 40, tl.col
    // 5 and columns of 60, x 99 is column 5 and x 100 is column 6.
    if (point.x >= 0 && (point.x >= fixedWidth || bAllowFixed))
        cell.col = point.x < fixedWidth ? IndexAt(m_ColWidths, 0, m_nFixedCols, 0, point.x)
                                        : IndexAt(m_ColWidths, tl.col, m_nCols, fixedWidth, point.x);
    if (point.y >= 0 && (point.y >= fixedHeight || bAllowFixed))
        cell.row = point.y < fixedHeight ? IndexAt(m_RowHeights, 0, m_nFixedRows, 0, point.y)
                                         : IndexAt(m_RowHeights, tl.row, m_nRows, fixedHeight, point.y);
    return cell;
}

BOOL CGridCtrl::IsOverRowDivider(CPoint point)
{
    // Row dividers can be gripped just within the fixed columns.
    if (point.x >= GetHeaderColumnsWidth())
        return FALSE;
    const CGridCellPos cell = HitTestCell(point, TRUE);
    CPoint origin;
    if (!GetCellTopLeft(cell, &origin))
        return FALSE;
    // The top edge belongs to the divider of the row above, which row 0 does not have. For a row
    // at y 20 with height 20 and slack 3, y 20 to 22 and 37 upward count. The result does not tell
    // which of the two edges was hit.
    if (point.y < origin.y + m_nDividerSlack && cell.row != 0)
        return TRUE;
    return point.y >= origin.y + GetRowHeight(cell.row) - m_nDividerSlack;
}

BOOL CGridCtrl::IsOverColumnDivider(CPoint point)
{
    // The same test turned sideways: column dividers are gripped within the fixed rows, and the
    // left edge of column 0 does not count.
    if (point.y >= GetHeaderRowsHeight())
        return FALSE;
    const CGridCellPos cell = HitTestCell(point, TRUE);
    CPoint origin;
    if (!GetCellTopLeft(cell, &origin))
        return FALSE;
    if (point.x < origin.x + m_nDividerSlack && cell.col != 0)
        return TRUE;
    return point.x >= origin.x + GetColumnWidth(cell.col) - m_nDividerSlack;
}

// ---------------------------------------------------------------- scrolling

void CGridCtrl::ScrollLine(int nBar, int nNewPos)
{
    const CGridCellPos before = GetTopLeftScrolledCell();
    const int pos = GetScrollPosition(nBar);
    SetScrollPosition(nBar, nNewPos);
    // The position is read back because the one stored may differ from the one asked for.
    if (GetScrollPosition(nBar) == pos)
        return;
    const CGridCellPos after = GetTopLeftScrolledCell();
    // The pixels move by what the first scrolled cell moved, so that the
    // moved area and the repainted strip always agree with a full paint.
    const bool horz = nBar == SB_HORZ;
    const std::vector<UINT>& sizes = horz ? m_ColWidths : m_RowHeights;
    const int from = horz ? before.col : before.row;
    const int to = horz ? after.col : after.row;
    int shift = 0;
    // Sums the sizes between the two first cells in either direction; the sign is added at
    // ScrollWindow. The sum is 0 when the position changed but the first cell did not, and then
    // nothing on screen has to move.
    for (int i = std::min(from, to); i < std::max(from, to); ++i)
        shift += DrawSizeAt(sizes, i);
    if (shift == 0)
        return;
    CRect client;
    GetClientRect(&client);
    const int fixed = horz ? GetHeaderColumnsWidth() : GetHeaderRowsHeight();
    CRect area = client;
    CRect strip = client;
    const bool forward = to > from;
    if (horz) {
        // Going forward, the moved area starts shift pixels late so that it lands against the
        // fixed columns and not on them. With fixed 40, shift 60 and a client width of 300,
        // 100..300 moves to 40..240 and 240..300 is repainted; going back, 40..300 moves right and
        // 40..100 is repainted.
        area.left = forward ? fixed + shift : fixed;
        // A shift larger than the scrolled area would put the strip over the fixed columns; max
        // stops it at their edge.
        if (forward)
            strip.left = std::max(fixed, static_cast<int>(client.right) - shift);
        else
            strip.SetRect(fixed, client.top, fixed + shift, client.bottom);
        ScrollWindow(forward ? -shift : shift, 0, &area);
    } else {
        area.top = forward ? fixed + shift : fixed;
        if (forward)
            strip.top = std::max(fixed, static_cast<int>(client.bottom) - shift);
        else
            strip.SetRect(client.left, fixed, client.right, fixed + shift);
        ScrollWindow(0, forward ? -shift : shift, &area);
    }
    InvalidateRect(&strip);
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (GetFocus() != this)
        SetFocus();
    m_TitleTip.Hide();
    const int pos = GetScrollPosition(SB_HORZ);
    const CGridCellPos tl = GetTopLeftScrolledCell();
    // Without normal columns there is nothing to scroll to.
    if (tl.col >= m_nCols)
        return;
    CRect client;
    GetClientRect(&client);
    const int fixedWidth = GetHeaderColumnsWidth();
    // The fixed columns stay put in a horizontal scroll, so the repaint leaves them out but takes
    // in the fixed rows above the scrolled columns.
    CRect scrolled = client;
    scrolled.left = fixedWidth;
    switch (nSBCode) {
    case SB_LINERIGHT:
        // Moves by the width of the first scrolled column, so one click goes one column on and not
        // a set number of pixels.
        if (pos < m_nHScrollLimit)
            ScrollLine(SB_HORZ, pos + GetColumnWidth(tl.col));
        break;
    case SB_LINELEFT:
        // The second test makes sure that tl.col - 1 is a normal column and not a fixed one.
        if (pos > 0 && tl.col > m_nFixedCols)
            ScrollLine(SB_HORZ, std::max(0, pos - GetColumnWidth(tl.col - 1)));
        break;
    case SB_PAGERIGHT:
        if (pos < m_nHScrollLimit) {
            // A page is the client width less the fixed columns. From 400 with a limit of 500, a
            // client width of 300 and 40 fixed, 660 is cut back to 500.
            SetScrollPosition(SB_HORZ, std::min(m_nHScrollLimit, pos + (static_cast<int>(client.right) - fixedWidth)));
            InvalidateRect(&scrolled);
        }
        break;
    case SB_PAGELEFT:
        if (pos > 0) {
            SetScrollPosition(SB_HORZ, std::max(0, pos - (static_cast<int>(client.right) - fixedWidth)));
            InvalidateRect(&scrolled);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(SB_HORZ, GetScrollPosition(SB_HORZ, TRUE));
        // Drawing starts at whole cells, so a thumb movement that leaves the first scrolled cell
        // unchanged needs no repaint.
        if (GetTopLeftScrolledCell() != tl)
            InvalidateRect(&scrolled);
        break;
    case SB_LEFT:
        if (pos > 0) {
            SetScrollPosition(SB_HORZ, 0);
            Invalidate();
        }
        break;
    case SB_RIGHT:
        if (pos < m_nHScrollLimit) {
            SetScrollPosition(SB_HORZ, m_nHScrollLimit);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

void CGridCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    if (GetFocus() != this)
        SetFocus();
    m_TitleTip.Hide();
    const int pos = GetScrollPosition(SB_VERT);
    const CGridCellPos tl = GetTopLeftScrolledCell();
    // Without normal rows there is nothing to scroll to.
    if (tl.row >= m_nRows)
        return;
    CRect client;
    GetClientRect(&client);
    const int fixedHeight = GetHeaderRowsHeight();
    CRect scrolled = client;
    // Here the fixed rows stay put, and the fixed columns beside the scrolled rows are repainted
    // with them.
    scrolled.top = fixedHeight;
    switch (nSBCode) {
    case SB_LINEDOWN:
        if (pos < m_nVScrollLimit)
            ScrollLine(SB_VERT, pos + GetRowHeight(tl.row));
        break;
    case SB_LINEUP:
        if (pos > 0 && tl.row > m_nFixedRows)
            ScrollLine(SB_VERT, std::max(0, pos - GetRowHeight(tl.row - 1)));
        break;
    case SB_PAGEDOWN:
        if (pos < m_nVScrollLimit) {
            SetScrollPosition(SB_VERT, std::min(m_nVScrollLimit, pos + (static_cast<int>(client.bottom) - fixedHeight)));
            InvalidateRect(&scrolled);
        }
        break;
    case SB_PAGEUP:
        if (pos > 0) {
            // Stops at 0: from 100, a page of 280 would otherwise lead to -180.
            SetScrollPosition(SB_VERT, std::max(0, pos - (static_cast<int>(client.bottom) - fixedHeight)));
            InvalidateRect(&scrolled);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(SB_VERT, GetScrollPosition(SB_VERT, TRUE));
        if (GetTopLeftScrolledCell() != tl)
            InvalidateRect(&scrolled);
        break;
    case SB_TOP:
        if (pos > 0) {
            SetScrollPosition(SB_VERT, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (pos < m_nVScrollLimit) {
            SetScrollPosition(SB_VERT, m_nVScrollLimit);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- size, timer, capture, cursor

void CGridCtrl::OnSize(UINT nType, int cx, int cy)
{
    // Per grid: a second grid resized from inside this handler still syncs.
    if (m_bInSize || !m_hWnd)
        return;
    // A scroll bar that appears or vanishes changes the client size and sends WM_SIZE again; the
    // flag ends that nested call at once.
    m_bInSize = TRUE;
    // Taking the focus ends an edit in progress.
    SetFocus();
    CWnd::OnSize(nType, cx, cy);
    SyncScrollBars();
    m_bInSize = FALSE;
}

// Drives selection while the mouse is held outside the cells. Each tick sends the grid an arrow
// key, then extends the selection to the cell nearest the cursor. SendMessage returns after the
// key is handled, so the hit test that follows works with the resulting scroll position.
void CGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != WM_LBUTTONDOWN)
        return;
    CPoint pt;
    if (!GetCursorPos(&pt))
        return;
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(&client);
    const int headHeight = GetHeaderRowsHeight();
    const int headWidth = GetHeaderColumnsWidth();
    if (pt.y > client.bottom) {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        pt.x = std::clamp<LONG>(pt.x, client.left, client.right);
        pt.y = client.bottom;
        ExtendSelectionTo(HitTestCell(pt));
    } else if (pt.y < headHeight) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        pt.x = std::clamp<LONG>(pt.x, client.left, client.right);
        // One pixel past the fixed rows, so that the hit test finds a scrolled row.
        pt.y = headHeight + 1;
        ExtendSelectionTo(HitTestCell(pt));
    }
    // The point was changed above, so the cursor is read anew for the horizontal axis. Both axes
    // are served in one tick, which lets a drag past a corner go diagonally.
    if (!GetCursorPos(&pt))
        return;
    ScreenToClient(&pt);
    if (pt.x > client.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        pt.y = std::clamp<LONG>(pt.y, client.top, client.bottom);
        pt.x = client.right;
        ExtendSelectionTo(HitTestCell(pt));
    } else if (pt.x < headWidth) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        pt.y = std::clamp<LONG>(pt.y, client.top, client.bottom);
        pt.x = headWidth + 1;
        ExtendSelectionTo(HitTestCell(pt));
    }
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // The grid itself taking the capture again does not end the drag.
    if (pWnd && pWnd->m_hWnd == m_hWnd)
        return;
    if (m_nScrollTimer) {
        KillTimer(m_nScrollTimer);
        // Zero marks the timer as stopped, so a later capture change does not kill it twice.
        m_nScrollTimer = 0;
    }
    if (m_nMouseMode == MOUSE_DRAGGING)
        m_nMouseMode = MOUSE_IDLE;
}

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    switch (m_nMouseMode) {
    case MOUSE_OVER_ROW_DIVIDER:
        SetCursor(LoadCursor(nullptr, IDC_SIZENS));
        break;
    case MOUSE_OVER_COL_DIVIDER:
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        break;
    // The cursor is left as it is for the length of a drag.
    case MOUSE_DRAGGING:
        break;
    default:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
    }
    // TRUE ends the handling of the message, so the window class cursor does not replace the one
    // set here.
    return TRUE;
}
