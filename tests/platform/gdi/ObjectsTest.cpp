#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>

#include "GdiTestUtil.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDCHost.h"

TEST(Objects, SelectReturnsThePreviousObject)
{
    CSurface s(10, 10);
    CDC dc(s);
    CPen a(PS_SOLID, 1, RGB(1, 1, 1)), b(PS_DASH, 1, RGB(2, 2, 2));
    CPen* stock = dc.SelectObject(&a);
    ASSERT_NE(stock, nullptr);
    LOGPEN lp{};
    stock->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0)); // the default black pen
    EXPECT_EQ(dc.SelectObject(&b), &a);
    EXPECT_EQ(dc.SelectObject(stock), &b);
    EXPECT_EQ(dc.GetCurrentPen(), stock);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(oldBrush, nullptr);
    EXPECT_EQ(dc.SelectObject(oldBrush), CGdiObject::FromHandle(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(dc.GetCurrentBrush(), oldBrush);
}

TEST(Objects, PatternBrushTilesABitmap)
{
    CBitmap tile;
    const BYTE bits[] = {0x80, 0, 0x40, 0}; // 2x2 monochrome: set on the diagonal
    ASSERT_TRUE(tile.CreateBitmap(2, 2, 1, 1, bits));
    CBrush pattern(&tile);
    CSurface s(4, 4);
    CDC dc(s);
    dc.SetTextColor(RGB(255, 0, 0)); // black pixels of the pattern
    dc.SetBkColor(RGB(0, 0, 255));   // white pixels
    CRect r(0, 0, 4, 4);
    dc.FillRect(&r, &pattern);
    EXPECT_EQ(Px(s, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(s, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(Px(s, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(Px(s, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(Px(s, 3, 2), RGB(255, 0, 0));
}

TEST(Objects, AnObjectDeletedWhileSelectedStaysUsableUntilDeselected)
{
    CSurface s(10, 10);
    FillSurface(s, RGB(255, 255, 255));
    CDC dc(s);
    CPen* stock = nullptr;
    {
        CBrush red(RGB(255, 0, 0));
        dc.SelectObject(&red);
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        stock = dc.SelectObject(&blue);
        // Both wrappers die here with their objects still selected.
    }
    dc.Rectangle(0, 0, 5, 5);
    EXPECT_EQ(Px(s, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(s, 2, 2), RGB(255, 0, 0));
    // Deselecting frees the pen; a deleted object is not handed back.
    EXPECT_EQ(dc.SelectObject(stock), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), stock);
    EXPECT_EQ(dc.SelectStockObject(WHITE_BRUSH), nullptr);
}

TEST(Objects, BitmapSitsInOneMemoryContextAtATime)
{
    CSurface s(10, 10);
    CDC screen(s);
    CDC m1, m2;
    m1.CreateCompatibleDC(&screen);
    m2.CreateCompatibleDC(&screen);
    EXPECT_EQ(m1.GetCurrentBitmap()->GetSize(), CSize(1, 1)); // the default bitmap
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 7, 5));
    CBitmap* old = m1.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(m2.SelectObject(&bmp), nullptr);
    EXPECT_EQ(screen.SelectObject(&bmp), nullptr); // not a memory context
    m1.SelectObject(old);
    EXPECT_NE(m2.SelectObject(&bmp), nullptr);
    BITMAP info{};
    ASSERT_GT(bmp.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 32);
    BITMAP viaHandle{};
    EXPECT_EQ(GetObject(bmp.GetHandle(), sizeof(BITMAP), &viaHandle), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(viaHandle.bmWidth, 7);
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(9, 2, 1, 1, nullptr));
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 2);
    CRect box;
    m2.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 7, 5));
}

TEST(Objects, BitmapsFromFileBytes)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    img.setPixel(2, 1, qRgb(200, 100, 50));
    for (const char* format : {"PNG", "BMP"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, format));
        CBitmap bmp;
        ASSERT_TRUE(bmp.LoadFromBytes(bytes.constData(), static_cast<size_t>(bytes.size()))) << format;
        EXPECT_EQ(bmp.GetSize(), CSize(3, 2)) << format;
        CSurface s(3, 2);
        CDC screen(s);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        mem.SelectObject(&bmp);
        EXPECT_EQ(mem.GetPixel(2, 1), RGB(200, 100, 50)) << format;
        EXPECT_EQ(mem.GetPixel(0, 0), RGB(10, 20, 30)) << format;
    }
    CBitmap bad;
    const char junk[] = "not an image at all";
    EXPECT_FALSE(bad.LoadFromBytes(junk, sizeof(junk)));
    EXPECT_FALSE(bad.LoadFromBytes(nullptr, 0));
    EXPECT_FALSE(bad.CreateCompatibleBitmap(nullptr, 0, 10));
    EXPECT_FALSE(bad.CreateCompatibleBitmap(nullptr, 100000, 100000));
    EXPECT_FALSE(bad.LoadBitmap(123)); // no resource loader installed
    EXPECT_EQ(bad.GetSafeHandle(), nullptr);
}

// Bitmaps made from one picture in the bitmap form share its pixels; the
// first drawing on one of them, by the painter or by the direct line path,
// copies them, so the picture and the other bitmap stay as they were. A
// translucent picture's bitmap is opaque with its colours kept.
TEST(Objects, BitmapsShareAPictureUntilDrawnOn)
{
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    const QImage pixels = CBitmap::BitmapPixels(picture);
    EXPECT_EQ(CBitmap::BitmapPixels(pixels).constBits(), pixels.constBits());
    CSurface s(8, 6);
    CDC screen(s);
    const auto drawers = {+[](CDC& dc) { dc.FillSolidRect(0, 0, 4, 4, kRed); },
                          +[](CDC& dc) {
                              CPen pen(PS_SOLID, 1, kBlue);
                              CPen* old = dc.SelectObject(&pen);
                              dc.MoveTo(0, 1);
                              dc.LineTo(7, 1);
                              dc.SelectObject(old);
                          }};
    for (void (*draw)(CDC&) : drawers) {
        CBitmap a, b;
        ASSERT_TRUE(a.CreateFromImage(pixels));
        ASSERT_TRUE(b.CreateFromImage(pixels));
        EXPECT_EQ(a.GetSurface()->Image().constBits(), b.GetSurface()->Image().constBits());
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap* old = mem.SelectObject(&a);
        draw(mem);
        EXPECT_NE(mem.GetPixel(1, 1), RGB(10, 20, 30));
        mem.SelectObject(&b);
        EXPECT_EQ(mem.GetPixel(1, 1), RGB(10, 20, 30));
        mem.SelectObject(old);
        EXPECT_EQ(pixels.pixel(1, 1), qRgb(10, 20, 30));
    }
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(200, 100, 50, 0));
    translucent.setPixel(1, 0, qRgba(1, 2, 3, 128));
    const QImage opaque = CBitmap::BitmapPixels(translucent);
    EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(200, 100, 50));
    EXPECT_EQ(opaque.pixel(1, 0), qRgb(1, 2, 3));
}

