// The grid's copy, cut and paste through the clipboard's text, one round
// trip through the desktop's clipboard, and its side of drag and drop.
#include <QClipboard>
#include <QGuiApplication>

#include "GridFixture.h"
#include "platform/host/QtClipboard.h"
#include "platform/ui/OleDataObject.h"

namespace {

// Fixture for the clipboard and drag tests below. page.notices collects the notifications the grid
// sends, so a test clears it just before the action it measures and counts afterwards. Each cell
// written by a paste or cleared by a cut gives two entries, GRIDN_BEGINEDIT and then
// GRIDN_ENDEDIT.
class CGridClipboardTest : public CGridWindowTest {
protected:
    // A 6 x 5 grid with one fixed row and column, every cell in view.
    void MakeGrid(CGridCtrl& g)
    {
        Make(g, 400, 200);
        // Six rows of 20 make 120 pixels and five columns of 60 make 300, which fits in 400 x 200.
        // Nothing scrolls, so the cell at (row, col) starts at (60 * col, 20 * row); the drop test
        // computes its points from that.
        for (int row = 0; row < g.GetRowCount(); ++row)
            g.SetRowHeight(row, 20);
        for (int col = 0; col < g.GetColumnCount(); ++col)
            g.SetColumnWidth(col, 60);
        g.SyncScrollBars();
        h.RunUntilIdle();
    }
};

// Data offering the bytes as CF_TEXT, as a drag or the clipboard would.
void Offer(COleDataObject& data, const std::string& bytes)
{
    // The source dies when this function returns while the tests go on reading data, so they
    // depend on Attach leaving data usable without it.
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, bytes);
    data.Attach(source);
}

std::string TextOf(COleDataSource* source)
{
    const std::string* bytes = source ? source->GetData(CF_TEXT) : nullptr;
    return bytes ? *bytes : std::string("<none>");
}

} // namespace

TEST_F(CGridClipboardTest, CopyWritesTheSelectedBlockAsTabsAndLineFeeds)
{
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    // Nothing is selected yet, and the grid answers that with a null source rather than with an
    // empty text.
    EXPECT_EQ(g.CopySelectionToDataSource(), nullptr);
    g.SetItemText(1, 1, "a");
    g.SetItemText(2, 1, "c");
    g.SetItemText(2, 2, "d");
    g.SetSelection(1, 1, 2, 2);
    // The caller owns the source returned, hence the unique_ptr here and the reset further down.
    std::unique_ptr<COleDataSource> source(g.CopySelectionToDataSource());
    // The eight bytes are a, tab, space, line feed, c, tab, d and NUL. The selected but empty cell
    // (1, 2) goes out as one space. Separators stand only between cells and between lines, and the
    // closing NUL counts towards the size.
    EXPECT_EQ(TextOf(source.get()), std::string("a\t \nc\td\0", 8));

    // Cells of the span that are not selected leave empty fields.
    g.SetSelection(1, 1, 1, 1);
    // Adding the flag to (2, 3) leaves (1, 1) selected, so the span is rows 1 to 2 by columns 1 to
    // 3 with only its two corners selected. The unselected cells give nothing between their tabs,
    // while (2, 3), selected and empty, gives the space before the NUL.
    g.SetItemState(2, 3, g.GetItemState(2, 3) | GRIDCELL_SELECTED);
    source.reset(g.CopySelectionToDataSource());
    EXPECT_EQ(TextOf(source.get()), std::string("a\t\t\n\t\t \0", 8));
}

