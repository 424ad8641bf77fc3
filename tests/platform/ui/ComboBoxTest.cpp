// The combo box's drop-down forms: strings and selection, the edit part,
// the keys that step the selection and the field's height from the font.
#include <functional>
#include <memory>

#include <gmock/gmock.h>

#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "support/UiHarness.h"
#include "TestWnd.h"
#include "platform/ui/ComboDropList.h"

using ::testing::ElementsAre;

namespace {

// Drives the combo box through simulated clicks and keys and checks it from three sides: what its
// methods return, the pixels it paints and the notifications it sends. The parent window writes
// each notification it recognises as a word into a log shared by the fixture, and Notices filters
// that log into the ordered list the tests compare. Input goes in through the harness, which has
// to run until idle before state, pixels or log are read. The tests create the box themselves,
// since style, parent and height differ; two of them first make a control object by class name and
// then hand its window to another object.
class CComboParent : public CTestWnd {
public:
    using CTestWnd::CTestWnd;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word of wParam is the notification code. The control id in the low word is not
        // looked at, so these codes are noted whichever child sends them.
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE: Note("selchange"); break;
        case CBN_EDITCHANGE: Note("editchange"); break;
        case CBN_DROPDOWN: Note("dropdown"); break;
        case CBN_CLOSEUP: Note("closeup"); break;
        case CBN_SELENDOK: Note("selendok"); break;
        case CBN_SELENDCANCEL: Note("selendcancel"); break;
        default: break;
        }
        // The base class still gets the command, so noting it does not take it out of its normal
        // route.
        return CTestWnd::OnCommand(wParam, lParam);
    }
};

// The order of the members matters: the harness is built before the windows and destroyed after
// them, and the log exists before the parent that is given its address.
class CUiComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, which would otherwise create
        // controls under a window that does not exist.
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
        // The size is in tenths of a point, so 80 asks for 8 points.
        font.CreatePointFont(80, "Arial");
    }
    // Keeps the combo notifications in the order they came and cuts off the two-character prefix,
    // so "p:dropdown" becomes "dropdown". Other log entries are skipped. The two selend words are
    // left out unless asked for, so a test that compares without them says nothing about whether
    // an entry was taken or cancelled.
    std::vector<std::string> Notices(bool withEnds = false) const
    {
        std::vector<std::string> r;
        for (const auto& s : log)
            if (s == "p:selchange" || s == "p:editchange" || s == "p:dropdown" || s == "p:closeup" ||
                (withEnds && (s == "p:selendok" || s == "p:selendcancel")))
                r.push_back(s.substr(2));
        return r;
    }

    CUiHarness h;
    Log log;
    // The name has to stay "p": Notices matches only entries that begin with "p:".
    CComboParent parent{"p", &log};
    CComboBox combo;
    CFont font;
};

