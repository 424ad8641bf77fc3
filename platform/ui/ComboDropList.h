#pragma once
// The dropped list of a combo box: a topmost popup under the combo (above
// it when the work area has no room below), one row per string (one empty
// row when there is none), the highlighted row drawn selected. It shows as
// many rows as the combo's dropped height leaves room for and scrolls to
// keep the highlighted row in view. It takes no input itself and is never
// activated: the combo holds the capture and the keys while the list is
// down and asks it which entry a screen point falls on.
#include "platform/ui/Wnd.h"

class CComboBox;

class CComboDropList : public CWnd {
public:
    explicit CComboDropList(CComboBox* owner) : m_pCombo(owner) {}
    ~CComboDropList() override;

    // Shows the list beside the combo with its selection highlighted.
    BOOL Open();
    void Close();
    BOOL IsOpen() const { return m_hWnd && IsWindowVisible(); }
    // The entry under a screen point (-1 outside); the empty row of an
    // empty list counts too, so the caller tells an entry from it.
    int RowAt(CPoint screen) const;
    // Highlights an entry and scrolls it into view.
    void SetHotRow(int row);
    int GetHotRow() const { return m_hot; }
    int GetRowHeight() const { return m_rowHeight; }
    // The rows shown at once and the first of them.
    int GetShownRows() const { return m_shown; }
    int GetTopRow() const { return m_top; }
    // Whether it opened above the combo.
    BOOL IsAbove() const { return m_above; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    int Rows() const;

    CComboBox* m_pCombo;
    int m_hot = -1;
    int m_top = 0;
    int m_shown = 1;
    int m_rowHeight = 16;
    BOOL m_above = FALSE;
};
