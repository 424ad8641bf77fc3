// Line B's value edit and spin, level lamp and fader on a page: clicks,
// keys, focus and commits, the spin's steps and refusals, the lamp's cells
// and the fader's positions, keys and drags; looks by probe, saved as
// pictures.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/HandCursor.h"
#include "controls/RefreshScope.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/LineBResources.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/SLamp.h"
#include "model/Conversions.h"
#include "model/UiLanguage.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace {

constexpr UINT kEditId = 5000;
constexpr UINT kSpinId = 5040;
constexpr UINT kFaderId = 5100;
constexpr UINT kLampId = 8700;
constexpr UINT kOtherId = 5999;
constexpr COLORREF kPageFill = RGB(30, 40, 60);
// As a COLORREF this is red 0x89, green 0xAC, blue 0xD1.
constexpr COLORREF kHighlightFill = 0xD1AC89;

// The page: one colour, and a record of what reaches it.
class CLineBPage : public CWnd {
public:
    struct SNote {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Taken on arrival, so a test can tell whether the page was told before or after the edit
        // changed its text.
        CString editText;  // the edit's text when the note came
    };
    // Nothing empties this list during a test, so most checks compare a count taken before an
    // action with one taken after it.
    std::vector<SNote> notes;
    // Not owned. It stays null in the fader tests, where the noted text is then empty.
    CWnd* edit = nullptr;

    // Fills with one known colour that the pixel checks compare against. Returning TRUE says the
    // background is done.
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, kPageFill);
        return TRUE;
    }
    // The paint context only validates the region. The fill has already happened in OnEraseBkgnd.
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word is the notification code. Only code 0 is noted, so an edit's own notices
        // such as EN_CHANGE do not add to the counts. The id alone is stored, which lets Count
        // compare it directly.
        if (HIWORD(wParam) == 0)
            Note(WM_COMMAND, LOWORD(wParam), lParam);
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Takes the private messages from WM_USER up to 0x7FFF, among them the fader's 10449 and
        // 10450. WM_COMMAND lies below that range, so it is noted only through OnCommand.
        if (message >= WM_USER && message < 0x8000)
            Note(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Matches on wParam, which holds the sender's id both for the noted commands and for the
    // fader's messages.
    int Count(UINT message, WPARAM id) const
    {
        int n = 0;
        for (const SNote& s : notes)
            n += s.message == message && s.wParam == id;
        return n;
    }

private:
    void Note(UINT message, WPARAM wParam, LPARAM lParam)
    {
        CString text;
        // Messages can arrive before the edit has a window or after it has lost it, and the note
        // then carries an empty text.
        if (edit && edit->GetSafeHwnd())
            edit->GetWindowText(text);
        notes.push_back({message, wParam, lParam, text});
    }
};

class CountingLamp : public lineb::CSLamp {
public:
    int draws = 0;
    // Overrides the lamp's drawing hook, so the test can prove that an unchanged level causes no
    // drawing.
    void OnDrawn() override { ++draws; }
};

class LineBControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        // The overlay and the language are global settings, so TearDown resets both for the tests
        // that follow.
        InstallResourceOverlay(&lineb::LineBResourceOverlay());
        SetChineseUi(false);
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 260), nullptr, 0));
        page.edit = &edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 20, 100, 40), &page, kEditId));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 220, 100, 240), &page, kOtherId));
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(100, 20, 116, 60), &page, kSpinId));
        spin.SetBuddy(&edit);
        // The edit shows code * step - offset: code 200 gives 200 * 0.1 - 20 = 0.0, and the range
        // 0 to 400 reads as -20.0 to 20.0. Going back, 5.5 is (5.5 + 20) / 0.1 = 255.
        edit.SetStep(0.1);
        edit.SetOffset(20.0);
        edit.SetKind(10, "");
        // The range comes before the position, because SetPos refuses a value outside it.
        spin.SetRange32(0, 400);
        spin.SetPos(200);
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        SetChineseUi(false);
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        InstallResourceOverlay(nullptr);
    }

    // The text as shown, such as "0.0". GetValue gives the code behind it, such as 200.
    CString Text()
    {
        CString t;
        edit.GetWindowText(t);
        return t;
    }
    // Gives the focus to the second edit. Losing the focus is what makes the value edit take over
    // its typed text, so this is how the tests commit.
    void Leave()
    {
        other.SetFocus();
        h.RunUntilIdle();
    }
    static bool Near(COLORREF c, COLORREF want, int tolerance)
    {
        // The channel bytes are promoted to int before the subtraction, so a negative difference
        // does not wrap.
        return std::abs(GetRValue(c) - GetRValue(want)) <= tolerance &&
               std::abs(GetGValue(c) - GetGValue(want)) <= tolerance &&
               std::abs(GetBValue(c) - GetBValue(want)) <= tolerance;
    }
    // Scans the edit's whole 80 x 20 client area, so background pixels count as well as text.
    int EditPixelsNear(COLORREF want, int tolerance)
    {
        int n = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 80; ++x)
                n += Near(CUiHarness::Pixel(&edit, x, y), want, tolerance);
        }
        return n;
    }

    // Declared first, so it is built before the windows below and destroyed after them.
    CUiHarness h;
    CLineBPage page;
    lineb::CNumEdit edit;
    lineb::CNumSpin spin;
    CEdit other;
};

TEST_F(LineBControlsTest, EditClickReachesTheOwnerFirstAndKeysSendNothing)
{
    EXPECT_EQ(Text(), "0.0");
    h.Click(&edit, CPoint(40, 10));
    h.RunUntilIdle();
    ASSERT_EQ(page.Count(WM_COMMAND, kEditId), 1);
    // The click's note already holds the untouched text, so the page hears of the click before
    // anything is typed.
    EXPECT_EQ(page.notes[0].editText, "0.0");
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_TRUE(edit.IsHighlighted());

    // The size of the whole list is compared, so a message of any noted kind sent by these keys
    // would fail the test.
    const size_t before = page.notes.size();
    for (UINT vk : {VK_UP, VK_DOWN, VK_RIGHT, VK_PRIOR, VK_RETURN})
        h.Key(&edit, vk);
    h.RunUntilIdle();
    EXPECT_EQ(page.notes.size(), before);
    EXPECT_EQ(edit.GetValue(), 200);
}

TEST_F(LineBControlsTest, EditFocusLossAppliesClearsTheHighlightAndRepaintsTheBuddy)
{
    lineb::CBitmapSlider fader;
    ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(200, 20, 250, 150), &page, kFaderId));
    ASSERT_TRUE(fader.SetBitmapChannel(281, 283));
    ASSERT_TRUE(fader.SetBitmapThumb(218, 219, TRUE));
    edit.SetBuddySlider(&fader);
    h.Click(&edit, CPoint(40, 10));
    h.RunUntilIdle();
    // The fader itself has no keyboard focus here. Its focus state follows the edit it was
    // attached to through SetBuddySlider.
    EXPECT_TRUE(fader.GetFocusState());
    h.Type(&edit, "5.5");
    h.RunUntilIdle();
    // Counted after the click and the typing, so the one extra command can only come from leaving
    // the edit.
    const int commands = page.Count(WM_COMMAND, kEditId);
    Leave();
    EXPECT_EQ(page.Count(WM_COMMAND, kEditId), commands + 1);
    // 5.5 becomes (5.5 + 20) / 0.1 = 255.
    EXPECT_EQ(edit.GetValue(), 255);
    EXPECT_EQ(Text(), "5.5");
    EXPECT_FALSE(edit.IsHighlighted());
    EXPECT_FALSE(fader.GetFocusState());

    // The fader's focus lights its buddy edit; losing it clears the light.
    fader.SetBuddyEdit(&edit);
    fader.SetFocus();
    h.RunUntilIdle();
    EXPECT_TRUE(edit.IsHighlighted());
    Leave();
    EXPECT_FALSE(edit.IsHighlighted());

    // Bad typing ends in range, with no box.
    int boxes = 0;
    // The handler refers to the local counter, so the previous one must be put back before this
    // test returns.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const CString&, UINT, UINT) {
        ++boxes;
        return IDOK;
    });
    // Empty text, words, not-a-number, infinity and a number too large for an int. Only the range
    // is checked, not which value each one ends at.
    for (const char* bad : {"", "abc", "nan", "inf", "99999999999999999999", "OFF"}) {
        edit.SetFocus();
        edit.SetWindowText(bad);
        // SetWindowText replaces the typing here, so the edited mark is set by hand before the
        // focus leaves.
        edit.SetTextEdited(TRUE);
        Leave();
        EXPECT_GE(edit.GetValue(), 0) << bad;
        EXPECT_LE(edit.GetValue(), 400) << bad;
    }
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 0);
}

