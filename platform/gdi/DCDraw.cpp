// Lines, shapes, fills, pixels and block transfers of the device context.
#include <cmath>
#include <cstring>
#include <vector>

#include <QPolygon>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DCInternals.h"
#include "platform/gdi/LineRasterizer.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/SysColors.h"

using namespace gdi_detail;

namespace gdi_detail {

// Device width of a pen, at least 1. A missing pen or a width of 0 or 1 skips the mapping, so thin
// pens stay one pixel at any scale. Callers take a result of 1 as the sign to draw pixel by pixel
// instead of with a wide Qt pen.
int PenDeviceWidth(const SDCObj* h, const SPenObj* pen)
{
    if (!pen || pen->width <= 1)
        return 1;
    // The horizontal scale alone decides, even for horizontal lines. A mirrored axis gives a
    // negative length, hence the absolute value: a mapped length of -3 becomes a width of 3.
    const int w = std::abs(LenLtoDX(h->st, pen->width));
    return w < 1 ? 1 : w;
}

namespace {
// Cosmetic dash patterns in pixels: on, off, on, off ...
const std::vector<int>& DashPattern(UINT style)
{
    // Even entries are drawn and odd ones are gaps, so a pattern needs an even number of entries
    // and a sum above zero, which PenLine uses as its modulus. The sums are 24, 6, 24 and 24
    // pixels.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    // PenLine asks for a pattern only after Styled has said yes, so what arrives here is PS_DASH.
    default: return dash;
    }
}

// Relies on the four dashed styles having consecutive values. Solid, null and inside-frame pens
// fall outside the range and count as not styled.
bool Styled(UINT style)
{
    return style >= PS_DASH && style <= PS_DASHDOTDOT;
}

// Pen for a line wider than one pixel. A pen that is not geometric comes out solid with round caps
// and joins whatever its line style; a geometric one takes cap, join and dashes from its style
// bits.
QPen WidePen(const SPenObj* pen, const QColor& c, int w)
{
    QPen qp(c, w);
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if (pen->Geometric()) {
        switch (pen->style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: cap = Qt::SquareCap; break;
        case PS_ENDCAP_FLAT: cap = Qt::FlatCap; break;
        default: cap = Qt::RoundCap; break;
        }
        switch (pen->style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: join = Qt::BevelJoin; break;
        case PS_JOIN_MITER: join = Qt::MiterJoin; break;
        default: join = Qt::RoundJoin; break;
        }
        switch (pen->LineStyle()) {
        case PS_DASH: qp.setStyle(Qt::DashLine); break;
        case PS_DOT: qp.setStyle(Qt::DotLine); break;
        case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
        case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
        // Other line styles keep the solid line that the QPen constructor has set.
        default: break;
        }
    }
    qp.setCapStyle(cap);
    qp.setJoinStyle(join);
    return qp;
}
// One-pixel solid lines straight into the image when the clip is one
// rectangle: a fill call per run costs far more than the pixels themselves.
// The raster painter keeps nothing of the image cached, so writing beside it
// is safe once it has begun; constBits avoids a detach that would leave the
// painter on a copy.
struct SDirectLines {
    // Points into the surface's image without owning it, so the struct must not outlive the
    // drawing call that filled it.
    QRgb* bits = nullptr;
    // Counted in pixels, not bytes, because bits is indexed as an array of QRgb.
    qsizetype stride = 0;
    // The clip, right and bottom excluded.
    int cl = 0, ct = 0, cr = 0, cb = 0;
    // Added to a device position to get the image position. The clip above is kept in device
    // units, so clip tests come before this offset is added.
    int ox = 0, oy = 0;
    int rop = R2_COPYPEN;
    QRgb pen = 0;
    // Set together with a true result from PrepareDirectLines; the other fields are then unfilled
    // and must not be used.
    bool empty = false;  // nothing inside the clip
};

// Whether lines of colour c can go straight into the image, and where.
bool PrepareDirectLines(SDCObj* h, const QColor& c, SDirectLines& t)
{
    const int rop = h->st.rop2;
    // Keep this list in step with the switch in DirectLineTo: an operation let through here
    // without a case there would be drawn as a plain copy of the pen colour.
    if (rop != R2_COPYPEN && rop != R2_XORPEN && rop != R2_NOT && rop != R2_NOTXORPEN && rop != R2_MASKPEN &&
        rop != R2_MERGEPEN && rop != R2_BLACK && rop != R2_WHITE)
        return false;
    CSurface* s = h->surface;
    if (!s || !s->HasImage())
        return false;
    const auto& clip = EffectiveClip(h);
    // An empty clip counts as success, so the caller stops here instead of trying the slower
    // painter path for lines that cannot show.
    if (clip.empty) {
        t.empty = true;
        return true;
    }
    // DirectLineTo tests against one rectangle. With several, pixels between them would pass the
    // test, so such clips go to the painter.
    if (!clip.none && clip.rgn.rectCount() != 1)
        return false;
    QImage& img = s->Image();
    // Pixels are read and written as 32-bit values, so any other layout would be garbled.
    if (img.format() != QImage::Format_RGB32)
        return false;
    s->Painter();  // pixels of the surface's own (a bitmap's may still be shared)
    t.bits = reinterpret_cast<QRgb*>(const_cast<uchar*>(img.constBits()));
    t.stride = img.bytesPerLine() / 4;
    // Used as the limit even when clip.none is set, so bounds has to describe the drawable area in
    // that case too: the pixel writes have no other check against the image edge.
    const QRect cr = clip.bounds;
    t.cl = cr.left();
    t.ct = cr.top();
    // QRect::right() is the last column inside, so the excluded edge is built from the width: left
    // 10 and width 5 give 10 and 15, for columns 10 to 14.
    t.cr = cr.left() + cr.width();
    t.cb = cr.top() + cr.height();
    t.ox = h->origin.x;
    t.oy = h->origin.y;
    t.rop = rop;
    // The top byte is dropped so that the raster operations work on the 24 colour bits; it is put
    // back when a pixel is stored.
    t.pen = c.rgb() & 0xFFFFFF;
    return true;
}

// One line's pixels from the start up to the end point left out, and its
// dirty mark. A line wholly outside the clip sets no pixel and marks
// nothing (the mark is cut to the clip).
void DirectLineTo(SDCObj* h, const SDirectLines& t, int x0, int y0, int x1, int y1)
{
    // Quick test on the line's bounding box. A slanted line can pass it and still miss the clip,
    // which is why that branch below tests every pixel again.
    if (std::max(x0, x1) < t.cl || std::min(x0, x1) >= t.cr || std::max(y0, y1) < t.ct || std::min(y0, y1) >= t.cb)
        return;
    // Takes device coordinates and checks nothing: both branches below must have kept x and y
    // inside the clip before calling it.
    auto put = [&t](int x, int y) {
        QRgb& d = t.bits[static_cast<qsizetype>(y + t.oy) * t.stride + (x + t.ox)];
        const QRgb v = d & 0xFFFFFF;
        QRgb r;
        switch (t.rop) {
        case R2_XORPEN: r = v ^ t.pen; break;
        case R2_NOT: r = ~v; break;
        case R2_NOTXORPEN: r = ~(v ^ t.pen); break;
        case R2_MASKPEN: r = v & t.pen; break;
        case R2_MERGEPEN: r = v | t.pen; break;
        case R2_BLACK: r = 0; break;
        case R2_WHITE: r = 0xFFFFFF; break;
        default: r = t.pen; break;
        }
        // The mask removes the high bits that the inverting cases turn on, and the top byte is
        // stored as 0xFF, as this format expects.
        d = 0xFF000000u | (r & 0xFFFFFF);
    };
    if (y0 == y1 || x0 == x1) {
        // A row or a column: each pixel set once, only the part inside the
        // clip walked.
        const bool row = y0 == y1;
        const int from = row ? x0 : y0, to = row ? x1 : y1;
        // The start is drawn and the end is not, in either direction: 2 to 6 walks 2..5, while 6
        // to 2 walks 3..6. With equal ends lo is one above hi, so a line of no length sets no
        // pixel.
        const int lo = std::max(from < to ? from : to + 1, row ? t.cl : t.ct);
        const int hi = std::min(from < to ? to - 1 : from, (row ? t.cr : t.cb) - 1);
        for (int i = lo; i <= hi; ++i) {
            if (row)
                put(i, y0);
            else
                put(x0, i);
        }
    } else {
        CLineRasterizer::Pixels(x0, y0, x1, y1, [&](int x, int y) {
            if (x < t.cl || x >= t.cr || y < t.ct || y >= t.cb)
                return;
            put(x, y);
        });
    }
    // The box takes in the end point that was left out, so the mark may be slightly larger than
    // what was drawn.
    Dirty(h, QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1))));
}

