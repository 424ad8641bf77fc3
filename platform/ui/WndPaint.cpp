// Painting: update regions, paint messages, window device contexts.
#include <algorithm>

#include "platform/base/Runtime.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/WindowDC.h"
#include "platform/gdi/WindowDCHost.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

namespace {

// Gives the area in client coordinates: a null rectangle means the whole client area, an empty one
// an empty region. QRegion takes a width and height, so (10, 20, 30, 50) becomes 20 wide and 30
// high from (10, 20).
QRegion ClientRegion(const CWnd* w, LPCRECT lpRect)
{
    const CSize cs = ClientSize(w);
    if (!lpRect)
        return QRegion(0, 0, cs.cx, cs.cy);
    const CRect r(*lpRect);
    if (r.IsRectEmpty())
        return QRegion();
    return QRegion(r.left, r.top, r.Width(), r.Height());
}

// Makes dc a context on the window: client area or whole window, clipped to
// what is visible (and to the update region when painting).
BOOL MakeWindowDC(CWnd* w, bool client, const QRegion* paintArea, CDC& dc)
{
    CSurface* surface = SurfaceOf(w);
    if (!surface)
        return FALSE;
    const bool clipChildren = (w->State().style & WS_CLIPCHILDREN) != 0;
    // The visible region is in surface coordinates while paintArea is in client coordinates, so
    // paintArea moves by the origin before the two are intersected.
    QRegion vis = VisibleRegion(w, client, clipChildren);
    const CPoint origin = client ? ClientOrigin(w) : WindowOrigin(w);
    if (paintArea)
        vis &= paintArea->translated(origin.x, origin.y);
    // The clip goes back to coordinates relative to the context's origin. With the origin at (40,
    // 60), an update corner at (0, 0) is intersected at (40, 60) and handed over as (0, 0) again.
    const QRegion device = vis.translated(-origin.x, -origin.y);
    return dc.CreateSurfaceDC(*surface, origin, &device);
}

// Serves the three kinds of window context. Only Paint leaves state behind (paintDC and the hidden
// caret), so only Paint has something to undo in Release.
class CUiDCHost : public CWindowDCHost {
public:
    BOOL Acquire(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) override
    {
        if (!pWnd || !pWnd->m_hWnd)
            return FALSE;
        switch (kind) {
        case EWindowDCKind::Client:
            return MakeWindowDC(pWnd, true, nullptr, dc);
        case EWindowDCKind::Window:
            return MakeWindowDC(pWnd, false, nullptr, dc);
        case EWindowDCKind::Paint:
            return BeginPaintOn(pWnd, dc, ps);
        }
        return FALSE;
    }

    void Release(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) override
    {
        (void)dc;
        (void)ps;
        if (kind == EWindowDCKind::Paint && pWnd && pWnd->m_hWnd) {
            pWnd->State().paintDC = nullptr;
            CUiThread::Current().CaretRestoreAfterPaint();
        }
    }

