#pragma once
// A picture holder filled from a program resource of a picture type
// ("PNG"). The picture owns its decoded pixels, so it stays drawable however
// long the holder keeps it.
#include "controls/PngBitmap.h"
#include "platform/ui/RawResource.h"

class CPngResourceBitmap : public CPngBitmap {
public:
    CPngResourceBitmap() = default;
    ~CPngResourceBitmap() override;

    void Empty() override;
    // The resource with the integer id nId.
    BOOL Load(UINT nId, LPCTSTR pType, HMODULE hInst = nullptr);
    // Empties the holder, then decodes the resource; TRUE when the picture is
    // ready. A missing, empty or undecodable resource leaves it empty.
    BOOL LoadFromName(LPCTSTR pName, LPCTSTR pType, HMODULE hInst = nullptr);
};