// False means nothing has been drawn and the painter must do it. True also covers an empty clip,
// where there is nothing to draw.
bool DirectLine(SDCObj* h, int x0, int y0, int x1, int y1, const QColor& c)
{
    SDirectLines t;
    if (!PrepareDirectLines(h, c, t))
        return false;
    if (!t.empty)
        DirectLineTo(h, t, x0, y0, x1, y1);
    return true;
}

} // namespace

// Draws one line given in device units. One-pixel lines leave out their end point and go straight
// into the image if possible, else through the painter as runs, or pixel by pixel when dashed;
// wider lines are left to Qt. A missing or null pen draws nothing.
void PenLine(SDCObj* h, QPainter& p, int x0, int y0, int x1, int y1)
{
    const SPenObj* pen = h->st.pen.Get();
    if (!pen || pen->LineStyle() == PS_NULL)
        return;
    QColor c = Col(h, pen->color);
    // Has to run before any drawing, as it prepares painter and colour for the raster operation; a
    // false result ends the call with no pixel and no dirty mark.
    if (!ApplyRop2(p, h->st.rop2, c))
        return;
    const int w = PenDeviceWidth(h, pen);
    const int ox = h->origin.x, oy = h->origin.y;
    if (w <= 1 && !Styled(pen->LineStyle()) && DirectLine(h, x0, y0, x1, y1, c))
        return;
    if (w <= 1) {
        if (!Styled(pen->LineStyle())) {
            // Walk hands over whole runs along the line's main direction, so a long flat line
            // costs a few fills instead of one for each pixel.
            CLineRasterizer::Walk(x0, y0, x1, y1, [&](int x, int y, int len, bool horizontal) {
                p.fillRect(horizontal ? QRect(x + ox, y + oy, len, 1) : QRect(x + ox, y + oy, 1, len), c);
            });
        } else {
            const std::vector<int>& pat = DashPattern(pen->LineStyle());
            int total = 0;
            for (int v : pat)
                total += v;
            QColor bk = Col(h, h->st.bkColor);
            const bool opaque = h->st.bkMode == OPAQUE;
            CLineRasterizer::Pixels(x0, y0, x1, y1, [&](int x, int y) {
                // The counter lives in the context, not in this call, so a dash carries on from
                // one line into the next. In the dash-dot pattern 40 % 24 is 16; taking off 9 and
                // 6 leaves 1, inside entry 2, which is drawn.
                int pos = h->styleCounter++ % total;
                size_t i = 0;
                // Ends within the pattern because pos is below the sum of its entries.
                while (pos >= pat[i]) {
                    pos -= pat[i];
                    ++i;
                }
                // Gaps are painted in the background colour in OPAQUE mode; in other modes the
                // pixels under them stay as they were.
                if (i % 2 == 0)
                    p.fillRect(QRect(x + ox, y + oy, 1, 1), c);
                else if (opaque)
                    p.fillRect(QRect(x + ox, y + oy, 1, 1), bk);
            });
        }
        Dirty(h, QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1))));
        return;
    }
    p.setPen(WidePen(pen, c, w));
    p.setBrush(Qt::NoBrush);
    // Both end points go to Qt as they are, so a wide line, unlike a thin one, is not cut short at
    // its end.
    p.drawLine(QPoint(x0 + ox, y0 + oy), QPoint(x1 + ox, y1 + oy));
    p.setPen(Qt::NoPen);
    // A square cap on a slanted line reaches about 0.71 of the width beyond the end point, so
    // growing the box by the full width covers it.
    Dirty(h, QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)))
                 .adjusted(-w, -w, w, w));
}

