// The bitmap progress bar by pixel probes: the done part tiled with the
// picture, the rest of the inside in the background colour (also after a
// step back or a wrap), the border, vertical bars, the percentage handed to
// OnDrawText, and the standard look without a picture.
#include <QDir>
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/BitmapProgressCtrl.h"

namespace {

constexpr COLORREF kBarBack = RGB(74, 73, 73);
constexpr COLORREF kTileEdge = RGB(255, 0, 0);
constexpr COLORREF kTileBody = RGB(0, 200, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kTileW = 5, kTileH = 3;

// A tile whose first column is red and the rest green, so each copy's
// start shows.
HBITMAP MakeTile()
{
    std::vector<DWORD> px(kTileW * kTileH);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x)
            px[y * kTileW + x] = x == 0 ? 0x00FF0000 : 0x0000C800;
    CBitmap b;
    if (!b.CreateBitmap(kTileW, kTileH, 1, 32, px.data()))
        return nullptr;
    return static_cast<HBITMAP>(b.Detach());
}

// Records what each painting hands to the text hook.
class CRecordingBar : public CBitmapProgressCtrl {
public:
    struct SCall {
        int percent;
        CRect client, done;
        BOOL vertical;
    };
    std::vector<SCall> calls;

protected:
    void OnDrawText(CDC*, int nPercent, const CRect& client, const CRect& done, BOOL bVertical) override
    {
        calls.push_back({nPercent, client, done, bVertical});
    }
};

class BitmapProgressCtrlTest : public CControlWindowTest {
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        QDir().mkpath(SCREENSHOT_DIR);
    }
    // A bar whose client is w x h; with a border the window is 2 pixels
    // larger each way, the border drawn by the bar inside its client.
    void Make(CBitmapProgressCtrl& bar, DWORD style, int w, int h_, BOOL tile = TRUE)
    {
        const int frame = (style & WS_BORDER) ? 2 : 0;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + w + frame, 10 + h_ + frame), &page,
                               1004));
        bar.SetBkColor(kBarBack);
        if (tile) {
            ASSERT_EQ(bar.SetBitmap(MakeTile(), TRUE), 0);
        }
        h.RunUntilIdle();
    }
    void Show(CBitmapProgressCtrl& bar, int pos)
    {
        bar.SetPos(pos);
        h.RunUntilIdle();
    }
    // The last x of the done part on row y (-1: none), scanning the inside
    // [from, to).
    int DoneEnd(CWnd* w, int y, int from, int to)
    {
        int last = -1;
        for (int x = from; x < to; ++x) {
            const COLORREF c = Px(w, x, y);
            if (c == kTileEdge || c == kTileBody)
                last = x;
            else
                EXPECT_EQ(c, kBarBack) << "x " << x;
        }
        return last;
    }
};

TEST_F(BitmapProgressCtrlTest, HalfOfABorderedBarFillsSixtyPixelsOfTilesAndTheRestIsBackground)
{
    CRecordingBar bar;
    Make(bar, WS_BORDER, 125, 14);
    CRect client;
    bar.GetClientRect(&client);
    ASSERT_EQ(client.Width(), 125);
    Show(bar, 50);
    // The black frame, the one-pixel ring, then 121 inside pixels.
    EXPECT_EQ(Px(&bar, 0, 7), kBlack);
    EXPECT_EQ(Px(&bar, 124, 7), kBlack);
    EXPECT_EQ(Px(&bar, 60, 0), kBlack);
    EXPECT_EQ(Px(&bar, 1, 7), kBarBack);
    EXPECT_EQ(Px(&bar, 123, 7), kBarBack);
    EXPECT_EQ(DoneEnd(&bar, 5, 2, 123), 61);  // 2..61: 60 pixels
    // Tiles start at the inside's corner, one whole copy after another.
    EXPECT_EQ(Px(&bar, 2, 2), kTileEdge);
    EXPECT_EQ(Px(&bar, 3, 2), kTileBody);
    EXPECT_EQ(Px(&bar, 7, 2), kTileEdge);
    EXPECT_EQ(Px(&bar, 2, 5), kTileEdge);  // second row of tiles
    ASSERT_FALSE(bar.calls.empty());
    const CRecordingBar::SCall& c = bar.calls.back();
    EXPECT_EQ(c.percent, 50);
    EXPECT_EQ(c.client, CRect(0, 0, 125, 14));
    EXPECT_EQ(c.done, CRect(2, 2, 62, 12));
    EXPECT_FALSE(c.vertical);
    CUiHarness::SavePng(&page, SCREENSHOT_DIR "/bitmap_progress_half.png");

    // Past the upper bound: held at it, a full bar.
    Show(bar, 101);
    EXPECT_EQ(bar.GetPosition(), 100);
    EXPECT_EQ(bar.GetPos(), 100);
    EXPECT_EQ(DoneEnd(&bar, 5, 2, 123), 122);
    Show(bar, -3);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_EQ(DoneEnd(&bar, 5, 2, 123), -1);
}

