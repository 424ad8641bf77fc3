#pragma once
// Pixel checks of a label drawn with one character in the second font: the
// label's client pixels are read off its top-level surface and compared with
// a drawing made here by the rule, over the same background: the parts
// before and after the character in the label's font, the left part at the
// top-left corner, the character in Arial 14 at the left part's width and
// h / 5 - 1 below the top (h the line height of the label's font), the
// right part after the character's width in the label's font.
#include <string>
#include <vector>

#include "controls/SecondFontChar.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Surface.h"
#include "support/UiHarness.h"

namespace testsupport {

// w's client pixels, row by row.
inline std::vector<COLORREF> ClientPixels(CWnd* w)
{
    CRect rc;
    w->GetClientRect(&rc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            pixels.push_back(CUiHarness::Pixel(w, x, y));
    return pixels;
}

// What a label of width x height over background shows for text with the
// character at index in the second font, in colour ink and font normal.
inline std::vector<COLORREF> SpecialCharDrawing(const std::vector<COLORREF>& background, int width, int height,
                                                CFont& normal, COLORREF ink, const CString& text, int index)
{
    CSurface surface(width, height);
    CDC dc(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dc.SetPixelV(x, y, background[static_cast<size_t>(y * width + x)]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ink);
    CFont* old = dc.SelectObject(&normal);
    SSpecialCharParts parts;
    if (SplitAtSpecialChar(text, index, parts)) {
        const int leftWidth = parts.left.IsEmpty() ? 0 : dc.GetTextExtent(parts.left).cx;
        const int lineHeight = dc.GetTextExtent(text).cy;
        const int specialWidth = dc.GetTextExtent(parts.special).cx;
        dc.TextOut(0, 0, parts.left);
        CFont second;
        second.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
        dc.SelectObject(&second);
        dc.TextOut(leftWidth, lineHeight / 5 - 1, parts.special);
        dc.SelectObject(&normal);
        dc.TextOut(leftWidth + specialWidth, 0, parts.right);
    }
    dc.SelectObject(old);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// The first pixel where two drawings of width differ, as "x,y", or "" when
// they are alike.
inline std::string FirstDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return std::to_string(static_cast<int>(i) % width) + "," + std::to_string(static_cast<int>(i) / width);
    }
    return "";
}

}  // namespace testsupport
