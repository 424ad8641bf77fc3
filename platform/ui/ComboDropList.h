#pragma once
// The dropped list of a combo box: a topmost popup under the combo, one row
// per string (one empty row when there is none), the row under the pointer
// highlighted. It takes no input itself: the combo holds the capture while
// the list is down and asks it which row a screen point falls on.
#include "platform/ui/Wnd.h"

class CComboBox;

class CComboDropList : public CWnd {
public:
    explicit CComboDropList(CComboBox* owner) : m_pCombo(owner) {}
    ~CComboDropList() override;

    // Shows the list under the combo, rows tall enough for the combo's
    // font, at most as tall as its dropped height allows.
    BOOL Open();
    void Close();
    BOOL IsOpen() const { return m_hWnd && IsWindowVisible(); }
    // The row under a screen point (-1 outside); rows past the strings
    // count too, so the caller tells an entry from the empty row.
    int RowAt(CPoint screen) const;
    void SetHotRow(int row);
    int GetHotRow() const { return m_hot; }
    int GetRowHeight() const { return m_rowHeight; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

private:
    int Rows() const;

    CComboBox* m_pCombo;
    int m_hot = -1;
    int m_rowHeight = 16;
};
