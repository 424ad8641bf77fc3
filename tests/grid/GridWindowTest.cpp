// The grid with a window: creation and attaching to a dialog control, the
// owner's notices, the font and the system colours, the wheel setting and
// the menu texts, sizes fitted to the contents or the window, scrolling a
// cell into view, and a seeded random run of all operations.
#include <random>

#include "GridFixture.h"
#include "model/SharedTexts.h"
#include "platform/base/Registry.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiApi.h"

namespace {

// The system font is bold already; semibold measuring shows against a
// plain font.
void GivePlainFont(CGridCtrl& g, CFont& font)
{
    LOGFONT lf{};
    // A negative height asks for a character height of 13 rather than a cell height. The weight is
    // 400, far enough from the 600 used for headings that the two measure differently. The
    // caller's font object may be a local one, since the grid makes its own copy.
    lf.lfHeight = -13;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
    font.CreateFontIndirect(&lf);
    g.SetFont(&font);
}

// The system font's metrics as the grid works them out.
struct SFontSizes {
    int margin, rowHeight, colWidth;
};

// Works the sizes out apart from the grid, so that the tests do not compare the grid with itself.
// The window only supplies the device context to measure with.
SFontSizes SystemFontSizes(CWnd* w)
{
    LOGFONT lf{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(w);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const int margin = static_cast<int>(dc.GetTextExtent(" ", 1).cx);
    // The old font is selected back before the local one is destroyed, since a GDI font must not
    // be deleted while a device context still holds it.
    dc.SelectObject(old);
    // With a space 4 wide, a line height of 16, no external leading and an average character 7
    // wide, the margin is 4, the row height 16 + 8 = 24 and the column width 7 * 12 + 8 = 92.
    return {margin, static_cast<int>(tm.tmHeight + tm.tmExternalLeading) + 2 * margin,
            static_cast<int>(tm.tmAveCharWidth) * 12 + 2 * margin};
}

// The bare width of the text in the given font, without any margin; callers add the margins they
// expect.
int TextWidth(CWnd* w, const LOGFONT& lf, const char* text)
{
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(w);
    CFont* old = dc.SelectObject(&font);
    const int width = static_cast<int>(dc.GetTextExtent(CString(text)).cx);
    dc.SelectObject(old);
    return width;
}

// Each call starts by deleting the whole Control Panel key, so no value from an earlier case
// remains. A null value stops there and leaves the setting absent.
void SetWheelSetting(const char* value)
{
    RegDeleteTree(HKEY_CURRENT_USER, "Control Panel");
    if (!value)
        return;
    HKEY key = nullptr;
    // In a helper, a failed ASSERT returns from the helper only; the test that called it goes on.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value includes the terminating null, hence the one added.
    RegSetValueEx(key, "WheelScrollLines", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
}

constexpr UINT kGridDialog = 9301;
constexpr UINT kGridItem = 2724;

// Counts the exchanges and notes the grid's handle after each one, so a test can tell whether a
// repeated exchange attached the control anew. The grid has its seven rows before any window
// exists.
class CPresetListDialog : public CDialog {
public:
    CGridCtrl m_grid{7, 2, 1, 1};
    int exchanges = 0;
    HWND attached = nullptr;
    void DoDataExchange(CDataExchange* pDX) override
    {
        ++exchanges;
        DDX_AttachGrid(pDX, kGridItem, m_grid);
        attached = m_grid.m_hWnd;
    }
};

} // namespace

TEST_F(CGridWindowTest, CreateGivesEveryRowAndColumnTheNewSizes)
{
    CGridCtrl g(4, 3, 1, 1);
    // These two sizes differ from the rest so that the loops below show creation replacing sizes
    // set earlier, not just filling in unset ones.
    g.SetRowHeight(2, 55);
    g.SetColumnWidth(1, 99);
    Make(g);
    const SFontSizes sizes = SystemFontSizes(&g);
    EXPECT_EQ(g.m_nTextMargin, sizes.margin);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(g.GetRowHeight(row), sizes.rowHeight);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(g.GetColumnWidth(col), sizes.colWidth);
    EXPECT_EQ(reinterpret_cast<HFONT>(g.SendMessage(WM_GETFONT)), g.m_Font.GetHandle());
}

TEST_F(CGridWindowTest, DialogControlOfTheGridClassIsAttachedOnce)
{
    SDialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
    t.units = CRect(0, 0, 200, 120);
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.Add(GRIDCTRL_CLASSNAME, "", kGridItem, 5, 5, 180, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
    AfxRegisterDialogTemplate(kGridDialog, &t);
    CPresetListDialog dlg;
    // Creating the dialog runs a data exchange, and that is what attaches the grid; the handle
    // checked next was noted there.
    ASSERT_TRUE(dlg.Create(kGridDialog, &page));
    AfxRegisterDialogTemplate(kGridDialog, nullptr);
    ASSERT_NE(dlg.attached, nullptr);
    // The lookup gives the member object itself and not a temporary wrapper, which shows that the
    // attach bound the control's window to m_grid.
    EXPECT_EQ(dlg.GetDlgItem(kGridItem), &dlg.m_grid);
    EXPECT_EQ(dlg.m_grid.GetClassName(), GRIDCTRL_CLASSNAME);

    // The grid font (the system font's description) and the sizes for new
    // rows and columns come from the attach; the seven rows keep theirs.
    const SFontSizes sizes = SystemFontSizes(&dlg.m_grid);
    EXPECT_EQ(dlg.m_grid.m_nTextMargin, sizes.margin);
    EXPECT_EQ(dlg.m_grid.m_nNewRowHeight, sizes.rowHeight);
    EXPECT_EQ(dlg.m_grid.m_nNewColWidth, sizes.colWidth);
    EXPECT_EQ(dlg.m_grid.GetRowHeight(6), 10);
    // Only the eighth row is new, so it takes the height worked out at the attach, while row 6
    // still has its 10.
    dlg.m_grid.SetRowCount(8);
    EXPECT_EQ(dlg.m_grid.GetRowHeight(7), sizes.rowHeight);

    const HWND first = dlg.attached;
    // Read here and not assumed to be 0, because creating the dialog has already run at least one
    // exchange.
    const int before = dlg.exchanges;
    // The second exchange calls DDX_AttachGrid on a grid that already has its window; the
    // unchanged handle and lookup show that nothing is attached twice.
    dlg.UpdateData(TRUE);
    EXPECT_EQ(dlg.exchanges, before + 1);
    EXPECT_EQ(dlg.attached, first);
    EXPECT_EQ(dlg.GetDlgItem(kGridItem), &dlg.m_grid);
    dlg.DestroyWindow();
}

TEST_F(CGridWindowTest, NoticesGoToTheOwnerWithTheControlId)
{
    CGridCtrl g(3, 3, 1, 1);
    EXPECT_EQ(g.SendNotifyToParent(1, 1, GRIDN_ENDEDIT), 0);  // no window yet

    CNoticeOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    Make(g, 300, 200, 2724);
    g.SetOwner(&owner);
    owner.answer = 5;
    // The owner's answer comes back as the result of the call. The page, though it is the window
    // the grid was made in, hears nothing once another owner is set.
    EXPECT_EQ(g.SendNotifyToParent(2, 1, GRIDN_DBLCLK), 5);
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_TRUE(page.notices.empty());
    EXPECT_EQ(owner.notices[0].code, GRIDN_DBLCLK);
    EXPECT_EQ(owner.notices[0].row, 2);
    EXPECT_EQ(owner.notices[0].col, 1);
    EXPECT_EQ(owner.notices[0].id, 2724u);
    EXPECT_EQ(owner.notices[0].from, g.m_hWnd);

    // Moving the focus tells the owner that it leaves and where it arrives.
    owner.notices.clear();
    g.SetFocusCell(1, 1);
    g.SetFocusCell(2, 2);
    // Three calls give three notices: the first has no cell to leave and only arrives, the second
    // leaves (1, 1) and arrives at (2, 2), and the third names the cell that has the focus and
    // sends none.
    g.SetFocusCell(2, 2);
    EXPECT_EQ(owner.Codes(), (std::vector<int>{GRIDN_FOCUSARRIVED, GRIDN_FOCUSLEAVING, GRIDN_FOCUSARRIVED}));
    owner.DestroyWindow();
    // With the owner's window gone the result is 0 again, not the 5 it would have answered.
    EXPECT_EQ(g.SendNotifyToParent(1, 1, GRIDN_ENDEDIT), 0);
}

TEST_F(CGridWindowTest, EqualCountsChangeNothingAtAll)
{
    CGridCtrl g(5, 3, 1, 1);
    Make(g);
    g.SetFocusCell(2, 2);
    // The painting still due from creation has to be finished first, or the update rectangle would
    // not be empty below for reasons that have nothing to do with the calls tested.
    h.RunUntilIdle();
    page.notices.clear();
    // An equal count still reports success. The text for cell (9, 9), which does not exist,
    // reports failure, and neither marks anything for repainting.
    EXPECT_TRUE(g.SetRowCount(5));
    EXPECT_TRUE(g.SetColumnCount(3));
    EXPECT_FALSE(g.SetItemText(9, 9, "none"));
    CRect update;
    EXPECT_FALSE(g.GetUpdateRect(&update));
    EXPECT_TRUE(page.notices.empty());
    EXPECT_EQ(g.GetFocusCell(), CGridCellPos(2, 2));
    // A text that does change repaints the grid.
    EXPECT_TRUE(g.SetItemText(1, 1, "some"));
    EXPECT_TRUE(g.GetUpdateRect(&update));
}

TEST_F(CGridWindowTest, InsertedRowIsAsHighAsItsBoldHeading)
{
    CGridCtrl g;
    Make(g);
    CFont plain;
    GivePlainFont(g, plain);
    // The grid has no cells at this point; the first inserted row becomes row 0 and brings a
    // column with it.
    ASSERT_EQ(g.InsertRow("Heading"), 0);
    EXPECT_EQ(g.GetColumnCount(), 1);
    LOGFONT bold = g.m_FontDesc;
    bold.lfWeight = 600;
    CFont font;
    font.CreateFontIndirect(&bold);
    CClientDC dc(&g);
    CFont* old = dc.SelectObject(&font);
    const CSize text = dc.GetTextExtent(CString("Heading"));
    dc.SelectObject(old);
    EXPECT_EQ(g.GetRowHeight(0), text.cy + 2 * g.m_nTextMargin);
    // The second argument picks the semibold measure, and the result includes a margin on each of
    // the four sides.
    EXPECT_EQ(g.GetTextExtent("Heading", TRUE), CSize(text.cx + 2 * g.m_nTextMargin, text.cy + 2 * g.m_nTextMargin));
    // Makes sure that the two weights really differ in width with this font; if they did not, the
    // checks above could not tell which one was used.
    EXPECT_GT(g.GetTextExtent("Heading", TRUE).cx, g.GetTextExtent("Heading", FALSE).cx);
}

TEST_F(CGridWindowTest, NewFontReachesEveryCellButNoSize)
{
    CGridCtrl g(3, 2, 1, 1);
    Make(g);
    LOGFONT own = g.m_FontDesc;
    own.lfHeight = 30;
    // A cell with a font of its own is no exception: SetFont overwrites it like the others, so its
    // height of 30 must be gone in the loop.
    g.SetItemFont(1, 1, &own);
    // Taken before the font changes, because existing rows and columns must keep exactly these
    // sizes.
    const int height = g.GetRowHeight(1), width = g.GetColumnWidth(1);

    LOGFONT lf{};
    lf.lfHeight = -20;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    g.SetFont(&font);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(g.GetItemFont(row, col)->lfHeight, -20);
            EXPECT_STREQ(g.GetItemFont(row, col)->lfFaceName, "Arial");
        }
    EXPECT_EQ(g.GetRowHeight(1), height);
    EXPECT_EQ(g.GetColumnWidth(1), width);
    // Later rows take the sizes of the new font.
    TEXTMETRIC tm{};
    {
        CClientDC dc(&g);
        CFont* old = dc.SelectObject(&font);
        dc.GetTextMetrics(&tm);
        dc.SelectObject(old);
    }
    g.SetRowCount(4);
    EXPECT_EQ(g.GetRowHeight(3), static_cast<int>(tm.tmHeight + tm.tmExternalLeading) + 2 * g.m_nTextMargin);
    EXPECT_EQ(g.GetItemFont(3, 0)->lfHeight, -20);
    EXPECT_NE(reinterpret_cast<HFONT>(g.SendMessage(WM_GETFONT)), font.GetHandle());  // the grid's own copy
}

TEST_F(CGridWindowTest, SystemColourChangeFollowsOnlyDefaultColours)
{
    CGridCtrl g(2, 2, 1, 1);
    Make(g);
    // Once set by the program, this colour must stay put through both system changes, while the
    // default ones follow.
    g.SetFixedBkColor(RGB(1, 2, 3));
    // The three arrays run in parallel: the entry at a place in changed or saved belongs to the
    // index at the same place here.
    const int indices[] = {COLOR_WINDOW, COLOR_3DFACE, COLOR_WINDOWTEXT};
    const COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_WINDOWTEXT)};
    const COLORREF changed[] = {RGB(250, 240, 230), RGB(90, 90, 90), RGB(10, 20, 30)};
    ASSERT_TRUE(SetSysColors(3, indices, changed));
    EXPECT_EQ(g.GetTextBkColor(), RGB(250, 240, 230));
    EXPECT_EQ(g.GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(g.GetFixedTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(g.GetFixedBkColor(), RGB(1, 2, 3));  // the program's own
    // The grid keeps up with the system's face colour even while a colour set by the program
    // stands in for it in the fixed cells.
    EXPECT_EQ(g.m_crSysFace, RGB(90, 90, 90));
    // System colours outlive this grid, so they are put back for later tests. The checks after it
    // also show that the grid follows a second change.
    ASSERT_TRUE(SetSysColors(3, indices, saved));
    EXPECT_EQ(g.GetTextBkColor(), saved[0]);
    EXPECT_EQ(g.GetFixedBkColor(), RGB(1, 2, 3));
}

TEST(GridSettings, WheelLinesAndMenuTextsAreReadAtConstruction)
{
    struct SCase {
        const char* value;
        int lines;
    };
    // An absent setting gives 3, text that is no number gives 0, and -1 comes through with its
    // sign.
    for (const SCase& c : {SCase{nullptr, 3}, SCase{"5", 5}, SCase{"abc", 0}, SCase{"-1", -1}}) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        SetWheelSetting(c.value);
        // The grid is built after the setting is written, because it reads the value once, in its
        // constructor; a grid made before the loop would give the same answer for each case.
        CGridCtrl g;
        EXPECT_EQ(g.GetWheelScrollLines(), c.lines);
    }
    // Leaves the setting absent again, so grids built later start from the default.
    SetWheelSetting(nullptr);

    const int saved = g_chineseUi;
    struct SMenu {
        int chinese;
        const char* load;
        const char* saveAs;
    };
    for (const SMenu& m : {SMenu{1, "加载 机器预置场景(&E)", "另存为 机器预置场景(&I)"},
                           SMenu{0, "Load Machine Preset(&E)", "Save As Machine Preset(&I)"}}) {
        // The language switch has to be set before the grid is built, since the menu texts are
        // chosen then.
        g_chineseUi = m.chinese;
        CGridCtrl g;
        CMenu& menu = g.GetPopupMenu();
        ASSERT_EQ(menu.GetMenuItemCount(), 3u);
        const UINT ids[] = {ID_GRID_LOAD_PRESET, ID_GRID_SAVE_PRESET_AS, ID_GRID_DELETE_PRESET};
        const char* texts[] = {m.load, m.saveAs, ""};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(menu.GetMenuItemID(i), ids[i]);
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            EXPECT_EQ(text, texts[i]);
        }
    }
    // The switch is a global, so its former value goes back for the other tests.
    g_chineseUi = saved;
}

