/*
 * Draws a button as one of four bitmaps with the window text over it and turns mouse input on its
 * outer parts into steps of a numeric spin. Mouse moves set the look, and Step reads its direction
 * from that look, so drawing and stepping share one state. A press arms the repeat, a hover starts
 * its timer, and a release or a tick with the button up ends it. SetBitmaps must come before mouse
 * use, because it lays out the three parts.
 */
#include "controls/SpinBtn.h"

#include "controls/BitButton.h"
#include "controls/ControlForms.h"
#include "controls/NumSpin.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

void CSpinBtn::PreSubclassWindow()
{
    // Made as a push button, so by the button-kind rule it draws itself.
    const UINT type = GetStyle() & 0xFF;
    // BS_OWNERDRAW is 0x0B. A plain push button, 0x00, passes both tests and becomes 0x0B; kinds
    // 0x03, 0x09 and 0x0B itself are left as they are.
    if ((type & 0x03) != 0x03 && (type & 0x09) != 0x09)
        ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CSpinBtn::SizeTo(HBITMAP hBitmap)
{
    const int w = CBitButton::GetBitmapWidth(hBitmap);
    const int h = CBitButton::GetBitmapHeight(hBitmap);
    if (w > 0 && h > 0)
        SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
}

CSpinBtn::CSpinBtn() : m_nCaptionRaise(ControlForms().spinCaptionRaise) {}

void CSpinBtn::SetBitmaps(UINT normal, UINT left, UINT active, UINT right)
{
    m_nNormalBmp = normal;
    m_nLeftBmp = left;
    m_nActiveBmp = active;
    m_nRightBmp = right;
    CBitmap bmp;
    if (bmp.LoadBitmap(normal)) {
        SizeTo(static_cast<HBITMAP>(bmp.GetSafeHandle()));
        bmp.DeleteObject();
    }
    // Measured after the resize, so the parts fit the new size. A client width of 110 gives a cut
    // of 20: left 0 to 20, middle 20 to 90, right 90 to 110.
    CRect rc;
    GetClientRect(&rc);
    const double k = (rc.right - rc.left) / 5.5;
    const int cut = static_cast<int>(k);
    m_rcLeft.SetRect(rc.left, rc.top, rc.left + cut, rc.bottom);
    m_rcMiddle.SetRect(rc.left + cut, rc.top, rc.right - cut, rc.bottom);
    m_rcRight.SetRect(rc.right - cut, rc.top, rc.right, rc.bottom);
}

void CSpinBtn::SetTarget(UINT, CNumSpin* pSpin)
{
    m_pTarget = pSpin;
}

void CSpinBtn::SetLook(int look)
{
    if (look == m_nLook)
        return;
    m_nLook = look;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSpinBtn::SetHighlight(BOOL bOn)
{
    m_bActive = bOn ? TRUE : FALSE;
    m_nLook = m_bActive ? 2 : 0;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CSpinBtn::Step()
{
    if (!m_bActive || !m_pTarget)
        return;
    // Looks 0 and 2 step nothing, so the pointer must last have been over an outer part.
    if (m_nLook == 1)
        m_pTarget->StepBy(-1);
    else if (m_nLook == 3)
        m_pTarget->StepBy(1);
}

void CSpinBtn::Track(DWORD hoverMs)
{
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, hoverMs};
    _TrackMouseEvent(&tme);
}

void CSpinBtn::OnLButtonDown(UINT nFlags, CPoint point)
{
    const HWND self = m_hWnd;
    // The field loses the focus: it commits and switches the highlight off.
    SetFocus();
    // Moving the focus runs other windows' handlers, which may destroy this button; the saved
    // handle tells without touching a member.
    if (!IsWindow(self))
        return;
    m_bRepeatArmed = TRUE;
    // A still press waits a second for the hover that starts the repeat; a mouse move shortens the
    // wait to 1 ms.
    if (m_bActive)
        Track(1000);
    CButton::OnLButtonDown(nFlags, point);
    // The field takes it as a click: it tells the page and takes the focus back.
    if (IsWindow(self) && GetParent())
        GetParent()->PostMessage(WM_LBUTTONDOWN, 0, 0);
}

void CSpinBtn::OnLButtonDblClk(UINT, CPoint)
{
    Step();
}

void CSpinBtn::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Ended before the base class reports the click, so the timer is already stopped when the
    // click is handled.
    m_bRepeatArmed = FALSE;
    KillTimer(kRepeatTimer);
    CButton::OnLButtonUp(nFlags, point);
}

void CSpinBtn::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bActive) {
        // PtInRect leaves out the right and bottom edges, so a shared border belongs to one part
        // only. A point outside all three keeps the look.
        if (m_rcMiddle.PtInRect(point))
            SetLook(2);
        else if (m_rcLeft.PtInRect(point))
            SetLook(1);
        else if (m_rcRight.PtInRect(point))
            SetLook(3);
        Track(1);
    } else {
        SetLook(0);
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSpinBtn::OnMouseHover(UINT, CPoint)
{
    if (m_bRepeatArmed)
        SetTimer(kRepeatTimer, m_nRepeatMs);
}

void CSpinBtn::OnMouseLeave()
{
    // The timer may still run: the resting look makes its ticks step nothing until the pointer
    // returns or the button is released.
    m_bRepeatArmed = FALSE;
    SetLook(m_bActive ? 2 : 0);
}

void CSpinBtn::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRepeatTimer) {
        // A release that went elsewhere (the field took the focus back)
        // ends the repeat here, so it cannot run on.
        if (!(GetKeyState(VK_LBUTTON) & 0x8000)) {
            m_bRepeatArmed = FALSE;
            KillTimer(kRepeatTimer);
            return;
        }
        const HWND self = m_hWnd;
        Step();
        if (!IsWindow(self))
            return;
    }
    CButton::OnTimer(nIDEvent);
}

