#pragma once
// The cell grid with option columns: a column can be given a fixed list of
// texts, and then its cells below the fixed rows take only those texts and
// are edited through a drop-down list of them. A grid without options
// behaves as the plain grid.
#include <memory>
#include <vector>

#include "grid/GridCtrl.h"
#include "platform/ui/ComboBox.h"

class CComboGridCtrl : public CGridCtrl {
public:
    CComboGridCtrl();
    ~CComboGridCtrl() override;

    // Appends an entry of options for the column (a second entry for the
    // same column is never found); FALSE for a fixed column.
    BOOL SetColumnOptions(int nColumn, const std::vector<CString>& texts);
    // The index of the column's first entry, or -1.
    int FindColumn(int nColumn) const;
    // The style the drop-down list is made with.
    void SetListStyle(DWORD dwStyle) { m_dwListStyle = dwStyle; }
    // Writes option nIndex of the column's entry into the cell, in any row;
    // FALSE when the column has no entry or no such option.
    BOOL SetItemOption(int nRow, int nColumn, int nIndex);

    // Below the fixed rows an option column takes only one of its options,
    // exactly as written.
    BOOL SetItemText(int nRow, int nCol, LPCTSTR str) override;
    void CreateCellEditor(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                          UINT nFirstKey) override;
    // Sets the fields of a cell that the record's mask names; a text an
    // option column refuses changes nothing and gives FALSE.
    virtual BOOL CheckEditedText(const GRIDITEM* pItem);

    struct SOptionColumn {
        int column;
        std::unique_ptr<std::vector<CString>> options;
    };
    std::vector<SOptionColumn> m_OptionColumns;
    DWORD m_dwListStyle = CBS_DROPDOWN;

private:
    // Whether the text may stand in the cell: anything outside the option
    // columns and in the fixed rows, else one of the column's options.
    bool IsTextAllowed(int nRow, int nCol, const CString& text) const;
};
