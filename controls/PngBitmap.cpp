/*
 * Moves a picture holder between empty, waiting (a decode function and a size) and decoded.
 */
#include "controls/PngBitmap.h"

CPngBitmap::~CPngBitmap()
{
    CPngBitmap::Empty();
}

void CPngBitmap::Empty()
{
    m_decode = nullptr;
    m_pendingSize = CSize(0, 0);
    m_pBitmap.reset();
}

CSize CPngBitmap::GetSize() const
{
    if (m_decode)
        return m_pendingSize;
    if (!m_pBitmap)
        return CSize(0, 0);
    return CSize(static_cast<int>(m_pBitmap->GetWidth()), static_cast<int>(m_pBitmap->GetHeight()));
}

void CPngBitmap::SetPending(int width, int height, std::function<std::unique_ptr<CPngImage>()> decode)
{
    m_pBitmap.reset();
    m_pendingSize = CSize(width, height);
    m_decode = std::move(decode);
}

void CPngBitmap::DecodePending() const
{
    // Taken out before it runs, so decoding happens once; after a failure the holder reads as
    // empty, 0 x 0.
    const std::function<std::unique_ptr<CPngImage>()> decode = std::move(m_decode);
    m_decode = nullptr;
    m_pBitmap = decode();
}
