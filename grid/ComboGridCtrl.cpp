/*
 * Narrows what a cell takes by a table of column entries, each owning its set of allowed texts.
 * FindColumn turns a column into an entry, and both the writing of texts and the choice of editor
 * depend on it; where it finds none, they go the plain grid's way. SetItemText and CheckEditedText
 * share one test, IsTextAllowed, so typed and programmed texts meet the same rule.
 */
#include "grid/ComboGridCtrl.h"

#include <algorithm>

#include "grid/InPlaceList.h"

CComboGridCtrl::CComboGridCtrl() : CGridCtrl(0, 0, 0, 0) {}

CComboGridCtrl::~CComboGridCtrl()
{
    m_OptionColumns.clear();
}

BOOL CComboGridCtrl::SetColumnOptions(int nColumn, const std::vector<CString>& texts)
{
    if (nColumn < GetFixedColumnCount())
        return FALSE;
    m_OptionColumns.push_back({nColumn, std::make_unique<std::vector<CString>>(texts)});
    return TRUE;
}

int CComboGridCtrl::FindColumn(int nColumn) const
{
    for (size_t i = 0; i < m_OptionColumns.size(); ++i)
        if (m_OptionColumns[i].column == nColumn)
            return static_cast<int>(i);
    return -1;
}

BOOL CComboGridCtrl::SetItemOption(int nRow, int nColumn, int nIndex)
{
    const int entry = FindColumn(nColumn);
    if (entry < 0)
        return FALSE;
    const std::vector<CString>& options = *m_OptionColumns[static_cast<size_t>(entry)].options;
    // With three options, 0 to 2 pass. The sign is tested first because the cast would turn -1
    // into a huge index.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= options.size())
        return FALSE;
    return CGridCtrl::SetItemText(nRow, nColumn, options[static_cast<size_t>(nIndex)]);
}

bool CComboGridCtrl::IsTextAllowed(int nRow, int nCol, const CString& text) const
{
    const int entry = FindColumn(nCol);
    if (entry < 0 || nRow < GetFixedRowCount())
        return true;
    const std::vector<CString>& options = *m_OptionColumns[static_cast<size_t>(entry)].options;
    // The comparison is exact, so an entry without options lets no text in, not even an empty one.
    return std::find(options.begin(), options.end(), text) != options.end();
}

BOOL CComboGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str)
{
    if (!IsTextAllowed(nRow, nCol, CString(str)))
        return FALSE;
    return CGridCtrl::SetItemText(nRow, nCol, str);
}

void CComboGridCtrl::CreateCellEditor(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                                      UINT nFirstKey)
{
    const int entry = FindColumn(nCol);
    if (entry < 0) {
        CGridCtrl::CreateCellEditor(rect, dwStyle, nID, nRow, nCol, szText, nFirstKey);
        return;
    }
    // The list deletes itself once its window is gone; one whose window
    // could not be made is deleted here.
    auto* list = new CInPlaceList(this, rect, m_dwListStyle, nID, nRow, nCol,
                                  *m_OptionColumns[static_cast<size_t>(entry)].options, szText, nFirstKey);
    if (!list->m_hWnd)
        delete list;
}

BOOL CComboGridCtrl::CheckEditedText(const GRIDITEM* pItem)
{
    if (!pItem || !GetCell(pItem->row, pItem->col))
        return FALSE;
    // Tested before anything is written, so a refusal leaves the cell's state alone as well as its
    // text. Without GRIDITEM_TEXT in the mask the text is not looked at.
    if ((pItem->mask & GRIDITEM_TEXT) && !IsTextAllowed(pItem->row, pItem->col, pItem->text))
        return FALSE;
    // The fields go in as the grid's own record puts them, the state
    // through the grid so that its list of selected cells follows.
    GRIDITEM fields = *pItem;
    fields.mask &= ~GRIDITEM_STATE;
    CGridCtrl::SetItem(&fields);
    if (pItem->mask & GRIDITEM_STATE)
        SetItemState(pItem->row, pItem->col, pItem->state);
    return TRUE;
}