// A bitmap resource's pixels are made when the bitmap is first drawn or read,
// once; its size is known before. A loader whose picture has another size
// than it said gives a black bitmap of the size it said.
TEST(Objects, PicturesAreMadeWhenFirstDrawn)
{
    int made = 0;
    CBitmap::SetResourceLoader(+[](UINT id, CBitmap::SPicture& out) {
        out.width = 4;
        out.height = 3;
        out.pixels = [id] {
            QImage red(id == 1 ? 4 : 5, 3, QImage::Format_RGB32);
            red.fill(qRgb(255, 0, 0));
            return red;
        };
        return id == 1 || id == 2;
    });
    CBitmap bmp, wrong;
    ASSERT_TRUE(bmp.LoadBitmap(1));
    ASSERT_TRUE(wrong.LoadBitmap(2));
    EXPECT_FALSE(CBitmap().LoadBitmap(3));
    CBitmap::SetResourceLoader(nullptr);
    EXPECT_EQ(bmp.GetSize(), CSize(4, 3));
    CSurface counted(2, 2, [&made] {
        ++made;
        return QImage();
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Px(counted, 1, 1), kBlack);
    counted.Painter();
    EXPECT_EQ(made, 1);
    CSurface s(4, 3);
    CDC screen(s);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&bmp);
    EXPECT_EQ(mem.GetPixel(3, 2), kRed);
    mem.SelectObject(&wrong);
    EXPECT_EQ(wrong.GetSize(), CSize(4, 3));
    EXPECT_EQ(mem.GetPixel(3, 2), kBlack);
    mem.SelectObject(old);
}

