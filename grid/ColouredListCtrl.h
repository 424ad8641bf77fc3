#pragma once
// A report list that draws every cell itself, so rows, columns and single
// cells can carry their own background and text colours (cell over column
// over list), under a CColouredHeaderCtrl. Header dividers cannot be
// dragged and the navigation keys do nothing: the list is a fixed table.
// Setters only store: the caller invalidates the list to show them.
#include <list>

#include "grid/ColouredHeaderCtrl.h"
#include "platform/ui/ListCtrl.h"

struct ListColorEntry {
    int row;  // not read by the per-column lists
    int column;
    COLORREF colour;
};

class CColouredListCtrl : public CListCtrl {
public:
    CColouredListCtrl() = default;

    CColouredHeaderCtrl m_header;
    // Measured row height; 0 or less keeps the list's own.
    int m_nRowHeight = 0;
    // First matching entry from the head wins.
    std::list<ListColorEntry> m_colColors;
    std::list<ListColorEntry> m_cellColors;
    std::list<ListColorEntry> m_colTextColors;
    std::list<ListColorEntry> m_cellTextColors;
    COLORREF m_crText = 0;
    // Kept for the owner; the drawing uses the language font.
    int m_nFontHeight = 12;
    int m_nFontWidth = 0;

    // Formats: left 0, right 1, centre 2 (other values centre).
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL ClearHeadings();
    void SetHeaderBKColor(int r, int g, int b, int gradient);
    void SetHeaderHeight(float factor);
    void SetHeaderFontHW(int height, int width);
    void SetHeaderTextColor(COLORREF colour);
    BOOL SetTextColor(COLORREF colour);
    void SetFontHW(int height, int width);
    // Stores the height and has the list measure its rows again.
    void SetRowHeight(int height);
    void SetColColor(int column, COLORREF colour);
    void SetColTextColor(int column, COLORREF colour);
    // One coloured cell per list: the previous ones go.
    void SetOnlyCellColor(int column, int row, COLORREF colour);
    void SetOnlyCellTextColor(int column, int row, COLORREF colour);
    // Every column the header holds now.
    void SetRowColor(int row, COLORREF colour);
    void SetRowTextColor(int row, COLORREF colour);
    BOOL FindColColor(int column, COLORREF& colour) const;
    BOOL FindColTextColor(int column, COLORREF& colour) const;
    BOOL FindItemColor(int column, int row, COLORREF& colour) const;
    BOOL FindItemTextColor(int column, int row, COLORREF& colour) const;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};
