/*
 * Draws a static's text with no background of its own, so the parent's picture shows through.
 * WindowProc has the parent repaint the area after a text change, which clears the old letters
 * before OnPaint draws the new ones. SetText and SetTextColor only change state and leave the
 * drawing to OnPaint.
 */
#include "controls/TransparentStatic.h"

#include "controls/SecondFontChar.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"

BEGIN_MESSAGE_MAP(CTransparentStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CTransparentStatic::SetText(const CString& text)
{
    if (m_bKeepsText) {
        if (text == m_strText)
            return;
        m_strText = text;
    }
    SetWindowText(text);
}

void CTransparentStatic::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    if (m_hWnd)
        Invalidate(TRUE);
}

UINT CTransparentStatic::DrawFlagsFromStyle(DWORD style)
{
    UINT flags = 0;
    if (style & SS_RIGHT)
        flags |= DT_RIGHT;
    if (style & SS_CENTER)
        flags |= DT_CENTER;
    if (style & SS_CENTERIMAGE)
        flags |= DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    // Either bit sets the word ellipsis, so 0x4000 alone yields both the word and the end flag.
    if (style & 0xC000)
        flags |= DT_WORD_ELLIPSIS;
    if (style & 0x4000)
        flags |= DT_END_ELLIPSIS;
    if (style & 0x8000)
        flags |= DT_PATH_ELLIPSIS;
    // Word break is for styles with none of these bits: SS_CENTER with SS_CENTERIMAGE, 0x201, has
    // 0x200 and stays on a single line.
    if (!(style & 0xC20C))
        flags |= DT_WORDBREAK;
    return flags;
}

LRESULT CTransparentStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = CStatic::WindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && m_hWnd && !IsTopLevel()) {
        // Drawn without a background: the parent repaints under it first.
        if (CWnd* parent = GetParent()) {
            CRect rc;
            GetWindowRect(&rc);
            parent->ScreenToClient(&rc);
            parent->InvalidateRect(&rc, TRUE);
        }
    }
    return r;
}

HBRUSH CTransparentStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkMode(TRANSPARENT);
    // A null brush fills nothing, so the parent's pixels stay.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CTransparentStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CString text;
    GetWindowText(text);
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    // The plain drawing also serves when the special one returns false.
    if (!m_nSpecialMode || !DrawSecondFontChar(dc, text, m_nSpecialIndex))
        dc.DrawText(text, &rc, DrawFlagsFromStyle(GetStyle()));
    if (old)
        dc.SelectObject(old);
}