TEST_F(CUiComboBoxTest, DropDownHasAnEditPartThatTakesTypingAndTheFieldHeightComesFromTheFont)
{
    // The rectangle's height of 100 (110 - 10) is the height with the list dropped, not that of
    // the visible field, as the two height checks below tell apart.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 150, 110), &parent, 5));
    combo.SetFont(&font);
    CRect rc;
    combo.GetWindowRect(&rc);
    EXPECT_EQ(combo.GetDroppedHeight(), 100);
    EXPECT_LT(rc.Height(), 30);  // the field only, not the dropped list
    ASSERT_NE(combo.GetEditPart(), nullptr);
    EXPECT_EQ(combo.GetEditPart()->GetDlgCtrlID(), static_cast<int>(kComboEditId));
    combo.AddString("AUX1");
    combo.AddString("AUX2");
    combo.SetCurSel(1);
    CString s;
    combo.GetWindowText(s);
    EXPECT_EQ(s, "AUX2");
    EXPECT_TRUE(Notices().empty());  // SetCurSel reports nothing
    // Focus given to the box is passed on to its edit part, so the check compares with the inner
    // window and not with the combo.
    combo.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), combo.GetEditPart());
    // The result is "x" and not "AUX2x": the edit part's text is selected when the focus arrives,
    // so the first typed character replaces it.
    h.Type(combo.GetEditPart(), "x");
    h.RunUntilIdle();
    combo.GetWindowText(s);
    EXPECT_EQ(s, "x");
    EXPECT_THAT(Notices(), ElementsAre("editchange"));
    // Text set on the box must reach the edit part; the reads above went the other way, from the
    // typed text to the box.
    combo.SetWindowText("typed");
    combo.GetEditPart()->GetWindowText(s);
    EXPECT_EQ(s, "typed");
    // The arrow button at the right edge: button face, a dark triangle.
    CRect client;
    combo.GetClientRect(&client);
    // The middle of the arrow button: in from the right edge by a border of 2 and half a scroll
    // bar's width. With a client 140 wide and a scroll bar of 16, x is 140 - 2 - 8 = 130.
    const CPoint mid(client.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2, client.Height() / 2);
    EXPECT_EQ(CUiHarness::Pixel(&combo, mid.x, mid.y), GetSysColor(COLOR_BTNTEXT));
    // Six pixels left and four up is still on the button but clear of the triangle; (3, 3) below
    // is just inside the field's border.
    EXPECT_EQ(CUiHarness::Pixel(&combo, mid.x - 6, mid.y - 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(CUiHarness::Pixel(&combo, 3, 3), GetSysColor(COLOR_WINDOW));
    h.RunUntilIdle();
    CUiHarness::SavePng(&parent, SCREENSHOT_DIR "/combo_box_dropdown.png");
}

TEST_F(CUiComboBoxTest, StringsSelectionAndKeysOfADropDownList)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &parent, 5));
    EXPECT_EQ(combo.GetEditPart(), nullptr);
    EXPECT_EQ(combo.AddString("b"), 0);
    EXPECT_EQ(combo.AddString("c"), 1);
    // Inserting at 0 moves "b" and "c" up to 1 and 2, which is why the item data and the search
    // below use index 2 for "c".
    EXPECT_EQ(combo.InsertString(0, "a"), 0);
    // With three entries 9 is out of range: the call fails and adds nothing, as the later count of
    // 2 after one deletion confirms.
    EXPECT_EQ(combo.InsertString(9, "z"), CB_ERR);
    combo.SetItemData(2, 42);
    EXPECT_EQ(combo.GetItemData(2), 42u);
    // Starting from -1 searches the whole list, and case is ignored: "C" finds "c".
    EXPECT_EQ(combo.FindStringExact(-1, "C"), 2);
    // An index past the end is refused and leaves no entry selected.
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.SetCurSel(1);
    combo.SetFocus();
    h.Key(&combo, VK_DOWN);
    h.Key(&combo, VK_DOWN);  // already the last: no change
    h.Key(&combo, VK_UP);
    h.RunUntilIdle();
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Three keys give two notices: 1 to 2, no move at the last entry, then 2 back to 1. A key that
    // changes nothing must stay silent.
    EXPECT_THAT(Notices(), ElementsAre("selchange", "selchange"));
    // The return value is the number of entries left, 3 - 1 = 2. The deleted entry was the
    // selected one, so the selection is cleared and does not slide to its neighbour.
    EXPECT_EQ(combo.DeleteString(1), 2);
    EXPECT_EQ(combo.GetCurSel(), -1);
    CString s;
    // "c" has moved down to index 1, and the return value is the length of its text.
    EXPECT_EQ(combo.GetLBText(1, s), 1);
    EXPECT_EQ(s, "c");
    EXPECT_EQ(combo.GetLBTextLen(5), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

// The cases share one box and build on each other: "entry" must run first, because it moves the
// selection from 0 to 2 and the later cases expect to find 2 unchanged.
TEST_F(CUiComboBoxTest, DroppedListChoosesByClickAndClosesUnchangedOtherwise)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &parent, 5));
    combo.SetFont(&font);
    for (const char* t : {"AUX1", "AUX2", "AUX3"})
        combo.AddString(t);
    combo.SetCurSel(0);
    h.RunUntilIdle();
    CWnd* list = nullptr;
    // The centre of row n of the dropped list, in the combo's client coordinates.
    const auto row = [&](int n) {
        CRect lr;
        list->GetClientRect(&lr);
        list->ClientToScreen(&lr);
        // Divides the list's height by its three entries and adds half a row: at a height of 48,
        // row 2 is at 2 * 16 + 8 = 40. The point then goes through screen coordinates because the
        // list is a window of its own while the mouse input is addressed to the combo.
        CPoint p(lr.left + 20, lr.top + n * (lr.Height() / 3) + lr.Height() / 6);
        combo.ScreenToClient(&p);
        return p;
    };
    struct SCase {
        const char* how;
        int selAfter;
        std::vector<std::string> notices;
    };
    const SCase cases[] = {
        {"entry", 2, {"dropdown", "selchange", "closeup"}},
        {"outside", 2, {"dropdown", "closeup"}},
        {"again", 2, {"dropdown", "closeup"}},
        {"escape", 2, {"dropdown", "closeup"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.how);
        log.clear();
        // This press on the closed box opens the list; the log was cleared just before, so
        // "dropdown" is the first notice of each case.
        h.Click(&combo, CPoint(10, 5));
        h.RunUntilIdle();
        EXPECT_TRUE(combo.GetDroppedState());
        list = combo.GetDroppedList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsWindowVisible());
        CRect lr, cr;
        list->GetWindowRect(&lr);
        combo.GetWindowRect(&cr);
        // The list hangs directly under the box, without gap or overlap, and is as wide as the
        // box.
        EXPECT_EQ(lr.top, cr.bottom);
        EXPECT_EQ(lr.Width(), cr.Width());
        const std::string how = c.how;
        if (how == "entry") {
            h.MouseMove(&combo, row(2));
            h.RunUntilIdle();
            // The row under the pointer is highlighted.
            CPoint at = row(2);
            combo.ClientToScreen(&at);
            list->ScreenToClient(&at);
            // Column 1 lies left of the text, so the pixel shows the row's background. The next
            // check samples the first row, which must have lost its highlight.
            EXPECT_EQ(CUiHarness::Pixel(list, 1, at.y), GetSysColor(COLOR_HIGHLIGHT));
            EXPECT_EQ(CUiHarness::Pixel(list, 1, 2), GetSysColor(COLOR_WINDOW));
            h.Click(&combo, row(2));
        } else if (how == "outside") {
            // x = 200 is beyond the box and the list, both 140 wide, so this press hits neither.
            h.Click(&combo, CPoint(200, 150));
        } else if (how == "again") {
            // The same point that opened the list. If the press closed the list and then opened it
            // again, a second "dropdown" would appear in the notices.
            h.Click(&combo, CPoint(10, 5));
        } else {
            h.Key(&combo, VK_ESCAPE);
        }
        h.RunUntilIdle();
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_FALSE(list->IsWindowVisible());
        EXPECT_EQ(combo.GetCurSel(), c.selAfter);
        EXPECT_EQ(Notices(), c.notices);
        // An open list that kept the mouse capture after closing would swallow clicks meant for
        // other windows.
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }

    // An empty list drops one empty row; a click on it changes nothing.
    combo.ResetContent();
    log.clear();
    h.Click(&combo, CPoint(10, 5));
    h.RunUntilIdle();
    list = combo.GetDroppedList();
    ASSERT_NE(list, nullptr);
    CRect lr;
    list->GetClientRect(&lr);
    // The bounds tell a single row from a list of no height and from one that uses the full
    // dropped height.
    EXPECT_GT(lr.Height(), 8);
    EXPECT_LT(lr.Height(), 30);
    CPoint empty(lr.Width() / 2, lr.Height() / 2);
    list->ClientToScreen(&empty);
    combo.ScreenToClient(&empty);
    h.Click(&combo, empty);
    h.RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"dropdown", "closeup"}));
}