TEST_F(LineBControlsTest, ADisabledEditTakesNoFocusOrTypingAndAReadOnlyOneStaysWhite)
{
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(edit.IsWindowEnabled());
    h.Click(&edit, CPoint(40, 10));
    h.Type(&edit, "7");
    h.RunUntilIdle();
    EXPECT_NE(CWnd::GetFocus(), &edit);
    EXPECT_EQ(Text(), "0.0");
    EXPECT_EQ(page.Count(WM_COMMAND, kEditId), 0);
    edit.EnableWindow(TRUE);

    // Line A greys a field it cannot edit; line B's text stays white.
    edit.SetReadOnly(TRUE);
    edit.Invalidate();
    h.RunUntilIdle();
    // (Grey 0xC8 text would have no pixel this bright.)
    EXPECT_GT(EditPixelsNear(RGB(255, 255, 255), 30), 0);
}

TEST_F(LineBControlsTest, EditLooks)
{
    // The pictures are saved into this directory, so it has to exist first.
    QDir().mkpath(SCREENSHOT_DIR);
    page.UpdateWindow();
    // Outside the focus: white text straight on the page.
    EXPECT_EQ(CUiHarness::Pixel(&edit, 1, 1), kPageFill);
    EXPECT_GT(EditPixelsNear(RGB(255, 255, 255), 40), 0);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_edit_plain.png"));

    // Highlighted: black on 0xD1AC89.
    edit.SetHighlight(TRUE);
    page.UpdateWindow();
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&edit, 1, 1), kHighlightFill);
    EXPECT_GT(EditPixelsNear(RGB(0, 0, 0), 40), 0);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_edit_highlighted.png"));

    // Own colours off: the default look, highlighted or not.
    edit.EnableColors(FALSE);
    edit.Invalidate();
    page.Invalidate();
    h.RunUntilIdle();
    EXPECT_NE(CUiHarness::Pixel(&edit, 1, 1), kHighlightFill);
    EXPECT_NE(CUiHarness::Pixel(&edit, 1, 1), kPageFill);
    // Compares two truths: white pixels are present exactly when the default background itself is
    // white. On any other background, a white pixel would mean that the white text colour was
    // still in use.
    EXPECT_EQ(EditPixelsNear(RGB(255, 255, 255), 40) > 0, CUiHarness::Pixel(&edit, 1, 1) == RGB(255, 255, 255));
}