TEST_F(CGridWindowTest, StretchingSpreadsTheDifferenceButNeverBelowZero)
{
    struct SCase {
        std::vector<int> widths;
        int client;
        std::vector<int> after;
    };
    // The difference is shared out evenly and the first column takes the remainder. For 37, the 7
    // spare pixels give 2 to each column and 1 more to the first; for 23, the 7 missing ones take
    // 2 from each and 1 more from the first. In the last case 30 are missing, 10 per column; two
    // columns stop at 0, so the total stays 30 and is wider than the window.
    const SCase cases[] = {
        {{10, 10, 10}, 37, {13, 12, 12}},
        {{10, 10, 10}, 23, {7, 8, 8}},
        {{1, 1, 40}, 12, {0, 0, 30}},  // a plain spread would give -9, -9, 30
    };
    for (const SCase& c : cases) {
        CGridCtrl g(1, 3, 0, 0);
        Make(g, c.client, 40);
        for (int col = 0; col < 3; ++col)
            g.SetColumnWidth(col, c.widths[static_cast<size_t>(col)]);
        g.StretchColumnsToWindow();
        std::vector<int> after;
        for (int col = 0; col < 3; ++col)
            after.push_back(g.GetColumnWidth(col));
        EXPECT_EQ(after, c.after) << "client " << c.client;
        g.DestroyWindow();
    }
}

