/*
 * Implements a GDI-style device context that draws through a QPainter on a CSurface. Logical
 * coordinates pass through the mapping state to device units, and the context's origin then shifts
 * them to surface pixels. Begin hands out the painter after working out the effective clip, and
 * Dirty reports what was painted. The version number ties this together: it has to change when the
 * clip, visible region, origin or surface changes, or stale clip and painter settings would be
 * reused. Selected objects, colours and mapping live in one state struct, which SaveDC stacks and
 * RestoreDC brings back.
 */
#include "platform/gdi/DC.h"

#include <atomic>
#include <cmath>

#include "platform/base/CheckedCast.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DCInternals.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/SysColors.h"

using namespace gdi_detail;

namespace gdi_detail {

// Numbers are unique across all contexts, so painter state stamped by a deleted context cannot
// match a new one allocated at the same address. The pre-increment makes 2 the first result.
unsigned long long NextVersion()
{
    static std::atomic<unsigned long long> counter{1};
    return ++counter;
}

// One shared 1x1 monochrome bitmap, created on first use. The stock flag keeps SwapHandle and
// RestoreDC from marking an owner in selectedInto, because many memory contexts can hold this
// bitmap at once.
SBitmapObj* StockBitmap()
{
    static SBitmapObj* stock = [] {
        auto* b = new SBitmapObj;
        b->surface = std::make_unique<CSurface>(1, 1);
        b->surface->SetMonochrome(true);
        b->stock = true;
        return b;
    }();
    return stock;
}

// Resets the whole state, then selects the stock pen, brush and font. No bitmap is set here;
// CreateCompatibleDC adds one for memory contexts.
void InitState(SDCObj* h)
{
    h->st = SDCState();
    h->st.pen.Reset(static_cast<SPenObj*>(GetStockObject(BLACK_PEN)));
    h->st.brush.Reset(static_cast<SBrushObj*>(GetStockObject(WHITE_BRUSH)));
    h->st.font.Reset(static_cast<SFontObj*>(GetStockObject(SYSTEM_FONT)));
    h->version = NextVersion();
}

namespace {
// Equal extents mean a factor of 1, so the conversions can skip MulDiv and just apply the origins.
bool Scaled(const SDCState& st)
{
    return st.mapMode != MM_TEXT &&
           (st.windowExt.cx != st.viewportExt.cx || st.windowExt.cy != st.viewportExt.cy);
}
} // namespace

// The window origin is in logical units and the viewport origin in device units, so one is removed
// before scaling and the other added after. With windowOrg 10, viewportOrg 5, window extent 100
// and viewport extent 200, x = 30 gives 20 * 200 / 100 + 5 = 45.
int LtoDX(const SDCState& st, int x)
{
    if (!Scaled(st))
        return x - st.windowOrg.x + st.viewportOrg.x;
    return MulDiv(x - st.windowOrg.x, st.viewportExt.cx, st.windowExt.cx) + st.viewportOrg.x;
}

int LtoDY(const SDCState& st, int y)
{
    if (!Scaled(st))
        return y - st.windowOrg.y + st.viewportOrg.y;
    return MulDiv(y - st.windowOrg.y, st.viewportExt.cy, st.windowExt.cy) + st.viewportOrg.y;
}

// Reverses LtoDX, but rounding can lose the way back: with zero origins and 254 logical units to
// 96 pixels, x = 1 becomes pixel 0, which converts back to 0.
int DtoLX(const SDCState& st, int x)
{
    if (!Scaled(st))
        return x - st.viewportOrg.x + st.windowOrg.x;
    return MulDiv(x - st.viewportOrg.x, st.windowExt.cx, st.viewportExt.cx) + st.windowOrg.x;
}

int DtoLY(const SDCState& st, int y)
{
    if (!Scaled(st))
        return y - st.viewportOrg.y + st.windowOrg.y;
    return MulDiv(y - st.viewportOrg.y, st.windowExt.cy, st.viewportExt.cy) + st.windowOrg.y;
}

// Lengths ignore the origins and keep the sign of the scale, so an axis that runs backwards
// returns a negated length. Callers that need a plain size take the absolute value.
int LenLtoDX(const SDCState& st, int cx)
{
    return Scaled(st) ? MulDiv(cx, st.viewportExt.cx, st.windowExt.cx) : cx;
}

int LenLtoDY(const SDCState& st, int cy)
{
    return Scaled(st) ? MulDiv(cy, st.viewportExt.cy, st.windowExt.cy) : cy;
}

int LenDtoLX(const SDCState& st, int cx)
{
    return Scaled(st) ? MulDiv(cx, st.windowExt.cx, st.viewportExt.cx) : cx;
}

int LenDtoLY(const SDCState& st, int cy)
{
    return Scaled(st) ? MulDiv(cy, st.windowExt.cy, st.viewportExt.cy) : cy;
}

// Converts both corners rather than a corner and a size, so rectangles that share a logical edge
// still share it after rounding. The swaps handle axes that run backwards, which would otherwise
// give a negative width or height.
QRect LtoDRect(const SDCState& st, int l, int t, int r, int b)
{
    int x1 = LtoDX(st, l), x2 = LtoDX(st, r), y1 = LtoDY(st, t), y2 = LtoDY(st, b);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

QRect ToQRect(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// QRect::right() is the last pixel inside, while a CRect ends one past it: QRect(0, 0, 10, 10) has
// right() 9 but must become a CRect ending at 10. An empty rectangle loses its position.
CRect ToCRect(const QRect& r)
{
    if (r.isEmpty())
        return CRect();
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// The surface as seen from the context: with origin (10, 20) on a 100x50 surface, the result
// starts at (-10, -20) and is still 100x50.
QRect DeviceBounds(const SDCObj* h)
{
    if (!h->surface)
        return QRect();
    return QRect(-h->origin.x, -h->origin.y, h->surface->Width(), h->surface->Height());
}

// Intersects the surface bounds, the visible region and the selected clip, all in device units,
// and caches the result. The surface size is part of the key, so a resized surface forces a
// rebuild even under the same version. The returned reference points into the context, and the
// next rebuild overwrites it.
const SDCObj::SClipCache& EffectiveClip(SDCObj* h)
{
    auto& c = h->clipCache;
    const int sw = h->surface ? h->surface->Width() : 0;
    const int sh = h->surface ? h->surface->Height() : 0;
    if (c.version == h->version && c.surfaceWidth == sw && c.surfaceHeight == sh)
        return c;
    c.version = h->version;
    c.surfaceWidth = sw;
    c.surfaceHeight = sh;
    const QRect bounds = DeviceBounds(h);
    // True when only the surface bounds limit drawing, which lets Begin switch clipping off
    // instead of setting a region.
    c.none = !h->visible && !h->st.clip;
    if (c.none) {
        c.rgn = QRegion(bounds);
        c.bounds = bounds;
    } else {
        QRegion r(bounds);
        if (h->visible)
            r &= *h->visible;
        if (h->st.clip)
            r &= *h->st.clip;
        c.rgn = r;
        c.bounds = r.boundingRect();
    }
    c.empty = c.bounds.isEmpty();
    return c;
}

// Returns null when there is no surface or the clip leaves nothing to draw, so callers must check.
// Composition mode, pen and brush are not reset here; drawing code has to set what it depends on.
QPainter* Begin(SDCObj* h)
{
    if (!h || !h->surface)
        return nullptr;
    const auto& c = EffectiveClip(h);
    if (c.empty)
        return nullptr;
    QPainter& p = h->surface->Painter();
    if (!p.isActive())
        return nullptr;
    // Contexts can share a surface and its painter, so the setup is skipped only if this context
    // did it last and its version is unchanged.
    if (h->surface->StateOwner() != h || h->surface->StateVersion() != h->version) {
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setOpacity(1.0);
        p.setBrushOrigin(0, 0);
        // The clip is in device units, but the painter, with its transform reset, works in surface
        // pixels; hence the shift by the origin.
        if (c.none)
            p.setClipping(false);
        else
            p.setClipRegion(c.rgn.translated(h->origin.x, h->origin.y));
        h->surface->SetStateOwner(h, h->version);
    }
    return &p;
}

// Limits the area to the bounding box of the clip, so the report may include gaps in a complex
// clip.
void Dirty(SDCObj* h, const QRect& deviceRect)
{
    if (!h->surface || deviceRect.isEmpty())
        return;
    const QRect r = deviceRect & EffectiveClip(h).bounds;
    if (!r.isEmpty())
        h->surface->AddDirty(ToCRect(ToSurface(h, r)));
}

// On a monochrome surface a colour turns black or white by weighted brightness. Pure red gives 255
// * 30 / 100 = 76 and becomes black; pure green gives 150 and becomes white.
QColor Col(const SDCObj* h, COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (h && h->surface && h->surface->IsMonochrome()) {
        const int v = (r * 30 + g * 59 + b * 11) / 100 >= 128 ? 255 : 0;
        r = g = b = v;
    }
    return QColor(r, g, b);
}

// Black and white are done by replacing the colour and painting normally, so color is both input
// and output. False, for R2_NOP, means the caller must paint nothing; the painter's mode is then
// left as it was.
bool ApplyRop2(QPainter& p, int rop2, QColor& color)
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop2) {
    case R2_BLACK: color = QColor(0, 0, 0); break;
    case R2_WHITE: color = QColor(255, 255, 255); break;
    case R2_NOP: return false;
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_MASKNOTPEN: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_NOTCOPYPEN: mode = QPainter::RasterOp_NotSource; break;
    case R2_MASKPENNOT: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTMASKPEN: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_MERGENOTPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_COPYPEN:
    default: break;
    }
    p.setCompositionMode(mode);
    return true;
}

QBrush MakeQBrush(const SDCObj* h, const SBrushObj* brush)
{
    if (!brush || brush->style == BS_NULL)
        return QBrush(Qt::NoBrush);
    switch (brush->style) {
    case BS_HATCHED: {
        // Indexed by the HS_ hatch constants 0 to 5, so the order matters. Other values fall back
        // to horizontal lines.
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern,   Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const int i = brush->hatch >= 0 && brush->hatch <= 5 ? brush->hatch : 0;
        return QBrush(Col(h, brush->color), kHatch[i]);
    }
    case BS_PATTERN: {
        // In a pattern brush, hatch is a flag: 1 marks a monochrome pattern. Its colours depend on
        // the context, so they are filled into a copy on each call and the stored pattern stays
        // unchanged.
        if (brush->hatch == 1) {
            // Monochrome pattern: black takes the text colour, white the background.
            QImage img = brush->pattern.copy();
            const QRgb fg = Col(h, h->st.textColor).rgb();
            const QRgb bg = Col(h, h->st.bkColor).rgb();
            // Pixels are read as QRgb, so the pattern must be in a 32-bit format. The mask ignores
            // alpha, and any colour other than pure black counts as white.
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] = (line[x] & 0xFFFFFF) ? bg : fg;
            }
            return QBrush(img);
        }
        return QBrush(brush->pattern);
    }
    case BS_SOLID:
    default:
        return QBrush(Col(h, brush->color));
    }
}

