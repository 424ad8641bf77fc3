#pragma once
// Images of one size kept side by side, drawn with a key colour left out
// (the tab control's item images).
#include <vector>

#include <QImage>

#include "platform/gdi/GdiDefs.h"

class CBitmap;
class CDC;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

// Where an image lies in the list's strip (right and bottom exclusive).
struct IMAGEINFO {
    HBITMAP hbmImage = nullptr;
    HBITMAP hbmMask = nullptr;
    int Unused1 = 0;
    int Unused2 = 0;
    RECT rcImage{};
};

class CImageList {
public:
    CImageList() = default;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // The bitmap cut into images of the list's width; pixels of the key
    // colour are left out when drawn. The index of the first, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    CSize GetImageSize() const { return CSize(m_cx, m_cy); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
    BOOL DeleteImageList();
    BOOL IsCreated() const { return m_cx > 0; }

private:
    int m_cx = 0, m_cy = 0;
    std::vector<QImage> m_images;  // with alpha: the key colour clear
};
