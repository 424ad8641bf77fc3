// The grid's cell store: cells and their fields, deleting rows and
// columns, sizes, sorting, searching and the modified marks.
#include <algorithm>

#include "grid/GridCtrl.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/ClientDC.h"

// ---------------------------------------------------------------- cells

CGridCtrlCell* CGridCtrl::NewCell(int nRow, int nCol)
{
    // The cell is only allocated here, not placed in the grid; whoever calls owns it until SetCell
    // stores it.
    auto* cell = new CGridCtrlCell;
    cell->font = m_FontDesc;
    // A cell takes over the format of the one above, so a new row continues each column's
    // alignment. Row 0 and a column outside the grid keep the default format.
    if (nRow > 0 && nCol >= 0 && nCol < m_nCols)
        if (const CGridCtrlCell* above = GetCell(nRow - 1, nCol))
            cell->format = above->format;
    return cell;
}

// Empties a cell without freeing it; DeleteColumn deletes it afterwards. The position is needed
// because m_Selection is keyed by row and column.
void CGridCtrl::DiscardCell(CGridCtrlCell* pCell, int nRow, int nCol)
{
    if (!pCell)
        return;
    // Tested before the state is zeroed below, or the selection entry would stay behind.
    if (pCell->state & GRIDCELL_SELECTED)
        m_Selection.erase({nRow, nCol});
    pCell->state = 0;
    pCell->text.Empty();
}

BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCtrlCell* pCell)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    // A row may be absent or hold fewer cells than the grid has columns, so a valid position alone
    // does not prove there is a slot. The pointer stored there is replaced and its old cell is not
    // deleted, which SwapRows relies on.
    auto& row = m_Rows[static_cast<size_t>(nRow)];
    if (!row || static_cast<size_t>(nCol) >= row->size())
        return FALSE;
    (*row)[static_cast<size_t>(nCol)] = pCell;
    return TRUE;
}

BOOL CGridCtrl::SetItem(const GRIDITEM* pItem)
{
    if (!pItem)
        return FALSE;
    CGridCtrlCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell)
        return FALSE;
    // Only the fields named in the mask are written. The text set here leaves savedText alone,
    // while SetItemText sets both.
    if (pItem->mask & GRIDITEM_TEXT)
        cell->text = pItem->text;
    if (pItem->mask & GRIDITEM_DATA)
        cell->data = pItem->data;
    if (pItem->mask & GRIDITEM_IMAGE)
        cell->image = pItem->image;
    if (pItem->mask & GRIDITEM_STATE)
        cell->state = pItem->state;
    if (pItem->mask & GRIDITEM_FORMAT)
        cell->format = pItem->format;
    if (pItem->mask & GRIDITEM_BKCOLOUR)
        cell->bkColour = pItem->bkColour;
    if (pItem->mask & GRIDITEM_FGCOLOUR)
        cell->fgColour = pItem->fgColour;
    if (pItem->mask & GRIDITEM_FONT)
        cell->font = pItem->font;
    return TRUE;
}

BOOL CGridCtrl::GetItem(GRIDITEM* pItem)
{
    if (!pItem)
        return FALSE;
    const CGridCtrlCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell)
        return FALSE;
    // Fields outside the mask keep what the caller had in them, so a caller must not read a field
    // it did not ask for.
    if (pItem->mask & GRIDITEM_TEXT)
        pItem->text = GetItemText(pItem->row, pItem->col);
    if (pItem->mask & GRIDITEM_DATA)
        pItem->data = cell->data;
    if (pItem->mask & GRIDITEM_IMAGE)
        pItem->image = cell->image;
    if (pItem->mask & GRIDITEM_STATE)
        pItem->state = cell->state;
    if (pItem->mask & GRIDITEM_FORMAT)
        pItem->format = cell->format;
    if (pItem->mask & GRIDITEM_BKCOLOUR)
        pItem->bkColour = cell->bkColour;
    if (pItem->mask & GRIDITEM_FGCOLOUR)
        pItem->fgColour = cell->fgColour;
    if (pItem->mask & GRIDITEM_FONT)
        pItem->font = cell->font;
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str)
{
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    // A null string counts as empty. The saved text follows the new one, so the two agree until
    // one of them is changed separately.
    cell->text = str ? str : "";
    cell->savedText = cell->text;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? cell->text : CString();
}

