/*
 * Steps the code of a CNumEdit buddy from a spin button and tells the parent window about it. A
 * step is worked out from m_nPos, the spin's own copy of the code, held to the range and written
 * to the field. While the left button is down the steps only mark m_bChanged, and the press timer
 * and the end of the press send the notice; otherwise each step notifies at once. The parent may
 * destroy the window while handling a notice, so the handlers keep the HWND in a local and test it
 * before going on.
 */
#include "controls/NumSpin.h"

#include <cstdint>

#include "controls/NumEdit.h"
#include "controls/RefreshScope.h"
#include "model/Conversions.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"

namespace {

// Takes a wide value so that a start plus a delta can be formed without overflow before it is
// held.
int Clamp(long long v, int lo, int hi)
{
    if (v > hi)
        v = hi;
    if (v < lo)
        v = lo;
    return static_cast<int>(v);
}

bool IsFrequencyMode(int mode)
{
    return mode == 4 || mode == 8 || mode == 9;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNumSpin, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CNumSpin::OnDeltaPos)
END_MESSAGE_MAP()

CNumEdit* CNumSpin::Buddy() const
{
    // The cast gives null for no buddy or one of another class, so callers have to test the
    // result.
    return dynamic_cast<CNumEdit*>(CSpinButtonCtrl::GetBuddy());
}

CWnd* CNumSpin::SetBuddy(CWnd* pWndBuddy)
{
    return CSpinButtonCtrl::SetBuddy(pWndBuddy);
}

CWnd* CNumSpin::GetBuddy() const
{
    return CSpinButtonCtrl::GetBuddy();
}

void CNumSpin::GetRange32(int& lower, int& upper) const
{
    CSpinButtonCtrl::GetRange32(lower, upper);
}

// The buddy has to be set first: without one nothing is stored. The step mode is copied from the
// buddy's kind here, so a field given another kind needs its range set again.
void CNumSpin::SetRange32(int minimum, int maximum)
{
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return;
    m_nMin = minimum;
    m_nMax = maximum;
    buddy->SetRange(minimum, maximum);
    m_nStepMode = buddy->GetKind();
    CSpinButtonCtrl::SetRange32(minimum, maximum);
}

int CNumSpin::GetBuddyKind() const
{
    CNumEdit* buddy = Buddy();
    return buddy ? buddy->GetKind() : 0;
}

int CNumSpin::GetPos()
{
    // Takes the code from the field, so m_nPos catches up with changes made there; without a buddy
    // the last known code is returned.
    if (CNumEdit* buddy = Buddy())
        m_nPos = buddy->GetValue();
    return m_nPos;
}

int CNumSpin::SetPos(int code)
{
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return m_nPos;
    const int old = m_nPos;
    if (code < m_nMin || code > m_nMax) {
        // During a refresh the code is held to the range with a trace only, so that no box
        // interrupts it.
        if (CRefreshScope::Active()) {
            TRACE("spin %d: code %d outside %d..%d, held to the range\n", GetDlgCtrlID(), code, m_nMin, m_nMax);
        } else {
            // The box runs its own message loop, in which this window can be destroyed; the handle
            // is copied because members can't be read after that.
            const HWND self = m_hWnd;
            CString text(IsChineseUi() ? "设定Pos错误!" : "Set Pos Error!");
            if (m_rules.outOfRangeKeeps) {
                CString id;
                id.Format("%dID:", buddy->GetDlgCtrlID());
                text = id + text;
            }
            AfxMessageBox(text, MB_OK);
            // Under outOfRangeKeeps the old code stays; otherwise the code is held to the range
            // after the message.
            if (!IsWindow(self) || m_rules.outOfRangeKeeps)
                return old;
        }
        code = Clamp(code, m_nMin, m_nMax);
    }
    m_nPos = code;
    buddy->SetValue(code);
    return old;
}

BOOL CNumSpin::IsBuddyEdited()
{
    CNumEdit* buddy = Buddy();
    return buddy ? buddy->IsTextEdited() : FALSE;
}

void CNumSpin::Notify()
{
    CWnd* parent = IsTopLevel() ? nullptr : GetParent();
    if (!parent)
        return;
    // Only the low 16 bits of the handle are sent, so the receiver can't use lParam as a window
    // handle.
    const auto low = static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(m_hWnd) & 0xFFFF);
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), low);
}

int CNumSpin::DelayStep(int start, int delta) const
{
    CNumEdit* buddy = Buddy();
    switch (buddy ? buddy->GetKind() : 0) {
    case 1:
        return StepDelayByCentimetre(start, delta);
    case 2:
        return StepDelayByInch(start, delta);
    default:
        // For other kinds the caller has already stepped m_nPos, so it is returned unchanged.
        return m_nPos;
    }
}