    // Runs the first half of a paint: frame, then caret, then background. Each message sent here
    // runs window code, so pending state is taken over before the message that deals with it.
    static BOOL BeginPaintOn(CWnd* w, CDC& dc, PAINTSTRUCT* ps)
    {
        SWndState& st = w->State();
        const HWND self = w->m_hWnd;
        st.painting = true;
        if (st.ncPaintPending) {
            // Cleared before the send, so a frame change requested while WM_NCPAINT runs stays
            // pending for the next paint.
            st.ncPaintPending = false;
            ::SendMessage(self, WM_NCPAINT, 1, 0);
            // The handler may have destroyed the window; st and w must not be touched after that.
            if (!IsWindow(self))
                return FALSE;
        }
        CUiThread::Current().CaretHideForPaint(w);
        // The region is copied and emptied before WM_ERASEBKGND goes out. What the erase handler
        // or the painting code invalidates collects in the fresh region and is painted next time,
        // instead of being wiped at the end.
        const QRegion area = st.update;
        const bool erase = st.erasePending;
        st.update = QRegion();
        st.erasePending = false;
        if (!MakeWindowDC(w, true, &area, dc))
            return FALSE;
        st.paintDC = &dc;
        BOOL erased = FALSE;
        if (erase && !area.isEmpty())
            erased = static_cast<BOOL>(::SendMessage(self, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0));
        if (ps) {
            const QRect b = area.boundingRect();
            ps->hdc = dc.m_hDC;
            // Tells the painter to fill the background itself: set only when an erase was due and
            // WM_ERASEBKGND returned zero or was not sent.
            ps->fErase = erase && !erased ? TRUE : FALSE;
            // Right and bottom are exclusive here but inclusive in QRect::right() and bottom(),
            // hence left plus width: left 10 and width 20 give 30, where right() would say 29.
            ps->rcPaint = b.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
            ps->fRestore = FALSE;
            ps->fIncUpdate = FALSE;
        }
        return TRUE;
    }
};

CUiDCHost g_dcHost;

struct SInstallDCHost {
    SInstallDCHost() { SetWindowDCHost(&g_dcHost); }
} g_installDCHost;

}  // namespace

namespace ui_detail {
// Makes sure the host is in place even where static initialisation order
// leaves it for later.
void EnsureDCHost()
{
    // Any other host is replaced as well, not only a missing one.
    if (GetWindowDCHost() != &g_dcHost)
        SetWindowDCHost(&g_dcHost);
}
}  // namespace ui_detail

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_hWnd)
        return;
    if (!OnOwnerThread(this)) {
        // From another thread this is a post: the window's data stays with its thread.
        if (!lpRect) {
            ::PostMessage(m_hWnd, kUiInvalidateAll, bErase ? 1 : 0, 0);
        } else {
            // The corners travel as 16-bit halves, left and top in wParam, right and bottom in
            // lParam. A left of -5 goes out as 0xFFFB and reads as -5 again only through a signed
            // 16-bit cast.
            const WPARAM wp = MAKEWPARAM(static_cast<WORD>(lpRect->left), static_cast<WORD>(lpRect->top));
            const LPARAM lp = static_cast<LPARAM>(MAKEWPARAM(static_cast<WORD>(lpRect->right), static_cast<WORD>(lpRect->bottom)));
            ::PostMessage(m_hWnd, bErase ? kUiInvalidateErase : kUiInvalidate, wp, lp);
        }
        return;
    }
    // Nothing of a hidden window is drawn (showing it paints it whole): no
    // region is made for it. Pages filled before they show pass here often.
    if (!TakesInvalidation(this))
        return;
    InvalidateClient(this, ClientRegion(this, lpRect), bErase != FALSE, kChildrenDefault);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    // A region's shape is not sent to another thread: the whole client area is marked instead,
    // which repaints more but misses nothing.
    if (!m_hWnd || !OnOwnerThread(this))
        return Invalidate(bErase);
    if (!pRgn)
        return Invalidate(bErase);
    InvalidateClient(this, pRgn->Region(), bErase != FALSE, kChildrenDefault);
}

// Does nothing when called from another thread. Without WS_CLIPCHILDREN the children under the
// area are validated too, and a null rectangle also drops a pending frame paint.
void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (m_hWnd && OnOwnerThread(this)) {
        ValidateClient(this, ClientRegion(this, lpRect), !(m_pState->style & WS_CLIPCHILDREN));
        if (!lpRect)
            m_pState->ncPaintPending = false;
    }
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (m_hWnd && OnOwnerThread(this))
        ValidateClient(this, pRgn ? pRgn->Region() : ClientRegion(this, nullptr), !(m_pState->style & WS_CLIPCHILDREN));
}

void CWnd::UpdateWindow()
{
    if (!m_hWnd || !OnOwnerThread(this))
        return;
    // Sent, not posted: the painting is finished when this returns. A window with neither an
    // update region nor a pending frame gets no WM_PAINT.
    if (IsVisibleDeep(this) && (!m_pState->update.isEmpty() || m_pState->ncPaintPending))
        ::SendMessage(m_hWnd, WM_PAINT, 0, 0);
}