BOOL CGridCtrl::SetItemSavedText(int nRow, int nCol, LPCTSTR str)
{
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    cell->savedText = str ? str : "";
    return TRUE;
}

CString CGridCtrl::GetItemSavedText(int nRow, int nCol) const
{
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    return cell ? cell->savedText : CString();
}

namespace {

// Writes one field through a pointer to member and returns FALSE for a missing cell. The field's
// type is deduced apart from the value's, so the value may convert on assignment.
template <typename T, typename Field>
BOOL SetField(CGridCtrlCell* cell, Field field, T value)
{
    if (!cell)
        return FALSE;
    cell->*field = value;
    return TRUE;
}

// A field of a cell, or what a missing cell reads as.
template <typename T>
T GetField(const CGridCtrlCell* cell, T CGridCtrlCell::*field, T missing)
{
    return cell ? cell->*field : missing;
}

} // namespace

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::data, lParam);
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    // The type is spelled out because the literal 0 is an int and would contradict the type
    // deduced from the field.
    return GetField<LPARAM>(GetCell(nRow, nCol), &CGridCtrlCell::data, 0);
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage)
{
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::image, iImage);
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const
{
    // A missing cell reads as -1, which DrawFace takes as no image.
    return GetField<int>(GetCell(nRow, nCol), &CGridCtrlCell::image, -1);
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    CGridCtrlCell* cell = GetCell(nRow, nCol);
    if (!cell)
        return FALSE;
    // m_Selection must list the cells with the selected bit, so only a change of that bit touches
    // the map. Setting it again on a selected cell leaves the entry alone.
    const bool was = (cell->state & GRIDCELL_SELECTED) != 0;
    const bool now = (state & GRIDCELL_SELECTED) != 0;
    if (was && !now)
        m_Selection.erase({nRow, nCol});
    else if (!was && now)
        m_Selection[{nRow, nCol}] = CGridCellPos(nRow, nCol);
    cell->state = state;
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    return GetField<UINT>(GetCell(nRow, nCol), &CGridCtrlCell::state, 0);
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::format, nFormat);
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const
{
    return GetField<UINT>(GetCell(nRow, nCol), &CGridCtrlCell::format, 0);
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr)
{
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::bkColour, cr);
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const
{
    // A missing cell reads as 0, which is black as a COLORREF and cannot be told from a cell that
    // really is black.
    return GetField<COLORREF>(GetCell(nRow, nCol), &CGridCtrlCell::bkColour, 0);
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr)
{
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::fgColour, cr);
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const
{
    return GetField<COLORREF>(GetCell(nRow, nCol), &CGridCtrlCell::fgColour, 0);
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* lf)
{
    if (!lf)
        return FALSE;
    // The cell gets its own copy of the font description, so the caller's structure need not
    // outlive the call.
    return SetField(GetCell(nRow, nCol), &CGridCtrlCell::font, *lf);
}

const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) const
{
    const CGridCtrlCell* cell = GetCell(nRow, nCol);
    // The result is never null, but it points into the cell or the grid: it must not be kept once
    // the cell may be deleted.
    return cell ? &cell->font : &m_FontDesc;
}

// ---------------------------------------------------------------- rows and columns

