// The edit control: typing, caret and selection, editing keys, the GBK
// text limit, read-only, the clipboard and the notices to the parent.
#include <gmock/gmock.h>

#include "platform/gdi/ClientDC.h"
#include "platform/ui/Edit.h"
#include "support/TextPixels.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

class CEditParent : public CTestWnd {
public:
    using CTestWnd::CTestWnd;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        switch (HIWORD(wParam)) {
        case EN_UPDATE: Note("update"); break;
        case EN_CHANGE: Note("change"); break;
        case EN_MAXTEXT: Note("maxtext"); break;
        default: break;
        }
        return CTestWnd::OnCommand(wParam, lParam);
    }
};

class CUiEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 34), &parent, 7));
        edit.SetFocus();
        h.RunUntilIdle();
        log.clear();
    }
    CString Text() const
    {
        CString s;
        edit.GetWindowText(s);
        return s;
    }
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> r;
        for (const auto& s : log) {
            if (s == "p:update" || s == "p:change" || s == "p:maxtext")
                r.push_back(s.substr(2));
        }
        return r;
    }
    void Shift(bool down) { ::UiPostKey(parent.m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT); }

    CUiHarness h;
    Log log;
    CEditParent parent{"p", &log};
    CEdit edit;
};

// A one-line field under a hidden window measures nothing until it shows;
// shown, it has scrolled and placed its caret as a field shown all along
// does after the same steps, whatever its alignment.
TEST_F(CUiEditTest, AFieldUnderAHiddenWindowEndsScrolledAndWithItsCaretAsAShownOne)
{
    struct SSeen {
        CPoint caret;
        std::vector<COLORREF> pixels;
    };
    auto run = [&](DWORD align, bool hidden) {
        CTestWnd box("box", &log);
        EXPECT_TRUE(box.CreateChild(&parent, CRect(10, 50, 110, 90), 20));
        if (hidden)
            box.ShowWindow(SW_HIDE);
        CEdit field;
        EXPECT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | align, CRect(5, 5, 65, 29), &box, 21));
        field.SetWindowText("12345678901234567890");
        field.SetFocus();
        field.SetSel(0, -1);  // scrolls to the end
        for (int i = 20; i >= 0; --i)
            field.SetSel(i, i);  // more steps than a hidden field holds
        field.SetSel(6, 6);      // back into view from there
        field.SetSel(2, 2);
        if (hidden)
            box.ShowWindow(SW_SHOW);
        h.RunUntilIdle();
        SSeen seen;
        GetCaretPos(&seen.caret);
        CRect rc;
        field.GetClientRect(&rc);
        for (int y = 0; y < rc.Height(); ++y) {
            for (int x = 0; x < rc.Width(); ++x)
                seen.pixels.push_back(CUiHarness::Pixel(&field, x, y));
        }
        edit.SetFocus();
        return seen;
    };
    for (const DWORD align : {DWORD{0}, DWORD{ES_CENTER}, DWORD{ES_RIGHT}}) {
        SCOPED_TRACE(align);
        const SSeen shown = run(align, false);
        const SSeen hidden = run(align, true);
        EXPECT_EQ(hidden.caret, shown.caret);
        EXPECT_TRUE(hidden.pixels == shown.pixels);
    }
}

