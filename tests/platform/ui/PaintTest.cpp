// Update regions, paint order, GetDC drawing on the retained surface,
// see-through children and pixels read back.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/WndState.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

// Checks which windows of a tree repaint, in what order, and which pixels result. Tests build
// windows that log their erases and paints, let the harness run until idle so that pending updates
// are painted, then compare the log or read pixels back. Invalidating just marks an area; the
// painting comes when the loop runs, or at once through UpdateWindow and RedrawWindow. The log
// therefore has to be cleared after the set-up and before the step under test. Later tests compare
// the update regions and pending flags themselves, before painting uses them up.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The windows are locals of the test bodies, so they are destroyed before the harness and the log
// they write to.
class CUiPaintTest : public ::testing::Test {
protected:
    CUiHarness ui;
    Log log;
};

TEST_F(CUiPaintTest, PaintsParentBeforeChildrenSiblingsBottomToTopEraseBeforePaint)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 300, 200)));
    CTestWnd a("a", &log), b("b", &log);
    ASSERT_TRUE(a.CreateChild(&top, CRect(10, 10, 60, 60), 1));
    ASSERT_TRUE(b.CreateChild(&top, CRect(40, 10, 90, 60), 2));
    // Setting the fills after creation is early enough, because nothing is painted until the loop
    // runs.
    top.m_fill = kGrey;
    a.m_fill = kRed;
    b.m_fill = kGreen;
    log.clear();  // creation's activation and focus
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:erase", "top:paint", "a:erase", "a:paint", "b:erase", "b:paint"));
    // b lies above a where they overlap.
    EXPECT_EQ(CUiHarness::Pixel(&top, 50, 30), kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&top, 20, 30), kRed);
    EXPECT_EQ(CUiHarness::Pixel(&top, 150, 80), kGrey);

    // Without WS_CLIPCHILDREN an invalid parent area repaints the children under it.
    log.clear();
    CRect r(0, 0, 20, 20);
    // The square ends at 20, so it touches a, which starts at 10, but not b, which starts at 40.
    // FALSE asks for no erase, and none is logged for the child either.
    top.InvalidateRect(&r, FALSE);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:paint", "a:paint"));

    // With it, the children are left alone and the parent cannot draw over them.
    log.clear();
    top.ModifyStyle(0, WS_CLIPCHILDREN);
    top.m_fill = kBlue;
    // The whole client area is invalid here, yet neither child is marked. The new fill shows at
    // (150, 80), beyond both children, while (20, 30) keeps the red of a.
    top.Invalidate(FALSE);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:paint"));
    EXPECT_EQ(CUiHarness::Pixel(&top, 20, 30), kRed);
    EXPECT_EQ(CUiHarness::Pixel(&top, 150, 80), kBlue);
}

TEST_F(CUiPaintTest, GetDCDrawingStaysUntilThatAreaIsPaintedAgain)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    top.m_fill = kGrey;
    ui.RunUntilIdle();
    {
        // The block ends the life of this DC before GetDC hands out the next one.
        CClientDC dc(&top);
        dc.FillSolidRect(10, 10, 20, 20, kRed);
        dc.FillSolidRect(60, 60, 20, 20, kGreen);
    }
    CDC* dc = top.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(90, 5, kBlue);
    top.ReleaseDC(dc);
    ui.RunUntilIdle();  // nothing invalid: the drawing stays
    EXPECT_EQ(CUiHarness::Pixel(&top, 15, 15), kRed);
    EXPECT_EQ(CUiHarness::Pixel(&top, 65, 65), kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&top, 90, 5), kBlue);

    CRect part(0, 0, 50, 50);
    // The area covers the red square at 10 to 30, but neither the green one at 60 to 80 nor the
    // pixel at (90, 5). The erase flag is left at its default.
    top.InvalidateRect(&part);
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&top, 15, 15), kGrey);   // painted over
    EXPECT_EQ(CUiHarness::Pixel(&top, 65, 65), kGreen);  // outside the area
}

