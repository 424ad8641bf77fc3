// The second line-A editor's response graph beside line A's, on one preset
// model: its colours in every mode, its frequency scale at two widths,
// every band of an output labelled and taken by the pointer, and no
// linked-output mark.
#include <cmath>
#include <memory>
#include <string>

#include <QImage>

#include "tests/controls/ButtonTestSupport.h"
#include "controls/FStatic.h"
#include "model/Conversions.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/OutputLinks.h"
#include "model/ViewState.h"
#include "w740/ControlProfiles.h"

namespace w740test {
namespace {

using buttontest::CButtonTestBase;
using buttontest::CountColour;

// The grid, the outer frame and the level text share one grey, RGB(100, 100, 100), so the checks
// tell them apart by where they look, not by colour.
constexpr COLORREF cW740Grid = RGB(100, 100, 100), cW740ChannelFrame = RGB(149, 149, 149),
                   cW740Frame = RGB(0, 180, 0), cW740Outer = RGB(100, 100, 100), cW740Freq = RGB(224, 224, 224),
                   cW740Levels = RGB(100, 100, 100), cW740Red = RGB(255, 0, 0);

// A test calls Make to create a graph window, Show to pick mode and channel, then reads pixels or
// sends pointer moves. Make and Show both run the message loop until idle, so what is read
// afterwards is already painted.
class W740GraphTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        // The view mode and line set are globals shared with other tests, so they are saved here
        // and put back in TearDown.
        m_savedViewMode = g_viewMode;
        m_savedLineSet = g_lineSet;
        g_viewMode = 1;
        g_lineSet = 0;
        g_outputLinkOn = 0;
        ResetParameterImage();
        InstallResources();
        model = std::make_unique<CKTV_Data>();
        // The host is large enough for the biggest layouts used: a plot of 823 needs 873 pixels of
        // width, and two graphs one above the other end at 280 + 260 = 540.
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 560), nullptr, 0));
    }
    void TearDown() override
    {
        // Make handed the graphs a source belonging to the model, so their windows go before the
        // model is reset. A test that never made lineA leaves it without a window, hence the
        // handle check.
        for (CFStatic* g : {&w740, &lineA})
            if (g->GetSafeHwnd())
                g->DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        model.reset();
        g_viewMode = m_savedViewMode;
        g_lineSet = m_savedLineSet;
        g_outputLinkOn = 0;
        // Each output returns to a group of its own, which undoes the link made by the
        // linked-output test.
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        ResetParameterImage();
    }

    // A graph whose plot is plotWidth wide (the insets are 40 and 10);
    // line A's below the other.
    void Make(CFStatic& g, int plotWidth)
    {
        // A test may call Make again with another width, so the earlier window is destroyed before
        // Create runs on the same object.
        if (g.GetSafeHwnd())
            g.DestroyWindow();
        const int top = &g == &lineA ? 280 : 0;
        ASSERT_TRUE(g.Create("", WS_CHILD | WS_VISIBLE, CRect(0, top, plotWidth + 50, top + 260), &host, 4001));
        g.SetNotifyWnd(&host);
        g.SetDataSource(model->GetGraphSource(), CFStatic::modeOutput);
        ui.RunUntilIdle();
    }
    void Show(CFStatic& g, int mode, int channel = 0)
    {
        // Every kind of channel gets this graph's plot rectangle before one is shown, so handle
        // positions read from the filters refer to the plot being tested.
        const CRect plot = g.GetPlotRect();
        model->GetEffectData()->SetGraphRect(plot);
        model->GetMicChannel(0)->SetGraphRect(plot);
        model->SetMusicGraphRect(plot);
        model->SetOutputGraphRect(plot);
        // Mode 1 is the effect, 2 the first microphone, 3 a music channel and 4 an output; the
        // channel argument matters only for the last two.
        switch (mode) {
        case 1: g.ShowEffect(); break;
        case 2: g.ShowMicChannel(0); break;
        case 3: g.ShowMusicChannel(channel); break;
        default: g.ShowOutputChannel(channel); break;
        }
        g.SetMode(mode);
        g.Invalidate();
        ui.RunUntilIdle();
    }
    // The 31 bands of an output spread over the plot in four rows of
    // levels, so no two handles meet.
    void Spread(int output)
    {
        // Neighbouring bands differ in level by at least 60. A row repeats after four bands, where
        // the frequency has nearly doubled: 166^(4/30) is about 1.98. Band 0 lies at 60 Hz, band
        // 15 at 773 and band 30 at about 9960.
        const int rows[4] = {290, 230, 170, 110};
        for (int i = 0; i < 31; ++i) {
            CFilter* f = Band(output, i);
            f->SetGeqMode(1);  // no bandwidth edges beside the handles
            f->SetFreq(static_cast<int>(60.0 * std::pow(166.0, i / 30.0)), TRUE);
            f->SetGainPos(rows[i % 4]);
        }
    }
    CFilter* Band(int output, int i) { return model->GetOutputChannel(output)->GetEq().GetAt(i); }
    static COLORREF At(CFStatic& g, int x, int y) { return CUiHarness::Pixel(&g, x, y); }
    // The leftmost column at or after x0 (up to x0 + span) with colour c
    // in the band under the plot; -1 for none.
    static int FirstInk(CFStatic& g, int x0, int span, COLORREF c)
    {
        CRect client;
        g.GetClientRect(&client);
        // Columns form the outer loop, so the first hit is the leftmost one whatever its height.
        // Both ends are limited to the client area.
        for (int x = std::max(x0, 0); x < x0 + span && x < client.right; ++x)
            for (int y = g.GetPlotRect().bottom; y < client.bottom; ++y)
                if (At(g, x, y) == c)
                    return x;
        return -1;
    }
    QImage Grab(CFStatic& g, const char* name)
    {
        // The picture is saved, loaded again and cut to the graph's rectangle in host coordinates,
        // so two grabs compare the graph alone.
        const std::string path = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(CUiHarness::SavePng(&g, path.c_str()));
        QImage img(QString::fromStdString(path));
        CRect rc;
        g.GetWindowRect(&rc);
        host.ScreenToClient(&rc);
        return img.copy(rc.left, rc.top, rc.Width(), rc.Height());
    }

    std::unique_ptr<CKTV_Data> model;
    CFStatic w740{w740::W740GraphLook()};
    CFStatic lineA;
    int m_savedViewMode = 1;
    int m_savedLineSet = 1;
};