// Shifts the device rectangle to surface pixels itself, so p must carry no transform, as Begin
// leaves it. The fill uses whatever composition mode p has, and the area is marked dirty here.
void FillWithBrush(SDCObj* h, QPainter& p, const QRect& deviceRect, const SBrushObj* brush)
{
    if (!brush || brush->style == BS_NULL || deviceRect.isEmpty())
        return;
    const QRect r = ToSurface(h, deviceRect);
    if (brush->style == BS_SOLID) {
        p.fillRect(r, Col(h, brush->color));
    } else {
        // Qt leaves the gaps between hatch lines unpainted, so opaque mode lays down the
        // background colour first.
        if (brush->style == BS_HATCHED && h->st.bkMode == OPAQUE)
            p.fillRect(r, Col(h, h->st.bkColor));
        // Anchors the pattern to the context's origin instead of the surface corner, so tiles line
        // up the same way wherever the context sits on the surface.
        p.setBrushOrigin(h->origin.x + h->st.brushOrg.x, h->origin.y + h->st.brushOrg.y);
        p.fillRect(r, MakeQBrush(h, brush));
    }
    Dirty(h, deviceRect);
}

// In MM_TEXT the face depends on the font alone and is kept in the font object. In the other modes
// it also depends on this context's scale, so it is resolved on each call and not stored in the
// font, which other contexts may share.
const SFontFace* Face(SDCObj* h)
{
    SFontObj* f = h->st.font.Get();
    if (!f)
        f = static_cast<SFontObj*>(GetStockObject(SYSTEM_FONT));
    if (h->st.mapMode == MM_TEXT) {
        if (!f->face)
            f->face = CFontMap::Resolve(f->lf);
        return f->face;
    }
    // In MM_LOMETRIC at 96 dpi, lfHeight -100 gives -100 * -96 / 254, rounded to 38. The upward y
    // axis has flipped the sign, so it is put back to make -38.
    const int dh = LenLtoDY(h->st, f->lf.lfHeight);
    // Keep the sign: it tells a character height from a cell height.
    const int signedHeight = (f->lf.lfHeight < 0) ? -std::abs(dh) : std::abs(dh);
    return CFontMap::Resolve(f->lf, signedHeight);
}

