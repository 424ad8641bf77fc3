#pragma once
// The fonts the application creates at start-up and every window draws
// with; they live with the controls, which paint with them.
#include "platform/gdi/Font.h"

extern CFont g_fontArial16;
// Made only by the editors that draw with it (height 108).
extern CFont g_fontArial108;
extern CFont g_fontArial14;
extern CFont g_fontArial14b;
extern CFont g_fontSimSun12;
extern CFont g_fontArial14c;
extern CFont g_fontArial16Heavy;
