// The numeric spin with its field, and the bitmap spin button of a delay
// field: steps by mode, notifications under a held arrow, out-of-range
// codes, and the spin button's parts, looks, repeat and pixels.
#include <QDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/RefreshScope.h"
#include "model/Conversions.h"
#include "model/SharedTexts.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace {

// Drives a numeric field, its spin and the bitmap button over the field with harness input, then
// compares positions, texts, notifications and pixels with the expected ones. The page is the
// parent of these windows and records what they report. A test first builds a pair, sends input,
// lets the message loop run until idle and then reads the result, since part of the effect arrives
// by posted messages. The button tests build on the same fixture and add a read-only field, which
// is what brings the button into view.
constexpr int kFieldId = 1001;
constexpr int kSpinId = 1002;
constexpr int kButtonId = 1003;
constexpr COLORREF kPage = RGB(20, 60, 30);

class CSpinPage : public CWnd {
public:
    // Holds the raw message parameters, so tests can compare ids and signed steps directly. For a
    // command, wParam is cut down to its low word, the control id.
    struct SEvent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<SEvent> events;  // commands (code 0) and delay steps, in order

    // The page colour is what the pixel tests look for to tell bare page from control, so the
    // whole client area gets it. Returning TRUE reports the erase as done.
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, kPage);
        return TRUE;
    }
    // Constructing and destroying the paint DC validates the update region. Without it the page
    // would stay dirty and paint messages would keep coming.
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word is the notification code. Edit notifications such as EN_CHANGE have a
        // nonzero code and stay out of the record, while the base class still gets every command.
        if (HIWORD(wParam) == 0)
            events.push_back({WM_COMMAND, LOWORD(wParam), lParam});
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT OnDelayStep(WPARAM wParam, LPARAM lParam)
    {
        events.push_back({WM_NUMSPIN_DELAY, wParam, lParam});
        return 0;
    }
    // Adds up the comparisons as 0 or 1, so it counts since the record was last cleared. Tests
    // therefore clear the events first or compare with an earlier count.
    int Count(UINT message, WPARAM id) const
    {
        int n = 0;
        for (const SEvent& e : events)
            n += e.message == message && e.wParam == id;
        return n;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpinPage, CWnd)
    ON_MESSAGE(WM_NUMSPIN_DELAY, &CSpinPage::OnDelayStep)
END_MESSAGE_MAP()

class CNumSpinTest : public ::testing::Test {
protected:
    // The language flag is a global that a test may change, so it is reset here. The page has to
    // exist before the field and the second edit, which are created as its children. The field is
    // 66 by 20 pixels, the width that the button tests rely on.
    void SetUp() override
    {
        InstallResources();
        g_chineseUi = 0;
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 160), nullptr, 0));
        ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 20, 86, 40), &page, kFieldId));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 100, 120, 122), &page, 1010));
    }
    // A field with a hidden arrow-key spin, set up as the pages do.
    void PlainPair(int kind, int lo, int hi, DWORD extra = 0)
    {
        ASSERT_TRUE(spin.Create(WS_CHILD | UDS_ARROWKEYS | extra, CRect(200, 20, 216, 60), &page, kSpinId));
        spin.SetBuddy(&field);
        // The kind goes in before the range, and the order matters: with the two swapped, a later
        // test finds step mode 0 and plain steps of one.
        field.SetKind(kind, "");
        spin.SetRange32(lo, hi);
        field.LimitText(10);
        h.RunUntilIdle();
    }
    // A delay field with its bitmap spin button.
    void DelayPair(int unitKind)
    {
        field.CreateSpin(kButtonId);
        field.GetSpinButton().SetBitmaps(800, 801, 802, 803);
        ASSERT_TRUE(spin.Create(WS_CHILD | UDS_ARROWKEYS, CRect(200, 20, 216, 60), &page, kSpinId));
        // Ties the button to the spin, so that a step made on the button's face moves the spin's
        // position and is reported under the spin's id.
        field.SetSpinTarget(kSpinId, &spin);
        spin.SetBuddy(&field);
        spin.SetRange32(0, 259);
        // Buddy kind 2 puts the spin in delay mode, where an arrow key moves by a whole step of
        // the field's unit and also posts the signed step. The field's own kind, set next, picks
        // that unit.
        spin.SetBuddyKind(2);
        field.SetKind(unitKind, "");
        field.LimitText(10);
        field.SetValue(0);
        h.RunUntilIdle();
    }
    // The key goes to the field, not to the spin, because a spin with UDS_ARROWKEYS takes its
    // arrows from the buddy that has the focus. Running until idle delivers the posted
    // notifications before the caller checks anything.
    void Key(UINT vk)
    {
        h.Key(&field, vk);
        h.RunUntilIdle();
    }
    // Returns the code after each key press without the starting code, so Walk(8, VK_UP, 5) gives
    // five entries beginning with 9. SetPos itself adds no command to the page's record: three
    // walks of one key later raise the count by exactly three.
    std::vector<int> Walk(int from, UINT vk, int steps)
    {
        spin.SetPos(from);
        std::vector<int> codes;
        for (int i = 0; i < steps; ++i) {
            Key(vk);
            codes.push_back(spin.GetPos());
        }
        return codes;
    }
    CString Text()
    {
        CString t;
        field.GetWindowText(t);
        return t;
    }

    // Declaration order is teardown order reversed: the child windows go first, then the page, and
    // the harness that runs their messages goes last. Keep the harness at the top.
    CUiHarness h;
    CSpinPage page;
    CNumEdit field;
    CNumSpin spin;
    CEdit other;
};

