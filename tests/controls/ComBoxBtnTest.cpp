// The drop-down selector and its popup: placing the popup, choosing by
// pointer and by keyboard, the wheel, the "NULL" look, the pointer notice,
// the list's colours by pixels; the plain drop-down button; and the list
// box underneath (when it reports a selection change).
#include <functional>
#include <string>

#include "ButtonTestSupport.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropBtn.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

// Named: its sources share units with others in a unity build.
namespace com_box_btn_test {
namespace {

enum : UINT { kNormal = 9301, kHover, kDisabledBmp };
constexpr COLORREF cNormal = RGB(60, 60, 60), cHover = RGB(90, 90, 90), cDisabled = RGB(40, 40, 40);
constexpr int kW = 100, kH = 20;
constexpr UINT kButtonId = 4704, kReportId = 2060;
const CRect kButtonRect(20, 40, 20 + kW, 40 + kH);

class ComBoxBtnTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        AddSolid(kNormal, cNormal, kW, kH);
        AddSolid(kHover, cHover, kW, kH);
        AddSolid(kDisabledBmp, cDisabled, kW, kH);
        SetDesktopWorkArea(RECT{0, 0, 1024, 700});
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 240), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        if (box.GetSafeHwnd())
            box.DestroyWindow();
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        for (UINT id : {kNormal, kHover, kDisabledBmp})
            RemoveResource(RT_BITMAP, id);
        SetDesktopWorkArea(RECT{0, 0, 1920, 1040});
    }
    // Made the way a page makes one: bitmaps, popup, texts, notice, a choice.
    void Make(int items, CRect at = kButtonRect)
    {
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, at, &host, kButtonId));
        box.SetBitmaps(kNormal, kHover);
        box.SetDisabledBitmap(kDisabledBmp);
        box.SetNullWhenDisabled(TRUE);
        ASSERT_TRUE(box.CreateDropList(&host, kReportId));
        for (int i = 0; i < items; ++i)
            box.AddString(CString("Item ") + CString(std::to_string(i).c_str()));
        box.EnableMouseMoveNotify(TRUE);
        if (items > 0)
            box.SetCurSel(0);
        ui.RunUntilIdle();
    }
    void Open()
    {
        Down(&box, CPoint(10, 10));
        Up(&box, CPoint(10, 10));
        ASSERT_TRUE(box.GetDropWnd()->IsShown());
    }
    CRect PopupRect()
    {
        CRect r;
        box.GetDropWnd()->GetWindowRect(&r);
        return r;
    }
    CRect ButtonScreenRect()
    {
        CRect r;
        box.GetWindowRect(&r);
        return r;
    }
    CDropListBox* List() { return box.GetDropWnd()->GetListBox(); }
    // A plain drop-down button beside the selector with three filter types.
    void MakeDropButton(CDropBtn& drop)
    {
        ASSERT_TRUE(drop.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(200, 40, 320, 62), &host, 77));
        ASSERT_TRUE(drop.CreateDropList(1015));
        for (const char* s : {"Butterworth", "Bessel", "Linkwitz-Riley"})
            drop.AddString(s);
    }
    std::vector<SNote> Choices()
    {
        std::vector<SNote> out;
        for (const SNote& n : host.notes)
            if (n.message == WM_DROP_CHOICE)
                out.push_back(n);
        return out;
    }
    CString Text()
    {
        CString t;
        box.GetWindowText(t);
        return t;
    }

    CComBoxBtn box;
};

TEST_F(ComBoxBtnTest, PopupHeightFollowsTheItemsUpToTheMaximum)
{
    struct {
        int items;
        int height;
    } const cases[] = {{5, 71}, {10, 131}, {30, 131}, {0, 131}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        Make(c.items);
        EXPECT_EQ(List()->GetItemHeight(0), 14);
        box.ShowDropList();
        ui.RunUntilIdle();
        const CRect b = ButtonScreenRect();
        const CRect p = PopupRect();
        EXPECT_EQ(p.top, b.bottom - 1);
        EXPECT_EQ(p.left, b.left);
        EXPECT_EQ(p.Width(), kW);
        EXPECT_EQ(p.Height(), c.height);
        box.DestroyWindow();
    }
}

