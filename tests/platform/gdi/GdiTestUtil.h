#pragma once
// Small helpers for checking pixels on a surface.
#include <QImage>

#include "platform/gdi/Surface.h"
#include "platform/base/Types.h"

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

inline COLORREF Px(const CSurface& s, int x, int y)
{
    const QRgb v = s.Image().pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

inline void FillSurface(CSurface& s, COLORREF c)
{
    s.EndPainting();
    s.Image().fill(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
}

// Bounding box of the pixels that differ from the background colour;
// empty when there are none.
struct SInk {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right, bottom inclusive
    bool Any() const { return right >= 0; }
};

inline SInk InkBox(const CSurface& s, COLORREF background, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
{
    if (x1 < 0) x1 = s.Width();
    if (y1 < 0) y1 = s.Height();
    SInk ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Px(s, x, y) != background) {
                if (x < ink.left) ink.left = x;
                if (y < ink.top) ink.top = y;
                if (x > ink.right) ink.right = x;
                if (y > ink.bottom) ink.bottom = y;
            }
    return ink;
}
