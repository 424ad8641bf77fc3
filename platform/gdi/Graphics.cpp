#include "platform/gdi/Graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPen>

#include "platform/gdi/DC.h"
#include "platform/gdi/PngImage.h"

namespace {

QColor ArgbColor(DWORD argb)
{
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

Qt::PenJoinStyle JoinStyle(int join)
{
    switch (join) {
    case CGraphicsPen::LineJoinBevel: return Qt::BevelJoin;
    case CGraphicsPen::LineJoinRound: return Qt::RoundJoin;
    default: return Qt::MiterJoin;
    }
}

// How far a miter join may reach along its edges past their ends, in pen
// widths, before it is cut square (the painter's own default).
constexpr double kMiterLimit = 2.0;

struct SVec {
    double x, y;
};

// One join of a polyline's outline on one side: the side's offsets of the
// edge in and the edge out (nIn, nOut, half a width long) at the point p.
// The side the polyline turns towards goes through p itself, which the
// non-zero rule fills however short the edges are; the other side meets at
// its miter point, cut at the limit, or is bevelled when asked.
void AddOutlineJoin(std::vector<QPointF>& out, SVec p, SVec dIn, SVec dOut, SVec nIn, SVec nOut, double halfWidth,
                    bool bevel)
{
    const QPointF a(p.x + nIn.x, p.y + nIn.y), b(p.x + nOut.x, p.y + nOut.y);
    const double towards = dOut.x * nIn.x + dOut.y * nIn.y;
    const double c = dIn.x * dOut.x + dIn.y * dOut.y;  // the cosine of the turn
    if (towards > 0.0) {
        out.push_back(a);
        out.push_back(QPointF(p.x, p.y));
        out.push_back(b);
        return;
    }
    if (towards == 0.0 && c > 0.0) {
        out.push_back(a);  // straight on: a and b are one point
        return;
    }
    if (bevel || c <= -1.0) {
        out.push_back(a);
        out.push_back(b);
        return;
    }
    const double limit = kMiterLimit * 2.0 * halfWidth;
    if (halfWidth * std::sqrt((1.0 - c) / (1.0 + c)) > limit) {
        out.push_back(a);
        out.push_back(QPointF(a.x() + dIn.x * limit, a.y() + dIn.y * limit));
        out.push_back(QPointF(b.x() - dOut.x * limit, b.y() - dOut.y * limit));
        out.push_back(b);
        return;
    }
    out.push_back(QPointF(p.x + (nIn.x + nOut.x) / (1.0 + c), p.y + (nIn.y + nOut.y) / (1.0 + c)));
}

// The outline a pen width wide with flat ends draws along a polyline, as one
// polygon to fill by the non-zero rule: the left offsets forward, the right
// ones back. The painter's own stroker gives the same shape, but measures
// every join by its angles (two arc tangents each), which was most of the
// cost of a response curve. Repeated points are one, points off the plane
// are left out. FALSE when no edge is left.
bool PolylineOutline(const SPointF* points, int count, double width, bool bevel, std::vector<QPointF>& out)
{
    thread_local std::vector<SVec> at, dir, off;
    at.clear();
    for (int i = 0; i < count; ++i) {
        const SVec v{points[i].X, points[i].Y};
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            continue;  // as a path leaves such a point out
        if (at.empty() || v.x != at.back().x || v.y != at.back().y)
            at.push_back(v);
    }
    const size_t edges = at.empty() ? 0 : at.size() - 1;
    if (edges == 0)
        return false;
    const double h = width / 2.0;
    dir.resize(edges);
    off.resize(edges);
    for (size_t i = 0; i < edges; ++i) {
        const double dx = at[i + 1].x - at[i].x, dy = at[i + 1].y - at[i].y;
        const double len = std::hypot(dx, dy);
        dir[i] = {dx / len, dy / len};
        off[i] = {-dir[i].y * h, dir[i].x * h};
    }
    auto neg = [](SVec v) { return SVec{-v.x, -v.y}; };
    out.clear();
    out.reserve(6 * edges + 4);
    out.push_back(QPointF(at[0].x + off[0].x, at[0].y + off[0].y));
    for (size_t k = 1; k < edges; ++k)
        AddOutlineJoin(out, at[k], dir[k - 1], dir[k], off[k - 1], off[k], h, bevel);
    out.push_back(QPointF(at[edges].x + off[edges - 1].x, at[edges].y + off[edges - 1].y));
    out.push_back(QPointF(at[edges].x - off[edges - 1].x, at[edges].y - off[edges - 1].y));
    for (size_t k = edges - 1; k >= 1; --k)
        AddOutlineJoin(out, at[k], neg(dir[k]), neg(dir[k - 1]), neg(off[k]), neg(off[k - 1]), h, bevel);
    out.push_back(QPointF(at[0].x - off[0].x, at[0].y - off[0].y));
    return true;
}

// Cubic Bézier segments (1 + 3n points) as straight pieces that stray from
// the curve by at most a fiftieth of a pixel: a segment cut into k equal
// steps strays by at most an eighth of its largest second derivative over k
// squared.
void FlattenBeziers(const SPointF* points, int count, std::vector<SPointF>& out)
{
    constexpr double kTolerance = 0.02;
    out.clear();
    out.push_back(points[0]);
    for (int i = 0; i + 3 < count; i += 3) {
        const SPointF& p0 = points[i];
        const SPointF& p1 = points[i + 1];
        const SPointF& p2 = points[i + 2];
        const SPointF& p3 = points[i + 3];
        const double bend = std::max(std::hypot(p0.X - 2.0 * p1.X + p2.X, p0.Y - 2.0 * p1.Y + p2.Y),
                                     std::hypot(p1.X - 2.0 * p2.X + p3.X, p1.Y - 2.0 * p2.Y + p3.Y));
        const double need = std::sqrt(6.0 * bend / (8.0 * kTolerance));
        const int steps = need > 256.0 ? 256 : need > 1.0 ? static_cast<int>(std::ceil(need)) : 1;
        for (int k = 1; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps, u = 1.0 - t;
            const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
            out.push_back(SPointF{static_cast<float>(a * p0.X + b * p1.X + c * p2.X + d * p3.X),
                                  static_cast<float>(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y)});
        }
        out.push_back(p3);
    }
}

// Lines a pen draws from an outline of its own: solid, with miter or bevel
// joins, wider than a pixel (the painter draws a pixel-wide line along its
// own quicker way, with no joins to measure).
bool OwnOutlineFor(const CGraphicsPen& pen)
{
    return pen.GetDashStyle() != CGraphicsPen::DashStyleDash && pen.GetLineJoin() != CGraphicsPen::LineJoinRound &&
           pen.GetWidth() > 1.0f;
}

}  // namespace

CGraphics::CGraphics(CDC* pDC) : m_pDC(pDC) {}

CGraphics::CGraphics(CPngImage* pImage) : m_pImage(pImage) {}

void CGraphics::SetClip(const CRect& rect)
{
    m_clip = rect;
    m_clip.NormalizeRect();
    m_hasClip = true;
}

QPainter* CGraphics::Begin()
{
    QPainter* p = nullptr;
    if (m_pImage) {
        // A picture has no painter of its own: one for the call.
        if (m_pImage->IsNull())
            return nullptr;
        p = m_pImagePainter = new QPainter(&m_pImage->Image());
    } else if (m_pDC) {
        p = m_pDC->BorrowPainter();
    }
    if (!p)
        return nullptr;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, m_smoothing);
    if (m_hasClip)
        p->setClipRect(QRect(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height()), Qt::IntersectClip);
    return p;
}