// A step made outside a press: the field shows it and the page hears of it;
// a delay step goes by whole units of the field's kind and is posted too.
void CNumSpin::ShowStep(int start, int delta)
{
    // Both callers have checked the buddy, so it is used here without a test.
    CNumEdit* buddy = Buddy();
    const HWND self = m_hWnd;
    if (m_nStepMode == 2 && m_rules.delayUnitSteps) {
        m_nPos = DelayStep(start, delta);
        buddy->SetValue(m_nPos);
        Notify();
        // Notify may have destroyed the window. The delay message is posted, so the parent handles
        // it after the current message is done.
        if (IsWindow(self) && !IsTopLevel() && GetParent())
            GetParent()->PostMessage(WM_NUMSPIN_DELAY, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(delta));
        return;
    }
    buddy->SetValue(m_nPos);
    Notify();
}

void CNumSpin::StepFrequency()
{
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return;
    // The field still shows the code from before the step, and comparing it with m_nPos gives the
    // direction. This has to run before the field gets the new code, or the two are equal and
    // nothing moves to the frequency table.
    const int shown = buddy->GetValue();
    if (m_nPos == shown)
        return;
    int i = FindFreqIndex(m_nPos);
    if (m_nPos > shown) {
        i = i + 1 < kFreqPoints ? i + 1 : kFreqPoints - 1;
        int code = static_cast<int>(g_freqTable[i]);
        if (code > m_nMax)
            code = m_nMax;
        SetPos(code);
    } else {
        // Never before the grid: at its first two points the step stays.
        i = i >= 2 ? i - 1 : i;
        int code = static_cast<int>(g_freqTable[i]);
        if (code < m_nMin)
            code = m_nMin;
        SetPos(code);
    }
}

void CNumSpin::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CNumEdit* buddy = Buddy();
    if (!buddy || !buddy->IsEditable())
        return;
    const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    // An edited text is read first, so the step starts from what the user typed.
    const int start = buddy->IsTextEdited() ? GetPos() : m_nPos;
    long long next = start;
    // Ratio codes go by 1 up to 10 and by 5 above, whatever the size of delta: upward 10, 11, 16,
    // and downward 16, 11, 6, 5.
    if (m_nStepMode == 40) {
        if (delta > 0)
            next = start > 10 ? start + 5LL : start + 1LL;
        else if (delta < 0)
            next = (start >= 1 && start <= 10) ? start - 1LL : start - 5LL;
    } else {
        next = static_cast<long long>(start) + delta;
    }
    const int clamped = Clamp(next, m_nMin, m_nMax);
    if (clamped != m_nPos) {
        m_nPos = clamped;
        m_bChanged = TRUE;
    }
    if (m_bPressed) {
        // The field shows every step; the press timer and the release tell the page.
        if (IsFrequencyMode(m_nStepMode))
            StepFrequency();
        buddy->SetValue(m_nPos);
        return;
    }
    if (IsFrequencyMode(m_nStepMode))
        StepFrequency();
    ShowStep(start, delta);
}

// Plain steps of delta, without the ratio or frequency rules of OnDeltaPos, starting from the
// field's current code.
void CNumSpin::StepBy(int delta)
{
    CNumEdit* buddy = Buddy();
    if (!buddy)
        return;
    const int start = GetPos();
    const int clamped = Clamp(static_cast<long long>(start) + delta, m_nMin, m_nMax);
    if (clamped != m_nPos) {
        m_nPos = clamped;
        m_bChanged = TRUE;
    }
    if (m_bPressed)
        return;
    ShowStep(start, delta);
}

void CNumSpin::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The timer and the flag are set before the base class runs, so a step it makes while handling
    // the press already counts as pressed.
    SetTimer(kPressTimer, m_nRepeat);
    m_bPressed = TRUE;
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
}

void CNumSpin::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kPressTimer && m_bChanged && !IsTopLevel() && GetParent()) {
        // Cleared before the notice, so a step made while the parent handles it is reported at the
        // next tick. Several steps between two ticks give one notice.
        m_bChanged = FALSE;
        const HWND self = m_hWnd;
        Notify();
        if (!IsWindow(self))
            return;
    }
    CSpinButtonCtrl::OnTimer(nIDEvent);
}

// The end of a press, by release or by the loss of the capture (a box
// opening, the window hidden or disabled): later steps notify at once again.
void CNumSpin::EndPress()
{
    // Release and loss of capture both end here, and one can follow the other; the second finds
    // the flag cleared and sends nothing.
    if (!m_bPressed)
        return;
    m_bPressed = FALSE;
    KillTimer(kPressTimer);
    if (m_bChanged) {
        m_bChanged = FALSE;
        // Nothing may touch a member after this call, since the window can be gone; the callers
        // test their copied handle.
        Notify();
    }
}

void CNumSpin::OnLButtonUp(UINT nFlags, CPoint point)
{
    const HWND self = m_hWnd;
    EndPress();
    if (IsWindow(self))
        CSpinButtonCtrl::OnLButtonUp(nFlags, point);
}

void CNumSpin::OnCaptureChanged(CWnd* pWnd)
{
    const HWND self = m_hWnd;
    EndPress();
    if (IsWindow(self))
        CSpinButtonCtrl::OnCaptureChanged(pWnd);
}
