// The report list and its header: columns, rows and texts, geometry under
// the header, owner drawing through the parent, plain painting, clicks and
// keys, and divider drags the owner may refuse.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

namespace {

// Lets the tests find the list through its parent and check the sender named in its notices.
constexpr UINT kListId = 1367;

// A parent that notes the notices it gets and may refuse divider drags.
class CListParent : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    // Whole copies, because the structure behind lParam is good just for the length of the notice.
    std::vector<NMITEMACTIVATE> clicks;
    std::vector<UINT> headerCodes;
    std::vector<int> itemClicks;
    // Each key told: the key and the row selected when it came.
    std::vector<std::pair<WORD, int>> keys;
    // Answer to the start of a divider drag: nonzero refuses it, zero lets it go on.
    LRESULT beginTrackAnswer = 0;
    // Custom draw: the stages seen (stage, row, column), the answers given
    // by stage, and the colours handed to the cells of one column.
    std::vector<std::tuple<DWORD, int, int>> drawStages;
    LRESULT prepaintAnswer = CDRF_DODEFAULT;
    LRESULT itemAnswer = CDRF_DODEFAULT;
    // With -1 no cell matches, so the colours are left as the list set them.
    int colourColumn = -1;

    // Sorts notices by code. TRUE means handled, with any answer left in *pResult; codes not
    // listed here go on to the base.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // Every notice structure starts with an NMHDR, so the code can be read first and the full
        // type chosen by it.
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == NM_CLICK) {
            clicks.push_back(*reinterpret_cast<const NMITEMACTIVATE*>(lParam));
            return TRUE;
        }
        if (hdr->code == LVN_KEYDOWN) {
            // The selection is read while the notice is running, which is what lets a test prove
            // that the key is told before the selection moves. A sender that is no list gives -2,
            // apart from the -1 that means no row is selected.
            const auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(hdr->hwndFrom));
            keys.emplace_back(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey,
                              list ? list->GetNextItem(-1, LVNI_SELECTED) : -2);
            return TRUE;
        }
        if (hdr->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            const DWORD stage = cd->nmcd.dwDrawStage;
            // Fields that mean nothing at a stage are noted as -1: the row before the whole list
            // is painted, the column outside the cell stages.
            drawStages.emplace_back(stage, stage == CDDS_PREPAINT ? -1 : static_cast<int>(cd->nmcd.dwItemSpec),
                                    stage & CDDS_SUBITEM ? cd->iSubItem : -1);
            *pResult = stage == CDDS_PREPAINT ? prepaintAnswer : stage == CDDS_ITEMPREPAINT ? itemAnswer : 0;
            // The colours go back through the same structure, which the list reads after the
            // notice returns. A cell stage gets the default answer 0 above, as it equals neither
            // of the two stages named there.
            if ((stage & CDDS_SUBITEM) && cd->iSubItem == colourColumn) {
                cd->clrText = RGB(255, 255, 0);
                cd->clrTextBk = RGB(128, 0, 128);
            }
            return TRUE;
        }
        if (hdr->code == HDN_ITEMCLICKW) {
            itemClicks.push_back(reinterpret_cast<const NMHEADER*>(lParam)->iItem);
            return TRUE;
        }
        // These codes come from the header, a child of the list, and reach the page all the same.
        // They are kept in order of arrival, so a test can compare the whole course of a drag.
        if (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_ITEMCHANGEDW || hdr->code == HDN_ENDTRACKW) {
            headerCodes.push_back(hdr->code);
            *pResult = hdr->code == HDN_BEGINTRACKW ? beginTrackAnswer : 0;
            return TRUE;
        }
        return CTestWnd::OnNotify(wParam, lParam, pResult);
    }
};

// A list that notes what reaches its owner-draw steps.
class CNotingList : public CListCtrl {
public:
    int measured = 0;
    // The height the list proposed, noted before answerHeight replaces it.
    UINT measuredHeight = 0;
    // Zero accepts the proposed row height; any other value becomes the answer.
    UINT answerHeight = 0;
    std::vector<std::pair<UINT, UINT>> drawn;  // row, state
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        measuredHeight = mis->itemHeight;
        if (answerHeight)
            mis->itemHeight = answerHeight;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        // Other state bits, such as focus, are masked out so that comparisons depend on the
        // selection alone.
        drawn.emplace_back(dis->itemID, dis->itemState & ODS_SELECTED);
        // Red for selected and blue for the rest, so a single pixel tells which way a row was
        // drawn.
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(0, 0, 200));
    }
};

