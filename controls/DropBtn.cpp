/*
 * Draws a framed drop-down button and runs the popup list it owns. CreateDropList must succeed
 * before rows can be added or the list shown; until then those calls do nothing or return LB_ERR.
 * A press shows or hides the popup, and while it is out the focus is passed on to the list. A
 * WM_DROP_CHOICE message brings back the chosen row, which becomes the caption and is then
 * reported to the parent.
 */
#include "controls/DropBtn.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/UiApi.h"

BEGIN_MESSAGE_MAP(CDropBtn, CButton)
    ON_MESSAGE(WM_DROP_CHOICE, &CDropBtn::OnListSelect)
    ON_MESSAGE(WM_MOUSELEAVE, &CDropBtn::OnMouseLeaveMsg)
END_MESSAGE_MAP()

CDropBtn::~CDropBtn()
{
    // Destroying the window here, while this class is still whole, lets OnDestroy run as the
    // override and reach m_pDrop.
    if (m_hWnd)
        DestroyWindow();
}

void CDropBtn::OnDestroy()
{
    // Only the popup's window goes here; the CDropWnd object stays until the button itself is
    // destructed.
    if (m_pDrop && m_pDrop->m_hWnd)
        m_pDrop->DestroyWindow();
    CButton::OnDestroy();
}

void CDropBtn::PreSubclassWindow()
{
    // Without the owner-draw style Windows would not ask for DrawItem.
    ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CDropBtn::SetColors(COLORREF normal, COLORREF hover)
{
    m_clrNormal = normal;
    m_clrHover = hover;
}

CFont* CDropBtn::Font()
{
    // The fallback font is made on first use, and only when no font was supplied. A supplied font
    // is borrowed, so its owner must keep it alive.
    if (m_pFont)
        return m_pFont;
    if (!m_ownFont.GetSafeHandle())
        m_ownFont.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS, 0x10, 1,
                             VARIABLE_PITCH | FF_SWISS, "Arial");
    return &m_ownFont;
}

BOOL CDropBtn::CreateDropList(UINT reportId)
{
    auto drop = std::make_unique<CDropWnd>();
    if (!drop->Create(this, 0))
        return FALSE;
    // The popup is stored only once its window exists, so a non-null m_pDrop means creation
    // succeeded.
    m_pDrop = std::move(drop);
    // The list keeps the first font it is given, so SetFont on the button has to come before this
    // call to affect the rows.
    m_pDrop->GetListBox()->SetFont(Font());
    m_nReportId = reportId;
    return TRUE;
}

int CDropBtn::AddString(LPCTSTR text)
{
    return m_pDrop ? m_pDrop->GetListBox()->AddString(text) : LB_ERR;
}

int CDropBtn::GetCurSel() const
{
    return m_pDrop ? m_pDrop->GetListBox()->GetCurSel() : LB_ERR;
}

void CDropBtn::SetCurSel(int index)
{
    CDropListBox* list = m_pDrop ? m_pDrop->GetListBox() : nullptr;
    CString text;
    // GetText doubles as the range check: a bad index leaves both the list and the caption as they
    // were. Unlike OnListSelect, this path posts nothing to the parent.
    if (!list || list->GetText(index, text) < 0)
        return;
    list->SetCurSel(index);
    list->SetChosenIndex(index);
    SetWindowText(text);
    Invalidate(TRUE);
}

void CDropBtn::DrawArrow(CDC* pDC, const CRect& area, COLORREF colour)
{
    // The size comes from the font selected in pDC, so DrawItem calls this before restoring the
    // old font. With "M" 13 wide and an area 100 by 21, h is 7, left is 83 and top is 7, giving
    // the points (83,7), (96,7) and (89,14).
    const int w = pDC->GetTextExtent(CString("M")).cx;
    const int h = (w + 1) / 2;
    const int left = area.right - w - 4;
    const int top = area.top + (area.Height() - h) / 2;
    const POINT tri[3] = {{left, top}, {left + w, top}, {left + w / 2, top + h}};
    CBrush brush;
    brush.CreateSolidBrush(colour);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(tri, 3);
    // The local pen and brush must leave the context before they are destroyed at the end of the
    // method.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CDropBtn::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rc(lpDIS->rcItem);
    const bool focused = (lpDIS->itemState & ODS_FOCUS) != 0;
    CBrush fill;
    fill.CreateSolidBrush(m_bHover ? m_clrHover : m_clrNormal);
    CPen frame;
    frame.CreatePen(PS_SOLID, 1, focused ? kHighlight : m_clrText);
    CBrush* oldBrush = pDC->SelectObject(&fill);
    CPen* oldPen = pDC->SelectObject(&frame);
    pDC->Rectangle(&rc);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    CFont* oldFont = pDC->SelectObject(Font());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_clrText);
    // Reserves the triangle's width, its 4 pixel margin and a 4 pixel gap. With "M" 13 wide this
    // is 21, so in a 100 wide button the text ends at 79 and the triangle starts at 83.
    const int arrow = pDC->GetTextExtent(CString("M")).cx + 8;
    CRect text = rc;
    text.DeflateRect(4, 0, arrow, 0);
    CString caption;
    GetWindowText(caption);
    pDC->DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    DrawArrow(pDC, rc, m_clrText);
    pDC->SelectObject(oldFont);
}

void CDropBtn::ShowDropList()
{
    if (!m_pDrop)
        return;
    CDropListBox* list = m_pDrop->GetListBox();
    CRect b;
    GetClientRect(&b);
    ClientToScreen(&b);
    // The rectangle is worked out in screen coordinates, hence the conversion above.
    const CRect drop = PlaceDropList(b, b.Width(), list, m_nMaxListHeight);
    m_pDrop->SetWindowPos(nullptr, drop.left, drop.top, drop.Width(), drop.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    m_pDrop->ShowWindow(SW_SHOWNA);
    // The list needs the focus both to receive keys and because losing it later is what hides the
    // popup.
    list->SetFocus();
}

void CDropBtn::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDrop) {
        if (m_pDrop->IsShown())
            m_pDrop->ShowWindow(SW_HIDE);
        else
            ShowDropList();
    }
    // The base handler is skipped when this press has just opened the list, so its button handling
    // cannot take the focus back and close the popup.
    if (!m_pDrop || !m_pDrop->IsShown())
        CButton::OnLButtonDown(nFlags, point);
}

void CDropBtn::OnSetFocus(CWnd* pOldWnd)
{
    // While the list is out, the keys belong to it.
    if (m_pDrop && m_pDrop->IsShown()) {
        m_pDrop->GetListBox()->SetFocus();
        return;
    }
    CButton::OnSetFocus(pOldWnd);
}

void CDropBtn::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        Invalidate(FALSE);
    }
    // A leave request is used up once WM_MOUSELEAVE is sent, so it is armed again on each move.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    _TrackMouseEvent(&tme);
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CDropBtn::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    Invalidate(FALSE);
    return 0;
}

LRESULT CDropBtn::OnListSelect(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    CString text;
    // A row that no longer exists is ignored, and the parent hears nothing.
    if (!m_pDrop || m_pDrop->GetListBox()->GetText(index, text) < 0)
        return TRUE;
    SetWindowText(text);
    m_pDrop->GetListBox()->SetChosenIndex(index);
    Invalidate(TRUE);
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DROP_CHOICE, m_nReportId, index);
    return TRUE;
}
