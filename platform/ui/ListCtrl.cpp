/*
 * Shows rows of text in columns, where a child header control holds the columns and the list holds
 * the texts. LayoutHeader finds where the rows begin, Measure finds their height, and UpdateScroll
 * fits both scroll positions to the window; drawing and hit testing compute from these shared
 * values. Vertical scrolling counts rows, horizontal scrolling counts pixels. Mouse and keys go
 * through Select and SetTop, and clicks, keys and drawing stages are sent to the parent as
 * notices. One row at most is selected and one focused, each kept as an index with -1 for none.
 */
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <utility>
#include <cstdlib>

#include "platform/gdi/Brush.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiApi.h"

// The system colours are read once here; after that the colour setters change them.
CListCtrl::CListCtrl()
    : m_bk(GetSysColor(COLOR_WINDOW)), m_text(GetSysColor(COLOR_WINDOWTEXT)), m_textBk(GetSysColor(COLOR_WINDOW))
{
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Columns live in the header, so in other styles InsertColumn fails and GetColumnCount gives
    // 0.
    if ((GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        auto* header = new CHeaderCtrl;
        // The header object goes away with its window. When Create fails there is no window to do
        // that, so it is deleted by hand.
        header->m_bAutoDelete = TRUE;
        // A hidden header is still created, because it stores the column widths, formats and
        // titles.
        const DWORD visible = (GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE;
        // The last argument, id 0, is what GetHeaderCtrl looks for.
        if (!header->Create(WS_CHILD | HDS_HORZ | HDS_BUTTONS | visible, CRect(0, 0, 0, 0), this, 0))
            delete header;
    }
    LayoutHeader();
    Measure();
    return 0;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    // The header is looked up by its id at each call and not stored, so one that was there before
    // this object took over the window is found too. Callers must expect null: before creation,
    // and in styles without a header.
    return m_hWnd ? dynamic_cast<CHeaderCtrl*>(GetDlgItem(0)) : nullptr;
}

// ---- styles and colours ----

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    const DWORD old = m_exStyle;
    // The whole set of styles is replaced; there is no mask to leave some of them alone.
    m_exStyle = dwNewStyle;
    if (m_hWnd && old != dwNewStyle)
        Invalidate();
    return old;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    // The three colour setters do not ask for a repaint, so the new colour shows at the next one.
    // CLR_NONE here makes OnPaint leave the background unfilled.
    m_bk = cr;
    return TRUE;
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    m_text = cr;
    return TRUE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    m_textBk = cr;
    return TRUE;
}

// ---- columns ----

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || !pColumn)
        return -1;
    // A column given without format or width is left-aligned and 0 wide.
    HDITEM hdi{HDI_FORMAT | HDI_WIDTH, 0, nullptr, 0, HDF_LEFT, 0};
    if (pColumn->mask & LVCF_FMT)
        hdi.fmt = pColumn->fmt & LVCFMT_JUSTIFYMASK;
    if (pColumn->mask & LVCF_WIDTH)
        hdi.cxy = std::max(0, pColumn->cx);
    if (pColumn->mask & LVCF_TEXT) {
        hdi.mask |= HDI_TEXT;
        hdi.pszText = pColumn->pszText;
    }
    // The header decides the final place, so the rows' texts are shifted at the index it returns
    // and not at nCol. Rows too short to reach that index need no shift, as a text that is not
    // there reads as empty.
    const int at = header->InsertItem(nCol, &hdi);
    if (at < 0)
        return -1;
    // Rows keep one text per column: the new column's texts start empty.
    for (SItem& item : m_items)
        if (static_cast<int>(item.texts.size()) > at)
            item.texts.insert(item.texts.begin() + at, CString());
    UpdateScroll();
    Invalidate();
    return at;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    // For width and sub-item, -1 means not given, and the mask then leaves the field out.
    LVCOLUMN col{LVCF_FMT | LVCF_TEXT, nFormat, 0, const_cast<LPTSTR>(lpszColumnHeading), 0, 0};
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    // The header goes first: if it refuses the index, the rows keep their texts. Otherwise each
    // row drops the same position, so that later texts stay under their columns.
    if (!header || !header->DeleteItem(nCol))
        return FALSE;
    for (SItem& item : m_items)
        if (static_cast<int>(item.texts.size()) > nCol)
            item.texts.erase(item.texts.begin() + nCol);
    UpdateScroll();
    Invalidate();
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || !pColumn)
        return FALSE;
    HDITEM hdi{HDI_FORMAT | HDI_WIDTH, 0, nullptr, 0, 0, 0};
    if (pColumn->mask & LVCF_TEXT) {
        hdi.mask |= HDI_TEXT;
        // The caller's own buffer is handed on, so the header writes the title straight into it;
        // pszText and cchTextMax must be set before the call.
        hdi.pszText = pColumn->pszText;
        hdi.cchTextMax = pColumn->cchTextMax;
    }
    if (!header->GetItem(nCol, &hdi))
        return FALSE;
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = hdi.fmt;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = hdi.cxy;
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = nCol;
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    LVCOLUMN col{LVCF_WIDTH, 0, 0, nullptr, 0, 0};
    // A missing column, or a list with no header, has width 0.
    return GetColumn(nCol, &col) ? col.cx : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    // Negative widths are cut to 0.
    HDITEM hdi{HDI_WIDTH, std::max(0, cx), nullptr, 0, 0, 0};
    if (!header || !header->SetItem(nCol, &hdi))
        return FALSE;
    UpdateScroll();
    Invalidate();
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    return header ? header->GetItemCount() : 0;
}