// Height of the window's font, measured on its own device context; a window without a font is
// measured with the default GUI font. The tests add 4 to get the expected header and row heights,
// so they do not depend on the fonts of the machine.
int TextHeight(CWnd* w)
{
    CClientDC dc(w);
    CFont* f = w->GetFont() ? w->GetFont() : CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    CFont* old = dc.SelectObject(f);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The old font goes back in before the device context ends, so it does not end with a foreign
    // font selected.
    dc.SelectObject(old);
    return static_cast<int>(tm.tmHeight);
}

// Shared ground for the list tests: a page without children that records the notices, and a fill
// with known contents. Each test makes its own list on the page, so that styles and overrides can
// differ.
class CListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateTop(CRect(0, 0, 400, 300)));
        page.m_fill = RGB(20, 40, 60);
        page.m_logPaint = false;
        page.m_logMouse = false;
    }
    // Gives a list three columns, 100, 80 and 60 wide, with edges at 0, 100, 180 and 240, and one
    // alignment each. Row i reads "row i", i * 10 and "dB". Pixel and click positions in the tests
    // rest on these numbers. The columns must come first, as a text for a missing column is
    // refused. The queue is run at the end, so first paints are over when it returns.
    template <class T>
    void Fill(T& list, int rows)
    {
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80);
        list.InsertColumn(2, "Unit", LVCFMT_CENTER, 60);
        for (int i = 0; i < rows; ++i) {
            list.InsertItem(i, ("row " + std::to_string(i)).c_str());
            list.SetItemText(i, 1, std::to_string(i * 10).c_str());
            list.SetItemText(i, 2, "dB");
        }
        ui.RunUntilIdle();
    }
    // Declared first and so destroyed last, after the page and the log.
    CUiHarness ui;
    Log log;
    CListParent page{"page", &log};
};

TEST_F(CListCtrlTest, ReportListKeepsColumnsRowsAndTexts)
{
    // Makes the control object from the window class name; the cast proves it is a list.
    CWnd* made = AfxCreateControlObject(WC_LISTVIEW);
    auto* list = dynamic_cast<CListCtrl*>(made);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->CreateEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 360, 230), &page, kListId));
    CHeaderCtrl* header = list->GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetDlgCtrlID(), 0);
    Fill(*list, 3);
    EXPECT_EQ(list->GetColumnCount(), 3);
    EXPECT_EQ(list->GetItemCount(), 3);
    // Row 1 holds 1 * 10 in its second column. A column that does not exist reads as empty text,
    // as the next line checks.
    EXPECT_EQ(list->GetItemText(1, 1), "10");
    EXPECT_EQ(list->GetItemText(1, 7), "");
    EXPECT_FALSE(list->SetItemText(1, 3, "x"));  // no such column
    char buf[4];
    // A buffer of four takes three characters and the terminator, so "row 2" is cut to "row" and
    // the count returned is 3.
    EXPECT_EQ(list->GetItemText(2, 0, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "row");
    // The same small buffer serves for the column title, so "Unit" comes back as "Uni". The mask
    // names the fields to be filled in.
    LVCOLUMN col{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, 0, 0, buf, sizeof buf, 0};
    ASSERT_TRUE(list->GetColumn(2, &col));
    EXPECT_EQ(col.fmt, LVCFMT_CENTER);
    EXPECT_EQ(col.cx, 60);
    EXPECT_STREQ(buf, "Uni");
    EXPECT_FALSE(list->GetColumn(3, &col));

    // A column inserted in front moves the texts right; an item past the end appends.
    EXPECT_EQ(list->InsertColumn(0, "No.", LVCFMT_LEFT, 30), 0);
    // The value moved from column 1 to 2 along with its column, and the new first column starts
    // out empty.
    EXPECT_EQ(list->GetItemText(1, 2), "10");
    EXPECT_EQ(list->GetItemText(1, 0), "");
    // Index 99 is past the end, so the row goes in after the three existing ones and the real
    // index, 3, is returned. A negative index is refused with -1.
    EXPECT_EQ(list->InsertItem(99, "last"), 3);
    EXPECT_EQ(list->InsertItem(-1, "none"), -1);

    // One row selected at most; deleting rows keeps the selection on its row.
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 1 takes the selection away from row 2.
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list->GetItemState(2, LVIS_SELECTED), 0u);
    // Row 1 is selected when row 0 goes, so the selection is now at index 0, still on the same
    // row. The second delete removes that row itself and leaves none selected.
    list->DeleteItem(0);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
    list->DeleteItem(0);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
    list->DestroyWindow();
}

