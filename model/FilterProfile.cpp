/*
 * Supplies the constants the filter model draws with: crossover section tables, equaliser band
 * tables, a second slope coding and the profile in force. The two table functions build their data
 * on first call and hand out references to statics, so a profile's member initialisers can take
 * those addresses whenever a profile is constructed. The profile in force is one plain pointer
 * shared by the program, with no locking around it.
 */
#include "model/FilterProfile.h"

#include <cstring>

#include "model/Conversions.h"

// Each non-zero cell is the damping of one section. The response code forms alpha = sin(w0) *
// cell, so a cell equals 1/(2Q). In odd orders column 0 is the first order section: Butterworth
// order 3, {1, 0.5}, is a first order section followed by a second order one with Q 1.
const SCrossoverTables& DefaultCrossoverTables()
{
    static const SCrossoverTables tables = [] {
        SCrossoverTables t = {
            // Linkwitz-Riley
            {
                {1},
                {1, 0.70422535211},
                {0.70422535211, 0.70422535211},
                {1, 0.62, 0.62},
                {1, 0.5, 0.5},
                {1, 0.453134315, 0.92592592593, 0.453134315},
                {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
            },
            // Butterworth, high-pass
            {
                {0.70422535},
                {1, 0.5},
                {0.92592593, 0.38167939},
                {1, 0.8064616129, 0.3086417953},
                {0.96153846, 0.70422535211, 0.2590673575},
                {1, 0.90909090909, 0.625, 0.2222222222},
                {0.98039216, 0.83333333, 0.55555556, 0.1953125},
            },
            // Butterworth, low-pass: this editor uses the high-pass values (below)
            {},
            // Bessel high-pass
            {
                {0.70422535},
                {0.756, 0.72463768},
                {0.96153846, 0.61728395},
                {0.6656, 0.8928571428, 0.54347826},
                {0.980392156, 0.819672131, 0.490196},
                {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
                {0.98039216, 0.89285714, 0.70422535, 0.40650406},
            },
            {1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442, 1.5554981442, 1.5554981442, 1.679120141},
            // Bessel low-pass, p
            {
                {1},
                {0.5693712514, 0.430628846},
                {0.369, 0.6278294896},
                {0.6656, 1.1402, 0.6216},
                {1.2217, 0.9686, 0.5131},
                {0.5937, 1.0944, 0.8304, 0.4332},
                {0.117235677, 0.226516664, 0.3067559, 0.3494916166},
            },
            // Bessel low-pass, q
            {
                {0.3333333333},
                {0.154812441, 0},
                {0.087858766, 0.109408},
                {0, 0.4128, 0.3245},
                {0.3887, 0.3505, 0.2756},
                {0, 0.3395, 0.3011, 0.2381},
                {0.02064747, 0.0259273886, 0.0294683265, 0.031272257},
            },
            {1.3616541287, 1.75567236868, 2.1139176749, 1, 1, 1, 3.17961723751},
        };
        // The response code skips cells that are 0, so without this copy a Butterworth low-pass
        // would be drawn flat.
        std::memcpy(t.butterworthLow, t.butterworthHigh, sizeof t.butterworthLow);
        return t;
    }();
    return tables;
}

const SEqBuilderData& DefaultEqBuilderData()
{
    // The music bands take the microphone table's 15 frequencies, then the
    // output table's from band 15 on.
    static const auto musicHz = [] {
        // The array sits in a struct so that the lambda can return it by value. The static result
        // then keeps the pointer in the builder data valid.
        struct { int hz[31]; } t = {};
        for (int i = 0; i < 31; ++i)
            t.hz[i] = i <= 14 ? g_eqFreqTableB[i] : g_eqFreqTableA[i];
        return t;
    }();
    // Positional, in the member order of SEqBuilderData. After the effect table come 3 bands, drag
    // rule 8 and slope set 1; the closing 12 is the output low-pass drag rule.
    static const SEqBuilderData data = {
        g_eqFreqTableB, 15, musicHz.hz, 31, FALSE, g_effectEqFreqTable, 3, 8, 1, g_eqFreqTableA, 31, 12,
    };
    return data;
}

void SetZeroBasedSlopeCoding(SFilterProfile& p)
{
    p.slopeOffCode = 7;
    // Filter order per code; set 1 has 12 and 24 dB/Oct only.
    const int orders[2][7] = {{2, 3, 4, 5, 6, 7, 8}, {2, 4, 4, 5, 6, 7, 8}};
    const char* texts[2][8] = {
        {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"},
        {"12dB/Oct", "24dB/Oct"},
    };
    for (int set = 0; set < 2; ++set) {
        // Runs over all 16 codes so that nothing of the one-based defaults survives, such as "OFF"
        // at code 8. The comparisons also keep the index inside the shorter local arrays. In set
        // 1, code 1 gives order 4 and "24dB/Oct", while code 2 still gives order 4 but no text.
        for (int code = 0; code < 16; ++code) {
            p.slopeOrder[set][code] = code < 7 ? orders[set][code] : 0;
            p.slopeTexts[set][code] = code < 8 ? texts[set][code] : nullptr;
        }
    }
    p.shelfSlopeTexts[0] = "6dB/Oct";
    p.shelfSlopeTexts[1] = "12dB/Oct";
    p.shelfSlopeTexts[2] = nullptr;
    p.shelfSlopeTexts[3] = nullptr;
}

namespace {
const SFilterProfile* g_pFilterProfile = nullptr;
}

const SFilterProfile& GetFilterProfile()
{
    static const SFilterProfile lineDefault;
    return g_pFilterProfile ? *g_pFilterProfile : lineDefault;
}

void SetFilterProfile(const SFilterProfile* profile)
{
    // Only the pointer is kept, so the profile must outlive its use; null brings back the built-in
    // defaults.
    g_pFilterProfile = profile;
}
