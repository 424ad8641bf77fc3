/*
 * Keeps the pixels behind device contexts and puts off making them as long as possible. An image
 * surface starts blank, with a pending loader, or with a ready image; Image and Painter first call
 * TakePending, which turns the first two states into a real m_image. ForEachTile and PrepareCover
 * are the shortcuts around that step: one copies from unpacked tiles, the other makes an image
 * without clearing what is about to be overwritten. A device surface has no image, and its painter
 * works on the outside device.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>

namespace {
// 96 dpi in dots per metre, so that Qt and the layer agree on the image.
constexpr int kDotsPerMetre96 = 3780;
}

CSurface::CSurface(int width, int height)
    : m_blank(true), m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
}

CSurface::CSurface(const QImage& image)
{
    m_image = SurfaceForm(image);
    // A null source converts to a null image, so one black pixel stands in and the size is never
    // zero.
    if (m_image.isNull())
        InitImage(1, 1);
    m_width = m_image.width();
    m_height = m_image.height();
}

QImage CSurface::SurfaceForm(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    out.setDotsPerMeterX(kDotsPerMetre96);
    out.setDotsPerMeterY(kDotsPerMetre96);
    return out;
}

CSurface::CSurface(QPaintDevice* device, int width, int height, int dpiX, int dpiY)
    : m_device(device), m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96)
{
}

CSurface::~CSurface()
{
    EndPainting();
}

CSurface::CSurface(int width, int height, std::function<QImage()> load)
    : m_pending(std::move(load)), m_width(std::max(width, 1)), m_height(std::max(height, 1))
{
}

void CSurface::InitImage(int width, int height)
{
    m_image = BlackImage(width, height);
    m_width = m_image.width();
    m_height = m_image.height();
}

QImage CSurface::BlackImage(int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (image.isNull()) {
        // Out of memory: a one-pixel image keeps every caller safe.
        image = QImage(1, 1, QImage::Format_RGB32);
    }
    image.fill(0xFF000000u);
    image.setDotsPerMeterX(kDotsPerMetre96);
    image.setDotsPerMeterY(kDotsPerMetre96);
    return image;
}

void CSurface::SetTiles(int tileWidth, int tileHeight, std::function<QImage(int tile)> tile)
{
    if (!m_pending || tileWidth <= 0 || tileHeight <= 0 || !tile)
        return;
    // Rounds up so that a partial tile counts: a width of 1000 with tiles of 256 gives (1000 +
    // 255) / 256 = 4 columns.
    const auto count = static_cast<std::size_t>((m_width + tileWidth - 1) / tileWidth) *
                       static_cast<std::size_t>((m_height + tileHeight - 1) / tileHeight);
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    m_tile = std::move(tile);
    m_tiles.assign(count, QImage());
    m_tileDrawn.assign(count, false);
}

bool CSurface::ForEachTile(const QRegion& reach, const std::function<void(const QImage& tile, const QPoint& at)>& draw)
{
    if (!HasTiles())
        return false;
    const QRect inside = reach.boundingRect() & QRect(0, 0, m_width, m_height);
    // Nothing to draw is still success: the tiles remain usable.
    if (inside.isEmpty())
        return true;
    const int columns = (m_width + m_tileWidth - 1) / m_tileWidth;
    // QRect's bottom and right are inclusive, so dividing them gives the last tile itself, hence
    // <=. With 256-pixel tiles, a bottom of 511 ends at row 1.
    for (int row = inside.top() / m_tileHeight; row <= inside.bottom() / m_tileHeight; ++row) {
        for (int column = inside.left() / m_tileWidth; column <= inside.right() / m_tileWidth; ++column) {
            const QPoint at(column * m_tileWidth, row * m_tileHeight);
            // Tiles at the far edges are cut to what is left: in a width of 1000, column 3 starts
            // at 768 and is 232 wide.
            const QSize size(std::min(m_tileWidth, m_width - at.x()), std::min(m_tileHeight, m_height - at.y()));
            // The loops cover the bounding box of reach; a region with gaps or an L shape may miss
            // some tiles in it, and these are not unpacked.
            if (!reach.intersects(QRect(at, size)))
                continue;
            const auto i = static_cast<std::size_t>(row * columns + column);
            QImage tile = m_tiles[i];
            if (tile.isNull()) {
                tile = m_tile(static_cast<int>(i));
                if (tile.size() != size || tile.format() != QImage::Format_RGB32) {
                    // Leaves m_pending in place, so the whole image can still be loaded by the
                    // caller's next use of Image.
                    DropTiles();
                    return false;
                }
                // Tested before the flag is set: the first drawing finds false and keeps nothing,
                // the second finds true and stores the tile, and the third takes it from m_tiles.
                if (m_tileDrawn[i])
                    m_tiles[i] = tile;
                m_tileDrawn[i] = true;
            }
            draw(tile, at);
        }
    }
    return true;
}

void CSurface::DropTiles() const
{
    m_tileWidth = m_tileHeight = 0;
    m_tile = nullptr;
    m_tiles.clear();
    m_tiles.shrink_to_fit();
    m_tileDrawn.clear();
    m_tileDrawn.shrink_to_fit();
}

void CSurface::LoadPending() const
{
    // The whole image replaces the tiles, so both are not held at once.
    DropTiles();
    if (m_blank) {
        m_blank = false;
        m_image = BlackImage(m_width, m_height);
        // Out of memory: the surface is the one pixel it could get.
        m_width = m_image.width();
        m_height = m_image.height();
        return;
    }
    // The loader is moved out and m_pending cleared before it runs, so it is called once and its
    // captures are released on return. The explicit null matters because a moved-from
    // std::function has an unspecified state.
    const std::function<QImage()> load = std::move(m_pending);
    m_pending = nullptr;
    QImage image = SurfaceForm(load());
    // An image of the wrong size is replaced by black, so the size already reported by Width and
    // Height holds.
    m_image = image.width() == m_width && image.height() == m_height ? std::move(image) : BlackImage(m_width, m_height);
}

void CSurface::PrepareCover(const QRect& covered)
{
    const QRect inside = covered & QRect(0, 0, m_width, m_height);
    if (!m_blank || inside.isEmpty())
        return;
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull())
        return;  // the black image at the first use deals with it
    image.setDotsPerMeterX(kDotsPerMetre96);
    image.setDotsPerMeterY(kDotsPerMetre96);
    constexpr QRgb black = 0xFF000000u;
    for (int y = 0; y < m_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (y < inside.top() || y > inside.bottom()) {
            std::fill_n(line, m_width, black);
            continue;
        }
        std::fill_n(line, inside.left(), black);
        std::fill(line + inside.right() + 1, line + m_width, black);
    }
    m_image = std::move(image);
    // Without this, the next TakePending would replace the prepared image with a black one.
    m_blank = false;
}

QPainter& CSurface::Painter()
{
    // Must come before begin, which needs the final m_image to paint on.
    TakePending();
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!m_painter->isActive()) {
        if (m_device)
            m_painter->begin(m_device);
        else
            m_painter->begin(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A freshly begun painter has default settings, so no context may believe its own state is
        // still applied.
        m_stateOwner = nullptr;
    }
    return *m_painter;
}

void CSurface::EndPainting()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_stateOwner = nullptr;
}

void CSurface::Resize(int width, int height)
{
    if (m_device) {
        m_width = std::max(width, 0);
        m_height = std::max(height, 0);
        return;
    }
    // The painter must let go of m_image before it is replaced below.
    EndPainting();
    if (m_blank) {
        m_width = std::max(width, 1);
        m_height = std::max(height, 1);
        return;
    }
    // Image also runs a pending load, so the real pixels are carried over. The copy keeps them
    // alive while InitImage replaces m_image.
    QImage old = Image();
    InitImage(width, height);
    QPainter p(&m_image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, old);
}

void CSurface::AddDirty(const CRect& r)
{
    // Clipped to the surface first, so drawing outside it never enlarges the dirty area.
    CRect c = r & Bounds();
    if (c.IsRectEmpty())
        return;
    m_dirty |= c;
}

CRect CSurface::TakeDirty()
{
    CRect d = m_dirty;
    m_dirty.SetRectEmpty();
    return d;
}
