// The grid's keys, focus notices, selection and command states, and the
// in-place editor's report coming back into the grid.
#include <algorithm>

#include "GridFixture.h"
#include "grid/InPlaceEdit.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/UiApi.h"

namespace {

// A grid that notes its scroll steps (and still scrolls) and the keys it
// leaves to the default window procedure.
class CKeyGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Each entry is written before the base class scrolls, so the order is that in which the
    // handlers were entered. The message tells the two bars apart, since their codes share the
    // same small numbers.
    std::vector<std::pair<UINT, UINT>> steps;  // (message, code)
    std::vector<UINT> passedOn;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) override
    {
        steps.emplace_back(WM_HSCROLL, nSBCode);
        CGridCtrl::OnHScroll(nSBCode, nPos, pBar);
    }
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) override
    {
        steps.emplace_back(WM_VSCROLL, nSBCode);
        CGridCtrl::OnVScroll(nSBCode, nPos, pBar);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Other messages carry something else in wParam, such as a character instead of a virtual
        // key, so only key-down messages are noted.
        if (message == WM_KEYDOWN)
            passedOn.push_back(static_cast<UINT>(wParam));
        return CGridCtrl::DefWindowProc(message, wParam, lParam);
    }
};

// The tests feed input through h, let the queue run dry, and then read the grid itself and the
// notices its parent page collected. A test that checks notices usually clears page.notices right
// before the step it is about, because setting up the focus cell sends notices too.
class CGridKeysTest : public CGridWindowTest {
protected:
    // A 7 x 3 grid with one fixed row and column, rows 20 and columns 60
    // pixels, in a window of the given client size.
    void MakeSmall(CKeyGrid& g, int width = 300, int height = 200)
    {
        // At the default size everything fits: 7 rows of 20 make 140 of 200 pixels and 3 columns
        // of 60 make 180 of 300, so nothing can scroll. Tests about scrolling pass a smaller
        // window or use more rows.
        Make(g, width, height);
        for (int row = 0; row < g.GetRowCount(); ++row)
            g.SetRowHeight(row, 20);
        for (int col = 0; col < g.GetColumnCount(); ++col)
            g.SetColumnWidth(col, 60);
        // The scroll ranges depend on the row and column sizes, so they are brought up to date
        // only after all sizes are set.
        g.SyncScrollBars();
        g.SetFocus();
        h.RunUntilIdle();
    }
    // A key as the user presses it, with Shift or Ctrl held around it.
    void Press(CWnd* w, UINT vk, UINT modifier = 0, char32_t text = 0)
    {
        // The modifier goes down before the key and up after it, so the grid finds it held while
        // it handles the key. Zero means no modifier.
        if (modifier)
            h.KeyDown(w, modifier);
        h.Key(w, vk, text);
        if (modifier)
            h.KeyUp(w, modifier);
        // Work that the key only queued, such as opening or closing an editor, has to be done
        // before the caller checks anything.
        h.RunUntilIdle();
    }
};

// Walks the direct children and counts only in-place editors, so other child windows do not
// matter. A count, unlike a yes or no, also shows an old editor left behind beside a new one.
int EditorsOf(CWnd& grid)
{
    int count = 0;
    for (CWnd* c = grid.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CInPlaceEdit*>(c))
            ++count;
    return count;
}

class CUiState : public CCmdUI {};

// A clipboard that holds no text.
class CEmptyClipboard : public IClipboard {
public:
    CString GetText() override { return CString(); }
    // Drops the text, so this clipboard stays empty even if something is copied while it is
    // installed.
    void SetText(const CString&) override {}
    BOOL HasText() override { return FALSE; }
};

} // namespace