TEST_F(CListCtrlTest, RowsLieBelowAHeaderAsHighAsItsFont)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 360, 230), &page, kListId));
    // Thirty rows are more than fit, which the scrolling part below needs.
    Fill(list, 30);
    const int headerHeight = TextHeight(list.GetHeaderCtrl()) + 4;
    CRect h;
    list.GetHeaderCtrl()->GetWindowRect(&h);
    EXPECT_EQ(h.Height(), headerHeight);
    EXPECT_EQ(list.GetRowHeight(), TextHeight(&list) + 4);
    CRect r;
    ASSERT_TRUE(list.GetItemRect(2, &r, LVIR_BOUNDS));
    // Row 2 starts two row heights below the header and ends at 240, the sum of the column widths,
    // not at the edge of the window.
    EXPECT_EQ(r, CRect(0, headerHeight + 2 * list.GetRowHeight(), 240, headerHeight + 3 * list.GetRowHeight()));
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(2, 0, LVIR_LABEL, cell));
    // The label of the first column starts two pixels in, while the next column's rectangle covers
    // its full width from 100 to 180.
    EXPECT_EQ(cell.left, 2);
    EXPECT_EQ(cell.right, 100);
    ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_LABEL, cell));
    EXPECT_EQ(cell, CRect(100, r.top, 180, r.bottom));
    EXPECT_FALSE(list.GetSubItemRect(2, 3, LVIR_LABEL, cell));

    // Scrolling: rows above the top have rectangles above the header.
    const int perPage = list.GetCountPerPage();
    // Row 20 has to lie beyond the first page and scrolling has to be possible, or the checks that
    // follow would prove nothing.
    ASSERT_GT(perPage, 3);
    ASSERT_LT(perPage, 30);
    EXPECT_TRUE(list.EnsureVisible(20, FALSE));
    // Scrolling goes just far enough to make row 20 the last full row. With 10 rows to a page the
    // top would be 20 - 10 + 1 = 11.
    EXPECT_EQ(list.GetTopIndex(), 20 - perPage + 1);
    // One pixel below the header is the row on top, not row 0: the hit test takes the scrolling
    // into account.
    EXPECT_EQ(list.HitTest(CPoint(50, headerHeight + 1)), list.GetTopIndex());
    EXPECT_EQ(list.HitTest(CPoint(250, headerHeight + 1)), -1);  // right of the columns
    EXPECT_EQ(list.HitTest(CPoint(50, headerHeight - 1)), -1);
    list.EnsureVisible(0, FALSE);
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(CListCtrlTest, OwnerDrawnRowsAreMeasuredAndDrawnThroughTheParent)
{
    CNotingList list;
    // Set before Create, because the list measures its rows while it is being created.
    list.answerHeight = 18;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                            CRect(10, 10, 360, 230), &page, kListId));
    EXPECT_EQ(list.measured, 1);
    // The proposal handed to MeasureItem is the plain row height; the 18 answered there is what
    // the list then uses.
    EXPECT_EQ(static_cast<int>(list.measuredHeight), TextHeight(&list) + 4);
    EXPECT_EQ(list.GetRowHeight(), 18);
    Fill(list, 3);
    // A changed answer has no effect until the list asks again, which the position message below
    // makes it do.
    list.answerHeight = 25;
    // Sent by hand so that the list measures again without a real move or resize.
    WINDOWPOS wp{list.GetSafeHwnd(), nullptr, 0, 0, 350, 220, SWP_NOMOVE | SWP_NOZORDER};
    list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    EXPECT_EQ(list.measured, 2);
    EXPECT_EQ(list.GetRowHeight(), 25);

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Drops the rows drawn while the list was filled, so that one full repaint is compared.
    list.drawn.clear();
    list.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(list.drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED}, {2, 0}}));
    CRect r;
    list.GetItemRect(1, &r, LVIR_BOUNDS);
    EXPECT_EQ(CUiHarness::Pixel(&list, 50, r.top + 5), RGB(200, 0, 0));
    // Five pixels below the bottom of row 1 is inside row 2, which is not selected.
    EXPECT_EQ(CUiHarness::Pixel(&list, 50, r.bottom + 5), RGB(0, 0, 200));
}