TEST_F(ComBoxBtnTest, PopupPastTheWorkAreaOpensAboveTheButton)
{
    Make(5);
    const CRect b = ButtonScreenRect();
    SetDesktopWorkArea(RECT{0, 0, 1024, b.bottom + 60});
    box.ShowDropList();
    ui.RunUntilIdle();
    const CRect p = PopupRect();
    EXPECT_EQ(p.bottom, b.top);
    EXPECT_EQ(p.Height(), 70);
    EXPECT_TRUE(box.GetDropWnd()->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(box.GetDropWnd()->GetOwnerButton(), &box);
    EXPECT_TRUE(box.GetDropWnd()->GetStyle() & WS_POPUP);
}

TEST_F(ComBoxBtnTest, AClickOnAnItemReportsTheReportIdAndClosesThePopup)
{
    Make(5);
    Open();
    CDropListBox* list = List();
    Move(list, CPoint(30, 2 * 14 + 5));
    EXPECT_EQ(list->GetCurSel(), 2);  // the highlight follows the pointer
    Down(list, CPoint(30, 2 * 14 + 5));
    Up(list, CPoint(30, 2 * 14 + 5));
    EXPECT_EQ(Choices(), (std::vector<SNote>{{WM_DROP_CHOICE, kReportId, 2}}));
    EXPECT_EQ(Text(), CString("Item 2"));
    EXPECT_FALSE(box.GetDropWnd()->IsShown());
    EXPECT_FALSE(box.GetDropWnd()->IsWindowVisible());
    EXPECT_EQ(list->GetChosenIndex(), 2);

    // The same item again is still a choice.
    Open();
    Down(list, CPoint(30, 2 * 14 + 5));
    Up(list, CPoint(30, 2 * 14 + 5));
    EXPECT_EQ(Choices().size(), 2u);
}

TEST_F(ComBoxBtnTest, MovingOverTheOpenButtonSendsTheNoticeAndKeysMoveTheHighlight)
{
    Make(5);
    Move(&box, CPoint(5, 5));
    EXPECT_EQ(host.notes.back(), (SNote{WM_CONTROL_MOUSEMOVE, 0, static_cast<LPARAM>(kButtonId)}));
    Open();
    host.notes.clear();
    Move(&box, CPoint(6, 6));
    EXPECT_EQ(host.notes, (std::vector<SNote>{{WM_CONTROL_MOUSEMOVE, static_cast<WPARAM>(-1), kButtonId}}));
    EXPECT_EQ(GetFocus(), List()->GetSafeHwnd());

    // Down with the pointer over the button moves the highlight and is no
    // choice; Escape then closes the list unchanged, the keys back on the
    // button.
    ui.Key(&box, VK_DOWN);
    ui.RunUntilIdle();
    EXPECT_TRUE(box.GetDropWnd()->IsShown());
    EXPECT_EQ(List()->GetCurSel(), 1);
    ui.Key(&box, VK_ESCAPE);
    ui.RunUntilIdle();
    EXPECT_TRUE(Choices().empty());
    EXPECT_FALSE(box.GetDropWnd()->IsShown());
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_EQ(Text(), CString("Item 0"));
    EXPECT_EQ(GetFocus(), box.GetSafeHwnd());
}

// While the popup shows, its list has the keys wherever the focus is; every
// way of closing it but Return and a click on a row leaves the choice as it
// was and reports nothing.
TEST_F(ComBoxBtnTest, KeysMoveTheHighlightReturnChoosesAndEveryOtherWayClosesUnchanged)
{
    const char* const names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                                 "India", "Juliett", "Kilo", "Lima"};
    CNoteHost other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(500, 0, 600, 100), nullptr, 0));
    CNoteHost field;
    ASSERT_TRUE(field.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(200, 150, 260, 170), &host, 91));
    CButton elsewhere;
    ASSERT_TRUE(elsewhere.Create("key", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(280, 180, 340, 210), &host, 92));
    ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButtonRect, &host, kButtonId));
    box.SetBitmaps(kNormal, kHover);
    ASSERT_TRUE(box.CreateDropList(&host, kReportId));
    for (const char* n : names)
        box.AddString(n);
    box.EnableMouseMoveNotify(TRUE);
    ui.RunUntilIdle();
    // The rows the 130-pixel popup shows, less the one kept in view.
    const int page = 130 / 14 - 1;
    const POINT desktop{900, 650};
    using Step = std::function<void()>;
    const Step key = {};
    struct SCase {
        const char* name;
        std::vector<std::pair<UINT, char32_t>> keys;
        Step leave;  // after the keys; none: the last key closes it
        int chosen;  // -1: no report, the list back on the start
    };
    const SCase cases[] = {
        {"down, return", {{VK_DOWN, 0}, {VK_RETURN, 0}}, key, 2},
        {"up, up, return", {{VK_UP, 0}, {VK_UP, 0}, {VK_RETURN, 0}}, key, 0},
        {"down, escape (the list last chose another row)", {{VK_DOWN, 0}, {VK_ESCAPE, 0}}, key, -1},
        {"end, return", {{VK_END, 0}, {VK_RETURN, 0}}, key, 11},
        {"end, page up, return", {{VK_END, 0}, {VK_PRIOR, 0}, {VK_RETURN, 0}}, key, 11 - page},
        {"page down, return", {{VK_NEXT, 0}, {VK_RETURN, 0}}, key, 1 + page},
        {"home, return", {{VK_HOME, 0}, {VK_RETURN, 0}}, key, 0},
        {"a letter, return", {{'J', U'j'}, {VK_RETURN, 0}}, key, 9},
        {"return unmoved", {{VK_RETURN, 0}}, key, 1},
        {"a press on a key elsewhere in the window", {{VK_DOWN, 0}}, [&] { ui.Click(&elsewhere, CPoint(10, 10)); }, -1},
        {"a press on the desktop",
         {{VK_DOWN, 0}},
         [&] {
             UiPostMouse(host.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, desktop);
             UiPostMouse(host.m_hWnd, WM_LBUTTONUP, 0, desktop);
         },
         -1},
        {"the focus moving on", {{VK_DOWN, 0}}, [&] { field.SetFocus(); }, -1},
        {"another window taking the activation", {{VK_DOWN, 0}}, [&] { UiPostHostActivated(other.m_hWnd, TRUE); },
         -1},
        {"the program losing the activation", {{VK_DOWN, 0}}, [&] { UiPostHostActivated(host.m_hWnd, FALSE); }, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown and selected, whatever the list last reported as chosen.
        box.SetCurSel(1);
        host.SetActiveWindow();
        ui.Advance(1000);  // no double click with the last case's
        Open();
        host.notes.clear();
        for (const auto& [vk, ch] : c.keys)
            ui.Key(&box, vk, ch);
        ui.RunUntilIdle();
        if (c.leave) {
            EXPECT_TRUE(box.GetDropWnd()->IsShown());
            c.leave();
            ui.RunUntilIdle();
        }
        EXPECT_FALSE(box.GetDropWnd()->IsShown());
        EXPECT_FALSE(box.GetDropWnd()->IsWindowVisible());
        EXPECT_EQ(UiDropDownList(), nullptr);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        if (c.chosen >= 0) {
            EXPECT_EQ(Choices(), (std::vector<SNote>{{WM_DROP_CHOICE, kReportId, c.chosen}}));
            EXPECT_EQ(Text(), CString(names[c.chosen]));
        } else {
            EXPECT_TRUE(Choices().empty());
            EXPECT_EQ(Text(), CString("Bravo"));
        }
        EXPECT_EQ(box.GetCurSel(), c.chosen >= 0 ? c.chosen : 1);
        // The press that closed it went no further.
        EXPECT_EQ(host.Count(WM_COMMAND), 0);
        // The keys are the button's again (unless they were to go elsewhere).
        if (c.leave == nullptr || std::string(c.name).find("press") != std::string::npos) {
            EXPECT_EQ(GetFocus(), box.GetSafeHwnd());
        }
    }
    other.DestroyWindow();
}

