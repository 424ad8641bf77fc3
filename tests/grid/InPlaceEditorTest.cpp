// The in-place cell editors on their own, under an owner that notes their
// reports: the first key, the keys that end an edit, the one report, the
// text limit and widening, and the combo box's preselection and key
// releases; a dropped list over a grid as a picture.
#include <QImage>
#include <QPainter>

#include "GridFixture.h"
#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/UiApi.h"

namespace {

// Notes the editors' reports: (row, col, text, key).
class CEditOwner : public CWnd {
public:
    struct SReport {
        int row, col;
        CString text;
        LPARAM key;
    };
    // Grows by one entry for each end report. A test that runs several edits has to clear it
    // between rounds, because Ended() expects exactly one entry.
    std::vector<SReport> reports;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        // The header is read first and the item fields only once the id matches, since another
        // control's notice may point to a different structure. The 8 is the control id that Edit()
        // and List() give their editors.
        const auto* record = reinterpret_cast<const GRIDEDITNOTIFY*>(lParam);
        // A grid's own notices pass by.
        if (record->hdr.idFrom != 8)
            return FALSE;
        EXPECT_EQ(record->hdr.code, static_cast<UINT>(GRIDN_ENDEDIT));
        EXPECT_EQ(record->item.mask, GRIDITEM_TEXT | GRIDITEM_DATA);
        reports.push_back({record->item.row, record->item.col, record->item.text, record->item.data});
        *pResult = 0;
        return TRUE;
    }
};

// Counts destructor runs of the two classes below. Editors with a window delete themselves when
// the edit ends, so a test can't ask the old pointer; it checks this counter and sets it back to 0
// before the next edit.
int g_deleted = 0;

class CCountedEdit : public CInPlaceEdit {
public:
    using CInPlaceEdit::CInPlaceEdit;
    ~CCountedEdit() override { ++g_deleted; }
};

class CCountedList : public CInPlaceList {
public:
    using CInPlaceList::CInPlaceList;
    ~CCountedList() override { ++g_deleted; }
};

class CInPlaceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(owner.Create(nullptr, "owner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &page, 5));
        // Lies below the owner, which ends at y = 200, so a click here takes the focus out of both
        // owner and editor.
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 250, 100, 270), &page, 6));
        owner.SetFocus();
        h.RunUntilIdle();
        g_deleted = 0;
    }
    void TearDown() override
    {
        if (page.m_hWnd)
            page.DestroyWindow();
    }
    CInPlaceEdit* Edit(UINT firstKey, const char* text = "abc", CRect rect = CRect(20, 20, 80, 40))
    {
        // Nothing here deletes the editor: it frees itself once its edit ends, so the returned
        // pointer is good only until then. Id 8, row 3 and column 2 are the values that
        // OnNotify(), Ended() and the tests expect back.
        auto* edit = new CCountedEdit(&owner, rect, 0, 8, 3, 2, text, firstKey);
        h.RunUntilIdle();
        return edit;
    }
    CInPlaceList* List(UINT firstKey, const char* text, DWORD style = CBS_DROPDOWN)
    {
        CRect rect(20, 20, 80, 40);
        auto* list = new CCountedList(&owner, rect, style, 8, 3, 2, {"Alpha", "Beta", "Gamma"}, text, firstKey);
        h.RunUntilIdle();
        return list;
    }
    void Press(UINT vk, UINT modifier = 0, char32_t text = 0)
    {
        // The modifier goes down before the key and comes up after it, so the editor sees it held
        // while it handles the key. The queue is drained last, when an ending edit may already
        // have freed the editor.
        if (modifier)
            h.KeyDown(&page, modifier);
        h.Key(&page, vk, text);
        if (modifier)
            h.KeyUp(&page, modifier);
        h.RunUntilIdle();
    }
    // The one report of an editor now gone.
    CEditOwner::SReport Ended()
    {
        // Pending messages run first, so that a report or deletion still under way is finished
        // before the counts are checked.
        h.RunUntilIdle();
        EXPECT_EQ(owner.reports.size(), 1u);
        EXPECT_EQ(owner.GetDlgItem(8), nullptr);
        EXPECT_EQ(g_deleted, 1);
        // The size check above doesn't stop the test, so an empty vector gives a blank report here
        // instead of a call to back() on nothing.
        return owner.reports.empty() ? CEditOwner::SReport{} : owner.reports.back();
    }

    // Declared first and so destroyed last: the windows below are gone before the harness they run
    // under.
    CUiHarness h;
    CWnd page;
    CEditOwner owner;
    CEdit other;
};

} // namespace

