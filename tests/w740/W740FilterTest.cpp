// The second line-A editor's filter: slope texts, the high-pass and low-pass
// curves against an evaluator of its own written from the crossover rules,
// the constructor's and the reset's values, and slope codes beyond the
// tables.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "tests/w740/W740Fixture.h"
#include "w740/FilterProfile.h"

namespace w740test {

using W740Filter = W740Fixture;

// Checks that the text depends on both code and list, while the stored code depends on neither:
// code 1 reads 18dB/Oct in list 0 and 24dB/Oct in list 1. A code without an entry gives an empty
// text and is still kept.
TEST_F(W740Filter, SlopeAndShelfTexts)
{
    // Per code 0..8 and 255: slope lists 0, 1 and 2, then the shelf text.
    struct Row {
        int code;
        const char *list0, *list1, *list2, *shelf;
    };
    const Row rows[] = {
        {0, "12dB/Oct", "12dB/Oct", "", "6dB/Oct"},
        {1, "18dB/Oct", "24dB/Oct", "", "12dB/Oct"},
        {2, "24dB/Oct", "", "", ""},
        {3, "30dB/Oct", "", "", ""},
        {4, "36dB/Oct", "", "", ""},
        {5, "42dB/Oct", "", "", ""},
        {6, "48dB/Oct", "", "", ""},
        {7, "OFF", "", "", ""},
        {8, "", "", "", ""},
        {255, "", "", "", ""},
    };
    for (const Row& r : rows) {
        CFilter f;
        f.SetSlope(r.code, FALSE);
        EXPECT_EQ(f.GetSlope(), r.code);  // stored as it came
        const char* byList[3] = {r.list0, r.list1, r.list2};
        for (int list = 0; list < 3; ++list) {
            // Switching the list on the same filter must be enough to change the text, without
            // setting the slope again.
            f.SetSlopeSet(list);
            EXPECT_EQ(f.FormatSlopeText(), CString(byList[list])) << "code " << r.code << " list " << list;
        }
        // List 2 is still selected here, and its slope texts are all empty, so the shelf text is
        // shown to be independent of the list.
        EXPECT_EQ(f.FormatShelfSlopeText(), CString(r.shelf)) << "code " << r.code;
    }
}

// ---------------------------------------------------------------- the curves, evaluated here

// Section values by slope row s (order s + 2), as the crossover rules give
// them; 0 is a pass-through section.
const double kLinkwitzRileyRows[7][4] = {
    {1},
    {1, 0.70422535211},
    {0.70422535211, 0.70422535211},
    {1, 0.62, 0.62},
    {1, 0.5, 0.5},
    {1, 0.453134315, 0.92592592593, 0.453134315},
    {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
};
// Row 6 starts with 0.98039126 for the high-pass, 0.98039216 for the low-pass.
const double kButterworthRows[7][4] = {
    {0.70422535},
    {1, 0.5},
    {0.92592593, 0.38167939},
    {1, 0.8064616129, 0.3086417953},
    {0.96153846, 0.70422535211, 0.2590673575},
    {1, 0.90909090909, 0.625, 0.2222222222},
    {0, 0.83333333, 0.55555556, 0.1953125},
};
// Used in place of the 0 that opens row 6 above. That 0 would otherwise drop the section.
const double kButterworthHighFirst6 = 0.98039126;
const double kButterworthLowFirst6 = 0.98039216;
// The same layout as the two tables above: odd rows open with the value of a first-order section.
// The low-pass needs a table of pairs instead, further down.
const double kBesselHigh[7][4] = {
    {0.70422535},
    {0.756, 0.72463768},
    {0.96153846, 0.61728395},
    {0.6656, 0.8928571428, 0.54347826},
    {0.980392156, 0.819672131, 0.490196},
    {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
    {0.98039216, 0.89285714, 0.70422535, 0.40650406},
};
// Divides the cutoff before the sections are computed, by row. Example: row 0 at 1000 Hz is
// evaluated at 1000 / 1.2683112435, about 788.45 Hz.
const double kBesselHighK[7] = {1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442,
                                1.5554981442, 1.5554981442, 1.679120141};
// Bessel low-pass sections (a, b): b s^2 + a s + 1.
const double kBesselLow[7][4][2] = {
    {{1, 0.3333333333}},
    {{0.5693712514, 0.154812441}, {0.430628846, 0}},
    {{0.369, 0.087858766}, {0.6278294896, 0.109408}},
    {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}},
    {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}},
    {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}},
    {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265}, {0.3494916166, 0.031272257}},
};
// The low-pass counterpart, also a divisor by row; rows 3 to 5 leave the frequency as it is.
const double kBesselLowK[7] = {1.3616541287, 1.75567236868, 2.1139176749, 1.0, 1.0, 1.0, 3.17961723751};