TEST_F(ComBoxBtnTest, KeysStepOverHeaderRows)
{
    Make(0);
    CDropListBox* list = List();
    list->AddItem("Group 1", 1, RGB(255, 255, 0), 0);
    list->AddItem("a", 1, RGB(255, 255, 0), 0);
    list->AddItem("Group 2", 2, RGB(0, 255, 255), 0);
    list->AddItem("b", 2, RGB(0, 255, 255), 0);
    box.SetCurSel(1);
    Open();
    ui.Key(&box, VK_DOWN);
    ui.RunUntilIdle();
    EXPECT_EQ(list->GetCurSel(), 3);
    ui.Key(&box, VK_HOME);
    ui.RunUntilIdle();
    EXPECT_EQ(list->GetCurSel(), 1);
    ui.Key(&box, VK_UP);
    ui.Key(&box, VK_RETURN);
    ui.RunUntilIdle();
    EXPECT_EQ(Choices(), (std::vector<SNote>{{WM_DROP_CHOICE, kReportId, 1}}));
}

TEST_F(ComBoxBtnTest, TheListLosingTheFocusHidesThePopup)
{
    Make(3);
    Open();
    Move(&box, CPoint(5, 5));
    ASSERT_EQ(GetFocus(), List()->GetSafeHwnd());
    host.SetFocus();
    ui.RunUntilIdle();
    EXPECT_FALSE(box.GetDropWnd()->IsShown());
}

