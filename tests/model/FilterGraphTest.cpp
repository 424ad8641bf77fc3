// Filter responses, the curve polygon, handle/edge/label rectangles and the
// drag operations, on a 600 x 240 plot (offsets 40, 10 in the window).
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/Conversions.h"
#include "tests/model/FilterFixture.h"

namespace {

// Checks how a filter turns its settings into a response, a polygon in window coordinates and the
// rectangles the mouse can grab, and how drags turn pointer positions back into settings. Most
// tests configure a filter, give it the plot rectangle and compare what the getters return with
// pixel values worked out for this plot. The drag tests first grab the handle at its centre and
// then move the pointer, so the order begin, then drag, matters. The conversions between
// frequency, gain and pixels work relative to the plot, which is why 40 and 10 are added or
// subtracted all through. Each test builds its own filters, while the connection and language
// flags are shared by the process and restored by the fixture.
constexpr int kW = 600;
constexpr int kH = 240;
// The plot covers x 40 to 640 and y 10 to 250. One dB is 10 pixels: +12 dB is row 10, 0 dB row 130
// and -12 dB row 250, which is how the literal rectangles below can be checked.
const CRect kPlot(40, 10, 40 + kW, 10 + kH);
constexpr int k1000Hz = 136;  // g_freqTable index of 1000 Hz

// Adds the helpers that set up bands and carry out drags. They are static because they work only
// on the filter passed in.
class FilterGraph : public FilterFixture {
protected:
    // A peaking band (or shelf) on the plot.
    static void MakeBand(CFilter& f, int hz, double gain, double octaves = 0.57)
    {
        f.SetFreq(hz, FALSE);
        f.SetBandwidth(octaves);
        f.SetGain(gain);
        // SetGain does not lift a bypass, and a new filter starts bypassed, so the flag must be
        // stated here or the curve would stay flat. A gain that is not a number compares unequal
        // to 0 and so counts as active.
        f.SetBypass(gain == 0.0 ? 1 : 0);
        f.SetGraphRect(kPlot);
    }
    // Flat means exactly 0.0 at each response point, with no tolerance, and each polygon point,
    // the two closing ones included, on the 0 dB row.
    static bool IsFlat(const CFilter& f)
    {
        for (int i = 0; i < CFilter::kResponsePoints; ++i)
            if (f.GetResponse()[i] != 0.0)
                return false;
        const CPoint* poly = f.GetPolygon();
        for (int i = 0; i < CFilter::kPolygonPoints; ++i)
            if (poly[i].y != GainToY(0.0, kH) + 10)
                return false;
        return true;
    }
    // Drags the handle by its centre to the window point (x, y).
    static int DragHandleTo(CFilter& f, int x, int y)
    {
        // Grabbing the exact centre leaves no distance between pointer and handle, so (x, y) is
        // where the centre is asked to go. DragBandPoint's result, 1 for a change to redraw and 0
        // for none, is passed on.
        f.BeginPointDrag(f.GetHandleRect().CenterPoint());
        return f.DragBandPoint(CPoint(x, y));
    }
    static int DragCrossoverTo(CFilter& f, int x, int partner)
    {
        // The pointer keeps the handle's own row, so only the horizontal movement counts. The
        // partner is the frequency of the other crossover filter, which the drag may not pass.
        f.BeginPointDrag(f.GetHandleRect().CenterPoint());
        return f.DragCrossover(CPoint(x, f.GetHandleRect().CenterPoint().y), partner);
    }
    // Window x of a frequency on the plot.
    static int XOf(double hz) { return FreqToX(hz, kW) + 40; }
};

TEST_F(FilterGraph, PeakingBandPeaksOnItsGridPoint)
{
    // 1010 Hz lies beside the grid point of 1000 Hz, and the full gain must still be found there
    // to within 0.005 dB.
    for (int hz : {1000, 1010}) {
        for (double gain : {6.0, -6.0}) {
            CFilter f;
            MakeBand(f, hz, gain, 1.0);
            EXPECT_NEAR(f.GetResponse()[k1000Hz], gain, 0.005) << hz << " Hz " << gain;
            EXPECT_NEAR(f.GetResponse()[0], 0.0, 0.05);
            EXPECT_NEAR(f.GetResponse()[240], 0.0, 0.05);
            // The peak is the curve's extreme.
            for (int i = 0; i < CFilter::kResponsePoints; ++i)
                ASSERT_LE(std::fabs(f.GetResponse()[i]), std::fabs(gain) + 1e-9);
        }
    }
}

TEST_F(FilterGraph, FlatResponses)
{
    struct Row {
        const char* what;
        // The rows rely on how bypass behaves: SetGain(6.0) alone leaves a new band bypassed,
        // while SetGainPos(260) makes it active at 6.0 dB. The forced bypass and the 0 dB rows
        // therefore start from a filter that really would draw a curve.
        void (*make)(CFilter&);
    } rows[] = {
        {"bypassed band", [](CFilter& f) { f.SetGain(6.0); }},
        {"forced-bypassed band", [](CFilter& f) { f.SetGainPos(260); f.SetAllBypass(1); }},
        {"forced-bypassed shelf", [](CFilter& f) { f.SetKindAndShelfSlope(1); f.SetGainPos(260); f.SetAllBypass(1); }},
        {"shelf at 0 dB not bypassed", [](CFilter& f) { f.SetKindAndShelfSlope(3); f.SetGainPos(260); f.SetGain(0.0); }},
        {"high-pass at 20 Hz", [](CFilter& f) { MakeCrossover(f, 3, 20); f.SetSlope(3, FALSE); }},
        {"low-pass at 20 kHz", [](CFilter& f) { MakeCrossover(f, 4, 20000); f.SetSlope(3, FALSE); }},
        {"high-pass off", [](CFilter& f) { MakeCrossover(f, 3, 1000); f.SetSlope(8, FALSE); }},
        {"low-pass off", [](CFilter& f) { MakeCrossover(f, 4, 1000); f.SetSlope(8, FALSE); }},
    };
    for (const Row& r : rows) {
        CFilter f;
        r.make(f);
        f.SetGraphRect(kPlot);
        EXPECT_TRUE(IsFlat(f)) << r.what;
    }
    // Bypass plays no part for the crossover filters.
    CFilter hp;
    MakeCrossover(hp, 3, 1000);
    hp.SetSlope(1, FALSE);
    hp.SetAllBypass(1);
    EXPECT_LT(hp.GetResponse()[k1000Hz], -1.0);
}

TEST_F(FilterGraph, CrossoverLevelAtItsFrequency)
{
    // Half the amplitude is -6.02 dB and half the power -3.01 dB, the two levels the designs
    // gather around at the corner. Design 1 is checked for the low-pass only.
    struct { int design, code; double dB; bool lowPassOnly; } rows[] = {
        {0, 1, -6.02, false}, {0, 3, -5.95, false}, {0, 0, -3.01, false},
        {2, 1, -2.98, false}, {2, 3, -3.01, false}, {2, 7, -3.04, false},
        {1, 1, -3.01, true},
    };
    for (auto r : rows) {
        for (int kind : {3, 4}) {
            if (r.lowPassOnly && kind == 3)
                continue;
            CFilter f;
            MakeCrossover(f, kind, 1000);
            // Design first, slope second: SetSlope(0) replaces the design, as BesselCodeZero shows
            // by setting it again, so the code 0 row measures what SetSlope leaves behind.
            f.SetDesign(r.design, FALSE);
            f.SetSlope(r.code, FALSE);
            EXPECT_NEAR(f.GetResponse()[k1000Hz], r.dB, 0.006)
                << (kind == 3 ? "high-pass" : "low-pass") << " design " << r.design << " code " << r.code;
        }
    }
}

TEST_F(FilterGraph, CrossoverSlopesGrowWithTheCode)
{
    // One decade away from the corner, each code cuts harder than the last.
    for (int design : {0, 2}) {
        for (int kind : {3, 4}) {
            // Starting at 1.0 demands less than -2 dB from code 0. After that, each code must cut
            // at least 3 dB more than the one before it.
            double last = 1.0;
            for (int code = 0; code <= 7; ++code) {
                CFilter f;
                MakeCrossover(f, kind, 1000);
                f.SetDesign(design, FALSE);
                f.SetSlope(code, FALSE);
                const double v = f.GetResponse()[kind == 3 ? 56 : 216];  // 99.2 Hz / 10079 Hz
                EXPECT_LT(v, last - 3.0) << design << "/" << kind << "/" << code;
                last = v;
            }
        }
    }
}

TEST_F(FilterGraph, BesselCodeZero)
{
    CFilter lp0, lp1;
    MakeCrossover(lp0, 4, 1000);
    MakeCrossover(lp1, 4, 1000);
    // For the low-pass, code 0 under design 1 must be the very same curve as code 1, point by
    // point. No plot is set, since the response does not need one.
    lp0.SetDesign(1, FALSE);
    lp1.SetDesign(1, FALSE);
    lp1.SetSlope(1, FALSE);
    lp0.SetSlope(0, FALSE);  // SetSlope would make it Butterworth; set the design back
    lp0.SetDesign(1, FALSE);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_DOUBLE_EQ(lp0.GetResponse()[i], lp1.GetResponse()[i]);

    CFilter hp0, hp1;
    MakeCrossover(hp0, 3, 1000);
    MakeCrossover(hp1, 3, 1000);
    // Here the design follows the slope, so SetSlope(0) cannot undo it. The high-pass differs from
    // the low-pass: its code 0 is a response of its own, 21 dB weaker than code 1 at the tested
    // point.
    hp0.SetSlope(0, FALSE);
    hp0.SetDesign(1, FALSE);
    hp1.SetSlope(1, FALSE);
    hp1.SetDesign(1, FALSE);
    // First order: about 6 dB per octave below the corner, not 12.
    EXPECT_NEAR(hp0.GetResponse()[56], -15.1, 0.1);
    EXPECT_NEAR(hp1.GetResponse()[56], -36.0, 0.1);
}

TEST_F(FilterGraph, ShelvesAtTheEnds)
{
    for (int slope : {0, 1}) {
        CFilter lo, hi;
        // The kind has to come before MakeBand, because choosing a shelf can bring its own
        // frequency (a high shelf starts at 2000 Hz, see LabelTexts). Codes 1 and 2 are the low
        // shelf with its two slopes, 3 and 4 the high shelf.
        lo.SetKindAndShelfSlope(1 + slope);
        hi.SetKindAndShelfSlope(3 + slope);
        MakeBand(lo, 1000, 6.0);
        MakeBand(hi, 1000, 6.0);
        EXPECT_NEAR(lo.GetResponse()[0], 6.0, 0.01) << slope;
        EXPECT_NEAR(lo.GetResponse()[240], 0.0, 0.05) << slope;
        EXPECT_NEAR(hi.GetResponse()[240], 6.0, 0.05) << slope;
        EXPECT_NEAR(hi.GetResponse()[0], 0.0, 0.05) << slope;
    }
}

TEST_F(FilterGraph, PolygonEnclosesTheCurveAndTheZeroLine)
{
    CFilter f;
    MakeBand(f, 1000, 6.0, 1.0);
    const CPoint* p = f.GetPolygon();
    const int zeroY = GainToY(0.0, kH) + 10;
    // The first and last points close the shape on the 0 dB row at the plot's two ends. Response
    // point i is therefore polygon point i + 1, and 241 responses make 243 points.
    EXPECT_EQ(p[0], CPoint(40, zeroY));
    EXPECT_EQ(p[242], CPoint(kW + 40, zeroY));
    for (int i = 0; i < CFilter::kResponsePoints; ++i) {
        ASSERT_EQ(p[i + 1].x, FreqToX(g_freqTable[i], kW) + 40);
        ASSERT_EQ(p[i + 1].y, GainToY(f.GetResponse()[i], kH) + 10);
    }
    EXPECT_EQ(p[k1000Hz + 1].y, GainToY(6.0, kH) + 10);
}

// The polygon is laid out when read: before the graph gives a plot its
// columns and ends lie at the origin; after, it follows the last plot given
// and the band's values at the time of reading.
TEST_F(FilterGraph, PolygonFollowsTheLastPlotAndTheValuesWhenRead)
{
    // The values are set one by one because MakeBand would also hand over the plot.
    CFilter f;
    f.SetFreq(1000, FALSE);
    f.SetBandwidth(1.0);
    f.SetGain(6.0);
    f.SetBypass(0);
    const CPoint* p = f.GetPolygon();
    EXPECT_EQ(p[0], CPoint());
    EXPECT_EQ(p[242], CPoint());
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_EQ(p[i + 1].x, 0) << i;

    struct SPlot {
        int width, height;
    };
    // Returning to the first size at the end shows that nothing of the smaller plot is kept.
    for (const SPlot plot : {SPlot{kW, kH}, SPlot{300, 120}, SPlot{kW, kH}}) {
        SCOPED_TRACE(plot.width);
        f.SetGraphRect(CRect(40, 10, 40 + plot.width, 10 + plot.height));
        // The gain changes after the plot is given, so the polygon is right only if it is worked
        // out on reading. At 300 x 120 a dB is 5 pixels, so -3 dB lies at 60 + 15 + 10 = 85.
        f.SetGain(plot.width == 300 ? -3.0 : 6.0);
        p = f.GetPolygon();
        const int zeroY = GainToY(0.0, plot.height) + 10;
        EXPECT_EQ(p[0], CPoint(40, zeroY));
        EXPECT_EQ(p[242], CPoint(plot.width + 40, zeroY));
        for (int i = 0; i < CFilter::kResponsePoints; ++i) {
            ASSERT_EQ(p[i + 1].x, FreqToX(g_freqTable[i], plot.width) + 40) << i;
            ASSERT_EQ(p[i + 1].y, GainToY(f.GetResponse()[i], plot.height) + 10) << i;
        }
        EXPECT_EQ(p[k1000Hz + 1].y, GainToY(plot.width == 300 ? -3.0 : 6.0, plot.height) + 10);
    }
}

TEST_F(FilterGraph, BandHandleEdgesAndLabel)
{
    // Example for the first row: 1000 Hz is x 379 and +6 dB is row 130 - 60 = 70, so the 16 pixel
    // handle spans 371 to 387 and 62 to 78. The label's middle is 25 pixels below that centre, or
    // 25 above it when there is no room underneath.
    struct Row {
        const char* what;
        int hz;
        double gain;
        int group;
        int kind;
        int geq;
        CRect handle, label;
    } rows[] = {
        {"1000 Hz +6", 1000, 6.0, 0, 0, 0, {371, 62, 387, 78}, {291, 87, 467, 103}},
        {"1000 Hz 0 dB", 1000, 0.0, 0, 0, 0, {371, 122, 387, 138}, {291, 147, 467, 163}},
        {"20 Hz band 0 sticks out", 20, 0.0, 0, 0, 0, {32, 122, 48, 138}, {40, 147, 176, 163}},
        {"20 Hz band 9 stops", 20, 0.0, 9, 0, 0, {40, 122, 56, 138}, {40, 147, 176, 163}},
        {"20 kHz stays inside", 20000, 0.0, 0, 0, 0, {624, 122, 640, 138}, {480, 147, 640, 163}},
        {"-12 dB: label above", 1000, -12.0, 0, 0, 0, {371, 234, 387, 250}, {291, 209, 467, 225}},
        {"+12 dB at the top", 1000, 12.0, 0, 0, 0, {371, 10, 387, 26}, {291, 35, 467, 51}},
        {"GEQ middle", 1000, 0.0, 0, 0, 1, {371, 122, 387, 138}, {346, 147, 412, 163}},
        {"GEQ left", 20, 0.0, 0, 0, 1, {32, 122, 48, 138}, {40, 147, 86, 163}},
        {"GEQ right", 20000, 0.0, 0, 0, 1, {624, 122, 640, 138}, {590, 147, 640, 163}},
        {"shelf", 1000, 0.0, 0, 2, 0, {371, 122, 387, 138}, {371, 147, 557, 163}},
        {"shelf near right", 5000, 0.0, 0, 2, 0, {511, 122, 527, 138}, {460, 147, 640, 163}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CFilter f;
        // The group matters for the handle's left limit: in group 0 it may stick out by half its
        // width at 20 Hz, in group 9 it is held at the plot's edge.
        f.SetGroupIndex(r.group);
        f.SetGeqMode(r.geq);
        // Kind 2 in the table becomes shelf code 3. This too must precede MakeBand so that the
        // row's frequency is the one that counts.
        if (r.kind)
            f.SetKindAndShelfSlope(r.kind == 1 ? 1 : 3);
        MakeBand(f, r.hz, r.gain);
        EXPECT_EQ(f.GetHandleRect(), r.handle);
        EXPECT_EQ(f.GetLabelRect(), r.label);
        EXPECT_EQ(f.GetHandleRect().Width(), 16);
        EXPECT_EQ(f.GetHandleRect().Height(), 16);
    }
}

TEST_F(FilterGraph, BandwidthEdgesStandOutsideTheBand)
{
    CFilter boost, cut;
    MakeBand(boost, 1000, 6.0, 1.0);
    MakeBand(cut, 1000, -6.0, 1.0);
    // Upper edge at 1414 Hz + 10 px, lower at 707 Hz - 10 px; below a boost.
    EXPECT_EQ(boost.GetRightEdgeRect(), CRect(415, 76, 423, 84));
    EXPECT_EQ(boost.GetLeftEdgeRect(), CRect(335, 76, 343, 84));
    // Above a cut (handle centre y 190).
    EXPECT_EQ(cut.GetRightEdgeRect(), CRect(415, 176, 423, 184));
    EXPECT_EQ(cut.GetLeftEdgeRect(), CRect(335, 176, 343, 184));

    // Half the bandwidth each way; the upper edge's frequency is cut to
    // whole Hz first (20 Hz, 0.2 octave: 21.4 Hz gives 21 Hz, x 4 rather
    // than 6), the lower one's is not. Edges past the plot's ends stand at
    // them. Centre x of the lower and the upper edge; 0 dB: row 140.
    const struct {
        int hz;
        double octaves;
        int lower, upper;
    } rows[] = {
        {20, 0.2, 30, 54},     {20, 0.57, 30, 65},     {20, 3.0, 30, 139},
        {1000, 0.2, 363, 395}, {1000, 0.57, 352, 406}, {1000, 3.0, 279, 480},
        {20000, 0.2, 623, 650}, {20000, 0.57, 612, 650}, {20000, 3.0, 539, 650},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hz << " Hz, " << r.octaves << " octave");
        CFilter f;
        // At 0 dB the edges lie on the same side as for a boost: row 130 + 10 = 140, so the 8
        // pixel squares run from 136 to 144.
        MakeBand(f, r.hz, 0.0, r.octaves);
        EXPECT_EQ(f.GetLeftEdgeRect(), CRect(r.lower - 4, 136, r.lower + 4, 144));
        EXPECT_EQ(f.GetRightEdgeRect(), CRect(r.upper - 4, 136, r.upper + 4, 144));
    }
}

// A damaged band (bandwidth, gain or frequency far out of range, infinite or
// no number) keeps its handles at the plot's edges and a curve with
// coordinates a drawing context takes.
TEST_F(FilterGraph, DamagedValuesKeepHandlesOnThePlot)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Finite but absurd values are tested as well as infinities, because an isfinite check alone
    // would let 4e10 through to the conversion into whole pixels.
    const double wild[] = {1e300, -1e300, inf, -inf, nan, 4e10, -4e10};
    const int freqs[] = {std::numeric_limits<int>::min(), -1, 0, 1, 1000, 20000, std::numeric_limits<int>::max()};
    // The band handle may stick out 8 px; the edges stand 10 px out and are 8 wide.
    CRect handleBounds = kPlot, edgeBounds = kPlot;
    // Only the top left corner is tested against these bounds, and the width separately; together
    // they place the rectangle. For the edges, 14 is the 10 pixel distance plus half of their
    // width of 8.
    handleBounds.InflateRect(8, 8);
    edgeBounds.InflateRect(14, 14);
    auto check = [&](const CFilter& f) {
        EXPECT_TRUE(handleBounds.PtInRect(f.GetHandleRect().TopLeft())) << f.GetHandleRect().left << "," << f.GetHandleRect().top;
        EXPECT_EQ(f.GetHandleRect().Width(), 16);
        for (const CRect& e : {f.GetLeftEdgeRect(), f.GetRightEdgeRect()}) {
            EXPECT_TRUE(edgeBounds.PtInRect(e.TopLeft())) << e.left << "," << e.top;
            EXPECT_EQ(e.Width(), 8);
        }
        const CPoint* poly = f.GetPolygon();
        for (int i = 0; i < CFilter::kPolygonPoints; ++i) {
            // The curve may run far off the plot, but 1 << 21 (2097152) keeps its rows well within
            // an int. The columns may start 2 pixels left of the plot.
            ASSERT_LE(std::abs(poly[i].y), 1 << 21) << i;
            ASSERT_TRUE(poly[i].x >= 40 - 2 && poly[i].x <= 40 + kW) << i;
        }
    };
    for (int code : {0, 1, 3}) {  // peaking, low and high shelf
        for (double v : wild) {
            SCOPED_TRACE(testing::Message() << "kind code " << code << " value " << v);
            // Three filters tell apart a bad bandwidth, a bad gain and the two together, so a
            // failure points to its cause.
            CFilter bw, gain, both;
            for (CFilter* f : {&bw, &gain, &both})
                f->SetKindAndShelfSlope(code);
            MakeBand(bw, 1000, 6.0, v);
            MakeBand(gain, 1000, v, 1.0);
            MakeBand(both, 1000, v, v);
            check(bw);
            check(gain);
            check(both);
        }
    }
    for (int hz : freqs) {
        // The ordinary value 1.0 is included so that an extreme frequency is also tested by
        // itself.
        for (double v : {1.0, 1e300, -1e300, nan}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, bandwidth and gain " << v);
            CFilter f;
            MakeBand(f, hz, v, v);
            check(f);
        }
    }
    // A wide band near 20 kHz keeps its upper edge at the plot's end.
    CFilter wide;
    // Half of 3 octaves above 16000 Hz is about 45250 Hz, far past the end, so the edge must stop
    // at 640 + 10.
    MakeBand(wide, 16000, 6.0, 3.0);
    EXPECT_EQ(wide.GetRightEdgeRect().CenterPoint().x, 40 + kW + 10);
}

