// The grid on screen: where cells lie, the scroll ranges and commands (each
// step checked against a fresh full paint), the background, cells and grid
// lines by pixels, drawing single cells at once, the cell painters on
// screen and printing contexts, the drag picture, and the size, capture and
// cursor handlers.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GridFixture.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"

namespace {

// The colours all differ from one another, so a single pixel tells whether a cell, a header, the
// empty area or a grid line was painted there.
constexpr COLORREF kCellBack = RGB(250, 250, 240);
constexpr COLORREF kFixedBack = RGB(180, 190, 200);
constexpr COLORREF kGridBack = RGB(60, 60, 90);
constexpr COLORREF kLines = RGB(51, 153, 255);
constexpr int kColWidth = 40;
constexpr int kRowHeight = 20;

// The grid's client pixels as they stand on the surface.
std::vector<COLORREF> Snapshot(CWnd* w)
{
    // The result is stored row by row, pixel (x, y) at index y * width + x, and Differences turns
    // an index back into a point on that basis.
    CRect client;
    w->GetClientRect(&client);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(client.Width() * client.Height()));
    // The pixels belong to the top-level window's surface, so the grid's client origin is taken to
    // screen coordinates and the top-level window's corner is subtracted to get its place in the
    // image.
    CWnd* top = w->GetTopLevelParent();
    const QImage& image = top->GetSurface()->Image();
    POINT origin{0, 0};
    w->ClientToScreen(&origin);
    CRect tr;
    top->GetWindowRect(&tr);
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x) {
            // QRgb and COLORREF hold red and blue in opposite order, so the colour is taken apart
            // and built again.
            const QRgb v = image.pixel(origin.x - tr.left + x, origin.y - tr.top + y);
            pixels.push_back(RGB(qRed(v), qGreen(v), qBlue(v)));
        }
    return pixels;
}

// The number of pixels that differ, and the first of them.
std::string Differences(CWnd* w, const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    // An empty result means equal, so a failing comparison with "" prints the count and the first
    // place instead of two long pixel lists.
    CRect client;
    w->GetClientRect(&client);
    // A scroll bar that comes or goes between two snapshots changes the client size, and pixel by
    // pixel comparison would then mean nothing.
    if (a.size() != b.size())
        return "sizes differ";
    size_t count = 0, first = 0;
    // The count goes up only when the pixels differ, as && stops before it otherwise, so first is
    // set once, at the first difference.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0)
            first = i;
    if (count == 0)
        return "";
    std::ostringstream s;
    // With a client area 300 wide, index 605 is reported as (5, 2).
    s << count << " pixels differ, first at (" << first % static_cast<size_t>(client.Width()) << ", "
      << first / static_cast<size_t>(client.Width()) << ")";
    return s.str();
}

// Counts the normal cells painted and where.
class CCountingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Cells in the order they were painted; a cell painted twice is listed twice. Tests clear it
    // before the paint they want to look at.
    std::vector<CGridCellPos> painted;
    BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBk) override
    {
        painted.emplace_back(nRow, nCol);
        return CGridCtrl::PaintCell(pDC, nRow, nCol, rect, bEraseBk);
    }
};

// A memory context of the given size filled with one colour.
struct SMemCanvas {
    CDC dc;
    CBitmap bitmap;
    // What dc held before bitmap was selected. Members are destroyed in reverse order, so bitmap
    // goes before dc and must be out of the context by then; the destructor selects this back
    // first.
    CBitmap* old = nullptr;
    SMemCanvas(CWnd* w, int cx, int cy, COLORREF fill, bool printing = false)
    {
        CClientDC screen(w);
        dc.CreateCompatibleDC(&screen);
        // Made to match the screen and not dc, because in GDI a new memory context holds a
        // monochrome bitmap and would yield another one.
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
        // Set by hand, this sends the painters down their printing branch while the pixels can
        // still be read back.
        dc.m_bPrinting = printing ? TRUE : FALSE;
    }
    ~SMemCanvas() { dc.SelectObject(old); }
};

// Fixture for the drawing tests. MakeSized puts cell (row, col) of an unscrolled grid at (40 *
// col, 20 * row), and the pixel positions in the tests are worked out from that.
// ExpectLikeFreshPaint compares what partial updates left on the surface with a full repaint.
class CGridDrawTest : public CGridWindowTest {
protected:
    // A grid of the given counts with fixed-size cells and distinct colours.
    void MakeSized(CGridCtrl& g, int width = 300, int height = 200)
    {
        Make(g, width, height);
        for (int col = 0; col < g.GetColumnCount(); ++col)
            g.SetColumnWidth(col, kColWidth);
        for (int row = 0; row < g.GetRowCount(); ++row)
            g.SetRowHeight(row, kRowHeight);
        g.SetTextBkColor(kCellBack);
        g.SetFixedBkColor(kFixedBack);
        g.SetBkColor(kGridBack);
        g.SetGridColour(kLines);
        // The ranges depend on the sizes set above, so the bars are brought up to date before the
        // grid is painted.
        g.SyncScrollBars();
        g.Invalidate();
        h.RunUntilIdle();
    }
    // The surface now, and after the whole grid is painted again.
    void ExpectLikeFreshPaint(CGridCtrl& g, const std::string& step)
    {
        // Pending partial repaints are finished first, so the first snapshot holds what scrolling
        // or single updates produced. A stale strip or a misplaced cell then differs from the full
        // paint that follows.
        h.RunUntilIdle();
        const std::vector<COLORREF> now = Snapshot(&g);
        g.Invalidate();
        h.RunUntilIdle();
        EXPECT_EQ(Differences(&g, now, Snapshot(&g)), "") << step;
    }
};

} // namespace

