// The anti-aliased layer over a device context: curve point counts, smoothing,
// clipping (its own and the context's), what it marks dirty, text outlines,
// drawing into a picture, and GDI drawing unchanged after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "GdiTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/GraphicsPath.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/PngImage.h"

namespace {

// Packed as alpha, red, green, blue from the top byte down, unlike a COLORREF, so the drawing
// calls take this while pixels are compared with kRed.
constexpr DWORD kOpaqueRed = 0xFFFF0000;

// x1 and y1 are exclusive, so a caller holding an SInk, whose right and bottom are inclusive, must
// add 1. Colours are kept as they are, without tolerance, so a single blended pixel adds an entry
// to the set.
std::set<COLORREF> Colours(const CSurface& s, int x0, int y0, int x1, int y1)
{
    std::set<COLORREF> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.insert(Px(s, x, y));
    return out;
}

// Joined Bézier segments share their end points, so a valid count is 1 + 3n with n at least 1: 4,
// 7 and 241 (n = 80) draw, 240 and 5 leave a segment incomplete, and 1 or 0 hold no segment.
TEST(Graphics, BezierPointCounts)
{
    CSurface s(40, 40);
    FillSurface(s, kWhite);
    CDC dc(s);
    CGraphics g(&dc);
    SPointF pts[241];
    // The remainder keeps x within the 40-pixel surface: point 39 is at the right edge and point
    // 40 starts again at x = 0.
    for (int i = 0; i < 241; ++i)
        pts[i] = SPointF{static_cast<float>(i % 40), 20.0f};
    struct SCase {
        int count;
        BOOL drawn;
    };
    for (const SCase& c : {SCase{241, TRUE}, {4, TRUE}, {7, TRUE}, {240, FALSE}, {5, FALSE}, {1, FALSE}, {0, FALSE}})
        EXPECT_EQ(g.DrawBeziers(CGraphicsPen(kOpaqueRed, 2), pts, c.count), c.drawn) << c.count;
    // The count of 4 is valid here, so the refusal comes from the null pointer alone. A polyline
    // needs two points.
    EXPECT_FALSE(g.DrawBeziers(CGraphicsPen(kOpaqueRed, 2), nullptr, 4));
    EXPECT_FALSE(g.DrawLines(CGraphicsPen(kOpaqueRed, 2), pts, 1));
}

TEST(Graphics, SmoothingBlendsEdgesAndAWholeRowStaysExact)
{
    for (bool smooth : {false, true}) {
        CSurface s(60, 60);
        FillSurface(s, kWhite);
        CDC dc(s);
        CGraphics g(&dc);
        g.SetSmoothingMode(smooth ? CGraphics::SmoothingModeAntiAlias : CGraphics::SmoothingModeNone);
        const SPointF diagonal[] = {{5.0f, 5.0f}, {50.0f, 40.0f}};
        ASSERT_TRUE(g.DrawLines(CGraphicsPen(kOpaqueRed, 2), diagonal, 2));
        // The diagonal is counted before the row is drawn. Unsmoothed it leaves just white and
        // red; smoothed, its partly covered pixels add blends, which takes the set past two.
        const std::set<COLORREF> seen = Colours(s, 0, 0, 60, 60);
        EXPECT_EQ(seen.size() > 2, smooth) << seen.size();
        // A 2-pixel line on a whole row covers the rows on both sides fully.
        const SPointF row[] = {{5.0f, 50.0f}, {55.0f, 50.0f}};
        // y = 50 is the boundary between pixel rows 49 and 50, so a width of 2 spans 49.0 to 51.0
        // with no partly covered row, and smoothing has nothing to blend.
        g.DrawLines(CGraphicsPen(kOpaqueRed, 2), row, 2);
        EXPECT_EQ(Px(s, 30, 49), kRed);
        EXPECT_EQ(Px(s, 30, 50), kRed);
        EXPECT_EQ(Px(s, 30, 52), kWhite);
    }
}

TEST(Graphics, ClipsToItsRectangleAndTheContextAndMarksWhatItDrew)
{
    CSurface s(80, 60);
    FillSurface(s, kWhite);
    s.TakeDirty();
    CDC dc(s);
    dc.SetViewportOrg(10, 5);       // logical (0, 0) at surface (10, 5)
    // In surface pixels this clip is x 10 to 59 and y 5 to 54, as the origin set above shifts it.
    dc.IntersectClipRect(0, 0, 50, 50);
    CGraphics g(&dc);
    g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
    // Logical 0 to 30 becomes surface columns 10 to 39, narrower than the context's clip, so this
    // one decides the first right edge.
    g.SetClip(CRect(0, 0, 30, 50));
    // The line runs past both clips and the surface on either side, so the ink's left and right
    // edges come from clipping and not from the line's ends. Logical y = 20 is surface y = 25, and
    // a width of 4 covers 23.0 to 27.0, which is rows 23 to 26.
    const SPointF line[] = {{-20.0f, 20.0f}, {100.0f, 20.0f}};
    ASSERT_TRUE(g.DrawLines(CGraphicsPen(kOpaqueRed, 4), line, 2));
    const SInk ink = InkBox(s, kWhite);
    ASSERT_TRUE(ink.Any());
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.right, 39);
    EXPECT_EQ(ink.top, 23);
    EXPECT_EQ(ink.bottom, 26);
    // The dirty rectangle has only to contain the ink, so a larger one passes. Its right and
    // bottom are exclusive, hence 40 and 27 here against the inclusive 39 and 26 above.
    const CRect dirty = s.Dirty();
    EXPECT_LE(dirty.left, 10);
    EXPECT_GE(dirty.right, 40);
    EXPECT_LE(dirty.top, 23);
    EXPECT_GE(dirty.bottom, 27);
    g.ResetClip();
    g.DrawLines(CGraphicsPen(kOpaqueRed, 4), line, 2);
    EXPECT_EQ(InkBox(s, kWhite).right, 59);  // the context's own clip still holds
}

