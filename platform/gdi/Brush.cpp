/*
 * Makes solid, hatched, pattern and null brushes as SBrushObj records and attaches them to CBrush.
 * The constructors pass on to the Create methods and drop their result, so a caller who needs to
 * know of a failure calls those directly.
 */
#include "platform/gdi/Brush.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/SysColors.h"

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    auto* b = new SBrushObj;
    b->style = BS_SOLID;
    // The three colour bytes are kept and the top byte of the COLORREF is dropped.
    b->color = crColor & 0x00FFFFFF;
    return Attach(b);
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS)
        return FALSE;
    auto* b = new SBrushObj;
    b->style = BS_HATCHED;
    b->color = crColor & 0x00FFFFFF;
    b->hatch = nIndex;
    return Attach(b);
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    CSurface* s = pBitmap ? pBitmap->GetSurface() : nullptr;
    if (!s || !s->HasImage())
        return FALSE;
    auto* b = new SBrushObj;
    b->style = BS_PATTERN;
    // Painting is ended before the pixels are taken. The copy is a deep one, so drawing on the
    // bitmap or deleting it later leaves the brush as it was.
    s->EndPainting();
    b->pattern = s->Image().copy();
    // In a pattern brush, hatch is no hatch style but tells whether the pattern is monochrome;
    // GetLogBrush gives it out as lbHatch.
    b->hatch = s->IsMonochrome() ? 1 : 0;
    return Attach(b);
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* pLogBrush)
{
    if (!pLogBrush)
        return FALSE;
    switch (pLogBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(pLogBrush->lbColor);
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(pLogBrush->lbHatch), pLogBrush->lbColor);
    case BS_NULL: {
        auto* b = new SBrushObj;
        b->style = BS_NULL;
        return Attach(b);
    }
    // BS_PATTERN ends here too; such a brush is made from a CBitmap by CreatePatternBrush.
    default:
        return FALSE;
    }
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return CreateSolidBrush(GetSysColor(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    HBRUSH h = GetHandle();
    if (!h || !pLogBrush)
        return 0;
    pLogBrush->lbStyle = h->style;
    pLogBrush->lbColor = h->color;
    pLogBrush->lbHatch = static_cast<std::uintptr_t>(h->hatch);
    return static_cast<int>(sizeof(LOGBRUSH));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

HBRUSH CBrush::GetHandle() const
{
    return static_cast<HBRUSH>(m_hObject);
}
