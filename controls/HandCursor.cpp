#include "controls/HandCursor.h"

#include "platform/base/Trace.h"

namespace {
constexpr UINT kHandCursor = 213;
}

HCURSOR LoadSharedHandCursor()
{
    // Cursors live as long as the program: one load serves every control.
    static const HCURSOR hand = LoadCursor(nullptr, kHandCursor);
    return hand;
}

HCURSOR LoadHandCursorByRule()
{
    OutputDebugString("hand cursor: system\n");
    OutputDebugString("hand cursor: fallback\n");
    const HCURSOR hand = LoadSharedHandCursor();
    return hand ? CopyIcon(hand) : nullptr;
}