// ---------------------------------------------------------------- geometry

TEST_F(CGridDrawTest, ScrollPositionsGiveTheFirstScrolledCellAndItsPlace)
{
    CGridCtrl g(30, 12, 1, 1);
    MakeSized(g);
    // With column 3 at 70, columns 1 to 4 start at scroll positions 0, 40, 80 and 150. Position 80
    // shows column 3 first; 81 is already inside it, so column 4 comes first. The view always
    // starts with a whole cell.
    g.SetColumnWidth(3, 70);
    g.SyncScrollBars();
    struct SCase {
        int hpos, vpos, row, col;
    } cases[] = {
        {0, 0, 1, 1},      {1, 0, 1, 2},     // inside column 1 shows column 2
        {40, 0, 1, 2},     {41, 0, 1, 3},     {80, 0, 1, 3},  {81, 0, 1, 4}, {150, 0, 1, 4},
        {0, 20, 2, 1},     {0, 21, 3, 1},     {0, 39, 3, 1},
        {100000, 100000, 29, 11},  // clamped: the last row and column stay reachable
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hpos) + "," + std::to_string(c.vpos));
        g.SetScrollPosition(SB_HORZ, c.hpos);
        g.SetScrollPosition(SB_VERT, c.vpos);
        const CGridCellPos tl = g.GetTopLeftScrolledCell();
        if (c.hpos < 100000) {
            EXPECT_EQ(tl, CGridCellPos(c.row, c.col));
        } else {
            // For the clamped case the first cell depends on how much fits in the client area, so
            // only the far end of the visible span is checked.
            const CGridCellSpan span = g.GetVisibleCellSpan();
            EXPECT_EQ(span.maxRow, 29);
            EXPECT_EQ(span.maxCol, 11);
        }
        CPoint p;
        ASSERT_TRUE(g.GetCellTopLeft(tl, &p));
        // Whatever the position, the first scrolled cell sits directly after the fixed row and
        // column, at (40, 20).
        EXPECT_EQ(p, CPoint(kColWidth, kRowHeight));
        if (tl.col > 1) {
            // The neighbour just before the first scrolled cell is hidden behind the fixed cells
            // and therefore has no place on screen.
            EXPECT_FALSE(g.GetCellTopLeft(tl.row, tl.col - 1, &p));
        }
        if (tl.row > 1) {
            EXPECT_FALSE(g.GetCellTopLeft(tl.row - 1, tl.col, &p));
        }
        // The cell whose origin lies at a point is the one hit there.
        EXPECT_EQ(g.HitTestCell(CPoint(kColWidth, kRowHeight)), tl);
    }
}

TEST_F(CGridDrawTest, HitTestsAndDividersByPoint)
{
    CGridCtrl g(4, 3, 1, 1);  // the cells end well inside the client area
    MakeSized(g);
    // Row and column are found separately, and each is -1 where the point misses. At (10, 30) the
    // row is 1, but the column is 0 only if fixed cells are allowed. The cells span 120 x 80, so
    // (119, 79) is the last pixel of (3, 2) and x = 120 is past it.
    struct SCase {
        CPoint pt;
        BOOL allowFixed;
        CGridCellPos cell;
    } hits[] = {
        {{10, 30}, FALSE, {1, -1}},  {{10, 30}, TRUE, {1, 0}},  {{10, 5}, TRUE, {0, 0}},
        {{45, 5}, FALSE, {-1, 1}},   {{45, 25}, FALSE, {1, 1}}, {{119, 79}, FALSE, {3, 2}},
        {{120, 30}, TRUE, {1, -1}},  // past the last column
        {{45, 80}, FALSE, {-1, 1}},  // below the last row
        {{-1, -1}, TRUE, {-1, -1}},
    };
    for (const SCase& c : hits)
        EXPECT_EQ(g.HitTestCell(c.pt, c.allowFixed), c.cell) << c.pt.x << "," << c.pt.y;

    // Row dividers can be grabbed only in the fixed column and column dividers only in the fixed
    // row. Row 0 ends at y = 20, so 17 is near enough and 16 is not; column 1 ends at x = 80, so
    // 77 counts at y = 5 but not at y = 30.
    struct SDivider {
        CPoint pt;
        BOOL row, col;
    } dividers[] = {
        {{10, 0}, FALSE, FALSE},   // row 0 has no divider at its top
        {{10, 16}, FALSE, FALSE},  // 4 px above row 0's far edge
        {{10, 17}, TRUE, FALSE},   // within 3 px of it
        {{10, 21}, TRUE, FALSE},   // just below the next row's top
        {{10, 30}, FALSE, FALSE},
        {{77, 5}, FALSE, TRUE},    // near column 1's far edge, in the fixed row
        {{42, 5}, FALSE, TRUE},
        {{60, 5}, FALSE, FALSE},
        {{77, 30}, FALSE, FALSE},  // the normal area has no dividers
        {{60, 37}, FALSE, FALSE},
        {{10, 200}, FALSE, FALSE},
    };
    for (const SDivider& d : dividers) {
        EXPECT_EQ(g.IsOverRowDivider(d.pt), d.row) << d.pt.x << "," << d.pt.y;
        EXPECT_EQ(g.IsOverColumnDivider(d.pt), d.col) << d.pt.x << "," << d.pt.y;
    }

    // Cells outside the grid give nothing and touch nothing.
    CRect r(1, 2, 3, 4);
    CPoint p(5, 6);
    EXPECT_FALSE(g.GetCellRect(9, 9, &r));
    EXPECT_FALSE(g.GetTextRect(-1, 0, &r));
    EXPECT_FALSE(g.GetCellTopLeft(0, 3, &p));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_EQ(p, CPoint(5, 6));
    EXPECT_FALSE(g.RedrawCell(4, 0));
}

