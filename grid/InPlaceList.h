#pragma once
// The combo box that lies over a grid cell whose text is one of a few
// fixed options. Made on the heap by the combo-column grid; it preselects
// the option the cell's text begins with and ends when Tab, Enter or Escape
// is released, when Ctrl moves on with an arrow or page key, or when the
// focus leaves. It reports once, to its owner, with a GRIDEDITNOTIFY, then
// closes and deletes itself. CInPlaceListEdit is its edit part (child 1001)
// when the style has one.
#include <vector>

#include "grid/GridTypes.h"
#include "platform/ui/ComboBox.h"

class CInPlaceListEdit : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;
};

class CInPlaceList : public CComboBox {
public:
    CInPlaceList(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                 const std::vector<CString>& items, CString sInitText, UINT nFirstChar);

    // Reports the edit to the owner (while it has a window) and closes.
    void EndEdit();

    CInPlaceListEdit m_edit;
    int m_nNumLines = 4;
    CString m_strInitText;
    int m_nRow;
    int m_nColumn;
    UINT m_nLastKey = 0;
    BOOL m_bExitOnArrows = FALSE;

protected:
    void PostNcDestroy() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    bool m_bOwnsSelf = false;
    bool m_bReported = false;
};