void CSpinBtn::OnKillFocus(CWnd* pNewWnd)
{
    SetLook(0);
    CButton::OnKillFocus(pNewWnd);
}

BOOL CSpinBtn::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return CButton::OnMouseWheel(nFlags, zDelta, pt);  // never steps
}

void CSpinBtn::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const HWND self = m_hWnd;
    if ((nChar == VK_UP || nChar == VK_RIGHT) && GetParent())
        GetParent()->SetFocus();
    if (IsWindow(self))
        CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CSpinBtn::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CSpinBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect window;
    CRect client;
    GetWindowRect(&window);
    GetClientRect(&client);
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);
    const UINT ids[4] = {m_nNormalBmp, m_nLeftBmp, m_nActiveBmp, m_nRightBmp};
    const UINT id = ids[m_nLook >= 0 && m_nLook < 4 ? m_nLook : 0];
    CBitmap loaded;
    if (id != 0 && loaded.LoadBitmap(id)) {
        const auto hLoaded = static_cast<HBITMAP>(loaded.GetSafeHandle());
        SizeTo(hLoaded);
        // The resize changes both rectangles, so they are read again before the picture is
        // stretched to them.
        GetWindowRect(&window);
        GetClientRect(&client);
        CBitmap stretched;
        stretched.Attach(CBitButton::CreateStretchedBitmap(hLoaded, window.Width(), window.Height()));
        loaded.DeleteObject();
        if (stretched.GetSafeHandle()) {
            CDC mem;
            mem.CreateCompatibleDC(pDC);
            CBitmap* old = mem.SelectObject(&stretched);
            pDC->BitBlt(0, 0, window.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
            // A bitmap still selected into a DC cannot be deleted, so it is taken out before
            // stretched goes.
            mem.SelectObject(old);
        }
    } else {
        pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    if (!text.IsEmpty()) {
        CFont* font = GetFont();
        CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
        pDC->SetTextColor(m_clrText);
        CRect caption = client;
        // Cutting the bottom moves centred text up by half the cut: with a height of 20 and a
        // raise of 4, the centre goes from 10 to 8.
        if ((lpDrawItemStruct->itemState & ODS_DISABLED) == 0)
            caption.bottom -= m_nCaptionRaise;
        pDC->DrawText(text, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            pDC->SelectObject(oldFont);
    }
}