TEST_F(CNumSpinTest, RatioStepsAndTheFrequencyGrid)
{
    PlainPair(40, 1, 191);
    field.SetFocus();
    EXPECT_EQ(spin.GetStepMode(), 40);
    // Mode 40 steps by one up to 11 and by five from there: 11, 16, 21. On the way down 11 still
    // goes by five to 6, and ones follow, so the walk down does not retrace the walk up.
    EXPECT_EQ(Walk(8, VK_UP, 5), (std::vector<int>{9, 10, 11, 16, 21}));
    EXPECT_EQ(Walk(26, VK_DOWN, 6), (std::vector<int>{21, 16, 11, 6, 5, 4}));
    EXPECT_EQ(Walk(1, VK_DOWN, 1), (std::vector<int>{1}));

    // The pair is switched to another kind while live, again kind first and range second. Steps
    // now land on a grid whose spacing grows with the value: from 1000 it is 30 up to 1030 but 28
    // down to 972.
    field.SetKind(4, "");
    spin.SetRange32(20, 20000);
    EXPECT_EQ(Walk(1000, VK_UP, 1), (std::vector<int>{1030}));
    EXPECT_EQ(Walk(1000, VK_DOWN, 1), (std::vector<int>{972}));
    // Taken here so that the three walks to the ends below are counted alone. A key that leaves
    // the position unchanged at 20000 or at 20 still sends its command.
    const int before = page.Count(WM_COMMAND, kSpinId);
    EXPECT_EQ(Walk(20000, VK_UP, 1), (std::vector<int>{20000}));
    EXPECT_EQ(Walk(20, VK_DOWN, 1), (std::vector<int>{20}));
    EXPECT_EQ(Walk(21, VK_DOWN, 1), (std::vector<int>{20}));  // never before the grid
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), before + 3);    // the ends notify too
}

// Same range as the grid part of the test before, but here the kind arrives last. The spin knows
// the kind and the field shows its unit, yet the mode stays 0, so 1000 goes to 1001 and not to
// 1030.
TEST_F(CNumSpinTest, AKindSetAfterTheRangeStepsPlainly)
{
    ASSERT_TRUE(spin.Create(WS_CHILD | UDS_ARROWKEYS, CRect(200, 20, 216, 60), &page, kSpinId));
    spin.SetBuddy(&field);
    spin.SetRange32(20, 20000);
    field.SetKind(8, "");
    field.SetFocus();
    EXPECT_EQ(spin.GetBuddyKind(), 8);
    EXPECT_EQ(spin.GetStepMode(), 0);
    EXPECT_EQ(Walk(1000, VK_UP, 2), (std::vector<int>{1001, 1002}));
    EXPECT_EQ(Text(), "1002Hz");
}