BOOL CGridCtrl::DeleteColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_nCols)
        return FALSE;
    // Selection entries are row and column positions, and those right of the column are about to
    // shift, so the selection goes first.
    ClearSelectionKeepingFocus();
    for (int row = 0; row < m_nRows; ++row) {
        auto& cells = m_Rows[static_cast<size_t>(row)];
        if (!cells)
            return FALSE;
        // A row that ends before this column has nothing to take out.
        if (static_cast<size_t>(nColumn) >= cells->size())
            continue;
        if (CGridCtrlCell* cell = (*cells)[static_cast<size_t>(nColumn)]) {
            DiscardCell(cell, row, nColumn);
            delete cell;
        }
        cells->erase(cells->begin() + nColumn);
    }
    m_ColWidths.erase(m_ColWidths.begin() + nColumn);
    --m_nCols;
    // Removing a header column makes one header column fewer. With two of them, deleting column 1
    // leaves one, while deleting column 2 leaves both.
    if (nColumn < m_nFixedCols)
        --m_nFixedCols;
    // The focus stays on the same cell, not the same number. With the focus in column 5, deleting
    // column 3 moves it to 4, and deleting column 5 itself leaves no focus.
    if (nColumn == m_FocusCell.col)
        m_FocusCell = CGridCellPos(-1, -1);
    else if (nColumn < m_FocusCell.col)
        --m_FocusCell.col;
    SyncScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRows || !m_Rows[static_cast<size_t>(nRow)])
        return FALSE;
    ClearSelectionKeepingFocus();
    // The row's cells are dealt with while nRow still names them; after the erase below the index
    // would mean the next row.
    DiscardRow(nRow);
    m_Rows.erase(m_Rows.begin() + nRow);
    m_RowHeights.erase(m_RowHeights.begin() + nRow);
    --m_nRows;
    if (nRow < m_nFixedRows)
        --m_nFixedRows;
    // As with columns, a focus below the deleted row moves up by one, and a focus in it is lost.
    if (nRow == m_FocusCell.row)
        m_FocusCell = CGridCellPos(-1, -1);
    else if (nRow < m_FocusCell.row)
        --m_FocusCell.row;
    SyncScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteBodyRows()
{
    // Runs from the last row up, because each deletion shifts the rows below it. The header rows
    // stay, and so does their count.
    for (int row = m_nRows - 1; row >= m_nFixedRows; --row)
        DeleteRow(row);
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    // Done while the cells still exist, before the rows are thrown away.
    ClearSelection();
    m_ColWidths.clear();
    m_RowHeights.clear();
    // Goes by the rows really stored, not by m_nRows.
    for (int row = 0; row < static_cast<int>(m_Rows.size()); ++row)
        DiscardRow(row);
    m_Rows.clear();
    m_FocusCell = CGridCellPos(-1, -1);
    // The counts reach zero before SyncScrollBars, which then works on an empty grid.
    m_nFixedCols = m_nCols = m_nFixedRows = m_nRows = 0;
    SyncScrollBars();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int nRow) const
{
    // -1 marks a row outside the grid, since 0 is a height SetRowHeight accepts.
    if (nRow < 0 || nRow >= m_nRows)
        return -1;
    return static_cast<int>(m_RowHeights[static_cast<size_t>(nRow)]);
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= m_nCols)
        return -1;
    return static_cast<int>(m_ColWidths[static_cast<size_t>(nCol)]);
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height)
{
    // A negative height is refused because sizes are stored unsigned, where it would become a huge
    // one. Neither setter repaints or updates the scroll bars; that is left to the caller.
    if (nRow < 0 || nRow >= m_nRows || height < 0)
        return FALSE;
    m_RowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(height);
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= m_nCols || width < 0)
        return FALSE;
    m_ColWidths[static_cast<size_t>(nCol)] = static_cast<UINT>(width);
    return TRUE;
}

namespace {

int SumOf(const std::vector<UINT>& sizes, int count)
{
    // Added up in 64 bits and capped at the largest int, so very large sizes cannot turn the total
    // negative. A count beyond the stored sizes stops at their end.
    long long sum = 0;
    for (int i = 0; i < count && static_cast<size_t>(i) < sizes.size(); ++i)
        sum += sizes[static_cast<size_t>(i)];
    return static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
}

} // namespace

