#pragma once
// An "On"/"OFF" indicator: a filled box with a heavy centred word, one
// colour pair while on and another while off, under the hand cursor.
#include "platform/ui/Cursor.h"
#include "platform/ui/Static.h"

class CMuteStatic : public CStatic {
public:
    CMuteStatic();

    // Each setter repaints the box at once.
    void SetTextColors(COLORREF on, COLORREF off);
    void SetBackColors(COLORREF on, COLORREF off);
    void SetTexts(const CString& on, const CString& off);
    void SetState(int state);
    void SetTextFont(int height, int weight);
    int GetState() const { return m_nState; }
    // The words go back to "On" and "OFF" whatever the language; no repaint.
    void SetLanguage(int language);
    const CString& GetText(BOOL on) const { return on ? m_strOn : m_strOff; }
    int GetLanguage() const { return m_nLanguage; }

    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    void RedrawNow();

    COLORREF m_clrBackOn = RGB(100, 105, 109);
    COLORREF m_clrBackOff = RGB(200, 201, 205);
    COLORREF m_clrTextOn = RGB(255, 255, 255);
    COLORREF m_clrTextOff = RGB(255, 0, 0);
    CString m_strOn = "On";
    CString m_strOff = "OFF";
    int m_nState = 1;
    int m_nFontHeight = 16;
    int m_nFontWeight = 900;
    HCURSOR m_hHandCursor = nullptr;
    int m_nLanguage = 0;
    bool m_bFontFailureTraced = false;
};