TEST_F(CUiPaintTest, SeeThroughChildRepaintsParentAreaFirstAndReadsItsPixels)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 120, 80), WS_CLIPCHILDREN));
    CTestWnd label("label", &log);
    ASSERT_TRUE(label.CreateChild(&top, CRect(20, 20, 60, 40), 7, 0, WS_EX_TRANSPARENT));
    top.m_fill = kBlue;
    // CLR_INVALID matches no fill used here, so a handler that never ran cannot pass the check.
    COLORREF under = CLR_INVALID;
    label.m_paintExtra = [&](CDC& dc) {
        under = dc.GetPixel(5, 5);  // what the parent painted here
        dc.FillSolidRect(0, 0, 10, 10, kRed);
    };
    ui.RunUntilIdle();
    EXPECT_EQ(under, kBlue);
    EXPECT_EQ(CUiHarness::Pixel(&label, 2, 2), kRed);
    // The handler fills just the first 10 by 10 pixels, so (20, 15) still shows what the parent
    // painted.
    EXPECT_EQ(CUiHarness::Pixel(&label, 20, 15), kBlue);

    // The label changes: the parent paints its area first, then the label.
    log.clear();
    // The new fill is set without invalidating top, so green appears just where the label's own
    // update makes the parent paint again.
    top.m_fill = kGreen;
    label.Invalidate();
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:erase", "top:paint", "label:erase", "label:paint"));
    EXPECT_EQ(under, kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&label, 20, 15), kGreen);
    // Only the label's area of the parent was painted again.
    EXPECT_EQ(CUiHarness::Pixel(&top, 100, 70), kBlue);
}

TEST_F(CUiPaintTest, ChildReadsItsParentsPixelsOutsidePainting)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100), WS_CLIPCHILDREN));
    top.m_fill = kGrey;
    CTestWnd label("label", &log);
    ASSERT_TRUE(label.CreateChild(&top, CRect(10, 10, 50, 50), 1, 0, WS_EX_TRANSPARENT));
    ui.RunUntilIdle();
    {
        CClientDC parentDC(&top);
        // The label starts at (10, 10), so the parent's (15, 16) is the label's (5, 6). The pixel
        // gets there although top has WS_CLIPCHILDREN, because a see-through child does not shut
        // its parent's drawing out.
        parentDC.SetPixel(15, 16, kGreen);
    }
    CClientDC dc(&label);
    EXPECT_EQ(dc.GetPixel(5, 6), kGreen);
    EXPECT_EQ(dc.GetPixel(20, 20), kGrey);
}

TEST_F(CUiPaintTest, SeeThroughChildSeedsAnOffScreenImageWithThePixelsBeneath)
{
    // Skinned controls draw off screen, starting from a copy of what their
    // parent painted, and copy the result back in one block.
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 120, 80), WS_CLIPCHILDREN));
    top.m_paintExtra = [](CDC& dc) {
        dc.FillSolidRect(0, 0, 120, 80, kBlue);
        // The thumb starts at (20, 20), so this square covers 10 to 15 in its coordinates and
        // holds the probe at (12, 12).
        dc.FillSolidRect(30, 30, 5, 5, kGreen);
    };
    CTestWnd thumb("thumb", &log);
    ASSERT_TRUE(thumb.CreateChild(&top, CRect(20, 20, 60, 60), 3, 0, WS_EX_TRANSPARENT));
    COLORREF seeded = CLR_INVALID;
    thumb.m_paintExtra = [&](CDC& dc) {
        CDC mem;
        CBitmap bmp;
        // A failed assertion leaves just this lambda, not the test; seeded then keeps CLR_INVALID
        // and the check after the loop fails as well.
        ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 40, 40));
        CBitmap* old = mem.SelectObject(&bmp);
        // The copy has to come before any drawing into mem, since the whole block goes back over
        // the window and would otherwise replace the parent's picture.
        mem.BitBlt(0, 0, 40, 40, &dc, 0, 0, SRCCOPY);
        seeded = mem.GetPixel(12, 12);
        mem.FillSolidRect(0, 0, 4, 4, kRed);
        dc.BitBlt(0, 0, 40, 40, &mem, 0, 0, SRCCOPY);
        // bmp is declared after mem and so is destroyed first; putting the old bitmap back keeps
        // it from being destroyed while still selected.
        mem.SelectObject(old);
    };
    ui.RunUntilIdle();
    EXPECT_EQ(seeded, kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&thumb, 1, 1), kRed);
    EXPECT_EQ(CUiHarness::Pixel(&thumb, 12, 12), kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&thumb, 30, 30), kBlue);
    // Again after the thumb alone changes: the parent's pixels come first.
    seeded = CLR_INVALID;
    thumb.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(seeded, kGreen);
    EXPECT_EQ(CUiHarness::Pixel(&thumb, 1, 1), kRed);
}