// A control made as a dialog template makes it (an object of the layer's
// own) and then taken over by the program's member keeps what it was made
// with and what was set on it before.
TEST_F(CUiComboBoxTest, SubclassingKeepsTheWindowsClassData)
{
    // One row of the table per control class. Working through CWnd references and a factory lets a
    // single loop handle classes that share no other interface.
    struct SCase {
        const char* cls;
        DWORD style;
        std::function<void(CWnd&)> before;  // on the template's object
        std::function<std::unique_ptr<CWnd>()> member;
        std::function<void(CWnd&)> check;   // on the member
    };
    const std::vector<SCase> cases = {
        {WC_COMBOBOX, CBS_DROPDOWN,
         [](CWnd& w) {
             // The cast to a reference throws if the object made for the class name is of another
             // type, so it also checks that the right class was made.
             auto& c = dynamic_cast<CComboBox&>(w);
             c.AddString("a");
             c.AddString("b");
             c.SetCurSel(1);
             // 222 differs from the box's own width of 140, so a width worked out afresh from the
             // window would not pass for the stored one.
             c.SetDroppedWidth(222);
         },
         [] { return std::make_unique<CComboBox>(); },
         [](CWnd& w) {
             auto& c = dynamic_cast<CComboBox&>(w);
             // This height was never set by a call; it comes from the creation rectangle, 110 -
             // 10, and has to survive the change of object.
             EXPECT_EQ(c.GetDroppedHeight(), 100);
             EXPECT_EQ(c.GetDroppedWidth(), 222);
             EXPECT_EQ(c.GetCount(), 2);
             EXPECT_EQ(c.GetCurSel(), 1);
             // The edit part is still there and still shows the selection.
             ASSERT_NE(c.GetEditPart(), nullptr);
             ASSERT_TRUE(::IsWindow(c.GetEditPart()->m_hWnd));
             CString t;
             c.GetEditPart()->GetWindowText(t);
             EXPECT_EQ(t, "b");
         }},
        {WC_LISTBOX, 0,
         [](CWnd& w) {
             auto& l = dynamic_cast<CListBox&>(w);
             l.AddString("x");
             l.AddString("y");
             l.SetCurSel(1);
         },
         [] { return std::make_unique<CListBox>(); },
         [](CWnd& w) {
             auto& l = dynamic_cast<CListBox&>(w);
             EXPECT_EQ(l.GetCount(), 2);
             EXPECT_EQ(l.GetCurSel(), 1);
         }},
        {PROGRESS_CLASS, 0,
         [](CWnd& w) {
             auto& p = dynamic_cast<CProgressCtrl&>(w);
             p.SetRange32(10, 20);
             p.SetPos(15);
         },
         [] { return std::make_unique<CProgressCtrl>(); },
         [](CWnd& w) {
             auto& p = dynamic_cast<CProgressCtrl&>(w);
             int lo = 0, hi = 0;
             p.GetRange(lo, hi);
             EXPECT_EQ(lo, 10);
             EXPECT_EQ(hi, 20);
             EXPECT_EQ(p.GetPos(), 15);
         }},
        {UPDOWN_CLASS, 0,
         [](CWnd& w) {
             auto& s = dynamic_cast<CSpinButtonCtrl&>(w);
             s.SetRange32(-5, 5);
             s.SetPos32(3);
         },
         [] { return std::make_unique<CSpinButtonCtrl>(); },
         [](CWnd& w) {
             auto& s = dynamic_cast<CSpinButtonCtrl&>(w);
             int lo = 0, hi = 0;
             s.GetRange32(lo, hi);
             EXPECT_EQ(lo, -5);
             EXPECT_EQ(hi, 5);
             EXPECT_EQ(s.GetPos32(), 3);
         }},
        {WC_BUTTON, BS_AUTOCHECKBOX,
         [](CWnd& w) { dynamic_cast<CButton&>(w).SetCheck(BST_CHECKED); },
         [] { return std::make_unique<CButton>(); },
         [](CWnd& w) { EXPECT_EQ(dynamic_cast<CButton&>(w).GetCheck(), BST_CHECKED); }},
        {WC_TABCONTROL, 0,
         [](CWnd& w) {
             auto& t = dynamic_cast<CTabCtrl&>(w);
             t.InsertItem(0, "one");
             t.InsertItem(1, "two");
             t.SetCurSel(1);
         },
         [] { return std::make_unique<CTabCtrl>(); },
         [](CWnd& w) {
             auto& t = dynamic_cast<CTabCtrl&>(w);
             EXPECT_EQ(t.GetItemCount(), 2);
             EXPECT_EQ(t.GetCurSel(), 1);
         }},
        {WC_EDIT, ES_AUTOHSCROLL,
         [](CWnd& w) {
             auto& e = dynamic_cast<CEdit&>(w);
             e.SetWindowText("kept");
             e.LimitText(6);
         },
         [] { return std::make_unique<CEdit>(); },
         [this](CWnd& w) {
             auto& e = dynamic_cast<CEdit&>(w);
             e.SetFocus();
             // The caret goes behind "kept", so typing appends. Four characters are there and the
             // limit is 6, so only "a" and "b" of "abcd" fit.
             e.SetSel(4, 4);
             h.Type(&e, "abcd");
             h.RunUntilIdle();
             CString t;
             e.GetWindowText(t);
             EXPECT_EQ(t, "keptab");  // the limit holds
         }},
    };
    UINT id = 100;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cls);
        // Each case gets its own id, from 101 up, because the lookup below finds the window by its
        // id under the shared parent.
        ++id;
        CWnd* made = AfxCreateControlObject(c.cls);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->CreateEx(0, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 10, 150, 110), &parent, id));
        made->SetFont(&font, FALSE);
        // State is set on the first object while it still owns the window; anything the member
        // reports later must have been carried over from there.
        c.before(*made);
        std::unique_ptr<CWnd> member = c.member();
        // From here on `made` points to a deleted object and must not be used; the window itself
        // lives on under the member.
        ASSERT_TRUE(member->SubclassDlgItem(id, &parent));  // deletes the made object
        c.check(*member);
        // Ends the window while its C++ object still exists, and clears the place for the next
        // case, which uses the same rectangle.
        member->DestroyWindow();
    }
}

