/*
 * Paints a two-state label from stored colours, words and font settings. Setters that change the
 * look store their values and call RedrawNow, which paints before it returns. OnPaint picks one
 * set by the state and builds its font anew each time.
 */
#include "controls/MuteStatic.h"

#include "controls/HandCursor.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"

namespace {

// Heights beyond this are damaged settings, not fonts.
constexpr int kMaxMuteFontHeight = 1000;

}  // namespace

CMuteStatic::CMuteStatic()
{
    m_hHandCursor = LoadHandCursorByRule();
}

void CMuteStatic::RedrawNow()
{
    // Setters may run before the window exists; the first paint then uses what they stored.
    if (!m_hWnd)
        return;
    Invalidate(TRUE);
    UpdateWindow();
}

void CMuteStatic::SetTextColors(COLORREF on, COLORREF off)
{
    m_clrTextOn = on;
    m_clrTextOff = off;
    RedrawNow();
}

void CMuteStatic::SetBackColors(COLORREF on, COLORREF off)
{
    m_clrBackOn = on;
    m_clrBackOff = off;
    RedrawNow();
}

void CMuteStatic::SetTexts(const CString& on, const CString& off)
{
    m_strOn = on;
    m_strOff = off;
    RedrawNow();
}

void CMuteStatic::SetState(int state)
{
    // Any nonzero state, negative ones included, paints as on.
    m_nState = state;
    RedrawNow();
}

void CMuteStatic::SetTextFont(int height, int weight)
{
    m_nFontHeight = height;
    m_nFontWeight = weight;
    RedrawNow();
}

void CMuteStatic::SetLanguage(int language)
{
    // Custom words from SetTexts are lost here, so set them after the language.
    m_nLanguage = language;
    m_strOn = "On";
    m_strOff = "OFF";
}

void CMuteStatic::PreSubclassWindow()
{
    // Without SS_NOTIFY a static control is transparent to the mouse, and OnSetCursor would not be
    // reached.
    ModifyStyle(0, SS_NOTIFY, SWP_FRAMECHANGED);
    CStatic::PreSubclassWindow();
}

void CMuteStatic::OnPaint()
{
    CPaintDC dc(this);
    const bool on = m_nState != 0;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, on ? m_clrBackOn : m_clrBackOff);
    dc.SetTextColor(on ? m_clrTextOn : m_clrTextOff);
    dc.SetBkMode(TRANSPARENT);
    CFont font;
    // Both bounds are exclusive: 999 is tried, 1000 is refused before CreateFont runs.
    const bool made = m_nFontHeight > -kMaxMuteFontHeight && m_nFontHeight < kMaxMuteFontHeight &&
                      font.CreateFont(m_nFontHeight, 0, 0, 0, m_nFontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    CFont* old = nullptr;
    if (made) {
        old = dc.SelectObject(&font);
    } else if (!m_bFontFailureTraced) {
        // Painting runs again and again: say it once, and keep the word
        // readable in the context's own font.
        m_bFontFailureTraced = true;
        TRACE("Font could not be created!\n");
    }
    dc.DrawText(on ? m_strOn : m_strOff, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    // Locals die in reverse order, font before dc, so the font must be out of the context by then.
    if (old)
        dc.SelectObject(old);
}

BOOL CMuteStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hHandCursor ? m_hHandCursor : LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the handling, so the default cursor does not replace this one.
    return TRUE;
}
