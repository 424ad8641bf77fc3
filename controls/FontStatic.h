#pragma once
// A caption drawn over its parent's background in its own Arial height,
// colour and alignment, with an optional filled background. Every change
// of text, colour or size repaints the parent under it first, or the old
// text would show through.
#include "platform/ui/Static.h"

// What an editor's labels do differently; the defaults are the first
// editor's.
struct SFontStaticRules {
    // SetFontStyle stores the text and applies flags and repaint on every
    // call, not only when the colour changes.
    bool styleOnEveryCall = false;
    // SetText repaints the parent this much wider on the left and right.
    int textRepaintMargin = 0;
    // A font that cannot be made: the text is drawn in the context's font
    // (else the area stays empty).
    bool contextFontOnFailure = false;
    // The reflected colour message returns no brush, leaving the colours to
    // the parent.
    bool parentColours = false;
};

class CFontStatic : public CStatic {
public:
    CFontStatic() = default;
    explicit CFontStatic(const SFontStaticRules& rules) : m_rules(rules) {}

    void SetText(const CString& text);
    void SetTextColor(COLORREF clr);
    void SetBackColor(COLORREF clr);
    void SetFontSize(int height);
    void SetAlignLeft(int on);
    // Left wins over right when both are set.
    void SetAlignRight(BOOL on) { m_bRight = on ? 1 : 0; }
    // The face is always Arial. Flags and the repaint apply only when the
    // colour changes (unless the rules say every call).
    void SetFontStyle(const CString& face, int height, COLORREF clr, int flags);
    // 0x20 centre, else 0x80 right, else 0x40 left; other bits change nothing.
    void SetStyleFlags(int flags);
    // Mode not 0: the character at index (counted in characters) is drawn
    // in the second font and the text starts at the top-left corner
    // (controls/SecondFontChar.h). Nothing is repainted by the call.
    void SetSpecialChar(int mode, int index)
    {
        m_nSpecialMode = mode;
        m_nSpecialIndex = index;
    }

    COLORREF GetTextColor() const { return m_clrText; }
    int GetFontHeight() const { return m_nFontHeight; }
    const CString& GetStoredText() const { return m_strText; }

    void PreSubclassWindow() override;
    void OnPaint() override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void RepaintParentArea(int margin = 0);

    SFontStaticRules m_rules;
    CString m_strText = "Arial";
    int m_bCentre = 1;
    int m_bLeft = 0;
    int m_bRight = 0;
    bool m_bFilled = false;
    COLORREF m_clrText = RGB(0, 0, 0);
    COLORREF m_clrBack = RGB(0, 0, 0);
    int m_nFontHeight = 14;
    bool m_bFontFailureTraced = false;
    int m_nSpecialMode = 0;
    int m_nSpecialIndex = 0;
};
