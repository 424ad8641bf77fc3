// Another editor's filter differences given as a profile: slope coding,
// Bessel order substitution, level scale and plot offsets, defaults.
#include <algorithm>

#include "model/Conversions.h"
#include "model/KTVEQ.h"
#include "tests/model/FilterFixture.h"

namespace {

using FilterProfileTest = FilterFixture;

// Crossover codes 0..6 for 12..48 dB/Oct and 7 for off; slope set 1 draws
// its code 1 as 24 dB/Oct; Bessel orders 5..8 substituted.
SFilterProfile SevenCodeProfile()
{
    SFilterProfile p;
    p.slopeOffCode = 7;
    const int set0[16] = {2, 3, 4, 5, 6, 7, 8};
    const int set1[16] = {2, 4, 4, 5, 6, 7, 8};
    std::copy(set0, set0 + 16, p.slopeOrder[0]);
    std::copy(set1, set1 + 16, p.slopeOrder[1]);
    const int high[9] = {0, 0, 0, 0, 0, 7, 8, 5, 6};
    const int low[9] = {0, 0, 0, 0, 0, 8, 7, 5, 6};
    std::copy(high, high + 9, p.besselHighOrderMap);
    std::copy(low, low + 9, p.besselLowOrderMap);
    p.slopeZeroBesselToButterworth = FALSE;
    p.defaultBandwidth = 1.2;
    p.defaultSlope = 2;
    p.defaultGeqMode = 1;
    return p;
}

void Crossover(CFilter& f, int kind, int design, int code, int slopeSet = 0)
{
    MakeCrossover(f, kind, 1000);
    f.SetDesign(design, FALSE);
    f.SetSlope(code, FALSE);
    f.SetSlopeSet(slopeSet);
    f.RecalcResponse();
}

void ExpectSameResponse(const CFilter& a, const CFilter& b)
{
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_DOUBLE_EQ(a.GetResponse()[i], b.GetResponse()[i]) << i;
}

TEST_F(FilterProfileTest, SlopeCodingChoosesTheOrder)
{
    const SFilterProfile seven = SevenCodeProfile();
    struct { int kind, design, code, set, lineACode; } rows[] = {
        {3, 1, 3, 0, 6},  // Bessel high-pass code 3: the 7th-order row
        {4, 1, 3, 0, 7},  // Bessel low-pass code 3: the 8th-order row
        {3, 2, 3, 0, 4},  // Butterworth keeps its row
        {4, 0, 0, 0, 1},
        {3, 2, 1, 1, 3},  // slope set 1: code 1 drawn as 24 dB/Oct
    };
    for (auto r : rows) {
        CFilter other(seven), lineA;
        Crossover(other, r.kind, r.design, r.code, r.set);
        Crossover(lineA, r.kind, r.design, r.lineACode);
        SCOPED_TRACE(testing::Message() << r.kind << "/" << r.design << "/" << r.code);
        ExpectSameResponse(other, lineA);
    }
    CFilter off(seven);
    Crossover(off, 3, 2, 7);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_EQ(off.GetResponse()[i], 0.0);
    off.SetSlope(8, FALSE);  // no order defined: flat as well
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_EQ(off.GetResponse()[i], 0.0);

    CFilter bessel(seven);
    Crossover(bessel, 3, 1, 0);
    EXPECT_EQ(bessel.GetDesign(), 1);  // slope 0 keeps the Bessel design here
}

TEST_F(FilterProfileTest, DefaultsComeFromTheProfile)
{
    const SFilterProfile seven = SevenCodeProfile();
    CFilter f(seven);
    EXPECT_DOUBLE_EQ(f.GetBandwidth(), 1.2);
    EXPECT_EQ(f.GetSlope(), 2);
    EXPECT_EQ(f.GetGeqMode(), 1);
    CKTVEQ eq(seven);
    eq.BuildOutputEq(30, 32, 8, 20, 20000);
    EXPECT_EQ(eq[0]->GetGeqMode(), 1);
    EXPECT_EQ(&eq[0]->GetProfile(), &seven);
}

TEST_F(FilterProfileTest, ScaleAndOffsetsComeFromTheProfile)
{
    SFilterProfile wide;
    wide.graphTopDb = 20.0;
    wide.plotOffsetX = 35;
    const CRect plot(35, 10, 635, 250);
    CFilter f(wide);
    f.SetFreq(1000, FALSE);
    f.SetGainPos(300);  // +10 dB
    f.SetGraphRect(plot);
    // +10 dB sits a quarter down a +-20 dB plot.
    EXPECT_EQ(f.GetHandleRect(), CRect(FreqToX(1000, 600) - 8 + 35, 60 - 8 + 10, FreqToX(1000, 600) + 8 + 35, 60 + 8 + 10));
    EXPECT_EQ(f.GetPolygon()[0], CPoint(35, 120 + 10));
    // Dragging above the top reaches the scale's end.
    f.BeginPointDrag(f.GetHandleRect().CenterPoint());
    f.DragBandPoint(CPoint(f.GetHandleRect().CenterPoint().x, 0));
    EXPECT_DOUBLE_EQ(f.GetGain(), 20.0);

    CKTVEQ eq(wide);
    eq.BuildEffectEq(2, 8, 20000);
    eq[1]->SetGainPos(300);
    eq.SetGraphRect(plot);
    eq.UpdateSumCurves();
    EXPECT_EQ(eq.GetCurve()[0].x, FreqToX(g_freqTable[0], 600) + 35);
    EXPECT_EQ(eq.GetCurve()[136].y, 60 + 10);
}

TEST_F(FilterProfileTest, ProcessProfileIsTakenByNewObjects)
{
    const SFilterProfile seven = SevenCodeProfile();
    SetFilterProfile(&seven);
    CFilter f;
    CKTVEQ eq;
    SetFilterProfile(nullptr);
    EXPECT_EQ(&f.GetProfile(), &seven);
    EXPECT_EQ(&eq.GetProfile(), &seven);
    CFilter g;
    EXPECT_DOUBLE_EQ(g.GetBandwidth(), 0.57);
}

} // namespace
