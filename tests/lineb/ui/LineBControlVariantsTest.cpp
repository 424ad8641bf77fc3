// Line B's label, progress bar, keys, push button, selector and transparent
// label: what each does differently from the shared control, by pixels and
// by what reaches the parent.
#include <functional>
#include <vector>

#include "controls/ButtonTestSupport.h"
#include "controls/HandCursor.h"
#include "lineb/ui/BitButton.h"
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/GradientProgressCtrl.h"
#include "lineb/ui/TransparentStatic.h"
#include "lineb/ui/XPButton.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

namespace {

// The ids run on from 9401, so hover is 9402, pressed 9403 and disabled 9404. SetUp registers a
// solid bitmap under each id, and TearDown removes the same four.
enum : UINT { kVarNormal = 9401, kVarHover, kVarPressed, kVarDisabled };
// The four fills differ, so one pixel away from the text tells which bitmap a control drew.
constexpr COLORREF cVarNormal = RGB(60, 60, 60), cVarHover = RGB(90, 90, 90), cVarPressed = RGB(20, 120, 20),
                   cVarDisabled = RGB(40, 40, 40);
constexpr int kVarW = 100, kVarH = 20;

// A parent that notes the areas it is asked to paint.
class CAreaHost : public CNoteHost {
public:
    // The update rectangle of each paint in client coordinates, oldest first. Tests clear it just
    // before the action they watch, or the paints from creation would come first.
    std::vector<CRect> painted;
    void OnPaint() override
    {
        ++paints;
        // Constructing the paint context validates the update region. Without it the page would
        // keep getting WM_PAINT. It also fills in the rcPaint read below.
        CPaintDC dc(this);
        painted.push_back(dc.m_ps.rcPaint);
    }
};

// A key that counts its paints.
class CCountingXPButton : public lineb::CXPButton {
public:
    int draws = 0;
    // Counts first, then passes the item on, so the pixels stay those of the real key.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++draws;
        lineb::CXPButton::DrawItem(lpDrawItemStruct);
    }
};

class LineBControlVariantsTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        for (auto [id, c] : {std::pair{kVarNormal, cVarNormal}, {kVarHover, cVarHover}, {kVarPressed, cVarPressed},
                             {kVarDisabled, cVarDisabled}})
            AddSolid(id, c, kVarW, kVarH);
        // The work area outlives the page and the fixture, so TearDown sets 1920 x 1040 again for
        // the tests that follow.
        SetDesktopWorkArea(RECT{0, 0, 1024, 700});
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 240), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The page may have no window here, if SetUp stopped at its assertion.
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        for (UINT id : {kVarNormal, kVarHover, kVarPressed, kVarDisabled})
            RemoveResource(RT_BITMAP, id);
        SetDesktopWorkArea(RECT{0, 0, 1920, 1040});
    }
    // Needs the page's window, which is the parent of both the box and its list. A failed
    // assertion in here returns only from this helper, and the calling test goes on.
    void MakeSelector(lineb::CComBoxBtn& box)
    {
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 40, 20 + kVarW, 40 + kVarH), &page,
                               4704));
        box.SetBitmaps(kVarNormal, kVarHover);
        box.SetDisabledBitmap(kVarDisabled);
        box.SetNullWhenDisabled(TRUE);  // has no effect in line B
        ASSERT_TRUE(box.CreateDropList(&page, 2060));
        for (const char* s : {"Alpha", "Bravo", "Charlie"})
            box.AddString(s);
        // Indexes count from zero, so this chooses "Bravo". The disabled check later picks
        // "Charlie" with 2.
        box.SetCurSel(1);
        ui.RunUntilIdle();
    }
    CAreaHost page;
};

// ---------------------------------------------------------------- label

