/*
 * Draws a static text as a link and opens that same text when it is clicked. Mouse moves drive
 * m_bOver, which picks the text colour, and the capture taken meanwhile lets the control notice
 * the pointer leaving. OnPaint draws everything itself, background included. A click gives up the
 * capture before the text is handed to the desktop.
 */
#include "controls/LinkStatic.h"

#include "controls/DialogBrush.h"
#include "controls/HandCursor.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/host/DesktopOpen.h"
#include "platform/ui/UiApi.h"

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(STN_CLICKED, &CLinkStatic::OnClicked)
END_MESSAGE_MAP()

CLinkStatic::CLinkStatic()
{
    LoadHandCursor();
}

void CLinkStatic::LoadHandCursor()
{
    // The program's own hand (no trace lines for this control).
    if (const HCURSOR hand = LoadSharedHandCursor())
        m_hHandCursor = CopyIcon(hand);
}

BOOL CLinkStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    // The hand may not have been loadable when the constructor ran, so a missing one is tried
    // again at each cursor message.
    if (m_hHandCursor)
        ::SetCursor(m_hHandCursor);
    else
        LoadHandCursor();  // the cursor stays as it is this time
    return TRUE;
}

void CLinkStatic::RedrawNow()
{
    // Paints before it returns, so m_bOver must be set before the call.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    // Without the capture no move outside the control would arrive and the text would stay red;
    // asking at each move also restores it after OnClicked released it.
    SetCapture();
    if (m_bOver) {
        CRect rc;
        GetClientRect(&rc);
        if (!rc.PtInRect(point)) {
            m_bOver = FALSE;
            ReleaseCapture();
        }
        RedrawNow();
    } else {
        m_bOver = TRUE;
        RedrawNow();
        SetCapture();
    }
}

UINT CLinkStatic::TextFormatFor(DWORD style)
{
    UINT format = 0;
    if (style & SS_RIGHT)
        format |= DT_RIGHT;
    if (style & SS_CENTER)
        format |= DT_CENTER;
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & 0xC000)
        format |= DT_WORD_ELLIPSIS;
    if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    if (style & SS_PATHELLIPSIS)
        format |= DT_PATH_ELLIPSIS;
    // Wraps only when no ellipsis, centre-image or no-wrap bit is set: SS_CENTER alone (0x1) gives
    // DT_CENTER | DT_WORDBREAK, with SS_CENTERIMAGE (0x201) it is DT_CENTER | DT_VCENTER |
    // DT_SINGLELINE.
    if (!(style & 0xC20C))
        format |= DT_WORDBREAK;
    return format;
}

void CLinkStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_clrFace);
    dc.SetTextColor(m_bOver ? m_clrHover : m_clrText);
    dc.SetBkMode(TRANSPARENT);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CString text;
    GetWindowText(text);
    dc.DrawText(text, &rc, TextFormatFor(GetStyle()));
    if (old)
        dc.SelectObject(old);
}

void CLinkStatic::OnKillFocus(CWnd* pNewWnd)
{
    CStatic::OnKillFocus(pNewWnd);
}

HBRUSH CLinkStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_bOver ? m_clrHover : m_clrText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
}

void CLinkStatic::OnClicked()
{
    ReleaseCapture();
    RedrawNow();
    CString text;
    GetWindowText(text);
    // A failed open is not reported.
    ShellExecute(nullptr, "open", text, nullptr, nullptr, SW_SHOWMINIMIZED);
}