// nCount counts bytes, not characters; a negative count means the string is null-terminated.
QString FromUtf8(LPCTSTR s, int nCount)
{
    if (!s)
        return QString();
    if (nCount < 0)
        return QString::fromUtf8(s);
    return QString::fromUtf8(s, nCount);
}

} // namespace gdi_detail

// ---------------------------------------------------------------- handles

CDC::CDC(CSurface& surface, CPoint origin, const QRegion* visible)
{
    CreateSurfaceDC(surface, origin, visible);
}

// Only the CDC recorded as the handle's wrapper destroys it. A temporary from FromHandle, or a
// second CDC attached to the same handle, just lets go.
CDC::~CDC()
{
    if (m_hDC && m_hDC->wrapper == this)
        DeleteDC();
}

// The first CDC attached to a handle becomes its wrapper and so its owner; later ones only share
// it. A different handle owned by this object is deleted first, so the Create functions can be
// called again on a CDC already in use.
BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    if (m_hDC && m_hDC != hDC && m_hDC->wrapper == this)
        DeleteDC();
    m_hDC = m_hAttribDC = hDC;
    if (!hDC->wrapper)
        hDC->wrapper = this;
    return TRUE;
}

// Gives up ownership without destroying anything; the caller then has to dispose of the returned
// handle.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h && h->wrapper == this)
        h->wrapper = nullptr;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// Returns the owning CDC if there is one, else a temporary that is created once per handle and
// reused. The temporary does not own the handle, and Destroy deletes it, so the pointer must not
// be kept beyond the handle's life.
CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    if (hDC->wrapper)
        return hDC->wrapper;
    if (!hDC->temp) {
        hDC->temp = new CDC;
        hDC->temp->m_hDC = hDC->temp->m_hAttribDC = hDC;
    }
    return hDC->temp;
}