// ---- rows ----

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    if (nItem < 0)
        return -1;
    // A position past the end appends: 99 in a list of 3 rows gives 3. The caller must use the
    // returned index.
    const int at = std::min(nItem, GetItemCount());
    SItem item;
    // Each row has at least one text even without columns, which makes the next line valid.
    item.texts.assign(static_cast<size_t>(std::max(1, GetColumnCount())), CString());
    item.texts[0] = lpszItem ? CString(lpszItem) : CString();
    m_items.insert(m_items.begin() + at, item);
    // Selection, focus and mark stay with their rows: inserting at 1 turns an index of 1 into 2,
    // while -1 is below any position and stays.
    for (int* index : {&m_selected, &m_focused, &m_mark})
        if (*index >= at)
            ++*index;
    UpdateScroll();
    if (m_hWnd)
        Invalidate();
    return at;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + nItem);
    // An index on the deleted row becomes -1, and those behind it move down by one. The selection
    // does not pass to a neighbour.
    for (int* index : {&m_selected, &m_focused, &m_mark}) {
        if (*index == nItem)
            *index = -1;
        else if (*index > nItem)
            --*index;
    }
    UpdateScroll();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_items.clear();
    m_selected = m_focused = m_mark = -1;
    // Set here because UpdateScroll, which would clamp it, does nothing without a window.
    m_top = 0;
    UpdateScroll();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // Sub-item 0 is allowed even without columns, since a row is created with one text; higher
    // ones need an existing column.
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || (nSubItem > 0 && nSubItem >= GetColumnCount()))
        return FALSE;
    SItem& item = m_items[static_cast<size_t>(nItem)];
    // A row inserted before its columns has too few texts, so it grows when a later one is first
    // set.
    if (static_cast<int>(item.texts.size()) <= nSubItem)
        item.texts.resize(static_cast<size_t>(nSubItem) + 1);
    item.texts[static_cast<size_t>(nSubItem)] = lpszText ? CString(lpszText) : CString();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0)
        return CString();
    const SItem& item = m_items[static_cast<size_t>(nItem)];
    // A text not set yet reads as empty, the same answer as for a row outside the list.
    return nSubItem < static_cast<int>(item.texts.size()) ? item.texts[static_cast<size_t>(nSubItem)] : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    return CopyTextTruncated(GetItemText(nItem, nSubItem), lpszText, nLen);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    m_items[static_cast<size_t>(nItem)].data = dwData;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    // A row outside the list gives 0, which cannot be told from a stored 0.
    return nItem >= 0 && nItem < GetItemCount() ? m_items[static_cast<size_t>(nItem)].data : 0;
}

