// A window's own scroll bars and scrolling its pixels.
#include <thread>

#include <gmock/gmock.h>

#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

class CScroller : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    std::vector<std::string> codes;
    std::vector<CSize> sizes;
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override
    {
        codes.push_back(std::to_string(code) + (code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? "@" + std::to_string(pos) : ""));
        if (code == SB_THUMBPOSITION)
            SetScrollPos(SB_VERT, static_cast<int>(pos));
    }
    void OnSize(UINT, int cx, int cy) override { sizes.emplace_back(cx, cy); }
};

class CUiScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.CreateTop(CRect(0, 0, 200, 116)));
        w.m_logPaint = false;
        ui.RunUntilIdle();
    }
    // A point of the vertical bar, in client coordinates (it lies right of the client area).
    CPoint Bar(int y) const { return CPoint(200 - 16 + 8, y); }

    CUiHarness ui;
    Log log;
    CScroller w{"w", &log};
};

TEST_F(CUiScrollTest, BarAppearsWhenTheRangeOutgrowsThePageAndClampsThePosition)
{
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 200);
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 95, 0};
    EXPECT_EQ(w.SetScrollInfo(SB_VERT, &si), 80);  // the last page starts at 80
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
    ASSERT_FALSE(w.sizes.empty());
    EXPECT_EQ(w.sizes.back(), CSize(184, 116));
    EXPECT_EQ(w.GetScrollLimit(SB_VERT), 80);
    SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(w.GetScrollInfo(SB_VERT, &got));
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 20u);
    EXPECT_EQ(got.nPos, 80);

    // A page that holds everything hides the bar again.
    si = SCROLLINFO{sizeof(si), SIF_PAGE, 0, 0, 100, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 200);
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 0);
}

TEST_F(CUiScrollTest, ClicksOnArrowsTrackAndThumbScrollTheWindow)
{
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    // Bar 116 high: arrows 16, track 84, thumb 84*20/100 = 16 at the top.
    ui.MouseDown(&w, Bar(110));
    ui.MouseUp(&w, Bar(110));
    ui.RunUntilIdle();
    EXPECT_THAT(w.codes, ElementsAre("1", "8"));  // line down, end
    w.codes.clear();
    ui.MouseDown(&w, Bar(80));
    ui.MouseUp(&w, Bar(80));
    ui.RunUntilIdle();
    EXPECT_THAT(w.codes, ElementsAre("3", "8"));  // page down, end
    w.codes.clear();
    // The thumb dragged to the end of the track.
    ui.MouseDown(&w, Bar(20));
    ui.MouseMove(&w, Bar(20 + 68), MK_LBUTTON);
    ui.MouseUp(&w, Bar(20 + 68));
    ui.RunUntilIdle();
    EXPECT_THAT(w.codes, ElementsAre("5@80", "4@80", "8"));
    EXPECT_EQ(w.GetScrollPos(SB_VERT), 80);
}

TEST_F(CUiScrollTest, AHeldArrowRepeatsOnTheClock)
{
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 99, 20, 0, 0};
    w.SetScrollInfo(SB_VERT, &si);
    const DWORD uiThread = GetCurrentThreadId();
    CUiHarness* harness = &ui;
    CScroller* target = &w;
    std::thread worker([=] {
        WaitUntilThreadBlocked(uiThread);
        harness->Clock().Advance(200);  // first repeat
        WaitUntilThreadBlocked(uiThread);
        harness->Clock().Advance(50);
        WaitUntilThreadBlocked(uiThread);
        harness->Clock().Advance(50);
        WaitUntilThreadBlocked(uiThread);
        harness->MouseUp(target, CPoint(192, 110));
    });
    ui.MouseDown(&w, Bar(110));
    ui.RunUntilIdle();
    worker.join();
    EXPECT_THAT(w.codes, ElementsAre("1", "1", "1", "1", "8"));
}

TEST_F(CUiScrollTest, ScrollWindowMovesPixelsAndRepaintsWhatCameUncovered)
{
    int paints = 0;
    w.m_paintExtra = [&](CDC& dc) {
        ++paints;
        for (int y = 0; y < 116; y += 10)
            dc.FillSolidRect(0, y, 200, 10, RGB(0, (y / 10) * 20, 0));
    };
    w.Invalidate();
    ui.RunUntilIdle();
    const COLORREF row3 = CUiHarness::Pixel(&w, 5, 35);
    paints = 0;
    w.ScrollWindow(0, -10);
    EXPECT_EQ(CUiHarness::Pixel(&w, 5, 25), row3);  // moved up at once
    ui.RunUntilIdle();
    EXPECT_EQ(paints, 1);  // the strip at the bottom
    EXPECT_EQ(CUiHarness::Pixel(&w, 5, 25), row3);
}

TEST_F(CUiScrollTest, ScrollWindowOfARectangleMovesItsPixelsOutOfItAndRepaintsItsUncoveredStrip)
{
    w.m_paintExtra = [&](CDC& dc) {
        for (int x = 0; x < 200; x += 10)
            dc.FillSolidRect(x, 0, 10, 116, RGB((x / 10) * 10, 0, 100));
    };
    w.Invalidate();
    ui.RunUntilIdle();
    const COLORREF band5 = CUiHarness::Pixel(&w, 55, 5);
    const COLORREF band2 = CUiHarness::Pixel(&w, 25, 5);
    // The area right of x = 50 moves left by 10: its first band lands
    // left of the area, what lay left of the area stays, and only the
    // strip at the right edge waits for a paint.
    const CRect area(50, 0, 200, 116);
    w.ScrollWindow(-10, 0, &area);
    EXPECT_EQ(CUiHarness::Pixel(&w, 45, 5), band5);
    EXPECT_EQ(CUiHarness::Pixel(&w, 25, 5), band2);
    CRect update;
    ASSERT_TRUE(w.GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(190, 0, 200, 116));
}

}  // namespace
