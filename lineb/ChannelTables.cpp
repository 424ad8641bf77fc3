/*
 * Constant tables indexed by band or by output channel, giving the equaliser bands' frequencies
 * and the curves' colours.
 */
#include "lineb/ChannelTables.h"

namespace lineb {

// Neighbouring bands lie about an octave apart; the output table steps by about a third of one.
const int g_musicEqFreqTable[kMusicBandCount] = {40, 80, 160, 317, 632, 1261, 2515, 5018, 10000};
const int g_outputEqFreqTable[kOutputBandCount] = {
    20,   25,   32,   40,   50,   63,   80,   100,  125,  160,   200,   250,   315,   400,   500,   630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};

const SArgbColor g_colorMusic1 = {255, 54, 121, 237};
// The leading 255 is alpha. The other three numbers repeat in g_curveColorOutputs, in the same
// order, so change both together.
const SArgbColor g_colorOutputs[6] = {
    {255, 128, 64, 0}, {255, 255, 0, 0}, {255, 255, 127, 39}, {255, 255, 180, 0}, {255, 0, 255, 0}, {255, 0, 0, 255},
};
const COLORREF g_curveColorMic1 = RGB(255, 128, 51);
const COLORREF g_curveColorMusic1 = RGB(54, 121, 237);
const COLORREF g_curveColorOutputs[6] = {
    RGB(128, 64, 0), RGB(255, 0, 0), RGB(255, 127, 39), RGB(255, 180, 0), RGB(0, 255, 0), RGB(0, 0, 255),
};

}  // namespace lineb
