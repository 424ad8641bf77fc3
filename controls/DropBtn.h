#pragma once
// A plain drop-down button on the same popup as the selector: a framed
// rectangle filled by hover state, its text left-aligned with an ellipsis
// and a downward triangle as wide as "M" at the right. A choice posts
// 1826 (report id, index) to the parent. It owns its popup; while the popup
// is shown the focus goes to the list.
#include <memory>

#include "controls/DropWnd.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"

class CDropBtn : public CButton {
public:
    static constexpr COLORREF kNormalFill = 0xCDD9FF;
    static constexpr COLORREF kHoverFill = 0xFFE5E9;
    static constexpr COLORREF kHighlight = 0x00FF00;

    CDropBtn() = default;
    ~CDropBtn() override;

    void SetColors(COLORREF normal, COLORREF hover);
    void SetFont(CFont* pFont) { m_pFont = pFont; }
    BOOL CreateDropList(UINT reportId);
    int AddString(LPCTSTR text);
    void SetCurSel(int index);
    int GetCurSel() const;
    CDropWnd* GetDropWnd() const { return m_pDrop.get(); }
    BOOL IsHover() const { return m_bHover; }
    void ShowDropList();

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDestroy() override;

protected:
    LRESULT OnListSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void DrawArrow(CDC* pDC, const CRect& area, COLORREF colour);
    CFont* Font();

    COLORREF m_clrNormal = kNormalFill;
    COLORREF m_clrHover = kHoverFill;
    COLORREF m_clrText = 0;
    BOOL m_bHover = FALSE;
    CFont* m_pFont = nullptr;
    CFont m_ownFont;
    std::unique_ptr<CDropWnd> m_pDrop;
    UINT m_nReportId = 0;
    int m_nMaxListHeight = 130;
};