// ---------------------------------------------------------------- scroll ranges and commands

TEST_F(CGridDrawTest, ScrollRangesFollowTheVisibleAndVirtualSizes)
{
    CGridCtrl g(30, 12, 1, 1);
    MakeSized(g);
    CRect client;
    g.GetClientRect(&client);
    SCROLLINFO si{};
    // The Win32 scroll calls expect the structure's size to be filled in before use.
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(g.GetScrollInfo(SB_VERT, &si));
    // The page is the part of the client area that scrolls, without the fixed row. The range
    // covers the 29 normal rows only: 29 * 20 - 1 = 579 is the last position.
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.Height() - kRowHeight));
    EXPECT_EQ(si.nMax, 29 * kRowHeight - 1);
    EXPECT_EQ(g.m_nVScrollLimit, 29 * kRowHeight - 1);
    ASSERT_TRUE(g.GetScrollInfo(SB_HORZ, &si));
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.Width() - kColWidth));
    EXPECT_EQ(g.m_nHScrollLimit, 11 * kColWidth - 1);
    EXPECT_TRUE(g.GetStyle() & WS_VSCROLL);

    // Few rows: no range, no bar, and the client area grows back.
    g.SetRowCount(3);
    h.RunUntilIdle();
    EXPECT_EQ(g.m_nVScrollLimit, 0);
    EXPECT_FALSE(g.GetStyle() & WS_VSCROLL);
    CRect wider;
    g.GetClientRect(&wider);
    EXPECT_GT(wider.Width(), client.Width());

    // Rows back: the bar with them.
    g.SetRowCount(30);
    // The rows that were added back are set to 20 pixels again, so that the earlier total of 579
    // is expected once more.
    for (int row = 3; row < 30; ++row)
        g.SetRowHeight(row, kRowHeight);
    g.SyncScrollBars();
    EXPECT_TRUE(g.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(g.m_nVScrollLimit, 29 * kRowHeight - 1);

    // All normal rows gone: the bars keep their ranges, nothing is indexed
    // past the last row, and every command is harmless.
    g.SetScrollPosition(SB_VERT, 100);
    g.SetRowCount(1);
    h.RunUntilIdle();
    EXPECT_EQ(g.m_nVScrollLimit, 29 * kRowHeight - 1);
    // Row 1 is one past the only row left, so this answer must not be used as an index without
    // checking it against the row count.
    EXPECT_EQ(g.GetTopLeftScrolledCell().row, 1);
    for (UINT code : {SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP, SB_THUMBTRACK, SB_TOP, SB_BOTTOM})
        g.SendMessage(WM_VSCROLL, code, 0);
    EXPECT_EQ(g.HitTestCell(CPoint(50, 30)).row, -1);
    ExpectLikeFreshPaint(g, "no normal rows");
}

TEST_F(CGridDrawTest, EveryScrollStepLeavesWhatAFullPaintWouldShow)
{
    CGridCtrl g(40, 15, 1, 1);
    MakeSized(g);
    // Each cell gets a text of its own, so a cell drawn at the wrong place after a scroll cannot
    // look right by chance.
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 15; ++col)
            g.SetItemText(row, col, (std::to_string(row) + ":" + std::to_string(col)).c_str());
    // One wider column and one taller row make the scroll distance vary from step to step, which
    // would show up any code that assumes equal sizes.
    g.SetColumnWidth(4, 65);
    g.SetRowHeight(6, 33);
    g.SetItemBkColour(5, 5, RGB(255, 200, 0));
    g.SetFocusCell(3, 3);
    g.SyncScrollBars();
    g.Invalidate();
    h.RunUntilIdle();

    // The steps build on each other, so their order matters. The first two do nothing because the
    // view starts at the top left; the thumb codes do nothing as no thumb is being dragged; line
    // right and line down do nothing directly after the jumps to the far ends.
    struct SStep {
        UINT message, code;
        bool moves;  // the first scrolled cell changes
    } steps[] = {
        {WM_HSCROLL, SB_LINELEFT, false},  {WM_VSCROLL, SB_LINEUP, false},
        {WM_HSCROLL, SB_LINERIGHT, true},  {WM_HSCROLL, SB_LINERIGHT, true},  {WM_HSCROLL, SB_LINERIGHT, true},
        {WM_HSCROLL, SB_LINELEFT, true},   {WM_VSCROLL, SB_LINEDOWN, true},   {WM_VSCROLL, SB_LINEDOWN, true},
        {WM_VSCROLL, SB_LINEDOWN, true},   {WM_VSCROLL, SB_LINEDOWN, true},   {WM_VSCROLL, SB_LINEDOWN, true},
        {WM_VSCROLL, SB_LINEDOWN, true},   {WM_VSCROLL, SB_LINEUP, true},     {WM_VSCROLL, SB_PAGEDOWN, true},
        {WM_HSCROLL, SB_PAGERIGHT, true},  {WM_HSCROLL, SB_PAGELEFT, true},   {WM_VSCROLL, SB_PAGEUP, true},
        {WM_VSCROLL, SB_THUMBTRACK, false}, {WM_HSCROLL, SB_THUMBPOSITION, false},
        {WM_HSCROLL, SB_ENDSCROLL, false}, {WM_VSCROLL, SB_BOTTOM, true},     {WM_HSCROLL, SB_RIGHT, true},
        {WM_HSCROLL, SB_LINERIGHT, false}, {WM_VSCROLL, SB_LINEDOWN, false},  {WM_VSCROLL, SB_LINEUP, true},
        {WM_HSCROLL, SB_LINELEFT, true},   {WM_VSCROLL, SB_TOP, true},        {WM_HSCROLL, SB_LEFT, true},
    };
    int i = 0;
    for (const SStep& s : steps) {
        const std::string name = std::to_string(i++) + (s.message == WM_HSCROLL ? " horz " : " vert ") +
                                 std::to_string(s.code);
        const CGridCellPos before = g.GetTopLeftScrolledCell();
        g.SendMessage(s.message, s.code, 0);
        EXPECT_EQ(g.GetTopLeftScrolledCell() != before, s.moves) << name;
        CRect update;
        if (!s.moves) {
            // This has to be asked before ExpectLikeFreshPaint, which runs the queue and would
            // paint any update region away.
            EXPECT_FALSE(g.GetUpdateRect(&update)) << name << ": a step that moves nothing repaints nothing";
        }
        ExpectLikeFreshPaint(g, name);
    }

    // The thumb dragged down the vertical bar (right of the client area):
    // the track positions move the view, the surface follows.
    CRect client;
    g.GetClientRect(&client);
    // The bar lies outside the client area, so a point eight pixels past its right edge, still in
    // client coordinates, lands on the bar.
    const int barX = client.right + 8;
    h.MouseDown(&g, CPoint(barX, 20));
    h.MouseMove(&g, CPoint(barX, 60), MK_LBUTTON);
    h.MouseUp(&g, CPoint(barX, 60));
    h.RunUntilIdle();
    EXPECT_GT(g.GetTopLeftScrolledCell().row, 1);
    ExpectLikeFreshPaint(g, "thumb dragged");
}

