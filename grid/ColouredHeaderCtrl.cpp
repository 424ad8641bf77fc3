/*
 * Draws a list header as shaded bands with aligned headings and makes it taller than the standard
 * one. OnLayout sets the height that the item rectangles then have, and OnPaint fills each with
 * PaintBand before writing its text.
 */
#include "grid/ColouredHeaderCtrl.h"

#include <algorithm>

#include "controls/SharedFonts.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CColouredHeaderCtrl, CHeaderCtrl)
    ON_MESSAGE(HDM_LAYOUT, &CColouredHeaderCtrl::OnLayout)
END_MESSAGE_MAP()

void CColouredHeaderCtrl::PaintBand(CDC* pDC, int left, int right, int top, int bottom) const
{
    int r = m_nR, g = m_nG, b = m_nB;
    for (int y = top; y <= bottom; ++y) {
        CBrush brush(RGB(r & 0xFF, g & 0xFF, b & 0xFF));
        // The first column of pixels is left out as a divider: items 0 to 80 and 80 to 160 fill
        // pixels 1 to 79 and 81 to 159.
        CRect line(left + 1, y, right, y + 1);
        pDC->FillRect(&line, &brush);
        // Each line is darker than the one above. The floor at 0 matters: -5 masked with 0xFF
        // would give 251, a bright line.
        r = std::max(0, r - m_nGradient);
        g = std::max(0, g - m_nGradient);
        b = std::max(0, b - m_nGradient);
    }
}

void CColouredHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    const int count = GetItemCount();
    CRect item;
    for (int i = 0; i < count; ++i) {
        GetItemRect(i, &item);
        PaintBand(&dc, item.left, item.right, item.top, item.bottom);

        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_crText);
        CFont* old = dc.SelectObject(IsChineseUi() ? &g_fontSimSun12 : &g_fontArial14c);
        // One character per column: '0' left, '2' right, anything else or a missing one centred.
        const char code = i < m_strFormat.GetLength() ? m_strFormat[i] : '1';
        UINT align = DT_CENTER;
        CRect text = item;
        if (code == '0') {
            align = DT_LEFT;
            text.left += 3;
        } else if (code == '2') {
            align = DT_RIGHT;
            text.right -= 3;
        }
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        // Centres one line of text: height 30 and a font of 16 move it down 7.
        text.OffsetRect(0, (text.Height() - static_cast<int>(tm.tmHeight)) / 2);
        if (i < static_cast<int>(m_headings.size()))
            dc.DrawText(m_headings[static_cast<size_t>(i)], &text, align);
        dc.SelectObject(old);
    }
    // The space right of the last column, in the same bands. Without
    // columns there is no last item: one band over the whole client.
    CRect client;
    GetClientRect(&client);
    if (count > 0)
        PaintBand(&dc, item.right + 1, client.right, item.top, item.bottom);
    else
        PaintBand(&dc, client.left, client.right, client.top, client.bottom);
}

LRESULT CColouredHeaderCtrl::OnLayout(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (result && layout && layout->prc && layout->pwpos) {
        // With a standard height of 20 and a factor of 1.5 the header becomes 30 high, and the
        // list's area starts 10 lower to make room.
        const int height = static_cast<int>(static_cast<float>(layout->pwpos->cy) * m_fHeight);
        layout->prc->top += height - layout->pwpos->cy;
        layout->pwpos->cy = height;
    }
    return result;
}
