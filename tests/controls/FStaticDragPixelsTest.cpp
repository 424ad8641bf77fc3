// A drag on the response graph draws only where the plot changes: after
// every step its pixels must be the ones a whole drawing of the same state
// gives. A second graph over the same model, on a window of its own, is
// drawn whole after each step and the two clients are compared pixel by
// pixel, on line A's graphs (the first editor's look and W740's with its
// 31 bands) and line B's, with the other outputs' curves shown or not.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "ButtonTestSupport.h"
#include "controls/FStatic.h"
#include "editor/EditorProfile.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/UiApi.h"
#include "w740/ControlProfiles.h"
#include "w740/EditorProfile.h"

using namespace buttontest;

namespace {

enum class EDragLine { lineA, w740, lineB };

struct SDragCase {
    const char* name;
    EDragLine line;
    int mode;     // music (3) or output (4)
    int band;     // the band dragged
    bool others;  // the other outputs' curves shown (group or marked)
    bool crowded; // the bands packed together, their labels overlapping
};

const SDragCase kDragCases[] = {
    {"lineA_music_first", EDragLine::lineA, CFStatic::modeMusic, 0, false, false},
    {"lineA_output_group", EDragLine::lineA, CFStatic::modeOutput, 6, true, false},
    {"lineA_output_last_alone", EDragLine::lineA, CFStatic::modeOutput, 30, false, false},
    {"w740_output_crowded", EDragLine::w740, CFStatic::modeOutput, 12, true, true},
    {"w740_output_last", EDragLine::w740, CFStatic::modeOutput, 30, false, false},
    {"lineB_output_marked", EDragLine::lineB, CFStatic::modeOutput, 12, true, false},
    {"lineB_output_first_crowded", EDragLine::lineB, CFStatic::modeOutput, 0, false, true},
};

// The client of w as its top-level window's surface holds it.
QImage GraphDragClientImage(CWnd& w)
{
    CWnd* top = w.GetTopLevelParent();
    CRect client;
    w.GetClientRect(&client);
    w.ClientToScreen(&client);
    CRect frame;
    top->GetWindowRect(&frame);
    return top->GetSurface()->Image().copy(client.left - frame.left, client.top - frame.top, client.Width(),
                                            client.Height());
}

class FStaticDragPixelsTest : public CButtonTestBase, public ::testing::WithParamInterface<SDragCase> {
protected:
    void TearDown() override
    {
        for (CFStatic* g : {dragged.get(), whole.get()})
            if (g && g->GetSafeHwnd())
                g->DestroyWindow();
        for (CWnd* w : {static_cast<CWnd*>(&host), static_cast<CWnd*>(&wholeHost)})
            if (w->GetSafeHwnd())
                w->DestroyWindow();
        modelA.reset();
        modelB.reset();
        std::fill(std::begin(lineb::g_lineFlags), std::end(lineb::g_lineFlags), 0);
        g_lineSet = 0;
        g_viewMode = 1;
        InstallEditorProfile(SEditorProfile{});
        InstallModelProfiles(SEditorProfile{});
        ResetParameterImage();
        lineb::ResetParameterImage();
    }

