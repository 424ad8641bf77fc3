#pragma once
// A caption in the dialog's own font drawn over its parent, laid out by the
// static's styles; any window text set on it repaints the parent under it.
#include "platform/ui/Static.h"

class CTransparentStatic : public CStatic {
public:
    CTransparentStatic() = default;
    // keepsText false: no text is remembered, so every SetText sets the
    // window text (and repaints the parent under it).
    explicit CTransparentStatic(bool keepsText) : m_bKeepsText(keepsText) {}

    // Skips a text equal to the one last set (no repaint then).
    virtual void SetText(const CString& text);
    void SetTextColor(COLORREF clr);
    COLORREF GetTextColor() const { return m_clrText; }
    // Mode not 0: the character at index (counted in characters) is drawn
    // in the second font and the text starts at the top-left corner, the
    // styles' alignment aside (controls/SecondFontChar.h). Nothing is
    // repainted by the call.
    void SetSpecialChar(int mode, int index)
    {
        m_nSpecialMode = mode;
        m_nSpecialIndex = index;
    }

    // The text drawing flags for a static's styles.
    static UINT DrawFlagsFromStyle(DWORD style);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bKeepsText = true;
    COLORREF m_clrText = RGB(0, 0, 0);
    CString m_strText;
    int m_nSpecialMode = 0;
    int m_nSpecialIndex = 0;
};
