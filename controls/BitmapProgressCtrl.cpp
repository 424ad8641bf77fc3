/*
 * Draws a progress bar whose done part is a tiled bitmap, while the standard control is kept in
 * step underneath. Each setter updates this class's own range, step or position and forwards the
 * change to the base class, so the standard bar is right whenever no tile is set. Painting derives
 * a percentage from the local copy, turns it into a rectangle and fills that with tiles composed
 * off screen. The tile is owned here: setting a new one or destroying the bar deletes it.
 */
#include "controls/BitmapProgressCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"

CBitmapProgressCtrl::~CBitmapProgressCtrl()
{
    FreeBitmap(TRUE);
}

int CBitmapProgressCtrl::SetBitmap(UINT nIdResource, BOOL bRepaint)
{
    CBitmap loaded;
    if (!loaded.LoadBitmap(nIdResource)) {
        SetBitmap(static_cast<HBITMAP>(nullptr), bRepaint);
        return 1;
    }
    // Detach gives the handle away, so the local CBitmap does not delete the tile when it goes out
    // of scope.
    return SetBitmap(static_cast<HBITMAP>(loaded.Detach()), bRepaint);
}

int CBitmapProgressCtrl::SetBitmap(HBITMAP hBitmap, BOOL bRepaint)
{
    FreeBitmap(TRUE);
    int result = 0;
    if (hBitmap) {
        m_tile.Attach(hBitmap);
        BITMAP bm{};
        // A tile without a size would tile nothing (and divide by it).
        if (!m_tile.GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
            FreeBitmap(TRUE);
            result = 1;
        } else {
            m_nTileWidth = bm.bmWidth;
            m_nTileHeight = bm.bmHeight;
        }
    }
    if (bRepaint && GetSafeHwnd())
        Invalidate(TRUE);
    return result;
}

void CBitmapProgressCtrl::FreeBitmap(BOOL bDelete)
{
    // Detaching leaves the bitmap alive for whoever else holds its handle. The size is zeroed
    // either way, and OnPaint tests the handle before it divides by that size.
    if (bDelete)
        m_tile.DeleteObject();
    else
        m_tile.Detach();
    m_nTileWidth = 0;
    m_nTileHeight = 0;
}

void CBitmapProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    // GetPercent divides by the span, so an empty range counts as 1 instead of 0.
    m_nSpan = std::abs(nUpper - nLower);
    if (m_nSpan == 0)
        m_nSpan = 1;
    // The control keeps its position inside the new range; so does the bar.
    m_nPos = std::clamp(m_nPos, std::min(nLower, nUpper), std::max(nLower, nUpper));
    CProgressCtrl::SetRange(static_cast<short>(nLower), static_cast<short>(nUpper));
}

void CBitmapProgressCtrl::SetStep(int nStep)
{
    m_nStep = nStep;
    CProgressCtrl::SetStep(nStep);
}

void CBitmapProgressCtrl::SetPos(int nPos)
{
    if (nPos < m_nLower)
        nPos = m_nLower;
    if (nPos > m_nUpper)
        nPos = m_nUpper;
    m_nPos = nPos;
    CProgressCtrl::SetPos(nPos);
}

void CBitmapProgressCtrl::StepIt()
{
    // The overshoot is kept when the position wraps: in 0..100 with step 10, 95 becomes 105 and
    // then 5.
    m_nPos += m_nStep;
    if (m_nPos > m_nUpper)
        m_nPos += m_nLower - m_nUpper;
    else if (m_nPos < m_nLower)
        m_nPos += m_nUpper - m_nLower;  // a step back wraps as the control does
    CProgressCtrl::StepIt();
}

int CBitmapProgressCtrl::GetPercent() const
{
    // Truncated towards zero: position 50 in 0..200 gives 50 x 0.5 = 25.
    return static_cast<int>((m_nPos - m_nLower) * (100.0 / m_nSpan));
}

void CBitmapProgressCtrl::OnDrawText(CDC*, int, const CRect&, const CRect&, BOOL) {}

void CBitmapProgressCtrl::OnPaint()
{
    // This must come before the CPaintDC below, whose BeginPaint would validate the update region
    // and leave the standard painting nothing to draw.
    if (!m_tile.GetSafeHandle()) {
        CProgressCtrl::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const BOOL vertical = (GetStyle() & PBS_VERTICAL) != 0;
    // Everything but the done part shows the background.
    dc.FillSolidRect(&client, GetBkColor());
    CRect r = client;
    if (GetStyle() & WS_BORDER) {
        const COLORREF black = RGB(0, 0, 0);
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, black);
        dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, black);
        dc.FillSolidRect(r.left, r.top, 1, r.Height(), black);
        dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), black);
        r.DeflateRect(1, 1);
    }
    // Keeps one pixel of background between the frame or window edge and the tiles.
    r.DeflateRect(1, 1);

    const int percent = GetPercent();
    CRect done = r;
    if (!vertical) {
        // With 200 pixels inside and 25 percent, the done part is 50 pixels wide.
        const float f = static_cast<float>(r.Width()) / 100.0f * static_cast<float>(percent);
        done.right = done.left + static_cast<int>(f);
        if (done.right > r.right)
            done.right = r.right - 1;
    } else {
        // A vertical bar grows upwards, so its bottom stays fixed and the top moves.
        const float f = static_cast<float>(r.Height()) / 100.0f * static_cast<float>(percent);
        done.top = done.bottom - static_cast<int>(f);
        if (done.top < r.top)
            done.top = r.top + 1;
    }

    if (!done.IsRectEmpty() && !r.IsRectEmpty()) {
        CDC tiles, tileDC;
        CBitmap canvas;
        if (tiles.CreateCompatibleDC(&dc) && tileDC.CreateCompatibleDC(&dc) &&
            canvas.CreateCompatibleBitmap(&dc, r.Width(), r.Height())) {
            CBitmap* oldCanvas = tiles.SelectObject(&canvas);
            CBitmap* oldTile = tileDC.SelectObject(&m_tile);
            // Rounded up so that a partial tile covers the rest: 50 pixels with tiles of 16 need
            // (50 + 15) / 16 = 4 columns. The final copy cuts off the excess.
            const int columns = (done.Width() + m_nTileWidth - 1) / m_nTileWidth;
            const int rows = (done.Height() + m_nTileHeight - 1) / m_nTileHeight;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column)
                    tiles.BitBlt(column * m_nTileWidth, row * m_nTileHeight, m_nTileWidth, m_nTileHeight, &tileDC, 0,
                                 0, SRCCOPY);
            }
            dc.BitBlt(done.left, done.top, done.Width(), done.Height(), &tiles, 0, 0, SRCCOPY);
            // The tile must leave the DC here, since m_tile outlives it and is selected again by
            // the next paint.
            tileDC.SelectObject(oldTile);
            tiles.SelectObject(oldCanvas);
        }
    }
    OnDrawText(&dc, percent, client, done, vertical);
}