// Header rows and columns come first in the grid, so their extent is the sum of the first sizes.
int CGridCtrl::GetHeaderRowsHeight() const { return SumOf(m_RowHeights, m_nFixedRows); }
int CGridCtrl::GetHeaderColumnsWidth() const { return SumOf(m_ColWidths, m_nFixedCols); }
int CGridCtrl::GetTotalHeight() const { return SumOf(m_RowHeights, m_nRows); }
int CGridCtrl::GetTotalWidth() const { return SumOf(m_ColWidths, m_nCols); }

BOOL CGridCtrl::AutoFitColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_nCols)
        return FALSE;
    // Measuring text needs a device context, so nothing is fitted before the grid has a window.
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc)
        return FALSE;
    // Starts at 0 and takes the widest cell, headers included. The old width plays no part, so a
    // column can shrink as well as grow.
    long width = 0;
    for (int row = 0; row < m_nRows; ++row)
        width = std::max<long>(width, MeasureCell(row, nColumn, dc).cx);
    m_ColWidths[static_cast<size_t>(nColumn)] = static_cast<UINT>(width);
    ReleaseDC(dc);
    SyncScrollBars();
    return TRUE;
}

BOOL CGridCtrl::AutoFitRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc)
        return FALSE;
    long height = 0;
    for (int col = 0; col < m_nCols; ++col)
        height = std::max<long>(height, MeasureCell(nRow, col, dc).cy);
    m_RowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(height);
    ReleaseDC(dc);
    SyncScrollBars();
    return TRUE;
}

void CGridCtrl::AutoFitColumns()
{
    // Each call gets and releases its own context and updates the scroll bars; AutoFit does the
    // whole grid with one context and one update.
    for (int col = 0; col < m_nCols; ++col)
        AutoFitColumn(col);
}

void CGridCtrl::AutoFitRows()
{
    for (int row = 0; row < m_nRows; ++row)
        AutoFitRow(row);
}

void CGridCtrl::AutoFit()
{
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc)
        return;
    // Both lists start again from zero, since the loop below only ever raises a size.
    std::fill(m_ColWidths.begin(), m_ColWidths.end(), 0u);
    std::fill(m_RowHeights.begin(), m_RowHeights.end(), 0u);
    for (int col = 0; col < m_nCols; ++col)
        for (int row = 0; row < m_nRows; ++row) {
            // One measurement serves both directions. Cells of 40 by 18 and 55 by 16 in one column
            // make it 55 wide, while their rows become at least 18 and 16 high.
            const CSize size = MeasureCell(row, col, dc);
            UINT& width = m_ColWidths[static_cast<size_t>(col)];
            UINT& height = m_RowHeights[static_cast<size_t>(row)];
            // A negative measurement is raised to 0 before the conversion; as an unsigned number
            // it would win every comparison.
            width = std::max(width, static_cast<UINT>(std::max<long>(0, size.cx)));
            height = std::max(height, static_cast<UINT>(std::max<long>(0, size.cy)));
        }
    ReleaseDC(dc);
    if (m_bRedraw) {
        SyncScrollBars();
        Invalidate();
    }
}

namespace {

// Spreads diff pixels over the sizes: diff / n each (towards zero), the
// remainder one by one from the first. A size never falls below 0, so the
// sum can then change by less than diff.
void Stretch(std::vector<UINT>& sizes, int count, long long diff)
{
    if (count <= 0)
        return;
    // Three sizes of 100 and a diff of -10 give each = -3 and rest = 1, so they become 96, 97 and
    // 97, which is 290 in all.
    const long long each = diff / count;
    const long long rest = (diff < 0 ? -diff : diff) % count;
    for (int i = 0; i < count; ++i) {
        // Computed as a signed 64-bit number so that a result below zero is still visible to the
        // clamp.
        long long size = static_cast<long long>(sizes[static_cast<size_t>(i)]) + each;
        if (i < rest)
            size += diff < 0 ? -1 : 1;
        sizes[static_cast<size_t>(i)] = static_cast<UINT>(std::clamp<long long>(size, 0, 0x7FFFFFFF));
    }
}

} // namespace