// Normal cells are rows 1 to 6 and columns 1 to 2. Up and Down wrap within the column, Left and
// Right stop at the edge, and Tab runs in reading order: from (2,2) to (3,1), and from (6,2) back
// to (1,1). Shift+Tab does not wrap: at (1,1) it stays and the key is passed on.
TEST_F(CGridKeysTest, KeysMoveTheFocusAsTheTableSays)
{
    struct SCase {
        const char* name;
        CGridCellPos from;
        UINT vk;
        UINT modifier;
        CGridCellPos to;
        // Staying in place and passing the key on are separate things: Right on the last column
        // does not move, yet the grid still uses the key up.
        bool passedOn;
    };
    const SCase cases[] = {
        {"down on the last row", {6, 1}, VK_DOWN, 0, {1, 1}, false},
        {"down", {2, 2}, VK_DOWN, 0, {3, 2}, false},
        {"up on the first normal row", {1, 1}, VK_UP, 0, {6, 1}, false},
        {"up", {4, 2}, VK_UP, 0, {3, 2}, false},
        {"right on the last column", {3, 2}, VK_RIGHT, 0, {3, 2}, false},
        {"right", {3, 1}, VK_RIGHT, 0, {3, 2}, false},
        {"left on the first normal column", {3, 1}, VK_LEFT, 0, {3, 1}, false},
        {"left", {3, 2}, VK_LEFT, 0, {3, 1}, false},
        {"tab", {3, 1}, VK_TAB, 0, {3, 2}, false},
        {"tab on a last column", {2, 2}, VK_TAB, 0, {3, 1}, false},
        {"tab on the last cell", {6, 2}, VK_TAB, 0, {1, 1}, false},
        {"shift tab", {3, 2}, VK_TAB, VK_SHIFT, {3, 1}, false},
        {"shift tab on a first column", {3, 1}, VK_TAB, VK_SHIFT, {2, 2}, false},
        {"shift tab on the first normal cell", {1, 1}, VK_TAB, VK_SHIFT, {1, 1}, true},
        {"home", {4, 2}, VK_HOME, 0, {1, 2}, false},
        {"end", {2, 2}, VK_END, 0, {6, 2}, false},
        {"page down that cannot scroll", {3, 1}, VK_NEXT, 0, {6, 1}, false},
        {"page up that cannot scroll", {3, 1}, VK_PRIOR, 0, {1, 1}, false},
        {"another key", {3, 1}, 'Q', 0, {3, 1}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case starts with an empty passedOn list and no selection, so no case
        // depends on the one before it.
        CKeyGrid g(7, 3, 1, 1);
        MakeSmall(g);
        g.SetFocusCell(c.from);
        page.notices.clear();
        // Tab comes with its character, as on a real keyboard. The editor count below therefore
        // also shows that the tab character starts no edit.
        Press(&g, c.vk, c.modifier, c.vk == VK_TAB ? U'\t' : 0);
        EXPECT_EQ(g.GetFocusCell(), c.to);
        // Looks for the tested key alone, because a held Shift is a key press of its own and may
        // be in the list as well.
        EXPECT_EQ(std::count(g.passedOn.begin(), g.passedOn.end(), c.vk) > 0, c.passedOn);
        EXPECT_EQ(EditorsOf(g), 0);
        if (c.to != c.from) {
            // The old cell hears it is left; the new one is selected
            // without the focus mark and without a notice.
            ASSERT_EQ(page.notices.size(), 1u);
            EXPECT_EQ(page.notices[0].code, GRIDN_FOCUSLEAVING);
            EXPECT_EQ(CGridCellPos(page.notices[0].row, page.notices[0].col), c.from);
            EXPECT_EQ(g.GetItemState(c.to.row, c.to.col) & (GRIDCELL_FOCUSED | GRIDCELL_SELECTED), GRIDCELL_SELECTED);
            EXPECT_EQ(g.GetSelectedCells().size(), 1u);
        } else {
            EXPECT_TRUE(page.notices.empty());
        }
        ExpectConsistent(g, c.name);
    }
}

// With the focus cell at (-1,-1) there is nothing to move from or to empty. Each of the four keys,
// even Delete and Tab, must reach the default procedure, and nothing may be selected or told on
// the way.
TEST_F(CGridKeysTest, WithoutAFocusCellKeysDoNothing)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    for (UINT vk : {VK_DOWN, VK_TAB, VK_DELETE, VK_NEXT})
        Press(&g, vk);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(-1, -1));
    EXPECT_TRUE(page.notices.empty());
    EXPECT_TRUE(g.GetSelectedCells().empty());
    EXPECT_EQ(g.passedOn.size(), 4u);
}