TEST_F(CInPlaceEditorTest, TheFirstKeyPlacesTheCaretOrTypes)
{
    struct SCase {
        UINT key;
        const char* text;
        int start, end;
    };
    // Each row gives the first key, then the expected text and selection. A click or Enter puts
    // the caret after "abc" (3, 3), Backspace removes the last character ("ab", caret 2),
    // navigation keys and Space select everything (0, 3), and a printable key replaces the text
    // ("x", caret 1).
    const SCase cases[] = {
        {VK_LBUTTON, "abc", 3, 3}, {VK_RETURN, "abc", 3, 3}, {VK_BACK, "ab", 2, 2},  {VK_TAB, "abc", 0, 3},
        {VK_SPACE, "abc", 0, 3},   {VK_NEXT, "abc", 0, 3},   {VK_DOWN, "abc", 0, 3}, {'x', "x", 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        CInPlaceEdit* edit = Edit(c.key);
        ASSERT_EQ(owner.GetDlgItem(8), edit);
        EXPECT_EQ(CWnd::GetFocus(), edit);
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(text, c.text);
        int start = -1, end = -1;
        edit->GetSel(start, end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(c.start, c.end));
        EXPECT_EQ(edit->m_bExitOnArrows, c.key != VK_LBUTTON);
        // Taking the focus away ends the edit and sends the report, so the next round can create a
        // new editor under the same id.
        owner.SetFocus();
        EXPECT_EQ(Ended().text, c.text);
        owner.reports.clear();
        g_deleted = 0;
    }
}

TEST_F(CInPlaceEditorTest, EscapeRestoresTheTextAndTabOrEnterEnd)
{
    for (UINT key : {VK_ESCAPE, VK_TAB, VK_RETURN}) {
        SCOPED_TRACE(key);
        Edit('q');
        h.Type(&page, "rs");
        // The three key codes equal their character codes (27, 9, 13), so the cast supplies the
        // character that goes with the key. Starting with 'q' has replaced "abc", hence "qrs"
        // after typing; Escape brings back "abc".
        Press(key, 0, static_cast<char32_t>(key));
        const CEditOwner::SReport report = Ended();
        EXPECT_EQ(report.text, key == VK_ESCAPE ? "abc" : "qrs");
        EXPECT_EQ(report.key, static_cast<LPARAM>(key));
        EXPECT_EQ(std::make_pair(report.row, report.col), std::make_pair(3, 2));
        EXPECT_EQ(CWnd::GetFocus(), &owner);
        owner.reports.clear();
        g_deleted = 0;
    }
}

TEST_F(CInPlaceEditorTest, AClickElsewhereReportsTheTypedTextWithNoKey)
{
    Edit(VK_LBUTTON);
    h.Type(&page, "de");
    // The edit ends here by losing the focus, not by a key, so the key is 0. The focus must stay
    // on the clicked control: an editor that handed it back to its owner would undo the user's
    // click.
    h.Click(&other, CPoint(5, 5));
    const CEditOwner::SReport report = Ended();
    EXPECT_EQ(report.text, "abcde");
    EXPECT_EQ(report.key, 0);
    EXPECT_EQ(CWnd::GetFocus(), &other);
}

TEST_F(CInPlaceEditorTest, AMouseStartedEditKeepsArrowsUntilCtrl)
{
    CInPlaceEdit* edit = Edit(VK_LBUTTON);
    // The caret starts at 3 behind "abc". Left moves it to 2, and Page Down neither moves it nor
    // ends the edit, which leaves 2 as the expected position.
    Press(VK_LEFT);
    Press(VK_NEXT);
    EXPECT_TRUE(owner.reports.empty());
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(end, 2);
    Press(VK_UP, VK_CONTROL);
    EXPECT_EQ(Ended().key, static_cast<LPARAM>(VK_UP));
}

TEST_F(CInPlaceEditorTest, ATypedStartEndsOnArrowsAndPages)
{
    for (UINT key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}) {
        SCOPED_TRACE(key);
        // A printable first key sets m_bExitOnArrows, so a plain arrow or page key ends the edit
        // without Ctrl.
        Edit('z');
        Press(key);
        const CEditOwner::SReport report = Ended();
        EXPECT_EQ(report.key, static_cast<LPARAM>(key));
        EXPECT_EQ(report.text, "z");
        owner.reports.clear();
        g_deleted = 0;
    }
    // Home and End move the caret.
    Edit('z');
    Press(VK_HOME);
    EXPECT_TRUE(owner.reports.empty());
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, EightSingleByteCharactersAtMost)
{
    CInPlaceEdit* edit = Edit(VK_LBUTTON, "");
    // The two characters that take several bytes in UTF-8 are dropped, and the rest is accepted
    // until eight are in: a, b, c, d, f, g, h, i. The final j and k come too late.
    h.Type(&page, "ab中cdéfghijk");
    h.RunUntilIdle();
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, "abcdfghi");
    // A paste stops at the limit.
    edit->SetWindowText("");
    GetUiClipboard().SetText("0123456789");
    edit->Paste();
    edit->GetWindowText(text);
    EXPECT_EQ(text, "01234567");
    // A longer initial text is shown whole.
    owner.SetFocus();
    Ended();
    owner.reports.clear();
    g_deleted = 0;
    // Twelve characters, four over the limit: the limit holds for typing and pasting, not for the
    // text an editor starts with.
    CInPlaceEdit* longer = Edit(VK_LBUTTON, "0123456789AB");
    longer->GetWindowText(text);
    EXPECT_EQ(text, "0123456789AB");
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, TheEditWidensToItsTextUpToTheOwnersEdge)
{
    // Only 5 pixels wide, so a single W is already too wide for it and forces the first widening.
    CInPlaceEdit* edit = Edit(VK_LBUTTON, "", CRect(200, 20, 205, 40));
    CRect before;
    edit->GetWindowRect(&before);
    h.Type(&page, "W");
    h.RunUntilIdle();
    CRect after;
    edit->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_EQ(after.left, before.left);
    // Together with the first W this makes eight, as many as the limit admits. Starting at x = 200
    // in an owner 300 wide, they need more than the 100 pixels left, so the right edge stops at
    // 300.
    h.Type(&page, "WWWWWWW");
    h.RunUntilIdle();
    owner.ScreenToClient(&after);
    edit->GetWindowRect(&after);
    owner.ScreenToClient(&after);
    EXPECT_EQ(after.right, 300);
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, AltCombinationsAndTheContextMenuDoNothing)
{
    CInPlaceEdit* edit = Edit(VK_LBUTTON);
    // The message is built by hand and passed straight to PreTranslateMessage(). TRUE means it was
    // consumed there and won't be dispatched to the edit.
    MSG msg{};
    msg.hwnd = edit->m_hWnd;
    msg.message = WM_SYSCHAR;
    msg.wParam = 'f';
    EXPECT_TRUE(edit->PreTranslateMessage(&msg));
    // With this answer, dialog-style keyboard navigation leaves Tab, Enter, Escape and the arrows
    // to the edit, which needs them to end with the right key.
    EXPECT_EQ(edit->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
    edit->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit->m_hWnd), MAKELPARAM(30, 30));
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), edit);
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, AnEditorWithoutAWindowIsLeftToItsCreator)
{
    CRect rect(0, 0, 10, 10);
    // Without a parent no window is created, so no window message can trigger the self-deletion.
    // The explicit delete and the count of 1 show that the constructor hasn't freed the object
    // already.
    auto* edit = new CCountedEdit(nullptr, rect, 0, 8, 1, 1, "a", 'x');
    EXPECT_EQ(edit->m_hWnd, nullptr);
    delete edit;
    EXPECT_EQ(g_deleted, 1);
    // The grid deletes one it could not give a window; nothing is reported.
    CGridCtrl windowless(3, 3, 1, 1);
    windowless.CreateCellEditor(rect, 0, 8, 1, 1, "a", 'x');
    EXPECT_TRUE(owner.reports.empty());
}

