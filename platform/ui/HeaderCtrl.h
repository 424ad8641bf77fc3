#pragma once
// The column header over a report list (its child with id 0). Items lie side
// by side from the left, each as wide as its width, shifted left by the
// owner's horizontal scroll. HDM_LAYOUT takes the rectangle the header is to
// sit in: the header's height is its font's text height plus 4, its window
// position goes to the layout's WINDOWPOS and the rectangle's top moves down
// below it. A press within 4 pixels left of an item's right edge starts a
// divider drag once the parent has been asked with HDN_BEGINTRACK (wide
// form; a non-zero answer refuses it); moves change the width (never below
// 0) with HDN_ITEMCHANGED, the release ends it with HDN_ENDTRACK. With
// HDS_BUTTONS a press elsewhere on an item and its release over the same
// item tell the parent HDN_ITEMCLICK. The
// header paints its own items: the button face, the texts inset 6 pixels
// and aligned by their formats, a shadow line at each item's right edge.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/Wnd.h"

inline const LPCTSTR WC_HEADER = "SysHeader32";
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HOTTRACK = 0x0004;

constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;

constexpr UINT HDN_FIRST = static_cast<UINT>(-300);
constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
constexpr UINT HDN_ITEMCLICKW = HDN_FIRST - 22;
constexpr UINT HDN_ITEMCHANGEDW = HDN_FIRST - 21;
constexpr UINT HDN_BEGINTRACKW = HDN_FIRST - 26;
constexpr UINT HDN_ENDTRACKW = HDN_FIRST - 27;

struct HDITEM {
    UINT mask;
    int cxy;
    LPTSTR pszText;  // UTF-8; GetItem copies at most cchTextMax - 1 bytes
    int cchTextMax;
    int fmt;
    LPARAM lParam;
};
using LPHDITEM = HDITEM*;

struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
using LPHDLAYOUT = HDLAYOUT*;

struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};
using LPNMHEADER = NMHEADER*;

class CHeaderCtrl : public CWnd {
public:
    static constexpr int kDividerGrip = 4;
    static constexpr int kTextInset = 6;

    CHeaderCtrl() = default;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // At most the count (appends); -1 for a negative index or no item.
    int InsertItem(int nPos, const HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, const HDITEM* pHeaderItem);
    // The item's rectangle in client coordinates (the scroll applied).
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    // The sum of the widths.
    int GetTotalWidth() const;
    // The owner's horizontal scroll (pixels): items move left by it.
    void SetScrollOffset(int x);
    int GetScrollOffset() const { return m_scroll; }
    // The divider being dragged (-1 none).
    int GetTrackedItem() const { return m_tracking; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // HDM_LAYOUT's own step.
    BOOL Layout(HDLAYOUT* pLayout);
    // The font the texts are drawn in (the window's, else the GUI font).
    CFont* TextFont() const;

private:
    struct SItem {
        CString text;
        int width = 0;
        int fmt = HDF_LEFT;
        LPARAM data = 0;
    };
    // The item whose divider lies at the point, or -1.
    int DividerAt(CPoint point) const;
    // The item under the point, or -1.
    int ItemAt(CPoint point) const;
    LRESULT Notify(UINT code, int item);

    std::vector<SItem> m_items;
    int m_scroll = 0;
    int m_tracking = -1;
    int m_trackStartX = 0;
    int m_trackStartWidth = 0;
    int m_pressed = -1;  // the item pressed as a button
};