TEST_F(CGridWindowTest, EnsureVisibleStepsByLines)
{
    CScrollNotingGrid g(10, 4, 1, 1);
    Make(g, 200, 110);
    // Sizes go in after Make, which would replace them, and before SyncScrollBars, which has to
    // see the final heights and widths.
    for (int row = 0; row < 10; ++row)
        g.SetRowHeight(row, 20);
    for (int col = 0; col < 4; ++col)
        g.SetColumnWidth(col, 30);
    g.SyncScrollBars();
    CRect client;
    g.GetClientRect(&client);
    const CGridCellSpan span = g.GetVisibleCellSpan();
    // Row 0 is fixed and does not count as scrolled, so the unscrolled view begins at row 1.
    ASSERT_EQ(span.minRow, 1);

    g.EnsureVisible(1, 1);  // in view and whole
    EXPECT_TRUE(g.steps.empty());

    // The last visible row is cut by the bottom edge: one step down.
    CRect last;
    ASSERT_TRUE(g.GetCellRect(span.maxRow, 1, &last));
    // The step counts below hold only if the last visible row is cut. In a client area 110 high
    // with rows of 20, row 5 starts at 100 and does.
    ASSERT_GT(last.bottom, client.bottom);
    g.EnsureVisible(span.maxRow, 1);
    EXPECT_EQ(g.steps, (std::vector<std::pair<UINT, UINT>>{{WM_VSCROLL, SB_LINEDOWN}}));

    // Rows below the view: one step per row, then one for the cut edge.
    g.steps.clear();
    g.EnsureVisible(span.maxRow + 2, 1);
    // Two rows past span.maxRow make two steps, and the cut edge adds the third.
    EXPECT_EQ(g.steps.size(), 3u);
    for (const auto& step : g.steps)
        EXPECT_EQ(step, std::make_pair(static_cast<UINT>(WM_VSCROLL), static_cast<UINT>(SB_LINEDOWN)));

    g.steps.clear();
    g.EnsureVisible(99, 1);  // no such cell
    EXPECT_TRUE(g.steps.empty());
}

