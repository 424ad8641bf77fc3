// The grid's mouse: presses select, a double click edits or tells the owner,
// header presses sort or select, the wheel scrolls, and a right press opens
// the preset menu over the row under it.
#include <algorithm>

#include "grid/GridCtrl.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiApi.h"

namespace {

// The delete entry's texts in the string table: Chinese, then English.
constexpr UINT kDeleteTextCn = 6102, kDeleteTextEn = 6122;

constexpr int kWheelNotch = 120;

} // namespace

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    const HWND focusBefore = ::GetFocus();
    m_nMouseMode = MOUSE_SELECT_ROWS;
    m_ptButtonDown = point;
    m_ButtonDownCell = HitTestCell(point, TRUE);
    // The first heading row neither selects nor sorts.
    if (m_ButtonDownCell.row == 0)
        return;
    // The row headings act as the row's first normal cell.
    if (m_ButtonDownCell.col == 0)
        m_ButtonDownCell.col = 1;
    if (!IsValid(m_ButtonDownCell))
        return;
    m_AnchorCell = (nFlags & MK_SHIFT) ? m_FocusCell : m_ButtonDownCell;
    SetFocus();

    SetFocusCell(-1, -1);
    SetFocusCell(m_ButtonDownCell);
    // The press shows the cell selected; its own marks (read-only,
    // modified) stay.
    const UINT state = GetItemState(m_ButtonDownCell.row, m_ButtonDownCell.col);
    SetItemState(m_ButtonDownCell.row, m_ButtonDownCell.col,
                 (state | GRIDCELL_SELECTED) & ~(GRIDCELL_FOCUSED | GRIDCELL_DROPHILITED));
    Invalidate();

    if (m_bDragDrop && focusBefore == m_hWnd &&
        (GetItemState(m_ButtonDownCell.row, m_ButtonDownCell.col) & GRIDCELL_SELECTED)) {
        m_nMouseMode = MOUSE_DRAG_PENDING;
        return;
    }
    SetCapture();

    m_KeptSelection.clear();
    if (nFlags & MK_CONTROL)
        m_KeptSelection = m_Selection;

    if (m_ButtonDownCell.row < m_nFixedRows) {
        OnHeaderRowClick(m_ButtonDownCell);
        return;
    }
    if (m_ButtonDownCell.col < m_nFixedCols)
        return;
    m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROWS : MOUSE_SELECT_CELLS;
    ExtendSelectionTo(m_ButtonDownCell);
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    ClipCursor(nullptr);
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
        KillTimer(m_nScrollTimer);
        m_nScrollTimer = 0;
    }
    if (m_nMouseMode == MOUSE_EDIT_ON_RELEASE)
        BeginCellEdit(m_FocusCell.row, m_FocusCell.col, VK_LBUTTON);
    else if (m_nMouseMode == MOUSE_DRAG_PENDING)
        ClearSelection();
    m_nMouseMode = MOUSE_IDLE;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));

    CWnd* owner = m_hWnd ? GetOwner() : nullptr;
    if (IsValid(m_ButtonDownCell) && owner && owner->m_hWnd)
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                           reinterpret_cast<LPARAM>(m_hWnd));
}

void CGridCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    const CGridCellPos cell = HitTestCell(point, TRUE);
    if (!IsValid(cell) || m_nMouseMode != MOUSE_IDLE)
        return;
    if (m_bEditable) {
        // The release that follows opens the editor.
        if (IsValid(m_ButtonDownCell) && m_ButtonDownCell.row >= m_nFixedRows && m_ButtonDownCell.col >= m_nFixedCols) {
            SetFocus();
            SetCapture();
            SetFocusCell(std::max(cell.row, m_nFixedRows), std::max(cell.col, m_nFixedCols));
            m_nMouseMode = MOUSE_EDIT_ON_RELEASE;
        }
        return;
    }
    // A list that cannot be edited: a double click on a row's heading or
    // first column tells the owner.
    if (cell.row < m_nFixedRows || cell.col > m_nFixedCols)
        return;
    // Only scrolls the cell into view: the grid cannot be edited.
    BeginCellEdit(cell.row, cell.col, VK_LBUTTON);
    m_FocusCell = m_ButtonDownCell;
    SendNotifyToParent(cell.row, cell.col, GRIDN_DBLCLK);
}

void CGridCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_nMouseMode = MOUSE_SELECT_ROWS;
    m_ptButtonDown = point;
    m_ButtonDownCell = HitTestCell(point, TRUE);
    if (m_ButtonDownCell.row == 0 || !IsValid(m_ButtonDownCell))
        return;
    m_AnchorCell = (nFlags & MK_SHIFT) ? m_FocusCell : m_ButtonDownCell;
    SetFocus();
    if (m_ButtonDownCell == m_FocusCell) {
        m_nMouseMode = MOUSE_EDIT_ON_RELEASE;
    } else {
        SetFocusCell(-1, -1);
        ExtendSelectionTo(m_ButtonDownCell);
    }
    CPoint screen;
    GetCursorPos(&screen);
    m_RightClickCell = m_ButtonDownCell;

    CString text;
    text.LoadString(IsChineseUi() ? kDeleteTextCn : kDeleteTextEn);
    m_PopupMenu.ModifyMenu(ID_GRID_DELETE_PRESET, MF_BYCOMMAND | MF_STRING, ID_GRID_DELETE_PRESET, text);
    if (CWnd* parent = GetParent())
        m_PopupMenu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, parent);
}

void CGridCtrl::OnMouseMove(UINT, CPoint)
{
    // Moves select nothing, size nothing and start no drag.
}

BOOL CGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    UINT up = SB_LINEUP, down = SB_LINEDOWN;
    int steps = 0;
    if (m_nWheelLines == -1) {
        up = SB_PAGEUP;
        down = SB_PAGEDOWN;
        steps = zDelta / kWheelNotch;
    } else {
        steps = zDelta * m_nWheelLines / kWheelNotch;
    }
    for (int i = 0; i < std::abs(steps); ++i)
        PostMessage(WM_VSCROLL, steps > 0 ? up : down, 0);
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CGridCtrl::OnHeaderRowClick(CGridCellPos cell)
{
    if (!IsValid(cell))
        return;
    if (m_bListMode) {
        if (!m_bHeaderSort)
            return;
        CWaitCursor wait;
        if (cell.col == m_nSortColumn) {
            m_bSortAscending = !m_bSortAscending;
        } else {
            m_bSortAscending = TRUE;
            m_nSortColumn = cell.col;
        }
        SortRowsByText(m_nSortColumn, m_bSortAscending);
        Invalidate();
        return;
    }
    m_nMouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COLUMNS;
    ExtendSelectionTo(cell);
}

void CGridCtrl::OnHeaderColumnClick(CGridCellPos cell)
{
    if (!IsValid(cell))
        return;
    m_nMouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROWS;
    ExtendSelectionTo(cell);
}