TEST_F(CNumSpinTest, DelayStepsGoByWholeUnitsAndPostTheirDeltaAfterTheCommand)
{
    for (int unit : {1, 2}) {
        SCOPED_TRACE(unit);
        // A fresh field and spin for each unit, with ids offset by the unit, keep one pass from
        // influencing the next. They are local, so they are destroyed at the end of the pass.
        CNumEdit f;
        CNumSpin s;
        ASSERT_TRUE(f.Create(WS_CHILD | WS_VISIBLE, CRect(20, 60, 86, 80), &page, 1020 + unit));
        ASSERT_TRUE(s.Create(WS_CHILD | UDS_ARROWKEYS, CRect(0, 0, 16, 20), &page, 1030 + unit));
        s.SetBuddy(&f);
        s.SetRange32(0, 259);
        s.SetBuddyKind(2);
        f.SetKind(unit, "");
        s.SetPos(100);
        f.SetFocus();
        // Cleared after the setup and the focus change, so the two events expected below can come
        // from nothing but the key.
        page.events.clear();
        h.Key(&f, VK_UP);
        h.RunUntilIdle();
        // The expected code is taken from the conversion functions rather than written out. The
        // check that it exceeds 100 guards against a conversion that returns its input, which
        // would let a spin that does not move pass.
        const int want = unit == 1 ? StepDelayByCentimetre(100, 1) : StepDelayByInch(100, 1);
        EXPECT_EQ(s.GetPos(), want);
        EXPECT_GT(want, 100);
        ASSERT_EQ(page.events.size(), 2u);
        EXPECT_EQ(page.events[0].message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(page.events[1].message, static_cast<UINT>(WM_NUMSPIN_DELAY));
        EXPECT_EQ(page.events[1].wParam, static_cast<WPARAM>(1030 + unit));
        // The parameter is the direction of the step, 1 or -1, not the number of codes moved. The
        // command comes first, so the page hears of the new position before it gets the step.
        EXPECT_EQ(page.events[1].lParam, 1);
        h.Key(&f, VK_DOWN);
        h.RunUntilIdle();
        EXPECT_EQ(page.events.back().lParam, -1);
        // Moves the focus to a window that outlives the pass before the focused field is
        // destroyed.
        other.SetFocus();
        h.RunUntilIdle();
    }
}

TEST_F(CNumSpinTest, AHeldArrowShowsEveryStepButNotifiesAtMostOncePerPeriodAndAtRelease)
{
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(200, 20, 216, 60), &page, kSpinId));
    spin.SetBuddy(&field);
    field.SetStep(1);
    field.SetKind(20, "");
    spin.SetRange32(0, 100000);
    spin.SetPos(100);
    h.RunUntilIdle();
    // The spin is 16 by 40 pixels, so a point at y 5 lies in the upper half, the up arrow. The
    // spin is created visible here because it is worked with the mouse.
    h.MouseDown(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "101");  // the field shows the step at once
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 0);
    std::vector<CString> texts;
    for (int i = 0; i < 20; ++i) {
        h.Advance(100);
        texts.push_back(Text());
    }
    // Every repeat shows; the page heard at most once per 400 ms.
    for (size_t i = 6; i < texts.size(); ++i)
        EXPECT_NE(texts[i], texts[i - 1]);
    // Twenty advances of 100 ms make 2000 ms, and one command per 400 ms gives five. The press
    // itself sent none, although the field already showed 101.
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 5);
    h.Advance(50);
    h.MouseUp(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 6);  // the release tells of the last steps
    // The sum is 121: one step from the press, fifteen repeats of one and a last repeat of five.
    EXPECT_EQ(spin.GetPos(), 100 + 1 + 15 + 5);  // held two seconds: the last repeat steps five
    EXPECT_FALSE(spin.IsPressed());
}

