// The grid's keyboard, selection and the start and end of an in-place edit.
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/InPlaceEdit.h"
#include "platform/ui/UiApi.h"

namespace {

bool Held(int vk)
{
    // GetKeyState sets the high bit of its signed result while the key is down, which makes it
    // negative.
    return GetKeyState(vk) < 0;
}

// The id of the window that edits a cell in place.
constexpr UINT kEditorId = 8;

} // namespace

// ---------------------------------------------------------------- keys

UINT CGridCtrl::OnGetDlgCode()
{
    // Tells a dialog which keys the grid handles itself. Tab is claimed only when it moves between
    // cells, and Ctrl+Tab is left to the dialog.
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bTabMoves && !Held(VK_CONTROL))
        code |= DLGC_WANTTAB;
    return code;
}

void CGridCtrl::PassKeyOn(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Rebuilds the message's lParam: repeat count in the low word, flags in the high word.
    DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!IsValid(m_FocusCell)) {
        PassKeyOn(nChar, nRepCnt, nFlags);
        return;
    }
    // The switch below only works out a target; focus, selection and scrolling follow after it,
    // once the target has proved valid.
    CGridCellPos next = m_FocusCell;
    bool wrapped = false;
    // The shortcuts do not end the handling: the letter goes on to the second switch and is passed
    // to the default window procedure there.
    if (Held(VK_CONTROL)) {
        switch (nChar) {
        case 'A': OnEditSelectAll(); break;
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case 'X': OnEditCut(); break;
        default: break;
        }
    }
    const int lastRow = m_nRows - 1;
    const int lastCol = m_nCols - 1;
    // Taken from the first scrolled row's move under a page step.
    auto pageMove = [&](UINT code) {
        // The result is signed, negative for a page up, and zero when the first scrolled row did
        // not change.
        const int before = GetTopLeftScrolledCell().row;
        SendMessage(WM_VSCROLL, code, 0);
        return GetTopLeftScrolledCell().row - before;
    };
    switch (nChar) {
    case VK_DOWN:
        next.row = next.row < lastRow ? next.row + 1 : 1;
        break;
    case VK_UP:
        // From the first normal row the focus wraps to the last one; a focus inside the heading
        // rows stays put.
        if (next.row > m_nFixedRows)
            --next.row;
        else if (next.row == m_nFixedRows)
            next.row = lastRow;
        break;
    case VK_RIGHT:
        if (next.col < lastCol)
            ++next.col;
        break;
    case VK_LEFT:
        if (next.col > m_nFixedCols)
            --next.col;
        break;
    case VK_NEXT: {
        const int d = pageMove(SB_PAGEDOWN);
        // The focus moves as many rows as the view did: from row 5 with d = 10 it goes to 15, or
        // to 12 if that is the last row. If the view could not move, it goes straight to the end.
        next.row = d != 0 ? std::min(next.row + d, lastRow) : lastRow;
        break;
    }
    case VK_PRIOR: {
        // Here d is negative, so adding it moves the focus up.
        const int d = pageMove(SB_PAGEUP);
        next.row = d != 0 ? std::max(next.row + d, m_nFixedRows) : m_nFixedRows;
        break;
    }
    case VK_HOME:
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        next.row = m_nFixedRows;
        break;
    case VK_END:
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        next.row = lastRow;
        break;
    case VK_TAB:
        if (!Held(VK_SHIFT)) {
            if (next.col < lastCol) {
                ++next.col;
            } else {
                next = CGridCellPos(next.row < lastRow ? next.row + 1 : 1, m_nFixedCols);
                wrapped = true;
            }
        } else if (next.col > m_nFixedCols) {
            --next.col;
        } else if (next.row > m_nFixedRows) {
            next = CGridCellPos(next.row - 1, lastCol);
            wrapped = true;
        } else {
            // Shift+Tab on the first normal cell has no cell to go back to, so the key is passed
            // on.
            PassKeyOn(nChar, nRepCnt, nFlags);
        }
        break;
    case VK_DELETE:
        if (!(GetItemState(next.row, next.col) & GRIDCELL_READONLY)) {
            // A grid that cannot be edited only tells its owner: the owner
            // decides (after asking the user) what goes.
            if (m_bEditable) {
                SetItemText(next.row, next.col, "");
                SetModified(TRUE, next.row, next.col);
            }
            SendNotifyToParent(next.row, next.col, GRIDN_CELLCLEARED);
            RedrawCell(next.row, next.col);
        }
        break;
    default:
        PassKeyOn(nChar, nRepCnt, nFlags);
        break;
    }
    // A wrap target the grid lacks (a grid of one row) moves nothing.
    if (next == m_FocusCell || !IsValid(next))
        return;

    if (m_nMouseMode == MOUSE_IDLE) {
        // Nothing kept from an earlier Ctrl press may join a selection made by key.
        m_KeptSelection.clear();
        // ExtendSelectionTo chooses by mouse mode, so a selecting mode is borrowed for the call
        // and must be set back to idle, or later keys would no longer move the focus.
        m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROWS : MOUSE_SELECT_CELLS;
        // With the anchor on the target itself the selection shrinks to that one cell, or to its
        // row in list mode.
        m_AnchorCell = next;
        SetFocusCell(-1, -1);
        m_FocusCell = next;
        ExtendSelectionTo(next);
        m_nMouseMode = MOUSE_IDLE;
    }
    if (IsCellVisible(next))
        return;
    EnsureVisible(next);
    switch (nChar) {
    case VK_DOWN: SendMessage(WM_VSCROLL, SB_LINEDOWN, 0); break;
    case VK_UP: SendMessage(WM_VSCROLL, SB_LINEUP, 0); break;
    case VK_RIGHT: SendMessage(WM_HSCROLL, SB_LINERIGHT, 0); break;
    case VK_LEFT: SendMessage(WM_HSCROLL, SB_LINELEFT, 0); break;
    case VK_TAB:
        if (!Held(VK_SHIFT)) {
            // A wrap lands in the first or last column of a neighbouring row, so the horizontal
            // bar jumps to that end instead of moving by a step.
            if (wrapped) {
                SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
                SetScrollPosition(SB_HORZ, 0);
            } else {
                SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
            }
        } else if (wrapped) {
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            SetScrollPosition(SB_HORZ, m_nHScrollLimit);
        } else {
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        }
        break;
    default: break;
    }
    Invalidate();
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A typed character opens the editor and is handed to it as the first key. Tab is left out
    // when it moves between cells, because its key press has already done so.
    if (!Held(VK_CONTROL) && m_nMouseMode == MOUSE_IDLE && !(nChar == VK_TAB && m_bTabMoves))
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, nChar);
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
}

