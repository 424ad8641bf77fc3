/*
 * Keeps a list of text rows with one selected row and one top row, and has the parent draw them.
 * Changes to the rows first correct the two indexes, then UpdateScroll fits the top row and the
 * scroll bar to the window, and a repaint follows. Painting sends one draw request for each row in
 * view. A mouse press selects and captures, moves drag the selection along, and the release tells
 * the parent; keys select and tell it at once.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>
#include <utility>
#include <cstdlib>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiApi.h"

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // MeasureItem sees the current height as its default, and an answer of 0 keeps it. The height
    // must stay above 0, because ItemFromPoint and VisibleRows divide by it.
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, nID, 0, 0, static_cast<UINT>(m_itemHeight), 0};
    MeasureItem(&mis);
    if (mis.itemHeight > 0)
        m_itemHeight = static_cast<int>(mis.itemHeight);
    UpdateScroll();
    return TRUE;
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ReflectOwnerDrawMessage(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- rows ----

int CListBox::AddString(LPCTSTR lpszItem)
{
    return InsertString(-1, lpszItem);
}

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    if (nIndex > GetCount() || nIndex < -1)
        return LB_ERR;
    const int at = nIndex < 0 ? GetCount() : nIndex;
    m_items.insert(m_items.begin() + at, SItem{CString(lpszItem ? lpszItem : ""), 0});
    // The selection stays with its row: inserting at 2 while row 2 is selected makes it 3. With no
    // selection, -1 is below any position and stays.
    if (m_sel >= at)
        ++m_sel;
    UpdateScroll();
    if (m_hWnd)
        Invalidate(TRUE);
    return at;
}

int CListBox::DeleteString(UINT nIndex)
{
    if (nIndex >= m_items.size())
        return LB_ERR;
    const int at = static_cast<int>(nIndex);
    m_items.erase(m_items.begin() + at);
    if (m_sel == at)
        m_sel = -1;
    else if (m_sel > at)
        --m_sel;
    // UpdateScroll does nothing without a window, so the top row is held inside the list here.
    // Deleting the last of 5 rows with the top at 4 moves it to 3; an emptied list gives 0.
    m_top = std::clamp(m_top, 0, std::max(0, GetCount() - 1));
    UpdateScroll();
    if (m_hWnd)
        Invalidate(TRUE);
    return GetCount();
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_sel = -1;
    m_top = 0;
    UpdateScroll();
    if (m_hWnd)
        Invalidate(TRUE);
}

int CListBox::GetText(int nIndex, CString& rString) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    rString = m_items[static_cast<size_t>(nIndex)].text;
    return rString.GetLength();
}

int CListBox::GetTextLen(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    return m_items[static_cast<size_t>(nIndex)].text.GetLength();
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return static_cast<DWORD_PTR>(LB_ERR);
    return m_items[static_cast<size_t>(nIndex)].data;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    m_items[static_cast<size_t>(nIndex)].data = dwItemData;
    return 0;
}

// ---- selection and geometry ----

int CListBox::SetCurSel(int nSelect)
{
    // -1 passes this test on purpose, and since the selection is returned, clearing it returns -1
    // as well.
    if (nSelect < -1 || nSelect >= GetCount())
        return LB_ERR;
    if (nSelect != m_sel) {
        m_sel = nSelect;
        if (m_hWnd)
            Invalidate(FALSE);
    }
    if (m_sel >= 0)
        EnsureVisible(m_sel);
    return m_sel;
}

int CListBox::SetTopIndex(int nIndex)
{
    // An empty list still accepts index 0. Other indexes must name an existing row, so callers
    // hold their value in range first.
    if (nIndex < 0 || nIndex >= std::max(1, GetCount()))
        return LB_ERR;
    // The top stops where the last page is full: with 10 rows and 4 in view, asking for 9 gives 6.
    const int last = std::max(0, GetCount() - VisibleRows());
    const int top = std::min(nIndex, last);
    if (top != m_top) {
        m_top = top;
        UpdateScroll();
        if (m_hWnd)
            Invalidate(TRUE);
    }
    return 0;
}

int CListBox::GetItemHeight(int) const
{
    return m_itemHeight;
}

int CListBox::SetItemHeight(int, UINT cyItemHeight)
{
    if (cyItemHeight == 0 || cyItemHeight > 255)
        return LB_ERR;
    m_itemHeight = static_cast<int>(cyItemHeight);
    UpdateScroll();
    if (m_hWnd)
        Invalidate(TRUE);
    return 0;
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // Index 0 is allowed on an empty list and gives the place a first row would take.
    if (!lpRect || nIndex < 0 || nIndex >= std::max(1, GetCount()))
        return LB_ERR;
    CRect client;
    GetClientRect(&client);
    // Rows above the top come out negative: row 1 with the top at 3 and a height of 16 starts at
    // -32.
    const int top = (nIndex - m_top) * m_itemHeight;
    *lpRect = CRect(0, top, client.right, top + m_itemHeight);
    return 0;
}

int CListBox::ItemFromPoint(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return -1;
    // The point is inside the client area, so y is not negative: y 40 at height 16 with the top at
    // 3 gives row 5.
    const int index = m_top + point.y / m_itemHeight;
    return index < GetCount() ? index : -1;
}

int CListBox::VisibleRows() const
{
    if (!m_hWnd)
        return 1;
    CRect client;
    GetClientRect(&client);
    // Whole rows are counted, and at least 1, so that paging and the scroll range keep working in
    // a very low window.
    return std::max(1, client.Height() / m_itemHeight);
}

void CListBox::UpdateScroll()
{
    if (!m_hWnd)
        return;
    const int rows = VisibleRows();
    // This comes before the style test, because a list without a scroll bar also needs its top row
    // held in range.
    m_top = std::clamp(m_top, 0, std::max(0, GetCount() - rows));
    if (!(GetStyle() & WS_VSCROLL))
        return;
    // With the page size set, the thumb ends at the same limit as the top row: 10 rows with 4 in
    // view give a range of 0 to 9 and a last position of 6.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, GetCount() - 1), static_cast<UINT>(rows), m_top, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
    ShowScrollBar(SB_VERT, GetCount() > rows);
}

void CListBox::EnsureVisible(int index)
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    if (client.Height() < m_itemHeight)
        return;  // no row shows yet: nothing to scroll to
    // A row above the view becomes the top row, one below it the bottom row: row 12 with 5 in view
    // gives top 8. A row already in view moves nothing.
    if (index < m_top)
        SetTopIndex(index);
    else if (index >= m_top + VisibleRows())
        SetTopIndex(index - VisibleRows() + 1);
}

void CListBox::Notify(UINT code)
{
    if (!(GetStyle() & LBS_NOTIFY))
        return;
    // The parent handles this before the call returns and may change or destroy the list, so
    // callers must look at m_hWnd again before going on.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- painting ----

BOOL CListBox::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint fills everything
}

void CListBox::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    HBRUSH brush = nullptr;
    if (CWnd* parent = GetParent())
        brush = reinterpret_cast<HBRUSH>(
            parent->SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                reinterpret_cast<LPARAM>(m_hWnd)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_WINDOW);
    dc.FillRect(&client, CBrush::FromHandle(brush));
    const bool focused = ::GetFocus() == m_hWnd;
    // One row more than the whole ones, for the row cut off at the bottom: 100 pixels at height 16
    // show 6 rows and part of a seventh. The end is fixed before the loop, so a draw handler must
    // not remove rows.
    const int end = std::min(GetCount(), m_top + VisibleRows() + 1);
    for (int i = m_top; i < end; ++i) {
        CRect row;
        GetItemRect(i, &row);
        UINT state = 0;
        if (i == m_sel) {
            state |= ODS_SELECTED;
            if (focused)
                state |= ODS_FOCUS;
        }
        if (!IsWindowEnabled())
            state |= ODS_DISABLED;
        DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                           state, m_hWnd, dc.GetSafeHdc(), row, m_items[static_cast<size_t>(i)].data};
        // The parent gets the request first and can reflect it to DrawItem through OnChildNotify;
        // with no parent, DrawItem is called directly.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        else
            DrawItem(&dis);
    }
}

void CListBox::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A taller window shows more rows, so the top row may have to move back.
    UpdateScroll();
}

// ---- input ----

void CListBox::SelectFromPoint(CPoint point)
{
    const int index = ItemFromPoint(point);
    // Off the rows the selection stays as it is. Nothing is reported here; OnLButtonUp does that
    // once for the whole drag.
    if (index >= 0 && index != m_sel) {
        m_sel = index;
        Invalidate(FALSE);
    }
}

void CListBox::OnLButtonDown(UINT, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    SelectFromPoint(point);
    m_tracking = true;
    // With the capture, moves and the release arrive even when the pointer leaves the list.
    SetCapture();
}

void CListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A second click is a click too; the release then reports both.
    OnLButtonDown(nFlags, point);
    m_doubleClick = true;
}

void CListBox::OnLButtonUp(UINT, CPoint point)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The release reports even on the row already selected: that is a choice.
    const bool doubleClick = m_doubleClick;
    // Cleared before the parent is told, and also when the release reports nothing, so that it
    // cannot carry over to the next click.
    m_doubleClick = false;
    if (ItemFromPoint(point) < 0)
        return;
    Notify(LBN_SELCHANGE);
    // The parent may have destroyed the window while handling the first notice.
    if (doubleClick && m_hWnd)
        Notify(LBN_DBLCLK);
}

void CListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_tracking)
        SelectFromPoint(point);
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CListBox::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three rows a notch: a delta of 240 gives 6, and less than a full notch still counts as one.
    const int rows = std::max(1, std::abs(zDelta) / WHEEL_DELTA) * 3;
    SetTopIndex(std::max(0, m_top + (zDelta > 0 ? -rows : rows)));
    return TRUE;
}

void CListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int to = m_sel;
    switch (nChar) {
    case VK_UP:
        to = m_sel < 0 ? 0 : m_sel - 1;
        break;
    case VK_DOWN:
        to = m_sel + 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = GetCount() - 1;
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    to = std::clamp(to, 0, GetCount() - 1);
    // Up on row 0 gives -1, which is clamped back to 0; that is the same row, so nothing is
    // reported.
    if (GetCount() == 0 || to == m_sel)
        return;
    SetCurSel(to);
    // SetCurSel is silent, so a choice made by key is reported here.
    Notify(LBN_SELCHANGE);
}

void CListBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int rows = VisibleRows();
    switch (nSBCode) {
    case SB_LINEUP:
        SetTopIndex(std::max(0, m_top - 1));
        break;
    case SB_LINEDOWN:
        SetTopIndex(m_top + 1);
        break;
    case SB_PAGEUP:
        SetTopIndex(std::max(0, m_top - rows));
        break;
    case SB_PAGEDOWN:
        // SetTopIndex refuses an index past the last row, so the page step is cut to it first;
        // SetTopIndex then cuts it to the last full page.
        SetTopIndex(std::min(GetCount() - 1, m_top + rows));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetTopIndex(static_cast<int>(nPos));
        break;
    default:
        break;
    }
}

void CListBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The selected row is drawn with a focus state, so it changes look when the focus comes or
    // goes.
    Invalidate(FALSE);
    Notify(LBN_SETFOCUS);
}

void CListBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_hWnd)
        Invalidate(FALSE);
    Notify(LBN_KILLFOCUS);
}

UINT CListBox::OnGetDlgCode()
{
    // Without this a dialog would use the arrow keys to move between its controls.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CListBox::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CListBox*>(&previous);
    if (!p)
        return;
    // The rows are moved out of the previous object, not copied, and the indexes and height that
    // describe them come along. An object of another class leaves this list's own rows as they
    // are.
    m_items = std::move(p->m_items);
    m_sel = p->m_sel;
    m_top = p->m_top;
    m_itemHeight = p->m_itemHeight;
}