TEST_F(CInPlaceEditorTest, TheOwnerGoingFirstEndsTheEditOnce)
{
    Edit('k');
    // The editor is a child and is destroyed with its owner. Whether a report still gets through
    // is left open, but a second one, or a second deletion, would be an error.
    owner.DestroyWindow();
    h.RunUntilIdle();
    EXPECT_EQ(g_deleted, 1);
    EXPECT_LE(owner.reports.size(), 1u);
}

// ---------------------------------------------------------------- the combo box

TEST_F(CInPlaceEditorTest, TheListPreselectsByPrefixCaseAside)
{
    // "be" matches the start of "Beta", index 1, and the full option replaces the typed prefix. An
    // unmatched text such as "Zeta" gives index -1 and stays in the edit part.
    CInPlaceList* list = List(VK_LBUTTON, "be");
    EXPECT_EQ(list->GetCurSel(), 1);
    CString text;
    list->GetWindowText(text);
    EXPECT_EQ(text, "Beta");
    owner.SetFocus();
    EXPECT_EQ(Ended().text, "Beta");
    owner.reports.clear();
    g_deleted = 0;

    list = List(VK_LBUTTON, "Zeta");
    EXPECT_EQ(list->GetCurSel(), -1);
    list->GetWindowText(text);
    EXPECT_EQ(text, "Zeta");
    ASSERT_NE(list->GetEditPart(), nullptr);
    list->GetEditPart()->GetWindowText(text);
    EXPECT_EQ(text, "Zeta");
    EXPECT_EQ(list->GetEditPart(), &list->m_edit);
    EXPECT_EQ(CWnd::GetFocus(), &list->m_edit);
    owner.SetFocus();
    EXPECT_EQ(Ended().text, "Zeta");
}

