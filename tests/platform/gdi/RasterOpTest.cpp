/*
 * Checks the pixel results of block transfers and pen lines against the same bitwise formulas
 * worked out in plain C++. Each test draws through a CDC bound to a small CSurface, then reads
 * single pixels or the whole image back from that surface. Sources for the transfers are memory
 * DCs, which need a bitmap selected before anything is drawn into them. Raster operations combine
 * with what is already there, so the surface is refilled wherever an expectation depends on the
 * old colour.
 */
#include <gtest/gtest.h>

#include "GdiTestUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"

namespace {
// In red and in green these two colours pair every source bit with every destination bit: 0xAA
// over 0xC0 contains 0/0, 0/1, 1/0 and 1/1. A wrong truth table therefore shows in at least one
// channel.
const COLORREF kDst = RGB(0xC0, 0x3C, 0x0F);
const COLORREF kSrc = RGB(0xAA, 0x55, 0xF0);

// Applies f to each channel separately. The formulas work on unsigned, so a complement sets the
// high bits too: ~0xAA is 0xFFFFFF55, and the mask brings it back to 0x55.
COLORREF Op(COLORREF s, COLORREF d, unsigned (*f)(unsigned, unsigned))
{
    return RGB(f(GetRValue(s), GetRValue(d)) & 0xFF, f(GetGValue(s), GetGValue(d)) & 0xFF,
               f(GetBValue(s), GetBValue(d)) & 0xFF);
}
} // namespace

TEST(RasterOps, BlockTransferOperationsOnKnownPixels)
{
    struct Case {
        DWORD rop;
        unsigned (*f)(unsigned, unsigned);
        const char* name;
    };
    const Case cases[] = {
        {SRCCOPY, [](unsigned s, unsigned) { return s; }, "SRCCOPY"},
        {SRCAND, [](unsigned s, unsigned d) { return s & d; }, "SRCAND"},
        {SRCPAINT, [](unsigned s, unsigned d) { return s | d; }, "SRCPAINT"},
        {SRCINVERT, [](unsigned s, unsigned d) { return s ^ d; }, "SRCINVERT"},
        {SRCERASE, [](unsigned s, unsigned d) { return s & ~d; }, "SRCERASE"},
        {NOTSRCCOPY, [](unsigned s, unsigned) { return ~s; }, "NOTSRCCOPY"},
        {NOTSRCERASE, [](unsigned s, unsigned d) { return ~(s | d); }, "NOTSRCERASE"},
        {MERGEPAINT, [](unsigned s, unsigned d) { return ~s | d; }, "MERGEPAINT"},
    };
    CSurface target(8, 8);
    CDC dc(target);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 4, 4));
    mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 4, 4, kSrc);
    for (const Case& c : cases) {
        // The previous operation's result must not become the next one's destination.
        FillSurface(target, kDst);
        EXPECT_TRUE(dc.BitBlt(2, 2, 3, 3, &mem, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(Px(target, 2, 2), Op(kSrc, kDst, c.f)) << c.name;
        // The 3x3 block starting at (2, 2) ends at (4, 4), so this is its last pixel, while (5, 5)
        // and (1, 2) lie just outside.
        EXPECT_EQ(Px(target, 4, 4), Op(kSrc, kDst, c.f)) << c.name;
        EXPECT_EQ(Px(target, 5, 5), kDst) << c.name;
        EXPECT_EQ(Px(target, 1, 2), kDst) << c.name;
    }
    FillSurface(target, kDst);
    // Operations that use no source take a null source DC. Inverting 0xC0, 0x3C, 0x0F gives 0x3F,
    // 0xC3, 0xF0.
    dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, DSTINVERT);
    EXPECT_EQ(Px(target, 0, 0), Op(0, kDst, [](unsigned, unsigned d) { return ~d; }));
    dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, BLACKNESS);
    EXPECT_EQ(Px(target, 1, 1), RGB(0, 0, 0));
    dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, WHITENESS);
    EXPECT_EQ(Px(target, 1, 1), RGB(255, 255, 255));
}

TEST(RasterOps, BinaryOperationsOfThePen)
{
    struct Case {
        int rop2;
        unsigned (*f)(unsigned, unsigned);
    };
    const Case cases[] = {
        {R2_COPYPEN, [](unsigned p, unsigned) { return p; }},
        {R2_XORPEN, [](unsigned p, unsigned d) { return p ^ d; }},
        {R2_NOTXORPEN, [](unsigned p, unsigned d) { return ~(p ^ d); }},
        {R2_MASKPEN, [](unsigned p, unsigned d) { return p & d; }},
        {R2_MERGEPEN, [](unsigned p, unsigned d) { return p | d; }},
        {R2_NOT, [](unsigned, unsigned d) { return ~d; }},
        {R2_NOTCOPYPEN, [](unsigned p, unsigned) { return ~p; }},
        {R2_NOP, [](unsigned, unsigned d) { return d; }},
        {R2_BLACK, [](unsigned, unsigned) { return 0u; }},
        {R2_WHITE, [](unsigned, unsigned) { return 0xFFu; }},
    };
    CSurface s(8, 8);
    CDC dc(s);
    CPen pen(PS_SOLID, 1, kSrc);
    dc.SelectObject(&pen);
    // Once on the open surface, once under a clip of two rectangles (lines
    // take another way there).
    for (int complexClip = 0; complexClip < 2; ++complexClip) {
        // Cutting out the bottom right corner leaves an L-shaped region. The line at y = 1 stays
        // clear of the cut, so both passes expect the same pixels.
        if (complexClip)
            dc.ExcludeClipRect(6, 6, 8, 8);
        for (const Case& c : cases) {
            FillSurface(s, kDst);
            dc.SetROP2(c.rop2);
            dc.MoveTo(1, 1);
            dc.LineTo(4, 1);
            EXPECT_EQ(Px(s, 2, 1), Op(kSrc, kDst, c.f)) << c.rop2 << " clip " << complexClip;
            // LineTo leaves out its end point: the line from 1 to 4 covers x = 1, 2 and 3.
            EXPECT_EQ(Px(s, 4, 1), kDst) << c.rop2;
        }
    }
    dc.SelectClipRgn(nullptr);
    // A rectangle with the XOR pen twice leaves nothing behind.
    FillSurface(s, kDst);
    // A deep copy, so that later drawing cannot change the snapshot.
    const QImage before = s.Image().copy();
    dc.SetROP2(R2_XORPEN);
    // Without a fill, only the outline is combined with the surface.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(1, 1, 7, 6);
    // Shows that the first rectangle drew something; otherwise the comparison after the second
    // would pass with no drawing at all. In red, 0xC0 ^ 0xAA is 0x6A, and 0x6A ^ 0xAA is 0xC0
    // again.
    EXPECT_NE(s.Image(), before);
    dc.Rectangle(1, 1, 7, 6);
    EXPECT_EQ(s.Image(), before);
}

