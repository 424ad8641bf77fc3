#pragma once
// Values the other editors built from this code base change. Line A's values
// are the defaults; an editor that differs sets its own at start-up, before
// the parameter defaults run.
#include "platform/base/Types.h"

struct SModelProfile {
    // Highest delay in steps of 1/48 ms that the distance steppers return.
    int maxDelayStep = 259;
    // Speaker role codes of outputs 1..8 after the defaults.
    BYTE defaultOutputRoles[8] = {6, 12, 15, 18, 22, 23, 0, 0};
    // Page the main view shows first (0 music input, 1 output, 2 level).
    int defaultCurrentPage = 1;
    // Byte 0 of system item 2 (the selected music input) after the defaults.
    BYTE defaultSelectedMusicInput = 1;
    // Tweeter crossover repair: a high-pass slope code equal to the first
    // (the OFF code) becomes the second.
    BYTE tweeterOffSlopeCode = 8;
    BYTE tweeterOffSlopeReplacement = 1;
    // Outputs of the processor.
    int outputCount = 8;
    // Outputs first..last of this run show only the first few peaking bands
    // on the output page and its graph; the others show all of theirs.
    int shortOutputFirst = 4, shortOutputLast = 5;
    int shortOutputBands = 4;
    int outputBands = 10;
};

// The profile in force; editors other than DSP QE305 overwrite it at start.
SModelProfile& ModelProfile();

// The peaking bands output n shows, by the profile in force.
int OutputShownBandCount(int output);
