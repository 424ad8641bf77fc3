// The numeric field on a page: input, focus, commits and notifications,
// its own show/enable/read-only operations, and its looks as pixels over a
// page that paints its own pattern.
#include <QDir>
#include <vector>

#include <gtest/gtest.h>

#include "controls/NumEdit.h"
#include "model/SharedTexts.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiThread.h"
#include "support/UiHarness.h"

namespace {

constexpr int kFieldId = 1001;
constexpr COLORREF kHighlight = RGB(0x89, 0xAC, 0xD1);

// Stripes, so a see-through field can be checked against what lies under it.
COLORREF PatternAt(int x, int y)
{
    // Cells of 3 x 5 pixels in two alternating colours. At (21, 21), the page pixel under the
    // field's (1, 1), 21 / 3 + 21 / 5 = 7 + 4 = 11 is odd, so the colour is RGB(20, 70, 40).
    return ((x / 3 + y / 5) % 2) ? RGB(20, 70, 40) : RGB(70, 30, 90);
}

// The field's parent. It records the field's commands, edit notices and posted keys in the order
// they arrive, and paints a pattern that can be worked out for each pixel, so tests can tell what
// the field drew from what shows through it.
class CPatternPage : public CWnd {
public:
    struct SCommand {
        UINT id;
        LPARAM lParam;
        // Taken while the command is being handled, since the focus may have moved by the time a
        // test looks. It stays false as long as watched is null.
        bool fieldHadFocus;
    };
    std::vector<SCommand> commands;
    // The edits' change notices (EN_UPDATE, EN_CHANGE) in order.
    std::vector<UINT> notices;
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    CWnd* watched = nullptr;
    UINT watchedId = 0;

    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        for (int y = 0; y < rc.bottom; ++y) {
            // The pattern is constant over three columns starting at a multiple of 3, so one strip
            // of 3 x 1 pixels does for each cell and row.
            for (int x = 0; x < rc.right; x += 3)
                pDC->FillSolidRect(x, y, 3, 1, PatternAt(x, y));
        }
        return TRUE;
    }
    // Constructing the paint context is enough: it validates the window and has the background
    // erased, which draws the pattern.
    void OnPaint() override { CPaintDC dc(this); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Code 0 marks the field's own click and commit commands. The EN_ notices carry a code in
        // the high word, so they are kept apart and only for the watched field.
        if (HIWORD(wParam) == 0)
            commands.push_back({LOWORD(wParam), lParam, watched && GetFocus() == watched});
        if (LOWORD(wParam) == watchedId && (HIWORD(wParam) == EN_UPDATE || HIWORD(wParam) == EN_CHANGE))
            notices.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);  // reflects the edits' own notifications
    }
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam)
    {
        keys.emplace_back(wParam, lParam);
        return 0;
    }
    int CommandsOf(UINT id) const
    {
        int n = 0;
        for (const SCommand& c : commands)
            n += c.id == id;
        return n;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPatternPage, CWnd)
    ON_MESSAGE(WM_NUMEDIT_KEY, &CPatternPage::OnFieldKey)
END_MESSAGE_MAP()

class CNumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_chineseUi = 0;
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 160), nullptr, 0));
        ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 20, 120, 42), &page, kFieldId));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 100, 120, 122), &page, 1002));
        page.watched = &field;
        page.watchedId = kFieldId;
        // In kind 0 there are 48 steps to 1.000, so 259 shows as 259 / 48 = 5.396. The tests'
        // other numbers follow from this: 48 reads "1.000" and a typed 0.104 is 4.99, rounded to
        // 5.
        field.SetRange(0, 259);
        field.SetKind(0, "");
        field.LimitText(10);
        field.SetValue(259);
        h.RunUntilIdle();
    }
    void TearDown() override { g_chineseUi = 0; }

    CString Text()
    {
        CString t;
        field.GetWindowText(t);
        return t;
    }
    void Focus()
    {
        // Gives the focus by a real click, not by SetFocus, so an editable field also sends its
        // click command. Tests that count commands must allow for that one.
        h.Click(&field, CPoint(50, 10));
        h.RunUntilIdle();
    }
    void Leave()
    {
        other.SetFocus();
        h.RunUntilIdle();
    }
    // Field pixels whose colour is not the page's pattern.
    std::vector<CPoint> Foreign()
    {
        // The field is 100 x 22 at (20, 20) on the page, hence the offset of 20 when asking for
        // the pattern. An unfocused field leaves only its text here; a highlighted one would
        // return its background as well.
        std::vector<CPoint> out;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (CUiHarness::Pixel(&field, x, y) != PatternAt(x + 20, y + 20))
                    out.emplace_back(x, y);
            }
        }
        return out;
    }
    static bool Near(COLORREF c, COLORREF want, int tolerance)
    {
        return std::abs(GetRValue(c) - GetRValue(want)) <= tolerance &&
               std::abs(GetGValue(c) - GetGValue(want)) <= tolerance &&
               std::abs(GetBValue(c) - GetBValue(want)) <= tolerance;
    }
    int CountNear(COLORREF want, int tolerance)
    {
        int n = 0;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 100; ++x)
                n += Near(CUiHarness::Pixel(&field, x, y), want, tolerance);
        }
        return n;
    }

    // Declared first and so destroyed last, after the windows that run on it.
    CUiHarness h;
    CPatternPage page;
    CNumEdit field;
    CEdit other;
};

TEST_F(CNumEditTest, ClickOnAnEditableFieldNotifiesBeforeItTakesTheFocusAndSelectsAll)
{
    EXPECT_EQ(Text(), "5.396");
    Focus();
    ASSERT_EQ(page.CommandsOf(kFieldId), 1);
    // The command has to reach the page before the focus moves, so the page can still act on the
    // field that had it.
    EXPECT_FALSE(page.commands[0].fieldHadFocus);
    // Only the low 16 bits of the window handle are sent.
    EXPECT_EQ(page.commands[0].lParam, static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(field.m_hWnd) & 0xFFFF));
    EXPECT_EQ(CWnd::GetFocus(), &field);
    EXPECT_TRUE(field.IsHighlighted());
    int a = -1, b = -1;
    field.GetSel(a, b);
    // 0 to 5 is the whole of "5.396".
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
    // A click on the focused field notifies again and places the caret.
    h.Click(&field, CPoint(2, 10));
    h.RunUntilIdle();
    EXPECT_EQ(page.CommandsOf(kFieldId), 2);
    field.GetSel(a, b);
    // Equal ends mean a bare caret: only the click that brings the focus selects everything.
    EXPECT_EQ(a, b);
}

TEST_F(CNumEditTest, ANonEditableFieldSendsNothingAndDropsItsHighlight)
{
    field.EnableWindow(FALSE);
    // EnableWindow(FALSE) makes the field read-only instead of disabling the window, so the window
    // still counts as enabled and goes on receiving clicks.
    EXPECT_TRUE(field.IsWindowEnabled());
    EXPECT_TRUE(field.GetStyle() & ES_READONLY);
    Focus();
    EXPECT_EQ(page.CommandsOf(kFieldId), 0);
    EXPECT_EQ(CWnd::GetFocus(), &field);  // still takes the focus and the clicks
    EXPECT_FALSE(field.IsHighlighted());
    // The posted focus loss left no caret behind and moved no focus.
    EXPECT_NE(CUiThread::Current().caretWnd, field.m_hWnd);
    // Typing does nothing in it.
    h.Type(&field, "1");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "5.396");
    field.EnableWindow(TRUE);
    EXPECT_FALSE(field.GetStyle() & ES_READONLY);
}

TEST_F(CNumEditTest, AfterTypingEveryFocusLossCommitsAgainUntilTheValueIsRead)
{
    Focus();
    // The click in Focus selected the whole text, so typing replaces it. This holds for the other
    // tests that type after Focus.
    h.Type(&field, "0.104");
    h.RunUntilIdle();
    EXPECT_TRUE(field.IsTextEdited());
    // The click that gave the focus has been counted already, so commits are measured from here.
    const int clicks = page.CommandsOf(kFieldId);
    Leave();
    EXPECT_EQ(page.CommandsOf(kFieldId), clicks + 1);
    EXPECT_EQ(Text(), "0.104");
    EXPECT_FALSE(field.IsHighlighted());
    field.SetFocus();
    h.RunUntilIdle();
    Leave();
    EXPECT_EQ(page.CommandsOf(kFieldId), clicks + 2);
    // Reading the value clears the edited mark. Before it, each loss of focus sent the command
    // again; after it, the next one sends nothing.
    EXPECT_EQ(field.GetValue(), 5);
    EXPECT_FALSE(field.IsTextEdited());
    field.SetFocus();
    h.RunUntilIdle();
    Leave();
    EXPECT_EQ(page.CommandsOf(kFieldId), clicks + 2);
}

