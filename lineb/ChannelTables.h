#pragma once
// Line B's band frequency tables and channel colours.
#include "model/SharedTexts.h"
#include "platform/base/Types.h"

namespace lineb {

constexpr int kMusicBandCount = 9;
constexpr int kOutputBandCount = 31;

// Band frequencies in Hz: the music input's nine bands and an output's 31
// (the effect block keeps the shared 100/1000/10000 Hz table).
extern const int g_musicEqFreqTable[kMusicBandCount];
extern const int g_outputEqFreqTable[kOutputBandCount];

// Curve colours: the music input, and the outputs FL, FR, SL, SR, Center,
// ULF; as GDI+ colours and as COLORREFs. The microphone and the effect
// block take the shared g_colorMic1 and g_colorEffect.
extern const SArgbColor g_colorMusic1;
extern const SArgbColor g_colorOutputs[6];
extern const COLORREF g_curveColorMic1;
extern const COLORREF g_curveColorMusic1;
extern const COLORREF g_curveColorOutputs[6];

}  // namespace lineb