// The layer is given a smoothing mode and a tiny clip, then goes out of scope before the GDI line
// is drawn. A clip left behind would hide the line, which starts at (10, 10), and smoothing left
// behind would add blended colours to the set.
TEST(Graphics, GdiDrawingAfterwardsKeepsItsPixelRules)
{
    CSurface s(60, 60);
    FillSurface(s, kWhite);
    CDC dc(s);
    {
        CGraphics g(&dc);
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        g.SetClip(CRect(0, 0, 5, 5));
        const SPointF pts[] = {{0.0f, 0.0f}, {4.0f, 3.0f}};
        // The clip holds this green to the first 5 rows and columns, outside the area from (8, 8)
        // that is checked below.
        g.DrawLines(CGraphicsPen(0x8000FF00, 3), pts, 2);
    }
    CPen pen(PS_SOLID, 1, kBlack);
    dc.SelectObject(&pen);
    dc.MoveTo(10, 10);
    dc.LineTo(50, 37);
    // Aliased, one pixel wide, the end point left out, nothing outside 10..49.
    EXPECT_EQ(Colours(s, 8, 8, 60, 60), (std::set<COLORREF>{kWhite, kBlack}));
    EXPECT_EQ(Px(s, 10, 10), kBlack);
    EXPECT_EQ(Px(s, 50, 37), kWhite);
}