TEST_F(FilterGraph, CrossoverHandleAndLabel)
{
    CFilter hp, lp;
    MakeCrossover(hp, 3, 1000);
    MakeCrossover(lp, 4, 20000);
    hp.SetGraphRect(kPlot);
    lp.SetGraphRect(kPlot);
    // The top of the handle, not its centre, is on the level line: 130 + 70 = 200 for -7 dB.
    EXPECT_EQ(hp.GetHandleRect(), CRect(371, 200, 387, 216));  // on the -7 dB line
    EXPECT_EQ(hp.GetLabelRect(), CRect(371, 185, 437, 241));
    EXPECT_EQ(lp.GetHandleRect(), CRect(632, 230, 648, 246));  // -10 dB, 8 px past the right end
    EXPECT_EQ(lp.GetLabelRect(), CRect(574, 215, 640, 266));
}

// Frequency 0 comes from default output bands and zeroed groups: the graph
// draws it at 20 Hz and the stored values stay 0.
TEST_F(FilterGraph, ZeroFrequencyIsDrawnAt20Hz)
{
    CFilter band, at20;
    // Both bands share a group, since the group decides whether a handle may stick out at the left
    // end. Their frequency is then the only difference.
    band.SetGroupIndex(12);
    at20.SetGroupIndex(12);
    MakeBand(band, 0, 0.0);
    MakeBand(at20, 20, 0.0);
    EXPECT_EQ(band.GetFreq(), 0);
    EXPECT_EQ(band.GetHandleRect(), at20.GetHandleRect());
    EXPECT_EQ(band.GetLeftEdgeRect(), at20.GetLeftEdgeRect());
    EXPECT_EQ(band.GetRightEdgeRect(), at20.GetRightEdgeRect());
    // The gain position also lifts the bypass, so the response is really computed at 0 Hz and not
    // just drawn flat.
    band.SetGainPos(260);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_TRUE(std::isfinite(band.GetResponse()[i]));

    for (int kind : {3, 4}) {
        for (int design : {0, 1, 2}) {
            CFilter f;
            MakeCrossover(f, kind, 0);
            f.SetDesign(design, FALSE);
            f.SetSlope(3, FALSE);
            f.SetGraphRect(kPlot);
            EXPECT_EQ(f.GetFreq(), 0);
            EXPECT_EQ(f.GetDeviceFreq(), 0);
            EXPECT_EQ(f.GetHandleRect().left, 40 - 8);
            for (int i = 0; i < CFilter::kResponsePoints; ++i)
                ASSERT_TRUE(std::isfinite(f.GetResponse()[i])) << kind << "/" << design << " at " << i;
        }
    }
    CFilter edge;
    MakeBand(edge, 0, 6.0, 1.0);
    // DragBandwidthEdge looks at these public flags to know which edge is held, so the test sets
    // one directly.
    edge.m_rightEdgeDragOn = 1;
    // Measured from 20 Hz, 80 Hz is two octaves up, which makes four octaves of bandwidth and ends
    // at the highest index, 295. The stored 0 Hz would give no usable ratio.
    EXPECT_EQ(edge.DragBandwidthEdge(CPoint(XOf(80), 0)), 1);
    EXPECT_EQ(edge.GetBandwidthIndex(), 295);
}

