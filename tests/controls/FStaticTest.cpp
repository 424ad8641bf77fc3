// The frequency-response graph on a real preset model: what it draws in each
// mode (by pixels), which band the pointer finds and which cursor it shows,
// drags through the model's own operations, and the notices to its owner.
#include <memory>

#include "ButtonTestSupport.h"
#include "controls/BitmapSlider.h"
#include "controls/FStatic.h"
#include "model/Conversions.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

namespace {

// The bare graph in the grid test takes this id plus one, so the two children of the host keep
// different ids.
constexpr UINT kGraphId = 4001;
// These are compared as exact pixel values, so a change of the graph's palette must be made here
// too. cScale and cGroupCurve are the same grey: a count of group curves has to stay inside the
// plot, away from the scale's figures.
constexpr COLORREF cBlack = RGB(0, 0, 0), cScale = RGB(100, 100, 100), cWhite = RGB(255, 255, 255),
                   cFrame = RGB(0, 180, 0), cGrid = RGB(21, 100, 21), cCurve = RGB(255, 127, 39),
                   cFill = RGB(68, 86, 98), cRed = RGB(255, 0, 0), cBypassSign = RGB(155, 155, 155),
                   cGroupCurve = RGB(100, 100, 100);
// The graph's client: 620 x 260, so the plot is (40, 10)-(610, 240).
const CRect kGraphRect(10, 10, 630, 270);
// In client coordinates, with right and bottom exclusive, so the last column is 609 and the last
// row 239. It is 570 by 230, which puts the 0 dB line at y = 10 + 115 = 125. The literal 40 added
// to FreqToX results in the tests is this left edge.
const CRect kPlot(40, 10, 610, 240);

// Runs one graph on a host window over a real model, with a second model beside it that no graph
// touches. Drag tests send the pointer through the graph, repeat the same points on the reference
// model's filter directly and compare the two filters. Pixel tests rely on the windows being shown
// and on pending paints having run.
class FStaticTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        // The view mode and line set are process-wide, so their old values are put back in
        // TearDown; the other flags are simply zeroed there.
        m_savedViewMode = g_viewMode;
        m_savedLineSet = g_lineSet;
        g_viewMode = 1;
        g_lineSet = 0;
        g_chineseUi = 0;
        g_deviceConnected = 0;
        // The image and the flags are reset before either model is built, because the drag tests
        // need both models to start alike.
        ResetParameterImage();
        InstallResources();
        reference = std::make_unique<CKTV_Data>();
        model = std::make_unique<CKTV_Data>();
        g_outputLinkOn = 0;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 320), nullptr, 0));
        ASSERT_TRUE(graph.Create("", WS_CHILD | WS_VISIBLE, kGraphRect, &host, kGraphId));
        // Runs the first paint, so that a later pixel check sees only what the test itself caused.
        ui.RunUntilIdle();
    }
    // GoogleTest calls this even when an ASSERT in SetUp has failed, so each window is checked
    // before it is destroyed. The graph goes first, then its parent, and the models last, because
    // the graph works on filters that belong to the model.
    void TearDown() override
    {
        if (graph.GetSafeHwnd())
            graph.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        model.reset();
        reference.reset();
        g_viewMode = m_savedViewMode;
        g_lineSet = m_savedLineSet;
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_outputLinkOn = 0;
        ResetParameterImage();
    }

    // The owner's order: notify window, link mark, model, Show, SetMode.
    void Attach(int type, CFStatic& g)
    {
        g.SetNotifyWnd(&host);
        g.LoadBitmap(709, 0);
        g.SetDataSource(model->GetGraphSource(), type);
        // The reference has no graph to place its channels, so it is given the plot rectangle by
        // hand. Handle rectangles and drags on it are then worked out on the same scale as on the
        // model.
        reference->SetMusicGraphRect(kPlot);
        reference->SetOutputGraphRect(kPlot);
    }
    // Attaches again on each call, so a test may switch between music and output at will. The
    // closing idle run lets the paint happen before pixels are read; changes made after this call
    // need a Redraw or a paint of their own.
    void ShowMusic(int channel = 0)
    {
        Attach(3, graph);
        graph.ShowMusicChannel(channel);
        graph.SetMode(3);
        ui.RunUntilIdle();
    }
    void ShowOutput(int output)
    {
        Attach(4, graph);
        graph.ShowOutputChannel(output);
        graph.SetMode(4);
        ui.RunUntilIdle();
    }
    // Indices 0 to 30 are the equaliser bands, 31 and 32 the crossover filters, with the high-pass
    // at 31. The pointer belongs to the model and stays good until TearDown resets it.
    CFilter* MusicBand(int i) { return model->GetMusicChannel(0)->GetEq().GetAt(i); }
    CFilter* OutBand(int o, int i) { return model->GetOutputChannel(o)->GetEq().GetAt(i); }
    // Read from the filter at the moment of the call. After a drag step it gives the new place of
    // the handle, so a test that needs the starting point must keep a copy.
    static CPoint Centre(const CFilter* f) { return f->GetHandleRect().CenterPoint(); }
    COLORREF At(int x, int y) { return CUiHarness::Pixel(&graph, x, y); }
    int Count(const CRect& r, COLORREF c) { return CountColour(&graph, r, c); }
    void Move(CPoint p, WPARAM flags = 0) { CButtonTestBase::Move(&graph, p, flags); }
    void Down(CPoint p) { CButtonTestBase::Down(&graph, p); }
    void Up(CPoint p) { CButtonTestBase::Up(&graph, p); }
    HCURSOR CursorNow() { return CursorAsked(&graph); }
    // Takes the notices out as it reads them: each call gives only those posted since the one
    // before, which is why the timer test can expect an empty list right after a full one.
    std::vector<SNote> Notices() { return TakeNotes({WM_GRAPH_BAND_CHANGED, WM_GRAPH_FOCUS_LOST}); }
    void Screenshot(const char* name)
    {
        CUiHarness::SavePng(&host, (std::string(SCREENSHOT_DIR) + "/" + name + ".png").c_str());
    }

    // Besides being the yardstick for drags, its untouched channel 1 serves as the starting state
    // when a test has to prove that a drag moved something.
    std::unique_ptr<CKTV_Data> reference;  // the same edits made directly
    std::unique_ptr<CKTV_Data> model;
    CFStatic graph;
    int m_savedViewMode = 1;
    int m_savedLineSet = 1;
};