TEST_F(LineBControlVariantsTest, LabelAlignmentFollowsItsFlagsWithLeftWinning)
{
    struct SCase {
        const char* name;
        // In this table 0x20 is centre, 0x40 left and 0x80 right. 0xA0 and 0xC0 therefore each set
        // two of them, and 0x1F sets none, which ends up centred.
        int styleFlags;  // given to SetFontStyle, then the alignment setters
        int left;
        int right;
        int expect;  // -1 left, 0 centred, 1 right
    } const cases[] = {
        {"centre flag", 0x20, 0, 0, 0},        {"right flag", 0x80, 0, 0, 1},
        {"left flag", 0x40, 0, 0, -1},         {"centre wins over right", 0xA0, 0, 0, 0},
        {"right wins over left", 0xC0, 0, 0, 1}, {"no flag", 0x00, 0, 0, 0},
        {"left and right set", 0x20, 1, 1, -1}, {"right set", 0x20, 0, 1, 1},
        {"style bytes only", 0x1F, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new label for each case, so that an alignment set by one row cannot carry over into
        // the next.
        lineb::CFontStatic label;
        ASSERT_TRUE(label.Create("Text", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
        label.SetFontStyle("Text", 18, RGB(0, 0, 128), c.styleFlags);
        // The setters run after the flags and have their own order of precedence. With both
        // called, left wins, although among the flags 0xC0 gives right.
        if (c.left)
            label.SetAlignLeft(1);
        if (c.right)
            label.SetAlignRight(TRUE);
        label.Invalidate();
        ui.RunUntilIdle();
        // The label's client area is 200 x 30, and the search colour is the one just given to
        // SetFontStyle. The result lists the columns that hold text pixels.
        const auto ink = ColumnsNear(&label, RGB(0, 0, 128), 200, 30);
        // Must stop the test here: front() and back() on an empty vector are undefined.
        ASSERT_FALSE(ink.empty());
        const int middle = (ink.front() + ink.back()) / 2;
        // Left-aligned ink starts within the first 4 columns, right-aligned ink reaches past
        // column 195 of 200, and centred ink has its middle within 4 of column 100.
        if (c.expect < 0)
            EXPECT_LT(ink.front(), 4);
        else if (c.expect > 0)
            EXPECT_GT(ink.back(), 195);
        else
            EXPECT_NEAR(middle, 100, 4);
        label.DestroyWindow();
    }
}

TEST_F(LineBControlVariantsTest, LabelStyleAppliesOnEveryCallAndBoldNeverChangesTheFont)
{
    lineb::CFontStatic label;
    ASSERT_TRUE(label.Create("Wide words", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
    EXPECT_EQ(label.GetStoredText(), CString("Arial"));
    label.SetFontStyle("", 18, RGB(0, 0, 128), 0x21);
    ui.RunUntilIdle();
    // Kept as the reference for the last comparison. 0x21 is the centre flag plus flag 1.
    const auto normal = ColumnsNear(&label, RGB(0, 0, 128), 200, 30);

    // The same colour again still applies the flags and repaints the parent.
    page.painted.clear();
    // Height and colour equal those of the first call, so a label that returned early on an
    // unchanged colour would keep the centred text and fail the checks below.
    label.SetFontStyle("kept", 18, RGB(0, 0, 128), 0x40);
    ui.RunUntilIdle();
    EXPECT_EQ(label.GetStoredText(), CString("kept"));
    EXPECT_FALSE(page.painted.empty());
    const auto left = ColumnsNear(&label, RGB(0, 0, 128), 200, 30);
    ASSERT_FALSE(left.empty());
    EXPECT_LT(left.front(), 4);

    // Bold on (flag 1 clear) draws exactly what bold off draws.
    label.SetFontStyle("", 18, RGB(0, 0, 128), 0x20);
    ui.RunUntilIdle();
    // 0x20 and 0x21 differ only in flag 1 and both centre the text, so any difference between the
    // two column lists could only come from bold.
    EXPECT_EQ(ColumnsNear(&label, RGB(0, 0, 128), 200, 30), normal);
}

TEST_F(LineBControlVariantsTest, LabelTextRepaintsTheParentFivePixelsWiderAndAFontFailureStillShowsIt)
{
    lineb::CFontStatic label;
    ASSERT_TRUE(label.Create("Old", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1433));
    ui.RunUntilIdle();
    // Drops the paints from creation, so that the first entry below belongs to SetText.
    page.painted.clear();
    label.SetText("New");
    ui.RunUntilIdle();
    ASSERT_FALSE(page.painted.empty());
    // The label spans x 20 to 220 on the page. Five pixels more on each side give 15 to 225, while
    // top and bottom stay at 20 and 50.
    EXPECT_EQ(page.painted.front(), CRect(15, 20, 225, 50));
    EXPECT_EQ(label.GetStoredText(), CString("New"));

    // No font at this height: the text is drawn in the context's font, the
    // paint goes on without a box.
    label.SetFontSize(100000);
    label.Invalidate();
    ui.RunUntilIdle();
    // A second paint after the failed font, to show that the label goes on drawing on later paints
    // too.
    label.Invalidate();
    ui.RunUntilIdle();
    // Black is searched for because this label was never given a colour through SetFontStyle.
    EXPECT_FALSE(ColumnsNear(&label, RGB(0, 0, 0), 200, 30).empty());
}

// ---------------------------------------------------------------- progress bar

TEST_F(LineBControlVariantsTest, ProgressBarIsDarkGreyWhenEmptyAndRampsWithItsPercentText)
{
    lineb::CGradientProgressCtrl bar;
    // The bar is 255 pixels wide (265 - 10), so the ramp can change by one colour step per column.
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 265, 30), &page, 2777));
    bar.EnablePercentText(TRUE);
    // Starting from -1 shows that GetRange writes both values.
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    struct SCase {
        int pos;
        const char* text;
        // A COLORREF holds blue, green, red from the high byte down, so 0x484849 is red 0x49,
        // green 0x48, blue 0x48. At 0 that background shows in the first column. From 5 on, the
        // ramp's pure red does.
        COLORREF left;  // pixel (0, 2)
    } const cases[] = {{0, "  0 %", 0x484849}, {5, "  5 %", RGB(255, 0, 0)}, {100, "100 %", RGB(255, 0, 0)}};
    // The row for 100 must stay last, because the check of the full ramp after the loop relies on
    // that position.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pos);
        bar.SetPos(c.pos);
        ui.RunUntilIdle();
        EXPECT_EQ(bar.GetPercentText(), CString(c.text));
        EXPECT_EQ(CUiHarness::Pixel(&bar, 0, 2), c.left);
    }
    // Full: the whole ramp, blue at the far end.
    EXPECT_EQ(CUiHarness::Pixel(&bar, 254, 2), RGB(1, 0, 254));
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_progress_full.png"));
    // At 5 the rest of the bar is the background.
    bar.SetPos(5);
    ui.RunUntilIdle();
    // Five percent of 255 columns is about 13, so column 200 lies well beyond the filled part.
    EXPECT_EQ(CUiHarness::Pixel(&bar, 200, 2), COLORREF{0x484849});
}

// ---------------------------------------------------------------- buttons

TEST_F(LineBControlVariantsTest, NoButtonTellsItsParentOfMovesWhateverTheNotificationAndEachShowsTheHand)
{
    struct SButton {
        const char* name;
        // Creates the button on the given parent with the notification on or off, and returns it
        // as a plain window. The loop can then treat the three kinds alike.
        std::function<CWnd*(CWnd* parent, BOOL notify)> make;
    };
    // The lambdas hold these by reference and use each object twice. The DestroyWindow at the end
    // of each round is what lets the next round create the window again.
    lineb::CXPButton key;
    lineb::CBitButton push;
    lineb::CComBoxBtn selector;
    const SButton buttons[] = {
        {"key",
         [&](CWnd* parent, BOOL notify) -> CWnd* {
             key.Create("K", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 30), parent, 401);
             key.SetBitmaps(kVarNormal, kVarHover, kVarPressed, kVarNormal, kVarHover, kVarPressed);
             key.EnableMouseMoveNotify(notify);
             return &key;
         }},
        {"push button",
         [&](CWnd* parent, BOOL notify) -> CWnd* {
             push.Create("P", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 30), parent, 402);
             push.SetBitmaps(kVarNormal, kVarHover, kVarPressed, 0, 0, 0);
             push.EnableMouseMoveNotify(notify);
             return &push;
         }},
        {"selector",
         [&](CWnd*, BOOL notify) -> CWnd* {
             // The helper always builds on the fixture's page, so the parent argument is left
             // unnamed.
             MakeSelector(selector);
             selector.EnableMouseMoveNotify(notify);
             return &selector;
         }},
    };
    for (const SButton& b : buttons) {
        for (BOOL notify : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << b.name << " notify " << notify);
            CWnd* w = b.make(&page, notify);
            ui.RunUntilIdle();
            // Notes from creating the button are dropped, so only the pointer's doings are
            // counted.
            page.notes.clear();
            for (int i = 0; i < 4; ++i)
                Move(w, CPoint(3 + i, 4 + i));
            ui.PointerLeft(w);
            ui.RunUntilIdle();
            // Coming back after a leave is a fresh entry, so entry, movement, leaving and re-entry
            // all fall under the count below.
            Move(w, CPoint(9, 9));
            EXPECT_EQ(page.Count(WM_CONTROL_MOUSEMOVE), 0);
            // The hand is the program's cursor 213.
            EXPECT_EQ(CursorAsked(w), LoadSharedHandCursor());
            // Without this, the comparison above would also hold if both cursors were null.
            EXPECT_NE(LoadSharedHandCursor(), nullptr);
            w->DestroyWindow();
        }
    }
}

