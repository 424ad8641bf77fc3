/*
 * Paints the flat faces, borders and field edges of controls in system colours, read at each call.
 * A face takes its fill from the state's mix and its frame on top; a field edge nests up to two
 * frames. Both end in FlatFrame, which uses solid fills and so selects no pen into the DC.
 */
#include "platform/ui/FlatLook.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/SysColors.h"

namespace {

// c1 and c2 mixed, part of 8 taken from c2.
COLORREF FlatMix(COLORREF c1, COLORREF c2, int part)
{
    // Adding 4 rounds to nearest: 200 and 255 with part 4 give (800 + 1020 + 4) / 8 = 228.
    auto mix = [part](int a, int b) { return (a * (8 - part) + b * part + 4) / 8; };
    return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
               mix(GetBValue(c1), GetBValue(c2)));
}

// A one-pixel frame of r in c.
void FlatFrame(CDC& dc, const CRect& r, COLORREF c)
{
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, c);
    dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, c);
    dc.FillSolidRect(r.left, r.top, 1, r.Height(), c);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), c);
}

}  // namespace

COLORREF FlatFaceColor(EFlatState state)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    switch (state) {
    case EFlatState::hot: return FlatMix(face, GetSysColor(COLOR_BTNHIGHLIGHT), 4);
    case EFlatState::pressed: return FlatMix(face, GetSysColor(COLOR_BTNSHADOW), 3);
    default: return face;
    }
}

void DrawFlatBorder(CDC& dc, const CRect& r)
{
    FlatFrame(dc, r, GetSysColor(COLOR_BTNSHADOW));
}

void DrawFlatFace(CDC& dc, const CRect& r, EFlatState state, COLORREF border)
{
    if (r.IsRectEmpty())
        return;
    dc.FillSolidRect(&r, FlatFaceColor(state));
    FlatFrame(dc, r, border == CLR_INVALID ? GetSysColor(COLOR_BTNSHADOW) : border);
}

void DrawFlatFieldEdge(CDC& dc, CRect& r, int width, COLORREF inside)
{
    if (r.IsRectEmpty() || width <= 0)
        return;
    DrawFlatBorder(dc, r);
    // Moving r inwards puts the second frame inside the first; the caller gets back the area left
    // for content.
    r.DeflateRect(1, 1);
    if (width > 1) {
        FlatFrame(dc, r, inside);
        r.DeflateRect(1, 1);
    }
}