// ---------------------------------------------------------------- drawing

TEST_F(FStaticTest, EmptyGridBeforeAnyChannelIsShown)
{
    // The order matters: the graph is first drawn with no model, then with one attached but no
    // channel shown. Both must give the same empty grid, since attaching a source alone leaves the
    // mode at 0.
    for (bool withModel : {false, true}) {
        SCOPED_TRACE(withModel);
        if (withModel)
            graph.SetDataSource(model->GetGraphSource(), 3);
        graph.Invalidate();
        ui.RunUntilIdle();
        EXPECT_EQ(graph.GetMode(), 0);
        EXPECT_EQ(At(2, 250), cBlack);                       // below the plot, left of the scale
        EXPECT_GT(Count(CRect(6, 5, 36, 30), cScale), 5);    // "+12"
        EXPECT_GT(Count(CRect(30, 240, 60, 260), cScale), 5); // "20"
        EXPECT_EQ(At(kPlot.left, 100), cWhite);
        EXPECT_EQ(At(300, kPlot.top), cWhite);
        EXPECT_EQ(At(kPlot.right - 1, 100), cWhite);
        EXPECT_EQ(At(kPlot.left + 3, kPlot.top + 3), cBlack);
        const int h = kPlot.Height();
        // With a height of 230 the first line is at y = 10 + 19 = 29 and the eighth at 10 + 153 =
        // 163. The place of the tenth, y = 201, must be black.
        for (int i = 1; i <= 8; ++i)  // twelfths: the lines stop at two thirds
            EXPECT_EQ(At(kPlot.left + 3, kPlot.top + h * i / 12), cGrid) << i;
        EXPECT_EQ(At(kPlot.left + 3, kPlot.top + h * 10 / 12), cBlack);
        // FreqToX counts from the plot's left edge, so 40 is added to get a client coordinate.
        EXPECT_EQ(At(FreqToX(1000, kPlot.Width()) + 40, kPlot.top + 5), cGrid);
        EXPECT_EQ(Count(kPlot, cCurve), 0);
    }
    // Without a model the pointer does nothing.
    CFStatic bare;
    ASSERT_TRUE(bare.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 280, 210, 318), &host, kGraphId + 1));
    // Redraw and Show must do nothing harmful without a source: the mode stays 0, no band is
    // highlighted, and the press below must not take the capture.
    bare.Redraw(3);
    bare.ShowMusicChannel(0);
    ui.RunUntilIdle();
    CButtonTestBase::Down(&bare, CPoint(50, 20));
    EXPECT_EQ(GetCapture(), nullptr);
    CButtonTestBase::Up(&bare, CPoint(50, 20));
    EXPECT_EQ(bare.GetMode(), 0);
    EXPECT_EQ(bare.GetHighlightedBand(), -1);
}

TEST_F(FStaticTest, ChannelModesFrameGridCurveAndSelection)
{
    // Modes 3 and 4 share the frame, the grid in eighths and the way a band is highlighted, so
    // both go through the same checks.
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        if (mode == 3)
            ShowMusic();
        else
            ShowOutput(0);
        const int w = kPlot.Width(), h = kPlot.Height();
        EXPECT_EQ(At(kPlot.left, 100), cFrame);
        EXPECT_EQ(At(kPlot.right - 1, kPlot.bottom - 1), cFrame);
        for (int hz : {30, 100, 900, 5000, 10000})
            EXPECT_EQ(At(FreqToX(hz, w) + 40, kPlot.top + 5), cGrid) << hz;
        // Eighths of 230: the first row is at y = 10 + 28 = 38, and the fourth at 10 + 115 = 125,
        // which is the 0 dB line.
        for (int i : {1, 2, 3, 5, 6, 7})  // the fourth row is under the curve
            EXPECT_EQ(At(kPlot.left + 3, kPlot.top + h * i / 8), cGrid) << i;
        // A flat curve on the 0 dB line (the grid's fourth row).
        const int zero = kPlot.top + h / 2;
        // The flat line may land on the 0 dB row or on the one above it, so either is accepted.
        // The count below then ends three rows above zero to keep clear of it.
        EXPECT_TRUE(At(333, zero) == cCurve || At(333, zero - 1) == cCurve);
        EXPECT_EQ(Count(CRect(kPlot.left + 1, kPlot.top + 1, kPlot.right - 1, zero - 3), cCurve), 0);

        // Nothing selected: no fill, no edges, no red text.
        EXPECT_EQ(Count(kPlot, cFill), 0);
        EXPECT_EQ(Count(kPlot, cRed), 0);

        CKTVEQ& eq = mode == 3 ? model->GetMusicChannel(0)->GetEq() : model->GetOutputChannel(0)->GetEq();
        struct SCase {
            int kind;
            int geq;
            bool edges;
        };
        // Only a peaking band with GEQ mode off gets edge marks. The other two cases each change
        // one of these conditions, while the fill, the red label and the red number are expected
        // in all three.
        for (const SCase& c : {SCase{CFilter::kindPeaking, 0, true}, {CFilter::kindPeaking, 1, false},
                               {CFilter::kindLowShelf, 0, false}}) {
            CFilter* band = eq.GetAt(5);
            band->SetKind(c.kind);
            band->SetGeqMode(c.geq);
            band->SetGainPos(300);  // +10 dB
            // In these modes highlighting a band through Redraw also makes it the active filter
            // and the last band found; in modes 1 and 2 it does not make it active.
            graph.Redraw(5);
            ui.RunUntilIdle();
            SCOPED_TRACE(c.kind * 10 + c.geq);
            EXPECT_EQ(graph.GetActiveFilter(), band);
            EXPECT_EQ(graph.GetLastBandIndex(), 5);
            EXPECT_GT(Count(kPlot, cFill), 50);
            const CRect le = band->GetLeftEdgeRect(), re = band->GetRightEdgeRect();
            EXPECT_EQ(At(le.left, le.top) == cRed, c.edges);
            EXPECT_EQ(At(re.left, re.top) == cRed, c.edges);
            EXPECT_GT(Count(band->GetLabelRect(), cRed), 5);
            EXPECT_GT(Count(band->GetHandleRect(), cRed), 0);  // its number
            // Back to a flat peaking band, so that the next case starts clean and the curve is
            // level again for the checks after the loop.
            band->SetKind(CFilter::kindPeaking);
            band->SetGeqMode(0);
            band->SetGainPos(200);
        }
        // Cleared by the owner: no highlight, no active band.
        graph.SetActiveFilter(nullptr);
        // The highlight and the active filter are separate states: Redraw(-1) drops the first and
        // leaves the second alone, so both have to be cleared before the plot is free of fill and
        // red. No idle run is needed, as Redraw draws at once when no paint is pending.
        graph.Redraw(-1);
        EXPECT_EQ(Count(kPlot, cFill), 0);
        EXPECT_EQ(Count(kPlot, cRed), 0);
        // A band outside the set highlights nothing and keeps the active one.
        graph.SetActiveFilter(eq.GetAt(2));
        // The set ends at index 32, so 40 names no band. It counts as no highlight and is not
        // clamped to the last one.
        graph.Redraw(40);
        EXPECT_EQ(graph.GetHighlightedBand(), -1);
        EXPECT_EQ(graph.GetActiveFilter(), eq.GetAt(2));
        graph.SetActiveFilter(nullptr);
        graph.Redraw(-1);
    }
}

