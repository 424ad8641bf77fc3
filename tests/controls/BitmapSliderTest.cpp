// The bitmap slider: geometry and value modes, the pointer, keys and wheel,
// focus with a buddy field, its pixels, and a slider bound to a filter.
#include <functional>
#include <string>

#include <QImage>

#include "ButtonTestSupport.h"
#include "controls/BitmapSlider.h"
#include "controls/MouseMoveNotify.h"
#include "controls/NumEdit.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/PresetImage.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

// Named: its sources share units with others in a unity build.
namespace bitmap_slider_test {
namespace {

enum : UINT { kChannel = 9301, kChannelActive, kThumb, kThumbActive, kThumbDisabled, kWide, kMissing = 9399 };
constexpr COLORREF cChannel = RGB(200, 0, 0), cActive = RGB(0, 0, 200), cThumb = RGB(0, 200, 0),
                   cThumbActive = RGB(230, 230, 0), cDisabled = RGB(120, 120, 120), cKey = RGB(255, 0, 255);
constexpr UINT kId = 3001;
constexpr int kThumbSize = 14;

// A thumb of one colour whose four corner pixels carry the key colour.
void AddThumb(UINT id, COLORREF body, int size = kThumbSize)
{
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(GetRValue(body), GetGValue(body), GetBValue(body)));
    const QRgb key = qRgb(GetRValue(cKey), GetGValue(cKey), GetBValue(cKey));
    for (int y : {0, size - 1})
        for (int x : {0, size - 1})
            img.setPixel(x, y, key);
    AddImage(id, img);
}

// A host that also counts wheel messages passed up to it.
class CWheelHost : public CNoteHost {
public:
    int wheels = 0;
    BOOL OnMouseWheel(UINT, short, CPoint) override
    {
        ++wheels;
        return TRUE;
    }
};

class BitmapSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        AddSolid(kChannel, cChannel, 16, 150);
        AddSolid(kChannelActive, cActive, 16, 150);
        AddSolid(kWide, cChannel, 150, 16);
        AddThumb(kThumb, cThumb);
        AddThumb(kThumbActive, cThumbActive);
        AddThumb(kThumbDisabled, cDisabled);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 240), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        for (UINT id : {kChannel, kChannelActive, kThumb, kThumbActive, kThumbDisabled, kWide})
            RemoveResource(RT_BITMAP, id);
    }
    // A page's fader: 0..240 on a 150-px channel, margins 1, transparent
    // thumb with an active look, a disabled thumb.
    void MakeFader(CBitmapSlider& s, bool withChannel = true, UINT id = kId, int x = 20)
    {
        ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(x, 20, x + 16, 170), &host, id));
        if (withChannel) {
            ASSERT_TRUE(s.SetBitmapChannel(kChannel, kChannelActive));
        }
        ASSERT_TRUE(s.SetBitmapThumb(kThumb, kThumbActive, TRUE));
        s.SetBitmapThumbDisabled(kThumbDisabled);
        s.SetRange(0, 240);
        s.SetMargins(1, 1, 1, 1);
        ui.RunUntilIdle();
    }
    std::vector<SNote> Posts(UINT message)
    {
        std::vector<SNote> out;
        for (const SNote& n : host.notes)
            if (n.message == message)
                out.push_back(n);
        return out;
    }
    static SNote Moved(int pos) { return {WM_BITMAPSLIDER_MOVED, kId, pos}; }
    static SNote Moving(int pos) { return {WM_BITMAPSLIDER_MOVING, kId, pos}; }
    void Run() { ui.RunUntilIdle(); }
    static COLORREF Px(CWnd* w, int x, int y) { return CUiHarness::Pixel(w, x, y); }

    CUiHarness ui;
    CWheelHost host;
};

// ---------------------------------------------------------------- geometry

TEST_F(BitmapSliderTest, PixelsAndPositionsBothWays)
{
    struct SCase {
        bool vertical;
        int pos, pixel;
    };
    // Vertical 150-px channel, horizontal 150-px channel: 14-px thumb,
    // margins 1, so the centre travels 8..142.
    for (const SCase& c : {SCase{true, 0, 8}, {true, 240, 142}, {true, 120, 75}, {false, 0, 8}, {false, 240, 142},
                           {false, 120, 75}}) {
        CBitmapSlider s;
        s.SetVertical(c.vertical);
        ASSERT_TRUE(s.SetBitmapChannel(c.vertical ? kChannel : kWide, 0));
        ASSERT_TRUE(s.SetBitmapThumb(kThumb, kThumbActive, TRUE));
        s.SetRange(0, 240);
        s.SetMargins(1, 1, 1, 1);
        EXPECT_EQ(s.PosToPixel(c.pos), c.pixel) << c.vertical << " " << c.pos;
        EXPECT_EQ(s.PixelToPos(c.pixel), c.pos) << c.vertical << " " << c.pixel;
    }
}

