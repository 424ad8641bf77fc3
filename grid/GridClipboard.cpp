// The grid's cut, copy and paste through the clipboard's text, the
// commands' states, and its side of drag and drop.
#include <string>

#include "grid/GridCtrl.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/OleDataObject.h"

// ---------------------------------------------------------------- cut, copy, paste

void CGridCtrl::ClearSelectedText()
{
    // With editing off nothing is cleared, so OnEditCut and OnBeginDrag may call this without
    // checking the mode again; read-only cells of an editable grid are passed over one by one
    // below.
    if (!IsEditable())
        return;
    // Discarding a cell deselects it, which changes m_Selection: visit a copy.
    const CGridCellMap cells = m_Selection;
    for (const auto& [key, pos] : cells) {
        CGridCtrlCell* cell = GetCell(pos.row, pos.col);
        if (!cell || !IsCellEditable(pos))
            continue;
        // The owner hears of the edit before the content goes and again once the cell is marked
        // modified, the same sequence PasteTextAt uses for a written cell.
        SendNotifyToParent(pos.row, pos.col, GRIDN_BEGINEDIT);
        DiscardCell(cell, pos.row, pos.col);
        SetModified(TRUE, pos.row, pos.col);
        SendNotifyToParent(pos.row, pos.col, GRIDN_ENDEDIT);
    }
    if (m_hWnd)
        Invalidate();
}

// Builds CF_TEXT from the rectangle around the selection: tabs between columns, line feeds between
// rows. A cell of the rectangle that isn't selected adds no text but keeps its tab. Returns null
// when nothing is selected; otherwise the caller receives a newly allocated source.
COleDataSource* CGridCtrl::CopySelectionToDataSource()
{
    const CGridCellSpan span = GetSelectionSpan();
    if (!IsValid(span))
        return nullptr;
    std::string bytes;
    for (int row = span.minRow; row <= span.maxRow; ++row) {
        std::string line;
        for (int col = span.minCol; col <= span.maxCol; ++col) {
            const CGridCtrlCell* cell = GetCell(row, col);
            if (cell && (cell->state & GRIDCELL_SELECTED)) {
                const CString text = GetItemText(row, col);
                // A selected empty cell is written as one space because PasteTextAt skips runs of
                // separators. "A", empty, "C" becomes "A\t \tC", which pastes as three cells;
                // without the space "C" would land in the second column.
                line += text.IsEmpty() ? " " : text.GetString();
            }
            // Separators stand between cells and rows, not after the last, so a full 2 by 2
            // selection gives "a\tb\nc\td".
            if (col != span.maxCol)
                line += '\t';
        }
        if (row != span.maxRow)
            line += '\n';
        bytes += line;
    }
    // CF_TEXT is a NUL-terminated format, and PasteTextAt cuts the data at this byte.
    bytes.push_back('\0');
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_TEXT, std::move(bytes));
    return source;
}

// Writes token k of line n to the cell n rows below and k columns right of the start cell. The
// start cell itself must be editable. TRUE means text was obtained, even if no token found a cell
// to go to.
BOOL CGridCtrl::PasteTextAt(CGridCellPos cell, COleDataObject* pDataObject)
{
    if (!IsValid(cell) || !IsCellEditable(cell) || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return FALSE;
    std::string bytes;
    if (!pDataObject->GetData(CF_TEXT, bytes))
        return FALSE;
    // The text ends at its first NUL, or with the data.
    const std::string text = bytes.substr(0, bytes.find('\0'));

    // Separators are single bytes below 0x80, so no UTF-8 character is cut.
    static constexpr const char* kSeparators = "\t,\n";
    size_t start = 0;
    for (int n = 0; start < text.size(); ++n) {
        const size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        // Moving start to the end of the text stops the loop after an unterminated last line. Text
        // ending in a line feed gets there too, so "a\n" fills one row, not two.
        start = lf == std::string::npos ? text.size() : lf + 1;
        // An empty line between two line feeds is one blank cell.
        if (line.empty() && lf != std::string::npos)
            line.assign(1, ' ');
        size_t pos = 0;
        for (int k = 0;; ++k) {
            // Leading and repeated separators are skipped, and k counts tokens, not separators:
            // "a\t\tb" and "a,b" both fill two neighbouring cells.
            pos = line.find_first_not_of(kSeparators, pos);
            if (pos == std::string::npos)
                break;
            const size_t end = line.find_first_of(kSeparators, pos);
            CString token(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos).c_str());
            pos = end == std::string::npos ? line.size() : end;
            const int row = cell.row + n;
            const int col = cell.col + k;
            // Cells outside the grid drop their tokens; a read-only cell
            // keeps its text and uses its token up.
            if (!IsValid(row, col) || !IsCellEditable(row, col))
                continue;
            // Trimming turns the single space that stands for an empty cell back into empty text,
            // and drops the carriage return left when lines end in CR LF.
            token.Trim();
            SendNotifyToParent(row, col, GRIDN_BEGINEDIT);
            SetItemText(row, col, token);
            SetModified(TRUE, row, col);
            SendNotifyToParent(row, col, GRIDN_ENDEDIT);
            // This matters for a move inside the grid: OnBeginDrag clears the cells still selected
            // after the drop, so a written cell that overlaps the dragged block must be deselected
            // first to keep its new text.
            SetItemState(row, col, GetItemState(row, col) & ~GRIDCELL_SELECTED);
        }
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CGridCtrl::OnEditCut()
{
    if (!IsEditable())
        return;
    // The copy has to come before the clearing, which destroys the text. Read-only cells in the
    // selection are copied too, but ClearSelectedText leaves them as they are.
    COleDataSource* source = CopySelectionToDataSource();
    if (!source)
        return;
    source->SetClipboard();
    ClearSelectedText();
}

void CGridCtrl::OnEditCopy()
{
    if (COleDataSource* source = CopySelectionToDataSource())
        source->SetClipboard();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditable())
        return;
    // Without a focus cell the text goes to the top left cell of the scrolled area; an empty grid
    // has neither and the paste is dropped.
    CGridCellPos cell = m_FocusCell;
    if (!IsValid(cell))
        cell = GetTopLeftScrolledCell();
    if (!IsValid(cell))
        return;
    COleDataObject data;
    if (data.AttachClipboard())
        PasteTextAt(cell, &data);
}

void CGridCtrl::OnEditSelectAll()
{
    SelectAllCells();
}

// ---------------------------------------------------------------- command states

void CGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    const CGridCellSpan span = GetSelectionSpan();
    pCmdUI->Enable(IsValid(span) && span.Count() > 0);
}

void CGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    const CGridCellSpan span = GetSelectionSpan();
    pCmdUI->Enable(IsEditable() && IsValid(span) && span.Count() > 0);
}

void CGridCtrl::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    COleDataObject data;
    data.AttachClipboard();
    pCmdUI->Enable(IsValid(m_FocusCell) && IsCellEditable(m_FocusCell) && data.IsDataAvailable(CF_TEXT));
}

void CGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bSelectable);
}

// ---------------------------------------------------------------- drag and drop

void CGridCtrl::OnBeginDrag()
{
    if (!m_bDragDrop)
        return;
    COleDataSource* source = CopySelectionToDataSource();
    if (!source)
        return;
    const CGridCellSpan span = GetSelectionSpan();
    SendNotifyToParent(span.minRow, span.minCol, GRIDN_BEGINDRAG);
    m_nMouseMode = MOUSE_DRAGGING;
    // The call returns when the drag is over, with the effect the target chose. A move is a copy
    // followed by clearing the source cells here, so a cancelled drag leaves them untouched.
    const DROPEFFECT effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    if (effect & DROPEFFECT_MOVE)
        ClearSelectedText();
    delete source;
    // The drag loop's end takes the capture from the grid, which ends the
    // dragging mode; a drop on the grid itself has ended it already.
    if (m_nMouseMode == MOUSE_DRAGGING)
        m_nMouseMode = MOUSE_IDLE;
}

DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bDragDrop || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    // The target is remembered in m_DropCell: OnDragOver compares against it to notice a change of
    // cell, and OnDrop pastes there.
    m_DropCell = HitTestCell(point);
    if (!IsValid(m_DropCell) || !IsCellEditable(m_DropCell))
        return DROPEFFECT_NONE;
    SetItemState(m_DropCell.row, m_DropCell.col, GetItemState(m_DropCell.row, m_DropCell.col) | GRIDCELL_DROPHILITED);
    RedrawCell(m_DropCell);
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    if (!m_bDragDrop || !IsEditable() || !pDataObject || !pDataObject->IsDataAvailable(CF_TEXT))
        return DROPEFFECT_NONE;
    const CGridCellPos cell = HitTestCell(point);
    if (!IsValid(cell)) {
        // OnDragLeave takes the highlight off the cell in m_DropCell, so it must run before that
        // member is overwritten, here and in the branch below.
        OnDragLeave();
        m_DropCell = CGridCellPos(-1, -1);
        return DROPEFFECT_NONE;
    }
    if (!IsCellEditable(cell))
        return DROPEFFECT_NONE;
    // Moves within one cell change nothing, which spares a state change and a redraw for each of
    // them.
    if (cell != m_DropCell) {
        OnDragLeave();
        m_DropCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GRIDCELL_DROPHILITED);
        RedrawCell(cell);
    }
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::OnDragLeave()
{
    if (!IsValid(m_DropCell))
        return;
    SetItemState(m_DropCell.row, m_DropCell.col, GetItemState(m_DropCell.row, m_DropCell.col) & ~GRIDCELL_DROPHILITED);
    RedrawCell(m_DropCell);
}

// Ignores the drop point and uses the cell last highlighted by OnDragEnter or OnDragOver.
// OnDragLeave removes the highlight but leaves m_DropCell set, so the paste after it still has its
// target.
BOOL CGridCtrl::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    if (!m_bDragDrop || !IsCellEditable(m_DropCell))
        return FALSE;
    m_nMouseMode = MOUSE_IDLE;
    OnDragLeave();
    return PasteTextAt(m_DropCell, pDataObject);
}
