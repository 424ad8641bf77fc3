#pragma once
#include <cstddef>
#include <functional>

#include <QImage>

#include "platform/gdi/GdiObject.h"

class CDC;
class CSurface;

// A bitmap: its pixels are a surface of their own, which a memory device
// context draws on while the bitmap is selected into it.
class CBitmap : public CGdiObject {
public:
    CBitmap() = default;

    // Colour bitmaps (32 bits) and monochrome ones (1 bit); pBits, when
    // given, holds rows of 32-bit 0x00RRGGBB pixels or of 1-bit pixels padded
    // to 16 bits, as the system lays them out.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(const BITMAP* lpBitmap);
    // A colour bitmap of the size given, black. Zero sizes fail.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight);
    // From PNG or BMP file bytes.
    BOOL LoadFromBytes(const void* data, std::size_t size);
    // The bitmap shares image's pixels (until either side draws) when image
    // is already in the form BitmapPixels gives.
    BOOL CreateFromImage(const QImage& image);
    // The pixels a bitmap made from image holds: RGB32 at 96 dpi, opaque (a
    // bitmap has no alpha: the colours are kept as they are).
    static QImage BitmapPixels(const QImage& image);
    // Bitmap resources: asks the loader the resource layer installed for the
    // picture's size and the way to its pixels, which are made when the
    // bitmap is first drawn or read: a bitmap of a page not yet shown, or of
    // the language not in use, costs no decoding.
    BOOL LoadBitmap(UINT nIDResource);
    struct SPicture {
        int width = 0;
        int height = 0;
        std::function<QImage()> pixels;  // in the form BitmapPixels gives
        // A large picture may also come in tiles of tileWidth x tileHeight
        // pixels (those at the right and bottom edges what is left), numbered
        // row of tiles after row, left to right: tile(k) gives tile k in that
        // form, so that a copy of a part of the picture unpacks only the
        // tiles that part reaches (CSurface::ForEachTile).
        int tileWidth = 0;
        int tileHeight = 0;
        std::function<QImage(int tile)> tile;
    };
    using ResourceLoader = bool (*)(UINT id, SPicture& out);
    static void SetResourceLoader(ResourceLoader loader);

    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetSize() const;
    // The pixels, for the layers above (null when there is no bitmap).
    CSurface* GetSurface() const;

    HBITMAP GetHandle() const;
    operator HBITMAP() const { return GetHandle(); }
    static CBitmap* FromHandle(HBITMAP hBitmap);
    // Records of bitmaps made outside a CBitmap (the caller frees them with
    // DeleteObject or by attaching them).
    static HBITMAP CreateHandle(int width, int height, bool mono);
};

class CDC;
// Copies the whole bitmap to (x, y) of pDC through a compatible memory
// context; FALSE when the bitmap is empty or no context could be made.
BOOL DrawBitmapAt(CDC* pDC, CBitmap& bitmap, int x, int y);
