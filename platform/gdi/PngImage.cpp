#include "platform/gdi/PngImage.h"

#include <climits>

#include <QPainter>

#include "platform/gdi/DC.h"

CPngImage::CPngImage(QImage image)
    : m_image(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
{
}

BOOL CPngImage::LoadFromBytes(const void* data, std::size_t size)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return FALSE;
    QImage img;
    if (!img.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size)) || img.isNull())
        return FALSE;
    m_image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return TRUE;
}

BOOL CPngImage::Create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    return TRUE;
}

BOOL CPngImage::Draw(CDC* pDC, int x, int y, int width, int height) const
{
    if (!pDC || m_image.isNull())
        return FALSE;
    if (width <= 0 || height <= 0) {
        width = m_image.width();
        height = m_image.height();
    }
    QPainter* p = pDC->BorrowPainter();
    if (!p)
        return FALSE;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, width != m_image.width() || height != m_image.height());
    p->drawImage(QRect(x, y, width, height), m_image);
    pDC->AddDirty(CRect(x, y, x + width, y + height));
    return TRUE;
}