// The new context starts on the shared 1x1 stock bitmap, so a bitmap of the wanted size must be
// selected before drawing.
BOOL CDC::CreateCompatibleDC(CDC*)
{
    auto* h = new SDCObj;
    InitState(h);
    h->memory = true;
    h->st.bitmap.Reset(StockBitmap());
    h->surface = StockBitmap()->surface.get();
    return Attach(h);
}

// Keeps only a pointer to the surface, which must outlive the context because Destroy still uses
// it. The visible region is copied; null means no limit beyond the surface bounds.
BOOL CDC::CreateSurfaceDC(CSurface& surface, CPoint origin, const QRegion* visible)
{
    auto* h = new SDCObj;
    InitState(h);
    h->surface = &surface;
    h->origin = origin;
    if (visible)
        h->visible = *visible;
    return Attach(h);
}

void CDC::Destroy(HDC h)
{
    if (!h)
        return;
    // The surface remembers its last user by address, so that record must go before h is deleted.
    if (h->surface && h->surface->StateOwner() == h)
        h->surface->ForgetPainterState();
    // Saved states can refer to bitmaps too. The mark is cleared only where it names this context,
    // since a bitmap left in a saved state may by now be selected into another one.
    auto unselect = [h](SDCState& st) {
        if (st.bitmap && st.bitmap->selectedInto == h)
            st.bitmap->selectedInto = nullptr;
    };
    unselect(h->st);
    for (auto& s : h->saved)
        unselect(s);
    // Clearing the handle first keeps the temporary's destructor from reaching h again.
    if (h->temp) {
        h->temp->m_hDC = h->temp->m_hAttribDC = nullptr;
        delete h->temp;
    }
    delete h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    Destroy(Detach());
    return TRUE;
}

BOOL CDC::IsMemoryDC() const
{
    return m_hDC && m_hDC->memory;
}

// A null region lifts the limit, while an empty one hides everything. Both the origin and the
// region feed the painter's clip, hence the new version.
void CDC::SetDeviceArea(CPoint origin, const QRegion* visible)
{
    if (!m_hDC)
        return;
    m_hDC->origin = origin;
    if (visible)
        m_hDC->visible = *visible;
    else
        m_hDC->visible.reset();
    m_hDC->version = NextVersion();
}

CSurface* CDC::GetSurface() const
{
    return m_hDC ? m_hDC->surface : nullptr;
}

CPoint CDC::GetDeviceOrigin() const
{
    return m_hDC ? m_hDC->origin : CPoint();
}

// The lent painter maps logical units straight to surface pixels. QTransform applies the last call
// first, so a point loses windowOrg, is scaled, then gains viewportOrg and the origin, as in LtoDX
// but without rounding. Nothing is marked dirty here; report what was drawn through AddDirty.
QPainter* CDC::BorrowPainter()
{
    QPainter* p = Begin(m_hDC);
    if (!p)
        return nullptr;
    const SDCState& st = m_hDC->st;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QTransform t;
    t.translate(m_hDC->origin.x + st.viewportOrg.x, m_hDC->origin.y + st.viewportOrg.y);
    if (st.mapMode != MM_TEXT)
        t.scale(static_cast<double>(st.viewportExt.cx) / st.windowExt.cx,
                static_cast<double>(st.viewportExt.cy) / st.windowExt.cy);
    t.translate(-st.windowOrg.x, -st.windowOrg.y);
    p->setTransform(t);
    // Whoever borrows may change anything: set everything again next time.
    m_hDC->surface->ForgetPainterState();
    return p;
}

// Grows the converted rectangle by 2 device pixels on each side, so strokes or smoothed edges that
// reach slightly past it are still covered.
void CDC::AddDirty(const CRect& logical)
{
    if (m_hDC)
        Dirty(m_hDC, LtoDRect(m_hDC->st, logical).adjusted(-2, -2, 2, 2));
}

// ---------------------------------------------------------------- state

int CDC::SaveDC()
{
    if (!m_hDC)
        return 0;
    m_hDC->saved.push_back(m_hDC->st);
    // Levels count from 1, which leaves 0 to mean failure.
    return static_cast<int>(m_hDC->saved.size());
}

// Takes a level from SaveDC, or a negative count back from the newest. With three saved states, -1
// picks index 2 and level 2 picks index 1; the resize then drops the chosen level and all later
// ones.
BOOL CDC::RestoreDC(int nSavedDC)
{
    if (!m_hDC)
        return FALSE;
    const int count = static_cast<int>(m_hDC->saved.size());
    const int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;
    if (nSavedDC == 0 || index < 0 || index >= count)
        return FALSE;
    SDCObj* h = m_hDC;
    SBitmapObj* before = h->st.bitmap.Get();
    h->st = h->saved[static_cast<size_t>(index)];
    h->saved.resize(static_cast<size_t>(index));
    SBitmapObj* after = h->st.bitmap.Get();
    // A memory context draws on its bitmap's surface, so when the bitmap changes, the ownership
    // mark and the surface pointer must follow.
    if (h->memory && before != after) {
        if (before && before->selectedInto == h)
            before->selectedInto = nullptr;
        if (after) {
            if (!after->stock)
                after->selectedInto = h;
            h->surface = after->surface.get();
        }
    }
    h->version = NextVersion();
    return TRUE;
}

