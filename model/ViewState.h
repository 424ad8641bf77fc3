#pragma once
// View selections that the parameter defaults set; the main view and the
// pages own them (user-interface thread only).
#include "platform/base/String.h"

// Page the main view shows: 0 music input, 1 output, 2 level.
extern int g_currentPage;
// Output shown by the output page, 0..7.
extern int g_selectedOutput;
// Output the output page showed before its last refresh, 0 at start.
extern int g_previousOutput;
// Unit of the output delays on the level and output pages: 0 milliseconds
// (at start), 1 centimetres, 2 inches.
extern int g_delayUnit;
// Music input 0..5 chosen on the music input page.
extern int g_selectedMusicInput;
// Input mode 0..2.
extern int g_inputMode;
// View mode 1 or 2, 1 at start (set by the main frame's view-mode
// commands; the response graph reads it).
extern int g_viewMode;
// The folder that was current when the main view started (at most 260
// characters); the report's export proposes its files below it.
extern CString g_currentDirectory;
