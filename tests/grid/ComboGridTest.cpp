// The grid with option columns: which texts its cells take, options by
// index, the item record it checks, and the drop-down list its option cells
// are edited with.
#include "GridFixture.h"
#include "grid/ComboGridCtrl.h"
#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"

namespace {

// Eight rows and four columns, one fixed row and column, options A and B on
// column 2, every cell "old".
void MakeOptions(CComboGridCtrl& g)
{
    g.SetRowCount(8);
    g.SetColumnCount(4);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    // The texts go in before the options do: "old" is not one of A and B, so column 2 would refuse
    // it below the fixed row once they are set.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col)
            g.SetItemText(row, col, "old");
    // A fatal assertion in a helper returns from the helper alone, so a test that calls it carries
    // on with its own lines.
    ASSERT_TRUE(g.SetColumnOptions(2, {"A", "B"}));
}

} // namespace

// FindColumn gives the position of a column's entry in the list of option columns, not a grid
// column, and -1 where the column has none.
TEST(ComboGrid, OptionColumnsAreFoundByTheirFirstEntry)
{
    CComboGridCtrl g;
    EXPECT_EQ(g.GetRowCount(), 0);
    EXPECT_EQ(g.GetColumnCount(), 0);
    EXPECT_EQ(g.m_dwListStyle, CBS_DROPDOWN);
    MakeOptions(g);
    // A fixed column takes no options.
    EXPECT_FALSE(g.SetColumnOptions(0, {"X"}));
    // The refused call for column 0 must leave no entry behind, or column 2 would be found at 1
    // instead of 0 on the next line.
    EXPECT_EQ(g.FindColumn(0), -1);
    EXPECT_EQ(g.FindColumn(2), 0);
    EXPECT_EQ(g.FindColumn(3), -1);
    // A second entry for the column is appended and never used.
    EXPECT_TRUE(g.SetColumnOptions(3, {"P"}));
    EXPECT_TRUE(g.SetColumnOptions(2, {"C"}));
    // The entries now stand in the order 2, 3, 2. The search stops at the first match, so column 3
    // is at 1, column 2 stays at 0, and "C" from the third entry is still refused as a text.
    EXPECT_EQ(g.m_OptionColumns.size(), 3u);
    EXPECT_EQ(g.FindColumn(3), 1);
    EXPECT_EQ(g.FindColumn(2), 0);
    EXPECT_FALSE(g.SetItemText(3, 2, "C"));
}