TEST_F(BitmapSliderTest, NoRangeOrNoTravelPutsEverythingAtTheStart)
{
    CBitmapSlider s;
    ASSERT_TRUE(s.SetBitmapChannel(kChannel, 0));
    ASSERT_TRUE(s.SetBitmapThumb(kThumb, 0, TRUE));
    s.SetMargins(1, 1, 1, 1);
    s.SetRange(0, 0);
    EXPECT_EQ(s.PosToPixel(0), 8);
    EXPECT_EQ(s.PixelToPos(100), 0);
    // A thumb that fills the travel: margins leave it no room.
    s.SetRange(0, 240);
    s.SetMargins(1, 68, 1, 68);
    EXPECT_EQ(s.PosToPixel(240), 75);
    EXPECT_EQ(s.PixelToPos(140), 0);
}

TEST_F(BitmapSliderTest, RangeMinimumStaysZeroAndPositionsClamp)
{
    CBitmapSlider s;
    s.SetRange(5, 100);
    EXPECT_EQ(s.GetRangeMin(), 0);
    EXPECT_EQ(s.GetRangeMax(), 100);
    s.SetPos(-3);
    EXPECT_EQ(s.GetPos(), 0);
    s.SetPos(101);
    EXPECT_EQ(s.GetPos(), 100);
    EXPECT_EQ(s.GetRemaining(), 0);
    EXPECT_EQ(s.SetPageSize(20), 13);
    s.SetPosFromTop(30);
    EXPECT_EQ(s.GetPos(), 70);
}

TEST_F(BitmapSliderTest, InvertedValueModes)
{
    CBitmapSlider s;
    s.SetRange(0, 240);
    s.SetInvertedPos(100);
    EXPECT_EQ(s.GetPos(), 140);
    EXPECT_EQ(s.GetInvertedPos(), 100);
    // Mode 10 counts from 80 and is not clamped.
    s.SetValueMode(10);
    s.SetInvertedPos(330);
    EXPECT_EQ(s.GetPos(), -10);
    EXPECT_EQ(s.GetInvertedPos(), 330);
}

TEST_F(BitmapSliderTest, FrequenciesByValueMode)
{
    CBitmapSlider s;
    s.SetRange(0, 240);
    s.SetPos(17);
    s.SetFrequency(1000);  // mode 0: no change
    EXPECT_EQ(s.GetPos(), 17);

    s.SetValueMode(1);
    s.SetFrequency(1000);
    EXPECT_EQ(s.GetPos(), 240 - FindFreqIndex(1000.0));
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[FindFreqIndex(1000.0)]));
    s.SetFrequency(static_cast<int>(g_freqTable[0]));
    EXPECT_EQ(s.GetPos(), 240);
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[0]));

    s.SetValueMode(2);
    s.SetRangeMax(48);
    s.SetFrequency(static_cast<int>(g_freqTable[200]));
    EXPECT_EQ(s.GetPos(), 48 + 192 - 200);
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[200]));
    s.SetFrequency(20);  // index 0: beyond the range, clamped to its end
    EXPECT_EQ(s.GetPos(), 48);

    // Positions that would read outside the table read its ends.
    s.SetPosFromTop(58);  // position -10: mode 2 would read index 250
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[240]));
    s.SetValueMode(1);
    s.SetRangeMax(240);
    s.SetPosFromTop(-10);  // position 250: index -10
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[0]));
    s.SetValueMode(10);
    s.SetInvertedPos(330);  // position -10: index 250
    EXPECT_EQ(s.GetFrequency(), static_cast<int>(g_freqTable[240]));
}

