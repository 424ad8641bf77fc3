// The gradient progress bar: ramp, empty and full bars, bounds, the
// percentage text and positions set from another thread.
#include <atomic>
#include <thread>

#include "ControlWindowFixture.h"
#include "controls/GradientProgressCtrl.h"
#include "platform/base/MessageQueue.h"

namespace {

constexpr COLORREF kBack = RGB(128, 128, 128);

class CGradientProgressTest : public CControlWindowTest {
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        // 255 px: one pixel per colour band.
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 265, 30), &page, 2777));
        bar.SetBkColor(kBack);
    }
    void Show(int pos)
    {
        bar.SetPos(pos);
        h.RunUntilIdle();
    }
    CGradientProgressCtrl bar;
};

TEST_F(CGradientProgressTest, RampFromRedToBlueEndsOnABandBoundaryAndLeavesTheRestBackground)
{
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.GetRangeUpper(), 100);
    Show(0);  // at the lower bound: all background
    EXPECT_EQ(Px(&bar, 0, 5), kBack);
    EXPECT_EQ(Px(&bar, 254, 19), kBack);

    Show(100);  // full: all 255 bands
    EXPECT_EQ(Px(&bar, 0, 5), RGB(255, 0, 0));
    EXPECT_EQ(Px(&bar, 100, 5), RGB(155, 0, 100));
    EXPECT_EQ(Px(&bar, 254, 19), RGB(1, 0, 254));

    Show(50);  // extent 127: band 127 is drawn whole, then background
    EXPECT_EQ(Px(&bar, 127, 5), RGB(128, 0, 127));
    EXPECT_EQ(Px(&bar, 128, 5), kBack);

    // Above the upper bound: cut to it. Below the lower: stored, empty bar.
    Show(500);
    EXPECT_EQ(bar.GetPos(), 100);
    Show(-5);
    EXPECT_EQ(bar.GetPos(), -5);
    EXPECT_EQ(Px(&bar, 0, 5), kBack);
}

TEST_F(CGradientProgressTest, RangeMovesThePositionWithoutRepaintAndIgnoresTheLowerBoundForTheLength)
{
    Show(100);
    bar.SetRange(50, 100);
    EXPECT_EQ(bar.GetPos(), 50);
    h.RunUntilIdle();
    EXPECT_EQ(Px(&bar, 200, 5), RGB(55, 0, 200));  // no repaint yet
    Show(51);
    // One step above the lower bound shows 51/100 of the length.
    EXPECT_EQ(Px(&bar, 129, 5), RGB(126, 0, 129));
    EXPECT_EQ(Px(&bar, 131, 5), kBack);
}

TEST_F(CGradientProgressTest, ABoundOfZeroOrEqualBoundsGiveAnEmptyBarWithoutText)
{
    bar.EnablePercentText(TRUE);
    for (auto [lower, upper] : {std::pair{0, 0}, std::pair{7, 7}}) {
        bar.SetRange(lower, upper);
        Show(upper);
        for (int x = 0; x < 255; x += 5)
            ASSERT_EQ(Px(&bar, x, 10), kBack) << lower << ".." << upper << " x " << x;
    }
}

TEST_F(CGradientProgressTest, PercentTextIsCentredAndPaddedToThreeDigits)
{
    bar.EnablePercentText(TRUE);
    bar.SetBkColor(RGB(255, 255, 255));
    // Black text pixels inside the middle third, none near the ends.
    auto blackColumns = [&] {
        std::vector<int> xs;
        for (int x = 0; x < 255; ++x) {
            for (int y = 0; y < 20; ++y) {
                const COLORREF c = Px(&bar, x, y);
                if (GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40) {
                    xs.push_back(x);
                    break;
                }
            }
        }
        return xs;
    };
    Show(100);
    const auto full = blackColumns();
    ASSERT_FALSE(full.empty());
    EXPECT_GT(full.front(), 90);
    EXPECT_LT(full.back(), 165);
    // "  5 %": two blanks before the digit, so the text starts right of where "100 %" does.
    Show(5);
    const auto five = blackColumns();
    ASSERT_FALSE(five.empty());
    EXPECT_GT(five.front(), full.front() + 10);
    EXPECT_NEAR(five.back(), full.back(), 6);
}

TEST_F(CGradientProgressTest, ASetPosFromAnotherThreadArrivesAsOnePostedSetPosition)
{
    h.RunUntilIdle();
    std::thread worker([&] { static_cast<IProgressBar&>(bar).SetPos(60); });
    worker.join();
    EXPECT_EQ(bar.GetPos(), 60);  // stored at once
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, bar.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, PBM_SETPOS);
    EXPECT_EQ(msg.wParam, 60u);
    EXPECT_FALSE(::PeekMessage(&msg, bar.m_hWnd, PBM_SETPOS, PBM_SETPOS, PM_NOREMOVE));
    DispatchMessage(&msg);
    h.RunUntilIdle();
    EXPECT_EQ(Px(&bar, 150, 5), RGB(105, 0, 150));
    EXPECT_EQ(Px(&bar, 160, 5), kBack);
}

TEST_F(CGradientProgressTest, ASetRangeFromAnotherThreadIsPostedToTheBarsOwnThread)
{
    h.RunUntilIdle();
    std::thread worker([&] { static_cast<IProgressBar&>(bar).SetRange(0, 40); });
    worker.join();
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(upper, 40);  // stored at once
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, bar.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, PBM_SETRANGE);
    DispatchMessage(&msg);
    h.RunUntilIdle();
    bar.CProgressCtrl::GetRange(lower, upper);
    EXPECT_EQ(upper, 40);
}

TEST_F(CGradientProgressTest, AWorkerMayKeepSettingThePositionWhileTheBarIsDestroyed)
{
    // The link's worker moves the transfer bar while the window closes; it
    // must not read the handle the closing thread clears (the sanitized
    // stage sees a race here), and what it posts afterwards goes nowhere.
    h.RunUntilIdle();
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread worker([&] {
        for (int i = 0; !stop.load(); ++i) {
            static_cast<IProgressBar&>(bar).SetPos(i % 100);
            static_cast<IProgressBar&>(bar).SetRange(0, 100);
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    while (steps.load() < 50)
        std::this_thread::yield();
    const HWND old = bar.m_hWnd;
    bar.DestroyWindow();
    const int afterDestroy = steps.load();
    while (steps.load() < afterDestroy + 50)
        std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_FALSE(::IsWindow(old));
    h.RunUntilIdle();
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, old, 0, 0, PM_REMOVE));
}

}  // namespace
