#pragma once
// Geometry, visibility and invalidation helpers over the window tree.
// Internal to the layer. "Surface" coordinates are those of the top-level
// window's surface (its window rectangle's top-left is (0, 0)).
#include <QRegion>

#include "platform/base/Rect.h"
#include "platform/ui/UiDefs.h"

class CWnd;
class CSurface;
class CDC;

namespace ui_detail {

// Non-client insets (frame, edges, caption, scroll bars) from the styles.
CRect NcInsets(DWORD style, DWORD exStyle, bool topLevel);
CRect NcInsets(const CWnd* w);
CPoint WindowOrigin(const CWnd* w);  // on the surface
CPoint ClientOrigin(const CWnd* w);  // on the surface
CRect ClientRectInWindow(const CWnd* w);
CSize WindowSize(const CWnd* w);
CSize ClientSize(const CWnd* w);
CSurface* SurfaceOf(const CWnd* w);
CPoint ScreenOrigin(const CWnd* w);  // window's top-left on the screen
CPoint ClientScreenOrigin(const CWnd* w);  // client area's top-left on the screen
bool IsVisibleDeep(const CWnd* w);
// Whether an invalidation of w marks anything: the window exists, it and
// every ancestor are visible (showing a hidden one paints it whole) and its
// redraw is not switched off.
bool TakesInvalidation(const CWnd* w);
bool IsEnabledDeep(const CWnd* w);

// The window's shape on the surface: its rectangle within its region.
QRegion Shape(const CWnd* w);
// What of the window (client area or whole) is visible on the surface:
// within every ancestor's client area and region, without siblings above it
// that clip, without its children when clipChildren.
QRegion VisibleRegion(const CWnd* w, bool client, bool clipChildren);

// Adds to the update region (client coordinates). children: also the
// children under the area (the default when the window lacks
// WS_CLIPCHILDREN); see-through children are always included.
void InvalidateClient(CWnd* w, const QRegion& rgn, bool erase, int childMode, bool fromParent = false);
// What w painted without clipping its children (rgn, client coordinates)
// covers them: the visible children under it paint again, after it (erased
// first when w's area was to be erased).
void InvalidateChildrenUnder(CWnd* w, const QRegion& rgn, bool erase);
void ValidateClient(CWnd* w, const QRegion& rgn, bool children);
// Invalidates what a child covered in its parent (and the siblings there).
void InvalidateUnder(CWnd* w, const CRect& rectInParentClient);
// The whole window, frame and children.
void InvalidateAll(CWnd* w);

// Deepest visible, enabled window under a surface point of a top-level
// window, asking WM_NCHITTEST (HTTRANSPARENT passes the point on); hit code out.
CWnd* HitTest(CWnd* top, POINT surfacePt, int* hitCode);

// The window's own scroll bars: drawn in its frame, tracked on a press.
void DrawScrollBars(CWnd* w, CDC& dc);
void TrackScrollBar(CWnd* w, int nBar, POINT screen);

enum { kChildrenDefault = 0, kChildrenAll = 1, kChildrenNone = 2 };

}  // namespace ui_detail