TEST_F(CGridDrawTest, LineLeftAtTheFirstNormalColumnDoesNothingWhateverThePosition)
{
    // Scrolled right, then the columns cut to one normal column with drawing
    // off: the bar keeps its position, and that one column shows first.
    CGridCtrl g(10, 20, 1, 1);
    MakeSized(g);
    g.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    g.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    // With drawing off, the change of the column count leaves the old scroll position in place,
    // which is the state this test needs.
    g.SetRedraw(FALSE);
    g.SetColumnCount(2);
    g.SetRedraw(TRUE);
    h.RunUntilIdle();
    const int pos = g.GetScrollPosition(SB_HORZ);
    // The two assertions make sure the case exists at all: a position above zero while the first
    // normal column is already in front. Otherwise line left would have nothing to get wrong.
    ASSERT_GT(pos, 0);
    ASSERT_EQ(g.GetTopLeftScrolledCell().col, 1);
    const std::vector<COLORREF> before = Snapshot(&g);
    g.SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(g.GetScrollPosition(SB_HORZ), pos);
    CRect update;
    // The unchanged pixels alone would not show a repaint that is still waiting, so the update
    // region is checked as well.
    EXPECT_FALSE(g.GetUpdateRect(&update));
    EXPECT_EQ(Differences(&g, before, Snapshot(&g)), "");
}

// ---------------------------------------------------------------- painting

TEST_F(CGridDrawTest, BackgroundsAndGridLinesByLineMode)
{
    CGridCtrl g(4, 3, 1, 1);  // cells end at (120, 80) inside a 300 x 200 client
    MakeSized(g);
    struct SCase {
        int mode;
        bool horz, vert;
    } cases[] = {{GRIDLINES_NONE, false, false}, {GRIDLINES_HORZ, true, false}, {GRIDLINES_VERT, false, true},
                 {GRIDLINES_BOTH, true, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Writing the member directly does not ask for a repaint, hence the Invalidate after it.
        g.m_nLineMode = c.mode;
        g.Invalidate();
        h.RunUntilIdle();
        EXPECT_EQ(CUiHarness::Pixel(&g, 20, 50), kFixedBack);   // inside a fixed column's cell
        EXPECT_EQ(CUiHarness::Pixel(&g, 60, 50), kCellBack);    // inside a normal cell
        EXPECT_EQ(CUiHarness::Pixel(&g, 200, 50), kGridBack);   // right of the cells
        EXPECT_EQ(CUiHarness::Pixel(&g, 60, 150), kGridBack);   // below them
        // Row 2 covers y = 40 to 59 and column 1 covers x = 40 to 79. Lines take a cell's last
        // pixel row or column instead of lying between cells, so with lines off the same pixels
        // show the cell colour.
        EXPECT_EQ(CUiHarness::Pixel(&g, 60, 59), c.horz ? kLines : kCellBack);   // a row's last pixel row
        EXPECT_EQ(CUiHarness::Pixel(&g, 79, 50), c.vert ? kLines : kCellBack);   // a column's last pixel column
        // Lines run on the normal cells only.
        EXPECT_EQ(CUiHarness::Pixel(&g, 20, 59) == kLines, false);
    }
}

TEST_F(CGridDrawTest, EraseBackgroundErasesNothingAndBothPaintPathsAgree)
{
    CGridCtrl g(30, 12, 1, 1);
    MakeSized(g);
    // Text, a focus cell and a selection give both paint paths something different to draw in
    // several places.
    g.SetItemText(2, 2, "text");
    g.SetFocusCell(3, 3);
    g.SetSelection(4, 1, 5, 4);
    g.Invalidate();
    h.RunUntilIdle();
    const std::vector<COLORREF> offscreen = Snapshot(&g);

    {
        // The inner block releases the context before the surface is read again.
        CClientDC dc(&g);
        // A nonzero answer tells Windows that the background is taken care of. Filling it here as
        // well would cause flicker, since the paint handler covers the whole area.
        EXPECT_TRUE(g.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0));
    }
    EXPECT_EQ(Differences(&g, offscreen, Snapshot(&g)), "");

    // Switches the grid to its other paint path; the picture must come out the same pixel for
    // pixel.
    g.m_bOffscreen = FALSE;
    g.Invalidate();
    h.RunUntilIdle();
    EXPECT_EQ(Differences(&g, offscreen, Snapshot(&g)), "");
}