TEST_F(BitmapSliderTest, ThumbLoading)
{
    CBitmapSlider s;
    MakeFader(s);
    EXPECT_EQ(s.GetLastThumbID(), kThumb);
    // The same id again does nothing, even after the disabled thumb's mask.
    RemoveResource(RT_BITMAP, kThumb);
    EXPECT_TRUE(s.SetBitmapThumb(kThumb, kThumbActive, TRUE));
    s.SetBitmapThumbDisabled(kMissing);  // not reported
    EXPECT_TRUE(s.SetBitmapThumb(kThumb, 0, FALSE));
    // A failed load returns FALSE and keeps what was there.
    EXPECT_FALSE(s.SetBitmapThumb(kMissing, 0, TRUE));
    EXPECT_FALSE(s.SetBitmapThumb(kThumbActive, kMissing, TRUE));
    EXPECT_FALSE(s.SetBitmapChannel(kMissing, 0));
    EXPECT_FALSE(s.SetBitmapChannel(kChannel, kMissing));
    EXPECT_EQ(s.GetLastThumbID(), kThumb);
    s.SetPos(0);
    Run();
    EXPECT_EQ(Px(&s, 8, 8), cThumb);
    EXPECT_EQ(Px(&s, 8, 100), cChannel);
    // Id 0 frees the thumb.
    EXPECT_TRUE(s.SetBitmapThumb(0, 0));
    EXPECT_EQ(s.GetLastThumbID(), static_cast<UINT>(-1));
}

// ---------------------------------------------------------------- pointer

TEST_F(BitmapSliderTest, ClickBesideTheThumbStepsOnceWithoutDrag)
{
    for (bool tick : {false, true}) {
        CBitmapSlider s;
        MakeFader(s);
        s.SetPos(120);  // centre at y 75
        Run();
        host.notes.clear();
        ui.MouseDown(&s, CPoint(8, 10));
        Run();
        EXPECT_EQ(s.GetPos(), 119);
        EXPECT_FALSE(s.IsDragging());
        ui.MouseMove(&s, CPoint(8, 140), MK_LBUTTON);
        Run();
        EXPECT_EQ(s.GetPos(), 119);
        if (tick)
            ui.Advance(CBitmapSlider::kMoveTimerMs);
        ui.MouseUp(&s, CPoint(8, 140));
        Run();
        EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(119)});
        // The focus report comes first in both cases; a tick adds one more.
        EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING).size(), tick ? 2u : 1u) << tick;
        ui.Advance(200);
        EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING).size(), tick ? 2u : 1u) << tick;
        s.DestroyWindow();
    }
}

TEST_F(BitmapSliderTest, PressAndReleaseOnTheThumbReportsTheSamePosition)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(120);
    Run();
    host.notes.clear();
    ui.MouseDown(&s, CPoint(8, 80));  // 5 px below the centre: on the thumb
    Run();
    EXPECT_TRUE(s.IsDragging());
    ui.MouseUp(&s, CPoint(8, 80));
    Run();
    EXPECT_EQ(s.GetPos(), 120);
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(120)});
}

