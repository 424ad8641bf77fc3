// The skin button: looks per state from test bitmaps, press and drag rules,
// long press on the fake clock, radio groups, keys, draw modes, the mask,
// the unskinned look, the hand cursor and the tooltip.
#include <string>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gmock/gmock.h>

#include "controls/HandCursor.h"
#include "controls/SkinButton.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/SysColors.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

// Named: its sources share units with others in a unity build.
namespace skin_button_test {
namespace {

// Puts skin buttons on a parent window, sends them mouse, key and clock input, and reads the
// outcome from the parent's log and from single pixels. Test bitmaps of one solid colour per state
// make the drawn state readable at one point. The fixture registers the bitmaps and creates the
// parent first; a test then makes its button, gives it a skin if needed and sends input through
// helpers that run the loop until idle.
constexpr COLORREF kParentFill = RGB(10, 20, 30);

// A parent that paints one colour and notes clicks and long presses.
class CHost : public CWnd {
public:
    // Entries are plain strings such as "click 100" or "hold 100 7", with the button's id first
    // and, for a hold, the value given when long press was switched on.
    std::vector<std::string> log;
    // Reports the erase as done without drawing, since the paint handler fills the whole client
    // area anyway.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, kParentFill);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            log.push_back("click " + std::to_string(LOWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted ahead of the normal dispatch, so no message map entry is needed. The message still
        // goes on to the base class.
        if (message == WM_SKIN_LONGPRESS)
            log.push_back("hold " + std::to_string(wParam) + " " + std::to_string(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The bytes are PNG although they are registered under the bitmap type. PNG is lossless, so tests
// can compare the drawn colours exactly.
void AddBitmap(UINT id, const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    AddResourceBytes(RT_BITMAP, id, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

void AddSolidColour(UINT id, QColor c, int w = 20, int h = 10)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    AddBitmap(id, img);
}

// The ids run on from 9001. A new one also has to go into the list in TearDown, or its bitmap
// would stay registered for later tests.
enum : UINT { kNormal = 9001, kDown, kOver, kDisabled, kFocus, kMask, kHalves };

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        AddSolidColour(kNormal, QColor(255, 0, 0));
        AddSolidColour(kDown, QColor(0, 255, 0));
        AddSolidColour(kOver, QColor(0, 0, 255));
        AddSolidColour(kDisabled, QColor(128, 128, 128));
        AddSolidColour(kFocus, QColor(255, 255, 0));
        // Red in columns 0 to 9 and blue in 10 to 19, so one pixel tells which half of the bitmap
        // was drawn there. The draw mode test depends on this.
        QImage halves(20, 10, QImage::Format_RGB32);
        halves.fill(QColor(255, 0, 0));
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                halves.setPixel(x, y, qRgb(0, 0, 255));
        AddBitmap(kHalves, halves);
        // A mask: white is see-through; one black pixel at the end of row 0, row 2 black.
        QImage mask(10, 3, QImage::Format_RGB32);
        mask.fill(Qt::white);
        mask.setPixel(9, 0, qRgb(0, 0, 0));
        for (int x = 0; x < 10; ++x)
            mask.setPixel(x, 2, qRgb(0, 0, 0));
        AddBitmap(kMask, mask);

        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 300), nullptr, 0));
        other.Create("other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(300, 150, 380, 190), &host, 200);
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The handle is null if the parent could not be created, and then there is nothing to
        // destroy. TearDown runs after a failed SetUp too.
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        for (UINT id : {kNormal, kDown, kOver, kDisabled, kFocus, kMask, kHalves})
            RemoveResource(RT_BITMAP, id);
    }

    // The button type sits in the low style bits and is joined with the window styles; the extra
    // styles carry WS_GROUP for the radio tests. A failed assertion here ends this helper, not the
    // calling test.
    void Make(CSkinButton& b, UINT id, DWORD type, CRect r, LPCTSTR text = "", DWORD extra = 0)
    {
        ASSERT_TRUE(b.Create(text, WS_CHILD | WS_VISIBLE | type | extra, r, &host, id));
        ui.RunUntilIdle();
    }

