/*
 * Turns a flag word into lamp states and paints the row. SetLevel fills m_bLit, compares it with
 * m_bShown and calls Draw only on a difference or a pending redraw. CalcLayout must run first,
 * because Draw uses the rectangle and cell sizes it stored.
 */
#include "controls/SLamp.h"

#include "controls/ControlForms.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/PaintDC.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 200, 51);
constexpr COLORREF kYellow = RGB(255, 204, 74);
constexpr COLORREF kOrange = RGB(255, 127, 39);
constexpr COLORREF kRed = RGB(237, 0, 0);

COLORREF LitColour(int lamp)
{
    switch (lamp) {
    case 9:
        return kYellow;
    case 10:
        return kOrange;
    case 11:
        return kRed;
    default:
        return kGreen;
    }
}

}  // namespace

CSLamp::CSLamp() : m_clrBackground(ControlForms().lampBackground), m_clrUnlit(ControlForms().lampUnlit)
{
    // A new row shows every lamp lit until it is first set.
    for (int i = 0; i < kLamps; ++i)
        m_bLit[i] = m_bShown[i] = true;
}

void CSLamp::CalcLayout()
{
    GetClientRect(&m_rcClient);
    // One of the thirteen parts is left for the gaps: at 143 pixels a lamp is 11 wide, steps are
    // 12 and the twelfth lamp ends at 132.
    m_nLampWidth = m_rcClient.Width() / 13;
    m_nLampHeight = m_rcClient.bottom;
    m_rcLamp = CRect(m_rcClient.left, m_rcClient.top, m_rcClient.left + m_nLampWidth,
                     m_rcClient.top + m_nLampHeight);
}

void CSLamp::SetLevel(int flags)
{
    m_bLit[11] = (flags & 0x10) != 0;
    m_bLit[10] = (flags & 0x20) != 0;
    m_bLit[9] = (flags & 0x40) != 0;
    // For example, 0x43 lights yellow and greens 0 to 2.
    const int n = flags & 0x0F;
    if (n <= kGreens)
        for (int i = 0; i < kGreens; ++i)
            m_bLit[i] = i < n;
    for (int i = 0; i < kLamps; ++i) {
        if (m_bLit[i] != m_bShown[i]) {
            m_bShown[i] = m_bLit[i];
            m_bRedraw = true;
        }
    }
    if (m_bRedraw) {
        Draw();
        m_bRedraw = false;
    }
}

void CSLamp::Clear()
{
    for (int i = 0; i < kLamps; ++i)
        m_bLit[i] = m_bShown[i] = false;
    m_bRedraw = true;
    Draw();
}

void CSLamp::Draw()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    dc.FillSolidRect(&m_rcClient, m_clrBackground);
    for (int i = 0; i < kLamps; ++i) {
        const int left = m_rcClient.left + i * (m_nLampWidth + 1);
        const CRect cell(left, m_rcClient.top + 1, left + m_nLampWidth, m_nLampHeight);
        dc.FillSolidRect(&cell, m_bLit[i] ? LitColour(i) : m_clrUnlit);
    }
    m_rcLamp = CRect(m_rcClient.left, m_rcClient.top, m_rcClient.left + m_nLampWidth,
                     m_rcClient.top + m_nLampHeight);
    OnDrawn();
}

void CSLamp::OnPaint()
{
    {
        // Constructing and destroying this context validates the update region; without it
        // WM_PAINT would keep coming, as Draw paints through a client context.
        CPaintDC dc(this);
    }
    Draw();
}