TEST_F(FStaticTest, BandNumbersOfEachChannel)
{
    // White text inside a band's handle means its number is drawn. A band
    // left out is probed only where no drawn band's handle overlaps it.
    const auto Labelled = [this](const CFilter* f) { return Count(f->GetHandleRect(), cWhite) > 0; };
    // True when band i's handle meets no handle of a band taken as drawn, that is one below
    // shownBelow or from 31 up. Without this test a neighbour's white number inside the rectangle
    // would pass for the band's own.
    const auto Apart = [](const CKTVEQ& eq, int i, int shownBelow) {
        CRect r = eq.GetAt(i)->GetHandleRect(), both;
        for (int j = 0; j < eq.GetSize(); ++j)
            if ((j < shownBelow || j >= 31) && both.IntersectRect(r, eq.GetAt(j)->GetHandleRect()))
                return false;
        return true;
    };
    struct SCase {
        int output;
        int shown, firstHidden;
    };
    // Outputs 0 and 3 number ten bands, 0 to 9, and outputs 4 and 5 only four, 0 to 3. The
    // crossover at 31 and 32 is numbered on all four.
    for (const SCase& c : {SCase{0, 9, 10}, {3, 9, 10}, {4, 3, 4}, {5, 3, 4}}) {
        ShowOutput(c.output);
        SCOPED_TRACE(c.output);
        const CKTVEQ& eq = model->GetOutputChannel(c.output)->GetEq();
        EXPECT_TRUE(Labelled(OutBand(c.output, 0)));
        EXPECT_TRUE(Labelled(OutBand(c.output, c.shown)));
        EXPECT_TRUE(Labelled(OutBand(c.output, 31)));
        EXPECT_TRUE(Labelled(OutBand(c.output, 32)));
        int probed = 0;
        for (int i = c.firstHidden; i < 31; ++i)
            if (Apart(eq, i, c.firstHidden)) {
                EXPECT_FALSE(Labelled(OutBand(c.output, i))) << i;
                ++probed;
            }
        // Guards against an empty proof: if every hidden band overlapped a drawn one, the loop
        // above would have checked nothing and still passed.
        EXPECT_GT(probed, 0);
    }
    for (int viewMode : {1, 2}) {
        g_viewMode = viewMode;
        ShowMusic();
        SCOPED_TRACE(viewMode);
        const CKTVEQ& eq = model->GetMusicChannel(0)->GetEq();
        EXPECT_TRUE(Labelled(MusicBand(14)));
        int probed = 0;
        for (int i = 15; i < 33; ++i)
            if (Apart(eq, i, 15)) {
                // Past the fifteenth music band the numbers depend on the view mode alone: absent
                // in mode 1, present in mode 2.
                EXPECT_EQ(Labelled(MusicBand(i)), viewMode == 2) << i;
                ++probed;
            }
        EXPECT_GT(probed, 0);
    }
    // Alignment at the ends: a 20 Hz band's number ("1") at its handle's
    // right, a band whose handle touches the plot's right edge ("9") at its
    // left; centred, neither would reach there.
    g_viewMode = 1;
    ShowMusic();
    // Parks band 14 at 1 kHz, away from both ends of the scale, where the strips are probed below.
    MusicBand(14)->SetFreq(1000, TRUE);
    MusicBand(0)->SetFreq(20, TRUE);
    MusicBand(8)->SetFreq(20000, TRUE);
    graph.Redraw(-1);
    const CRect lr = MusicBand(0)->GetHandleRect(), hr = MusicBand(8)->GetHandleRect();
    // The left-hand alignment is expected only when the handle touches the plot's right edge, so
    // the test stops here if the band did not land there.
    ASSERT_EQ(hr.right, kPlot.right);
    EXPECT_GT(Count(CRect(lr.right - 3, lr.top, lr.right, lr.bottom), cWhite), 0);
    EXPECT_GT(Count(CRect(hr.left, hr.top, hr.left + 3, hr.bottom), cWhite), 0);
}