    // Mode 1 stretches the bitmap, and the tests that read the middle pixel need that: at its own
    // size a 20 by 10 bitmap would not reach the point (50, 25). The zero after the focus bitmap
    // means no mask.
    void Skin(CSkinButton& b, short mode = 1)
    {
        b.SetSkin(kNormal, kDown, kOver, kDisabled, kFocus, 0, mode, 0, 0);
        ui.RunUntilIdle();
    }

    COLORREF Mid(CWnd& b) { return CUiHarness::Pixel(&b, 50, 25); }

    // Input as the host posts it, then everything it leads to.
    void Move(CWnd* w, CPoint p, WPARAM flags = 0)
    {
        ui.MouseMove(w, p, flags);
        ui.RunUntilIdle();
    }
    void Down(CWnd* w, CPoint p)
    {
        ui.MouseDown(w, p);
        ui.RunUntilIdle();
    }
    void Up(CWnd* w, CPoint p)
    {
        ui.MouseUp(w, p);
        ui.RunUntilIdle();
    }
    void ClickAt(CWnd* w, CPoint p)
    {
        ui.Click(w, p);
        ui.RunUntilIdle();
    }
    void KeyAt(CWnd* w, UINT vk, char32_t text)
    {
        ui.Key(w, vk, text);
        ui.RunUntilIdle();
    }

    int Count(const std::string& entry)
    {
        return static_cast<int>(std::count(host.log.begin(), host.log.end(), entry));
    }

    CUiHarness ui;
    CHost host;
    CButton other;
};

TEST_F(SkinButtonTest, StatesShowTheirBitmapsAndDragOffGivesNoClick)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    Skin(b);
    EXPECT_EQ(b.GetKind(), CSkinButton::kindPush);
    // The button turns its type bits into owner draw, so the style no longer tells what it was
    // created as. That is why the kind is read through GetKind.
    EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(Mid(b), RGB(255, 0, 0));

    Move(&b, CPoint(50, 25));
    EXPECT_TRUE(b.IsOver());
    EXPECT_EQ(Mid(b), RGB(0, 0, 255));

    Down(&b, CPoint(50, 25));
    EXPECT_TRUE(b.IsDown());
    EXPECT_EQ(Mid(b), RGB(0, 255, 0));

    // Off the button it rises, back on it sinks; the parent keeps its pixels.
    // (Pressing gave it the focus: risen, it shows the focus bitmap.)
    Move(&host, CPoint(250, 150), MK_LBUTTON);
    EXPECT_EQ(Mid(b), RGB(255, 255, 0));
    EXPECT_EQ(CUiHarness::Pixel(&host, 200, 100), kParentFill);
    Move(&b, CPoint(40, 20), MK_LBUTTON);
    EXPECT_EQ(Mid(b), RGB(0, 255, 0));
    Move(&host, CPoint(250, 150), MK_LBUTTON);
    // The release comes off the button, so the press ends without a click. The full click that
    // follows shows that the button still works after a cancelled press.
    Up(&host, CPoint(250, 150));
    EXPECT_EQ(Count("click 100"), 0);
    EXPECT_FALSE(b.IsDown());

    ClickAt(&b, CPoint(50, 25));
    EXPECT_EQ(Count("click 100"), 1);

    b.EnableWindow(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(Mid(b), RGB(128, 128, 128));

    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/skin_button.png"));
}

// Both clicks hit the same point with no clock advance between them, as in a double click. The
// second must not be swallowed: the parent logs two clicks.
TEST_F(SkinButtonTest, DoubleClickIsTwoPresses)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    ClickAt(&b, CPoint(50, 25));
    ClickAt(&b, CPoint(50, 25));
    EXPECT_EQ(Count("click 100"), 2);
}

TEST_F(SkinButtonTest, LongPressPostsEvery200msWhileHeld)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    b.EnableLongPress(7);

    Down(&b, CPoint(50, 25));
    // Stops one millisecond short of the period to pin the first post to exactly 200 ms. Two more
    // periods bring the count to three, and after the release a whole second adds none.
    ui.Advance(199);
    EXPECT_EQ(Count("hold 100 7"), 0);
    ui.Advance(1);
    EXPECT_EQ(Count("hold 100 7"), 1);
    ui.Advance(200);
    ui.Advance(200);
    EXPECT_EQ(Count("hold 100 7"), 3);
    Up(&b, CPoint(50, 25));
    ui.Advance(1000);
    EXPECT_EQ(Count("hold 100 7"), 3);

