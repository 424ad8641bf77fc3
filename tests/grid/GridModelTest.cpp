// The grid's model without a window: counts, cells, rows and columns,
// focus and selection, sorting, searching, modified marks.
#include <functional>
#include <string>

#include "GridFixture.h"

namespace {

// Texts of one column, top to bottom.
std::vector<std::string> Column(const CGridCtrl& g, int col)
{
    std::vector<std::string> texts;
    // Starts at row 0, so fixed rows are included; this is why "head" comes first in the sorting
    // checks.
    for (int row = 0; row < g.GetRowCount(); ++row)
        texts.push_back(g.GetItemText(row, col).Str());
    return texts;
}

} // namespace

// No window is ever created here, so the values checked come from construction alone. Without a
// focus cell, the position is (-1,-1).
TEST(GridModel, BornWithTheTableDefaults)
{
    CGridCtrl g(4, 3, 1, 1);
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetColumnCount(), 3);
    EXPECT_EQ(g.GetFixedRowCount(), 1);
    EXPECT_EQ(g.GetFixedColumnCount(), 1);
    EXPECT_EQ(g.GetRowHeight(2), 10);
    EXPECT_EQ(g.GetColumnWidth(2), 30);
    EXPECT_EQ(g.m_crLines, RGB(192, 192, 192));
    EXPECT_EQ(g.GetTextColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(g.GetBkColor(), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(g.GetFixedBkColor(), GetSysColor(COLOR_3DFACE));
    EXPECT_TRUE(g.IsEditable());
    EXPECT_FALSE(g.m_bOleOwned);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(-1, -1));
    // The first cells already copy the system font's description.
    LOGFONT system{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    EXPECT_STREQ(g.GetItemFont(3, 2)->lfFaceName, system.lfFaceName);
    EXPECT_EQ(g.GetItemFont(3, 2)->lfHeight, system.lfHeight);
    WNDCLASS wc{};
    // The window class must already be registered at this point, although no grid window exists.
    // CS_DBLCLKS matters for its users, because Windows sends double-click messages only to
    // classes with this style.
    ASSERT_TRUE(GetClassInfo(GRIDCTRL_CLASSNAME, &wc));
    EXPECT_EQ(wc.style, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

TEST(GridModel, CountsShrinkGrowAndRefuseNegatives)
{
    // The fixed rows can never outnumber the rows. Shrinking from 5 rows to 2 lowers the fixed
    // count from 3 to 2, while asking for 4 fixed rows in a grid of 2 adds the missing rows
    // instead.
    CGridCtrl g(5, 2, 3, 0);
    ASSERT_TRUE(g.SetRowCount(2));
    EXPECT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(g.GetFixedRowCount(), 2);

    CGridCtrl h(2, 2, 0, 0);
    ASSERT_TRUE(h.SetFixedRowCount(4));
    EXPECT_EQ(h.GetRowCount(), 4);
    EXPECT_EQ(h.GetFixedRowCount(), 4);

    // Negative counts are refused in every build and change nothing.
    CGridCtrl n(3, 3, 1, 1);
    EXPECT_FALSE(n.SetRowCount(-1));
    EXPECT_FALSE(n.SetColumnCount(-2));
    EXPECT_FALSE(n.SetFixedRowCount(-1));
    EXPECT_FALSE(n.SetFixedColumnCount(-1));
    EXPECT_EQ(n.GetRowCount(), 3);
    EXPECT_EQ(n.GetColumnCount(), 3);
    EXPECT_EQ(n.GetFixedRowCount(), 1);
    EXPECT_EQ(n.GetFixedColumnCount(), 1);
    ExpectConsistent(n, "negatives");
}

// The focus belongs to a cell, not to a position. Inserting at row 2 pushes a focus on row 3 to
// row 4, and deleting row 1 pulls it back to row 2. When the cell goes away or comes under the
// fixed rows, the grid has no focus cell at all.
TEST(GridModel, FocusFollowsRowsThatGoOrMove)
{
    struct SCase {
        const char* what;
        int focusRow;
        std::function<void(CGridCtrl&)> op;
        CGridCellPos after;
    };
    const SCase cases[] = {
        {"shrink past the focus", 4, [](CGridCtrl& g) { g.SetRowCount(3); }, {-1, -1}},
        {"shrink keeping the focus", 2, [](CGridCtrl& g) { g.SetRowCount(3); }, {2, 1}},
        {"insert above the focus", 3, [](CGridCtrl& g) { EXPECT_EQ(g.InsertRow("x", 2), 2); }, {4, 1}},
        {"insert below the focus", 2, [](CGridCtrl& g) { EXPECT_EQ(g.InsertRow("x", 4), 4); }, {2, 1}},
        {"delete the focus row", 3, [](CGridCtrl& g) { EXPECT_TRUE(g.DeleteRow(3)); }, {-1, -1}},
        {"delete a row above the focus", 3, [](CGridCtrl& g) { EXPECT_TRUE(g.DeleteRow(1)); }, {2, 1}},
        {"delete the focus column", 3, [](CGridCtrl& g) { EXPECT_TRUE(g.DeleteColumn(1)); }, {-1, -1}},
        {"fixed rows over the focus", 2, [](CGridCtrl& g) { g.SetFixedRowCount(3); }, {-1, -1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CGridCtrl g(6, 3, 1, 1);
        g.SetFocusCell(c.focusRow, 1);
        // The pointer is taken before the change, to compare identity afterwards. It must not be
        // dereferenced, because some operations delete the cell; it is only compared in the cases
        // where the cell survives.
        CGridCtrlCell* focused = g.GetCell(c.focusRow, 1);
        c.op(g);
        EXPECT_EQ(g.GetFocusCell(), c.after);
        if (c.after.row >= 0) {
            EXPECT_EQ(g.GetCell(c.after.row, c.after.col), focused);  // the same cell
        }
        ExpectConsistent(g, c.what);
    }
}

TEST(GridModel, InsertingPastTheEndIsRefused)
{
    CGridCtrl g(3, 2, 1, 0);
    // In a grid of 3 rows, index 3 would be the place right after the last, but an explicit index
    // must name an existing row. Appending is done by leaving the index out, as below, and gives
    // the new row's number, 3.
    EXPECT_EQ(g.InsertRow("x", 3), -1);
    EXPECT_EQ(g.InsertColumn("x", 0, 2), -1);
    EXPECT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.InsertRow("end"), 3);
    EXPECT_EQ(g.GetItemText(3, 0), "end");

    // A grid without columns gets one for the new row.
    CGridCtrl empty;
    EXPECT_EQ(empty.InsertRow("first"), 0);
    EXPECT_EQ(empty.GetColumnCount(), 1);
    EXPECT_EQ(empty.GetItemText(0, 0), "first");
    ExpectConsistent(empty, "insert into empty");
}

TEST(GridModel, TextsStatesAndTheSelectionMap)
{
    CGridCtrl g(3, 3, 1, 1);
    // Setting the text this way also sets the saved text, while SetItem below changes only the
    // current one, so the two can differ.
    ASSERT_TRUE(g.SetItemText(1, 1, "one"));
    EXPECT_EQ(g.GetItemSavedText(1, 1), "one");
    GRIDITEM item;
    item.row = 1;
    item.col = 1;
    item.mask = GRIDITEM_TEXT | GRIDITEM_DATA;
    item.text = "two";
    item.data = 42;
    ASSERT_TRUE(g.SetItem(&item));
    EXPECT_EQ(g.GetItemText(1, 1), "two");
    EXPECT_EQ(g.GetItemSavedText(1, 1), "one");  // SetItem leaves the saved text
    EXPECT_EQ(g.GetItemData(1, 1), 42);

    GRIDITEM back;
    back.row = 1;
    back.col = 1;
    // The image is asked for although none was ever set, and comes back as -1.
    back.mask = GRIDITEM_TEXT | GRIDITEM_DATA | GRIDITEM_IMAGE;
    ASSERT_TRUE(g.GetItem(&back));
    EXPECT_EQ(back.text, "two");
    EXPECT_EQ(back.data, 42);
    EXPECT_EQ(back.image, -1);

    // SetItemState keeps the selection map; SetItem writes the state alone.
    ASSERT_TRUE(g.SetItemState(2, 2, GRIDCELL_SELECTED));
    EXPECT_EQ(g.GetSelectedCells().count({2, 2}), 1u);
    item.mask = GRIDITEM_STATE;
    item.row = 2;
    item.col = 2;
    item.state = 0;
    ASSERT_TRUE(g.SetItem(&item));
    EXPECT_EQ(g.GetItemState(2, 2), 0u);
    // The state and the selection map now disagree: the cell is no longer marked, but the map
    // still lists it. Code that changes the selected flag must therefore use SetItemState if the
    // map is to stay right.
    EXPECT_EQ(g.GetSelectedCells().count({2, 2}), 1u);
    // Marks the cell again so that the next call really goes from selected to not selected, which
    // takes the entry out of the map.
    ASSERT_TRUE(g.SetItemState(2, 2, GRIDCELL_SELECTED));
    ASSERT_TRUE(g.SetItemState(2, 2, 0));
    EXPECT_TRUE(g.GetSelectedCells().empty());

    // Discarding a selected cell unmarks it and empties its text only.
    g.SetItemText(2, 1, "gone");
    g.SetItemState(2, 1, GRIDCELL_SELECTED | GRIDCELL_READONLY);
    // The cell object stays in the grid. Its whole state goes, read-only included, and its entry
    // leaves the selection map, but the saved text remains.
    g.DiscardCell(g.GetCell(2, 1), 2, 1);
    EXPECT_EQ(g.GetItemState(2, 1), 0u);
    EXPECT_TRUE(g.GetSelectedCells().empty());
    EXPECT_EQ(g.GetItemText(2, 1), "");
    EXPECT_EQ(g.GetItemSavedText(2, 1), "gone");
}

TEST(GridModel, CellsOutsideTheGridChangeNothing)
{
    CGridCtrl g(2, 2, 0, 0);
    // One position past each of the four edges of a 2 by 2 grid, and a row too large for 16 bits,
    // which must not be cut down to a valid one.
    const CGridCellPos outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {70000, 1}};
    for (const CGridCellPos& p : outside) {
        SCOPED_TRACE(std::to_string(p.row) + "," + std::to_string(p.col));
        EXPECT_FALSE(g.SetItemText(p.row, p.col, "x"));
        EXPECT_FALSE(g.SetItemState(p.row, p.col, GRIDCELL_SELECTED));
        EXPECT_FALSE(g.SetItemData(p.row, p.col, 1));
        EXPECT_FALSE(g.SetItemFormat(p.row, p.col, 1));
        EXPECT_FALSE(g.SetCell(p.row, p.col, nullptr));
        EXPECT_EQ(g.GetItemText(p.row, p.col), "");
        EXPECT_EQ(g.GetItemImage(p.row, p.col), -1);
        EXPECT_EQ(g.GetItemData(p.row, p.col), 0);
        EXPECT_EQ(g.GetItemBkColour(p.row, p.col), 0u);
        // Outside the grid the font falls back to the grid's own description, so the caller gets a
        // usable pointer instead of null.
        EXPECT_EQ(g.GetItemFont(p.row, p.col), &g.m_FontDesc);
        EXPECT_EQ(g.GetCell(p.row, p.col), nullptr);
        EXPECT_EQ(g.SetFocusCell(p), CGridCellPos(-1, -1));
        EXPECT_EQ(g.GetFocusCell(), CGridCellPos(-1, -1));
        // This call returns nothing to check; that it did no harm shows in the checks after the
        // loop.
        g.SetModified(TRUE, p.row, p.col);
    }
    EXPECT_EQ(g.GetRowHeight(2), -1);
    EXPECT_EQ(g.GetColumnWidth(-1), -1);
    // The row is valid here and only the height is refused.
    EXPECT_FALSE(g.SetRowHeight(0, -1));
    EXPECT_FALSE(g.DeleteRow(2));
    EXPECT_FALSE(g.DeleteColumn(-1));
    EXPECT_TRUE(g.GetSelectedCells().empty());
    ExpectConsistent(g, "outside");
}

// A map key packed from two 16-bit halves would make such cells share one entry. Unmarking row
// 65,537 would then also remove row 1 from the map, and a later clearing, which works from the
// map, would leave row 1 marked.
TEST(GridModel, SelectionKeysNeverCollideInLargeGrids)
{
    // Rows 1 and 65,537 (and columns 0 and 65,536) agree in their low 16 bits.
    CGridCtrl g(65538, 1, 0, 0);
    g.SetItemState(1, 0, GRIDCELL_SELECTED);
    g.SetItemState(65537, 0, GRIDCELL_SELECTED);
    EXPECT_EQ(g.GetSelectedCells().size(), 2u);
    g.SetItemState(65537, 0, 0);
    EXPECT_EQ(g.GetSelectedCells().count({1, 0}), 1u);
    // The invalid block only clears. Checking the cell's own state shows that row 1 was still
    // found in the map.
    g.SetSelection(-1, -1, -1, -1);
    EXPECT_EQ(g.GetItemState(1, 0) & GRIDCELL_SELECTED, 0u);

    CGridCtrl wide(1, 65537, 0, 0);
    wide.SetSelection(0, 0, 0, 0);
    wide.SetItemState(0, 65536, GRIDCELL_SELECTED);
    // Selecting and unselecting column 65,536 must leave column 0 both marked and in the map, so
    // that ClearSelection can still reach it.
    wide.SetItemState(0, 65536, 0);
    EXPECT_NE(wide.GetItemState(0, 0) & GRIDCELL_SELECTED, 0u);
    wide.ClearSelection();
    EXPECT_EQ(wide.GetItemState(0, 0) & GRIDCELL_SELECTED, 0u);
}

TEST(GridModel, FormatsComeFromTheRowAbove)
{
    CGridCtrl g(3, 2, 1, 0);
    g.SetItemFormat(1, 0, DT_RIGHT);
    g.SetItemFormat(1, 1, DT_RIGHT);
    // The new row 2 takes each column's format from row 1, above it, not from the row it pushes
    // down, whose format was never set.
    ASSERT_EQ(g.InsertRow("new", 2), 2);
    EXPECT_EQ(g.GetItemFormat(2, 0), DT_RIGHT);
    EXPECT_EQ(g.GetItemFormat(2, 1), DT_RIGHT);
    // A column appended at the end starts at 0 and then takes its format.
    ASSERT_EQ(g.InsertColumn("c", DT_CENTER), 2);
    for (int row = 0; row < g.GetRowCount(); ++row)
        EXPECT_EQ(g.GetItemFormat(row, 2), DT_CENTER);
    // Growing the column count gives the new cells format 0 and copies nothing from the centred
    // column beside them.
    g.SetColumnCount(4);
    EXPECT_EQ(g.GetItemFormat(3, 3), 0u);
}

TEST(GridModel, DeletingBodyRowsAndEverything)
{
    CGridCtrl g(5, 3, 2, 1);
    g.SetItemText(0, 0, "head");
    g.SetItemText(3, 1, "body");
    EXPECT_TRUE(g.DeleteBodyRows());
    EXPECT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(g.GetItemText(0, 0), "head");
    // Having nothing to delete counts as success, so callers need not look at the row count first.
    EXPECT_TRUE(g.DeleteBodyRows());  // only fixed rows: nothing to do
    EXPECT_EQ(g.GetRowCount(), 2);
    // Deleting the only fixed column lowers the fixed count along with the column count.
    ASSERT_TRUE(g.DeleteColumn(0));
    EXPECT_EQ(g.GetFixedColumnCount(), 0);
    EXPECT_TRUE(g.DeleteAllItems());
    // None of the four counts can be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(g.GetRowCount() + g.GetColumnCount() + g.GetFixedRowCount() + g.GetFixedColumnCount(), 0);
    ExpectConsistent(g, "all deleted");
}

TEST(GridModel, TheFocusLookOfAGridThatCannotBeEdited)
{
    CGridCtrl g(3, 3, 1, 1);
    g.SetItemState(1, 1, GRIDCELL_READONLY | GRIDCELL_MODIFIED | GRIDCELL_DROPHILITED);
    g.SetFocusCell(1, 1);
    EXPECT_EQ(g.GetItemState(1, 1), GRIDCELL_FOCUSED | GRIDCELL_READONLY | GRIDCELL_MODIFIED | GRIDCELL_DROPHILITED);
    // Switching editing off turns the focused mark into a selected one and drops the drop
    // highlight, while read-only and modified stay. The cell also enters the selection map, and
    // the grid still knows it as its focus cell.
    g.SetEditable(FALSE);
    EXPECT_EQ(g.GetItemState(1, 1), GRIDCELL_SELECTED | GRIDCELL_READONLY | GRIDCELL_MODIFIED);
    EXPECT_EQ(g.GetSelectedCells().count({1, 1}), 1u);
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(1, 1));
    EXPECT_FALSE(g.IsCellEditable(1, 1));
    g.SetEditable(TRUE);
    EXPECT_FALSE(g.IsCellEditable(1, 1));  // still read-only
    EXPECT_TRUE(g.IsCellEditable(2, 2));
}

TEST(GridModel, SortingByTextMovesWholeRows)
{
    CGridCtrl g(5, 2, 1, 0);
    // Every row is made recognisable: column 1 holds its old row number and its height is 20 plus
    // that number. The "a" starts in row 2, so after sorting, row 1 must have the data 2 and the
    // height 22.
    const char* texts[] = {"head", "b", "a", "b", "c"};
    for (int row = 0; row < 5; ++row) {
        g.SetItemText(row, 0, texts[row]);
        g.SetItemData(row, 1, row);
        g.SetRowHeight(row, 20 + row);
    }
    // The two rows with equal text can be told apart only by their cell objects, so these are
    // remembered before sorting.
    CGridCtrlCell* firstB = g.GetCell(1, 0);
    CGridCtrlCell* secondB = g.GetCell(3, 0);
    g.SetSelection(2, 0, 2, 1);
    g.SetFocusCell(2, 1);

    ASSERT_TRUE(g.SortRowsByText(0, TRUE));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"head", "a", "b", "b", "c"}));
    // The two b rows keep their order: equal rows are never exchanged.
    EXPECT_EQ(g.GetCell(2, 0), firstB);
    EXPECT_EQ(g.GetCell(3, 0), secondB);
    // The row's other cells and its height travel with it.
    EXPECT_EQ(g.GetItemData(1, 1), 2);
    EXPECT_EQ(g.GetRowHeight(1), 22);
    EXPECT_EQ(g.GetRowHeight(0), 20);
    EXPECT_TRUE(g.GetSelectedCells().empty());
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(-1, -1));

    ASSERT_TRUE(g.SortRowsByText(0, FALSE));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"head", "c", "b", "b", "a"}));

    // A column past the last: FALSE, order kept, but selection and focus gone.
    g.SetSelection(1, 0, 1, 0);
    g.SetFocusCell(1, 1);
    // The columns are 0 and 1, so 2 is refused. The selection and focus are dropped even so, which
    // means a caller cannot take FALSE to mean that nothing changed.
    EXPECT_FALSE(g.SortRowsByText(2, TRUE));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"head", "c", "b", "b", "a"}));
    EXPECT_TRUE(g.GetSelectedCells().empty());
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(-1, -1));
    ExpectConsistent(g, "sorted");
}

