#pragma once
// A radio or check button drawn by the system, its caption in its own
// colour over the parent's background (no fill of its own).
#include "platform/ui/Button.h"

class CButtonRadio : public CButton {
public:
    CButtonRadio() = default;

    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    COLORREF GetTextColor() const { return m_clrText; }

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_clrText = RGB(0, 0, 0);
};
