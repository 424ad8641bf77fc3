#pragma once
// A window showing a table of text cells: fixed (heading) rows at the top
// and fixed columns at the left that never scroll, and the normal cells
// that scroll under them. The owner hears of focus moves and edits through
// WM_NOTIFY with a GRIDNOTIFY (wParam = the grid's control id).
//
// A grid exists without a window: counts, cells, sizes, colours and the
// font description can be set at once. It gets its window by Create, or by
// DDX_AttachGrid on a dialog control of the window class "CellGridWnd".
#include <memory>
#include <vector>

#include "grid/GridDropTarget.h"
#include "grid/GridTypes.h"
#include "grid/TitleTip.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/OleDataSource.h"
#include "platform/ui/Wnd.h"

class CDataExchange;
class CImageList;
class CPrintInfo;
class COleDataSource;
class COleDataObject;
class CCmdUI;

// The grid's window class, registered by every grid's constructor so that
// dialog templates can name it.
#define GRIDCTRL_CLASSNAME "CellGridWnd"

// Right-button menu commands.
constexpr UINT ID_GRID_LOAD_PRESET = 714;
constexpr UINT ID_GRID_SAVE_PRESET_AS = 713;
constexpr UINT ID_GRID_DELETE_PRESET = 715;

// Compares two cells' data for SortRows: negative, zero or positive.
using PFNGRIDCOMPARE = int (*)(LPARAM data1, LPARAM data2, LPARAM lParamSort);