void CGridCtrl::OnCellEditDone(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    if (!m_hWnd || !pNMHDR)
        return;
    // The header must be the start of a GRIDEDITNOTIFY, whose item carries the cell, the new text
    // and the key that ended the edit.
    const GRIDITEM& item = reinterpret_cast<const GRIDEDITNOTIFY*>(pNMHDR)->item;
    const int row = item.row;
    const int col = item.col;
    // The text is stored before the owner is told, so an owner that reads the cell on
    // GRIDN_ENDEDIT gets the new value.
    EndCellEdit(row, col, item.text);
    InvalidateCellArea(CGridCellPos(row, col));
    SendNotifyToParent(row, col, GRIDN_ENDEDIT);
    const UINT key = static_cast<UINT>(item.data);
    // The codes from VK_PRIOR to VK_DOWN cover paging, End, Home and the arrows. Such a key moves
    // the focus as usual and editing goes on in the new cell. The window is tested again because
    // the owner's handler has run since.
    if (m_hWnd && (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN))) {
        OnKeyDown(key, 1, 0);
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, key);
    }
}

// ---------------------------------------------------------------- selection

CGridCellSpan CGridCtrl::GetSelectionSpan() const
{
    // Starts inside out so that the first cell replaces all four limits; an empty selection
    // returns it unchanged, with minimum above maximum. Cells (2,3) and (5,1) give rows 2 to 5 and
    // columns 1 to 3, a bounding box that may hold unselected cells.
    CGridCellSpan span(m_nRows, m_nCols, -1, -1);
    for (const auto& [key, pos] : m_Selection) {
        span.minRow = std::min(span.minRow, pos.row);
        span.minCol = std::min(span.minCol, pos.col);
        span.maxRow = std::max(span.maxRow, pos.row);
        span.maxCol = std::max(span.maxCol, pos.col);
    }
    return span;
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bSelectable)
        return;
    SetSelection(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectColumns(CGridCellPos currentCell)
{
    if (!m_bSelectable || currentCell.col < m_nFixedCols || !IsValid(currentCell))
        return;
    // The anchor may lie on either side: anchor column 4 and current column 2 select columns 2 to
    // 4 over all normal rows.
    SetSelection(m_nFixedRows, std::min(m_AnchorCell.col, currentCell.col), m_nRows - 1,
                 std::max(m_AnchorCell.col, currentCell.col));
}

void CGridCtrl::SelectRows(CGridCellPos currentCell)
{
    if (!m_bSelectable || currentCell.row < m_nFixedRows || !IsValid(currentCell))
        return;
    // A single-row list ignores the anchor, so a Shift press cannot stretch the selection over
    // several rows.
    if (m_bListMode && m_bSingleRow)
        SetSelection(currentCell.row, m_nFixedCols, currentCell.row, m_nCols - 1);
    else
        SetSelection(std::min(m_AnchorCell.row, currentCell.row), m_nFixedCols,
                     std::max(m_AnchorCell.row, currentCell.row), m_nCols - 1);
}

void CGridCtrl::SelectCells(CGridCellPos currentCell)
{
    if (!m_bSelectable || currentCell.row < m_nFixedRows || currentCell.col < m_nFixedCols || !IsValid(currentCell))
        return;
    SetSelection(std::min(m_AnchorCell.row, currentCell.row), std::min(m_AnchorCell.col, currentCell.col),
                 std::max(m_AnchorCell.row, currentCell.row), std::max(m_AnchorCell.col, currentCell.col));
}

void CGridCtrl::ExtendSelectionTo(CGridCellPos currentCell)
{
    if (!m_bSelectable)
        return;
    // In the idle, drag and edit modes the selection stays as it is.
    switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COLUMNS: SelectColumns(currentCell); break;
    case MOUSE_SELECT_ROWS: SelectRows(currentCell); break;
    case MOUSE_SELECT_CELLS: SelectCells(currentCell); break;
    default: break;
    }
}

