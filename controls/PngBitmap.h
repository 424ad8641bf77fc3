#pragma once
// Holds one decoded picture with alpha, or none.
#include <memory>

#include "platform/gdi/PngImage.h"

class CPngBitmap {
public:
    CPngBitmap() = default;
    virtual ~CPngBitmap();
    CPngBitmap(const CPngBitmap&) = delete;
    CPngBitmap& operator=(const CPngBitmap&) = delete;

    // Frees the picture; the holder is empty afterwards.
    virtual void Empty();
    // The picture, null while the holder is empty.
    CPngImage* GetImage() const { return m_pBitmap.get(); }

protected:
    std::unique_ptr<CPngImage> m_pBitmap;
};