TEST_F(CUiPaintTest, HandlerThatNeverBeginsPaintingIsValidatedAfterwards)
{
    // Its handler makes no CPaintDC, so nothing in it validates the update region.
    class CLazy : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        int paints = 0;
        void OnPaint() override { ++paints; }
    };
    CLazy w("lazy", &log);
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 40, 40)));
    // A region left invalid would ask for painting over and over; the bound on the count catches
    // such a loop, and the next check demands exactly one call.
    EXPECT_LT(ui.RunUntilIdle(), 10);
    EXPECT_EQ(w.paints, 1);
}

TEST_F(CUiPaintTest, UpdateWindowAndRedrawWindowPaintAtOnce)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 60, 60)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(&top, CRect(5, 5, 25, 25), 1));
    ui.RunUntilIdle();
    log.clear();
    top.Invalidate(FALSE);
    // The log is read without running the loop, so it shows what the call itself painted: top
    // alone, although top does not clip its children. RDW_ALLCHILDREN below is what brings the
    // child into the same call.
    top.UpdateWindow();
    EXPECT_THAT(log, ElementsAre("top:paint"));
    log.clear();
    top.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    EXPECT_THAT(log, ElementsAre("top:erase", "top:paint", "child:erase", "child:paint"));
    log.clear();
    // Running the loop now must add nothing, which shows that the immediate painting left no
    // update behind.
    ui.RunUntilIdle();
    EXPECT_TRUE(log.empty());
}

TEST_F(CUiPaintTest, ResizingFromInsideAPaintHandlerSettles)
{
    // Changes its own size while painting. The first call grows it from 10 by 10 to 30 by 12; a
    // later call asks for the size it already has, so no new update follows and the painting comes
    // to rest.
    class CGrowing : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        int paints = 0;
        void OnPaint() override
        {
            // Beginning the paint takes over the current update region before the resize, so the
            // area gained by the resize counts as a new update.
            CPaintDC dc(this);
            ++paints;
            SetWindowPos(nullptr, 0, 0, 30, 12, SWP_NOMOVE | SWP_NOZORDER);  // size to its picture
            dc.FillSolidRect(0, 0, 30, 12, RGB(1, 2, 3));
        }
    };
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 50)));
    CGrowing g("g", &log);
    ASSERT_TRUE(g.CreateChild(&top, CRect(10, 10, 20, 20), 3));
    EXPECT_LT(ui.RunUntilIdle(), 20);
    CRect r;
    g.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 30, 12));
    EXPECT_LE(g.paints, 2);
    // x 25 lies outside the original width of 10, so this colour can come only from painting at
    // the new size.
    EXPECT_EQ(CUiHarness::Pixel(&g, 25, 5), RGB(1, 2, 3));
}

TEST_F(CUiPaintTest, HidingAChildRepaintsWhatItCovered)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 80, 80)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 30, 30), 1));
    top.m_fill = kGrey;
    child.m_fill = kRed;
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&top, 15, 15), kRed);
    child.ShowWindow(SW_HIDE);
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&top, 15, 15), kGrey);
    // MoveWindow takes a position and a size, so the child now covers 40 to 60. It moves while
    // hidden and must appear at the new place without touching the old one.
    child.MoveWindow(40, 40, 20, 20);
    child.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&top, 45, 45), kRed);
    EXPECT_EQ(CUiHarness::Pixel(&top, 15, 15), kGrey);
}

