/*
 * Keeps one thread's input, focus and paint state and connects its message queue to the host that
 * shows its windows. Raw input is posted by the UiPost functions, ResolveInput finds the window it
 * belongs to and rewrites it, and the loop then passes it through UiPreTranslateMessage,
 * TranslateMessage and DispatchMessage. Paint messages are not queued but made by PeekGenerated,
 * and FlushToHosts hands the painted areas on. The free functions work on the same CUiThread
 * state. Sending a message runs handlers that may destroy windows or change that state, so many
 * steps clear their state first and look handles up again afterwards.
 */
#include "platform/ui/UiThread.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/base/MessageQueue.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/HostWindow.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

namespace ui_detail {
void EnsureDCHost();
}

namespace {

// Made on first use by Current(), one for each thread that needs it. Find() leaves it empty, so a
// mere query does not turn a thread into a user-interface thread.
thread_local std::unique_ptr<CUiThread> t_ui;
// One for the whole program, unlike the state above; atomic because the loops of several threads
// read it while another may set it.
std::atomic<CWinThread*> g_filter{nullptr};

// True for w itself and for windows below it. A handle that no longer names a window counts as
// outside.
bool Inside(CWnd* w, HWND h)
{
    CWnd* x = CWnd::FromHandlePermanent(h);
    return x && (x == w || w->IsChild(x));
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

bool IsInput(UINT m)
{
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
           (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// A hidden window ends the search for its whole subtree, so a child waiting to be painted under a
// hidden parent does not count.
bool NeedsPaint(const CWnd* w)
{
    const SWndState& st = w->State();
    if (!(st.style & WS_VISIBLE))
        return false;
    if (!st.update.isEmpty() || st.ncPaintPending)
        return true;
    for (const CWnd* c : st.children) {
        if (NeedsPaint(c))
            return true;
    }
    return false;
}

// The hover timer has no window, so it needs a plain function to reach the thread's state. It uses
// Find(), which creates nothing when that state is absent.
void CALLBACK HoverProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (CUiThread* ui = CUiThread::Find())
        ui->HoverTick();
}

CWnd* KeyTarget(CUiThread& ui, CWnd* top)
{
    // An open drop-down list takes the keys, wherever the focus is.
    if (CWnd* l = CWnd::FromHandlePermanent(ui.dropDown.list))
        return l;
    // A handle that no longer names a window falls through to the next candidate, ending at the
    // window the host named.
    if (CWnd* f = CWnd::FromHandlePermanent(ui.focus))
        return f;
    if (CWnd* a = CWnd::FromHandlePermanent(ui.active))
        return a;
    return top;
}

// The character of a key that types the same one on every layout, for a
// key-down posted by code without text (a page turning Return into Tab):
// it must type like the real key. Not with Ctrl, which changes or drops it.
WPARAM FixedKeyChar(UINT vk)
{
    if (GetKeyState(VK_CONTROL) & 0x8000)
        return 0;
    switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_SPACE: return 0x20;
    default: return 0;
    }
}

}  // namespace

// Must run on the thread it serves, as m_queue is the queue of the constructing thread. The hook
// goes in last, when the window classes are already registered.
CUiThread::CUiThread() : m_queue(CMessageQueue::Current())
{
    EnsureDCHost();
    AfxRegisterStandardClasses();
    m_queue->SetHook(this);
}

CUiThread::~CUiThread()
{
    // Someone else may have put in another hook since; that one must stay.
    if (m_queue->Hook() == this)
        m_queue->SetHook(nullptr);
}

CUiThread& CUiThread::Current()
{
    if (!t_ui)
        t_ui.reset(new CUiThread);
    return *t_ui;
}

CUiThread* CUiThread::Find()
{
    return t_ui.get();
}

void CUiThread::MarkPaintPending()
{
    // A hint that something may need painting, which WaitForWork checks before it sleeps. The ring
    // wakes a wait that has already begun.
    paintMaybe = true;
    m_queue->Ring();
}

void CUiThread::Ring()
{
    if (host)
        host->Ring();
}

BOOL CUiThread::WaitForWork(LONGLONG deadlineNs)
{
    if (!host) {
        // With neither host nor handler the answer FALSE lets the caller block as usual; TRUE
        // makes it look at the queue again.
        if (!idleHandler)
            return FALSE;
        // A copy: the handler may replace itself.
        const auto handler = idleHandler;
        return handler(deadlineNs);
    }
    // Shows what has been painted so far before the thread sleeps, or the last changes would stay
    // unseen until the next event.
    FlushToHosts();
    // A ring may have been taken while the pump stood aside (the host's
    // events run inside peeks too): clear the doorbell, then look once more,
    // so that anything arriving from here on rings and wakes the wait.
    m_queue->ClearDoorbell();
    if (m_queue->HasWork() || paintMaybe)
        return TRUE;
    // A counter and not a flag, because events run by the host can start a further wait inside
    // this one. While it is above 0 the host's own pump leaves the queue alone.
    ++waitDepth;
    const bool waited = host->WaitForWork(deadlineNs);
    --waitDepth;
    return waited ? TRUE : FALSE;
}

void CUiThread::LetHostRun()
{
    // Not more often than every few milliseconds: a drain peeks often.
    constexpr LONGLONG kEveryNs = 10LL * 1000000LL;
    // ProcessEvents can run code that peeks at the queue and so comes back here; the flag stops
    // that from nesting.
    if (!host || m_inHostEvents)
        return;
    // Real time, not the runtime clock, which a test harness may move by hand.
    const LONGLONG now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    if (now - m_lastHostEventsNs < kEveryNs)
        return;
    // Stored before the events run, so the interval counts from start to start: after a turn at
    // 100 ms, a peek at 104 ms returns above and one at 110 ms gets through.
    m_lastHostEventsNs = now;
    m_inHostEvents = true;
    ++waitDepth;  // the pump stands aside meanwhile
    FlushToHosts();
    host->ProcessEvents();
    --waitDepth;
    m_inHostEvents = false;
}

BOOL CUiThread::PeekGenerated(MSG& msg, HWND hwndFilter, UINT filterMin, UINT filterMax, BOOL remove)
{
    (void)remove;
    // Comes before the filters, so that even a loop peeking for other messages gives the host its
    // turn.
    LetHostRun();
    // Both bounds 0 means no filter. Otherwise a paint is made just when WM_PAINT lies within the
    // range, bounds included.
    if (!(filterMin == 0 && filterMax == 0) && (WM_PAINT < filterMin || WM_PAINT > filterMax))
        return FALSE;
    // The handle -1 asks for messages posted to the thread itself, and a paint belongs to a
    // window.
    if (hwndFilter == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return FALSE;
    CWnd* w = FindPaint(hwndFilter);
    if (!w)
        return FALSE;
    // Built from the window's state, not taken from the queue. That is why remove makes no
    // difference here.
    msg = MSG{};
    msg.hwnd = w->m_hWnd;
    msg.message = WM_PAINT;
    msg.time = GetTickCount();
    return TRUE;
}

void CUiThread::AddDescendants(HWND hwnd, std::vector<HWND>& out)
{
    // Only this thread's own tree: another thread's may change under us.
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    if (!w || w->State().ownerThread != GetCurrentThreadId())
        return;
    struct Walk {
        std::vector<HWND>& out;
        void operator()(const CWnd* w) const
        {
            // Depth first, each window before its own children; the starting window is not added.
            // A child without a handle is left out, but the windows below it are still visited.
            for (const CWnd* c : w->State().children) {
                if (c->m_hWnd)
                    out.push_back(c->m_hWnd);
                (*this)(c);
            }
        }
    };
    Walk{out}(w);
}

void CUiThread::UpdateKeyState(UINT message, UINT vk)
{
    vk &= 0xFF;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    auto set = [&](UINT k) {
        if (down) {
            // The toggle bit flips on the change from up to down, so an automatic repeat leaves it
            // alone. Starting at 0x00, a press gives 0x81, a repeat 0x81, the release 0x01 and the
            // next press 0x80.
            if (!(keys[k] & 0x80))
                keys[k] ^= 0x01;
            keys[k] |= 0x80;
        } else {
            keys[k] &= static_cast<BYTE>(~0x80);
        }
    };
    set(vk);
    switch (vk) {
    // A key reported without its side counts as the left one; one reported with its side also sets
    // the general code. Both views then agree for GetKeyState.
    case VK_SHIFT: set(VK_LSHIFT); break;
    case VK_CONTROL: set(VK_LCONTROL); break;
    case VK_MENU: set(VK_LMENU); break;
    case VK_LSHIFT: case VK_RSHIFT: set(VK_SHIFT); break;
    case VK_LCONTROL: case VK_RCONTROL: set(VK_CONTROL); break;
    case VK_LMENU: case VK_RMENU: set(VK_MENU); break;
    default: break;
    }
}

void CUiThread::UpdateTracking(HWND under, bool client, POINT screen)
{
    // Kept up to date even without a tracking request, because TrackMouseEvent compares against it
    // to see whether the pointer has already left.
    lastMouseWnd = under;
    if (!track.hwnd || !track.flags)
        return;
    // Moving onto the same window's frame counts as leaving too, as tracking covers the client
    // area.
    if (track.hwnd != under || !client) {
        // Copied and cleared before the message goes out, so the handler can ask for tracking
        // again without its new request being wiped.
        const HWND h = track.hwnd;
        const DWORD flags = track.flags;
        if (track.timer)
            ::KillTimer(nullptr, track.timer);
        track = {};
        // Sent, so that the leave comes before the input that caused it.
        if (flags & TME_LEAVE)
            ::SendMessage(h, WM_MOUSELEAVE, 0, 0);
        return;
    }
    if (track.flags & TME_HOVER) {
        if (std::abs(screen.x - track.start.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
            std::abs(screen.y - track.start.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            // The pointer moved too far to be resting: the wait starts over from the new point.
            // Smaller jitter keeps the timer running; with a metric of 4, a shift of 2 is
            // tolerated and one of 3 is not.
            track.start = screen;
            track.timer = ::SetTimer(nullptr, track.timer, track.hoverMs, &HoverProc);
        }
    }
}

void CUiThread::HoverTick()
{
    // The timer would repeat, while a hover is reported once per request.
    if (track.timer) {
        ::KillTimer(nullptr, track.timer);
        track.timer = 0;
    }
    if (!(track.flags & TME_HOVER) || !IsWindow(track.hwnd))
        return;
    // Just the hover part is used up; a leave request made with it stays active.
    track.flags &= ~TME_HOVER;
    CWnd* w = CWnd::FromHandlePermanent(track.hwnd);
    POINT p = lastMouseScreen;
    w->ScreenToClient(&p);
    // There is no mouse message to copy the flags from, so they are put together from the key
    // table.
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    ::PostMessage(track.hwnd, WM_MOUSEHOVER, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    if (!track.flags)
        track = {};
}

void CUiThread::PointerAt(POINT screen)
{
    // A repeated report of the same point must not wake the pointer timers, since nothing moved.
    if (screen.x == lastMouseScreen.x && screen.y == lastMouseScreen.y)
        return;
    lastMouseScreen = screen;
    m_queue->WakePointerTimers();
}

void CUiThread::PointerLeft()
{
    // A null window differs from the tracked one, so this ends the tracking and sends the leave if
    // it was asked for.
    UpdateTracking(nullptr, false, lastMouseScreen);
}

// Turns a raw input message into the one a window gets; FALSE means it goes nowhere. With remove
// FALSE this is just a look, which may come several times for the same message, so focus, key
// table, clicks, drag and drop-down may change only when remove is set.
BOOL CUiThread::ResolveInput(MSG& msg, BOOL remove)
{
    const UINT m = msg.message;
    CWnd* top = CWnd::FromHandlePermanent(msg.hwnd);
    if (top)
        top = top->GetTopLevelParent();

    if (m == WM_MOUSELEAVE) {
        if (remove)
            PointerLeft();
        return FALSE;
    }
    if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_MOUSEWHEEL) {
        // Keys and the wheel follow the focus, not the window the host named; that one is just the
        // last resort.
        CWnd* target = KeyTarget(*this, top);
        if (!target || !IsEnabledDeep(target))
            return FALSE;
        msg.hwnd = target->m_hWnd;
        // The excluded messages carry a character or wheel data in wParam, which must not be used
        // as an index into the key table.
        if (remove && m != WM_CHAR && m != WM_MOUSEWHEEL && m != WM_SYSCHAR)
            UpdateKeyState(m, static_cast<UINT>(msg.wParam));
        if (m == WM_MOUSEWHEEL)
            msg.lParam = MAKELPARAM(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y));
        return TRUE;
    }
    // What remains is not a client mouse message and passes unchanged as long as its window
    // exists.
    if (m < WM_MOUSEFIRST || m > WM_MOUSELAST)
        return top != nullptr;

    const POINT screen = msg.pt;
    if (remove) {
        PointerAt(screen);
        lastMouseFlags = msg.wParam;
        // Set from the message's flags instead of toggled, so a release that went missing is put
        // right by the next mouse message.
        keys[VK_LBUTTON] = (msg.wParam & MK_LBUTTON) ? 0x80 : 0;
        keys[VK_RBUTTON] = (msg.wParam & MK_RBUTTON) ? 0x80 : 0;
        keys[VK_MBUTTON] = (msg.wParam & MK_MBUTTON) ? 0x80 : 0;
    }
    if (drag.active) {
        if (!remove)
            return TRUE;  // stays queued for the drag
        CWnd* d = CWnd::FromHandlePermanent(drag.hwnd);
        // Keeps the grabbed point under the pointer: with a grab offset of (10, 5) and the pointer
        // at (300, 200), the window goes to (290, 195).
        if (d && m == WM_MOUSEMOVE)
            d->SetWindowPos(nullptr, screen.x - drag.grab.x, screen.y - drag.grab.y, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The missing button flag catches a release that was not delivered here; without it the
        // window would stick to the pointer.
        if (!d || m == WM_LBUTTONUP || !(msg.wParam & MK_LBUTTON)) {
            // Cleared first, because ReleaseGrab does nothing while a drag is active.
            drag.active = false;
            if (d)
                ReleaseGrab(d);
        }
        return FALSE;
    }

    if (remove && (IsButtonDown(m) || (m == WM_MOUSEMOVE && !(msg.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))))
        swallowUp = 0;  // that release came and went elsewhere
    if (swallowUp && m == swallowUp) {
        if (remove)
            swallowUp = 0;
        return FALSE;
    }
    if (dropDown.list) {
        // The pointer is grabbed while a list is down: a press anywhere but
        // on its popup closes it and is done; the popup's own input goes to
        // the popup (the grabbing window may be another).
        CWnd* popup = CWnd::FromHandlePermanent(dropDown.popup);
        const bool inPopup = popup && (popup->State().style & WS_VISIBLE) && popup->State().rect.PtInRect(screen);
        if (!inPopup && IsButtonDown(m)) {
            if (remove) {
                // Must come before swallowUp is set: the handler of the cancel message may open
                // another list, and UiBeginDropDown resets swallowUp to 0.
                CloseDropDown(true);
                // The release that belongs to this press. Down and up are the same distance apart
                // for the three buttons, so the left button's offset serves for all of them.
                swallowUp = m + (WM_LBUTTONUP - WM_LBUTTONDOWN);
            }
            return FALSE;
        }
        // Hit testing below starts from the popup, even if the host reported the message for the
        // window that holds the grab.
        if (inPopup)
            top = popup;
    }

    int hit = HTNOWHERE;
    CWnd* under = nullptr;
    if (top && (top->State().style & WS_VISIBLE)) {
        // A top-level window's rectangle is in screen coordinates, and HitTest expects a point
        // relative to the window's corner.
        const POINT sp{screen.x - top->State().rect.left, screen.y - top->State().rect.top};
        under = HitTest(top, sp, &hit);
    }
    // A captured mouse overrides what lies under the pointer. The window underneath is still
    // worked out above, as tracking needs it.
    CWnd* target = CWnd::FromHandlePermanent(capture);
    const bool captured = target != nullptr;
    if (!captured) {
        target = under;
        if (!target || !top || (top->State().style & WS_DISABLED)) {
            // The pointer is over nothing that takes input, so a pending leave is due now.
            if (remove && m == WM_MOUSEMOVE)
                UpdateTracking(nullptr, false, screen);
            return FALSE;
        }
    }
    // The handle outlives the pointer: messages sent below may destroy the window, and a handle
    // can be checked afterwards.
    const HWND th = target->m_hWnd;
    UINT out = m;
    // Double clicks on the runtime clock, for classes that ask for them;
    // decided for a look too, so a filter sees what a removal will give.
    if (IsButtonDown(m) && (target->GetClassStyle() & CS_DBLCLKS) && lastClick.valid && lastClick.hwnd == th &&
        lastClick.message == m && msg.time - lastClick.time <= GetDoubleClickTime() &&
        std::abs(screen.x - lastClick.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(screen.y - lastClick.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        out = m + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    if (remove) {
        // Tracking looks at the window really under the pointer, even while another one has the
        // capture.
        if (m == WM_MOUSEMOVE)
            UpdateTracking(under ? under->m_hWnd : nullptr, hit == HTCLIENT, screen);
        if (!captured && (m == WM_MOUSEMOVE || IsButtonDown(m))) {
            ::SendMessage(th, WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m)));
            if (!IsWindow(th))
                return FALSE;
        }
        if (IsButtonDown(m)) {
            // A press activates the top-level window before the target sees it, so its handlers
            // already run in the active window.
            CWnd* t = target->GetTopLevelParent();
            // A drop-down's popup never takes the activation from its window.
            if (t->m_hWnd != active && t->m_hWnd != dropDown.popup) {
                t->SetActiveWindow();
                if (!IsWindow(th))
                    return FALSE;
            }
            if (out != m) {
                // A double click uses up the pair: three quick presses arrive as down, double
                // click, down.
                lastClick.valid = false;
            } else {
                lastClick.valid = true;
                lastClick.hwnd = th;
                lastClick.message = m;
                lastClick.time = msg.time;
                lastClick.pt = screen;
            }
        }
        // Looked up again, as the handlers of the cursor and activation messages may have
        // destroyed the window.
        target = CWnd::FromHandlePermanent(th);
        if (!target)
            return FALSE;
    }
    msg.hwnd = target->m_hWnd;
    if (captured || hit == HTCLIENT) {
        // With a capture the point can lie outside the window and be negative. It is stored in 16
        // bits, so -5 becomes 0xFFFB and has to be read back as a signed value.
        POINT p = screen;
        target->ScreenToClient(&p);
        msg.message = out;
        msg.lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    } else {
        // Shifts the message by its distance from WM_MOUSEMOVE, double clicks included. The
        // non-client form carries the hit code in place of the key flags, and the point stays in
        // screen coordinates.
        msg.message = out - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    }
    return TRUE;
}

// The list holds plain pointers that FlushToHosts dereferences, so RemoveTopLevel has to run
// before the window object goes away.
void CUiThread::AddTopLevel(CWnd* w)
{
    topLevels.push_back(w);
}

void CUiThread::RemoveTopLevel(CWnd* w)
{
    topLevels.erase(std::remove(topLevels.begin(), topLevels.end(), w), topLevels.end());
}

// Drops every reference the thread state below keeps to w or its children. It has to run while the
// window tree is still linked, since Inside walks it.
void CUiThread::WindowDestroying(CWnd* w)
{
    if (Inside(w, focus)) {
        const HWND f = focus;
        // Cleared before the message, so a handler that asks for the focus does not get the dying
        // window. The capture below is treated the same way.
        focus = nullptr;
        ::SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    if (Inside(w, capture)) {
        const HWND c = capture;
        capture = nullptr;
        ::SendMessage(c, WM_CAPTURECHANGED, 0, 0);
    }
    if (Inside(w, track.hwnd)) {
        if (track.timer)
            ::KillTimer(nullptr, track.timer);
        track = {};
    }
    if (Inside(w, lastMouseWnd))
        lastMouseWnd = nullptr;
    if (Inside(w, caretWnd)) {
        if (caretTimer)
            ::KillTimer(nullptr, caretTimer);
        caretTimer = 0;
        caretWnd = nullptr;
        caretDrawn = false;
        caretHide = 0;
    }
    if (lastClick.valid && Inside(w, lastClick.hwnd))
        lastClick.valid = false;
    // No cancel message and no focus handed back: one of the windows concerned is on its way out.
    if (Inside(w, dropDown.from) || Inside(w, dropDown.list) || Inside(w, dropDown.popup))
        EndDropDown(false);
    if (drag.hwnd == w->m_hWnd)
        drag = {};
    if (active == w->m_hWnd) {
        active = nullptr;
        // The activation passes to the owner, provided it is visible, enabled and not being
        // destroyed itself; otherwise no window of this thread is active.
        CWnd* owner = w->State().owner;
        if (owner && owner->m_hWnd && (owner->GetStyle() & WS_VISIBLE) && owner->IsWindowEnabled() &&
            !owner->State().destroying)
            owner->SetActiveWindow();
    }
}

void CUiThread::FlushToHosts()
{
    for (CWnd* top : topLevels) {
        STopLevel* t = top->State().top.get();
        if (!t)
            continue;
        // Taken before the checks, so a window without a host does not pile up an area to report.
        const CRect dirty = t->surface.TakeDirty();
        if (!t->host) {
            t->hostShowPending = false;
            continue;
        }
        // A window that keeps invalidating itself is shown all the same.
        if (t->hostShowPending && (!NeedsPaint(top) || ++t->showWaits > 3)) {
            // The first showing waits until the window has been painted, to avoid flashing
            // unpainted content. The counter goes up just when painting is still due, so at the
            // fourth such flush the window is shown regardless.
            t->hostShowPending = false;
            t->showWaits = 0;
            t->hostShown = true;
            t->host->Show(true, active == top->m_hWnd);
            // The host has nothing of this window yet, so it gets the full surface and not merely
            // the dirty part.
            t->host->Update(t->surface.Bounds());
            continue;
        }
        if (!dirty.IsRectEmpty() && t->hostShown)
            t->host->Update(dirty);
    }
}

int CUiThread::DrainQueue(int max, bool* quit, int* quitCode)
{
    // Counts dispatched messages, not the WM_QUIT that ends the loop. The limit keeps a handler
    // that posts to itself from holding the caller forever.
    int n = 0;
    MSG msg;
    while (n < max && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            if (quit)
                *quit = true;
            if (quitCode)
                *quitCode = static_cast<int>(msg.wParam);
            break;
        }
        ++n;
        // A message taken by the pre-translation is neither translated nor dispatched, but still
        // counts towards the limit.
        if (!UiPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    FlushToHosts();
    return n;
}

// ---------------------------------------------------------------- message loop steps

void SetUiMessageFilter(CWinThread* thread)
{
    g_filter = thread;
}

BOOL UiPreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    // The input of an open drop-down list is its own, as a menu's is: no
    // window below (a form that moves the focus on a click or on Return)
    // and no accelerator sees it first.
    if (CUiThread* ui = CUiThread::Find(); ui && ui->dropDown.list && IsInput(pMsg->message))
        return FALSE;
    // The filter thread pre-translates the messages of its own loops only.
    if (CWinThread* t = g_filter.load(); t && t->m_nThreadID == GetCurrentThreadId()) {
        if (t->PreTranslateMessage(pMsg))
            return TRUE;
    }
    // A message to the thread itself has no window tree to walk; the filter above was its one
    // chance.
    if (!pMsg->hwnd)
        return FALSE;
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL TranslateMessage(const MSG* pMsg)
{
    if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    const auto bits = static_cast<std::uint64_t>(pMsg->lParam);
    // UiPostKey puts the character into bits 32 to 52 of lParam. 21 bits are enough for the
    // largest code point, 0x10FFFF.
    auto ch = static_cast<WPARAM>((bits >> 32) & 0x1FFFFF);
    // The fallback is limited to plain keys, so with Alt held a key without text posts no
    // character.
    if (!ch && pMsg->message == WM_KEYDOWN)
        ch = FixedKeyChar(static_cast<UINT>(pMsg->wParam));
    if (!ch)
        return FALSE;
    const UINT m = pMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    ::PostMessage(pMsg->hwnd, m, ch, static_cast<LPARAM>(bits & 0xFFFFFFFFu));
    return TRUE;
}

BOOL AfxPumpMessage()
{
    MSG msg;
    // FALSE means WM_QUIT has been taken off the queue, so it is posted again with the same exit
    // code.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
        // Leave the quit for the program's own loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return FALSE;
    }
    if (!UiPreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

void SetUiIdleHandler(std::function<BOOL(LONGLONG)> handler)
{
    CUiThread::Current().idleHandler = std::move(handler);
}

int UiDrainQueue(int maxMessages)
{
    return CUiThread::Current().DrainQueue(maxMessages);
}

// ---------------------------------------------------------------- free functions

HWND SetFocus(HWND hWnd)
{
    CUiThread& ui = CUiThread::Current();
    const HWND old = ui.focus;
    if (CWnd* w = CWnd::FromHandlePermanent(hWnd)) {
        w->SetFocus();
        return old;
    }
    if (!hWnd && old) {
        // Closing the list runs its handlers, which may move the focus themselves; the check below
        // then leaves their choice alone.
        if (ui.dropDown.list)
            ui.CloseDropDown(false);
        if (ui.focus != old)
            return old;
        ui.focus = nullptr;
        ::SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
}

HWND GetFocus()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->focus : nullptr;
}

HWND SetCapture(HWND hWnd)
{
    CUiThread& ui = CUiThread::Current();
    const HWND old = ui.capture;
    if (CWnd* w = CWnd::FromHandlePermanent(hWnd))
        w->SetCapture();
    return old;
}

HWND GetCapture()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->capture : nullptr;
}

BOOL ReleaseCapture()
{
    CUiThread& ui = CUiThread::Current();
    const HWND old = ui.capture;
    // Cleared before the notice, so a handler can capture again. ReleaseGrab then sees the new
    // capture and keeps the host's grab.
    ui.capture = nullptr;
    if (old && IsWindow(old)) {
        ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
        if (CWnd* w = CWnd::FromHandlePermanent(old))
            ui.ReleaseGrab(w);
    }
    return TRUE;
}

// ---------------------------------------------------------------- drop-down lists

bool CUiThread::DropDownHolds(HWND h) const
{
    if (!h || !dropDown.list)
        return false;
    if (h == dropDown.from || h == dropDown.list)
        return true;
    // Any window inside the popup belongs to the drop-down, not just the list that takes the keys.
    CWnd* popup = CWnd::FromHandlePermanent(dropDown.popup);
    return popup && Inside(popup, h);
}

// Capture, window drag and drop-down share one grab of the host's mouse, so it is let go when none
// of them is left. A caller must clear its own state first, or this does nothing.
void CUiThread::ReleaseGrab(CWnd* w)
{
    if (capture || drag.active || dropDown.list || !w)
        return;
    CWnd* top = w->GetTopLevelParent();
    if (top->State().top && top->State().top->host)
        top->State().top->host->GrabMouse(false);
}

void CUiThread::EndDropDown(bool giveFocusBack)
{
    CWnd* from = CWnd::FromHandlePermanent(dropDown.from);
    const HWND popup = dropDown.popup;
    // Emptied before ReleaseGrab, which would otherwise still see an open list. The popup handle
    // needed for the posted message is saved above.
    dropDown = {};
    if (!from)
        return;
    // As on a desktop, the keys are the control's again once its list is up:
    // posted, as the popup may be hiding with the focus in it (its list may
    // hide it again on losing the focus).
    if (giveFocusBack)
        ::PostMessage(from->m_hWnd, kUiDropDownFocus, 0, reinterpret_cast<LPARAM>(popup));
    ReleaseGrab(from);
}

void CUiThread::CloseDropDown(bool giveFocusBack)
{
    const HWND list = dropDown.list;
    // The state ends before the list is told, so if the list answers by calling UiEndDropDown,
    // that call finds nothing open and does no second closing.
    EndDropDown(giveFocusBack);
    if (IsWindow(list))
        ::SendMessage(list, WM_CANCELMODE, 0, 0);
}

BOOL UiBeginDropDown(HWND from, HWND list, HWND popup)
{
    CUiThread& ui = CUiThread::Current();
    // Comes before the handles are checked, because closing the other list runs handlers that may
    // destroy the new windows. Opening the same list again closes nothing.
    if (ui.dropDown.list && ui.dropDown.list != list)
        ui.CloseDropDown(false);
    CWnd* f = CWnd::FromHandlePermanent(from);
    if (!f || !IsWindow(list) || !IsWindow(popup))
        return FALSE;
    ui.dropDown.from = from;
    ui.dropDown.list = list;
    ui.dropDown.popup = popup;
    ui.swallowUp = 0;
    // A press on the desktop or another program comes here too.
    CWnd* top = f->GetTopLevelParent();
    if (top->State().top && top->State().top->host)
        top->State().top->host->GrabMouse(true);
    return TRUE;
}

void UiEndDropDown(HWND list)
{
    CUiThread* ui = CUiThread::Find();
    // A late call from a list that is no longer the open one must not close its successor.
    if (ui && list && ui->dropDown.list == list)
        ui->EndDropDown(true);
}

HWND UiDropDownList()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->dropDown.list : nullptr;
}

HWND GetActiveWindow()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->active : nullptr;
}

HWND SetActiveWindow(HWND hWnd)
{
    const HWND old = GetActiveWindow();
    if (CWnd* w = CWnd::FromHandlePermanent(hWnd))
        w->SetActiveWindow();
    return old;
}

SHORT GetKeyState(int nVirtKey)
{
    CUiThread* ui = CUiThread::Find();
    if (!ui)
        return 0;
    const BYTE k = ui->keys[static_cast<size_t>(nVirtKey) & 0xFF];
    // Moves the down bit from 0x80 to 0x8000 and keeps the toggle: 0x81 becomes 0x8001. As a SHORT
    // that is negative, so "< 0" tests for a held key.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vKey)
{
    // Reads the same table as GetKeyState, so it too follows the input retrieved so far; just the
    // toggle bit is dropped.
    return static_cast<SHORT>(GetKeyState(vKey) & 0x8000);
}

UINT GetDoubleClickTime()
{
    return 500;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack)
        return FALSE;
    CUiThread& ui = CUiThread::Current();
    TRACKMOUSEEVENT& t = *lpEventTrack;
    // Answered before the window check, as the caller need not name a window to ask.
    if (t.dwFlags & TME_QUERY) {
        t.hwndTrack = ui.track.hwnd;
        t.dwFlags = ui.track.flags;
        t.dwHoverTime = ui.track.hoverMs;
        return TRUE;
    }
    if (!IsWindow(t.hwndTrack))
        return FALSE;
    if (t.dwFlags & TME_CANCEL) {
        if (ui.track.hwnd == t.hwndTrack) {
            // Takes away the kinds named in the request; another kind asked for earlier stays, and
            // its record is cleared once no kind is left.
            ui.track.flags &= ~(t.dwFlags & (TME_HOVER | TME_LEAVE));
            if (!(ui.track.flags & TME_HOVER) && ui.track.timer) {
                ::KillTimer(nullptr, ui.track.timer);
                ui.track.timer = 0;
            }
            if (!ui.track.flags)
                ui.track = {};
        }
        return TRUE;
    }
    if (ui.lastMouseWnd != t.hwndTrack) {
        // Not under the pointer: it has left already.
        if (t.dwFlags & TME_LEAVE)
            ::PostMessage(t.hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A thread tracks one window at a time. A request for another one replaces the old request
    // without sending it a leave.
    if (ui.track.hwnd != t.hwndTrack) {
        if (ui.track.timer)
            ::KillTimer(nullptr, ui.track.timer);
        ui.track = {};
        ui.track.hwnd = t.hwndTrack;
    }
    // Added to what is already asked for, so a leave and a hover can be requested in separate
    // calls.
    ui.track.flags |= t.dwFlags & (TME_HOVER | TME_LEAVE);
    if (t.dwFlags & TME_HOVER) {
        ui.track.hoverMs = (t.dwHoverTime == HOVER_DEFAULT || t.dwHoverTime == 0) ? 400 : t.dwHoverTime;
        ui.track.start = ui.lastMouseScreen;
        // Passing the existing timer along restarts it, so repeating the request begins the wait
        // anew.
        ui.track.timer = ::SetTimer(nullptr, ui.track.timer, ui.track.hoverMs, &HoverProc);
    }
    return TRUE;
}

HWND GetParent(HWND hWnd)
{
    // The functions that take a handle share this shape: look the window up, forward to its
    // method, and answer null, 0 or FALSE when the handle names no window.
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->IsWindowVisible() : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues)
{
    if (cElements <= 0 || !lpaElements || !lpaRgbValues)
        return FALSE;
    // The table is complete before any window hears of it, so a handler that repaints reads the
    // new colours for all changed entries.
    for (int i = 0; i < cElements; ++i)
        SetSysColorValue(lpaElements[i], lpaRgbValues[i]);
    CUiThread* thread = CUiThread::Find();
    if (!thread)
        return TRUE;
    // A handler may create or destroy windows: send to the windows of now.
    std::vector<HWND> tops;
    // Handles and not pointers are copied, so a window destroyed by an earlier handler is not
    // touched through a dangling pointer.
    for (CWnd* w : thread->topLevels)
        tops.push_back(w->m_hWnd);
    for (HWND h : tops)
        ::SendMessage(h, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->ShowWindow(nCmdShow) : FALSE;
}

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->InvalidateRect(lpRect, bErase);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->UpdateWindow();
    return TRUE;
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->DestroyWindow() : FALSE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    CWnd* w = CWnd::FromHandlePermanent(hDlg);
    CWnd* item = w ? w->GetDlgItem(nIDDlgItem) : nullptr;
    return item ? item->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    return w ? w->GetDlgCtrlID() : 0;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->GetWindowRect(lpRect);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->GetClientRect(lpRect);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->ScreenToClient(lpPoint);
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandlePermanent(hWnd);
    if (!w)
        return FALSE;
    w->ClientToScreen(lpPoint);
    return TRUE;
}

// ---------------------------------------------------------------- raw input

BOOL UiPostMouse(HWND top, UINT message, WPARAM flags, POINT screen)
{
    // lParam stays 0 because the target is not known yet; ResolveInput fills it in from the screen
    // point when the message is retrieved.
    return PostInputMessage(top, message, flags, 0, screen);
}

BOOL UiPostWheel(HWND top, int delta, WPARAM flags, POINT screen)
{
    // The delta keeps its sign through the 16-bit cast: -120 is stored as 0xFF88 and comes back
    // through GET_WHEEL_DELTA_WPARAM.
    return PostInputMessage(top, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(flags), static_cast<WORD>(static_cast<SHORT>(delta))),
                            0, screen);
}

BOOL UiPostKey(HWND top, UINT message, UINT vk, char32_t text, UINT repeat, bool wasDown)
{
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    // Built as an unsigned 64-bit value so that bit 31, set for a release, does not spread into
    // the character above it. Bits 0 to 15 hold the repeat count, 29 the system-key mark, 30 "was
    // down" and 31 "going up".
    std::uint64_t lp = (repeat & 0xFFFF);
    if (up)
        lp |= (1u << 30) | (1u << 31);
    else if (wasDown)
        lp |= 1u << 30;
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
        lp |= 1u << 29;
    // The character sits above the usual 32 bits: an "A" with repeat 1 gives 0x4100000001.
    lp |= static_cast<std::uint64_t>(text & 0x1FFFFF) << 32;
    return PostInputMessage(top, message, vk, static_cast<LPARAM>(lp), POINT{0, 0});
}

BOOL UiPostText(HWND top, const char* utf8)
{
    if (!utf8)
        return FALSE;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    BOOL ok = TRUE;
    while (*s) {
        // The lead byte tells how many bytes follow and gives the top bits. C3 A9 decodes as 0x03
        // shifted left by 6, or 0x29, which is 0xE9.
        char32_t cp = *s;
        int extra = 0;
        if (cp >= 0xF0) {
            cp &= 0x07;
            extra = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            extra = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            extra = 1;
        }
        ++s;
        // Stops at the first byte that is not a continuation. The closing zero is not one either,
        // so a sequence cut short cannot run past the end of the text.
        for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s)
            cp = (cp << 6) | (*s & 0x3F);
        // The post stands before && ok so that later characters are still posted after a failure,
        // while the result remembers it.
        ok = PostInputMessage(top, WM_CHAR, cp, 1, POINT{0, 0}) && ok;
    }
    return ok;
}

BOOL UiPostPointerLeft(HWND top)
{
    // The point is a placeholder: PointerLeft works with the last known pointer position.
    return PostInputMessage(top, WM_MOUSELEAVE, 0, 0, POINT{0, 0});
}

BOOL UiPostHostActivated(HWND top, BOOL activeNow)
{
    return ::PostMessage(top, kUiHostActivate, activeNow ? 1 : 0, 0);
}

BOOL UiPostHostMoved(HWND top, POINT screen)
{
    // The coordinates go in separate parameters at full width, with no packing into 16-bit halves.
    return ::PostMessage(top, kUiHostMoved, static_cast<WPARAM>(screen.x), screen.y);
}

BOOL UiPostHostClose(HWND top)
{
    return ::PostMessage(top, kUiHostClose, 0, 0);
}

BOOL UiPostHostMinimized(HWND top, BOOL minimized)
{
    return ::PostMessage(top, kUiHostState, minimized ? 1 : 0, 0);
}

BOOL UiPostDisplayChange(HWND top, int width, int height, int bitsPerPixel)
{
    // Stored before the message is posted, so a handler that asks for the screen size gets the new
    // one.
    SetSystemScreenSize(width, height);
    return ::PostMessage(top, WM_DISPLAYCHANGE, static_cast<WPARAM>(bitsPerPixel),
                         MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

BOOL UiPostWorkAreaChange(HWND top, const RECT& area)
{
    SetDesktopWorkArea(area);
    // The rectangle itself is not passed on, since the caller's copy may be gone by the time the
    // message is handled; the receiver asks for SPI_GETWORKAREA.
    return ::PostMessage(top, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

BOOL UiFocusTakesText()
{
    CUiThread* ui = CUiThread::Find();
    if (!ui || !IsWindow(ui->focus))
        return FALSE;
    // The focus window is asked directly. Wanting characters, supporting a text selection or
    // wanting all keys each counts as taking text.
    const LRESULT code = ::SendMessage(ui->focus, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS)) ? TRUE : FALSE;
}

BOOL UiCaretRect(LPRECT lpRect)
{
    CUiThread* ui = CUiThread::Find();
    if (!ui || !lpRect)
        return FALSE;
    // A control that draws its own caret has no caret window here, so the focus window stands in
    // for it.
    CWnd* c = CWnd::FromHandlePermanent(ui->caretWnd ? ui->caretWnd : ui->focus);
    if (!c)
        return FALSE;
    CRect r = ui->caretWnd ? CRect(ui->caret) : CRect(0, 0, 1, 16);
    c->ClientToScreen(&r);
    *lpRect = r;
    return TRUE;
}

void SetUiHost(IHost* host)
{
    CUiThread::Current().host = host;
    // Work queued before the host was set rang nobody, because Ring() does nothing without a host;
    // this makes up for it.
    if (host && CMessageQueue::Current()->HasWork())
        host->Ring();
}

IHost* GetUiHost()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? ui->host : nullptr;
}
