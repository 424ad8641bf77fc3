// Line B's curve display on line B's model in a stand-in form: its layout,
// the empty plot and the output plot by pixels (frames, grid, the "Line"
// outputs' curves, band area, markers, label, the all-bypassed sign), the
// notices of drags, drags through the model and the cursors.
#include <memory>
#include <string>
#include <vector>

#include "controls/ButtonTestSupport.h"
#include "controls/FStatic.h"
#include "editor/EditorProfile.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/Conversions.h"
#include "model/UiLanguage.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

namespace {

constexpr UINT kCurveGraphId = 1000;
constexpr COLORREF cGraphBlack = RGB(0, 0, 0), cGraphWhite = RGB(255, 255, 255), cPlotFrame = RGB(0, 180, 0),
                   cEmptyFrame = RGB(255, 0, 0), cGridLine = RGB(21, 100, 21), cBandArea = RGB(68, 86, 98),
                   cScaleText = RGB(100, 100, 100), cSignFill = RGB(155, 155, 155);
// The outputs' own colours: FL, SL and ULF.
constexpr COLORREF cFL = RGB(128, 64, 0), cSL = RGB(255, 127, 39), cULF = RGB(0, 0, 255);
// The display's client is 620 x 260, so the plot is (35, 10)-(610, 240).
const CRect kCurveRect(10, 10, 630, 270);
const CRect kCurvePlot(35, 10, 610, 240);

class LineBCurveDisplayTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        InstallEditorProfile(lineb::DSP827EditorProfile());
        SetChineseUi(false);
        lineb::g_viewMode = 1;
        std::fill(std::begin(lineb::g_lineFlags), std::end(lineb::g_lineFlags), 0);
        lineb::g_deviceConnected = 0;
        lineb::ResetParameterImage();
        model = std::make_unique<lineb::CKTV_Data>();
        reference = std::make_unique<lineb::CKTV_Data>();
        reference->SetGraphRect(kCurvePlot.left, kCurvePlot.top, kCurvePlot.right, kCurvePlot.bottom);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 320), nullptr, 0));
        ASSERT_TRUE(graph.Create("", WS_CHILD | WS_VISIBLE, kCurveRect, &host, kCurveGraphId));
        graph.SetNotifyWnd(&host);
        graph.SetDataSource(lineb::LineBGraphSource(*model), CFStatic::modeOutput);
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        if (graph.GetSafeHwnd())
            graph.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        reference.reset();
        model.reset();
        lineb::g_viewMode = 1;
        std::fill(std::begin(lineb::g_lineFlags), std::end(lineb::g_lineFlags), 0);
        SetChineseUi(false);
        InstallEditorProfile(SEditorProfile{});
        lineb::ResetParameterImage();
    }
    void ShowOutput(int n)
    {
        graph.ShowOutputChannel(n);
        graph.SetMode(CFStatic::modeOutput);
        ui.RunUntilIdle();
    }
    void Repaint()
    {
        graph.Invalidate();
        ui.RunUntilIdle();
    }
    CFilter* Band(int output, int i) { return model->GetOutputChannel(output)->GetEq().GetAt(i); }
    CFilter* RefBand(int output, int i) { return reference->GetOutputChannel(output)->GetEq().GetAt(i); }
    static CPoint Centre(const CFilter* f) { return f->GetHandleRect().CenterPoint(); }
    COLORREF At(int x, int y) { return CUiHarness::Pixel(&graph, x, y); }
    COLORREF At(CPoint p) { return At(p.x, p.y); }
    int Count(const CRect& r, COLORREF c) { return CountColour(&graph, r, c); }
    void Move(CPoint p, WPARAM flags = 0) { CButtonTestBase::Move(&graph, p, flags); }
    void Down(CPoint p) { CButtonTestBase::Down(&graph, p); }
    void Up(CPoint p) { CButtonTestBase::Up(&graph, p); }
    HCURSOR CursorNow() { return CursorAsked(&graph); }
    std::vector<SNote> Notices() { return TakeNotes({WM_GRAPH_BAND_CHANGED, WM_GRAPH_FOCUS_LOST}); }
    // Two "Line" outputs, SL lifted at 1 kHz so its curve stands apart.
    void MarkTwoOutputs()
    {
        lineb::g_lineFlags[2] = 1;
        lineb::g_lineFlags[5] = 1;
        Band(2, 17)->SetGeqMode(0);
        Band(2, 17)->SetBypass(0);
        Band(2, 17)->SetGainPos(Band(2, 17)->GetGainPos() + 100);
    }
    void Screenshot(const char* name)
    {
        EXPECT_TRUE(CUiHarness::SavePng(&host, (std::string(SCREENSHOT_DIR) + "/" + name + ".png").c_str()));
    }
    const CRect kAboveZero = CRect(kCurvePlot.left + 6, kCurvePlot.top + 6, kCurvePlot.right - 6,
                                   kCurvePlot.top + kCurvePlot.Height() / 2 - 4);

    std::unique_ptr<lineb::CKTV_Data> model;
    std::unique_ptr<lineb::CKTV_Data> reference;  // the same drags made directly
    CFStatic graph{lineb::LineBGraphLook()};
};

