#pragma once
// Shared helpers of the device context's source files; not for other users.
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QString>

#include "platform/gdi/FontMap.h"
#include "platform/gdi/GdiHandles.h"

namespace gdi_detail {

unsigned long long NextVersion();
SBitmapObj* StockBitmap();
void InitState(SDCObj* h);

// Logical to device units and back.
int LtoDX(const SDCState& st, int x);
int LtoDY(const SDCState& st, int y);
int DtoLX(const SDCState& st, int x);
int DtoLY(const SDCState& st, int y);
// Lengths (no origins), keeping their sign.
int LenLtoDX(const SDCState& st, int cx);
int LenLtoDY(const SDCState& st, int cy);
int LenDtoLX(const SDCState& st, int cx);
int LenDtoLY(const SDCState& st, int cy);
// A logical rectangle in device units, normalised.
QRect LtoDRect(const SDCState& st, int l, int t, int r, int b);
inline QRect LtoDRect(const SDCState& st, const RECT& r) { return LtoDRect(st, r.left, r.top, r.right, r.bottom); }
QRect ToQRect(const CRect& r);
CRect ToCRect(const QRect& r);

// The clip in effect, device units.
const SDCObj::SClipCache& EffectiveClip(SDCObj* h);
QRect DeviceBounds(const SDCObj* h);

// The painter, ready for this context; null when nothing can be drawn.
QPainter* Begin(SDCObj* h);
// Device rectangle to surface rectangle.
inline QRect ToSurface(const SDCObj* h, const QRect& r) { return r.translated(h->origin.x, h->origin.y); }
inline QPoint ToSurface(const SDCObj* h, int x, int y) { return QPoint(x + h->origin.x, y + h->origin.y); }
void Dirty(SDCObj* h, const QRect& deviceRect);

// A colour as the surface stores it (black or white on a monochrome one).
QColor Col(const SDCObj* h, COLORREF c);
inline COLORREF ToColorRef(QRgb v) { return RGB(qRed(v), qGreen(v), qBlue(v)); }

// Sets the composition for a binary raster operation and adjusts the colour
// for the operations that ignore it; false for R2_NOP.
bool ApplyRop2(QPainter& p, int rop2, QColor& color);
// Fills a device rectangle with a brush; the caller sets the composition.
void FillWithBrush(SDCObj* h, QPainter& p, const QRect& deviceRect, const SBrushObj* brush);
QBrush MakeQBrush(const SDCObj* h, const SBrushObj* brush);

// Pen drawing in device units with the current pen and raster operation.
int PenDeviceWidth(const SDCObj* h, const SPenObj* pen);
void PenLine(SDCObj* h, QPainter& p, int x0, int y0, int x1, int y1);
// PenLine from each device point to the next (and from the last to the first
// when closed).
void PenLines(SDCObj* h, QPainter& p, const QPoint* points, int count, bool closed);

// Text.
const SFontFace* Face(SDCObj* h);
QString FromUtf8(LPCTSTR s, int nCount);

} // namespace gdi_detail