TEST_F(CGridWindowTest, OnlyFixedRowsLeaveNoScrolledCells)
{
    CScrollNotingGrid g(20, 3, 2, 1);
    Make(g, 120, 60);
    for (int row = 0; row < 20; ++row)
        g.SetRowHeight(row, 20);
    g.SyncScrollBars();
    // A position of 60 hides three rows of 20, so the first scrolled row is 2 + 3 = 5, counting
    // from the two fixed rows.
    ASSERT_TRUE(g.SetScrollPosition(SB_VERT, 60));
    EXPECT_EQ(g.GetTopLeftScrolledCell().row, 5);
    EXPECT_TRUE(g.DeleteBodyRows());
    // The position stays past the rows that are gone: nothing reads there.
    EXPECT_EQ(g.GetScrollPosition(SB_VERT), 60);
    EXPECT_EQ(g.GetRowCount(), 2);
    const CGridCellSpan span = g.GetVisibleCellSpan();
    // With no body rows there is no span to give, so callers have to test the span with IsValid
    // before using its cells.
    EXPECT_FALSE(g.IsValid(span));
    EXPECT_FALSE(g.IsValid(g.GetFullyVisibleCellSpan()));
    // The answer is the number of fixed rows, which now equals the row count: it names a row one
    // past the last, not a real cell.
    EXPECT_EQ(g.GetTopLeftScrolledCell().row, 2);
    g.SyncScrollBars();
    g.EnsureVisible(1, 1);
    EXPECT_TRUE(g.steps.empty());
    // The cells of this span exist, but all of them lie in fixed rows, and no scrolled area is
    // left to invalidate.
    EXPECT_FALSE(g.InvalidateSpanArea(CGridCellSpan(0, 0, 1, 2)));
    // Fixed cells do not move with the scroll position, so this one is in view even though the
    // position is still 60.
    EXPECT_TRUE(g.IsCellVisible(1, 0));
    // The scroll bars keep their ranges until rows come back.
    int lo = 0, hi = 0;
    g.GetScrollRange(SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, g.m_nVScrollLimit);
}