    // Both graphs over one model; the dragged band's filter.
    CFilter* SetUpLine(const SDragCase& c, const SResponseGraphLook*& look, SGraphSource& source)
    {
        InstallResources();
        g_viewMode = 1;
        if (c.line == EDragLine::lineB) {
            InstallEditorProfile(lineb::DSP827EditorProfile());
            lineb::g_viewMode = 1;
            lineb::ResetParameterImage();
            modelB = std::make_unique<lineb::CKTV_Data>();
            if (c.others) {
                lineb::g_lineFlags[2] = 1;
                lineb::g_lineFlags[5] = 1;
            }
            look = &lineb::LineBGraphLook();
            source = lineb::LineBGraphSource(*modelB);
            CKTVEQ& eq = modelB->GetOutputChannel(0)->GetEq();
            for (int i = 0; i < eq.GetSize() && i < 31; ++i) {
                eq.GetAt(i)->SetGeqMode(0);
                eq.GetAt(i)->SetBypass(0);
            }
            modelB->GetOutputChannel(2)->GetEq().GetAt(17)->SetGainPos(
                modelB->GetOutputChannel(2)->GetEq().GetAt(17)->GetGainPos() + 100);
            bandIndex = std::min(c.band, eq.GetSize() - 1);
            return SpreadBands(eq, c);
        }
        if (c.line == EDragLine::w740) {
            SEditorProfile profile;
            w740::AddModelProfiles(profile);
            InstallModelProfiles(profile);
            look = &w740::W740GraphLook();
        } else {
            look = &lineADefault;
        }
        ResetParameterImage();
        g_lineSet = c.others ? 1 : 0;
        // Output 0 with two more ways of the front left speaker.
        g_roleTable[kRoleTableOutputs + 0] = 1;
        g_roleTable[kRoleTableOutputs + 1] = 2;
        g_roleTable[kRoleTableOutputs + 2] = 3;
        modelA = std::make_unique<CKTV_Data>();
        modelA->GetOutputChannel(1)->GetEq().GetAt(2)->SetGainPos(280);
        modelA->GetOutputChannel(2)->GetEq().GetAt(7)->SetGainPos(150);
        source = modelA->GetGraphSource();
        CKTVEQ& eq = c.mode == CFStatic::modeMusic ? modelA->GetMusicChannel(0)->GetEq()
                                                   : modelA->GetOutputChannel(0)->GetEq();
        SpreadBands(eq, c);
        bandIndex = std::min(c.band, eq.GetSize() - 1);
        // The first editor's output shows only the bands the output has.
        if (c.mode == CFStatic::modeOutput && !look->everyOutputBand && source.outputShownBands)
            bandIndex = std::min(c.band, source.outputShownBands(0) - 1);
        return eq.GetAt(bandIndex);
    }
    // Every band raised or cut across the scale, or packed into two octaves.
    static CFilter* SpreadBands(CKTVEQ& eq, const SDragCase& c)
    {
        const int n = std::min(eq.GetSize(), 31);
        for (int i = 0; i < n; ++i) {
            const double span = c.crowded ? 4.0 : 700.0;
            eq.GetAt(i)->SetFreq(static_cast<int>((c.crowded ? 400.0 : 25.0) * std::pow(span, i / double(n - 1))),
                                 TRUE);
            eq.GetAt(i)->SetGainPos(i % 2 ? 150 : 260);
        }
        return eq.GetAt(std::min(c.band, eq.GetSize() - 1));
    }
    void Show(CFStatic& g, const SDragCase& c)
    {
        if (c.mode == CFStatic::modeMusic)
            g.ShowMusicChannel(0);
        else
            g.ShowOutputChannel(0);
        g.SetMode(c.mode);
    }