TEST(RasterOps, TransparentDrawingThroughAMonochromeMask)
{
    // A 4x4 image: red key colour with a blue 2x2 centre.
    const COLORREF key = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0);
    CSurface target(4, 4);
    CDC screen(target);
    CDC img, mask;
    img.CreateCompatibleDC(&screen);
    mask.CreateCompatibleDC(&screen);
    CBitmap imgBmp, maskBmp;
    ASSERT_TRUE(imgBmp.CreateCompatibleBitmap(&screen, 4, 4));
    ASSERT_TRUE(maskBmp.CreateBitmap(4, 4, 1, 1, nullptr));
    img.SelectObject(&imgBmp);
    mask.SelectObject(&maskBmp);
    img.FillSolidRect(0, 0, 4, 4, key);
    img.FillSolidRect(1, 1, 2, 2, blue);

    // Colour to monochrome: the source's background colour becomes white.
    img.SetBkColor(key);
    // This fills the whole mask, which was created without initial bits.
    mask.BitBlt(0, 0, 4, 4, &img, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mask.GetPixel(1, 1), RGB(0, 0, 0));

    // Key pixels of the image to black: AND with the inverted mask.
    img.SetBkColor(RGB(0, 0, 0));
    // From monochrome to colour, black mask pixels take the destination's text colour and white
    // ones its background colour. White text keeps the blue centre, and the black background
    // clears the red key.
    img.SetTextColor(RGB(255, 255, 255));
    img.BitBlt(0, 0, 4, 4, &mask, 0, 0, SRCAND);
    EXPECT_EQ(img.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(img.GetPixel(1, 1), blue);

    // Mask onto the screen (white keeps, black clears), then OR the image.
    FillSurface(target, green);
    // The colours are the reverse of those for the image, since here the surroundings must survive
    // and the centre must be cleared.
    screen.SetBkColor(RGB(255, 255, 255));
    screen.SetTextColor(RGB(0, 0, 0));
    screen.BitBlt(0, 0, 4, 4, &mask, 0, 0, SRCAND);
    // The centre has to be black by now: OR over the green would give RGB(0, 128, 255), not blue.
    // Outside it the image is black, which leaves the green as it was.
    screen.BitBlt(0, 0, 4, 4, &img, 0, 0, SRCPAINT);
    EXPECT_EQ(Px(target, 0, 0), green);
    EXPECT_EQ(Px(target, 3, 3), green);
    EXPECT_EQ(Px(target, 1, 1), blue);
    EXPECT_EQ(Px(target, 2, 2), blue);
}

TEST(RasterOps, StretchDoublesPixelsAndMirrors)
{
    CSurface target(8, 4);
    CDC dc(target);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 2, 1));
    mem.SelectObject(&bmp);
    mem.SetPixel(0, 0, RGB(255, 0, 0));
    mem.SetPixel(1, 0, RGB(0, 0, 255));
    // This mode does not blend neighbouring pixels, so exact colours can be expected.
    dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(dc.StretchBlt(0, 0, 4, 2, &mem, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(Px(target, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Px(target, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(Px(target, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(target, 3, 1), RGB(0, 0, 255));
    // Just right of the stretched block; nothing has filled the target, so this relies on a new
    // surface being black.
    EXPECT_EQ(Px(target, 4, 0), RGB(0, 0, 0));
    // A negative destination width mirrors.
    ASSERT_TRUE(dc.StretchBlt(7, 2, -2, 1, &mem, 0, 0, 2, 1, SRCCOPY));
    // From x = 7 with width -2 the block covers columns 5 and 6, with the source's first pixel on
    // the right.
    EXPECT_EQ(Px(target, 5, 2), RGB(0, 0, 255));
    EXPECT_EQ(Px(target, 6, 2), RGB(255, 0, 0));
}

TEST(RasterOps, CopyWithinOneSurfaceOverlapping)
{
    CSurface s(10, 1);
    CDC dc(s);
    for (int x = 0; x < 10; ++x)
        dc.SetPixel(x, 0, RGB(x * 10, 0, 0));
    // Source columns 0 to 5 overlap destination columns 2 to 7. A plain left to right copy would
    // overwrite column 2 with 0 before reading it, and column 4 would get 0 instead of 20.
    dc.BitBlt(2, 0, 6, 1, &dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(Px(s, x, 0), RGB((x - 2) * 10, 0, 0)) << x;
}
