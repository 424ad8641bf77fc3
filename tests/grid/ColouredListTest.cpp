// The coloured report list over a real list window subclassed as a dialog
// does it: colour lookups, cells drawn cell over column over list, the
// selection, the row height it asks for, the keys it swallows, and its
// heading row's bands, insets, height factor and refused divider drags.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/SharedFonts.h"
#include "grid/ColouredListCtrl.h"
#include "model/SharedTexts.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColors.h"
#include "support/UiHarness.h"

namespace {

constexpr UINT kListId = 2750;
constexpr COLORREF kPageFill = RGB(20, 40, 60);
// Differs from every colour the tests set, so an exact match shows a cell fell back to the list's
// own background.
constexpr COLORREF kListBack = RGB(90, 90, 90);

// The list's parent. It keeps the codes of the header notices that get as far as the page, which
// the divider test expects to be none.
class CPage : public CWnd {
public:
    std::vector<UINT> headerCodes;
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, kPageFill);
        return TRUE;
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_ITEMCHANGEDW)
            headerCodes.push_back(hdr->code);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// Compares channel by channel, limits included, because smoothed glyph edges blend with the
// background. White against (240, 250, 215) differs by 15, 5 and 40, so it passes at tolerance 40
// and fails at 39.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Each test gets a fresh page and list. The harness is declared first, so it is built before both
// windows and destroyed after them.
class ColouredListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared fonts are globals that outlast a test, so they are created only when no
        // earlier test has done so.
        if (!g_fontArial14c.GetSafeHandle())
            g_fontArial14c.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        if (!g_fontSimSun12.GetSafeHandle())
            g_fontSimSun12.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "SimSun");
        g_chineseUi = 0;
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0));
        // Made as a template makes it, then taken over as the data exchange does.
        CWnd* plain = AfxCreateControlObject(WC_LISTVIEW);
        // The style leaves out LVS_OWNERDRAWFIXED, so finding it later shows that subclassing
        // added it.
        ASSERT_TRUE(plain->CreateEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                    CRect(10, 10, 400, 240), &page, kListId));
        ASSERT_TRUE(list.SubclassWindow(plain->GetSafeHwnd()));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The handle is null if SetUp stopped before subclassing. The child goes first, as
        // destroying the page would take its window along.
        if (list.GetSafeHwnd())
            list.DestroyWindow();
        page.DestroyWindow();
        g_chineseUi = 0;
    }
    // As the link list of the settings dialog is set up.
    void SetUpAsTable(int rows)
    {
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        list.SetRowHeight(18);
        list.SetBkColor(kListBack);
        list.SetTextColor(RGB(255, 255, 255));
        // One column for each alignment. The widths add up to 220 of the list's 390 pixels, which
        // leaves bare header on the right for the band test to read.
        list.InsertColumn(0, "CH", LVCFMT_LEFT, 60);
        list.InsertColumn(1, "Link", LVCFMT_CENTER, 80);
        list.InsertColumn(2, "Level", LVCFMT_RIGHT, 80);
        for (int i = 0; i < rows; ++i) {
            // The row must exist before its other cells can be given text.
            list.InsertItem(i, ("CH" + std::to_string(i + 1)).c_str());
            list.SetItemText(i, 1, "Link");
            list.SetItemText(i, 2, "0.0");
        }
        list.Invalidate();
        ui.RunUntilIdle();
    }
    CRect Cell(int row, int col)
    {
        CRect r;
        list.GetSubItemRect(row, col, LVIR_BOUNDS, r);
        return r;
    }
    COLORREF At(int x, int y) { return CUiHarness::Pixel(&list, x, y); }
    COLORREF HeaderAt(int x, int y) { return CUiHarness::Pixel(list.GetHeaderCtrl(), x, y); }
    int HeaderHeight()
    {
        CRect r;
        list.GetHeaderCtrl()->GetWindowRect(&r);
        return r.Height();
    }
    // The header's own layout height: its font's text height plus 4.
    int BaseHeaderHeight()
    {
        CClientDC dc(list.GetHeaderCtrl());
        CFont* f = list.GetHeaderCtrl()->GetFont();
        // GetFont gives null when no font was set on the control; the stock font is measured then.
        // The old font is selected back before the DC goes away. A text height of 13 gives 17.
        CFont* old = dc.SelectObject(f ? f : CFont::FromHandle(reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
        return static_cast<int>(tm.tmHeight) + 4;
    }

    CUiHarness ui;
    CPage page;
    CColouredListCtrl list;
};

TEST_F(ColouredListTest, SubclassingTakesTheHeaderAndDrawsRowsItself)
{
    // The same object, not just the same window: the header's handle must lead to the list's own
    // member.
    EXPECT_EQ(list.GetHeaderCtrl(), &list.m_header);
    EXPECT_TRUE(list.GetStyle() & LVS_OWNERDRAWFIXED);
    EXPECT_TRUE(list.m_header.GetStyle() & HDS_HOTTRACK);
}

TEST_F(ColouredListTest, LookupsTakeTheFirstEntryAndOnlyCellsKeepOne)
{
    // A row setter stores one entry per column, so with no columns it stores none.
    list.SetRowColor(1, RGB(1, 1, 1));  // no column yet: nothing stored
    list.SetRowTextColor(1, RGB(1, 1, 1));
    EXPECT_TRUE(list.m_cellColors.empty());
    EXPECT_TRUE(list.m_cellTextColors.empty());

    struct SFormat {
        int format;
        char code;
    };
    // Each insertion adds one digit to the header's format string. Format 7 is none of the three
    // named ones and must come out as centre.
    for (const SFormat f : {SFormat{LVCFMT_LEFT, '0'}, SFormat{LVCFMT_CENTER, '1'}, SFormat{LVCFMT_RIGHT, '2'}, SFormat{7, '1'}})
        list.InsertColumn(list.GetColumnCount(), "h", f.format, 40);
    EXPECT_EQ(list.m_header.m_strFormat, "0121");
    // Only the heading texts go; the format codes and the columns themselves stay.
    EXPECT_TRUE(list.ClearHeadings());
    EXPECT_TRUE(list.m_header.m_headings.empty());
    EXPECT_EQ(list.m_header.m_strFormat, "0121");
    EXPECT_EQ(list.GetColumnCount(), 4);

    COLORREF c = 0;
    // The second call does not replace the first: the lookup stops at the earlier entry, so red
    // stays 10.
    list.SetColColor(2, RGB(10, 0, 0));
    list.SetColColor(2, RGB(20, 0, 0));
    ASSERT_TRUE(list.FindColColor(2, c));
    EXPECT_EQ(c, RGB(10, 0, 0));
    EXPECT_FALSE(list.FindColColor(1, c));

    // Arguments are column, then row, the reverse of GetSubItemRect. Setting row 5 drops the entry
    // for row 0.
    list.SetOnlyCellColor(3, 0, RGB(0, 10, 0));
    list.SetOnlyCellColor(3, 5, RGB(0, 20, 0));
    EXPECT_FALSE(list.FindItemColor(3, 0, c));
    ASSERT_TRUE(list.FindItemColor(3, 5, c));
    EXPECT_EQ(c, RGB(0, 20, 0));
    list.SetOnlyCellTextColor(1, 1, RGB(1, 2, 3));
    list.SetOnlyCellTextColor(2, 2, RGB(4, 5, 6));
    EXPECT_FALSE(list.FindItemTextColor(1, 1, c));
    EXPECT_TRUE(list.FindItemTextColor(2, 2, c));

    // Row setters add one entry per column to what is stored.
    list.SetRowColor(4, RGB(0, 0, 30));
    // One entry left by the single-cell setter plus one for each of the four columns.
    EXPECT_EQ(list.m_cellColors.size(), 5u);
    ASSERT_TRUE(list.FindItemColor(0, 4, c));
    EXPECT_EQ(c, RGB(0, 0, 30));
}

TEST_F(ColouredListTest, CellBeatsColumnBeatsListAndTheSelectionKeepsTheTextColour)
{
    SetUpAsTable(4);
    EXPECT_EQ(list.GetRowHeight(), 18);
    // Column 1 turns blue, its cell in row 2 red, column 2 gets yellow text and row 3 is selected,
    // so every level of precedence has a cell to show it.
    list.SetColColor(1, RGB(0, 0, 160));
    list.SetOnlyCellColor(1, 2, RGB(200, 0, 0));
    list.SetColTextColor(2, RGB(255, 255, 0));
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    list.Invalidate();
    ui.RunUntilIdle();

    struct SProbe {
        int row, col;
        COLORREF back;
    };
    // In order: the list's colour, the column's over it, the cell's over the column's, the red not
    // spilling into the next column, then the highlight over both plain and coloured columns.
    for (const SProbe p : {SProbe{0, 0, kListBack}, SProbe{0, 1, RGB(0, 0, 160)}, SProbe{2, 1, RGB(200, 0, 0)},
                           SProbe{2, 2, kListBack}, SProbe{3, 0, GetSysColor(COLOR_HIGHLIGHT)},
                           SProbe{3, 1, GetSysColor(COLOR_HIGHLIGHT)}}) {
        const CRect r = Cell(p.row, p.col);
        EXPECT_EQ(At(r.left + 1, r.top + 1), p.back) << p.row << "," << p.col;
    }
    // Column 0's fill reaches the cell's left edge.
    EXPECT_EQ(At(Cell(0, 0).left, Cell(0, 0).top + 1), kListBack);

    // Text colours: the list's, the column's; on the selected row as well.
    auto countNear = [&](const CRect& r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Near(At(x, y), c, 40);
        return n;
    };
    // A handful of pixels is enough, since the exact number depends on how the font is drawn.
    EXPECT_GT(countNear(Cell(0, 0), RGB(255, 255, 255)), 5);
    EXPECT_GT(countNear(Cell(0, 2), RGB(255, 255, 0)), 5);
    EXPECT_GT(countNear(Cell(3, 2), RGB(255, 255, 0)), 5);
    // Also shows that column 0's rectangle covers that cell alone: the whole row would take in
    // column 2's yellow.
    EXPECT_EQ(countNear(Cell(0, 0), RGB(255, 255, 0)), 0);

    // Format codes: left text near the left, right text near the right.
    auto inkSpan = [&](const CRect& r, COLORREF c) {
        // Starts inverted, so the first matching pixel sets both ends.
        int lo = r.right, hi = r.left;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (Near(At(x, y), c, 60)) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair{lo, hi};
    };
    const auto left = inkSpan(Cell(1, 0), RGB(255, 255, 255));
    // A cell without ink would report its right edge, 60 pixels away, and fail.
    EXPECT_LT(left.first - Cell(1, 0).left, 8);
    const auto right = inkSpan(Cell(1, 2), RGB(255, 255, 0));
    EXPECT_LT(Cell(1, 2).right - right.second, 8);
    const auto centre = inkSpan(Cell(1, 1), RGB(255, 255, 255));
    EXPECT_LT(std::abs((centre.first + centre.second) / 2 - Cell(1, 1).CenterPoint().x), 4);
    CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/coloured_list.png").c_str());
}

TEST_F(ColouredListTest, RowHeightIsAskedForAgainWithItemsPresent)
{
    SetUpAsTable(3);
    EXPECT_EQ(list.GetRowHeight(), 18);
    // The rows are already laid out at 18, so the new height shows only if the list is made to
    // measure its items again.
    list.SetRowHeight(24);
    EXPECT_EQ(list.GetRowHeight(), 24);
    CRect r;
    // Checks a row's real extent as well as the height the list reports.
    list.GetItemRect(1, &r, LVIR_BOUNDS);
    EXPECT_EQ(r.Height(), 24);
    list.SetRowHeight(0);  // 0 keeps the list's own
    EXPECT_GT(list.GetRowHeight(), 0);
}

TEST_F(ColouredListTest, NavigationKeysDoNothingButPageUp)
{
    SetUpAsTable(30);
    list.SetFocus();
    // Row 10 of 30 has rows on both sides, so an arrow, Home, End or Page Down that got through
    // would move the selection.
    list.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (UINT vk : {VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_DELETE, VK_TAB}) {
        ui.Key(&list, vk);
        ui.RunUntilIdle();
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 10) << vk;
    }
    // The one navigation key let through; how far it goes depends on the rows in view, so only the
    // direction is checked.
    ui.Key(&list, VK_PRIOR);
    ui.RunUntilIdle();
    EXPECT_LT(list.GetNextItem(-1, LVNI_SELECTED), 10);
}