// Only the handle positions move 0 Hz to 20 Hz; the curves are those of a
// filter at 0 Hz: a high-pass there passes everything (drawn flat, as at
// 20 Hz), a low-pass there cuts everything, a low shelf there changes nothing.
TEST_F(FilterGraph, ZeroFrequencyCurvesAreTheFiltersAtZeroHertz)
{
    for (int design : {0, 1, 2}) {
        for (int code = 0; code <= 7; ++code) {
            SCOPED_TRACE(testing::Message() << "design " << design << " code " << code);
            CFilter hp, lp;
            MakeCrossover(hp, 3, 0);
            MakeCrossover(lp, 4, 0);
            for (CFilter* f : {&hp, &lp}) {
                // The slope goes first, as SetSlope(0) would otherwise replace the design this
                // pass is meant to test.
                f->SetSlope(code, FALSE);
                f->SetDesign(design, FALSE);
                f->SetGraphRect(kPlot);
            }
            for (int i = 0; i < CFilter::kResponsePoints; ++i) {
                ASSERT_NEAR(hp.GetResponse()[i], 0.0, 1e-6) << i;
                // No low-pass setting is left out: even the gentlest code must be more than 60 dB
                // down at each point.
                ASSERT_LT(lp.GetResponse()[i], -60.0) << i;
            }
        }
    }
    CFilter lo;
    lo.SetKindAndShelfSlope(1);
    MakeBand(lo, 0, 6.0);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_NEAR(lo.GetResponse()[i], 0.0, 1e-6) << i;
}