// nMask picks the states to change and nState gives their new values; a bit outside the mask stays
// as it is. Selecting a row drops the earlier selection by itself, because there is one index for
// the whole list. The parent gets no notice from here.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    if (nItem < -1 || nItem >= GetItemCount())
        return FALSE;
    // -1 applies to every row: only clearing means anything then.
    if (nItem == -1) {
        if ((nMask & LVIS_SELECTED) && !(nState & LVIS_SELECTED))
            m_selected = -1;
        if ((nMask & LVIS_FOCUSED) && !(nState & LVIS_FOCUSED))
            m_focused = -1;
    } else {
        if (nMask & LVIS_SELECTED) {
            if (nState & LVIS_SELECTED) {
                m_selected = nItem;
                // The mark follows each selection but stays when the selection is cleared.
                m_mark = nItem;
            } else if (m_selected == nItem) {
                // Clearing a row that is not the selected one leaves the selection alone.
                m_selected = -1;
            }
        }
        if (nMask & LVIS_FOCUSED) {
            if (nState & LVIS_FOCUSED)
                m_focused = nItem;
            else if (m_focused == nItem)
                m_focused = -1;
        }
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    UINT state = 0;
    if (nItem >= 0 && nItem == m_selected)
        state |= LVIS_SELECTED;
    if (nItem >= 0 && nItem == m_focused)
        state |= LVIS_FOCUSED;
    return state & nMask;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    // The search begins after nItem, so -1 starts at row 0. With both flags one row has to be
    // selected and focused; with neither the next row is returned.
    for (int i = std::max(0, nItem + 1); i < GetItemCount(); ++i) {
        if ((nFlags & LVNI_SELECTED) && i != m_selected)
            continue;
        if ((nFlags & LVNI_FOCUSED) && i != m_focused)
            continue;
        return i;
    }
    return -1;
}

// ---- geometry ----

int CListCtrl::FontHeight() const
{
    CFont* font = GetFont();
    if (!font)
        font = CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    CClientDC dc(const_cast<CListCtrl*>(this));
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The old font goes back before the device context ends.
    dc.SelectObject(old);
    return static_cast<int>(tm.tmHeight);
}

void CListCtrl::LayoutHeader()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // Stays 0 when there is no header or it gives no layout, so the rows then start at the top.
    m_headerBottom = 0;
    if (CHeaderCtrl* header = GetHeaderCtrl()) {
        RECT rc = client;
        WINDOWPOS wp{};
        HDLAYOUT layout{&rc, &wp};
        // The header answers with its own place in wp and takes its height off the top of rc: in a
        // client area 200 high, a header of 20 leaves rc.top at 20, where the rows begin.
        if (header->SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) {
            header->SetWindowPos(nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            m_headerBottom = rc.top;
        }
        header->SetScrollOffset(m_scrollX);
    }
    UpdateScroll();
}

void CListCtrl::Measure()
{
    if (!m_hWnd)
        return;
    // Four pixels of space are added: a font 13 high gives rows of 17.
    int height = FontHeight() + 4;
    if (GetStyle() & LVS_OWNERDRAWFIXED) {
        // The owner sees the font-based height as its default, and an answer of 0 keeps it.
        MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID()), 0, 0, static_cast<UINT>(height), 0};
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        else
            MeasureItem(&mis);
        if (mis.itemHeight > 0)
            height = static_cast<int>(mis.itemHeight);
    }
    // Measure runs at each change of the window's position, so it repaints on a real change of
    // height and not otherwise.
    if (height != m_rowHeight) {
        m_rowHeight = height;
        Invalidate();
    }
    UpdateScroll();
}