TEST_F(FStaticTest, AllBypassSignInBothLanguages)
{
    // In client coordinates this is x from 135 to 435 and y from 10 to 76 + 60 = 136, wide enough
    // for the sign in either language.
    const CRect sign(kPlot.Width() / 2 - 150, 10, kPlot.Width() / 2 + 150, kPlot.Height() / 3 + 60);
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        SCOPED_TRACE(chinese);
        ShowMusic();  // every band bypassed by default
        EXPECT_GT(Count(sign, cBypassSign), 100);
        // Band 30 has no number in view mode 1, yet it still counts: one music band off the flat
        // position 200 is enough to take the sign away. On an output only the bands it shows
        // count, as band 20 proves below.
        MusicBand(30)->SetGainPos(250);
        graph.Redraw(-1);
        EXPECT_LT(Count(sign, cBypassSign), 5);
        MusicBand(30)->SetGainPos(200);

        ShowOutput(1);
        EXPECT_GT(Count(sign, cBypassSign), 100);
        OutBand(1, 20)->SetGainPos(250);  // beyond an output's first ten
        graph.Redraw(-1);
        EXPECT_GT(Count(sign, cBypassSign), 100);
        OutBand(1, 9)->SetGainPos(250);
        graph.Redraw(-1);
        EXPECT_LT(Count(sign, cBypassSign), 5);
        // Flattened again, otherwise the sign would be missing when the loop comes round for the
        // second language.
        OutBand(1, 9)->SetGainPos(200);
        OutBand(1, 20)->SetGainPos(200);
    }
}

TEST_F(FStaticTest, SameGroupCurvesUnderTheOutputsOwn)
{
    // Outputs 0 and 1 are ways of the front left speaker; output 2 is not.
    g_roleTable[kRoleTableOutputs + 0] = 1;
    g_roleTable[kRoleTableOutputs + 1] = 3;
    g_roleTable[kRoleTableOutputs + 2] = 24;
    ASSERT_TRUE(IsSameSpeakerGroup(0, 1));
    // Output 1 is lifted and output 2 lowered so that their curves leave the 0 dB line on opposite
    // sides; grey pixels above or below then tell which output was drawn.
    OutBand(1, 3)->SetGainPos(320);  // lifts output 1's curve
    OutBand(2, 6)->SetGainPos(80);
    // The two areas cover y from 11 to 120 and from 129 to 238. The gap around y = 125 leaves out
    // the flat parts of the curves, which would otherwise be counted for either side.
    const CRect above(kPlot.left + 1, kPlot.top + 1, kPlot.right - 1, kPlot.top + kPlot.Height() / 2 - 4);
    const CRect below(kPlot.left + 1, kPlot.top + kPlot.Height() / 2 + 4, kPlot.right - 1, kPlot.bottom - 1);
    for (int lineSet : {0, 1}) {
        g_lineSet = lineSet;
        ShowOutput(0);
        SCOPED_TRACE(lineSet);
        EXPECT_EQ(Count(above, cGroupCurve) > 20, lineSet == 1);
        EXPECT_LT(Count(below, cGroupCurve), 5);  // output 2 is not drawn
    }
}

TEST_F(FStaticTest, LinkMarkWhileTheOutputIsLinked)
{
    QImage mark;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 709, mark));
    // MarkShown walks exactly 26 by 13 pixels, so a bitmap of another size has to stop the test
    // here.
    ASSERT_EQ(mark.size(), QSize(26, 13));
    const auto MarkShown = [&] {
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 26; ++x) {
                const QRgb p = mark.pixel(x, y);
                // The mark sits 10 right of and 5 below the plot's corner. COLORREF and QRgb store
                // red and blue in opposite order, so the colour is rebuilt from its parts instead
                // of comparing the raw values.
                if (At(50 + x, 15 + y) != RGB(qRed(p), qGreen(p), qBlue(p)))
                    return false;
            }
        return true;
    };
    ShowOutput(2);
    EXPECT_FALSE(MarkShown());
    g_outputLinkOn = 1;
    // Entry 5 now names output 2, and that alone makes output 2 count as linked although its own
    // entry is untouched. Setting the entry back to 5 further down undoes it.
    g_outputLinkGroup[5] = 2;
    graph.Redraw(-1);
    EXPECT_TRUE(MarkShown());
    // The mark must survive both ways of drawing: the direct one through Redraw just above and an
    // ordinary paint here.
    graph.Invalidate();
    ui.RunUntilIdle();
    EXPECT_TRUE(MarkShown());
    ShowMusic();  // the music mode never shows it
    EXPECT_FALSE(MarkShown());
    ShowOutput(2);
    EXPECT_TRUE(MarkShown());
    g_outputLinkGroup[5] = 5;
    graph.Invalidate();
    ui.RunUntilIdle();
    EXPECT_FALSE(MarkShown());
}

