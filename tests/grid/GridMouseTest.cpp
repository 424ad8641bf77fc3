// The grid's mouse: left and right presses, double clicks, the wheel,
// header presses that sort, the preset menu and the command every release
// posts to the owner.
#include <string>

#include "GridFixture.h"
#include "grid/InPlaceEdit.h"
#include "model/SharedTexts.h"
#include "platform/ui/UiApi.h"

namespace {

// An owner that notes the grid's notices, the commands that reach it and
// every popup menu opened for it.
class CMouseOwner : public CNoticeOwner {
public:
    // Pairs of (wParam, lParam) in order of arrival. The tests read the control or command id from
    // the first and the sender's window handle from the second.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    int menusOpened = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Nothing is passed on to the base class, so a command is noted here and goes no further.
        // TRUE reports it as handled.
        commands.emplace_back(wParam, lParam);
        return TRUE;
    }

protected:
    LRESULT OnEnterMenu(WPARAM, LPARAM)
    {
        // Counts openings since the last reset. Make does not clear it, so a test that loops over
        // cases with menus has to set it back itself.
        ++menusOpened;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Chained to CNoticeOwner, so messages not mapped here still reach the map that belongs to the
// base class.
BEGIN_MESSAGE_MAP(CMouseOwner, CNoticeOwner)
    ON_MESSAGE(WM_ENTERMENULOOP, &CMouseOwner::OnEnterMenu)
END_MESSAGE_MAP()

constexpr UINT kGridId = 77;
// Make gives these sizes to the grid and CentreOf computes with them; a change to one without the
// other would send presses to the wrong cells.
constexpr int kMouseRowHeight = 20;
constexpr int kMouseColWidth = 60;

// The middle of a cell in the grid's client coordinates: CentreOf(4, 2) is x = 2 * 60 + 30 = 150,
// y = 4 * 20 + 10 = 90. No scroll offset is added, so it holds while the grid stands at its top
// left.
CPoint CentreOf(int row, int col)
{
    return CPoint(col * kMouseColWidth + kMouseColWidth / 2, row * kMouseRowHeight + kMouseRowHeight / 2);
}

// Drops the map's keys and keeps the positions in the map's order. The comparisons made with the
// result depend on that order.
std::vector<CGridCellPos> Selected(const CGridCtrl& g)
{
    std::vector<CGridCellPos> cells;
    for (const auto& [key, pos] : g.GetSelectedCells())
        cells.push_back(pos);
    return cells;
}

// Both ends are included, and cells run row by row, the order in which Selected is expected to
// give them. Block(2, 1, 4, 3) gives nine cells, from (2,1) to (4,3).
std::vector<CGridCellPos> Block(int minRow, int minCol, int maxRow, int maxCol)
{
    std::vector<CGridCellPos> cells;
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col)
            cells.emplace_back(row, col);
    return cells;
}

// Positions are compared as text so that a failed check prints readable cells. "(-1,-1)" stands
// for no cell.
std::string Text(const CGridCellPos& p)
{
    return "(" + std::to_string(p.row) + "," + std::to_string(p.col) + ")";
}

// An empty list gives an empty string, so "nothing selected" compares like any other case. The
// same cells in another order compare as different.
std::string Texts(const std::vector<CGridCellPos>& cells)
{
    std::string s;
    for (const CGridCellPos& p : cells)
        s += Text(p);
    return s;
}

// Looks through the direct children for the cell editor, told apart by its C++ type. Null means
// that no editor is open.
CInPlaceEdit* EditorOf(CWnd& grid)
{
    for (CWnd* c = grid.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* edit = dynamic_cast<CInPlaceEdit*>(c))
            return edit;
    return nullptr;
}

class CGridMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        // Lies outside the 300 x 200 grid that Make creates, and serves as another window that can
        // hold the keyboard focus.
        ASSERT_TRUE(other.Create("EDIT", "", WS_CHILD | WS_VISIBLE, CRect(400, 250, 480, 280), &page, 5));
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        // Put back before anything else, so a test that switched the language cannot affect the
        // ones after it, even if the page was never created.
        g_chineseUi = savedLanguage;
        if (page.m_hWnd)
            page.DestroyWindow();
    }
    // The grid as page's child with rows 20 and columns 60 pixels, texts
    // "r<row>c<col>", the keyboard focus and nothing noted yet.
    void Make(CGridCtrl& g, BOOL editable = TRUE)
    {
        // A failed ASSERT leaves Make but not the test that called it; the test would go on with a
        // grid that has no window.
        ASSERT_TRUE(g.Create(CRect(0, 0, 300, 200), &page, kGridId, WS_CHILD | WS_VISIBLE));
        for (int row = 0; row < g.GetRowCount(); ++row) {
            g.SetRowHeight(row, kMouseRowHeight);
            for (int col = 0; col < g.GetColumnCount(); ++col)
                g.SetItemText(row, col, ("r" + std::to_string(row) + "c" + std::to_string(col)).c_str());
        }
        for (int col = 0; col < g.GetColumnCount(); ++col)
            g.SetColumnWidth(col, kMouseColWidth);
        g.SetEditable(editable);
        g.SyncScrollBars();
        g.SetFocus();
        // The queue is emptied before the notes are cleared. The other way round, messages left
        // over from the set-up would be counted as results of the test's own input.
        h.RunUntilIdle();
        page.notices.clear();
        page.commands.clear();
    }
    // A press and release of a button, with Shift or Ctrl held (MK_SHIFT,
    // MK_CONTROL), long enough after the last one not to make a double click.
    void Press(CGridCtrl& g, CPoint at, UINT down = WM_LBUTTONDOWN, WPARAM modifier = 0)
    {
        h.Advance(1000);
        h.MouseDown(&g, at, down, (down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON) | modifier);
        if (down == WM_RBUTTONDOWN)
            h.Key(&g, VK_ESCAPE);  // closes the menu if one opens
        // The button's own flag is left out here, because at the release that button is no longer
        // down; a held Shift or Ctrl still is.
        h.MouseUp(&g, at, down == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, modifier);
        h.RunUntilIdle();
    }
    // The clock is not advanced between the two clicks, unlike in Press, so the second one counts
    // as a double click.
    void DoubleClick(CGridCtrl& g, CPoint at)
    {
        h.Click(&g, at);
        h.Click(&g, at);
        h.RunUntilIdle();
    }

    // Declared before the windows, so it is built first and destroyed last, after page and other.
    CUiHarness h;
    CMouseOwner page;
    CWnd other;
    // Read when the fixture is built, before the test body can change the global.
    int savedLanguage = g_chineseUi;
};

} // namespace