TEST(Graphics, TextOutlinesCentredAndFilledWithAlpha)
{
    CSurface s(300, 100);
    FillSurface(s, kWhite);
    CDC dc(s);
    CGraphicsPath path(CGraphicsPath::FillModeAlternate);
    // Both refusals, for an empty text and for a size of 0, must leave the path empty, because the
    // same path then takes the real text.
    EXPECT_FALSE(path.AddString("", "Arial", CGraphicsPath::FontStyleRegular, 48, SPointF{150, 20},
                                CGraphicsPath::StringAlignmentCenter));
    EXPECT_FALSE(path.AddString("All", "Arial", CGraphicsPath::FontStyleRegular, 0, SPointF{150, 20}));
    ASSERT_TRUE(path.IsEmpty());
    ASSERT_TRUE(path.AddString("All Bypass", "Arial", CGraphicsPath::FontStyleRegular, 48, SPointF{150, 20},
                               CGraphicsPath::StringAlignmentCenter));
    CGraphics g(&dc);
    g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
    ASSERT_TRUE(g.FillPath(0x80000000, path));  // half-transparent black
    const SInk ink = InkBox(s, kWhite);
    ASSERT_TRUE(ink.Any());
    // The tolerance allows for the blank space beside the first and last letters, which need not
    // be equal, so the ink can sit slightly off the text's centre.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 150.0, 3.0);
    EXPECT_GE(ink.top, 20);
    EXPECT_LT(ink.top, 40);
    EXPECT_GT(ink.right - ink.left, 150);
    // Half of white under half-transparent black, inside the "l".
    std::set<COLORREF> seen = Colours(s, ink.left, ink.top, ink.right + 1, ink.bottom + 1);
    // An alpha of 0x80 is 128 of 255, so white keeps 255 - 128 = 127; rounding may give 128.
    EXPECT_TRUE(seen.count(RGB(127, 127, 127)) || seen.count(RGB(128, 128, 128)));
    // Black would mean that the alpha was ignored.
    EXPECT_FALSE(seen.count(kBlack));
}

TEST(Graphics, APictureDrawnOnceBlendsLikeDrawingDirectly)
{
    // Four strokes at alpha 0x20 build up a glow: pixels next to the outline receive all four,
    // about 41% cover in total, while those nearly 2 pixels away get only the widest. The opaque
    // fill comes last and covers the inner half of the strokes.
    const auto Draw = [](CGraphics& g, float dx) {
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        CGraphicsPath path;
        path.AddString("Ab", "Arial", CGraphicsPath::FontStyleRegular, 30, SPointF{5 + dx, 2},
                       CGraphicsPath::StringAlignmentNear);
        CGraphicsPen glow(0x205E6874, 1);
        glow.SetLineJoin(CGraphicsPen::LineJoinRound);
        for (int w = 1; w <= 4; ++w) {
            glow.SetWidth(static_cast<float>(w));
            g.DrawPath(glow, path);
        }
        g.FillPath(0xFF9B9B9B, path);
    };
    CSurface direct(60, 50), viaPicture(60, 50);
    FillSurface(direct, kBlack);
    FillSurface(viaPicture, kBlack);
    CDC d1(direct), d2(viaPicture);
    CGraphics g1(&d1);
    Draw(g1, 10);
    CPngImage picture;
    ASSERT_FALSE(picture.Create(0, 5));
    ASSERT_TRUE(picture.Create(50, 50));
    CGraphics g2(&picture);
    // Text at x = 5 in a picture placed at 10 lands where the direct drawing puts it, 5 + 10. The
    // shift is a whole number of pixels, so the letters' edges cover the same fractions of pixels
    // in both.
    Draw(g2, 0);
    ASSERT_TRUE(picture.Draw(&d2, 10, 0));
    int worst = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const COLORREF a = Px(direct, x, y), b = Px(viaPicture, x, y);
            worst = std::max({worst, std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                              std::abs(GetBValue(a) - GetBValue(b))});
        }
    // The picture is blended in two stages, first into itself and then onto the surface, so
    // rounding can differ by a few levels.
    EXPECT_LE(worst, 3);
    // Two surfaces left black would also compare equal, so some ink is required.
    EXPECT_TRUE(InkBox(viaPicture, kBlack).Any());
}