TEST_F(LineBControlsTest, SpinSteps)
{
    // A held arrow shows each step, tells the page every 400 ms and once
    // more at release.
    h.MouseDown(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "0.1");
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 0);
    // 20 times 100 ms is 2000 ms, which holds five periods of 400 ms.
    for (int i = 0; i < 20; ++i)
        h.Advance(100);
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 5);
    // At 2050 ms the next period, due at 2400, has not come, so the sixth command is the one from
    // the release.
    h.Advance(50);
    h.MouseUp(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 6);
    EXPECT_FALSE(spin.IsPressed());

    // One step from the edited text, one at a time, within the range.
    struct {
        int start;
        const char* typed;
        CPoint at;
        int code;
    } rows[] = {
        {200, nullptr, CPoint(8, 5), 201}, {200, nullptr, CPoint(8, 35), 199}, {400, nullptr, CPoint(8, 5), 400},
        {0, nullptr, CPoint(8, 35), 0},    {200, "5.0", CPoint(8, 5), 251},
    };
    for (const auto& r : rows) {
        spin.SetPos(r.start);
        if (r.typed) {
            edit.SetWindowText(r.typed);
            edit.SetTextEdited(TRUE);
        }
        h.Click(&spin, r.at);
        h.RunUntilIdle();
        EXPECT_EQ(spin.GetPos(), r.code) << r.start;
        EXPECT_EQ(edit.GetValue(), r.code) << r.start;
    }

    // Band frequencies step along the 241-point table.
    edit.SetKind(4, "");
    spin.SetRange32(20, 20000);
    spin.SetPos(1000);
    h.Click(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    // The expected value is the table entry after the one for 1000. The check below rules out a
    // plain step of one.
    EXPECT_EQ(spin.GetPos(), static_cast<int>(g_freqTable[FindFreqIndex(1000) + 1]));
    EXPECT_NE(spin.GetPos(), 1001);
}

TEST_F(LineBControlsTest, SpinSetPosOutOfRangeBoxesOrInsideARefreshTraces)
{
    std::vector<std::string> boxes;
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const CString& text, UINT, UINT) {
        boxes.emplace_back(text.GetString());
        return IDOK;
    });
    spin.SetPos(123);
    // One above the upper end, and -1 further down is one below the lower end, so both limits are
    // tried at their edges.
    spin.SetPos(401);
    SetChineseUi(true);
    spin.SetPos(-1);
    SetChineseUi(false);
    // The number in front is the id of the buddy edit, 5000, not the spin's own 5040.
    EXPECT_EQ(boxes, (std::vector<std::string>{"5000ID:Set Pos Error!", "5000ID:设定Pos错误!"}));
    EXPECT_EQ(spin.GetPos(), 123);  // nothing changed
    // Code 123 reads as 12.3 - 20 = -7.7.
    EXPECT_EQ(Text(), "-7.7");

    const std::string path = ::testing::TempDir() + "lineb_spin_trace.txt";
    // A file left by an earlier run would satisfy the check for a line at the end.
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    {
        // The refresh lasts until the closing brace. Inside it, 500 is not refused as before but
        // brought to the upper limit of 400, with a trace line and no box.
        CRefreshScope refresh;
        spin.SetPos(500);
    }
    // Tracing to the file is ended before the file is read.
    SetTraceFile(nullptr);
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(spin.GetPos(), 400);
    std::ifstream in(path);
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
}