TEST_F(CInPlaceEditorTest, TheListIsWideEnoughAndDropsBelowTheCell)
{
    CInPlaceList* list = List(VK_LBUTTON, "Beta");
    CRect rect;
    list->GetWindowRect(&rect);
    owner.ScreenToClient(&rect);
    EXPECT_EQ(rect.Height(), 20);
    EXPECT_GE(rect.Width(), 60);
    EXPECT_EQ(list->GetDroppedWidth(), std::max(60, static_cast<int>(rect.Width())));
    // Room for four rows under the cell (the client area, inside the border).
    EXPECT_EQ(list->GetDroppedHeight() + 2, 20 + 4 * 20 + GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(list->GetHorizontalExtent(), 0u);
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, WithAnEditPartTabAndSpaceArriveAsCharacters)
{
    // The whole text is selected when the character arrives, so the space replaces "Beta" and does
    // not follow it.
    CInPlaceList* list = List(VK_SPACE, "Beta");
    CString text;
    list->GetWindowText(text);
    EXPECT_EQ(text, " ");
    owner.SetFocus();
    Ended();
    owner.reports.clear();
    g_deleted = 0;
    // A Tab typed into a one-line edit leaves its text; the edit goes on.
    list = List(VK_TAB, "Beta");
    EXPECT_TRUE(owner.reports.empty());
    ASSERT_EQ(CWnd::GetFocus(), &list->m_edit);
    int start = -1, end = -1;
    list->m_edit.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 4));
    owner.SetFocus();
    Ended();
    owner.reports.clear();
    g_deleted = 0;
    // Backspace takes one character off the end, as in the plain edit, and does not clear the
    // whole text.
    list = List(VK_BACK, "Beta");
    list->GetWindowText(text);
    EXPECT_EQ(text, "Bet");
    owner.SetFocus();
    Ended();
}

TEST_F(CInPlaceEditorTest, TheListEndsOnTheReleaseOfTabEnterOrEscape)
{
    for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        List(VK_LBUTTON, "Beta");
        h.Type(&page, "x");
        // Press and release are sent apart to show which one ends the edit: nothing may be
        // reported until the key comes up.
        h.KeyDown(&page, key, static_cast<char32_t>(key));
        h.RunUntilIdle();
        EXPECT_TRUE(owner.reports.empty());
        h.KeyUp(&page, key);
        const CEditOwner::SReport report = Ended();
        EXPECT_EQ(report.key, static_cast<LPARAM>(key));
        EXPECT_EQ(report.text, key == VK_ESCAPE ? "Beta" : "Betax");
        owner.reports.clear();
        g_deleted = 0;
    }
}

TEST_F(CInPlaceEditorTest, CtrlWithAnArrowEndsTheList)
{
    CInPlaceList* list = List(VK_LBUTTON, "Alpha");
    // Without Ctrl an arrow belongs to the combo box, which uses it to change the selection.
    Press(VK_DOWN);
    EXPECT_TRUE(owner.reports.empty());
    (void)list;
    Press(VK_NEXT, VK_CONTROL);
    EXPECT_EQ(Ended().key, static_cast<LPARAM>(VK_NEXT));
}

TEST_F(CInPlaceEditorTest, ADropDownListEndsWhenItLosesTheFocus)
{
    CInPlaceList* list = List('x', "Gamma", CBS_DROPDOWNLIST);
    EXPECT_EQ(CWnd::GetFocus(), list);
    EXPECT_EQ(list->GetEditPart(), nullptr);
    // Up moves from "Gamma" (index 2) to "Beta" (index 1). With no edit part the combo box holds
    // the focus itself, and the chosen option is what gets reported.
    Press(VK_UP);
    EXPECT_EQ(list->GetCurSel(), 1);
    h.Click(&other, CPoint(5, 5));
    const CEditOwner::SReport report = Ended();
    EXPECT_EQ(report.text, "Beta");
    EXPECT_EQ(report.key, 0);
    owner.reports.clear();
    g_deleted = 0;
    // Nothing chosen, or Escape: the cell keeps its text.
    List(VK_LBUTTON, "Omega", CBS_DROPDOWNLIST);
    owner.SetFocus();
    // "Omega" is not among the options, so nothing is selected; the report falls back to the
    // initial text and the cell is not blanked.
    EXPECT_EQ(Ended().text, "Omega");
    owner.reports.clear();
    g_deleted = 0;
    List(VK_LBUTTON, "Alpha", CBS_DROPDOWNLIST);
    // Moves the selection to "Beta" first, so that Escape has a change to discard.
    Press(VK_DOWN);
    Press(VK_ESCAPE, 0, U'\x1b');
    EXPECT_EQ(Ended().text, "Alpha");
}