TEST_F(CGridDrawTest, OnlyTheVisibleSpanInsideTheClipBoxIsPainted)
{
    CCountingGrid g(1000, 20, 1, 1);
    MakeSized(g);
    g.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    h.RunUntilIdle();
    const CGridCellSpan span = g.GetVisibleCellSpan();
    g.painted.clear();
    g.Invalidate();
    h.RunUntilIdle();
    ASSERT_FALSE(g.painted.empty());
    // The count would reveal cells painted outside the visible part of the 1000 rows, and the
    // bounds below show that fixed cells do not go through PaintCell.
    EXPECT_EQ(g.painted.size(), static_cast<size_t>(span.Count()));
    for (const CGridCellPos& p : g.painted) {
        EXPECT_GE(p.row, span.minRow);
        EXPECT_LE(p.row, span.maxRow);
        EXPECT_GE(p.col, span.minCol);
        EXPECT_LE(p.col, span.maxCol);
    }
    // A clip box over one cell paints that cell alone.
    CRect cell;
    ASSERT_TRUE(g.GetCellRect(span.minRow + 2, span.minCol + 1, &cell));
    g.painted.clear();
    // Five pixels inside the cell's edges, so the clip box touches none of its neighbours.
    CRect inner(cell.left + 5, cell.top + 5, cell.left + 10, cell.top + 10);
    g.InvalidateRect(&inner);
    h.RunUntilIdle();
    ASSERT_EQ(g.painted.size(), 1u);
    EXPECT_EQ(g.painted[0], CGridCellPos(span.minRow + 2, span.minCol + 1));
}

TEST_F(CGridDrawTest, RedrawCallsDrawAtOnceOnlyWhileDrawingIsOn)
{
    CGridCtrl g(6, 4, 1, 1);
    MakeSized(g);
    g.SetItemBkColour(2, 2, RGB(0, 200, 0));
    g.SetItemBkColour(3, 1, RGB(0, 0, 200));
    g.SetItemBkColour(3, 3, RGB(0, 0, 200));
    g.SetItemBkColour(1, 2, RGB(200, 0, 0));
    g.SetItemBkColour(4, 2, RGB(200, 0, 0));
    // Setting the colours may have asked for a repaint. Dropping that request makes sure that a
    // pixel which changes later was drawn by a Redraw call.
    g.ValidateRect(nullptr);

    g.SetRedraw(FALSE);
    EXPECT_FALSE(g.RedrawCell(2, 2));
    EXPECT_FALSE(g.RedrawRow(3));
    EXPECT_FALSE(g.RedrawColumn(2));
    // The cells still show the old colour: the refused calls drew nothing, and neither did setting
    // the new colours.
    EXPECT_EQ(CUiHarness::Pixel(&g, 2 * kColWidth + 5, 2 * kRowHeight + 5), kCellBack);
    EXPECT_EQ(CUiHarness::Pixel(&g, 1 * kColWidth + 5, 3 * kRowHeight + 5), kCellBack);

    // The process id in the name keeps test runs at the same time from sharing one file.
    const std::string trace = (std::filesystem::temp_directory_path() /
                               ("grid-trace-" + std::to_string(::getpid()) + ".log")).string();
    // Tracing is on for this single call, so the first line of the file must come from it.
    SetTraceFile(trace.c_str());
    g.SetRedraw(TRUE);
    SetTraceFile(nullptr);
    std::ifstream in(trace);
    std::string line;
    std::getline(in, line);
    std::filesystem::remove(trace);
    EXPECT_EQ(line, "CGridCtrl: redraw TRUE");
    CRect update;
    ASSERT_TRUE(g.GetUpdateRect(&update));
    CRect client;
    g.GetClientRect(&client);
    // Turning drawing on again marks the whole client area for repainting, as the calls refused
    // meanwhile were not remembered one by one.
    EXPECT_EQ(update, client);
    g.ValidateRect(nullptr);

    // Without any message dispatched, the pixels change.
    EXPECT_TRUE(g.RedrawCell(2, 2));
    EXPECT_EQ(CUiHarness::Pixel(&g, 2 * kColWidth + 5, 2 * kRowHeight + 5), RGB(0, 200, 0));
    // Pixel 3 * 40 - 1 = 119 is the last column of cell (2, 2): drawing one cell also draws its
    // share of the grid lines.
    EXPECT_EQ(CUiHarness::Pixel(&g, 3 * kColWidth - 1, 2 * kRowHeight + 5), kLines);
    EXPECT_TRUE(g.RedrawRow(3));
    EXPECT_EQ(CUiHarness::Pixel(&g, 1 * kColWidth + 5, 3 * kRowHeight + 5), RGB(0, 0, 200));
    EXPECT_EQ(CUiHarness::Pixel(&g, 3 * kColWidth + 5, 3 * kRowHeight + 5), RGB(0, 0, 200));
    EXPECT_TRUE(g.RedrawColumn(2));
    EXPECT_EQ(CUiHarness::Pixel(&g, 2 * kColWidth + 5, 1 * kRowHeight + 5), RGB(200, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&g, 2 * kColWidth + 5, 4 * kRowHeight + 5), RGB(200, 0, 0));
    // An empty update region proves that the new pixels were drawn directly and no paint message
    // is still to come.
    EXPECT_FALSE(g.GetUpdateRect(&update));
    ExpectLikeFreshPaint(g, "after drawing at once");
}

