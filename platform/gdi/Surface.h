#pragma once
// The pixels device contexts draw on: an RGB32 image with its one painter,
// or, for printing, an outside paint device. Qt refuses a second painter on an
// image, so every device context over a surface borrows this painter and
// re-applies its own origin, clip and objects when it takes its turn.
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/base/Rect.h"

class CSurface {
public:
    // A 96-dpi RGB32 image of the given size, black. Its pixels are made
    // when they are first read or drawn on, so a window or bitmap nobody
    // draws in costs no memory.
    CSurface(int width, int height);
    // A surface over image's pixels in RGB32 at 96 dpi. An image already in
    // that form (SurfaceForm) is shared, not copied: whichever side draws
    // first copies it.
    explicit CSurface(const QImage& image);
    static QImage SurfaceForm(const QImage& image);
    // A surface of the given size whose pixels load gives when they are first
    // read or drawn on (in SurfaceForm; black when it gives no image of that
    // size), so that a picture nobody draws is never decoded.
    CSurface(int width, int height, std::function<QImage()> load);
    // For such a surface: the same pixels also in tiles of tileWidth x
    // tileHeight (the last of a row or column what is left), numbered row of
    // tiles after row, left to right; tile(k) gives tile k in SurfaceForm.
    // Until a drawing needs the whole image, a plain copy out of the surface
    // unpacks only the tiles it reaches (ForEachTile).
    void SetTiles(int tileWidth, int tileHeight, std::function<QImage(int tile)> tile);
    // Whether the pixels are still held in tiles: no whole image made yet.
    bool HasTiles() const { return m_tileWidth > 0 && m_pending; }
    // Hands draw, one at a time, the tiles that reach (surface coordinates)
    // meets, each with the surface point of its top left pixel. A tile is
    // kept from its second drawing on: a picture drawn once, as a page's
    // background is drawn whole into the window's own pixels when the page
    // first shows, holds nothing unpacked, while the parts drawn again,
    // under the controls that change, are unpacked once. False when the
    // surface is not held in tiles, or no longer: a tile that does not
    // unpack gives them all up, after draw may have had the tiles before it,
    // so only a plain copy, which the whole image then draws again, may use
    // it.
    bool ForEachTile(const QRegion& reach, const std::function<void(const QImage& tile, const QPoint& at)>& draw);
    // An outside device (printer, PDF writer) that lives longer than the
    // surface; it has no pixels to read back.
    CSurface(QPaintDevice* device, int width, int height, int dpiX, int dpiY);
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    CRect Bounds() const { return CRect(0, 0, m_width, m_height); }
    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }

    // Pixels; only an image surface has them.
    bool HasImage() const { return m_device == nullptr; }
    QImage& Image()
    {
        TakePending();
        return m_image;
    }
    const QImage& Image() const
    {
        TakePending();
        return m_image;
    }

    // One-bit-per-pixel bitmaps keep black and white only.
    bool IsMonochrome() const { return m_mono; }
    void SetMonochrome(bool mono) { m_mono = mono; }
    // A printer surface (device capabilities and printing DCs).
    bool IsPrinter() const { return m_printer; }
    void SetPrinter(bool printer) { m_printer = printer; }
    // A printer's resolution and its paper: size and where the printable
    // page (0,0) lies on it, in device dots. Without paper, the page is it.
    void SetDpi(int dpiX, int dpiY)
    {
        m_dpiX = dpiX > 0 ? dpiX : 96;
        m_dpiY = dpiY > 0 ? dpiY : 96;
    }
    void SetPaper(const CRect& paper) { m_paper = paper; }
    CRect Paper() const { return m_paper.IsRectEmpty() ? Bounds() : m_paper; }

    // The surface's painter, begun on first use, aliased with no transform.
    // Beginning it gives the surface pixels of its own, so writing straight
    // into the image (beside the painter) is safe only once it has begun.
    QPainter& Painter();
    bool IsPainting() const { return m_painter && m_painter->isActive(); }
    // Ends the painter, for example before the image is copied, scaled or
    // handed elsewhere; the next drawing begins it again.
    void EndPainting();
    // Before a drawing that writes every pixel of covered (surface
    // coordinates; a copy, not a blend): a surface still without pixels gets
    // them there uncleared and black around, which is what it would read
    // back after the drawing anyway, without clearing what is overwritten.
    void PrepareCover(const QRect& covered);
    bool IsBlank() const { return m_blank; }
    // New size; keeps the pixels that still fit, the rest black (a surface
    // still without pixels stays so).
    void Resize(int width, int height);

    // The device context whose state the painter holds. Someone else who
    // changes the painter (the anti-aliased layer) calls ForgetPainterState.
    const void* StateOwner() const { return m_stateOwner; }
    unsigned long long StateVersion() const { return m_stateVersion; }
    void SetStateOwner(const void* owner, unsigned long long version)
    {
        m_stateOwner = owner;
        m_stateVersion = version;
    }
    void ForgetPainterState() { m_stateOwner = nullptr; }

    // Bounding rectangle of everything drawn since the last TakeDirty.
    void AddDirty(const CRect& r);
    CRect Dirty() const { return m_dirty; }
    CRect TakeDirty();

private:
    void InitImage(int width, int height);
    static QImage BlackImage(int width, int height);
    void TakePending() const
    {
        if (m_pending || m_blank)
            LoadPending();
    }
    void LoadPending() const;
    void DropTiles() const;

    mutable QImage m_image;
    mutable std::function<QImage()> m_pending;
    // Held in tiles (SetTiles): the tiles kept, and which were drawn once.
    mutable int m_tileWidth = 0;
    mutable int m_tileHeight = 0;
    mutable std::function<QImage(int)> m_tile;
    mutable std::vector<QImage> m_tiles;
    mutable std::vector<bool> m_tileDrawn;
    // Black pixels not made yet.
    mutable bool m_blank = false;
    QPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    // Changed by a late black image only when its pixels could not be had.
    mutable int m_width = 0;
    mutable int m_height = 0;
    int m_dpiX = 96;
    int m_dpiY = 96;
    bool m_mono = false;
    bool m_printer = false;
    const void* m_stateOwner = nullptr;
    unsigned long long m_stateVersion = 0;
    CRect m_dirty;
    CRect m_paper;
};