// Null can mean a refused selection or a previous object that was already deleted, so it does not
// prove that the selection failed.
HGDIOBJ CDC::SelectHandle(HGDIOBJ hObject)
{
    if (!m_hDC || !hObject)
        return nullptr;
    HGDIOBJ current = nullptr;
    switch (hObject->type) {
    case OBJ_PEN: current = m_hDC->st.pen.Get(); break;
    case OBJ_BRUSH: current = m_hDC->st.brush.Get(); break;
    case OBJ_FONT: current = m_hDC->st.font.Get(); break;
    case OBJ_BITMAP: current = m_hDC->st.bitmap.Get(); break;
    default: break;
    }
    // Keep the previous object alive across the swap, then hand it back
    // only if it was not deleted meanwhile (it is freed when this ends).
    TGdiRef<SGdiObj> keep(current);
    HGDIOBJ old = SwapHandle(hObject);
    if (old && old->deletePending)
        return nullptr;
    return old;
}

// Drops the state's reference to the old object while still returning its pointer, so it has to be
// called through SelectHandle, which holds a reference across the swap.
HGDIOBJ CDC::SwapHandle(HGDIOBJ hObject)
{
    SDCState& st = m_hDC->st;
    switch (hObject->type) {
    case OBJ_PEN: {
        HGDIOBJ old = st.pen.Get();
        st.pen.Reset(static_cast<SPenObj*>(hObject));
        m_hDC->styleCounter = 0;
        return old;
    }
    case OBJ_BRUSH: {
        HGDIOBJ old = st.brush.Get();
        st.brush.Reset(static_cast<SBrushObj*>(hObject));
        return old;
    }
    case OBJ_FONT: {
        HGDIOBJ old = st.font.Get();
        st.font.Reset(static_cast<SFontObj*>(hObject));
        return old;
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<SBitmapObj*>(hObject);
        // Only a memory context takes a bitmap, and a bitmap sits in one at a time.
        if (!m_hDC->memory || !b->surface)
            return nullptr;
        if (b->selectedInto && b->selectedInto != m_hDC)
            return nullptr;
        // The old mark is cleared before the new one is set. When the same bitmap is selected
        // again, old and b are one object, and the reverse order would leave it unmarked.
        SBitmapObj* old = st.bitmap.Get();
        if (old && old->selectedInto == m_hDC)
            old->selectedInto = nullptr;
        st.bitmap.Reset(b);
        if (!b->stock)
            b->selectedInto = m_hDC;
        // This must happen while the pointer still leads to the old surface, or that surface would
        // go on naming this context as its last user.
        if (m_hDC->surface && m_hDC->surface->StateOwner() == m_hDC)
            m_hDC->surface->ForgetPainterState();
        m_hDC->surface = b->surface.get();
        m_hDC->version = NextVersion();
        return old;
    }
    default:
        return nullptr;
    }
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (hObject && hObject->type != OBJ_REGION) {
        // A previous object that was deleted while selected is freed here;
        // it cannot be handed back.
        return SelectHandle(hObject);
    }
    if (hObject && hObject->type == OBJ_REGION) {
        // A region becomes the clip, and the result is its complexity code cast to a handle. It is
        // not an object and must not be dereferenced.
        CRgn* r = CRgn::FromHandle(static_cast<HRGN>(hObject));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectObject(r)));
    }
    return SelectHandle(hObject);
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen)
        return nullptr;
    return CPen::FromHandle(static_cast<HPEN>(SelectHandle(pPen->m_hObject)));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush)
        return nullptr;
    return CBrush::FromHandle(static_cast<HBRUSH>(SelectHandle(pBrush->m_hObject)));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont)
        return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(SelectHandle(pFont->m_hObject)));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!pBitmap)
        return nullptr;
    return CBitmap::FromHandle(static_cast<HBITMAP>(SelectHandle(pBitmap->m_hObject)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject || !pObject->m_hObject)
        return nullptr;
    // Null comes back here even when the clip was set; the CRgn overload returns the complexity.
    if (pObject->m_hObject->type == OBJ_REGION) {
        SelectClipRgn(CRgn::FromHandle(static_cast<HRGN>(pObject->m_hObject)));
        return nullptr;
    }
    return CGdiObject::FromHandle(SelectHandle(pObject->m_hObject));
}

int CDC::SelectObject(CRgn* pRgn)
{
    return SelectClipRgn(pRgn);
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ h = GetStockObject(nIndex);
    return h ? CGdiObject::FromHandle(SelectHandle(h)) : nullptr;
}

CPen* CDC::GetCurrentPen() const
{
    return m_hDC ? CPen::FromHandle(m_hDC->st.pen.Get()) : nullptr;
}

CBrush* CDC::GetCurrentBrush() const
{
    return m_hDC ? CBrush::FromHandle(m_hDC->st.brush.Get()) : nullptr;
}

CFont* CDC::GetCurrentFont() const
{
    return m_hDC ? CFont::FromHandle(m_hDC->st.font.Get()) : nullptr;
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return m_hDC ? CBitmap::FromHandle(m_hDC->st.bitmap.Get()) : nullptr;
}