TEST_F(W740GraphTest, GridFramesAndScalesInEveryMode)
{
    Make(w740, 600);
    const CRect plot = w740.GetPlotRect();
    const int w = plot.Width(), h = plot.Height();
    for (int mode : {1, 2, 3, 4}) {
        Show(w740, mode);
        SCOPED_TRACE(mode);
        // The channel modes 3 and 4 have a grey plot frame, the effect and microphone modes a
        // green one.
        const COLORREF frame = mode >= 3 ? cW740ChannelFrame : cW740Frame;
        EXPECT_EQ(At(w740, plot.left, 100), frame);
        EXPECT_EQ(At(w740, plot.right - 1, plot.bottom - 1), frame);
        // FreqToX counts from the plot's left edge, so the left inset of 40 is added to get a
        // window coordinate.
        for (int hz : {30, 100, 900, 5000, 10000})
            EXPECT_EQ(At(w740, FreqToX(hz, w) + 40, plot.top + 5), cW740Grid) << hz;
        // The first level line lies an eighth of the height down in the channel modes and a
        // twelfth in the others. Three pixels in from the left keeps the probe off the frame.
        EXPECT_EQ(At(w740, plot.left + 3, plot.top + h * 1 / (mode >= 3 ? 8 : 12)), cW740Grid);
        // The background's own frame, and the level scale's "+12".
        EXPECT_EQ(At(w740, 0, 100), cW740Outer);
        // Row 259 is the last one of the 260-pixel-high window.
        EXPECT_EQ(At(w740, 300, 259), cW740Outer);
        EXPECT_GT(CountColour(&w740, CRect(6, 5, 36, 20), cW740Levels), 5);
    }
}

TEST_F(W740GraphTest, EighteenFrequencyLabelsWhereTheTableSaysAtEitherWidth)
{
    struct SLabel {
        int hz;
        int offset;
    };
    // The offset is how many pixels left of its frequency's position a label starts. These 17
    // entries and the fixed "20" make the eighteen labels.
    const SLabel labels[] = {{30, 8},   {40, 8},   {50, 8},   {70, 8},   {100, 10},  {200, 10},
                             {300, 10}, {500, 10}, {700, 10}, {1000, 8}, {2000, 8},  {3000, 8},
                             {4000, 8}, {5000, 8}, {7000, 8}, {10000, 10}, {20000, 15}};
    for (int plotWidth : {600, 823}) {
        Make(w740, plotWidth);
        Show(w740, 4);
        SCOPED_TRACE(plotWidth);
        // "20" at x = 30 whatever the width; the others from the scale.
        const int first = FirstInk(w740, 28, 6, cW740Freq);
        EXPECT_TRUE(first >= 30 && first <= 32) << first;
        for (const SLabel& l : labels) {
            const int x = FreqToX(l.hz, plotWidth) + 40 - l.offset;
            // Columns x - 2 to x + 5 are searched but only x to x + 3 accepted, so a label shifted
            // either way fails, as does a missing one with -1.
            const int ink = FirstInk(w740, x - 2, 8, cW740Freq);
            // Within a glyph's left side bearing of the label's x.
            EXPECT_TRUE(ink >= x && ink <= x + 3) << l.hz << ": " << ink << " for " << x;
        }
    }
}

