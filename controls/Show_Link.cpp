/*
 * Paints one line of text on a button window, in a colour that a timer can alternate. Blink ticks
 * and StopBlink paint straight to the client area instead of asking for a redraw, through the same
 * Paint that DrawItem uses for the push kind.
 */
#include "controls/Show_Link.h"

#include "controls/ButtonKind.h"
#include "controls/ControlForms.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

CShow_Link::CShow_Link() : m_clrFace(ControlForms().showLinkFace) {}

void CShow_Link::PreSubclassWindow()
{
    // Read first, because BS_OWNERDRAW below changes the button's type bits.
    m_nKind = ButtonKindOf(GetStyle());
    if (m_nKind == kButtonPush)
        ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CShow_Link::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    m_pDIS = lpDrawItemStruct;
    if (m_nKind == kButtonPush)
        Paint();
    else if (m_nKind == kButtonCheck)
        CButton::DrawItem(lpDrawItemStruct);
}

void CShow_Link::Paint()
{
    if (!m_hWnd)
        return;
    CDC* dc = GetDC();
    if (!dc)
        return;
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, m_clrFace);
    dc->SetBkMode(TRANSPARENT);
    // Phase 0 uses m_clrText2, so a blink turns red at its first tick, not at once.
    dc->SetTextColor(!m_bBlink ? m_clrText : m_bPhase ? m_clrBlink : m_clrText2);
    CFont* old = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
    CString text;
    GetWindowText(text);
    rc.right -= kRightInset;
    dc->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
}

void CShow_Link::StartBlink()
{
    m_bBlink = TRUE;
    m_bPhase = FALSE;
    SetTimer(kBlinkTimer, kBlinkMs);
}

void CShow_Link::StopBlink()
{
    m_bBlink = FALSE;
    m_bPhase = FALSE;
    if (m_hWnd)
        KillTimer(kBlinkTimer);
    // Without this, text stopped in the red phase would stay red.
    Paint();
}

void CShow_Link::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kBlinkTimer) {
        m_bPhase = !m_bPhase;
        Paint();
    }
    CButton::OnTimer(nIDEvent);
}