TEST_F(FilterGraph, LabelTexts)
{
    CFilter band;
    // 2.515 is the Q of a bandwidth of 0.57 octave: the root of 2^0.57 is 1.218, and divided by
    // 2^0.57 - 1 = 0.4845 that gives 2.515.
    EXPECT_EQ(band.FormatLabel(), "1000Hz 2.515Q 0.0dB");
    EXPECT_EQ(band.GetLabel(), "1000Hz 2.515Q 0.0dB");
    band.SetBandwidthIndex(0);
    // Gain positions count tenths of a dB from 200, so 168 is (168 - 200) / 10 = -3.2 dB. Index 0
    // is the narrowest band, with the highest Q.
    band.SetGainPos(168);
    EXPECT_EQ(band.FormatLabel(), "1000Hz 28.85Q -3.2dB");
    band.SetGeqMode(1);
    EXPECT_EQ(band.FormatLabel(), "-3.2dB");

    CFilter lo, hi;
    lo.SetKindAndShelfSlope(2);
    lo.SetFreq(120, FALSE);
    lo.SetGainPos(260);
    EXPECT_EQ(lo.FormatLabel(), "Lo 120Hz 12dB/Oct 6.0dB");
    hi.SetKindAndShelfSlope(3);
    // No frequency was set, so the 2000 Hz comes with the choice of a high shelf.
    EXPECT_EQ(hi.FormatLabel(), "Hi 2000Hz 6dB/Oct 0.0dB");

    CFilter hp;
    MakeCrossover(hp, 3, 250);
    hp.SetSlope(7, FALSE);
    // A crossover label gives the frequency alone, with a space after it; the slope shows only
    // when code 8 turns the text into the word for off.
    EXPECT_EQ(hp.FormatLabel(), "250Hz ");
    hp.SetSlope(8, FALSE);
    EXPECT_EQ(hp.FormatLabel(), "OFF");
    // The same filter is asked again, so the language is looked up on each call and not stored
    // with the filter.
    g_chineseUi = 1;
    EXPECT_EQ(hp.FormatLabel(), "关闭");
}