TEST_F(CGridWindowTest, AutoFitMeasuresFixedCellsSemibold)
{
    CGridCtrl g(3, 2, 1, 1);
    Make(g);
    CFont plain;
    GivePlainFont(g, plain);
    // The same text goes into each cell so that differences in measure come from the weight alone;
    // the longer text below then decides the width of column 1.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            g.SetItemText(row, col, "Wide text");
    g.SetItemText(2, 1, "Much wider text here");
    g.AutoFit();
    LOGFONT semibold = g.m_FontDesc;
    semibold.lfWeight = 600;
    const int m = g.m_nTextMargin;
    // Four margins, twice what GetTextExtent adds: a text 60 wide with a margin of 4 gives a
    // column 76 wide.
    EXPECT_EQ(g.GetColumnWidth(0), TextWidth(&g, semibold, "Wide text") + 4 * m);
    // The widest cell here is a body cell, so it is measured at normal weight. The heading above
    // it is semibold, but its text is much shorter.
    EXPECT_EQ(g.GetColumnWidth(1), TextWidth(&g, g.m_FontDesc, "Much wider text here") + 4 * m);
    CClientDC dc(&g);
    const CSize fixed = g.MeasureCell(1, 0, &dc), normal = g.MeasureCell(1, 1, &dc);
    // Subtracting cancels the margins, which leaves the extra width of the semibold text alone.
    EXPECT_EQ(fixed.cx - normal.cx, TextWidth(&g, semibold, "Wide text") - TextWidth(&g, g.m_FontDesc, "Wide text"));
    EXPECT_GT(fixed.cx, normal.cx);
    EXPECT_TRUE(g.AutoFitRow(1));
    // The row holds a semibold and a normal cell, and its height is that of the normal one: the
    // weight changes the width, not the height.
    EXPECT_EQ(g.GetRowHeight(1), normal.cy);
    // The grid has columns 0 and 1 only, so there is nothing to fit and the call reports failure.
    EXPECT_FALSE(g.AutoFitColumn(2));
}