// ---------------------------------------------------------------- drawing

TEST_F(LineBCurveDisplayTest, LayoutScaleAndTheEmptyPlotWithTheLineOutputs)
{
    EXPECT_EQ(graph.GetPlotRect(), kCurvePlot);
    const std::vector<int> hz = {20,  30,  40,  50,  60,  70,  80,   90,   100,  200,  300,  400,  500, 600,
                                 700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    ASSERT_EQ(graph.GetGridPositions().size(), hz.size());
    for (size_t i = 0; i < hz.size(); ++i)
        EXPECT_EQ(graph.GetGridPositions()[i], FreqToX(hz[i], kCurvePlot.Width()) + 35) << hz[i];
    // Every channel of the model has the plot: a band's handle lies inside it.
    EXPECT_TRUE(kCurvePlot.PtInRect(Centre(Band(4, 10))));
    EXPECT_EQ(Band(4, 10)->GetHandleRect(), RefBand(4, 10)->GetHandleRect());

    Repaint();
    EXPECT_EQ(graph.GetMode(), CFStatic::modeEmpty);
    // A black rounded face: the form shows in its corners.
    EXPECT_EQ(At(0, 0), kParentFill);
    EXPECT_EQ(At(619, 259), kParentFill);
    EXPECT_EQ(At(3, 3), cGraphBlack);
    // The scale: "+20" at the top left, "0dB" at (230 / 8) * 4 + 3, "20" under the plot at x = 30.
    EXPECT_GT(Count(CRect(6, 5, 34, 20), cScaleText), 5);
    EXPECT_GT(Count(CRect(6, 115, 34, 130), cScaleText), 5);
    EXPECT_EQ(Count(CRect(6, 100, 34, 114), cScaleText), 0);
    EXPECT_GT(Count(CRect(30, 242, 45, 258), cScaleText), 3);
    // A red frame 10 pixels wide (5 of them inside the plot), the grid, no curve.
    for (int d : {0, 2, 4}) {
        EXPECT_EQ(At(kCurvePlot.left + d, 100), cEmptyFrame) << d;
        EXPECT_EQ(At(kCurvePlot.right - 1 - d, 100), cEmptyFrame) << d;
    }
    EXPECT_NE(At(kCurvePlot.left + 7, 100), cEmptyFrame);
    EXPECT_EQ(At(graph.GetGridPositions()[12], kCurvePlot.top + 20), cGridLine);
    EXPECT_EQ(At(200, kCurvePlot.top + kCurvePlot.Height() * 3 / 8), cGridLine);
    EXPECT_EQ(Count(kCurvePlot, cSL) + Count(kCurvePlot, cULF) + Count(kCurvePlot, cFL), 0);

    MarkTwoOutputs();
    Repaint();
    EXPECT_GT(Count(kAboveZero, cSL), 20);
    EXPECT_GT(Count(kCurvePlot, cULF), 20);
    EXPECT_EQ(Count(kCurvePlot, cFL), 0);
    Screenshot("lineb_curve_empty");
}

TEST_F(LineBCurveDisplayTest, OutputPlotFramesTheLineOutputsUnderTheShownOneInTheirColours)
{
    MarkTwoOutputs();
    ShowOutput(0);
    EXPECT_EQ(graph.GetChannelCode(), 768);
    EXPECT_EQ(At(kCurvePlot.left, 100), cPlotFrame);
    EXPECT_EQ(At(kCurvePlot.right - 1, kCurvePlot.bottom - 1), cPlotFrame);
    EXPECT_EQ(At(graph.GetGridPositions()[3], kCurvePlot.top + 5), cGridLine);
    EXPECT_GT(Count(kAboveZero, cSL), 20);
    EXPECT_GT(Count(kCurvePlot, cULF), 20);
    // The shown output is drawn last: below 200 Hz, where its flat curve
    // lies on ULF's, only FL's colour shows.
    const int zero = kCurvePlot.top + kCurvePlot.Height() / 2;
    const CRect flat(kCurvePlot.left + 6, zero - 3, FreqToX(200, kCurvePlot.Width()) + 35, zero + 3);
    EXPECT_GT(Count(flat, cFL), 20);
    EXPECT_EQ(Count(flat, cULF), 0);
    EXPECT_EQ(Count(kCurvePlot, cBandArea), 0);
    Screenshot("lineb_curve_output");

    // Highlighted: the band's area and its label in white; the highlight
    // does not take the pointer's band, so no edges yet.
    CFilter* band = Band(0, 12);
    band->SetGeqMode(0);
    band->SetBypass(0);
    band->SetGainPos(band->GetGainPos() + 80);
    graph.Redraw(12);
    EXPECT_GT(Count(kCurvePlot, cBandArea), 50);
    EXPECT_GT(Count(band->GetLabelRect(), cGraphWhite), 5);
    EXPECT_EQ(graph.GetActiveFilter(), nullptr);
    EXPECT_EQ(Count(band->GetLeftEdgeRect(), cFL), 0);
    // The pointer on it: its edges in the output's own colour.
    graph.Redraw(-1);
    Move(Centre(band));
    ASSERT_EQ(graph.GetActiveFilter(), band);
    EXPECT_EQ(At(band->GetLeftEdgeRect().TopLeft()), cFL);
    EXPECT_EQ(At(band->GetRightEdgeRect().TopLeft()), cFL);
    // The same band in GEQ mode: no edges.
    band->SetGeqMode(1);
    graph.Redraw(-1);
    EXPECT_NE(At(band->GetLeftEdgeRect().TopLeft()), cFL);
    EXPECT_NE(At(band->GetRightEdgeRect().TopLeft()), cFL);
    Screenshot("lineb_curve_output_band");
}

TEST_F(LineBCurveDisplayTest, MarkersByNumberAlignedAtTheEndsAndTheHighPassLabel)
{
    ShowOutput(1);
    const auto Labelled = [this](const CFilter* f) { return Count(f->GetHandleRect(), cGraphWhite) > 0; };
    for (int i : {0, 15, 30, 31, 32})
        EXPECT_TRUE(Labelled(Band(1, i))) << i;

    // "1" at 20 Hz against its handle's right; "31" at 20 kHz, its handle
    // against the plot's right edge, at its left.
    Band(1, 0)->SetFreq(20, TRUE);
    Band(1, 30)->SetFreq(20000, TRUE);
    graph.Redraw(-1);
    const CRect low = Band(1, 0)->GetHandleRect(), high = Band(1, 30)->GetHandleRect();
    ASSERT_EQ(high.right, kCurvePlot.right);
    EXPECT_GT(Count(CRect(low.right - 3, low.top, low.right, low.bottom), cGraphWhite), 0);
    EXPECT_EQ(Count(CRect(low.left, low.top, low.left + 3, low.bottom), cGraphWhite), 0);
    EXPECT_GT(Count(CRect(high.left, high.top, high.left + 3, high.bottom), cGraphWhite), 0);

    // The high-pass highlighted: its area and its frequency label.
    CFilter* hp = model->GetOutputChannel(1)->GetHighPass();
    hp->SetFreq(120, TRUE);
    graph.Redraw(31);
    EXPECT_EQ(graph.GetHighlightedBand(), 31);
    EXPECT_GT(Count(kCurvePlot, cBandArea), 50);
    CString want;
    want.Format("%dHz ", hp->GetFreq());
    EXPECT_EQ(hp->FormatLabel(), want);
    EXPECT_GT(Count(hp->GetLabelRect(), cGraphWhite), 5);
}

TEST_F(LineBCurveDisplayTest, AllBypassSignWhileEveryBandIsBypassed)
{
    const CRect sign(kCurvePlot.left + 100, kCurvePlot.top + 5, kCurvePlot.right - 100, kCurvePlot.top + 140);
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        SetChineseUi(chinese);
        CKTVEQ& eq = model->GetOutputChannel(3)->GetEq();
        for (int i = 0; i < 31; ++i)
            eq.GetAt(i)->SetBypass(1);
        ShowOutput(3);
        EXPECT_GT(Count(sign, cSignFill), 100);
        eq.GetAt(20)->SetBypass(0);
        eq.GetAt(20)->SetGainPos(eq.GetAt(20)->GetGainPos() + 50);
        graph.Redraw(-1);
        EXPECT_LT(Count(sign, cSignFill), 5);
    }
}