TEST_F(CGridKeysTest, TabOnTheLastCellWrapsWithALineDownAndTheLeftEdge)
{
    // Four rows and two columns show: the last cell lies out of view.
    CKeyGrid g(7, 5, 1, 1);
    // The cells need 300 by 140 pixels, more than this window has in either direction, so both
    // bars have room to scroll.
    MakeSmall(g, 180, 80);
    g.SetFocusCell(6, 4);
    g.EnsureVisible(6, 4);
    h.RunUntilIdle();
    // Both positions must be off zero before the key is pressed, or the later check for the left
    // edge would hold without any scrolling.
    ASSERT_GT(g.GetScrollPosition(SB_VERT), 0);
    ASSERT_GT(g.GetScrollPosition(SB_HORZ), 0);
    g.steps.clear();
    Press(&g, VK_TAB, 0, U'\t');
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(1, 1));
    ASSERT_FALSE(g.steps.empty());
    // The line down must be the last step, so whatever brought the view to the left edge has to
    // come before it. The left edge itself is checked by position, not by its step.
    EXPECT_EQ(g.steps.back(), std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<UINT>(SB_LINEDOWN)));
    EXPECT_EQ(g.GetScrollPosition(SB_HORZ), 0);

    // Shift+Tab from the first normal column of a row out of view goes to
    // the last column of the row above, with a line up and the right edge.
    g.SetFocusCell(6, 1);
    g.EnsureVisible(6, 1);
    h.RunUntilIdle();
    g.steps.clear();
    // Puts the view at the left edge first, so that reaching the scroll limit below can only be
    // the work of Shift+Tab.
    g.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    Press(&g, VK_TAB, VK_SHIFT, U'\t');
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(5, 4));
    EXPECT_EQ(g.GetScrollPosition(SB_HORZ), g.m_nHScrollLimit);
}

// Page Down moves the focus by the number of rows the view really moved, not by a constant. The
// test measures this from the top scrolled row: if that goes from 1 to 5, the focus goes from 2 to
// 6. The 40 rows take 800 pixels in a window of 100, so there is room to scroll.
TEST_F(CGridKeysTest, PageDownMovesByWhatTheGridScrolled)
{
    CKeyGrid g(40, 3, 1, 1);
    MakeSmall(g, 300, 100);
    g.SetFocusCell(2, 1);
    const int before = g.GetTopLeftScrolledCell().row;
    Press(&g, VK_NEXT);
    const int moved = g.GetTopLeftScrolledCell().row - before;
    // Without any scrolling the focus would go to the last row instead, as the key table shows for
    // a grid that fits, so the next check needs a real scroll.
    ASSERT_GT(moved, 0);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(2 + moved, 1));
    Press(&g, VK_END);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(39, 1));
    EXPECT_TRUE(g.IsCellVisible(39, 1));
    Press(&g, VK_HOME);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(1, 1));
    EXPECT_EQ(g.GetScrollPosition(SB_VERT), 0);
}

// While the mouse mode is not idle, the keys leave the focus cell alone and only scroll, and
// typing opens no editor. The mode is set by hand, after the focus cell, to stand for a mouse
// selection that has not ended.
TEST_F(CGridKeysTest, AMouseModeLeftSetMakesKeysScrollOnly)
{
    CKeyGrid g(20, 3, 1, 1);
    MakeSmall(g, 300, 100);
    g.SetFocusCell(4, 1);
    g.m_nMouseMode = MOUSE_SELECT_ROWS;
    page.notices.clear();
    for (int i = 0; i < 6; ++i)
        Press(&g, VK_DOWN);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(4, 1));
    EXPECT_GT(g.GetScrollPosition(SB_VERT), 0);
    h.Type(&g, "x");
    h.RunUntilIdle();
    EXPECT_EQ(EditorsOf(g), 0);
    EXPECT_TRUE(page.notices.empty());
    EXPECT_EQ(g.GetItemText(4, 1), "");
}

