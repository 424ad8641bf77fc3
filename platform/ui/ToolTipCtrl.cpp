/*
 * Shows a small text window when the pointer rests on a registered tool. Mouse messages handed to
 * RelayEvent pick the tool under the pointer, note its window and id as pending and start a timer;
 * OnTimer looks the tool up again and Show sizes, places and reveals the window, whose text
 * OnPaint draws. Pop undoes all of this, at any stage. Create must come before AddTool, which
 * refuses tools while there is no window.
 */
#include "platform/ui/ToolTipCtrl.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"

namespace {
constexpr UINT_PTR kShowTimer = 1;
constexpr int kPadX = 4;
constexpr int kPadY = 2;
}  // namespace

CToolTipCtrl::~CToolTipCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    if (m_hWnd)
        return FALSE;
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, 0x20, "MS Sans Serif");
    CWnd* owner = pParentWnd ? pParentWnd->GetTopLevelParent() : nullptr;
    // WS_VISIBLE is masked out because IsShown reads that style bit: the window starts hidden, and
    // Show gives it its real size and place.
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | (dwStyle & ~WS_VISIBLE),
                    CRect(0, 0, 1, 1), owner, 0);
}

CToolTipCtrl::STool* CToolTipCtrl::Find(HWND hwnd, UINT_PTR id)
{
    for (STool& t : m_tools)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

const CToolTipCtrl::STool* CToolTipCtrl::Find(HWND hwnd, UINT_PTR id) const
{
    return const_cast<CToolTipCtrl*>(this)->Find(hwnd, id);
}

// Window and id together are the key, so adding the same pair again replaces the tool. A null
// rectangle means the whole window, measured at each hit test, so it follows resizing.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!m_hWnd || !pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    STool tool{pWnd->GetSafeHwnd(), nIDTool, lpRectTool ? CRect(*lpRectTool) : CRect(), lpRectTool == nullptr,
               lpszText ? lpszText : ""};
    if (STool* old = Find(tool.hwnd, nIDTool))
        *old = tool;
    else
        m_tools.push_back(tool);
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    const HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    std::erase_if(m_tools, [&](const STool& t) { return t.hwnd == h && t.id == nIDTool; });
    // The tip or its running timer must not outlive the tool it belongs to.
    if (m_pendingWnd == h && m_pendingId == nIDTool)
        Pop();
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (STool* t = Find(pWnd ? pWnd->GetSafeHwnd() : nullptr, nIDTool)) {
        t->text = lpszText ? lpszText : "";
        // Only a visible tip is refreshed here; one still waiting for its timer gets the new text
        // when OnTimer looks it up.
        if (IsShown() && m_pendingWnd == t->hwnd && m_pendingId == t->id)
            Show(*t);
    }
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    const STool* t = Find(pWnd ? pWnd->GetSafeHwnd() : nullptr, nIDTool);
    str = t ? t->text : CString();
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    m_active = bActivate != FALSE;
    if (!m_active)
        Pop();
}

BOOL CToolTipCtrl::IsShown() const
{
    return m_hWnd && (GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

// Where rectangles overlap, the tool added first wins.
CToolTipCtrl::STool* CToolTipCtrl::ToolAt(HWND hwnd, CPoint client)
{
    for (STool& t : m_tools) {
        if (t.hwnd != hwnd)
            continue;
        CRect r = t.rect;
        if (t.wholeWindow)
            ::GetClientRect(hwnd, &r);
        if (r.PtInRect(client))
            return &t;
    }
    return nullptr;
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    if (!m_hWnd || !lpMsg)
        return;
    switch (lpMsg->message) {
    case WM_MOUSEMOVE: {
        const CPoint client(GET_X_LPARAM(lpMsg->lParam), GET_Y_LPARAM(lpMsg->lParam));
        CPoint screen = client;
        ::ClientToScreen(lpMsg->hwnd, &screen);
        // Mouse moves can arrive without the pointer having moved; acting on them would restart
        // the delay each time.
        if (screen == m_lastScreen)
            return;  // no movement: the rest goes on
        m_lastScreen = screen;
        STool* tool = m_active ? ToolAt(lpMsg->hwnd, client) : nullptr;
        if (!tool) {
            Pop();
            return;
        }
        if (IsShown() && m_pendingWnd == tool->hwnd && m_pendingId == tool->id)
            return;  // moving on the tool keeps its tip
        // Pop clears the pending tool, so it has to run before the new one is noted. Each real
        // move restarts the delay, so the tip appears only once the pointer has rested for
        // kInitialDelayMs.
        Pop();
        m_pendingWnd = tool->hwnd;
        m_pendingId = tool->id;
        SetTimer(kShowTimer, kInitialDelayMs);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
        Pop();
        // Forgets the position, so the next move counts as movement even at the same point and can
        // start the delay again.
        m_lastScreen = CPoint(-1, -1);
        break;
    default:
        break;
    }
}

void CToolTipCtrl::Pop()
{
    if (!m_hWnd)
        return;
    KillTimer(kShowTimer);
    // Clearing the window alone is enough to match no tool, since AddTool never stores a null
    // handle.
    m_pendingWnd = nullptr;
    if (IsShown())
        ShowWindow(SW_HIDE);
}

void CToolTipCtrl::Show(const STool& tool)
{
    if (tool.text.IsEmpty()) {
        ShowWindow(SW_HIDE);
        return;
    }
    CSize ext(0, 0);
    if (CDC* dc = GetDC()) {
        CFont* old = dc->SelectObject(&m_font);
        ext = dc->GetTextExtent(tool.text);
        dc->SelectObject(old);
        ReleaseDC(dc);
    }
    CPoint at = m_lastScreen;
    at.y += 20;  // below the pointer
    SetWindowText(tool.text);
    // The padding and a 1-pixel frame go on both sides: a text of 60 x 13 gives a window of 70 x
    // 19, and OnPaint's deflation by 5 and 3 gets 60 x 13 back. SWP_NOACTIVATE leaves the focus
    // where it is.
    SetWindowPos(&wndTopMost, at.x, at.y, ext.cx + 2 * kPadX + 2, ext.cy + 2 * kPadY + 2,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A new text of the same size wouldn't otherwise force a repaint.
    Invalidate(TRUE);
}

void CToolTipCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kShowTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Timers repeat until killed, and this one should fire once. The tool is found again by its
    // key, as it may have changed or gone since the timer started.
    KillTimer(kShowTimer);
    if (const STool* t = m_active ? Find(m_pendingWnd, m_pendingId) : nullptr)
        Show(*t);
}

void CToolTipCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_bkColor);
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(&rc, &frame);
    CString text;
    GetWindowText(text);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColor);
    CRect tr = rc;
    tr.DeflateRect(kPadX + 1, kPadY + 1);
    dc.DrawText(text, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
}

// HTTRANSPARENT passes the hit to a window of the same thread underneath, so a tool covered by its
// tip still gets the mouse.
LRESULT CToolTipCtrl::OnNcHitTest(CPoint)
{
    return HTTRANSPARENT;  // the tip never takes the pointer
}
