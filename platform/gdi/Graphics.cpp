#include "platform/gdi/Graphics.h"

#include <cmath>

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

BOOL CGraphics::DrawBeziers(const CGraphicsPen& pen, const SPointF* points, int count)
{
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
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
    QPainterPath path(QPointF(points[0].X, points[0].Y));
    for (int i = 1; i < count; ++i)
        path.lineTo(QPointF(points[i].X, points[i].Y));
    return Stroke(pen, path);
}

BOOL CGraphics::DrawLine(const CGraphicsPen& pen, const SPointF& from, const SPointF& to)
{
    QPainterPath path(QPointF(from.X, from.Y));
    path.lineTo(QPointF(to.X, to.Y));
    return Stroke(pen, path);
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