class CGridCtrl : public CWnd {
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // ---- creation ----
    BOOL RegisterWindowClass();
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);
    using CWnd::Create;
    BOOL SubclassWindow(HWND hWnd);
    void PreSubclassWindow() override;

    // ---- notices ----
    LRESULT SendNotifyToParent(int nRow, int nCol, int nCode);

    // ---- counts and structure ----
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    CGridCtrlCell* GetCell(int nRow, int nCol) const;
    BOOL IsValid(int nRow, int nCol) const;
    BOOL IsValid(const CGridCellPos& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsValid(const CGridCellSpan& span) const;
    CGridCellSpan GetCellSpan() const { return CGridCellSpan(0, 0, m_nRows - 1, m_nCols - 1); }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);
    int InsertRow(LPCTSTR strHeading, int nRow = -1);
    int InsertColumn(LPCTSTR strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int nCol = -1);

    // ---- colours and settings ----
    void SetTextColor(COLORREF clr) { m_crCellText = clr; }
    COLORREF GetTextColor() const { return m_crCellText; }
    void SetTextBkColor(COLORREF clr) { m_crCellBack = clr; }
    COLORREF GetTextBkColor() const { return m_crCellBack; }
    void SetBkColor(COLORREF clr) { m_crGridBack = clr; }
    COLORREF GetBkColor() const { return m_crGridBack; }
    void SetFixedTextColor(COLORREF clr) { m_crFixedText = clr; }
    COLORREF GetFixedTextColor() const { return m_crFixedText; }
    void SetFixedBkColor(COLORREF clr) { m_crFixedBack = clr; }
    COLORREF GetFixedBkColor() const { return m_crFixedBack; }
    void SetGridColour(COLORREF clr) { m_crLines = clr; }
    COLORREF GetGridColour() const { return m_crLines; }
    // Editable or not; the focus cell takes the look of the new setting.
    void SetEditable(BOOL bEditable = TRUE);
    BOOL IsEditable() const { return m_bEditable; }
    void AllowRowResizing(BOOL bAllow = TRUE) { m_bRowSizing = bAllow; }
    void SetSingleRowSelection(BOOL bSingle = TRUE) { m_bSingleRow = bSingle; }
    BOOL GetSingleRow() const { return m_bSingleRow; }
    BOOL GetListMode() const { return m_bListMode; }
    void SetImageList(CImageList* pList) { m_pImages = pList; }
    CImageList* GetImageList() const { return m_pImages; }
    int GetWheelScrollLines() const { return m_nWheelLines; }
    // The cell of the last right press that opened the menu; (-1, -1) before.
    CGridCellPos GetRightClickCell() const { return m_RightClickCell; }
    CMenu& GetPopupMenu() { return m_PopupMenu; }

    // ---- cells ----
    BOOL SetCell(int nRow, int nCol, CGridCtrlCell* pCell);
    BOOL GetItem(GRIDITEM* pItem);
    BOOL SetItemSavedText(int nRow, int nCol, LPCTSTR str);
    CString GetItemSavedText(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int iImage);
    int GetItemImage(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr);
    COLORREF GetItemFgColour(int nRow, int nCol) const;
    BOOL SetItemFont(int nRow, int nCol, const LOGFONT* lf);
    const LOGFONT* GetItemFont(int nRow, int nCol) const;

    // ---- rows and columns ----
    BOOL DeleteColumn(int nColumn);
    BOOL DeleteRow(int nRow);
    BOOL DeleteBodyRows();
    BOOL DeleteAllItems();
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int height);
    BOOL SetColumnWidth(int nCol, int width);
    int GetHeaderRowsHeight() const;
    int GetHeaderColumnsWidth() const;
    int GetTotalHeight() const;
    int GetTotalWidth() const;
    BOOL AutoFitColumn(int nColumn);
    BOOL AutoFitRow(int nRow);
    void AutoFitColumns();
    void AutoFitRows();
    void AutoFit();
    void StretchColumnsToWindow();
    void StretchRowsToWindow();
    void StretchToWindow();

    // ---- queries and view ----
    BOOL IsCellFixed(int nRow, int nCol) const;
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellEditable(const CGridCellPos& cell) const { return IsCellEditable(cell.row, cell.col); }
    BOOL IsCellVisible(int nRow, int nCol);
    BOOL IsCellVisible(const CGridCellPos& cell) { return IsCellVisible(cell.row, cell.col); }
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    BOOL GetModified(int nRow = -1, int nCol = -1) const;
    CGridCellPos FindNextCell(CGridCellPos pos, UINT nFlags) const;
    BOOL SortRowsByText(int nCol, BOOL bAscending);
    BOOL SortRows(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);
    void EnsureVisible(int nRow, int nCol);
    void EnsureVisible(const CGridCellPos& cell) { EnsureVisible(cell.row, cell.col); }
    BOOL InvalidateCellArea(const CGridCellPos& cell);
    BOOL InvalidateSpanArea(const CGridCellSpan& span);
    BOOL Save(LPCTSTR filename);
    BOOL Load(LPCTSTR filename);

    // ---- focus and selection ----
    CGridCellPos SetFocusCell(int nRow, int nCol) { return SetFocusCell(CGridCellPos(nRow, nCol)); }
    CGridCellPos SetFocusCell(CGridCellPos cell);
    CGridCellPos GetFocusCell() const { return m_FocusCell; }
    void SetSelection(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
    void SetSelection(const CGridCellSpan& span, BOOL bForceRepaint = FALSE)
    {
        SetSelection(span.minRow, span.minCol, span.maxRow, span.maxCol, bForceRepaint);
    }
    void ClearSelection();
    // The smallest block holding every selected cell; (rows, columns, -1,
    // -1), which is no valid block, when nothing is selected.
    CGridCellSpan GetSelectionSpan() const;
    void SelectAllCells();
    void SelectColumns(CGridCellPos currentCell);
    void SelectRows(CGridCellPos currentCell);
    void SelectCells(CGridCellPos currentCell);
    // Selects from the anchor cell to this one, by the mouse mode.
    void ExtendSelectionTo(CGridCellPos currentCell);
    // Draws one cell (a row, a column) at once, into pDC or the window's
    // own context; FALSE while drawing is off or the cell is out of view.
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    BOOL RedrawCell(const CGridCellPos& cell, CDC* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
    BOOL RedrawRow(int nRow);
    BOOL RedrawColumn(int nCol);
    // The grid's own drawing switch (not the window's): switching it on
    // repaints everything.
    void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    // The selected cells (for checks; the keys are the grid's own business).
    const CGridCellMap& GetSelectedCells() const { return m_Selection; }

    // ---- geometry and scrolling ----
    CGridCellPos GetTopLeftScrolledCell();
    CGridCellSpan GetVisibleCellSpan(CRect* pRect = nullptr);
    CGridCellSpan GetFullyVisibleCellSpan();
    BOOL GetCellTopLeft(int nRow, int nCol, LPPOINT pPoint);
    BOOL GetCellTopLeft(const CGridCellPos& cell, LPPOINT pPoint) { return GetCellTopLeft(cell.row, cell.col, pPoint); }
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
    BOOL GetCellRect(const CGridCellPos& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
    BOOL GetCellSpanRect(const CGridCellSpan& span, LPRECT pRect);
    // The cell rectangle less the cell's image.
    BOOL GetTextRect(int nRow, int nCol, LPRECT pRect);
    BOOL GetTextRect(const CGridCellPos& cell, LPRECT pRect) { return GetTextRect(cell.row, cell.col, pRect); }
    // The cell under a client point; -1 in a coordinate where none lies.
    CGridCellPos HitTestCell(CPoint point, BOOL bAllowFixed = FALSE);
    // On a row border in the fixed columns, or a column border in the
    // fixed rows.
    BOOL IsOverRowDivider(CPoint point);
    BOOL IsOverColumnDivider(CPoint point);
    int GetScrollPosition(int nBar, BOOL bTrack = FALSE);
    BOOL SetScrollPosition(int nBar, int nPos, BOOL bRedraw = TRUE);
    void SyncScrollBars();

    // ---- commands and their states ----
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI);

    // ---- drag and drop (the drop target forwards its calls here) ----
    void OnBeginDrag();
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    void OnDragLeave();
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    // ---- printing: the printer dialog, then every page (GridPrint.cpp) ----
    void Print();

    // ---- measuring ----
    CSize GetTextExtent(LPCTSTR str, BOOL bBold = TRUE);

    // ---- overridables, in this order ----
    virtual BOOL SetItem(const GRIDITEM* pItem);
    virtual BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
    virtual CString GetItemText(int nRow, int nCol) const;
    virtual void ClearSelectedText();
    virtual COleDataSource* CopySelectionToDataSource();
    virtual BOOL PasteTextAt(CGridCellPos cell, COleDataObject* pDataObject);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintHeadingRows(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintGridPageHead(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintGridPageFoot(CDC* pDC, CPrintInfo* pInfo);
    virtual CImageList* CreateDragImage(CPoint* pHotSpot);
    virtual void OnHeaderColumnClick(CGridCellPos cell);
    virtual void OnHeaderRowClick(CGridCellPos cell);
    virtual CSize MeasureCell(int nRow, int nCol, CDC* pDC);
    virtual void EndCellEdit(int nRow, int nCol, CString str);
    virtual void BeginCellEdit(int nRow, int nCol, UINT nFirstKey);
    virtual void CreateCellEditor(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                                  UINT nFirstKey);
    virtual void OnDraw(CDC* pDC);
    virtual BOOL PaintHeaderCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBk);
    virtual BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBk);
    virtual CGridCtrlCell* NewCell(int nRow, int nCol);
    virtual void DiscardCell(CGridCtrlCell* pCell, int nRow, int nCol);

    // Paints the parts of pDC's clip box no cell face covers.
    void FillBackground(CDC* pDC);

    // Keys (a dialog hands the grid arrows and characters, and Tab unless
    // Ctrl is held while Tab moves between cells).
    UINT OnGetDlgCode() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // The in-place editor's report: the text goes into the cell, and the
    // keys that move on open the next cell's editor.
    void OnCellEditDone(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    // One line step of a bar: the scrolled area moves by the distance the
    // first scrolled cell moved, and the strip it uncovers is repainted.
    void ScrollLine(int nBar, int nNewPos);

    // WM_SETFONT, WM_GETFONT, WM_SYSCOLORCHANGE.
    LRESULT OnSetFont(WPARAM hFont, LPARAM lParam);
    LRESULT OnGetFont(WPARAM hFont, LPARAM lParam);
    void OnSysColorChange();

    // Exchanges two rows' cells and heights.
    void SwapRows(int nRow1, int nRow2);
    // The quick sort of rows low .. high (high -1: the last row) by a
    // comparison of row x against the pivot row's key.
    template <typename Less, typename Greater, typename Differ>
    BOOL SortRowRange(int nCol, int low, int high, Less less, Greater greater, Differ differ);
    // Deletes row nRow's cells and array (the row stays in m_Rows).
    void DiscardRow(int nRow);
    // Inserting and deleting rows and columns clear the selection, while the
    // focus stays on its cell (its index follows the change).
    void ClearSelectionKeepingFocus();
    // The focus look: FOCUSED in an editable grid, else SELECTED.
    void ApplyFocusState(const CGridCellPos& cell);
    // A key the grid leaves to the default window procedure.
    void PassKeyOn(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The header cells that mark the focus cell's column and row.
    void RedrawHeaderMarks(const CGridCellPos& cell, BOOL bColumn, BOOL bRow);

    DECLARE_MESSAGE_MAP()

public:
    // ---- members, in the order of the class's description ----
    COLORREF m_crCellText, m_crCellBack, m_crGridBack, m_crFixedText, m_crFixedBack, m_crLines;
    COLORREF m_crSysWindowText, m_crSysWindow, m_crSysFace, m_crSysShadow;
    int m_nLineMode = GRIDLINES_BOTH;
    BOOL m_bEditable = TRUE;
    BOOL m_bModified = FALSE;
    BOOL m_bDragDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRow = FALSE;
    BOOL m_bRedraw = TRUE;
    BOOL m_bSelectable = TRUE;
    BOOL m_bHeaderSort = TRUE;
    BOOL m_bTabMoves = TRUE;
    BOOL m_bOffscreen = TRUE;
    BOOL m_bShowTips = TRUE;
    CMenu m_PopupMenu;
    int m_nRows = 0;
    int m_nFixedRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;
    std::vector<UINT> m_RowHeights;
    std::vector<UINT> m_ColWidths;
    int m_nTextMargin = 0;
    int m_nNewColWidth = 30;
    int m_nNewRowHeight = 10;
    int m_nVScrollLimit = 0;
    int m_nHScrollLimit = 0;
    LOGFONT m_FontDesc{};
    CFont m_PrintFont;
    CFont m_Font;
    CImageList* m_pImages = nullptr;
    // One array of cells per row (null only while a row is being built).
    std::vector<std::unique_ptr<std::vector<CGridCtrlCell*>>> m_Rows;
    int m_nMouseMode = MOUSE_IDLE;
    CPoint m_ptButtonDown, m_ptLastMove;
    CGridCellPos m_ButtonDownCell;
    CGridCellPos m_AnchorCell;
    CGridCellPos m_RightClickCell;
    CGridCellPos m_FocusCell;
    UINT m_nScrollTimer = 0;
    int m_nScrollInterval = 25;
    int m_nDividerSlack = 3;
    BOOL m_bRowSizing = TRUE;
    BOOL m_bColSizing = TRUE;
    int m_nWheelLines = 3;
    CGridCellMap m_Selection;
    CGridCellMap m_KeptSelection;
    BOOL m_bOleOwned = FALSE;  // no OLE here: never set
    CGridCellPos m_DropCell;
    CSize m_CharSize;
    int m_nPageHeight = 0;
    CSize m_LogicalPageSize, m_PaperSize;
    BOOL m_bSortAscending = TRUE;
    int m_nSortColumn = -1;
    // Set while this grid handles its own WM_SIZE.
    BOOL m_bInSize = FALSE;
    CTitleTip m_TitleTip;
    CGridDropTarget m_DropTarget;
};

// Attaches a grid to the dialog's control nIDC the first time; later
// exchanges do nothing. A control that cannot be attached fails the exchange.
void DDX_AttachGrid(CDataExchange* pDX, int nIDC, CGridCtrl& rControl);

// The "WheelScrollLines" setting of the desktop as the grid reads it: 3 when
// absent, the text as an unsigned decimal number otherwise.
int ReadWheelScrollLines();
