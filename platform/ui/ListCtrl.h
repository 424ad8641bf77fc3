#pragma once
// The list view in report form: rows of texts under columns, the columns
// kept by a header (the list's child with id 0) laid out over the top of the
// client. Rows start below the header, one row height apart; the row height
// is the font's text height plus 4, and with LVS_OWNERDRAWFIXED whatever the
// parent (reflected back to MeasureItem) makes of it when the list is
// created and again on WM_WINDOWPOSCHANGED. Owner-drawn rows are drawn by
// WM_DRAWITEM (ODT_LISTVIEW) to the parent, reflected to DrawItem; plain
// rows by the list: the text background (or the highlight for a selected
// row), texts inset 2 pixels in column 0 and 6 in the others, aligned by the
// column format. Grid lines (LVS_EX_GRIDLINES) follow the rows and columns
// over the whole client. One row at most is selected: a press selects the
// row under it (off rows clears the selection) and the release sends NM_CLICK
// with the row (-1 off rows) and column; every key-down goes to the parent
// as LVN_KEYDOWN first, then the arrows, Home, End and the page keys move
// the selection. The header's notifications go on to the parent.
// Plain rows are custom-drawn: each paint asks the parent (NM_CUSTOMDRAW,
// reflected to the list) at CDDS_PREPAINT; an answer with
// CDRF_NOTIFYITEMDRAW asks again for each row (CDDS_ITEMPREPAINT), and one
// with CDRF_NOTIFYSUBITEMDRAW there for each cell (CDDS_ITEMPREPAINT |
// CDDS_SUBITEM); the text and background colours set in the last notice
// paint the cell unless the cell is highlighted as selected.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CHeaderCtrl;

inline const LPCTSTR WC_LISTVIEW = "SysListView32";
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVHT_NOWHERE = 0x0001;
constexpr int LVHT_ONITEMLABEL = 0x0004;

struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    LPTSTR pszText;  // UTF-8; GetColumn copies at most cchTextMax - 1 bytes
    int cchTextMax;
    int iSubItem;
};
using LPLVCOLUMN = LVCOLUMN*;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// A key pressed in the list, told to the parent before the list moves its
// selection.
constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMLVKEYDOWN = NMLVKEYDOWN*;

constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;

struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
using LPNMLVCUSTOMDRAW = NMLVCUSTOMDRAW*;

class CListCtrl : public CWnd {
public:
    static constexpr int kLabelInset0 = 2;
    static constexpr int kLabelInset = 6;

    CListCtrl();

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    CHeaderCtrl* GetHeaderCtrl() const;
    DWORD GetExtendedStyle() const { return m_exStyle; }
    // Returns the previous styles.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    COLORREF GetBkColor() const { return m_bk; }
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetTextColor() const { return m_text; }
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextBkColor() const { return m_textBk; }
    BOOL SetTextBkColor(COLORREF cr);

    // Columns (the header's items). -1 when there is no header.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetColumnCount() const;

    // Rows. InsertItem appends past the end; -1 for a negative index.
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    // LVIS_SELECTED and LVIS_FOCUSED; one row at most holds each.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    // The next row after nItem (-1: from the first) with the flags' states.
    int GetNextItem(int nItem, int nFlags) const;
    int GetSelectionMark() const { return m_mark; }

    // Geometry, client coordinates: rows below the header, columns shifted
    // by the horizontal scroll. Rows scrolled out have rectangles too.
    int GetTopIndex() const { return m_top; }
    int GetCountPerPage() const;
    int GetRowHeight() const { return m_rowHeight; }
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    // The row at a client point (-1 none); the column through pSubItem.
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int SubItemAt(CPoint pt) const;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnWindowPosChanged(WINDOWPOS* lpwndpos) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // A report list made by a template and then taken over lays out its
    // header and rows again: the layout is this object's, not the window's.
    void PreSubclassWindow() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    UINT OnGetDlgCode() override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct SItem {
        std::vector<CString> texts;
        DWORD_PTR data = 0;
    };
    // The header's place and the rows' top; then the scroll bars.
    void LayoutHeader();
    void Measure();
    void UpdateScroll();
    void SetTop(int top);
    void SetScrollX(int x);
    void Select(int item);
    int FontHeight() const;
    // One custom-draw notice to the parent; its answer (0 without a parent).
    LRESULT CustomDraw(NMLVCUSTOMDRAW& cd);
    void DrawPlainRow(CDC* pDC, int item, BOOL selected, bool askRow);
    void DrawGridLines(CDC* pDC, const CRect& client);

    std::vector<SItem> m_items;
    DWORD m_exStyle = 0;
    COLORREF m_bk = 0;
    COLORREF m_text = 0;
    COLORREF m_textBk = 0;
    int m_rowHeight = 17;
    int m_headerBottom = 0;
    int m_top = 0;
    int m_scrollX = 0;
    int m_selected = -1;
    int m_focused = -1;
    int m_mark = -1;
    bool m_pressed = false;
    int m_pressedItem = -1;
};
