// The input channel bar under a stand-in page: the pictures per AUX mode and
// page options, the latched picture, clicks and their 1425, keys kept in the
// bar, the language switch, the panel over the page's pixels, screenshots.
#include <set>
#include <string>

#include "ButtonTestSupport.h"
#include "controls/InMode_Dlg.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"

using namespace buttontest;

namespace {

// In the page's client coordinates. The 860 x 175 bar reaches to (1081, 637) from here and so lies
// wholly on the 1100 x 660 page. The blend test adds this offset to a bar pixel to find the page
// pixel under it.
const CPoint kBarAt(221, 462);

// The page's background: diagonal stripes, so a pixel names its place.
COLORREF PagePattern(int x, int y)
{
    // Bands 6 px wide along x + y. The bar's pixel (0, 0) lies on page (221, 462): 683 / 6 = 113,
    // odd, so green. One pixel further right or down gives 684 / 6 = 114, the other colour, so a
    // background taken one pixel off shows in the probe.
    return ((x + y) / 6) % 2 ? RGB(30, 110, 60) : RGB(200, 170, 40);
}

// Stands in for the music input page: paints its background picture (the
// pattern), then has the bar keep the picture's pixels under it; notes what
// the bar posts.
class CStandInPage : public CNoteHost {
public:
    CInMode_Dlg* bar = nullptr;
    // When false, the page still paints itself but hands the bar no pixels, which gives a test the
    // state before the first capture.
    bool capture = true;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        // The pattern is drawn pixel by pixel once and kept for later paints. The bitmap is made
        // from the paint DC because a new memory DC holds a monochrome bitmap, and one compatible
        // with that would lose the colours.
        if (!m_picture.GetSafeHandle() && m_picture.CreateCompatibleBitmap(&dc, r.right, r.bottom)) {
            CBitmap* old = mem.SelectObject(&m_picture);
            for (int y = 0; y < r.bottom; ++y)
                for (int x = 0; x < r.right; ++x)
                    mem.SetPixelV(x, y, PagePattern(x, y));
            mem.SelectObject(old);
        }
        CBitmap* old = mem.SelectObject(&m_picture);
        dc.BitBlt(0, 0, r.right, r.bottom, &mem, 0, 0, SRCCOPY);
        // This must come before the picture is selected out again, as the bar reads its background
        // from this DC. Open sets the pointer only after the bar's window exists; until then the
        // page paints alone.
        if (bar && capture && bar->GetSafeHwnd())
            bar->CaptureBackground(&mem);
        mem.SelectObject(old);
    }

private:
    CBitmap m_picture;
};

class InModeDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        // The mode, channel and language are globals that outlast a test, so they are reset here
        // and again in TearDown. A test that wants other start values sets them between SetUp and
        // Open.
        g_inputMode = 0;
        g_selectedMusicInput = 0;
        g_chineseUi = 0;
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1100, 660), nullptr, 0));
    }
    void TearDown() override
    {
        g_chineseUi = 0;
        g_inputMode = 0;
        g_selectedMusicInput = 0;
        page.DestroyWindow();
    }
    // As the page creates it.
    void Open(bool setPage = true)
    {
        ASSERT_TRUE(bar.Create(CInMode_Dlg::IDD, &page));
        if (setPage)
            bar.m_pPage = &page;
        page.bar = &bar;
        const CSize size = bar.GetImageSize();
        bar.SetWindowPos(nullptr, kBarAt.x, kBarAt.y, size.cx, size.cy, SWP_NOZORDER);
        bar.LayoutForMode();
        bar.SelectCurrent();
        bar.ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
        page.notes.clear();
    }
    // The id must belong to an existing button, as the pointer is not checked; the loops over the
    // whole id range below do check it.
    CBtnPng& B(UINT id) { return *bar.ButtonById(id); }
    std::set<UINT> Visible()
    {
        std::set<UINT> out;
        // IsWindowVisible also asks the parents, so this set is empty while the bar itself is
        // hidden.
        for (UINT id = 2704; id <= 2715; ++id)
            if (CBtnPng* b = bar.ButtonById(id); b && b->IsWindowVisible())
                out.insert(id);
        return out;
    }
    std::set<UINT> Latched()
    {
        std::set<UINT> out;
        // Counts hidden pictures too: 2712 can be latched in mode 1 although the layout does not
        // show it there.
        for (UINT id = 2704; id <= 2715; ++id)
            if (CBtnPng* b = bar.ButtonById(id); b && b->GetSelected())
                out.insert(id);
        return out;
    }
    std::vector<SNote> Posted()
    {
        std::vector<SNote> out;
        for (const SNote& n : page.notes)
            if (n.message == WM_INPUT_CHANNEL_CHOSEN)
                out.push_back(n);
        // Drops the other notes as well, so each call reports only the channels posted since the
        // last one.
        page.notes.clear();
        return out;
    }
    void Click(UINT id)
    {
        ui.Click(&B(id), CPoint(40, 40));
        ui.RunUntilIdle();
        ui.Advance(1000);  // apart: no double click
        ui.RunUntilIdle();
    }

    // Members are destroyed in reverse order: the bar goes before the page it points to, and the
    // harness outlives both.
    CUiHarness ui;
    CStandInPage page;
    CInMode_Dlg bar{&page};
};

