#include "controls/HandCursor.h"

namespace {
constexpr UINT kHandCursor = 213;
}

HCURSOR LoadSharedHandCursor()
{
    // Cursors live as long as the program: one load serves every control.
    static const HCURSOR hand = LoadCursor(nullptr, kHandCursor);
    return hand;
}
