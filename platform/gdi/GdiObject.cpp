/*
 * Governs the lifetime of drawing objects and of the C++ wrappers around their handles. Each
 * handle carries a use count: deleting one that is still in use only marks it, and the release
 * that brings the count to zero frees it. A handle also points back to its owning wrapper and to a
 * cached temporary one, and clears their m_hObject when it is destroyed, so neither keeps a dead
 * pointer. Stock objects are shared and pass through every delete untouched.
 */
#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/FontMap.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

SGdiObj::~SGdiObj()
{
    // The temporary wrapper belongs to the handle and goes with it. Its m_hObject is cleared first
    // so that its destructor has no way back into the object being destroyed.
    if (temp) {
        temp->m_hObject = nullptr;
        delete temp;
        temp = nullptr;
    }
    if (wrapper)
        wrapper->m_hObject = nullptr;
}

void GdiAddRef(SGdiObj* obj)
{
    if (obj)
        ++obj->refs;
}

void GdiRelease(SGdiObj* obj)
{
    if (!obj)
        return;
    // A surplus release is clamped to 0, so a later GdiAddRef does not start from a negative
    // count. Reaching zero frees the object only if GdiDelete has marked it; otherwise it stays
    // alive for its next use.
    if (--obj->refs <= 0) {
        obj->refs = 0;
        if (obj->deletePending && !obj->stock)
            delete obj;
    }
}

BOOL GdiDelete(SGdiObj* obj)
{
    if (!obj)
        return FALSE;
    // Reports success but keeps the object, because GetStockObject hands the same pointer to every
    // caller.
    if (obj->stock)
        return TRUE;
    // The owner is cut off before the count is tested, so even when freeing is put off it holds no
    // handle that it could delete a second time.
    if (obj->wrapper) {
        obj->wrapper->m_hObject = nullptr;
        obj->wrapper = nullptr;
    }
    if (obj->refs > 0) {
        // Still selected: freed when the last device context lets it go.
        obj->deletePending = true;
        return FALSE;
    }
    delete obj;
    return TRUE;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    return GdiDelete(hObject);
}

HGDIOBJ GetStockObject(int index)
{
    // Built once, on the first call. Slots that nothing below fills stay null, so an index within
    // range can still give null.
    static const std::array<SGdiObj*, 20> stock = [] {
        std::array<SGdiObj*, 20> s{};
        auto brush = [](UINT style, COLORREF c) {
            auto* b = new SBrushObj;
            b->style = style;
            b->color = c;
            b->stock = true;
            return b;
        };
        auto pen = [](UINT style, COLORREF c) {
            auto* p = new SPenObj;
            p->style = style;
            p->width = 0;
            p->color = c;
            p->stock = true;
            return p;
        };
        auto font = [](int idx) {
            auto* f = new SFontObj;
            f->lf = CFontMap::StockLogFont(idx);
            f->stock = true;
            return f;
        };
        s[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        s[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        s[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        s[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        s[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        s[NULL_BRUSH] = brush(BS_NULL, 0);
        s[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        s[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        s[NULL_PEN] = pen(PS_NULL, 0);
        for (int idx : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                        SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT})
            s[static_cast<size_t>(idx)] = font(idx);
        return s;
    }();
    if (index < 0 || index >= static_cast<int>(stock.size()))
        return nullptr;
    return stock[static_cast<size_t>(index)];
}

CGdiObject::~CGdiObject()
{
    if (!m_bTemp)
        DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    if (hObject == m_hObject)
        return TRUE;
    // A handle has at most one owner. This test comes before the current handle is given up, so a
    // refused Attach leaves the wrapper as it was.
    if (hObject->wrapper && hObject->wrapper != this)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    // Stock handles record no owner, which lets several wrappers hold the same one at once.
    if (!hObject->stock)
        hObject->wrapper = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h && h->wrapper == this)
        h->wrapper = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject || m_bTemp)
        return FALSE;
    // Detaching first leaves this wrapper empty whether the handle is freed now or later.
    return GdiDelete(Detach());
}

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ h = GetStockObject(index);
    return h ? Attach(h) : FALSE;
}

int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject)
{
    if (!hObject || !lpObject || nCount <= 0)
        return 0;
    auto copy = [&](const auto& value) {
        // A short buffer receives only the leading bytes of the structure, and the result tells
        // how many.
        const int n = std::min(nCount, static_cast<int>(sizeof(value)));
        std::memcpy(lpObject, &value, static_cast<size_t>(n));
        return n;
    };
    switch (hObject->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<SBitmapObj*>(hObject);
        if (!b->surface)
            return 0;
        const bool mono = b->surface->IsMonochrome();
        BITMAP bm{};
        bm.bmWidth = b->surface->Width();
        bm.bmHeight = b->surface->Height();
        // Monochrome rows are padded to whole 16-bit words: a width of 17 gives (32 / 16) * 2 = 4
        // bytes. At 32 bits a pixel the same width takes 68.
        bm.bmWidthBytes = mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = mono ? 1 : 32;
        return copy(bm);
    }
    case OBJ_PEN: {
        auto* p = static_cast<SPenObj*>(hObject);
        return copy(LOGPEN{p->style, POINT{p->width, 0}, p->color});
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<SBrushObj*>(hObject);
        return copy(LOGBRUSH{b->style, b->color, static_cast<std::uintptr_t>(b->hatch)});
    }
    case OBJ_FONT: return copy(static_cast<SFontObj*>(hObject)->lf);
    default: return 0;
    }
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return m_hObject ? static_cast<UINT>(m_hObject->type) : 0;
}

namespace {
template <class T>
T* MakeTemp(HGDIOBJ h)
{
    auto* t = new T;
    t->m_hObject = h;
    return t;
}
} // namespace

// Every typed wrapper made here is told it must not free the handle.
class CGdiTempFactory {
public:
    // Picks the wrapper class by the handle's type tag, so the result can be cast to the matching
    // typed class. The caller sets m_bTemp.
    static CGdiObject* Make(HGDIOBJ h)
    {
        CGdiObject* t = nullptr;
        switch (h->type) {
        case OBJ_PEN: t = MakeTemp<CPen>(h); break;
        case OBJ_BRUSH: t = MakeTemp<CBrush>(h); break;
        case OBJ_FONT: t = MakeTemp<CFont>(h); break;
        case OBJ_BITMAP: t = MakeTemp<CBitmap>(h); break;
        case OBJ_REGION: t = MakeTemp<CRgn>(h); break;
        default: t = MakeTemp<CGdiObject>(h); break;
        }
        return t;
    }
};

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    // The owner takes precedence over a cached temporary, so the answer for one handle changes
    // once a wrapper attaches to it.
    if (hObject->wrapper)
        return hObject->wrapper;
    if (!hObject->temp) {
        CGdiObject* t = CGdiTempFactory::Make(hObject);
        t->m_bTemp = true;
        hObject->temp = t;
    }
    return hObject->temp;
}