// ---------------------------------------------------------------- cell painters

TEST_F(CGridDrawTest, CellFacesByColourStateAndContext)
{
    CGridCtrl g(6, 4, 1, 1);
    MakeSized(g);
    const COLORREF own = RGB(240, 200, 100);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Selection replaces even a cell's own colour. Focus and drop target leave the inside alone
    // and show as a black frame, seen at the corner. In a printing context all three states are
    // ignored.
    struct SCase {
        const char* name;
        COLORREF bk;
        UINT state;
        bool printing;
        COLORREF inside, corner;  // a pixel in the middle, and at (left, top)
    } cases[] = {
        {"default colour", GRID_DEFAULT_COLOUR, 0, false, kCellBack, kCellBack},
        {"own colour", own, 0, false, own, own},
        {"selected", own, GRIDCELL_SELECTED, false, highlight, highlight},
        {"focused", own, GRIDCELL_FOCUSED, false, own, RGB(0, 0, 0)},
        {"drop target", own, GRIDCELL_DROPHILITED, false, own, RGB(0, 0, 0)},
        {"printed selected", own, GRIDCELL_SELECTED, true, own, own},
        {"printed focused", own, GRIDCELL_FOCUSED | GRIDCELL_DROPHILITED, true, own, own},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        g.SetItemBkColour(2, 2, c.bk);
        g.SetItemState(2, 2, c.state);
        // The canvas colour is one that no painter uses, so finding it again means that the pixel
        // was left alone.
        SMemCanvas canvas(&g, 60, 40, RGB(1, 2, 3), c.printing);
        // The rectangle ends at 10 + 40 - 1 = 49. CRect normally excludes its right edge, but the
        // painter fills x = 49 too and stops before 50, as the two checks at the end of the loop
        // confirm.
        EXPECT_TRUE(g.PaintCell(&canvas.dc, 2, 2, CRect(10, 10, 10 + kColWidth - 1, 10 + kRowHeight - 1), FALSE));
        EXPECT_EQ(canvas.dc.GetPixel(30, 20), c.inside);
        EXPECT_EQ(canvas.dc.GetPixel(10, 10), c.corner);
        // The fill covers the cell's last pixel column and row.
        EXPECT_EQ(canvas.dc.GetPixel(10 + kColWidth - 1, 20) != RGB(1, 2, 3), true);
        EXPECT_EQ(canvas.dc.GetPixel(10 + kColWidth, 20), RGB(1, 2, 3));
    }
    g.SetItemState(2, 2, 0);

    // A header is filled on screen, not on paper.
    for (bool printing : {false, true}) {
        SMemCanvas canvas(&g, 60, 40, RGB(1, 2, 3), printing);
        EXPECT_TRUE(g.PaintHeaderCell(&canvas.dc, 0, 2, CRect(10, 10, 49, 29), FALSE));
        EXPECT_EQ(canvas.dc.GetPixel(30, 20), printing ? RGB(1, 2, 3) : kFixedBack);
    }

    // A missing cell, or drawing off: nothing painted.
    SMemCanvas canvas(&g, 60, 40, RGB(1, 2, 3));
    // The grid has rows 0 to 5 and columns 0 to 3, so row 9 and column 7 do not exist.
    EXPECT_FALSE(g.PaintCell(&canvas.dc, 9, 2, CRect(10, 10, 49, 29), FALSE));
    EXPECT_FALSE(g.PaintHeaderCell(&canvas.dc, 0, 7, CRect(10, 10, 49, 29), FALSE));
    // The flag is set directly since SetRedraw(TRUE) would also invalidate the window.
    g.m_bRedraw = FALSE;
    EXPECT_FALSE(g.PaintCell(&canvas.dc, 2, 2, CRect(10, 10, 49, 29), FALSE));
    g.m_bRedraw = TRUE;
    EXPECT_EQ(canvas.dc.GetPixel(30, 20), RGB(1, 2, 3));
}

TEST_F(CGridDrawTest, HeadersOfTheFocusRowAndColumnLookSunken)
{
    CGridCtrl g(6, 4, 1, 1);
    MakeSized(g);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    // The top-left pixel of a header's face: the highlight on raised ones.
    auto raised = [&](int row, int col) {
        // Three pixels in from the left on the top edge, where a raised header shows the light 3D
        // colour. A sunken one has another colour there.
        CRect r;
        EXPECT_TRUE(g.GetCellRect(row, col, &r));
        return CUiHarness::Pixel(&g, r.left + 3, r.top) == light;
    };
    EXPECT_TRUE(raised(0, 2));
    EXPECT_TRUE(raised(2, 0));
    g.SetFocusCell(2, 2);
    // Moving the focus only requests repaints of the headers, so the queue must run before their
    // pixels are read.
    h.RunUntilIdle();
    EXPECT_FALSE(raised(0, 2));
    EXPECT_FALSE(raised(2, 0));
    EXPECT_TRUE(raised(0, 1));
    EXPECT_TRUE(raised(3, 0));
    EXPECT_TRUE(raised(0, 0));
    ExpectLikeFreshPaint(g, "focus moved");
    // The pair (-1, -1) takes the focus away, and both headers must go back to raised.
    g.SetFocusCell(-1, -1);
    h.RunUntilIdle();
    EXPECT_TRUE(raised(0, 2));
    EXPECT_TRUE(raised(2, 0));
}

