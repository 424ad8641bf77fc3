/*
 * Draws a group box frame with its own pens, leaving the top line open where the caption goes.
 * Attach takes caption, alignment, frame rectangle and frame type from the window, and Paint turns
 * them into lines and text, called from OnPaint or directly through PaintNow. Attach runs at
 * subclassing and again in Refresh, so it overwrites an alignment or frame type set earlier
 * through the setters. Colours, font and margins are untouched by it.
 */
#include "controls/FramedGroupBox.h"

#include "controls/LogFontBuilder.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"

BEGIN_MESSAGE_MAP(CFramedGroupBox, CButton)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CFramedGroupBox::CFramedGroupBox()
    : m_clrDefault1(GetSysColor(COLOR_BTNSHADOW)), m_clrDefault2(GetSysColor(COLOR_BTNHIGHLIGHT))
{
    m_clr1 = m_clrDefault1;
    m_clr2 = m_clrDefault2;
    // The size is in tenths of a point: 100 is 10 points.
    const CLogFontBuilder lf(100, FW_BOLD, FALSE, "Arial");
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreatePointFontIndirect(&lf);
}

void CFramedGroupBox::Attach()
{
    GetWindowText(m_strCaption);
    const DWORD style = GetStyle();
    // 0x300 contains the bit of 0x200, so the masked value is compared as a whole instead of
    // testing single bits. Paint puts the caption right for 0x200, centred for 0x300 and left
    // otherwise.
    switch (style & 0x300) {
    case 0x200:
        m_nAlign = 0x200;
        break;
    case 0x300:
        m_nAlign = 0x300;
        break;
    default:
        m_nAlign = 0x100;
        break;
    }
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    const DWORD ex = GetExStyle();
    // The insets of the three edge styles add up. With edge metrics of 2, this one moves the left
    // side in by 4 - 1 = 3 and the other sides by 4.
    if (ex & WS_EX_DLGMODALFRAME) {
        rc.DeflateRect(2 * GetSystemMetrics(SM_CXEDGE), 2 * GetSystemMetrics(SM_CYEDGE));
        rc.left -= 1;
    }
    if (ex & WS_EX_CLIENTEDGE) {
        rc.DeflateRect(GetSystemMetrics(SM_CXEDGE) + 1, GetSystemMetrics(SM_CYEDGE) + 1);
        rc.left -= 1;
        if (ex & WS_EX_DLGMODALFRAME)
            rc.right += 1;
    }
    if (ex & WS_EX_STATICEDGE) {
        rc.DeflateRect(2 * GetSystemMetrics(SM_CXBORDER), 2 * GetSystemMetrics(SM_CYBORDER));
        rc.left -= 1;
    }
    m_rcFrame = rc;
    // Both draw etched: only SetFrameType picks flat or double.
    m_nFrameType = (style & BS_FLAT) ? 0 : 1;
    m_bNoCaption = (ex & 0xC0) ? 1 : 0;
}

void CFramedGroupBox::PreSubclassWindow()
{
    Attach();
    CButton::PreSubclassWindow();
}

void CFramedGroupBox::SetColors(COLORREF clr1, COLORREF clr2, BOOL bRedraw)
{
    // 0 selects the default colour. Black is also 0, so it cannot be chosen here.
    m_clr1 = clr1 ? clr1 : m_clrDefault1;
    m_clr2 = clr2 ? clr2 : m_clrDefault2;
    // No erase is needed, as the new lines cover the old ones exactly. A new text colour does
    // erase, because the caption is drawn transparently.
    if (bRedraw && m_hWnd)
        Invalidate(FALSE);
}

void CFramedGroupBox::GetColors(COLORREF& clr1, COLORREF& clr2) const
{
    clr1 = m_clr1;
    clr2 = m_clr2;
}

void CFramedGroupBox::SetTextColor(COLORREF clr, BOOL bRedraw)
{
    m_clrText = clr;
    if (bRedraw && m_hWnd)
        Invalidate(TRUE);
}

void CFramedGroupBox::SetFont(const LOGFONT* pLogFont)
{
    const CLogFontBuilder fallback(80, FW_NORMAL, FALSE, "MS Sans Serif");
    auto font = std::make_unique<CFont>();
    font->CreatePointFontIndirect(pLogFont ? pLogFont : &fallback);
    // The old font is destroyed here, so a pointer obtained earlier from GetCaptionFont is no
    // longer valid. Nothing is repainted by this call.
    m_pFont = std::move(font);
}

