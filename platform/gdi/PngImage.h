#pragma once
// A decoded picture with alpha (PNG), owning its pixels, drawn blended onto a
// device context: what the anti-aliased drawing layer calls an image.
#include <cstddef>

#include <QImage>

#include "platform/base/Types.h"

class CDC;

class CPngImage {
public:
    CPngImage() = default;
    explicit CPngImage(QImage image);

    // From PNG (or other picture) file bytes; FALSE when they are no picture.
    BOOL LoadFromBytes(const void* data, std::size_t size);
    // A transparent picture of width x height to draw into (CGraphics on an
    // image); FALSE for an empty size.
    BOOL Create(int width, int height);
    BOOL IsNull() const { return m_image.isNull(); }
    UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
    UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

    // Blends the picture onto the context at (x, y), scaled to width x height
    // (0: its own size), in logical units.
    BOOL Draw(CDC* pDC, int x, int y, int width = 0, int height = 0) const;

private:
    QImage m_image;  // premultiplied ARGB
};
