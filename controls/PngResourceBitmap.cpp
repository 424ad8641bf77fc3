#include "controls/PngResourceBitmap.h"

#include <cstdint>
#include <string>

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

// The picture the resource layer decoded once for every holder of it; null
// when it gives none.
std::unique_ptr<CPngImage> PngResDecode(LPCTSTR pName, LPCTSTR pType)
{
    QImage shared;
    if (!DecodeRawPicture(pType, pName, shared))
        return nullptr;
    return std::make_unique<CPngImage>(std::move(shared));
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

BOOL CPngResourceBitmap::LoadFromName(LPCTSTR pName, LPCTSTR pType, HMODULE)
{
    Empty();
    // The resource layer tells the picture's size without decoding it; the
    // resource is looked up again when it is decoded, so the pixels are those
    // of the entry that is there then.
    QSize size;
    if (!RawPictureSize(pType, pName, size))
        return FALSE;
    SetPending(size.width(), size.height(), [name = CPngResNameKeep(pName), type = CPngResNameKeep(pType)] {
        return PngResDecode(name.Get(), type.Get());
    });
    return TRUE;
}
