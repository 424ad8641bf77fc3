#pragma once
// A report list whose cells may each have their own text and background
// colours, painted through the list's custom draw. Colours belong to a row
// number and a column, not to an item: after DeleteItem the later rows keep
// their records, which then paint the items that moved up into them. The
// column widths cannot be dragged.
#include <vector>

#include "platform/ui/ListCtrl.h"

class CColorListCtrl : public CListCtrl {
public:
    CColorListCtrl() = default;
    ~CColorListCtrl() override = default;

    // Records the pair for the cell (a later record of the same cell wins)
    // and repaints at once.
    void SetCellColor(int row, int column, COLORREF text, COLORREF background);
    // Every column of the header; nothing without a header.
    void SetRowColor(int row, COLORREF text, COLORREF background);
    void ClearColors();
    BOOL DeleteAllItems();
    // The row's records go with the item; later rows keep theirs.
    BOOL DeleteItem(int nItem);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    struct SColorRecord {
        int row = -1;
        int column = -1;
        COLORREF text = 0;
        COLORREF background = 0;
    };
    void RepaintNow();

    std::vector<SColorRecord> m_colors;
};
