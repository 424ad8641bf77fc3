// "W740"'s level and delay page and music input page beside its real main
// view: line A's pages with this editor's delay range and unit coding, its
// band label look, bypass offsets and channel bar place, on its templates.
#include <gmock/gmock.h>

#include <QDir>

#include <functional>
#include <string>

#include "W740Fixture.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/UiLanguage.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/SpeakerGroupLinks.h"
#include "platform/gdi/Surface.h"
#include "resources/Resources.h"
#include "w740/ui/W740Resources.h"
#include "support/WindowText.h"

namespace w740test {
namespace {

class W740PagesTest : public W740Test {
protected:
    void SetUp() override
    {
        W740Test::SetUp();
        if (HasFatalFailure())
            return;
        Start();
        if (HasFatalFailure())
            return;
        level = view->m_pageLevel.get();
        input = view->m_pageInput.get();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override
    {
        g_speakerGroups.Build();
        W740Test::TearDown();
    }
    CKTV_OutData* Out(int n) { return view->GetModel()->GetOutputChannel(n); }
    void ShowLevelPage()
    {
        view->ShowPage(2, TRUE);
        ui.RunUntilIdle();
    }
    void Click(CWnd& w)
    {
        ui.Advance(1000);
        CRect rc;
        w.GetClientRect(&rc);
        ui.Click(&w, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    static CRect PlaceIn(CWnd& page, CWnd& w)
    {
        CRect r;
        w.GetWindowRect(&r);
        page.ScreenToClient(&r);
        return r;
    }

    static bool ContainsWhole(const CRect& outer, const CRect& inner)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    static std::string Describe(const CRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    CLevel_Delay_Dlg* level = nullptr;
    CInPutDlg* input = nullptr;
};

// Every shown control of every page lies whole inside its page, and every
// page whole inside the main window's client area, in both languages: the
// page's lower panels, the channel bar and the badges are all on screen.
TEST_F(W740PagesTest, EveryPageControlLiesWholeInsideThePageAndEveryPageInsideTheWindow)
{
    QDir().mkpath(SCREENSHOT_DIR);
    CWnd* pages[3] = {view->m_pageInput.get(), view->m_pageOutput.get(), view->m_pageLevel.get()};
    for (const int chinese : {0, 1}) {
        if (IsChineseUi() != (chinese == 1)) {
            SetChineseUi(chinese == 1);
            view->ApplyLanguage();
        }
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(std::to_string(page) + (chinese ? " cn" : " en"));
            view->ShowPage(page, TRUE);
            ui.RunUntilIdle();
            CWnd* shown = pages[page];
            ASSERT_TRUE(shown->IsWindowVisible());
            CRect area, window, pageOnScreen;
            shown->GetClientRect(&area);
            Main()->GetClientRect(&window);
            Main()->ClientToScreen(&window);
            shown->GetWindowRect(&pageOnScreen);
            EXPECT_TRUE(ContainsWhole(window, pageOnScreen))
                << Describe(pageOnScreen) << " in " << Describe(window);
            int checked = 0;
            for (CWnd* w = shown->GetTopWindow(); w; w = w->GetNextWindow()) {
                if (!w->IsWindowVisible())
                    continue;
                const CRect place = PlaceIn(*shown, *w);
                EXPECT_TRUE(ContainsWhole(area, place))
                    << "control " << w->GetDlgCtrlID() << " at " << Describe(place) << " outside "
                    << Describe(area);
                ++checked;
            }
            EXPECT_GT(checked, 10);
            const std::string png = std::string(SCREENSHOT_DIR "/w740_page_area") + std::to_string(page) +
                                    (chinese ? "_cn" : "_en") + ".png";
            CUiHarness::SavePng(Main(), png.c_str());
        }
    }
}

TEST_F(W740PagesTest, LevelPageStartsInMillisecondsAndDelaysReachTwentyMilliseconds)
{
    ShowLevelPage();
    EXPECT_EQ(g_delayUnit, 1);
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(level->UnitButton(u).GetSelected(), u == 0) << u;
    CNumSpin* spin = level->BoundDelaySpin(0);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(level->BoundDelayField(0)->GetKind(), 0);

    // 960 steps of 1/48 ms: set, stepped to, and a step above stays.
    Out(0)->SetDelay(959);
    level->Refresh();
    ui.RunUntilIdle();
    spin->StepBy(1);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 960);
    EXPECT_EQ(testsupport::Text(*level->BoundDelayField(0)), "20.000");
    spin->StepBy(1);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 960);
    EXPECT_EQ(spin->GetPos(), 960);

    // A delay above the range from a file shows held; the model keeps it.
    Out(0)->SetDelay(1200);
    level->Refresh();
    ui.RunUntilIdle();
    EXPECT_EQ(spin->GetPos(), 960);
    EXPECT_EQ(Out(0)->GetDelay(), 1200);
}

TEST_F(W740PagesTest, UnitButtonsCompareTheirLatchWithTheUnitCode)
{
    ShowLevelPage();
    struct SCase {
        const char* name;
        int unitBefore;
        int button;  // 0 ms, 1 cm, 2 inch
        int unitAfter;
        bool highlightRestored;
    };
    const SCase cases[] = {
        {"ms shown, ms", 1, 0, 1, false},
        {"ms shown, cm", 1, 1, 2, true},
        {"ms shown, inch", 1, 2, 3, true},
        {"cm shown, cm again re-applies", 2, 1, 2, true},
        {"inch shown, inch again re-applies", 3, 2, 3, true},
        {"cm shown, ms", 2, 0, 1, true},
        {"inch shown, cm", 3, 1, 2, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        level->SetDelayUnit(c.unitBefore);
        level->SelectOutput(3);
        Click(level->UnitButton(c.button));
        EXPECT_EQ(g_delayUnit, c.unitAfter);
        EXPECT_EQ(level->GetSelectedOutput(), c.highlightRestored ? -1 : 3);
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(level->UnitButton(u).GetSelected(), u == c.unitAfter - 1) << u;
        for (int k = 0; k < CLevel_Delay_Dlg::kDelayFields; ++k)
            EXPECT_EQ(level->DelayField(k).GetKind(), c.unitAfter - 1) << k;
    }
}

TEST_F(W740PagesTest, OneStepOfALinkedOutputMovesItAndEachPartnerOnce)
{
    ShowLevelPage();
    // The start-up roles: output 1 front-left tweeter, output 2 front-left mid-woofer.
    ASSERT_EQ(g_roleTable[kRoleTableOutputs + 0], 1);
    ASSERT_EQ(g_roleTable[kRoleTableOutputs + 1], 5);
    Out(0)->SetDelay(100);
    Out(1)->SetDelay(200);
    Out(2)->SetDelay(300);
    g_speakerGroups.Build();
    level->Refresh();
    ui.RunUntilIdle();
    level->OnGroupLinkButton(RoleSpeakerGroup(1));
    ASSERT_EQ(g_speakerGroups.frontLeft.link, 1);
    level->BoundDelaySpin(0)->StepBy(1);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 101);
    EXPECT_EQ(Out(1)->GetDelay(), 201);
    EXPECT_EQ(level->BoundDelaySpin(1)->GetPos(), 201);
    EXPECT_EQ(Out(2)->GetDelay(), 300);
}

TEST_F(W740PagesTest, InputPageLabelsBypassButtonsAndBarTakeThisEditorsPlaces)
{
    view->ShowPage(0, TRUE);
    ui.RunUntilIdle();
    input->HighlightBandLabel(5, TRUE);
    input->HighlightBandLabel(7, TRUE);
    EXPECT_EQ(input->BandLabel(5).GetTextColor(), RGB(255, 255, 255));
    EXPECT_EQ(input->BandLabel(5).GetFontHeight(), 16);
    EXPECT_EQ(input->BandLabel(7).GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(input->BandLabel(7).GetFontHeight(), 16);
    EXPECT_EQ(input->BandLabel(20).GetFontHeight(), 16);

    for (int n = 2; n < CInPutDlg::kBands; ++n) {
        SCOPED_TRACE(n);
        const CRect lamp = PlaceIn(*input, input->BypassLamp(n));
        EXPECT_EQ(lamp.left - input->FaderRect(n).left, n == 10 ? 9 : 8);
    }
    const CRect bar = PlaceIn(*input, input->Bar());
    EXPECT_EQ(bar.TopLeft(), CPoint(20, 455));
    CRect area;
    input->GetClientRect(&area);
    EXPECT_TRUE(ContainsWhole(area, bar)) << Describe(bar) << " in " << Describe(area);
    // The graph stands at the top left of the page, the channel keys at the right.
    const CRect graph = PlaceIn(*input, input->Graph());
    EXPECT_LT(graph.left, 20);
    EXPECT_LT(graph.top, 20);
}

// The channel bar draws its panel over a copy of the page under it. A
// repaint of the page that leaves the bar alone, or reaches only part of it,
// must not put the bar's own pixels into that copy: the bar repainting alone
// afterwards (its pictures hidden, shown, or just invalidated, in either
// language) then shows exactly what a full repaint of the page shows.
TEST_F(W740PagesTest, TheChannelBarRepaintsOverThePageAfterPartialRepaints)
{
    view->ShowPage(0, TRUE);
    ui.RunUntilIdle();
    CInMode_Dlg& bar = input->Bar();
    auto barPixels = [&] {
        CWnd* top = bar.GetTopLevelParent();
        CRect r, t;
        bar.GetWindowRect(&r);
        top->GetWindowRect(&t);
        r.OffsetRect(-t.left, -t.top);
        return top->GetSurface()->Image().copy(r.left, r.top, r.Width(), r.Height());
    };
    auto fullRepaint = [&] {
        input->Invalidate(TRUE);
        ui.RunUntilIdle();
        return barPixels();
    };
    auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    const CRect place = PlaceIn(*input, bar);
    // Page areas: one beside the bar, one across its top edge.
    const CRect beside(place.right + 4, place.top, place.right + 60, place.top + 40);
    const CRect acrossTop(place.left + 100, place.top - 20, place.left + 400, place.top + 30);
    auto repaintPage = [&](const CRect& r) {
        input->InvalidateRect(&r, TRUE);
        ui.RunUntilIdle();
    };
    const int startMode = g_inputMode;
    auto setMode = [&](int mode) {
        g_inputMode = mode;
        bar.LayoutForMode();
    };
    struct SCase {
        const char* name;
        std::function<void()> partial;  // repaints part of the page
        std::function<void()> barAlone;  // then the bar repaints on its own
        std::function<void()> undo;
    };
    const SCase cases[] = {
        {"the bar invalidated after the page beside it", [&] { repaintPage(beside); }, [&] { bar.Invalidate(TRUE); },
         [] {}},
        {"the bar invalidated after the page across its edge", [&] { repaintPage(acrossTop); },
         [&] { bar.Invalidate(TRUE); }, [] {}},
        {"the digital picture hidden", [&] { repaintPage(beside); }, [&] { bar.ShowChannel0Button(SW_HIDE); },
         [&] { bar.ShowChannel0Button(SW_SHOW); }},
        {"the Bluetooth picture hidden after two repaints",
         [&] {
             repaintPage(acrossTop);
             repaintPage(beside);
         },
         [&] { bar.ShowChannel2Button(SW_HIDE); }, [&] { bar.ShowChannel2Button(SW_SHOW); }},
        {"the pictures of another AUX mode", [&] { repaintPage(beside); },
         [&] { setMode(startMode == 2 ? 0 : 2); }, [&] { setMode(startMode); }},
        {"the bar invalidated in the other language",
         [&] {
             view->OnLanguageButton();
             ui.RunUntilIdle();
             repaintPage(beside);
         },
         [&] { bar.Invalidate(TRUE); }, [&] { view->OnLanguageButton(); }},
    };
    const QImage start = fullRepaint();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.partial();
        c.barAlone();
        ui.RunUntilIdle();
        const QImage shown = barPixels();
        const QImage clean = fullRepaint();
        EXPECT_EQ(differing(shown, clean), 0);
        c.undo();
        EXPECT_EQ(differing(fullRepaint(), start), 0) << "undone";
    }
}

// Points where line A's level and input page backgrounds carry their
// captions and car plan, each with a point of the same row that this
// editor's background leaves plain (panels and ground are shaded by row).
struct SBackProbe {
    UINT english, chinese;
    QPoint probe, plain;
};
const SBackProbe kW740BackProbes[] = {
    {523, 7030, {230, 186}, {600, 186}},   // the car plan's caption
    {523, 7030, {84, 344}, {600, 344}},    // the car body's outline
    {523, 7030, {316, 30}, {3, 30}},       // the master panel's frame
    {523, 7030, {60, 14}, {3, 14}},        // the delay panel's title
    {383, 389, {78, 456}, {3, 456}},       // a mode caption at the left
    {383, 389, {1183, 545}, {1070, 545}},  // a caption beside the channel keys
};

// The delay unit keys stand inside the "Speaker delay" panel of the level
// page's background: along each key's middle row the panel's edge lies to
// its left and to its right, before the page's own right edge.
TEST_F(W740PagesTest, TheDelayUnitKeysStandInsideTheSpeakerDelayPanel)
{
    const QRgb panelEdge = qRgb(0x50, 0x58, 0x62);
    for (const int chinese : {0, 1}) {
        SetChineseUi(chinese == 1);
        view->ApplyLanguage();
        ShowLevelPage();
        QImage back;
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, chinese ? 7030 : 523, back));
        CRect area;
        level->GetClientRect(&area);
        for (int u = 0; u < 3; ++u) {
            SCOPED_TRACE(std::to_string(u) + (chinese ? " cn" : " en"));
            const CRect key = PlaceIn(*level, level->UnitButton(u));
            ASSERT_LT(key.right, back.width());
            const int y = (key.top + key.bottom) / 2;
            int right = -1, left = -1;
            for (int x = key.right; x < back.width() - 1 && right < 0; ++x)
                if (back.pixel(x, y) == panelEdge)
                    right = x;
            for (int x = key.left - 1; x > 0 && left < 0; --x)
                if (back.pixel(x, y) == panelEdge)
                    left = x;
            EXPECT_GE(right, key.right) << Describe(key);
            EXPECT_GE(left, 0) << Describe(key);
            EXPECT_LE(key.right, area.right) << Describe(key);
        }
    }
}

TEST_F(W740PagesTest, PageBackgroundsShowNothingOfLineAsPlan)
{
    const auto plainAt = [](const SBackProbe& p, UINT id, bool& plain) {
        QImage img;
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, id, img)) << id;
        plain = img.pixel(p.probe) == img.pixel(p.plain);
    };
    for (const SBackProbe& p : kW740BackProbes)
        for (UINT id : {p.english, p.chinese}) {
            bool plain = false;
            plainAt(p, id, plain);
            EXPECT_TRUE(plain) << id << " at " << p.probe.x() << "," << p.probe.y();
        }
    // Line A's own backgrounds do carry something at each probe.
    InstallResourceOverlay(nullptr);
    std::vector<int> lineAPlain;
    for (size_t i = 0; i < std::size(kW740BackProbes); ++i) {
        bool plain = true;
        plainAt(kW740BackProbes[i], kW740BackProbes[i].english, plain);
        if (plain)
            lineAPlain.push_back(static_cast<int>(i));
    }
    InstallResourceOverlay(&w740::W740ResourceOverlay());
    EXPECT_THAT(lineAPlain, ::testing::IsEmpty());
}

TEST_F(W740PagesTest, ScreenshotsOfTheLevelAndInputPages)
{
    QDir().mkpath(SCREENSHOT_DIR);
    ShowLevelPage();
    level->Refresh();
    ui.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(level, SCREENSHOT_DIR "/w740_level_page.png"));
    view->ShowPage(0, TRUE);
    ui.RunUntilIdle();
    input->HighlightBandLabel(7, TRUE);
    ui.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(input, SCREENSHOT_DIR "/w740_input_page.png"));
}

}  // namespace
}  // namespace w740test