    // A quick click posts nothing.
    host.log.clear();
    Down(&b, CPoint(50, 25));
    ui.Advance(150);
    Up(&b, CPoint(50, 25));
    ui.Advance(1000);
    EXPECT_EQ(Count("hold 100 7"), 0);

    // Losing the focus while held ends the press and the posts.
    Down(&b, CPoint(50, 25));
    ui.Advance(200);
    EXPECT_EQ(Count("hold 100 7"), 1);
    // The mouse button is still down here, so the loss of focus alone must end the press, give up
    // the capture and stop the timer.
    other.SetFocus();
    ui.RunUntilIdle();
    EXPECT_FALSE(b.IsDown());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ui.Advance(1000);
    EXPECT_EQ(Count("hold 100 7"), 1);
    Up(&b, CPoint(50, 25));
}

TEST_F(SkinButtonTest, CheckedRadioClearsTheRestOfItsGroup)
{
    CSkinButton r1, r2, r3, r4, r5, push;
    // WS_GROUP on the first and fifth button splits the radios into 101 to 104 and a second group
    // starting at 105. The push button shows at the end that checking it has no effect.
    Make(r1, 101, BS_AUTORADIOBUTTON, CRect(10, 10, 60, 40), "", WS_GROUP);
    Make(r2, 102, BS_AUTORADIOBUTTON, CRect(70, 10, 120, 40));
    Make(r3, 103, BS_AUTORADIOBUTTON, CRect(130, 10, 180, 40));
    Make(r4, 104, BS_AUTORADIOBUTTON, CRect(190, 10, 240, 40));
    Make(r5, 105, BS_AUTORADIOBUTTON, CRect(10, 100, 60, 140), "", WS_GROUP);
    Make(push, 106, BS_PUSHBUTTON, CRect(70, 100, 120, 140));
    EXPECT_EQ(r1.GetKind(), CSkinButton::kindRadio);
    // Hidden and disabled ones first, so that the later checks leave them be
    // (checking a hidden one must not walk its group for ever).
    r3.ShowWindow(SW_HIDE);
    r4.EnableWindow(FALSE);
    // The order matters. The hidden and disabled buttons are checked first and the second one
    // after them, so three buttons of the group are checked together before the click on the
    // first.
    for (CSkinButton* b : {&r3, &r4, &r2, &r5})
        b->SetCheck(1);
    ui.RunUntilIdle();
    EXPECT_EQ(r3.GetCheck(), 1);
    EXPECT_EQ(r4.GetCheck(), 1);

    // Checked on release over it.
    ClickAt(&r1, CPoint(20, 15));
    EXPECT_EQ(r1.GetCheck(), 1);
    EXPECT_EQ(r2.GetCheck(), 0);
    EXPECT_EQ(r3.GetCheck(), 1);  // hidden: skipped
    EXPECT_EQ(r4.GetCheck(), 1);  // disabled: skipped
    EXPECT_EQ(r5.GetCheck(), 1);  // the next group
    EXPECT_EQ(Count("click 101"), 1);

    // Space checks a radio button too.
    r2.SetFocus();
    // Space acts on the focused button, hence the focus call before it. It checks this button and
    // clears the first, as a click would.
    KeyAt(&r2, VK_SPACE, ' ');
    EXPECT_EQ(r2.GetCheck(), 1);
    EXPECT_EQ(r1.GetCheck(), 0);

    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0);
}

TEST_F(SkinButtonTest, CheckBoxTogglesBySpaceOnlyAndDrawsDownWhileChecked)
{
    CSkinButton c;
    Make(c, 100, BS_AUTOCHECKBOX, CRect(10, 10, 110, 60));
    Skin(c);
    EXPECT_EQ(c.GetKind(), CSkinButton::kindCheck);
    ClickAt(&c, CPoint(50, 25));
    EXPECT_EQ(c.GetCheck(), 0);  // the mouse leaves a check box alone
    EXPECT_EQ(Count("click 100"), 1);
    c.SetFocus();
    KeyAt(&c, VK_SPACE, ' ');
    EXPECT_EQ(c.GetCheck(), 1);
    ui.RunUntilIdle();
    // Green is the colour of the down bitmap: a checked box shows it although nothing is pressed.
    EXPECT_EQ(Mid(c), RGB(0, 255, 0));
    KeyAt(&c, VK_SPACE, ' ');
    EXPECT_EQ(c.GetCheck(), 0);
}

