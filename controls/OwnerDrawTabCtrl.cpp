/*
 * Keeps a tab row's paint mode, erase colour and pointer state. A mode set before the window
 * exists is only stored, and PreSubclassWindow later turns it into the window style; with a
 * window, SetDrawMode changes the style at once and repaints. In mode 2 OnPaint passes one
 * DRAWITEMSTRUCT through the virtual drawing methods, which only trace here, so a derived class
 * supplies the picture. OnMouseMove leaves a flag that OnSetCursor uses up.
 */
#include "controls/OwnerDrawTabCtrl.h"

#include "controls/HandCursor.h"
#include "platform/base/Trace.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/SysColors.h"

namespace {
// The tab that is never offered as a choice under the pointer.
constexpr int kQuietTab = 3;
}  // namespace

// A mode outside 0 to 2 is refused, so the control then stays in mode 0.
COwnerDrawTabCtrl::COwnerDrawTabCtrl(int paintMode)
{
    m_hHandCursor = LoadHandCursorByRule();
    SetDrawMode(paintMode);
}

BOOL COwnerDrawTabCtrl::SetDrawMode(int mode)
{
    if (mode < 0 || mode > 2) {
        TRACE("tab control: paint mode %d refused\n", mode);
        return FALSE;
    }
    m_nPaintMode = mode;
    if (m_hWnd) {
        if (mode)
            ModifyStyle(0, TCS_OWNERDRAWFIXED);
        else
            ModifyStyle(TCS_OWNERDRAWFIXED, 0);
        Invalidate(TRUE);
    }
    return TRUE;
}

void COwnerDrawTabCtrl::SetBackColor(COLORREF clr)
{
    m_clrBack = clr;
    if (m_hWnd)
        Invalidate(TRUE);
}

COLORREF COwnerDrawTabCtrl::EraseColour() const
{
    // The system colour is looked up at each call, so a changed button face shows at the next
    // erase.
    return m_clrBack == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE) : m_clrBack;
}

void COwnerDrawTabCtrl::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    if (m_nPaintMode)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void COwnerDrawTabCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
    TRACE("tab control: DrawItem has no drawing of its own\n");
}

void COwnerDrawTabCtrl::DrawMainBorder(LPDRAWITEMSTRUCT)
{
    TRACE("tab control: DrawMainBorder has no drawing of its own\n");
}

void COwnerDrawTabCtrl::DrawItemBorder(LPDRAWITEMSTRUCT)
{
    TRACE("tab control: DrawItemBorder has no drawing of its own\n");
}

COLORREF COwnerDrawTabCtrl::GetTabColor(BOOL)
{
    return RGB(255, 0, 0);
}

COLORREF COwnerDrawTabCtrl::GetTabTextColor(BOOL)
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

BOOL COwnerDrawTabCtrl::OnEraseBkgnd(CDC* pDC)
{
    CTabCtrl::OnEraseBkgnd(pDC);
    CRect tabs(0, 0, 0, 0);
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (i == 0)
            tabs = r;
        else
            tabs.UnionRect(tabs, r);
    }
    const int h = tabs.Height();
    // The strips undo this inflation: with tabs covering (2,2)-(202,22), h is 20, the rectangle
    // becomes (0,-1)-(204,25), the top strip ends at 2, the side strips end at 22 and the right
    // one starts at 202.
    tabs.InflateRect(2, 3);
    CRect client;
    GetClientRect(&client);
    pDC->SetBkColor(EraseColour());
    const CRect strips[] = {
        CRect(client.left, client.top, client.right, tabs.top + 3),
        CRect(client.left, client.top, client.left + 2, client.top + h + 2),
        CRect(client.left + tabs.Width() - 2, client.top, client.right, client.top + h + 2),
    };
    // An empty text with ETO_OPAQUE fills the rectangle with the background colour and draws no
    // glyphs.
    for (const CRect& s : strips)
        pDC->ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, &s, "", 0, nullptr);
    return TRUE;
}

void COwnerDrawTabCtrl::OnPaint()
{
    if (m_nPaintMode != 2) {
        if (m_nPaintMode == 1 && !(GetStyle() & TCS_OWNERDRAWFIXED))
            TRACE("tab control: owner-drawn tabs without TCS_OWNERDRAWFIXED\n");
        CTabCtrl::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    CRect client;
    GetClientRect(&client);
    CRect display = client;
    AdjustRect(FALSE, &display);
    DRAWITEMSTRUCT dis{ODT_TAB, static_cast<UINT>(GetDlgCtrlID()), 0, ODA_DRAWENTIRE, 0, m_hWnd, dc.GetSafeHdc(),
                       CRect(client.left, display.top - 2, client.right, client.bottom), 0};
    DrawMainBorder(&dis);
    const int count = GetItemCount();
    const int cur = GetCurSel();
    // Painted from the last tab to the first, so where neighbours overlap the left one ends on
    // top; the selected tab waits until after the loop to lie over both.
    for (int i = count - 1; i >= 0 && count > 0; --i) {
        if (i == cur)
            continue;
        CRect r;
        GetItemRect(i, &r);
        // A tab spanning 2 to 22 is drawn from 2 to 20 here, but from 0 to 24 when selected, which
        // makes it stand out.
        r.bottom -= 2;
        dis.itemID = static_cast<UINT>(i);
        dis.itemState = 0;
        dis.rcItem = r;
        DrawItem(&dis);
        DrawItemBorder(&dis);
    }
    if (cur >= 0 && cur < count) {
        CRect r;
        GetItemRect(cur, &r);
        r.bottom += 2;
        r.top -= 2;
        dis.itemID = static_cast<UINT>(cur);
        dis.itemState = ODS_SELECTED;
        dis.rcItem = r;
        DrawItem(&dis);
        DrawItemBorder(&dis);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void COwnerDrawTabCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    // Cleared first, so a move that hits no tab leaves no hand behind.
    m_bOverChoosable = FALSE;
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.PtInRect(point)) {
            m_bOverChoosable = i != kQuietTab && i != GetCurSel();
            break;
        }
    }
    CTabCtrl::OnMouseMove(nFlags, point);
}

BOOL COwnerDrawTabCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    // The flag one move set serves the cursor request of the next.
    if (m_bOverChoosable) {
        ::SetCursor(m_hHandCursor ? m_hHandCursor : LoadCursor(nullptr, IDC_ARROW));
        m_bOverChoosable = FALSE;
    } else {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    // TRUE ends the cursor request here, so no later handler replaces the cursor just set.
    return TRUE;
}
