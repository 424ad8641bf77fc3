/*
 * Declares a region object that keeps a QRegion behind an HRGN. A default-made object has no
 * handle until a creator, SetRectRgn, CombineRgn or CopyRgn gives it one; before that, OffsetRgn
 * and GetRgnBox return ERROR and the tests return FALSE.
 */
#pragma once
#include <QRegion>

#include "platform/gdi/GdiObject.h"

// A region of pixels (device units), for clipping and hit tests.
class CRgn : public CGdiObject {
public:
    CRgn() = default;

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode);
    BOOL CreateFromRegion(const QRegion& region);

    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    // Result into this region: NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;

    // Without a handle this is a shared empty region. The reference shows later changes to this
    // region, so copy it to keep a snapshot.
    const QRegion& Region() const;
    static int Complexity(const QRegion& r);

    HRGN GetHandle() const;
    operator HRGN() const { return GetHandle(); }
    static CRgn* FromHandle(HRGN hRgn);
};
