// The listening-position block's layout: the words of each position and
// output, byte 48's current position (held to the four where shown, refused
// where a whole row is meant) and byte 49, over a block of the test's own
// and over line B's.
#include <gtest/gtest.h>

#include <vector>

#include "lineb/KTV_Data.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"

namespace lineb {
namespace {

// The block starts filled with 0xA5, a value that no case below writes, so a stray write to any
// other byte shows up.
TEST(LineBPositions, WordsSitAtTheirRowAndColumnLittleEndianAndSigned)
{
    struct Case {
        int p, n, value, lo, hi, readBack;
    };
    // Negative values are stored in two's complement: -960 is 0xFC40, so 0x40 comes first. 0x18000
    // does not fit in 16 bits; its low word 0x8000 is kept and reads back as -32768.
    const Case cases[] = {
        {0, 0, 0, 0x00, 0x00, 0},       {0, 5, 960, 0xC0, 0x03, 960},    {1, 0, 48, 0x30, 0x00, 48},
        {2, 3, 0x1234, 0x34, 0x12, 0x1234}, {3, 5, -1, 0xFF, 0xFF, -1},   {3, 0, -960, 0x40, 0xFC, -960},
        {1, 2, 0x18000, 0x00, 0x80, -32768},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> block(kPositionBlockSize, 0xA5);
        CPositions positions(block.data());
        positions.SetWord(c.p, c.n, c.value);
        // A row is six words, or 12 bytes. Position 2, output 3 lands at 24 + 6 = 30, with 0x34
        // there and 0x12 at 31.
        const int at = 12 * c.p + 2 * c.n;
        EXPECT_EQ(block[at], c.lo) << c.p << "," << c.n;
        EXPECT_EQ(block[at + 1], c.hi) << c.p << "," << c.n;
        EXPECT_EQ(positions.Word(c.p, c.n), c.readBack) << c.p << "," << c.n;
        // No other byte moved.
        for (int i = 0; i < kPositionBlockSize; ++i) {
            if (i != at && i != at + 1) {
                EXPECT_EQ(block[i], 0xA5) << "byte " << i;
            }
        }
        EXPECT_EQ(positions.Row(c.p), block.data() + 12 * c.p);
    }
}

TEST(LineBPositions, CurrentPositionIsByte48HeldToTheFourWhereShown)
{
    struct Case {
        BYTE stored;
        int current;
        bool named;
        BYTE afterHold;
    };
    // A stored 4 shows as position 3 but names none, and the stored byte changes only once
    // HoldCurrentInRange() runs.
    const Case cases[] = {{0, 0, true, 0}, {2, 2, true, 2}, {3, 3, true, 3},
                          {4, 3, false, 3}, {200, 3, false, 3}, {255, 3, false, 3}};
    for (const Case& c : cases) {
        std::vector<BYTE> block(kPositionBlockSize, 0);
        block[48] = c.stored;
        // 7 is itself outside 0 to 3, so a hold that reached byte 49 too would change it.
        block[49] = 7;
        CPositions positions(block.data());
        EXPECT_EQ(positions.CurrentByte(), c.stored);
        EXPECT_EQ(positions.Current(), c.current) << int(c.stored);
        EXPECT_EQ(positions.HasCurrent(), c.named) << int(c.stored);
        positions.HoldCurrentInRange();
        EXPECT_EQ(block[48], c.afterHold) << int(c.stored);
        EXPECT_EQ(block[49], 7) << "the loaded position stays";
    }
}

TEST(LineBPositions, CurrentAndLoadedAreTheLastTwoBytes)
{
    std::vector<BYTE> block(kPositionBlockSize, 0);
    CPositions positions(block.data());
    positions.SetCurrent(2);
    positions.SetLoaded(1);
    EXPECT_EQ(block[48], 2);
    EXPECT_EQ(block[49], 1);
    EXPECT_EQ(positions.Loaded(), 1);
    // The rows end where byte 48 begins.
    positions.SetWord(3, 5, -1);
    // The last word of the last row starts at 36 + 10 = 46 and ends at 47, so the current position
    // set above survives.
    EXPECT_EQ(block[46], 0xFF);
    EXPECT_EQ(block[47], 0xFF);
    EXPECT_EQ(block[48], 2);
}

TEST(LineBPositions, DefaultViewIsLineBsBlock)
{
    // A view built without an argument writes straight into the global block, so its bytes are
    // kept here and copied back at the end. The checks are EXPECTs, which do not return early and
    // skip that copy.
    const std::vector<BYTE> saved(g_positionBlock, g_positionBlock + kPositionBlockSize);
    CPositions positions;
    positions.SetWord(1, 4, 300);
    positions.SetCurrent(1);
    // Row 1 starts at byte 12 and column 4 adds 8. 300 is 0x012C, so byte 20 holds 0x2C and byte
    // 21 holds 0x01.
    EXPECT_EQ(g_positionBlock[12 + 8], 300 & 0xFF);
    EXPECT_EQ(g_positionBlock[12 + 9], 300 >> 8);
    EXPECT_EQ(g_positionBlock[48], 1);
    std::copy(saved.begin(), saved.end(), g_positionBlock);
}

TEST(LineBPositions, PendingMarkFollowsTheLink)
{
    const int saved = g_positionPending.load();
    MarkPositionsPending(TRUE);
    EXPECT_EQ(g_positionPending.load(), 1);
    MarkPositionsPending(FALSE);
    EXPECT_EQ(g_positionPending.load(), 0);
    // Marked again first, so that the clear has a set mark to remove.
    MarkPositionsPending(TRUE);
    ClearPositionsPending();
    EXPECT_EQ(g_positionPending.load(), 0);
    g_positionPending = saved;
}

}  // namespace
}  // namespace lineb