int CListCtrl::GetCountPerPage() const
{
    if (!m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    // Whole rows below the header: 200 high with a header of 20 and rows of 17 gives 10. The
    // result can be 0 in a low window, so callers that need a step or page raise it to 1.
    return std::max(0, (client.Height() - m_headerBottom) / std::max(1, m_rowHeight));
}

// Brings both scroll positions back into range and then sets bars and header from them. Call it
// after any change to the rows, columns, row height or window size.
void CListCtrl::UpdateScroll()
{
    if (!m_hWnd)
        return;
    const int rows = std::max(1, GetCountPerPage());
    // The top row stops where the last page is full: 30 rows with 10 in view allow up to 20.
    m_top = std::clamp(m_top, 0, std::max(0, GetItemCount() - rows));
    SCROLLINFO vert{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, GetItemCount() - 1), static_cast<UINT>(rows), m_top, 0};
    SetScrollInfo(SB_VERT, &vert, TRUE);
    ShowScrollBar(SB_VERT, GetItemCount() > rows);

    CRect client;
    // Read after the vertical bar is shown or hidden, because that bar takes its width from the
    // client area.
    GetClientRect(&client);
    const int total = GetHeaderCtrl() ? GetHeaderCtrl()->GetTotalWidth() : 0;
    const int visible = std::max(1, client.Width());
    // Columns 500 wide in a view of 300 can move by up to 200 pixels; columns that fit are put
    // back to 0.
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, total - visible));
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, total - 1), static_cast<UINT>(visible), m_scrollX, 0};
    SetScrollInfo(SB_HORZ, &horz, TRUE);
    ShowScrollBar(SB_HORZ, total > visible);
    if (CHeaderCtrl* header = GetHeaderCtrl())
        header->SetScrollOffset(m_scrollX);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // Row 5 with the top at 3, a header of 20 and rows of 17 starts at 20 + 2 * 17 = 54. Rows
    // scrolled out get places outside the view and are not refused.
    const int top = m_headerBottom + (nItem - m_top) * m_rowHeight;
    CHeaderCtrl* header = GetHeaderCtrl();
    // The row ends with the last column and not at the window's edge; HitTest uses the same limit.
    const int width = header ? header->GetTotalWidth() : 0;
    CRect r(-m_scrollX, top, width - m_scrollX, top + m_rowHeight);
    if (nCode == LVIR_LABEL || nCode == LVIR_ICON) {
        // Column 0's cell.
        CRect cell;
        if (!GetSubItemRect(nItem, 0, static_cast<int>(nCode), cell))
            cell = CRect(r.left, r.top, r.left, r.bottom);
        r = cell;
    }
    *lpRect = r;
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || iItem < 0 || iItem >= GetItemCount() || iSubItem < 0 || iSubItem >= header->GetItemCount())
        return FALSE;
    CRect col;
    // The horizontal scroll is not taken off here, because the header was already given it through
    // SetScrollOffset.
    header->GetItemRect(iSubItem, &col);
    const int top = m_headerBottom + (iItem - m_top) * m_rowHeight;
    ref = CRect(col.left, top, col.right, top + m_rowHeight);
    // The other columns ignore nArea and give the whole cell. In column 0 the label is held at the
    // right edge, so a very narrow column gives an empty label and not a reversed one.
    if (iSubItem == 0) {
        // No icons: column 0's label starts just inside the cell.
        if (nArea == LVIR_ICON)
            ref.right = ref.left + kLabelInset0;
        else if (nArea == LVIR_LABEL)
            ref.left = std::min<LONG>(ref.left + kLabelInset0, ref.right);
    }
    return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    int item = -1;
    // With the point below the header the division cannot go negative.
    if (m_hWnd && pt.y >= m_headerBottom && pt.x >= 0) {
        CRect client;
        GetClientRect(&client);
        // With the top at 3, a header of 20 and rows of 17, y 54 gives 3 + 34 / 17 = row 5.
        const int row = m_top + (pt.y - m_headerBottom) / std::max(1, m_rowHeight);
        CHeaderCtrl* header = GetHeaderCtrl();
        // Columns 500 wide scrolled by 200 end at 300; a point to the right of that hits no row.
        const int width = header ? header->GetTotalWidth() - m_scrollX : 0;
        if (client.PtInRect(pt) && row < GetItemCount() && pt.x < width)
            item = row;
    }
    if (pFlags)
        *pFlags = item >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    return item;
}

int CListCtrl::SubItemAt(CPoint pt) const
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return -1;
    for (int i = 0; i < header->GetItemCount(); ++i) {
        CRect col;
        header->GetItemRect(i, &col);
        // The right edge belongs to the next column, so two columns cannot both match, and a
        // column of width 0 is passed over.
        if (pt.x >= col.left && pt.x < col.right)
            return i;
    }
    return -1;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    const int rows = GetCountPerPage();
    // With the top at 3 and 10 whole rows in view, row 13 is the one cut off at the bottom.
    // bPartialOK accepts it there; otherwise the top becomes 4 and row 13 the last whole row.
    if (nItem < m_top)
        SetTop(nItem);
    else if (rows > 0 && nItem >= m_top + rows && !(bPartialOK && nItem == m_top + rows))
        SetTop(nItem - rows + 1);
    return TRUE;
}

void CListCtrl::SetTop(int top)
{
    const int rows = std::max(1, GetCountPerPage());
    // Callers may pass any value, also a negative one or one past the end, and rely on this clamp.
    top = std::clamp(top, 0, std::max(0, GetItemCount() - rows));
    if (top == m_top)
        return;
    m_top = top;
    UpdateScroll();
    Invalidate();
}

