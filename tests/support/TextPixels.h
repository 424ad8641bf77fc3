#pragma once
// Where a line of text shows whole in a window: the text is drawn alone
// here, in the font and ink given, on the ink's opposite colour, and the
// pixels its ink covers fully (those every background shows alike) are
// looked for among the window's client pixels, at every place where the
// text's whole cell lies inside an area. A text cut by the edge of what it
// is drawn in lacks some of them wherever it stands.
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Surface.h"
#include "support/UiHarness.h"

namespace testsupport {

// w's client pixels, row by row, and the width of a row.
struct SClientPixels {
    std::vector<COLORREF> pixels;
    int width = 0;
    int height = 0;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline SClientPixels ReadClientPixels(CWnd* w)
{
    CRect rc;
    w->GetClientRect(&rc);
    SClientPixels shot;
    shot.width = rc.Width();
    shot.height = rc.Height();
    shot.pixels.reserve(static_cast<size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(CUiHarness::Pixel(w, x, y));
    return shot;
}

// The cells (client coordinates) of the places inside area where every
// pixel that text fully covers shows ink. font null: a context's default
// font.
inline std::vector<CRect> FindWholeText(const SClientPixels& shot, const CRect& area, const CString& text,
                                          COLORREF ink, CFont* font = nullptr)
{
    CSize cell;
    std::vector<CPoint> full;
    {
        CSurface probe(1, 1);
        CDC measure(probe);
        CFont* old = font ? measure.SelectObject(font) : nullptr;
        cell = measure.GetTextExtent(text);
        if (old)
            measure.SelectObject(old);
    }
    if (cell.cx <= 0 || cell.cy <= 0)
        return {};
    {
        CSurface alone(cell.cx, cell.cy);
        CDC dc(alone);
        dc.FillSolidRect(0, 0, cell.cx, cell.cy, RGB(255 - GetRValue(ink), 255 - GetGValue(ink), 255 - GetBValue(ink)));
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(ink);
        dc.TextOut(0, 0, text);
        if (old)
            dc.SelectObject(old);
        for (int y = 0; y < cell.cy; ++y)
            for (int x = 0; x < cell.cx; ++x)
                if (dc.GetPixel(x, y) == ink)
                    full.emplace_back(x, y);
    }
    if (full.empty())
        return {};
    CRect inside;
    inside.IntersectRect(area, CRect(0, 0, shot.width, shot.height));
    std::vector<CRect> found;
    for (int y = inside.top; y + cell.cy <= inside.bottom; ++y) {
        for (int x = inside.left; x + cell.cx <= inside.right; ++x) {
            bool all = true;
            for (const CPoint& p : full) {
                if (shot.At(x + p.x, y + p.y) != ink) {
                    all = false;
                    break;
                }
            }
            if (all)
                found.emplace_back(x, y, x + cell.cx, y + cell.cy);
        }
    }
    return found;
}

}  // namespace testsupport