TEST_F(CListCtrlTest, PlainRowsPaintSelectionTextsAndGridLines)
{
    CListCtrl list;
    // The list does not get the focus in this test, so LVS_SHOWSELALWAYS is what keeps the
    // selection visible.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 360, 230), &page, kListId));
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Three different colours for the empty area, the text background and the text, so each pixel
    // below shows which part painted it.
    list.SetBkColor(RGB(0, 0, 0));
    list.SetTextBkColor(RGB(0, 64, 0));
    list.SetTextColor(RGB(255, 255, 255));
    Fill(list, 4);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.Invalidate();
    ui.RunUntilIdle();
    CRect row0, row2;
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    // Near the right end of the first column, clear of its short left-aligned text, so the text
    // background shows.
    EXPECT_EQ(CUiHarness::Pixel(&list, 95, row0.top + 1), RGB(0, 64, 0));
    EXPECT_EQ(CUiHarness::Pixel(&list, 175, row2.top + 1), GetSysColor(COLOR_HIGHLIGHT));  // full row
    EXPECT_EQ(CUiHarness::Pixel(&list, 300, row2.top + 1), RGB(0, 0, 0));  // beyond the columns
    // The last pixel of the first column, 100 wide, carries the vertical grid line.
    EXPECT_EQ(CUiHarness::Pixel(&list, 99, row0.top + 3), GetSysColor(COLOR_BTNFACE));  // column line
    // The horizontal line runs on past the last column at 240, where there are no cells.
    EXPECT_EQ(CUiHarness::Pixel(&list, 300, row0.bottom - 1), GetSysColor(COLOR_BTNFACE));  // row line
    // Text in the text colour, in each cell of row 0 (left, right, centre).
    for (const CRect cell : {CRect(0, 0, 50, 0), CRect(150, 0, 180, 0), CRect(190, 0, 230, 0)}) {
        // Counts pixels with a green part above 180. White text has 255 and the text background
        // 64, so the edges of smoothed glyphs count when they are light enough. The last line of
        // the row is left out because the grid line there could be light as well.
        int light = 0;
        for (int x = cell.left; x < cell.right; ++x)
            for (int y = row0.top; y < row0.bottom - 1; ++y)
                light += GetGValue(CUiHarness::Pixel(&list, x, y)) > 180;
        EXPECT_GT(light, 5) << cell.left;
    }
    // The picture is for looking at; nothing is compared with it.
    CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/report_list_plain.png").c_str());
}

TEST_F(CListCtrlTest, ClicksReportTheRowAndKeysMoveTheSelection)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 360, 230), &page, kListId));
    Fill(list, 30);
    CRect r;
    list.GetItemRect(3, &r, LVIR_BOUNDS);
    // x = 120 falls in the second column, 100 to 180, hence sub-item 1 in the notice.
    ui.Click(&list, CPoint(120, r.top + 2));
    ui.RunUntilIdle();
    ASSERT_EQ(page.clicks.size(), 1u);
    EXPECT_EQ(page.clicks[0].iItem, 3);
    EXPECT_EQ(page.clicks[0].iSubItem, 1);
    EXPECT_EQ(page.clicks[0].hdr.idFrom, kListId);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
    EXPECT_EQ(::GetFocus(), list.GetSafeHwnd());

    // Keeps the next press from being taken as the second half of a double click.
    ui.Advance(1000);
    ui.Click(&list, CPoint(300, r.top + 2));  // right of the columns: no row
    ui.RunUntilIdle();
    ASSERT_EQ(page.clicks.size(), 2u);
    // A click beside the rows is still reported, with row -1, and clears the selection.
    EXPECT_EQ(page.clicks[1].iItem, -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

    // The keys need a starting row. Focus and selection are set together so that both stand on row
    // 3.
    list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    struct SKey {
        UINT vk;
        int row;
    };
    // Page Down from row 0 lands on the last full row of the first page: with 10 rows to a page
    // that is row 9.
    const int page1 = list.GetCountPerPage() - 1;
    // Each key starts from the row the one before it left: 3 to 4, back to 3, to the last row 29,
    // to 0, a page down and back up. Up at row 0 stays there, and a letter moves nothing, though
    // the parent is told of it too.
    for (const SKey k : {SKey{VK_DOWN, 4}, SKey{VK_UP, 3}, SKey{VK_END, 29}, SKey{VK_HOME, 0},
                         SKey{VK_NEXT, page1}, SKey{VK_PRIOR, 0}, SKey{VK_UP, 0}, SKey{'A', 0}}) {
        // Read before the key is sent, to compare with the selection the parent saw during its
        // notice.
        const int before = list.GetNextItem(-1, LVNI_SELECTED);
        page.keys.clear();
        ui.Key(&list, k.vk);
        ui.RunUntilIdle();
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), k.row) << k.vk;
        // The parent heard of the key before the selection moved.
        EXPECT_EQ(page.keys, (std::vector<std::pair<WORD, int>>{{static_cast<WORD>(k.vk), before}})) << k.vk;
    }
    // The loop ended on row 0, so reaching the last row again has to scroll the list.
    ui.Key(&list, VK_END);
    ui.RunUntilIdle();
    EXPECT_GT(list.GetTopIndex(), 0);  // the row was scrolled into view
}

