#pragma once
// A progress bar whose done part is a colour ramp from red to blue, one band
// per colour step, the rest in a background colour; optionally the
// percentage as text over it. The link's worker moves it: position and
// bounds are atomic, and SetPos posts the set-position message to the bar,
// which repaints on its own thread.
#include <atomic>

#include "link/ProgressBar.h"
#include "platform/ui/ProgressCtrl.h"

class CGradientProgressCtrl : public CProgressCtrl, public IProgressBar {
public:
    // The colour behind the bar: the system's button face unless given.
    CGradientProgressCtrl();
    explicit CGradientProgressCtrl(COLORREF background);

    // Bounds stored, position back to the lower one; no repaint. Like
    // SetPos, any thread may call it: the window hears of it on its own.
    void SetRange(int nLower, int nUpper) override;
    // At most the upper bound (no lower limit); posted to the window, so any
    // thread may call it. The previous position.
    int SetPos(int nPos) override;
    int GetPos() const override { return m_nPos.load(); }
    void GetRange(int& lower, int& upper) const override;
    int GetRangeUpper() const { return m_nUpper.load(); }
    // The colour behind the bar; no repaint.
    COLORREF SetBkColor(COLORREF clrNew);
    void SetBackgroundColour(COLORREF clrNew) { SetBkColor(clrNew); }
    // The percentage as "%3.0f %%", black, centred.
    void EnablePercentText(BOOL bOn = TRUE);
    // The text the bar shows for its position now (shown only while on and
    // the bar is not empty).
    CString GetPercentText() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void DrawRamp(CDC* pDC, const CRect& client, int extent, bool vertical);

    std::atomic<int> m_nLower{0};
    std::atomic<int> m_nUpper{100};
    std::atomic<int> m_nPos{0};
    COLORREF m_clrStart = RGB(255, 0, 0);
    COLORREF m_clrEnd = RGB(0, 0, 255);
    std::atomic<COLORREF> m_clrBkGround;
    std::atomic<bool> m_bPercentText{false};
    // The bar's handle for other threads: set once the window exists,
    // cleared as it is destroyed. A worker never reads m_hWnd, which the
    // window's own thread changes.
    std::atomic<HWND> m_hPostTarget{nullptr};
};
