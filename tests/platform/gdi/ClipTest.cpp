/*
 * Draws through clipped device contexts onto small surfaces and reads pixels back to check that
 * ink lands inside the clip and nowhere else. The drawing deliberately reaches past the clip, so a
 * clip that is ignored leaves visible colour. Rectangles leave out their right and bottom edges,
 * while the ink box reports the last inked pixel, so a clip ending at 40 gives ink up to 39.
 * Pixels are read in surface coordinates; a context with an origin draws relative to it, and the
 * expectations add that origin.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QRegion>

#include "GdiTestUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

// An ellipse is made of many rectangles, hence COMPLEXREGION. Its box is checked by bounds, not
// exact numbers: it must lie inside the 30 by 20 frame and may fall short by at most 3 pixels each
// way, since the curve's outermost pixels depend on how it is rasterized.
TEST(Clip, RegionLimitsDrawingAndClipBox)
{
    CSurface s(50, 50);
    FillSurface(s, kWhite);
    CDC dc(s);
    CRgn rgn;
    rgn.CreateEllipticRgn(10, 10, 40, 30);
    EXPECT_EQ(dc.SelectClipRgn(&rgn), COMPLEXREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.right, 40);
    EXPECT_LE(box.bottom, 30);
    EXPECT_GT(box.Width(), 26);
    EXPECT_GT(box.Height(), 16);
    dc.FillSolidRect(0, 0, 50, 50, kRed);
    EXPECT_EQ(Px(s, 25, 20), kRed);
    EXPECT_EQ(Px(s, 10, 10), kWhite); // corner of the box, outside the ellipse
    EXPECT_EQ(Px(s, 5, 20), kWhite);
    const SInk ink = InkBox(s, kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 39);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 29);

    // Without a region the whole surface is open again.
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 50, 50));
}

TEST(Clip, IntersectAndExcludeRectangles)
{
    CSurface s(40, 40);
    FillSurface(s, kWhite);
    CDC dc(s);
    // The result tells the clip's shape: one rectangle is simple, and cutting a hole in it makes
    // it complex. The clip then covers 5 to 29 both ways, without 10 to 19.
    EXPECT_EQ(dc.IntersectClipRect(5, 5, 30, 30), SIMPLEREGION);
    EXPECT_EQ(dc.ExcludeClipRect(10, 10, 20, 20), COMPLEXREGION);
    dc.FillSolidRect(0, 0, 40, 40, kRed);
    EXPECT_EQ(Px(s, 5, 5), kRed);
    EXPECT_EQ(Px(s, 29, 29), kRed);
    EXPECT_EQ(Px(s, 30, 30), kWhite);
    EXPECT_EQ(Px(s, 15, 15), kWhite);
    EXPECT_EQ(Px(s, 4, 4), kWhite);
    EXPECT_FALSE(dc.PtVisible(15, 15));
    EXPECT_TRUE(dc.PtVisible(6, 6));
    // The new rectangle is intersected with the current clip, which ends at 30, so nothing is
    // left.
    EXPECT_EQ(dc.IntersectClipRect(50, 50, 60, 60), NULLREGION);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    EXPECT_TRUE(box.IsRectEmpty());
}

TEST(Clip, SaveAndRestoreBringBackClipObjectsAndColours)
{
    CSurface s(40, 40);
    FillSurface(s, kWhite);
    CDC dc(s);
    CPen red(PS_SOLID, 1, kRed);
    CPen* stock = dc.SelectObject(&red);
    dc.SetTextColor(kBlue);
    const int saved = dc.SaveDC();
    EXPECT_EQ(saved, 1);
    CPen blue(PS_SOLID, 1, kBlue);
    dc.SelectObject(&blue);
    dc.SetTextColor(kRed);
    dc.IntersectClipRect(0, 0, 5, 5);
    // Saves a second level after the changes above, and the window origin is moved after it.
    // Restoring level 1 must undo the changes made since either save.
    dc.SaveDC();
    dc.SetWindowOrg(3, 3);
    EXPECT_TRUE(dc.RestoreDC(saved)); // both levels at once
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_EQ(dc.GetTextColor(), kBlue);
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 40));
    // -1 asks for the latest saved state; restoring level 1 dropped level 2 along with it.
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing saved any more
    // The pens were declared after the context and are destroyed before it, so the first pen goes
    // back in while both still exist.
    dc.SelectObject(stock);
}

TEST(Clip, SurfaceContextsHaveOriginAndVisibleAreaAndTakeTurns)
{
    CSurface s(60, 60);
    FillSurface(s, kWhite);
    // Two child windows' contexts on one surface.
    const QRegion visA(QRect(0, 0, 20, 20));
    const QRegion visB(QRect(0, 0, 10, 30));
    CDC a(s, CPoint(5, 5), &visA);
    CDC b(s, CPoint(30, 10), &visB);
    CRect box;
    a.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 20, 20));
    // The contexts take turns so that each must bring back its own origin and clip after the other
    // has drawn on the shared surface.
    for (int i = 0; i < 3; ++i) {
        a.FillSolidRect(0, 0, 100, 100, kRed);
        // Without its clip this fill would start at surface pixel (20, 0) and turn both (24, 24)
        // and (25, 25) blue.
        b.FillSolidRect(-10, -10, 100, 100, kBlue);
    }
    EXPECT_EQ(Px(s, 5, 5), kRed);
    EXPECT_EQ(Px(s, 24, 24), kRed);
    EXPECT_EQ(Px(s, 25, 25), kWhite);
    EXPECT_EQ(Px(s, 4, 4), kWhite);
    EXPECT_EQ(Px(s, 30, 10), kBlue);
    EXPECT_EQ(Px(s, 39, 39), kBlue);
    EXPECT_EQ(Px(s, 40, 10), kWhite);
    EXPECT_EQ(Px(s, 30, 40), kWhite);
    EXPECT_EQ(a.GetPixel(0, 0), kRed);
    EXPECT_EQ(a.GetPixel(25, 0), CLR_INVALID); // outside its visible area

    // The window layer moves a context.
    const QRegion visC(QRect(0, 0, 5, 5));
    // Replaces origin and area together: 5 by 5 at (50, 50) covers 50 to 54. What was drawn at the
    // old place stays.
    a.SetDeviceArea(CPoint(50, 50), &visC);
    a.FillSolidRect(0, 0, 100, 100, RGB(0, 255, 0));
    EXPECT_EQ(Px(s, 54, 54), RGB(0, 255, 0));
    EXPECT_EQ(Px(s, 55, 55), kWhite);
    EXPECT_EQ(Px(s, 24, 24), kRed);
}

// Eight wide letters cannot fit in 20 pixels, so DrawText must cut them at column 19 by default.
// With DT_NOCLIP the same text runs on past column 40, which proves that the first result came
// from clipping.
TEST(Clip, TextIsClippedToTheDrawTextRectangle)
{
    CSurface s(100, 30);
    FillSurface(s, kWhite);
    CDC dc(s);
    dc.SetBkMode(TRANSPARENT);
    CRect r(0, 0, 20, 30);
    dc.DrawText(CString("WWWWWWWW"), &r, DT_LEFT | DT_SINGLELINE);
    EXPECT_LE(InkBox(s, kWhite).right, 19);
    FillSurface(s, kWhite);
    dc.DrawText(CString("WWWWWWWW"), &r, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBox(s, kWhite).right, 40);
}

TEST(Clip, LinesRespectSimpleAndComplexClips)
{
    CSurface s(40, 10);
    CDC dc(s);
    for (int pass = 0; pass < 2; ++pass) {
        FillSurface(s, kWhite);
        // IntersectClipRect can only narrow the clip. Without this reset the second pass would
        // stay inside the first pass's 10 to 19 and lose its right-hand piece.
        dc.SelectClipRgn(nullptr);
        if (pass == 0) {
            dc.IntersectClipRect(10, 0, 20, 10); // one rectangle
        } else {
            dc.IntersectClipRect(10, 0, 30, 10);
            dc.ExcludeClipRect(20, 0, 25, 10); // two rectangles
        }
        dc.MoveTo(0, 5);
        dc.LineTo(40, 5);
        for (int x = 0; x < 40; ++x) {
            // Pass 1 takes 20 to 24 out of 10 to 29, leaving 10 to 19 and 25 to 29. The line runs
            // across the whole width, so each column is checked for both missing and stray ink.
            const bool visible = pass == 0 ? (x >= 10 && x < 20) : ((x >= 10 && x < 20) || (x >= 25 && x < 30));
            EXPECT_EQ(Px(s, x, 5), visible ? RGB(0, 0, 0) : kWhite) << "pass " << pass << " x " << x;
        }
    }
}

// A zero-width table column, a text box off the surface: nothing may show,
// even right after a text was clipped to its own box.
TEST(Clip, TextIntoAnEmptyRectangleDrawsNothing)
{
    struct SCase {
        const char* name;
        CRect box;
        bool drawText;  // else ExtTextOut clipped to the box
        UINT format;
    };
    const SCase cases[] = {
        {"zero width", CRect(100, 0, 100, 30), true, DT_LEFT},
        {"zero width, vcentred", CRect(100, 0, 100, 30), true, DT_CENTER | DT_VCENTER},
        {"zero height", CRect(60, 10, 200, 10), true, DT_LEFT | DT_SINGLELINE},
        {"off the surface", CRect(60, 40, 200, 60), true, DT_LEFT},
        {"clipped output, zero width", CRect(100, 0, 100, 30), false, 0},
        {"clipped output, off the surface", CRect(60, 40, 200, 60), false, 0},
    };
    CSurface s(200, 40);
    CDC dc(s);
    dc.SetBkMode(TRANSPARENT);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        FillSurface(s, kWhite);
        // This text leaves a box clip of its own just before the empty one is used. It lies left
        // of x = 60, where the ink checks begin, so its ink does not count.
        CRect first(0, 0, 20, 30);
        dc.DrawText(CString("ab"), &first, DT_LEFT);
        // A copy, because the cases are const and the text calls take a pointer to a rectangle
        // they may change.
        CRect r = c.box;
        if (c.drawText)
            dc.DrawText(CString("WWWW"), &r, c.format);
        else
            dc.ExtTextOut(100, 5, ETO_CLIPPED, &r, CString("WWWW"), nullptr);
        EXPECT_FALSE(InkBox(s, kWhite, 60, 0, 200, 40).Any());
        // Whatever comes next is drawn under the context's own clip again.
        dc.TextOut(150, 0, CString("W"));
        EXPECT_TRUE(InkBox(s, kWhite, 60, 0, 200, 40).Any());
    }
}

TEST(Clip, ACopyThroughManyRectanglesSetsTheSourcesPixelsInsideThemOnly)
{
    constexpr int kPictureW = 24, kPictureH = 12, kTargetW = 18, kTargetH = 13;
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(nullptr, kPictureW, kPictureH));
    CDC pictureDC;
    pictureDC.CreateCompatibleDC(nullptr);
    CBitmap* oldPicture = pictureDC.SelectObject(&picture);
    // Gives each picture pixel a colour of its own, so a copy that is off by one shows. The
    // largest parts, 10 * 23 = 230 and 20 * 11 = 220, fit in a byte, and the blue of 77 keeps each
    // colour apart from white.
    auto colourAt = [](int x, int y) { return RGB(10 * x, 20 * y, 77); };
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
            pictureDC.FillSolidRect(x, y, 1, 1, colourAt(x, y));

    struct SCase {
        const char* name;
        std::vector<QRect> clip;  // device rectangles, united
        CPoint origin;            // the target's origin on its surface
        QRect to;                 // device rectangle of the copy
        CPoint from;              // its top left in the picture
    } cases[] = {
        {"two apart", {QRect(1, 1, 4, 3), QRect(8, 5, 5, 4)}, CPoint(), QRect(0, 0, 16, 12), CPoint()},
        {"stairs", {QRect(2, 0, 6, 2), QRect(0, 2, 10, 2), QRect(4, 4, 3, 7)}, CPoint(), QRect(1, 1, 12, 10),
         CPoint(3, 1)},
        {"moved origin", {QRect(0, 0, 5, 5), QRect(6, 6, 4, 3), QRect(-3, 7, 4, 2)}, CPoint(3, 2),
         QRect(-1, 1, 15, 8), CPoint(5, 2)},
        {"beyond the picture", {QRect(0, 0, 7, 13), QRect(9, 0, 9, 13)}, CPoint(), QRect(0, 0, 18, 13),
         CPoint(16, 6)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QRegion clip;
        for (const QRect& r : c.clip)
            clip |= r;
        // A clip that merged into a single rectangle would not test the copy through several.
        ASSERT_GT(clip.rectCount(), 1);
        CSurface target(kTargetW, kTargetH);
        FillSurface(target, kWhite);
        {
            CDC dc(target, c.origin, &clip);
            dc.BitBlt(c.to.x(), c.to.y(), c.to.width(), c.to.height(), &pictureDC, c.from.x, c.from.y, SRCCOPY);
        }
        target.EndPainting();
        int copied = 0;
        for (int y = 0; y < kTargetH; ++y) {
            for (int x = 0; x < kTargetW; ++x) {
                const QPoint d(x - c.origin.x, y - c.origin.y);
                // Finds the picture pixel that belongs at this place. In "moved origin", surface
                // pixel (4, 4) is (1, 2) to the context, and with the copy starting at (-1, 1)
                // from (5, 2) it takes picture pixel (7, 3).
                const int px = d.x() - c.to.x() + c.from.x, py = d.y() - c.to.y() + c.from.y;
                const bool in = clip.contains(d) && c.to.contains(d) && px >= 0 && px < kPictureW && py >= 0 &&
                                py < kPictureH;
                copied += in ? 1 : 0;
                ASSERT_EQ(Px(target, x, y), in ? colourAt(px, py) : kWhite) << x << "," << y;
            }
        }
        // Keeps a case from passing with an all-white target because nothing was due to be copied.
        // "Beyond the picture" starts at (16, 6) of 24 by 12, so just 8 by 6 pixels exist, and the
        // 7-wide first rectangle lets 42 through.
        EXPECT_GT(copied, 0);
    }
    pictureDC.SelectObject(oldPicture);
}

TEST(Clip, ABlockMovedWithinOnePictureThroughManyRectanglesKeepsItsPixels)
{
    // A window scrolling its own pixels: source and target overlap.
    constexpr int kW = 20, kH = 10;
    auto colourAt = [](int x, int y) { return RGB(12 * x, 25 * y, 99); };
    // Shifts in opposite directions, because a copy in one fixed order can be right for one and
    // smear the other. Going left to right in place with (1, 0), x = 3 would read x = 2 after it
    // had been overwritten.
    for (const CPoint shift : {CPoint(1, 0), CPoint(-1, 0), CPoint(0, 1), CPoint(0, -1), CPoint(2, 2)}) {
        SCOPED_TRACE(testing::Message() << shift.x << "," << shift.y);
        CSurface s(kW, kH);
        // Working rectangle by rectangle is a trap as well: with (2, 2), pixel (9, 5) of the
        // second takes its colour from (7, 3), which lies in the first and may already have
        // changed.
        const QRegion clip = QRegion(2, 1, 6, 4) | QRegion(9, 5, 8, 4);
        {
            CDC fill(s);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    fill.FillSolidRect(x, y, 1, 1, colourAt(x, y));
        }
        {
            CDC dc(s, CPoint(), &clip);
            // The clip limits where pixels are set, not where they are read: with (1, 0), pixel
            // (2, 1) takes its colour from (1, 1), outside the clip.
            dc.BitBlt(shift.x, shift.y, kW, kH, &dc, 0, 0, SRCCOPY);
        }
        s.EndPainting();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int px = x - shift.x, py = y - shift.y;
                // A pixel keeps its own colour outside the clip and also where its source would
                // lie off the surface. With (2, 2) the clip's row 1 would need row -1 and so stays
                // as it was.
                const bool moved = clip.contains(QPoint(x, y)) && px >= 0 && px < kW && py >= 0 && py < kH;
                ASSERT_EQ(Px(s, x, y), moved ? colourAt(px, py) : colourAt(x, y)) << x << "," << y;
            }
        }
    }
}