TEST_F(FStaticTest, EffectAndMicrophoneModes)
{
    // Their owners place these channels themselves.
    model->GetEffectData()->SetGraphRect(kPlot);
    model->GetMicChannel(0)->SetGraphRect(kPlot);
    const COLORREF micEdge = model->GetMicChannel(0)->GetCurveColor();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Attach(mode, graph);
        if (mode == 1)
            graph.ShowEffect();
        else
            graph.ShowMicChannel(0);
        graph.SetMode(mode);
        ui.RunUntilIdle();
        // The code is a base for the kind of channel plus its index: 0 for the effect, 256 for
        // microphone 0, and 768 plus the output elsewhere in these tests.
        EXPECT_EQ(graph.GetChannelCode(), mode == 1 ? 0 : 256);
        const int h = kPlot.Height();
        for (int i : {1, 2, 3, 4, 5, 7, 8})  // twelfths; the sixth is the 0 dB line
            EXPECT_EQ(At(kPlot.left + 3, kPlot.top + h * i / 12), cGrid) << i;
        CKTVEQ& eq = mode == 1 ? model->GetEffectData()->GetEQ() : model->GetMicChannel(0)->GetEq();
        CFilter* band = eq.GetAt(1);
        band->SetGainPos(300);
        // A highlighted band is filled but does not become the active one.
        graph.Redraw(1);
        EXPECT_GT(Count(kPlot, cFill), 50);
        EXPECT_EQ(graph.GetActiveFilter(), nullptr);
        // The edge marks need an active filter, which the highlight above did not set. The effect
        // draws them in its handle colour, the microphone in its curve colour.
        graph.SetActiveFilter(band);
        graph.Redraw(-1);
        const CRect le = band->GetLeftEdgeRect();
        EXPECT_EQ(At(le.left, le.top), mode == 1 ? model->GetEffectData()->GetHandleColor() : micEdge);
        EXPECT_GT(Count(band->GetLabelRect(), cWhite), 5);  // its text stays white
        EXPECT_EQ(Count(band->GetLabelRect(), cRed), 0);
        band->SetGainPos(200);
        graph.SetActiveFilter(nullptr);
    }
}

TEST_F(FStaticTest, ShowingAChannelOutsideItsRouteChangesNothing)
{
    ShowOutput(3);
    struct SCase {
        const char* what;
        void (CFStatic::*show)(int);
        int index;
    };
    // Each index is refused by its own Show call, and the graph has to stay wholly on output 3:
    // mode 4 and code 768 + 3 = 771. A half-applied change would show up in one of the three
    // values.
    for (const SCase& c : {SCase{"music 6", &CFStatic::ShowMusicChannel, 6}, {"music -1", &CFStatic::ShowMusicChannel, -1},
                           {"output 8", &CFStatic::ShowOutputChannel, 8}, {"mic 1", &CFStatic::ShowMicChannel, 1}}) {
        (graph.*c.show)(c.index);
        EXPECT_EQ(graph.GetMode(), 4) << c.what;
        EXPECT_EQ(graph.GetChannelCode(), 768 + 3) << c.what;
        EXPECT_EQ(graph.GetOutputIndex(), 3) << c.what;
    }
}

TEST_F(FStaticTest, ClearingTheActiveBandRepaintsAtOnce)
{
    ShowMusic();
    Move(Centre(MusicBand(3)));
    ASSERT_EQ(graph.GetActiveFilter(), MusicBand(3));
    EXPECT_GT(Count(kPlot, cFill), 0);
    // Clears the active band and also sets whether the window is enabled. The pixels are read with
    // no idle run in between, so the repaint must happen inside the call.
    graph.ClearActiveFilter(FALSE);
    EXPECT_EQ(graph.GetActiveFilter(), nullptr);
    EXPECT_FALSE(graph.IsWindowEnabled());
    EXPECT_EQ(Count(kPlot, cFill), 0);
    EXPECT_GT(Count(CRect(6, 5, 36, 30), cScale), 5);
    graph.ClearActiveFilter(TRUE);
    EXPECT_TRUE(graph.IsWindowEnabled());
}

TEST_F(FStaticTest, ARedrawWithAPaintOnItsWayIsLeftToThatPaint)
{
    // The graph's client as the host's surface holds it.
    auto shown = [this] {
        // QImage::copy makes a deep copy, so each picture taken stays as it was while the graph
        // goes on drawing.
        return host.GetSurface()->Image().copy(kGraphRect.left, kGraphRect.top, kGraphRect.Width(),
                                               kGraphRect.Height());
    };
    ShowMusic();
    const QImage plain = shown();
    ASSERT_EQ(Count(kPlot, cFill), 0);

    // A paint on its way: the band is highlighted at once (the state) but
    // drawn by that paint, as a drawing at once draws it.
    graph.Invalidate(FALSE);
    // With a paint pending, Redraw changes the highlight and the active band at once but leaves
    // the pixels alone. Code that calls it may therefore rely on the state straight away, not on
    // the picture.
    graph.Redraw(3);
    EXPECT_EQ(graph.GetHighlightedBand(), 3);
    EXPECT_EQ(graph.GetActiveFilter(), MusicBand(3));
    EXPECT_TRUE(shown() == plain);
    ui.RunUntilIdle();
    EXPECT_GT(Count(kPlot, cFill), 0);
    const QImage highlighted = shown();
    // Drawing directly must give exactly the picture the paint gave, otherwise the graph would
    // look different depending on which way was taken.
    graph.Redraw(3);  // no paint on its way: drawn at once
    EXPECT_TRUE(shown() == highlighted);

    // Several changes before the paint: it draws the last.
    graph.Invalidate(FALSE);
    // This highlight of band 5 must not reach the screen: the request for band 3 replaces it
    // before the paint runs, and the paint also picks up the gain changed in between.
    graph.Redraw(5);
    MusicBand(3)->SetGainPos(MusicBand(3)->GetGainPos() + 40);
    graph.Redraw(3);
    EXPECT_TRUE(shown() == highlighted);
    ui.RunUntilIdle();
    const QImage raised = shown();
    EXPECT_FALSE(raised == highlighted);
    graph.Redraw(3);
    EXPECT_TRUE(shown() == raised);
}

// ---------------------------------------------------------------- pointer

