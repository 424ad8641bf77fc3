#pragma once
// Line B's process-wide objects, made by the application at start-up:
// the locale, the performance-counter rate, the four Arial fonts every
// line-B window draws with, the page and output shown first, and the
// version text of the title and the About box.
#include <atomic>

#include "platform/base/String.h"
#include "platform/base/Types.h"
#include "platform/gdi/Font.h"

class CDialog;

namespace lineb {

// The system's locale: the process's one word, which the shared dialogs read.
extern DWORD& g_systemLcid;
extern std::atomic<LONGLONG> g_perfFrequency;
extern CFont g_fontArial14;
extern CFont g_fontArial12;
extern CFont g_fontArial16;
extern CFont g_fontArial18;
// The page the form shows (3: the output equaliser page) and the output
// chosen on it.
extern int g_currentPage;
extern int g_selectedOutput;
// The view mode the processor reports (1 or 2); 1 until it does.
extern int g_viewMode;
// The unit the form's delays show in: 0 milliseconds, 1 inches, 2
// centimetres.
extern int g_delayUnit;
// The program list dialog while it is open, else null; a transfer started
// from it disables it instead of the form.
extern CDialog* g_programDialog;
// The main window's title and the About box's version line.
extern CString g_versionText;

// Makes the four fonts (again, if made before); TRUE when all were made.
BOOL CreateLineBFonts();
void DeleteLineBFonts();

}  // namespace lineb