// SetFocusCell sends the leaving notice for the old cell and then the arrived notice for the new
// one. A key move sends only the first, and the new cell is selected instead of marked as focused,
// so after Up neither (3,2) nor (2,2) has the focus mark.
TEST_F(CGridKeysTest, SetFocusCellTellsBothCellsAndAKeyMoveOnlyTheOld)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    g.SetFocusCell(2, 1);
    page.notices.clear();
    g.SetFocusCell(3, 2);
    ASSERT_EQ(page.Codes(), (std::vector<int>{GRIDN_FOCUSLEAVING, GRIDN_FOCUSARRIVED}));
    EXPECT_EQ(CGridCellPos(page.notices[1].row, page.notices[1].col), CGridCellPos(3, 2));
    EXPECT_TRUE(g.GetItemState(3, 2) & GRIDCELL_FOCUSED);
    page.notices.clear();
    Press(&g, VK_UP);
    EXPECT_EQ(page.Codes(), std::vector<int>{GRIDN_FOCUSLEAVING});
    EXPECT_FALSE(g.GetItemState(3, 2) & GRIDCELL_FOCUSED);
    EXPECT_FALSE(g.GetItemState(2, 2) & GRIDCELL_FOCUSED);
}

// Two conditions act separately. A read-only cell stops both the clearing and the notice; a grid
// that is not editable stops only the clearing, so its owner still hears of the key and can act on
// it.
TEST_F(CGridKeysTest, DeleteEmptiesAnEditableCellAndOnlyTellsOtherwise)
{
    struct SCase {
        const char* name;
        BOOL editable;
        UINT state;
        const char* text;
        std::vector<int> codes;
    };
    const SCase cases[] = {
        {"editable", TRUE, 0, "", {GRIDN_CELLCLEARED}},
        {"read-only", TRUE, GRIDCELL_READONLY, "keep", {}},
        // The owner asks the user first; the name stays until it decides.
        {"grid not editable", FALSE, 0, "keep", {GRIDN_CELLCLEARED}},
        {"read-only, grid not editable", FALSE, GRIDCELL_READONLY, "keep", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyGrid g(7, 3, 1, 1);
        MakeSmall(g);
        g.SetEditable(c.editable);
        g.SetItemText(2, 1, "keep");
        // Sets the state after the text and before the focus: the focus then adds its own mark on
        // top of the state chosen here.
        g.SetItemState(2, 1, c.state);
        g.SetFocusCell(2, 1);
        page.notices.clear();
        Press(&g, VK_DELETE);
        EXPECT_EQ(page.Codes(), c.codes);
        EXPECT_EQ(g.GetItemText(2, 1), c.text);
        // The modified mark goes with the text: it appears only in the case where the cell was
        // really emptied. The test on c.state works because read-only is the only state the table
        // uses.
        EXPECT_EQ(g.GetModified(2, 1), c.editable && !c.state);
        EXPECT_EQ(g.GetFocusCell(), CGridCellPos(2, 1));
    }
}

// DLGC_WANTTAB tells the dialog manager to leave Tab to the control. Without it, Tab moves between
// the dialog's controls, so the grid must give it up while Ctrl is held or when m_bTabMoves is
// off.
TEST_F(CGridKeysTest, TheDialogCodeAsksForTabUnlessCtrlIsHeld)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    const UINT base = DLGC_WANTARROWS | DLGC_WANTCHARS;
    EXPECT_EQ(g.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(base | DLGC_WANTTAB));
    h.KeyDown(&g, VK_CONTROL);
    // The key state has to be up to date before the grid is asked, since the answer depends on
    // whether Ctrl is down at that moment.
    h.RunUntilIdle();
    EXPECT_EQ(g.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(base));
    h.KeyUp(&g, VK_CONTROL);
    h.RunUntilIdle();
    g.m_bTabMoves = FALSE;
    EXPECT_EQ(g.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(base));
}

// ---------------------------------------------------------------- selection

