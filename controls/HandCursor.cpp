#include "controls/HandCursor.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/Trace.h"

HCURSOR LoadSharedHandCursor(UINT id)
{
    // Cursors live as long as the program: one load per id serves every
    // control. A load that found no cursor (no resources registered yet) is
    // not kept, so a later control still gets the hand once they are.
    static std::mutex lock;
    static std::vector<std::pair<UINT, HCURSOR>> loaded;
    std::lock_guard guard(lock);
    for (const auto& [known, cursor] : loaded) {
        if (known == id)
            return cursor;
    }
    HCURSOR cursor = LoadCursor(nullptr, id);
    if (cursor)
        loaded.emplace_back(id, cursor);
    return cursor;
}

HCURSOR LoadHandCursorByRule(UINT id)
{
    OutputDebugString("hand cursor: system\n");
    OutputDebugString("hand cursor: fallback\n");
    const HCURSOR hand = LoadSharedHandCursor(id);
    return hand ? CopyIcon(hand) : nullptr;
}
