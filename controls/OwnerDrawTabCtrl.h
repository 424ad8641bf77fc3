#pragma once
// A tab control that can take over the painting of its tabs (mode 1: the
// control paints, the tabs are owner-drawn; mode 2: border and tabs are
// painted here through DrawMainBorder, DrawItem and DrawItemBorder; mode 0:
// the control's own painting), fills the area around the tab row with its
// erase colour, and shows the hand over the tabs that can be chosen.
#include "platform/ui/TabCtrl.h"

class COwnerDrawTabCtrl : public CTabCtrl {
public:
    explicit COwnerDrawTabCtrl(int paintMode);

    BOOL SetDrawMode(int mode);
    int GetDrawMode() const { return m_nPaintMode; }
    void SetBackColor(COLORREF clr);
    // The erase colour; -1 stands for the button face.
    COLORREF GetBackColor() const { return m_clrBack; }
    COLORREF EraseColour() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void DrawMainBorder(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual COLORREF GetTabColor(BOOL bSelected);
    virtual COLORREF GetTabTextColor(BOOL bSelected);

    void PreSubclassWindow() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    COLORREF m_clrBack = static_cast<COLORREF>(-1);
    int m_nPaintMode = 0;
    HCURSOR m_hHandCursor = nullptr;
    BOOL m_bOverChoosable = FALSE;
};
