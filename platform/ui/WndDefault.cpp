// Default processing of the standard messages, and the handlers' defaults.
#include <algorithm>
#include <cstring>

#include "platform/base/Runtime.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FlatLook.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

namespace {

// A class background may be a system colour index plus one.
HBRUSH BackgroundBrush(HBRUSH b)
{
    const auto v = reinterpret_cast<std::uintptr_t>(b);
    // Values 1 to 31 are read as a colour index plus one, so 6 gives the brush of index 5. Null
    // falls through unchanged and makes WM_ERASEBKGND report that nothing was erased; a larger
    // value is taken as a real brush handle.
    if (v > 0 && v <= 31)
        return GetSysColorBrush(static_cast<int>(v) - 1);
    return b;
}

// The caption bar in window coordinates; empty without one.
CRect CaptionRect(CWnd* w)
{
    const SWndState& st = w->State();
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared. A
    // plain non-zero test would take a window with only a border for a captioned one.
    if ((st.style & WS_CAPTION) != WS_CAPTION)
        return CRect();
    // Scroll bars and field edges are masked out, which leaves the frame and the caption: in.top
    // is then the caption's bottom edge. With a frame of 3 and a caption of 19, in.top is 22 and
    // the bar runs from 3 to 22.
    const CRect in = NcInsets(st.style & ~(WS_VSCROLL | WS_HSCROLL), st.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE),
                              st.parent == nullptr);
    // The same height is worked out in NcInsets and DrawNonClient; the three must stay equal or
    // the boxes and the painted bar part ways.
    const int h = (st.exStyle & WS_EX_TOOLWINDOW) ? 15 : GetSystemMetrics(SM_CYCAPTION);
    const CSize s = WindowSize(w);
    return CRect(in.left, in.top - h, s.cx - in.right, in.top);
}

// The caption's boxes by hit-test code, in window coordinates: the close
// box at the right end for a window with a system menu, left of it and apart
// from it the maximise box, then the minimise box, each where the style asks
// for it (a tool window's narrow caption has the close box only). Empty when
// the window has no such box or its caption has no room for it.
CRect CaptionBoxRect(CWnd* w, int hit)
{
    const SWndState& st = w->State();
    if (!(st.style & WS_SYSMENU))
        return CRect();
    const CRect cap = CaptionRect(w);
    // Two pixels stay free above a box and three below. A caption 19 high gives a box 14 high and
    // 16 wide; the empty rectangle of a window without a caption gives -5 and ends at the next
    // test.
    const int size = cap.Height() - 5;
    if (size <= 0)
        return CRect();
    const int width = size + 2;
    CRect box(cap.right - 2 - width, cap.top + 2, cap.right - 2, cap.top + 2 + size);
    // A box that would pass the caption's left end is dropped whole, not clipped, so drawing and
    // hit testing both leave it out.
    auto fitted = [&cap](const CRect& r) { return r.left >= cap.left ? r : CRect(); };
    if (hit == HTCLOSE)
        return fitted(box);
    if (st.exStyle & WS_EX_TOOLWINDOW)
        return CRect();
    // The extra 2 is the gap beside the close box. With the caption's right end at 200 and a width
    // of 16, close spans 182 to 198, maximise 164 to 180 and minimise 148 to 164; without a
    // maximise box, minimise takes 164 to 180.
    box.OffsetRect(-(width + 2), 0);
    if (st.style & WS_MAXIMIZEBOX) {
        if (hit == HTMAXBUTTON)
            return fitted(box);
        box.OffsetRect(-width, 0);
    }
    if (hit == HTMINBUTTON && (st.style & WS_MINIMIZEBOX))
        return fitted(box);
    return CRect();
}

constexpr int kCaptionBoxes[] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};

// The box under p (window coordinates), 0 when none.
int CaptionBoxAt(CWnd* w, const CPoint& p)
{
    for (const int hit : kCaptionBoxes) {
        if (CaptionBoxRect(w, hit).PtInRect(p))
            return hit;
    }
    // All three box codes are non-zero, so 0 is free to mean none here and in captionBoxPressed.
    return 0;
}