// A surface gets its pixels when they are first read or drawn on. Never
// drawn, it reads back black, byte for byte what a surface cleared at once
// holds, also after a resize or through a bitmap copied from; a resize of a
// drawn surface keeps what fits and makes the rest black.
TEST(Objects, SurfacesNeverDrawnReadBackBlack)
{
    auto cleared = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(0xFF000000u);
        return image;
    };
    auto sameBytes = [](const QImage& a, const QImage& b) {
        return a.format() == b.format() && a.size() == b.size() && a.dotsPerMeterX() == 3780 &&
               a.dotsPerMeterY() == 3780 &&
               std::equal(a.constBits(), a.constBits() + a.sizeInBytes(), b.constBits(), b.constBits() + b.sizeInBytes());
    };
    struct SCase {
        const char* name;
        int w, h, resizeW, resizeH;
    } cases[] = {{"as made", 7, 5, 0, 0}, {"grown", 7, 5, 12, 9}, {"shrunk", 7, 5, 3, 2}, {"empty size", 0, -3, 0, 0}};
    for (const SCase& c : cases) {
        CSurface s(c.w, c.h);
        if (c.resizeW)
            s.Resize(c.resizeW, c.resizeH);
        const int w = std::max(c.resizeW ? c.resizeW : c.w, 1), h = std::max(c.resizeW ? c.resizeH : c.h, 1);
        EXPECT_EQ(s.Bounds(), CRect(0, 0, w, h)) << c.name;
        EXPECT_TRUE(sameBytes(s.Image(), cleared(w, h))) << c.name;
    }

    CBitmap never;
    ASSERT_TRUE(never.CreateCompatibleBitmap(nullptr, 6, 4));
    CSurface screen(6, 4);
    CDC dc(screen);
    dc.FillSolidRect(0, 0, 6, 4, kRed);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&never);
    dc.BitBlt(1, 1, 6, 4, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    EXPECT_EQ(Px(screen, 0, 0), kRed);
    EXPECT_EQ(Px(screen, 1, 1), kBlack);
    EXPECT_EQ(Px(screen, 5, 3), kBlack);

    // Copies onto surfaces without pixels yet: the part copied and the
    // black around it, byte for byte as on a surface cleared before.
    struct SCopy {
        const char* name;
        QRect to;         // device rectangle of the copy
        QRect clip;       // the target's clip; empty for none
        CPoint origin;    // the target's origin on its surface
    } copies[] = {
        {"whole surface", QRect(0, 0, 9, 7), QRect(), CPoint()},
        {"inside", QRect(2, 1, 4, 3), QRect(), CPoint()},
        {"over the edges", QRect(-2, 4, 20, 5), QRect(), CPoint()},
        {"clipped inside", QRect(0, 0, 9, 7), QRect(1, 1, 3, 3), CPoint()},
        {"moved origin", QRect(0, 0, 5, 5), QRect(0, 0, 5, 5), CPoint(3, 2)},
        {"source smaller than asked", QRect(0, 0, 9, 7), QRect(), CPoint()},
    };
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(nullptr, 20, 7));
    CDC pictureDC;
    pictureDC.CreateCompatibleDC(nullptr);
    CBitmap* oldPicture = pictureDC.SelectObject(&picture);
    for (int x = 0; x < 20; ++x)
        pictureDC.FillSolidRect(x, 0, 1, 7, RGB(10 * x, 255 - 10 * x, 77));
    // The same places take a solid fill too: the fill and the black around
    // it, as on a surface cleared before.
    auto drawOnto = [](const SCopy& c, bool clearFirst, const std::function<void(CDC&)>& draw) {
        CSurface target(9, 7);
        if (clearFirst)
            target.Image();
        const QRegion clip(c.clip);
        CDC dc(target, c.origin, c.clip.isEmpty() ? nullptr : &clip);
        draw(dc);
        target.EndPainting();
        return target.Image().copy();
    };
    for (const SCopy& c : copies) {
        const bool short_ = std::string(c.name) == "source smaller than asked";
        const std::function<void(CDC&)> copy = [&](CDC& dc) {
            dc.BitBlt(c.to.x(), c.to.y(), c.to.width(), c.to.height(), &pictureDC, short_ ? 16 : 0, 0, SRCCOPY);
        };
        const std::function<void(CDC&)> fill = [&](CDC& dc) {
            dc.FillSolidRect(c.to.x(), c.to.y(), c.to.width(), c.to.height(), RGB(30, 140, 250));
        };
        for (const auto& [what, draw] : {std::pair{"copied", copy}, std::pair{"filled", fill}}) {
            const QImage onBlank = drawOnto(c, false, draw);
            EXPECT_TRUE(sameBytes(onBlank, drawOnto(c, true, draw))) << c.name << ", " << what;
            EXPECT_FALSE(sameBytes(onBlank, cleared(9, 7))) << c.name << ": nothing was " << what;
        }
    }
    pictureDC.SelectObject(oldPicture);

    screen.Resize(8, 2);
    EXPECT_EQ(Px(screen, 0, 0), kRed);
    EXPECT_EQ(Px(screen, 5, 1), kBlack);
    EXPECT_EQ(Px(screen, 7, 0), kBlack);
    EXPECT_EQ(Px(screen, 7, 1), kBlack);
}