TEST(LineBLampTest, CellsByLevelCode)
{
    CUiHarness h;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 120), nullptr, 0));
    CountingLamp lamp;
    ASSERT_TRUE(lamp.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 5, 24, 105), &host, kLampId));
    lamp.CalcLayout();
    h.RunUntilIdle();
    // Ten cells of 10 px from the bottom; a lit cell leaves one pixel on its
    // left, top and right.
    auto cellColour = [&](int cell) { return CUiHarness::Pixel(&lamp, 6, 99 - cell * 10 - 4); };
    // A lamp that was never given a level shows all ten cells lit.
    for (int cell = 0; cell < 10; ++cell)
        EXPECT_EQ(cellColour(cell), cell == 9 ? lineb::CSLamp::kTopLit : lineb::CSLamp::kLit) << cell;
    EXPECT_EQ(CUiHarness::Pixel(&lamp, 0, 95), lineb::CSLamp::kBackground);
    EXPECT_EQ(CUiHarness::Pixel(&lamp, 12, 95), lineb::CSLamp::kBackground);
    EXPECT_EQ(CUiHarness::Pixel(&lamp, 6, 90), lineb::CSLamp::kBackground);  // the top row of cell 0
    EXPECT_EQ(CUiHarness::Pixel(&lamp, 6, 98), lineb::CSLamp::kLit);         // its bottom row is lit
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/lineb_lamp_new.png"));

    // From 16 up, a code lights the same lower cells as the code 16 less, plus the top cell: 18
    // and 2 both light two, 25 and 9 both light nine. Code 1 lights none, and neither does 17
    // apart from the top.
    struct {
        int code;
        int lower;  // lit cells from the bottom, -1: unchanged
        bool top;
    } rows[] = {
        {1, 0, false},  {2, 2, false},  {9, 9, false},   {12, -1, false}, {16, 0, true},  {17, 0, true},
        {18, 2, true},  {25, 9, true},  {26, -1, false}, {0, 0, false},   {5, 5, false},  {15, -1, false},
        {-1, -1, false}, {24, 8, true},
    };
    // The expected state, carried from row to row. It starts as fully lit, and a row with -1
    // leaves it alone, so the cells are then checked against the row before.
    int lower = 10;
    bool top = true;
    for (const auto& r : rows) {
        const int draws = lamp.draws;
        lamp.SetLevel(r.code);
        h.RunUntilIdle();
        // A valid code need not change the picture: 17 follows 16 and shows the same cells, so no
        // drawing is expected.
        const bool changes = r.lower >= 0 && (r.lower != lower || r.top != top);
        if (r.lower >= 0) {
            lower = r.lower;
            top = r.top;
        }
        EXPECT_EQ(lamp.draws - draws, changes ? 1 : 0) << r.code;
        // Only the nine lower cells follow the level. The top cell has its own flag and is checked
        // separately.
        for (int cell = 0; cell < 9; ++cell) {
            EXPECT_EQ(cellColour(cell), cell < lower ? lineb::CSLamp::kLit : lineb::CSLamp::kBackground)
                << r.code << " cell " << cell;
        }
        EXPECT_EQ(cellColour(9), top ? lineb::CSLamp::kTopLit : lineb::CSLamp::kBackground) << r.code;
        // The same level again draws nothing.
        lamp.SetLevel(r.code);
        EXPECT_EQ(lamp.draws - draws, changes ? 1 : 0) << r.code;
    }
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/lineb_lamp.png"));
    host.DestroyWindow();
}

class LineBFaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        InstallResourceOverlay(&lineb::LineBResourceOverlay());
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
        ASSERT_TRUE(fader.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 70, 150), &page, kFaderId));
        ASSERT_TRUE(fader.SetBitmapChannel(281, 283));
        ASSERT_TRUE(fader.SetBitmapThumb(218, 219, TRUE));
        fader.SetRange(0, 400);
        fader.SetMargins(30, 6, 1, 1);
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        InstallResourceOverlay(nullptr);
    }

    // The fader takes its hand when it is made: the resources come first.
    static int InstallFirst()
    {
        InstallResources();
        return 0;
    }
    // Has to stay above the fader. Members are initialised in the order of their declaration and
    // before SetUp runs, so this is what installs the resources in time.
    int m_installed = InstallFirst();
    CUiHarness h;
    CLineBPage page;
    lineb::CBitmapSlider fader;
};

