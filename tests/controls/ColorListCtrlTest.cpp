// The colour list: cell colours by row number and column painted through
// the list's custom draw, rows deleted under their colours, the stage
// answers, and column widths that cannot be dragged.
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/ColorListCtrl.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/HeaderCtrl.h"

namespace {

// The list is created under this id and the notices built in Stage carry it too, so the parent
// sees them as coming from the list. The icon list takes the next id up.
constexpr UINT kListId = 1500;
constexpr COLORREF kRedText = RGB(255, 0, 0);
constexpr COLORREF kYellowBack = RGB(250, 240, 0);
constexpr COLORREF kBlueBack = RGB(0, 0, 200);
constexpr COLORREF kGreenBack = RGB(0, 160, 0);

// Notes the header's notices that reach the list's parent.
class CNotedPage : public CFilledPage {
public:
    // Codes in order of arrival, never cleared, so a test that counts them sees everything since
    // the page was made.
    std::vector<UINT> codes;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Custom draw is left out because every repaint sends it and would bury the few codes a
        // test looks for.
        if (hdr && hdr->code != NM_CUSTOMDRAW)
            codes.push_back(hdr->code);
        // The base class has to run after the recording: this override sets no answer itself, and
        // Stage returns whatever ends up in pResult.
        return CFilledPage::OnNotify(wParam, lParam, pResult);
    }
};

class CColorListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
        // LVS_SHOWSELALWAYS keeps a selected row highlighted without the focus, which no test
        // gives the list. Three columns of 100 fit into the 320 pixels of width, so all cells are
        // in view for the pixel checks.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 330, 190), &page,
                                kListId));
        for (int c = 0; c < 3; ++c)
            list.InsertColumn(c, ("C" + std::to_string(c)).c_str(), LVCFMT_LEFT, 100);
        for (int r = 0; r < 5; ++r) {
            list.InsertItem(r, ("item " + std::to_string(r)).c_str());
            for (int c = 1; c < 3; ++c)
                list.SetItemText(r, c, "x");
        }
        h.RunUntilIdle();
    }
    // A pixel right of the cell's text, where only its background shows.
    COLORREF Back(int row, int column)
    {
        // Forces a repaint, so the pixel shows the colours recorded now whether or not the setter
        // invalidated anything.
        list.Invalidate();
        h.RunUntilIdle();
        CRect cell;
        EXPECT_TRUE(list.GetSubItemRect(row, column, LVIR_BOUNDS, cell));
        return CUiHarness::Pixel(&list, cell.right - 8, cell.top + 2);
    }
    // Sends one hand-made custom draw notice through the parent and returns the answer. The send
    // is synchronous, so the structure can live on the stack, and `out` receives it with the
    // colours written during the call.
    LRESULT Stage(DWORD stage, int row, int column, NMLVCUSTOMDRAW* out = nullptr)
    {
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdr = NMHDR{list.m_hWnd, kListId, NM_CUSTOMDRAW};
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        cd.iSubItem = column;
        const LRESULT r = page.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&cd));
        if (out)
            *out = cd;
        return r;
    }

    // Declared before the windows, so it is constructed first and destroyed after them.
    CUiHarness h;
    CNotedPage page;
    CColorListCtrl list;
};

TEST_F(CColorListTest, RecordedCellsPaintInTheirPairTheRestInTheSystemColours)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(Back(0, 0), window);
    list.SetCellColor(1, 2, kRedText, kYellowBack);
    EXPECT_EQ(Back(1, 2), kYellowBack);
    // A neighbour in the same row and one in the same column stay plain: a record needs both
    // numbers to match.
    EXPECT_EQ(Back(1, 1), window);
    EXPECT_EQ(Back(2, 2), window);
    // The same cell again: the later pair wins.
    list.SetCellColor(1, 2, kRedText, kBlueBack);
    EXPECT_EQ(Back(1, 2), kBlueBack);
    // A row: every column of the header.
    list.SetRowColor(3, kRedText, kGreenBack);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Back(3, c), kGreenBack) << c;
    // The text takes the recorded colour.
    NMLVCUSTOMDRAW cd{};
    Stage(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1, 2, &cd);
    EXPECT_EQ(cd.clrText, kRedText);
    // A cell without a record gets the system pair written in. In custom draw, colours set for one
    // subitem can otherwise carry over to the next.
    Stage(CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, 0, &cd);
    EXPECT_EQ(cd.clrText, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(cd.clrTextBk, window);
    // Selection still highlights its row's first cell.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Back(3, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Back(3, 1), kGreenBack);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/color_list.png"));

    list.ClearColors();
    EXPECT_EQ(Back(1, 2), window);
    // Recorded again after the clear, so that only DeleteAllItems can account for the new row 0
    // coming up plain.
    list.SetCellColor(0, 0, kRedText, kBlueBack);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    list.InsertItem(0, "again");
    EXPECT_EQ(Back(0, 0), window);
}

