#include "controls/PngResourceBitmap.h"

#include <cstdint>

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
    // The picture the resource layer decoded once for every holder of it.
    QImage shared;
    if (DecodeRawPicture(pType, pName, shared)) {
        m_pBitmap = std::make_unique<CPngImage>(std::move(shared));
        return TRUE;
    }
    const HRSRC hResource = ::FindResource(hInst, pName, pType);
    if (!hResource)
        return FALSE;
    const DWORD size = ::SizeofResource(hInst, hResource);
    if (size == 0)
        return FALSE;
    const void* data = ::LockResource(::LoadResource(hInst, hResource));
    if (!data)
        return FALSE;
    auto image = std::make_unique<CPngImage>();
    if (!image->LoadFromBytes(data, size) || image->GetLastStatus() != CPngImage::Ok)
        return FALSE;
    m_pBitmap = std::move(image);
    return TRUE;
}