// A drawing through GetDC reaches only what the window's ancestors'
// client areas and regions leave of it, less the visible siblings above it
// when it clips them; with and without a region on its parent.
TEST_F(CUiPaintTest, DrawingReachesWhatAncestorsRegionsAndSiblingsAboveLeave)
{
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    for (const bool region : {false, true}) {
        SCOPED_TRACE(region);
        CTestWnd top("top", &log);
        ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 150)));
        CTestWnd parent("parent", &log), inner("inner", &log), above("above", &log), hidden("hidden", &log);
        // The parent's client area starts at (21, 21) and ends at x 119.
        ASSERT_TRUE(parent.CreateChild(&top, CRect(20, 20, 120, 100), 1, WS_BORDER));
        // In the top window's coordinates it runs from (31, 31) to (171, 61), well past the
        // parent's client edge at 119. WS_CLIPSIBLINGS is what keeps its drawing out of the
        // sibling above.
        ASSERT_TRUE(inner.CreateChild(&parent, CRect(10, 10, 150, 40), 2, WS_CLIPSIBLINGS));
        // This covers x 51 to 71 and y 26 to 81 of the top, which holds the probe at (60, 40).
        ASSERT_TRUE(above.CreateChild(&parent, CRect(30, 5, 50, 60), 3));
        // It would cover x 81 to 91 and the probe at (85, 35), but a hidden sibling takes nothing
        // away from the drawing.
        ASSERT_TRUE(hidden.CreateChild(&parent, CRect(60, 10, 70, 40), 4));
        hidden.ShowWindow(SW_HIDE);
        if (region) {
            CRgn cut;
            // The region is in window coordinates, which start at the border and not at the client
            // area: 80 from the window's left edge at 20 gives x 100.
            ASSERT_TRUE(cut.CreateRectRgn(0, 0, 80, 82));  // the parent's window up to x 100 of the top
            parent.SetWindowRgn(cut, TRUE);
        }
        top.m_fill = kGrey;
        parent.m_fill = kBlue;
        above.m_fill = kRed;
        ui.RunUntilIdle();
        {
            CClientDC dc(&inner);
            CRect all;
            inner.GetClientRect(&all);
            // The fill covers the whole client area and comes after the last painting, so each
            // probe shows what the DC's clipping let through and not what a handler drew.
            dc.FillSolidRect(&all, kMagenta);
        }
        const struct {
            CPoint at;  // in the top window
            bool reached;
        } probes[] = {
            {{35, 35}, true},        // the inner window's own
            {{60, 40}, false},       // under the sibling above it
            {{85, 35}, true},        // under the hidden sibling
            {{105, 35}, !region},    // past the parent's region
            {{125, 35}, false},      // past the parent's client area
            {{35, 65}, false},       // below the inner window
        };
        for (const auto& p : probes)
            EXPECT_EQ(CUiHarness::Pixel(&top, p.at.x, p.at.y) == kMagenta, p.reached) << p.at.x << "," << p.at.y;
    }
}

TEST_F(CUiPaintTest, BordersShrinkTheClientAreaAndAreDrawn)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 80, 80)));
    CTestWnd framed("framed", &log);
    ASSERT_TRUE(framed.CreateChild(&top, CRect(10, 10, 50, 40), 1, WS_BORDER, WS_EX_CLIENTEDGE));
    framed.m_fill = kRed;
    ui.RunUntilIdle();
    CRect client;
    framed.GetClientRect(&client);
    // The border takes 1 pixel and the client edge 2 on each side, so the 40 by 30 window keeps 34
    // by 24. By the same 3 pixels the client origin moves from (10, 10) to (13, 13).
    EXPECT_EQ(client, CRect(0, 0, 34, 24));
    CPoint p(0, 0);
    framed.ClientToScreen(&p);
    EXPECT_EQ(p, CPoint(13, 13));
    EXPECT_EQ(CUiHarness::Pixel(&top, 10, 10), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(CUiHarness::Pixel(&framed, 0, 0), kRed);
    EXPECT_TRUE(CUiHarness::SavePng(&top, ::testing::TempDir().append("ui_paint_borders.png").c_str()));
}

}  // namespace

