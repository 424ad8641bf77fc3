#pragma once
// Off-screen drawing for flicker-free painting: the caller draws a whole
// picture into this context, and it reaches the target in one block copy
// when the object is flushed or destroyed. The buffer is one a redraw of the
// same size used before, when there is one (mem_dc_buffers).
#include <memory>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

class CMemDC : public CDC {
public:
    // Covers *pRect (the target's logical coordinates), else the target's
    // clip box; starts as a copy of the target's pixels when bCopyBackground
    // is TRUE, else filled with the target's background colour. A printing
    // target is drawn on directly.
    explicit CMemDC(CDC* pDC, const CRect* pRect = nullptr, BOOL bCopyBackground = FALSE);
    ~CMemDC() override;

    // Copies the picture to the target now and gives the memory context its
    // old bitmap back. The target is not touched again afterwards, so it may
    // be released before this object is destroyed.
    void Flush();

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

private:
    void CopyToTarget();

    std::unique_ptr<CBitmap> m_pBitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
    bool m_flushed = false;
};