TEST_F(CGridMouseTest, LeftPressesFocusAndSelectAsTheTableSays)
{
    struct SCase {
        const char* name;
        int cols;
        CGridCellPos before;  // focus and selection before the press (none: -1)
        CPoint at;
        WPARAM modifier;
        CGridCellPos focus;
        std::vector<CGridCellPos> selected;
        bool commandPosted;
    };
    // CPoint(280, 190) is inside the 300 x 200 grid but past its cells: four columns end at x =
    // 240 and eight rows at y = 160. The one-column case shows that with no column 1 to stand in,
    // a press on column 0 changes nothing and posts no command.
    const SCase cases[] = {
        {"a normal cell", 4, {-1, -1}, CentreOf(4, 2), 0, {4, 2}, {{4, 2}}, true},
        {"row 0 changes nothing", 4, {2, 2}, CentreOf(0, 2), 0, {2, 2}, {{2, 2}}, true},
        {"row 0's heading changes nothing", 4, {2, 2}, CentreOf(0, 0), 0, {2, 2}, {{2, 2}}, true},
        {"column 0 acts as column 1", 4, {-1, -1}, CentreOf(3, 0), 0, {3, 1}, {{3, 1}}, true},
        {"column 0 of a one-column grid", 1, {2, 0}, CentreOf(3, 0), 0, {2, 0}, {{2, 0}}, false},
        {"outside the cells", 4, {2, 2}, CPoint(280, 190), 0, {2, 2}, {{2, 2}}, false},
        {"shift selects from the focus", 4, {2, 1}, CentreOf(4, 3), MK_SHIFT, {4, 3}, Block(2, 1, 4, 3), true},
        {"ctrl keeps the selection", 4, {2, 1}, CentreOf(4, 3), MK_CONTROL, {4, 3}, {{2, 1}, {4, 3}}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A one-column grid gets no fixed column, which would otherwise take up its sole column.
        CGridCtrl g(8, c.cols, 1, c.cols > 1 ? 1 : 0);
        Make(g);
        // A before of (-1,-1) is not valid, so such a case starts with the focus and selection
        // that Make leaves.
        if (g.IsValid(c.before)) {
            g.SetFocusCell(c.before);
            g.SetSelection(c.before.row, c.before.col, c.before.row, c.before.col);
        }
        Press(g, c.at, WM_LBUTTONDOWN, c.modifier);
        EXPECT_EQ(Text(g.GetFocusCell()), Text(c.focus));
        EXPECT_EQ(Texts(Selected(g)), Texts(c.selected));
        EXPECT_EQ(page.menusOpened, 0);
        EXPECT_EQ(g.m_nMouseMode, MOUSE_IDLE);
        if (c.commandPosted) {
            ASSERT_EQ(page.commands.size(), 1u);
            // The grid's id is in the low word with a notification code of 0 in the high word, as
            // a control's WM_COMMAND carries them.
            EXPECT_EQ(page.commands[0].first, MAKEWPARAM(kGridId, 0));
            EXPECT_EQ(page.commands[0].second, reinterpret_cast<LPARAM>(g.m_hWnd));
        } else {
            EXPECT_TRUE(page.commands.empty());
        }
        ExpectConsistent(g, c.name);
        if (std::string(c.name) == "shift selects from the focus")
            CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/grid_shift_click.png").c_str());
        // Destroyed inside the loop, since page lives on and the next case creates another child
        // with the same id.
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, APressKeepsTheCellsOwnMarks)
{
    struct SCase {
        const char* name;
        BOOL editable;
        UINT before;
    };
    const SCase cases[] = {
        {"read-only and modified, editable grid", TRUE, GRIDCELL_READONLY | GRIDCELL_MODIFIED},
        {"read-only under a drag, list grid", FALSE, GRIDCELL_READONLY | GRIDCELL_DROPHILITED},
        {"plain", TRUE, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl g(6, 3, 1, 1);
        Make(g, c.editable);
        g.SetItemState(3, 2, c.before);
        Press(g, CentreOf(3, 2));
        // The press drops the drag highlight, keeps the other marks and adds the selection:
        // READONLY | DROPHILITED becomes READONLY | SELECTED.
        const UINT kept = c.before & ~GRIDCELL_DROPHILITED;
        EXPECT_EQ(g.GetItemState(3, 2), kept | GRIDCELL_SELECTED);
        // A cell can be edited when the grid allows it and the cell is not read-only, so of the
        // three cases just the plain one is editable.
        EXPECT_EQ(g.IsCellEditable(3, 2), c.editable && !(c.before & GRIDCELL_READONLY));
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, RightPressesSelectRowsAndOpenTheMenu)
{
    struct SCase {
        const char* name;
        int cols;
        CGridCellPos focus;  // before the press
        CPoint at;
        WPARAM modifier;
        bool menu;
        CGridCellPos rightClickCell;
        CGridCellPos focusAfter;
        std::vector<CGridCellPos> selected;
    };
    // A right press on a cell other than the focus cell clears the focus and selects the whole row
    // without its fixed column: row 3 gives columns 1 to 3. With Shift the rows from the focus on
    // are taken, here 2 to 5. A press on the focus cell itself changes neither focus nor
    // selection.
    const SCase cases[] = {
        {"row 0: no menu", 4, {2, 2}, CentreOf(0, 2), 0, false, {-1, -1}, {2, 2}, {{2, 2}}},
        {"outside the cells: no menu", 4, {2, 2}, CPoint(280, 190), 0, false, {-1, -1}, {2, 2}, {{2, 2}}},
        {"one-column grid, column 0", 1, {-1, -1}, CentreOf(3, 0), 0, true, {3, 0}, {-1, -1}, {{3, 0}}},
        {"column 0 of row 3", 4, {-1, -1}, CentreOf(3, 0), 0, true, {3, 0}, {-1, -1}, Block(3, 1, 3, 3)},
        {"another row", 4, {2, 2}, CentreOf(5, 2), 0, true, {5, 2}, {-1, -1}, Block(5, 1, 5, 3)},
        {"another row with shift", 4, {2, 2}, CentreOf(5, 2), MK_SHIFT, true, {5, 2}, {-1, -1}, Block(2, 1, 5, 3)},
        {"the focus cell keeps the selection", 4, {2, 2}, CentreOf(2, 2), 0, true, {2, 2}, {2, 2}, {{2, 2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl g(8, c.cols, 1, c.cols > 1 ? 1 : 0);
        Make(g);
        EXPECT_EQ(Text(g.GetRightClickCell()), Text(CGridCellPos(-1, -1)));
        if (g.IsValid(c.focus)) {
            g.SetFocusCell(c.focus);
            g.SetSelection(c.focus.row, c.focus.col, c.focus.row, c.focus.col);
        } else {
            g.SetSelection(3, 0, 3, 0);  // something for the press to replace
        }
        page.menusOpened = 0;
        Press(g, c.at, WM_RBUTTONDOWN, c.modifier);
        EXPECT_EQ(page.menusOpened, c.menu ? 1 : 0);
        EXPECT_EQ(Text(g.GetRightClickCell()), Text(c.rightClickCell));
        EXPECT_EQ(Text(g.GetFocusCell()), Text(c.focusAfter));
        EXPECT_EQ(Texts(Selected(g)), Texts(c.selected));
        // Unlike a left press, a right press posts no command of its own, and leaving the menu
        // with Escape sends none either.
        EXPECT_TRUE(page.commands.empty());
        ExpectConsistent(g, c.name);
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, TheMenusChoiceReachesTheParent)
{
    CGridCtrl g(8, 2, 1, 1);
    Make(g, FALSE);
    // The first Down lands on the first entry, so the number of Downs is the entry's place in the
    // menu.
    const struct {
        int downs;
        UINT command;
    } picks[] = {{1, ID_GRID_LOAD_PRESET}, {2, ID_GRID_SAVE_PRESET_AS}, {3, ID_GRID_DELETE_PRESET}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.command);
        page.commands.clear();
        // Press is not used here, because its Escape would close the menu before an entry could be
        // chosen.
        h.Advance(1000);
        h.MouseDown(&g, CentreOf(4, 1), WM_RBUTTONDOWN, MK_RBUTTON);
        for (int i = 0; i < pick.downs; ++i)
            h.Key(&g, VK_DOWN);
        h.Key(&g, VK_RETURN);
        h.MouseUp(&g, CentreOf(4, 1), WM_RBUTTONUP);
        h.RunUntilIdle();
        ASSERT_EQ(page.commands.size(), 1u);
        EXPECT_EQ(page.commands[0].first, MAKEWPARAM(pick.command, 0));
        // The pressed cell is still known after the menu has closed and the command has arrived,
        // so the owner can tell which row was meant.
        EXPECT_EQ(Text(g.GetRightClickCell()), Text(CGridCellPos(4, 1)));
    }
}

TEST_F(CGridMouseTest, TheLanguageSwitchRetitlesOnlyTheDeleteEntry)
{
    struct SCase {
        int madeIn;
        int shownIn;
        const char* load;
        const char* saveAs;
        const char* del;
    };
    // The load and save titles stay in the language the grid was made in, while the delete title
    // follows the language in force when the menu opens.
    const SCase cases[] = {
        {0, 1, "Load Machine Preset(&E)", "Save As Machine Preset(&I)", "删除 机器预置场景(&D)"},
        {1, 0, "加载 机器预置场景(&E)", "另存为 机器预置场景(&I)", "Delete Machine Preset(&D)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.madeIn);
        // Set before the grid is constructed, so that all of its set-up runs in the first
        // language; the switch comes after Make and before the press.
        g_chineseUi = c.madeIn;
        CGridCtrl g(8, 2, 1, 1);
        Make(g, FALSE);
        g_chineseUi = c.shownIn;
        Press(g, CentreOf(2, 1), WM_RBUTTONDOWN);
        ASSERT_EQ(page.menusOpened, 1);
        page.menusOpened = 0;
        CString load, saveAs, del;
        g.GetPopupMenu().GetMenuString(ID_GRID_LOAD_PRESET, load, MF_BYCOMMAND);
        g.GetPopupMenu().GetMenuString(ID_GRID_SAVE_PRESET_AS, saveAs, MF_BYCOMMAND);
        g.GetPopupMenu().GetMenuString(ID_GRID_DELETE_PRESET, del, MF_BYCOMMAND);
        EXPECT_EQ(load, CString(c.load));
        EXPECT_EQ(saveAs, CString(c.saveAs));
        EXPECT_EQ(del, CString(c.del));
        // Looked up by position: the new title must leave the delete entry third, with its id
        // unchanged.
        EXPECT_EQ(g.GetPopupMenu().GetMenuItemID(2), ID_GRID_DELETE_PRESET);
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, ThePresetListsDoubleClickTellsTheOwner)
{
    struct SCase {
        const char* name;
        CPoint at;
        bool notified;
        CGridCellPos cell;   // of the notice
        CGridCellPos focus;  // after
    };
    // The notice names the cell that was hit, while the focus moves to the first column that is
    // not fixed: a double click on (3,0) reports (3,0) but focuses (3,1).
    const SCase cases[] = {
        {"the number column", CentreOf(3, 0), true, {3, 0}, {3, 1}},
        {"the name column", CentreOf(5, 1), true, {5, 1}, {5, 1}},
        {"the heading row", CentreOf(0, 1), false, {}, {-1, -1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl g(7, 2, 1, 1);
        Make(g, FALSE);
        g.SetSingleRowSelection(TRUE);
        DoubleClick(g, c.at);
        // The clicks may raise other notices too, so the double-click ones are picked out before
        // they are counted.
        std::vector<CNoticeOwner::SNotice> dbl;
        for (const auto& n : page.notices)
            if (n.code == GRIDN_DBLCLK)
                dbl.push_back(n);
        if (c.notified) {
            ASSERT_EQ(dbl.size(), 1u);
            EXPECT_EQ(Text(CGridCellPos(dbl[0].row, dbl[0].col)), Text(c.cell));
            EXPECT_EQ(dbl[0].id, kGridId);
        } else {
            EXPECT_TRUE(dbl.empty());
        }
        EXPECT_EQ(EditorOf(g), nullptr);
        for (const auto& n : page.notices)
            EXPECT_NE(n.code, GRIDN_BEGINEDIT);
        EXPECT_EQ(Text(g.GetFocusCell()), Text(c.focus));
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, AnEditableGridsDoubleClickOpensTheEditorAtTheRelease)
{
    CGridCtrl g(7, 3, 1, 1);
    Make(g);
    h.Click(&g, CentreOf(4, 2));
    // The second press of the double click, held down so that the state between press and release
    // can be checked.
    h.MouseDown(&g, CentreOf(4, 2));
    h.RunUntilIdle();
    EXPECT_EQ(EditorOf(g), nullptr);
    EXPECT_EQ(g.m_nMouseMode, MOUSE_EDIT_ON_RELEASE);
    h.MouseUp(&g, CentreOf(4, 2));
    h.RunUntilIdle();
    CInPlaceEdit* edit = EditorOf(g);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->m_nRow, 4);
    EXPECT_EQ(edit->m_nColumn, 2);
    // Started by the mouse: the caret after the text, the arrows stay in it.
    EXPECT_FALSE(edit->m_bExitOnArrows);
    // Started at -1, a value no caret position has, so a GetSel that filled in nothing would fail
    // the checks. The text "r4c2" has four characters, so a caret after it with nothing selected
    // is 4 to 4.
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(page.Codes().back(), GRIDN_BEGINEDIT);
    EXPECT_EQ(g.m_nMouseMode, MOUSE_IDLE);
    g.DestroyWindow();
}

TEST_F(CGridMouseTest, TheWheelPostsScrollSteps)
{
    struct SCase {
        int lines;
        int delta;
        UINT code;
        size_t count;
    };
    // Steps are delta times lines over 120, with the fraction dropped: -40 at 3 lines gives 1
    // step, 60 at 1 line gives none. Lines of -1 means whole pages, one for each 120, so 360 gives
    // 3. A positive delta scrolls up.
    const SCase cases[] = {
        {3, -120, SB_LINEDOWN, 3}, {-1, -120, SB_PAGEDOWN, 1}, {1, 60, SB_LINEUP, 0},
        {1, 240, SB_LINEUP, 2},    {-1, 360, SB_PAGEUP, 3},    {3, -40, SB_LINEDOWN, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, delta " + std::to_string(c.delta));
        CScrollNotingGrid g(30, 3, 1, 1);
        Make(g);
        g.m_nWheelLines = c.lines;
        // Cleared after Make, so that steps noted during the set-up do not count.
        g.steps.clear();
        h.Wheel(&g, CentreOf(3, 1), c.delta);
        h.RunUntilIdle();
        // One equal entry per step; a count of 0 makes an empty list, which requires that no
        // scroll message came at all.
        const std::vector<std::pair<UINT, UINT>> expected(c.count, {WM_VSCROLL, c.code});
        EXPECT_EQ(g.steps, expected);
        g.DestroyWindow();
    }
}

TEST_F(CGridMouseTest, HeaderPressesSortAListByColumn)
{
    // Two heading rows and four body rows, 2 to 5, which are the ones the sort may move.
    CGridCtrl g(6, 3, 2, 1);
    Make(g);
    g.m_bListMode = TRUE;
    const char* names[] = {"delta", "alpha", "charlie", "bravo"};
    const char* codes[] = {"2", "4", "1", "3"};
    for (int i = 0; i < 4; ++i) {
        g.SetItemText(i + 2, 1, names[i]);
        g.SetItemText(i + 2, 2, codes[i]);
    }
    // Puts a space after the last text as well, which is why the expected strings end in one.
    auto column = [&](int col) {
        std::string s;
        for (int row = 2; row < 6; ++row)
            s += std::string(g.GetItemText(row, col).GetString()) + " ";
        return s;
    };
    struct SStep {
        const char* name;
        CGridCellPos at;
        std::string names;
        int sortColumn;
        BOOL ascending;
    };
    // The steps build on each other in one grid, so their order matters. Codes travel with their
    // names: by code 1, 2, 3, 4 the names read charlie, delta, bravo, alpha. Of the two heading
    // rows, the lower one sorts.
    const SStep steps[] = {
        {"row 0 sorts nothing", {0, 1}, "delta alpha charlie bravo ", -1, TRUE},
        {"first press ascending", {1, 1}, "alpha bravo charlie delta ", 1, TRUE},
        {"second press descending", {1, 1}, "delta charlie bravo alpha ", 1, FALSE},
        {"another column ascending", {1, 2}, "charlie delta bravo alpha ", 2, TRUE},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.name);
        // Press lets a second pass first, so the repeated press on the same heading is a new
        // single press and not a double click.
        Press(g, CentreOf(s.at.row, s.at.col));
        EXPECT_EQ(column(1), s.names);
        EXPECT_EQ(g.m_nSortColumn, s.sortColumn);
        EXPECT_EQ(g.m_bSortAscending, s.ascending);
        ExpectConsistent(g, s.name);
    }
    // Loading a system cursor gives the same shared handle each time, so the handles can be
    // compared directly.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(CGridMouseTest, WithDragAndDropAPressOnTheFocusedGridClears)
{
    struct SCase {
        const char* name;
        bool gridHadFocus;
        CGridCellPos focus;
        std::vector<CGridCellPos> selected;
    };
    // With drag and drop on, a press on an unselected cell of a grid that already has the keyboard
    // focus clears the focus cell and selection. If the press has to bring the focus to the grid
    // first, it selects the cell as usual.
    const SCase cases[] = {
        {"the grid had the focus", true, {-1, -1}, {}},
        {"another window had it", false, {3, 2}, {{3, 2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl g(7, 3, 1, 1);
        Make(g);
        g.m_bDragDrop = TRUE;
        g.SetFocusCell(5, 1);
        g.SetSelection(5, 1, 5, 1);
        // Moves the keyboard focus away after the cell was set, so the grid enters the press with
        // (5,1) still selected.
        if (!c.gridHadFocus)
            other.SetFocus();
        h.RunUntilIdle();
        Press(g, CentreOf(3, 2));
        EXPECT_EQ(Text(g.GetFocusCell()), Text(c.focus));
        EXPECT_EQ(Texts(Selected(g)), Texts(c.selected));
        // The command is posted in both cases, whether the press cleared the selection or made a
        // new one.
        EXPECT_EQ(page.commands.size(), 1u);
        g.DestroyWindow();
    }
}
