/*
 * Cuts a bitmap strip into equal images and draws them pixel by pixel. Create fixes the size and
 * must succeed before Add, which copies the pieces and clears key-coloured pixels to zero alpha;
 * Draw then skips those pixels. DeleteImageList sets the size to 0, so Add refuses until the next
 * Create.
 */
#include "platform/ui/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx;
    m_cy = cy;
    m_images.clear();
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    if (!IsCreated() || !pbmImage || !pbmImage->GetSurface())
        return -1;
    const QImage& all = pbmImage->GetSurface()->Image();
    // Whole images count: a strip 70 pixels wide cut at 16 gives 4, and the last 6 pixels are
    // dropped.
    const int count = all.width() / m_cx;
    if (count <= 0 || all.height() < m_cy)
        return -1;
    // The key is compared on colour alone, so a pixel matches whatever its alpha.
    const QRgb key = qRgb(GetRValue(crMask), GetGValue(crMask), GetBValue(crMask)) & 0xFFFFFF;
    const int first = GetImageCount();
    for (int i = 0; i < count; ++i) {
        QImage img = all.copy(i * m_cx, 0, m_cx, m_cy).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key)
                    row[x] = 0;
        }
        m_images.push_back(std::move(img));
    }
    return first;
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    if (!pImageInfo || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    *pImageInfo = IMAGEINFO{};
    // Image 2 at width 16 spans 32 to 48.
    pImageInfo->rcImage = RECT{nImage * m_cx, 0, (nImage + 1) * m_cx, m_cy};
    return TRUE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT) const
{
    if (!pDC || nImage < 0 || nImage >= GetImageCount())
        return FALSE;
    // Through a bitmap: pixels left out keep what lies under them.
    const QImage& img = m_images[static_cast<size_t>(nImage)];
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Alpha decides whether a pixel is drawn; there is no blending.
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(row[x]))
                pDC->SetPixel(pt.x + x, pt.y + y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    m_images.clear();
    m_cx = m_cy = 0;
    return TRUE;
}