TEST_F(CColorListTest, ColoursStayWithRowNumbersWhenAnItemIsDeleted)
{
    list.SetRowColor(2, kRedText, kBlueBack);
    list.SetRowColor(3, kRedText, kGreenBack);
    // Items 3 and 4 move up to rows 2 and 3 while the green record stays at 3: item 3 loses its
    // green and item 4 gains it.
    ASSERT_TRUE(list.DeleteItem(2));
    EXPECT_EQ(list.GetItemText(2, 0), "item 3");
    EXPECT_EQ(Back(2, 1), GetSysColor(COLOR_WINDOW));  // row 2's records went with it
    EXPECT_EQ(list.GetItemText(3, 0), "item 4");
    EXPECT_EQ(Back(3, 1), kGreenBack);  // row 3's colours now paint item 4
    // Four rows remain, so 9 is out of range; the failed delete must leave the records alone.
    EXPECT_FALSE(list.DeleteItem(9));
    EXPECT_EQ(Back(3, 1), kGreenBack);
}

TEST_F(CColorListTest, AListWithoutAHeaderIgnoresRowColours)
{
    CColorListCtrl icons;
    ASSERT_TRUE(icons.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(340, 10, 390, 60), &page, kListId + 1));
    EXPECT_EQ(icons.GetHeaderCtrl(), nullptr);
    icons.SetRowColor(0, kRedText, kBlueBack);  // nothing recorded, nothing breaks
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr = NMHDR{icons.m_hWnd, kListId + 1, NM_CUSTOMDRAW};
    // The stage is sent by hand, as an icon view has no subitems to paint.
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    page.SendMessage(WM_NOTIFY, kListId + 1, reinterpret_cast<LPARAM>(&cd));
    EXPECT_EQ(cd.clrTextBk, GetSysColor(COLOR_WINDOW));
}

TEST_F(CColorListTest, StagesAskForItemsThenSubItemsThenDrawByDefault)
{
    struct SCase {
        DWORD stage;
        LRESULT answer;
    };
    // 0x20 is both CDRF_NOTIFYITEMDRAW and CDRF_NOTIFYSUBITEMDRAW. Without it at the first two
    // stages the subitem stage, where colours are set, would never be sent.
    for (const SCase c : {SCase{CDDS_PREPAINT, 0x20}, SCase{CDDS_ITEMPREPAINT, 0x20},
                          SCase{CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0}, SCase{CDDS_POSTPAINT, 0}})
        EXPECT_EQ(Stage(c.stage, 0, 0), c.answer) << c.stage;
}

TEST_F(CColorListTest, DividersDoNotMoveAndOtherHeaderNoticesPass)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    // Column 0 ends at x = 100, so 98 grabs its divider; a drag to 160 would widen it by 62 if
    // tracking began.
    h.MouseDown(header, CPoint(98, 5));
    h.MouseMove(header, CPoint(160, 5), MK_LBUTTON);
    h.MouseUp(header, CPoint(160, 5));
    h.RunUntilIdle();
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    EXPECT_EQ(header->GetTrackedItem(), -1);
    EXPECT_EQ(std::count(page.codes.begin(), page.codes.end(), HDN_BEGINTRACKW), 0);  // answered by the list
    // A click on a column reaches the parent.
    h.Advance(1000);
    // Column 1 spans 100 to 200, so 150 is clear of both dividers. The second that passes first
    // keeps this press from pairing with the earlier one as a double click.
    h.Click(header, CPoint(150, 5));
    h.RunUntilIdle();
    EXPECT_EQ(std::count(page.codes.begin(), page.codes.end(), HDN_ITEMCLICKW), 1);
}

}  // namespace