namespace {

// A grid whose second column edits through a list of options.
class COptionGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    void CreateCellEditor(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                          UINT nFirstKey) override
    {
        if (nCol != 2) {
            CGridCtrl::CreateCellEditor(rect, dwStyle, nID, nRow, nCol, szText, nFirstKey);
            return;
        }
        auto* list = new CInPlaceList(this, rect, CBS_DROPDOWN, nID, nRow, nCol, {"Low", "Mid", "High", "Off"},
                                      szText, nFirstKey);
        // A list that got no window can't delete itself later, so whoever created it has to.
        if (!list->m_hWnd)
            delete list;
    }
};

} // namespace

TEST_F(CInPlaceEditorTest, ADroppedListOverAGrid)
{
    COptionGrid grid(8, 3, 1, 1);
    // Id 77 differs from the 8 that CEditOwner looks for. The cell editor is a child of the grid
    // and reports to it, not to the owner.
    ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &owner, 77, WS_CHILD | WS_VISIBLE | WS_BORDER));
    for (int row = 0; row < 8; ++row) {
        grid.SetRowHeight(row, 20);
        grid.SetItemText(row, 0, row ? std::to_string(row).c_str() : "No.");
        grid.SetItemText(row, 1, row ? ("Preset " + std::to_string(row)).c_str() : "Name");
        grid.SetItemText(row, 2, row ? "Mid" : "Level");
    }
    // The columns add up to 240 of 300 pixels and the eight rows to 160 of 200, so the whole grid
    // fits in view.
    grid.SetColumnWidth(0, 40);
    grid.SetColumnWidth(1, 120);
    grid.SetColumnWidth(2, 80);
    grid.SyncScrollBars();
    grid.SetFocus();
    grid.SetFocusCell(2, 2);
    h.RunUntilIdle();
    // As a double click starts it.
    grid.BeginCellEdit(2, 2, VK_LBUTTON);
    h.RunUntilIdle();
    // The cast fails if the grid made its default editor, so it also proves that the override was
    // used for column 2.
    auto* list = dynamic_cast<CInPlaceList*>(grid.GetDlgItem(8));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCurSel(), 1);
    CRect rect;
    list->GetClientRect(&rect);
    // Five pixels in from the right edge, halfway down, is on the drop button.
    h.Click(list, CPoint(rect.right - 5, rect.Height() / 2));
    h.RunUntilIdle();
    CWnd* dropped = list->GetDroppedList();
    ASSERT_NE(dropped, nullptr);
    ASSERT_TRUE(dropped->IsWindowVisible());

    // The page's surface with the dropped list's own window laid over it.
    QImage picture = page.GetSurface()->Image().copy();
    CRect at;
    dropped->GetWindowRect(&at);
    page.ScreenToClient(&at);
    {
        // The inner block ends the painter before the picture is saved. It draws on a copy, so the
        // page's own surface stays as it was.
        QPainter painter(&picture);
        painter.drawImage(QPoint(at.left, at.top), dropped->GetSurface()->Image());
    }
    EXPECT_TRUE(picture.save(SCREENSHOT_DIR "/grid_dropped_list.png"));
    // The list lies under the cell's combo, its rows on the window colour.
    CRect combo;
    list->GetWindowRect(&combo);
    page.ScreenToClient(&combo);
    EXPECT_EQ(at.left, combo.left);
    EXPECT_EQ(at.top, combo.bottom);
    EXPECT_EQ(picture.pixelColor(at.right - 4, at.bottom - 3), QColor(0xFF, 0xFF, 0xFF));

    // Choosing an option stores it in the cell.
    h.Click(dropped, CPoint(5, static_cast<int>(at.Height()) - 5));
    h.RunUntilIdle();
    // The click landed 5 pixels above the list's bottom edge, on the last option, "Off". Moving
    // the focus to the grid then ends the edit, and its report brings the choice into the cell.
    grid.SetFocus();
    h.RunUntilIdle();
    EXPECT_EQ(grid.GetItemText(2, 2), "Off");
    EXPECT_EQ(grid.GetDlgItem(8), nullptr);
}