TEST(Objects, RegionsCombine)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(12, 12));
    EXPECT_FALSE(c.PtInRegion(12, 2));
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(c.PtInRegion(7, 7));
    EXPECT_EQ(c.CombineRgn(&a, &a, RGN_XOR), NULLREGION);
    CRgn round, poly;
    round.CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_TRUE(round.PtInRegion(10, 10));
    const POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
    poly.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(poly.PtInRegion(3, 3));
    EXPECT_FALSE(poly.PtInRegion(15, 15));
}

TEST(Objects, SystemColoursAndMetricsAreTheClassicOnes)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_3DHILIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(64, 64, 64));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
    EXPECT_NE(GetSysColorBrush(COLOR_BTNFACE), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE))); // system brushes stay
    CSurface s(4, 4);
    CDC dc(s);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
}

namespace {
// A window layer stand-in: every window is a 20x20 area at (5, 5).
class FakeHost : public CWindowDCHost {
public:
    explicit FakeHost(CSurface& s) : m_surface(s) {}
    BOOL Acquire(CWnd*, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) override
    {
        ++acquired;
        const QRegion vis(QRect(0, 0, 20, 20));
        dc.CreateSurfaceDC(m_surface, CPoint(5, 5), &vis);
        if (kind == EWindowDCKind::Paint && ps) {
            ps->rcPaint = RECT{0, 0, 20, 20};
            ps->fErase = TRUE;
        }
        return TRUE;
    }
    void Release(CWnd*, EWindowDCKind, CDC&, PAINTSTRUCT*) override { ++released; }
    int acquired = 0;
    int released = 0;

private:
    CSurface& m_surface;
};
} // namespace