void CGridCtrl::StretchColumnsToWindow()
{
    if (m_nCols <= 0 || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // Positive when the columns leave room and negative when they are too wide. For a client width
    // of 500 and columns of 420 in all, 80 pixels are spread.
    Stretch(m_ColWidths, m_nCols, static_cast<long long>(client.Width()) - GetTotalWidth());
    if (m_bRedraw)
        Invalidate();
}

void CGridCtrl::StretchRowsToWindow()
{
    if (m_nRows <= 0 || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    Stretch(m_RowHeights, m_nRows, static_cast<long long>(client.Height()) - GetTotalHeight());
    if (m_bRedraw)
        Invalidate();
}

void CGridCtrl::StretchToWindow()
{
    StretchColumnsToWindow();
    StretchRowsToWindow();
    // The client width is read afresh, so a width that changed since the first pass is made up. If
    // the columns already fill it, diff is 0 and nothing moves.
    StretchColumnsToWindow();
}

// ---------------------------------------------------------------- queries

BOOL CGridCtrl::IsCellFixed(int nRow, int nCol) const
{
    // One coordinate in the header area is enough. The position is not checked, so a negative row
    // or column counts as fixed too.
    return nRow < m_nFixedRows || nCol < m_nFixedCols;
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    // The position is checked first because a missing cell has state 0, which would read as not
    // being read-only.
    return IsValid(nRow, nCol) && m_bEditable && !(GetItemState(nRow, nCol) & GRIDCELL_READONLY);
}

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol)
{
    // Only a row and column both above 0 name a single cell; any other pair means the grid as a
    // whole.
    if (nRow > 0 && nCol > 0) {
        // A cell outside the grid changes nothing.
        if (!GetCell(nRow, nCol))
            return;
        const UINT state = GetItemState(nRow, nCol);
        if (bModified) {
            SetItemState(nRow, nCol, state | GRIDCELL_MODIFIED);
            // Marking a cell marks the grid as well. Unmarking one leaves the grid's mark
            // standing, even if it was the last marked cell.
            m_bModified = TRUE;
        } else {
            SetItemState(nRow, nCol, state & ~GRIDCELL_MODIFIED);
        }
    } else {
        m_bModified = bModified;
    }
    // An unmodified grid has no modified cells, so clearing the grid's mark clears every cell's.
    // The bit is removed directly, as it has no bearing on the selection.
    if (!m_bModified)
        for (int row = 0; row < m_nRows; ++row)
            for (int col = 0; col < m_nCols; ++col)
                if (CGridCtrlCell* cell = GetCell(row, col))
                    cell->state &= ~GRIDCELL_MODIFIED;
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) const
{
    // Positions are read as in SetModified, and a missing cell counts as unmodified.
    if (nRow > 0 && nCol > 0)
        return (GetItemState(nRow, nCol) & GRIDCELL_MODIFIED) ? TRUE : FALSE;
    return m_bModified;
}

CGridCellPos CGridCtrl::FindNextCell(CGridCellPos pos, UINT nFlags) const
{
    // The same flags carry the states to look for and the directions. A cell matches if it has at
    // least one of the wanted states; if none is asked for, nothing matches.
    const UINT wanted = nFlags & 0x2F;
    auto matches = [&](int row, int col) { return (GetItemState(row, col) & wanted) != 0 && GetCell(row, col); };
    // The search starts just after pos. From (2, 3) it begins at row 2, column 4; from (-1, -1) it
    // begins at the first cell past the headers.
    const int firstRow = pos.row <= 0 ? m_nFixedRows : pos.row;
    const int firstCol = pos.col + 1 <= 0 ? m_nFixedCols : pos.col + 1;
    const UINT dirs = nFlags & (GRIDNEXT_ABOVE | GRIDNEXT_BELOW | GRIDNEXT_LEFT | GRIDNEXT_RIGHT);

    // Reading order: the rest of the first row, then each later row from its first body column.
    // With one header column, a search from (2, 3) tries row 2 from column 4, then row 3 from
    // column 1. This test must precede the next, which these flags would also satisfy.
    if ((dirs & (GRIDNEXT_BELOW | GRIDNEXT_LEFT | GRIDNEXT_RIGHT)) == (GRIDNEXT_BELOW | GRIDNEXT_LEFT | GRIDNEXT_RIGHT)) {
        for (int row = firstRow; row < m_nRows; ++row)
            for (int col = row == firstRow ? firstCol : m_nFixedCols; col < m_nCols; ++col)
                if (matches(row, col))
                    return CGridCellPos(row, col);
    } else if ((dirs & (GRIDNEXT_BELOW | GRIDNEXT_RIGHT)) == (GRIDNEXT_BELOW | GRIDNEXT_RIGHT)) {
        // Here every row starts at firstCol, so only the block to the right and below is searched:
        // from (2, 3), columns 4 onwards in rows 2 onwards.
        for (int row = firstRow; row < m_nRows; ++row)
            for (int col = firstCol; col < m_nCols; ++col)
                if (matches(row, col))
                    return CGridCellPos(row, col);
    } else if (dirs & GRIDNEXT_ABOVE) {
        // With a single direction the search stays in pos's own row or column and leaves pos
        // itself out. Upwards and to the left it stops before the headers.
        for (int row = pos.row - 1; row >= m_nFixedRows; --row)
            if (matches(row, pos.col))
                return CGridCellPos(row, pos.col);
    } else if (dirs & GRIDNEXT_BELOW) {
        for (int row = std::max(pos.row + 1, 0); row < m_nRows; ++row)
            if (matches(row, pos.col))
                return CGridCellPos(row, pos.col);
    } else if (dirs & GRIDNEXT_LEFT) {
        for (int col = pos.col - 1; col >= m_nFixedCols; --col)
            if (matches(pos.row, col))
                return CGridCellPos(pos.row, col);
    } else if (dirs & GRIDNEXT_RIGHT) {
        for (int col = std::max(pos.col + 1, 0); col < m_nCols; ++col)
            if (matches(pos.row, col))
                return CGridCellPos(pos.row, col);
    }
    // No match, or no direction given.
    return CGridCellPos(-1, -1);
}

// ---------------------------------------------------------------- sorting

void CGridCtrl::SwapRows(int nRow1, int nRow2)
{
    // Cells change rows by pointer, so nothing is copied and absent cells move too. Both pointers
    // are read before either is stored, and the height travels with its row. Both row numbers must
    // be valid.
    for (int col = 0; col < m_nCols; ++col) {
        CGridCtrlCell* cell1 = GetCell(nRow1, col);
        CGridCtrlCell* cell2 = GetCell(nRow2, col);
        SetCell(nRow1, col, cell2);
        SetCell(nRow2, col, cell1);
    }
    std::swap(m_RowHeights[static_cast<size_t>(nRow1)], m_RowHeights[static_cast<size_t>(nRow2)]);
}

// A quicksort over rows low to high. Rows with equal keys may end up in a different order than
// before. Both callers drop the selection and focus first, since these hold positions.
template <typename Less, typename Greater, typename Differ>
BOOL CGridCtrl::SortRowRange(int nCol, int low, int high, Less less, Greater greater, Differ differ)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    // -1 stands for the last row. The recursive calls cannot pass it by accident, as their upper
    // end is always above low.
    if (high == -1)
        high = m_nRows - 1;
    // No row or a single one leaves nothing to sort, and the caller gets FALSE.
    if (high <= low)
        return FALSE;
    const int pivotRow = (low + high) / 2;
    // The pivot's key is taken once; the comparisons see it, not the row
    // that may move.
    auto pivot = less.Key(pivotRow);
    int lo = low, hi = high;
    while (lo <= hi) {
        // Both scans halt on a key equal to the pivot and are bounded by low and high, so even a
        // faulty comparison cannot run them off the range.
        while (lo < high && less(lo, pivot))
            ++lo;
        while (hi > low && greater(hi, pivot))
            --hi;
        if (lo <= hi) {
            // Rows with equal keys stay put, but both ends still step inwards, so the loop
            // finishes when all keys are the same.
            if (differ(lo, hi))
                SwapRows(lo, hi);
            ++lo;
            --hi;
        }
    }
    // For keys 3, 1, 2 in rows 1 to 3 the pivot is 1. Rows 1 and 2 are swapped, giving 1, 3, 2
    // with lo = 2 and hi = 1. The left part needs no work, and sorting rows 2 to 3 gives 1, 2, 3.
    if (low < hi)
        SortRowRange(nCol, low, hi, less, greater, differ);
    if (lo < high)
        SortRowRange(nCol, lo, high, less, greater, differ);
    return TRUE;
}