TEST_F(FStaticTest, ScanFindsTheLowestBandUnderThePointer)
{
    ShowMusic();
    // Bands 2 and 3 on one spot: band 2 wins.
    MusicBand(3)->SetFreq(MusicBand(2)->GetFreq(), TRUE);
    const CRect r = MusicBand(2)->GetHandleRect();
    // The lowest index can only be shown to win if both handles cover the same spot, in height as
    // well as in frequency.
    ASSERT_EQ(r, MusicBand(3)->GetHandleRect());
    struct SCase {
        CPoint at;
        bool over;
    };
    // The handle's left and top edges belong to it, its right and bottom
    // edges do not.
    for (const SCase& c : {SCase{CPoint(r.left, r.top), true}, {CPoint(r.right - 1, r.bottom - 1), true},
                           {CPoint(r.right, r.top + 4), false}, {CPoint(r.left + 4, r.bottom), false}}) {
        // A hit leaves its band active, so this is cleared before each case; a miss could
        // otherwise pass or fail on what the previous case left behind.
        graph.SetActiveFilter(nullptr);
        Move(c.at);
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(graph.IsPointerOverHandle(), c.over);
        EXPECT_EQ(graph.GetActiveFilter(), c.over ? MusicBand(2) : nullptr);
        if (c.over) {
            EXPECT_EQ(graph.GetLastBandIndex(), 2);
            EXPECT_TRUE(MusicBand(2)->m_handleHit);
        }
    }
}

TEST_F(FStaticTest, WhichBandsReactInEachMode)
{
    // Music: bands 1-15 only; the crossover only once highlighted, and only
    // until the pointer leaves its handle.
    g_viewMode = 2;
    ShowMusic();
    MusicBand(20)->SetFreq(MusicBand(20)->GetFreq(), TRUE);
    // View mode 2 draws numbers for these music bands, but the pointer still passes over them:
    // being drawn and being reachable are separate rules.
    for (int i : {20, 31}) {
        graph.SetActiveFilter(nullptr);
        Move(Centre(MusicBand(i)));
        EXPECT_FALSE(graph.IsPointerOverHandle()) << i;
        EXPECT_EQ(graph.GetActiveFilter(), nullptr) << i;
    }
    // The highlight makes the high-pass active, and only then does the pointer find it. Leaving
    // the handle drops the active band, so the same spot no longer reacts afterwards.
    graph.Redraw(31);
    EXPECT_EQ(graph.GetActiveFilter(), MusicBand(31));
    EXPECT_EQ(graph.GetLastBandIndex(), 31);
    Move(Centre(MusicBand(31)));
    EXPECT_TRUE(graph.IsPointerOverHandle());
    EXPECT_EQ(CursorNow(), LoadCursor(nullptr, IDC_SIZEWE));
    Move(CPoint(300, 60));
    EXPECT_EQ(graph.GetActiveFilter(), nullptr);
    Move(Centre(MusicBand(31)));
    EXPECT_FALSE(graph.IsPointerOverHandle());

    // Outputs: their own bands and the crossover.
    struct SCase {
        int output, band;
        bool reacts;
    };
    // The limits match the numbering: index 9 reacts and 10 does not on output 0, index 3 reacts
    // and 4 does not on output 4. Both crossover filters react here without being highlighted
    // first.
    for (const SCase& c : {SCase{0, 9, true}, {0, 10, false}, {0, 31, true}, {0, 32, true}, {4, 3, true},
                           {4, 4, false}, {5, 9, false}, {5, 32, true}}) {
        ShowOutput(c.output);
        // Moves to an empty spot first, so that a hover left over from the previous case cannot
        // answer for this one.
        Move(CPoint(300, 60));
        graph.SetActiveFilter(nullptr);
        Move(Centre(OutBand(c.output, c.band)));
        SCOPED_TRACE(testing::Message() << c.output << " band " << c.band);
        EXPECT_EQ(graph.IsPointerOverHandle(), c.reacts);
        EXPECT_EQ(graph.GetActiveFilter() == OutBand(c.output, c.band), c.reacts);
    }
}

TEST_F(FStaticTest, CursorsOverHandlesEdgesAndDuringADrag)
{
    ShowMusic();
    const HCURSOR all = LoadCursor(nullptr, IDC_SIZEALL), we = LoadCursor(nullptr, IDC_SIZEWE),
                  ns = LoadCursor(nullptr, IDC_SIZENS), arrow = LoadCursor(nullptr, IDC_ARROW);
    CFilter* band = MusicBand(6);
    // Hovering the handle first makes the band active; the edge checks that follow build on that,
    // as the edges looked for are the active band's.
    Move(Centre(band));
    EXPECT_EQ(CursorNow(), all);
    Move(band->GetRightEdgeRect().CenterPoint());
    EXPECT_TRUE(band->m_rightEdgeHit);
    EXPECT_EQ(CursorNow(), we);
    Move(band->GetLeftEdgeRect().CenterPoint());
    EXPECT_TRUE(band->m_leftEdgeHit);
    EXPECT_FALSE(band->m_rightEdgeHit);
    EXPECT_EQ(CursorNow(), we);
    Move(CPoint(kPlot.left + 2, kPlot.bottom - 3));
    EXPECT_EQ(CursorNow(), arrow);

    band->SetGeqMode(1);
    Move(Centre(band));
    EXPECT_EQ(CursorNow(), ns);
    band->SetGeqMode(0);

    // A drag that leaves the handle shows the arrow and still moves it.
    Move(Centre(band));
    Down(Centre(band));
    const int before = band->GetFreq();
    // The target is worked out from the handle before it moves. In the Up below, Centre gives the
    // handle's new place, so the release point is not the same as this one.
    Move(Centre(band) + CPoint(60, -40), MK_LBUTTON);
    EXPECT_FALSE(graph.IsPointerOverHandle());
    EXPECT_EQ(CursorNow(), arrow);
    EXPECT_NE(band->GetFreq(), before);
    Up(Centre(band) + CPoint(60, -40));

    // A shelf's edge shows the cursor but a press starts no drag.
    CFilter* shelf = MusicBand(9);
    shelf->SetKind(CFilter::kindHighShelf);
    shelf->SetGainPos(260);
    graph.SetActiveFilter(nullptr);
    Move(Centre(shelf));
    const CRect edge = shelf->GetRightEdgeRect();
    Move(edge.CenterPoint());
    ASSERT_TRUE(shelf->m_rightEdgeHit);
    EXPECT_EQ(CursorNow(), we);
    const double bw = shelf->GetBandwidth();
    // The hit flag is set, but the press must leave the drag flag off. The move that follows would
    // change the bandwidth if a drag had begun, so the value is compared exactly.
    Down(edge.CenterPoint());
    EXPECT_FALSE(shelf->m_rightEdgeDragOn);
    Move(edge.CenterPoint() + CPoint(40, 0), MK_LBUTTON);
    Up(edge.CenterPoint() + CPoint(40, 0));
    EXPECT_EQ(shelf->GetBandwidth(), bw);
}