TEST_F(ComBoxBtnTest, WheelStepsAWholeNotchAtATime)
{
    struct {
        int start;
        std::vector<int> deltas;
        int index;
        size_t posts;
    } const cases[] = {
        {0, {120}, 0, 1},       // a notch up on the first item still reports
        {2, {60, 60}, 1, 1},    // two half notches are one step
        {2, {-120}, 3, 1},
        {4, {-120}, 4, 1},      // the last item stays
        {2, {-60, 120, 60}, 1, 1},  // the sum counts
        {2, {60}, 2, 0},        // half a notch only accumulates (last: the sum stays with the object)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Make(5);
        box.SetCurSel(c.start);
        box.SetFocus();  // the wheel goes to the focus
        host.notes.clear();
        for (int d : c.deltas) {
            ui.Wheel(&box, CPoint(5, 5), d);
            ui.RunUntilIdle();
        }
        EXPECT_EQ(box.GetCurSel(), c.index);
        ASSERT_EQ(Choices().size(), c.posts);
        if (c.posts) {
            EXPECT_EQ(Choices()[0], (SNote{WM_DROP_CHOICE, kReportId, c.index}));
        }
        box.DestroyWindow();
    }
}

TEST_F(ComBoxBtnTest, AnEmptyListOrAnIndexOutsideChangesNothing)
{
    Make(0);
    box.SetFocus();
    ui.Wheel(&box, CPoint(5, 5), -120);
    ui.Wheel(&box, CPoint(5, 5), 120);
    ui.RunUntilIdle();
    EXPECT_TRUE(Choices().empty());
    box.SetCurSel(0);
    EXPECT_EQ(box.GetCurSel(), -1);
    box.AddString("One");
    box.SetCurSel(0);
    box.SetCurSel(3);
    box.SetCurSel(-2);
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(Text(), CString("One"));
}

TEST_F(ComBoxBtnTest, DisabledShowsNullAndEnablingBringsTheTextBack)
{
    Make(3);
    box.EnableWindow(FALSE);
    box.SetCurSel(1);
    ui.RunUntilIdle();
    EXPECT_EQ(Text(), CString("NULL"));
    EXPECT_EQ(Px(box), cDisabled);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/drop_selector_null.png"));
    box.EnableWindow(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Text(), CString("Item 1"));
    EXPECT_EQ(Px(box), cNormal);
}