TEST(Objects, WindowContextsComeFromTheInstalledHost)
{
    CSurface s(40, 40);
    FillSurface(s, RGB(255, 255, 255));
    {
        CClientDC none(nullptr); // no host: an empty context that draws nothing
        EXPECT_EQ(none.m_hDC, nullptr);
        none.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
    }
    FakeHost host(s);
    SetWindowDCHost(&host);
    {
        CClientDC dc(nullptr);
        dc.FillSolidRect(0, 0, 100, 100, RGB(255, 0, 0));
    }
    {
        CPaintDC dc(nullptr);
        EXPECT_EQ(dc.m_ps.hdc, dc.m_hDC);
        EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(0, 0, 20, 20));
    }
    SetWindowDCHost(nullptr);
    EXPECT_EQ(host.acquired, 2);
    EXPECT_EQ(host.released, 2);
    EXPECT_EQ(Px(s, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(Px(s, 24, 24), RGB(255, 0, 0));
    EXPECT_EQ(Px(s, 25, 25), RGB(255, 255, 255));
    EXPECT_EQ(Px(s, 4, 4), RGB(255, 255, 255));
}

TEST(Objects, FromHandleGivesTheOwnerOrALastingStandIn)
{
    CSurface s(4, 4);
    CDC dc(s);
    EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HDC h = mem.Detach();
    CDC* standIn = CDC::FromHandle(h);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->GetSafeHdc(), h);
    EXPECT_EQ(CDC::FromHandle(h), standIn);
    CDC owner;
    owner.Attach(h); // frees the handle when it goes
    EXPECT_EQ(CDC::FromHandle(h), &owner);
}

namespace {

// A picture whose every pixel differs from its neighbours.
QImage PatternPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + x * 3) & 0xFF, (x ^ y) & 0xFF));
    return CSurface::SurfaceForm(image);
}

// Tile k of picture, tiles of tw x th numbered row by row.
QImage TileOf(const QImage& picture, int tw, int th, int k)
{
    const int columns = (picture.width() + tw - 1) / tw;
    const int x = k % columns * tw, y = k / columns * th;
    const QRect part(x, y, std::min(tw, picture.width() - x), std::min(th, picture.height() - y));
    return CSurface::SurfaceForm(picture.copy(part));
}

}  // namespace

// A picture that comes in tiles copies to exactly the pixels its whole image
// copies, whatever part of it is copied, past its edges, through clips of
// one or several rectangles or none, and with raster operations other than
// a plain copy; a plain copy never makes the whole image.
TEST(Objects, TiledPicturesCopyAsTheirWholeImage)
{
    static int wholeMade = 0;
    CBitmap::SetResourceLoader(+[](UINT, CBitmap::SPicture& out) {
        out.width = 150;
        out.height = 100;
        out.pixels = [] {
            ++wholeMade;
            return PatternPicture(150, 100);
        };
        out.tileWidth = 64;
        out.tileHeight = 32;
        out.tile = [](int k) { return TileOf(PatternPicture(150, 100), 64, 32, k); };
        return true;
    });
    struct SCase {
        const char* name;
        int x, y, w, h, xSrc, ySrc;
        std::vector<CRect> clip;  // none: no clip
        DWORD rop;
        bool whole;  // the whole image is made
    } cases[] = {
        {"whole", 0, 0, 150, 100, 0, 0, {}, SRCCOPY, false},
        {"a part, elsewhere", 20, 30, 70, 40, 60, 33, {}, SRCCOPY, false},
        {"past the edges", -10, 5, 200, 120, 40, -8, {}, SRCCOPY, false},
        {"one clip rectangle", 0, 0, 150, 100, 0, 0, {CRect(65, 31, 130, 97)}, SRCCOPY, false},
        {"two clip rectangles", 0, 0, 150, 100, 0, 0, {CRect(3, 2, 20, 9), CRect(100, 70, 149, 99)}, SRCCOPY, false},
        {"clipped away", 0, 0, 150, 100, 0, 0, {CRect(170, 0, 180, 10)}, SRCCOPY, false},
        {"inverted", 10, 10, 120, 80, 5, 5, {CRect(0, 0, 60, 60), CRect(80, 70, 140, 100)}, SRCINVERT, true},
    };
    const QImage picture = PatternPicture(150, 100);
    for (const SCase& c : cases) {
        wholeMade = 0;
        CBitmap tiled, plain;
        ASSERT_TRUE(tiled.LoadBitmap(1));
        ASSERT_TRUE(plain.CreateFromImage(picture));
        QImage results[2];
        for (int i = 0; i < 2; ++i) {
            CSurface target(160, 110);
            FillSurface(target, RGB(9, 80, 200));
            CDC dc(target);
            if (!c.clip.empty()) {
                CRgn rgn;
                rgn.CreateRectRgnIndirect(&c.clip[0]);
                for (std::size_t r = 1; r < c.clip.size(); ++r) {
                    CRgn more;
                    more.CreateRectRgnIndirect(&c.clip[r]);
                    rgn.CombineRgn(&rgn, &more, RGN_OR);
                }
                dc.SelectClipRgn(&rgn);
            }
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            CBitmap* old = mem.SelectObject(i == 0 ? &tiled : &plain);
            EXPECT_TRUE(dc.BitBlt(c.x, c.y, c.w, c.h, &mem, c.xSrc, c.ySrc, c.rop)) << c.name;
            mem.SelectObject(old);
            results[i] = target.Image().copy();
        }
        EXPECT_TRUE(results[0] == results[1]) << c.name;
        EXPECT_EQ(wholeMade, c.whole ? 1 : 0) << c.name;
    }
    CBitmap::SetResourceLoader(nullptr);
}

