#pragma once
// Prints a report list as a ruled table: on every page a page head with the
// page number, the column heading row, as many item rows as fit and a page
// foot. The columns keep the proportions of the list's on-screen widths and
// fill the printable width. Set the list and the texts, then call Print once.
#include <vector>

#include "grid/PrinterJob.h"
#include "platform/base/Rect.h"
#include "platform/gdi/Font.h"

class CListCtrl;

class CListCtrlPrint : public CPrinterJob {
public:
    CListCtrlPrint();

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Fonts and layout for the chosen printer, and the page count. A page
    // too short for one row, or columns without width, are refused: the
    // last page is set below the first and nothing is printed.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Reads the list's columns, then the printer dialog. FALSE without a
    // list, items or columns (no dialog then).
    bool OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview = false) override;
    ~CListCtrlPrint() override;

    // The drawing steps move the rectangle's top (the foot: its bottom) past
    // what they take and return its size; measuring only moves it the same.
    CSize PrintPageHead(CDC* pDC, CRect& rc, int nPage, int nPageCount, bool bMeasureOnly);
    CSize PrintListHeading(CDC* pDC, CRect& rc, bool bMeasureOnly);
    CSize PrintPageFoot(CDC* pDC, CRect& rc, bool bMeasureOnly);
    // Shrinks the rectangle by the margins (millimetres) in device dots.
    void ApplyMargins(CDC* pDC, CRect& rc);

    // Left, top, right and bottom margins in millimetres.
    CRect m_rcMargin;
    CFont m_fontBody;
    CFont m_fontHead;
    CFont m_fontFoot;
    // "X" in the body font, its height plus 4: the line height.
    CSize m_szBody;
    // Left edge of each column from the printable left edge, then the last
    // column's right edge.
    std::vector<int> m_pColPos;
    // The header's format bits of each column.
    std::vector<int> m_pColFmt;
    // Each column's heading (empty when it has none).
    std::vector<CString> m_pColTitle;
    int m_nRowsPerPage;
    int m_nCols;
    int m_nItems;

    CListCtrl* m_pListCtrl;
    CString m_strPageHead;
    CString m_strPageFoot;
    // Filled with (page, page count); empty: no page number.
    CString m_strPageFormat;
    CString m_strHeadFontName;
    CString m_strFootFontName;
    CString m_strBodyFontName;
    int m_nHeadFontSize;
    int m_nFootFontSize;
    int m_nBodyFontSize;
    // Device dots kept free for the foot at the page bottom.
    int m_nFootAreaHeight;

private:
    int LineHeight() const { return m_szBody.cy; }
    // The cell of column j in the row whose top is y.
    CRect Cell(const CRect& rc, int j, int y) const;
    UINT CellFormat(int j) const;
};
