#include "controls/MemDC.h"

#include <cassert>

#include "controls/MemDCBuffers.h"

CMemDC::CMemDC(CDC* pDC, const CRect* pRect, BOOL bCopyBackground)
{
    assert(pDC != nullptr);
    m_pDC = pDC;
    if (!pDC)
        return; // nothing to draw for; every drawing call does nothing
    m_oldBitmap = nullptr;
    m_bMemDC = !pDC->IsPrinting();

    if (pRect)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);

    if (m_bMemDC) {
        CreateCompatibleDC(pDC);
        pDC->LPtoDP(&m_rect);
        // A failed bitmap leaves the default one-pixel bitmap selected. The
        // background fill below covers every pixel of the buffer unless the
        // target's pixels are copied or its mapping scales.
        const bool blackWanted = bCopyBackground || pDC->GetMapMode() != MM_TEXT;
        m_pBitmap = mem_dc_buffers::Take(m_rect.Width(), m_rect.Height(), blackWanted);
        if (m_pBitmap)
            m_oldBitmap = SelectObject(m_pBitmap.get());
        SetMapMode(pDC->GetMapMode());
        SetWindowExt(pDC->GetWindowExt());
        SetViewportExt(pDC->GetViewportExt());
        pDC->DPtoLP(&m_rect);
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        // Printing: borrow the target's context and draw straight onto it.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }

    if (bCopyBackground)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
    else
        FillSolidRect(&m_rect, pDC->GetBkColor());
}

void CMemDC::CopyToTarget()
{
    if (!m_bMemDC || m_flushed || !m_pDC)
        return;
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    if (m_oldBitmap) {
        SelectObject(m_oldBitmap);
        // No context holds the buffer now: the next redraw may take it.
        mem_dc_buffers::Give(std::move(m_pBitmap));
    }
    m_oldBitmap = nullptr;
    m_flushed = true;
}

void CMemDC::Flush()
{
    CopyToTarget();
}

CMemDC::~CMemDC()
{
    // After a flush the picture is on the target already, and the caller may
    // have released the target since: nothing is copied a second time.
    CopyToTarget();
    if (!m_bMemDC) {
        // The handles are the printer's: leave them to their owner.
        m_hDC = m_hAttribDC = nullptr;
    }
}
