/*
 * Holds one picture in premultiplied ARGB and fills, turns or draws it. Loading, creating and
 * turning all leave that format behind, and Draw hands the picture to a CGraphics made for the
 * call.
 */
#include "platform/gdi/PngImage.h"

#include <climits>

#include <QTransform>

#include "platform/gdi/Graphics.h"

CPngImage::CPngImage(QImage image)
    : m_image(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
}

BOOL CPngImage::LoadFromBytes(const void* data, std::size_t size)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        m_status = InvalidParameter;
        return FALSE;
    }
    QImage img;
    // Decodes into a local image, so a failed load changes the status but keeps the previous
    // picture.
    if (!img.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size)) || img.isNull()) {
        m_status = UnknownImageFormat;
        return FALSE;
    }
    m_image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_status = Ok;
    return TRUE;
}

BOOL CPngImage::Create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        m_status = InvalidParameter;
        return FALSE;
    }
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_status = Ok;
    return TRUE;
}

BOOL CPngImage::RotateFlip(int type)
{
    if (type < RotateNoneFlipNone || type > Rotate270FlipX || m_image.isNull())
        return FALSE;
    // The low two bits count quarter turns and bit 4 asks for the flip: type 5 gives 5 & 3 = 1, a
    // turn of 90 degrees, then the mirror.
    const int quarters = type & 3;
    QTransform t;
    if (quarters)
        t.rotate(90.0 * quarters);  // clockwise on a y-down picture
    if (type & 4)
        t *= QTransform::fromScale(-1, 1);
    // The result of transformed may have another format, hence the conversion back.
    if (!t.isIdentity())
        m_image = m_image.transformed(t).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return TRUE;
}

BOOL CPngImage::Draw(CDC* pDC, int x, int y, int width, int height) const
{
    if (!pDC)
        return FALSE;
    CGraphics g(pDC);
    return g.DrawImage(*this, x, y, width, height);
}