// A one-line field shows its whole text whenever the text fits its client
// area, also where it fits only without the margins, with the caret at its
// end (all selected, as a field given the focus has it); a text wider than
// the client area scrolls to show its end.
TEST_F(CUiEditTest, AOneLineTextThatFitsTheFieldShowsWholeWithTheCaretAtItsEnd)
{
    const CString text = "-46.6dB";
    int w = 0;
    {
        CClientDC dc(&parent);
        w = dc.GetTextExtent(text).cx;
    }
    struct SCase {
        int room;  // client width
        bool whole;
    };
    const SCase cases[] = {{w + 4, true}, {w + 2, true}, {w + 1, true}, {w, true}, {w - 1, false}};
    for (const DWORD align : {DWORD{0}, DWORD{ES_CENTER}, DWORD{ES_RIGHT}}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(align) + " in " + std::to_string(c.room) + " for " + std::to_string(w));
            CEdit field;
            ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, CRect(10, 50, 10 + c.room, 74),
                                     &parent, 30));
            field.SetWindowText(text);
            field.SetFocus();
            field.SetSel(0, -1);
            h.RunUntilIdle();
            const testsupport::SClientPixels shot = testsupport::ReadClientPixels(&field);
            const auto found =
                testsupport::FindWholeText(shot, CRect(0, 0, c.room, 24), text, GetSysColor(COLOR_HIGHLIGHTTEXT));
            EXPECT_EQ(!found.empty(), c.whole);
            CPoint caret;
            GetCaretPos(&caret);
            if (c.whole) {
                EXPECT_LE(caret.x, c.room);
            }
            edit.SetFocus();
            field.DestroyWindow();
        }
    }
}

TEST_F(CUiEditTest, TypingEditingKeysAndShiftSelection)
{
    h.Type(&edit, "hello");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "hello");
    EXPECT_TRUE(edit.GetModify());
    // Each typed character: EN_UPDATE before EN_CHANGE.
    EXPECT_EQ(Notices().size(), 10u);
    EXPECT_EQ(Notices()[0], "update");
    EXPECT_EQ(Notices()[1], "change");

    h.Key(&edit, VK_HOME);
    Shift(true);
    h.Key(&edit, VK_RIGHT);
    h.Key(&edit, VK_RIGHT);
    Shift(false);
    h.RunUntilIdle();
    int a, b;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    h.Type(&edit, "J");
    h.Key(&edit, VK_END);
    h.Key(&edit, VK_BACK, '\b');
    h.Key(&edit, VK_LEFT);
    h.Key(&edit, VK_DELETE);
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "Jl");

    edit.SetSel(1, 2);
    edit.ReplaceSel("中文");
    EXPECT_EQ(Text(), "J中文");
    edit.GetSel(a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Backspace takes a whole Chinese character.
    h.Key(&edit, VK_BACK, '\b');
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "J中");

    // Setting the text clears the modify flag; a one-line edit keeps the first line.
    edit.SetWindowText("x");
    EXPECT_FALSE(edit.GetModify());
    edit.SetSel(0, -1);
    GetUiClipboard().SetText("a\r\nb");
    edit.Paste();
    EXPECT_EQ(Text(), "a");
}

TEST_F(CUiEditTest, MouseSelectsAndShiftClickExtends)
{
    edit.SetWindowText("abcdefgh");
    h.RunUntilIdle();
    // Press at the start, drag past the end.
    h.MouseDown(&edit, CPoint(0, 5));
    h.MouseMove(&edit, CPoint(190, 5), MK_LBUTTON);
    h.MouseUp(&edit, CPoint(190, 5));
    h.RunUntilIdle();
    int a, b;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 8);
    h.Advance(1000);  // not a double click
    h.Click(&edit, CPoint(0, 5));
    h.RunUntilIdle();
    edit.GetSel(a, b);
    EXPECT_EQ(b, 0);
    h.MouseDown(&edit, CPoint(190, 5), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT);
    h.MouseUp(&edit, CPoint(190, 5));
    h.RunUntilIdle();
    edit.GetSel(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 8);
    // The selection shows in the highlight colour while focused.
    EXPECT_EQ(CUiHarness::Pixel(&edit, 2, 0), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(CUiEditTest, TheLimitCountsGbkBytesAndSaysWhenTextWasCut)
{
    edit.LimitText(5);
    h.Type(&edit, "ab中");  // 1 + 1 + 2 bytes
    h.RunUntilIdle();
    log.clear();
    h.Type(&edit, "文");  // would make 6
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "ab中");
    EXPECT_THAT(Notices(), ElementsAre("maxtext"));
    log.clear();
    h.Type(&edit, "c");
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "ab中c");
    EXPECT_THAT(Notices(), ElementsAre("update", "change"));
    // A paste is cut at a character boundary.
    edit.SetSel(0, -1);
    GetUiClipboard().SetText("中文字");
    log.clear();
    edit.Paste();
    EXPECT_EQ(Text(), "中文");
    EXPECT_THAT(Notices(), ElementsAre("update", "change", "maxtext"));
}