// Draws connected lines through points in device units. When closed, a last line returns to the
// first point: 4 points make 4 lines closed and 3 open. The dash counter is not reset here, so a
// caller that wants the pattern to start afresh must do that first.
void PenLines(SDCObj* h, QPainter& p, const QPoint* points, int count, bool closed)
{
    const int lines = closed ? count : count - 1;
    // A solid one-pixel pen straight into the image: what each line's
    // PenLine would look up (colour, raster operation, image and clip) is
    // the same for all of them, and is looked up once.
    const SPenObj* pen = h->st.pen.Get();
    // The same conditions under which PenLine would draw directly; if they change there, they must
    // change here.
    if (pen && pen->LineStyle() != PS_NULL && !Styled(pen->LineStyle()) && PenDeviceWidth(h, pen) <= 1) {
        QColor c = Col(h, pen->color);
        if (!ApplyRop2(p, h->st.rop2, c))
            return;
        SDirectLines t;
        // When the image cannot be written directly, control goes on to the loop below, where
        // PenLine makes its own preparations for each line.
        if (PrepareDirectLines(h, c, t)) {
            for (int i = 0; i < lines && !t.empty; ++i) {
                const QPoint& a = points[i];
                // The modulo matters only for the closing line; in an open list i + 1 stays below
                // count.
                const QPoint& b = points[(i + 1) % count];
                DirectLineTo(h, t, a.x(), a.y(), b.x(), b.y());
            }
            return;
        }
    }
    for (int i = 0; i < lines; ++i) {
        const QPoint& a = points[i];
        const QPoint& b = points[(i + 1) % count];
        PenLine(h, p, a.x(), a.y(), b.x(), b.y());
    }
}

} // namespace gdi_detail

