#pragma once
// Per-editor constants of the filter model. The editors share one filter
// class; where they differ (slope coding and tables, graph scale and plot
// offsets, the peaking constant, defaults) they give a profile instead of
// a copy of the class. The member initialisers are this editor's values.
#include <atomic>

#include "platform/base/Types.h"

// Section values of the high-pass and low-pass responses, one row per
// filter order 2..8 (row r = order 2 + r; order 1 uses row 0 as a first
// order section). Empty cells are 0.
struct SCrossoverTables {
    double linkwitzRiley[7][4];
    double butterworthHigh[7][4];
    double butterworthLow[7][4];
    // Bessel high-pass: damping values, and the divisor of the frequency.
    double besselHigh[7][4];
    double besselHighDivisor[7];
    // Bessel low-pass: factors q s^2 + p s + 1 (p = 0: empty), and divisor.
    double besselLowP[7][4];
    double besselLowQ[7][4];
    double besselLowDivisor[7];
};

// This editor's section values.
const SCrossoverTables& DefaultCrossoverTables();

struct SFilterProfile {
    // Plot offsets of the response graph inside its window, in pixels.
    int plotOffsetX = 40;
    int plotOffsetY = 10;
    // The level scale: +graphTopDb at the plot's top, -graphTopDb at its
    // bottom. Drags of a band's gain are limited to the same range.
    double graphTopDb = 12.0;
    // ln 2 / 2: the bandwidth term of the peaking response.
    double peakBandwidthFactor = 0.34657359;

    // Constructor defaults.
    double defaultBandwidth = 0.57;
    int defaultDesign = 0;
    int defaultSlope = 0;
    int defaultGeqMode = 0;

    // Band reset: the bandwidth it restores, and whether it also makes the
    // band a peaking band with slope 0.
    double resetBandwidth = 0.57;
    BOOL resetMakesPeaking = TRUE;

    // A Bessel high-pass or low-pass set to slope 0 becomes Butterworth.
    BOOL slopeZeroBesselToButterworth = TRUE;

    // Crossover slope coding: the code that switches the filter off, and
    // the filter order of each code per slope set (0 = no curve defined).
    int slopeOffCode = 8;
    int slopeOrder[2][16] = {
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 3, 4, 5, 6, 7, 8},
    };
    // Order substitution of the Bessel designs (index = order); 0 keeps.
    int besselHighOrderMap[9] = {};
    int besselLowOrderMap[9] = {};

    // Slope texts per slope set (nullptr = empty text) and shelf slope texts.
    const char* slopeTexts[2][16] = {
        {nullptr, "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"},
        {nullptr, "12dB/Oct", "24dB/Oct"},
    };
    const char* shelfSlopeTexts[4] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct"};

    // The level lines the crossover handles ride on.
    double highPassHandleDb = -7.0;
    double lowPassHandleDb = -10.0;

    const SCrossoverTables* crossoverTables = &DefaultCrossoverTables();

    // The line's process-wide flags: the connection state copied into dirty
    // words, and the language of the texts. Null: line A's own.
    const std::atomic<int>* deviceConnected = nullptr;
    const std::atomic<int>* chineseUi = nullptr;
    // A peaking band names its mode: kind text "GEQ" in GEQ mode, and the
    // label "PEQ "/"GEQ " + frequency + Q (line A's GEQ label is the gain).
    BOOL labelsNameEqMode = FALSE;
    // A crossover's label is its frequency even while it is off.
    BOOL crossoverLabelWhenOff = FALSE;
    // Any downward move of the set frequency reaches the device at once
    // (line A: within an octave for bands, never for crossovers).
    BOOL deviceFollowsDownAtOnce = FALSE;
};

// Level to pixel row and back on the profile's scale. The shared mapping is
// drawn for +-12 dB; another scale stretches the level into it.
inline double ProfileLevelScale(const SFilterProfile& p) { return 12.0 / p.graphTopDb; }

// The profile new filters and equalisers take. Set once at start-up by an
// editor that differs (before any model object is built); tests may pass a
// profile to the objects directly instead.
const SFilterProfile& GetFilterProfile();
void SetFilterProfile(const SFilterProfile* profile);
