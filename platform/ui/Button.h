#pragma once
// The button control: push button, check box, radio button, group box, or
// owner-drawn (then the parent's WM_DRAWITEM comes back to DrawItem by
// reflection). Clicks report BN_CLICKED to the parent; the automatic kinds
// toggle themselves first (an automatic radio button clears the others of
// its group). Space clicks it from the keyboard.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CButton : public CWnd {
public:
    CButton() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

    // BS_OWNERDRAW buttons draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnEnable(BOOL bEnable) override;

private:
    UINT Type() const { return GetStyle() & BS_TYPEMASK; }
    void Draw(CDC& dc, UINT action);
    void Redraw(UINT action);
    void Notify(UINT code);
    void Click();

    UINT m_state = 0;      // BST_* of check, pushed and focus
    bool m_tracking = false;
    HBITMAP m_hBitmap = nullptr;
};