// ---------------------------------------------------------------- in-place editing

void CGridCtrl::BeginCellEdit(int nRow, int nCol, UINT nFirstKey)
{
    // Scrolling comes first because the editor opens only over a visible cell. It also happens for
    // a cell that cannot be edited, which the double click in a read-only list uses.
    EnsureVisible(nRow, nCol);
    if (!IsValid(nRow, nCol) || !IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol))
        return;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return;
    // Sent before the item is read, so a text the owner changes in its handler is the one the
    // editor starts with.
    SendNotifyToParent(nRow, nCol, GRIDN_BEGINEDIT);
    GRIDITEM item;
    item.row = nRow;
    item.col = nCol;
    item.mask = GRIDITEM_TEXT | GRIDITEM_FORMAT;
    if (!GetItem(&item))
        return;
    DWORD style = 0;
    // DT_LEFT is zero and cannot be tested, so left alignment is what remains when neither flag is
    // set.
    if (item.format & DT_RIGHT)
        style = ES_RIGHT;
    else if (item.format & DT_CENTER)
        style = ES_CENTER;
    CreateCellEditor(rect, style, kEditorId, nRow, nCol, item.text, nFirstKey);
}

void CGridCtrl::CreateCellEditor(CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol, LPCTSTR szText,
                                 UINT nFirstKey)
{
    // The editor deletes itself once its window is gone; one whose window
    // could not be made is deleted here.
    auto* editor = new CInPlaceEdit(this, rect, dwStyle, nID, nRow, nCol, szText, nFirstKey);
    if (!editor->m_hWnd)
        delete editor;
}

void CGridCtrl::EndCellEdit(int nRow, int nCol, CString str)
{
    // An unchanged text leaves the cell's modified mark alone.
    if (GetItemText(nRow, nCol) == str)
        return;
    SetModified(TRUE, nRow, nCol);
    SetItemText(nRow, nCol, str);
}