TEST_F(CGridDrawTest, TextStartsRightOfTheMarginOrOfTheImage)
{
    CGridCtrl g(3, 3, 1, 1);
    MakeSized(g);
    // Wide enough for the image, both margins and the text together.
    for (int col = 0; col < 3; ++col)
        g.SetColumnWidth(col, 120);
    g.SetTextColor(RGB(0, 0, 0));
    g.SetItemText(1, 1, "WWW");
    g.SetItemFormat(1, 1, DT_LEFT | DT_VCENTER | DT_SINGLELINE);

    CBitmap strip;
    {
        CClientDC screen(&g);
        strip.CreateCompatibleBitmap(&screen, 16, 12);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap* old = mem.SelectObject(&strip);
        mem.FillSolidRect(0, 0, 16, 12, RGB(255, 0, 255));
        mem.FillSolidRect(0, 0, 8, 12, RGB(200, 0, 0));  // image 0: red on its left half
        // The strip has to leave the memory context before the image list reads it, as GDI allows
        // a bitmap to be in only one context at a time.
        mem.SelectObject(old);
    }
    CImageList images;
    ASSERT_TRUE(images.Create(16, 12, ILC_MASK, 1, 1));
    // Add returns the index of the new image. Magenta is the mask colour, so the right half of the
    // image becomes transparent.
    ASSERT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    IMAGEINFO info;
    ASSERT_TRUE(images.GetImageInfo(0, &info));
    EXPECT_EQ(CRect(info.rcImage), CRect(0, 0, 16, 12));
    EXPECT_FALSE(images.GetImageInfo(1, &info));

    // The first dark pixel of the cell's text, from the cell's left edge.
    auto textStart = [&]() {
        g.Invalidate();
        h.RunUntilIdle();
        CRect r;
        g.GetCellRect(1, 1, &r);
        // Scans column by column from the left, so the first hit is the leftmost black pixel at
        // any height. Only pure black counts, which leaves out softened glyph edges; -1 means that
        // no text was found.
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (CUiHarness::Pixel(&g, x, y) == RGB(0, 0, 0))
                    return x - r.left;
        return -1;
    };
    const int margin = g.m_nTextMargin;
    const int plain = textStart();
    EXPECT_GE(plain, margin);
    // A letter's own spacing and softened edge may move its first black pixel slightly past the
    // margin, so a few pixels are allowed.
    EXPECT_LT(plain, margin + 4);

    g.SetImageList(&images);
    EXPECT_EQ(textStart(), plain);  // image -1
    g.SetItemImage(1, 1, 0);
    // The text moves by the image width plus one more margin, because the image itself starts a
    // margin inside the cell. The rectangle from GetTextRect moves by the same 16 + margin.
    EXPECT_EQ(textStart(), plain + 16 + margin);
    CRect cell, text;
    g.GetCellRect(1, 1, &cell);
    EXPECT_EQ(CUiHarness::Pixel(&g, cell.left + margin, cell.top), RGB(200, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&g, cell.left + margin + 12, cell.top), kCellBack);  // the key colour left out
    ASSERT_TRUE(g.GetTextRect(1, 1, &text));
    EXPECT_EQ(text.left, cell.left + 16 + margin);
    // images is declared after g and so destroyed before it; detaching the list keeps the grid
    // from holding a pointer to a dead one.
    g.SetImageList(nullptr);
    EXPECT_EQ(textStart(), plain);
}

TEST_F(CGridDrawTest, DragImageOfTheFocusCell)
{
    CGridCtrl g(6, 4, 1, 1);
    MakeSized(g);
    CPoint hot(-5, -5);
    EXPECT_EQ(g.CreateDragImage(&hot), nullptr);  // no focus cell
    g.SetFocusCell(2, 2);
    std::unique_ptr<CImageList> list(g.CreateDragImage(&hot));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetImageCount(), 1);
    EXPECT_EQ(list->GetImageSize(), CSize(kColWidth, kRowHeight));
    // The hot spot is the bottom right corner of the picture, so the image hangs up and to the
    // left of the cursor.
    EXPECT_EQ(hot, CPoint(kColWidth, kRowHeight));
    // Drawn over a coloured canvas: the frame shows, the default background
    // is left out.
    SMemCanvas canvas(&g, 60, 40, RGB(1, 2, 3));
    ASSERT_TRUE(list->Draw(&canvas.dc, 0, CPoint(0, 0), ILD_NORMAL));
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(0, 0, 0));
    // In the middle of the cell the canvas shows through, which means the default background was
    // used as the transparent colour.
    EXPECT_EQ(canvas.dc.GetPixel(20, 10), RGB(1, 2, 3));
}

// ---------------------------------------------------------------- size, capture, cursor

TEST_F(CGridDrawTest, ResizingTakesTheFocusFromAnEditorAndSyncsEveryGrid)
{
    CGridCtrl g(30, 12, 1, 1);
    MakeSized(g);
    CEdit edit;
    // The edit lies over cell (1, 1), as an editor in the grid would, and takes the focus so that
    // the resize has something to take it from.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(40, 20, 80, 40), &g, 5));
    edit.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &edit);
    g.SetWindowPos(nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER);
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &g);

    // A second grid resized from inside the first one's handler still has
    // its bars brought up to date.
    struct CNestingGrid : CGridCtrl {
        using CGridCtrl::CGridCtrl;
        CGridCtrl* other = nullptr;
        void OnSize(UINT t, int cx, int cy) override
        {
            // The base handler runs first, and the other grid is resized before this call returns.
            // SetWindowPos sends WM_SIZE directly, so the second grid's handler runs inside the
            // first one's.
            CGridCtrl::OnSize(t, cx, cy);
            CRect outer;
            GetWindowRect(&outer);
            // other is still null while the windows are being created, when a size message may
            // already arrive.
            if (other && other->m_hWnd)
                other->SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER);
        }
    } first(30, 12, 1, 1);
    CGridCtrl second(30, 12, 1, 1);
    Make(first, 300, 200, 78);
    Make(second, 300, 200, 79);
    first.other = &second;
    first.SetWindowPos(nullptr, 0, 0, 300, 120, SWP_NOMOVE | SWP_NOZORDER);
    h.RunUntilIdle();
    SCROLLINFO a{}, b{};
    a.cbSize = b.cbSize = sizeof a;
    first.GetScrollInfo(SB_VERT, &a, SIF_PAGE);
    second.GetScrollInfo(SB_VERT, &b, SIF_PAGE);
    // Both grids now have the same outer size and the same row layout, so equal pages show that
    // the inner resize was not skipped.
    EXPECT_EQ(a.nPage, b.nPage);
}

