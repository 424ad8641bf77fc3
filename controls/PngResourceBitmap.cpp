#include "controls/PngResourceBitmap.h"

#include <climits>
#include <cstdint>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace {

// A resource type or name as given: a number (MAKEINTRESOURCE) or a text,
// kept for a decoding that comes later than the caller's pointer lives.
class CPngResNameKeep {
public:
    explicit CPngResNameKeep(LPCTSTR name) : m_isText(name && !IS_INTRESOURCE(name))
    {
        if (m_isText)
            m_text = name;
        else
            m_number = reinterpret_cast<std::uintptr_t>(name);
    }
    LPCTSTR Get() const { return m_isText ? m_text.c_str() : reinterpret_cast<LPCTSTR>(m_number); }

private:
    bool m_isText;
    std::uintptr_t m_number = 0;
    std::string m_text;
};

// The resource's file bytes; FALSE when there are none.
BOOL PngResBytes(HMODULE hInst, LPCTSTR pName, LPCTSTR pType, const void*& data, DWORD& size)
{
    const HRSRC hResource = ::FindResource(hInst, pName, pType);
    if (!hResource)
        return FALSE;
    size = ::SizeofResource(hInst, hResource);
    if (size == 0 || size > static_cast<DWORD>(INT_MAX))
        return FALSE;
    data = ::LockResource(::LoadResource(hInst, hResource));
    return data != nullptr;
}

// The picture the resource layer decoded once for every holder of it, else
// the bytes decoded here; null when neither gives a picture.
std::unique_ptr<CPngImage> PngResDecode(HMODULE hInst, LPCTSTR pName, LPCTSTR pType)
{
    QImage shared;
    if (DecodeRawPicture(pType, pName, shared))
        return std::make_unique<CPngImage>(std::move(shared));
    const void* data = nullptr;
    DWORD size = 0;
    if (!PngResBytes(hInst, pName, pType, data, size))
        return nullptr;
    auto image = std::make_unique<CPngImage>();
    if (!image->LoadFromBytes(data, size) || image->GetLastStatus() != CPngImage::Ok)
        return nullptr;
    return image;
}

}  // namespace

CPngResourceBitmap::~CPngResourceBitmap()
{
    CPngResourceBitmap::Empty();
}

void CPngResourceBitmap::Empty()
{
    CPngBitmap::Empty();
}

BOOL CPngResourceBitmap::Load(UINT nId, LPCTSTR pType, HMODULE hInst)
{
    return LoadFromName(MAKEINTRESOURCE(nId), pType, hInst);
}

BOOL CPngResourceBitmap::LoadFromName(LPCTSTR pName, LPCTSTR pType, HMODULE hInst)
{
    Empty();
    // The resource layer tells a picture's size without decoding it (nor
    // writing a built-in picture out as file bytes); else the bytes' header
    // tells it, and a picture whose size the header does not tell is decoded
    // now.
    QSize header;
    if (!RawPictureSize(pType, pName, header)) {
        const void* data = nullptr;
        DWORD size = 0;
        if (!PngResBytes(hInst, pName, pType, data, size))
            return FALSE;
        QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<int>(size));
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        if (!reader.canRead())
            return FALSE;
        header = reader.size();
    }
    if (!header.isValid() || header.isEmpty()) {
        m_pBitmap = PngResDecode(hInst, pName, pType);
        return m_pBitmap != nullptr;
    }
    // The resource is looked up again when it is decoded, so the pixels are
    // those of the entry that is there then.
    SetPending(header.width(), header.height(),
               [hInst, name = CPngResNameKeep(pName), type = CPngResNameKeep(pType)] {
                   return PngResDecode(hInst, name.Get(), type.Get());
               });
    return TRUE;
}
