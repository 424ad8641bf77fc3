/*
 * Paints a progress bar as a colour ramp with an optional percentage. Range, position and
 * background are held in atomics, so a worker thread can set them: the setter stores the value,
 * and for range and position a message then goes to the window, whose own thread does the
 * painting. OnPaint uses these stored values and not the common control's. The target handle is
 * set at subclassing and cleared at WM_DESTROY; without it the setters just store.
 */
#include "controls/GradientProgressCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/MyMemDC.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/PaintDC.h"

CGradientProgressCtrl::CGradientProgressCtrl() : CGradientProgressCtrl(GetSysColor(COLOR_3DFACE)) {}

CGradientProgressCtrl::CGradientProgressCtrl(COLORREF background) : m_clrBkGround(background) {}

void CGradientProgressCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    // A new range starts over at its lower bound, which paints as an empty bar.
    m_nPos = nLower;
    const HWND target = m_hPostTarget.load();
    if (!target)
        return;
    // Another thread posts, so it does not wait for the window's thread. The common control gets
    // 16-bit bounds either way, so 70000 arrives there as 4464, while painting uses the full
    // members.
    if (::GetWindowThreadProcessId(target, nullptr) == ::GetCurrentThreadId())
        CProgressCtrl::SetRange(static_cast<short>(nLower), static_cast<short>(nUpper));
    else
        ::PostMessage(target, PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}

int CGradientProgressCtrl::SetPos(int nPos)
{
    // Only the upper end is clamped; a position below the lower bound is stored as it is and
    // paints as empty.
    nPos = std::min(nPos, m_nUpper.load());
    // Stored before the message is posted, so the paint that follows finds this position or a
    // newer one.
    const int old = m_nPos.exchange(nPos);
    if (const HWND target = m_hPostTarget.load())
        ::PostMessage(target, PBM_SETPOS, static_cast<WPARAM>(nPos), 0);
    return old;
}

void CGradientProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_nLower.load();
    upper = m_nUpper.load();
}

COLORREF CGradientProgressCtrl::SetBkColor(COLORREF clrNew)
{
    // Returns the previous colour and triggers no repaint; the new one shows when the bar is next
    // painted.
    return m_clrBkGround.exchange(clrNew);
}

void CGradientProgressCtrl::EnablePercentText(BOOL bOn)
{
    m_bPercentText = bOn != FALSE;
}

CString CGradientProgressCtrl::GetPercentText() const
{
    const int lower = m_nLower.load();
    const int upper = m_nUpper.load();
    // An empty range would divide by zero below. For 0 to 200 at 50 the text is " 25 %", padded to
    // three digits.
    if (upper == lower)
        return CString();
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f %%",
                  static_cast<double>(m_nPos.load() - lower) * 100.0 / (upper - lower));
    return CString(text);
}

void CGradientProgressCtrl::PreSubclassWindow()
{
    m_hPostTarget = m_hWnd;
    CProgressCtrl::PreSubclassWindow();
}

LRESULT CGradientProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cleared before the base class handles the message, so later setter calls no longer post to a
    // window being destroyed.
    if (message == WM_DESTROY)
        m_hPostTarget = nullptr;
    // A new range shows at the next position, not at once.
    CRect pending;
    // Must be asked before the base class runs, as its handling may itself invalidate the window.
    // If an update was already waiting, validating afterwards would lose it, so that is done only
    // when none was.
    const bool wasPending = (message == PBM_SETRANGE || message == PBM_SETRANGE32) && GetUpdateRect(&pending);
    const LRESULT r = CProgressCtrl::WindowProc(message, wParam, lParam);
    if ((message == PBM_SETRANGE || message == PBM_SETRANGE32) && !wasPending)
        ValidateRect(nullptr);
    // The bar draws from its own position, which the common part may have
    // clamped differently: every set-position repaints.
    if (message == PBM_SETPOS)
        Invalidate(FALSE);
    return r;
}