TEST_F(InModeDlgTest, PicturesPerModeAndPageOptions)
{
    Open();
    EXPECT_EQ(bar.GetImageSize(), CSize(860, 175));
    CRect r;
    bar.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(860, 175));
    struct SCase {
        int mode;
        bool digitalAndBluetooth;
        std::set<UINT> shown;
    } cases[] = {
        {0, true, {2704, 2705, 2706, 2707, 2708, 2715}},
        {1, true, {2704, 2705, 2710, 2711, 2715}},
        {2, true, {2704, 2705, 2713, 2715}},
        {0, false, {2704, 2706, 2707, 2708}},
        {1, false, {2704, 2710, 2711}},
        {2, false, {2704, 2713}},
    };
    for (const SCase& c : cases) {
        g_inputMode = c.mode;
        // The two options govern 2705 and 2715, the pictures of channels 0 and 2; with both off,
        // 2704 and the pictures of the mode remain. LayoutForMode follows so that the mode and the
        // options are applied together.
        bar.ShowChannel0Button(c.digitalAndBluetooth ? SW_SHOW : SW_HIDE);
        bar.ShowChannel2Button(c.digitalAndBluetooth ? SW_SHOW : SW_HIDE);
        bar.LayoutForMode();
        ui.RunUntilIdle();
        EXPECT_EQ(Visible(), c.shown) << c.mode << c.digitalAndBluetooth;
    }
    // A mode outside 0..2 changes nothing.
    const std::set<UINT> before = Visible();
    // The last case left mode 2 with both options off, so 2704 and 2713 must stay shown.
    g_inputMode = 3;
    bar.LayoutForMode();
    EXPECT_EQ(Visible(), before);

    // Every picture sized by its normal image.
    struct SSize {
        UINT id;
        CSize size;
    } sizes[] = {{2705, {120, 100}}, {2704, {194, 120}}, {2715, {114, 100}}, {2706, {114, 100}},
                 {2710, {229, 100}}, {2711, {114, 100}}, {2713, {343, 100}}};
    // Hidden pictures are measured too, since a client size does not depend on visibility: of
    // these seven only 2704 and 2713 are shown now.
    for (const SSize& s : sizes) {
        B(s.id).GetClientRect(&r);
        EXPECT_EQ(r.Size(), s.size) << s.id;
    }
}

