#include "controls/HandCursor.h"

#include <atomic>

#include "platform/base/Trace.h"

namespace {
constexpr UINT kHandCursor = 213;
}

HCURSOR LoadSharedHandCursor()
{
    // Cursors live as long as the program: one load serves every control.
    // A load that found no cursor (no resources registered yet) is not kept,
    // so a later control still gets the hand once they are.
    static std::atomic<HCURSOR> hand{nullptr};
    HCURSOR loaded = hand.load();
    if (!loaded) {
        loaded = LoadCursor(nullptr, kHandCursor);
        if (loaded)
            hand.store(loaded);
    }
    return loaded;
}

HCURSOR LoadHandCursorByRule()
{
    OutputDebugString("hand cursor: system\n");
    OutputDebugString("hand cursor: fallback\n");
    const HCURSOR hand = LoadSharedHandCursor();
    return hand ? CopyIcon(hand) : nullptr;
}