// Like the other setters below, it returns the old value so the caller can put it back. No new
// version is needed, since colours are read at drawing time. The mask drops the top byte, so
// CLR_INVALID can never be a stored colour.
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    if (!m_hDC)
        return CLR_INVALID;
    const COLORREF old = m_hDC->st.textColor;
    m_hDC->st.textColor = crColor & 0x00FFFFFF;
    return old;
}

COLORREF CDC::GetTextColor() const
{
    return m_hDC ? m_hDC->st.textColor : CLR_INVALID;
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    if (!m_hDC)
        return CLR_INVALID;
    const COLORREF old = m_hDC->st.bkColor;
    m_hDC->st.bkColor = crColor & 0x00FFFFFF;
    return old;
}

COLORREF CDC::GetBkColor() const
{
    return m_hDC ? m_hDC->st.bkColor : CLR_INVALID;
}

// Valid modes start at 1, so 0 clearly signals failure, here and in SetROP2, SetStretchBltMode and
// SetPolyFillMode. A rejected value leaves the state alone.
int CDC::SetBkMode(int nBkMode)
{
    if (!m_hDC || (nBkMode != TRANSPARENT && nBkMode != OPAQUE))
        return 0;
    const int old = m_hDC->st.bkMode;
    m_hDC->st.bkMode = nBkMode;
    return old;
}

int CDC::GetBkMode() const
{
    return m_hDC ? m_hDC->st.bkMode : 0;
}