TEST_F(CGridKeysTest, SetSelectionTakesValidBlocksOnly)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    // Both corners belong to the block, so this makes 2 by 2 cells, and fixed cells may be
    // selected this way.
    g.SetSelection(0, 0, 1, 1);
    EXPECT_EQ(g.GetSelectedCells().size(), 4u);
    EXPECT_TRUE(g.GetItemState(0, 0) & GRIDCELL_SELECTED);
    const CGridCellSpan span = g.GetSelectionSpan();
    EXPECT_EQ(std::vector<int>({span.minRow, span.minCol, span.maxRow, span.maxCol}), std::vector<int>({0, 0, 1, 1}));

    // In turn: corners in the wrong order, row 7 when the last is 6, column 3 when the last is 2,
    // and a negative row. The first one meets the four cells selected above, which shows that an
    // invalid block also clears the old selection.
    const CGridCellSpan invalid[] = {{2, 2, 1, 1}, {1, 1, 7, 2}, {1, 1, 2, 3}, {-1, 0, 2, 2}};
    for (const CGridCellSpan& block : invalid) {
        g.SetSelection(block);
        EXPECT_TRUE(g.GetSelectedCells().empty()) << block.minRow << "," << block.minCol;
    }
    // With nothing selected the minimum stays at the row and column counts and the maximum at -1.
    // The minimum is then greater than the maximum, so a caller can recognise the empty span with
    // IsValid.
    const CGridCellSpan empty = g.GetSelectionSpan();
    EXPECT_EQ(std::vector<int>({empty.minRow, empty.minCol, empty.maxRow, empty.maxCol}),
              std::vector<int>({7, 3, -1, -1}));
    EXPECT_FALSE(g.IsValid(empty));

    g.SelectAllCells();
    // Selecting all takes only the normal cells, 6 rows by 2 columns, and leaves the fixed ones
    // out.
    EXPECT_EQ(g.GetSelectedCells().size(), 12u);
    EXPECT_FALSE(g.GetItemState(0, 1) & GRIDCELL_SELECTED);
    // With selecting switched off, even a call that would otherwise clear the selection must leave
    // the 12 cells as they are.
    g.m_bSelectable = FALSE;
    g.SetSelection(-1, -1, -1, -1);
    EXPECT_EQ(g.GetSelectedCells().size(), 12u);
    ExpectConsistent(g, "selection");
}

TEST_F(CGridKeysTest, AKeptSelectionComesBackUnlessSingleRow)
{
    for (BOOL single : {FALSE, TRUE}) {
        SCOPED_TRACE(single ? "single row" : "several rows");
        CKeyGrid g(7, 3, 1, 1);
        MakeSmall(g);
        g.SetSingleRowSelection(single);
        // The kept cell lies outside the block selected next, so when one cell is left after
        // clearing, it can only be this one.
        g.m_KeptSelection[{2, 2}] = CGridCellPos(2, 2);
        g.SetSelection(4, 1, 5, 2);
        g.ClearSelection();
        EXPECT_EQ(g.GetSelectedCells().size(), single ? 0u : 1u);
        EXPECT_EQ((g.GetItemState(2, 2) & GRIDCELL_SELECTED) != 0, !single);
        // A key empties the kept cells before it selects.
        g.SetFocusCell(3, 1);
        Press(&g, VK_DOWN);
        EXPECT_TRUE(g.m_KeptSelection.empty());
        EXPECT_EQ(g.GetSelectedCells().size(), 1u);
    }
}