// The template's dropped height after the program's member took the window
// over: the list opened by a click shows as many rows as it leaves room for.
TEST_F(CUiComboBoxTest, AListBoundAfterCreationDropsToTheTemplatesHeight)
{
    CWnd* made = AfxCreateControlObject(WC_COMBOBOX);
    // The rectangle is 130 high, which is the dropped height that the calculation of `room` starts
    // from.
    ASSERT_TRUE(made->CreateEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                               CRect(10, 10, 150, 140), &parent, 7));
    made->SetFont(&font, FALSE);
    ASSERT_TRUE(combo.SubclassDlgItem(7, &parent));
    const char* const entries[] = {"Main", "AUX", "Hi.Level", "Phone", "Line", "Mic", "Optical", "USB", "Net", "BT"};
    for (const char* t : entries)
        combo.AddString(t);
    combo.SetCurSel(0);
    h.RunUntilIdle();
    h.Click(&combo, CPoint(10, 5));
    h.RunUntilIdle();
    auto* list = dynamic_cast<CComboDropList*>(combo.GetDroppedList());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    CRect cr, lr;
    combo.GetWindowRect(&cr);
    list->GetClientRect(&lr);
    const int row = list->GetRowHeight();
    // The rows that fit whole in what the closed field leaves of the 130. With a field of 21 and
    // rows of 13 that is 109 / 13 = 8, the rest being dropped.
    const int room = (130 - cr.Height()) / row;
    EXPECT_GT(room, 4);
    EXPECT_EQ(list->GetShownRows(), room);
    // The list shrinks to whole rows, so no partly visible row is left at the bottom.
    EXPECT_EQ(lr.Height(), room * row);
    // Drawn: the selected first row highlighted, the others on the window
    // colour with dark text in them.
    EXPECT_EQ(CUiHarness::Pixel(list, 1, row / 2), GetSysColor(COLOR_HIGHLIGHT));
    for (int r = 1; r < room; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(CUiHarness::Pixel(list, 1, r * row + row / 2), GetSysColor(COLOR_WINDOW));
        // Counts dark pixels across the left part of the row, judged by the red channel alone.
        // More than three means text was drawn and not just a blank background.
        int dark = 0;
        for (int x = 2; x < 40; ++x)
            for (int y = r * row; y < (r + 1) * row; ++y)
                dark += GetRValue(CUiHarness::Pixel(list, x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 3);
    }
    CUiHarness::SavePng(list, SCREENSHOT_DIR "/combo_dropped_after_subclassing.png");
    // End goes to the last entry: the list scrolls to keep it in view.
    h.Key(&combo, VK_END);
    h.RunUntilIdle();
    EXPECT_EQ(list->GetHotRow(), 9);
    // The last entry, 9, sits in the bottom row: with room for 8 the top row is 2 and entries 2 to
    // 9 show. The highlight is therefore in row room - 1.
    EXPECT_EQ(list->GetTopRow(), 10 - room);
    EXPECT_EQ(CUiHarness::Pixel(list, 1, (room - 1) * row + row / 2), GetSysColor(COLOR_HIGHLIGHT));
    h.Key(&combo, VK_ESCAPE);
    h.RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    // End moved only the highlight; Escape drops it, and the selection is still the first entry.
    EXPECT_EQ(combo.GetCurSel(), 0);
}