TEST_F(SkinButtonTest, DrawModesAreClampedAndDrawOwnSizeStretchedOrTiled)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    // A mode of -3 is clamped to 0, which draws the bitmap at its own 20 by 10 pixels in the
    // top-left corner. The point (50, 30) lies outside it and shows neither colour.
    b.SetSkin(kHalves, 0, 0, 0, 0, 0, -3, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(b.GetDrawMode(), 0);
    EXPECT_EQ(CUiHarness::Pixel(&b, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&b, 15, 5), RGB(0, 0, 255));
    EXPECT_NE(CUiHarness::Pixel(&b, 50, 30), RGB(255, 0, 0));  // beyond the bitmap: not drawn
    EXPECT_NE(CUiHarness::Pixel(&b, 50, 30), RGB(0, 0, 255));

    b.SetSkin(kHalves, 0, 0, 0, 0, 0, 1, 0, 0);
    ui.RunUntilIdle();
    // The button is 100 by 50, five times the bitmap both ways, so the colour border moves from x
    // 10 to x 50. The points at 45 and 55 lie on either side of it.
    EXPECT_EQ(CUiHarness::Pixel(&b, 45, 30), RGB(255, 0, 0));  // stretched five times
    EXPECT_EQ(CUiHarness::Pixel(&b, 55, 30), RGB(0, 0, 255));

    // A mode of 9 is clamped to 2, which tiles. The column within a tile is x modulo 20: 25 gives
    // 5, red; 35 gives 15 and 99 gives 19, both blue.
    b.SetSkin(kHalves, 0, 0, 0, 0, 0, 9, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(b.GetDrawMode(), 2);
    EXPECT_EQ(CUiHarness::Pixel(&b, 25, 15), RGB(255, 0, 0));  // tiles of 20 x 10
    EXPECT_EQ(CUiHarness::Pixel(&b, 35, 45), RGB(0, 0, 255));
    EXPECT_EQ(CUiHarness::Pixel(&b, 99, 49), RGB(0, 0, 255));
}

TEST_F(SkinButtonTest, MaskCutsTheWindowAndSizesItOnlyInModeZero)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    CBitmap mask;
    ASSERT_TRUE(mask.LoadBitmap(kMask));
    CRgn rgn;
    // The region object takes over the returned handle and frees it when it goes out of scope.
    rgn.Attach(b.CreateRegionFromMask(&mask, RGB(255, 255, 255)));
    EXPECT_TRUE(rgn.PtInRegion(9, 0));  // the lone pixel at the row's end
    EXPECT_FALSE(rgn.PtInRegion(8, 0));
    EXPECT_FALSE(rgn.PtInRegion(9, 1));
    EXPECT_TRUE(rgn.PtInRegion(0, 2));
    EXPECT_TRUE(rgn.PtInRegion(9, 2));
    CRect box;
    rgn.GetRgnBox(&box);
    // The bounds exclude the right and bottom edges, so they equal the mask's size, 10 by 3. The
    // lone pixel in column 9 checks that a run reaching the end of a row is not lost.
    EXPECT_EQ(box, CRect(0, 0, 10, 3));
    EXPECT_EQ(b.CreateRegionFromMask(nullptr, RGB(255, 255, 255)), nullptr);

    b.SetSkin(kNormal, 0, 0, 0, 0, kMask, 1, 0, 0);
    CRect wr;
    b.GetWindowRect(&wr);
    // In mode 1 the mask leaves the window at 100 by 50; in mode 0 the window shrinks to the
    // mask's 10 by 3.
    EXPECT_EQ(wr.Size(), CSize(100, 50));
    b.SetSkin(kNormal, 0, 0, 0, 0, kMask, 0, 0, 0);
    b.GetWindowRect(&wr);
    EXPECT_EQ(wr.Size(), CSize(10, 3));
    ui.RunUntilIdle();
    // Through the mask: the bitmap where it is black, the parent where white.
    EXPECT_EQ(CUiHarness::Pixel(&b, 9, 0), RGB(255, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&b, 0, 2), RGB(255, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&b, 0, 0), kParentFill);
}