// The system command a box gives when clicked.
UINT CaptionBoxCommand(CWnd* w, int hit)
{
    switch (hit) {
    case HTMINBUTTON:
        return SC_MINIMIZE;
    case HTMAXBUTTON:
        return (w->State().style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    // Any code other than the two above ends up here and closes the window, so callers should pass
    // only codes from kCaptionBoxes.
    default:
        return SC_CLOSE;
    }
}

void DrawCaptionBox(CWnd* w, CDC& dc, int hit)
{
    const CRect box = CaptionBoxRect(w, hit);
    if (box.IsRectEmpty())
        return;
    const bool pressed = w->State().captionBoxPressed == hit;
    DrawFlatFace(dc, box, pressed ? EFlatState::pressed : EFlatState::normal, CLR_INVALID);
    // The picture in a square of n pixels, centred in the face (the cross
    // smaller than the windows); a pressed face shows it one pixel down and
    // right.
    const COLORREF c = GetSysColor(COLOR_BTNTEXT);
    // For a box 16 by 14 the cross gets n = 8 and the window pictures n = 9; the floor of 3 keeps
    // a picture in a very low caption.
    const int n = std::max(3, box.Height() - (hit == HTCLOSE ? 6 : 5));
    const int x0 = box.left + (box.Width() - n) / 2 + (pressed ? 1 : 0);
    const int y0 = box.top + (box.Height() - n) / 2 + (pressed ? 1 : 0);
    auto frame = [&](int x, int y, int cx, int cy) {
        // A window: a frame with a title bar two pixels high.
        dc.FillSolidRect(x, y, cx, 2, c);
        dc.FillSolidRect(x, y + cy - 1, cx, 1, c);
        dc.FillSolidRect(x, y, 1, cy, c);
        dc.FillSolidRect(x + cx - 1, y, 1, cy, c);
    };
    switch (hit) {
    case HTCLOSE:
        // A cross two pixels thick.
        for (int k = 0; k < n; ++k) {
            dc.FillSolidRect(x0 + k, y0 + k, 2, 1, c);
            // The second stroke runs from the top right to the bottom left. Each row is two pixels
            // wide, so the cross covers n + 1 columns: for n = 8, row 0 paints columns 0, 1, 7 and
            // 8.
            dc.FillSolidRect(x0 + n - 1 - k, y0 + k, 2, 1, c);
        }
        break;
    case HTMINBUTTON:
        // A bar two pixels thick along the bottom.
        dc.FillSolidRect(x0, y0 + n - 2, n, 2, c);
        break;
    case HTMAXBUTTON:
        if (w->State().style & WS_MAXIMIZE) {
            // Restore: a window behind another, up and to the right.
            const int m = std::max(3, n - 2);
            frame(x0 + n - m, y0, m, m);
            // The front window's square is filled with the face colour first, to hide the lines of
            // the back window that run beneath it. For n = 9, m is 7, so the back frame lies 2
            // pixels right of the front one and 2 above it.
            dc.FillSolidRect(x0, y0 + n - m, m, m, GetSysColor(COLOR_BTNFACE));
            frame(x0, y0 + n - m, m, m);
        } else {
            frame(x0, y0, n, n);
        }
        break;
    default:
        break;
    }
}

// Paints from the outside in: r starts as the whole window and shrinks as layers are drawn, so a
// later layer lands inside the earlier ones. The frame is chosen in the same order as in NcInsets
// (thick, dialog, plain border); a new kind of frame needs a place in both.
void DrawNonClient(CWnd* w)
{
    const CRect in = NcInsets(w);
    if (in.IsRectNull())
        return;
    CDC* dc = w->GetWindowDC();
    if (!dc)
        return;
    const SWndState& st = w->State();
    const CSize s = WindowSize(w);
    CRect r(0, 0, s.cx, s.cy);
    // Frames, flat: a border, then the face colour.
    if (st.style & WS_THICKFRAME) {
        DrawFlatFieldEdge(*dc, r, 2, GetSysColor(COLOR_BTNFACE));
        dc->FillSolidRect(r.left, r.top, r.Width(), 2, GetSysColor(COLOR_BTNFACE));
        r.DeflateRect(GetSystemMetrics(SM_CXFRAME) - 2, GetSystemMetrics(SM_CYFRAME) - 2);
    } else if ((st.style & WS_DLGFRAME) || (st.exStyle & WS_EX_DLGMODALFRAME)) {
        DrawFlatFieldEdge(*dc, r, 2, GetSysColor(COLOR_BTNFACE));
        dc->FrameRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_BTNFACE)));
        r.DeflateRect(1, 1);
    } else if (st.style & WS_BORDER) {
        dc->FrameRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_WINDOWFRAME)));
        r.DeflateRect(1, 1);
    }
    if ((st.style & WS_CAPTION) == WS_CAPTION) {
        const int h = (st.exStyle & WS_EX_TOOLWINDOW) ? 15 : GetSystemMetrics(SM_CYCAPTION);
        // The test is on the top-level parent, so a captioned child shows the active colours
        // whenever the window that holds it is active.
        const bool active = CUiThread::Current().active == w->GetTopLevelParent()->m_hWnd;
        // The caption's last row is kept out of the coloured bar and filled with the face colour
        // below: a height of 19 gives 18 coloured rows and one separating line.
        CRect cap(r.left, r.top, r.right, r.top + h - 1);
        dc->FillSolidRect(&cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        dc->FillSolidRect(cap.left, cap.bottom, cap.Width(), 1, GetSysColor(COLOR_BTNFACE));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        CRect text = cap;
        text.left += 4;
        for (const int hit : kCaptionBoxes) {
            // The text stops 2 pixels short of the leftmost box. Empty boxes must be skipped,
            // since their left of 0 would pull the text's right end to -2.
            if (const CRect box = CaptionBoxRect(w, hit); !box.IsRectEmpty())
                text.right = std::min(text.right, box.left - 2);
        }
        dc->DrawText(st.text, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        // The boxes come after the caption fill, which covers their whole area and would wipe them
        // out.
        for (const int hit : kCaptionBoxes)
            DrawCaptionBox(w, *dc, hit);
        // The field edges go around the area below the caption, so r moves past it before they are
        // drawn.
        r.top += h;
    }
    // Field edges, flat: a border and a line of the window colour.
    if (st.exStyle & WS_EX_CLIENTEDGE)
        DrawFlatFieldEdge(*dc, r, 2, GetSysColor(COLOR_WINDOW));
    if (st.exStyle & WS_EX_STATICEDGE)
        DrawFlatFieldEdge(*dc, r, 1, GetSysColor(COLOR_WINDOW));
    DrawScrollBars(w, *dc);
    // Every path after a successful GetWindowDC comes down to this release; an early return added
    // in between must release the DC too.
    w->ReleaseDC(dc);
}

// Nothing is drawn here: the flag leaves the work to the next paint, and several calls before it
// collapse into one. The test looks at the window's own visible style, not at its ancestors'.
void RedrawNonClient(CWnd* w)
{
    SWndState& st = w->State();
    if (st.style & WS_VISIBLE) {
        st.ncPaintPending = true;
        CUiThread::Current().MarkPaintPending();
    }
}

// The tests run from the general to the particular and the first match wins: outside the window,
// outside its region, client area, scroll bars, caption boxes, caption, and the border for what is
// left. The point arrives in screen coordinates and may be negative, so it is unpacked with its
// sign.
LRESULT HitTestDefault(CWnd* w, LPARAM lParam)
{
    const CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const CPoint o = ScreenOrigin(w);
    const CPoint p = screen - o;
    const CSize s = WindowSize(w);
    if (!CRect(0, 0, s.cx, s.cy).PtInRect(p))
        return HTNOWHERE;
    const SWndState& st = w->State();
    // The region is kept in window coordinates, so p is tested without a shift; Shape() moves it
    // by the window's origin for the same reason.
    if (st.region && !st.region->contains(QPoint(p.x, p.y)))
        return HTNOWHERE;
    const CRect client = ClientRectInWindow(w);
    if (client.PtInRect(p))
        return HTCLIENT;
    // Only the height of the client area counts, so the corner where both bars meet belongs to
    // neither and ends as HTBORDER.
    if ((st.style & WS_VSCROLL) && p.x >= client.right && p.y >= client.top && p.y < client.bottom)
        return HTVSCROLL;
    if ((st.style & WS_HSCROLL) && p.y >= client.bottom && p.x >= client.left && p.x < client.right)
        return HTHSCROLL;
    if ((st.style & WS_CAPTION) == WS_CAPTION) {
        // The boxes lie inside the caption and must be asked first, or a press on one would start
        // a window drag.
        if (const int box = CaptionBoxAt(w, p))
            return box;
        const CRect in = NcInsets(st.style & ~(WS_VSCROLL | WS_HSCROLL), st.exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE),
                                  st.parent == nullptr);
        if (p.y < in.top && p.y >= in.top - GetSystemMetrics(SM_CYCAPTION))
            return HTCAPTION;
    }
    return HTBORDER;
}

}  // namespace