namespace {

TEST_F(CUiPaintTest, CaretBlinksOnTheClockAndStaysOutOfPainting)
{
    CTestWnd edit("edit", &log);
    ASSERT_TRUE(edit.CreateTop(CRect(0, 0, 60, 30)));
    edit.m_fill = RGB(255, 255, 255);
    edit.m_logPaint = false;
    ui.RunUntilIdle();
    edit.CreateSolidCaret(2, 14);
    // The caret is 2 wide and 14 high, so it covers x 10 and 11 and y 5 to 18. The probe at (12,
    // 5) is just beside it and (10, 18) is on its last row.
    CWnd::SetCaretPos(CPoint(10, 5));
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(255, 255, 255));  // made hidden
    edit.ShowCaret();
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(0, 0, 0));
    EXPECT_EQ(CUiHarness::Pixel(&edit, 12, 5), RGB(255, 255, 255));
    // Time moves here only through the harness, so one blink time switches the caret off and a
    // second brings it back.
    ui.Advance(GetCaretBlinkTime());
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(255, 255, 255));
    ui.Advance(GetCaretBlinkTime());
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(0, 0, 0));
    // A repaint under a shown caret leaves it shown, not inverted twice.
    edit.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 18), RGB(0, 0, 0));
    edit.HideCaret();
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(255, 255, 255));
    // Five is odd on purpose for the check: a caret that was merely in its off phase would be
    // showing again after five blinks.
    ui.Advance(5 * GetCaretBlinkTime());
    EXPECT_EQ(CUiHarness::Pixel(&edit, 10, 5), RGB(255, 255, 255));
    // The thread has a single caret, so it is given up here and not left for the next test.
    DestroyCaret();
}

}  // namespace

namespace {

// A window tree: a plain top; under it a bordered panel that does not clip
// its children, holding a see-through label, a plain field and a box that
// clips its own child; beside it a framed window.
struct SPaintTree {
    explicit SPaintTree(Log* log)
        : top("top", log), panel("panel", log), label("label", log), field("field", log), box("box", log),
          inBox("inBox", log), framed("framed", log)
    {
    }
    // The chain stops at the first window that fails, and each parent is created before its
    // children. The ids 1 to 6 also name the windows in failure traces.
    bool Create()
    {
        return top.CreateTop(CRect(0, 0, 220, 140)) && panel.CreateChild(&top, CRect(10, 10, 150, 120), 1, WS_BORDER) &&
               label.CreateChild(&panel, CRect(5, 5, 60, 25), 2, 0, WS_EX_TRANSPARENT) &&
               field.CreateChild(&panel, CRect(40, 15, 120, 45), 3) &&
               box.CreateChild(&panel, CRect(10, 60, 130, 100), 4, WS_CLIPCHILDREN) &&
               inBox.CreateChild(&box, CRect(10, 5, 50, 30), 5) &&
               framed.CreateChild(&top, CRect(160, 20, 210, 90), 6, 0, WS_EX_CLIENTEDGE);
    }
    // Parents come before their children, and the order is fixed, so the same index means the same
    // window in two trees.
    std::vector<CTestWnd*> All() { return {&top, &panel, &label, &field, &box, &inBox, &framed}; }
    // Members are destroyed in reverse order, so the children go before their parents and top goes
    // last.
    CTestWnd top, panel, label, field, box, inBox, framed;
};

// Reads the pending update without validating it, as a QRegion that can be compared as a set. It
// is empty when the window has nothing to paint.
QRegion UpdateOf(CWnd& w)
{
    CRgn rgn;
    w.GetUpdateRgn(&rgn);
    return rgn.Region();
}

}  // namespace

