#pragma once
// A web address as a static text: black on light grey, red while the
// pointer is over it (it holds the capture meanwhile), and a click opens
// its text with the desktop's handler. The template gives it SS_NOTIFY.
#include "platform/ui/Static.h"

class CLinkStatic : public CStatic {
public:
    CLinkStatic();

    void LoadHandCursor();
    BOOL IsOver() const { return m_bOver; }
    // The DrawText flags its static styles ask for.
    static UINT TextFormatFor(DWORD style);

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    void OnKillFocus(CWnd* pNewWnd) override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();

    BOOL m_bOver = FALSE;
    COLORREF m_clrText = RGB(0, 0, 0);
    COLORREF m_clrHover = RGB(255, 0, 0);
    COLORREF m_clrFace = RGB(229, 229, 229);
    HCURSOR m_hHandCursor = nullptr;
};