TEST_F(ColouredListTest, HeaderBandsInsetsAndHeight)
{
    // Set before there are any columns; the factor must still hold once the table is filled.
    list.SetHeaderHeight(1.5f);
    SetUpAsTable(2);
    const int base = BaseHeaderHeight();
    // The product is cut, not rounded: 1.5 times 17 is 25.5, giving 25.
    EXPECT_EQ(HeaderHeight(), static_cast<int>(1.5f * static_cast<float>(base)));
    if (base == 17) {
        EXPECT_EQ(HeaderHeight(), 25);
    }
    CRect rows;
    list.GetItemRect(0, &rows, LVIR_BOUNDS);
    // The rows must start below the enlarged header, not below its usual height.
    EXPECT_EQ(rows.top, HeaderHeight());

    // A 20-line band from the default colours ends at (123, 122, 122).
    list.SetHeaderHeight(20.0f / static_cast<float>(base));
    // The size is the one the list already has, so WM_SIZE is sent by hand to have the header laid
    // out with the new factor. 388 by 228 is 390 by 230 less a one-pixel border on each side.
    list.SetWindowPos(nullptr, 10, 10, 390, 230, SWP_NOZORDER);
    list.SendMessage(WM_SIZE, 0, MAKELPARAM(388, 228));
    list.m_header.Invalidate();
    ui.RunUntilIdle();
    ASSERT_GE(HeaderHeight(), 20);
    CRect item;
    list.m_header.GetItemRect(2, &item);
    EXPECT_EQ(HeaderAt(item.left + 1, 0), RGB(180, 179, 179));
    // Each line is 3 darker than the one above: 180 - 19 * 3 = 123 and 179 - 57 = 122.
    EXPECT_EQ(HeaderAt(item.left + 1, 19), RGB(123, 122, 122));
    // The space right of the last column restarts at the top colour.
    EXPECT_EQ(HeaderAt(item.right + 5, 0), RGB(180, 179, 179));
    // Five lines down: 180 - 15 = 165.
    EXPECT_EQ(HeaderAt(item.right + 5, 5), RGB(165, 164, 164));

    // A step of 100 reaches black on the third line and stays there.
    list.SetHeaderBKColor(180, 179, 179, 100);
    list.m_header.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(HeaderAt(item.left + 1, 1), RGB(80, 79, 79));
    // 180 - 200 would be negative; the channel has to stop at 0 rather than wrap round to a bright
    // value.
    EXPECT_EQ(HeaderAt(item.left + 1, 2), RGB(0, 0, 0));
    EXPECT_EQ(HeaderAt(item.left + 1, 12), RGB(0, 0, 0));

    // Headings 3 pixels in from the edge their code names.
    list.SetHeaderBKColor(180, 179, 179, 0);
    list.SetHeaderTextColor(RGB(0, 0, 0));
    list.m_header.Invalidate();
    ui.RunUntilIdle();
    auto inkSpan = [&](const CRect& r) {
        int lo = r.right, hi = r.left;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + 1; x < r.right; ++x)
                if (!Near(HeaderAt(x, y), RGB(180, 179, 179), 30)) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return std::pair{lo, hi};
    };
    CRect first, last;
    list.m_header.GetItemRect(0, &first);
    list.m_header.GetItemRect(2, &last);
    const auto l = inkSpan(first), r = inkSpan(last);
    // The text starts 3 pixels in; two more are allowed for the blank edge of the first glyph and
    // for faint pixels that the tolerance skips.
    EXPECT_GE(l.first, first.left + 3);
    EXPECT_LE(l.first, first.left + 5);
    // The right edge is exclusive: with the item ending at 220, a 3-pixel inset puts the last ink
    // at 216 at the latest, and 214 is still accepted.
    EXPECT_LE(r.second, last.right - 4);
    EXPECT_GE(r.second, last.right - 6);
    // Drawn for the picture only, with nothing checked afterwards; TearDown puts the language
    // back.
    g_chineseUi = 1;
    list.m_header.Invalidate();
    ui.RunUntilIdle();
    CUiHarness::SavePng(&page, (std::string(SCREENSHOT_DIR) + "/coloured_list_header_cn.png").c_str());
}