TEST_F(BitmapSliderTest, DragKeepsTheGrabOffsetAndReportsAtMostEvery50ms)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(120);
    Run();
    ui.MouseDown(&s, CPoint(8, 80));  // grabbed 5 px below the centre
    Run();
    host.notes.clear();
    ui.MouseMove(&s, CPoint(8, 50), MK_LBUTTON);
    Run();
    EXPECT_EQ(s.GetPos(), s.PixelToPos(45));
    ui.MouseMove(&s, CPoint(8, 40), MK_LBUTTON);
    Run();
    EXPECT_EQ(s.GetPos(), s.PixelToPos(35));
    EXPECT_TRUE(Posts(WM_BITMAPSLIDER_MOVING).empty());
    ui.Advance(CBitmapSlider::kMoveTimerMs);
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING), std::vector<SNote>{Moving(s.PixelToPos(35))});
    ui.Advance(CBitmapSlider::kMoveTimerMs);  // nothing moved since
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING).size(), 1u);
    // Outside the control the drag goes on, held at the travel's ends.
    ui.MouseMove(&s, CPoint(60, -80), MK_LBUTTON);
    Run();
    EXPECT_EQ(s.GetPos(), 0);
    ui.MouseMove(&s, CPoint(60, 400), MK_LBUTTON);
    Run();
    EXPECT_EQ(s.GetPos(), 240);
    ui.MouseUp(&s, CPoint(60, 400));
    Run();
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(240)});
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// A drag far past either end of the track holds the thumb at that end: the
// position never leaves the range, whatever the thumb's size (an odd one's
// half rounds down), the orientation, the margins or the range's minimum,
// and the reports carry the end.
TEST_F(BitmapSliderTest, ADragPastEitherEndHoldsThePositionAtThatEnd)
{
    struct SCase {
        bool vertical;
        int thumb;  // pixels, square
        int marginStart, marginEnd;
        int minimum, maximum;
        bool keepMinimum;
    };
    const SCase cases[] = {
        {true, 14, 1, 1, 0, 240, false}, {true, 15, 1, 1, 0, 240, false}, {true, 13, 6, 1, 0, 400, false},
        {true, 15, 6, 1, 0, 60, false},  {true, 13, 2, 0, 0, 66, false},  {false, 15, 1, 1, 0, 259, false},
        {false, 13, 1, 2, 0, 400, false}, {true, 15, 6, 1, 10, 50, true}, {true, 13, 0, 3, 10, 400, true},
    };
    constexpr UINT kOddThumb = 9310;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical" : "horizontal") << ", thumb " << c.thumb
                                        << ", margins " << c.marginStart << "/" << c.marginEnd << ", range "
                                        << c.minimum << ".." << c.maximum);
        AddThumb(kOddThumb, cThumb, c.thumb);
        SSliderRules rules;
        rules.keepRangeMin = c.keepMinimum;
        CBitmapSlider s(rules);
        const CRect place = c.vertical ? CRect(20, 20, 36, 170) : CRect(20, 20, 170, 36);
        ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, &host, kId));
        s.SetVertical(c.vertical);
        ASSERT_TRUE(s.SetBitmapChannel(c.vertical ? kChannel : kWide, 0));
        ASSERT_TRUE(s.SetBitmapThumb(kOddThumb, 0, TRUE));
        s.SetRange(c.minimum, c.maximum);
        if (c.vertical)
            s.SetMargins(1, c.marginStart, 1, c.marginEnd);
        else
            s.SetMargins(c.marginStart, 1, c.marginEnd, 1);
        s.SetPos((c.minimum + c.maximum) / 2);
        Run();
        const auto at = [&](int along) { return c.vertical ? CPoint(8, along) : CPoint(along, 8); };
        for (int end : {c.maximum, c.minimum, c.maximum}) {
            SCOPED_TRACE(end);
            host.notes.clear();
            ui.MouseDown(&s, at(s.PosToPixel(s.GetPos())));
            Run();
            ASSERT_TRUE(s.IsDragging());
            // To the end's pixel, one and 40 pixels beyond it, far outside.
            const int dir = end == c.maximum ? 1 : -1;
            CPoint last;
            for (int beyond : {0, 1, 40, 500}) {
                last = at(s.PosToPixel(end) + dir * beyond);
                ui.MouseMove(&s, last, MK_LBUTTON);
                Run();
                EXPECT_EQ(s.GetPos(), end) << beyond << " px beyond";
                ui.Advance(CBitmapSlider::kMoveTimerMs);
            }
            ui.MouseUp(&s, last);
            Run();
            EXPECT_EQ(s.GetPos(), end);
            for (const SNote& n : host.notes) {
                if (n.message == WM_BITMAPSLIDER_MOVING || n.message == WM_BITMAPSLIDER_MOVED) {
                    EXPECT_GE(n.lParam, c.minimum);
                    EXPECT_LE(n.lParam, c.maximum);
                }
            }
            EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(end)});
        }
        s.DestroyWindow();
        RemoveResource(RT_BITMAP, kOddThumb);
    }
}

TEST_F(BitmapSliderTest, DisabledIgnoresPressesAndDisablingEndsADrag)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(120);
    s.Enable(FALSE);
    Run();
    host.notes.clear();
    ui.MouseDown(&s, CPoint(8, 10));
    Run();
    ui.MouseUp(&s, CPoint(8, 10));
    Run();
    EXPECT_EQ(s.GetPos(), 120);
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    s.Enable(TRUE);
    ui.MouseDown(&s, CPoint(8, 75));
    Run();
    EXPECT_EQ(CWnd::GetCapture(), &s);
    s.Enable(FALSE);
    EXPECT_FALSE(s.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ui.MouseMove(&s, CPoint(8, 20), MK_LBUTTON);
    Run();
    EXPECT_EQ(s.GetPos(), 120);
}