TEST_F(W740GraphTest, EveryBandOfAnOutputIsLabelledAndTakenByThePointerLineAKeepsItsTen)
{
    Make(w740, 600);
    Make(lineA, 600);
    struct SCase {
        bool w740Look;
        int output;
        int band;
        bool reacts;
    };
    std::vector<SCase> cases;
    // Bands 0 to 30 are the equaliser's, 31 and 32 the two crossovers.
    for (int b = 0; b < 33; ++b)
        cases.push_back({true, 0, b, true});
    // For line A the cases sit on both sides of its limits: on output 0 band 9 reacts and 10 does
    // not, on output 4 band 3 reacts and 4 does not, while the crossovers still react.
    for (const SCase& c : {SCase{true, 4, 4, true}, {true, 5, 30, true}, {false, 0, 9, true}, {false, 0, 10, false},
                           {false, 0, 30, false}, {false, 0, 31, true}, {false, 0, 32, true}, {false, 4, 3, true},
                           {false, 4, 4, false}, {false, 5, 20, false}})
        cases.push_back(c);
    for (int output : {0, 4, 5})
        Spread(output);
    for (const SCase& c : cases) {
        CFStatic& g = c.w740Look ? w740 : lineA;
        SCOPED_TRACE(testing::Message() << (c.w740Look ? "W740 " : "line A ") << c.output << " band " << c.band);
        Show(g, 4, c.output);
        CFilter* f = Band(c.output, c.band);
        const CRect handle = f->GetHandleRect();
        // Highlighted, its label turns red.
        g.Redraw(c.band);
        // The comparison works both ways: a band that should not react must show no red at all.
        EXPECT_EQ(CountColour(&g, handle, cW740Red) > 0, c.reacts);
        g.SetActiveFilter(nullptr);
        g.Redraw(-1);
        // The pointer over its handle takes it, and a drag carries it along.
        Move(&g, CPoint(300, 5));
        // The active filter is cleared after the pointer has moved away, so only the next move,
        // onto the handle, can set it.
        g.SetActiveFilter(nullptr);
        const CPoint grab = handle.CenterPoint();
        Move(&g, grab);
        EXPECT_EQ(g.GetActiveFilter() == f, c.reacts);
        if (!c.reacts)
            continue;
        EXPECT_EQ(g.GetLastBandIndex(), c.band);
        // Bands move up or down (graphic mode), the crossovers along.
        const int dy = grab.y < g.GetPlotRect().CenterPoint().y ? 20 : -20;
        const CPoint to = grab + (c.band == 31 ? CPoint(40, 0) : c.band == 32 ? CPoint(-40, 0) : CPoint(0, dy));
        Down(&g, grab);
        Move(&g, to, MK_LBUTTON);
        Up(&g, to);
        // The handle is read anew after the drop and must contain the point where the button was
        // released.
        EXPECT_TRUE(f->GetHandleRect().PtInRect(to)) << f->GetFreq();
    }
}

TEST_F(W740GraphTest, ALinkedOutputIsDrawnLikeAnUnlinkedOneAndTheScreenshotShowsAllLabels)
{
    Make(w740, 823);
    Spread(2);
    Show(w740, 4, 2);
    const QImage alone = Grab(w740, "w740_graph_output_33_labels");
    g_outputLinkOn = 1;
    // Output 5 joins group 2, which makes output 2 a linked one. The assert confirms it, since
    // equal pictures would otherwise prove nothing.
    g_outputLinkGroup[5] = 2;
    ASSERT_TRUE(IsOutputLinked(2));
    // Writing the link globals repaints nothing by itself, so the graph is invalidated before the
    // second picture.
    w740.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(Grab(w740, "w740_graph_output_linked"), alone);
}

}  // namespace
}  // namespace w740test