namespace {

// Fills a device rectangle with the current brush under the binary raster operation.
void FillRop2(SDCObj* h, QPainter& p, const QRect& d, const SBrushObj* brush)
{
    if (!brush || brush->style == BS_NULL || d.isEmpty())
        return;
    QColor c = Col(h, brush->color);
    if (!ApplyRop2(p, h->st.rop2, c))
        return;
    // Black and white operations ignore what the brush looks like, so a patterned brush is filled
    // flat here as well.
    if (brush->style == BS_SOLID || h->st.rop2 == R2_BLACK || h->st.rop2 == R2_WHITE) {
        p.fillRect(ToSurface(h, d), c);
        Dirty(h, d);
    } else {
        FillWithBrush(h, p, d, brush);
    }
}

// A plain colour fill of a device rectangle, raster operations ignored.
void FillSolid(SDCObj* h, QPainter& p, const QRect& d, COLORREF clr)
{
    if (d.isEmpty())
        return;
    // The painter is shared and may still carry the mode of an earlier raster operation, so the
    // mode is set before every fill.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(ToSurface(h, d), Col(h, clr));
    Dirty(h, d);
}

// Exclusive-or with white flips all colour bits, so 0x123456 becomes 0xEDCBA9 and a second call
// restores it. Callers must therefore not pass overlapping rectangles, or the shared pixels would
// flip back.
void InvertDevRect(SDCObj* h, QPainter& p, const QRect& d)
{
    if (d.isEmpty())
        return;
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(ToSurface(h, d), QColor(255, 255, 255));
    Dirty(h, d);
}

// No pen selected and a pen of style PS_NULL are treated alike; code that gets false here may use
// the pen without a null test.
bool NullPen(const SDCObj* h)
{
    return !h->st.pen || h->st.pen->LineStyle() == PS_NULL;
}

// Pen and brush for Qt's own shape drawing (ellipses, rounded corners).
bool PrepareShape(SDCObj* h, QPainter& p, int& penWidth)
{
    const SPenObj* pen = h->st.pen.Get();
    const SBrushObj* brush = h->st.brush.Get();
    QColor pc = NullPen(h) ? QColor() : Col(h, pen->color);
    // One call to ApplyRop2 serves both outline and fill. It gets the pen's colour, or the brush's
    // when there is no pen.
    QColor probe = pc.isValid() ? pc : (brush ? Col(h, brush->color) : QColor());
    if (!ApplyRop2(p, h->st.rop2, probe))
        return false;
    // Zero for a null pen, so callers that grow their dirty rectangle by this width do not grow it
    // at all.
    penWidth = NullPen(h) ? 0 : PenDeviceWidth(h, pen);
    if (NullPen(h))
        p.setPen(Qt::NoPen);
    else if (penWidth <= 1)
        p.setPen(QPen(h->st.rop2 == R2_BLACK || h->st.rop2 == R2_WHITE ? probe : pc, 0));
    else
        p.setPen(QPen(pc, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QBrush b = MakeQBrush(h, brush);
    // The black and white operations replace the pattern with a flat colour, but a hollow brush
    // stays hollow.
    if (b.style() != Qt::NoBrush && (h->st.rop2 == R2_BLACK || h->st.rop2 == R2_WHITE))
        b = QBrush(probe);
    p.setBrush(b);
    // Patterns are aligned to the context's own origin, so they keep their place relative to it
    // wherever it lies on the surface.
    p.setBrushOrigin(h->origin.x + h->st.brushOrg.x, h->origin.y + h->st.brushOrg.y);
    return true;
}

// Leaves the shared painter without pen and brush, so the next drawing does not pick up this
// shape's outline or fill.
void EndShape(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
}

// Maps a region rectangle by rectangle and unites the results. Scaling can make neighbours
// overlap; the union merges them again, which InvertRgn needs so that no pixel is flipped twice.
QRegion RegionToDevice(const SDCState& st, const QRegion& logical)
{
    QRegion out;
    for (const QRect& r : logical)
        out += LtoDRect(st, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return out;
}

} // namespace

// ---------------------------------------------------------------- lines

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_hDC)
        return CPoint();
    // The position is held in logical units and mapped when a line is drawn, so a change of
    // mapping between MoveTo and LineTo also moves the line's start.
    const CPoint old = m_hDC->st.pos;
    m_hDC->st.pos = CPoint(x, y);
    // A dash pattern starts afresh here. LineTo leaves the counter alone, so the pattern runs on
    // round the corners of a path.
    m_hDC->styleCounter = 0;
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    return m_hDC ? m_hDC->st.pos : CPoint();
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    const CPoint from = h->st.pos;
    // Moved before drawing is tried, so the next line starts in the right place even when there is
    // no painter.
    h->st.pos = CPoint(x, y);
    if (QPainter* p = Begin(h))
        PenLine(h, *p, LtoDX(h->st, from.x), LtoDY(h->st, from.y), LtoDX(h->st, x), LtoDY(h->st, y));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!m_hDC || !lpPoints || nCount < 2)
        return FALSE;
    SDCObj* h = m_hDC;
    h->styleCounter = 0;
    if (QPainter* p = Begin(h)) {
        // The pixel one line leaves out at its end is the start of the next, so joints are drawn
        // once, which matters for inverting operations. The very last point stays undrawn. The
        // current position is neither used nor moved.
        for (int i = 0; i + 1 < nCount; ++i)
            PenLine(h, *p, LtoDX(h->st, lpPoints[i].x), LtoDY(h->st, lpPoints[i].y), LtoDX(h->st, lpPoints[i + 1].x),
                    LtoDY(h->st, lpPoints[i + 1].y));
    }
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    if (!m_hDC || !lpPoints || nCount < 1)
        return FALSE;
    // Starts at the current position, so one point is enough, and leaves the position at the last
    // point. The dash counter is not reset, so a pattern continues from earlier lines.
    for (int i = 0; i < nCount; ++i)
        LineTo(lpPoints[i].x, lpPoints[i].y);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    // Two points are accepted: the closing line then runs back over the first one.
    if (!m_hDC || !lpPoints || nCount < 2)
        return FALSE;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    if (!p)
        return TRUE;
    QPolygon poly;
    poly.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(LtoDX(h->st, lpPoints[i].x), LtoDY(h->st, lpPoints[i].y));
    const SBrushObj* brush = h->st.brush.Get();
    if (brush && brush->style != BS_NULL) {
        QColor c = Col(h, brush->color);
        // A false result skips the fill alone; the outline below makes its own preparations, since
        // its colour is another.
        if (ApplyRop2(*p, h->st.rop2, c)) {
            p->setPen(Qt::NoPen);
            QBrush b = (brush->style == BS_SOLID || h->st.rop2 == R2_BLACK || h->st.rop2 == R2_WHITE)
                           ? QBrush(c)
                           : MakeQBrush(h, brush);
            p->setBrush(b);
            p->setBrushOrigin(h->origin.x + h->st.brushOrg.x, h->origin.y + h->st.brushOrg.y);
            // Filled out to the true outline; the pen then draws over the edge, so under inverting
            // operations edge pixels take both colours.
            p->drawPolygon(poly.translated(h->origin.x, h->origin.y),
                           h->st.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            EndShape(*p);
            Dirty(h, poly.boundingRect());
        }
    }
    if (!NullPen(h)) {
        const int w = PenDeviceWidth(h, h->st.pen.Get());
        if (w <= 1) {
            h->styleCounter = 0;
            // Closing the path makes every corner the start of one line, so no corner is missed
            // although lines leave out their ends.
            PenLines(h, *p, poly.constData(), nCount, true);
        } else {
            QColor c = Col(h, h->st.pen->color);
            if (ApplyRop2(*p, h->st.rop2, c)) {
                p->setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p->setBrush(Qt::NoBrush);
                // The whole outline is one call, because separate wide lines would overlap at the
                // corners and cancel there under an inverting operation. The pen is solid whatever
                // its style.
                p->drawPolygon(poly.translated(h->origin.x, h->origin.y));
                EndShape(*p);
                Dirty(h, poly.boundingRect().adjusted(-w, -w, w, w));
            }
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- shapes

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    if (!p)
        return TRUE;
    const QRect d = LtoDRect(h->st, x1, y1, x2, y2);
    if (d.isEmpty())
        return TRUE;
    const SBrushObj* brush = h->st.brush.Get();
    if (NullPen(h)) {
        // Without a pen the fill is one pixel smaller, as the outline would have covered it.
        FillRop2(h, *p, QRect(d.x(), d.y(), d.width() - 1, d.height() - 1), brush);
        return TRUE;
    }
    const SPenObj* pen = h->st.pen.Get();
    const int w = PenDeviceWidth(h, pen);
    if (w <= 1) {
        QColor c = Col(h, pen->color);
        // At two pixels or fewer in one direction the border is all there is, so the rectangle is
        // filled in the pen's colour and the brush is not used.
        if (d.width() <= 2 || d.height() <= 2) {
            if (!Styled(pen->LineStyle()) && ApplyRop2(*p, h->st.rop2, c)) {
                p->fillRect(ToSurface(h, d), c);
                Dirty(h, d);
            }
            return TRUE;
        }
        // Kept one pixel inside the border so that fill and outline share no pixel; otherwise a
        // raster operation would combine both colours there.
        FillRop2(h, *p, d.adjusted(1, 1, -1, -1), brush);
        // Last column and row inside the rectangle: x 5 and width 4 give r = 8.
        const int l = d.x(), t = d.y(), r = d.x() + d.width() - 1, b = d.y() + d.height() - 1;
        if (Styled(pen->LineStyle())) {
            // The four lines go round in one direction, each starting at the corner the last one
            // left out, so every corner is drawn once and the dashes run on through it.
            h->styleCounter = 0;
            PenLine(h, *p, l, t, r, t);
            PenLine(h, *p, r, t, r, b);
            PenLine(h, *p, r, b, l, b);
            PenLine(h, *p, l, b, l, t);
            return TRUE;
        }
        // Needed again although the fill has just run, because FillRop2 prepared the painter for
        // the brush's colour.
        if (!ApplyRop2(*p, h->st.rop2, c))
            return TRUE;
        // Four edges that never overlap, so inverting operations stay exact.
        p->fillRect(ToSurface(h, QRect(l, t, d.width(), 1)), c);
        p->fillRect(ToSurface(h, QRect(l, b, d.width(), 1)), c);
        p->fillRect(ToSurface(h, QRect(l, t + 1, 1, d.height() - 2)), c);
        p->fillRect(ToSurface(h, QRect(r, t + 1, 1, d.height() - 2)), c);
        Dirty(h, d);
        return TRUE;
    }
    // Wide pens are centred on the outline.
    FillRop2(h, *p, d.adjusted(w / 2, w / 2, -(w / 2), -(w / 2)), brush);
    QColor c = Col(h, pen->color);
    if (ApplyRop2(*p, h->st.rop2, c)) {
        // Square caps and mitred joins give a wide frame sharp corners, where the wide polygon
        // outline has round ones.
        QPen qp(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p->setPen(qp);
        p->setBrush(Qt::NoBrush);
        // Qt's drawRect puts the far lines at x + width and y + height, so one is taken off to
        // centre them on the last column and row inside.
        QRect outline(d.x(), d.y(), d.width() - 1, d.height() - 1);
        // An inside-frame pen moves in by half its width, so the stroke stays within the rectangle
        // instead of spreading to both sides of its edge.
        if (pen->LineStyle() == PS_INSIDEFRAME)
            outline.adjust(w / 2, w / 2, -(w / 2), -(w / 2));
        p->drawRect(ToSurface(h, outline));
        EndShape(*p);
        Dirty(h, d.adjusted(-w, -w, w, w));
    }
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return lpRect ? Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    const QRect d = LtoDRect(h->st, x1, y1, x2, y2);
    if (!p || d.width() < 2 || d.height() < 2)
        return TRUE;
    int w = 0;
    if (!PrepareShape(h, *p, w))
        return TRUE;
    // One less in each direction, as for a drawn rectangle, so the outline's far side falls on the
    // last pixel inside.
    p->drawEllipse(ToSurface(h, QRect(d.x(), d.y(), d.width() - 1, d.height() - 1)));
    EndShape(*p);
    Dirty(h, d.adjusted(-w, -w, w, w));
    return TRUE;
}

BOOL CDC::Ellipse(LPCRECT lpRect)
{
    return lpRect ? Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : FALSE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    const QRect d = LtoDRect(h->st, x1, y1, x2, y2);
    if (!p || d.width() < 2 || d.height() < 2)
        return TRUE;
    int w = 0;
    if (!PrepareShape(h, *p, w))
        return TRUE;
    // x3 and y3 are the full width and height of the corner ellipse while Qt wants radii: 10
    // device pixels give 5.0. A mirrored mapping may yield a negative length, hence the absolute
    // values.
    const double rx = std::abs(LenLtoDX(h->st, x3)) / 2.0, ry = std::abs(LenLtoDY(h->st, y3)) / 2.0;
    p->drawRoundedRect(ToSurface(h, QRect(d.x(), d.y(), d.width() - 1, d.height() - 1)), rx, ry);
    EndShape(*p);
    Dirty(h, d.adjusted(-w, -w, w, w));
    return TRUE;
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point)
{
    return lpRect ? RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y) : FALSE;
}

// ---------------------------------------------------------------- fills

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !lpRect || !pBrush || !pBrush->m_hObject)
        return;
    // An inverted rectangle fills nothing.
    if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top)
        return;
    SDCObj* h = m_hDC;
    if (QPainter* p = Begin(h)) {
        // Fills with a given brush are plain painting: the context's binary raster operation does
        // not apply.
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FillWithBrush(h, *p, LtoDRect(h->st, *lpRect), pBrush->GetHandle());
    }
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !lpRect || !pBrush || !pBrush->m_hObject)
        return;
    if (lpRect->right <= lpRect->left || lpRect->bottom <= lpRect->top)
        return;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    if (!p)
        return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRect d = LtoDRect(h->st, *lpRect);
    const int l = d.x(), t = d.y(), r = d.x() + d.width() - 1, b = d.y() + d.height() - 1;
    SBrushObj* br = pBrush->GetHandle();
    // One device pixel thick at any scale. The sides run the full height and so paint the corners
    // a second time, which changes nothing in this mode.
    FillWithBrush(h, *p, QRect(l, t, d.width(), 1), br);
    FillWithBrush(h, *p, QRect(l, b, d.width(), 1), br);
    FillWithBrush(h, *p, QRect(l, t, 1, d.height()), br);
    FillWithBrush(h, *p, QRect(r, t, 1, d.height()), br);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    if (!m_hDC || !lpRect)
        return;
    if (QPainter* p = Begin(m_hDC))
        InvertDevRect(m_hDC, *p, LtoDRect(m_hDC->st, *lpRect));
}

