#pragma once
// The bitmap spin button a delay field carries over itself while it is
// read-only: it shows the field's text on one of four bitmaps (normal, left
// lit, active, right lit) and, while the field is in use, its left and right
// parts step the value down and up through the field's numeric spin: a
// double click steps once, a held button resting on a part steps every
// 100 ms. A press hands the focus back to the field, which commits and
// tells the page.
#include "platform/ui/Button.h"

class CNumSpin;

class CSpinBtn : public CButton {
public:
    // Its caption's place in the form installed (ControlForms).
    CSpinBtn();

    void SetBitmaps(UINT normal, UINT left, UINT active, UINT right);
    void SetTarget(UINT spinId, CNumSpin* pSpin);
    void SetHighlight(BOOL bOn);
    void Step();

    int GetLook() const { return m_nLook; }
    BOOL IsActive() const { return m_bActive; }
    CRect GetLeftPart() const { return m_rcLeft; }
    CRect GetMiddlePart() const { return m_rcMiddle; }
    CRect GetRightPart() const { return m_rcRight; }

    static constexpr UINT_PTR kRepeatTimer = 2;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseHover(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void SetLook(int look);
    void Track(DWORD hoverMs);
    // Sizes the window to a bitmap (no move, no change of z-order).
    void SizeTo(HBITMAP hBitmap);

    UINT m_nNormalBmp = 0;
    UINT m_nLeftBmp = 0;
    UINT m_nActiveBmp = 0;
    UINT m_nRightBmp = 0;
    COLORREF m_clrText = RGB(0xFF, 0xFF, 0xFF);
    int m_nCaptionRaise = 0;
    BOOL m_bActive = FALSE;
    BOOL m_bRepeatArmed = FALSE;
    UINT m_nRepeatMs = 100;
    CRect m_rcLeft;
    CRect m_rcMiddle;
    CRect m_rcRight;
    int m_nLook = 0;
    CNumSpin* m_pTarget = nullptr;
};