BOOL CGradientProgressCtrl::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased, which avoids flicker; OnPaint fills the background itself.
    return TRUE;
}

void CGradientProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Each value is read once, so the drawing below keeps to the same numbers while another thread
    // sets new ones. GetPercentText reads them again and may be newer.
    const int lower = m_nLower.load();
    const int upper = m_nUpper.load();
    const int pos = m_nPos.load();
    // An upper bound of 0, or one equal to the lower, gives no length to
    // divide by: the bar stays empty.
    if (pos <= lower || pos > upper || upper == 0 || upper == lower) {
        CRect r = client;
        r.InflateRect(2, 2);
        CBrush brush(m_clrBkGround.load());
        dc.FillRect(&r, &brush);
        return;
    }
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int length = vertical ? client.bottom : client.right;
    // Computed in double, since integer division would give 0 for each position below the upper
    // bound. Position 50 of 200 on 300 pixels gives 75.
    const int extent = static_cast<int>(static_cast<double>(pos) / upper * length);
    DrawRamp(&dc, client, extent, vertical);
    if (m_bPercentText.load()) {
        const CString text = GetPercentText();
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        CFont* font = GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        dc.DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old)
            dc.SelectObject(old);
    }
}

void CGradientProgressCtrl::DrawRamp(CDC* pDC, const CRect& client, int extent, bool vertical)
{
    CMyMemDC mem(pDC);
    const int dR = GetRValue(m_clrEnd) - GetRValue(m_clrStart);
    const int dG = GetGValue(m_clrEnd) - GetGValue(m_clrStart);
    const int dB = GetBValue(m_clrEnd) - GetBValue(m_clrStart);
    // One band per step of the channel that changes most, so that channel moves by 1 from band to
    // band. Equal colours give 0 steps, and the return below keeps them from reaching the
    // divisions.
    const int steps = std::max({std::abs(dR), std::abs(dG), std::abs(dB)});
    if (steps == 0)
        return;
    const float length = static_cast<float>(vertical ? client.bottom : client.right);
    const float band = length / static_cast<float>(steps);
    const float incR = static_cast<float>(dR) / static_cast<float>(steps);
    const float incG = static_cast<float>(dG) / static_cast<float>(steps);
    const float incB = static_cast<float>(dB) / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // Both edges come from the same truncated product, so each band starts where the last one
        // ended. 100 steps over 250 pixels make bands of 2.5: 0 to 2, 2 to 5, 5 to 7. With more
        // steps than pixels some bands are empty.
        const int from = static_cast<int>(static_cast<float>(i) * band);
        const int to = static_cast<int>(static_cast<float>(i + 1) * band);
        const CRect r = vertical ? CRect(0, from, client.right + 1, to) : CRect(from, 0, to, client.bottom + 1);
        const auto c = [&](BYTE start, float inc) {
            // The channel is worked out from the start colour each time, so rounding does not
            // build up: start 200, step -0.5 and band 3 give 198.5, cut to 198.
            return static_cast<BYTE>(static_cast<int>(static_cast<float>(start) + static_cast<float>(i) * inc) & 0xFF);
        };
        CBrush brush(RGB(c(GetRValue(m_clrStart), incR), c(GetGValue(m_clrStart), incG), c(GetBValue(m_clrStart), incB)));
        mem->FillRect(&r, &brush);
        // The band that crosses the extent is drawn whole; the rest is background.
        if (to > extent) {
            // With the bands above and an extent of 6, the band from 5 to 7 is the last one drawn
            // and the background runs from 7 on. At full extent no band passes it and the ramp
            // fills the bar.
            const CRect rest = vertical ? CRect(0, to, client.right, client.bottom) : CRect(to, 0, client.right, client.bottom);
            CBrush bk(m_clrBkGround.load());
            mem->FillRect(&rest, &bk);
            break;
        }
    }
}