void CGraphics::End(QPainter* p, const QRectF& drawn)
{
    p->restore();
    if (m_pImagePainter) {
        delete m_pImagePainter;
        m_pImagePainter = nullptr;
        return;
    }
    QRectF r = drawn;
    if (m_hasClip)
        r &= QRectF(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height());
    if (r.isEmpty())
        return;
    const QRect whole = r.toAlignedRect();
    m_pDC->AddDirty(CRect(whole.left(), whole.top(), whole.left() + whole.width(), whole.top() + whole.height()));
}

BOOL CGraphics::Stroke(const CGraphicsPen& pen, const QPainterPath& path)
{
    QPainter* p = Begin();
    if (!p)
        return FALSE;
    QPen qpen(ArgbColor(pen.GetColor()));
    qpen.setWidthF(pen.GetWidth() > 0.0f ? pen.GetWidth() : 1.0);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(JoinStyle(pen.GetLineJoin()));
    if (pen.GetDashStyle() == CGraphicsPen::DashStyleDash)
        qpen.setDashPattern({3.0, 1.0});
    p->setPen(qpen);
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
    const double grow = std::ceil(qpen.widthF()) + 1.0;
    End(p, path.boundingRect().adjusted(-grow, -grow, grow, grow));
    return TRUE;
}

