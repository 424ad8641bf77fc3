/*
 * Checks how map modes convert between logical and device coordinates, both through the conversion
 * calls and through what drawing and clip queries give back.
 */
#include <gtest/gtest.h>

#include "GdiTestUtil.h"
#include "platform/gdi/DC.h"

TEST(Mapping, TextModeOriginsShiftCoordinates)
{
    CSurface s(40, 40);
    FillSurface(s, RGB(255, 255, 255));
    CDC dc(s);
    dc.SetWindowOrg(10, 10);
    dc.SetViewportOrg(2, 3);
    // 15 - 10 + 2 = 7 across, 20 - 10 + 3 = 13 down.
    CPoint p(15, 20);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(7, 13));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(15, 20));
    dc.SetPixel(15, 20, RGB(255, 0, 0));
    EXPECT_EQ(Px(s, 7, 13), RGB(255, 0, 0));
    CRect box;
    dc.GetClipBox(&box);
    // The 40x40 surface in logical units: left is 0 - 2 + 10 = 8, top 0 - 3 + 10 = 7.
    EXPECT_EQ(box, CRect(8, 7, 48, 47));
}

TEST(Mapping, MetricModeRunsUpwardAtNinetySixDpi)
{
    CSurface s(200, 200);
    CDC dc(s);
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    CPoint p(254, -508); // one inch right, two down
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(96, 192));
    CSize sz(100, 100);
    dc.LPtoDP(&sz);
    // 100 * 96 / 254 is 37.8, rounded up.
    EXPECT_EQ(sz, CSize(38, 38));
    // The extents of a fixed mode cannot be changed.
    dc.SetWindowExt(1, 1);
    EXPECT_EQ(dc.GetWindowExt(), CSize(254, 254));
}

TEST(Mapping, AnisotropicScalesBothWaysAndDrawsScaled)
{
    CSurface s(100, 100);
    FillSurface(s, RGB(255, 255, 255));
    CDC dc(s);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(50, 25);
    dc.SetWindowOrg(-400, 0);
    CPoint p(600, 2000);
    dc.LPtoDP(&p);
    // (600 + 400) * 50 / 1000 and 2000 * 25 / 1000.
    EXPECT_EQ(p, CPoint(50, 50));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(600, 2000));
    CRect r(0, 0, 400, 800);
    dc.FillSolidRect(&r, RGB(255, 0, 0));
    const SInk ink = InkBox(s, RGB(255, 255, 255));
    // (0 + 400) * 50 / 1000 = 20; the right edge maps to 40, which is excluded.
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.right, 39);
    EXPECT_EQ(ink.top, 0);
    EXPECT_EQ(ink.bottom, 19);
    // Text metrics come back in logical units.
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_GT(tm.tmHeight, 100);
}

TEST(Mapping, IsotropicKeepsOneScale)
{
    CSurface s(10, 10);
    CDC dc(s);
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, -200);
    // The smaller scale wins and the sign stays.
    EXPECT_EQ(dc.GetViewportExt(), CSize(50, -50));
}
