// A window's own scroll bars (drawn in its frame, tracked while the button
// is held) and scrolling the client area's pixels on the surface.
#include <algorithm>

#include "platform/base/Runtime.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/FlatLook.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

namespace {

// pressedPart in the bar's state holds one of these while the button is down; kNone means no part
// is pressed.
enum EPart { kNone = 0, kArrowLow, kPageLow, kThumb, kPageHigh, kArrowHigh };

constexpr UINT kScrollFirstRepeatMs = 200;
constexpr UINT kScrollRepeatMs = 50;
// The smallest thumb in pixels, and also the shortest track that gets a thumb at all.
constexpr int kMinThumb = 8;

// Guards the index into State().scroll. SB_BOTH is refused here; ShowScrollBar and EnableScrollBar
// split it into the two bars themselves.
bool ValidBar(int nBar)
{
    return nBar == SB_HORZ || nBar == SB_VERT;
}

DWORD StyleBit(int nBar)
{
    return nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// The highest position, where the last page ends exactly at max: 0..99 with page 10 gives 90. A
// page of 0 or 1 lets the position reach max itself.
int Limit(const SScrollBarState& sb)
{
    return std::max(sb.min, sb.max - std::max(static_cast<int>(sb.page) - 1, 0));
}

// A page that covers every unit needs no bar: 0..99 holds 100 units, so page 100 needs none and
// page 99 does. The count is taken in 64 bits because max - min + 1 can overflow an int.
bool Needed(const SScrollBarState& sb)
{
    if (sb.max <= sb.min)
        return false;
    return sb.page == 0 || static_cast<long long>(sb.page) < static_cast<long long>(sb.max) - sb.min + 1;
}

// Where the bar's parts lie, window coordinates.
struct SLayout {
    // thumb stays empty when the bar is disabled or its track is too short; PartAt and
    // DrawScrollBars test for that.
    CRect bar, low, high, track, thumb;
    bool vertical = true;
    bool enabled = false;
};

SLayout Layout(const CWnd* w, int nBar)
{
    SLayout l;
    const SWndState& st = w->State();
    const SScrollBarState& sb = st.scroll[nBar];
    // The bars lie just outside the client area, to its right and below it. Whether the bar is
    // shown is not checked here.
    const CRect client = ClientRectInWindow(w);
    l.vertical = nBar == SB_VERT;
    if (l.vertical)
        l.bar = CRect(client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom);
    else
        l.bar = CRect(client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL));
    const int length = l.vertical ? l.bar.Height() : l.bar.Width();
    const int thickness = l.vertical ? l.bar.Width() : l.bar.Height();
    // Arrows are square until the bar is shorter than two of them; then they share its length and
    // the track is empty.
    const int arrow = std::min(thickness, length / 2);
    auto span = [&](int from, int to) {
        return l.vertical ? CRect(l.bar.left, l.bar.top + from, l.bar.right, l.bar.top + to)
                          : CRect(l.bar.left + from, l.bar.top, l.bar.left + to, l.bar.bottom);
    };
    l.low = span(0, arrow);
    l.high = span(length - arrow, length);
    l.track = span(arrow, length - arrow);
    l.enabled = Needed(sb) && sb.disabled != ESB_DISABLE_BOTH && IsEnabledDeep(w);
    const int trackLen = std::max(length - 2 * arrow, 0);
    if (!l.enabled || trackLen < kMinThumb)
        return l;
    const int range = sb.max - sb.min + 1;
    // The thumb takes the page's share of the track: 200 pixels, 100 units and page 10 give 20
    // pixels. Without a page it is as long as an arrow. The check above keeps trackLen at
    // kMinThumb or more, which the clamp needs.
    int thumb = sb.page ? static_cast<int>(static_cast<long long>(trackLen) * sb.page / range) : arrow;
    thumb = std::clamp(thumb, kMinThumb, trackLen);
    // During a drag the thumb follows the pointer through trackPos, even if the window has not yet
    // moved pos.
    const int pos = sb.pressedPart == kThumb ? sb.trackPos : sb.pos;
    const int span2 = Limit(sb) - sb.min;
    // Maps the position onto the track left free by the thumb. With track 200, thumb 20, range
    // 0..99 and page 10, position 45 gives 180 * 45 / 90 = 90, and the limit of 90 puts the thumb
    // flush with the far arrow.
    const int at = span2 > 0 ? static_cast<int>(static_cast<long long>(trackLen - thumb) * (pos - sb.min) / span2) : 0;
    l.thumb = span(arrow + at, arrow + at + thumb);
    return l;
}

int PartAt(const SLayout& l, POINT p)
{
    if (l.low.PtInRect(p))
        return kArrowLow;
    if (l.high.PtInRect(p))
        return kArrowHigh;
    if (!l.thumb.IsRectEmpty() && l.thumb.PtInRect(p))
        return kThumb;
    if (l.track.PtInRect(p)) {
        if (l.thumb.IsRectEmpty())
            return kNone;
        return (l.vertical ? p.y < l.thumb.top : p.x < l.thumb.left) ? kPageLow : kPageHigh;
    }
    return kNone;
}

void DrawArrow(CDC& dc, const CRect& r, bool vertical, bool low, bool enabled, bool pressed)
{
    DrawFlatFace(dc, r, pressed ? EFlatState::pressed : EFlatState::normal, CLR_INVALID);
    // A small triangle pointing the way the content moves.
    const COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const CPoint m = r.CenterPoint() + (pressed ? CPoint(1, 1) : CPoint(0, 0));
    // Four lines of 1, 3, 5 and 7 pixels, starting at the tip. The high arrow runs them in the
    // opposite direction, which mirrors the triangle.
    for (int i = 0; i < 4; ++i) {
        const int half = i;
        if (vertical) {
            const int y = low ? m.y - 2 + i : m.y + 1 - i;
            dc.FillSolidRect(m.x - half, y, 2 * half + 1, 1, c);
        } else {
            const int x = low ? m.x - 2 + i : m.x + 1 - i;
            dc.FillSolidRect(x, m.y - half, 1, 2 * half + 1, c);
        }
    }
}

// The message carries only 16 bits of the position; GetScrollInfo with SIF_TRACKPOS gives all of
// it during a drag. The handler runs before this returns and may destroy the window, so callers
// test the handle before using the window again.
void SendScroll(HWND h, int nBar, UINT code, int pos = 0)
{
    ::SendMessage(h, nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// The vertical codes serve both bars, since SB_LINELEFT, SB_PAGELEFT and their counterparts have
// the same values.
UINT CodeFor(int part)
{
    switch (part) {
    case kArrowLow: return SB_LINEUP;
    case kArrowHigh: return SB_LINEDOWN;
    case kPageLow: return SB_PAGEUP;
    case kPageHigh: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

void RedrawFrame(CWnd* w)
{
    if (w->IsWindowVisible())
        ::SendMessage(w->m_hWnd, WM_NCPAINT, 1, 0);
}

// Shows or hides a bar; the client area changes size.
void SetBarShown(CWnd* w, int nBar, bool show)
{
    SWndState& st = w->State();
    const DWORD bit = StyleBit(nBar);
    // Also ends the recursion when a WM_SIZE handler sets the scroll range again and the bar is
    // already as wanted.
    if (((st.style & bit) != 0) == show)
        return;
    const CSize before = ClientSize(w);
    if (show)
        st.style |= bit;
    else
        st.style &= ~bit;
    // The style bit must be changed before this call, because SWP_FRAMECHANGED has the client area
    // worked out anew. Position, size and order of the window stay as they are.
    w->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CSize after = ClientSize(w);
    if (after != before && IsWindow(w->m_hWnd))
        ::SendMessage(w->m_hWnd, WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(static_cast<WORD>(after.cx), static_cast<WORD>(after.cy)));
}

}  // namespace

namespace ui_detail {

void DrawScrollBars(CWnd* w, CDC& dc)
{
    const SWndState& st = w->State();
    for (int nBar : {SB_VERT, SB_HORZ}) {
        if (!(st.style & StyleBit(nBar)))
            continue;
        const SLayout l = Layout(w, nBar);
        const int pressed = st.scroll[nBar].pressedPart;
        dc.FillSolidRect(&l.track, GetSysColor(COLOR_SCROLLBAR));
        // While the track is held, the stretch between the pressed side's arrow and the thumb is
        // darkened.
        if (pressed == kPageLow || pressed == kPageHigh) {
            CRect dark = l.track;
            if (!l.thumb.IsRectEmpty()) {
                if (l.vertical)
                    (pressed == kPageLow ? dark.bottom : dark.top) = pressed == kPageLow ? l.thumb.top : l.thumb.bottom;
                else
                    (pressed == kPageLow ? dark.right : dark.left) = pressed == kPageLow ? l.thumb.left : l.thumb.right;
            }
            dc.FillSolidRect(&dark, GetSysColor(COLOR_3DDKSHADOW));
        }
        DrawArrow(dc, l.low, l.vertical, true, l.enabled, pressed == kArrowLow);
        DrawArrow(dc, l.high, l.vertical, false, l.enabled, pressed == kArrowHigh);
        if (!l.thumb.IsRectEmpty()) {
            DrawFlatFace(dc, l.thumb, EFlatState::normal, CLR_INVALID);
        }
    }
    // The corner where the two bars meet belongs to neither, so it is filled separately.
    if ((st.style & WS_VSCROLL) && (st.style & WS_HSCROLL)) {
        const CRect client = ClientRectInWindow(w);
        dc.FillSolidRect(client.right, client.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL),
                         GetSysColor(COLOR_BTNFACE));
    }
}

// Runs its own message loop from the press until the button is released or the capture is lost.
// Scroll handlers run inside it and may destroy the window, so the loop keeps the handle and looks
// the window up again on each pass instead of relying on w.
void TrackScrollBar(CWnd* w, int nBar, POINT screen)
{
    const HWND h = w->m_hWnd;
    const CPoint origin = ScreenOrigin(w);
    const POINT start{screen.x - origin.x, screen.y - origin.y};
    SLayout l = Layout(w, nBar);
    const int part = PartAt(l, start);
    if (!l.enabled || part == kNone)
        return;
    SScrollBarState& sb = w->State().scroll[nBar];
    sb.pressedPart = part;
    sb.trackPos = sb.pos;
    // How far into the thumb the press landed, so the thumb does not jump to the pointer: a press
    // at 46 on a thumb starting at 40 gives 6.
    const int grab = part == kThumb ? (l.vertical ? start.y - l.thumb.top : start.x - l.thumb.left) : 0;
    POINT last = start;
    w->SetCapture();
    RedrawFrame(w);
    UINT_PTR timer = 0;
    // Arrows and track act once at the press, then repeat by timer. The timer has no window, so
    // its WM_TIMER is recognised in the loop below by the null hwnd and the id.
    if (part != kThumb) {
        SendScroll(h, nBar, CodeFor(part));
        timer = ::SetTimer(nullptr, 0, kScrollFirstRepeatMs, nullptr);
    }
    while (IsWindow(h) && ::GetCapture() == h) {
        MSG msg;
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // This loop has consumed WM_QUIT, so it is posted again for the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        CWnd* me = CWnd::FromHandlePermanent(h);
        if (!me)
            break;
        if (msg.hwnd == h && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            const CRect client = ClientRectInWindow(me);
            // Mouse messages carry client coordinates, while the layout uses window coordinates.
            last = POINT{p.x + client.left, p.y + client.top};
            SScrollBarState& s = me->State().scroll[nBar];
            if (part == kThumb) {
                // Laid out afresh for each move, since a handler may have changed the range or
                // page meanwhile.
                const SLayout now = Layout(me, nBar);
                const int trackLen = (now.vertical ? now.track.Height() : now.track.Width()) -
                                     (now.vertical ? now.thumb.Height() : now.thumb.Width());
                const int offset = (now.vertical ? last.y - now.track.top : last.x - now.track.left) - grab;
                const int span = Limit(s) - s.min;
                // The reverse of the mapping in Layout, rounded to the nearest unit. With 180 free
                // pixels and a span of 90, offset 91 gives (91 * 90 + 90) / 180 = 46.
                int pos = trackLen > 0 ? s.min + static_cast<int>((static_cast<long long>(std::clamp(offset, 0, trackLen)) * span +
                                                                    trackLen / 2) / trackLen)
                                       : s.min;
                pos = std::clamp(pos, s.min, Limit(s));
                if (pos != s.trackPos) {
                    // Stored before sending, so a handler asking for SIF_TRACKPOS gets the new
                    // position. Moves within the same unit send nothing.
                    s.trackPos = pos;
                    SendScroll(h, nBar, SB_THUMBTRACK, pos);
                    if (IsWindow(h))
                        RedrawFrame(me);
                }
            }
            // The release has already passed through the drag code above, so its own point counts
            // for the final position. Losing the capture instead skips SB_THUMBPOSITION and sends
            // only SB_ENDSCROLL.
            if (msg.message == WM_LBUTTONUP) {
                if (part == kThumb && IsWindow(h))
                    SendScroll(h, nBar, SB_THUMBPOSITION, me->State().scroll[nBar].trackPos);
                break;
            }
            continue;
        }
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer) {
            // Held on an arrow or the track: repeat while the pointer stays on that part.
            if (PartAt(Layout(me, nBar), last) == part)
                SendScroll(h, nBar, CodeFor(part));
            // The same timer is set again with the shorter interval. It keeps running while the
            // pointer is off the part, so scrolling resumes on return; paging pauses once the
            // thumb arrives under the pointer.
            timer = ::SetTimer(nullptr, timer, kScrollRepeatMs, nullptr);
            continue;
        }
        if (!UiPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (timer)
        ::KillTimer(nullptr, timer);
    if (CWnd* me = CWnd::FromHandlePermanent(h)) {
        // Cleared before the final messages, so handlers and the redraw find an idle bar and the
        // thumb is drawn at pos again.
        me->State().scroll[nBar].pressedPart = kNone;
        if (::GetCapture() == h)
            ReleaseCapture();
        SendScroll(h, nBar, SB_ENDSCROLL);
        if (IsWindow(h))
            RedrawFrame(me);
    }
}

}  // namespace ui_detail

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!m_hWnd || !lpScrollInfo || !ValidBar(nBar))
        return FALSE;
    if (!IsOnOwnThread())
        return static_cast<BOOL>(CallOnOwnThread([=, this] { return static_cast<LRESULT>(SetScrollInfo(nBar, lpScrollInfo, bRedraw)); }));
    SScrollBarState& sb = State().scroll[nBar];
    const SCROLLINFO& si = *lpScrollInfo;
    if (si.fMask & SIF_RANGE) {
        sb.min = si.nMin;
        sb.max = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        sb.page = si.nPage;
    // The page is cut to the number of units: 0..9 with page 25 stores 10. A range with max below
    // min leaves it alone.
    if (sb.max >= sb.min)
        sb.page = std::min<long long>(sb.page, static_cast<long long>(sb.max) - sb.min + 1) > 0
                      ? static_cast<UINT>(std::min<long long>(sb.page, static_cast<long long>(sb.max) - sb.min + 1))
                      : 0;
    if (si.fMask & SIF_POS)
        sb.pos = si.nPos;
    // Applied even when only the range or page changed: position 95 in 0..99 drops to 90 once the
    // page becomes 10.
    sb.pos = std::clamp(sb.pos, sb.min, std::max(sb.min, Limit(sb)));
    // A position alone never shows or hides the bar. With SIF_DISABLENOSCROLL a bar that is no
    // longer needed stays and is drawn disabled.
    if (si.fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool needed = Needed(sb);
        const bool shown = (State().style & StyleBit(nBar)) != 0;
        if (needed && !shown)
            SetBarShown(this, nBar, true);
        else if (!needed && shown && !(si.fMask & SIF_DISABLENOSCROLL))
            SetBarShown(this, nBar, false);
    }
    if (bRedraw)
        RedrawFrame(this);
    // The position after clamping, so a result of 0 can mean position 0 as well as a refused call.
    return sb.pos;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!m_hWnd || !lpScrollInfo || !ValidBar(nBar))
        return FALSE;
    const SScrollBarState& sb = State().scroll[nBar];
    // The structure's own mask wins; nMask counts only when that is zero.
    const UINT mask = lpScrollInfo->fMask ? lpScrollInfo->fMask : nMask;
    if (mask & SIF_RANGE) {
        lpScrollInfo->nMin = sb.min;
        lpScrollInfo->nMax = sb.max;
    }
    if (mask & SIF_PAGE)
        lpScrollInfo->nPage = sb.page;
    if (mask & SIF_POS)
        lpScrollInfo->nPos = sb.pos;
    if (mask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = sb.pressedPart == kThumb ? sb.trackPos : sb.pos;
    return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    if (!m_hWnd || !ValidBar(nBar))
        return 0;
    const int old = State().scroll[nBar].pos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return old;
}

int CWnd::GetScrollPos(int nBar) const
{
    return m_hWnd && ValidBar(nBar) ? State().scroll[nBar].pos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    // The page is kept, but the position may be clamped and the bar shown or hidden as a result.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    const bool ok = m_hWnd && ValidBar(nBar);
    if (lpMinPos)
        *lpMinPos = ok ? State().scroll[nBar].min : 0;
    if (lpMaxPos)
        *lpMaxPos = ok ? State().scroll[nBar].max : 0;
}

int CWnd::GetScrollLimit(int nBar)
{
    return m_hWnd && ValidBar(nBar) ? Limit(State().scroll[nBar]) : 0;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (!m_hWnd)
        return;
    // Shows or hides the bar whatever its range says; a later SetScrollInfo with a range or page
    // decides anew.
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        SetBarShown(this, SB_HORZ, bShow != FALSE);
    if (nBar == SB_VERT || nBar == SB_BOTH)
        SetBarShown(this, SB_VERT, bShow != FALSE);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
    if (!m_hWnd)
        return FALSE;
    if (nSBFlags == SB_HORZ || nSBFlags == SB_BOTH)
        State().scroll[SB_HORZ].disabled = nArrowFlags;
    if (nSBFlags == SB_VERT || nSBFlags == SB_BOTH)
        State().scroll[SB_VERT].disabled = nArrowFlags;
    RedrawFrame(this);
    return TRUE;
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    if (!m_hWnd || (xAmount == 0 && yAmount == 0))
        return;
    if (!IsOnOwnThread()) {
        CallOnOwnThread([=, this] {
            ScrollWindow(xAmount, yAmount, lpRect, lpClipRect);
            return LRESULT(0);
        });
        return;
    }
    SWndState& st = State();
    const CSize cs = ClientSize(this);
    QRegion area(0, 0, cs.cx, cs.cy);
    if (lpRect)
        area &= QRegion(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
    // Without a clip rectangle the whole client area takes the moved pixels
    // (they may leave the scrolled rectangle); what the rectangle uncovers
    // is repainted.
    QRegion clip(0, 0, cs.cx, cs.cy);
    if (lpClipRect)
        clip &= QRegion(lpClipRect->left, lpClipRect->top, lpClipRect->right - lpClipRect->left,
                        lpClipRect->bottom - lpClipRect->top);
    // The regions below are in client coordinates; adding org turns them into positions on the
    // surface.
    const CPoint org = ClientOrigin(this);
    // What can move: visible pixels of the area whose new place is visible too.
    const QRegion visible = VisibleRegion(this, true, false).translated(-org.x, -org.y);
    const QRegion source = area & visible;
    // Scrolling a fully visible client area 100 pixels high by -10 gives rows 0 to 90 as the
    // destination, and rows 90 to 100 are left to be repainted.
    const QRegion dest = source.translated(xAmount, yAmount) & clip & visible;
    if (CSurface* surface = SurfaceOf(this); surface && surface->HasImage() && !dest.isEmpty()) {
        const QRect b = dest.boundingRect().translated(-xAmount, -yAmount).translated(org.x, org.y);
        // Copied out first, because source and destination usually overlap in the same image.
        const QImage copy = surface->Image().copy(b);
        QPainter& p = surface->Painter();
        p.save();
        // Without the reset and the Source mode, a transform left on the painter would shift the
        // pixels, and translucent ones would blend with what lies below.
        p.resetTransform();
        p.setClipRegion(dest.translated(org.x, org.y));
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(b.topLeft() + QPoint(xAmount, yAmount), copy);
        p.restore();
        surface->ForgetPainterState();
        const QRect db = dest.boundingRect().translated(org.x, org.y);
        surface->AddDirty(CRect(db.left(), db.top(), db.left() + db.width(), db.top() + db.height()));
    }
    // The pending update moves with the pixels.
    const QRegion moved = (st.update & area).translated(xAmount, yAmount) & clip;
    st.update = (st.update - area) | moved;
    // Child windows move along only when the whole client area scrolls, and their rectangles are
    // shifted directly.
    if (!lpRect) {
        for (CWnd* c : st.children)
            c->State().rect.OffsetRect(xAmount, yAmount);
    }
    // What came uncovered paints again.
    InvalidateClient(this, (area & clip) - dest, true, kChildrenDefault);
    // The update region was rewritten directly above, so a paint is requested even if nothing new
    // came uncovered.
    if (!st.update.isEmpty())
        CUiThread::Current().MarkPaintPending();
}