// These numbers go straight into SetDesign and are compared with GetDesign, so they must stay
// equal to the filter's own design codes.
enum { kLinkwitzRiley = 0, kBessel = 1, kButterworth = 2 };

// The slope row of a code: list 1 draws code 1 as row 2; Bessel rows 3..6
// are drawn with others.
int SlopeRow(bool highPass, int design, int code, int list)
{
    // The list is applied first, and its result, row 2, lies below the Bessel exchange. Codes must
    // be 0 to 6, as the exchange tables have four entries: for Bessel, code 4 gives row 6 as a
    // high-pass (high[1]) and row 5 as a low-pass (low[1]).
    int s = list == 1 && code == 1 ? 2 : code;
    if (design == kBessel && s >= 3) {
        const int high[4] = {5, 6, 3, 4}, low[4] = {6, 5, 3, 4};
        s = highPass ? high[s - 3] : low[s - 3];
    }
    return s;
}

// One section as a ratio of polynomials in the delay, b over a, not yet divided by a0. The
// defaults pass the signal unchanged.
struct SCoefficients {
    double a0 = 1, a1 = 0, a2 = 0, b0 = 1, b1 = 0, b2 = 0;
};

// Expected divides by a0, so an exact zero is replaced with a tiny value.
double NonZero(double a0)
{
    return a0 == 0 ? 1e-10 : a0;
}

// Turns one slope row into its digital sections. Bessel low-passes come from (a, b) pairs; all
// other curves come from one value per section, using the usual sine and cosine formulas. s is a
// row from SlopeRow, not a slope code, and must be 0 to 6.
std::vector<SCoefficients> Sections(bool highPass, int design, int s, double hz, double butterworthFirst6)
{
    std::vector<SCoefficients> out;
    if (design == kBessel && !highPass) {
        // 6.544985e-05 is 2 pi / 96000, so 1000 Hz becomes about 0.06545 radians per sample. Half
        // of that goes into the tangent, as the bilinear transform asks.
        const double t = std::tan(hz / kBesselLowK[s] * 6.544985e-05 / 2), t2 = t * t;
        for (const auto& ab : kBesselLow[s]) {
            const double a = ab[0], b = ab[1];
            // Substituting s = (z - 1) / (t (z + 1)) into b s^2 + a s + 1 and clearing the
            // fraction gives these three denominator terms. With b = 0 a factor z + 1 cancels
            // against the numerator, which leaves a first-order section. Unfilled pairs have a = 0
            // and are skipped.
            if (a != 0)
                out.push_back({a * t + t2 + b, 2 * t2 - 2 * b, t2 - a * t + b, t2, 2 * t2, t2});
        }
        return out;
    }
    double d[4];
    const double(&row)[4] =
        design == kLinkwitzRiley ? kLinkwitzRileyRows[s] : design == kBessel ? kBesselHigh[s] : kButterworthRows[s];
    // Copied because the first value may be replaced below, and the tables are constant.
    for (int k = 0; k < 4; ++k)
        d[k] = row[k];
    if (design == kButterworth && s == 6)
        d[0] = butterworthFirst6;
    const double f = design == kBessel ? hz / kBesselHighK[s] : hz;
    const double w0 = f * 6.544985e-05, c = std::cos(w0), sn = std::sin(w0), t = std::tan(w0 / 2);
    for (int k = 0; k < 4; ++k) {
        // Rows shorter than four values are filled up with zeros, which must add no section.
        if (d[k] == 0)
            continue;
        SCoefficients x;
        // An odd row has an odd order, s + 2, so one section must be first-order: row 3 is order 5
        // = 1 + 2 + 2. Just the first value is used this way. The high-pass is s / (s + d) and the
        // low-pass 1 / (d s + 1), so d moves their corners in opposite directions.
        if (k == 0 && s % 2 == 1) {
            if (highPass)
                x = {NonZero(d[0] * t + 1), d[0] * t - 1, 0, 1, -1, 0};
            else
                x = {NonZero(t + d[0]), t - d[0], 0, t, t, 0};
        } else {
            // alpha is normally sin(w0) / (2Q), so the table value is 1 / (2Q): 1 means Q = 0.5,
            // and 0.70422535 means Q = 0.71.
            const double alpha = sn * d[k];
            const double b0 = highPass ? (1 + c) * 0.5 : (1 - c) * 0.5;
            // The sign of the middle term sets where the section blocks: -2 * b0 gives zero gain
            // at 0 Hz, +2 * b0 gives it at half the sampling rate.
            x = {NonZero(1 + alpha), -2 * c, 1 - alpha, b0, highPass ? -2 * b0 : 2 * b0, b0};
        }
        out.push_back(x);
    }
    return out;
}

