/*
 * Keeps a row of tabs in m_items with the selected index in m_cur (-1 for none), and works out
 * their rectangles on demand instead of storing them. GetItemRect adds up ItemWidth values, and
 * both HitTest and PaintDefault go through it, so clicks and drawing share one layout. A click
 * asks the parent by notification before m_cur moves, while SetCurSel moves it without notifying.
 * Changes to the tabs, sizes or image list only invalidate the window, and only if it exists, so
 * they also work before Create.
 */
#include "platform/ui/TabCtrl.h"

#include <algorithm>
#include <utility>
#include <cstring>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ImageList.h"

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- items ----

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(nItem, lpszItem, -1);
}

// The const_cast only satisfies TCITEM's non-const pszText; the overload called here reads the
// text and never writes to it.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, const_cast<LPTSTR>(lpszItem), 0, nImage, 0};
    return InsertItem(nItem, &item);
}

// An index past the end appends: with 3 tabs, inserting at 10 returns 3. Fields whose mask bit is
// missing keep SItem's defaults, so a tab without TCIF_IMAGE gets image -1 and is painted without
// one.
LONG CTabCtrl::InsertItem(int nItem, const TCITEM* pTabCtrlItem)
{
    if (!pTabCtrlItem || nItem < 0)
        return -1;
    SItem item;
    if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText)
        item.text = pTabCtrlItem->pszText;
    if (pTabCtrlItem->mask & TCIF_IMAGE)
        item.image = pTabCtrlItem->iImage;
    if (pTabCtrlItem->mask & TCIF_PARAM)
        item.param = pTabCtrlItem->lParam;
    const int at = std::min(nItem, GetItemCount());
    m_items.insert(m_items.begin() + at, item);
    // The index shifts so that the same tab stays selected: with m_cur 1, an insert at 1 makes it
    // 2. With nothing selected, tab 0 is chosen wherever the new one went. The parent isn't
    // notified.
    if (m_cur >= at)
        ++m_cur;
    else if (m_cur < 0)
        m_cur = 0;  // the first tab is chosen
    if (m_hWnd)
        Invalidate();
    return at;
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + nItem);
    // Deleting the selected tab leaves no selection instead of picking a neighbour; deleting one
    // before it moves the index down, so m_cur 2 becomes 1 when tab 0 goes.
    if (m_cur == nItem)
        m_cur = -1;
    else if (m_cur > nItem)
        --m_cur;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    m_items.clear();
    m_cur = -1;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
    if (!pTabCtrlItem || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    const SItem& item = m_items[static_cast<size_t>(nItem)];
    if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText && pTabCtrlItem->cchTextMax > 0)
        CopyTextTruncated(item.text, pTabCtrlItem->pszText, pTabCtrlItem->cchTextMax);
    if (pTabCtrlItem->mask & TCIF_IMAGE)
        pTabCtrlItem->iImage = item.image;
    if (pTabCtrlItem->mask & TCIF_PARAM)
        pTabCtrlItem->lParam = item.param;
    return TRUE;
}

// Changes only the fields named in the mask; a null pszText leaves the old text even with
// TCIF_TEXT set.
BOOL CTabCtrl::SetItem(int nItem, const TCITEM* pTabCtrlItem)
{
    if (!pTabCtrlItem || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    SItem& item = m_items[static_cast<size_t>(nItem)];
    if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText)
        item.text = pTabCtrlItem->pszText;
    if (pTabCtrlItem->mask & TCIF_IMAGE)
        item.image = pTabCtrlItem->iImage;
    if (pTabCtrlItem->mask & TCIF_PARAM)
        item.param = pTabCtrlItem->lParam;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// Returns the previous index, so -1 means either a bad nItem or that nothing was selected before.
int CTabCtrl::SetCurSel(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int old = m_cur;
    m_cur = nItem;
    if (m_hWnd && old != nItem)
        Invalidate();
    return old;
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    CImageList* old = m_pImageList;
    m_pImageList = pImageList;
    if (m_hWnd)
        Invalidate();
    return old;
}

// ---- geometry ----

CSize CTabCtrl::SetItemSize(CSize size)
{
    const CSize old = m_itemSize;
    // Each dimension is taken separately: (0, 24) changes the height to 24 and leaves the width.
    // The width counts only under TCS_FIXEDWIDTH.
    if (size.cy > 0)
        m_itemSize.cy = size.cy;
    if (size.cx > 0)
        m_itemSize.cx = size.cx;
    if (m_hWnd)
        Invalidate();
    return old;
}

// The caller must pass a valid index, as m_items is read unchecked. The label is measured on a
// memory DC, so no window DC is needed. A label 50 wide gives 62, or 81 with a 16-pixel image
// list; one 10 wide gives 22, raised to 40.
int CTabCtrl::ItemWidth(int nItem) const
{
    if ((GetStyle() & TCS_FIXEDWIDTH) && m_itemSize.cx > 0)
        return m_itemSize.cx;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* font = GetFont();
    if (font)
        dc.SelectObject(font);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
    int w = dc.GetTextExtent(m_items[static_cast<size_t>(nItem)].text).cx + kLabelPadding;
    if (m_pImageList && m_pImageList->IsCreated())
        w += m_pImageList->GetImageSize().cx + 3;
    return std::max(w, kMinItemWidth);
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    if (!lpRect || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // Tabs have no gaps, so a left edge is the sum of the widths before it: after tabs of 40 and
    // 62, tab 2 starts at 2 + 40 + 62 = 104.
    int x = kRowLeft;
    for (int i = 0; i < nItem; ++i)
        x += ItemWidth(i);
    *lpRect = CRect(x, kRowTop, x + ItemWidth(nItem), kRowTop + m_itemSize.cy);
    return TRUE;
}

void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // With the default height this is 2 + 20 + 4 = 26, so a 200 x 100 client area gives the
    // display area (4, 26, 196, 96). bLarger goes the other way, from display area to the whole
    // control.
    const int top = kRowTop + m_itemSize.cy + kFrame;
    if (bLarger) {
        lpRect->left -= kFrame;
        lpRect->top -= top;
        lpRect->right += kFrame;
        lpRect->bottom += kFrame;
    } else {
        lpRect->left += kFrame;
        lpRect->top += top;
        lpRect->right -= kFrame;
        lpRect->bottom -= kFrame;
    }
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
    if (!pHitTestInfo)
        return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        // PtInRect leaves out the right and bottom edges, so a point on the seam of two tabs
        // belongs to the right one alone. The flags don't tell icon from label.
        if (r.PtInRect(pHitTestInfo->pt)) {
            pHitTestInfo->flags = TCHT_ONITEM;
            return i;
        }
    }
    pHitTestInfo->flags = TCHT_NOWHERE;
    return -1;
}

