/*
 * Redirects drawing to a buffer that the destructor copies to the target, which must therefore
 * outlive the object.
 */
#include "controls/MyMemDC.h"

#include <cassert>

#include "controls/MemDCBuffers.h"

CMyMemDC::CMyMemDC(CDC* pDC)
{
    assert(pDC != nullptr);
    m_pDC = pDC;
    if (!pDC)
        return;
    m_oldBitmap = nullptr;
    m_bMemDC = !pDC->IsPrinting();
    if (m_bMemDC) {
        pDC->GetClipBox(&m_rect);
        CreateCompatibleDC(pDC);
        m_pBitmap = mem_dc_buffers::Take(m_rect.Width(), m_rect.Height(), true);
        if (m_pBitmap)
            m_oldBitmap = SelectObject(m_pBitmap.get());
        // With a clip box starting at (40, 10), drawing at (40, 10) lands on buffer pixel (0, 0).
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMyMemDC::~CMyMemDC()
{
    if (m_bMemDC) {
        if (m_pDC)
            m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                          SRCCOPY);
        if (m_oldBitmap) {
            // Deselected before Give, as the next Take may select it elsewhere.
            SelectObject(m_oldBitmap);
            mem_dc_buffers::Give(std::move(m_pBitmap));
        }
    } else {
        // Borrowed handles are dropped so that the base destructor leaves them alone.
        m_hDC = m_hAttribDC = nullptr;
    }
}