// Level in dB at each point of g_freqTable for the given row. The sections run in series, so their
// gains multiply and their decibels add. A last argument of 0 selects the first Butterworth value
// that belongs to the kind of filter; the tests pass the other one to show that it matters.
std::vector<double> Expected(bool highPass, int design, int s, double hz, double butterworthFirst6 = 0)
{
    if (butterworthFirst6 == 0)
        butterworthFirst6 = highPass ? kButterworthHighFirst6 : kButterworthLowFirst6;
    const std::vector<SCoefficients> sections = Sections(highPass, design, s, hz, butterworthFirst6);
    std::vector<double> levels;
    for (int i = 0; i < CFilter::kResponsePoints; ++i) {
        const double w = 6.2831852 * g_freqTable[i] / 96000, cw = std::cos(w), sw = std::sin(w);
        double sum = 0;
        for (SCoefficients x : sections) {
            const double b0 = x.b0 / x.a0, b1 = x.b1 / x.a0, b2 = x.b2 / x.a0, a1 = x.a1 / x.a0, a2 = x.a2 / x.a0;
            // Numerator and denominator are both multiplied by e^(jw), which leaves their ratio
            // alone and makes the terms symmetric: b0 and b2 share the cosine, and their sines
            // subtract.
            const double nr = b0 * cw + b1 + b2 * cw, ni = b0 * sw - b2 * sw;
            const double dr = cw + a1 + a2 * cw, di = sw - a2 * sw;
            sum += 20 * std::log10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
        }
        levels.push_back(sum);
    }
    return levels;
}

// Builds a filter through its public setters. The tests read the curve straight afterwards, so the
// setters themselves must have brought it up to date.
std::unique_ptr<CFilter> Crossover(bool highPass, int design, int code, int hz, int list = 0)
{
    auto f = std::make_unique<CFilter>();
    f->SetKind(highPass ? CFilter::kindHighPass : CFilter::kindLowPass);
    f->SetEqBand(0);
    f->SetFreq(hz, FALSE);
    f->SetSlopeSet(list);
    f->SetDesign(design, FALSE);
    f->SetSlope(code, FALSE);
    return f;
}

// The largest gap in dB at any point. expected must hold at least kResponsePoints values.
double LargestDifference(const CFilter& f, const std::vector<double>& expected)
{
    double worst = 0;
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        worst = std::max(worst, std::fabs(f.GetResponse()[i] - expected[i]));
    return worst;
}

// Compares with exactly 0.0, so a curve that merely comes close to 0 dB in its pass band doesn't
// count as flat.
bool IsFlat(const CFilter& f)
{
    for (int i = 0; i < CFilter::kResponsePoints; ++i) {
        if (f.GetResponse()[i] != 0.0)
            return false;
    }
    return true;
}

TEST_F(W740Filter, CrossoverCurvesFollowTheirRows)
{
    for (bool high : {true, false}) {
        for (int design : {kLinkwitzRiley, kBessel, kButterworth}) {
            for (int code = 0; code <= 6; ++code) {
                for (int hz : {100, 1000, 10000}) {
                    const auto f = Crossover(high, design, code, hz);
                    // All three designs, seven codes and both kinds at a low, a middle and a high
                    // frequency. The tolerance of 1e-9 dB leaves room for rounding but not for a
                    // different row or constant.
                    EXPECT_LT(LargestDifference(*f, Expected(high, design, SlopeRow(high, design, code, 0), hz)), 1e-9)
                        << (high ? "high" : "low") << "-pass design " << design << " code " << code << " at " << hz;
                    EXPECT_EQ(f->GetDesign(), design);  // no slope changes the design
                }
            }
        }
    }
    // Rows chosen: a 30 dB/Oct Bessel high-pass is drawn with row 5 (7th
    // order), a low-pass with row 6; Butterworth keeps row 3.
    struct Row {
        bool high;
        int design, code, list, row;
    };
    const Row rows[] = {
        {true, kBessel, 3, 0, 5},
        {false, kBessel, 3, 0, 6},
        {true, kButterworth, 3, 0, 3},
        {false, kButterworth, 3, 0, 3},
        {true, kLinkwitzRiley, 1, 1, 2},  // list 1: code 1 is 24 dB/Oct
        {false, kButterworth, 1, 1, 2},
    };
    // These rows are written out and not taken from SlopeRow, so a mistake in that helper can't
    // hide here.
    for (const Row& r : rows) {
        const auto f = Crossover(r.high, r.design, r.code, 1000, r.list);
        EXPECT_LT(LargestDifference(*f, Expected(r.high, r.design, r.row, 1000)), 1e-9) << r.design << "/" << r.code;
    }
    const auto list1 = Crossover(true, kButterworth, 1, 1000, 1);
    const auto list0 = Crossover(true, kButterworth, 2, 1000, 0);
    // Both settings mean 24 dB/Oct and must use the same row, so the curves have to be identical
    // to the last bit, not just close.
    EXPECT_EQ(LargestDifference(*list1, std::vector<double>(list0->GetResponse(), list0->GetResponse() + 241)), 0.0);

    // The 48 dB/Oct Butterworth pair: each filter has its own first value.
    const auto high6 = Crossover(true, kButterworth, 6, 1000);
    const auto low6 = Crossover(false, kButterworth, 6, 1000);
    // The two first values differ by 9e-7, yet swapping them must move the curve by more than 1e-7
    // dB, a hundred times the tolerance used above.
    EXPECT_GT(LargestDifference(*high6, Expected(true, kButterworth, 6, 1000, kButterworthLowFirst6)), 1e-7);
    EXPECT_GT(LargestDifference(*low6, Expected(false, kButterworth, 6, 1000, kButterworthHighFirst6)), 1e-7);
}

