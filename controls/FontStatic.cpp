/*
 * Draws a one-line caption from the window text and the stored colours, height and alignment.
 * Setters store their value, and those that repaint do so by invalidating the parent's area under
 * the control, by redrawing the control, or both. OnPaint builds the font afresh each time, so a
 * new height needs no other preparation. The rules given at construction switch single steps in
 * SetText, SetFontStyle, CtlColor and OnPaint.
 */
#include "controls/FontStatic.h"

#include <cstring>

#include "controls/SecondFontChar.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"

namespace {
// Heights a font can be made at; beyond them the font counts as not made.
constexpr int kMaxFontHeight = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(CFontStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CFontStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control lets mouse input through and sends its parent no click
    // notifications.
    ModifyStyle(0, SS_NOTIFY, SWP_FRAMECHANGED);
}

void CFontStatic::RepaintParentArea(int margin)
{
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent || IsTopLevel())
        return;
    CRect rc;
    GetWindowRect(&rc);
    // The window rectangle is in screen coordinates, while InvalidateRect on the parent expects
    // the parent's client coordinates.
    parent->ScreenToClient(&rc);
    rc.InflateRect(margin, 0);
    parent->InvalidateRect(&rc, TRUE);
}

void CFontStatic::SetText(const CString& text)
{
    m_strText = text;
    SetWindowText(text);
    RepaintParentArea(m_rules.textRepaintMargin);
}

void CFontStatic::SetTextColor(COLORREF clr)
{
    m_clrText = clr;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RepaintParentArea();
}

void CFontStatic::SetBackColor(COLORREF clr)
{
    m_clrBack = clr;
    m_bFilled = true;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CFontStatic::SetFontSize(int height)
{
    m_nFontHeight = height;
    RepaintParentArea();
}

void CFontStatic::SetAlignLeft(int on)
{
    m_bLeft = on;
}

void CFontStatic::SetFontStyle(const CString& text, int height, COLORREF clr, int flags)
{
    // Stored before the early return below, so a new height is kept even when the colour is
    // unchanged; it then shows at the next paint.
    m_nFontHeight = height;
    // OnPaint takes the window text, not m_strText, so this alters what GetStoredText returns and
    // not the caption on screen.
    if (m_rules.styleOnEveryCall)
        m_strText = text;
    else if (clr == m_clrText)
        return;
    m_clrText = clr;
    SetStyleFlags(flags);
    RepaintParentArea();
}

void CFontStatic::SetStyleFlags(int flags)
{
    // All three are cleared first, so flags with none of the bits end up centred, that being
    // OnPaint's fallback. 0xA0 holds two bits and gives centre, which is tested first.
    m_bCentre = m_bLeft = m_bRight = 0;
    if (flags & 0x20)
        m_bCentre = 1;
    else if (flags & 0x80)
        m_bRight = 1;
    else if (flags & 0x40)
        m_bLeft = 1;
}

HBRUSH CFontStatic::CtlColor(CDC* pDC, UINT)
{
    if (m_rules.parentColours)
        return nullptr;
    pDC->SetBkMode(TRANSPARENT);
    // A null brush paints nothing, which leaves the parent's pixels visible behind the text.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CFontStatic::OnPaint()
{
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    CRect rc;
    GetClientRect(&rc);
    dc.SetTextColor(m_clrText);
    dc.SetBkMode(TRANSPARENT);
    if (m_bFilled)
        dc.FillSolidRect(&rc, m_clrBack);
    CFont font;
    // Heights from -999 to 999 pass; the range test comes first, so CreateFont is not called for
    // others. A negative height asks for character height, a positive one for cell height.
    const bool made = m_nFontHeight > -kMaxFontHeight && m_nFontHeight < kMaxFontHeight &&
                      font.CreateFont(m_nFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    if (!made) {
        // Painting runs again and again: say it once.
        if (!m_bFontFailureTraced) {
            m_bFontFailureTraced = true;
            TRACE("Font could not be created!\n");
        }
        if (!m_rules.contextFontOnFailure)
            return;
    }
    // The font is destroyed before dc when the function ends, so each exit after this must first
    // select the old font back.
    CFont* old = made ? dc.SelectObject(&font) : nullptr;
    // A false result falls through to the ordinary text drawing below.
    if (m_nSpecialMode && DrawSecondFontChar(dc, text, m_nSpecialIndex)) {
        if (old)
            dc.SelectObject(old);
        return;
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    if (m_bLeft)
        format |= DT_LEFT;
    else if (m_bRight)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;
    dc.DrawText(text, &rc, format);
    if (old)
        dc.SelectObject(old);
}