int CDC::SetROP2(int nDrawMode)
{
    if (!m_hDC || nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    const int old = m_hDC->st.rop2;
    m_hDC->st.rop2 = nDrawMode;
    return old;
}

int CDC::GetROP2() const
{
    return m_hDC ? m_hDC->st.rop2 : 0;
}

// Flags are stored unchecked. Zero is also a valid alignment (left and top), so a zero result
// alone does not show failure.
UINT CDC::SetTextAlign(UINT nFlags)
{
    if (!m_hDC)
        return 0;
    const UINT old = m_hDC->st.textAlign;
    m_hDC->st.textAlign = nFlags;
    return old;
}

UINT CDC::GetTextAlign() const
{
    return m_hDC ? m_hDC->st.textAlign : 0;
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    if (!m_hDC || nStretchMode < BLACKONWHITE || nStretchMode > HALFTONE)
        return 0;
    const int old = m_hDC->st.stretchMode;
    m_hDC->st.stretchMode = nStretchMode;
    return old;
}

int CDC::GetStretchBltMode() const
{
    return m_hDC ? m_hDC->st.stretchMode : 0;
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (!m_hDC || (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING))
        return 0;
    const int old = m_hDC->st.polyFillMode;
    m_hDC->st.polyFillMode = nPolyFillMode;
    return old;
}

int CDC::GetPolyFillMode() const
{
    return m_hDC ? m_hDC->st.polyFillMode : 0;
}

// In device units relative to the context's origin; FillWithBrush adds it without mapping.
CPoint CDC::SetBrushOrg(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    const CPoint old = m_hDC->st.brushOrg;
    m_hDC->st.brushOrg = CPoint(x, y);
    return old;
}

CPoint CDC::GetBrushOrg() const
{
    return m_hDC ? m_hDC->st.brushOrg : CPoint();
}

// ---------------------------------------------------------------- coordinates

namespace {
// Logical units per inch of the fixed mapping modes.
int UnitsPerInch(int mode)
{
    // 254 stands for tenths of a millimetre, as an inch is 25.4 mm. Zero marks the modes without a
    // fixed scale.
    switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

// Isotropic mode keeps one scale on both axes: the viewport shrinks to fit.
void FixIsotropic(SDCState& st)
{
    if (st.mapMode != MM_ISOTROPIC)
        return;
    // A 100x100 window with a 200x50 viewport gives factors 2 and 0.5, so the viewport width
    // becomes 0.5 * 100 = 50. The sign is kept to preserve the axis direction, and the minimum of
    // 1 avoids a zero extent, which DtoLX would divide by.
    const double sx = std::fabs(static_cast<double>(st.viewportExt.cx) / st.windowExt.cx);
    const double sy = std::fabs(static_cast<double>(st.viewportExt.cy) / st.windowExt.cy);
    if (sx > sy) {
        const int v = CheckedRound<int>(sy * std::abs(st.windowExt.cx));
        st.viewportExt.cx = (st.viewportExt.cx < 0 ? -1 : 1) * std::max(v, 1);
    } else if (sy > sx) {
        const int v = CheckedRound<int>(sx * std::abs(st.windowExt.cy));
        st.viewportExt.cy = (st.viewportExt.cy < 0 ? -1 : 1) * std::max(v, 1);
    }
}
} // namespace

// The mode is stored before FixIsotropic runs, because that function does nothing unless the state
// already says MM_ISOTROPIC. MM_ANISOTROPIC keeps the extents it finds, and no mode change touches
// the origins.
int CDC::SetMapMode(int nMapMode)
{
    if (!m_hDC || nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC)
        return 0;
    SDCState& st = m_hDC->st;
    const int old = st.mapMode;
    st.mapMode = nMapMode;
    const int upi = UnitsPerInch(nMapMode);
    if (nMapMode == MM_TEXT) {
        st.windowExt = CSize(1, 1);
        st.viewportExt = CSize(1, 1);
    } else if (upi > 0) {
        const int dpiX = GetDeviceCaps(LOGPIXELSX);
        const int dpiY = GetDeviceCaps(LOGPIXELSY);
        // One inch of logical units maps to one inch of pixels. In MM_LOMETRIC at 96 dpi, y = 254
        // gives 254 * -96 / 254 = -96, which is 96 pixels above the origin.
        st.windowExt = CSize(upi, upi);
        st.viewportExt = CSize(dpiX, -dpiY); // y grows upward
    } else if (nMapMode == MM_ISOTROPIC) {
        FixIsotropic(st);
    }
    return old;
}

int CDC::GetMapMode() const
{
    return m_hDC ? m_hDC->st.mapMode : 0;
}

// Moving an origin needs no new version: the clip is held in device units and stays put, and
// conversions read the origin on each call.
CPoint CDC::SetWindowOrg(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    const CPoint old = m_hDC->st.windowOrg;
    m_hDC->st.windowOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    if (!m_hDC)
        return CPoint();
    const CPoint old = m_hDC->st.windowOrg;
    m_hDC->st.windowOrg = CPoint(old.x + nWidth, old.y + nHeight);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    return m_hDC ? m_hDC->st.windowOrg : CPoint();
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    const CPoint old = m_hDC->st.viewportOrg;
    m_hDC->st.viewportOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    if (!m_hDC)
        return CPoint();
    const CPoint old = m_hDC->st.viewportOrg;
    m_hDC->st.viewportOrg = CPoint(old.x + nWidth, old.y + nHeight);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    return m_hDC ? m_hDC->st.viewportOrg : CPoint();
}

// Returns the previous extent even when the new one is refused. In isotropic mode, set the window
// extent before the viewport extent, because FixIsotropic shrinks the stored viewport and the size
// asked for is not kept.
CSize CDC::SetWindowExt(int cx, int cy)
{
    if (!m_hDC)
        return CSize();
    SDCState& st = m_hDC->st;
    const CSize old = st.windowExt;
    // Only the free modes take extents; zero would divide by zero.
    if ((st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        st.windowExt = CSize(cx, cy);
        FixIsotropic(st);
    }
    return old;
}

CSize CDC::GetWindowExt() const
{
    return m_hDC ? m_hDC->st.windowExt : CSize();
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    if (!m_hDC)
        return CSize();
    SDCState& st = m_hDC->st;
    const CSize old = st.viewportExt;
    if ((st.mapMode == MM_ISOTROPIC || st.mapMode == MM_ANISOTROPIC) && cx != 0 && cy != 0) {
        st.viewportExt = CSize(cx, cy);
        FixIsotropic(st);
    }
    return old;
}

CSize CDC::GetViewportExt() const
{
    return m_hDC ? m_hDC->st.viewportExt : CSize();
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    if (!m_hDC || !lpPoints)
        return;
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x = LtoDX(m_hDC->st, lpPoints[i].x);
        lpPoints[i].y = LtoDY(m_hDC->st, lpPoints[i].y);
    }
}

// Corners are not sorted, so with an upward y axis top can end up greater than bottom.
void CDC::LPtoDP(LPRECT lpRect) const
{
    if (!m_hDC || !lpRect)
        return;
    *lpRect = RECT{LtoDX(m_hDC->st, lpRect->left), LtoDY(m_hDC->st, lpRect->top), LtoDX(m_hDC->st, lpRect->right),
                   LtoDY(m_hDC->st, lpRect->bottom)};
}

// A size has no direction, so the negative scale of a reversed axis is dropped.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    if (!m_hDC || !lpSize)
        return;
    lpSize->cx = std::abs(LenLtoDX(m_hDC->st, lpSize->cx));
    lpSize->cy = std::abs(LenLtoDY(m_hDC->st, lpSize->cy));
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    if (!m_hDC || !lpPoints)
        return;
    for (int i = 0; i < nCount; ++i) {
        lpPoints[i].x = DtoLX(m_hDC->st, lpPoints[i].x);
        lpPoints[i].y = DtoLY(m_hDC->st, lpPoints[i].y);
    }
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    if (!m_hDC || !lpRect)
        return;
    *lpRect = RECT{DtoLX(m_hDC->st, lpRect->left), DtoLY(m_hDC->st, lpRect->top), DtoLX(m_hDC->st, lpRect->right),
                   DtoLY(m_hDC->st, lpRect->bottom)};
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    if (!m_hDC || !lpSize)
        return;
    lpSize->cx = std::abs(LenDtoLX(m_hDC->st, lpSize->cx));
    lpSize->cy = std::abs(LenDtoLY(m_hDC->st, lpSize->cy));
}

// ---------------------------------------------------------------- clipping

namespace {
int ResultOf(SDCObj* h)
{
    return CRgn::Complexity(EffectiveClip(h).rgn);
}

// A missing clip means no limit, so combining starts from the whole surface instead of an empty
// region.
QRegion CurrentClipOrAll(SDCObj* h)
{
    return h->st.clip ? *h->st.clip : QRegion(DeviceBounds(h));
}
} // namespace

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

// The region is taken in device units, unlike the rectangle of IntersectClipRect, and is copied.
// Null with RGN_COPY removes the clip, though the visible region still applies. The result
// describes the effective clip, so it can be NULLREGION even if the given region is not empty.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!m_hDC)
        return ERROR;
    SDCObj* h = m_hDC;
    if (!pRgn || !pRgn->m_hObject) {
        if (nMode != RGN_COPY)
            return ERROR;
        h->st.clip.reset();
    } else {
        const QRegion& r = pRgn->Region();
        switch (nMode) {
        case RGN_COPY: h->st.clip = r; break;
        case RGN_AND: h->st.clip = CurrentClipOrAll(h).intersected(r); break;
        case RGN_OR: h->st.clip = CurrentClipOrAll(h).united(r); break;
        case RGN_XOR: h->st.clip = CurrentClipOrAll(h).xored(r); break;
        case RGN_DIFF: h->st.clip = CurrentClipOrAll(h).subtracted(r); break;
        default: return ERROR;
        }
    }
    h->version = NextVersion();
    return ResultOf(h);
}

