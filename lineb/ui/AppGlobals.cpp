/*
 * Holds line B's process-wide values with their starting settings, and makes and frees its four
 * shared fonts.
 */
#include "lineb/ui/AppGlobals.h"

#include "frame/ShellObjects.h"

namespace lineb {

DWORD& g_systemLcid = ::g_systemLcid;
std::atomic<LONGLONG> g_perfFrequency{0};
CFont g_fontArial14;
CFont g_fontArial12;
CFont g_fontArial16;
CFont g_fontArial18;
int g_currentPage = 3;
int g_selectedOutput = 0;
int g_viewMode = 1;
int g_delayUnit = 0;
CDialog* g_programDialog = nullptr;
CString g_versionText("DSP827-1.00(F)");

BOOL CreateLineBFonts()
{
    struct {
        CFont* font;
        int height;
    } const fonts[] = {{&g_fontArial14, 14}, {&g_fontArial12, 12}, {&g_fontArial16, 16}, {&g_fontArial18, 18}};
    BOOL ok = TRUE;
    for (const auto& f : fonts) {
        // The old font goes first, so a repeated call does not leave it behind.
        f.font->DeleteObject();
        // One failure turns the result FALSE for good, but the loop goes on and still tries the
        // remaining fonts.
        ok &= f.font->CreateFont(f.height, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0x20, "Arial");
    }
    return ok;
}

void DeleteLineBFonts()
{
    for (CFont* f : {&g_fontArial14, &g_fontArial12, &g_fontArial16, &g_fontArial18})
        f->DeleteObject();
}

}  // namespace lineb
