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

// Where a band's label goes beside its handle (plot coordinates, right end
// R of the plot): when the handle's right + rightReach passes R the label
// ends at R and is rightSpan wide; else, with a left branch (leftReach >= 0),
// when the handle's left - leftReach passes the plot's left end L it starts
// at L and is leftSpan wide; else it runs from the handle's left - leftGrow
// to its right + rightGrow.
struct SLabelPlacement {
    int rightReach;
    int rightSpan;
    int leftReach;
    int leftSpan;
    int leftGrow;
    int rightGrow;
};

// How a crossover filter follows the mouse, chosen per drag rule.
enum class ECrossoverDrag {
    // Bound by the partner; a high-pass at the plot's left end switches off.
    standard,
    // Clamped to 20..20000 Hz first, then bound by the partner.
    rule10,
    // Never below 1000 Hz; a high-pass may pass its partner only to 20000 Hz.
    tweeter,
    // The tweeter's rule without its 1000 Hz floor.
    fullRange,
    // A high-pass at most 1000 Hz, a low-pass at least 5000 Hz.
    wide,
    // The filter does not move; the drag answers the partner frequency.
    hold,
};

// Band frequency tables and crossover data of the equaliser builders.
struct SEqBuilderData {
    const int* micBandHz;
    int micBandCount;
    const int* musicBandHz;
    int musicBandCount;
    // The music set's first band a low shelf and its last a high shelf.
    BOOL musicOuterShelves;
    const int* effectBandHz;
    int effectBandCount;
    int effectCrossoverDragRule;
    int effectCrossoverSlopeSet;
    const int* outputBandHz;
    int outputBandCount;
    // Drag rule of an output's low-pass; -1: the rule given for the pair.
    int outputLowPassDragRule;
};

// This editor's builder data.
const SEqBuilderData& DefaultEqBuilderData();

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

    // Bandwidth edges stand at f * 2^(+-edgeSpan * bandwidth); an edge drag
    // to frequency fe gives bandwidth log2(fe / f) / edgeSpan.
    double edgeSpan = 0.5;
    // The upper edge is placed at its frequency cut to whole Hz (the lower
    // one never is).
    BOOL upperEdgeWholeHz = TRUE;
    // Label placement beside a band's handle: peaking bands in GEQ mode,
    // peaking bands otherwise, shelves.
    SLabelPlacement labelPeakingGeq = {20, 50, 20, 46, 25, 25};
    SLabelPlacement labelPeakingPeq = {80, 160, 60, 136, 80, 80};
    SLabelPlacement labelShelf = {170, 180, -1, 0, 0, 170};
    // Top of a high-pass label relative to its handle's top.
    int highPassLabelTop = -15;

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

    // Crossover drag behaviour by drag rule (rules 0..15; others standard).
    ECrossoverDrag crossoverDrag[16] = {
        ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard,
        ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard,
        ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::rule10,   ECrossoverDrag::tweeter,
        ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard, ECrossoverDrag::standard,
    };
    // The crossover cap in Hz (0: off) for filters of drag rule 5, applied by
    // CopyFrom and by loading an archive. Null: no cap.
    int (*crossoverCapHz)() = nullptr;

    const SEqBuilderData* builders = &DefaultEqBuilderData();
    // A band record read from the device sets the frequency as a user edit
    // would (the device frequency follows by the rule of SetFreq).
    BOOL unpackBandFreqByUser = FALSE;

    // The line's connection state copied into dirty words; null: line A's.
    const std::atomic<int>* deviceConnected = nullptr;
    // A peaking band names its mode: kind text "GEQ" in GEQ mode, and the
    // label "PEQ "/"GEQ " + frequency + Q (line A's GEQ label is the gain).
    BOOL labelsNameEqMode = FALSE;
    // A crossover's label is its frequency even while it is off.
    BOOL crossoverLabelWhenOff = FALSE;
    // Any downward move of the set frequency reaches the device at once
    // (line A: within an octave for bands, never for crossovers).
    BOOL deviceFollowsDownAtOnce = FALSE;
};

// Crossover slopes coded 0..6 for 12..48 dB/Oct and 7 for off (line A:
// 1..7 and 8), the two-entry slope set drawing its code 1 as 24 dB/Oct, with
// their texts; shelf slopes 0 and 1 only. Codes beyond get an empty text and
// a flat curve. The second line-A editor and line B code their slopes so.
void SetZeroBasedSlopeCoding(SFilterProfile& profile);

// The profile new filters and equalisers take. Set once at start-up by an
// editor that differs (before any model object is built); tests may pass a
// profile to the objects directly instead.
const SFilterProfile& GetFilterProfile();
void SetFilterProfile(const SFilterProfile* profile);