TEST_F(InModeDlgTest, SelectCurrentLatchesTheShownChannelsPicture)
{
    Open();
    // From channel 3 on, the picture depends on the mode: channel 3 is 2706, 2710 or 2713. A
    // channel without a picture in its mode, such as 5 in mode 2, latches nothing, and neither
    // does a mode outside 0..2, even with channel 0 or 1.
    struct SCase {
        int mode, channel;
        std::set<UINT> latched;
    } cases[] = {
        {0, 0, {2705}}, {0, 1, {2704}}, {0, 2, {2715}}, {0, 3, {2706}}, {0, 4, {2707}}, {0, 5, {2708}},
        {1, 3, {2710}}, {1, 4, {2711}}, {1, 5, {2712}}, {2, 3, {2713}}, {2, 4, {2714}}, {2, 5, {}},
        {0, 6, {}},     {0, -1, {}},    {1, 7, {}},     {3, 0, {}},     {-1, 1, {}},
    };
    for (const SCase& c : cases) {
        // Open has already latched 2705. Clearing under each of the three modes makes sure that a
        // latch found below was set by this case.
        g_inputMode = 0;
        bar.ClearSelection();
        g_inputMode = 1;
        bar.ClearSelection();
        g_inputMode = 2;
        bar.ClearSelection();
        g_inputMode = c.mode;
        g_selectedMusicInput = c.channel;
        bar.SelectCurrent();
        EXPECT_EQ(Latched(), c.latched) << c.mode << " " << c.channel;
        // Mode and channel are still those of SelectCurrent, so this must take back exactly the
        // latch just set.
        bar.UnselectCurrent();
        EXPECT_EQ(Latched(), std::set<UINT>{}) << c.mode << " " << c.channel;
    }
}

TEST_F(InModeDlgTest, ClicksLatchAtOnceAndPostTheChannel)
{
    Open();
    EXPECT_EQ(Latched(), std::set<UINT>{2705});
    Click(2706);
    EXPECT_EQ(Latched(), std::set<UINT>{2706});  // before the page does anything
    EXPECT_EQ(Posted(), (std::vector<SNote>{{WM_INPUT_CHANNEL_CHOSEN, 0, 3}}));
    Click(2705);  // the page has not taken channel 3: 0 is still the current one
    EXPECT_EQ(Posted(), (std::vector<SNote>{{WM_INPUT_CHANNEL_CHOSEN, 0, 0}}));
    // A click on the current channel's picture posts but does not move the latch. Latch and
    // current channel therefore differ until SelectCurrent brings them together.
    EXPECT_EQ(Latched(), (std::set<UINT>{2706}));

    g_selectedMusicInput = 1;  // the page's handler took channel 1
    bar.SelectCurrent();
    Click(2704);  // the latched one still posts
    EXPECT_EQ(Posted(), (std::vector<SNote>{{WM_INPUT_CHANNEL_CHOSEN, 0, 1}}));
    EXPECT_EQ(Latched(), std::set<UINT>{2704});
    // 2713 is shown only in mode 2, and it posts 3 just as 2706 does in mode 0: the message
    // carries the channel, not the button.
    g_inputMode = 2;
    bar.LayoutForMode();
    ui.RunUntilIdle();
    Click(2713);
    EXPECT_EQ(Posted(), (std::vector<SNote>{{WM_INPUT_CHANNEL_CHOSEN, 0, 3}}));
    EXPECT_EQ(Latched(), std::set<UINT>{2713});
}

TEST_F(InModeDlgTest, NothingIsPostedBeforeThePageSetsItself)
{
    Open(false);
    Click(2715);
    EXPECT_EQ(Posted(), std::vector<SNote>{});
    // The latch moves without a page, as it does not wait for an answer to the post.
    EXPECT_EQ(Latched(), std::set<UINT>{2715});
}

TEST_F(InModeDlgTest, EnterEscapeAndTabKeepTheFocusInTheBar)
{
    Open();
    // A dialog by default closes on Enter and Escape and moves the focus on Tab. The focus is set
    // anew for each key, and the visibility check catches a bar that was closed.
    for (UINT vk : {VK_RETURN, VK_ESCAPE, VK_TAB}) {
        B(2704).SetFocus();
        ui.Key(&B(2704), vk);
        ui.RunUntilIdle();
        CWnd* focus = CWnd::GetFocus();
        EXPECT_TRUE(focus == &bar || bar.IsChild(focus)) << vk;
        EXPECT_TRUE(bar.IsWindowVisible()) << vk;
    }
}