TEST_F(LineBFaderTest, PositionsRangeAndLooks)
{
    QImage thumb;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 218, thumb));
    // The 6 is the top margin given to SetMargins in SetUp.
    const int thumbRow = 6 + thumb.height() / 2;  // the thumb's centre at the top of the travel

    // The inverted position is the range's maximum minus the position, so 400 here is position 0,
    // with the thumb at the top.
    fader.SetInvertedPos(400);
    EXPECT_EQ(fader.GetInvertedPos(), 400);
    EXPECT_EQ(fader.GetPos(), 0);
    h.RunUntilIdle();
    const COLORREF atTop = CUiHarness::Pixel(&fader, 34, thumbRow);
    fader.SetInvertedPos(0);
    h.RunUntilIdle();
    // The same pixel with the thumb at the far end, which gives the bare channel's colour for the
    // comparisons here and in the disabled check.
    const COLORREF bareTop = CUiHarness::Pixel(&fader, 34, thumbRow);
    EXPECT_NE(atTop, bareTop);  // the thumb was there
    fader.SetInvertedPos(400);
    h.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_fader.png"));

    // Disabled: the channel without a thumb.
    fader.Enable(FALSE);
    fader.Invalidate();
    h.RunUntilIdle();
    // The position is still at the top, so a drawn thumb would cover this pixel.
    EXPECT_EQ(CUiHarness::Pixel(&fader, 34, thumbRow), bareTop);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/lineb_fader_disabled.png"));
    fader.Enable(TRUE);

    fader.SetRange(10, 50);
    EXPECT_EQ(fader.GetRangeMin(), 10);
    // SetPos brings a value below the range up to its minimum, unlike SetInvertedPos below, where
    // 50 - 60 = -10 is kept.
    fader.SetPos(0);
    EXPECT_EQ(fader.GetPos(), 10);
    // Unclamped, as the shared fader.
    fader.SetInvertedPos(60);
    EXPECT_EQ(fader.GetPos(), -10);
}

TEST_F(LineBFaderTest, PageKeysAndDragsTellTheParent)
{
    fader.SetPos(100);
    fader.SetFocus();
    h.RunUntilIdle();
    struct {
        UINT vk;
        int pos;
    } keys[] = {{VK_NEXT, 120}, {VK_NEXT, 140}, {VK_PRIOR, 120}, {VK_UP, 119}, {VK_DOWN, 120}, {VK_HOME, 0}};
    for (const auto& k : keys) {
        h.Key(&fader, k.vk);
        h.RunUntilIdle();
        EXPECT_EQ(fader.GetPos(), k.pos) << k.vk;
    }
    // One message for each of the six keys.
    EXPECT_EQ(page.Count(WM_BITMAPSLIDER_MOVED, kFaderId), 6);

    // A drag: 10449 while it moves (timer 5), 10450 at the release.
    fader.SetPos(200);
    h.RunUntilIdle();
    const int centre = fader.PosToPixel(200);
    const int moving = page.Count(WM_BITMAPSLIDER_MOVING, kFaderId);
    h.MouseDown(&fader, CPoint(34, centre));
    // Thirty pixels up from the thumb's centre, so the position must fall below 200.
    h.MouseMove(&fader, CPoint(34, centre - 30), MK_LBUTTON);
    h.RunUntilIdle();
    EXPECT_LT(fader.GetPos(), 200);
    // The message for a moving thumb comes from the timer and not from the mouse move, so time has
    // to pass before it can be counted.
    h.Advance(CBitmapSlider::kMoveTimerMs);
    EXPECT_EQ(page.Count(WM_BITMAPSLIDER_MOVING, kFaderId), moving + 1);
    const int moved = page.Count(WM_BITMAPSLIDER_MOVED, kFaderId);
    h.MouseUp(&fader, CPoint(34, centre - 30));
    h.RunUntilIdle();
    EXPECT_EQ(page.Count(WM_BITMAPSLIDER_MOVED, kFaderId), moved + 1);

    // The hand is the program's cursor 213.
    fader.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(fader.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), LoadSharedHandCursor());

    // Moves without a drag tell nothing.
    const size_t notes = page.notes.size();
    h.MouseMove(&fader, CPoint(34, 40));
    h.RunUntilIdle();
    EXPECT_EQ(page.notes.size(), notes);
}

}  // namespace
