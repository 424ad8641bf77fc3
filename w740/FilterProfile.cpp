/*
 * Builds the crossover tables and the filter constants once each, on first use. The filter profile
 * keeps the tables' address, so both live as statics.
 */
#include "w740/FilterProfile.h"

namespace w740 {

const SCrossoverTables& W740CrossoverTables()
{
    static const SCrossoverTables tables = [] {
        SCrossoverTables t = DefaultCrossoverTables();
        // The rest of the table keeps the default values; this one cell differs.
        t.butterworthHigh[6][0] = 0.98039126;
        return t;
    }();
    return tables;
}

const SFilterProfile& W740FilterProfile()
{
    static const SFilterProfile profile = [] {
        SFilterProfile p;
        p.defaultBandwidth = 1.2;
        p.defaultSlope = 2;
        p.defaultGeqMode = 1;
        p.resetBandwidth = 1.17;
        p.resetMakesPeaking = FALSE;
        p.slopeZeroBesselToButterworth = FALSE;
        SetZeroBasedSlopeCoding(p);
        // The Bessel curves of slope rows 3..6 (orders 5..8) are drawn with
        // other rows, the high-pass and the low-pass differently.
        const int highRow[7] = {0, 1, 2, 5, 6, 3, 4};
        const int lowRow[7] = {0, 1, 2, 6, 5, 3, 4};
        // Both maps are indexed by order, which is row + 2: order 5 (row 3) takes 5 + 2 = 7 for
        // the high-pass and 6 + 2 = 8 for the low-pass.
        for (int row = 0; row < 7; ++row) {
            p.besselHighOrderMap[row + 2] = highRow[row] + 2;
            p.besselLowOrderMap[row + 2] = lowRow[row] + 2;
        }
        p.crossoverTables = &W740CrossoverTables();
        return p;
    }();
    return profile;
}

}  // namespace w740
