// The second line-A editor's output channel: crossover slope bytes loaded as
// they are, role presets at its slopes, GEQ mode on, and All Bypass over the
// whole filter set.
#include <cstring>
#include <vector>

#include "model/KTV_OutData.h"
#include "tests/model/HexBytes.h"
#include "tests/w740/W740Fixture.h"

namespace w740test {

using W740Output = W740Fixture;

// An output as the output route builds it: 31 bands and the crossover pair.
void BuildW740Output(CKTV_OutData& o)
{
    o.BuildEq(30, 32, 12, 20, 20000);
    o.SetChannelIndex(0);
}

TEST_F(W740Output, CrossoverBytesLoadAsTheyAre)
{
    CKTV_OutData o;
    BuildW740Output(o);
    EXPECT_EQ(o.GetGeqMode(), 1);
    g_deviceConnected = 1;  // a load is never an edit, connected or not
    o.TakeCrossoverDirty();
    // 1000 Hz Bessel 48 dB/Oct, 5000 Hz Butterworth off.
    BYTE group[8] = {0xE8, 0x03, 1, 6, 0x88, 0x13, 2, 7};
    o.UnpackCrossoverGroup(group);
    EXPECT_EQ(HexBytes(group, 8), "E8 03 01 06 88 13 02 07");
    EXPECT_EQ(o.GetHighPass()->FormatSlopeText(), "48dB/Oct");
    EXPECT_EQ(o.GetLowPass()->FormatSlopeText(), "OFF");
    EXPECT_EQ(o.GetHighPass()->GetDesign(), 1);
    EXPECT_EQ(o.GetLowPass()->GetFreq(), 5000);
    EXPECT_EQ(o.GetHighPass()->IsDirty(), 0);
    EXPECT_EQ(o.GetLowPass()->IsDirty(), 0);
    EXPECT_FALSE(o.TakeCrossoverDirty());
}

TEST_F(W740Output, RolePresetsTakeTheEditorsSlopes)
{
    struct Row {
        int role;
        int hpHz, hpDesign, hpSlope, lpHz, lpDesign, lpSlope, hpDragRule;
    };
    const Row rows[] = {
        {16, 2200, 1, 6, 20000, 1, 6, 11},  // tweeter
        {8, 600, 1, 6, 1500, 1, 6, 12},     // midrange
        {3, 20, 1, 6, 500, 1, 6, 12},       // woofer
        {10, 600, 1, 6, 20000, 1, 6, 12},   // midrange tweeter
        {5, 20, 1, 6, 1600, 1, 6, 12},      // midrange woofer
        {23, 20, 0, 2, 150, 0, 2, 12},      // subwoofer
        {0, 20, 0, 2, 20000, 0, 2, 12},     // none
        {18, 20, 0, 2, 20000, 0, 2, 12},    // full range
    };
    for (const Row& r : rows) {
        CKTV_OutData o;
        BuildW740Output(o);
        o.PresetCrossoverForRole(r.role);
        const CFilter* hp = o.GetHighPass();
        const CFilter* lp = o.GetLowPass();
        EXPECT_EQ((std::vector<int>{hp->GetFreq(), hp->GetDesign(), hp->GetSlope(), lp->GetFreq(), lp->GetDesign(),
                                    lp->GetSlope(), hp->GetDragRule()}),
                  (std::vector<int>{r.hpHz, r.hpDesign, r.hpSlope, r.lpHz, r.lpDesign, r.lpSlope, r.hpDragRule}))
            << "role " << r.role;
    }
}

TEST_F(W740Output, AllBypassCoversEveryFilter)
{
    CKTV_OutData o;
    BuildW740Output(o);
    ASSERT_EQ(o.GetBandCount(), 33);
    CKTVEQ& eq = o.GetEq();
    for (int i = 0; i < 31; ++i)
        eq[i]->SetGainPos(150 + i);
    o.GetHighPass()->SetFreq(100, FALSE);
    o.GetLowPass()->SetFreq(8000, FALSE);
    const std::vector<double> hp(o.GetHighPass()->GetResponse(), o.GetHighPass()->GetResponse() + 241);
    const std::vector<double> lp(o.GetLowPass()->GetResponse(), o.GetLowPass()->GetResponse() + 241);
    EXPECT_FALSE(o.UpdateAllBandsBypassed());

    o.BypassBands(1);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(eq[i]->GetForcedBypass(), 1) << i;
    EXPECT_EQ(std::vector<double>(o.GetHighPass()->GetResponse(), o.GetHighPass()->GetResponse() + 241), hp);
    EXPECT_EQ(std::vector<double>(o.GetLowPass()->GetResponse(), o.GetLowPass()->GetResponse() + 241), lp);
    EXPECT_TRUE(o.UpdateAllBandsBypassed());
}

}  // namespace w740test
