#pragma once
// A decoded picture with alpha (PNG), owning its pixels, drawn blended onto a
// device context: what the anti-aliased drawing layer calls an image.
#include <cstddef>

#include <QImage>

#include "platform/base/Types.h"

class CDC;

class CPngImage {
public:
    // Status of the last load or creation, as the image type reports it.
    enum EStatus { Ok = 0, InvalidParameter = 2, UnknownImageFormat = 13 };
    // Rotations are clockwise, applied before the flip; 4..7 add a
    // horizontal flip to 0..3.
    enum ERotateFlip {
        RotateNoneFlipNone = 0, Rotate90FlipNone = 1, Rotate180FlipNone = 2, Rotate270FlipNone = 3,
        RotateNoneFlipX = 4, Rotate90FlipX = 5, Rotate180FlipX = 6, Rotate270FlipX = 7,
    };

    CPngImage() = default;
    explicit CPngImage(QImage image);

    // From PNG (or other picture) file bytes; FALSE when they are no picture.
    BOOL LoadFromBytes(const void* data, std::size_t size);
    // A transparent picture of width x height to draw into (CGraphics on an
    // image); FALSE for an empty size.
    BOOL Create(int width, int height);
    BOOL IsNull() const { return m_image.isNull(); }
    int GetLastStatus() const { return m_status; }
    UINT GetWidth() const { return static_cast<UINT>(m_image.width()); }
    UINT GetHeight() const { return static_cast<UINT>(m_image.height()); }
    const QImage& Image() const { return m_image; }
    QImage& Image() { return m_image; }

    // Turns and mirrors the picture in place (ERotateFlip); FALSE for an
    // unknown value or an empty picture.
    BOOL RotateFlip(int type);

    // Blends the picture onto the context at (x, y), scaled to width x height
    // (0: its own size), in logical units (through the anti-aliased layer).
    BOOL Draw(CDC* pDC, int x, int y, int width = 0, int height = 0) const;

private:
    QImage m_image;  // premultiplied ARGB
    int m_status = Ok;
};