TEST(GridModel, TextsSortByTheirChineseCodePage)
{
    // In the code page: 啊 B0A1, 八 B0CB, 中 D6D0; as Unicode the reverse.
    CGridCtrl g(5, 1, 0, 0);
    // Sorting by Unicode would put 中 (4E2D) before 八 (516B) and 啊 (554A). By code page bytes the
    // order is B (42), a (61), and then the Chinese characters, whose first bytes are all higher;
    // case is not ignored, since B comes before a.
    const char* texts[] = {"中", "B", "八", "a", "啊"};
    for (int row = 0; row < 5; ++row)
        g.SetItemText(row, 0, texts[row]);
    ASSERT_TRUE(g.SortRowsByText(0, TRUE));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"B", "a", "啊", "八", "中"}));
}

TEST(GridModel, SortingByDataNeedsACompareFunction)
{
    CGridCtrl g(5, 1, 1, 0);
    const LPARAM data[] = {0, 30, 10, 40, 20};
    for (int row = 0; row < 5; ++row) {
        g.SetItemData(row, 0, data[row]);
        // The text repeats the data, so that Column can show the order the data sort produced.
        g.SetItemText(row, 0, std::to_string(data[row]).c_str());
    }
    EXPECT_FALSE(g.SortRows(nullptr, 0, TRUE));
    // The last argument of SortRows arrives here as sign. With 1, comparing 30 and 10 gives 20,
    // which puts 30 after 10 in ascending order. The descending sort below also passes 1: the
    // direction comes from the flag, not from the compare function.
    auto byValue = [](LPARAM a, LPARAM b, LPARAM sign) -> int { return static_cast<int>(sign * (a - b)); };
    ASSERT_TRUE(g.SortRows(byValue, 0, TRUE, 1));
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"0", "10", "20", "30", "40"}));
    ASSERT_TRUE(g.SortRows(byValue, 0, FALSE, 1));
    // The 0 stays on top even in descending order, because it is in the fixed row, which sorting
    // leaves alone.
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"0", "40", "30", "20", "10"}));
}