namespace {

// A drawing about to write every pixel of `covered` (device coordinates) on
// a surface without pixels yet: when the clip lets all of them through, the
// surface need not clear that part first.
void PrepareCover(SDCObj* dst, const QRect& covered)
{
    if (!dst->surface || !dst->surface->IsBlank() || covered.isEmpty())
        return;
    const auto& c = EffectiveClip(dst);
    // A pixel the clip holds back is never written by the drawing, so it still needs the surface's
    // own clearing. A single one is enough to give up the shortcut.
    if (c.empty || (!c.none && !(QRegion(covered) - c.rgn).isEmpty()))
        return;
    dst->surface->PrepareCover(ToSurface(dst, covered));
}

// A solid fill writes every pixel of its rectangle (an off-screen buffer
// filled with its background before anything is drawn on it).
void PrepareFillCover(SDCObj* dst, const QRect& d)
{
    if (dst->surface && !dst->surface->IsMonochrome())
        PrepareCover(dst, d);
}

}  // namespace

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!m_hDC || !lpRect)
        return;
    SetBkColor(clr);
    const QRect d = LtoDRect(m_hDC->st, *lpRect);
    // Must come before Begin, while the surface still has no pixels and can be told which part to
    // leave uncleared.
    PrepareFillCover(m_hDC, d);
    if (QPainter* p = Begin(m_hDC))
        FillSolid(m_hDC, *p, d, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!lpRect)
        return;
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // Top and left lines stop one short, leaving the top right and bottom left corners to the
    // second colour. After all four fills the background colour is clrBottomRight, or what
    // FillSolidRect was last given.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The width of -1 runs back from x + cx, so the line lies in the last column: x 10 and cx 20
    // give column 29. This relies on LtoDRect putting crossed edges in order.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// Draws up to two nested rings, then the middle. Each ring shrinks rc by the sides it drew, so the