// A tile is unpacked for each of its first two drawings and kept from the
// second on; only the tiles a drawing reaches are unpacked. A tile that does
// not come whole gives up the tiles, and the whole image serves from then on,
// as it does once anything asks for the whole image.
TEST(Objects, TilesAreKeptFromTheirSecondDrawing)
{
    const QImage picture = PatternPicture(150, 100);
    std::vector<int> unpacked(12, 0);  // 3 columns, 4 rows
    int wholeMade = 0;
    bool broken = false;
    auto tiled = [&] {
        auto s = std::make_unique<CSurface>(150, 100, [&] {
            ++wholeMade;
            return picture;
        });
        s->SetTiles(64, 32, [&](int k) {
            ++unpacked[static_cast<std::size_t>(k)];
            return broken && k == 4 ? QImage(3, 3, QImage::Format_RGB32) : TileOf(picture, 64, 32, k);
        });
        return s;
    };
    std::unique_ptr<CSurface> s = tiled();
    ASSERT_TRUE(s->HasTiles());
    // Tiles 0 and 4 (columns 0-63 and 64-127, rows 0-31 and 32-63).
    const QRegion reach = QRegion(QRect(10, 5, 20, 10)) + QRegion(QRect(70, 40, 30, 10));
    std::vector<QPoint> handed;
    auto draw = [&](const QImage& tile, const QPoint& at) {
        EXPECT_TRUE(tile == picture.copy(QRect(at, tile.size()))) << at.x() << "," << at.y();
        handed.push_back(at);
    };
    for (int drawing = 1; drawing <= 3; ++drawing) {
        handed.clear();
        EXPECT_TRUE(s->ForEachTile(reach, draw));
        EXPECT_EQ(handed, (std::vector<QPoint>{QPoint(0, 0), QPoint(64, 32)})) << drawing;
        const int n = std::min(drawing, 2);
        EXPECT_EQ(unpacked, (std::vector<int>{n, 0, 0, 0, n, 0, 0, 0, 0, 0, 0, 0})) << drawing;
    }
    handed.clear();
    EXPECT_TRUE(s->ForEachTile(QRegion(QRect(200, 0, 5, 5)), draw));
    EXPECT_TRUE(handed.empty());
    // The corner tile is what is left of the picture: 22 x 4.
    EXPECT_TRUE(s->ForEachTile(QRegion(QRect(149, 99, 1, 1)), draw));
    EXPECT_EQ(handed, (std::vector<QPoint>{QPoint(128, 96)}));
    EXPECT_EQ(wholeMade, 0);
    EXPECT_TRUE(s->Image() == picture);
    EXPECT_EQ(wholeMade, 1);
    EXPECT_FALSE(s->HasTiles());
    EXPECT_FALSE(s->ForEachTile(reach, draw));

    broken = true;
    std::fill(unpacked.begin(), unpacked.end(), 0);
    wholeMade = 0;
    s = tiled();
    EXPECT_FALSE(s->ForEachTile(reach, draw));
    EXPECT_FALSE(s->HasTiles());
    EXPECT_TRUE(s->Image() == picture);
    EXPECT_EQ(wholeMade, 1);
}
