/*
 * Shows a level code as a column of lit cells. SetLevel turns the code into m_wanted and repaints
 * only if that differs from m_drawn. Draw uses the rectangles kept by CalcLayout, which must
 * therefore run before the first drawing and after a change of size.
 */
#include "lineb/ui/SLamp.h"

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/PaintDC.h"

namespace lineb {

CSLamp::CSLamp()
{
    for (int i = 0; i < kCells; ++i) {
        // Until the first SetLevel a paint shows every cell lit.
        m_wanted[i] = 1;
        m_drawn[i] = 0;
    }
}

void CSLamp::CalcLayout()
{
    GetClientRect(&m_rcClient);
    m_nCellHeight = m_rcClient.Height() / kCells;
    m_rcCell = CRect(0, m_rcClient.bottom - m_nCellHeight, m_rcClient.right - 1, m_rcClient.bottom - 1);
}

void CSLamp::SetLevel(int code)
{
    if (code < 0 || code > 25 || (code >= 10 && code <= 15))
        return;
    // Bit 16 is the top cell; the rest counts the cells from the bottom,
    // where a count of one lights none.
    const bool top = code >= 16;
    const int count = code & 15;
    // Code 21 is 16 + 5: the top cell lights and so do cells 0 to 4. Code 1 lights nothing.
    for (int i = 0; i < kCells - 1; ++i)
        m_wanted[i] = count >= 2 && i < count ? 1 : 0;
    m_wanted[kCells - 1] = top ? 1 : 0;
    for (int i = 0; i < kCells; ++i) {
        if (m_wanted[i] != m_drawn[i]) {
            m_drawn[i] = m_wanted[i];
            m_bChanged = TRUE;
        }
    }
    if (m_bChanged) {
        Draw();
        m_bChanged = FALSE;
    }
}

void CSLamp::Draw()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    dc.FillSolidRect(&m_rcClient, kBackground);
    CRect cell = m_rcCell;
    for (int i = 0; i < kCells; ++i) {
        if (m_wanted[i]) {
            const CRect lit(cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom);
            dc.FillSolidRect(&lit, i == kCells - 1 ? kTopLit : kLit);
        }
        cell.OffsetRect(0, -m_nCellHeight);
    }
    OnDrawn();
}

void CSLamp::OnPaint()
{
    {
        // Constructed only to validate the window; without it WM_PAINT would keep coming.
        CPaintDC dc(this);
    }
    Draw();
}

}  // namespace lineb