TEST_F(BitmapProgressCtrlTest, StepsForwardBackAndAroundLeaveNoTilesBeyondTheDonePart)
{
    // Without a border the inside is the client less one pixel: 100 pixels
    // for a 102-pixel bar, one per percent.
    CBitmapProgressCtrl bar;
    Make(bar, 0, 102, 8);
    struct SCase {
        int from, step, to;
    };
    const SCase cases[] = {
        {95, 10, 5},    // past the end: starts again
        {30, 10, 40},   // forward
        {40, -10, 30},  // back
        {5, -10, 95},   // back past the start: around, as the control goes
        {90, 10, 100},  // exactly to the end
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.step));
        Show(bar, 100);  // tiles everywhere first
        Show(bar, c.from);
        bar.SetStep(c.step);
        bar.StepIt();
        h.RunUntilIdle();
        EXPECT_EQ(bar.GetPosition(), c.to);
        EXPECT_EQ(bar.GetPos(), c.to);  // the control agrees
        EXPECT_EQ(DoneEnd(&bar, 4, 1, 101), c.to == 0 ? -1 : c.to);
    }
}

TEST_F(BitmapProgressCtrlTest, VerticalBarsFillFromTheBottom)
{
    CRecordingBar bar;
    Make(bar, PBS_VERTICAL, 8, 102);
    Show(bar, 25);
    // Inside rows 1..100; 25 of them from the bottom: 76..100.
    EXPECT_EQ(Px(&bar, 4, 75), kBarBack);
    EXPECT_NE(Px(&bar, 4, 76), kBarBack);
    EXPECT_NE(Px(&bar, 4, 100), kBarBack);
    EXPECT_EQ(Px(&bar, 4, 101), kBarBack);
    // The tiling starts at the done part's top.
    EXPECT_EQ(Px(&bar, 1, 76), kTileEdge);
    EXPECT_EQ(bar.calls.back().done, CRect(1, 76, 7, 101));
    EXPECT_TRUE(bar.calls.back().vertical);
}

TEST_F(BitmapProgressCtrlTest, PercentageCountsFromTheLowerBoundWhateverItsSign)
{
    struct SCase {
        int lower, upper, pos, percent;
    };
    const SCase cases[] = {
        {10, 110, 60, 50},   // a positive lower bound
        {0, 100, 60, 60},
        {-50, 50, 0, 50},    // a negative one
        {-100, 0, -75, 25},
        {7, 7, 7, 0},        // an empty range spans 1
    };
    CRecordingBar bar;
    Make(bar, 0, 102, 8);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
        bar.SetRange(c.lower, c.upper);
        Show(bar, c.pos);
        bar.Invalidate();
        h.RunUntilIdle();
        EXPECT_EQ(bar.GetPercent(), c.percent);
        ASSERT_FALSE(bar.calls.empty());
        EXPECT_EQ(bar.calls.back().percent, c.percent);
        EXPECT_EQ(DoneEnd(&bar, 4, 1, 101), c.percent == 0 ? -1 : c.percent);
    }
}

TEST_F(BitmapProgressCtrlTest, WithoutAPictureItIsTheStandardBar)
{
    CBitmapProgressCtrl bar;
    CProgressCtrl plain;
    Make(bar, 0, 120, 10, FALSE);
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 130, 50), &page, 1005));
    plain.SetBkColor(kBarBack);
    // A picture that cannot be had is refused and leaves the standard look.
    EXPECT_EQ(bar.SetBitmap(static_cast<UINT>(64999), TRUE), 1);
    EXPECT_EQ(bar.GetTile(), nullptr);
    for (int pos : {0, 37, 100}) {
        bar.SetPos(pos);
        plain.SetPos(pos);
        h.RunUntilIdle();
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(Px(&bar, x, 5), Px(&plain, x, 5)) << "pos " << pos << " x " << x;
    }
    // A picture taken and then freed: the standard look again.
    ASSERT_EQ(bar.SetBitmap(MakeTile(), TRUE), 0);
    EXPECT_EQ(bar.GetTileSize(), CSize(kTileW, kTileH));
    bar.FreeBitmap(TRUE);
    bar.Invalidate();
    h.RunUntilIdle();
    EXPECT_EQ(bar.GetTileSize(), CSize(0, 0));
    for (int x = 0; x < 120; x += 7)
        ASSERT_EQ(Px(&bar, x, 5), Px(&plain, x, 5)) << "x " << x;
}

}  // namespace
