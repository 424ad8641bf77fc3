#pragma once
#include "platform/gdi/GdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush);

    // Cosmetic pens: width 0 or 1 is one device pixel; wider styled pens
    // draw solid, as the system does.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    // Geometric pens (PS_GEOMETRIC with an end cap and join): the width is
    // in logical units, the colour that of the solid brush given.
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush);
    BOOL CreatePenIndirect(const LOGPEN* pLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;

    HPEN GetHandle() const;
    operator HPEN() const { return GetHandle(); }
    static CPen* FromHandle(HPEN hPen);
};