// The logical rectangle is converted once, at the call; later mapping changes do not move the
// clip.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return ERROR;
    SDCObj* h = m_hDC;
    h->st.clip = CurrentClipOrAll(h).intersected(LtoDRect(h->st, x1, y1, x2, y2));
    h->version = NextVersion();
    return ResultOf(h);
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return lpRect ? IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : ERROR;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return ERROR;
    SDCObj* h = m_hDC;
    h->st.clip = CurrentClipOrAll(h).subtracted(LtoDRect(h->st, x1, y1, x2, y2));
    h->version = NextVersion();
    return ResultOf(h);
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return lpRect ? ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : ERROR;
}

// Offsets are converted as lengths, so the origins play no part, and with an upward y axis a
// positive y moves the clip up. Without a clip there is nothing to move and the version stays.
int CDC::OffsetClipRgn(int x, int y)
{
    if (!m_hDC)
        return ERROR;
    SDCObj* h = m_hDC;
    if (h->st.clip) {
        h->st.clip->translate(LenLtoDX(h->st, x), LenLtoDY(h->st, y));
        h->version = NextVersion();
    }
    return ResultOf(h);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    if (!m_hDC || !lpRect)
        return ERROR;
    const auto& c = EffectiveClip(m_hDC);
    if (c.empty) {
        *lpRect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    // The far edges are computed from width and height, as QRect's own right and bottom are
    // inclusive. A reversed axis swaps the edges, so the result is normalized.
    CRect r(DtoLX(m_hDC->st, c.bounds.left()), DtoLY(m_hDC->st, c.bounds.top()),
            DtoLX(m_hDC->st, c.bounds.left() + c.bounds.width()),
            DtoLY(m_hDC->st, c.bounds.top() + c.bounds.height()));
    r.NormalizeRect();
    *lpRect = r;
    return CRgn::Complexity(c.rgn);
}

BOOL CDC::PtVisible(int x, int y) const
{
    if (!m_hDC)
        return FALSE;
    return EffectiveClip(m_hDC).rgn.contains(QPoint(LtoDX(m_hDC->st, x), LtoDY(m_hDC->st, y)));
}

// A partial overlap is enough, and the test uses the region itself, not its bounding box.
BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    if (!m_hDC || !lpRect)
        return FALSE;
    return EffectiveClip(m_hDC).rgn.intersects(LtoDRect(m_hDC->st, *lpRect));
}

// Also answers without a context, assuming 96 dpi and the screen size.
int CDC::GetDeviceCaps(int nIndex) const
{
    CSurface* s = m_hDC ? m_hDC->surface : nullptr;
    const bool printer = s && s->IsPrinter();
    const int dpiX = s ? s->DpiX() : 96;
    const int dpiY = s ? s->DpiY() : 96;
    // Memory and window contexts answer for the screen, printers for the page.
    const int resX = printer ? s->Width() : GetSystemMetrics(SM_CXSCREEN);
    const int resY = printer ? s->Height() : GetSystemMetrics(SM_CYSCREEN);
    switch (nIndex) {
    case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case HORZRES: return resX;
    case VERTRES: return resY;
    // Millimetres are pixels * 25.4 / dpi, with both factors multiplied by ten to stay in
    // integers: 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
    case HORZSIZE: return MulDiv(resX, 254, dpiX * 10);
    case VERTSIZE: return MulDiv(resY, 254, dpiY * 10);
    // A new memory context reports 1 until another bitmap is selected, because the stock bitmap is
    // monochrome.
    case BITSPIXEL: return s && s->IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case PHYSICALWIDTH: return printer ? s->Paper().Width() : 0;
    case PHYSICALHEIGHT: return printer ? s->Paper().Height() : 0;
    // The sign is turned round: a paper edge at -50 is reported as an offset of 50.
    case PHYSICALOFFSETX: return printer ? -s->Paper().left : 0;
    case PHYSICALOFFSETY: return printer ? -s->Paper().top : 0;
    default: return 0;
    }
}