TEST_F(ComBoxBtnTest, TheOlderFormKeepsTheItemTextWhileDisabled)
{
    CComBoxBtn older(CComBoxBtn::OlderForm());
    ASSERT_TRUE(older.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kButtonRect, &host, kButtonId));
    older.SetNullWhenDisabled(TRUE);
    ASSERT_TRUE(older.CreateDropList(&host, kReportId));
    older.AddString("A");
    older.AddString("B");
    older.EnableWindow(FALSE);
    older.SetCurSel(1);
    ui.RunUntilIdle();
    CString t;
    older.GetWindowText(t);
    EXPECT_EQ(t, CString("B"));
    // The caption is drawn, in the older grey.
    EXPECT_GT(CountColour(&older, CRect(0, 0, kW, kH), 0x9B9B9B), 0);
}

TEST_F(ComBoxBtnTest, ListColoursAndTheHighlightUnderThePointer)
{
    Make(5);
    Open();
    CDropListBox* list = List();
    EXPECT_EQ(Px(*list, 2, 14 + 7), CDropListBox::kBackground);
    Move(list, CPoint(30, 14 + 7));
    EXPECT_EQ(Px(*list, 2, 14 + 7), CDropListBox::kHighlight);
    EXPECT_EQ(Px(*list, 2, 3 * 14 + 7), CDropListBox::kBackground);
    // Item text is white on the dark rows.
    EXPECT_GT(CountColour(list, CRect(0, 3 * 14, kW, 4 * 14), RGB(255, 255, 255)), 0);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/drop_selector.png"));
    EXPECT_TRUE(CUiHarness::SavePng(list, SCREENSHOT_DIR "/drop_selector_popup.png"));
}

TEST_F(ComBoxBtnTest, ThePopupGoesWithItsButton)
{
    Make(3);
    Open();
    const HWND popup = box.GetDropWnd()->GetSafeHwnd();
    ASSERT_TRUE(popup);
    box.DestroyWindow();
    ui.RunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_FALSE(box.GetDropWnd()->GetSafeHwnd());
}

TEST_F(ComBoxBtnTest, GroupsWithHeaders)
{
    Make(0);
    CDropListBox* list = List();
    EXPECT_EQ(list->AddItem("Group 1", 1, RGB(255, 255, 0), RGB(0, 0, 0)), 0);
    EXPECT_EQ(list->AddItem("a", 1, RGB(255, 255, 0), RGB(0, 0, 0)), 1);
    EXPECT_EQ(list->AddItem("b", 1, RGB(255, 255, 0), RGB(0, 0, 0)), 2);
    EXPECT_EQ(list->AddItem("Group 3", 3, 0, 0), -1);  // groups come in order
    EXPECT_EQ(list->AddItem("Group 2", 2, RGB(0, 255, 255), 0), 3);
    EXPECT_EQ(list->AddItem("c", 2, RGB(0, 255, 255), 0), 4);
    EXPECT_EQ(list->GetGroupCount(), 2);
    EXPECT_TRUE(list->Record(0)->header);
    EXPECT_FALSE(list->Record(1)->header);

    // Choosing a header is nothing.
    Open();
    host.notes.clear();
    Down(list, CPoint(30, 5));
    Up(list, CPoint(30, 5));
    EXPECT_TRUE(Choices().empty());
    EXPECT_TRUE(box.GetDropWnd()->IsShown());
    // The header's rule runs to the right of its text, in its colour.
    EXPECT_GT(CountColour(list, CRect(60, 0, kW, 14), RGB(255, 255, 0)), 5);
    EXPECT_TRUE(CUiHarness::SavePng(list, SCREENSHOT_DIR "/drop_selector_groups.png"));

    // Deleting a header takes its group; a plain row only itself.
    EXPECT_EQ(list->DeleteString(0), 1);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetGroupCount(), 1);
    EXPECT_EQ(list->DeleteString(1), 1);
    EXPECT_EQ(list->DeleteString(5), -1);
}

// ---- the plain drop-down button ----