BOOL CGraphics::StrokePolyline(const CGraphicsPen& pen, const SPointF* points, int count)
{
    thread_local std::vector<QPointF> outline;
    const double width = pen.GetWidth() > 0.0f ? pen.GetWidth() : 1.0;
    if (!PolylineOutline(points, count, width, pen.GetLineJoin() == CGraphicsPen::LineJoinBevel, outline))
        return TRUE;  // every point the same: nothing to draw
    QPainter* p = Begin();
    if (!p)
        return FALSE;
    p->setPen(Qt::NoPen);
    p->setBrush(ArgbColor(pen.GetColor()));
    p->drawPolygon(outline.data(), static_cast<int>(outline.size()), Qt::WindingFill);
    // What the outline reaches, its miters included, and the anti-aliased
    // rim around it.
    double left = outline[0].x(), right = left, top = outline[0].y(), bottom = top;
    for (const QPointF& v : outline) {
        left = std::min(left, v.x());
        right = std::max(right, v.x());
        top = std::min(top, v.y());
        bottom = std::max(bottom, v.y());
    }
    const double grow = 1.0;
    End(p, QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-grow, -grow, grow, grow));
    return TRUE;
}

BOOL CGraphics::DrawBeziers(const CGraphicsPen& pen, const SPointF* points, int count)
{
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    if (OwnOutlineFor(pen)) {
        thread_local std::vector<SPointF> flat;
        FlattenBeziers(points, count, flat);
        return StrokePolyline(pen, flat.data(), static_cast<int>(flat.size()));
    }
    QPainterPath path(QPointF(points[0].X, points[0].Y));
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(QPointF(points[i].X, points[i].Y), QPointF(points[i + 1].X, points[i + 1].Y),
                     QPointF(points[i + 2].X, points[i + 2].Y));
    return Stroke(pen, path);
}

BOOL CGraphics::DrawLines(const CGraphicsPen& pen, const SPointF* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    // A single segment has no join: the painter draws it along a quicker way.
    if (count > 2 && OwnOutlineFor(pen))
        return StrokePolyline(pen, points, count);
    QPainterPath path(QPointF(points[0].X, points[0].Y));
    for (int i = 1; i < count; ++i)
        path.lineTo(QPointF(points[i].X, points[i].Y));
    return Stroke(pen, path);
}

BOOL CGraphics::DrawLine(const CGraphicsPen& pen, const SPointF& from, const SPointF& to)
{
    const SPointF both[] = {from, to};
    return DrawLines(pen, both, 2);
}

BOOL CGraphics::DrawEllipse(const CGraphicsPen& pen, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return Stroke(pen, path);
}

BOOL CGraphics::FillEllipse(DWORD argb, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return FALSE;
    QPainterPath path;
    path.addEllipse(QRectF(x, y, width, height));
    return Fill(argb, path);
}

BOOL CGraphics::DrawPath(const CGraphicsPen& pen, const CGraphicsPath& path)
{
    if (path.IsEmpty())
        return FALSE;
    return Stroke(pen, path.Path());
}

BOOL CGraphics::FillPath(DWORD argb, const CGraphicsPath& path)
{
    if (path.IsEmpty())
        return FALSE;
    return Fill(argb, path.Path());
}

BOOL CGraphics::Fill(DWORD argb, const QPainterPath& path)
{
    QPainter* p = Begin();
    if (!p)
        return FALSE;
    p->setPen(Qt::NoPen);
    p->setBrush(ArgbColor(argb));
    p->drawPath(path);
    End(p, path.boundingRect().adjusted(-1, -1, 1, 1));
    return TRUE;
}

BOOL CGraphics::DrawImage(const CPngImage& image, int x, int y, int width, int height)
{
    if (image.IsNull() || &image == m_pImage)
        return FALSE;
    if (width <= 0 || height <= 0) {
        width = static_cast<int>(image.GetWidth());
        height = static_cast<int>(image.GetHeight());
    }
    QPainter* p = Begin();
    if (!p)
        return FALSE;
    const bool scaled = width != image.Image().width() || height != image.Image().height();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    const QRect target(x, y, width, height);
    p->drawImage(target, image.Image());
    End(p, QRectF(target));
    return TRUE;
}
