// "DSP827"'s curve display keeps what it writes whole inside its plot: a
// crossover's frequency tag, a band's text and the band numbers, wherever
// the pointer drags them, from 20 Hz to 20 kHz and from +20 to -20 dB,
// while the button is held and after it is let go. Drags are the user's
// presses and moves on the form's own graph; what shows is read off the
// form's pixels (the tag found whole among them inside the plot) and by
// the layout check, and each end is kept as a picture.
#include <set>
#include <string>

#include "DSP827Fixture.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "support/LayoutCheck.h"
#include "support/TextPixels.h"

namespace {

class DSP827GraphTextsTest : public DSP827Fixture {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        ASSERT_TRUE(Start());
        view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
        ui.RunUntilIdle();
        ASSERT_EQ(Graph().GetMode(), CFStatic::modeOutput);
    }
    void TearDown() override
    {
        lineb::g_selectedOutput = 0;
        SetChineseUi(false);
    }

    CFStatic& Graph() { return view->Graph(); }
    ::CKTV_OutData* Out() { return view->GetDSP827Doc()->GetModel()->GetOutputChannel(0); }
    CFilter* Band(int i) { return Out()->GetEq().GetAt(i); }
    // The graph's x of a frequency.
    int X(int hz) { return Graph().GetPlotRect().left + FreqToX(hz, Graph().GetPlotRect().Width()); }

    // Presses on f's handle, moves to `to` (graph pixels) and looks with
    // the button held, then lets go there and looks again.
    void Drag(CFilter* f, CPoint to, const std::string& name)
    {
        const CPoint from = f->GetHandleRect().CenterPoint();
        ui.MouseMove(&Graph(), from);
        ui.MouseDown(&Graph(), from);
        ui.RunUntilIdle();
        ui.MouseMove(&Graph(), CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), MK_LBUTTON);
        ui.MouseMove(&Graph(), to, MK_LBUTTON);
        ui.RunUntilIdle();
        ExpectWhole(f, name + " held");
        ui.MouseUp(&Graph(), to);
        ui.RunUntilIdle();
        ExpectWhole(f, name + " let go");
        // The next press is no double click, and the notices go out.
        ui.Advance(GetDoubleClickTime() + 1);
    }
    // f's text (the selected band's, drawn last) found whole inside the
    // plot, and every text the graph drew inside it.
    void ExpectWhole(CFilter* f, const std::string& when)
    {
        ASSERT_EQ(Graph().GetActiveFilter(), f) << when;
        const CString label = f->FormatLabel();
        const testsupport::SClientPixels shot = testsupport::ReadClientPixels(&Graph());
        EXPECT_FALSE(testsupport::FindWholeText(shot, Graph().GetPlotRect(), label, lineb::LineBGraphLook().selected)
                         .empty())
            << when << ": \"" << label.GetString() << "\" at " << f->GetFreq() << " Hz is not whole inside the plot";
        EXPECT_THAT(testsupport::CheckLayout(Graph(), "dsp827_graph", {}), ::testing::IsEmpty()) << when;
    }

    lineb::CDSP827View* view = nullptr;
};

TEST_F(DSP827GraphTextsTest, CrossoverTagsStayWholeInThePlotFromTwentyHertzToTwentyKilohertz)
{
    CFilter* hp = Out()->GetHighPass();
    CFilter* lp = Out()->GetLowPass();
    const CRect plot = Graph().GetPlotRect();
    const int y = hp->GetHandleRect().CenterPoint().y;
    std::set<int> highPassSeen, lowPassSeen;
    struct SStep {
        bool highPass;
        int x;  // graph pixels
    };
    const SStep steps[] = {
        {true, plot.left - 40}, {true, X(35)},  {true, X(614)},     {true, X(5000)},   {false, plot.right + 40},
        {false, X(12500)},      {false, X(700)}, {false, X(30)},    {false, plot.right + 40},
        {true, X(16000)},       {true, plot.right + 40},             {true, plot.left - 40},
    };
    int n = 0;
    for (const SStep& s : steps) {
        CFilter* f = s.highPass ? hp : lp;
        const std::string name = std::string(s.highPass ? "high-pass" : "low-pass") + " to x " + std::to_string(s.x);
        Drag(f, CPoint(s.x, s.highPass ? y : lp->GetHandleRect().CenterPoint().y), name);
        (s.highPass ? highPassSeen : lowPassSeen).insert(f->GetFreq());
        EXPECT_TRUE(CUiHarness::SavePng(view, (std::string(SCREENSHOT_DIR "/dsp827_crossover_tag_") +
                                               std::to_string(n++) + "_" + std::to_string(f->GetFreq()) + ".png")
                                                  .c_str()));
        // The pointer leaves for the empty top of the plot: the tag goes.
        ui.MouseMove(&Graph(), CPoint(plot.CenterPoint().x, plot.top + 3));
        ui.RunUntilIdle();
    }
    // Both ends and the middle of the scale were reached.
    EXPECT_TRUE(highPassSeen.count(20) && highPassSeen.count(20000));
    EXPECT_NE(highPassSeen.lower_bound(500), highPassSeen.lower_bound(800));
    EXPECT_TRUE(lowPassSeen.count(20000));
}

TEST_F(DSP827GraphTextsTest, BandTextsStayWholeInThePlotAtEveryCornerAndEveryLevel)
{
    const CRect plot = Graph().GetPlotRect();
    // Graphic bands move up and down only; parametric ones anywhere.
    for (int band : {0, 15, 30})
        for (int y : {plot.top - 30, plot.top + plot.Height() / 4, plot.bottom + 30})
            Drag(Band(band), CPoint(Band(band)->GetHandleRect().CenterPoint().x, y),
                 "graphic band " + std::to_string(band + 1) + " to y " + std::to_string(y));
    {
        CModelLock lock;
        for (int band : {0, 15, 30})
            Band(band)->SetGeqMode(FALSE);
    }
    Graph().Redraw(-1);
    ui.RunUntilIdle();
    const CPoint corners[] = {{plot.left - 30, plot.top - 30},     {plot.right + 30, plot.top - 30},
                              {plot.right + 30, plot.bottom + 30}, {plot.left - 30, plot.bottom + 30},
                              {X(1000), plot.top + 2},             {X(1000), plot.bottom - 2}};
    int n = 0;
    for (int band : {0, 15, 30}) {
        for (const CPoint& to : corners) {
            Drag(Band(band), to,
                 "parametric band " + std::to_string(band + 1) + " to " + std::to_string(to.x) + "," +
                     std::to_string(to.y));
            if (band == 15) {
                EXPECT_TRUE(CUiHarness::SavePng(
                    view, (std::string(SCREENSHOT_DIR "/dsp827_band_text_") + std::to_string(n++) + ".png").c_str()));
            }
        }
    }
}

}  // namespace