TEST_F(CUiEditTest, ReadOnlyCopiesButRefusesTyping)
{
    edit.SetWindowText("fixed");
    edit.SetReadOnly(TRUE);
    h.RunUntilIdle();
    log.clear();
    h.Type(&edit, "x");
    h.Key(&edit, VK_BACK, '\b');
    h.Key(&edit, VK_DELETE);
    h.RunUntilIdle();
    EXPECT_EQ(Text(), "fixed");
    EXPECT_TRUE(Notices().empty());
    edit.SetSel(1, 3);
    GetUiClipboard().SetText("");
    ::UiPostKey(parent.m_hWnd, WM_KEYDOWN, VK_CONTROL);
    h.Key(&edit, 'C');
    h.Key(&edit, 'V');
    ::UiPostKey(parent.m_hWnd, WM_KEYUP, VK_CONTROL);
    h.RunUntilIdle();
    EXPECT_EQ(GetUiClipboard().GetText(), "ix");
    EXPECT_EQ(Text(), "fixed");
}

TEST_F(CUiEditTest, MultiLineLinesArrowsAndScrollBar)
{
    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN,
                             CRect(10, 50, 210, 90), &parent, 8));
    multi.SetFocus();
    h.Type(&multi, "one");
    h.Key(&multi, VK_RETURN, '\r');
    h.Type(&multi, "two");
    h.Key(&multi, VK_RETURN, '\r');
    h.Type(&multi, "three");
    h.Key(&multi, VK_UP);
    h.Key(&multi, VK_BACK, '\b');
    h.RunUntilIdle();
    CString text;
    multi.GetWindowText(text);
    EXPECT_EQ(text, "one\r\ntw\r\nthree");
    EXPECT_EQ(multi.GetLineCount(), 3);
    // Backspace at a line's start joins the lines.
    h.Key(&multi, VK_HOME);
    h.Key(&multi, VK_BACK, '\b');
    h.RunUntilIdle();
    multi.GetWindowText(text);
    EXPECT_EQ(text, "onetw\r\nthree");
    // More lines than fit: the view follows the caret, the bar shows where.
    h.Key(&multi, VK_END);
    for (int i = 0; i < 4; ++i) {
        h.Key(&multi, VK_RETURN, '\r');
        h.Type(&multi, "more");
    }
    h.RunUntilIdle();
    EXPECT_GT(multi.GetScrollPos(SB_VERT), 0);
    ::UiPostKey(parent.m_hWnd, WM_KEYDOWN, VK_CONTROL);
    h.Key(&multi, VK_HOME);
    ::UiPostKey(parent.m_hWnd, WM_KEYUP, VK_CONTROL);
    h.RunUntilIdle();
    EXPECT_EQ(multi.GetScrollPos(SB_VERT), 0);
}

TEST_F(CUiEditTest, LineLengthsCountGbkBytes)
{
    CEdit multi;
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(10, 50, 210, 90), &parent, 8));
    multi.SetWindowText("a中€\r\nbc\r\n");
    EXPECT_EQ(multi.LineLength(0), 4);  // 中 takes two bytes, € one
    EXPECT_EQ(multi.LineLength(5), 2);
    EXPECT_EQ(multi.LineLength(9), 0);
    // -1: the caret's whole line, or the unselected bytes of the lines the
    // selection touches.
    multi.SetSel(6, 6);
    EXPECT_EQ(multi.LineLength(), 2);
    multi.SetSel(1, 6);
    EXPECT_EQ(multi.LineLength(), 2);  // "a" and "c"
    EXPECT_EQ(multi.SendMessage(EM_LINELENGTH, static_cast<WPARAM>(-1)), 2);
    edit.SetWindowText("xyz");
    edit.SetSel(1, 2);
    EXPECT_EQ(edit.LineLength(), 2);
}

}  // namespace
