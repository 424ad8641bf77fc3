/*
 * Builds pixel regions from shapes, combines them and answers hit tests, with QRegion doing the
 * geometry. The creators turn their shape into a QRegion and end in CreateFromRegion, which wraps
 * it in a new SRgnObj and attaches it. Later changes write into that object, so the handle stays
 * the same. Queries read it through Region, and results are graded by Complexity.
 */
#include "platform/gdi/Rgn.h"

#include <algorithm>
#include <vector>

#include <QPainterPath>
#include <QPolygon>

#include "platform/gdi/GdiHandles.h"

namespace {
// Takes two opposite corners in any order; the larger coordinates are exclusive. Corners (10, 5)
// and (2, 1) give a rectangle at (2, 1), 8 wide and 4 high.
QRect NormRect(int x1, int y1, int x2, int y2)
{
    const int l = std::min(x1, x2), r = std::max(x1, x2);
    const int t = std::min(y1, y2), b = std::max(y1, y2);
    return QRect(l, t, r - l, b - t);
}
// Region returns a reference, so the empty answer needs an object that outlives the call.
const QRegion kEmpty;
} // namespace

BOOL CRgn::CreateFromRegion(const QRegion& region)
{
    auto* r = new SRgnObj;
    r->rgn = region;
    return Attach(r);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return CreateFromRegion(QRegion(NormRect(x1, y1, x2, y2)));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const QRect r = NormRect(x1, y1, x2, y2);
    return CreateFromRegion(r.isEmpty() ? QRegion() : QRegion(r, QRegion::Ellipse));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    return CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    const QRect r = NormRect(x1, y1, x2, y2);
    if (r.isEmpty())
        return CreateFromRegion(QRegion());
    QPainterPath path;
    // x3 and y3 are the full width and height of the corner ellipse, while Qt wants radii: 10
    // becomes 5.0, and a sign is ignored.
    path.addRoundedRect(QRectF(r), std::abs(x3) / 2.0, std::abs(y3) / 2.0);
    // The curve is flattened to whole-pixel points; the intersection keeps rounding from reaching
    // outside the rectangle.
    return CreateFromRegion(QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill) & QRegion(r));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode)
{
    // Too few points still make a region object, an empty one, rather than a failure.
    if (!lpPoints || nCount < 2)
        return CreateFromRegion(QRegion());
    QPolygon poly;
    poly.reserve(nCount);
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    return CreateFromRegion(QRegion(poly, nPolyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (!m_hObject)
        CreateRectRgn(x1, y1, x2, y2);
    else
        GetHandle()->rgn = QRegion(NormRect(x1, y1, x2, y2));
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::Complexity(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (!pRgn1 || !pRgn1->m_hObject)
        return ERROR;
    const QRegion& a = pRgn1->Region();
    // The result is built apart and stored at the end, so this region may also be one of the
    // sources, and an error leaves it unchanged.
    QRegion result;
    if (nCombineMode == RGN_COPY) {
        result = a;
    } else {
        if (!pRgn2 || !pRgn2->m_hObject)
            return ERROR;
        const QRegion& b = pRgn2->Region();
        switch (nCombineMode) {
        case RGN_AND: result = a.intersected(b); break;
        case RGN_OR: result = a.united(b); break;
        case RGN_XOR: result = a.xored(b); break;
        case RGN_DIFF: result = a.subtracted(b); break;
        default: return ERROR;
        }
    }
    if (!m_hObject)
        CreateFromRegion(result);
    else
        GetHandle()->rgn = result;
    return Complexity(result);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    if (!pRgn || !m_hObject || !pRgn->m_hObject)
        return FALSE;
    return Region() == pRgn->Region();
}

int CRgn::OffsetRgn(int x, int y)
{
    if (!m_hObject)
        return ERROR;
    GetHandle()->rgn.translate(x, y);
    return Complexity(GetHandle()->rgn);
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    if (!m_hObject || !lpRect)
        return ERROR;
    // QRect::right() is the last pixel inside, so the exclusive edge is computed as left plus
    // width: a box at 2 that is 8 wide reports right = 10, not 9.
    const QRect b = Region().boundingRect();
    *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return Complexity(Region());
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_hObject && Region().contains(QPoint(x, y));
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    if (!m_hObject || !lpRect)
        return FALSE;
    return Region().intersects(NormRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom));
}

const QRegion& CRgn::Region() const
{
    return m_hObject ? GetHandle()->rgn : kEmpty;
}

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    // Gives null when the object found for the handle is not a CRgn.
    return dynamic_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}

HRGN CRgn::GetHandle() const
{
    return static_cast<HRGN>(m_hObject);
}