TEST_F(LineBCurveDisplayTest, OutOfRangeOutputsAndBandsChangeNothingAndHiddenViewModesDrawNoOutput)
{
    ShowOutput(2);
    for (int n : {-1, 6, 100}) {
        graph.ShowOutputChannel(n);
        EXPECT_EQ(graph.GetOutputIndex(), 2) << n;
        EXPECT_EQ(graph.GetChannelCode(), 768 + 2) << n;
    }
    for (int band : {-2, 33, 1000}) {
        graph.Redraw(band);
        EXPECT_EQ(graph.GetHighlightedBand(), -1) << band;
        EXPECT_EQ(Count(kCurvePlot, cBandArea), 0) << band;
    }

    // A view mode other than 1 and 2: no output drawn, the pointer not taken.
    lineb::g_viewMode = 3;
    graph.SetActiveFilter(nullptr);
    Repaint();
    EXPECT_EQ(Count(kCurvePlot, cPlotFrame), 0);
    EXPECT_EQ(Count(kCurvePlot, cGraphWhite), 0);
    Move(Centre(Band(2, 12)));
    EXPECT_EQ(graph.GetActiveFilter(), nullptr);
    lineb::g_viewMode = 2;
    Repaint();
    EXPECT_GT(Count(kCurvePlot, cPlotFrame), 100);
}

