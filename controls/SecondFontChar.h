#pragma once
// A label text with one character drawn in a second, smaller font (Arial 14,
// normal weight): the text is cut around that character, each part measured
// in the label's own font, and the three drawn from the client's top-left
// corner with no alignment. The font labels and the transparent labels share
// this drawing.
#include "platform/base/Point.h"
#include "platform/base/String.h"

class CDC;

// The parts of a text around its character at an index that counts
// characters (never bytes, so a Chinese character is never cut).
struct SSpecialCharParts {
    CString left;
    CString special;
    CString right;
};

// FALSE when the text is empty or the index lies outside it: nothing to cut.
bool SplitAtSpecialChar(const CString& text, int index, SSpecialCharParts& parts);

// Where the parts go, measured in the font selected into dc: the left part
// at (0, 0), the character at (the left part's width, h / 5 - 1), the right
// part after the character's width in that same font, at the top; h is the
// height of a text line in that font.
struct SSpecialCharLayout {
    SSpecialCharParts parts;
    CPoint left;
    CPoint special;
    CPoint right;
};
bool LayoutSpecialChar(CDC& dc, const CString& text, int index, SSpecialCharLayout& layout);

// Draws text so, with the colour and background mode dc has; the second
// font is made for the call and the font selected before is selected again.
// FALSE, nothing drawn, where the index does not cut the text: the caller
// draws it as it would without the character.
bool DrawSecondFontChar(CDC& dc, const CString& text, int index);