TEST_F(FilterGraph, BandDragAboveAndBelowThePlot)
{
    CRecordingSlider slider;
    CFilter f;
    f.SetSlider(&slider);
    MakeBand(f, 1000, 0.0);
    // The connection flag is up for the drags, which are then expected to leave IsDirty at 1.
    g_deviceConnected = 1;
    EXPECT_EQ(DragHandleTo(f, XOf(1000), 0), 1);
    EXPECT_DOUBLE_EQ(f.GetGain(), 12.0);
    EXPECT_EQ(f.IsBypassed(), 0);
    EXPECT_EQ(f.IsDirty(), 1);
    // Held above the top, the drag keeps reporting a change.
    EXPECT_EQ(DragHandleTo(f, XOf(1000), -30), 1);
    EXPECT_DOUBLE_EQ(f.GetGain(), 12.0);
    EXPECT_EQ(DragHandleTo(f, XOf(1000), 400), 1);
    EXPECT_DOUBLE_EQ(f.GetGain(), -12.0);
    // The slider hears of each of the three drags, the repeated one included: +12 dB is 200 + 120
    // = 320 and -12 dB is 200 - 120 = 80.
    EXPECT_EQ(slider.positions, (std::vector<int>{320, 320, 80}));
    // Inside the plot, the same position twice is one change.
    EXPECT_EQ(DragHandleTo(f, XOf(1000), 70), 1);
    EXPECT_DOUBLE_EQ(f.GetGain(), 6.0);
    EXPECT_EQ(DragHandleTo(f, XOf(1000), 70), 0);
}