    // The graph to drag on host, the one drawn whole on a window of its
    // own, both set up and showing channel 0; the band to drag.
    CFilter* MakeGraphs(const SDragCase& c, bool hostShown)
    {
        const SResponseGraphLook* look = nullptr;
        SGraphSource source;
        CFilter* band = SetUpLine(c, look, source);
        dragged = std::make_unique<CFStatic>(*look);
        whole = std::make_unique<CFStatic>(*look);
        const CRect rect(10, 10, 630, 270);
        const DWORD shown = hostShown ? WS_VISIBLE : 0;
        EXPECT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | shown, CRect(0, 0, 700, 320), nullptr, 0));
        EXPECT_TRUE(
            wholeHost.CreateEx(0, nullptr, "whole", WS_POPUP | WS_VISIBLE, CRect(0, 330, 700, 650), nullptr, 0));
        EXPECT_TRUE(dragged->Create("", WS_CHILD | WS_VISIBLE, rect, &host, 4001));
        EXPECT_TRUE(whole->Create("", WS_CHILD | WS_VISIBLE, rect, &wholeHost, 4001));
        ui.RunUntilIdle();  // painted before the set-up, which then draws itself
        for (CFStatic* g : {dragged.get(), whole.get()}) {
            g->SetDataSource(source, c.mode);
            Show(*g, c);
        }
        return band;
    }
    // The pixels that differ between the two graphs' clients; both saved
    // for review when some do, or when always.
    int DifferingPixels(const std::string& name, bool always = false)
    {
        const QImage got = GraphDragClientImage(*dragged);
        const QImage want = GraphDragClientImage(*whole);
        EXPECT_EQ(got.size(), want.size());
        if (got.size() != want.size())
            return -1;
        int differ = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && differ++ == 0)
                    ADD_FAILURE() << name << ": first differs at " << x << "," << y;
        if (differ || always) {
            const std::string base = std::string(SCREENSHOT_DIR) + "/graph_" + name;
            got.save(QString::fromStdString(base + "_got.png"));
            want.save(QString::fromStdString(base + "_whole.png"));
        }
        return differ;
    }

    int bandIndex = 0;
    SResponseGraphLook lineADefault;
    std::unique_ptr<CKTV_Data> modelA;
    std::unique_ptr<lineb::CKTV_Data> modelB;
    CNoteHost wholeHost;
    std::unique_ptr<CFStatic> dragged;
    std::unique_ptr<CFStatic> whole;
};

TEST_P(FStaticDragPixelsTest, EveryStepDrawsWhatAWholeDrawingDraws)
{
    const SDragCase& c = GetParam();
    CFilter* band = MakeGraphs(c, true);
    ui.RunUntilIdle();

    const CPoint grab = band->GetHandleRect().CenterPoint();
    Move(dragged.get(), grab);
    Down(dragged.get(), grab);
    // Where handles overlap the pointer takes the first band under it.
    band = dragged->GetActiveFilter();
    ASSERT_TRUE(band && band->m_handleDragOn) << c.name;
    // Along the frequencies and up and down the level scale, in small and
    // large steps, out past the plot's edges and back.
    const std::vector<CPoint> steps = {{1, 0},  {3, -1},   {6, -2},    {9, -6},   {10, -7},  {40, -20},
                                       {41, -21}, {42, -23}, {-60, 30},  {-59, 31}, {-58, 33}, {-59, 60},
                                       {-300, 5}, {-299, 4}, {400, -90}, {401, -91}, {120, 200}, {2, 2},
                                       {1, 1},    {0, 0}};
    int step = 0;
    for (const CPoint& d : steps) {
        SCOPED_TRACE(step);
        Move(dragged.get(), grab + d, MK_LBUTTON);
        whole->SetActiveFilter(dragged->GetActiveFilter());
        whole->Redraw(-1);
        ui.RunUntilIdle();
        EXPECT_EQ(DifferingPixels(std::string("drag_") + c.name + "_" + std::to_string(step),
                                  step == static_cast<int>(steps.size()) / 2),
                  0);
        ++step;
    }
    Up(dragged.get(), grab);
}

// A graph set up while nobody sees it (a page not shown yet) draws when it is
// shown, the same pixels as one set up in sight; what the set-up leaves
// behind (the highlighted band made the active one) is done all the same.
TEST_P(FStaticDragPixelsTest, SetUpHiddenShowsWhatSetUpInSightShows)
{
    const SDragCase& c = GetParam();
    CFilter* band = MakeGraphs(c, false);
    ASSERT_TRUE(band);
    for (CFStatic* g : {dragged.get(), whole.get()})
        g->Redraw(bandIndex);
    ui.RunUntilIdle();
    EXPECT_EQ(dragged->GetActiveFilter(), whole->GetActiveFilter());
    host.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_EQ(DifferingPixels(std::string("shown_") + c.name, true), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FStaticDragPixelsTest, ::testing::ValuesIn(kDragCases),
                         [](const ::testing::TestParamInfo<SDragCase>& info) { return std::string(info.param.name); });

}  // namespace