namespace {
// Paints the window first and then its descendants, so that children come out over their parent.
void UpdateNow(CWnd* w, bool children)
{
    const HWND self = w->m_hWnd;
    w->UpdateWindow();
    if (!children || !IsWindow(self))
        return;
    // Handles are copied because a paint handler may create, destroy or reorder children, which
    // would invalidate an iterator over the live list. Each handle is looked up again before use,
    // and those gone by then are skipped.
    std::vector<HWND> kids;
    for (CWnd* c : w->State().children)
        kids.push_back(c->m_hWnd);
    for (HWND h : kids) {
        if (CWnd* c = CWnd::FromHandlePermanent(h))
            UpdateNow(c, true);
    }
}

// Erases ahead of the paint and leaves the update region in place, so WM_PAINT still follows for
// the same area.
void EraseNow(CWnd* w)
{
    SWndState& st = w->State();
    if (!st.erasePending || st.update.isEmpty())
        return;
    CDC dc;
    if (!MakeWindowDC(w, true, &st.update, dc))
        return;
    // Cleared so that BeginPaintOn does not erase the same area again. If no context could be
    // made, the flag stays set and the erase is left to the paint.
    st.erasePending = false;
    ::SendMessage(w->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
}
}  // namespace

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (!m_hWnd)
        return FALSE;
    // The lambda captures the pointers, not what they point to: the rectangle and region must stay
    // alive until the call has run on the owner thread.
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [=, this] {
            return static_cast<LRESULT>(RedrawWindow(lpRectUpdate, prgnUpdate, flags));
        }));
    // Where arguments compete, the region wins over the rectangle, RDW_ALLCHILDREN over
    // RDW_NOCHILDREN, and RDW_INVALIDATE over RDW_VALIDATE.
    const QRegion area = prgnUpdate ? prgnUpdate->Region() : ClientRegion(this, lpRectUpdate);
    const int childMode = (flags & RDW_ALLCHILDREN) ? kChildrenAll : (flags & RDW_NOCHILDREN) ? kChildrenNone : kChildrenDefault;
    if (flags & RDW_INVALIDATE) {
        if (flags & RDW_FRAME) {
            // A window without non-client insets has no frame to paint.
            if (!NcInsets(this).IsRectNull()) {
                m_pState->ncPaintPending = true;
                CUiThread::Current().MarkPaintPending();
            }
        }
        InvalidateClient(this, area, (flags & RDW_ERASE) != 0, childMode);
    } else if (flags & RDW_VALIDATE) {
        ValidateClient(this, area, childMode != kChildrenNone && (childMode == kChildrenAll || !(m_pState->style & WS_CLIPCHILDREN)));
        if (flags & RDW_NOFRAME)
            m_pState->ncPaintPending = false;
    }
    const HWND self = m_hWnd;
    if (flags & RDW_UPDATENOW)
        UpdateNow(this, childMode != kChildrenNone);
    else if ((flags & RDW_ERASENOW) && IsWindow(self))
        EraseNow(this);
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    // Read before EraseNow, whose handler may invalidate more: rectangle and result both describe
    // the region as it was on entry.
    const QRect b = m_pState->update.boundingRect();
    if (lpRect)
        *lpRect = b.isEmpty() ? CRect() : CRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    if (bErase && m_hWnd)
        EraseNow(this);
    return b.isEmpty() ? FALSE : TRUE;
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL bErase)
{
    if (pRgn)
        pRgn->CreateFromRegion(m_pState->update);
    const int complexity = CRgn::Complexity(m_pState->update);
    if (bErase && m_hWnd)
        EraseNow(this);
    return complexity;
}

