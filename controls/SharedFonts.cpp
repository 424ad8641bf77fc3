/*
 * Gives storage to the global fonts that the header declares extern.
 */
#include "controls/SharedFonts.h"

CFont g_fontArial16;
CFont g_fontArial14;
CFont g_fontArial14b;
CFont g_fontSimSun12;
CFont g_fontArial14c;
CFont g_fontArial16Heavy;
CFont g_fontArial108;
