#pragma once
// The list box in the form the skinned controls use: owner-drawn rows of a
// fixed height that keep their strings, a vertical scroll bar when the rows
// do not fit, and single selection. Rows are drawn by WM_DRAWITEM to the
// parent (reflected back to DrawItem), the background by the brush the
// parent (or the reflected WM_CTLCOLOR) gives. With LBS_NOTIFY a click
// reports LBN_SELCHANGE when the button is released (also on the row
// already selected), and so do the arrow keys; SetCurSel never reports.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CListBox : public CWnd {
public:
    CListBox() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    int AddString(LPCTSTR lpszItem);
    // -1 appends. LB_ERR past the end.
    int InsertString(int nIndex, LPCTSTR lpszItem);
    // The remaining count, or LB_ERR for an index outside the list.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);

    int GetCurSel() const { return m_sel; }
    // -1 clears the selection; another index outside the list changes
    // nothing and returns LB_ERR. The row is scrolled into view.
    int SetCurSel(int nSelect);
    int GetTopIndex() const { return m_top; }
    int SetTopIndex(int nIndex);
    int GetItemHeight(int nIndex = 0) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    // The row's rectangle in client coordinates (also for rows scrolled out).
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // The row at a client point, or -1.
    int ItemFromPoint(CPoint point) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    UINT OnGetDlgCode() override;

private:
    struct SItem {
        CString text;
        DWORD_PTR data = 0;
    };
    int VisibleRows() const;
    void UpdateScroll();
    void EnsureVisible(int index);
    void Notify(UINT code);
    void SelectFromPoint(CPoint point);

    std::vector<SItem> m_items;
    int m_sel = -1;
    int m_top = 0;
    int m_itemHeight = 16;
    bool m_tracking = false;
    bool m_doubleClick = false;
};
