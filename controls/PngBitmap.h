#pragma once
// Holds one decoded picture with alpha, or none. A picture may wait to be
// decoded until it is first asked for (GetImage); its size is known before.
#include <functional>
#include <memory>

#include "platform/base/Size.h"
#include "platform/gdi/PngImage.h"

class CPngBitmap {
public:
    CPngBitmap() = default;
    virtual ~CPngBitmap();
    CPngBitmap(const CPngBitmap&) = delete;
    CPngBitmap& operator=(const CPngBitmap&) = delete;

    // Frees the picture; the holder is empty afterwards.
    virtual void Empty();
    // The picture, decoded now when it was waiting; null while the holder is
    // empty or when the waiting picture did not decode.
    CPngImage* GetImage() const
    {
        if (m_decode)
            DecodePending();
        return m_pBitmap.get();
    }
    // The picture's size, without decoding a waiting one; 0 x 0 when empty.
    CSize GetSize() const;
    // TRUE while the picture waits for its first use.
    BOOL IsPending() const { return m_decode != nullptr; }

protected:
    // The holder keeps a picture of width x height that decode gives when it
    // is first asked for.
    void SetPending(int width, int height, std::function<std::unique_ptr<CPngImage>()> decode);

    mutable std::unique_ptr<CPngImage> m_pBitmap;

private:
    void DecodePending() const;

    mutable std::function<std::unique_ptr<CPngImage>()> m_decode;
    CSize m_pendingSize;
};