// Delay mode treats mouse and keys differently. An arrow key moves by a whole unit and posts the
// step, while a press on the spin's arrow moves by one code, 100 to 101, and reports with a single
// command at release.
TEST_F(CNumSpinTest, DelayModeUnderAPressStepsOneCodeAndPostsNothing)
{
    DelayPair(1);
    // The delay pair is created with a hidden spin, so the style is added before the mouse can
    // work it.
    spin.ModifyStyle(0, WS_VISIBLE);
    spin.SetPos(100);
    h.RunUntilIdle();
    page.events.clear();
    h.MouseDown(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos(), 101);
    h.MouseUp(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(page.Count(WM_NUMSPIN_DELAY, kSpinId), 0);
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 1);
}

TEST_F(CNumSpinTest, CaptureLostMidPressEndsThePressSoLaterKeyStepsNotifyAtOnce)
{
    DelayPair(1);
    spin.ModifyStyle(0, WS_VISIBLE);
    spin.SetPos(100);
    h.RunUntilIdle();
    h.MouseDown(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    // Taking the capture elsewhere sends the spin WM_CAPTURECHANGED, and no button release will
    // follow. The spin has to end its press from that message, and it reports the pending change
    // then.
    other.SetCapture();  // a box opens
    h.RunUntilIdle();
    EXPECT_FALSE(spin.IsPressed());
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 1);  // the change is told at once
    ReleaseCapture();
    page.events.clear();
    field.SetFocus();
    // This step shows that the press is really over. If the spin still thought itself pressed, the
    // key would be handled as a held arrow, which delays the command and posts no delay step.
    Key(VK_UP);
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 1);
    EXPECT_EQ(page.Count(WM_NUMSPIN_DELAY, kSpinId), 1);
}

TEST_F(CNumSpinTest, ANonEditableBuddyIgnoresTheSpinAndASpinWithoutAFieldDoesNothing)
{
    PlainPair(4, 0, 100);
    spin.SetPos(50);
    // The key is delivered to the disabled field directly, so the check is on the spin's own
    // refusal: position and command count both stay as they were.
    field.EnableWindow(FALSE);
    field.SetFocus();
    Key(VK_UP);
    EXPECT_EQ(spin.GetPos(), 50);
    EXPECT_EQ(page.Count(WM_COMMAND, kSpinId), 0);

    CNumSpin lonely;
    ASSERT_TRUE(lonely.Create(WS_CHILD | UDS_ARROWKEYS, CRect(0, 0, 16, 20), &page, 1040));
    // The second edit is a plain edit and not a numeric field, so the spin has no field to work
    // on. Setting 5 and stepping by one both have no effect, and the position reads 0.
    lonely.SetBuddy(&other);
    lonely.SetRange32(0, 10);
    lonely.SetPos(5);
    lonely.StepBy(1);
    other.SetFocus();
    h.Key(&other, VK_UP);
    h.RunUntilIdle();
    EXPECT_EQ(page.Count(WM_COMMAND, 1040), 0);
    EXPECT_EQ(lonely.GetPos(), 0);
}

TEST_F(CNumSpinTest, SetPosOutOfRangeShowsOneBoxOrInsideARefreshOneTraceLine)
{
    PlainPair(0, 0, 259);
    std::vector<std::string> boxes;
    // The handler collects texts and answers at once, so no modal box stops the test. It refers to
    // a local vector and must be put back before that vector goes away, which is why this happens
    // ahead of the last assertions.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const CString& text, UINT, UINT) {
        boxes.emplace_back(text.GetString());
        return IDOK;
    });
    // An out-of-range code is reported and then clamped to the nearer end: 300 becomes 259, and
    // later -1 becomes 0. The shown text is 259 / 48, rounded to 5.396.
    spin.SetPos(300);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Set Pos Error!"}));
    EXPECT_EQ(spin.GetPos(), 259);
    EXPECT_EQ(Text(), "5.396");
    g_chineseUi = 1;
    spin.SetPos(-1);
    EXPECT_EQ(boxes.back(), "设定Pos错误!");
    EXPECT_EQ(spin.GetPos(), 0);
    g_chineseUi = 0;

    const std::string path = ::testing::TempDir() + "numspin_trace.txt";
    // Removes the trace of an earlier run, since the test counts the lines in the file.
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    {
        // Two nested scopes check that the depth does not multiply the report: one bad code gives
        // one line. Both end at the closing brace, and the last check confirms that no scope stays
        // active.
        CRefreshScope outer;
        CRefreshScope inner;
        spin.SetPos(300);
    }
    SetTraceFile(nullptr);
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(spin.GetPos(), 259);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::to_string(kSpinId)), std::string::npos);
    EXPECT_NE(lines[0].find("300"), std::string::npos);
    EXPECT_NE(lines[0].find("0..259"), std::string::npos);
    EXPECT_FALSE(CRefreshScope::Active());
}

