/*
 * Keeps a row of column titles, paints them and lets the user widen or click them, telling the
 * parent through WM_NOTIFY. Positions aren't stored: GetItemRect adds up the widths less the
 * scroll offset, and painting and hit tests both go by it. A press either starts a divider drag,
 * held in m_tracking, or with HDS_BUTTONS a click, held in m_pressed; both are -1 when idle and
 * both rely on mouse capture. The parent runs its own code during a notification and may destroy
 * the control, hence the repeated checks of m_hWnd.
 */
#include "platform/ui/HeaderCtrl.h"

#include <algorithm>
#include <utility>
#include <cstring>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- items ----

int CHeaderCtrl::InsertItem(int nPos, const HDITEM* phdi)
{
    if (!phdi || nPos < 0)
        return -1;
    SItem item;
    if (phdi->mask & HDI_TEXT)
        item.text = phdi->pszText ? CString(phdi->pszText) : CString();
    if (phdi->mask & HDI_WIDTH)
        item.width = std::max(0, phdi->cxy);
    if (phdi->mask & HDI_FORMAT)
        item.fmt = phdi->fmt;
    if (phdi->mask & HDI_LPARAM)
        item.data = phdi->lParam;
    // A position past the end appends: 10 in a header of 3 items inserts at 3, which is the index
    // returned.
    const int at = std::min(nPos, GetItemCount());
    m_items.insert(m_items.begin() + at, item);
    if (m_hWnd)
        Invalidate();
    return at;
}

BOOL CHeaderCtrl::DeleteItem(int nPos)
{
    if (nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + nPos);
    // OnMouseMove indexes m_items by m_tracking, so an index past the new end must not survive.
    if (m_tracking >= GetItemCount())
        m_tracking = -1;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const
{
    if (!pHeaderItem || nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    const SItem& item = m_items[static_cast<size_t>(nPos)];
    if (pHeaderItem->mask & HDI_WIDTH)
        pHeaderItem->cxy = item.width;
    if (pHeaderItem->mask & HDI_FORMAT)
        pHeaderItem->fmt = item.fmt;
    if (pHeaderItem->mask & HDI_LPARAM)
        pHeaderItem->lParam = item.data;
    // The text goes into the caller's buffer, cut to cchTextMax; without a buffer the call still
    // succeeds and the other fields are filled.
    if ((pHeaderItem->mask & HDI_TEXT) && pHeaderItem->pszText && pHeaderItem->cchTextMax > 0)
        CopyTextTruncated(item.text, pHeaderItem->pszText, pHeaderItem->cchTextMax);
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, const HDITEM* pHeaderItem)
{
    if (!pHeaderItem || nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    SItem& item = m_items[static_cast<size_t>(nPos)];
    if (pHeaderItem->mask & HDI_TEXT)
        item.text = pHeaderItem->pszText ? CString(pHeaderItem->pszText) : CString();
    if (pHeaderItem->mask & HDI_WIDTH)
        item.width = std::max(0, pHeaderItem->cxy);
    if (pHeaderItem->mask & HDI_FORMAT)
        item.fmt = pHeaderItem->fmt;
    if (pHeaderItem->mask & HDI_LPARAM)
        item.data = pHeaderItem->lParam;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect || nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    // Widths 100, 60 and 80 scrolled by 30 put item 2 at -30 + 100 + 60 = 130 to 210. Without a
    // window the bottom is 0.
    int x = -m_scroll;
    for (int i = 0; i < nIndex; ++i)
        x += m_items[static_cast<size_t>(i)].width;
    *lpRect = CRect(x, 0, x + m_items[static_cast<size_t>(nIndex)].width, client.bottom);
    return TRUE;
}

int CHeaderCtrl::GetTotalWidth() const
{
    int w = 0;
    for (const SItem& item : m_items)
        w += item.width;
    return w;
}

void CHeaderCtrl::SetScrollOffset(int x)
{
    if (x == m_scroll)
        return;
    // The offset is taken as given, with no clamp to the total width; a positive one moves the
    // items left.
    m_scroll = x;
    if (m_hWnd)
        Invalidate();
}

// ---- layout ----

CFont* CHeaderCtrl::TextFont() const
{
    if (CFont* f = GetFont())
        return f;
    return CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

BOOL CHeaderCtrl::Layout(HDLAYOUT* pLayout)
{
    if (!pLayout || !pLayout->prc || !pLayout->pwpos)
        return FALSE;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(TextFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    RECT& rc = *pLayout->prc;
    WINDOWPOS& wp = *pLayout->pwpos;
    wp.hwnd = m_hWnd;
    wp.hwndInsertAfter = nullptr;
    wp.x = rc.left;
    wp.y = rc.top;
    wp.cx = rc.right - rc.left;
    // A text height of 16 gives a header of 20, and the caller's rectangle then starts 20 lower;
    // with WS_VISIBLE off the header takes no room.
    wp.cy = (GetStyle() & WS_VISIBLE) ? static_cast<int>(tm.tmHeight) + 4 : 0;
    wp.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    rc.top += wp.cy;
    return TRUE;
}

LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == HDM_LAYOUT)
        return Layout(reinterpret_cast<HDLAYOUT*>(lParam));
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- painting ----

BOOL CHeaderCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint fills everything
}

void CHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* oldFont = dc.SelectObject(TextFont());
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc.SelectObject(&shadow);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        const SItem& item = m_items[static_cast<size_t>(i)];
        CRect text(r.left + kTextInset, r.top, r.right - kTextInset, r.bottom);
        const int justify = item.fmt & HDF_JUSTIFYMASK;
        const UINT align = justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
        dc.DrawText(item.text, &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc.MoveTo(r.right - 1, r.top);
        dc.LineTo(r.right - 1, r.bottom);
    }
    dc.MoveTo(client.left, client.bottom - 1);
    dc.LineTo(client.right, client.bottom - 1);
    // The pen is a local object and must leave the DC before it is destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
}

// ---- divider drags ----

int CHeaderCtrl::DividerAt(CPoint point) const
{
    // From the right: a zero-width item's divider lies on its left
    // neighbour's, and the later one is the one to widen.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        CRect r;
        GetItemRect(i, &r);
        // The grip reaches from kDividerGrip pixels inside the item up to right itself, which is
        // already the next item's first column.
        if (point.x >= r.right - kDividerGrip && point.x <= r.right)
            return i;
    }
    return -1;
}

int CHeaderCtrl::ItemAt(CPoint point) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point))
            return i;
    }
    return -1;
}

