#pragma once
// The static control: text, rectangles, frames, etched lines, a bitmap or
// an icon (drawn over the background the parent gives).
// It asks its parent for colours (WM_CTLCOLORSTATIC, which the parent may
// pass back to the control through reflection); a null brush leaves the
// background as the parent painted it. Transparent to the mouse unless it
// has SS_NOTIFY, then it reports clicks.
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;

    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_hIcon; }

    // SS_OWNERDRAW: the reflected WM_DRAWITEM comes here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;

private:
    void Notify(UINT code);
    void DrawIcon(CDC& dc, const CRect& rc, HBRUSH background);
    HBITMAP m_hBitmap = nullptr;
    HICON m_hIcon = nullptr;
};
