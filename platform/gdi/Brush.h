#pragma once
#include "platform/gdi/GdiObject.h"

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(CBitmap* pBitmap);

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    // Tiles the bitmap's pixels (a monochrome bitmap takes the text and
    // background colours of the device context it fills on).
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* pLogBrush);
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;

    HBRUSH GetHandle() const;
    operator HBRUSH() const { return GetHandle(); }
    static CBrush* FromHandle(HBRUSH hBrush);
};