void CListCtrl::SetScrollX(int x)
{
    const int old = m_scrollX;
    m_scrollX = x;
    UpdateScroll();  // clamps and moves the header
    // The comparison comes after the clamp: a step from 195 to 205 with a limit of 200 repaints,
    // and the next step, cut back to 200, does not.
    if (m_scrollX != old)
        Invalidate();
}

// ---- owner drawing ----

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages that come back from the parent are tried first; the base class gets the
    // rest.
    if (ReflectOwnerDrawMessage(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    CHeaderCtrl* header = GetHeaderCtrl();
    // Notices from other children take the usual way.
    if (!hdr || !header || hdr->hwndFrom != header->GetSafeHwnd())
        return CWnd::OnNotify(wParam, lParam, pResult);
    // The header's notices go on to the list's parent, whose answer counts.
    LRESULT r = 0;
    if (CWnd* parent = GetParent())
        r = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    // A changed column can alter the total width, so the horizontal range is worked out again
    // after the parent has seen the notice.
    if (hdr->code == HDN_ITEMCHANGEDW || hdr->code == HDN_ITEMCHANGEDA) {
        UpdateScroll();
        Invalidate();
    }
    if (pResult)
        *pResult = r;
    return TRUE;
}

// ---- painting ----

BOOL CListCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint fills everything
}

void CListCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect body(client.left, m_headerBottom, client.right, client.bottom);
    if (m_bk != CLR_NONE)
        dc.FillSolidRect(&body, m_bk);
    // Rows drawn from here on cannot spill over the header.
    dc.IntersectClipRect(&body);
    const bool owner = (GetStyle() & LVS_OWNERDRAWFIXED) != 0;
    const bool focused = ::GetFocus() == m_hWnd;
    bool askRows = false;
    if (!owner) {
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.hdc = dc.GetSafeHdc();
        cd.nmcd.rc = client;
        cd.clrText = m_text;
        cd.clrTextBk = m_textBk;
        // The rows' own notices are sent when the parent asks for them in this answer, which saves
        // a message per row otherwise.
        askRows = (CustomDraw(cd) & CDRF_NOTIFYITEMDRAW) != 0;
    }
    // One row more than the whole ones, for the row cut off at the bottom.
    const int end = std::min(GetItemCount(), m_top + GetCountPerPage() + 1);
    for (int i = m_top; i < end; ++i) {
        // Without the focus the selection is kept but not shown, unless the style asks for it.
        const BOOL selected = i == m_selected && (focused || (GetStyle() & LVS_SHOWSELALWAYS));
        if (owner) {
            CRect row;
            GetItemRect(i, &row, LVIR_BOUNDS);
            UINT state = selected ? ODS_SELECTED : 0;
            if (focused && i == m_focused)
                state |= ODS_FOCUS;
            DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                               state, m_hWnd, dc.GetSafeHdc(), row, m_items[static_cast<size_t>(i)].data};
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            else
                DrawItem(&dis);
        } else {
            DrawPlainRow(&dc, i, selected, askRows);
        }
    }
    // The lines come last, since the cells' backgrounds would cover them.
    if (m_exStyle & LVS_EX_GRIDLINES)
        DrawGridLines(&dc, body);
}

// Fills in the sender and hands the struct to the parent, which answers in two ways: by the
// returned flags, and by changing the colours in cd, which the caller reads afterwards. With no
// parent the default drawing goes on.
LRESULT CListCtrl::CustomDraw(NMLVCUSTOMDRAW& cd)
{
    CWnd* parent = GetParent();
    if (!parent)
        return CDRF_DODEFAULT;
    cd.nmcd.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_CUSTOMDRAW};
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&cd));
}