TEST_F(W740Filter, OffEndsAndUnknownCodesAreFlat)
{
    struct Row {
        bool high;
        int code, hz;
        bool flat;
    };
    // The crossover is off at the end of its range: a high-pass at 20 Hz, a low-pass at 20000 Hz.
    // One hertz inside, at 21 and 19999, it is drawn. Codes from 7 up are flat at any of the
    // frequencies tried here.
    const Row rows[] = {
        {true, 3, 20, true},       {false, 3, 20000, true},   {true, 7, 1000, true},  {false, 7, 1000, true},
        {true, 8, 1000, true},     {false, 15, 1000, true},   {true, 16, 1000, true}, {false, 255, 1000, true},
        {true, 0, 21, false},      {false, 0, 19999, false},
    };
    for (const Row& r : rows) {
        for (int design : {kLinkwitzRiley, kBessel, kButterworth}) {
            const auto f = Crossover(r.high, design, r.code, r.hz);
            EXPECT_EQ(IsFlat(*f), r.flat) << r.code << " at " << r.hz << " design " << design;
            // A flat curve doesn't alter the setting: even 255 is read back unchanged.
            EXPECT_EQ(f->GetSlope(), r.code);
            if (!r.flat) {
                // Reached just with code 0, which lies within the range that SlopeRow and the
                // tables accept.
                const int row = SlopeRow(r.high, design, r.code, 0);
                EXPECT_LT(LargestDifference(*f, Expected(r.high, design, row, r.hz)), 1e-9);
            }
        }
    }
}

TEST_F(W740Filter, NewAndResetFiltersKeepTheirKindAndSlope)
{
    CFilter f;
    EXPECT_EQ(&f.GetProfile(), &w740::W740FilterProfile());  // the profile in force
    EXPECT_DOUBLE_EQ(f.GetBandwidth(), 1.2);
    EXPECT_EQ(f.GetSlope(), 2);
    EXPECT_EQ(f.GetGeqMode(), 1);
    EXPECT_EQ(f.GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(f.GetFreq(), 1000);
    CKTVEQ eq;
    // The mode must also hold for bands that an equalizer builds, not just for a filter made on
    // its own.
    eq.BuildOutputEq(30, 32, 8, 20, 20000);
    EXPECT_EQ(eq[0]->GetGeqMode(), 1);

    // A Bessel crossover set to 12 dB/Oct stays Bessel.
    const auto bessel = Crossover(true, kBessel, 3, 1000);
    bessel->SetSlope(0, TRUE);
    EXPECT_EQ(bessel->GetDesign(), kBessel);

    CFilter shelf;
    shelf.SetKindAndShelfSlope(4);  // high shelf, 12 dB/Oct
    // Frequency and gain are moved away from their reset values first, so the checks below prove
    // that ResetBand put them back.
    shelf.SetFreq(5000, FALSE);
    shelf.SetGain(6.0);
    shelf.ResetBand(1000);
    EXPECT_EQ(shelf.GetKind(), CFilter::kindHighShelf);
    // Code 1 is the shelf's own slope; a new filter has 2, so the reset is shown not to fall back
    // to the constructor's value.
    EXPECT_EQ(shelf.GetSlope(), 1);
    EXPECT_EQ(shelf.GetFreq(), 1000);
    EXPECT_EQ(shelf.GetDeviceFreq(), 1000);
    EXPECT_DOUBLE_EQ(shelf.GetGain(), 0.0);
    EXPECT_EQ(shelf.GetBypassFlag(), 1);
    // The reset bandwidth differs from the 1.2 of a new filter, so the two must not be merged into
    // one constant.
    EXPECT_DOUBLE_EQ(shelf.GetBandwidth(), 1.17);
    EXPECT_TRUE(IsFlat(shelf));
}

}  // namespace w740test