void CFramedGroupBox::SetText(const CString& text, BOOL bRedraw)
{
    m_strCaption = text;
    if (!m_hWnd)
        return;
    SetWindowText(text);
    if (bRedraw) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CFramedGroupBox::SetAlignment(int align)
{
    m_nAlign = (align == 0x100 || align == 0x200 || align == 0x300) ? align : 0x100;
}

// The margin is the distance from the frame's side to a left or right caption; a centred one
// ignores it. The lift raises the caption above the line. Both show at the next paint.
void CFramedGroupBox::SetMargins(int margin, int lift)
{
    m_nMargin = margin;
    m_nLift = lift;
}

void CFramedGroupBox::SetFrameType(int type)
{
    m_nFrameType = (type == kFlat || type == kDouble || type == kEtched) ? type : kEtched;
}

void CFramedGroupBox::Refresh()
{
    if (!m_hWnd)
        return;
    Attach();
    Invalidate(TRUE);
    UpdateWindow();
}

void CFramedGroupBox::OnPaint()
{
    CPaintDC dc(this);
    Paint(dc);
}

void CFramedGroupBox::PaintNow()
{
    if (!m_hWnd)
        return;
    // A client DC draws at once but leaves the update region alone, so a pending paint still
    // comes.
    CClientDC dc(this);
    Paint(dc);
}

void CFramedGroupBox::Paint(CDC& dc)
{
    // The matching RestoreDC deselects the local pens before they are destroyed.
    const int saved = dc.SaveDC();
    // Measured before the caption font is selected, so the height of the top line follows the
    // context's own font, while the width below follows the caption font. A height of 16 puts the
    // line at f.top + 7.
    const int h0 = dc.GetTextExtent(m_strCaption).cy;
    if (m_pFont && m_pFont->GetSafeHandle())
        dc.SelectObject(m_pFont.get());
    const int cx = dc.GetTextExtent(m_strCaption).cx;

    const CRect& f = m_rcFrame;
    const int y = f.top + h0 / 2 - 1;
    int x1, x2;
    // The gap runs from x1 to x2. For a frame from 0 to 200, margin 8 and a caption 50 wide: right
    // gives 142 to 192, centred 75 to 125, left 8 to 58.
    if (m_nAlign == 0x200) {
        x2 = f.right - m_nMargin;
        x1 = x2 - cx;
    } else if (m_nAlign == 0x300) {
        x1 = (f.Width() - cx) / 2;
        x2 = x1 + cx;
    } else {
        x1 = f.left + m_nMargin;
        x2 = x1 + cx;
    }

    const bool enabled = IsWindowEnabled() != FALSE;
    const int w = m_nLineWidth;
    LOGBRUSH b1{BS_SOLID, enabled ? m_clr1 : m_clrDefault1, 0};
    LOGBRUSH b2{BS_SOLID, enabled ? m_clr2 : m_clrDefault2, 0};
    CPen pen1, pen2;
    pen1.CreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, w, &b1);
    pen2.CreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, w, &b2);
    const int L = f.left, T = f.top, R = f.right, B = f.bottom;
    static_cast<void>(T);
    auto path = [&](std::initializer_list<CPoint> pts) {
        auto it = pts.begin();
        dc.MoveTo(*it);
        for (++it; it != pts.end(); ++it)
            dc.LineTo(*it);
    };
    dc.SelectObject(&pen1);
    if (m_nFrameType == kFlat || m_nFrameType == kDouble) {
        // Starts at the caption's left end and goes round by the left, bottom and right sides to
        // its right end, which leaves the gap open. The double frame repeats this w further out.
        path({{x1, y}, {L, y}, {L, B}, {R, B}, {R, y}, {x2, y}});
        if (m_nFrameType == kDouble) {
            dc.SelectObject(&pen2);
            path({{x1, y - w}, {L - w, y - w}, {L - w, B + w}, {R + w, B + w}, {R + w, y - w}, {x2, y - w}});
        }
    } else {
        // The groove comes from two outlines w apart: the second colour lies inside the first at
        // the left and top, outside it at the right and bottom. With w 1, R 100 and B 50, the
        // first pen draws at 99 and 49, the second at 100 and 50. The second is drawn in pieces so
        // that it does not cross the first at the corners.
        path({{x1, y}, {L, y}, {L, B - w}, {R - w, B - w}, {R - w, y}, {x2, y}});
        dc.SelectObject(&pen2);
        path({{x1, y + w}, {L + w, y + w}, {L + w, B - 2 * w}});
        path({{L + w, B}, {R, B}, {R, y + w}});
        path({{R - 2 * w, y + w}, {x2, y + w}});
    }

    if (!m_strCaption.IsEmpty() && !m_bNoCaption && enabled) {
        dc.SetTextColor(m_clrText);
        dc.SetBkMode(TRANSPARENT);
        // With lift 0 the rectangle has no height, so the text is centred on the line itself and
        // needs DT_NOCLIP to appear. A lift of 4 moves its centre up by 2.
        CRect text(x1, y - m_nLift, x2, y);
        dc.DrawText(m_strCaption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
    dc.RestoreDC(saved);
}

HBRUSH CFramedGroupBox::CtlColor(CDC*, UINT)
{
    // The frame is redrawn directly each time the control is asked for its colours, and the parent
    // is then told to repaint behind it.
    PaintNow();
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
    return nullptr;
}