TEST_F(BitmapSliderTest, MouseMoveNoticeOnlyWhileIdleAndSwitchedOn)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(120);
    ui.MouseMove(&s, CPoint(3, 3));
    Run();
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 0);
    s.EnableMouseMoveNotify(TRUE);
    ui.MouseMove(&s, CPoint(4, 3));
    Run();
    ui.MouseMove(&s, CPoint(4, 3));
    Run();
    ASSERT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 1);
    EXPECT_EQ(Posts(WM_CONTROL_MOUSEMOVE)[0].lParam, static_cast<LPARAM>(kId));
    ui.MouseDown(&s, CPoint(8, 75));
    Run();
    ui.MouseMove(&s, CPoint(8, 60), MK_LBUTTON);
    Run();
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 1);
    ui.MouseUp(&s, CPoint(8, 60));
    Run();
    ui.MouseMove(&s, CPoint(5, 9));
    Run();
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 2);
}

// ---------------------------------------------------------------- keys, wheel

TEST_F(BitmapSliderTest, KeysMoveAndReportAlsoAtTheEnds)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(100);
    s.SetFocus();
    Run();
    struct SKey {
        UINT vk;
        int pos;
    };
    for (const SKey& k : {SKey{VK_UP, 99}, {VK_LEFT, 98}, {VK_DOWN, 99}, {VK_RIGHT, 100}, {VK_PRIOR, 87},
                          {VK_NEXT, 100}, {VK_HOME, 0}, {VK_HOME, 0}, {VK_UP, 0}, {VK_END, 240}, {VK_END, 240},
                          {VK_DOWN, 240}}) {
        host.notes.clear();
        ui.Key(&host, k.vk);
        Run();
        EXPECT_EQ(s.GetPos(), k.pos) << k.vk;
        EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(k.pos)}) << k.vk;
    }
    host.notes.clear();
    ui.Key(&host, 'A');
    Run();
    EXPECT_TRUE(host.notes.empty());
    // Disabled: keys do nothing.
    s.Enable(FALSE);
    ui.Key(&host, VK_HOME);
    Run();
    EXPECT_EQ(s.GetPos(), 240);
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(BitmapSliderTest, ArrowsAreWantedUnlessTabIsHeld)
{
    CBitmapSlider s;
    MakeFader(s);
    EXPECT_EQ(s.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS));
    ui.KeyDown(&host, VK_TAB);
    Run();
    EXPECT_NE(s.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS, static_cast<LRESULT>(DLGC_WANTARROWS));
    ui.KeyUp(&host, VK_TAB);
    Run();
    EXPECT_EQ(s.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTARROWS));
}

TEST_F(BitmapSliderTest, WheelStepsOneNotchReportsAlwaysAndPassesOn)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(100);
    s.SetFocus();
    Run();
    struct SWheel {
        int delta, pos;
    };
    int wheels = 0;
    for (const SWheel& w : {SWheel{120, 99}, {-120, 100}, {240, 100}, {-240, 100}}) {
        host.notes.clear();
        ui.Wheel(&s, CPoint(8, 8), w.delta);
        Run();
        EXPECT_EQ(s.GetPos(), w.pos) << w.delta;
        EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVED), std::vector<SNote>{Moved(w.pos)}) << w.delta;
        EXPECT_EQ(host.wheels, ++wheels);
    }
    // A disabled fader is a locked channel: the wheel only passes on.
    s.Enable(FALSE);
    host.notes.clear();
    ui.Wheel(&s, CPoint(8, 8), 120);
    Run();
    EXPECT_EQ(s.GetPos(), 100);
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(host.wheels, ++wheels);
}

// ---------------------------------------------------------------- focus

TEST_F(BitmapSliderTest, FocusReportsAndHighlightsTheBuddy)
{
    CBitmapSlider s;
    MakeFader(s);
    CNumEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(60, 20, 120, 40), &host, 3002));
    CNumEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(60, 60, 120, 80), &host, 3003));
    s.SetBuddyEdit(&edit);
    edit.SetBuddySlider(&s);
    s.SetPos(30);
    Run();
    host.notes.clear();

    s.SendMessage(WM_BITMAPSLIDER_TAKEFOCUS);
    Run();
    EXPECT_EQ(CWnd::GetFocus(), &s);
    EXPECT_TRUE(s.GetFocusState());
    EXPECT_TRUE(edit.IsHighlighted());
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING), std::vector<SNote>{Moving(30)});

    other.SetFocus();
    Run();
    EXPECT_FALSE(s.GetFocusState());
    EXPECT_FALSE(edit.IsHighlighted());

    // The buddy switches the slider's look as it gains and loses the focus.
    edit.SetFocus();
    Run();
    EXPECT_TRUE(s.GetFocusState());
    other.SetFocus();
    Run();
    EXPECT_FALSE(s.GetFocusState());
    EXPECT_EQ(Posts(WM_BITMAPSLIDER_MOVING).size(), 1u);
}

