// Line B's band filter: the shared filter class with line B's profile.
// Responses are checked against an evaluator of the test's own (complex
// transfer functions, the section constants typed in here), texts and the
// device-frequency rule by value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <complex>
#include <vector>

#include "lineb/FilterProfile.h"
#include "lineb/ProgramImage.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "platform/base/Archive.h"

namespace lineb {
namespace {

struct SSection {
    double b0, b1, b2, a0, a1, a2;
};
const SSection kUnity = {1, 0, 0, 1, 0, 0};

double SectionDb(const SSection& s, double hz)
{
    const double w = 6.2831852 * hz / 96000.0;
    const std::complex<double> z = std::polar(1.0, -w);
    const std::complex<double> h = (s.b0 + s.b1 * z + s.b2 * z * z) / (s.a0 + s.a1 * z + s.a2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

double Guard(double a0)
{
    return a0 == 0.0 ? 1e-10 : a0;
}

// k(0..3) per slope code: Linkwitz-Riley, Butterworth, Bessel (high-pass).
const double kLR[7][4] = {{1.0},
                          {1.0, 0.70422535211},
                          {0.70422535211, 0.70422535211},
                          {1.0, 0.62, 0.62},
                          {1.0, 0.5, 0.5},
                          {1.0, 0.453134315, 0.92592592593, 0.453134315},
                          {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}};
const double kBW[7][4] = {{0.70422535},
                          {1.0, 0.5},
                          {0.92592593, 0.38167939},
                          {1.0, 0.8064616129, 0.3086417953},
                          {0.96153846, 0.70422535211, 0.2590673575},
                          {1.0, 0.90909090909, 0.625, 0.2222222222},
                          {0.98039216, 0.83333333, 0.55555556, 0.1953125}};
const double kBS[7][4] = {{0.70422535},
                          {0.756, 0.72463768},
                          {0.96153846, 0.61728395},
                          {0.6656, 0.8928571428, 0.54347826},
                          {0.980392156, 0.819672131, 0.490196},
                          {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
                          {0.98039216, 0.89285714, 0.70422535, 0.40650406}};
const double kD[7] = {1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442, 1.5554981442, 1.5554981442, 1.679120141};
// Low-pass Bessel sections (p, r) and divisors.
const double kLowP[7][4] = {{1.0},
                            {0.5693712514, 0.430628846},
                            {0.369, 0.6278294896},
                            {0.6656, 1.1402, 0.6216},
                            {1.2217, 0.9686, 0.5131},
                            {0.5937, 1.0944, 0.8304, 0.4332},
                            {0.117235677, 0.226516664, 0.3067559, 0.3494916166}};
const double kLowR[7][4] = {{0.3333333333},
                            {0.154812441, 0},
                            {0.087858766, 0.109408},
                            {0, 0.4128, 0.3245},
                            {0.3887, 0.3505, 0.2756},
                            {0, 0.3395, 0.3011, 0.2381},
                            {0.02064747, 0.0259273886, 0.0294683265, 0.031272257}};
const double kE[7] = {1.3616541287, 1.75567236868, 2.1139176749, 1.0, 1.0, 1.0, 3.17961723751};

std::vector<SSection> Sections(bool highPass, int design, int s, double fc)
{
    std::vector<SSection> out;
    if (!highPass && design == 1) {
        fc /= kE[s];
        const double T = std::tan(6.544985e-05 * fc / 2.0);
        const double K2 = T * T;
        for (int j = 0; j < 4; ++j) {
            const double p = kLowP[s][j], r = kLowR[s][j];
            if (p == 0.0) {
                out.push_back(kUnity);
                continue;
            }
            out.push_back({K2, 2 * K2, K2, Guard(p * T + K2 + r), 2 * K2 - 2 * r, K2 - p * T + r});
        }
        return out;
    }
    const double(&k)[4] = design == 0 ? kLR[s] : design == 2 ? kBW[s] : kBS[s];
    if (design == 1)
        fc /= kD[s];
    const double wc = 6.544985e-05 * fc;
    const double T = std::tan(wc / 2.0);
    for (int j = 0; j < 4; ++j) {
        if (j == 0 && s % 2 == 1) {
            if (highPass)
                out.push_back({1, -1, 0, Guard(k[0] * T + 1), k[0] * T - 1, 0});
            else
                out.push_back({T, T, 0, Guard(T + k[0]), T - k[0], 0});
            continue;
        }
        if (k[j] == 0.0) {
            out.push_back(kUnity);
            continue;
        }
        const double b0 = highPass ? (1 + std::cos(wc)) * 0.5 : (1 - std::cos(wc)) * 0.5;
        out.push_back({b0, highPass ? -2 * b0 : 2 * b0, b0, Guard(1 + k[j] * std::sin(wc)), -2 * std::cos(wc),
                       1 - k[j] * std::sin(wc)});
    }
    return out;
}

// 1e-9 dB, widened deep in a stop band where the two ways of evaluating
// differ in the last digits of a level of -100 dB and below.
double Tolerance(double db)
{
    return std::max(1e-9, std::abs(db) * 1e-10);
}

double Expected(const std::vector<SSection>& sections, double hz)
{
    double db = 0;
    for (const SSection& s : sections)
        db += SectionDb(s, hz);
    return db;
}

class LineBFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_deviceConnected = 0;
        g_chineseUi = 0;
    }
    void TearDown() override
    {
        g_deviceConnected = 0;
        g_chineseUi = 0;
    }
    static std::unique_ptr<CFilter> Crossover(int kind, int design, int slope, int hz, int slopeSet = 0)
    {
        auto f = std::make_unique<CFilter>(LineBFilterProfile());
        f->SetEqBand(0);
        f->SetSlopeSet(slopeSet);
        f->SetKind(kind);
        f->SetDesign(design, FALSE);
        f->SetSlope(slope, FALSE);
        f->SetFreq(hz, FALSE);
        return f;
    }
};

TEST_F(LineBFilter, EvaluatorAgreesWithTheTextbook)
{
    // Linkwitz-Riley 12 dB/Oct (Q 0.5) is -6.02 dB at its corner.
    EXPECT_NEAR(Expected(Sections(true, 0, 0, 1000), 1000), -6.0206, 1e-3);
    EXPECT_NEAR(Expected(Sections(false, 0, 0, 1000), 1000), -6.0206, 1e-3);
}

TEST_F(LineBFilter, CrossoverResponsesAtEveryPoint)
{
    for (int kind : {CFilter::kindHighPass, CFilter::kindLowPass})
        for (int design = 0; design < 3; ++design)
            for (int s = 0; s < 7; ++s)
                for (int fc : {100, 1000, 10000}) {
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " design " << design << " code " << s << " at "
                                                    << fc);
                    auto f = Crossover(kind, design, s, fc);
                    const auto sections = Sections(kind == CFilter::kindHighPass, design, s, fc);
                    for (int i = 0; i < kFreqPoints; ++i) {
                        const double want = Expected(sections, g_freqTable[i]);
                        ASSERT_NEAR(f->GetResponse()[i], want, Tolerance(want)) << "point " << i;
                    }
                }
    // Slope set 1: code 1 is drawn as code 2.
    auto narrow = Crossover(CFilter::kindHighPass, 2, 1, 1000, 1);
    auto wide = Crossover(CFilter::kindHighPass, 2, 2, 1000, 0);
    for (int i = 0; i < kFreqPoints; ++i)
        EXPECT_DOUBLE_EQ(narrow->GetResponse()[i], wide->GetResponse()[i]);
    // Off: 20 Hz high-pass, 20000 Hz low-pass, code 7.
    for (const auto& off : {Crossover(CFilter::kindHighPass, 2, 2, 20), Crossover(CFilter::kindLowPass, 2, 2, 20000),
                            Crossover(CFilter::kindHighPass, 0, 7, 1000), Crossover(CFilter::kindLowPass, 1, 7, 500)})
        for (int i = 0; i < kFreqPoints; ++i)
            ASSERT_EQ(off->GetResponse()[i], 0.0);
}

TEST_F(LineBFilter, PeakingResponsesOffTheGrid)
{
    for (int pos : {260, 140, 400, 0})
        for (int index : {0, 15, 295}) {
            SCOPED_TRACE(testing::Message() << "gain position " << pos << " bandwidth index " << index);
            CFilter f(LineBFilterProfile());
            f.SetGeqMode(0);
            f.SetFreq(1234, FALSE);
            f.SetBandwidthIndex(index);
            f.SetGainPos(pos);
            int nearest = 0;
            for (int i = 1; i < kFreqPoints; ++i)
                if (std::abs(g_freqTable[i] - 1234.0) <= std::abs(g_freqTable[nearest] - 1234.0))
                    nearest = i;
            const double f0 = g_freqTable[nearest];
            const double A = std::pow(10.0, f.GetGain() / 40.0);
            const double w0 = f0 * 6.544985e-05;
            const double alpha = std::sin(w0) * std::sinh(0.69314718 * f.GetBandwidth() * w0 / std::sin(w0));
            const std::vector<SSection> peak = {
                {1 + alpha * A, -2 * std::cos(w0), 1 - alpha * A, 1 + alpha / A, -2 * std::cos(w0), 1 - alpha / A}};
            for (int i = 0; i < kFreqPoints; ++i) {
                const double want = Expected(peak, g_freqTable[i]);
                ASSERT_NEAR(f.GetResponse()[i], want, Tolerance(want)) << "point " << i;
            }
        }
}

TEST_F(LineBFilter, DefaultsAndTexts)
{
    CFilter band(LineBFilterProfile());
    EXPECT_EQ(band.GetFreq(), 1000);
    EXPECT_EQ(band.GetDeviceFreq(), 20);
    EXPECT_DOUBLE_EQ(band.GetBandwidth(), 0.2);
    EXPECT_EQ(band.GetDesign(), 2);
    EXPECT_EQ(band.GetSlope(), 2);
    EXPECT_EQ(band.GetGeqMode(), 1);
    EXPECT_TRUE(band.IsBypassed());
    EXPECT_EQ(band.FormatLabel(), CString("GEQ 1000Hz 7.208Q 0.0dB"));
    EXPECT_EQ(band.FormatKindText(), CString("GEQ"));
    g_chineseUi = 1;
    EXPECT_EQ(band.FormatKindText(), CString("图示均衡"));
    band.SetGeqMode(0);
    EXPECT_EQ(band.FormatKindText(), CString("参量均衡"));
    g_chineseUi = 0;
    EXPECT_EQ(band.FormatKindText(), CString("PEQ"));
    band.SetGainPos(230);
    EXPECT_EQ(band.FormatLabel(), CString("PEQ 1000Hz 7.208Q 3.0dB"));

    CFilter shelf(LineBFilterProfile());
    shelf.SetFreq(40, FALSE);
    shelf.SetKindAndShelfSlope(1);
    EXPECT_EQ(shelf.FormatLabel(), CString("Lo 40Hz 6dB/Oct 0.0dB"));
    shelf.SetKindAndShelfSlope(4);
    EXPECT_EQ(shelf.FormatLabel(), CString("Hi 2000Hz 12dB/Oct 0.0dB"));

    auto hp = Crossover(CFilter::kindHighPass, 2, 7, 20);
    EXPECT_EQ(hp->FormatLabel(), CString("20Hz ")) << "the frequency even while off";
    EXPECT_EQ(hp->FormatSlopeText(), CString("OFF"));
    auto lp = Crossover(CFilter::kindLowPass, 2, 0, 500, 1);
    EXPECT_EQ(lp->FormatSlopeText(), CString("12dB/Oct"));
    lp->SetSlope(1, FALSE);
    EXPECT_EQ(lp->FormatSlopeText(), CString("24dB/Oct"));
}

TEST_F(LineBFilter, DeviceFrequencyFollowsDownAtOnce)
{
    g_deviceConnected = 1;
    CFilter band(LineBFilterProfile());
    band.SetFreq(1000, FALSE);
    band.SetFreq(4000, TRUE);
    EXPECT_EQ(band.GetDeviceFreq(), 1000) << "up by two octaves waits for the sends";
    EXPECT_EQ(band.IsDirty(), 1);
    band.AdvanceDeviceFreq(0);
    EXPECT_EQ(band.GetDeviceFreq(), 2000);
    band.AdvanceDeviceFreq(0);
    EXPECT_EQ(band.GetDeviceFreq(), 4000);
    band.SetFreq(1000, TRUE);
    EXPECT_EQ(band.GetDeviceFreq(), 1000) << "down: at once";

    auto hp = Crossover(CFilter::kindHighPass, 2, 2, 4000);
    hp->SetFreq(500, TRUE);
    EXPECT_EQ(hp->GetDeviceFreq(), 500);
    hp->SetFreq(4000, TRUE);
    EXPECT_EQ(hp->GetDeviceFreq(), 500);
    // Offline the device frequency follows at once, and nothing is marked.
    g_deviceConnected = 0;
    hp->SetFreq(8000, TRUE);
    EXPECT_EQ(hp->GetDeviceFreq(), 8000);
    EXPECT_EQ(hp->IsDirty(), 0);
}

// The plot of these tests: 600 x 400 pixels at (35, 10), so 200 pixels a
// decade and 10 pixels a dB.
const CRect kPlot(35, 10, 635, 410);

std::unique_ptr<CFilter> PlacedBand(int hz, int gainPos, int shelfCode = 0)
{
    auto f = std::make_unique<CFilter>(LineBFilterProfile());
    f->SetGeqMode(0);
    f->SetFreq(hz, FALSE);
    f->SetKindAndShelfSlope(shelfCode);
    f->SetGainPos(gainPos);
    f->SetGraphRect(kPlot);
    return f;
}

std::unique_ptr<CFilter> PlacedCrossover(int kind, int hz, int rule)
{
    auto f = std::make_unique<CFilter>(LineBFilterProfile());
    f->SetEqBand(0);
    f->SetKind(kind);
    f->SetFreq(hz, FALSE);
    f->SetDragRule(rule);
    f->SetGraphRect(kPlot);
    f->BeginPointDrag(f->GetHandleRect().CenterPoint());
    return f;
}

// Client x of a frequency on the test plot.
int XOf(int hz)
{
    return FreqToX(hz, 600) + 35;
}

TEST_F(LineBFilter, ScaleOfTwentyDecibels)
{
    EXPECT_EQ(GainToY(20.0, 400, 20.0), 0);
    EXPECT_EQ(GainToY(0.0, 400, 20.0), 200);
    EXPECT_EQ(GainToY(-20.0, 400, 20.0), 400);
    EXPECT_DOUBLE_EQ(GainToYF(0.05, 400, 20.0), 199.5);
    // Rounded to 0.1 dB: the middle row is exactly 0 dB, not -0.5.
    EXPECT_EQ(YToGain(200, 400, 20.0), 0.0);
    EXPECT_DOUBLE_EQ(YToGain(199, 400, 20.0), 0.1);
    EXPECT_DOUBLE_EQ(YToGain(0, 400, 20.0), 20.0);
    EXPECT_DOUBLE_EQ(YToGain(400, 400, 20.0), -20.0);
}

TEST_F(LineBFilter, HandlesLabelsAndEdgesOnThePlot)
{
    struct SCase {
        const char* what;
        int hz, gainPos, shelfCode;
        CRect handle, label;
    };
    const SCase cases[] = {
        // 1000 Hz: x 339, 0 dB row 200; label below, to the right.
        {"peaking, room on the right", 1000, 200, 0, {366, 202, 382, 218}, {366, 227, 382 + 210, 243}},
        // 10000 Hz: x 539; the label ends at the plot's right end.
        {"peaking at the right", 10000, 200, 0, {566, 202, 582, 218}, {635 - 200, 227, 635, 243}},
        {"low shelf", 1000, 200, 1, {366, 202, 382, 218}, {366, 227, 382 + 90, 243}},
        {"high shelf at the right", 10000, 200, 3, {566, 202, 582, 218}, {635 - 116, 227, 635, 243}},
        // -20 dB: the handle is held inside the plot and the label goes above.
        {"peaking at the bottom", 1000, 0, 0, {366, 394, 382, 410}, {366, 394 - 25, 382 + 210, 410 - 25}},
        // +20 dB: row 0.
        {"peaking at the top", 1000, 400, 0, {366, 10, 382, 26}, {366, 35, 382 + 210, 51}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = PlacedBand(c.hz, c.gainPos, c.shelfCode);
        EXPECT_EQ(f->GetHandleRect(), c.handle);
        EXPECT_EQ(f->GetLabelRect(), c.label);
    }
    // Edges one full bandwidth away, 10 pixels outside: 1000 * 2^0.2 = 1148
    // Hz at x 351 (+45), 1000 / 2^0.2 = 870.6 Hz at x 327 (+25); below the
    // handle for a boost or 0 dB, above it for a cut.
    auto flat = PlacedBand(1000, 200);
    EXPECT_EQ(flat->GetRightEdgeRect(), CRect(392, 216, 400, 224));
    EXPECT_EQ(flat->GetLeftEdgeRect(), CRect(348, 216, 356, 224));
    auto cut = PlacedBand(1000, 100);  // -10 dB: centre row 310
    EXPECT_EQ(cut->GetRightEdgeRect(), CRect(392, 296, 400, 304));
    // Neither edge's frequency is cut to whole Hz (20 Hz, 0.2 octave: the
    // upper edge at 22.97 Hz, x 12, not 22 Hz, x 8); edges past the plot's
    // ends stand at them. Centre x of the lower and the upper edge.
    const struct {
        int hz;
        double octaves;
        int lower, upper;
    } edges[] = {
        {20, 0.2, 25, 57},      {20, 0.57, 25, 79},     {20, 3.0, 25, 225},
        {1000, 0.2, 352, 396},  {1000, 0.57, 330, 419}, {1000, 3.0, 184, 565},
        {20000, 0.2, 612, 645}, {20000, 0.57, 590, 645}, {20000, 3.0, 444, 645},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.hz << " Hz, " << e.octaves << " octave");
        auto f = PlacedBand(e.hz, 200);
        f->SetBandwidth(e.octaves);
        EXPECT_EQ(f->GetLeftEdgeRect(), CRect(e.lower - 4, 216, e.lower + 4, 224));
        EXPECT_EQ(f->GetRightEdgeRect(), CRect(e.upper - 4, 216, e.upper + 4, 224));
    }

    // Crossovers: the high-pass on the -12 dB row (320), its label from 15
    // below the handle's top; the low-pass on -15 dB (350), label 15 above.
    auto hp = PlacedCrossover(CFilter::kindHighPass, 100, 0);
    EXPECT_EQ(hp->GetHandleRect(), CRect(166, 330, 182, 346));
    EXPECT_EQ(hp->GetLabelRect(), CRect(166, 345, 232, 371));
    auto lp = PlacedCrossover(CFilter::kindLowPass, 20000, 0);
    EXPECT_EQ(lp->GetHandleRect(), CRect(627, 360, 643, 376));
    EXPECT_EQ(lp->GetLabelRect(), CRect(635 - 66, 345, 635, 396));
}

TEST_F(LineBFilter, BandDrags)
{
    // Row 199 of 400 is +0.1 dB: position 201 (mapping through the +-12 dB
    // scale and back would give 202).
    auto f = PlacedBand(1000, 200);
    f->BeginPointDrag(f->GetHandleRect().CenterPoint());
    EXPECT_TRUE(f->DragBandPoint(CPoint(XOf(1000), 199 + 10)));
    EXPECT_EQ(f->GetGainPos(), 201);
    EXPECT_FALSE(f->IsBypassed());
    // The middle row is 0 dB: bypassed again.
    EXPECT_TRUE(f->DragBandPoint(CPoint(XOf(1000), 200 + 10)));
    EXPECT_EQ(f->GetGainPos(), 200);
    EXPECT_TRUE(f->IsBypassed());
    EXPECT_EQ(f->GetGain(), 0.0);
    // Above the plot: +20 dB, and a change on every move.
    EXPECT_TRUE(f->DragBandPoint(CPoint(XOf(1000), -40)));
    EXPECT_EQ(f->GetGainPos(), 400);
    EXPECT_TRUE(f->DragBandPoint(CPoint(XOf(1000), -40)));
    // Unchanged inside the plot: no change.
    f->DragBandPoint(CPoint(XOf(1000), 300 + 10));
    EXPECT_FALSE(f->DragBandPoint(CPoint(XOf(1000), 300 + 10)));

    // A GEQ band moves its gain only.
    CFilter geq(LineBFilterProfile());
    geq.SetGraphRect(kPlot);
    geq.BeginPointDrag(geq.GetHandleRect().CenterPoint());
    EXPECT_TRUE(geq.DragBandPoint(CPoint(XOf(5000), 100 + 10)));
    EXPECT_EQ(geq.GetFreq(), 1000);
    EXPECT_DOUBLE_EQ(geq.GetGain(), 10.0);

    // Shelves stay on their side of 2000 Hz.
    auto low = PlacedBand(100, 260, 1);
    low->BeginPointDrag(low->GetHandleRect().CenterPoint());
    low->DragBandPoint(CPoint(XOf(5000), 150));
    EXPECT_EQ(low->GetFreq(), 2000);
    auto high = PlacedBand(10000, 260, 3);
    high->BeginPointDrag(high->GetHandleRect().CenterPoint());
    high->DragBandPoint(CPoint(XOf(500), 150));
    EXPECT_EQ(high->GetFreq(), 2000);

    // Edges: past three octaves 3.00, to the centre 0.05, at 2f one octave.
    auto e = PlacedBand(1000, 260);
    e->m_rightEdgeDragOn = 1;
    EXPECT_TRUE(e->DragBandwidthEdge(CPoint(35 + 600, 0)));
    EXPECT_DOUBLE_EQ(e->GetBandwidth(), 3.0);
    e->DragBandwidthEdge(CPoint(XOf(1000), 0));
    EXPECT_NEAR(e->GetBandwidth(), 0.05, 1e-12);
    e->DragBandwidthEdge(CPoint(XOf(2000), 0));
    EXPECT_NEAR(e->GetBandwidth(), 1.0, 1e-9);
    e->m_rightEdgeDragOn = 0;
    e->m_leftEdgeDragOn = 1;
    e->DragBandwidthEdge(CPoint(XOf(500), 0));
    EXPECT_NEAR(e->GetBandwidth(), 1.0, 0.011);
}

TEST_F(LineBFilter, CrossoverDragRules)
{
    // Standard (rules 0..4): off at the left end, stopped by the partner.
    auto hp = PlacedCrossover(CFilter::kindHighPass, 100, 0);
    EXPECT_TRUE(hp->DragCrossover(CPoint(XOf(5000), 338), 1000));
    EXPECT_EQ(hp->GetFreq(), 1000);
    EXPECT_TRUE(hp->DragCrossover(CPoint(20, 338), 1000));
    EXPECT_EQ(hp->GetFreq(), 20);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_EQ(hp->GetResponse()[i], 0.0);

    // Rule 9: the high-pass reaches 20000 Hz at the right end only.
    auto full = PlacedCrossover(CFilter::kindHighPass, 100, 9);
    EXPECT_TRUE(full->DragCrossover(CPoint(XOf(5000), 338), 1000));
    EXPECT_EQ(full->GetFreq(), 1000);
    EXPECT_TRUE(full->DragCrossover(CPoint(35 + 700, 338), 1000));
    EXPECT_EQ(full->GetFreq(), 20000);
    EXPECT_TRUE(full->DragCrossover(CPoint(XOf(200), 338), 1000)) << "no 1000 Hz floor";
    EXPECT_EQ(full->GetFreq(), 200);
    EXPECT_TRUE(full->DragCrossover(CPoint(0, 338), 1000)) << "no switch-off at the left end";
    EXPECT_EQ(full->GetFreq(), 20);

    // Rule 5 holds: the filter stays and the drag answers the partner.
    auto held = PlacedCrossover(CFilter::kindLowPass, 500, 5);
    EXPECT_EQ(held->DragCrossover(CPoint(XOf(5000), 368), 80), 80);
    EXPECT_EQ(held->GetFreq(), 500);

    // Rule 6: a high-pass at most 1000 Hz, a low-pass at least 5000 Hz.
    auto wideHp = PlacedCrossover(CFilter::kindHighPass, 100, 6);
    wideHp->DragCrossover(CPoint(XOf(5000), 338), 20000);
    EXPECT_EQ(wideHp->GetFreq(), 1000);
    auto wideLp = PlacedCrossover(CFilter::kindLowPass, 20000, 6);
    wideLp->DragCrossover(CPoint(XOf(1000), 368), 20);
    EXPECT_EQ(wideLp->GetFreq(), 5000);

    // Rules 7 and 8: line A's rules 9 and 10 (bound by the partner).
    auto lp7 = PlacedCrossover(CFilter::kindLowPass, 20000, 7);
    lp7->DragCrossover(CPoint(XOf(100), 368), 500);
    EXPECT_EQ(lp7->GetFreq(), 500);
    auto hp8 = PlacedCrossover(CFilter::kindHighPass, 100, 8);
    hp8->DragCrossover(CPoint(XOf(5000), 338), 2000);
    EXPECT_EQ(hp8->GetFreq(), 2000);
}

TEST_F(LineBFilter, CrossoverCapOnCopiesAndArchives)
{
    const SSystemRecords saved = g_systemRecords;
    g_systemRecords.crossoverCapOn = 1;
    g_systemRecords.crossoverCap[0] = LOBYTE(500);
    g_systemRecords.crossoverCap[1] = HIBYTE(500);
    auto source = Crossover(CFilter::kindLowPass, 0, 3, 2000);
    auto capped = Crossover(CFilter::kindLowPass, 2, 2, 1000);
    capped->SetDragRule(5);
    capped->CopyFrom(*source);
    EXPECT_EQ(capped->GetFreq(), 500);
    EXPECT_EQ(capped->GetDeviceFreq(), 2000);
    EXPECT_EQ(capped->GetDesign(), 0);
    EXPECT_EQ(capped->GetSlope(), 3);
    // At or below the cap (or with the cap off) the frequencies stay.
    auto low = Crossover(CFilter::kindLowPass, 0, 1, 300);
    auto kept = Crossover(CFilter::kindLowPass, 2, 2, 1000);
    kept->SetDragRule(5);
    kept->CopyFrom(*low);
    EXPECT_EQ(kept->GetFreq(), 1000);
    EXPECT_EQ(kept->GetDeviceFreq(), 1000);
    EXPECT_EQ(kept->GetSlope(), 1);
    // Other rules copy the frequency.
    auto free = Crossover(CFilter::kindLowPass, 2, 2, 1000);
    free->CopyFrom(*source);
    EXPECT_EQ(free->GetFreq(), 2000);

    // An archive above the cap loads capped.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        source->Serialize(ar);
    }
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    auto loaded = Crossover(CFilter::kindLowPass, 2, 2, 1000);
    loaded->SetDragRule(5);
    loaded->Serialize(ar);
    EXPECT_EQ(loaded->GetFreq(), 500);
    EXPECT_EQ(loaded->GetDeviceFreq(), 500);
    g_systemRecords.crossoverCapOn = 0;
    CMemFile again(file.Data());
    CArchive ar2(&again, CArchive::load);
    loaded->Serialize(ar2);
    EXPECT_EQ(loaded->GetFreq(), 2000);
    g_systemRecords = saved;
}

// Fields no device or file of ours writes: kinds above 4, slopes above 7,
// designs above 2, widths outside the Q table, no frequency.
TEST_F(LineBFilter, DamagedFiltersDrawFlat)
{
    auto isFlat = [](const CFilter& f) {
        for (int i = 0; i < CFilter::kResponsePoints; ++i)
            if (f.GetResponse()[i] != 0.0)
                return false;
        return true;
    };
    for (int kind : {5, 9, 255, -1}) {
        auto f = PlacedBand(1000, 300);
        f->SetKind(kind);
        EXPECT_TRUE(isFlat(*f)) << "kind " << kind;
        f->FormatLabel();
    }
    for (int index : {-1, 296, 32767}) {
        auto f = PlacedBand(1000, 300);
        f->SetBandwidthIndex(index);
        EXPECT_TRUE(isFlat(*f)) << "bandwidth index " << index;
        EXPECT_FALSE(f->FormatQText().IsEmpty());
    }
    for (int hz : {0, -5}) {
        auto f = PlacedBand(hz, 300);
        EXPECT_TRUE(isFlat(*f)) << hz << " Hz";
    }
    for (int kind : {CFilter::kindHighPass, CFilter::kindLowPass}) {
        for (int slope : {8, 15, 255})
            EXPECT_TRUE(isFlat(*Crossover(kind, 2, slope, 1000))) << "slope " << slope;
        for (int design : {3, 255, -1})
            EXPECT_TRUE(isFlat(*Crossover(kind, design, 2, 1000))) << "design " << design;
        for (int hz : {0, -100}) {
            auto f = Crossover(kind, 2, 2, hz);
            f->SetGraphRect(kPlot);
            for (int i = 0; i < CFilter::kResponsePoints; ++i)
                ASSERT_TRUE(std::isfinite(f->GetResponse()[i]));
            for (int i = 0; i < CFilter::kPolygonPoints; ++i)
                ASSERT_LE(std::abs(f->GetPolygon()[i].y), 1 << 21);
        }
    }
}

}  // namespace
}  // namespace lineb
