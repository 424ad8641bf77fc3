/*
 * Checks the start state of the in-memory preset and system image, then the logic that works on it
 * or beside it: the tweeter crossover clamp, the input source table and the copy source selection.
 * The fixture fills the current preset with junk and calls ResetParameterImage before each of its
 * tests, so they share globals that are rebuilt every time. The layout, input source and copy
 * source tests use sizes, addresses or local objects and need no reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/CopySource.h"
#include "model/ImageDefaults.h"
#include "model/InputSourceTable.h"
#include "model/LinkState.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"

namespace {

bool IsDefaultBand(const BYTE* g)
{
    // The words are little-endian: 0x03E8 is 1000 and 0x0258 is 600. The last four bytes must be
    // zero too, so a band with a bandwidth stored does not match.
    const BYTE band[8] = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0}; // 1000 Hz, gain code 600
    return std::memcmp(g, band, 8) == 0;
}

bool IsZero(const BYTE* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != 0)
            return false;
    }
    return true;
}

class ImageDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is a global as well; a fresh value keeps a profile set by another test out
        // of these.
        ModelProfile() = SModelProfile{};
        // Leftovers of a previous use must not survive the defaults.
        std::memset(&g_currentPreset, 0x5A, sizeof g_currentPreset);
        // Has to come after the fill, or the bytes expected to be zero would still read 0x5A.
        ResetParameterImage();
    }
};

} // namespace

TEST(PresetImageLayout, OffsetsAndSizes)
{
    // The parts follow each other without gaps: music ends at 296 + 6 * 288 = 2024 and output at
    // 2024 + 8 * 296 = 4392.
    EXPECT_EQ(sizeof(SPresetImage), 4392u);
    EXPECT_EQ(offsetof(SPresetImage, name), 0u);
    EXPECT_EQ(offsetof(SPresetImage, reserved), 16u);
    EXPECT_EQ(offsetof(SPresetImage, effect), 32u);
    EXPECT_EQ(offsetof(SPresetImage, mic), 184u);
    EXPECT_EQ(offsetof(SPresetImage, music), 296u);
    EXPECT_EQ(offsetof(SPresetImage, output), 2024u);
    const auto* base = reinterpret_cast<const BYTE*>(&g_currentPreset);
    EXPECT_EQ(g_currentPreset.music[5] - base, 296 + 5 * 288);
    EXPECT_EQ(g_currentPreset.output[7] - base, 2024 + 7 * 296);
    EXPECT_EQ(sizeof g_systemSettings, 27u);
    EXPECT_EQ(sizeof g_slotTable, 66u);
    EXPECT_EQ(sizeof g_roleTable, 34u);

    // Group addressing and its refusals.
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockOutput, 3, 36), g_currentPreset.output[3] + 288);
    // Groups are 8 bytes, so group 18 starts at 144 and fills the last bytes of the 152-byte
    // effect block (184 - 32).
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockEffect, 0, 18), g_currentPreset.effect + 144);
    // A block's size divided by 8 gives the first group refused: mic has 296 - 184 = 112 bytes, so
    // 13 is its last group; an output has 296 bytes, so 36 is.
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockMic, 0, 14), nullptr);
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockMusic, 6, 0), nullptr);
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockOutput, 0, 37), nullptr);
    EXPECT_EQ(GetImageGroup(g_currentPreset, 5, 0, 0), nullptr);
    EXPECT_EQ(GetImageGroup(g_currentPreset, kBlockMusic, 0, -1), nullptr);
}

// Compares the whole structure, name and reserved bytes included. The expected image starts as
// zeros and only the non-zero groups are written, so the current preset's name must be zero,
// unlike the stored presets' names checked at the end.
TEST_F(ImageDefaults, ImageByteForByte)
{
    // Build the expected image independently from the defaults table.
    SPresetImage expected{};
    auto band = [](BYTE* g) { const BYTE b[8] = {0xE8, 0x03, 0x58, 0x02, 0, 0, 0, 0}; std::memcpy(g, b, 8); };
    for (int c = 0; c < 6; ++c) {
        for (int g = 0; g < 31; ++g)
            band(expected.music[c] + 8 * g);
        // Group 31 follows the 31 bands; its byte 2, at offset 250 of the channel, is the only
        // non-zero byte after them.
        expected.music[c][31 * 8 + 2] = 1; // GEQ mode
    }
    for (int g = 0; g < 9; ++g)
        band(expected.mic + 8 * g);
    // An output has room for 31 bands, but only the first nine get the default; the rest stay
    // zero.
    for (int c = 0; c < 8; ++c) {
        for (int g = 0; g < 9; ++g)
            band(expected.output[c] + 8 * g);
    }
    for (int g = 0; g < 8; ++g)
        band(expected.effect + 8 * g);
    EXPECT_EQ(std::memcmp(&expected, &g_currentPreset, sizeof expected), 0);

    for (int c = 0; c < 8; ++c) {
        EXPECT_TRUE(IsDefaultBand(g_currentPreset.output[c] + 8 * 8)) << c;
        EXPECT_TRUE(IsZero(g_currentPreset.output[c] + 8 * 9, 22 * 8)) << "bands 9-30 of output " << c;
    }
    for (const auto& p : g_machinePresets) {
        // A stored name is 15 spaces and a terminator, 16 bytes in all.
        EXPECT_EQ(std::memcmp(p.name, "               \0", 16), 0);
        // Covers everything after the name, 4392 - 16 = 4376 bytes: a stored preset holds no
        // default bands.
        EXPECT_TRUE(IsZero(p.name + 16, sizeof(SPresetImage) - 16));
    }
}

TEST_F(ImageDefaults, SystemBytesAndTables)
{
    // The items take 2 + 8 + 8 + 8 + 1 = 27 bytes, which puts item 6 at offset 18.
    const BYTE system[27] = {
        0, 0,
        1, 0, 3, 0, 0xFF, 0, 0, 2,     // item 2
        60, 0, 0, 0, 0, 0, 1, 0,       // item 5: master volume 60, master on
        6, 12, 15, 18, 22, 23, 0, 0,   // item 6
        0,                             // item 52
    };
    EXPECT_EQ(std::memcmp(g_systemSettings, system, 27), 0);
    EXPECT_TRUE(IsZero(g_slotTable, 66));
    // The last 8 bytes of the role table, one per output, must repeat item 6.
    EXPECT_EQ(std::memcmp(g_roleTable + 26, g_systemSettings + 18, 8), 0);
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>(g_deviceInfoReadOrder, g_deviceInfoReadOrder + 6)), (std::vector<int>{0, 52, 2, 5, 6, 4}));
    for (int v : g_statusValues)
        EXPECT_EQ(v, 0);

    EXPECT_EQ(g_currentPage, 1);
    EXPECT_EQ(g_selectedOutput, 0);
    EXPECT_EQ(g_selectedMusicInput, 0);
    EXPECT_EQ(g_inputMode, 0);
    EXPECT_EQ(g_outputLinkOn, 0);
    EXPECT_EQ(g_firstDataPending, 1);
    EXPECT_EQ(g_firmwareFinished, 0);
    EXPECT_EQ(g_usbOpen, 0);
    EXPECT_EQ(g_netConnected, 0);

    EXPECT_EQ(g_copySource.index, -1);
    for (int f : g_copySource.flags)
        EXPECT_EQ(f, 0);
    for (const auto& p : g_orderedRolePairs)
        EXPECT_EQ(p.used, 0);

    // Speaker groups rebuilt from the default roles: the two side
    // subwoofers form the only linkable group.
    EXPECT_EQ(g_speakerGroups.subwoofer.link, 0);
    // Outputs 4 and 5 hold roles 22 and 23 in item 6; a member entry holds the output's own
    // number.
    EXPECT_EQ(g_speakerGroups.subwoofer.members[4], 4);
    EXPECT_EQ(g_speakerGroups.subwoofer.members[5], 5);
    EXPECT_EQ(g_speakerGroups.frontLeft.link, -1);
    EXPECT_EQ(g_speakerGroups.centre.link, -1);
}

TEST_F(ImageDefaults, StoredNameReadsAsFifteenSpacesAndTrimsToEmpty)
{
    EXPECT_EQ(CString(reinterpret_cast<const char*>(g_machinePresets[3].name)), "               ");
    CString shown(reinterpret_cast<const char*>(g_machinePresets[3].name));
    // A blank stored name only counts as empty after trimming, since its spaces are real
    // characters.
    shown.Trim();
    EXPECT_TRUE(shown.IsEmpty());
}

namespace {

struct SXover {
    int hp;
    int hpSlope;
    int lp;
};

// The crossover is group 32, at offset 256 of the output: high-pass word at byte 0, its slope at
// byte 3, low-pass word at byte 4.
SXover ReadXover(int o)
{
    const BYTE* x = g_currentPreset.output[o] + 32 * 8;
    return {ReadImageUWord(x), x[3], ReadImageUWord(x + 4)};
}

// Writes the same bytes ReadXover reads and leaves bytes 2, 6 and 7 of the group as they were.
void WriteXover(int o, SXover v)
{
    BYTE* x = g_currentPreset.output[o] + 32 * 8;
    WriteImageWord(x, v.hp);
    x[3] = static_cast<BYTE>(v.hpSlope);
    WriteImageWord(x + 4, v.lp);
}

} // namespace

// One call clamps all eight outputs, each set up as its own case. For a tweeter role, a high-pass
// below 1000 goes up to 1000, and a low-pass below 1000 then goes to 20000. With the high-pass
// already at 1000 or more, a low-pass of 999 or 500 stays and only slope 8 becomes 1.
TEST_F(ImageDefaults, TweeterCrossoverClamp)
{
    // role, before, after
    const struct { int role; SXover before, after; } cases[] = {
        {0, {20, 8, 20000}, {20, 8, 20000}},        // no role: untouched
        {6, {20, 8, 800}, {20, 8, 800}},            // full range: untouched
        {1, {500, 3, 800}, {1000, 3, 20000}},       // both move
        {7, {500, 3, 5000}, {1000, 3, 5000}},       // only the high-pass
        {13, {1000, 8, 999}, {1000, 1, 999}},       // at 1000: only the OFF slope
        {16, {999, 2, 1000}, {1000, 2, 1000}},      // low-pass at 1000 stays
        {19, {2000, 8, 500}, {2000, 1, 500}},
        {3, {200, 8, 400}, {200, 8, 400}},          // woofer: untouched
    };
    for (int o = 0; o < 8; ++o) {
        g_roleTable[26 + o] = static_cast<BYTE>(cases[o].role);
        WriteXover(o, cases[o].before);
    }
    // Taken after the cases are written, so later differences come from the clamp alone.
    SPresetImage before = g_currentPreset;
    ClampTweeterCrossovers();
    for (int o = 0; o < 8; ++o) {
        const SXover got = ReadXover(o);
        EXPECT_EQ(got.hp, cases[o].after.hp) << o;
        EXPECT_EQ(got.hpSlope, cases[o].after.hpSlope) << o;
        EXPECT_EQ(got.lp, cases[o].after.lp) << o;
        // Nothing outside the crossover group changes.
        EXPECT_EQ(std::memcmp(before.output[o], g_currentPreset.output[o], 256), 0);
        // Bytes 0 to 255 and 264 to 295 together leave out just the crossover group.
        EXPECT_EQ(std::memcmp(before.output[o] + 264, g_currentPreset.output[o] + 264, 32), 0);
    }

}

TEST(InputSources, EnableTablesAndRowSelection)
{
    CInputSourceTable t;
    t.Init();
    EXPECT_EQ(t.selected, 6);
    const BYTE row0[7] = {0, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(t.row, row0, 7), 0);

    // Every table cell, as the list of enabled sources per row.
    const std::vector<std::vector<int>> expected[3] = {
        {{1, 2, 3, 4, 5, 6}, {0, 2, 3, 6}, {0, 1, 4, 5, 6}, {0, 1, 4, 5, 6}, {0, 2, 3, 5, 6}, {0, 2, 3, 4, 6}},
        {{1, 2, 3, 4, 6}, {0, 2, 6}, {0, 1, 4, 6}, {0, 4, 6}, {0, 2, 3, 6}},
        {{1, 2, 3, 6}, {0, 2, 6}, {0, 1, 6}, {0, 6}},
    };
    for (int mode = 0; mode < 3; ++mode) {
        // All six rows are read in every mode; modes 1 and 2 fill only five and four, and the
        // others must enable nothing.
        for (int r = 0; r < 6; ++r) {
            std::vector<int> enabled;
            for (int s = 0; s < 7; ++s) {
                if (t.tables[mode][r][s])
                    enabled.push_back(s);
            }
            if (r < static_cast<int>(expected[mode].size()))
                EXPECT_EQ(enabled, expected[mode][r]) << mode << "/" << r;
            else
                EXPECT_TRUE(enabled.empty()) << mode << "/" << r;
        }
    }

    // SelectRow takes the row, then the mode, and returns whether the selected source is still
    // allowed. If not, the selection falls back to 6, which every filled row enables.
    t.selected = 2;
    EXPECT_TRUE(t.SelectRow(1, 0));    // 0, 2, 3, 6: source 2 allowed
    EXPECT_EQ(t.selected, 2);
    EXPECT_FALSE(t.SelectRow(2, 0));   // 0, 1, 4, 5, 6: not 2
    EXPECT_EQ(t.selected, 6);
    t.selected = 4;
    EXPECT_TRUE(t.SelectRow(5, 1));    // mode 1 has no row 5: row kept (mode 0 row 2)
    EXPECT_TRUE(t.SelectRow(0, 7));    // unknown mode: row kept
    // A selection outside the seven sources is treated like one that is not allowed.
    t.selected = 99;
    EXPECT_FALSE(t.SelectRow(0, 0));
    EXPECT_EQ(t.selected, 6);
}

TEST(CopySourceTest, SelectAndClear)
{
    CCopySource c;
    c.Clear();
    c.Select(3);
    EXPECT_EQ(c.index, 3);
    // Selecting another index must drop the old flag, so a single flag is set at a time.
    c.Select(5);
    EXPECT_EQ(c.index, 5);
    EXPECT_EQ(c.flags[3], 0);
    EXPECT_EQ(c.flags[5], 1);
    c.Select(-1);
    EXPECT_EQ(c.index, -1);
    EXPECT_EQ(c.flags[5], 0);
    // 8 is out of range and leaves nothing selected, as -1 does.
    c.Select(8);
    EXPECT_EQ(c.index, -1);
}
