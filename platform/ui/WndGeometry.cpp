#include "platform/ui/WndGeometry.h"

#include <algorithm>
#include <vector>

#include "platform/base/Runtime.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndState.h"

namespace ui_detail {

namespace {
QRect ToQ(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
}  // namespace

CRect NcInsets(DWORD style, DWORD exStyle, bool topLevel)
{
    // Most windows (a page's controls) have no frame at all.
    constexpr DWORD kFrameStyles = WS_THICKFRAME | WS_DLGFRAME | WS_BORDER | WS_VSCROLL | WS_HSCROLL;
    constexpr DWORD kFrameExStyles = WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
    if (!(style & kFrameStyles) && !(exStyle & kFrameExStyles))
        return CRect(0, 0, 0, 0);
    int l = 0, t = 0, r = 0, b = 0;
    auto all = [&](int n) {
        l += n;
        t += n;
        r += n;
        b += n;
    };
    if (style & WS_THICKFRAME)
        all(GetSystemMetrics(SM_CXFRAME));
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        all(GetSystemMetrics(SM_CXDLGFRAME));
    else if (style & WS_BORDER)
        all(GetSystemMetrics(SM_CXBORDER));
    if (exStyle & WS_EX_CLIENTEDGE)
        all(GetSystemMetrics(SM_CXEDGE));
    if (exStyle & WS_EX_STATICEDGE)
        all(1);
    if ((style & WS_CAPTION) == WS_CAPTION && (topLevel || (style & WS_CHILD)))
        t += (exStyle & WS_EX_TOOLWINDOW) ? 15 : GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        r += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        b += GetSystemMetrics(SM_CYHSCROLL);
    return CRect(l, t, r, b);
}

CRect NcInsets(const CWnd* w)
{
    const SWndState& st = w->State();
    return NcInsets(st.style, st.exStyle, st.parent == nullptr);
}

CSize WindowSize(const CWnd* w)
{
    return w->State().rect.Size();
}

CRect ClientRectInWindow(const CWnd* w)
{
    const CRect in = NcInsets(w);
    const CSize s = WindowSize(w);
    CRect r(in.left, in.top, s.cx - in.right, s.cy - in.bottom);
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

CSize ClientSize(const CWnd* w)
{
    return ClientRectInWindow(w).Size();
}

CPoint WindowOrigin(const CWnd* w)
{
    CPoint p(0, 0);
    for (const CWnd* c = w; c->State().parent; c = c->State().parent) {
        const CWnd* parent = c->State().parent;
        p += c->State().rect.TopLeft();
        // The parent's client area starts at its insets' top left.
        p += NcInsets(parent).TopLeft();
    }
    return p;
}

CPoint ClientOrigin(const CWnd* w)
{
    return WindowOrigin(w) + ClientRectInWindow(w).TopLeft();
}

CSurface* SurfaceOf(const CWnd* w)
{
    const CWnd* top = w->GetTopLevelParent();
    return top->State().top ? &top->State().top->surface : nullptr;
}

CPoint ScreenOrigin(const CWnd* w)
{
    // One walk up: the window's place on its top-level window's surface and
    // that window's place on the screen.
    CPoint p(0, 0);
    const CWnd* c = w;
    for (; c->State().parent; c = c->State().parent) {
        p += c->State().rect.TopLeft();
        p += NcInsets(c->State().parent).TopLeft();
    }
    return c->State().rect.TopLeft() + p;
}

CPoint ClientScreenOrigin(const CWnd* w)
{
    return ScreenOrigin(w) + NcInsets(w).TopLeft();
}

bool IsVisibleDeep(const CWnd* w)
{
    for (const CWnd* c = w; c; c = c->State().parent) {
        if (!(c->State().style & WS_VISIBLE))
            return false;
    }
    return true;
}

bool TakesInvalidation(const CWnd* w)
{
    return w->m_hWnd && IsVisibleDeep(w) && !w->State().redrawOff;
}

bool IsEnabledDeep(const CWnd* w)
{
    for (const CWnd* c = w; c; c = c->State().parent) {
        if (c->State().style & WS_DISABLED)
            return false;
    }
    return true;
}

QRegion Shape(const CWnd* w)
{
    const CPoint o = WindowOrigin(w);
    const CSize s = WindowSize(w);
    QRegion r(QRect(o.x, o.y, s.cx, s.cy));
    if (w->State().region)
        r &= w->State().region->translated(o.x, o.y);
    return r;
}

namespace {

// A rectangle's pixels as a region; none for an empty or inverted one.
QRegion RectRegion(const QRect& r)
{
    return r.isEmpty() ? QRegion() : QRegion(r);
}

// What two rectangles share, empty when either is (no normalising).
QRect Meet(const QRect& a, const QRect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return QRect();
    const int l = std::max(a.left(), b.left());
    const int t = std::max(a.top(), b.top());
    const int r = std::min(a.left() + a.width(), b.left() + b.width());
    const int bt = std::min(a.top() + a.height(), b.top() + b.height());
    return r > l && bt > t ? QRect(l, t, r - l, bt - t) : QRect();
}

// The area a window takes at its window origin o (surface coordinates).
QRect WindowBox(const CWnd* w, const CPoint& o)
{
    const CSize s = WindowSize(w);
    return QRect(o.x, o.y, s.cx, s.cy);
}

}  // namespace

QRegion VisibleRegion(const CWnd* w, bool client, bool clipChildren)
{
    if (!IsVisibleDeep(w))
        return QRegion();
    // Almost every window is a plain rectangle: the area stays one, worked
    // out from the origins found once on the way up, until a window's own
    // region or a sibling over it makes it a region.
    CPoint origin = WindowOrigin(w);
    QRect box = WindowBox(w, origin);
    if (client) {
        CRect c = ClientRectInWindow(w);
        c.OffsetRect(origin);
        box = Meet(ToQ(c), box);
    }
    QRegion r;
    bool rect = true;
    auto meet = [&](const QRect& area) {
        if (rect)
            box = Meet(box, area);
        else
            r &= RectRegion(area);
    };
    auto asRegion = [&] {
        if (rect) {
            r = RectRegion(box);
            rect = false;
        }
    };
    auto empty = [&] { return rect ? box.isEmpty() : r.isEmpty(); };
    if (w->State().region) {
        asRegion();
        r &= w->State().region->translated(origin.x, origin.y);
    }
    for (const CWnd* c = w; c->State().parent && !empty(); c = c->State().parent) {
        const CWnd* parent = c->State().parent;
        const CRect parentClient = ClientRectInWindow(parent);
        const CPoint parentOrigin = origin - c->State().rect.TopLeft() - parentClient.TopLeft();
        CRect pc = parentClient;
        pc.OffsetRect(parentOrigin);
        meet(ToQ(pc));
        meet(WindowBox(parent, parentOrigin));
        if (parent->State().region) {
            asRegion();
            r &= parent->State().region->translated(parentOrigin.x, parentOrigin.y);
        }
        if (c->State().style & WS_CLIPSIBLINGS) {
            const auto& sibs = parent->State().children;
            auto it = std::find(sibs.begin(), sibs.end(), c);
            if (it != sibs.end()) {
                const CPoint inParent = parentOrigin + parentClient.TopLeft();
                for (++it; it != sibs.end() && !empty(); ++it) {
                    const CWnd* s = *it;
                    if (!(s->State().style & WS_VISIBLE))
                        continue;
                    const CPoint so = inParent + s->State().rect.TopLeft();
                    const QRect sb = WindowBox(s, so);
                    if (!Meet(sb, rect ? box : r.boundingRect()).isEmpty()) {
                        asRegion();
                        r -= s->State().region ? RectRegion(sb) & s->State().region->translated(so.x, so.y)
                                               : RectRegion(sb);
                    }
                }
            }
        }
        origin = parentOrigin;
    }
    if (clipChildren && !empty()) {
        asRegion();
        for (const CWnd* ch : w->State().children) {
            if ((ch->State().style & WS_VISIBLE) && !(ch->State().exStyle & WS_EX_TRANSPARENT))
                r -= Shape(ch);
        }
    }
    return rect ? RectRegion(box) : r;
}

namespace {

// Adds area to the update region; nothing to do when a single rectangle
// there holds it already (a window shown and not yet painted holds all of
// itself), so the layout and filling of a page do not grow regions.
void AddToUpdate(SWndState& st, const QRect& area)
{
    if (st.update.rectCount() == 1 && st.update.boundingRect().contains(area))
        return;
    st.update += area;
}

// The offset of a child's client area in its parent's client area.
CPoint ClientOffsetInParent(const CWnd* c)
{
    return c->State().rect.TopLeft() + NcInsets(c).TopLeft();
}

void InvalidateClientRect(CWnd* w, const QRect& areaIn, bool erase, int childMode, bool fromParent);

// The visible children under the area (w's client coordinates: rgn, or
// when null the rectangle bounds) invalidated in their part of it; all
// FALSE: only the see-through ones.
void InvalidateChildrenIn(CWnd* w, const QRegion* rgn, const QRect& bounds, bool erase, bool all, int childMode)
{
    // A page holds a few hundred children and a field's change invalidates
    // a small area: the ones clear of its bounds are passed over cheaply.
    // Under a rectangle each child's part is a rectangle too: no region is
    // made for it.
    for (CWnd* c : w->State().children) {
        SWndState& cs2 = c->State();
        if (!(cs2.style & WS_VISIBLE))
            continue;
        if (!all && !(cs2.exStyle & WS_EX_TRANSPARENT))
            continue;
        const QRect childRect(cs2.rect.left, cs2.rect.top, cs2.rect.Width(), cs2.rect.Height());
        if (!bounds.intersects(childRect))
            continue;
        QRect partRect;
        QRegion part;
        if (!rgn) {
            partRect = bounds & childRect;
            if (partRect.isEmpty())
                continue;
        } else {
            part = *rgn & QRegion(childRect);
            if (part.isEmpty())
                continue;
        }
        // The frame of a child under the area is drawn again too.
        if (!NcInsets(c).IsRectNull())
            cs2.ncPaintPending = true;
        const CPoint off = ClientOffsetInParent(c);
        if (!rgn)
            InvalidateClientRect(c, partRect.translated(-off.x, -off.y), erase, childMode, true);
        else
            InvalidateClient(c, part.translated(-off.x, -off.y), erase, childMode, true);
    }
}

void InvalidateChildrenIn(CWnd* w, const QRegion& rgn, bool erase, bool all, int childMode)
{
    if (rgn.rectCount() <= 1)
        InvalidateChildrenIn(w, nullptr, rgn.boundingRect(), erase, all, childMode);
    else
        InvalidateChildrenIn(w, &rgn, rgn.boundingRect(), erase, all, childMode);
}

// InvalidateClient of a rectangle.
void InvalidateClientRect(CWnd* w, const QRect& areaIn, bool erase, int childMode, bool fromParent)
{
    SWndState& st = w->State();
    if (!TakesInvalidation(w))
        return;
    const CSize cs = ClientSize(w);
    const QRect area = areaIn & QRect(0, 0, cs.cx, cs.cy);
    const bool empty = area.isEmpty();
    if (!empty) {
        AddToUpdate(st, area);
        if (erase)
            st.erasePending = true;
        CUiThread::Current().MarkPaintPending();
    }
    if (!fromParent && (st.exStyle & WS_EX_TRANSPARENT) && st.parent && !empty) {
        const CPoint off = ClientOffsetInParent(w);
        InvalidateClientRect(st.parent, area.translated(off.x, off.y), true, kChildrenDefault, false);
        return;
    }
    if (childMode == kChildrenNone || empty)
        return;
    const bool all = childMode == kChildrenAll || !(st.style & WS_CLIPCHILDREN);
    InvalidateChildrenIn(w, nullptr, area, erase, all, childMode == kChildrenAll ? kChildrenAll : kChildrenDefault);
}

}  // namespace

void InvalidateClient(CWnd* w, const QRegion& rgnIn, bool erase, int childMode, bool fromParent)
{
    if (rgnIn.rectCount() <= 1)
        return InvalidateClientRect(w, rgnIn.boundingRect(), erase, childMode, fromParent);
    SWndState& st = w->State();
    if (!TakesInvalidation(w))
        return;
    const CSize cs = ClientSize(w);
    const QRegion rgn = rgnIn & QRegion(0, 0, cs.cx, cs.cy);
    if (!rgn.isEmpty()) {
        st.update |= rgn;
        if (erase)
            st.erasePending = true;
        CUiThread::Current().MarkPaintPending();
    }
    // A see-through child shows its parent: the parent paints that area
    // first (it invalidates this child again in passing).
    if (!fromParent && (st.exStyle & WS_EX_TRANSPARENT) && st.parent && !rgn.isEmpty()) {
        const CPoint off = ClientOffsetInParent(w);
        InvalidateClient(st.parent, rgn.translated(off.x, off.y), true, kChildrenDefault, false);
        return;
    }
    if (childMode == kChildrenNone || rgnIn.isEmpty())
        return;
    const bool all = childMode == kChildrenAll || !(st.style & WS_CLIPCHILDREN);
    InvalidateChildrenIn(w, rgn, erase, all, childMode == kChildrenAll ? kChildrenAll : kChildrenDefault);
}

void InvalidateChildrenUnder(CWnd* w, const QRegion& rgn, bool erase)
{
    if (!TakesInvalidation(w) || rgn.isEmpty())
        return;
    const CSize cs = ClientSize(w);
    InvalidateChildrenIn(w, rgn & QRegion(0, 0, cs.cx, cs.cy), erase, true, kChildrenDefault);
}

void ValidateClient(CWnd* w, const QRegion& rgn, bool children)
{
    SWndState& st = w->State();
    st.update -= rgn;
    if (st.update.isEmpty())
        st.erasePending = false;
    if (!children)
        return;
    for (CWnd* c : st.children) {
        const CPoint off = c->State().rect.TopLeft() + ClientRectInWindow(c).TopLeft();
        ValidateClient(c, rgn.translated(-off.x, -off.y), true);
    }
}

void InvalidateUnder(CWnd* w, const CRect& rectInParentClient)
{
    CWnd* parent = w->State().parent;
    // Under a hidden parent nothing is drawn, and showing it paints it all:
    // the pages not shown, built at start-up, move hundreds of children.
    if (!parent || !IsVisibleDeep(parent))
        return;
    QRegion area(QRect(rectInParentClient.left, rectInParentClient.top, rectInParentClient.Width(),
                       rectInParentClient.Height()));
    if (w->State().region)
        area &= w->State().region->translated(rectInParentClient.left, rectInParentClient.top);
    InvalidateClient(parent, area, true, kChildrenNone);
    // Siblings that the area uncovers or that lie under it paint again. A
    // dialog being laid out moves hundreds of them: the ones clear of the
    // area's bounds are passed by without a region of their own.
    const QRect bounds = area.boundingRect();
    for (CWnd* s : parent->State().children) {
        if (s == w || !(s->State().style & WS_VISIBLE))
            continue;
        const CRect& sr = s->State().rect;
        const QRect siblingRect(sr.left, sr.top, sr.Width(), sr.Height());
        if (!bounds.intersects(siblingRect))
            continue;
        const QRegion part = area & QRegion(siblingRect);
        if (part.isEmpty())
            continue;
        const CPoint off = sr.TopLeft() + ClientRectInWindow(s).TopLeft();
        if (!NcInsets(s).IsRectNull())
            s->State().ncPaintPending = true;
        InvalidateClient(s, part.translated(-off.x, -off.y), true, kChildrenAll, true);
    }
}

void InvalidateAll(CWnd* w)
{
    if (!IsVisibleDeep(w))
        return;
    SWndState& st = w->State();
    if (!NcInsets(w).IsRectNull())
        st.ncPaintPending = true;
    const CSize cs = ClientSize(w);
    InvalidateClientRect(w, QRect(0, 0, cs.cx, cs.cy), true, kChildrenAll, true);
    if (st.ncPaintPending)
        CUiThread::Current().MarkPaintPending();
}

CWnd* HitTest(CWnd* top, POINT surfacePt, int* hitCode)
{
    if (hitCode)
        *hitCode = HTNOWHERE;
    const QPoint qp(surfacePt.x, surfacePt.y);
    if (!(top->State().style & WS_VISIBLE) || !Shape(top).contains(qp))
        return nullptr;
    CWnd* w = top;
    const CPoint screen = top->State().rect.TopLeft() + CPoint(surfacePt.x, surfacePt.y);
    const LPARAM lp = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    for (;;) {
        CWnd* next = nullptr;
        CRect client = ClientRectInWindow(w);
        client.OffsetRect(WindowOrigin(w));
        if (client.PtInRect(surfacePt)) {
            // A copy: a hit-test handler may change the tree.
            std::vector<HWND> kids;
            kids.reserve(w->State().children.size());
            for (CWnd* k : w->State().children)
                kids.push_back(k->m_hWnd);
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                CWnd* c = CWnd::FromHandlePermanent(*it);
                if (!c || c->State().parent != w)
                    continue;
                const SWndState& cs = c->State();
                if (!(cs.style & WS_VISIBLE) || (cs.style & WS_DISABLED))
                    continue;
                if (!Shape(c).contains(qp))
                    continue;
                const LRESULT hit = ::SendMessage(c->m_hWnd, WM_NCHITTEST, 0, lp);
                if (hit == HTTRANSPARENT)
                    continue;
                next = c;
                if (hitCode)
                    *hitCode = static_cast<int>(hit);
                break;
            }
        }
        if (!next)
            break;
        w = next;
    }
    if (w == top) {
        const LRESULT hit = ::SendMessage(top->m_hWnd, WM_NCHITTEST, 0, lp);
        if (hitCode)
            *hitCode = static_cast<int>(hit);
    }
    return w;
}

}  // namespace ui_detail