// The keys on the closed box and in the dropped list: where the selection
// (closed) or the highlight (dropped) goes, what Return and Escape leave
// selected, and the notices.
TEST_F(CUiComboBoxTest, KeysMoveTheSelectionClosedAndTheHighlightDropped)
{
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 100), &parent, 5));
    combo.SetFont(&font);
    const char* const entries[] = {"Main", "AUX", "Hi.Level", "Phone", "Bluetooth", "Line", "Mic", "Hall"};
    for (const char* t : entries)
        combo.AddString(t);
    h.RunUntilIdle();
    // A page is one row less than the list has room for, but at least one. With room for 5 the
    // step is 4: page down from 0 goes to 4, page up from 7 goes to 3.
    const int page = std::max(1, combo.ListRoom() - 1);
    ASSERT_LT(combo.ListRoom(), 8);  // the page keys move by less than all
    // A key press with the character it types; 0 stands for keys that type none.
    struct SKey {
        UINT vk;
        char32_t ch;
    };
    struct SCase {
        const char* name;
        bool drop;
        int start;
        std::vector<SKey> keys;
        int hot;  // dropped: the highlight before the last key (-2: not dropped)
        int sel;
        std::vector<std::string> notices;
    };
    // A letter searches onward from the current entry: "h" goes from 0 to "Hi.Level" at 2, and
    // from 2 to "Hall" at 7. Steps past either end stop there. On the closed box a key that moves
    // nothing gives no notice, whereas Return in a dropped list sends selchange even for an
    // unmoved highlight. In the dropped list selchange and selendok, or selendcancel alone, come
    // before closeup.
    const std::vector<SCase> cases = {
        {"down", false, 1, {{VK_DOWN, 0}}, -2, 2, {"selchange"}},
        {"up at the top", false, 0, {{VK_UP, 0}}, -2, 0, {}},
        {"end", false, 1, {{VK_END, 0}}, -2, 7, {"selchange"}},
        {"home", false, 5, {{VK_HOME, 0}}, -2, 0, {"selchange"}},
        {"page down", false, 0, {{VK_NEXT, 0}}, -2, page, {"selchange"}},
        {"page up", false, 7, {{VK_PRIOR, 0}}, -2, 7 - page, {"selchange"}},
        {"page down at the end", false, 6, {{VK_NEXT, 0}}, -2, 7, {"selchange"}},
        {"letter", false, 0, {{'H', U'h'}}, -2, 2, {"selchange"}},
        {"letter again", false, 2, {{'H', U'h'}}, -2, 7, {"selchange"}},
        {"letter matching none", false, 1, {{'Z', U'z'}}, -2, 1, {}},
        {"no selection, down", false, -1, {{VK_DOWN, 0}}, -2, 0, {"selchange"}},
        {"dropped: down, return", true, 1, {{VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 3, 3,
         {"dropdown", "selchange", "selendok", "closeup"}},
        {"dropped: down, escape", true, 1, {{VK_DOWN, 0}, {VK_ESCAPE, 0}}, 2, 1,
         {"dropdown", "selendcancel", "closeup"}},
        {"dropped: end, page up, return", true, 0, {{VK_END, 0}, {VK_PRIOR, 0}, {VK_RETURN, 0}}, 7 - page, 7 - page,
         {"dropdown", "selchange", "selendok", "closeup"}},
        {"dropped: home, return", true, 4, {{VK_HOME, 0}, {VK_RETURN, 0}}, 0, 0,
         {"dropdown", "selchange", "selendok", "closeup"}},
        {"dropped: letter, return", true, 0, {{'P', U'p'}, {VK_RETURN, 0}}, 3, 3,
         {"dropdown", "selchange", "selendok", "closeup"}},
        {"dropped: return unmoved", true, 4, {{VK_RETURN, 0}}, 4, 4, {"dropdown", "selchange", "selendok", "closeup"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        combo.SetCurSel(c.start);
        combo.SetFocus();
        h.RunUntilIdle();
        // Cleared after the start selection and the focus are in place, so that only what the
        // case's own input causes is compared.
        log.clear();
        if (c.drop) {
            h.Click(&combo, CPoint(10, 5));
            h.RunUntilIdle();
            ASSERT_TRUE(combo.GetDroppedState());
        }
        for (size_t k = 0; k < c.keys.size(); ++k) {
            // The highlight is read just before the last key, because that key closes the list.
            // After "down, down" from 1 it is 3 while the box still reports 1.
            if (c.drop && k + 1 == c.keys.size()) {
                auto* list = dynamic_cast<CComboDropList*>(combo.GetDroppedList());
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->GetHotRow(), c.hot);
                EXPECT_EQ(combo.GetCurSel(), c.start);  // the box keeps its selection meanwhile
            }
            h.Key(&combo, c.keys[k].vk, c.keys[k].ch);
            h.RunUntilIdle();
        }
        // Holds for the closed cases too: none of their keys may open the list.
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(combo.GetCurSel(), c.sel);
        EXPECT_EQ(Notices(true), c.notices);
    }
}

// A form that takes the focus itself on every press and on Return and
// Escape (as a main form may, to end an edit) sees none of a dropped list's
// input: the list neither closes at the form's hand nor opens again on the
// press that closed it, and Return takes the highlighted entry.
TEST_F(CUiComboBoxTest, AFormThatTakesTheFocusOnPressesAndKeysLeavesTheListItsInput)
{
    // Named "p" like the outer parent: the combo is this form's child, so its notifications arrive
    // here and need the prefix that Notices looks for.
    CComboParent form("p", &log);
    ASSERT_TRUE(form.CreateChild(&parent, CRect(0, 0, 300, 200), 7));
    CTestWnd other("o", &log);
    ASSERT_TRUE(other.CreateChild(&form, CRect(200, 10, 280, 40), 9));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &form, 5));
    combo.SetFont(&font);
    for (const char* t : {"AUX", "Hi.Level", "Phone"})
        combo.AddString(t);
    int seen = 0;
    // The hook sees messages ahead of the control and returns FALSE, so they go on to it. Taking
    // the focus at this point is what would close an open list.
    form.m_preTranslate = [&](MSG* m) {
        const bool press = m->message == WM_LBUTTONDOWN;
        const bool key = m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
        if (press || key) {
            // Counts only the presses and keys that reach the form while the list is dropped; the
            // press that opens the list finds it still closed.
            seen += combo.GetDroppedState() ? 1 : 0;
            form.SetFocus();
        }
        return FALSE;
    };
    h.RunUntilIdle();
    const int row = combo.ListRowHeight();
    CRect cr;
    combo.GetWindowRect(&cr);
    using Step = std::function<void()>;
    struct SCase {
        const char* name;
        Step close;
        int sel;
        std::vector<std::string> notices;
    };
    // Both lists begin with "dropdown" for readability, although the comparison below skips that
    // word.
    const std::vector<std::string> taken{"dropdown", "selchange", "selendok", "closeup"};
    const std::vector<std::string> cancelled{"dropdown", "selendcancel", "closeup"};
    // The click on an entry is given in the combo's coordinates: the box's height leads to the
    // list's top, two rows and a half more to the middle of entry 2.
    const SCase cases[] = {
        {"escape", [&] { h.Key(&combo, VK_ESCAPE); }, 0, cancelled},
        {"down, return", [&] { h.Key(&combo, VK_DOWN); h.Key(&combo, VK_RETURN); }, 1, taken},
        {"a click on an entry", [&] { h.Click(&combo, CPoint(10, cr.Height() + 2 * row + row / 2)); }, 2, taken},
        {"a click on another control", [&] { h.Click(&other, CPoint(5, 5)); }, 0, cancelled},
        {"a click on the box", [&] { h.Click(&combo, CPoint(10, 5)); }, 0, cancelled},
        {"a press on the desktop",
         [&] {
             // The point is outside the 300 by 200 parent, so no control can be named as its
             // target and the press is posted through the top window.
             UiPostMouse(parent.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, POINT{900, 700});
             UiPostMouse(parent.m_hWnd, WM_LBUTTONUP, 0, POINT{900, 700});
         },
         0, cancelled},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        combo.SetCurSel(0);
        h.Advance(1000);  // no double click with the last case's
        h.Click(&combo, CPoint(10, 5));
        h.RunUntilIdle();
        ASSERT_TRUE(combo.GetDroppedState());
        // Cleared once the list is open, so "dropdown" is already gone and the expected notices
        // are compared from their second word on.
        log.clear();
        seen = 0;
        c.close();
        h.RunUntilIdle();
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_FALSE(combo.GetDroppedList()->IsWindowVisible());
        EXPECT_EQ(combo.GetCurSel(), c.sel);
        EXPECT_EQ(Notices(true), std::vector<std::string>(c.notices.begin() + 1, c.notices.end()));
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // No list may stay registered as the open one, besides being hidden.
        EXPECT_EQ(UiDropDownList(), nullptr);
    }
}