TEST(Graphics, AFiguresSplitAndJoinedAgainStrokesAsTheWhole)
{
    // A text's figures, joined again whole or only those near a strip and
    // stroked cut to it, give every pixel what one stroke of the text does.
    const struct {
        // The first text has nine letters and a space. A letter gives at least one figure and the
        // space none, hence the minimum of 9.
        const char* text;
        size_t minFigures;
    } kCases[] = {{"All Bypass", 9}, {"\xE7\x9B\xB4\xE9\x80\x9A", 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        CGraphicsPath path(CGraphicsPath::FillModeAlternate);
        ASSERT_TRUE(path.AddString(c.text, "Arial", CGraphicsPath::FontStyleRegular, 48, SPointF{120, 4},
                                   CGraphicsPath::StringAlignmentCenter));
        const std::vector<CGraphicsPath> figures = path.Figures();
        ASSERT_GE(figures.size(), c.minFigures);
        CGraphicsPath joined(CGraphicsPath::FillModeAlternate);
        for (const CGraphicsPath& f : figures)
            joined.AddPath(f);
        // Figures() has to keep the figures' order and lose nothing for the joined path to compare
        // equal to the source.
        EXPECT_EQ(joined.Path(), path.Path());
        for (const float width : {1.0f, 4.0f, 7.0f}) {
            CGraphicsPen pen(0x205E6874, width);
            pen.SetLineJoin(CGraphicsPen::LineJoinRound);
            CPngImage whole, strips;
            ASSERT_TRUE(whole.Create(240, 66));
            ASSERT_TRUE(strips.Create(240, 66));
            CGraphics one(&whole);
            one.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
            one.DrawPath(pen, path);
            CGraphics g(&strips);
            g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
            // A round join reaches no further than half the pen's width from the outline, and 2
            // more pixels leave room for the smoothed rim: a width of 7 gives 5.5.
            const double reach = width / 2.0 + 2.0;
            for (int left = 0; left < 240; left += 40) {
                CGraphicsPath part(CGraphicsPath::FillModeAlternate);
                for (const CGraphicsPath& f : figures) {
                    const QRectF b = f.GetBounds();
                    // A figure near a boundary goes into both neighbouring strips. Leaving it out
                    // of one would cut its stroke off at the strip's edge.
                    if (b.right() + reach >= left && b.left() - reach <= left + 40)
                        part.AddPath(f);
                }
                // Without the clip, a figure added to two strips would be stroked twice over the
                // same pixels, and the pen's low alpha would make them visibly stronger.
                g.SetClip(CRect(left, 0, left + 40, 66));
                g.DrawPath(pen, part);
            }
            // The images must be equal without tolerance, so even one level of difference at a
            // strip's edge fails.
            EXPECT_EQ(strips.Image(), whole.Image()) << "width " << width;
        }
    }
}

TEST(Graphics, ImagesBlendOverTheContextInsideItsClip)
{
    // 4 x 2: opaque red, half-transparent blue, transparent, opaque green.
    QImage img(4, 2, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and column 2 is not set below, so the fill is what
    // makes it transparent.
    img.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y) {
        img.setPixel(0, y, qRgba(255, 0, 0, 255));
        img.setPixel(1, y, qRgba(0, 0, 255, 128));
        img.setPixel(3, y, qRgba(0, 255, 0, 255));
    }
    const CPngImage picture(img);
    CSurface s(20, 10);
    FillSurface(s, kWhite);
    CDC dc(s);
    CGraphics g(&dc);
    // The picture is drawn at x = 10, so the clip ending at 13 keeps its columns 0 to 2 and cuts
    // off the green column 3.
    g.SetClip(CRect(0, 0, 13, 10));
    ASSERT_TRUE(g.DrawImage(picture, 10, 4));
    EXPECT_EQ(Px(s, 10, 4), kRed);
    const COLORREF half = Px(s, 11, 5);
    // Red and green of the white below are cut to 255 - 128 = 127, while blue is 255 in both and
    // stays there.
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_EQ(GetBValue(half), 255);
    EXPECT_EQ(Px(s, 12, 4), kWhite);   // transparent: the context shows
    EXPECT_EQ(Px(s, 13, 4), kWhite);   // outside the clip
    EXPECT_FALSE(g.DrawImage(CPngImage(), 0, 0));
}

TEST(Graphics, ImageStatusAndRotateFlip)
{
    CPngImage bad;
    const unsigned char junk[] = {1, 2, 3};
    EXPECT_FALSE(bad.LoadFromBytes(junk, sizeof junk));
    EXPECT_EQ(bad.GetLastStatus(), CPngImage::UnknownImageFormat);
    EXPECT_TRUE(bad.IsNull());
    EXPECT_FALSE(bad.RotateFlip(CPngImage::Rotate90FlipNone));

    // 3 x 2 with a marked corner (0, 0); where the mark lands, and the size.
    struct SCase {
        int type;
        int x, y, w, h;
    } cases[] = {
        {CPngImage::RotateNoneFlipNone, 0, 0, 3, 2}, {CPngImage::Rotate90FlipNone, 1, 0, 2, 3},
        {CPngImage::Rotate180FlipNone, 2, 1, 3, 2},  {CPngImage::Rotate270FlipNone, 0, 2, 2, 3},
        {CPngImage::RotateNoneFlipX, 2, 0, 3, 2},    {CPngImage::Rotate90FlipX, 0, 0, 2, 3},
        {CPngImage::Rotate180FlipX, 0, 1, 3, 2},     {CPngImage::Rotate270FlipX, 1, 2, 2, 3},
    };
    // The turn is clockwise and comes before the mirroring. In the 3 x 2 picture a quarter turn
    // takes the mark from (0, 0) to (1, 0) in a 2 x 3 one, and flipping in x then brings it to (0,
    // 0).
    for (const SCase& c : cases) {
        QImage img(3, 2, QImage::Format_ARGB32);
        // The filling blue has no red in it, so the red channel alone tells the mark from the
        // rest.
        img.fill(qRgba(0, 0, 255, 255));
        img.setPixel(0, 0, qRgba(255, 0, 0, 255));
        CPngImage picture(img);
        ASSERT_TRUE(picture.RotateFlip(c.type)) << c.type;
        ASSERT_EQ(picture.GetWidth(), static_cast<UINT>(c.w)) << c.type;
        ASSERT_EQ(picture.GetHeight(), static_cast<UINT>(c.h)) << c.type;
        // Every pixel is checked, so a second mark or a stray copy fails as surely as a missing
        // one.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(qRed(picture.Image().pixel(x, y)), x == c.x && y == c.y ? 255 : 0)
                    << c.type << " at " << x << "," << y;
    }
    CPngImage any(QImage(2, 2, QImage::Format_ARGB32));
    // The picture is valid, so the refusal is due to the type, which lies outside the eight kinds
    // above.
    EXPECT_FALSE(any.RotateFlip(8));
}

}  // namespace