// inner ring, the middle fill and the rectangle handed back all start from what is left.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    if (!m_hDC || !lpRect)
        return FALSE;
    SDCObj* h = m_hDC;
    CRect rc(*lpRect);
    QPainter* p = Begin(h);
    auto fill = [&](int l, int t, int r, int b, COLORREF c) {
        // Without a painter the pixels are skipped, but the rings still shrink rc, so a caller
        // using BF_ADJUST gets the same rectangle either way.
        if (p && r > l && b > t)
            FillSolid(h, *p, LtoDRect(h->st, l, t, r, b), c);
    };
    // One ring: top and left in the first colour, bottom and right (drawn
    // whole, over the corners) in the second.
    auto ring = [&](COLORREF tl, COLORREF br) {
        if (rc.IsRectEmpty())
            return;
        // The first colour stops one short only where the second will take the corner; without a
        // right or bottom side it runs to the edge.
        const int r1 = (nFlags & BF_RIGHT) ? rc.right - 1 : rc.right;
        const int b1 = (nFlags & BF_BOTTOM) ? rc.bottom - 1 : rc.bottom;
        if (nFlags & BF_TOP)
            fill(rc.left, rc.top, r1, rc.top + 1, tl);
        if (nFlags & BF_LEFT)
            fill(rc.left, rc.top, rc.left + 1, b1, tl);
        if (nFlags & BF_BOTTOM)
            fill(rc.left, rc.bottom - 1, rc.right, rc.bottom, br);
        if (nFlags & BF_RIGHT)
            fill(rc.right - 1, rc.top, rc.right, rc.bottom, br);
        // Sides not asked for keep their place. With all four sides and both rings, (0, 0, 100,
        // 50) ends as (2, 2, 98, 48).
        rc.DeflateRect((nFlags & BF_LEFT) ? 1 : 0, (nFlags & BF_TOP) ? 1 : 0, (nFlags & BF_RIGHT) ? 1 : 0,
                       (nFlags & BF_BOTTOM) ? 1 : 0);
    };
    const bool mono = nFlags & BF_MONO, flat = nFlags & BF_FLAT;
    // BDR_OUTER covers the raised and the sunken bit; should both be set, the raised test below
    // comes first and wins.
    if (nEdge & BDR_OUTER) {
        if (mono)
            ring(GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        else if (flat)
            ring(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
        else if (nEdge & BDR_RAISEDOUTER)
            ring(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        else
            ring(GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    }
    if (nEdge & BDR_INNER) {
        if (mono)
            ring(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
        else if (flat)
            ring(GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
        else if (nEdge & BDR_RAISEDINNER)
            ring(GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
        else
            ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (nFlags & BF_MIDDLE)
        fill(rc.left, rc.top, rc.right, rc.bottom, GetSysColor(mono ? COLOR_WINDOW : COLOR_3DFACE));
    if (nFlags & BF_ADJUST)
        *lpRect = rc;
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (!m_hDC || !lpRect)
        return;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    const QRect d = LtoDRect(h->st, *lpRect);
    if (!p || d.isEmpty())
        return;
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor white(255, 255, 255);
    // Every other pixel of a one-pixel frame, on a checkerboard of the device.
    auto dot = [&](int x, int y) {
        // The pattern depends on device position, not on the rectangle's corner, so drawing the
        // same rectangle again hits the same pixels and restores them.
        if (((x + y) & 1) == 0)
            p->fillRect(QRect(x + h->origin.x, y + h->origin.y, 1, 1), white);
    };
    const int l = d.x(), t = d.y(), r = d.x() + d.width() - 1, b = d.y() + d.height() - 1;
    for (int x = l; x <= r; ++x) {
        dot(x, t);
        // In a frame one pixel high both rows are the same, and a second inversion would wipe out
        // the first. The column test below guards a width of one likewise.
        if (b != t)
            dot(x, b);
    }
    // Starts below the top row and stops above the bottom one, as the corners were done with the
    // rows.
    for (int y = t + 1; y < b; ++y) {
        dot(l, y);
        if (r != l)
            dot(r, y);
    }
    Dirty(h, d);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!m_hDC || !pRgn || !pRgn->m_hObject || !pBrush || !pBrush->m_hObject)
        return FALSE;
    SDCObj* h = m_hDC;
    if (QPainter* p = Begin(h)) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QRect& r : RegionToDevice(h->st, pRgn->Region()))
            FillWithBrush(h, *p, r, pBrush->GetHandle());
    }
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (!pRgn || !pRgn->m_hObject)
        return FALSE;
    const QRegion& r = pRgn->Region();
    // A point is inner when the points nWidth to its left and right and nHeight above and below it
    // all lie in the region. For a 10 by 10 square with both set to 2, columns and rows 2 to 7 are
    // inner and the frame is 2 thick.
    const QRegion inner = r & r.translated(nWidth, 0) & r.translated(-nWidth, 0) & r.translated(0, nHeight) &
                          r.translated(0, -nHeight);
    CRgn frame;
    frame.CreateFromRegion(r.subtracted(inner));
    // The context and brush checks are left to FillRgn. The widths are in logical units, as the
    // frame is mapped to the device only there.
    return FillRgn(&frame, pBrush);
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    if (!m_hDC)
        return FALSE;
    // Goes through FillRgn's plain painting, so the current brush is used but the binary raster
    // operation is not.
    return FillRgn(pRgn, CBrush::FromHandle(m_hDC->st.brush.Get()));
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    if (!m_hDC || !pRgn || !pRgn->m_hObject)
        return FALSE;
    if (QPainter* p = Begin(m_hDC)) {
        for (const QRect& r : RegionToDevice(m_hDC->st, pRgn->Region()))
            InvertDevRect(m_hDC, *p, r);
    }
    return TRUE;
}

// ---------------------------------------------------------------- pixels

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_hDC || !m_hDC->surface || !m_hDC->surface->HasImage())
        return CLR_INVALID;
    const QPoint d(LtoDX(m_hDC->st, x), LtoDY(m_hDC->st, y));
    if (!EffectiveClip(m_hDC).rgn.contains(d))
        return CLR_INVALID;
    // The cast selects const access to the image, as reading a pixel has no need to modify it.
    const QImage& img = static_cast<const CSurface*>(m_hDC->surface)->Image();
    const QPoint s = ToSurface(m_hDC, d.x(), d.y());
    // The clip test does not replace this one: a position has to lie within the image's own pixels
    // before it can be read.
    if (!img.rect().contains(s))
        return CLR_INVALID;
    return ToColorRef(img.pixel(s));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!m_hDC)
        return CLR_INVALID;
    SDCObj* h = m_hDC;
    const QPoint d(LtoDX(h->st, x), LtoDY(h->st, y));
    QPainter* p = Begin(h);
    if (!p || !EffectiveClip(h).rgn.contains(d))
        return CLR_INVALID;
    const QColor c = Col(h, crColor);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRect(ToSurface(h, d.x(), d.y()), QSize(1, 1)), c);
    Dirty(h, QRect(d, QSize(1, 1)));
    // Gives back the colour actually painted, which differs from the requested one if Col had to
    // change it.
    return RGB(c.red(), c.green(), c.blue());
}

BOOL CDC::SetPixelV(int x, int y, COLORREF crColor)
{
    return SetPixel(x, y, crColor) != CLR_INVALID;
}

// ---------------------------------------------------------------- blocks

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    QPainter* p = Begin(h);
    const QRect d = LtoDRect(h->st, x, y, x + nWidth, y + nHeight);
    // An empty rectangle succeeds before the operation is looked at, so an unknown operation is
    // reported only when there is something to draw.
    if (!p || d.isEmpty())
        return TRUE;
    const SBrushObj* brush = h->st.brush.Get();
    switch (dwRop) {
    case BLACKNESS: FillSolid(h, *p, d, RGB(0, 0, 0)); return TRUE;
    case WHITENESS: FillSolid(h, *p, d, RGB(255, 255, 255)); return TRUE;
    case DSTINVERT: InvertDevRect(h, *p, d); return TRUE;
    case PATCOPY:
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FillWithBrush(h, *p, d, brush);
        return TRUE;
    // Combines the brush with the pixels by exclusive-or, so the same call made twice brings them
    // back.
    case PATINVERT:
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        FillWithBrush(h, *p, d, brush);
        return TRUE;
    default: return FALSE;
    }
}