TEST_F(FilterGraph, BandDragToZeroBypassesAndSnapsGainToTenths)
{
    CFilter f;
    MakeBand(f, 1000, 6.0);
    // Dropping the handle on the 0 dB row must give exactly 0.0 and switch the band to bypass; the
    // next drag away from the row has to give a usable gain again.
    EXPECT_EQ(DragHandleTo(f, XOf(1000), GainToY(0.0, kH) + 10), 1);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_EQ(f.IsBypassed(), 1);
    EXPECT_EQ(DragHandleTo(f, XOf(1000), 10 + 37), 1);  // 8.3 dB
    // 8.3 has no exact binary form, hence the small tolerance. The position is a whole number, 200
    // + 83, and can be compared exactly.
    EXPECT_NEAR(f.GetGain(), 8.3, 1e-9);
    EXPECT_EQ(f.GetGainPos(), 283);
}

TEST_F(FilterGraph, BandDragMovesFrequencyUnlessGeq)
{
    CFilter f;
    MakeBand(f, 1000, 3.0);
    EXPECT_EQ(DragHandleTo(f, XOf(5000), 60), 1);
    // A pixel stands for a range of frequencies, so the expected value is what the pointer's
    // column converts back to, not 5000 itself.
    EXPECT_EQ(f.GetFreq(), XToFreq(XOf(5000) - 40, kW));
    EXPECT_EQ(f.GetDeviceFreq(), f.GetFreq());  // disconnected

    CFilter g;
    g.SetGeqMode(1);
    MakeBand(g, 1000, 3.0);
    // In GEQ mode the same diagonal drag changes only the gain; the frequency stays fixed however
    // far the pointer moves sideways.
    EXPECT_EQ(DragHandleTo(g, XOf(5000), 60), 1);
    EXPECT_EQ(g.GetFreq(), 1000);
    EXPECT_NE(g.GetGain(), 3.0);
}

