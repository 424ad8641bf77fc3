// Another editor's filter differences given as a profile: level scale and
// plot offsets.
#include "model/Conversions.h"
#include "model/KTVEQ.h"
#include "tests/model/FilterFixture.h"

namespace {

using FilterProfileTest = FilterFixture;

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

} // namespace