// ---------------------------------------------------------------- the bitmap spin button

class CSpinBtnTest : public CNumSpinTest {
protected:
    // The pair must exist before the position is set, and read-only comes last because it shows
    // the button. Code 100 reads 100 / 48, or 2.083, on its face.
    void SetUp() override
    {
        CNumSpinTest::SetUp();
        DelayPair(0);
        spin.SetPos(100);
        field.SetReadOnly(TRUE);
        h.RunUntilIdle();
    }
    CSpinBtn& Button() { return field.GetSpinButton(); }
    // The field in use: focused, so the button is active.
    void Use()
    {
        field.SetFocus();
        h.RunUntilIdle();
    }
};

TEST_F(CSpinBtnTest, PartsOfA66PixelButton)
{
    CRect rc;
    Button().GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 66);
    // The side parts are 12 pixels wide and the middle takes the other 42. Right edges are
    // exclusive, so x 53 is still middle and x 54 is the first column of the right part.
    EXPECT_EQ(Button().GetLeftPart(), CRect(0, 0, 12, rc.bottom));
    EXPECT_EQ(Button().GetMiddlePart(), CRect(12, 0, 54, rc.bottom));
    EXPECT_EQ(Button().GetRightPart(), CRect(54, 0, 66, rc.bottom));
    EXPECT_TRUE(Button().IsWindowVisible());
    EXPECT_TRUE(Button().GetStyle() & BS_OWNERDRAW);
    field.SetReadOnly(FALSE);
    EXPECT_FALSE(Button().IsWindowVisible());
}

TEST_F(CSpinBtnTest, ASingleClickOnlyMovesTheFocusTheFieldCommitsAndNotifies)
{
    h.Click(&Button(), CPoint(5, 10));
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos(), 100);
    EXPECT_EQ(CWnd::GetFocus(), &field);
    EXPECT_EQ(page.Count(WM_COMMAND, kFieldId), 1);
    EXPECT_TRUE(Button().IsActive());
    // Look 2 is the active button with no part lit, 0 the inactive one, 1 the lit left part and 3
    // the lit right part.
    EXPECT_EQ(Button().GetLook(), 2);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(CSpinBtnTest, AfterAMoveOverAPartADoubleClickStepsOnceTheMiddleDoesNothing)
{
    Use();
    // The move comes first because it lights the part under the pointer. At x 60 that is the right
    // part, which steps up; x 3 is the left part, which steps down, and x 30 between them does
    // nothing.
    h.MouseMove(&Button(), CPoint(60, 10));
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 3);
    Button().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 10));
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos(), 101);
    EXPECT_EQ(page.Count(WM_NUMSPIN_DELAY, kSpinId), 1);
    h.MouseMove(&Button(), CPoint(30, 10));
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 2);
    Button().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 10));
    EXPECT_EQ(spin.GetPos(), 101);
    h.MouseMove(&Button(), CPoint(3, 10));
    h.RunUntilIdle();
    Button().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 10));
    EXPECT_EQ(spin.GetPos(), 100);
}

