#pragma once
// The hand every skinned control shows over itself: a cursor resource of the
// program (213 in the editors), loaded once for all of them (once found).
// Null when there is none (the controls then show the arrow).
#include "platform/ui/Cursor.h"

constexpr UINT kDefaultHandCursor = 213;

HCURSOR LoadSharedHandCursor(UINT id = kDefaultHandCursor);

// The rule a skinned control's constructor follows to take its hand: the two
// trace lines the rule writes, then a copy of the shared hand (cursors are
// never freed, so the copy is the cursor itself).
HCURSOR LoadHandCursorByRule(UINT id = kDefaultHandCursor);
