#pragma once
// The hand every skinned control shows over itself: the program's cursor
// resource 213, loaded once for all of them (once found). Null when there is
// none (the controls then show the arrow).
#include "platform/ui/Cursor.h"

HCURSOR LoadSharedHandCursor();

// The rule a skinned control's constructor follows to take its hand: the two
// trace lines the rule writes, then a copy of the shared hand (cursors are
// never freed, so the copy is the cursor itself).
HCURSOR LoadHandCursorByRule();