// The anchor is (2,2). In cell mode, going to (4,1) covers rows 2 to 4 and columns 1 to 2, which
// makes 6 cells. Row mode takes the same rows over both normal columns, also 6, and column mode
// takes both columns over all 6 normal rows, 12. A target in the fixed column selects nothing in
// cell mode.
TEST_F(CGridKeysTest, ExtendingSelectsByTheMouseMode)
{
    struct SCase {
        const char* name;
        int mode;
        BOOL listMode;
        BOOL single;
        CGridCellPos to;
        size_t count;
    };
    const SCase cases[] = {
        {"cells", MOUSE_SELECT_CELLS, FALSE, FALSE, {4, 1}, 6},
        {"cells in a fixed column select nothing", MOUSE_SELECT_CELLS, FALSE, FALSE, {4, 0}, 0},
        {"rows", MOUSE_SELECT_ROWS, FALSE, FALSE, {4, 1}, 6},
        {"one row in single-row list mode", MOUSE_SELECT_ROWS, TRUE, TRUE, {4, 1}, 2},
        {"columns", MOUSE_SELECT_COLUMNS, FALSE, FALSE, {1, 1}, 12},
        {"all", MOUSE_SELECT_ALL, FALSE, FALSE, {0, 0}, 12},
        {"idle selects nothing", MOUSE_IDLE, FALSE, FALSE, {4, 2}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKeyGrid g(7, 3, 1, 1);
        MakeSmall(g);
        g.m_bListMode = c.listMode;
        g.SetSingleRowSelection(c.single);
        g.m_AnchorCell = CGridCellPos(2, 2);
        g.m_nMouseMode = c.mode;
        g.ExtendSelectionTo(c.to);
        EXPECT_EQ(g.GetSelectedCells().size(), c.count);
    }
}

TEST_F(CGridKeysTest, CommandStatesFollowSelectionEditabilityAndClipboard)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    auto state = [&](void (CGridCtrl::*update)(CCmdUI*)) {
        CUiState ui;
        // The -1 counts as true, so a later EXPECT_FALSE can pass only if the handler itself wrote
        // the value.
        ui.m_bEnabled = -1;
        (g.*update)(&ui);
        return ui.m_bEnabled;
    };
    // With text on the clipboard, a disabled Paste below must come from the missing focus cell and
    // selection.
    GetUiClipboard().SetText("text");
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditCopy));
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditCut));
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditPaste));
    EXPECT_TRUE(state(&CGridCtrl::OnUpdateEditSelectAll));
    g.SetFocusCell(2, 1);
    // A focus cell is not yet a selection, so Copy stays off until the cell is selected as well.
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditCopy));
    g.SetSelection(2, 1, 2, 1);
    EXPECT_TRUE(state(&CGridCtrl::OnUpdateEditCopy));
    EXPECT_TRUE(state(&CGridCtrl::OnUpdateEditCut));
    EXPECT_TRUE(state(&CGridCtrl::OnUpdateEditPaste));
    CEmptyClipboard none;
    SetUiClipboard(&none);
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditPaste));
    // The empty clipboard lives on this function's stack, so it must be taken out before the
    // function ends. Only an EXPECT stands in between, which does not leave the function early.
    SetUiClipboard(nullptr);
    // Adds the flag to the present state, because writing read-only alone would drop the cell's
    // selected mark.
    g.SetItemState(2, 1, g.GetItemState(2, 1) | GRIDCELL_READONLY);
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditPaste));
    g.SetEditable(FALSE);
    EXPECT_TRUE(state(&CGridCtrl::OnUpdateEditCopy));
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditCut));
    g.m_bSelectable = FALSE;
    EXPECT_FALSE(state(&CGridCtrl::OnUpdateEditSelectAll));
}

TEST_F(CGridKeysTest, CtrlKeysRunTheCommands)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    g.SetItemText(2, 1, "two");
    g.SetFocusCell(2, 1);
    Press(&g, 'A', VK_CONTROL);
    EXPECT_EQ(g.GetSelectedCells().size(), 12u);
    g.SetSelection(2, 1, 2, 1);
    Press(&g, 'C', VK_CONTROL);
    EXPECT_EQ(GetUiClipboard().GetText(), "two");
    Press(&g, 'X', VK_CONTROL);
    EXPECT_EQ(g.GetItemText(2, 1), "");
    Press(&g, 'V', VK_CONTROL);
    EXPECT_EQ(g.GetItemText(2, 1), "two");
    // The commands reach the grid by id too.
    g.SetSelection(2, 1, 2, 1);
    // Empties the clipboard so that the text found next can only come from the command, not from
    // the earlier Ctrl+C.
    GetUiClipboard().SetText("");
    g.SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
    EXPECT_EQ(GetUiClipboard().GetText(), "two");
    g.SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
    EXPECT_EQ(g.GetSelectedCells().size(), 12u);
}

// ---------------------------------------------------------------- the editor's report

TEST_F(CGridKeysTest, AnEditReportIsStoredAndTold)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    g.SetItemText(2, 1, "old");
    // Builds the record that the in-place editor sends when an edit ends, with the key that ended
    // it in the data field. The record may live on the stack because SendMessage returns only
    // after the grid has handled it.
    auto report = [&](const char* text, UINT key) {
        GRIDEDITNOTIFY record{};
        record.hdr.hwndFrom = g.m_hWnd;
        record.hdr.idFrom = 8;
        record.hdr.code = static_cast<UINT>(GRIDN_ENDEDIT);
        record.item.row = 2;
        record.item.col = 1;
        record.item.mask = GRIDITEM_TEXT | GRIDITEM_DATA;
        record.item.text = text;
        record.item.data = key;
        return g.SendMessage(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&record));
    };
    page.notices.clear();
    // The text is the same as before, so the cell is not marked as modified, but the page is still
    // told that the edit ended.
    EXPECT_EQ(report("old", 0), 0);
    EXPECT_FALSE(g.GetModified(2, 1));
    EXPECT_EQ(page.Codes(), std::vector<int>{GRIDN_ENDEDIT});
    page.notices.clear();
    report("new", VK_RETURN);
    EXPECT_EQ(g.GetItemText(2, 1), "new");
    EXPECT_TRUE(g.GetModified(2, 1));
    EXPECT_EQ(page.Codes(), std::vector<int>{GRIDN_ENDEDIT});
    h.RunUntilIdle();
    EXPECT_EQ(EditorsOf(g), 0);
}