TEST_F(CSpinBtnTest, HeldOnAPartItStepsEvery100MsFromTheHoverAndStopsOnRelease)
{
    Use();
    h.MouseDown(&Button(), CPoint(60, 10));
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &field);  // the press handed the focus back
    // The repeat is armed by a move with the button held, not by the press alone. Time then runs
    // as 10 ms to the hover notice and 100 ms to each step, so 109 ms after the move the position
    // is still 100 and at 110 ms it is 101.
    h.MouseMove(&Button(), CPoint(61, 10), MK_LBUTTON);
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 3);
    h.Advance(10);  // the hover notice (the shortest timer)
    EXPECT_EQ(spin.GetPos(), 100);
    h.Advance(99);
    EXPECT_EQ(spin.GetPos(), 100);
    h.Advance(1);
    EXPECT_EQ(spin.GetPos(), 101);
    h.Advance(100);
    h.Advance(100);
    EXPECT_EQ(spin.GetPos(), 103);
    h.MouseUp(&Button(), CPoint(61, 10));
    h.RunUntilIdle();
    h.Advance(500);
    EXPECT_EQ(spin.GetPos(), 103);
}

TEST_F(CSpinBtnTest, AReleaseThatNeverReachesTheButtonStopsTheRepeatAtTheNextTick)
{
    Use();
    h.MouseDown(&Button(), CPoint(3, 10));
    h.RunUntilIdle();
    h.MouseMove(&Button(), CPoint(4, 10), MK_LBUTTON);
    h.RunUntilIdle();
    h.Advance(10);
    h.Advance(100);
    EXPECT_EQ(spin.GetPos(), 99);
    // The release lands elsewhere (the capture went with the focus).
    ReleaseCapture();
    // The release goes to the page, so the button gets no message that ends its repeat. It has to
    // notice at its next tick that the mouse button is up, and so the position stays at 99.
    h.MouseUp(&page, CPoint(250, 150));
    h.RunUntilIdle();
    h.Advance(100);
    // Moving over the same part with no button held must not start the repeat again, however long
    // the pointer rests there.
    h.MouseMove(&Button(), CPoint(3, 12));
    h.RunUntilIdle();
    h.Advance(1000);
    EXPECT_EQ(spin.GetPos(), 99);
}

TEST_F(CSpinBtnTest, LeavingFocusLossWheelKeysAndCursor)
{
    Use();
    h.MouseMove(&Button(), CPoint(3, 10));
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 1);
    h.PointerLeft(&Button());
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 2);
    h.Wheel(&Button(), CPoint(3, 10), 120);
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos(), 100);
    Button().SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(Button().m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    for (UINT vk : {VK_UP, VK_RIGHT}) {
        // Focus put straight on the button shows the inactive look, because the button counts as
        // active through its field. An arrow key then hands the focus to the field without
        // changing the position.
        Button().SetFocus();
        h.RunUntilIdle();
        EXPECT_EQ(Button().GetLook(), 0);
        h.Key(&Button(), vk);
        h.RunUntilIdle();
        EXPECT_EQ(CWnd::GetFocus(), &field);
    }
    other.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 0);
    EXPECT_FALSE(Button().IsActive());
    h.MouseMove(&Button(), CPoint(60, 10));
    h.RunUntilIdle();
    EXPECT_EQ(Button().GetLook(), 0);
    // With the focus elsewhere the button is inactive, so neither a move nor a double click on the
    // right part has an effect.
    Button().SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(60, 10));
    EXPECT_EQ(spin.GetPos(), 100);
}

// Columns of the button's middle part where white text shows.
std::vector<int> WhiteColumns(CWnd* w, int width, int height)
{
    std::vector<int> xs;
    for (int x = 12; x < width - 12; ++x) {
        for (int y = 0; y < height; ++y) {
            const COLORREF c = CUiHarness::Pixel(w, x, y);
            if (GetRValue(c) > 235 && GetGValue(c) > 235 && GetBValue(c) > 235) {
                xs.push_back(x);
                break;
            }
        }
    }
    return xs;
}

