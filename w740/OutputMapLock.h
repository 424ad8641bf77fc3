#pragma once
// Whether the output map is locked: the output page's bars are disabled so
// that no output's speaker role can change. Off at start; the map's lock
// and left/right link keys set it, its unlock, reset and load and the
// processor's first data clear it (user-interface thread only).
namespace w740 {

extern int g_outputMapLocked;

}  // namespace w740