TEST(Graphics, DashedLinesAndEllipses)
{
    CSurface s(60, 40);
    FillSurface(s, kWhite);
    CDC dc(s);
    CGraphics g(&dc);
    // A dash of width 2: 6 pixels drawn, 2 left, along a whole row.
    CGraphicsPen dash(kOpaqueRed, 2);
    dash.SetDashStyle(CGraphicsPen::DashStyleDash);
    ASSERT_TRUE(g.DrawLine(dash, SPointF{0.0f, 10.0f}, SPointF{48.0f, 10.0f}));
    std::string row;
    // The line covers rows 9 and 10, and 16 columns hold two periods of 8. A blended pixel shows
    // as a question mark, so a dash ending between pixels fails too.
    for (int x = 0; x < 16; ++x)
        row += Px(s, x, 9) == kRed ? 'x' : Px(s, x, 9) == kWhite ? '.' : '?';
    EXPECT_EQ(row, "xxxxxx..xxxxxx..");
    // Any other style draws solid.
    CGraphicsPen other(kOpaqueRed, 2);
    other.SetDashStyle(7);
    ASSERT_TRUE(g.DrawLine(other, SPointF{0.0f, 20.0f}, SPointF{48.0f, 20.0f}));
    // One colour over all 48 columns of rows 19 and 20 means that there is no gap.
    EXPECT_EQ(Colours(s, 0, 19, 48, 21), std::set<COLORREF>{kRed});

    // A filled 6 x 6 ellipse: its centre filled, its box's corners untouched.
    ASSERT_TRUE(g.FillEllipse(kOpaqueRed, 50, 30, 6, 6));
    EXPECT_EQ(Px(s, 52, 32), kRed);
    EXPECT_EQ(Px(s, 50, 30), kWhite);
    EXPECT_EQ(Px(s, 55, 35), kWhite);
    ASSERT_TRUE(g.DrawEllipse(CGraphicsPen(kOpaqueRed, 1), 50, 2, 8, 8));
    EXPECT_EQ(Px(s, 54, 6), kWhite);  // only the outline
    // The leftmost point of the outline touches this pixel but may cover only part of it, so it is
    // only required not to be white.
    EXPECT_NE(Px(s, 50, 6), kWhite);
    EXPECT_FALSE(g.FillEllipse(kOpaqueRed, 0, 0, 0, 6));
    EXPECT_FALSE(g.DrawEllipse(CGraphicsPen(kOpaqueRed, 1), 0, 0, 6, -1));
}