TEST_F(ColouredListTest, DividerDragsAreRefusedBeforeTheParentIsAsked)
{
    SetUpAsTable(2);
    CRect item;
    list.m_header.GetItemRect(0, &item);
    // Two pixels left of the divider, near enough for a header to begin a resize. Had the drag
    // worked, column 0 would have grown by about 40.
    ui.MouseDown(&list.m_header, CPoint(item.right - 2, 5));
    ui.MouseMove(&list.m_header, CPoint(item.right + 40, 5), MK_LBUTTON);
    ui.MouseUp(&list.m_header, CPoint(item.right + 40, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(list.GetColumnWidth(0), 60);
    // The codes are gathered from the page's creation on, so inserting the columns must not have
    // sent either of them up here.
    EXPECT_TRUE(page.headerCodes.empty());
}

TEST_F(ColouredListTest, AHeaderWithoutColumnsIsOneBand)
{
    // An item but no column: the whole header counts as the space after the last column.
    list.InsertItem(0, "x");
    list.m_header.Invalidate();
    ui.RunUntilIdle();
    ASSERT_GT(HeaderHeight(), 3);
    EXPECT_EQ(HeaderAt(1, 0), RGB(180, 179, 179));
    // Two steps of 3 under the top colour, far to the right: 180 - 6 = 174.
    EXPECT_EQ(HeaderAt(200, 2), RGB(174, 173, 173));
}

}  // namespace