TEST_F(CGridWindowTest, GeometryOfFixedAndScrolledCells)
{
    CGridCtrl g(6, 5, 1, 1);
    Make(g, 200, 100);
    for (int row = 0; row < 6; ++row)
        g.SetRowHeight(row, 20);
    for (int col = 0; col < 5; ++col)
        g.SetColumnWidth(col, 40 + col);
    CRect r;
    ASSERT_TRUE(g.GetCellRect(0, 0, &r));
    // Right and bottom name the last pixel inside the cell, not the one after it: 40 by 20 at the
    // origin ends at 39 and 19.
    EXPECT_EQ(r, CRect(0, 0, 39, 19));
    ASSERT_TRUE(g.GetCellRect(2, 3, &r));
    // The left edge is 40 + 41 + 42 = 123 and the right one 123 + 43 - 1 = 165; two rows of 20
    // above put the top at 40.
    EXPECT_EQ(r, CRect(40 + 41 + 42, 40, 40 + 41 + 42 + 43 - 1, 59));
    ASSERT_TRUE(g.GetCellSpanRect(CGridCellSpan(1, 1, 2, 2), &r));
    EXPECT_EQ(r, CRect(40, 20, 40 + 41 + 42 - 1, 59));
    EXPECT_FALSE(g.GetCellRect(6, 0, &r));
    EXPECT_EQ(g.GetTopLeftScrolledCell(), CGridCellPos(1, 1));
    EXPECT_TRUE(g.IsCellVisible(4, 1));
    // Five rows of 20 lie above row 5, so it starts at 100, the height the window was made with,
    // while row 4 ends at 99.
    EXPECT_FALSE(g.IsCellVisible(5, 1));  // starts at the bottom edge
    EXPECT_TRUE(g.InvalidateCellArea(CGridCellPos(1, 1)));
    // A cell out of view has nothing to repaint; the call says so with FALSE although the cell
    // exists.
    EXPECT_FALSE(g.InvalidateCellArea(CGridCellPos(5, 1)));
}

