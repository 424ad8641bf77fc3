/*
 * Makes bitmaps as SBitmapObj records that own a CSurface, and attaches them to CBitmap. Sizes are
 * checked before a record is made, and Attach comes last, so an earlier failure leaves no record
 * behind. Image data goes through BitmapPixels, which makes it opaque, while resource bitmaps hand
 * their surface a function that gives the pixels later. The resource loader is one pointer shared
 * by the whole program.
 */
#include "platform/gdi/Bitmap.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiHandles.h"

namespace {
// Larger requests fail instead of exhausting memory.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// Both limits apply: 8192 x 8192 is exactly kMaxPixels and passes, while 32767 x 2049 keeps to the
// side limit but has 67,139,583 pixels and fails.
constexpr int kMaxSide = 32767;

std::atomic<CBitmap::ResourceLoader> g_loader{nullptr};

bool BitmapSizeAllowed(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}
} // namespace

HBITMAP CBitmap::CreateHandle(int width, int height, bool mono)
{
    if (!BitmapSizeAllowed(width, height))
        return nullptr;
    auto* b = new SBitmapObj;
    b->surface = std::make_unique<CSurface>(width, height);
    // A surface that could not get its memory is told by its size; the record is not attached to
    // anything yet and has to be deleted here.
    if (b->surface->Width() != width || b->surface->Height() != height) {
        delete b;
        return nullptr;
    }
    b->surface->SetMonochrome(mono);
    return b;
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    const bool mono = nPlanes * nBitcount == 1;
    HBITMAP h = CreateHandle(nWidth, nHeight, mono);
    if (!h)
        return FALSE;
    if (lpBits) {
        QImage& img = h->surface->Image();
        const auto* bytes = static_cast<const unsigned char*>(lpBits);
        const int bpp = static_cast<int>(nPlanes * nBitcount);
        if (bpp == 1) {
            // A row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes, as rows are padded to 16
            // bits.
            const int stride = ((nWidth + 15) / 16) * 2;
            for (int y = 0; y < nHeight; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < nWidth; ++x) {
                    // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1.
                    const bool set = bytes[y * stride + x / 8] & (0x80 >> (x % 8));
                    line[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
        } else if (bpp == 32 || bpp == 24) {
            const int bytesPerPixel = bpp / 8;
            // 24-bit rows are padded to an even number of bytes: 3 pixels take 9 and the stride is
            // 10.
            const int stride = bpp == 32 ? nWidth * 4 : ((nWidth * 3 + 1) / 2) * 2;
            for (int y = 0; y < nHeight; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                const unsigned char* src = bytes + static_cast<size_t>(y) * stride;
                for (int x = 0; x < nWidth; ++x) {
                    const unsigned char* p = src + x * bytesPerPixel;
                    // The bytes stand as blue, green, red; a fourth one is ignored, and qRgb sets
                    // full alpha.
                    line[x] = qRgb(p[2], p[1], p[0]);
                }
            }
        }
    }
    return Attach(h);
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* lpBitmap)
{
    if (!lpBitmap)
        return FALSE;
    return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                        lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    // The device context plays no part: the bitmap is a colour one whatever is passed.
    HBITMAP h = CreateHandle(nWidth, nHeight, false);
    return h ? Attach(h) : FALSE;
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull() || !BitmapSizeAllowed(image.width(), image.height()))
        return FALSE;
    auto* b = new SBitmapObj;
    b->surface = std::make_unique<CSurface>(BitmapPixels(image));
    if (b->surface->Width() != image.width() || b->surface->Height() != image.height()) {
        delete b;  // out of memory
        return FALSE;
    }
    return Attach(b);
}

QImage CBitmap::BitmapPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return CSurface::SurfaceForm(image);
    // Format_ARGB32 holds colours not multiplied by alpha, so setting alpha to 0xFF keeps them:
    // 0x80FF0000 becomes 0xFFFF0000, and a clear pixel shows the colour stored in it.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QImage opaque(src.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return opaque;
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(opaque.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            d[x] = s[x] | 0xFF000000u;
    }
    return CSurface::SurfaceForm(opaque);
}

BOOL CBitmap::LoadFromBytes(const void* data, std::size_t size)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return FALSE;
    const QImage img = QImage::fromData(static_cast<const uchar*>(data), static_cast<int>(size));
    // Bytes that cannot be decoded give a null image, which CreateFromImage refuses.
    return CreateFromImage(img);
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Read once, so the test and the call use the same pointer even if SetResourceLoader runs in
    // between.
    ResourceLoader loader = g_loader.load();
    if (!loader)
        return FALSE;
    SPicture picture;
    if (!loader(nIDResource, picture) || !picture.pixels || !BitmapSizeAllowed(picture.width, picture.height))
        return FALSE;
    auto* b = new SBitmapObj;
    // The function is handed over without being called, so the size checked above is what the
    // loader says, not that of decoded pixels.
    b->surface = std::make_unique<CSurface>(picture.width, picture.height, std::move(picture.pixels));
    if (picture.tile)
        b->surface->SetTiles(picture.tileWidth, picture.tileHeight, std::move(picture.tile));
    return Attach(b);
}

void CBitmap::SetResourceLoader(ResourceLoader loader)
{
    g_loader = loader;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObject(m_hObject, static_cast<int>(sizeof(BITMAP)), pBitMap);
}

CSize CBitmap::GetSize() const
{
    CSurface* s = GetSurface();
    return s ? CSize(s->Width(), s->Height()) : CSize();
}

CSurface* CBitmap::GetSurface() const
{
    HBITMAP h = GetHandle();
    return h ? h->surface.get() : nullptr;
}

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap)
{
    // The cast gives null when the handle belongs to an object of another kind.
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

HBITMAP CBitmap::GetHandle() const
{
    return static_cast<HBITMAP>(m_hObject);
}

BOOL DrawBitmapAt(CDC* pDC, CBitmap& bitmap, int x, int y)
{
    if (!pDC || !bitmap.GetSafeHandle())
        return FALSE;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return FALSE;
    CBitmap* old = mem.SelectObject(&bitmap);
    const CSize size = bitmap.GetSize();
    pDC->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // The former bitmap goes back in before mem is destroyed, so the caller's bitmap is not left
    // selected in it.
    mem.SelectObject(old);
    return TRUE;
}
