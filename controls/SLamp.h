#pragma once
// A row of twelve lamps, the output level meter: nine green, then yellow,
// orange and red, lit from the level flag word the processor reports. The
// row is drawn only when a lamp changed (or after Clear), through a context
// of its own, so it can be set at any time.
#include "platform/ui/Static.h"

class CSLamp : public CStatic {
public:
    static constexpr int kLamps = 12;
    static constexpr int kGreens = 9;

    // Its background and unlit colours in the form installed (ControlForms).
    CSLamp();

    // Records the client area and the lamp cells; called once the window
    // exists, before the row is shown.
    void CalcLayout();
    // Bits 0x10/0x20/0x40 light red/orange/yellow; the low four bits n light
    // greens 0..n-1 for n up to 9 and keep them for 10..15; higher bits are
    // ignored. Draws when a lamp changed or a redraw is due.
    void SetLevel(int flags);
    // Every lamp off, drawn at once; the next SetLevel draws again.
    void Clear();
    void Draw();

    BOOL IsLit(int lamp) const { return lamp >= 0 && lamp < kLamps && m_bLit[lamp]; }
    int GetLampWidth() const { return m_nLampWidth; }

    // Counted by tests to see that unchanged levels are not drawn.
    virtual void OnDrawn() {}

    void OnPaint() override;

private:
    COLORREF m_clrBackground;
    COLORREF m_clrUnlit;
    CRect m_rcClient;
    CRect m_rcLamp;
    int m_nLampWidth = 0;
    int m_nLampHeight = 0;
    bool m_bLit[kLamps];
    bool m_bShown[kLamps];
    bool m_bRedraw = true;
};