// Through the host, as every window context: what looks on (a check of
// the texts drawn) sees these as well.
CDC* CWnd::BeginPaint(PAINTSTRUCT* lpPaint)
{
    if (!m_hWnd)
        return nullptr;
    // The context is owned by the BeginPaint/EndPaint pair: EndPaint finds it again through the
    // hdc in the PAINTSTRUCT and deletes it.
    auto* dc = new CDC;
    PAINTSTRUCT ps{};
    CWindowDCHost* host = GetWindowDCHost();
    const BOOL ok = host ? host->Acquire(this, EWindowDCKind::Paint, *dc, &ps) : CUiDCHost::BeginPaintOn(this, *dc, &ps);
    if (!ok || !dc->m_hDC) {
        delete dc;
        // A zeroed structure has no hdc, so an EndPaint that follows a failed BeginPaint returns
        // at once.
        if (lpPaint)
            *lpPaint = PAINTSTRUCT{};
        return nullptr;
    }
    if (lpPaint)
        *lpPaint = ps;
    return dc;
}

void CWnd::EndPaint(const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint || !lpPaint->hdc)
        return;
    CDC* dc = CDC::FromHandle(lpPaint->hdc);
    // The window may have been destroyed while it painted. The caret is then restored in the other
    // branch, and the context is deleted either way.
    if (CWindowDCHost* host = GetWindowDCHost(); host && m_hWnd) {
        PAINTSTRUCT ps = *lpPaint;
        host->Release(this, EWindowDCKind::Paint, *dc, &ps);
    } else {
        if (m_hWnd && m_pState->paintDC == dc)
            m_pState->paintDC = nullptr;
        CUiThread::Current().CaretRestoreAfterPaint();
    }
    delete dc;
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    CDC* dc = GetWindowDCHost() ? new CClientDC(this) : new CDC;
    // With a host installed, the constructor has already asked it, and an empty context means
    // failure. Without one, the context is made here directly.
    if (!dc->m_hDC && (GetWindowDCHost() || !MakeWindowDC(this, true, nullptr, *dc))) {
        delete dc;
        return nullptr;
    }
    return dc;
}

CDC* CWnd::GetWindowDC()
{
    if (!m_hWnd)
        return nullptr;
    CDC* dc = GetWindowDCHost() ? new CWindowDC(this) : new CDC;
    if (!dc->m_hDC && (GetWindowDCHost() || !MakeWindowDC(this, false, nullptr, *dc))) {
        delete dc;
        return nullptr;
    }
    return dc;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    // Takes ownership, so pDC must be a heap object such as GetDC and GetWindowDC return.
    delete pDC;
    return 1;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (m_hWnd)
        ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0);
}

// ---------------------------------------------------------------- the paint search

CWnd* CUiThread::FindPaint(HWND hwndFilter)
{
    if (!paintMaybe)
        return nullptr;
    struct Search {
        HWND filter;
        // inside: w is the filter window or one of its descendants.
        CWnd* operator()(CWnd* w, bool inside) const
        {
            const SWndState& st = w->State();
            // Prunes the whole subtree: descendants of a hidden window, or of one with redraw off,
            // are not offered for painting either.
            if (!(st.style & WS_VISIBLE) || st.redrawOff)
                return nullptr;
            inside = inside || filter == w->m_hWnd;
            // Checked before the children, so a parent is painted before what lies on it; siblings
            // follow bottom to top.
            if ((!st.update.isEmpty() || st.ncPaintPending) && inside)
                return w;
            for (CWnd* c : st.children) {
                if (CWnd* found = (*this)(c, inside))
                    return found;
            }
            return nullptr;
        }
    };
    const Search search{hwndFilter};
    for (CWnd* top : topLevels) {
        // Without a filter every window counts as inside from the start; with one, only the filter
        // window and its descendants do.
        if (CWnd* found = search(top, !hwndFilter))
            return found;
    }
    // Only an unfiltered search that found nothing may clear the flag. A filtered one can have
    // passed over waiting windows outside its subtree, and clearing it then would leave them
    // unpainted.
    if (!hwndFilter)
        paintMaybe = false;
    return nullptr;
}
