#pragma once
// The anti-aliased drawing layer beside GDI: a graphics object over a device
// context draws Bézier curves, lines, ellipses and paths with ARGB pens, and
// fills paths and ellipses, in the context's logical pixels, within the context's clip and an
// optional clip rectangle of its own. Each call borrows the context's
// surface painter and gives it back, so GDI drawing on the context goes on
// unchanged afterwards, and marks what it drew for the next blit.
#include "platform/base/Rect.h"
#include "platform/base/Types.h"
#include "platform/gdi/GraphicsPath.h"
#include "platform/gdi/GraphicsPen.h"
#include "platform/gdi/PointF.h"

class CDC;
class CPngImage;
class QPainter;
class QRectF;

class CGraphics {
public:
    enum SmoothingMode { SmoothingModeNone = 0, SmoothingModeAntiAlias = 1 };
    // Only pixels: the layer draws in the context's pixels.
    enum Unit { UnitPixel = 2 };

    // The context must outlive the object.
    explicit CGraphics(CDC* pDC);
    // Drawing into a picture with alpha (pixels of the picture), to be drawn
    // on contexts later as often as needed. The picture must outlive the
    // object.
    explicit CGraphics(CPngImage* pImage);
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    void SetSmoothingMode(int mode) { m_smoothing = mode != SmoothingModeNone; }
    int GetSmoothingMode() const { return m_smoothing ? SmoothingModeAntiAlias : SmoothingModeNone; }
    // FALSE for any unit but pixels (nothing changes).
    BOOL SetPageUnit(int unit) { return unit == UnitPixel; }
    // Drawing stays inside rect (logical pixels) as well as the context's clip.
    void SetClip(const CRect& rect);
    void ResetClip() { m_hasClip = false; }

    // Cubic Bézier segments joined end to start: a start point and three
    // points per segment (1 + 3n). FALSE for another count.
    BOOL DrawBeziers(const CGraphicsPen& pen, const SPointF* points, int count);
    // Straight segments through count points (at least 2).
    BOOL DrawLines(const CGraphicsPen& pen, const SPointF* points, int count);
    BOOL DrawLine(const CGraphicsPen& pen, const SPointF& from, const SPointF& to);
    BOOL DrawPath(const CGraphicsPen& pen, const CGraphicsPath& path);
    // The ellipse inside (x, y, width, height); FALSE for an empty box.
    BOOL DrawEllipse(const CGraphicsPen& pen, int x, int y, int width, int height);
    BOOL FillEllipse(DWORD argb, int x, int y, int width, int height);
    BOOL FillPath(DWORD argb, const CGraphicsPath& path);
    // Blends the picture over what lies at (x, y), scaled to width x height
    // (0: its own size; smoothed only when scaled). FALSE for an empty one.
    BOOL DrawImage(const CPngImage& image, int x, int y, int width = 0, int height = 0);

private:
    QPainter* Begin();
    void End(QPainter* p, const QRectF& drawn);
    BOOL Stroke(const CGraphicsPen& pen, const QPainterPath& path);
    // A solid pen with miter or bevel joins along straight segments.
    BOOL StrokePolyline(const CGraphicsPen& pen, const SPointF* points, int count);
    BOOL Fill(DWORD argb, const QPainterPath& path);

    CDC* m_pDC = nullptr;
    CPngImage* m_pImage = nullptr;
    QPainter* m_pImagePainter = nullptr;
    bool m_smoothing = false;
    bool m_hasClip = false;
    CRect m_clip;
};