// ---------------------------------------------------------------- drags

TEST_F(FStaticTest, BandDragsEndWhereTheFilterPutsThem)
{
    ShowMusic();
    CFilter* band = MusicBand(5);
    CFilter* ref = reference->GetMusicChannel(0)->GetEq().GetAt(5);
    const CPoint p0 = Centre(band);
    // The second point lies outside the graph: the capture keeps the drag.
    const CPoint p1 = p0 + CPoint(90, -50), p2(650, -30);
    Move(p0);
    Down(p0);
    EXPECT_EQ(GetCapture(), graph.GetSafeHwnd());
    Move(p1, MK_LBUTTON);
    Move(p2, MK_LBUTTON);
    Up(p2);
    // The reference goes through the same points in the same order as the pointer did, including
    // the one outside the plot, so any limiting on the way is repeated too.
    ref->BeginPointDrag(p0);
    ref->DragBandPoint(p1);
    ref->DragBandPoint(p2);
    EXPECT_EQ(band->GetFreq(), ref->GetFreq());
    EXPECT_EQ(band->GetGainPos(), ref->GetGainPos());
    EXPECT_EQ(band->GetHandleRect(), ref->GetHandleRect());
    // Equal results would also come out if neither filter had moved. Channel 1 of the reference
    // was not edited, so differing from it proves that the drag did something.
    EXPECT_NE(band->GetFreq(), reference->GetMusicChannel(1)->GetEq().GetAt(5)->GetFreq());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(band->m_handleDragOn);

    // An edge drag, on another band.
    band = MusicBand(7);
    ref = reference->GetMusicChannel(0)->GetEq().GetAt(7);
    band->SetGainPos(300);
    ref->SetGainPos(300);
    graph.SetActiveFilter(nullptr);
    Move(Centre(band));
    const CPoint e0 = band->GetRightEdgeRect().CenterPoint(), e1 = e0 + CPoint(45, 7);
    Move(e0);
    Down(e0);
    Move(e1, MK_LBUTTON);
    Up(e1);
    // No press reaches the reference, so the flag that says which edge is being dragged has to be
    // set by hand before the edge drag begins.
    ref->m_rightEdgeDragOn = 1;
    ref->BeginEdgeDrag(e0.x);
    ref->DragBandwidthEdge(e1);
    EXPECT_EQ(band->GetBandwidthIndex(), ref->GetBandwidthIndex());
    EXPECT_NE(band->GetBandwidthIndex(), reference->GetMusicChannel(1)->GetEq().GetAt(7)->GetBandwidthIndex());
}

TEST_F(FStaticTest, CrossoverDragKeepsItsPartnerAndIndex)
{
    ShowOutput(0);
    CKTV_OutData* out = model->GetOutputChannel(0);
    // The low-pass is the upper limit for the high-pass. It is moved to 5000 Hz on both models so
    // that p1, only 5 pixels from the plot's right edge, lies beyond it.
    out->GetLowPass()->SetFreq(5000, TRUE);
    reference->GetOutputChannel(0)->GetLowPass()->SetFreq(5000, TRUE);
    graph.Redraw(-1);
    CFilter* hp = out->GetHighPass();
    CFilter* ref = reference->GetOutputChannel(0)->GetHighPass();
    const CPoint p0 = Centre(hp), p1(kPlot.right - 5, p0.y), p2(FreqToX(300, kPlot.Width()) + 40, p0.y);
    Move(p0);
    ASSERT_EQ(graph.GetLastBandIndex(), 31);
    Down(p0);
    Move(p1, MK_LBUTTON);
    EXPECT_LE(hp->GetFreq(), 5000);
    Move(p2, MK_LBUTTON);
    Up(p2);
    ref->BeginPointDrag(p0);
    // The reference is told the limit of 5000 outright, whereas the graph has to find the
    // partner's frequency itself; equal results show that it took the right one.
    ref->DragCrossover(p1, 5000);
    ref->DragCrossover(p2, 5000);
    EXPECT_EQ(hp->GetFreq(), ref->GetFreq());
    EXPECT_GT(hp->GetFreq(), 20);
    EXPECT_EQ(graph.GetLastBandIndex(), 31);
    EXPECT_EQ(graph.GetActiveFilter(), hp);

    // A second press on the same handle, the pointer never having left it,
    // takes the filter again.
    const CPoint q0 = Centre(hp);
    Move(q0);
    Down(q0);
    Move(q0 + CPoint(-60, 0), MK_LBUTTON);
    Up(q0 + CPoint(-60, 0));
    // Begins again from q0: a second press measures from where the handle was left, not from the
    // first press.
    ref->BeginPointDrag(q0);
    ref->DragCrossover(q0 + CPoint(-60, 0), 5000);
    EXPECT_EQ(hp->GetFreq(), ref->GetFreq());
}

