#pragma once
// A picture holder filled from a program resource of a picture type
// ("PNG"). Loading reads only the picture's header; the pixels are decoded
// when the picture is first asked for, so a button nobody draws costs no
// decoding. The picture owns its decoded pixels, so it stays drawable however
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
    // Empties the holder, then finds the resource; TRUE when it holds a
    // picture (its size known, its pixels decoded on first use). A missing,
    // empty or unreadable resource leaves it empty.
    BOOL LoadFromName(LPCTSTR pName, LPCTSTR pType, HMODULE hInst = nullptr);
};
