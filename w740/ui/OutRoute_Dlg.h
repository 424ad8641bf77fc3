#pragma once
// One output's bar on this editor's output page: the speaker-role button
// with its menu and the on button on a background chosen by state
// (selected, linked, hovered, disabled). The bar itself selects its output;
// its on button asks the page to switch the output, which the page does.
// Role choices, copy and paste are the shared strip's. A 50-ms timer
// hovers the bar while the pointer is over it (the only hover a linked bar
// gets); it rests while neither the pointer nor the bar changes.
#include "pages/OutStripBase.h"

namespace w740 {

// Posted to the page (output, 0): the on button was clicked.
constexpr UINT WM_OUTBAR_ON = 0x4CA;

class COutRoute_Dlg : public COutStripBase {
public:
    enum { IDD = 110 };
    static constexpr UINT_PTR kHoverTimer = 5;
    static constexpr UINT kHoverTimerMs = 50;

    explicit COutRoute_Dlg(CWnd* pOwner = nullptr);
    ~COutRoute_Dlg() override;

    // Also starts the hover timer.
    void SetBackgroundBitmaps(UINT normal, UINT hover, UINT ignored, UINT selected) override;
    // The bar of the page's output: its buttons' looks, and the hover timer
    // stopped (selected) or running.
    void SetSelected(BOOL selected);
    // A bar of an output linked with the selected one: selected and linked
    // take the value, the role button the selected look; the on button and
    // the timer stay as they are.
    void SetLinkedState(BOOL linked);
    BOOL IsSelected() const { return m_nSelected; }
    BOOL IsHovered() const { return m_nHovered; }
    BOOL IsLinked() const { return m_nLinked; }
    // The background slot the bar paints now.
    int PaintedSlot() const;

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnEnable(BOOL bEnable) override;
    void OnWindowPosChanged(WINDOWPOS* lpwndpos) override;
    void OnMuteButton() override;

protected:
    BOOL CarriesSelection() const override { return m_nSelected; }
    BOOL TranslateStripKey(MSG* pMsg) override;

private:
    void SetHovered(BOOL hovered);
    void WakeHoverTimer();
    void SetRoleLook(BOOL selected);

    int m_nSelected = 0;
    int m_nHovered = 0;
    int m_nLinked = 0;
    // The hover timer rests until the pointer, the bar's place or its state
    // changes.
    bool m_hoverTimerQuiet = false;
};

}  // namespace w740
