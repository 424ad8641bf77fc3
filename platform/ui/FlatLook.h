#pragma once
// How the standard controls draw their faces and borders: flat, as a current
// desktop's themed controls, in the system colours. A face is filled with
// the button face colour (a shade lighter under the pointer, a shade darker
// while pressed) inside a one-pixel border in the shadow colour; a field's
// two-pixel sunken edge becomes a one-pixel border and a line of the field's
// own colour, so every control keeps its size.
#include "platform/base/Rect.h"
#include "platform/base/Types.h"

class CDC;

enum class EFlatState { normal, hot, pressed, disabled };

// The face colour of a state.
COLORREF FlatFaceColor(EFlatState state);
// A button face: filled, with its border (in border, or the shadow colour
// when border is CLR_INVALID).
void DrawFlatFace(CDC& dc, const CRect& r, EFlatState state, COLORREF border);
// A one-pixel border in the shadow colour.
void DrawFlatBorder(CDC& dc, const CRect& r);
// A field's edge in the width of a sunken edge (2) or a static one (1):
// the border, then the inside colour; r shrinks by width.
void DrawFlatFieldEdge(CDC& dc, CRect& r, int width, COLORREF inside);