TEST(GridModel, FindNextCellSearchesByDirection)
{
    CGridCtrl g(5, 5, 1, 1);
    // Selected: (1,3), (2,1), (3,3), (4,2); (0,3) is fixed and selected too.
    for (const CGridCellPos& p : {CGridCellPos(1, 3), CGridCellPos(2, 1), CGridCellPos(3, 3), CGridCellPos(4, 2),
                                  CGridCellPos(0, 3)})
        g.SetItemState(p.row, p.col, GRIDCELL_SELECTED);
    g.SetItemState(3, 1, GRIDCELL_MODIFIED);
    // Below, left and right together search in reading order: the rest of the row, then the rows
    // beneath over their full width.
    const UINT reading = GRIDNEXT_BELOW | GRIDNEXT_LEFT | GRIDNEXT_RIGHT;
    struct SCase {
        CGridCellPos from;
        UINT flags;
        CGridCellPos found;
    };
    // The starting cell itself is not a match: from (3,3), itself selected, searching above gives
    // (1,3). Starting at (-1,-1) searches from the beginning, and the fixed (0,3) is passed over.
    // When several states are given, one of them is enough: (3,1) is modified but not read-only
    // and is still found. Without a state or without a direction the result is (-1,-1).
    const SCase cases[] = {
        {{-1, -1}, GRIDCELL_SELECTED | reading, {1, 3}},
        {{1, 3}, GRIDCELL_SELECTED | reading, {2, 1}},
        {{2, 1}, GRIDCELL_SELECTED | GRIDNEXT_BELOW | GRIDNEXT_RIGHT, {3, 3}},  // the block right of column 1
        {{4, 3}, GRIDCELL_SELECTED | GRIDNEXT_ABOVE, {3, 3}},
        {{3, 3}, GRIDCELL_SELECTED | GRIDNEXT_ABOVE, {1, 3}},
        {{1, 3}, GRIDCELL_SELECTED | GRIDNEXT_ABOVE, {-1, -1}},  // never the fixed row
        {{1, 3}, GRIDCELL_SELECTED | GRIDNEXT_BELOW, {3, 3}},
        {{3, 4}, GRIDCELL_SELECTED | GRIDNEXT_LEFT, {3, 3}},
        {{2, 3}, GRIDCELL_SELECTED | GRIDNEXT_LEFT, {2, 1}},
        {{4, 0}, GRIDCELL_SELECTED | GRIDNEXT_RIGHT, {4, 2}},
        {{-1, -1}, GRIDCELL_MODIFIED | GRIDCELL_READONLY | reading, {3, 1}},
        {{-1, -1}, reading, {-1, -1}},                 // no state asked for
        {{-1, -1}, GRIDCELL_SELECTED, {-1, -1}},       // no direction
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.row) + "," + std::to_string(c.from.col) + " flags " + std::to_string(c.flags));
        EXPECT_EQ(g.FindNextCell(c.from, c.flags), c.found);
    }
}

TEST(GridModel, ModifiedMarksOfCellsAndGrid)
{
    CGridCtrl g(3, 4, 1, 1);
    g.SetModified(TRUE, 1, 1);
    g.SetModified(TRUE, 2, 2);
    EXPECT_TRUE(g.GetModified(1, 1));
    // Without a position the question is about the whole grid, which counts as modified after a
    // cell in it was marked.
    EXPECT_TRUE(g.GetModified());
    g.SetModified(FALSE, 1, 1);
    EXPECT_FALSE(g.GetModified(1, 1));
    EXPECT_TRUE(g.GetModified(2, 2));
    // Row or column 0 address the grid, not the cell.
    g.SetModified(TRUE, 0, 3);
    EXPECT_EQ(g.GetItemState(0, 3) & GRIDCELL_MODIFIED, 0u);
    EXPECT_TRUE(g.GetModified(0, 3));
    // Clearing the mark for the grid also clears the marks of its cells, so (2,2) is no longer
    // modified although it was not named.
    g.SetModified(FALSE, -1, -1);
    EXPECT_FALSE(g.GetModified());
    EXPECT_FALSE(g.GetModified(2, 2));
}
