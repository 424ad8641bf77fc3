/*
 * Makes pens and reads their settings back. The constructors and CreatePenIndirect go through the
 * two CreatePen overloads, which fill a new SPenObj and pass it to Attach; GetLogPen reads the
 * same object back through the handle.
 */
#include "platform/gdi/Pen.h"

#include "platform/gdi/GdiHandles.h"

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush)
{
    CreatePen(nPenStyle, nWidth, pLogBrush);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    auto* p = new SPenObj;
    p->style = static_cast<UINT>(nPenStyle);
    p->width = nWidth < 0 ? 0 : nWidth;
    // Keeps the three colour bytes and clears the top one: 0x02112233 is stored as 0x00112233.
    p->color = crColor & 0x00FFFFFF;
    return Attach(p);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush)
{
    auto* p = new SPenObj;
    p->style = static_cast<UINT>(nPenStyle);
    p->width = nWidth < 0 ? 0 : nWidth;
    if (pLogBrush) {
        // A null brush gives a pen that draws nothing. Just the style bits are replaced, so the
        // end cap, join and type bits survive.
        if (pLogBrush->lbStyle == BS_NULL)
            p->style = (p->style & ~PS_STYLE_MASK) | PS_NULL;
        p->color = pLogBrush->lbColor & 0x00FFFFFF;
    }
    return Attach(p);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pLogPen)
{
    if (!pLogPen)
        return FALSE;
    return CreatePen(static_cast<int>(pLogPen->lopnStyle), pLogPen->lopnWidth.x, pLogPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    HPEN h = GetHandle();
    if (!h || !pLogPen)
        return 0;
    pLogPen->lopnStyle = h->style;
    pLogPen->lopnWidth = POINT{h->width, 0};
    pLogPen->lopnColor = h->color;
    return static_cast<int>(sizeof(LOGPEN));
}

CPen* CPen::FromHandle(HPEN hPen)
{
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

HPEN CPen::GetHandle() const
{
    return static_cast<HPEN>(m_hObject);
}