// ---------------------------------------------------------------- pixels

TEST_F(BitmapSliderTest, ChannelSplitsAtTheThumbWhichShowsItsLooks)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetPos(120);  // centre y 75: thumb rows 68..81, columns 1..14
    Run();
    EXPECT_EQ(Px(&s, 0, 60), cActive);   // above the thumb: the active part
    EXPECT_EQ(Px(&s, 0, 90), cChannel);  // below it: the channel
    EXPECT_EQ(Px(&s, 8, 75), cThumb);
    EXPECT_EQ(Px(&s, 1, 68), cActive);   // key corners show the channel
    EXPECT_EQ(Px(&s, 14, 81), cChannel);
    EXPECT_EQ(Px(&s, 15, 74), cActive);  // beside the thumb: the split row
    EXPECT_EQ(Px(&s, 15, 75), cChannel);

    s.SetFocus();
    Run();
    EXPECT_EQ(Px(&s, 8, 75), cThumbActive);
    EXPECT_EQ(Px(&s, 1, 68), cActive);

    // Disabled: the whole channel, and the disabled thumb.
    s.Enable(FALSE);
    Run();
    EXPECT_EQ(Px(&s, 0, 60), cChannel);
    EXPECT_EQ(Px(&s, 8, 75), cDisabled);
    EXPECT_EQ(Px(&s, 1, 68), cChannel);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/bitmap_slider.png"));
}

// Faders made from the same pictures share their masks: each still draws
// its own thumb with see-through corners, and a picture replaced under the
// same id gets a mask of its own.
TEST_F(BitmapSliderTest, FadersOfOnePictureDrawAlikeAndANewPictureGetsItsOwnMask)
{
    CBitmapSlider first, second, third;
    MakeFader(first, true, kId, 20);
    MakeFader(second, true, kId + 1, 60);
    first.SetPos(120);
    second.SetPos(120);
    second.SetFocus();
    Run();
    for (CBitmapSlider* s : {&first, &second}) {
        SCOPED_TRACE(s == &first ? "first" : "second");
        EXPECT_EQ(Px(s, 8, 75), s == &first ? cThumb : cThumbActive);
        EXPECT_EQ(Px(s, 1, 68), cActive);  // key corners show the channel
        EXPECT_EQ(Px(s, 14, 81), cChannel);
        EXPECT_EQ(Px(s, 14, 68), cActive);
        EXPECT_EQ(Px(s, 1, 81), cChannel);
    }
    // The thumb's mask comes from the disabled thumb: given again with the
    // key colour in its first corner only, the other corners of the thumb
    // (blackened, as the thumb's own key) no longer let the channel through.
    RemoveResource(RT_BITMAP, kThumbDisabled);
    QImage disabled(kThumbSize, kThumbSize, QImage::Format_RGB32);
    disabled.fill(QColor(GetRValue(cDisabled), GetGValue(cDisabled), GetBValue(cDisabled)));
    disabled.setPixel(0, 0, qRgb(GetRValue(cKey), GetGValue(cKey), GetBValue(cKey)));
    AddImage(kThumbDisabled, disabled);
    MakeFader(third, true, kId + 2, 100);
    third.SetPos(120);
    Run();
    EXPECT_EQ(Px(&third, 8, 75), cThumb);
    EXPECT_EQ(Px(&third, 1, 68), cActive);
    EXPECT_EQ(Px(&third, 14, 81), RGB(0, 0, 0));
    // The faders made before keep theirs.
    first.Invalidate();
    Run();
    EXPECT_EQ(Px(&first, 14, 81), cChannel);
    EXPECT_EQ(Px(&first, 8, 75), cThumb);
}