namespace {

// Maps a block operation to Qt's mode and returns false for those not handled, leaving mode unset.
bool CompositionFor(DWORD rop, QPainter::CompositionMode& mode)
{
    switch (rop) {
    case SRCCOPY:
    // MERGECOPY is a plain copy at this stage because Transfer has by then combined the source
    // with the brush colour itself.
    case MERGECOPY: mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; return true;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    default: return false;
    }
}

// A plain copy onto a surface without pixels yet writes every pixel of the
// part of the source that exists, unless the clip leaves some out: the
// surface need not clear that part first.
void PrepareCopyCover(SDCObj* dst, const QRect& dr, bool flipped, SDCObj* src, const QRect& sr, DWORD rop)
{
    const CSurface* ss = src->surface;
    // Anything but an unscaled copy between two surfaces of the same kind takes another route
    // through Transfer, so no promise about covered pixels is made for it.
    if (rop != SRCCOPY || flipped || dr.size() != sr.size() || ss == dst->surface ||
        ss->IsMonochrome() != dst->surface->IsMonochrome())
        return;
    const QRect ssr = ToSurface(src, sr);
    // A picture still held in tiles stays so: its size is that of its image.
    const QRect avail = ssr & (ss->HasTiles() ? QRect(0, 0, ss->Width(), ss->Height()) : ss->Image().rect());
    // Shifts the covered part by what the source lacks: a source starting at -3 and copied to 10
    // covers from 13 on.
    PrepareCover(dst, QRect(dr.topLeft() + (avail.topLeft() - ssr.topLeft()), avail.size()));
}

// A plain copy between two pictures of the same kind, straight into the
// image, one row of each clip rectangle at a time. The painter's own copy
// through a clip of many rectangles blends span by span and hands larger
// jobs to worker threads, whose wake-ups cost more than the pixels; a copy
// writes the same pixels either way. The raster painter keeps nothing of
// the image cached, so writing beside it is safe once it has begun. A copy
// through one rectangle or none is left to the painter, unless anyClip asks
// for it too (a picture's tiles, many small copies).
bool DirectCopy(SDCObj* dst, const QPainter& p, const QPoint& at, const QImage& simg, const QRect& from,
                bool anyClip = false)
{
    CSurface* ds = dst->surface;
    // The rows are copied as they are, so a painter with a transform or reduced opacity must do
    // the work itself.
    if (!ds->HasImage() || !p.deviceTransform().isIdentity() || p.opacity() != 1.0)
        return false;
    QImage& dimg = ds->Image();
    if (dimg.format() != QImage::Format_RGB32 || simg.format() != QImage::Format_RGB32)
        return false;
    if (dimg.constBits() == simg.constBits())
        return false;  // a block moved within one picture may overlap itself
    const auto& clip = EffectiveClip(dst);
    if (!anyClip && (clip.none || clip.rgn.rectCount() < 2))
        return false;  // the painter's own copy of a rectangle is as quick
    // Cut to the image because memcpy checks nothing. The source side is the caller's duty: from
    // must lie inside simg.
    const QRect target = QRect(at, from.size()) & dimg.rect();
    if (target.isEmpty())
        return true;
    // The clip is in device units and the image in surface pixels, hence the shift by the
    // context's origin.
    const QRegion area = clip.none ? QRegion(target) : clip.rgn.translated(dst->origin.x, dst->origin.y) & target;
    auto* dbits = const_cast<uchar*>(dimg.constBits());
    const qsizetype dstride = dimg.bytesPerLine();
    // Added to a destination pixel this gives its source pixel: from at 44 and at 10 make 34, so
    // column 12 reads column 46.
    const QPoint shift = from.topLeft() - at;
    for (const QRect& r : area) {
        const size_t bytes = static_cast<size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* src = simg.constScanLine(y + shift.y()) + static_cast<qsizetype>(r.left() + shift.x()) * 4;
            std::memcpy(dbits + y * dstride + static_cast<qsizetype>(r.left()) * 4, src, bytes);
        }
    }
    return true;
}