TEST_F(CSpinBtnTest, TheFourLooksCarryTheFieldsTextCentredInWhite)
{
    CRect rc;
    Button().GetClientRect(&rc);
    COLORREF lookPixels[4][2];
    // Reads one pixel from each side part and stores the pair under the look's number, so the
    // sampling order is free to follow the focus and pointer changes. The text's midpoint may lie
    // 3 pixels from 33, half of the 66 pixel width.
    auto sample = [&](int look) {
        lookPixels[look][0] = CUiHarness::Pixel(&Button(), 4, 3);
        lookPixels[look][1] = CUiHarness::Pixel(&Button(), 61, 3);
        const std::vector<int> white = WhiteColumns(&Button(), rc.Width(), rc.Height());
        ASSERT_FALSE(white.empty()) << look;
        EXPECT_NEAR((white.front() + white.back()) / 2, 33, 3) << look;
    };
    sample(0);
    Use();
    sample(2);
    h.MouseMove(&Button(), CPoint(3, 10));
    h.RunUntilIdle();
    sample(1);
    h.MouseMove(&Button(), CPoint(62, 10));
    h.RunUntilIdle();
    sample(3);
    EXPECT_NE(lookPixels[0][0], lookPixels[2][0]);
    EXPECT_NE(lookPixels[1][0], lookPixels[2][0]);  // the left part lit
    EXPECT_EQ(lookPixels[1][1], lookPixels[2][1]);
    EXPECT_NE(lookPixels[3][1], lookPixels[2][1]);  // the right part lit
    EXPECT_EQ(lookPixels[3][0], lookPixels[2][0]);
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/spin_button_right_lit.png"));
}

TEST_F(CSpinBtnTest, ANewValueShowsOnTheFaceAndNoneOfTheFieldsOwnText)
{
    // Collects positions instead of a count, so two texts with equally many white pixels still
    // compare as different. The area is the middle part, 42 by 20 pixels.
    auto whitePixels = [&] {
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < 20; ++y) {
            for (int x = 12; x < 54; ++x) {
                const COLORREF c = CUiHarness::Pixel(&Button(), x, y);
                if (GetRValue(c) > 235 && GetGValue(c) > 235 && GetBValue(c) > 235)
                    points.emplace_back(x, y);
            }
        }
        return points;
    };
    const auto before = whitePixels();
    spin.SetPos(259);  // "5.396" after "2.083"
    h.RunUntilIdle();
    CString face;
    Button().GetWindowText(face);
    EXPECT_EQ(face, "5.396");
    const auto after = whitePixels();
    ASSERT_FALSE(after.empty());
    EXPECT_NE(before, after);
    // Nothing of the field shows around the button: the page paints there.
    EXPECT_EQ(CUiHarness::Pixel(&page, 19, 25), kPage);
    // The page repaints under the field: the button is drawn again after it.
    page.Invalidate(TRUE);
    h.RunUntilIdle();
    EXPECT_EQ(whitePixels(), after);
    EXPECT_NE(CUiHarness::Pixel(&Button(), 4, 3), kPage);
}

// Uses no fixture, so it declares its own harness, ahead of the windows for the same teardown
// reason as there. The checks cover creation and the saved picture; the looks are meant for the
// eye.
TEST(SpinButtonLooks, Screenshot)
{
    CUiHarness h;
    InstallResources();
    g_chineseUi = 0;
    CSpinPage page;
    ASSERT_TRUE(page.CreateEx(0, nullptr, "looks", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
    CNumEdit fields[4];
    CNumSpin spins[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(fields[i].Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(10, 10 + i * 30, 76, 30 + i * 30),
                                     &page, 1100 + i));
        fields[i].CreateSpin(1200 + i);
        fields[i].GetSpinButton().SetBitmaps(800 + i, 801, 802, 803);  // each look as its normal one
        // The last field is in plain edit: a visible spin beside it.
        const DWORD visible = i == 3 ? WS_VISIBLE | UDS_ALIGNRIGHT : 0;
        ASSERT_TRUE(spins[i].Create(WS_CHILD | UDS_ARROWKEYS | visible, CRect(0, 0, 16, 20), &page, 1300 + i));
        fields[i].SetSpinTarget(1300 + i, &spins[i]);
        spins[i].SetBuddy(&fields[i]);
        spins[i].SetRange32(0, 259);
        spins[i].SetBuddyKind(2);
        fields[i].SetKind(i % 3, "");
        // Gives the codes 48, 96, 144 and 192, which lie inside the range 0 to 259, so no error
        // box comes up.
        fields[i].SetValue(48 * (i + 1));
        fields[i].SetReadOnly(i != 3);
    }
    h.RunUntilIdle();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/spin_button_looks.png"));
}

}  // namespace