TEST_F(CGridClipboardTest, PasteSplitsLinesAndCellsAsTheTableSays)
{
    struct SCell {
        int row, col;
        const char* text;
    };
    struct SCase {
        const char* name;
        // Built with an explicit length, since a NUL inside the literal would otherwise end the
        // string early.
        std::string bytes;
        CGridCellPos at;
        std::vector<SCell> cells;  // the cells written, in order
    };
    // Tabs and commas both separate cells, and a run of them counts once. In ",\t a b \t,c" the
    // leading run is dropped, the blanks around "a b" are trimmed and "\t," is one separator,
    // which leaves two cells. Pasting three columns at (5, 3) keeps only columns 3 and 4, as
    // column 5 and row 6 do not exist.
    const SCase cases[] = {
        {"comma and tab", std::string("x,y\tz\0", 6), {1, 1}, {{1, 1, "x"}, {1, 2, "y"}, {1, 3, "z"}}},
        {"a run of tabs is one separator", std::string("x\t\ty\0", 5), {1, 1}, {{1, 1, "x"}, {1, 2, "y"}}},
        {"CR LF lines", std::string("x\r\ny\0", 5), {1, 1}, {{1, 1, "x"}, {2, 1, "y"}}},
        {"a trailing line feed adds nothing", std::string("x\n\0", 3), {1, 1}, {{1, 1, "x"}}},
        {"an empty line is one blank cell", std::string("x\n\ny\0", 5), {1, 1},
         {{1, 1, "x"}, {2, 1, ""}, {3, 1, "y"}}},
        {"leading separators and spaces", std::string(",\t a b \t,c\0", 11), {2, 2}, {{2, 2, "a b"}, {2, 3, "c"}}},
        {"what falls outside is dropped", std::string("a\tb\tc\nd\te\tf\0", 12), {5, 3}, {{5, 3, "a"}, {5, 4, "b"}}},
        {"UTF-8 stays whole", std::string("中文,字\t\0", 12), {1, 1}, {{1, 1, "中文"}, {1, 2, "字"}}},
        {"no NUL: the data's size ends the text", std::string("p\tq"), {3, 1}, {{3, 1, "p"}, {3, 2, "q"}}},
        {"text after a NUL is not read", std::string("p\0q", 3), {3, 1}, {{3, 1, "p"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl g(6, 5, 1, 1);
        MakeGrid(g);
        // Filling all 20 normal cells with "old" tells a cell written as blank from one that was
        // never touched.
        for (int row = 1; row < 6; ++row)
            for (int col = 1; col < 5; ++col)
                g.SetItemText(row, col, "old");
        // Every normal cell starts selected, so the check below that a written cell is unselected
        // really tests the paste.
        g.SetSelection(1, 1, 5, 4);
        page.notices.clear();
        COleDataObject data;
        Offer(data, c.bytes);
        EXPECT_TRUE(g.PasteTextAt(c.at, &data));
        std::vector<int> codes;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const SCell& cell = c.cells[i];
            EXPECT_EQ(g.GetItemText(cell.row, cell.col), cell.text) << cell.row << "," << cell.col;
            EXPECT_TRUE(g.GetModified(cell.row, cell.col));
            EXPECT_FALSE(g.GetItemState(cell.row, cell.col) & GRIDCELL_SELECTED);
            // The notices at 2 * i and 2 * i + 1 are read next, so there must be at least 2 * i +
            // 2 of them; the assertion stops the test before it reads past the end.
            ASSERT_GE(page.notices.size(), 2 * i + 2);
            EXPECT_EQ(page.notices[2 * i].code, GRIDN_BEGINEDIT);
            EXPECT_EQ(page.notices[2 * i + 1].code, GRIDN_ENDEDIT);
            EXPECT_EQ(CGridCellPos(page.notices[2 * i].row, page.notices[2 * i].col), CGridCellPos(cell.row, cell.col));
        }
        // Equality rules out notices for cells that were dropped because they fell outside the
        // grid.
        EXPECT_EQ(page.notices.size(), 2 * c.cells.size());
        int untouched = 0;
        for (int row = 1; row < 6; ++row)
            for (int col = 1; col < 5; ++col)
                untouched += g.GetItemText(row, col) == "old" ? 1 : 0;
        // No pasted text is "old", so this count drops by exactly one for each cell written: three
        // cells leave 17.
        EXPECT_EQ(untouched, 20 - static_cast<int>(c.cells.size()));
        ExpectConsistent(g, c.name);
    }
}

TEST_F(CGridClipboardTest, PasteSkipsReadOnlyCellsAndRefusesWhatItCannotWrite)
{
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    g.SetItemText(1, 2, "kept");
    g.SetItemState(1, 2, GRIDCELL_READONLY);
    COleDataObject data;
    Offer(data, std::string("a\tb\tc\0", 7));
    page.notices.clear();
    // A read-only cell in the middle does not fail the paste. It uses up its field, so "b" is lost
    // and "c" still lands in column 3 instead of moving left.
    EXPECT_TRUE(g.PasteTextAt(CGridCellPos(1, 1), &data));
    EXPECT_EQ(g.GetItemText(1, 1), "a");
    EXPECT_EQ(g.GetItemText(1, 2), "kept");
    EXPECT_FALSE(g.GetModified(1, 2));
    EXPECT_EQ(g.GetItemText(1, 3), "c");
    // Two cells written at two notices each; the skipped cell sends none.
    EXPECT_EQ(page.notices.size(), 4u);

    // A read-only cell refuses the whole paste only when it is the starting cell, unlike the one
    // passed over above.
    EXPECT_FALSE(g.PasteTextAt(CGridCellPos(1, 2), &data));  // read-only start
    EXPECT_FALSE(g.PasteTextAt(CGridCellPos(6, 1), &data));  // outside
    COleDataObject empty;
    EXPECT_FALSE(g.PasteTextAt(CGridCellPos(2, 1), &empty));  // no text
    g.SetEditable(FALSE);
    EXPECT_FALSE(g.PasteTextAt(CGridCellPos(2, 1), &data));
    EXPECT_EQ(g.GetItemText(2, 1), "");
}

TEST_F(CGridClipboardTest, CutClearsEverySelectedEditableCell)
{
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            g.SetItemText(row, col, "t");
    g.SetItemState(2, 2, GRIDCELL_READONLY);
    g.SetSelection(1, 1, 3, 3);
    page.notices.clear();
    g.OnEditCut();
    // The read-only cell is part of the copied text although it is not cleared afterwards. GetText
    // returns the text without the NUL that the data source carries.
    EXPECT_EQ(GetUiClipboard().GetText(), "t\tt\tt\nt\tt\tt\nt\tt\tt");
    int cleared = 0;
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            cleared += g.GetItemText(row, col).IsEmpty() ? 1 : 0;
    EXPECT_EQ(cleared, 8);
    EXPECT_EQ(g.GetItemText(2, 2), "t");
    // Eight cells cleared at two notices each. The read-only cell is not announced at all.
    EXPECT_EQ(page.notices.size(), 16u);
    EXPECT_EQ(g.GetSelectedCells().size(), 1u);  // the read-only cell
    ExpectConsistent(g, "cut");

    // Not editable: nothing is cut, nothing reaches the clipboard.
    CGridCtrl fixed(6, 5, 1, 1);
    MakeGrid(fixed);
    fixed.SetItemText(1, 1, "stay");
    fixed.SetEditable(FALSE);
    fixed.SetSelection(1, 1, 1, 1);
    // A known text put there first shows that the refused cut leaves the clipboard as it was.
    GetUiClipboard().SetText("before");
    fixed.OnEditCut();
    EXPECT_EQ(fixed.GetItemText(1, 1), "stay");
    EXPECT_EQ(GetUiClipboard().GetText(), "before");
}

TEST_F(CGridClipboardTest, PasteGoesToTheFocusOrTheFirstScrolledCell)
{
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    GetUiClipboard().SetText("p");
    // With no focus cell set, the paste starts at the first scrolled cell, which is (1, 1) in a
    // grid that has not scrolled.
    g.OnEditPaste();
    EXPECT_EQ(g.GetItemText(1, 1), "p");
    g.SetFocusCell(3, 2);
    GetUiClipboard().SetText("q");
    g.OnEditPaste();
    EXPECT_EQ(g.GetItemText(3, 2), "q");
}

TEST_F(CGridClipboardTest, ABlockRoundTripsThroughTheDesktopClipboard)
{
    CQtClipboard desktop;
    // desktop is a local, so the global pointer to it must be reset before this test returns. The
    // check in between is an EXPECT, which does not leave the function when it fails.
    SetUiClipboard(&desktop);
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    const char* texts[3][3] = {{"a1", "中", "c1"}, {"a2", "", "c2"}, {"a3", "b3", "c3"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            g.SetItemText(1 + row, 1 + col, texts[row][col]);
    g.SetSelection(1, 1, 3, 3);
    g.OnEditCopy();
    // The empty middle cell travels as a single space. Without it the two tabs around it would
    // count as one separator and "c2" would move one column to the left; on the way back the space
    // is trimmed to an empty text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("a1\t中\tc1\na2\t \tc2\na3\tb3\tc3"));
    // A 3 x 3 block starting at (3, 2) ends at (5, 4), the grid's last cell, so nothing is cut
    // off. It overlaps the copied block, which does no harm as the text is already on the
    // clipboard.
    g.SetFocusCell(3, 2);
    g.OnEditPaste();
    SetUiClipboard(nullptr);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(g.GetItemText(3 + row, 2 + col), CString(texts[row][col])) << row << "," << col;
}

// ---------------------------------------------------------------- drag and drop

namespace {

// Takes the place of a real drag loop: it records the text offered and returns the scripted answer
// at once. As dragged starts out empty, it also shows whether DoDragDrop was called at all.
class CScriptedDrag : public IDragDropHost {
public:
    DROPEFFECT answer = DROPEFFECT_NONE;
    std::string dragged;
    DROPEFFECT DoDragDrop(const COleDataSource& source, DROPEFFECT) override
    {
        if (const std::string* text = source.GetData(CF_TEXT))
            dragged = *text;
        return answer;
    }
};

} // namespace

TEST_F(CGridClipboardTest, ADragOutMovesOrCopiesTheSelection)
{
    CScriptedDrag drag;
    SetDragDropHost(&drag);
    // Each answer gets a new grid, but drag is shared, so dragged is cleared at the end of a round
    // for the emptiness check at the start of the next.
    for (DROPEFFECT answer : {DROPEFFECT_COPY, DROPEFFECT_MOVE}) {
        CGridCtrl g(6, 5, 1, 1);
        MakeGrid(g);
        g.SetItemText(2, 2, "d");
        g.SetSelection(2, 2, 2, 2);
        g.OnBeginDrag();
        EXPECT_TRUE(drag.dragged.empty());  // drag and drop is off
        g.m_bDragDrop = TRUE;
        drag.answer = answer;
        page.notices.clear();
        g.OnBeginDrag();
        EXPECT_EQ(drag.dragged, std::string("d\0", 2));
        ASSERT_FALSE(page.notices.empty());
        EXPECT_EQ(page.notices[0].code, GRIDN_BEGINDRAG);
        // The move is completed by the grid itself: only when the host answers DROPEFFECT_MOVE is
        // the source cell emptied.
        EXPECT_EQ(g.GetItemText(2, 2), answer == DROPEFFECT_MOVE ? "" : "d");
        EXPECT_EQ(g.m_nMouseMode, MOUSE_IDLE);
        drag.dragged.clear();
    }
    SetDragDropHost(nullptr);
}

TEST_F(CGridClipboardTest, ADropHighlightsTheCellUnderItAndPastesThere)
{
    CGridCtrl g(6, 5, 1, 1);
    MakeGrid(g);
    COleDataObject data;
    Offer(data, std::string("x\0", 2));
    // Five pixels inside the cells: (125, 45) lies in cell (2, 2), which starts at (120, 40), and
    // (185, 65) lies in (3, 3).
    const CPoint over22(60 * 2 + 5, 20 * 2 + 5);
    const CPoint over33(60 * 3 + 5, 20 * 3 + 5);
    EXPECT_EQ(g.OnDragEnter(&data, 0, over22), DROPEFFECT_NONE);  // off
    g.m_bDragDrop = TRUE;
    EXPECT_EQ(g.OnDragEnter(&data, 0, over22), DROPEFFECT_MOVE);
    EXPECT_TRUE(g.GetItemState(2, 2) & GRIDCELL_DROPHILITED);
    // The control key turns the move into a copy, and the highlight leaves the old cell as it
    // reaches the new one.
    EXPECT_EQ(g.OnDragOver(&data, MK_CONTROL, over33), DROPEFFECT_COPY);
    EXPECT_FALSE(g.GetItemState(2, 2) & GRIDCELL_DROPHILITED);
    EXPECT_TRUE(g.GetItemState(3, 3) & GRIDCELL_DROPHILITED);
    g.SetItemState(2, 2, GRIDCELL_READONLY);
    // A read-only cell is refused as a target but does not take over the highlight, which remains
    // on the last cell that accepted.
    EXPECT_EQ(g.OnDragOver(&data, 0, over22), DROPEFFECT_NONE);
    EXPECT_TRUE(g.GetItemState(3, 3) & GRIDCELL_DROPHILITED);  // stays
    COleDataObject none;
    EXPECT_EQ(g.OnDragOver(&none, 0, over33), DROPEFFECT_NONE);
    // The drop pastes at the cell under the point and takes the highlight off it.
    EXPECT_TRUE(g.OnDrop(&data, DROPEFFECT_MOVE, over33));
    EXPECT_EQ(g.GetItemText(3, 3), "x");
    EXPECT_FALSE(g.GetItemState(3, 3) & GRIDCELL_DROPHILITED);
    // Off the cells the highlight goes and nothing can be dropped.
    g.OnDragOver(&data, 0, CPoint(2, 2));
    // The pair (-1, -1) means that there is no drop target. The point (2, 2) lies in the fixed
    // corner cell, which cannot be one.
    EXPECT_EQ(g.m_DropCell, CGridCellPos(-1, -1));
    EXPECT_FALSE(g.OnDrop(&data, DROPEFFECT_MOVE, CPoint(2, 2)));
}