// Two equal trees get the same area, a as one combined region and b as one call for each
// rectangle. Regions, pending flags and the later paint order must then agree for each pair of
// windows.
TEST_F(CUiPaintTest, AnAreaInvalidatedAsOneRegionOrRectByRectMarksTheSameWindows)
{
    struct SCase {
        const char* name;
        std::vector<CRect> rects;  // in the top window's client area
        UINT flags;
    };
    const SCase cases[] = {
        {"apart, erased", {CRect(0, 0, 30, 30), CRect(120, 40, 200, 100)}, RDW_INVALIDATE | RDW_ERASE},
        {"overlapping, all children", {CRect(20, 20, 90, 80), CRect(60, 50, 140, 130)}, RDW_INVALIDATE | RDW_ALLCHILDREN},
        {"a frame's edge and a clipping box",
         {CRect(158, 18, 163, 95), CRect(25, 75, 60, 100), CRect(100, 90, 145, 115)},
         RDW_INVALIDATE | RDW_ERASE},
        {"the top alone", {CRect(0, 0, 220, 10), CRect(0, 130, 220, 140)}, RDW_INVALIDATE | RDW_NOCHILDREN},
        {"one past the edge", {CRect(-20, -20, 15, 15), CRect(200, 130, 260, 200)}, RDW_INVALIDATE | RDW_ERASE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log logA, logB;
        // Both trees give their windows the same names but write to separate logs, so the logs can
        // be compared directly.
        SPaintTree a(&logA), b(&logB);
        ASSERT_TRUE(a.Create());
        ASSERT_TRUE(b.Create());
        ui.RunUntilIdle();
        CRgn whole;
        // CombineRgn needs a destination that exists, so whole starts as an empty region and
        // gathers the rectangles one by one.
        whole.CreateRectRgn(0, 0, 0, 0);
        for (const CRect& r : c.rects) {
            CRgn part;
            part.CreateRectRgnIndirect(&r);
            whole.CombineRgn(&whole, &part, RGN_OR);
        }
        a.top.RedrawWindow(nullptr, &whole, c.flags);
        for (const CRect& r : c.rects)
            b.top.RedrawWindow(&r, nullptr, c.flags);
        const std::vector<CTestWnd*> wa = a.All(), wb = b.All();
        int marked = 0;
        for (size_t i = 0; i < wa.size(); ++i) {
            SCOPED_TRACE(wa[i]->GetDlgCtrlID());
            const QRegion ra = UpdateOf(*wa[i]), rb = UpdateOf(*wb[i]);
            // The exclusive or is empty exactly when both cover the same pixels, however each
            // region is cut into rectangles.
            EXPECT_TRUE((ra ^ rb).isEmpty()) << "one region " << ra.boundingRect().x() << "," << ra.boundingRect().y()
                                             << " rect by rect " << rb.boundingRect().x() << "," << rb.boundingRect().y();
            EXPECT_EQ(wa[i]->State().erasePending, wb[i]->State().erasePending);
            EXPECT_EQ(wa[i]->State().ncPaintPending, wb[i]->State().ncPaintPending);
            marked += ra.isEmpty() ? 0 : 1;
        }
        // Two trees in which nothing was marked would also agree, so at least one window must have
        // an update.
        EXPECT_GT(marked, 0);
        logA.clear();
        logB.clear();
        ui.RunUntilIdle();
        EXPECT_EQ(logA, logB) << "the same windows erase and paint in the same order";
    }
}

TEST_F(CUiPaintTest, AHiddenTreeGathersNoUpdateAndShowingItPaintsItWhole)
{
    CTestWnd top("top", &log), child("child", &log), grand("grand", &log);
    // The style has no WS_VISIBLE, so the whole tree stays unseen until ShowWindow.
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 90, 70), 1, WS_BORDER));
    ASSERT_TRUE(grand.CreateChild(&child, CRect(5, 5, 40, 30), 2));
    ui.RunUntilIdle();
    CRect small(1, 1, 4, 4);
    grand.InvalidateRect(&small, TRUE);
    child.Invalidate(TRUE);
    CRect update;
    // Both children were invalidated just above, but under a hidden parent neither keeps an update
    // or a pending frame.
    EXPECT_FALSE(grand.GetUpdateRect(&update));
    EXPECT_FALSE(child.GetUpdateRect(&update));
    EXPECT_FALSE(child.State().ncPaintPending);

    log.clear();
    // SW_SHOWNA shows the window without activating it, so the log checked at the end holds no
    // activation or focus entries.
    top.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(child.GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(0, 0, 78, 58)) << "all of the client inside the border";
    EXPECT_TRUE(child.State().ncPaintPending);
    // A part of an area already invalid changes nothing, but asks for the
    // erase that was not asked for yet.
    grand.ValidateRect(nullptr);
    grand.InvalidateRect(nullptr, FALSE);
    EXPECT_FALSE(grand.State().erasePending);
    grand.InvalidateRect(&small, TRUE);
    EXPECT_TRUE(grand.GetUpdateRect(&update));
    // The small square lies inside the area that is already invalid, so the bounds stay at the
    // full client size: 40 - 5 by 30 - 5.
    EXPECT_EQ(update, CRect(0, 0, 35, 25));
    EXPECT_TRUE(grand.State().erasePending);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:erase", "top:paint", "child:erase", "child:paint", "grand:erase", "grand:paint"));
}