// The return value follows each message's own rule; 0 is the answer for messages without a case
// and for a window without a handle. Messages sent from here can run handlers that destroy the
// window, so a case that goes on afterwards keeps the handle in a local and checks IsWindow before
// it uses st or this again.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    SWndState& st = State();
    switch (message) {
    case WM_NCCREATE:
        // By the Win32 rule a zero answer would stop the creation of the window.
        return TRUE;
    case WM_PAINT: {
        // Nothing is painted, but the pair is needed: BeginPaint validates the update area, and
        // without it the window would be asked to paint again and again.
        PAINTSTRUCT ps{};
        BeginPaint(&ps);
        EndPaint(&ps);
        return 0;
    }
    case WM_NCPAINT:
        DrawNonClient(this);
        return 0;
    case WM_ERASEBKGND: {
        const HBRUSH brush = BackgroundBrush(st.classBackground);
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!brush || !dc)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        dc->FillRect(&rc, CBrush::FromHandle(brush));
        return 1;
    }
    case WM_CLOSE:
        // The window's state may be gone after this call, so the case returns without touching st.
        DestroyWindow();
        return 0;
    case WM_SETTEXT: {
        st.text = lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
        if (st.top && st.top->host)
            st.top->host->SetTitle(st.text);
        if ((st.style & WS_CAPTION) == WS_CAPTION && (st.style & WS_VISIBLE)) {
            st.ncPaintPending = true;
            CUiThread::Current().MarkPaintPending();
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<char*>(lParam);
        // The size counts the terminator, so 10 allows at most 9 bytes of text. In UTF-8, "aé"
        // takes 3 bytes; with a size of 3, n starts at 2, byte 2 is a continuation byte, and n
        // drops to 1: only "a" is copied and 1 returned.
        const int max = static_cast<int>(wParam);
        if (!buf || max <= 0)
            return 0;
        int n = std::min(st.text.GetLength(), max - 1);
        // Never cut a character in two.
        while (n > 0 && n < st.text.GetLength() && (static_cast<unsigned char>(st.text.GetString()[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(buf, st.text.GetString(), static_cast<size_t>(n));
        buf[n] = '\0';
        return n;
    }
    case WM_GETTEXTLENGTH:
        // The length is in bytes and without the terminator; a buffer for WM_GETTEXT needs one
        // more.
        return st.text.GetLength();
    case WM_SETFONT:
        // Only the handle is stored, so the font has to live as long as the window uses it.
        st.font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st.font);
    case WM_SYSCOLORCHANGE:
        // The system tells the top-level windows; they tell their children.
        if (IsTopLevel())
            SendMessageToDescendants(message, wParam, lParam, TRUE);
        return 0;
    case WM_SETREDRAW:
        // While this is set, TakesInvalidation refuses new update areas for this window. Clearing
        // it invalidates nothing, so whoever turns drawing back on must also ask for the repaint.
        st.redrawOff = wParam == 0;
        return 0;
    case WM_NCHITTEST:
        return HitTestDefault(this, lParam);
    case WM_SETCURSOR: {
        // The question climbs to the top first, and wParam still names the window under the
        // pointer. For a client hit, each parent using this default answers FALSE and the child
        // sets its own cursor; for a hit on a border, the topmost window sets the arrow and its
        // TRUE stops the rest.
        if (st.parent && ::SendMessage(st.parent->m_hWnd, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // The cast to SHORT keeps the sign, so HTERROR comes out as -2 and not as 65534.
        const int hit = static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam)));
        // Asked about a child's client area, a parent leaves the choice to
        // the child, so a child's class cursor shows in any parent.
        if (hit == HTCLIENT && reinterpret_cast<HWND>(wParam) != m_hWnd)
            return FALSE;
        if (hit == HTCLIENT && st.classCursor) {
            ::SetCursor(st.classCursor);
            return TRUE;
        }
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_MOUSEWHEEL:
        // Passed up until someone takes it.
        if (st.parent)
            return ::SendMessage(st.parent->m_hWnd, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (st.parent) {
            const LRESULT r = ::SendMessage(st.parent->m_hWnd, WM_MOUSEACTIVATE, wParam, lParam);
            // A non-zero answer from above decides for the child. The default itself answers
            // MA_ACTIVATE at the top, so the line below is reached under a parent only when a
            // handler there returned 0.
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !st.parent) {
            CWnd* focus = GetFocus();
            // A control that already holds the focus inside this window keeps it; the window takes
            // it only when the focus is elsewhere or nowhere.
            if (!focus || (focus != this && !IsChild(focus)))
                SetFocus();
        }
        return 0;
    case WM_NCACTIVATE:
        // The new state in wParam is not stored: DrawNonClient reads the thread's active window
        // when it paints.
        if ((st.style & WS_CAPTION) == WS_CAPTION && (st.style & WS_VISIBLE)) {
            st.ncPaintPending = true;
            CUiThread::Current().MarkPaintPending();
        }
        return TRUE;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        // The WM_MOVE handler may destroy the window, so the handle is copied first and checked
        // before the size is read for WM_SIZE.
        const HWND self = m_hWnd;
        if (!(wp->flags & SWP_NOMOVE))
            ::SendMessage(self, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(st.rect.left), static_cast<WORD>(st.rect.top)));
        if (!(wp->flags & SWP_NOSIZE) && IsWindow(self)) {
            const CSize cs = ClientSize(this);
            ::SendMessage(self, WM_SIZE, ui_detail::SizeType(this), MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off: 0xF012,
        // a move begun from the caption, becomes 0xF010, SC_MOVE.
        switch (wParam & 0xFFF0) {
        // Closing goes through WM_CLOSE instead of destroying the window here, so a window's own
        // handler can ask or refuse.
        case SC_CLOSE:
            ::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
            BeginWindowDrag();
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
            TrackScrollBar(this, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                           POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (wParam == HTCAPTION && !st.parent) {
            SetActiveWindow();
            BeginWindowDrag();
        }
        if (wParam == HTCLOSE || wParam == HTMINBUTTON || wParam == HTMAXBUTTON) {
            // A caption box is held until the button comes up (a second
            // press of a double click too): released over the box, it gives
            // its system command; elsewhere nothing happens.
            st.captionBoxPressed = static_cast<int>(wParam);
            // Capture brings the button's release to this window even when the pointer has left
            // it. The pressed state lasts until WM_LBUTTONUP or WM_CAPTURECHANGED clears it.
            SetCapture();
            RedrawNonClient(this);
        }
        return 0;
    case WM_LBUTTONUP:
        if (const int box = st.captionBoxPressed) {
            // Cleared before the capture goes, because ReleaseCapture brings WM_CAPTURECHANGED,
            // which treats a code still set as a press broken off. The local copy keeps the box
            // for the test below.
            st.captionBoxPressed = 0;
            const HWND self = m_hWnd;
            ReleaseCapture();
            // A handler of the capture change may have destroyed the window.
            if (!IsWindow(self))
                return 0;
            RedrawNonClient(this);
            // The point comes in client coordinates and the boxes are in window coordinates. With
            // the client area at (4, 23), a release at (150, -12) becomes (154, 11); y is negative
            // because the caption lies above the client area.
            const CPoint p = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) + ClientRectInWindow(this).TopLeft();
            // This comes last, since the command may close the window and nothing may touch it
            // afterwards.
            if (CaptionBoxRect(this, box).PtInRect(p))
                ::SendMessage(self, WM_SYSCOMMAND, CaptionBoxCommand(this, box), 0);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture lost while a box is held cancels the press: the box is drawn raised again and no
        // command is given.
        if (st.captionBoxPressed) {
            st.captionBoxPressed = 0;
            RedrawNonClient(this);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Posted, not sent, so the key's handler returns before the window can be destroyed.
        if ((wParam & 0xFFFF) == VK_F4 && !st.parent)
            ::PostMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_CANCELMODE:
        // Another window's capture is left alone. Releasing this one's also lets go of a held
        // caption box, by way of WM_CAPTURECHANGED.
        if (CUiThread::Current().capture == m_hWnd)
            ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        if (dc) {
            dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc->SetBkColor(GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        // The brush has the same colour as the text background set above, so text blends with the
        // control. It is a system brush, which the receiver must not delete.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_DRAWITEM:
        return FALSE;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- handler defaults

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These defaults drop their arguments: Default() takes none and goes on with the message as it
// arrived. Changing a value before calling the base handler therefore has no effect on the default
// processing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
// DefWindowProc has no case for this message, so the answer is 0 and the window claims no keys
// from a dialog.
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // The control may answer for itself (a see-through static, for one).
    LRESULT result = 0;
    // When the control answers, Default() must not run: it would set the system colours on the DC
    // over the ones the control has just chosen.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The cast keeps the address as it is, so it holds only while the CWnd part lies at the start
    // of a CScrollBar. The pointer is null when the message comes from the window's own scroll
    // bar, which leaves no control to reflect to.
    auto* w = reinterpret_cast<CWnd*>(pScrollBar);
    if (w && ReflectLastMsg(w->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The same cast and the same null case as in OnHScroll; the two should change together.
    auto* w = reinterpret_cast<CWnd*>(pScrollBar);
    if (w && ReflectLastMsg(w->m_hWnd))
        return;
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The control gets the first chance to draw its item. Without a handle, or when it declines,
    // the message ends in the WM_DRAWITEM case, which draws nothing.
    if (lpDrawItemStruct && lpDrawItemStruct->hwndItem && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}