TEST_F(FStaticTest, DraggedBandReachesTheChangeScanAndItsFader)
{
    ShowMusic();
    CBitmapSlider fader;
    ASSERT_TRUE(fader.Create("", WS_CHILD, CRect(640, 10, 656, 160), &host, 4100));
    fader.SetRange(0, 400);
    CFilter* band = MusicBand(4);
    band->SetSlider(&fader);
    // Switched on before the drag, since the edits made by it are what the scan below has to
    // report.
    g_deviceConnected = 1;
    const CPoint p0 = Centre(band), p1 = p0 + CPoint(0, -60);
    Move(p0);
    Down(p0);
    Move(p1, MK_LBUTTON);
    Up(p1);
    EXPECT_NE(band->GetGainPos(), 200);
    // The fader runs the other way round: gain position 200 puts it at 200, and a raised gain of
    // 300 would put it at 100, nearer the top.
    EXPECT_EQ(fader.GetPos(), 400 - band->GetGainPos());
    bool sent = false;
    // Each call builds one frame and hands over its ownership, and other changed parts may come
    // before this band, hence several tries.
    for (int i = 0; i < 8 && !sent; ++i) {
        std::unique_ptr<CSendData> frame(model->BuildNextDirtyFrame());
        ASSERT_NE(frame, nullptr);
        const BYTE* d = frame->GetData();
        // Music block of channel 0, the band's group, the band's record.
        sent = d[7] != 9 && d[8] == 0 && d[9] == 4 && (d[14] | (d[15] << 8)) == band->GetDeviceFreq();
    }
    EXPECT_TRUE(sent);
    // The fader is local and the band outlives it, so the band must let go of it before the test
    // returns.
    band->SetSlider(nullptr);
}

// ---------------------------------------------------------------- notices

TEST_F(FStaticTest, NoticesOnTheTimerAndOnFocusLoss)
{
    ShowOutput(2);
    // The notice carries the band index and the channel code, here 768 + 2 = 770.
    const SNote changed5{WM_GRAPH_BAND_CHANGED, 5, 768 + 2};
    ui.Advance(1000);
    EXPECT_TRUE(Notices().empty());  // nothing changed, never released

    // Press and release on empty plot: no band found yet, so no notice.
    Down(CPoint(300, 200));
    Up(CPoint(300, 200));
    ui.Advance(600);
    EXPECT_TRUE(Notices().empty());
    // The release alone is not enough for a notice: with no band found yet the index is -1 and
    // there is nothing to report.
    EXPECT_EQ(graph.GetLastBandIndex(), -1);

    // A drag: at most one notice per tick.
    CFilter* band = OutBand(2, 5);
    const CPoint p0 = Centre(band);
    Move(p0);
    Down(p0);
    EXPECT_FALSE(graph.IsButtonReleased());
    ui.Advance(200);
    EXPECT_TRUE(Notices().empty());  // pressed, nothing changed yet
    // Six changes fall within one 200 ms tick and must be merged into a single notice. While the
    // button stays down, ticks without a further change post nothing.
    for (int i = 1; i <= 6; ++i)
        Move(p0 + CPoint(i * 7, -i * 5), MK_LBUTTON);
    ui.Advance(200);
    EXPECT_EQ(Notices(), std::vector<SNote>{changed5});
    ui.Advance(400);
    EXPECT_TRUE(Notices().empty());
    Move(p0 + CPoint(60, -60), MK_LBUTTON);
    Up(p0 + CPoint(60, -60));
    EXPECT_TRUE(graph.IsButtonReleased());
    // Released: one every tick.
    ui.Advance(200);
    ui.Advance(200);
    ui.Advance(200);
    EXPECT_EQ(Notices(), (std::vector<SNote>{changed5, changed5, changed5}));

    // Focus loss: 1125 once each time, also without a drag.
    const SNote focusLost{WM_GRAPH_FOCUS_LOST, 0, 0};
    // The presses above gave the graph the focus; without it, moving the focus to the host would
    // not produce a loss.
    ASSERT_EQ(GetFocus(), graph.GetSafeHwnd());
    host.SetFocus();
    ui.RunUntilIdle();
    EXPECT_EQ(Notices(), std::vector<SNote>{focusLost});
    graph.SetFocus();
    host.SetFocus();
    ui.RunUntilIdle();
    EXPECT_EQ(Notices(), std::vector<SNote>{focusLost});

    // The timer stopped: no more ticks.
    graph.KillGraphTimer();
    ui.Advance(600);
    EXPECT_TRUE(Notices().empty());

    // Nobody to tell: nothing is posted.
    graph.SetNotifyWnd(nullptr);
    graph.SetFocus();
    host.SetFocus();
    ui.Advance(600);
    EXPECT_TRUE(Notices().empty());
}

// ---------------------------------------------------------------- looks

TEST_F(FStaticTest, Screenshots)
{
    g_roleTable[kRoleTableOutputs + 0] = 1;
    g_roleTable[kRoleTableOutputs + 1] = 3;
    OutBand(1, 2)->SetGainPos(290);
    OutBand(1, 6)->SetGainPos(140);
    // Band 22 lies beyond the ten bands output 0 shows, so the bypass sign still appears in the
    // picture taken before band 3 is raised.
    OutBand(0, 22)->SetGainPos(260);
    g_lineSet = 1;
    g_outputLinkOn = 1;
    // Entry 3 naming output 0 makes output 0 linked, which puts the link mark into its pictures
    // and is what the final check asks for.
    g_outputLinkGroup[3] = 0;
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        const std::string lang = chinese ? "cn" : "en";
        // Music input: all bands bypassed, then a band lifted and highlighted.
        g_viewMode = 1;
        ShowMusic();
        Screenshot(("response_graph_music_all_bypass_" + lang).c_str());
        MusicBand(4)->SetGainPos(300);
        MusicBand(9)->SetGainPos(120);
        graph.Redraw(4);
        Screenshot(("response_graph_music_band_" + lang).c_str());
        // The gains go back to flat so that the second language starts from the same all-bypassed
        // state.
        MusicBand(4)->SetGainPos(200);
        MusicBand(9)->SetGainPos(200);
        // Output 0: linked, its group's other curve beneath, band 3 highlighted.
        ShowOutput(0);
        Screenshot(("response_graph_output_all_bypass_" + lang).c_str());
        OutBand(0, 3)->SetGainPos(320);
        graph.Redraw(3);
        Screenshot(("response_graph_output_band_" + lang).c_str());
        OutBand(0, 3)->SetGainPos(200);
    }
    EXPECT_TRUE(graph.IsOutputShownLinked());
}

}  // namespace