namespace {

// A text's sort key: its GBK bytes, so Chinese sorts in the code page's
// order; a text GBK cannot hold compares by its UTF-8 bytes.
std::string SortKey(const CString& text)
{
    std::string gbk;
    if (Utf8ToGbk(text.Str(), gbk))
        return gbk;
    return text.Str();
}

// -1, 0 or 1. Bytes compare as unsigned values: a lead byte of a
// double-byte character sorts after every single-byte character.
int CompareBytes(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whether a comparison result puts the row before (after) the pivot in the
// order asked for (sign 1 ascending, -1 descending).
bool Before(int comparison, int sign)
{
    return sign > 0 ? comparison < 0 : comparison > 0;
}

bool After(int comparison, int sign)
{
    // Equal keys are neither before nor after the pivot in either order, which is what halts the
    // scans in SortRowRange.
    return sign > 0 ? comparison > 0 : comparison < 0;
}

} // namespace

BOOL CGridCtrl::SortRowsByText(int nCol, BOOL bAscending)
{
    // Selection and focus name positions, not cells; after the sort they would point at other
    // rows' cells.
    ClearSelection();
    SetFocusCell(-1, -1);
    const int sign = bAscending ? 1 : -1;
    // A struct and not a lambda, because SortRowRange needs the key of a row as well as the
    // comparison.
    struct SLess {
        CGridCtrl* grid;
        int col;
        int sign;
        std::string Key(int row) const { return SortKey(grid->GetItemText(row, col)); }
        bool operator()(int row, const std::string& pivot) const { return Before(CompareBytes(Key(row), pivot), sign); }
    } less{this, nCol, sign};
    auto greater = [&](int row, const std::string& pivot) { return After(CompareBytes(less.Key(row), pivot), sign); };
    auto differ = [&](int row1, int row2) { return less.Key(row1) != less.Key(row2); };
    // Starting at m_nFixedRows keeps the header rows out of the sort.
    return SortRowRange(nCol, m_nFixedRows, -1, less, greater, differ);
}

// Sorts by the item data of the column, not its text. The callback gets two data values and the
// caller's own parameter, and answers below, equal to or above zero.
BOOL CGridCtrl::SortRows(PFNGRIDCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data)
{
    if (!pfnCompare)
        return FALSE;
    ClearSelection();
    SetFocusCell(-1, -1);
    const int sign = bAscending ? 1 : -1;
    struct SLess {
        CGridCtrl* grid;
        int col;
        int sign;
        PFNGRIDCOMPARE compare;
        LPARAM data;
        LPARAM Key(int row) const { return grid->GetItemData(row, col); }
        // The callback always compares in ascending terms; Before and After turn its answer round
        // for a descending sort.
        bool operator()(int row, LPARAM pivot) const { return Before(compare(Key(row), pivot, data), sign); }
    } less{this, nCol, sign, pfnCompare, data};
    auto greater = [&](int row, LPARAM pivot) { return After(less.compare(less.Key(row), pivot, data), sign); };
    auto differ = [&](int row1, int row2) { return less.compare(less.Key(row1), less.Key(row2), data) != 0; };
    return SortRowRange(nCol, m_nFixedRows, -1, less, greater, differ);
}
