/*
 * Pins down, pixel by pixel, which points the context's shape, line, edge and pixel calls colour
 * and which they leave alone. The fixture tests draw through one context on a white 40x40 surface,
 * then read single pixels or the bounding box of everything no longer white. Rectangles leave out
 * their right and bottom edges and lines their end point, and most expected numbers follow from
 * that. The last test makes its own surfaces in pairs, one clipped and one not, and uses the
 * unclipped one as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "GdiTestUtil.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"

namespace {

// A line from (x0, y0) to (x1, y1).
struct SPixelLine {
    int x0, y0, x1, y1;
};

// GoogleTest builds a new fixture for each test, so selected objects, modes and the current
// position never carry over. The surface must be declared before the context: members are built in
// order and destroyed in reverse, so the context is gone before the surface it draws on.
struct PixelFixture : ::testing::Test {
    CSurface surf{40, 40};
    CDC dc{surf};
    void SetUp() override { FillSurface(surf, kWhite); }
};
} // namespace

TEST_F(PixelFixture, RectangleWithOnePixelPenCoversZeroToNine)
{
    // This brush is destroyed at the end of the test, before the fixture's context, and is still
    // selected then. The context has to cope with that order, here and in the tests below that
    // select local pens and brushes.
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.Rectangle(0, 0, 10, 10);
    // Each side is walked over its full length, so the four corners are checked too.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Px(surf, i, 0), kBlack) << i;
        EXPECT_EQ(Px(surf, i, 9), kBlack) << i;
        EXPECT_EQ(Px(surf, 0, i), kBlack) << i;
        EXPECT_EQ(Px(surf, 9, i), kBlack) << i;
    }
    EXPECT_EQ(Px(surf, 10, 5), kWhite);
    EXPECT_EQ(Px(surf, 5, 10), kWhite);
    EXPECT_EQ(Px(surf, 1, 1), kBlue);
    EXPECT_EQ(Px(surf, 8, 8), kBlue);
}

TEST_F(PixelFixture, RectangleWithoutPenFillsOnePixelLess)
{
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.SelectStockObject(NULL_PEN);
    // With no outline the fill ends one pixel earlier still: 2 to 12 fills 2 to 10, and row and
    // column 11, where a pen would have drawn, stay white.
    dc.Rectangle(2, 2, 12, 12);
    EXPECT_EQ(Px(surf, 2, 2), kBlue);
    EXPECT_EQ(Px(surf, 10, 10), kBlue);
    EXPECT_EQ(Px(surf, 11, 5), kWhite);
    EXPECT_EQ(Px(surf, 5, 11), kWhite);
}

TEST_F(PixelFixture, FillRectAndFrameRectExcludeRightAndBottom)
{
    CBrush red(kRed);
    CRect r(3, 4, 13, 9);
    dc.FillRect(&r, &red);
    // The ink box edges are inclusive, so a rectangle ending at 13 and 9 has its last ink at 12
    // and 8.
    EXPECT_EQ(InkBox(surf, kWhite).left, 3);
    EXPECT_EQ(InkBox(surf, kWhite).top, 4);
    EXPECT_EQ(InkBox(surf, kWhite).right, 12);
    EXPECT_EQ(InkBox(surf, kWhite).bottom, 8);

    FillSurface(surf, kWhite);
    dc.FrameRect(&r, &red);
    EXPECT_EQ(Px(surf, 12, 8), kRed);
    EXPECT_EQ(Px(surf, 3, 4), kRed);
    EXPECT_EQ(Px(surf, 5, 6), kWhite); // inside stays
    EXPECT_EQ(Px(surf, 13, 8), kWhite);

    // An inverted rectangle fills nothing; FillSolidRect accepts it.
    FillSurface(surf, kWhite);
    CRect inverted(10, 10, 5, 5);
    dc.FillRect(&inverted, &red);
    EXPECT_FALSE(InkBox(surf, kWhite).Any());
    // The corners are put in order first, so (10, 10, 5, 5) fills 5 to 9 both ways.
    dc.FillSolidRect(&inverted, kRed);
    EXPECT_EQ(Px(surf, 5, 5), kRed);
    EXPECT_EQ(Px(surf, 9, 9), kRed);
    EXPECT_EQ(Px(surf, 10, 10), kWhite);
    EXPECT_EQ(dc.GetBkColor(), kRed); // as the class library leaves it
}

TEST_F(PixelFixture, LineToLeavesOutItsEndPoint)
{
    // Both directions of rows, columns, a diagonal and a shallow slope, then one rising diagonal
    // and one steep line.
    const SPixelLine cases[] = {
        {5, 5, 15, 5},  {15, 5, 5, 5},  {5, 5, 5, 15},  {5, 15, 5, 5},   {5, 5, 15, 15},
        {15, 15, 5, 5}, {5, 15, 15, 5}, {2, 3, 30, 11}, {30, 11, 2, 3}, {7, 30, 12, 2},
    };
    for (const SPixelLine& c : cases) {
        FillSurface(surf, kWhite);
        dc.MoveTo(c.x0, c.y0);
        dc.LineTo(c.x1, c.y1);
        // A line sets one pixel for each step along its longer axis: (2, 3) to (30, 11) gives
        // max(28, 8) = 28, the end point not counted.
        const int n = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                count += Px(surf, x, y) == kBlack;
        EXPECT_EQ(count, n) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(Px(surf, c.x0, c.y0), kBlack);
        EXPECT_EQ(Px(surf, c.x1, c.y1), kWhite);
        // The position moves to the end point although it was not drawn, so a following LineTo
        // starts there and no joint is drawn twice.
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.x1, c.y1));
    }
}

TEST_F(PixelFixture, LineAndItsReverseShareTheirInnerPixels)
{
    auto pixels = [&](int x0, int y0, int x1, int y1) {
        FillSurface(surf, kWhite);
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (Px(surf, x, y) == kBlack)
                    s.insert({x, y});
        return s;
    };
    // 30 across and 15 down puts every second pixel exactly between two rows: at x = 2 the line is
    // at y = 1.5. Such ties must go to the same row from either end.
    auto a = pixels(1, 1, 31, 16); // exact halves on the way
    auto b = pixels(31, 16, 1, 1);
    // Each run draws its own start but not its end, so the sets differ in just these two points.
    a.erase({1, 1});
    b.erase({31, 16});
    EXPECT_EQ(a, b);
}

TEST_F(PixelFixture, PolylineDrawsInnerVerticesOnceAndNotTheLastPoint)
{
    dc.SetROP2(R2_XORPEN);
    CPen white(PS_SOLID, 1, kWhite);
    dc.SelectObject(&white);
    const POINT pts[] = {{2, 2}, {12, 2}, {12, 12}};
    dc.Polyline(pts, 3);
    // White XOR white is black: each pixel drawn exactly once is black.
    EXPECT_EQ(Px(surf, 2, 2), kBlack);
    // The shared vertex: if both segments drew it, the second XOR would turn it white again.
    EXPECT_EQ(Px(surf, 12, 2), kBlack);
    EXPECT_EQ(Px(surf, 12, 11), kBlack);
    EXPECT_EQ(Px(surf, 12, 12), kWhite);
}

TEST_F(PixelFixture, DashedPenLeavesGaps)
{
    CPen dash(PS_DOT, 1, kBlack);
    dc.SelectObject(&dash);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 5);
    dc.LineTo(30, 5);
    int black = 0;
    for (int x = 0; x < 30; ++x)
        black += Px(surf, x, 5) == kBlack;
    // Of 30 pixels, 11 to 19 may be black, which rules out a solid line and an almost empty one
    // without fixing the exact dot pattern.
    EXPECT_GT(black, 10);
    EXPECT_LT(black, 20);
}

TEST_F(PixelFixture, EllipseStaysInsideItsBox)
{
    CBrush red(kRed);
    dc.SelectObject(&red);
    dc.Ellipse(5, 5, 25, 17);
    const SInk ink = InkBox(surf, kWhite);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 24);
    EXPECT_EQ(ink.bottom, 16);
    EXPECT_EQ(Px(surf, 15, 11), kRed);
}

TEST_F(PixelFixture, PolygonFillsAndOutlines)
{
    CBrush red(kRed);
    dc.SelectObject(&red);
    const POINT tri[] = {{5, 5}, {30, 5}, {5, 30}};
    dc.Polygon(tri, 3);
    // The slanted side lies on x + y = 35, so (10, 10) is inside and (29, 29) far outside; the
    // vertex itself belongs to the outline.
    EXPECT_EQ(Px(surf, 5, 5), kBlack);
    EXPECT_EQ(Px(surf, 10, 10), kRed);
    EXPECT_EQ(Px(surf, 29, 29), kWhite);
}

TEST_F(PixelFixture, Draw3dRectAndDrawEdgeCorners)
{
    // The third and fourth numbers are width and height, so the frame covers 2 to 11.
    dc.Draw3dRect(2, 2, 10, 10, kRed, kBlue);
    EXPECT_EQ(Px(surf, 2, 2), kRed);
    EXPECT_EQ(Px(surf, 10, 2), kRed);
    EXPECT_EQ(Px(surf, 11, 2), kBlue); // top-right corner belongs to the dark side
    EXPECT_EQ(Px(surf, 2, 11), kBlue);
    EXPECT_EQ(Px(surf, 11, 11), kBlue);
    EXPECT_EQ(Px(surf, 12, 12), kWhite);

    FillSurface(surf, kWhite);
    CRect r(0, 0, 20, 20);
    // BF_MIDDLE fills the inside with the face colour, and BF_ADJUST shrinks r by the two-pixel
    // edge on each side, which the last check of this block reads.
    dc.DrawEdge(&r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(Px(surf, 0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(Px(surf, 19, 19), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Px(surf, 19, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Px(surf, 1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(Px(surf, 18, 18), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(Px(surf, 10, 10), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(r, CRect(2, 2, 18, 18));

    FillSurface(surf, kWhite);
    r = CRect(0, 0, 20, 20);
    // A single inner edge is one pixel thick, and without BF_MIDDLE the inside keeps its white.
    dc.DrawEdge(&r, BDR_SUNKENINNER, BF_RECT);
    EXPECT_EQ(Px(surf, 0, 0), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(Px(surf, 19, 19), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(Px(surf, 5, 5), kWhite);
}

TEST_F(PixelFixture, FocusRectTwiceRestoresThePixels)
{
    CBrush red(kRed);
    CRect all(0, 0, 40, 40);
    dc.FillRect(&all, &red);
    // One corner of the frame gets another colour, so restoring must work pixel by pixel and not
    // by repainting red.
    dc.SetPixel(4, 4, kBlue);
    // A deep copy, so that the drawing below cannot change it.
    const QImage before = surf.Image().copy();
    CRect r(4, 4, 20, 15);
    dc.DrawFocusRect(&r);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            changed += surf.Image().pixel(x, y) != before.pixel(x, y);
    // A dotted frame: about half of the 48 frame pixels, nothing inside.
    EXPECT_GT(changed, 15);
    EXPECT_LT(changed, 35);
    EXPECT_EQ(Px(surf, 10, 10), kRed);
    dc.DrawFocusRect(&r);
    EXPECT_EQ(surf.Image(), before);
}

TEST_F(PixelFixture, GetPixelAndSetPixel)
{
    EXPECT_EQ(dc.SetPixel(3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(1, 2, 3));
    EXPECT_EQ(Px(surf, 3, 4), RGB(1, 2, 3));
    // Outside the surface both calls report CLR_INVALID instead of a colour.
    EXPECT_EQ(dc.GetPixel(100, 4), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(-1, 4, kRed), CLR_INVALID);
}

TEST_F(PixelFixture, DirtyAreaBoundsWhatWasDrawn)
{
    // Taking the dirty area also empties it, so from here on only the two drawings below count.
    surf.TakeDirty();
    dc.FillSolidRect(5, 6, 4, 3, kRed);
    dc.SetPixel(20, 21, kRed);
    // One box around both: the fill starts at (5, 6), and the pixel at (20, 21) gives the
    // exclusive corner (21, 22).
    EXPECT_EQ(surf.TakeDirty(), CRect(5, 6, 21, 22));
    EXPECT_TRUE(surf.Dirty().IsRectEmpty());
}

// One-pixel lines and polygon outlines cut by a clip rectangle set inside it
// exactly the pixels they set unclipped, and nothing outside; a line wholly
// outside marks nothing drawn. Rows and columns in both directions, lines
// across each edge of the clip, outside it on every side, slanted and of no
// length, in plain and exclusive-or drawing.
TEST(PixelClip, LinesAndOutlinesSetTheirUnclippedPixelsInsideTheClip)
{
    // Several lines run right on a clip edge: column 11 and row 8 are the first inside, column 29
    // and row 24 the last, column 30 and row 25 the first outside.
    const SPixelLine lines[] = {
        {2, 12, 38, 12}, {38, 14, 2, 14}, {15, 1, 15, 38}, {17, 38, 17, 1}, {10, 20, 12, 20},
        {11, 5, 11, 35}, {30, 5, 30, 35}, {29, 5, 29, 35}, {3, 8, 29, 8},  {3, 24, 29, 24},
        {3, 25, 29, 25}, {1, 1, 8, 30},  {31, 2, 39, 39}, {2, 2, 38, 5},  {2, 36, 38, 39},
        {1, 2, 38, 37},  {38, 3, 4, 30},  {20, 20, 20, 20}, {12, 9, 27, 22}, {35, 20, 25, 22},
    };
    const CRect clip(11, 8, 30, 25);
    // In XOR drawing a pixel set twice goes back to the background, so double drawing shows up
    // that a plain copy would hide.
    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
        for (const SPixelLine& l : lines) {
            CSurface whole(40, 40), cut(40, 40);
            for (CSurface* s : {&whole, &cut}) {
                FillSurface(*s, RGB(10, 200, 90));
                CDC dc(*s);
                CPen pen(PS_SOLID, 1, RGB(200, 30, 250));
                dc.SelectObject(&pen);
                dc.SetROP2(rop);
                if (s == &cut)
                    dc.IntersectClipRect(&clip);
                // Forgets the background fill, so the dirty area read later comes from the line
                // alone.
                s->TakeDirty();
                dc.MoveTo(l.x0, l.y0);
                dc.LineTo(l.x1, l.y1);
                s->EndPainting();
            }
            // Clipping must not move the line. (1, 2) to (38, 37) enters the clip at x = 11 near y
            // = 11.46; starting afresh from the whole pixel (11, 11) would change the slope and
            // shift later pixels. ASSERT stops at the first wrong pixel.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(Px(cut, x, y), clip.PtInRect(CPoint(x, y)) ? Px(whole, x, y) : RGB(10, 200, 90))
                        << rop << ": " << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1 << " at " << x << ","
                        << y;
            // Compares the box around the end points with the clip, whose right and bottom are
            // excluded: the column at x = 30 counts as apart, the one at 29 does not.
            const bool apart = std::max(l.x0, l.x1) < clip.left || std::min(l.x0, l.x1) >= clip.right ||
                               std::max(l.y0, l.y1) < clip.top || std::min(l.y0, l.y1) >= clip.bottom;
            if (apart) {
                EXPECT_TRUE(cut.Dirty().IsRectEmpty()) << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1;
            }
        }
        // A polygon's outline, with and without a fill, partly inside.
        const POINT star[] = {{2, 20}, {20, 2}, {38, 20}, {25, 16}, {33, 38}, {20, 24}, {12, 37}, {16, 15}};
        // The star has corners inside and outside the clip, and its closing side, (16, 15) back to
        // (2, 20), leaves through the left edge.
        for (bool filled : {false, true}) {
            CSurface whole(40, 40), cut(40, 40);
            for (CSurface* s : {&whole, &cut}) {
                FillSurface(*s, RGB(10, 200, 90));
                CDC dc(*s);
                CPen pen(PS_SOLID, 1, RGB(200, 30, 250));
                CBrush brush(RGB(40, 40, 200));
                dc.SelectObject(&pen);
                if (filled)
                    dc.SelectObject(&brush);
                else
                    dc.SelectStockObject(NULL_BRUSH);
                dc.SetROP2(rop);
                if (s == &cut)
                    dc.IntersectClipRect(&clip);
                dc.Polygon(star, 8);
                s->EndPainting();
            }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(Px(cut, x, y), clip.PtInRect(CPoint(x, y)) ? Px(whole, x, y) : RGB(10, 200, 90))
                        << rop << (filled ? " filled" : " outline") << " at " << x << "," << y;
        }
    }
}