LRESULT CHeaderCtrl::Notify(UINT code, int item)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    // hdi and nm live on this stack frame; SendMessage returns only after the parent has handled
    // them, so the parent must copy what it wants to keep.
    HDITEM hdi{HDI_WIDTH, item >= 0 && item < GetItemCount() ? m_items[static_cast<size_t>(item)].width : 0,
               nullptr, 0, 0, 0};
    NMHEADER nm{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code}, item, 0, &hdi};
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

void CHeaderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int item = DividerAt(point);
    if (item < 0) {
        // Dividers were tried first, so a press on a grip never counts as a click; without
        // HDS_BUTTONS no click is tracked at all.
        m_pressed = (GetStyle() & HDS_BUTTONS) ? ItemAt(point) : -1;
        if (m_pressed >= 0)
            SetCapture();
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // The owner may refuse the drag before it starts.
    if (Notify(HDN_BEGINTRACKW, item) != 0 || !m_hWnd)
        return;
    m_tracking = item;
    m_trackStartX = point.x;
    m_trackStartWidth = m_items[static_cast<size_t>(item)].width;
    SetCapture();
}

void CHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_tracking >= 0) {
        // Measured from the start of the drag, not the last move: width 80 pressed at x 200
        // becomes 110 at 230, and 0 at 100, and moving back restores it without drift.
        const int width = std::max(0, m_trackStartWidth + point.x - m_trackStartX);
        SItem& item = m_items[static_cast<size_t>(m_tracking)];
        if (width != item.width) {
            item.width = width;
            Invalidate();
            Notify(HDN_ITEMCHANGEDW, m_tracking);
        }
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CHeaderCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_tracking < 0) {
        // Copied and cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once and
        // OnCaptureChanged resets m_pressed.
        const int pressed = m_pressed;
        m_pressed = -1;
        if (pressed >= 0 && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (pressed >= 0 && ItemAt(point) == pressed)
            Notify(HDN_ITEMCLICKW, pressed);
        if (m_hWnd)
            CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    const int item = m_tracking;
    // Cleared before the capture goes, or OnCaptureChanged would see a drag and send HDN_ENDTRACKW
    // a second time.
    m_tracking = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    Notify(HDN_ENDTRACKW, item);
}

void CHeaderCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // Capture lost to another window drops the pending click, but a drag still gets its
    // HDN_ENDTRACKW and keeps the width reached.
    m_pressed = -1;
    if (m_tracking >= 0) {
        const int item = m_tracking;
        m_tracking = -1;
        Notify(HDN_ENDTRACKW, item);
    }
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CHeaderCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    if (m_tracking >= 0 || DividerAt(p) >= 0) {
        ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CHeaderCtrl::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CHeaderCtrl*>(&previous);
    if (!p)
        return;
    // The items are moved, not copied, so previous gives them up; a drag or press in progress
    // isn't carried over here.
    m_items = std::move(p->m_items);
    m_scroll = p->m_scroll;
}