// The selector and the plain button place their popups by one rule: the
// plain one is as wide as itself and opens above when below would pass the
// work area, as high as its rows.
TEST_F(ComBoxBtnTest, DropButtonPastTheWorkAreaOpensAboveItAsWideAsItself)
{
    CDropBtn drop;
    MakeDropButton(drop);
    ui.RunUntilIdle();
    CRect b;
    drop.GetWindowRect(&b);
    SetDesktopWorkArea(RECT{0, 0, 1024, b.bottom + 20});
    drop.ShowDropList();
    ui.RunUntilIdle();
    CRect p;
    drop.GetDropWnd()->GetWindowRect(&p);
    EXPECT_EQ(p.bottom, b.top);
    EXPECT_EQ(p.left, b.left);
    EXPECT_EQ(p.Width(), b.Width());
    EXPECT_EQ(p.Height(), 3 * drop.GetDropWnd()->GetListBox()->GetItemHeight(0));
    drop.DestroyWindow();
}

TEST_F(ComBoxBtnTest, DropButtonOpensWithTheFocusInItsListAndReportsAChoice)
{
    CDropBtn drop;
    MakeDropButton(drop);
    drop.SetCurSel(2);
    ui.RunUntilIdle();
    // Frame and fill in the default colours, the arrow in the text colour.
    EXPECT_EQ(Px(drop, 5, 3), CDropBtn::kNormalFill);
    EXPECT_EQ(Px(drop, 0, 5), RGB(0, 0, 0));
    EXPECT_GT(CountColour(&drop, CRect(95, 0, 120, 22), RGB(0, 0, 0)), 20);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/drop_button.png"));

    Down(&drop, CPoint(10, 10));
    Up(&drop, CPoint(10, 10));
    ASSERT_TRUE(drop.GetDropWnd()->IsShown());
    CDropListBox* list = drop.GetDropWnd()->GetListBox();
    EXPECT_EQ(GetFocus(), list->GetSafeHwnd());
    CRect p;
    drop.GetDropWnd()->GetWindowRect(&p);
    CRect b;
    drop.GetWindowRect(&b);
    EXPECT_EQ(p.top, b.bottom - 1);
    const int row = list->GetItemHeight(0);
    EXPECT_EQ(row, 15);
    EXPECT_EQ(list->GetTopIndex(), 0);  // a selection made before the popup had a size scrolls nothing
    Move(list, CPoint(20, row + 3));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(drop.GetDropWnd()->IsShown());
    Down(list, CPoint(20, row + 3));
    Up(list, CPoint(20, row + 3));
    EXPECT_EQ(Choices(), (std::vector<SNote>{{WM_DROP_CHOICE, 1015, 1}}));
    CString t;
    drop.GetWindowText(t);
    EXPECT_EQ(t, CString("Bessel"));
}

// ---- the list box itself ----

TEST_F(ComBoxBtnTest, ListBoxReportsOnReleaseAndKeysButNeverOnSetCurSel)
{
    CListBox lb;
    ASSERT_TRUE(lb.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                          CRect(10, 100, 110, 160), &host, 55));
    for (int i = 0; i < 8; ++i)
        lb.AddString("x");
    lb.SetItemHeight(0, 15);
    ui.RunUntilIdle();
    auto changes = [&] {
        int n = 0;
        for (const SNote& s : host.notes)
            n += s.message == WM_COMMAND && s.wParam == MAKEWPARAM(55, LBN_SELCHANGE);
        return n;
    };
    lb.SetCurSel(6);  // scrolled into view, not reported
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(lb.GetTopIndex(), 3);
    lb.SetTopIndex(0);
    Down(&lb, CPoint(20, 20));
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(lb.GetCurSel(), 1);
    Up(&lb, CPoint(20, 20));
    EXPECT_EQ(changes(), 1);
    Down(&lb, CPoint(20, 20));
    Up(&lb, CPoint(20, 20));
    EXPECT_EQ(changes(), 2);  // the row already selected
    ui.Key(&lb, VK_DOWN);
    ui.RunUntilIdle();
    EXPECT_EQ(changes(), 3);
    EXPECT_EQ(lb.GetCurSel(), 2);
    CRect r;
    EXPECT_EQ(lb.GetItemRect(2, &r), 0);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(lb.DeleteString(0), 7);
    EXPECT_EQ(lb.GetCurSel(), 1);
    EXPECT_EQ(lb.DeleteString(9), LB_ERR);
    EXPECT_EQ(lb.InsertString(20, "y"), LB_ERR);
}

}  // namespace

}  // namespace com_box_btn_test
