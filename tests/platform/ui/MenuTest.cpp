// Popup menus: building them, states, and choosing by keys and by mouse.
#include <gmock/gmock.h>

#include "platform/ui/Menu.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

// Drives popup menus with input that is queued beforehand: a test sends keys or mouse events
// through the harness, then calls TrackPopupMenu, which consumes them and returns once an item is
// chosen or the menu is dismissed. Queueing after the call would come too late, since the call
// does not return until the menu ends. The owner window turns the menu's messages and commands
// into strings, so a test can compare their order. The fixture builds the same five items for each
// test, the last of them opening a submenu.
class COwner : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    std::vector<std::string> events;

protected:
    void OnRange(UINT id) { events.push_back("command " + std::to_string(id)); }
    LRESULT OnInitPopup(WPARAM, LPARAM lParam)
    {
        // The low word is the popup's position in the menu that opens it; the tracked menu itself
        // reports 0.
        events.push_back("init " + std::to_string(LOWORD(static_cast<WPARAM>(lParam))));
        return 0;
    }
    LRESULT OnEnter(WPARAM, LPARAM)
    {
        events.push_back("enter");
        return 0;
    }
    LRESULT OnExit(WPARAM, LPARAM)
    {
        events.push_back("exit");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwner, CTestWnd)
    ON_COMMAND_RANGE(100, 299, &COwner::OnRange)
    ON_MESSAGE(WM_INITMENUPOPUP, &COwner::OnInitPopup)
    ON_MESSAGE(WM_ENTERMENULOOP, &COwner::OnEnter)
    ON_MESSAGE(WM_EXITMENULOOP, &COwner::OnExit)
END_MESSAGE_MAP()

class CUiMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 300, 200)));
        owner.m_logPaint = false;
        ui.RunUntilIdle();
        owner.SetFocus();
        ASSERT_TRUE(sub.CreatePopupMenu());
        sub.AppendMenu(MF_STRING, 201, "Sub &one");
        sub.AppendMenu(MF_STRING, 202, "Sub &two");
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 101, "&First\tCtrl+F");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 102, "&Grey");
        menu.AppendMenu(MF_STRING, 103, "&Third");
        // Detach makes sub give up its handle, so the submenu now belongs to menu and is not
        // destroyed a second time with sub.
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "&More");
        owner.events.clear();
    }
    void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT k : keys)
            ui.Key(&owner, k);
    }

    CUiHarness ui;
    Log log;
    COwner owner{"owner", &log};
    CMenu menu, sub;
};

TEST_F(CUiMenuTest, StatesAndStrings)
{
    EXPECT_EQ(menu.GetMenuItemCount(), 5u);
    EXPECT_EQ(menu.GetMenuItemID(0), 101u);
    // A separator has id 0, while an item that opens a popup has no command id and answers -1.
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(menu.GetMenuItemID(4), static_cast<UINT>(-1));
    // CheckMenuItem and EnableMenuItem answer with the state before the call, or -1 when no item
    // has the id.
    EXPECT_EQ(menu.CheckMenuItem(103, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(menu.GetMenuState(103, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(menu.EnableMenuItem(102, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    // Ids are found inside popups too.
    EXPECT_EQ(menu.CheckMenuItem(202, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    CString s;
    menu.GetMenuString(4, s, MF_BYPOSITION);
    EXPECT_EQ(s, CString("&More"));
    ASSERT_NE(menu.GetSubMenu(4), nullptr);
    EXPECT_EQ(menu.GetSubMenu(4)->GetMenuItemID(1), 202u);
    EXPECT_EQ(menu.CheckMenuItem(999, MF_CHECKED), static_cast<UINT>(-1));
}

TEST_F(CUiMenuTest, KeysChooseSkippingSeparatorsAndOpenSubmenus)
{
    // The separator takes no step, but the greyed item does, so Third needs three presses.
    Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // First, Grey, Third
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 103);
    EXPECT_THAT(owner.events, ElementsAre("enter", "init 0", "exit"));

    // With nothing selected, Up wraps to the last item. Right opens its submenu on the first
    // entry, so one Down reaches 202.
    Keys({VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN});  // the last item opens, second sub item
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 202);

    Keys({VK_DOWN, VK_ESCAPE});
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);

    // A mnemonic, and the command goes to the owner as WM_COMMAND.
    owner.events.clear();
    ui.Key(&owner, 'T', U't');
    // Without TPM_RETURNCMD the result tells success, not the id; the command reaches the owner
    // after the loop's exit.
    EXPECT_TRUE(menu.TrackPopupMenu(0, 50, 50, &owner));
    ui.RunUntilIdle();
    EXPECT_THAT(owner.events, ElementsAre("enter", "init 0", "exit", "command 103"));
    ui.RunUntilIdle();
}

TEST_F(CUiMenuTest, MouseChoosesAndAClickOutsideDismisses)
{
    // The first item lies just below the popup's top edge.
    ui.MouseMove(&owner, CPoint(70, 57));
    ui.MouseDown(&owner, CPoint(70, 57));
    ui.MouseUp(&owner, CPoint(70, 57));
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 101);

    // An x of 5 is left of the popup's corner at 50, so the click misses it whatever its size.
    ui.MouseDown(&owner, CPoint(5, 190));
    ui.MouseUp(&owner, CPoint(5, 190));
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &owner), 0);
    ui.RunUntilIdle();
}

}  // namespace