TEST_F(BitmapSliderTest, WithoutChannelTheThumbLiesOnTheParentAndFramesTheFocus)
{
    CBitmapSlider s;
    MakeFader(s, false);
    s.SetPos(0);  // centre y 8
    Run();
    EXPECT_EQ(Px(&s, 8, 8), cThumb);
    EXPECT_EQ(Px(&s, 1, 1), kParentFill);
    EXPECT_EQ(Px(&s, 14, 14), kParentFill);
    EXPECT_EQ(Px(&s, 8, 100), kParentFill);

    s.SetFocus();
    Run();
    EXPECT_EQ(Px(&s, 0, 100), kParentFill);  // the frame waits for the next paint
    s.Invalidate();
    Run();
    EXPECT_FALSE(Px(&s, 0, 100) == kParentFill && Px(&s, 0, 101) == kParentFill);
    // Moved, the thumb leaves the parent's pixels behind.
    s.SetPos(240);
    Run();
    EXPECT_EQ(Px(&s, 8, 8), kParentFill);
    EXPECT_EQ(Px(&s, 8, 142), cThumbActive);
}

// A fader that counts its paints.
class CCountingSlider : public CBitmapSlider {
public:
    using CBitmapSlider::CBitmapSlider;
    int paints = 0;
    void OnPaint() override
    {
        ++paints;
        CBitmapSlider::OnPaint();
    }
};

TEST_F(BitmapSliderTest, APositionSetAgainPaintsOnlyWhenTheFaderWouldLookOtherwise)
{
    // Rules under which new pictures, ranges and margins repaint nothing by
    // themselves: the next position set shows them.
    SSliderRules quiet;
    quiet.bitmapsRepaintParent = false;
    quiet.skipRepeatedThumb = false;
    struct SCase {
        const char* name;
        std::function<void(CBitmapSlider&)> change;
        int value;  // the inverted value then set; 120 is where it was
        CPoint at;
        COLORREF want;
    } cases[] = {
        {"nothing else", [](CBitmapSlider&) {}, 120, CPoint(8, 75), cThumb},
        {"another thumb", [](CBitmapSlider& s) { s.SetBitmapThumb(kThumbActive, kThumbActive, TRUE); }, 120,
         CPoint(8, 75), cThumbActive},
        {"another range, the same position", [](CBitmapSlider& s) { s.SetRange(0, 120); }, 0, CPoint(8, 142),
         cThumb},
        {"other margins", [](CBitmapSlider& s) { s.SetMargins(1, 31, 1, 1); }, 120, CPoint(8, 90), cThumb},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCountingSlider s(quiet);
        MakeFader(s);
        s.SetInvertedPos(120);
        Run();
        c.change(s);
        Run();
        s.paints = 0;
        s.SetInvertedPos(c.value);
        Run();
        EXPECT_EQ(Px(&s, c.at.x, c.at.y), c.want);
        EXPECT_EQ(s.paints, std::string(c.name) == "nothing else" ? 0 : 1);
        s.DestroyWindow();
    }
}

// ---------------------------------------------------------------- filter

class BoundSliderTest : public BitmapSliderTest {
protected:
    void SetUp() override
    {
        BitmapSliderTest::SetUp();
        m_connected = g_deviceConnected;
        g_deviceConnected = 0;
    }
    void TearDown() override
    {
        g_deviceConnected = m_connected;
        BitmapSliderTest::TearDown();
    }
    int m_connected = 0;
};

TEST_F(BoundSliderTest, FilterMovesItsSlider)
{
    CBitmapSlider s;
    MakeFader(s);
    s.SetValueMode(1);
    CFilter crossover;
    crossover.SetEqBand(0);
    crossover.SetSlider(&s);
    crossover.SetFreq(1000, TRUE);
    EXPECT_EQ(s.GetPos(), 240 - FindFreqIndex(1000.0));

    CBitmapSlider gain;
    MakeFader(gain, true, kId + 1, 60);
    gain.SetRangeMax(400);
    CFilter band;
    band.SetSlider(&gain);
    band.SetFreq(1000, FALSE);
    band.SetBandwidth(0.57);
    band.SetGain(0.0);
    band.SetGraphRect(CRect(0, 0, 600, 240));
    band.BeginPointDrag(band.GetHandleRect().CenterPoint());
    ASSERT_EQ(band.DragBandPoint(CPoint(band.GetHandleRect().CenterPoint().x, 30)), 1);
    EXPECT_EQ(gain.GetInvertedPos(), band.GetGainPos());
    // Painted at once, before any queued work runs.
    const int centre = gain.PosToPixel(gain.GetPos());
    EXPECT_EQ(Px(&gain, 8, centre), cThumb);
    EXPECT_EQ(Px(&gain, 0, centre - 10), cActive);
}

}  // namespace

}  // namespace bitmap_slider_test