TEST_F(LineBControlVariantsTest, KeyRepaintsOnceOnEntry)
{
    CCountingXPButton key;
    ASSERT_TRUE(key.Create("K", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 30), &page, 401));
    key.SetBitmaps(kVarNormal, kVarHover, kVarPressed, kVarNormal, kVarHover, kVarPressed);
    key.EnableMouseMoveNotify(TRUE);
    ui.RunUntilIdle();
    key.draws = 0;
    // The pointer visits x = 3, 10, 17, 24 and 31, all inside the 100-pixel key. That makes one
    // entry and four moves within it, hence a single paint.
    for (int i = 0; i < 5; ++i)
        Move(&key, CPoint(3 + 7 * i, 5));
    EXPECT_TRUE(key.IsHover());
    EXPECT_EQ(key.draws, 1);
    EXPECT_EQ(CUiHarness::Pixel(&key, 50, 10), cVarHover);
}

TEST_F(LineBControlVariantsTest, SelectorHandsTheFocusToItsOpenListAndShowsItsTextWhileDisabled)
{
    lineb::CComBoxBtn box;
    MakeSelector(box);
    box.EnableMouseMoveNotify(TRUE);
    Down(&box, CPoint(10, 10));
    Up(&box, CPoint(10, 10));
    ASSERT_TRUE(box.GetDropWnd()->IsShown());
    // The click left the keys on the selector (the focus moving off it would
    // close the list).
    ASSERT_EQ(GetFocus(), box.GetSafeHwnd());
    // It is this move, not the click, that hands the focus to the list box.
    Move(&box, CPoint(6, 6));
    EXPECT_EQ(GetFocus(), box.GetDropWnd()->GetListBox()->GetSafeHwnd());
    EXPECT_EQ(page.Count(WM_CONTROL_MOUSEMOVE), 0);
    box.GetDropWnd()->ShowWindow(SW_HIDE);

    // Disabled: the chosen text, never "NULL", still inset as when enabled.
    box.SetTextLayout({40, 0, DT_LEFT});
    // Both text colours are white, so the 0xCCCCCC ink found later is the disabled look and not a
    // colour set here.
    box.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255));
    box.EnableWindow(FALSE);
    box.SetCurSel(2);
    ui.RunUntilIdle();
    CString text;
    box.GetWindowText(text);
    EXPECT_EQ(text, CString("Charlie"));
    // The point lies left of the inset text, so it shows the bare bitmap. The disabled one is
    // drawn in spite of SetNullWhenDisabled(TRUE).
    EXPECT_EQ(CUiHarness::Pixel(&box, 2, 2), cVarDisabled);
    const auto ink = ColumnsNear(&box, RGB(0xCC, 0xCC, 0xCC), kVarW, kVarH);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), 40);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_selector_disabled.png"));
}

// ---------------------------------------------------------------- transparent label

TEST_F(LineBControlVariantsTest, TransparentLabelSetsEveryTextGiven)
{
    lineb::CTransparentStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &page, 1500));
    label.SetText("Same");
    // Changes the window text behind the label's back. A label that compared the next SetText with
    // the last text it was given would skip it and leave "Changed elsewhere" standing.
    label.SetWindowText("Changed elsewhere");
    label.SetText("Same");
    CString text;
    label.GetWindowText(text);
    EXPECT_EQ(text, CString("Same"));
    label.SetTextColor(RGB(255, 0, 0));
    ui.RunUntilIdle();
    EXPECT_EQ(label.GetTextColor(), RGB(255, 0, 0));
    EXPECT_FALSE(ColumnsNear(&label, RGB(255, 0, 0), 200, 30).empty());
}

}  // namespace