TEST_F(CListCtrlTest, AListTakenOverKeepsItsRowsUnderTheHeader)
{
    // As a dialog template makes it: a list object of its own, then taken
    // over by the dialog's member.
    auto* made = new CListCtrl;
    // The first object deletes itself, so the test does not touch it again once the window has
    // been handed over.
    made->m_bAutoDelete = TRUE;
    ASSERT_TRUE(made->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 360, 230), &page, kListId));
    CListCtrl taken;
    // Looks the window up by its id, the way a dialog binds a member to a control. The header
    // exists by now, and the new object has to find it rather than rely on having created it.
    ASSERT_TRUE(taken.SubclassWindow(page.GetDlgItem(static_cast<int>(kListId))->GetSafeHwnd()));
    Fill(taken, 5);
    CRect heads, first;
    taken.GetHeaderCtrl()->GetWindowRect(&heads);
    // GetWindowRect gives screen coordinates while item rectangles are in client ones, so the
    // header is converted before the two are compared.
    taken.ScreenToClient(&heads);
    taken.GetItemRect(0, &first, LVIR_BOUNDS);
    EXPECT_GT(heads.Height(), 0);
    // The first row must start where the header ends; an object that knew nothing of the header
    // would put it at the top.
    EXPECT_EQ(first.top, heads.bottom);
    EXPECT_EQ(first.Height(), TextHeight(&taken) + 4);
    EXPECT_EQ(taken.HitTest(CPoint(20, heads.bottom + 1)), 0);
    // Ends the window while the object that took it over is still alive.
    taken.DestroyWindow();
}

TEST_F(CListCtrlTest, DividerDragsAskTheOwnerFirst)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 360, 230), &page, kListId));
    Fill(list, 2);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    // Refused: nothing moves.
    page.beginTrackAnswer = TRUE;
    // Two pixels left of the divider at 100, near enough to take hold of it.
    ui.MouseDown(header, CPoint(98, 5));
    ui.MouseMove(header, CPoint(130, 5), MK_LBUTTON);
    ui.MouseUp(header, CPoint(130, 5));
    ui.RunUntilIdle();
    // The refusal ends the matter: the move and the release that follow bring no further notices.
    EXPECT_EQ(page.headerCodes, std::vector<UINT>{HDN_BEGINTRACKW});
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    // Allowed: the column follows the pointer and the list lays its cells out again.
    page.headerCodes.clear();
    page.beginTrackAnswer = 0;
    ui.Advance(1000);
    ui.MouseDown(header, CPoint(98, 5));
    ui.MouseMove(header, CPoint(130, 5), MK_LBUTTON);
    ui.MouseUp(header, CPoint(130, 5));
    ui.RunUntilIdle();
    // The move changes the width once, and the release just ends the drag without a second change.
    EXPECT_EQ(page.headerCodes, (std::vector<UINT>{HDN_BEGINTRACKW, HDN_ITEMCHANGEDW, HDN_ENDTRACKW}));
    // The pointer went from 98 to 130, 32 to the right, so the width is 100 + 32 = 132. The
    // distance between the pointer and the divider is kept, so the edge does not jump to the
    // pointer.
    EXPECT_EQ(list.GetColumnWidth(0), 132);
    CRect cell;
    list.GetSubItemRect(0, 1, LVIR_LABEL, cell);
    EXPECT_EQ(cell.left, 132);
    // A press away from the dividers asks nothing; released over the same
    // column it is that column's click, elsewhere none.
    page.headerCodes.clear();
    ui.MouseDown(header, CPoint(50, 5));
    ui.MouseUp(header, CPoint(50, 5));
    ui.Advance(1000);
    // After the drag the second column runs from 132 to 212. This press is inside it, and the
    // release at 60 is over the first column, so it is nobody's click.
    ui.MouseDown(header, CPoint(150, 5));
    ui.MouseMove(header, CPoint(60, 5), MK_LBUTTON);
    ui.MouseUp(header, CPoint(60, 5));
    ui.RunUntilIdle();
    EXPECT_TRUE(page.headerCodes.empty());
    // The one entry comes from the press and release at 50.
    EXPECT_EQ(page.itemClicks, std::vector<int>{0});
}

