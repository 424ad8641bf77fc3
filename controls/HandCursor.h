#pragma once
// The hand every skinned control shows over itself: the program's cursor
// resource 213, loaded once for all of them. Null when there is none (the
// controls then show the arrow).
#include "platform/ui/Cursor.h"

HCURSOR LoadSharedHandCursor();