TEST_F(CNumEditTest, GetValueReadsTypedTextSilently)
{
    Focus();
    h.Type(&field, "6");  // beyond the silent limit: the code stays
    h.RunUntilIdle();
    // 6 would be 6 * 48 = 288, above the maximum of 259, so the last valid value is returned and
    // the typed text is left alone.
    EXPECT_EQ(field.GetValue(), 259);
    EXPECT_EQ(Text(), "6");
    h.Key(&field, VK_BACK);
    h.Type(&field, "1");
    h.RunUntilIdle();
    const size_t before = page.commands.size();
    EXPECT_EQ(field.GetValue(), 48);
    // The text stays as typed and is not rewritten to "1.000", and no command goes out: reading in
    // the middle of typing does not disturb the user.
    EXPECT_EQ(Text(), "1");
    EXPECT_EQ(page.commands.size(), before);
}

TEST_F(CNumEditTest, TextsThePageSetsAreNoNewsToItTypedOnesAre)
{
    // Drops anything recorded during SetUp, so that only the calls below count.
    page.notices.clear();
    field.SetValue(100);
    field.SetKind(1, "");
    field.SetWindowText("7");
    field.RefreshOffText();
    h.RunUntilIdle();
    EXPECT_TRUE(page.notices.empty());
    EXPECT_FALSE(field.IsTextEdited());
    Focus();
    h.Type(&field, "5");
    h.RunUntilIdle();
    // One typed character over the selected text counts as a single change, with one notice of
    // each sort, the update first.
    EXPECT_EQ(page.notices, (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(field.IsTextEdited());
}

// A field nobody sees keeps a text it already holds as it is; setting it
// over typing or a selection still ends them.
TEST_F(CNumEditTest, AHiddenFieldSetToItsOwnTextEndsTypingAndSelectionAsAnyText)
{
    struct SCase {
        const char* name;
        const char* typed;  // nullptr: nothing typed
        bool selectAll;
    };
    const SCase cases[] = {
        {"untouched", nullptr, false},
        {"typed the same text", "5.396", false},
        {"whole text selected", nullptr, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        field.SetValue(259);
        if (c.typed) {
            Focus();
            h.Type(&field, c.typed);
            h.RunUntilIdle();
            ASSERT_TRUE(field.GetModify());
        }
        if (c.selectAll)
            field.SetSel(0, -1);
        // Hides the page, not the field: the field becomes invisible through its parent while its
        // own show request is unchanged.
        page.ShowWindow(SW_HIDE);
        field.SetValue(259);
        int a = -1, b = -1;
        field.GetSel(a, b);
        // The selection must be gone and the modified mark cleared in each row, even though the
        // text set equals the text held.
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        EXPECT_FALSE(field.GetModify());
        EXPECT_EQ(Text(), "5.396");
        // A different value must still replace the text while hidden, so the shortcut may apply
        // only to an equal text.
        field.SetValue(48);
        EXPECT_EQ(Text(), "1.000");
        page.ShowWindow(SW_SHOW);
        // The focus leaves first, because a highlighted background would differ from the pattern
        // even if no text were drawn.
        Leave();
        EXPECT_EQ(Text(), "1.000");
        EXPECT_FALSE(Foreign().empty());  // the text drawn when shown
    }
}

TEST_F(CNumEditTest, ADoubleClickLeavesTheWholeTextSelected)
{
    Focus();
    // Moves the clock on so that the click in Focus does not pair with the first click below.
    // Those two form the double click.
    h.Advance(1000);
    h.Click(&field, CPoint(50, 10));
    h.Click(&field, CPoint(50, 10));  // a double click on the runtime clock
    h.RunUntilIdle();
    int a = -1, b = -1;
    field.GetSel(a, b);
    // Two separate clicks would end with a caret, as a click on a focused field places one; the
    // double click must keep the whole text selected.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(CWnd::GetFocus(), &field);
}

TEST_F(CNumEditTest, KeysWithoutCtrlOrShiftArePostedToThePage)
{
    Focus();
    h.Key(&field, VK_LEFT);
    h.Key(&field, VK_RIGHT);
    h.KeyDown(&field, VK_SHIFT);
    h.Key(&field, VK_LEFT);
    h.KeyUp(&field, VK_SHIFT);
    h.KeyDown(&field, VK_CONTROL);
    h.Key(&field, VK_RIGHT);
    h.KeyUp(&field, VK_CONTROL);
    h.RunUntilIdle();
    // Four arrow presses were made but only the two without Shift or Ctrl arrive, and the modifier
    // keys themselves are not posted either. The page gets the field's id and the key code.
    ASSERT_EQ(page.keys.size(), 2u);
    EXPECT_EQ(page.keys[0], std::make_pair(WPARAM(kFieldId), LPARAM(VK_LEFT)));
    EXPECT_EQ(page.keys[1], std::make_pair(WPARAM(kFieldId), LPARAM(VK_RIGHT)));
}

TEST_F(CNumEditTest, AReadOnlyFieldIgnoresShiftKeysAndKeepsItsCaretHidden)
{
    field.SetReadOnly(TRUE);
    Focus();
    CUiThread& ui = CUiThread::Current();
    EXPECT_EQ(ui.caretWnd, field.m_hWnd);
    // The caret is hidden by a count: above 0 it is hidden, and ShowCaret takes one off. The
    // checks for exactly 0 below make sure that it really shows before the click and the move.
    EXPECT_GT(ui.caretHide, 0);
    int a0, b0;
    // The selection before the Shift keys is kept for comparison, so the test does not depend on
    // what the click selected.
    field.GetSel(a0, b0);
    h.KeyDown(&field, VK_SHIFT);
    h.Key(&field, VK_HOME);
    h.Key(&field, VK_END);
    h.KeyUp(&field, VK_SHIFT);
    h.RunUntilIdle();
    int a, b;
    field.GetSel(a, b);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    EXPECT_TRUE(page.keys.empty());
    // Shown again from outside, the caret goes again on a click and a move.
    field.ShowCaret();
    ASSERT_EQ(ui.caretHide, 0);
    h.Click(&field, CPoint(10, 10));
    h.RunUntilIdle();
    EXPECT_GT(ui.caretHide, 0);
    field.ShowCaret();
    ASSERT_EQ(ui.caretHide, 0);
    h.MouseMove(&field, CPoint(30, 10));
    h.RunUntilIdle();
    EXPECT_GT(ui.caretHide, 0);
}

TEST_F(CNumEditTest, ATypedChineseCharacterNeverAppears)
{
    Focus();
    h.Type(&field, "中1文");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "1");
    // Straight WM_CHARs beyond ASCII are swallowed as well.
    field.SendMessage(WM_CHAR, 0xE9, 1);
    EXPECT_EQ(Text(), "1");
}

// The field keeps a flag for the last show or hide request, apart from the window's real
// visibility. Rows cover states where the two disagree, such as a window hidden while the flag
// still says shown.
TEST_F(CNumEditTest, ShowWindowActsOnHideAndShowOnlyAndRemembersTheRequest)
{
    struct Row {
        BOOL shown;     // the flag before
        bool visible;   // the window before
        int cmd;
        BOOL shownAfter;
        bool visibleAfter;
    };
    const Row rows[] = {
        {TRUE, true, SW_HIDE, FALSE, false},
        {FALSE, false, SW_SHOW, TRUE, true},
        {TRUE, false, SW_SHOW, TRUE, true},
        {FALSE, true, SW_HIDE, FALSE, false},
        {TRUE, true, SW_SHOW, TRUE, true},
        {FALSE, false, SW_HIDE, FALSE, false},
        {TRUE, false, SW_SHOWNA, TRUE, false},
        {FALSE, true, SW_SHOWNORMAL, FALSE, true},
    };
    for (const Row& r : rows) {
        // Reach the state: the flag through the field, the window behind it.
        field.ShowWindow(r.shown ? SW_SHOW : SW_HIDE);
        // The base class call changes the window without touching the flag, which is how a row
        // reaches a state where they differ.
        field.CWnd::ShowWindow(r.visible ? SW_SHOW : SW_HIDE);
        const BOOL result = field.ShowWindow(r.cmd);
        EXPECT_EQ(field.IsWindowVisible() != FALSE, r.visibleAfter) << r.cmd;
        EXPECT_EQ(field.ShowWindow(-1), r.shownAfter) << r.cmd;  // any other command: the flag
        if (r.cmd != SW_HIDE && r.cmd != SW_SHOW) {
            // A command other than SW_HIDE and SW_SHOW does nothing but return the flag, so
            // SW_SHOWNA leaves a hidden window hidden. That also makes ShowWindow(-1) above a
            // plain query.
            EXPECT_EQ(result, r.shown);
        } else if (r.visible != r.visibleAfter) {
            EXPECT_EQ(result != FALSE, r.visible);  // the base's answer: visible before
        }
    }
}

TEST_F(CNumEditTest, RangeValueAndOffTextOperations)
{
    field.SetRange(10, 200);
    // 259 no longer fits, so the value falls to the new minimum while the text is left as it was.
    EXPECT_EQ(field.GetValue(), 10);
    EXPECT_EQ(Text(), "5.396");  // the old text stays
    field.SetValue(201);
    EXPECT_EQ(field.GetValue(), 10);
    // A value just outside either end, 201 or 9, is refused and changes neither value nor text.
    EXPECT_EQ(Text(), "5.396");
    field.SetValue(9);
    EXPECT_EQ(field.GetValue(), 10);
    field.SetValue(200);
    // 200 / 48 would be 4.167, but the top of the range is shown as 5.396 whatever its number.
    EXPECT_EQ(Text(), "5.396");  // the maximum shows the longest delay
    field.SetValue(48);
    EXPECT_EQ(Text(), "1.000");

    // A language switch: the "OFF" text follows without the value being read.
    field.SetRange(0, 66);
    field.SetStep(1);
    field.SetOffset(60);
    field.SetKind(25, "");
    EXPECT_EQ(Text(), "OFF");
    Focus();
    // Typed, not set, so that the edited mark is on. The refresh must swap the word for the new
    // language and still leave the mark, or the later commit would be lost.
    h.Type(&field, "OFF");
    h.RunUntilIdle();
    g_chineseUi = 1;
    field.RefreshOffText();
    EXPECT_EQ(Text(), "关闭");
    EXPECT_TRUE(field.IsTextEdited());
    g_chineseUi = 0;
    field.RefreshOffText();
    EXPECT_EQ(Text(), "OFF");
    // Delay kinds show their unit word again.
    field.SetRange(0, 259);
    field.SetKind(0, "MS");
    field.SetValue(48);
    g_chineseUi = 1;
    field.RefreshOffText();
    // The number stays the same and only the unit word after it changes with the language.
    EXPECT_EQ(Text(), "1.000毫秒");
}

TEST_F(CNumEditTest, UnfocusedTextIsWhiteOverThePageAndAChangeLeavesNothingOfTheOldText)
{
    // White text, the page's own pixels everywhere else.
    const std::vector<CPoint> text = Foreign();
    ASSERT_FALSE(text.empty());
    // Nearly pure white is needed somewhere, not just blended edges, to prove the text's colour.
    EXPECT_GT(CountNear(RGB(255, 255, 255), 8), 5);
    for (const CPoint& p : text) {
        const COLORREF c = CUiHarness::Pixel(&field, p.x, p.y);
        // Antialiased edges blend white into the page: never darker than it.
        EXPECT_GE(GetRValue(c) + GetGValue(c) + GetBValue(c),
                  GetRValue(PatternAt(p.x + 20, p.y + 20)) + GetGValue(PatternAt(p.x + 20, p.y + 20)) +
                      GetBValue(PatternAt(p.x + 20, p.y + 20)))
            << p.x << "," << p.y;
    }
    // A wide text, then a narrow one: only the narrow one's pixels remain.
    field.SetRange(0, 100000);
    field.SetKind(4, "");
    // Five wide digits, then a single one: the second picture must have less than half the pixels
    // of the first, which fails if old digits are left behind.
    field.SetValue(88888);
    h.RunUntilIdle();
    const int wide = static_cast<int>(Foreign().size());
    field.SetValue(1);
    h.RunUntilIdle();
    const std::vector<CPoint> narrow = Foreign();
    ASSERT_FALSE(narrow.empty());
    EXPECT_LT(static_cast<int>(narrow.size()) * 2, wide);
    for (const CPoint& p : narrow)
        EXPECT_NEAR(p.x, 50, 8) << "a pixel of the old text at " << p.x << "," << p.y;
}

TEST_F(CNumEditTest, TheFocusedFieldIsLightBlueWithBlackTypedText)
{
    Focus();
    EXPECT_EQ(CUiHarness::Pixel(&field, 1, 1), kHighlight);
    // With (1, 1) this samples two opposite corners, so the highlight must fill the whole field
    // and not only the area behind the text.
    EXPECT_EQ(CUiHarness::Pixel(&field, 98, 20), kHighlight);
    h.Type(&field, "2");
    h.RunUntilIdle();
    EXPECT_GT(CountNear(RGB(0, 0, 0), 30), 3);
    EXPECT_EQ(CountNear(RGB(255, 255, 255), 8), 0);
    Leave();
    // Leaving commits the typed "2" and rewrites it with three decimals.
    EXPECT_EQ(Text(), "2.000");
    EXPECT_EQ(CUiHarness::Pixel(&field, 1, 1), PatternAt(21, 21));
}

TEST_F(CNumEditTest, ANonEditableFieldShowsGreyText)
{
    field.EnableWindow(FALSE);
    h.RunUntilIdle();
    EXPECT_GT(CountNear(RGB(0xC8, 0xC8, 0xC8), 6), 5);
    EXPECT_EQ(CountNear(RGB(255, 255, 255), 8), 0);
    EXPECT_EQ(CUiHarness::Pixel(&field, 1, 1), PatternAt(21, 21));
    // The highlight can also be set from outside, without the focus and on a field that cannot be
    // edited; removing it must bring the page's pattern back.
    field.SetHighlight(TRUE);
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&field, 1, 1), kHighlight);
    field.SetHighlight(FALSE);
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&field, 1, 1), PatternAt(21, 21));
}

