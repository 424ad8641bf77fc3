/*
 * Turns mouse presses, repeat-timer ticks and arrow keys typed in the buddy into steps of a
 * bounded position; all three go through Step, which asks the parent, moves m_pos and reports the
 * new value. The press handlers, the timer and the painting share m_pressed, which is +1, -1 or 0
 * while no arrow is held. The buddy is kept as a window handle and looked up again at each use, so
 * a buddy destroyed first is simply not found. The UDM_ messages handled in WindowProc work on the
 * same fields as the methods. Parent handlers run in the middle of a step and may destroy the
 * control, so code after such a call tests the saved handle first.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"

namespace {

// The press's timing and acceleration, the platform's default: the first
// repeat after a pause, then a step every period, by a larger step the
// longer the arrow is held.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;
struct SAccel {
    LONGLONG afterMs;
    int step;
};
// Rows must stay in ascending order of afterMs, because OnTimer takes the last row reached: 2300
// ms held gives steps of 5, and 5000 ms gives steps of 20.
constexpr SAccel kAccel[] = {{0, 1}, {2000, 5}, {5000, 20}};

LONGLONG NowMs()
{
    return RuntimeNowNs() / 1000000;
}

}  // namespace

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    // The filter is registered under this object's address, so it has to go before the object
    // does. After OnDestroy m_buddy is null and this does nothing.
    Unfilter();
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(UPDOWN_CLASS, "", dwStyle, rect, pParentWnd, nID);
}

// Leaves m_buddy as it is; SetBuddy and OnDestroy overwrite it afterwards. They must call this
// first, since the handle is what finds the window carrying the filter.
void CSpinButtonCtrl::Unfilter()
{
    if (m_buddy) {
        if (CWnd* old = CWnd::FromHandlePermanent(m_buddy))
            old->RemoveMessageFilter(this);
    }
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // Fetched before m_buddy changes, because it is the return value.
    CWnd* old = GetBuddy();
    Unfilter();
    m_buddy = pWndBuddy ? pWndBuddy->m_hWnd : nullptr;
    // Without a window of its own the control just records the buddy; the key filter and the
    // placement need a call made after creation.
    if (!pWndBuddy || !m_hWnd)
        return old;
    if (GetStyle() & UDS_ARROWKEYS) {
        // Up and Down in the buddy step the control and go no further.
        const HWND self = m_hWnd;
        // The filter captures the window handle, not the object, and looks the object up at each
        // key. If the control is gone or disabled, the key goes on to the buddy as usual.
        pWndBuddy->AddMessageFilter(this, [self](UINT message, WPARAM wParam, LPARAM, LRESULT* pResult) -> BOOL {
            if (message != WM_KEYDOWN || (wParam != VK_UP && wParam != VK_DOWN))
                return FALSE;
            auto* spin = dynamic_cast<CSpinButtonCtrl*>(CWnd::FromHandlePermanent(self));
            if (!spin || !spin->IsWindowEnabled())
                return FALSE;
            spin->Step(wParam == VK_UP ? 1 : -1);
            *pResult = 0;
            return TRUE;
        });
    }
    if (GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Beside the buddy, within its old width: the buddy is narrowed.
        CRect buddy;
        // The rectangle comes in screen coordinates, while MoveWindow on a child window takes its
        // parent's client coordinates, hence the conversion.
        pWndBuddy->GetWindowRect(&buddy);
        if (CWnd* parent = pWndBuddy->GetParent(); parent && !pWndBuddy->IsTopLevel())
            parent->ScreenToClient(&buddy);
        CRect own;
        GetWindowRect(&own);
        const int w = own.Width();
        if (GetStyle() & UDS_ALIGNRIGHT) {
            // A buddy at left 10 and 100 wide with a control 16 wide becomes 84 wide, and the
            // control goes to 110 - 16 = 94. The floor of 0 covers a buddy narrower than the
            // control.
            pWndBuddy->MoveWindow(buddy.left, buddy.top, std::max(0, buddy.Width() - w), buddy.Height());
            MoveWindow(buddy.right - w, buddy.top, w, buddy.Height());
        } else {
            // With the same numbers on the left side, the buddy moves to 26 and the control takes
            // its old place at 10.
            pWndBuddy->MoveWindow(buddy.left + w, buddy.top, std::max(0, buddy.Width() - w), buddy.Height());
            MoveWindow(buddy.left, buddy.top, w, buddy.Height());
        }
    }
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return m_buddy ? CWnd::FromHandlePermanent(m_buddy) : nullptr;
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    // A lower bound above the upper one is accepted and means a reversed range; see Step. The
    // position is not clamped here, but at the next SetPos32.
    m_lower = nLower;
    m_upper = nUpper;
    if (m_hWnd)
        Invalidate();
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    nLower = m_lower;
    nUpper = m_upper;
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    const int old = m_pos;
    // std::clamp needs its bounds in order, so a reversed range is sorted first: with 100..0, a
    // position of 130 becomes 100. The parent is not told of a position set this way.
    m_pos = std::clamp(nPos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    return old;
}

int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const
{
    if (lpbError)
        *lpbError = FALSE;
    return m_pos;
}

// Sends the parent two messages around the move: the question before it and the scroll message
// after it. A cancelled step, or one whose window is gone after the question, returns false and
// leaves the position alone.
bool CSpinButtonCtrl::Step(int delta)
{
    const HWND self = m_hWnd;
    CWnd* parent = IsTopLevel() ? nullptr : GetParent();
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = m_pos;
    // A positive delta means towards m_upper. In a range of 100..0 the Up arrow's +1 becomes -1,
    // so 40 goes to 39.
    nm.iDelta = m_lower > m_upper ? -delta : delta;
    if (parent && parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0)
        return false;
    // The parent's handler may have destroyed the window, so the handle saved on the stack is
    // tested before the members are used again.
    if (!IsWindow(self))
        return false;
    // The delta is read back from the structure, so a parent may change iDelta in its handler to
    // set another step size. SetPos32 keeps the sum within the range.
    SetPos32(m_pos + nm.iDelta);
    // The word parameter has room for the low 16 bits of the position: 70000 arrives as 4464. A
    // handler for wider ranges can ask the control, whose handle is in lParam, for the full value.
    if (parent && IsWindow(self))
        parent->SendMessage(Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pos),
                            reinterpret_cast<LPARAM>(m_hWnd));
    return true;
}

LRESULT CSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UDM_SETBUDDY: {
        // A handle that has no permanent object counts as no buddy, so it clears the present one.
        CWnd* old = SetBuddy(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        return reinterpret_cast<LRESULT>(old ? old->m_hWnd : nullptr);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(m_buddy);
    case UDM_SETRANGE32:
        SetRange32(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case UDM_GETRANGE32:
        // Either pointer may be null when the caller wants just one bound.
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_upper;
        return 0;
    case UDM_SETPOS32:
        return SetPos32(static_cast<int>(lParam));
    case UDM_GETPOS32:
        return GetPos32(reinterpret_cast<BOOL*>(lParam));
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CSpinButtonCtrl::OnLButtonDown(UINT, CPoint point)
{
    if (!IsWindowEnabled())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Up is the upper half (right half when horizontal).
    const int arrow = Horizontal() ? (point.x >= rc.Width() / 2 ? 1 : -1) : (point.y < rc.Height() / 2 ? 1 : -1);
    // Step runs parent code, so the handle is saved now for the test after it.
    const HWND self = m_hWnd;
    SetCapture();
    // Set before Step, so that a loss of the capture during the first step finds a press to end.
    m_pressed = arrow;
    m_pressStartMs = NowMs();
    Invalidate(FALSE);
    Step(arrow);
    // A handler may open a dialog or take the capture during the first step. EndPress has then
    // cleared m_pressed, and starting the timer would repeat with no button held.
    if (IsWindow(self) && m_pressed)
        SetTimer(kRepeatTimer, kFirstRepeatMs);
}

void CSpinButtonCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The window class asks for double clicks, so the second of two quick clicks arrives here.
    // Treating it as a press makes each click step.
    OnLButtonDown(nFlags, point);
}

void CSpinButtonCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepeatTimer)
        return;
    // A tick already on its way can arrive after the press has ended.
    if (!m_pressed) {
        KillTimer(kRepeatTimer);
        return;
    }
    const LONGLONG held = NowMs() - m_pressStartMs;
    int step = 1;
    for (const SAccel& a : kAccel) {
        if (held >= a.afterMs)
            step = a.step;
    }
    // Setting the same timer id again replaces the longer first pause with the repeat period. It
    // comes before Step because that call may destroy the window.
    SetTimer(kRepeatTimer, kRepeatMs);
    Step(m_pressed * step);
}

// Reached from the button's release, the loss of the capture and the window's destruction. The
// test of m_pressed makes a second call for the same press do nothing.
void CSpinButtonCtrl::EndPress()
{
    if (!m_pressed)
        return;
    m_pressed = 0;
    KillTimer(kRepeatTimer);
    Invalidate(FALSE);
}

void CSpinButtonCtrl::OnLButtonUp(UINT, CPoint)
{
    // Remembered because EndPress clears it. The press ends before ReleaseCapture, so the capture
    // change that follows finds nothing left to do. A press already ended by losing the capture
    // sends no SB_ENDSCROLL here.
    const bool was = m_pressed != 0;
    EndPress();
    if (was && GetCapture() == this)
        ReleaseCapture();
    CWnd* parent = IsTopLevel() ? nullptr : GetParent();
    if (was && parent)
        parent->SendMessage(Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, m_pos),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CSpinButtonCtrl::OnCaptureChanged(CWnd*)
{
    EndPress();
}

void CSpinButtonCtrl::OnEnable(BOOL)
{
    Invalidate(FALSE);
}

void CSpinButtonCtrl::OnDestroy()
{
    // The timer and the filter are removed while the window and m_buddy can still be used; the
    // base class comes last.
    EndPress();
    Unfilter();
    m_buddy = nullptr;
    CWnd::OnDestroy();
}

BOOL CSpinButtonCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // painted whole
}

void CSpinButtonCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const bool horz = Horizontal();
    const bool enabled = IsWindowEnabled() != FALSE;
    // Both halves meet at the same halved coordinate, so an odd size leaves no gap: a height of 21
    // gives 10 pixels to up and 11 to down.
    for (int part = 0; part < 2; ++part) {
        // part 0: up (right), part 1: down (left).
        CRect b = rc;
        if (horz) {
            if (part == 0)
                b.left = rc.left + rc.Width() / 2;
            else
                b.right = rc.left + rc.Width() / 2;
        } else {
            if (part == 0)
                b.bottom = rc.top + rc.Height() / 2;
            else
                b.top = rc.top + rc.Height() / 2;
        }
        const bool down = m_pressed == (part == 0 ? 1 : -1);
        dc.FillSolidRect(&b, GetSysColor(COLOR_BTNFACE));
        // Raised edges, sunken while pressed.
        const COLORREF lit = GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        dc.FillSolidRect(b.left, b.top, b.Width(), 1, lit);
        dc.FillSolidRect(b.left, b.top, 1, b.Height(), lit);
        dc.FillSolidRect(b.left, b.bottom - 1, b.Width(), 1, dark);
        dc.FillSolidRect(b.right - 1, b.top, 1, b.Height(), dark);
        // The arrow: a triangle of rows, one pixel lower and righter pressed.
        const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        // A quarter of the shorter side, but at least one row, so that a tiny button still shows a
        // mark.
        const int size = std::max(1, std::min(b.Width(), b.Height()) / 4);
        const int cx = b.left + b.Width() / 2 + (down ? 1 : 0);
        const int cy = b.top + b.Height() / 2 + (down ? 1 : 0);
        for (int i = 0; i < size; ++i) {
            if (horz) {
                // Columns shrink towards the tip: with size 3 they are 5, 3 and 1 pixels high,
                // running rightwards for part 0 and leftwards for part 1.
                const int x = part == 0 ? cx - size / 2 + i : cx + size / 2 - i;
                dc.FillSolidRect(x, cy - (size - 1 - i), 1, 2 * (size - 1 - i) + 1, ink);
            } else {
                // Rows grow from the tip: with size 3 they are 1, 3 and 5 pixels wide, going down
                // from the top for part 0 and up from the bottom for part 1.
                const int y = part == 0 ? cy - size / 2 + i : cy + size / 2 - i;
                dc.FillSolidRect(cx - i, y, 2 * i + 1, 1, ink);
            }
        }
    }
}

void CSpinButtonCtrl::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    // An object of another class has none of these fields, and the defaults stay. A press in
    // progress is not carried over.
    auto* p = dynamic_cast<CSpinButtonCtrl*>(&previous);
    if (!p)
        return;
    m_buddy = p->m_buddy;
    m_lower = p->m_lower;
    m_upper = p->m_upper;
    m_pos = p->m_pos;
}