TEST_F(CGridDrawTest, CaptureLossEndsADragAndCursorFollowsTheMouseMode)
{
    CGridCtrl g(6, 4, 1, 1);
    MakeSized(g);
    g.SetCapture();
    // Mode and timer are set by hand to look like a drag in progress, without having to play the
    // mouse messages that lead there.
    g.m_nMouseMode = MOUSE_DRAGGING;
    g.m_nScrollTimer = static_cast<UINT>(g.SetTimer(WM_LBUTTONDOWN, 25));
    g.SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(g.m_hWnd));  // to itself: nothing
    EXPECT_EQ(g.m_nMouseMode, MOUSE_DRAGGING);
    EXPECT_NE(g.m_nScrollTimer, 0u);
    // Another window taking the capture makes the system tell the grid, which must then return to
    // idle and drop its scroll timer.
    page.SetCapture();
    h.RunUntilIdle();
    EXPECT_EQ(g.m_nMouseMode, MOUSE_IDLE);
    EXPECT_EQ(g.m_nScrollTimer, 0u);
    ReleaseCapture();

    // The first four modes make the handler set a cursor. While dragging it must leave the current
    // one, so the loop first puts up a cursor that the idle mode would not give.
    struct SCase {
        int mode;
        HCURSOR expected;
    } cases[] = {
        {MOUSE_OVER_ROW_DIVIDER, LoadCursor(nullptr, IDC_SIZENS)},
        {MOUSE_OVER_COL_DIVIDER, LoadCursor(nullptr, IDC_SIZEWE)},
        {MOUSE_IDLE, LoadCursor(nullptr, IDC_ARROW)},
        {MOUSE_SELECT_CELLS, LoadCursor(nullptr, IDC_ARROW)},
        {MOUSE_DRAGGING, LoadCursor(nullptr, IDC_SIZEWE)},  // unchanged from before
    };
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    for (const SCase& c : cases) {
        if (c.mode == MOUSE_DRAGGING)
            SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        g.m_nMouseMode = c.mode;
        // TRUE stops further handling, which would otherwise replace the cursor. That holds for
        // the dragging mode too, although nothing is set there.
        EXPECT_TRUE(g.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(g.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        EXPECT_EQ(GetCursor(), c.expected) << c.mode;
    }
    g.m_nMouseMode = MOUSE_IDLE;
}

// ---------------------------------------------------------------- pictures

TEST_F(CGridDrawTest, ScreenshotsOfAPresetListAndALongGrid)
{
    std::filesystem::create_directories(SCREENSHOT_DIR);
    CGridCtrl list(7, 2, 1, 1);
    Make(list, 400, 170);
    list.SetColumnWidth(1, 262);
    list.SetGridColour(RGB(51, 153, 255));
    list.SetSingleRowSelection(TRUE);
    list.SetEditable(FALSE);
    list.SetItemText(0, 1, "Preset");
    for (int row = 1; row < 7; ++row) {
        list.SetItemText(row, 0, std::to_string(row).c_str());
        list.SetItemText(row, 1, ("Preset " + std::to_string(row)).c_str());
        list.SetItemFormat(row, 1, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    list.SetFocusCell(3, 1);
    list.SetSelection(3, 1, 3, 1);
    h.RunUntilIdle();
    // The last pixel row of row 1, where its horizontal grid line runs. Row 3 has the selection,
    // so nothing covers the line here.
    const int lineY = list.GetRowHeight(0) + list.GetRowHeight(1) - 1;
    EXPECT_EQ(CUiHarness::Pixel(&list, list.GetColumnWidth(0) + 100, lineY), RGB(51, 153, 255));
    EXPECT_TRUE(CUiHarness::SavePng(&list, SCREENSHOT_DIR "/grid_preset_list.png"));
    list.DestroyWindow();

    CGridCtrl big(1000, 20, 1, 1);
    Make(big, 480, 280);
    for (int row = 0; row < 1000; ++row)
        big.SetItemText(row, 0, std::to_string(row).c_str());
    for (int col = 1; col < 20; ++col)
        big.SetItemText(0, col, ("C" + std::to_string(col)).c_str());
    // Half of the range over 999 rows of equal height lands close to row 500. The bounds below are
    // loose because the exact row depends on the default height and the rounding.
    big.SetScrollPosition(SB_VERT, big.m_nVScrollLimit / 2);
    big.SetScrollPosition(SB_HORZ, big.m_nHScrollLimit / 3);
    big.Invalidate();
    h.RunUntilIdle();
    const CGridCellPos tl = big.GetTopLeftScrolledCell();
    EXPECT_GT(tl.row, 400);
    EXPECT_LT(tl.row, 600);
    EXPECT_TRUE(CUiHarness::SavePng(&big, SCREENSHOT_DIR "/grid_scrolled_middle.png"));
}