TEST_F(CGridWindowTest, SeededRandomRunKeepsTheInvariants)
{
    // The fixed seed makes a failing run repeatable, and the message of each check names the step
    // and operation to look for.
    std::mt19937 rng(20261212);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    CGridCtrl g(4, 3, 1, 1);
    Make(g, 160, 90);
    for (int step = 0; step < 3000; ++step) {
        const int rows = g.GetRowCount(), cols = g.GetColumnCount();
        // Both ranges run one past each end: with 4 rows, r goes from -1 to 4, so invalid cells
        // are passed in regularly and must be refused without harm. On an empty grid only invalid
        // ones remain.
        const int r = pick(-1, rows), c = pick(-1, cols);
        // The value 22 has no case of its own and falls to the default, which sets a text.
        const int op = pick(0, 22);
        switch (op) {
        case 0: g.SetRowCount(pick(-1, 9)); break;
        case 1: g.SetColumnCount(pick(-1, 7)); break;
        case 2: g.SetFixedRowCount(pick(-1, 4)); break;
        case 3: g.SetFixedColumnCount(pick(-1, 3)); break;
        case 4: g.InsertRow("r", pick(-1, rows)); break;
        case 5: g.InsertColumn("c", DT_CENTER, pick(-1, cols)); break;
        case 6: g.DeleteRow(r); break;
        case 7: g.DeleteColumn(c); break;
        // Runs in one of six draws, and deleting all items below in one of 21, so the grid is not
        // emptied so often that the other operations find nothing to work on.
        case 8: if (pick(0, 5) == 0) g.DeleteBodyRows(); break;
        case 9: g.SetFocusCell(r, c); break;
        case 10: g.SetSelection(r, c, pick(-1, rows), pick(-1, cols)); break;
        case 11: g.ClearSelection(); break;
        // Any mix of the six lowest state bits, including ones that the grid would otherwise set
        // only by itself.
        case 12: g.SetItemState(r, c, static_cast<UINT>(pick(0, 0x3F))); break;
        case 13: g.SetItemText(r, c, std::string(1, static_cast<char>('a' + pick(0, 3))).c_str()); break;
        case 14: g.SortRowsByText(c, pick(0, 1)); break;
        case 15: g.SetModified(pick(0, 1), r, c); break;
        case 16: g.SetEditable(pick(0, 1)); break;
        case 17: if (pick(0, 20) == 0) g.DeleteAllItems(); break;
        case 18: g.EnsureVisible(r, c); break;
        case 19: if (pick(0, 10) == 0) g.AutoFit(); break;
        case 20: g.StretchToWindow(); break;
        case 21: g.InvalidateSpanArea(CGridCellSpan(r, c, pick(-1, rows), pick(-1, cols))); break;
        default: g.SetItemText(r, c, "x"); break;
        }
        ExpectConsistent(g, "step " + std::to_string(step) + " op " + std::to_string(op));
        // Stops at the first broken state; later steps would build on it and bury the step that
        // caused it under further failures.
        if (HasFatalFailure() || HasFailure())
            return;
    }
}