TEST_F(FilterGraph, ShelfDragsStayOnTheirSide)
{
    CFilter lo, hi;
    lo.SetKindAndShelfSlope(1);
    hi.SetKindAndShelfSlope(3);
    MakeBand(lo, 500, 3.0);
    MakeBand(hi, 5000, 3.0);
    // 2000 Hz is the border for both: a low shelf cannot be dragged above it, nor a high shelf
    // below it.
    DragHandleTo(lo, XOf(5000), 60);
    DragHandleTo(hi, XOf(100), 60);
    EXPECT_EQ(lo.GetFreq(), 2000);
    EXPECT_EQ(hi.GetFreq(), 2000);
}

TEST_F(FilterGraph, BandDragIgnoresCrossoverFilters)
{
    CFilter hp;
    MakeCrossover(hp, 3, 500);
    hp.SetGraphRect(kPlot);
    // The result 0 tells the caller that nothing needs redrawing, and the frequency stays as set.
    // Crossover filters move through DragCrossover instead.
    EXPECT_EQ(DragHandleTo(hp, 100, 20), 0);
    EXPECT_EQ(hp.GetFreq(), 500);
}

TEST_F(FilterGraph, BandwidthEdgeDrag)
{
    CFilter f;
    MakeBand(f, 1000, 6.0, 1.0);
    // No edge flag: nothing changes, but the graph redraws.
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(300), 0)), 1);
    EXPECT_DOUBLE_EQ(f.GetBandwidth(), 1.0);

    f.m_leftEdgeDragOn = 1;
    // With the pointer on the centre frequency the distance is zero, and the bandwidth goes to its
    // lowest index rather than to nothing.
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(1000), 0)), 1);
    EXPECT_EQ(f.GetBandwidthIndex(), 0);
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(300), 0)), 1);  // 1.7 octaves below
    EXPECT_EQ(f.GetBandwidthIndex(), 295);
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(500), 0)), 1);
    // The bandwidth is twice the distance from centre to edge, so one octave below the centre
    // gives about 2. The tolerance allows for one bandwidth step.
    EXPECT_NEAR(f.GetBandwidth(), 2.0 * std::log2(1000.0 / XToFreq(XOf(500) - 40, kW)), 0.011);

    // One flag is cleared before the other is set, so that exactly one edge is held.
    f.m_leftEdgeDragOn = 0;
    f.m_rightEdgeDragOn = 1;
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(4000), 0)), 1);
    EXPECT_EQ(f.GetBandwidthIndex(), 295);
    // For the upper edge a pointer left of the centre would mean a negative width; it must end at
    // index 0 and not open the band again.
    EXPECT_EQ(f.DragBandwidthEdge(CPoint(XOf(500), 0)), 1);  // left of the centre
    EXPECT_EQ(f.GetBandwidthIndex(), 0);
}

TEST_F(FilterGraph, CrossoverDragDefaultRule)
{
    CRecordingSlider slider;
    CFilter hp, lp;
    MakeCrossover(hp, 3, 200);
    MakeCrossover(lp, 4, 5000);
    hp.SetGraphRect(kPlot);
    lp.SetGraphRect(kPlot);
    // The slider is attached after the set-up, so the list checked below holds only what the drags
    // sent.
    hp.SetSlider(&slider);
    // With a working slope, a flat curve at 20 Hz can only come from the frequency reaching its
    // end.
    hp.SetSlope(1, FALSE);

    // Left end: the high-pass switches off, and says so even when already off.
    EXPECT_EQ(DragCrossoverTo(hp, 30, 5000), 1);
    EXPECT_EQ(hp.GetFreq(), 20);
    EXPECT_TRUE(IsFlat(hp));
    EXPECT_EQ(DragCrossoverTo(hp, 30, 5000), 1);
    EXPECT_EQ(slider.frequencies, (std::vector<int>{20, 20}));

    // Past the partner it stops there.
    EXPECT_EQ(DragCrossoverTo(hp, XOf(10000), 5000), 1);
    EXPECT_EQ(hp.GetFreq(), 5000);
    // The limit works both ways: the high-pass cannot rise above its partner, and the low-pass
    // cannot fall below it.
    EXPECT_EQ(DragCrossoverTo(lp, XOf(100), 300), 1);
    EXPECT_EQ(lp.GetFreq(), 300);
    // Unchanged frequency: no redraw.
    EXPECT_EQ(DragCrossoverTo(lp, XOf(1000), 300), 1);
    EXPECT_EQ(DragCrossoverTo(lp, XOf(1000), 300), 0);
    // Right end: the low-pass opens fully and goes flat.
    EXPECT_EQ(DragCrossoverTo(lp, XOf(20000) + 50, 300), 1);
    EXPECT_EQ(lp.GetFreq(), 20000);
    EXPECT_TRUE(IsFlat(lp));
    // The low-pass at the left end follows the partner rule, not the switch-off.
    EXPECT_EQ(DragCrossoverTo(lp, 0, 300), 1);
    EXPECT_EQ(lp.GetFreq(), 300);
}