// ---- input ----

LRESULT CTabCtrl::Notify(UINT code)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    // The header can live on the stack because SendMessage returns only after the parent has
    // handled it. Without a parent the result is 0, which OnLButtonDown takes as consent.
    NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code};
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

void CTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    TCHITTESTINFO hit{point, 0};
    const int item = HitTest(&hit);
    if (item < 0 || item == m_cur)
        return;
    // The parent may destroy this window while handling TCN_SELCHANGING, so the handle is copied
    // first and checked before m_cur is touched.
    const HWND self = m_hWnd;
    if (Notify(TCN_SELCHANGING) != 0 || !::IsWindow(self))
        return;  // the owner keeps the tab it has
    // Set before TCN_SELCHANGE goes out, so a parent that calls GetCurSel in its handler sees the
    // new tab; during TCN_SELCHANGING it still sees the old one.
    m_cur = item;
    Invalidate();
    Notify(TCN_SELCHANGE);
}

// ---- painting ----

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Takes WM_DRAWITEM when the parent reflects it back, which lets a derived class draw its tabs by
// overriding DrawItem.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// PaintDefault fills only the selected tab's background, so the rest of the face colour has to
// come from here.
BOOL CTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    PaintDefault(dc);
}

void CTabCtrl::PaintDefault(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_BTNFACE);
    const int rowBottom = kRowTop + m_itemSize.cy;
    CRect border(client.left, rowBottom, client.right, client.bottom);
    dc.Draw3dRect(&border, light, dark);
    border.DeflateRect(1, 1);
    dc.Draw3dRect(&border, face, shadow);

    const bool ownerDraw = (GetStyle() & TCS_OWNERDRAWFIXED) != 0;
    auto drawTab = [&](int i, bool selected) {
        CRect r;
        GetItemRect(i, &r);
        if (selected) {
            // A tab at (42, 2, 104, 22) grows to (40, 0, 106, 22). The fill is one row taller, so
            // it wipes the border line at row 22 and the tab opens into the page.
            r.InflateRect(2, 2, 2, 0);
            dc.FillSolidRect(r.left, r.top, r.Width(), r.Height() + 1, face);  // over the border's top
        }
        dc.FillSolidRect(r.left, r.top + 2, 1, r.Height() - 2, light);
        dc.FillSolidRect(r.left + 2, r.top, r.Width() - 4, 1, light);
        dc.SetPixel(r.left + 1, r.top + 1, light);
        dc.FillSolidRect(r.right - 2, r.top + 2, 1, r.Height() - 2, shadow);
        dc.FillSolidRect(r.right - 1, r.top + 2, 1, r.Height() - 2, dark);
        // The frame is already drawn, so the parent fills in only the inside, on this same DC and
        // with the enlarged rectangle for the selected tab. The default image and label are
        // skipped.
        if (ownerDraw) {
            DRAWITEMSTRUCT dis{ODT_TAB, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                               selected ? ODS_SELECTED : 0u, m_hWnd, dc.GetSafeHdc(), r, 0};
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            else
                DrawItem(&dis);
            return;
        }
        CRect text = r;
        text.DeflateRect(3, 3, 3, 1);
        const SItem& item = m_items[static_cast<size_t>(i)];
        if (m_pImageList && item.image >= 0) {
            const CSize is = m_pImageList->GetImageSize();
            m_pImageList->Draw(&dc, item.image, CPoint(text.left + 3, text.top + (text.Height() - is.cy) / 2),
                               ILD_TRANSPARENT);
            // Takes the image's width off the label's rectangle, so the text is centred in what
            // remains.
            text.left += is.cx + 3;
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(item.text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    // The selected tab comes last because it overlaps its neighbours by 2 pixels on each side;
    // drawn earlier, its edges would be painted over.
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (i != m_cur)
            drawTab(i, false);
    if (m_cur >= 0 && m_cur < GetItemCount())
        drawTab(m_cur, true);
    if (oldFont)
        dc.SelectObject(oldFont);
}

// Takes over the tabs and settings of another CTabCtrl; a previous object of another class leaves
// this one's own values. The image list is passed on as a bare pointer, and this class never
// deletes it.
void CTabCtrl::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CTabCtrl*>(&previous);
    if (!p)
        return;
    m_items = std::move(p->m_items);
    m_cur = p->m_cur;
    m_itemSize = p->m_itemSize;
    m_pImageList = p->m_pImageList;
}