TEST_F(CListCtrlTest, PlainRowsAskTheParentForTheirColoursStageByStage)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 360, 230), &page, kListId));
    list.SetTextBkColor(RGB(0, 64, 0));
    Fill(list, 2);
    using Stage = std::tuple<DWORD, int, int>;
    // The two answers the page gives and the stages it should see in one repaint.
    struct SCase {
        LRESULT prepaint, item;
        std::vector<Stage> stages;
    };
    // A cell stage is the row stage with the sub-item bit added, so the page can tell the two
    // apart by that bit.
    const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    // Each answer opens the next level. The default stops after the list's own stage; asking for
    // items adds one stage for each of the two rows; asking for sub-items as well adds three cells
    // to each row, 1 + 2 * (1 + 3) = 9 in all.
    const SCase cases[] = {
        {CDRF_DODEFAULT, CDRF_DODEFAULT, {Stage{CDDS_PREPAINT, -1, -1}}},
        {CDRF_NOTIFYITEMDRAW, CDRF_DODEFAULT,
         {Stage{CDDS_PREPAINT, -1, -1}, Stage{CDDS_ITEMPREPAINT, 0, -1}, Stage{CDDS_ITEMPREPAINT, 1, -1}}},
        {CDRF_NOTIFYITEMDRAW, CDRF_NOTIFYSUBITEMDRAW,
         {Stage{CDDS_PREPAINT, -1, -1}, Stage{CDDS_ITEMPREPAINT, 0, -1}, Stage{sub, 0, 0}, Stage{sub, 0, 1},
          Stage{sub, 0, 2}, Stage{CDDS_ITEMPREPAINT, 1, -1}, Stage{sub, 1, 0}, Stage{sub, 1, 1}, Stage{sub, 1, 2}}},
    };
    for (const SCase& c : cases) {
        page.prepaintAnswer = c.prepaint;
        page.itemAnswer = c.item;
        // Stages noted during Fill or the case before must not count.
        page.drawStages.clear();
        list.Invalidate();
        ui.RunUntilIdle();
        EXPECT_EQ(page.drawStages, c.stages) << c.prepaint << " " << c.item;
    }
    // The colours set for column 1 paint its cells; a selected row keeps
    // the highlight in its own column.
    page.colourColumn = 1;
    // The page still holds the answers of the last case, so the cell stages go on coming and the
    // colours can be set there.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.Invalidate();
    ui.RunUntilIdle();
    CRect row0, row1;
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    EXPECT_EQ(CUiHarness::Pixel(&list, 105, row0.top + 1), RGB(128, 0, 128));
    EXPECT_EQ(CUiHarness::Pixel(&list, 95, row0.top + 1), RGB(0, 64, 0));
    EXPECT_EQ(CUiHarness::Pixel(&list, 95, row1.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    // Without full-row select the highlight covers the first column, so the page's colour also
    // shows in the selected row.
    EXPECT_EQ(CUiHarness::Pixel(&list, 105, row1.top + 1), RGB(128, 0, 128));  // not full-row select
    // Owner-drawn lists are not asked.
    page.drawStages.clear();
    CNotingList owner;
    // Placed below the first list and under another id. The page's answers would still ask for
    // every stage, so an empty record shows that owner drawing skips the question.
    ASSERT_TRUE(owner.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 240, 360, 290), &page, kListId + 1));
    Fill(owner, 1);
    ui.RunUntilIdle();
    EXPECT_TRUE(page.drawStages.empty());
}

}  // namespace
