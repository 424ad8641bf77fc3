#pragma once
// What an editor changes on line A's level and delay page and music input
// page: the faders' knob margins, the coding of the delay unit, the band
// labels' look and where the page puts the bypass buttons and the channel
// bar. The defaults are line A's.
#include "platform/base/Types.h"

struct SLevelPageProfile {
    // Knob margins (left, top, right, bottom) of the master, music and output faders.
    int masterMargins[4] = {25, 0, 1, 2};
    int musicMargins[4] = {38, 0, 1, 2};
    int outputMargins[4] = {35, 4, 1, 4};
    // The code g_delayUnit takes for milliseconds; centimetres and inches
    // follow it. It is also the unit at start.
    int firstDelayUnit = 0;
    // A unit button's click does nothing when its latched state (0 or 1)
    // equals g_delayUnit; else when its own unit is already in force.
    bool unitClickComparesLatch = false;
};

struct SInputPageProfile {
    // Left knob margin of the band faders after the first.
    int faderMarginLeft = 15;
    // Band labels: height and colour, and those of the highlighted one.
    int labelHeight = 18;
    COLORREF labelColour = RGB(0, 0, 0);
    COLORREF highlightColour = RGB(255, 0, 0);
    // A bypass button of bands 2..30 stands this far right of its fader's
    // left edge; band 10's one pixel further.
    int bypassOffset = 17;
    // Where the channel bar goes in the page's client area.
    int barX = 221, barY = 462;
};
