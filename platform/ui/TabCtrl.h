#pragma once
// The classic one-row tab control. Geometry (fixed, at 96 dpi):
// - the row starts 2 pixels from the top and left; items lie side by side,
//   each as tall as the item height (default 20) and as wide as its label
//   plus 12 (plus the image and 3 when there is an image list), at least 40;
//   SetItemSize changes the height, and with TCS_FIXEDWIDTH the width, only
//   for positive values (other requests leave the size as it is);
// - the display area is the client area below the row less a 4-pixel frame
//   (top: row bottom + 4); its 2-pixel border starts 2 above it;
// - the selected tab is drawn 2 pixels larger to the left, right and top.
// A click on another tab sends TCN_SELCHANGING (a non-zero answer keeps the
// old tab) and then TCN_SELCHANGE. With TCS_OWNERDRAWFIXED each tab's inside
// is drawn through WM_DRAWITEM (ODT_TAB) to the parent, reflected back.
#include <vector>

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Wnd.h"

class CImageList;

inline const LPCTSTR WC_TABCONTROL = "SysTabControl32";
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPTSTR pszText;  // UTF-8; GetItem copies at most cchTextMax - 1 bytes, whole characters
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

class CTabCtrl : public CWnd {
public:
    CTabCtrl() = default;

    static constexpr int kRowTop = 2;
    static constexpr int kRowLeft = 2;
    static constexpr int kDefaultItemHeight = 20;
    static constexpr int kLabelPadding = 12;
    static constexpr int kMinItemWidth = 40;
    static constexpr int kFrame = 4;

    using CWnd::Create;  // the general form stays callable
    void TakeClassData(CWnd& previous) override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(int nItem, const TCITEM* pTabCtrlItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, const TCITEM* pTabCtrlItem);
    int GetCurSel() const { return m_cur; }
    int SetCurSel(int nItem);
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    void AdjustRect(BOOL bLarger, LPRECT lpRect) const;
    CSize SetItemSize(CSize size);
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImageList; }

    // TCS_OWNERDRAWFIXED tabs draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    // The default painting on a context (the border, the tabs' frames and
    // their insides).
    void PaintDefault(CDC& dc);

private:
    struct SItem {
        CString text;
        int image = -1;
        LPARAM param = 0;
    };
    int ItemWidth(int nItem) const;
    LRESULT Notify(UINT code);

    std::vector<SItem> m_items;
    int m_cur = -1;
    CSize m_itemSize{0, kDefaultItemHeight};
    CImageList* m_pImageList = nullptr;
};
