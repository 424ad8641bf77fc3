#pragma once
// A caption drawn over its parent's background in its own Arial height,
// colour and alignment, with an optional filled background. Every change
// of text, colour or size repaints the parent under it first, or the old
// text would show through.
#include "platform/ui/Static.h"

class CFontStatic : public CStatic {
public:
    CFontStatic() = default;

    void SetText(const CString& text);
    void SetTextColor(COLORREF clr);
    void SetBackColor(COLORREF clr);
    void SetFontSize(int height);
    void SetAlignLeft(int on);
    // The face is always Arial. Flags and the repaint apply only when the
    // colour changes.
    void SetFontStyle(const CString& face, int height, COLORREF clr, int flags);
    // 0x20 centre, else 0x80 right, else 0x40 left; other bits change nothing.
    void SetStyleFlags(int flags);

    COLORREF GetTextColor() const { return m_clrText; }
    int GetFontHeight() const { return m_nFontHeight; }

    void PreSubclassWindow() override;
    void OnPaint() override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void RepaintParentArea();

    int m_bCentre = 1;
    int m_bLeft = 0;
    int m_bRight = 0;
    bool m_bFilled = false;
    COLORREF m_clrText = RGB(0, 0, 0);
    COLORREF m_clrBack = RGB(0, 0, 0);
    int m_nFontHeight = 14;
    bool m_bFontFailureTraced = false;
};