TEST_F(InModeDlgTest, RedrawButtonsSwitchesTheLanguageWithoutReloading)
{
    Open();
    // Fetched while the bar is still English, so the Chinese picture is already loaded. The same
    // pointer after the switch shows that it was not loaded again.
    const CPngImage* image = B(2704).GetImage(CBtnPng::lookCnNormal);
    ASSERT_NE(image, nullptr);
    auto caption = [&] {
        std::vector<COLORREF> px;
        for (int y = 90; y < 115; ++y)
            for (int x = 10; x < 184; ++x)
                px.push_back(CUiHarness::Pixel(&B(2704), x, y));
        return px;
    };
    const std::vector<COLORREF> english = caption();
    g_chineseUi = 1;
    bar.RedrawButtons();
    ui.RunUntilIdle();
    EXPECT_NE(caption(), english);
    EXPECT_EQ(B(2704).GetCurrentLook(), CBtnPng::lookCnNormal);
    EXPECT_EQ(B(2704).GetImage(CBtnPng::lookCnNormal), image);
    g_chineseUi = 0;
    bar.RedrawButtons();
    ui.RunUntilIdle();
    EXPECT_EQ(caption(), english);
}

TEST_F(InModeDlgTest, PanelBlendsOverThePagesPixels)
{
    QImage panel;
    ASSERT_TRUE(LoadResourceImage("png", CInMode_Dlg::kPanelImage, panel));
    const CPoint transparent(0, 0), opaque(40, 100);
    // The probes below mean something only if the panel picture is fully clear at one point and
    // fully opaque at the other, so this is checked first.
    ASSERT_EQ(qAlpha(panel.pixel(transparent.x, transparent.y)), 0);
    ASSERT_EQ(qAlpha(panel.pixel(opaque.x, opaque.y)), 255);
    const QRgb o = panel.pixel(opaque.x, opaque.y);
    const COLORREF panelColour = RGB(qRed(o), qGreen(o), qBlue(o));

    // A paint before the page captured its background draws the panel alone.
    page.capture = false;
    Open();
    EXPECT_EQ(CUiHarness::Pixel(&bar, opaque.x, opaque.y), panelColour);

    page.capture = true;
    // The page's repaint runs OnPaint, which now hands over the background; the bar must then show
    // it without being invalidated here.
    page.Invalidate();
    ui.RunUntilIdle();
    // The three points fall on both stripe colours: sums 683 and 1542 give the odd bands 113 and
    // 257, and (1, 3) gives 687 / 6 = 114, an even one.
    for (CPoint p : {transparent, CPoint(1, 3), CPoint(859, 0)})
        EXPECT_EQ(CUiHarness::Pixel(&bar, p.x, p.y), PagePattern(kBarAt.x + p.x, kBarAt.y + p.y)) << p.x;
    EXPECT_EQ(CUiHarness::Pixel(&bar, opaque.x, opaque.y), panelColour);
}

TEST_F(InModeDlgTest, ScreenshotsPerModeAndLanguage)
{
    g_selectedMusicInput = 3;
    Open();
    struct SShot {
        int mode;
        int chinese;
        const char* name;
    } shots[] = {{0, 0, "input_bar_mode0"}, {1, 0, "input_bar_mode1"}, {2, 0, "input_bar_mode2"},
                 {0, 1, "input_bar_mode0_chinese"}};
    for (const SShot& s : shots) {
        g_inputMode = s.mode;
        g_chineseUi = s.chinese;
        bar.LayoutForMode();
        bar.SelectCurrent();
        bar.RedrawButtons();
        ui.RunUntilIdle();
        // Channel 3's picture per mode: 2706, 2706 + 4 = 2710, 2706 + 7 = 2713.
        EXPECT_TRUE(B(2706 + (s.mode == 1 ? 4 : s.mode == 2 ? 7 : 0)).GetSelected()) << s.name;
        EXPECT_TRUE(CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/" + s.name + ".png").c_str()));
    }
}

}  // namespace