// ---------------------------------------------------------------- pointer

TEST_F(LineBCurveDisplayTest, DragsTellTheFormOncePerPeriodAndNothingWithoutADrag)
{
    ShowOutput(2);
    CFilter* band = Band(2, 12);
    const CPoint p0 = Centre(band);
    // Moving over the bands without a press: nothing to tell.
    Move(p0);
    Move(p0 + CPoint(2, 1));
    Move(Centre(Band(2, 20)));
    ui.Advance(200);
    EXPECT_TRUE(Notices().empty());

    graph.SetActiveFilter(nullptr);
    Move(p0);
    Down(p0);
    for (int i = 1; i <= 3; ++i)
        Move(p0 + CPoint(0, -12 * i), MK_LBUTTON);
    Up(p0 + CPoint(0, -36));
    ui.Advance(50);
    EXPECT_EQ(Notices(), (std::vector<SNote>{{WM_GRAPH_BAND_CHANGED, 12, 768 + 2}}));
    // Released: no more notices, and none when the focus goes.
    ui.Advance(200);
    host.SetFocus();
    ui.RunUntilIdle();
    EXPECT_TRUE(Notices().empty());
}

TEST_F(LineBCurveDisplayTest, DragsGoThroughTheModelAsItsOwnOperations)
{
    ShowOutput(2);
    // A GEQ band (the default) moves only up and down; its edges are not
    // there to hit.
    CFilter* band = Band(2, 12);
    ASSERT_EQ(band->GetGeqMode(), 1);
    const int freq = band->GetFreq(), gain = band->GetGainPos();
    const CPoint p0 = Centre(band), p1 = p0 + CPoint(70, -40);
    Move(p0);
    Down(p0);
    Move(p1, MK_LBUTTON);
    Up(p1);
    EXPECT_EQ(band->GetFreq(), freq);
    EXPECT_NE(band->GetGainPos(), gain);
    CFilter* ref = RefBand(2, 12);
    ref->BeginPointDrag(p0);
    ref->DragBandPoint(p1);
    EXPECT_EQ(band->GetGainPos(), ref->GetGainPos());
    graph.SetActiveFilter(nullptr);
    Move(Centre(band));
    Move(band->GetRightEdgeRect().CenterPoint());
    EXPECT_FALSE(band->m_rightEdgeHit);
    EXPECT_FALSE(band->m_leftEdgeHit);

    // A crossover bound by its partner: the high-pass stops at the low-pass.
    CKTV_OutData* out = model->GetOutputChannel(2);
    out->GetLowPass()->SetFreq(5000, TRUE);
    reference->GetOutputChannel(2)->GetLowPass()->SetFreq(5000, TRUE);
    graph.SetActiveFilter(nullptr);
    graph.Redraw(-1);
    CFilter* hp = out->GetHighPass();
    CFilter* refHp = reference->GetOutputChannel(2)->GetHighPass();
    const CPoint h0 = Centre(hp), h1(kCurvePlot.right - 5, h0.y);
    Move(h0);
    ASSERT_EQ(graph.GetActiveFilter(), hp);
    Down(h0);
    Move(h1, MK_LBUTTON);
    Up(h1);
    refHp->BeginPointDrag(h0);
    refHp->DragCrossover(h1, 5000);
    EXPECT_EQ(hp->GetFreq(), refHp->GetFreq());
    EXPECT_LE(hp->GetFreq(), 5000);
    EXPECT_GT(hp->GetFreq(), 20);
}

TEST_F(LineBCurveDisplayTest, SizeAllOverEveryHandleArrowElsewhere)
{
    ShowOutput(0);
    const HCURSOR all = LoadCursor(nullptr, IDC_SIZEALL), arrow = LoadCursor(nullptr, IDC_ARROW);
    CFilter* band = Band(0, 12);
    band->SetGeqMode(0);
    Move(Centre(band));
    EXPECT_EQ(CursorNow(), all);
    Move(band->GetRightEdgeRect().CenterPoint());
    ASSERT_TRUE(band->m_rightEdgeHit);
    EXPECT_EQ(CursorNow(), all);
    Move(CPoint(kCurvePlot.left + 2, kCurvePlot.bottom - 3));
    EXPECT_EQ(CursorNow(), arrow);
    band->SetGeqMode(1);
    graph.SetActiveFilter(nullptr);
    Move(Centre(band));
    EXPECT_EQ(CursorNow(), all);
    graph.SetActiveFilter(nullptr);
    Move(Centre(model->GetOutputChannel(0)->GetLowPass()));
    EXPECT_EQ(CursorNow(), all);
}

}  // namespace