// What closes a dropped list without taking an entry, and where it opens
// when the work area has no room under the box.
TEST_F(CUiComboBoxTest, TheListClosesOnLeavingAndOpensAboveWithoutRoomBelow)
{
    CTestWnd other("o", &log);
    ASSERT_TRUE(other.CreateChild(&parent, CRect(200, 10, 280, 40), 9));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 110), &parent, 5));
    combo.SetFont(&font);
    for (const char* t : {"AUX", "Hi.Level", "Phone"})
        combo.AddString(t);
    combo.SetCurSel(1);
    h.RunUntilIdle();
    const std::vector<std::string> cancelled{"dropdown", "selendcancel", "closeup"};
    // The click points are in the combo's coordinates: (220, 10) is (230, 20) in the parent,
    // inside the other control, and (-5, 60) is five pixels left of the list.
    const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
        {"a click on another control", [&] { h.Click(&combo, CPoint(220, 10)); }},
        {"a click beside the list", [&] { h.Click(&combo, CPoint(-5, 60)); }},
        {"the focus moving on", [&] { other.SetFocus(); }},
        {"the program losing the activation", [&] { UiPostHostActivated(parent.m_hWnd, FALSE); }},
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        // The case before may have moved the focus or the activation away, so each one starts with
        // the focus back on the box.
        combo.SetFocus();
        h.RunUntilIdle();
        log.clear();
        h.Click(&combo, CPoint(10, 5));
        h.RunUntilIdle();
        ASSERT_TRUE(combo.GetDroppedState());
        auto* list = dynamic_cast<CComboDropList*>(combo.GetDroppedList());
        // Moves the highlight from 1 to 2. Without this, a list that wrongly took its entry on
        // closing would still leave 1 selected.
        h.Key(&combo, VK_DOWN);  // a highlight moved, never taken
        h.RunUntilIdle();
        leave();
        h.RunUntilIdle();
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_FALSE(list->IsWindowVisible());
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(Notices(true), cancelled);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }

    // No room under the box: the list opens above it, its rows as usual;
    // room for all on neither side: the roomier side, fewer rows.
    struct SPlace {
        RECT area;
        bool above;
        int rows;
    };
    // Moves the parent down to 400 and keeps its size, which gives the work areas below space
    // above the box to allow or cut off.
    parent.SetWindowPos(nullptr, 0, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    h.RunUntilIdle();
    CRect cr;
    combo.GetWindowRect(&cr);
    const int row = combo.ListRowHeight();
    // The areas are built around the box. With rows of 16, the fourth leaves 20 above and 36
    // below, so two rows open below; the fifth is its mirror image. The 4 extra pixels are too few
    // for another row. In the second, 20 below cannot hold three rows, but the space above can.
    const SPlace places[] = {
        {RECT{0, 0, 1920, 1040}, false, 3},
        {RECT{0, 0, 1920, cr.bottom + 20}, true, 3},
        {RECT{0, cr.top - 20, 1920, 1040}, false, 3},
        {RECT{0, cr.top - row - 4, 1920, cr.bottom + 2 * row + 4}, false, 2},
        {RECT{0, cr.top - 2 * row - 4, 1920, cr.bottom + row + 4}, true, 2},
    };
    for (const SPlace& p : places) {
        SCOPED_TRACE(p.area.bottom);
        // Has to come before the click, since the side and the number of rows are settled when the
        // list opens.
        SetDesktopWorkArea(p.area);
        h.Click(&combo, CPoint(10, 5));
        h.RunUntilIdle();
        auto* list = dynamic_cast<CComboDropList*>(combo.GetDroppedList());
        ASSERT_NE(list, nullptr);
        CRect lr;
        list->GetWindowRect(&lr);
        EXPECT_EQ(list->IsAbove() != FALSE, p.above);
        if (p.above)
            EXPECT_EQ(lr.bottom, cr.top);
        else
            EXPECT_EQ(lr.top, cr.bottom);
        EXPECT_EQ(list->GetShownRows(), p.rows);
        if (p.above)
            CUiHarness::SavePng(list, SCREENSHOT_DIR "/combo_dropped_above.png");
        // A click on an entry takes it, wherever the list is.
        CPoint entry(lr.left + 10, lr.top + 1 + row * (p.rows - 1) + row / 2);
        combo.ScreenToClient(&entry);
        h.Click(&combo, entry);
        h.RunUntilIdle();
        EXPECT_FALSE(combo.GetDroppedState());
        EXPECT_EQ(combo.GetCurSel(), p.rows - 1);
        // Puts the selection back to 1, so each case opens with the same entry highlighted and
        // that entry in view even with two rows.
        combo.SetCurSel(1);
    }
    // The work area is set outside the fixture and outlives it, so the wide one is put back for
    // whatever test runs next.
    SetDesktopWorkArea(RECT{0, 0, 1920, 1040});
}

}  // namespace