void CListCtrl::DrawPlainRow(CDC* pDC, int item, BOOL selected, bool askRow)
{
    CFont* font = GetFont();
    CFont* oldFont = pDC->SelectObject(font ? font : CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    pDC->SetBkMode(TRANSPARENT);
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    // The row's notice, then each cell's when the row's answer asks for them.
    NMLVCUSTOMDRAW rowDraw{};
    bool askCells = false;
    if (askRow) {
        rowDraw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        rowDraw.nmcd.hdc = pDC->GetSafeHdc();
        CRect bounds;
        GetItemRect(item, &bounds, LVIR_BOUNDS);
        rowDraw.nmcd.rc = bounds;
        rowDraw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        rowDraw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (item == m_focused ? CDIS_FOCUS : 0);
        rowDraw.nmcd.lItemlParam = static_cast<LPARAM>(m_items[static_cast<size_t>(item)].data);
        rowDraw.clrText = m_text;
        rowDraw.clrTextBk = m_textBk;
        const LRESULT r = CustomDraw(rowDraw);
        // The parent drew the row itself; the old font still has to go back before leaving.
        if (r & CDRF_SKIPDEFAULT) {
            pDC->SelectObject(oldFont);
            return;
        }
        askCells = (r & CDRF_NOTIFYSUBITEMDRAW) != 0;
    }
    for (int col = 0; col < GetColumnCount(); ++col) {
        CRect cell;
        if (!GetSubItemRect(item, col, LVIR_BOUNDS, cell))
            continue;
        // Colours the parent changed in the row's notice become the starting colours of its cells.
        COLORREF textColour = askRow ? rowDraw.clrText : m_text;
        COLORREF textBk = askRow ? rowDraw.clrTextBk : m_textBk;
        if (askCells) {
            // A fresh copy for each cell, so that colours set for one do not carry over to the
            // next.
            NMLVCUSTOMDRAW cellDraw = rowDraw;
            cellDraw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            cellDraw.nmcd.rc = cell;
            cellDraw.iSubItem = col;
            if (CustomDraw(cellDraw) & CDRF_SKIPDEFAULT)
                continue;
            textColour = cellDraw.clrText;
            textBk = cellDraw.clrTextBk;
        }
        // Without full-row selection the highlight covers column 0 alone. A highlighted cell uses
        // the system colours and passes over those of the parent.
        const bool highlighted = selected && (fullRow || col == 0);
        const COLORREF back = highlighted ? GetSysColor(COLOR_HIGHLIGHT) : textBk;
        // CLR_NONE leaves what lies under the cell.
        if (back != CLR_NONE)
            pDC->FillSolidRect(&cell, back);
        pDC->SetTextColor(highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
        LVCOLUMN c{LVCF_FMT, 0, 0, nullptr, 0, 0};
        GetColumn(col, &c);
        const int justify = c.fmt & LVCFMT_JUSTIFYMASK;
        const UINT align = justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        CRect text = cell;
        // Column 0 uses the inset that GetSubItemRect uses for its label, so an edit box placed by
        // that rectangle lines up with the text.
        text.DeflateRect(col == 0 ? kLabelInset0 : kLabelInset, 0);
        pDC->DrawText(GetItemText(item, col), &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    pDC->SelectObject(oldFont);
}

void CListCtrl::DrawGridLines(CDC* pDC, const CRect& body)
{
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* old = pDC->SelectObject(&pen);
    // Each line lies on the last pixel of a row: with a header of 20 and rows of 17 at 36, 53 and
    // so on, continuing below the last row to the bottom of the window.
    for (int y = m_headerBottom + m_rowHeight - 1; y < body.bottom; y += std::max(1, m_rowHeight)) {
        pDC->MoveTo(body.left, y);
        pDC->LineTo(body.right, y);
    }
    if (CHeaderCtrl* header = GetHeaderCtrl()) {
        for (int col = 0; col < header->GetItemCount(); ++col) {
            CRect r;
            header->GetItemRect(col, &r);
            // The line takes the column's own last pixel, as its right edge already belongs to the
            // next.
            pDC->MoveTo(r.right - 1, body.top);
            pDC->LineTo(r.right - 1, body.bottom);
        }
    }
    // The pen is a local object, so it must be out of the device context before it is destroyed.
    pDC->SelectObject(old);
}

void CListCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Made here, the list lays itself out when created; taken over, its
    // header is there already.
    if (!GetHeaderCtrl())
        return;
    LayoutHeader();
    Measure();
}

void CListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // LayoutHeader ends in UpdateScroll, so the new size reaches the scroll ranges as well.
    LayoutHeader();
}

void CListCtrl::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    Measure();
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first so that the new font is in place when FontHeight asks for it.
    const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
    if (message == WM_SETFONT && m_hWnd) {
        // The header takes the list's font, and both measure again.
        if (CHeaderCtrl* header = GetHeaderCtrl())
            header->SendMessage(WM_SETFONT, wParam, lParam);
        LayoutHeader();
        Measure();
    }
    return r;
}

// ---- input ----

void CListCtrl::Select(int item)
{
    if (item < 0 || item >= GetItemCount())
        return;
    // Selection and focus move together here, so the next arrow key starts from this row.
    SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(item, FALSE);
}

void CListCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    const int item = HitTest(point);
    if (item >= 0)
        Select(item);
    else
        SetItemState(-1, 0, LVIS_SELECTED);
    m_pressed = true;
    // Kept so that the release can tell whether it came on the same row.
    m_pressedItem = item;
    SetCapture();
}

void CListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // A press on row 2 released on row 3 reports -1, as does a click off the rows. The notice is
    // sent in those cases too, so the parent must check the item.
    const int item = HitTest(point) == m_pressedItem ? m_pressedItem : -1;
    NMITEMACTIVATE nm{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_CLICK},
                      item,
                      item >= 0 ? std::max(0, SubItemAt(point)) : -1,
                      0,
                      0,
                      0,
                      point,
                      0,
                      nFlags};
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

BOOL CListCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three rows a notch, and less than a full notch counts as one. SetTop cuts the result at both
    // ends.
    const int rows = std::max(1, std::abs(zDelta) / WHEEL_DELTA) * 3;
    SetTop(m_top + (zDelta > 0 ? -rows : rows));
    return TRUE;
}

void CListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (CWnd* parent = GetParent()) {
        // The handle is copied because the parent may destroy the list during the notice; after
        // that the local copy can still be tested.
        const HWND self = m_hWnd;
        NMLVKEYDOWN nm{{self, static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_KEYDOWN}, static_cast<WORD>(nChar), 0};
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
        if (!::IsWindow(self))
            return;  // the parent closed the list
    }
    if (GetItemCount() == 0) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // The focused row leads, then the selected one. With neither this is -1, and Down goes to row
    // 0.
    const int from = m_focused >= 0 ? m_focused : m_selected;
    // One row less than a page, so that a row stays in view as a guide: with 10 in view, Page Down
    // goes from row 20 to 29.
    const int page = std::max(1, GetCountPerPage() - 1);
    int to;
    switch (nChar) {
    case VK_UP:
        to = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
        to = from + 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = GetItemCount() - 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from + page;
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // The list is not empty here, so the upper limit is at least 0. Steps past either end stop on
    // the first or last row.
    Select(std::clamp(to, 0, GetItemCount() - 1));
}

void CListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The steps below need no range checks, since SetTop clamps: for SB_BOTTOM, 30 rows with 10 in
    // view end at 20.
    const int rows = std::max(1, GetCountPerPage());
    switch (nSBCode) {
    case SB_LINEUP: SetTop(m_top - 1); break;
    case SB_LINEDOWN: SetTop(m_top + 1); break;
    case SB_PAGEUP: SetTop(m_top - rows); break;
    case SB_PAGEDOWN: SetTop(m_top + rows); break;
    case SB_TOP: SetTop(0); break;
    case SB_BOTTOM: SetTop(GetItemCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(static_cast<int>(nPos)); break;
    default: break;
    }
}

void CListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    CRect client;
    GetClientRect(&client);
    switch (nSBCode) {
    // Positions are in pixels: an arrow moves 10, a page the width of the client area, and
    // SetScrollX holds the result in range.
    case SB_LINELEFT: SetScrollX(m_scrollX - 10); break;
    case SB_LINERIGHT: SetScrollX(m_scrollX + 10); break;
    case SB_PAGELEFT: SetScrollX(m_scrollX - client.Width()); break;
    case SB_PAGERIGHT: SetScrollX(m_scrollX + client.Width()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetScrollX(static_cast<int>(nPos)); break;
    default: break;
    }
}

UINT CListCtrl::OnGetDlgCode()
{
    // Asks a dialog to leave the arrow keys and characters to the list.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CListCtrl::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CListCtrl*>(&previous);
    if (!p)
        return;
    // The rows are moved out of the previous object, and the indexes, scroll positions and
    // measured heights that belong to them come along so that they still fit together. A press in
    // progress is not taken over.
    m_items = std::move(p->m_items);
    m_exStyle = p->m_exStyle;
    m_bk = p->m_bk;
    m_text = p->m_text;
    m_textBk = p->m_textBk;
    m_rowHeight = p->m_rowHeight;
    m_headerBottom = p->m_headerBottom;
    m_top = p->m_top;
    m_scrollX = p->m_scrollX;
    m_selected = p->m_selected;
    m_focused = p->m_focused;
    m_mark = p->m_mark;
}