TEST_F(CUiPaintTest, AWindowWithItsRedrawOffGathersNoUpdateUntilItIsOnAgain)
{
    SPaintTree t(&log);
    ASSERT_TRUE(t.Create());
    ui.RunUntilIdle();
    // Joins two rectangles that lie apart and invalidates them in one call, so the update is a
    // region that is not a single rectangle.
    auto invalidateRgn = [](CWnd& w, const CRect& a, const CRect& b) {
        CRgn rgn, part;
        rgn.CreateRectRgnIndirect(&a);
        part.CreateRectRgnIndirect(&b);
        rgn.CombineRgn(&rgn, &part, RGN_OR);
        w.InvalidateRgn(&rgn, TRUE);
    };
    struct SCase {
        const char* name;
        std::function<void()> invalidate;  // reaches the panel when its redraw is on
    };
    const SCase cases[] = {
        {"a rectangle of its own", [&] {
             CRect r(2, 2, 30, 30);
             t.panel.InvalidateRect(&r, TRUE);
         }},
        {"all of it", [&] { t.panel.Invalidate(TRUE); }},
        {"a region of two rectangles", [&] { invalidateRgn(t.panel, CRect(0, 0, 20, 20), CRect(100, 80, 130, 100)); }},
        {"its parent's rectangle over it", [&] {
             CRect r(0, 0, 100, 60);
             t.top.InvalidateRect(&r, TRUE);
         }},
        {"its parent's region over it", [&] { invalidateRgn(t.top, CRect(0, 0, 40, 40), CRect(100, 90, 140, 130)); }},
        {"a see-through child's area", [&] { t.label.Invalidate(TRUE); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start with nothing pending, or the check with the redraw off would see
        // the update of the case before.
        ASSERT_TRUE(UpdateOf(t.panel).isEmpty());
        t.panel.SendMessage(WM_SETREDRAW, FALSE);
        c.invalidate();
        EXPECT_TRUE(UpdateOf(t.panel).isEmpty());
        EXPECT_FALSE(t.panel.State().erasePending);
        t.panel.SendMessage(WM_SETREDRAW, TRUE);
        // Repeating the same call with the redraw on proves that it does reach the panel, so the
        // empty result before was due to WM_SETREDRAW.
        c.invalidate();
        EXPECT_FALSE(UpdateOf(t.panel).isEmpty()) << "with its redraw on";
        ui.RunUntilIdle();
    }

    // What the panel paints over a child that painted first marks that child
    // again, unless the panel's redraw went off meanwhile.
    for (const bool redrawOff : {false, true}) {
        SCOPED_TRACE(redrawOff ? "redraw off" : "redraw on");
        // In the panel's coordinates the field covers (40, 15) to (120, 45), so the two overlap
        // from (40, 15) to (90, 40).
        CRect overField(30, 10, 90, 40);
        t.panel.InvalidateRect(&overField, FALSE);
        // The field paints first and is left with no update; the panel, which does not clip its
        // children, then paints over part of it.
        t.field.UpdateWindow();
        ASSERT_TRUE(UpdateOf(t.field).isEmpty());
        // The redraw goes off after the invalidation, so the panel still has an update pending
        // when UpdateWindow is called.
        t.panel.SendMessage(WM_SETREDRAW, redrawOff ? FALSE : TRUE);
        t.panel.UpdateWindow();
        // The panel's own update is used up either way; the redraw decides just whether the field
        // is marked again.
        EXPECT_TRUE(UpdateOf(t.panel).isEmpty());
        EXPECT_EQ(UpdateOf(t.field).isEmpty(), redrawOff);
        // Turned on again so that the next round and the closing run of the loop find the panel
        // painting as usual.
        t.panel.SendMessage(WM_SETREDRAW, TRUE);
        ui.RunUntilIdle();
    }
}