TEST(ComboGrid, CellsTakeTextsAsTheTableSays)
{
    struct SCase {
        const char* name;
        int row, col;
        const char* text;
        BOOL result;
        const char* after;
    };
    // Options are compared exactly, so "a" and "A " are both refused although "A" is an option.
    // Row 0 is the fixed row and escapes the check, while row 9 lies outside the eight rows and
    // fails even with a valid option.
    const SCase cases[] = {
        {"another text in an option cell", 3, 2, "C", FALSE, "old"},
        {"an option in another case", 3, 2, "a", FALSE, "old"},
        {"an option", 3, 2, "B", TRUE, "B"},
        {"an option with a space", 3, 2, "A ", FALSE, "old"},
        {"any text in the heading row", 0, 2, "C", TRUE, "C"},
        {"any text in another column", 3, 1, "C", TRUE, "C"},
        {"an option in a row that does not exist", 9, 2, "A", FALSE, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid per case keeps a text stored by one case from standing in for the "old" that
        // the next one expects.
        CComboGridCtrl g;
        MakeOptions(g);
        EXPECT_EQ(g.SetItemText(c.row, c.col, c.text), c.result);
        // A null text marks the case whose cell does not exist, where there is nothing to read
        // back.
        if (c.after) {
            EXPECT_EQ(g.GetItemText(c.row, c.col), CString(c.after));
        }
    }
}

TEST(ComboGrid, OptionsByIndex)
{
    struct SCase {
        int row, col, index;
        BOOL result;
        const char* after;
    };
    // With two options the valid indexes are 0 and 1, so 2 and -1 fall just outside on either
    // side. Column 1 has no options, so even index 0 is refused there, and a refusal leaves "old"
    // in place.
    const SCase cases[] = {
        {3, 2, 0, TRUE, "A"},   {3, 2, 1, TRUE, "B"},    {0, 2, 1, TRUE, "B"},  // any row
        {3, 2, 2, FALSE, "old"}, {3, 2, -1, FALSE, "old"}, {3, 1, 0, FALSE, "old"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + " #" + std::to_string(c.index));
        CComboGridCtrl g;
        MakeOptions(g);
        EXPECT_EQ(g.SetItemOption(c.row, c.col, c.index), c.result);
        EXPECT_EQ(g.GetItemText(c.row, c.col), CString(c.after));
    }
}

TEST(ComboGrid, CheckedRecordsWriteTheFieldsTheirMaskNames)
{
    // This record carries a value for each field compared below. A value can only show whether its
    // field was written if it differs from what a cell of MakeOptions holds, so keep that in mind
    // when changing one.
    GRIDITEM full;
    full.text = "A";
    full.data = 42;
    full.image = 3;
    full.state = GRIDCELL_SELECTED | GRIDCELL_READONLY;
    full.format = DT_RIGHT;
    full.bkColour = RGB(1, 2, 3);
    full.fgColour = RGB(4, 5, 6);
    full.font.lfHeight = -21;
    std::snprintf(full.font.lfFaceName, sizeof full.font.lfFaceName, "Arial");

    struct SCase {
        const char* name;
        int row, col;
        UINT mask;
        const char* text;
        BOOL result;
        UINT written;  // the fields that changed
    };
    const UINT all = 0xFF;
    const SCase cases[] = {
        {"text and format", 3, 2, GRIDITEM_TEXT | GRIDITEM_FORMAT, "A", TRUE, GRIDITEM_TEXT | GRIDITEM_FORMAT},
        {"every field", 3, 2, all, "B", TRUE, all},
        {"a refused text changes nothing", 3, 2, all, "C", FALSE, 0},
        {"no text asked for: the others", 3, 2, all & ~GRIDITEM_TEXT, "C", TRUE, all & ~GRIDITEM_TEXT},
        {"the heading row takes any text", 0, 2, GRIDITEM_TEXT, "C", TRUE, GRIDITEM_TEXT},
        {"another column takes any text", 3, 3, GRIDITEM_TEXT, "C", TRUE, GRIDITEM_TEXT},
        {"a cell that does not exist", 3, 4, all, "A", FALSE, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CComboGridCtrl g;
        MakeOptions(g);
        // This has to be a copy, because the call under test changes the cell in place. Column 4
        // does not exist and is clamped to 3 to give a valid cell; that snapshot then goes unused,
        // since the case leaves the loop before the comparisons.
        const CGridCtrlCell before = g.GetCell(c.row, std::min(c.col, 3)) ? *g.GetCell(c.row, std::min(c.col, 3))
                                                                          : CGridCtrlCell();
        GRIDITEM item = full;
        item.row = c.row;
        item.col = c.col;
        item.mask = c.mask;
        item.text = c.text;
        EXPECT_EQ(g.CheckEditedText(&item), c.result);
        const CGridCtrlCell* cell = g.GetCell(c.row, c.col);
        if (!cell)
            continue;
        // Picks the expected value of one field: the record's if its bit is in written, else the
        // snapshot's. For the refused "C" the mask asks for all fields but written is 0, so all
        // are expected as before, which shows that the text is checked before anything is stored.
        auto pick = [&](UINT bit, auto written, auto kept) { return (c.written & bit) ? written : kept; };
        EXPECT_EQ(cell->text, pick(GRIDITEM_TEXT, item.text, before.text));
        EXPECT_EQ(cell->data, pick(GRIDITEM_DATA, item.data, before.data));
        EXPECT_EQ(cell->image, pick(GRIDITEM_IMAGE, item.image, before.image));
        EXPECT_EQ(cell->state, pick(GRIDITEM_STATE, item.state, before.state));
        EXPECT_EQ(cell->format, pick(GRIDITEM_FORMAT, item.format, before.format));
        EXPECT_EQ(cell->bkColour, pick(GRIDITEM_BKCOLOUR, item.bkColour, before.bkColour));
        EXPECT_EQ(cell->fgColour, pick(GRIDITEM_FGCOLOUR, item.fgColour, before.fgColour));
        EXPECT_EQ(cell->font.lfHeight, pick(GRIDITEM_FONT, item.font.lfHeight, before.font.lfHeight));
        EXPECT_EQ(CString(cell->font.lfFaceName), CString(pick(GRIDITEM_FONT, item.font.lfFaceName,
                                                                before.font.lfFaceName)));
        ExpectConsistent(g, c.name);
    }
    CComboGridCtrl g;
    EXPECT_FALSE(g.CheckEditedText(nullptr));
}

TEST_F(CGridWindowTest, AnOptionCellIsEditedThroughADropDownList)
{
    CComboGridCtrl g;
    MakeOptions(g);
    // The cells cover 4 * 60 = 240 by 8 * 20 = 160 pixels once sized below, within the 300 by 200
    // given here, so a cell's place follows from the sizes alone.
    Make(g, 300, 200, 77);
    for (int row = 0; row < 8; ++row)
        g.SetRowHeight(row, 20);
    for (int col = 0; col < 4; ++col)
        g.SetColumnWidth(col, 60);
    g.SetItemText(3, 2, "B");
    g.SyncScrollBars();
    g.SetFocus();
    h.RunUntilIdle();

    // A double click on the option cell opens the list at the release.
    const CPoint cell(2 * 60 + 30, 3 * 20 + 10);
    h.Click(&g, cell);
    h.Click(&g, cell);
    h.RunUntilIdle();
    // The list and the one-line edit both use the child id 8, so the class tells them apart. The
    // cast also gives null for a null window, so one assertion covers both no editor and the wrong
    // one.
    auto* list = dynamic_cast<CInPlaceList*>(g.GetDlgItem(8));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_nRow, 3);
    EXPECT_EQ(list->m_nColumn, 2);
    // The combo box kind is a number in the two lowest style bits, where drop-down is 2 and
    // drop-down list is 3. They are compared as a whole because testing the bit of 2 alone would
    // accept both.
    EXPECT_EQ(list->GetStyle() & 0x3, CBS_DROPDOWN);
    ASSERT_EQ(list->GetCount(), 2);
    CString option;
    list->GetLBText(0, option);
    EXPECT_EQ(option, CString("A"));
    // The cell holds "B", so the list opens with index 1 selected.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/combo_grid_list.png").c_str()));

    // Choosing the other option stores it.
    list->SetCurSel(0);
    // Taking the focus away from the list ends the edit and stores the choice. The pointer must
    // not be used after this until it is fetched again for the next list.
    g.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(g.GetDlgItem(8), nullptr);
    EXPECT_EQ(g.GetItemText(3, 2), CString("A"));

    // A plain column still edits with the one-line edit.
    g.BeginCellEdit(3, 3, VK_LBUTTON);
    h.RunUntilIdle();
    EXPECT_NE(dynamic_cast<CInPlaceEdit*>(g.GetDlgItem(8)), nullptr);
    g.SetFocus();
    h.RunUntilIdle();

    // A list made with the drop-down-list style when set so.
    g.SetListStyle(CBS_DROPDOWNLIST);
    // The style is set before the edit begins, and the new list is made with it in place of the
    // CBS_DROPDOWN a grid starts with.
    g.BeginCellEdit(4, 2, VK_LBUTTON);
    h.RunUntilIdle();
    list = dynamic_cast<CInPlaceList*>(g.GetDlgItem(8));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStyle() & 0x3, CBS_DROPDOWNLIST);
    // Ends the last edit while the grid still exists, as g leaves scope with the test.
    g.SetFocus();
    h.RunUntilIdle();
}
