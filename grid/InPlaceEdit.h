#pragma once
// The single-line edit that lies over a grid cell while it is edited. Made
// on the heap by the grid; the first key decides the caret and whether the
// arrow keys end the edit. It reports once, to its owner, with a
// GRIDEDITNOTIFY (the text, and the key that ended the edit or 0), then
// closes and deletes itself.
#include "grid/GridTypes.h"
#include "platform/ui/Edit.h"

// Page Up, Page Down, End, Home and the arrows (33 to 40).
inline bool IsPageOrArrowKey(UINT nChar)
{
    return nChar >= VK_PRIOR && nChar <= VK_DOWN;
}

// The keys that move on from an edit: the pages and arrows, not End and Home.
inline bool IsPageOrArrowMove(UINT nChar)
{
    return IsPageOrArrowKey(nChar) && nChar != VK_END && nChar != VK_HOME;
}

// Sends an editor's one report (WM_NOTIFY with a GRIDEDITNOTIFY) to its
// owner (only to an owner with a window when asked) and posts WM_CLOSE to
// the editor.
void ReportCellEdit(CWnd* pEditor, int nRow, int nCol, UINT nLastKey, const CString& text, bool bOwnerWindowOnly);

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn, CString sInitText,
                 UINT nFirstChar);

    // Reports the edit to the owner and closes the window.
    void EndEdit();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nRow;
    int m_nColumn;
    CString m_strInitText;
    UINT m_nLastKey = 0;
    BOOL m_bExitOnArrows;
    CRect m_rcEdit;

protected:
    void PostNcDestroy() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT OnGetDlgCode() override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;

private:
    // Set once the window exists: only then does the object delete itself
    // (a failed creation leaves it to its creator).
    bool m_bOwnsSelf = false;
    bool m_bReported = false;
};
