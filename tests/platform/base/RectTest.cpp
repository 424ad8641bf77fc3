/*
 * Checks rectangle arithmetic, where the right and bottom edges lie outside, and the packing of
 * colours and signed coordinates into integers.
 */
#include <gtest/gtest.h>

#include "platform/base/Rect.h"

TEST(Rect, SizeAndHalfOpenContainment)
{
    const CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(29, 59)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 59)));  // right edge is outside
    EXPECT_FALSE(r.PtInRect(CPoint(29, 60)));  // bottom edge is outside
    EXPECT_FALSE(r.PtInRect(CPoint(9, 20)));
}

TEST(Rect, IntersectUnionOffset)
{
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), out;
    EXPECT_TRUE(out.IntersectRect(a, b));
    EXPECT_EQ(out, CRect(5, 5, 10, 10));

    // Touching edges do not overlap in a half-open world.
    EXPECT_FALSE(out.IntersectRect(a, CRect(10, 0, 20, 10)));
    // The failed intersection overwrites the earlier result with all zeros.
    EXPECT_TRUE(out.IsRectEmpty());
    EXPECT_TRUE(out.IsRectNull());

    EXPECT_TRUE(out.UnionRect(a, b));
    EXPECT_EQ(out, CRect(0, 0, 20, 20));
    EXPECT_TRUE(out.UnionRect(CRect(), b));  // an empty operand does not count
    EXPECT_EQ(out, b);

    CRect c(1, 2, 3, 4);
    c.OffsetRect(10, -2);
    EXPECT_EQ(c, CRect(11, 0, 13, 2));
    // Each side moves out by one, so width and height grow by two: 11..13 becomes 10..14.
    c.InflateRect(1, 1);
    EXPECT_EQ(c, CRect(10, -1, 14, 3));
    EXPECT_EQ(CRect(5, 5, 1, 1).IsRectEmpty(), true);
}

TEST(Types, PackingAndMulDiv)
{
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    // As a WORD, -5 is 0xFFFB; reading the coordinate back must extend the sign, or it would give
    // 65531.
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(-5), 7);
    EXPECT_EQ(GET_X_LPARAM(lp), -5);
    EXPECT_EQ(GET_Y_LPARAM(lp), 7);
    EXPECT_EQ(CPoint(lp), CPoint(-5, 7));
    EXPECT_EQ(MulDiv(3, 96, 72), 4);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);    // half away from zero
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    // A zero divisor gives -1 instead of a fault.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}