TEST_F(FilterGraph, CrossoverDragVariants)
{
    // The rules differ in small ways. Rule 10 reports 0 when the filter is already at 20 Hz, where
    // the default reports 1. Rule 11 keeps the high-pass at 1000 Hz or above, and lets it jump
    // past its partner only when the pointer is beyond the right end. Rule 12 follows the default.
    struct Row {
        const char* what;
        int rule;
        int kind;
        int startHz;
        int x;  // window x of the pointer
        int partner;
        int result;
        int hz;
    } rows[] = {
        {"rule 9 is the default", 9, 3, 200, 20, 5000, 1, 20},
        {"rule 10 at 20 Hz: no change", 10, 3, 20, 20, 5000, 0, 20},
        {"rule 10 left end", 10, 3, 200, 20, 5000, 1, 20},
        {"rule 10 partner", 10, 3, 200, XOf(8000), 5000, 1, 5000},
        {"tweeter floor", 11, 3, 2000, XOf(100), 20000, 1, 1000},
        {"tweeter right end past partner", 11, 3, 2000, XOf(20000) + 10, 5000, 1, 20000},
        {"tweeter below end stops at partner", 11, 3, 2000, XOf(15000), 5000, 1, 5000},
        {"tweeter low-pass", 11, 4, 8000, XOf(100), 2000, 1, 2000},
        {"default rule 12 low-pass", 12, 4, 8000, XOf(2000), 100, 1, XToFreq(XOf(2000) - 40, kW)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CFilter f;
        MakeCrossover(f, r.kind, r.startHz);
        f.SetDragRule(r.rule);
        // The plot has to be known before the drag, since without it the pointer cannot be
        // converted and the drag returns 0.
        f.SetGraphRect(kPlot);
        EXPECT_EQ(DragCrossoverTo(f, r.x, r.partner), r.result);
        EXPECT_EQ(f.GetFreq(), r.hz);
    }
}

TEST_F(FilterGraph, WideCrossoverDrag)
{
    CFilter hp, lp;
    MakeCrossover(hp, 3, 200);
    MakeCrossover(lp, 4, 8000);
    hp.SetGraphRect(kPlot);
    lp.SetGraphRect(kPlot);
    // Same steps as DragCrossoverTo, but ending in the wide variant of the drag.
    auto drag = [](CFilter& f, int x, int partner) {
        f.BeginPointDrag(f.GetHandleRect().CenterPoint());
        return f.DragCrossoverWide(CPoint(x, f.GetHandleRect().CenterPoint().y), partner);
    };
    EXPECT_EQ(drag(hp, XOf(3000), 20000), 1);
    // The wide drag adds fixed limits to the partner rule: the high-pass goes no higher than 1000
    // Hz even with its partner at 20000, and the low-pass no lower than 5000 Hz.
    EXPECT_EQ(hp.GetFreq(), 1000);
    // 700 Hz is within the fixed limit, so here the partner at 500 Hz is what stops the filter.
    EXPECT_EQ(drag(hp, XOf(700), 500), 1);
    EXPECT_EQ(hp.GetFreq(), 500);
    EXPECT_EQ(drag(hp, 0, 500), 1);
    EXPECT_EQ(hp.GetFreq(), 20);
    EXPECT_EQ(drag(lp, XOf(1000), 20), 1);
    EXPECT_EQ(lp.GetFreq(), 5000);
    // 6000 Hz is above the low-pass's floor of 5000 but below its partner, so the higher of the
    // two limits, 9000, wins.
    EXPECT_EQ(drag(lp, XOf(6000), 9000), 1);
    EXPECT_EQ(lp.GetFreq(), 9000);
}

TEST_F(FilterGraph, DragsBeforeTheGraphHasASizeChangeNothing)
{
    CFilter band, hp;
    MakeCrossover(hp, 3, 300);
    // Neither filter has been given a plot, so there is no width or height to convert by. Both
    // drags must return 0 and keep the stored frequencies.
    EXPECT_EQ(band.DragBandPoint(CPoint(100, 100)), 0);
    EXPECT_EQ(hp.DragCrossover(CPoint(100, 100), 1000), 0);
    EXPECT_EQ(band.GetFreq(), 1000);
    EXPECT_EQ(hp.GetFreq(), 300);
}

} // namespace
