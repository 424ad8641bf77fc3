#pragma once
// The spin paired with a numeric field (its buddy): it keeps a copy of the
// field's code and range, steps the code from its arrows, the arrow keys in
// the field or the field's bitmap spin button, and writes every result into
// the field. Plain steps, steps through the response-curve frequency grid
// (kinds 4, 8, 9), ratio steps (40) or whole centimetres or inches of a
// delay (mode 2). The page hears of a step by WM_COMMAND (id, low 16 bits
// of the handle); under a held arrow at most once per repeat period and
// once more at release; delay steps also post WM_NUMSPIN_DELAY (id, delta).
#include "platform/ui/SpinButtonCtrl.h"

class CNumEdit;

constexpr UINT WM_NUMSPIN_DELAY = 2124;

// What an editor's spins do differently; the defaults are line A's.
struct SSpinRules {
    // Delay fields in step mode 2 step by whole centimetres or inches and
    // post WM_NUMSPIN_DELAY.
    bool delayUnitSteps = true;
    // A code outside the range outside a refresh: line A brings it into the
    // range after its box; with this set the box names the field ("%dID:")
    // and nothing changes.
    bool outOfRangeKeeps = false;
};

class CNumSpin : public CSpinButtonCtrl {
public:
    explicit CNumSpin(const SSpinRules& rules = SSpinRules{}) : m_rules(rules) {}

    virtual CWnd* SetBuddy(CWnd* pWndBuddy);
    virtual CWnd* GetBuddy() const;
    virtual void GetRange32(int& lower, int& upper) const;
    // Sets the range here and in the field (its code goes to the minimum)
    // and takes the field's kind as the step mode.
    virtual void SetRange32(int minimum, int maximum);
    // The field's code (a typed text read first).
    virtual int GetPos();
    // A code outside the range is brought into it: with a box, or inside a
    // refresh of the model (CRefreshScope) with a trace line.
    virtual int SetPos(int code);
    virtual BOOL IsBuddyEdited();

    void SetBuddyKind(int mode) { m_nStepMode = mode; }
    int GetBuddyKind() const;
    int GetStepMode() const { return m_nStepMode; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsPressed() const { return m_bPressed; }
    // One step (-1, +1) from the bitmap spin button.
    void StepBy(int delta);
    void StepFrequency();

    static constexpr UINT_PTR kPressTimer = 550;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;

protected:
    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CNumEdit* Buddy() const;
    void Notify();
    // The position a step of delta from start gives in the delay mode.
    int DelayStep(int start, int delta) const;
    void EndPress();
    void ShowStep(int start, int delta);

    SSpinRules m_rules;
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    UINT m_nRepeat = 400;
    BOOL m_bPressed = FALSE;
    BOOL m_bChanged = FALSE;
    int m_nStepMode = 0;
    int m_nIndex = -1;
};
