/*
 * Keeps a range, a position, a step and two colours for a bar and paints them on request. The
 * setters and getters mostly pack their arguments into PBM_ messages, and WindowProc does the
 * work, so a raw message and a method call give the same result. Changes to range, position or
 * colour only store the value and invalidate; OnPaint later draws from the stored fields. Painting
 * relies on the position lying within the range, which WindowProc keeps true by clamping after
 * each change.
 */
#include "platform/ui/ProgressCtrl.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // Both ends share one LPARAM, 16 bits each. The bits of a negative end survive: -5 travels as
    // 0xFFFB, and the cast to SHORT in WindowProc makes it -5 again.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE r{0, 0};
    ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0));
}

int CProgressCtrl::SetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}

int CProgressCtrl::OffsetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}

int CProgressCtrl::SetStep(int nStep)
{
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0));
}

COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clrBar)));
}

COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clrNew)));
}

COLORREF CProgressCtrl::GetBkColor() const
{
    // Read straight from the field, without a message. CLR_DEFAULT is resolved at each call, so
    // the answer follows the system colour.
    return m_bk == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_bk;
}

int CProgressCtrl::Clamp(int pos) const
{
    // The range may run backwards (100 to 0), but std::clamp needs its lower bound first, so the
    // ends are sorted.
    const int lo = std::min(m_lower, m_upper);
    const int hi = std::max(m_lower, m_upper);
    return std::clamp(pos, lo, hi);
}

LRESULT CProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int old = m_pos;
    // Stores the clamped position and returns the one from before the message. At 100 in 0..100, a
    // delta of 10 clamps back to 100, so nothing is repainted.
    auto moved = [&](int now) {
        m_pos = Clamp(now);
        if (m_pos != old)
            Invalidate(FALSE);
        return static_cast<LRESULT>(old);
    };
    switch (message) {
    case PBM_SETRANGE: {
        const LRESULT prev = MAKELPARAM(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
        m_lower = static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam)));
        m_upper = static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam)));
        m_pos = Clamp(m_pos);
        Invalidate(FALSE);
        return prev;
    }
    case PBM_SETRANGE32: {
        // The returned old range holds only the low 16 bits of each end; PBM_GETRANGE gives the
        // full values.
        const LRESULT prev = MAKELPARAM(static_cast<WORD>(m_lower), static_cast<WORD>(m_upper));
        m_lower = static_cast<int>(wParam);
        m_upper = static_cast<int>(lParam);
        m_pos = Clamp(m_pos);
        Invalidate(FALSE);
        return prev;
    }
    case PBM_GETRANGE:
        // The structure is optional: with a null lParam the caller still gets one end as the
        // result, the lower for a nonzero wParam.
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
            r->iLow = m_lower;
            r->iHigh = m_upper;
        }
        return wParam ? m_lower : m_upper;
    case PBM_GETPOS:
        return m_pos;
    case PBM_SETPOS:
        return moved(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return moved(m_pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        const int prev = m_step;
        m_step = static_cast<int>(wParam);
        return prev;
    }
    case PBM_STEPIT: {
        // Past the end it starts again from the beginning.
        int now = m_pos + m_step;
        // In 0..100, 95 plus 10 gives 105 and wraps to 5; 5 minus 10 wraps to 95. Landing exactly
        // on 100 stays there. A step longer than the range can still overshoot after the wrap, and
        // moved() then clamps it.
        const int lo = std::min(m_lower, m_upper);
        const int hi = std::max(m_lower, m_upper);
        if (now > hi)
            now = lo + (now - hi);
        else if (now < lo)
            now = hi - (lo - now);
        return moved(now);
    }
    case PBM_SETBARCOLOR: {
        const COLORREF prev = m_bar;
        m_bar = static_cast<COLORREF>(lParam);
        Invalidate(FALSE);
        return static_cast<LRESULT>(prev);
    }
    case PBM_SETBKCOLOR: {
        const COLORREF prev = m_bk;
        m_bk = static_cast<COLORREF>(lParam);
        Invalidate(FALSE);
        return static_cast<LRESULT>(prev);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CProgressCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint fills everything
}

void CProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_bk == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_bk);
    // Negative for a backwards range, where the fraction still works out: 75 in 100..0 gives -25 /
    // -100, a quarter. Zero must leave before the division.
    const int span = m_upper - m_lower;
    if (span == 0 || rc.IsRectEmpty())
        return;
    const COLORREF bar = m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar;
    const bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
    const int length = vertical ? rc.Height() : rc.Width();
    const int filled = MulDiv(m_pos - m_lower, length, span);
    if (filled <= 0)
        return;
    if (GetStyle() & PBS_SMOOTH) {
        if (vertical)
            dc.FillSolidRect(rc.left, rc.bottom - filled, rc.Width(), filled, bar);
        else
            dc.FillSolidRect(rc.left, rc.top, filled, rc.Height(), bar);
        return;
    }
    // Blocks two thirds as wide as the bar is high, two pixels apart.
    const int thickness = vertical ? rc.Width() : rc.Height();
    const int block = std::max(2, thickness * 2 / 3);
    // A block begins wherever its start lies below filled and is cut only at the bar's end. With
    // thickness 18 and filled 30, blocks of 12 start at 0, 14 and 28, so the last reaches 40.
    for (int at = 0; at < filled; at += block + 2) {
        const int size = std::min(block, length - at);
        if (vertical)
            dc.FillSolidRect(rc.left, rc.bottom - at - size, rc.Width(), size, bar);
        else
            dc.FillSolidRect(rc.left + at, rc.top, size, rc.Height(), bar);
    }
}

void CProgressCtrl::TakeClassData(CWnd& previous)
{
    // The base class takes its share first. If the previous object is no progress bar, this one
    // keeps its own values.
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CProgressCtrl*>(&previous);
    if (!p)
        return;
    m_lower = p->m_lower;
    m_upper = p->m_upper;
    m_pos = p->m_pos;
    m_step = p->m_step;
    m_bar = p->m_bar;
    m_bk = p->m_bk;
}