// Copies a block from src to dst (device rectangles; widths and heights may
// be negative to mirror). Returns FALSE for operations it does not know.
BOOL Transfer(SDCObj* dst, QRect dr, bool flipX, bool flipY, SDCObj* src, QRect sr, DWORD rop)
{
    QPainter::CompositionMode mode;
    if (!CompositionFor(rop, mode))
        return FALSE;
    if (!src || !src->surface || !src->surface->HasImage())
        return FALSE;
    // Comes before Begin for the same reason as in FillSolidRect: the surface has to be blank
    // still.
    if (dst && dst->surface && dst->surface->IsBlank())
        PrepareCopyCover(dst, dr, flipX || flipY, src, sr, rop);
    QPainter* p = Begin(dst);
    if (!p || dr.isEmpty() || sr.isEmpty())
        return TRUE;
    CSurface* ss = src->surface;
    const QRect ssr = ToSurface(src, sr);
    const bool monoToColour = ss->IsMonochrome() && !dst->surface->IsMonochrome();
    const bool colourToMono = !ss->IsMonochrome() && dst->surface->IsMonochrome();
    const bool stretch = dr.size() != sr.size() || flipX || flipY;
    // Direct copies need no change to the source's pixels. A copy within one surface is kept out,
    // so that it goes through the separate piece below and overlapping blocks do not read pixels
    // already overwritten.
    const bool direct = !stretch && !monoToColour && !colourToMono && rop != MERGECOPY && ss != dst->surface;

    p->setCompositionMode(mode);
    if (direct && rop == SRCCOPY && ss->HasTiles()) {
        // A large picture still in tiles: only the tiles the copy reaches
        // are unpacked, each copied on its own.
        const QRect avail = ssr & QRect(0, 0, ss->Width(), ss->Height());
        // Surface position of the first source pixel that exists; it moves along when the
        // requested block starts left of or above the picture.
        const QPoint at = ToSurface(dst, dr.x(), dr.y()) + (avail.topLeft() - ssr.topLeft());
        // What the clip lets through, in the picture's pixels.
        QRegion reach(QRect(at, avail.size()) & QRect(0, 0, dst->surface->Width(), dst->surface->Height()));
        const auto& clip = EffectiveClip(dst);
        if (clip.empty)
            reach = QRegion();
        else if (!clip.none)
            reach &= clip.rgn.translated(dst->origin.x, dst->origin.y);
        // From surface pixels to the picture's own, the coordinates in which ForEachTile gives
        // tile positions.
        reach.translate(avail.topLeft() - at);
        const bool copied = avail.isEmpty() || ss->ForEachTile(reach, [&](const QImage& tile, const QPoint& from) {
            const QRect part = avail & QRect(from, tile.size());
            const QPoint to = at + (part.topLeft() - avail.topLeft());
            // Position within the tile: for a tile at 256 and a copy starting at 300, part starts
            // at 300 and inTile at 44.
            const QRect inTile = part.translated(-from);
            if (!DirectCopy(dst, *p, to, tile, inTile, true))
                p->drawImage(to, tile, inTile);
        });
        // When the tiles could not be used, the copy goes on below with the whole image.
        if (copied) {
            Dirty(dst, dr);
            return TRUE;
        }
    }
    const QImage& simg = static_cast<const CSurface*>(ss)->Image();
    if (direct) {
        // Only the part of the source that exists is copied.
        const QRect avail = ssr & simg.rect();
        if (!avail.isEmpty()) {
            const QPoint at = ToSurface(dst, dr.x(), dr.y()) + (avail.topLeft() - ssr.topLeft());
            // DirectCopy overwrites and cannot combine with what is there, so the other operations
            // always go to the painter.
            if (mode != QPainter::CompositionMode_Source || !DirectCopy(dst, *p, at, simg, avail))
                p->drawImage(at, simg, avail);
        }
        Dirty(dst, dr);
        return TRUE;
    }

    QRect from = ssr;
    if (!stretch) {
        // Only the part of the source that exists is copied.
        const QRect avail = ssr & simg.rect();
        if (avail.isEmpty())
            return TRUE;
        // The target shrinks with the source, which keeps the scale at one to one. A stretched
        // copy is not trimmed, since that would change its scale.
        dr = QRect(dr.topLeft() + (avail.topLeft() - ssr.topLeft()), avail.size());
        from = avail;
    }
    // A copy of its own, so the colour changes below leave the source alone and source and target
    // may be one surface.
    QImage piece = simg.copy(from);
    if (monoToColour || colourToMono || rop == MERGECOPY) {
        const QRgb fg = Col(dst, dst->st.textColor).rgb();
        const QRgb bg = Col(dst, dst->st.bkColor).rgb();
        const COLORREF srcBk = src->st.bkColor;
        const QRgb key = qRgb(GetRValue(srcBk), GetGValue(srcBk), GetBValue(srcBk));
        const SBrushObj* brush = dst->st.brush.Get();
        // Without a brush all bits are set, so the combination leaves the source as it is. Only
        // the brush's colour takes part, not a hatch or bitmap.
        const QRgb pat = brush && brush->style != BS_NULL ? Col(dst, brush->color).rgb() : 0xFFFFFFFFu;
        for (int y = 0; y < piece.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x) {
                QRgb v = line[x] | 0xFF000000u;
                if (monoToColour)
                    v = (v & 0xFFFFFF) ? bg : fg;
                else if (colourToMono)
                    v = ((v & 0xFFFFFF) == (key & 0xFFFFFF)) ? 0xFFFFFFFFu : 0xFF000000u;
                if (rop == MERGECOPY)
                    v = (v & pat) | 0xFF000000u;
                line[x] = v;
            }
        }
    }
    if (stretch) {
        const Qt::TransformationMode tm =
            dst->st.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
        piece = piece.scaled(dr.size(), Qt::IgnoreAspectRatio, tm);
        // The rectangles carry no direction, so mirroring is a separate step. It sits inside the
        // stretch branch because a flip alone also sets stretch.
        if (flipX || flipY)
            piece = piece.mirrored(flipX, flipY);
    }
    p->drawImage(ToSurface(dst, dr.x(), dr.y()), piece);
    Dirty(dst, dr);
    return TRUE;
}

} // namespace

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    if (!m_hDC)
        return FALSE;
    // These operations need no source, so they are sent on before the source is checked and pSrcDC
    // may be null for them.
    switch (dwRop) {
    case BLACKNESS:
    case WHITENESS:
    case DSTINVERT:
    case PATCOPY:
    case PATINVERT: return PatBlt(x, y, nWidth, nHeight, dwRop);
    default: break;
    }
    if (!pSrcDC || !pSrcDC->m_hDC)
        return FALSE;
    const QRect dr = LtoDRect(m_hDC->st, x, y, x + nWidth, y + nHeight);
    // Each rectangle goes through its own context's mapping, so equal logical sizes can differ in
    // pixels, and Transfer then stretches the block.
    const QRect sr = LtoDRect(pSrcDC->m_hDC->st, xSrc, ySrc, xSrc + nWidth, ySrc + nHeight);
    return Transfer(m_hDC, dr, false, false, pSrcDC->m_hDC, sr, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (!m_hDC)
        return FALSE;
    switch (dwRop) {
    case BLACKNESS:
    case WHITENESS:
    case DSTINVERT:
    case PATCOPY:
    case PATINVERT: return PatBlt(x, y, nWidth, nHeight, dwRop);
    default: break;
    }
    if (!pSrcDC || !pSrcDC->m_hDC)
        return FALSE;
    const SDCState& ds = m_hDC->st;
    const SDCState& ss = pSrcDC->m_hDC->st;
    // Opposite signs of the two extents mirror the picture.
    const int dw = LtoDX(ds, x + nWidth) - LtoDX(ds, x), dh = LtoDY(ds, y + nHeight) - LtoDY(ds, y);
    const int sw = LtoDX(ss, xSrc + nSrcWidth) - LtoDX(ss, xSrc), sh = LtoDY(ss, ySrc + nSrcHeight) - LtoDY(ss, ySrc);
    // Compared after mapping, so a mirrored axis counts as well. Extents of -50 and 50 flip the
    // picture; two negative ones cancel out.
    const bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
    const QRect dr = LtoDRect(ds, x, y, x + nWidth, y + nHeight);
    const QRect sr = LtoDRect(ss, xSrc, ySrc, xSrc + nSrcWidth, ySrc + nSrcHeight);
    return Transfer(m_hDC, dr, flipX, flipY, pSrcDC->m_hDC, sr, dwRop);
}
