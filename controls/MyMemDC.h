#pragma once
// Off-screen drawing over the target's clip box, started empty: the caller
// paints every pixel it needs, and the picture reaches the target in one
// block copy when the object is destroyed. Its buffer may be one an earlier
// redraw of the same size used (mem_dc_buffers), cleared black.
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

class CMyMemDC : public CDC {
public:
    explicit CMyMemDC(CDC* pDC);
    ~CMyMemDC() override;

    CMyMemDC* operator->() { return this; }
    operator CMyMemDC*() { return this; }

private:
    std::unique_ptr<CBitmap> m_pBitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};
