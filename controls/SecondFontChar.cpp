/*
 * Cuts a UTF-8 text around one character, measures the parts and draws them in two fonts. Drawing
 * calls layout and layout calls the split, so a bad index stops all three before anything is
 * painted.
 */
#include "controls/SecondFontChar.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace {

// The byte where character number index starts in UTF-8 text, -1 when the
// text has no such character.
int SpecialCharByteOf(const CString& text, int index)
{
    const std::string& s = text.Str();
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            continue;
        // Only lead bytes are counted: in a text of one ASCII letter, one three-byte Chinese
        // character and another letter, indexes 0, 1 and 2 give bytes 0, 1 and 4.
        if (chars++ == index)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool SplitAtSpecialChar(const CString& text, int index, SSpecialCharParts& parts)
{
    if (index < 0)
        return false;
    const int first = SpecialCharByteOf(text, index);
    if (first < 0)
        return false;
    int next = SpecialCharByteOf(text, index + 1);
    // The last character has no successor, so it runs to the end of the text.
    if (next < 0)
        next = text.GetLength();
    parts.left = text.Left(first);
    parts.special = text.Mid(first, next - first);
    parts.right = text.Mid(next);
    return true;
}

bool LayoutSpecialChar(CDC& dc, const CString& text, int index, SSpecialCharLayout& layout)
{
    if (!SplitAtSpecialChar(text, index, layout.parts))
        return false;
    const int leftWidth = layout.parts.left.IsEmpty() ? 0 : dc.GetTextExtent(layout.parts.left).cx;
    const int specialWidth = dc.GetTextExtent(layout.parts.special).cx;
    const int lineHeight = dc.GetTextExtent(text).cy;
    layout.left = CPoint(0, 0);
    // A line height of 20 puts the character 3 pixels down, as 20 / 5 - 1.
    layout.special = CPoint(leftWidth, lineHeight / 5 - 1);
    layout.right = CPoint(leftWidth + specialWidth, 0);
    return true;
}

bool DrawSecondFontChar(CDC& dc, const CString& text, int index)
{
    SSpecialCharLayout layout;
    if (!LayoutSpecialChar(dc, text, index, layout))
        return false;
    CFont second;
    second.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
    if (!layout.parts.left.IsEmpty())
        dc.TextOut(layout.left.x, layout.left.y, layout.parts.left);
    CFont* normal = dc.SelectObject(&second);
    dc.TextOut(layout.special.x, layout.special.y, layout.parts.special);
    // The label's font must return before the right part is drawn, and before the local font is
    // destroyed while still selected.
    dc.SelectObject(normal);
    if (!layout.parts.right.IsEmpty())
        dc.TextOut(layout.right.x, layout.right.y, layout.parts.right);
    return true;
}