TEST(NumEditLooks, Screenshot)
{
    CUiHarness h;
    g_chineseUi = 0;
    CPatternPage page;
    ASSERT_TRUE(page.CreateEx(0, nullptr, "looks", WS_POPUP | WS_VISIBLE, CRect(0, 0, 260, 200), nullptr, 0));
    // One field for each look, stacked 30 px apart. They start out alike and the lines after the
    // loop change single fields, so field 0 shows the plain unfocused text.
    CNumEdit fields[6];
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(fields[i].Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 10 + i * 30, 140, 32 + i * 30),
                                     &page, 1100 + i));
        fields[i].SetRange(0, 600);
        fields[i].SetStep(0.1);
        fields[i].SetOffset(60);
        fields[i].SetKind(25, "");
        fields[i].SetValue(450);
    }
    fields[1].EnableWindow(FALSE);   // grey
    fields[2].SetValue(0);           // OFF
    fields[3].SetHighlight(TRUE);    // a slider's field
    fields[5].SetKind(0, "MS");
    fields[5].SetRange(0, 259);
    fields[5].SetValue(259);
    fields[4].SetValue(0);           // OFF in Chinese
    // The language is switched only around this one refresh, so field 4 turns Chinese while the
    // others keep the text they already have.
    g_chineseUi = 1;
    fields[4].RefreshOffText();
    g_chineseUi = 0;
    // Focus goes last to this field, so the picture has one field with the highlight of a real
    // focus beside field 3, whose highlight was set by call.
    fields[5].SetFocus();
    h.RunUntilIdle();
    h.Type(&fields[5], "3.5");       // typed, black
    h.RunUntilIdle();
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/num_edit_looks.png"));
}

}  // namespace
