#pragma once
// The main view's field for the link to the processor: light text on a
// dark face, centred in the width less 19; it can blink the text red and
// back every 1001 ms (timer 1000) while no processor is connected.
#include "platform/ui/Button.h"

class CShow_Link : public CButton {
public:
    // Its face in the form installed (ControlForms).
    CShow_Link();

    static constexpr UINT_PTR kBlinkTimer = 1000;
    static constexpr UINT kBlinkMs = 1001;
    static constexpr int kRightInset = 19;

    void StartBlink();
    void StopBlink();
    void SetFont(CFont* pFont) { m_pFont = pFont; }
    void SetText(const CString& text) { SetWindowText(text); }

    int GetKind() const { return m_nKind; }
    BOOL IsBlinking() const { return m_bBlink; }
    BOOL GetPhase() const { return m_bPhase; }

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void Paint();

    int m_nKind = 0;
    LPDRAWITEMSTRUCT m_pDIS = nullptr;
    COLORREF m_clrText = RGB(250, 250, 250);
    COLORREF m_clrText2 = RGB(250, 250, 250);  // phase 0 of the blink
    COLORREF m_clrBlink = RGB(255, 0, 0);
    COLORREF m_clrFace;
    CFont* m_pFont = nullptr;
    BOOL m_bBlink = FALSE;
    BOOL m_bPhase = FALSE;
};