// Polylines are filled from an outline of their own, not stroked by the
// painter: what they cover must be what the painter's stroke of the same pen
// covers, on smooth curves (straight pieces and Bézier segments), sharp turns
// (cut miters), edges shorter than the pen, repeated points and a turn back,
// points that are not numbers, with and without smoothing.
TEST(Graphics, PolylinesCoverWhatThePaintersStrokeCovers)
{
    struct SCase {
        const char* name;
        std::vector<SPointF> points;
        float width;
        DWORD argb;
        int join;
        bool smooth;
        bool beziers = false;
    };
    std::vector<SPointF> curve, spiral;
    // 241 points are 1 + 3 x 80, so the same curve serves as a polyline and, whole, as Bézier
    // segments.
    for (int i = 0; i < 241; ++i) {
        const float x = 10.0f + 1.2f * static_cast<float>(i);
        curve.push_back({x, 60.0f + 35.0f * std::sin(x / 23.0f) * std::cos(x / 71.0f)});
    }
    // The radius grows from 4 to about 39, so the first edges are about 1.6 pixels long, well
    // under the widths of 3 and 5 used with it.
    for (int i = 0; i < 60; ++i) {
        const float a = 0.35f * static_cast<float>(i), r = 4.0f + 0.6f * static_cast<float>(i);
        spiral.push_back({150.0f + r * std::cos(a), 60.0f + r * std::sin(a)});
    }
    // The turn at (300, 95) has an angle of about 4 degrees. At a width of 4 an uncut miter there
    // would reach some 58 pixels beyond the point, past the right edge of the surface.
    const std::vector<SPointF> zigzag = {{20, 100}, {60, 20}, {100, 100}, {110, 30}, {150, 100}, {300, 95}, {160, 90}};
    const std::vector<SPointF> repeats = {{20, 20}, {20, 20}, {80, 40}, {80, 40}, {80, 40}, {40, 60}, {200, 60}};
    const float nan = std::nanf("");
    // One point has a bad x and the other a bad y. QPainterPath ignores a lineTo with such a
    // coordinate, so the reference runs (20, 20), (80, 40), (200, 60), and the layer has to match
    // it.
    const std::vector<SPointF> offPlane = {{20, 20}, {nan, 40}, {80, 40}, {40, nan}, {200, 60}};
    const SCase cases[] = {
        {"response_curve", curve, 2.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true},
        {"group_curve_half_alpha", curve, 3.0f, 0x800000FF, CGraphicsPen::LineJoinMiter, true},
        {"sharp_turns_cut", zigzag, 4.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true},
        {"sharp_turns_bevel", zigzag, 4.0f, 0xC0008000, CGraphicsPen::LineJoinBevel, true},
        {"edges_shorter_than_pen", spiral, 5.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true},
        {"repeats_and_turn_back", repeats, 2.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true},
        {"a_point_off_the_plane_left_out", offPlane, 2.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true},
        {"aliased", zigzag, 3.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, false},
        {"bezier_response_curve", curve, 2.0f, kOpaqueRed, CGraphicsPen::LineJoinMiter, true, true},
        {"bezier_loops", spiral, 3.0f, 0x800000FF, CGraphicsPen::LineJoinMiter, true, true},
    };
    for (const SCase& c : cases) {
        CSurface s(320, 120);
        FillSurface(s, kWhite);
        {
            CDC dc(s);
            CGraphics g(&dc);
            g.SetSmoothingMode(c.smooth ? CGraphics::SmoothingModeAntiAlias : CGraphics::SmoothingModeNone);
            CGraphicsPen pen(c.argb, c.width);
            pen.SetLineJoin(c.join);
            const int n = static_cast<int>(c.points.size());
            // The count is cut down to the last complete segment: the spiral's 60 points become 60
            // - 59 % 3 = 58, while the curve's 241 stay.
            ASSERT_TRUE(c.beziers ? g.DrawBeziers(pen, c.points.data(), n - (n - 1) % 3)
                                  : g.DrawLines(pen, c.points.data(), n))
                << c.name;
        }
        s.EndPainting();
        // The reference takes the surface's size and format, so a difference in pixels comes from
        // the drawing and not from how colours are stored.
        QImage want(s.Image().size(), s.Image().format());
        want.fill(Qt::white);
        {
            QPainter p(&want);
            p.setRenderHint(QPainter::Antialiasing, c.smooth);
            QPen pen(QColor((c.argb >> 16) & 0xFF, (c.argb >> 8) & 0xFF, c.argb & 0xFF, c.argb >> 24), c.width);
            // QPen's default square cap would lengthen both ends by half the pen's width.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(c.join == CGraphicsPen::LineJoinBevel ? Qt::BevelJoin : Qt::MiterJoin);
            p.setPen(pen);
            // Bézier segments as the painter strokes a curve cut far finer
            // than any pixel would show.
            const std::vector<SPointF>& v = c.points;
            QPainterPath path(QPointF(v[0].X, v[0].Y));
            for (size_t i = 1; i < v.size(); i += c.beziers ? 3 : 1) {
                if (!c.beziers) {
                    path.lineTo(v[i].X, v[i].Y);
                    continue;
                }
                // This leaves out the same trailing points as the trimmed count above: with 60
                // points, i = 58 would need index 60, so the last segment used ends at index 57.
                if (i + 2 >= v.size())
                    break;
                const SPointF& p0 = v[i - 1];
                for (int k = 1; k <= 64; ++k) {
                    const double t = k / 64.0, u = 1.0 - t;
                    // These are the cubic Bernstein weights, which add up to 1. At k = 64 only the
                    // last is non-zero, so a segment ends on its own end point and the next starts
                    // there without a gap.
                    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
                    path.lineTo(a * p0.X + b * v[i].X + d * v[i + 1].X + e * v[i + 2].X,
                                a * p0.Y + b * v[i].Y + d * v[i + 1].Y + e * v[i + 2].Y);
                }
            }
            // The whole path is one stroke, so a half-transparent pen does not darken where the
            // line crosses itself.
            p.drawPath(path);
        }
        int worst = 0, off = 0, inked = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = s.Image().pixel(x, y), b = want.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                worst = std::max(worst, d);
                // A difference of more than 8 levels counts as off, while the worst one is limited
                // separately, so neither many small errors nor a single large one can pass
                // unnoticed.
                off += d > 8 ? 1 : 0;
                inked += b != qRgb(255, 255, 255) ? 1 : 0;
            }
        // Without this, two blank images would pass the comparison.
        EXPECT_GT(inked, 100) << c.name;
        // Rounding apart: a few levels at the rim, a little more at a few
        // pixels of a curve (it is cut into pieces in its own way).
        EXPECT_LE(worst, 16) << c.name;
        // At most 1% of the reference's inked pixels may be off, rounded down: 1250 inked pixels
        // allow 12.
        EXPECT_LE(off, inked / 100) << c.name;
    }
}
