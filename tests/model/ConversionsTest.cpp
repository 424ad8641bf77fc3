/*
 * Pins the numeric and text conversions of the model to literal results: table lookups, the
 * frequency and gain axes of the plots, delay stepping by distance, and fixed-size text fields.
 * Most tests feed rows of inputs to one function, with values on both sides of a rounding boundary
 * or past the ends of the range. There is no fixture, so the tests that change the process-wide
 * language flag or stored presets put them back in their own bodies.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/Conversions.h"
#include "model/ModelProfile.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

TEST(Conversions, TablesHoldTheirDefiningValues)
{
    EXPECT_DOUBLE_EQ(g_freqTable[0], 19.7);
    EXPECT_DOUBLE_EQ(g_freqTable[136], 1000);
    EXPECT_DOUBLE_EQ(g_freqTable[240], 20000);
    for (int i = 1; i < kFreqPoints; ++i)
        EXPECT_LT(g_freqTable[i - 1], g_freqTable[i]) << i;

    const struct { int i; double q; } qs[] = {{0, 28.852}, {1, 24.043}, {52, 2.515}, {100, 1.344}, {295, 0.404}};
    for (const auto& c : qs)
        EXPECT_DOUBLE_EQ(g_qTable[c.i], c.q) << c.i;
    for (int i = 1; i < kQTableSize; ++i)
        EXPECT_GT(g_qTable[i - 1], g_qTable[i]) << i;

    EXPECT_EQ(g_eqFreqTableA[0], 31);
    EXPECT_EQ(g_eqFreqTableA[30], 20000);
    EXPECT_EQ(g_eqFreqTableB[14], 20000);
    EXPECT_EQ(g_effectEqFreqTable[1], 1000);
    // One delay step is 1/48 ms, the unit of the distance stepping tested further down.
    EXPECT_DOUBLE_EQ(g_msPerDelayStep * 48, 1.0);
}

TEST(Conversions, Snapping)
{
    // 1014 and 1015 straddle the point where the index moves from 136 to 137, as 19.99 and 20.0 do
    // for 0 and 1. Input outside the table takes the nearer end.
    const struct { double hz; int index; } freqs[] = {
        {1000, 136}, {1014, 136}, {1015, 137}, {10, 0}, {19.7, 0}, {30000, 240}, {20000, 240}, {20.0, 1}, {19.99, 0},
    };
    for (const auto& c : freqs)
        EXPECT_EQ(FindFreqIndex(c.hz), c.index) << c.hz;

    // The Q search does not take the nearest entry: 28.0 lies closer to 28.852 but gives index 1
    // (24.043), the first entry not above it. Below the last entry, the last index is returned.
    const struct { double q; int index; } qs[] = {{100, 0}, {0.1, 295}, {1.344, 100}, {1.3445, 100}, {28.852, 0}, {28.0, 1}};
    for (const auto& c : qs)
        EXPECT_EQ(FindQIndex(c.q), c.index) << c.q;

    // Codes such as 11, 16, 21 and 26 are kept and anything above 191 ends at 191. The mapping is
    // not monotone (20 gives 26, 21 stays 21), so plain nearest rounding would fail these rows.
    const struct { int in, out; } ratios[] = {
        {0, 0}, {11, 11}, {12, 16}, {15, 16}, {16, 16}, {19, 16}, {20, 26}, {21, 21}, {22, 26}, {25, 26}, {26, 26}, {191, 191}, {195, 191}, {250, 191},
    };
    for (const auto& c : ratios)
        EXPECT_EQ(SnapRatioStep(c.in), c.out) << c.in;
}

TEST(Conversions, GraphMapping)
{
    // The axis spans three decades from 20 Hz, each width div 3 pixels wide. At width 300, 200 Hz
    // is one decade up, so x is 100; 15 Hz gives 100 * log10(0.75) = -12.49, cut to -12.
    for (int w : {3, 100, 300, 601})
        EXPECT_EQ(FreqToX(20, w), 0) << w;
    EXPECT_EQ(FreqToX(200, 300), 100);
    EXPECT_EQ(FreqToX(2000, 300), 200);
    EXPECT_DOUBLE_EQ(FreqToXF(200, 302), 100.0); // 302 div 3 = 100
    EXPECT_EQ(FreqToX(15, 300), -12);           // toward zero

    EXPECT_EQ(XToFreq(-5, 300), 20);
    EXPECT_EQ(XToFreq(0, 300), 20);
    EXPECT_EQ(XToFreq(100, 300), 200);
    EXPECT_EQ(XToFreq(301, 300), 20000);
    EXPECT_EQ(XToFreq(1000, 300), 20000);

    // The height covers +12 dB at the top to -12 dB at the bottom, so 240 pixels make 10 per dB.
    EXPECT_EQ(GainToY(12, 240), 0);
    EXPECT_EQ(GainToY(0, 240), 120);
    EXPECT_EQ(GainToY(-12, 240), 240);
    EXPECT_EQ(GainToY(0.04, 240), 120); // 119.6 rounds to 120
    EXPECT_DOUBLE_EQ(GainToYF(0.05, 240), 119.5);

    EXPECT_DOUBLE_EQ(YToGain(0, 240), 12.0);
    EXPECT_DOUBLE_EQ(YToGain(120, 240), 0.0);
    EXPECT_DOUBLE_EQ(YToGain(240, 240), -12.0);
    EXPECT_DOUBLE_EQ(YToGain(1, 240), 11.9);
    EXPECT_DOUBLE_EQ(YToGain(100, 230), 1.6); // 1.5652 -> 1.6
    EXPECT_DOUBLE_EQ(YToGain(130, 230), -1.6);
}

// The columns the plots share are the mapping's own, to the bit, for every
// grid frequency on every plot width up to past the widest graph.
TEST(Conversions, GridColumnsAreTheMappingsToTheBit)
{
    for (int w = -6; w <= 1400; ++w) {
        const CFreqColumns columns(w);
        int differing = 0;
        for (int i = 0; i < kFreqPoints; ++i) {
            const double xf = FreqToXF(g_freqTable[i], w);
            // Comparing bit patterns also tells 0.0 from -0.0, which a plain == would let pass.
            differing += std::bit_cast<std::uint64_t>(columns.XF(i)) != std::bit_cast<std::uint64_t>(xf);
            differing += columns.X(i) != FreqToX(g_freqTable[i], w);
        }
        EXPECT_EQ(differing, 0) << "width " << w;
    }
}

namespace {
std::vector<int> WalkUp(int (*stepper)(int, int), int count)
{
    std::vector<int> steps;
    int s = 0;
    for (int i = 0; i < count; ++i) {
        s = stepper(s, +1);
        steps.push_back(s);
    }
    return steps;
}
} // namespace

TEST(Conversions, DelayStepsAsDistance)
{
    EXPECT_EQ(StepDelayByCentimetre(0, +1), 1);
    EXPECT_EQ(StepDelayByCentimetre(0, -1), 0);
    EXPECT_EQ(StepDelayByCentimetre(259, +1), 259);
    EXPECT_EQ(StepDelayByCentimetre(258, +1), 259);
    // Step 2 is 1.44 cm, so a step is 0.72 cm. Each move goes on until the rounded centimetre
    // changes: step 2 still rounds to 1 cm, so the walk goes from 1 to 3 (2.16 cm). Steps 6, 9 and
    // 13 are passed over likewise.
    EXPECT_EQ(WalkUp(StepDelayByCentimetre, 10), (std::vector<int>{1, 3, 4, 5, 7, 8, 10, 11, 12, 14}));
    EXPECT_EQ(StepDelayByCentimetre(3, -1), 2); // 2 cm -> 1 cm at step 2 (1.44)
    EXPECT_EQ(StepDelayByCentimetre(1, -1), 0);

    // An inch is about 3.5 steps, so the walk alternates moves of 4 and 3.
    EXPECT_EQ(WalkUp(StepDelayByInch, 7), (std::vector<int>{4, 7, 11, 14, 18, 21, 25}));
    EXPECT_EQ(StepDelayByInch(4, -1), 0);
    EXPECT_EQ(StepDelayByInch(0, -1), 0);
    // A start at the limit is kept, although a walk from 0 stops at 257.
    EXPECT_EQ(StepDelayByInch(259, +1), 259);

    // Upward walks end at the limit, or by inch at the last whole inch
    // below it (73 in = step 257), and stay there.
    int s = 0;
    for (int i = 0; i < 400; ++i)
        s = StepDelayByCentimetre(s, +1);
    EXPECT_EQ(s, 259);
    s = 0;
    for (int i = 0; i < 400; ++i)
        s = StepDelayByInch(s, +1);
    EXPECT_EQ(s, 257);
}

TEST(Conversions, TextFields)
{
    BYTE field[8];
    std::memset(field, 0x55, sizeof field);
    EXPECT_TRUE(TextToField(field, 8, "1234567"));
    EXPECT_EQ(std::memcmp(field, "1234567\0", 8), 0);

    EXPECT_FALSE(TextToField(field, 8, "12345678")); // field keeps its bytes
    EXPECT_EQ(std::memcmp(field, "1234567\0", 8), 0);

    EXPECT_TRUE(TextToField(field, "ab", 8));
    EXPECT_EQ(std::memcmp(field, "ab\0\0\0\0\0\0", 8), 0);

    // Chinese characters count two GBK bytes each.
    EXPECT_TRUE(TextToField(field, 8, "低频低"));
    EXPECT_EQ(CharsToText(field, 8), "低频低");
    EXPECT_FALSE(TextToField(field, 8, "低频低频"));

    // Reading stops at the first zero, so the x bytes are ignored, and spaces on both sides are
    // trimmed.
    const BYTE padded[16] = {' ', ' ', 'A', 'B', ' ', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(FieldToText(padded, 16), "AB");
    const BYTE full[16] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'};
    EXPECT_EQ(FieldToText(full, 16), "ABCDEFGHIJKLMNO"); // never the last byte
    const BYTE eight[8] = {'M', 'u', 's', 'i', 'c', ' ', '1', '2'};
    EXPECT_EQ(CharsToText(eight, 8), "Music 12");
    const BYTE spaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0};
    EXPECT_EQ(FieldToText(spaces, 16), "");

    EXPECT_TRUE(IsBlankText("  \t "));
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_FALSE(IsBlankText(" a "));

    g_chineseUi = 0;
    EXPECT_EQ(CharLenErrorText(), "Char len error!");
    g_chineseUi = 1;
    EXPECT_EQ(CharLenErrorText(), "字符长度错误!");
    g_chineseUi = 0;
}

TEST(Conversions, PresetNameUsedComparesOtherStoredPresets)
{
    SPresetImage saved[kStoredPresetCount];
    std::memcpy(saved, g_machinePresets, sizeof saved);
    // Blank names everywhere leave slot 2 as the sole possible match.
    for (auto& p : g_machinePresets)
        std::memset(p.name, ' ', kPresetNameSize);
    std::memcpy(g_machinePresets[2].name, "Party  room  XY", 15);

    const BYTE name[] = "Party  room  ZZ";
    // The names agree in their first 13 bytes, so a 13-byte comparison matches and a 15-byte one
    // does not.
    EXPECT_TRUE(IsPresetNameUsed(0, name, TRUE, 13));
    EXPECT_FALSE(IsPresetNameUsed(2, name, TRUE, 13)); // its own slot is skipped
    EXPECT_FALSE(IsPresetNameUsed(0, name, TRUE, 15)); // differs in byte 14
    EXPECT_FALSE(IsPresetNameUsed(0, name, FALSE, 13));
    std::memcpy(g_machinePresets, saved, sizeof saved);
}

TEST(Conversions, DegenerateArgumentsStayDefined)
{
    // Here width div 3 is 0, so a decade has no pixels to divide by.
    EXPECT_EQ(XToFreq(10, 2), 20000); // plot narrower than three pixels
    EXPECT_EQ(XToFreq(-10, 0), 20);
    EXPECT_EQ(FreqToX(100, 2), 0);
    EXPECT_LT(FreqToX(0, 300), -1000); // far left, not undefined
    EXPECT_DOUBLE_EQ(YToGain(5, 0), 0.0);
    EXPECT_EQ(StepDelayByCentimetre(100000, +1), 259);
    EXPECT_EQ(StepDelayByInch(-5, +1), 4);
    EXPECT_EQ(StepDelayByCentimetre(10, 0), 10);
}