// The typed "n" is stored in (2,1), then the key moves on as it would without an editor: Shift+Tab
// goes to (1,2), the last column of the row above, and Page Down goes to row 6 because this grid
// cannot scroll.
TEST_F(CGridKeysTest, KeysThatEndAnEditMoveOnAndOpenOneEditor)
{
    struct SCase {
        UINT key;
        UINT modifier;
        char32_t text;
        CGridCellPos next;
    };
    const SCase cases[] = {
        {VK_TAB, 0, U'\t', {2, 2}},
        {VK_TAB, VK_SHIFT, U'\t', {1, 2}},
        {VK_DOWN, 0, 0, {3, 1}},
        {VK_UP, 0, 0, {1, 1}},
        {VK_RIGHT, 0, 0, {2, 2}},
        {VK_NEXT, 0, 0, {6, 1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        CKeyGrid g(7, 3, 1, 1);
        MakeSmall(g);
        g.SetFocusCell(2, 1);
        h.Type(&g, "n");
        h.RunUntilIdle();
        ASSERT_EQ(EditorsOf(g), 1);
        page.notices.clear();
        Press(&g, c.key, c.modifier, c.text);
        EXPECT_EQ(g.GetItemText(2, 1), "n");
        EXPECT_EQ(g.GetFocusCell(), c.next);
        // One editor means that the old one is gone and the new one is open; two would mean the
        // old one was left behind.
        EXPECT_EQ(EditorsOf(g), 1);
        auto* editor = dynamic_cast<CInPlaceEdit*>(CWnd::GetFocus());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(CGridCellPos(editor->m_nRow, editor->m_nColumn), c.next);
        // -106 for the edited cell, -100 for the focus leaving it, -105 for
        // the next cell's edit.
        EXPECT_EQ(page.Codes(), (std::vector<int>{GRIDN_ENDEDIT, GRIDN_FOCUSLEAVING, GRIDN_BEGINEDIT}));
        // Escape goes to the new editor and ends the edit without opening another, and the window
        // focus comes back to the grid.
        Press(editor, VK_ESCAPE, 0, U'\x1b');
        EXPECT_EQ(EditorsOf(g), 0);
        EXPECT_EQ(CWnd::GetFocus(), &g);
    }
}

TEST_F(CGridKeysTest, TypingStartsAnEditUnlessCtrlOrTabOrNotEditable)
{
    CKeyGrid g(7, 3, 1, 1);
    MakeSmall(g);
    g.SetItemText(2, 1, "old");
    g.SetFocusCell(2, 1);
    // Ctrl+C also produces a character, U+0003, which must not open an editor while Ctrl is held.
    Press(&g, 'C', VK_CONTROL, U'\x03');
    Press(&g, VK_TAB, 0, U'\t');
    EXPECT_EQ(EditorsOf(g), 0);
    // The Tab above moved the focus cell to (2,2), so it is put back on the cell that holds the
    // text.
    g.SetFocusCell(2, 1);
    g.SetEditable(FALSE);
    h.Type(&g, "z");
    h.RunUntilIdle();
    EXPECT_EQ(EditorsOf(g), 0);
    g.SetEditable(TRUE);
    page.notices.clear();
    h.Type(&g, "z");
    h.RunUntilIdle();
    ASSERT_EQ(EditorsOf(g), 1);
    EXPECT_EQ(page.Codes(), std::vector<int>{GRIDN_BEGINEDIT});
    CString text;
    CWnd::GetFocus()->GetWindowText(text);
    // The editor starts with the typed character alone; the old text is replaced, not added to.
    EXPECT_EQ(text, "z");
    // Taking the window focus from the editor ends the edit and stores its text, without any
    // ending key.
    g.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(g.GetItemText(2, 1), "z");
    EXPECT_EQ(EditorsOf(g), 0);
}
