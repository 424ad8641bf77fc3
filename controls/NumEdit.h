#pragma once
// The numeric entry field of the processing pages: a one-line edit holding
// one integer code within a range, shown as text in one of the value kinds
// (NumKinds.h). Typed text is committed back to a code when the field loses
// the focus, and the parent hears of it by WM_COMMAND (id, low 16 bits of
// the handle). Outside the focus the text lies directly on the parent's
// background (white, grey when not editable); with the focus it is black on
// light blue. Every change of text or look repaints the parent under the
// field first. A window text set by the program (WM_SETTEXT) is no news to
// the parent: no EN_UPDATE or EN_CHANGE, the user's edits reach it by the
// commit above; and a field nobody sees keeps such a text as it is when it
// already holds it.
#include "controls/NumKinds.h"
#include "controls/SpinBtn.h"
#include "platform/gdi/Brush.h"
#include "platform/ui/Edit.h"

class CBitmapSlider;
class CNumSpin;

// Posted to the parent for each key that reaches the field without Ctrl or
// Shift (field id, virtual-key code); the pages move their focus with it.
constexpr UINT WM_NUMEDIT_KEY = 1724;

class CNumEdit : public CEdit {
public:
    CNumEdit();

    void SetValue(int code);
    // Stores the range and moves the value to the minimum; the text stays.
    void SetRange(int minimum, int maximum);
    void SetStep(double step) { m_field.step = step; }
    void SetOffset(double offset) { m_field.offset = offset; }
    void SetKind(int kind, const CString& unit);
    int GetKind() const { return m_field.kind; }
    BOOL IsTextEdited() const { return m_bTextEdited; }
    void SetTextEdited(BOOL bEdited) { m_bTextEdited = bEdited ? TRUE : FALSE; }
    // The code; a text typed since it was last read is read first, silently.
    int GetValue();
    void SetHighlight(BOOL bHighlight);
    // After a language switch: the unit words and "OFF" texts follow it.
    void RefreshOffText();
    void SetBuddySlider(CBitmapSlider* pSlider) { m_pBuddySlider = pSlider; }
    // FALSE: the field takes the default colours.
    void EnableColors(BOOL bEnable) { m_bOwnColours = bEnable ? TRUE : FALSE; }
    // Which rule table reads the field (kNumTable...); re-shows the value.
    void SetRuleTable(int table);
    CBitmapSlider* GetBuddySlider() const { return m_pBuddySlider; }

    // Delay fields: the bitmap spin button over the field, hidden until the
    // field is read-only; its steps go to spin.
    void CreateSpin(UINT nID);
    void SetSpinTarget(UINT nSpinID, CNumSpin* pSpin);
    CSpinBtn& GetSpinButton() { return m_spinBtn; }
    BOOL HasSpinButton() const { return m_bSpinPresent; }

    // What the kind's texts are made from (a copy may be shown any code).
    const SNumField& GetField() const { return m_field; }
    int GetMinimum() const { return m_field.minimum; }
    int GetMaximum() const { return m_field.maximum; }
    BOOL IsHighlighted() const { return m_bHighlighted; }
    BOOL IsEditable() const { return m_bEditable; }

    // Shows the value in the kind's format; TRUE.
    virtual BOOL UpdateText();
    // Acts on SW_HIDE and SW_SHOW only, remembering the request.
    virtual BOOL ShowWindow(int nCmdShow);
    // Never disables: a field that is not editable is read-only, grey, and
    // still takes the focus and the clicks.
    virtual BOOL EnableWindow(BOOL bEnable = TRUE);
    virtual BOOL SetReadOnly(BOOL bReadOnly = TRUE);

    // x rounded half up at the n-th decimal, the delay texts' rounding.
    static double Round(double x, int n) { return NumRound(x, n); }

    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnUpdate();
    void OnSetFocusReflect();
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // Repaints the parent under the field (the field has no background).
    void InvalidateUnder();
    void SendCommit();
    void Commit();
    bool IsReadOnlyStyle() const { return (GetStyle() & ES_READONLY) != 0; }

private:
    CBitmapSlider* m_pBuddySlider = nullptr;
    CSpinBtn m_spinBtn;
    BOOL m_bSpinPresent = FALSE;
    SNumField m_field;
    BOOL m_bTextEdited = FALSE;
    CBrush m_brushHighlight;
    COLORREF m_clrHighlight = RGB(0x89, 0xAC, 0xD1);
    BOOL m_bHighlighted = FALSE;
    BOOL m_bShown = TRUE;
    BOOL m_bEditable = TRUE;
    BOOL m_bOwnColours = TRUE;
};