// Looks for an exact colour and stops at the first hit, which suits caption text whose place is
// not known. Blended edge pixels do not count, so at least one pixel must have the full colour.
bool HasPixel(CWnd& w, COLORREF c)
{
    CRect r;
    w.GetClientRect(&r);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            if (CUiHarness::Pixel(&w, x, y) == c)
                return true;
    return false;
}

TEST_F(SkinButtonTest, UnskinnedShowsFaceColourBlackCaptionRedWhenHot)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60), "Mode");
    // This point is left of the centred caption, so it shows the bare face. The next one, (99,
    // 49), is the last pixel of the 100 by 50 button, where the raised edge is darkest.
    EXPECT_EQ(CUiHarness::Pixel(&b, 8, 25), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(CUiHarness::Pixel(&b, 99, 49), GetSysColor(COLOR_3DDKSHADOW));  // raised edge
    EXPECT_TRUE(HasPixel(b, RGB(0, 0, 0)));
    EXPECT_FALSE(HasPixel(b, RGB(255, 0, 0)));
    Move(&b, CPoint(50, 25));
    EXPECT_TRUE(HasPixel(b, RGB(255, 0, 0)));
    ui.PointerLeft(&host);
    ui.RunUntilIdle();
    EXPECT_FALSE(b.IsOver());
    EXPECT_FALSE(HasPixel(b, RGB(255, 0, 0)));
}

TEST_F(SkinButtonTest, ShowsTheSharedHandCursor)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    Move(&b, CPoint(50, 25));
    HCURSOR hand = LoadSharedHandCursor();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->id, 213u);
    // Handles are compared here, so the button must use the very cursor that the shared loader
    // returns, not a second one with the same picture.
    EXPECT_EQ(GetCursor(), hand);
}

TEST_F(SkinButtonTest, TooltipShowsAfterARestAndHidesOnPressAndLeave)
{
    CSkinButton b;
    Make(b, 100, BS_PUSHBUTTON, CRect(10, 10, 110, 60));
    EXPECT_EQ(b.GetToolTip(), nullptr);
    // The tooltip comes into being with the first text, so colours set before that are dropped and
    // have to be set again afterwards. A second text replaces the first in the same tooltip.
    b.SetToolTipColor(RGB(1, 2, 3), RGB(4, 5, 6));  // no tooltip yet: nothing
    b.SetToolTipText("Hold to repeat");
    ASSERT_NE(b.GetToolTip(), nullptr);
    b.SetToolTipText("Hold");
    CString text;
    b.GetToolTip()->GetText(text, &b);
    EXPECT_EQ(text, "Hold");
    b.SetToolTipColor(RGB(255, 255, 255), RGB(0, 0, 128));
    EXPECT_EQ(b.GetToolTip()->GetTipBkColor(), RGB(0, 0, 128));

    Move(&b, CPoint(50, 25));
    // One millisecond short of the delay the tip must still be hidden, and the next one shows it.
    ui.Advance(CToolTipCtrl::kInitialDelayMs - 1);
    EXPECT_FALSE(b.GetToolTip()->IsShown());
    ui.Advance(1);
    ASSERT_TRUE(b.GetToolTip()->IsShown());
    EXPECT_EQ(CUiHarness::Pixel(b.GetToolTip(), 3, 3), RGB(0, 0, 128));

    Down(&b, CPoint(50, 25));
    EXPECT_FALSE(b.GetToolTip()->IsShown());
    Up(&b, CPoint(50, 25));

    // The press hid the tip, and a fresh move starts a new rest with the full delay. Then the
    // pointer leaves, which is the second way to hide it.
    Move(&b, CPoint(52, 26));
    ui.Advance(CToolTipCtrl::kInitialDelayMs);
    EXPECT_TRUE(b.GetToolTip()->IsShown());
    ui.PointerLeft(&host);
    ui.RunUntilIdle();
    EXPECT_FALSE(b.GetToolTip()->IsShown());
}

}  // namespace

}  // namespace skin_button_test
