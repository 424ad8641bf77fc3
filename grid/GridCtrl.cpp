// The grid's creation, counts, font, colours, notices, focus and selection.
#include "grid/GridCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/base/Registry.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/RuntimeClass.h"

namespace {

// Menu texts in the string table: Chinese, then English.
constexpr UINT kLoadTextCn = 6100, kSaveAsTextCn = 6101;
constexpr UINT kLoadTextEn = 6120, kSaveAsTextEn = 6121;

CString StringFromTable(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

// The GRIDN_ENDEDIT entry handles a notice sent to this window by a child with control id 8. The
// grid's own notices carry the grid's id and go to its owner instead.
BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
    ON_MESSAGE(WM_SETFONT, &CGridCtrl::OnSetFont)
    ON_MESSAGE(WM_GETFONT, &CGridCtrl::OnGetFont)
    ON_WM_SYSCOLORCHANGE()
    ON_NOTIFY(GRIDN_ENDEDIT, 8, &CGridCtrl::OnCellEditDone)
    ON_COMMAND(ID_EDIT_COPY, &CGridCtrl::OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, &CGridCtrl::OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, &CGridCtrl::OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CGridCtrl::OnEditSelectAll)
END_MESSAGE_MAP()

int ReadWheelScrollLines()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 3;
    char text[128] = {};
    // One byte less than the buffer: the last byte stays zero, so the text is terminated even if
    // the registry value was stored without a NUL. A value longer than 127 bytes makes the query
    // fail and gives 3.
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, "WheelScrollLines", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return 3;
    // An unsigned number, as the system keeps it: "-1" (scroll by pages)
    // comes back as -1, text that is no number as 0.
    return static_cast<int>(static_cast<unsigned int>(std::strtoul(text, nullptr, 10)));
}

// Builds a usable grid without a window. The virtual calls made from here, NewCell among them,
// reach this class's own versions even when a derived grid is being constructed.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
{
    RegisterWindowClass();
    // No OLE on this platform: nothing to initialise, m_bOleOwned stays FALSE.
    m_crSysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    // These records must hold the colours in use when the defaults below are set, since
    // OnSysColorChange compares against them to tell a default from a colour of the owner's
    // choice.
    m_crSysWindow = GetSysColor(COLOR_WINDOW);
    m_crSysFace = GetSysColor(COLOR_3DFACE);
    m_crSysShadow = GetSysColor(COLOR_3DSHADOW);
    m_crLines = RGB(192, 192, 192);
    m_nWheelLines = ReadWheelScrollLines();
    GetObject(GetStockObject(SYSTEM_FONT), sizeof m_FontDesc, &m_FontDesc);

    // Rows come first, as empty arrays, and the column count then fills them with cells. The fixed
    // counts follow because they can enlarge the grid: with 2 rows and 3 fixed rows, the grid ends
    // up with 3 rows.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);

    SetTextColor(m_crSysWindowText);
    SetTextBkColor(m_crSysWindow);
    SetBkColor(m_crSysShadow);
    SetFixedTextColor(m_crSysWindowText);
    SetFixedBkColor(m_crSysFace);

    m_Selection.clear();
    m_KeptSelection.clear();

    const bool chinese = IsChineseUi();
    m_PopupMenu.CreatePopupMenu();
    m_PopupMenu.AppendMenu(MF_STRING, ID_GRID_LOAD_PRESET, StringFromTable(chinese ? kLoadTextCn : kLoadTextEn));
    m_PopupMenu.AppendMenu(MF_STRING, ID_GRID_SAVE_PRESET_AS, StringFromTable(chinese ? kSaveAsTextCn : kSaveAsTextEn));
    m_PopupMenu.AppendMenu(MF_STRING, ID_GRID_DELETE_PRESET, "");
}

CGridCtrl::~CGridCtrl()
{
    m_PopupMenu.DestroyMenu();
    // The window goes first, so emptying the grid sends no notice to an
    // owner that may itself be half destroyed.
    if (m_hWnd)
        DestroyWindow();
    DeleteAllItems();
    m_Font.DeleteObject();
}

BOOL CGridCtrl::RegisterWindowClass()
{
    WNDCLASS wc{};
    // Every constructor calls this, so from the second grid on the class is normally found here
    // and counts as success.
    if (GetClassInfo(GRIDCTRL_CLASSNAME, &wc))
        return TRUE;
    // Without CS_DBLCLKS Windows would send no double-click messages, and OnLButtonDblClk would
    // not be called.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background given as a system colour is its index plus one, which keeps index 0 apart
    // from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
    wc.lpszClassName = GRIDCTRL_CLASSNAME;
    return AfxRegisterClass(&wc);
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    if (!pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    if (!CWnd::Create(GRIDCTRL_CLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    m_DropTarget.Register(this);
    if (m_bShowTips && !m_TitleTip.m_hWnd)
        m_TitleTip.Create(this);
    // Rows and columns made before there was a window have the starting sizes of 10 and 30. They
    // are brought to the current defaults here, which OnSetFont measures from the font once a
    // window exists; this also replaces sizes set before Create.
    m_RowHeights.assign(static_cast<size_t>(m_nRows), static_cast<UINT>(m_nNewRowHeight));
    m_ColWidths.assign(static_cast<size_t>(m_nCols), static_cast<UINT>(m_nNewColWidth));
    SyncScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SubclassWindow(HWND hWnd)
{
    if (!CWnd::SubclassWindow(hWnd))
        return FALSE;
    m_DropTarget.Register(this);
    if (m_bShowTips && !m_TitleTip.m_hWnd)
        m_TitleTip.Create(this);
    return TRUE;
}

void CGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    CFont font;
    font.CreateFontIndirect(&m_FontDesc);
    // OnSetFont reads the description out of the handle and creates m_Font from it, so this
    // temporary font can be deleted straight afterwards.
    OnSetFont(reinterpret_cast<WPARAM>(font.GetHandle()), 0);
    font.DeleteObject();
    SyncScrollBars();
}

void DDX_AttachGrid(CDataExchange* pDX, int nIDC, CGridCtrl& rControl)
{
    // A grid that already has its window was attached by an earlier exchange, so dialogs may run
    // their data exchange repeatedly.
    if (!pDX || rControl.m_hWnd)
        return;
    CWnd* item = pDX->m_pDlgWnd ? pDX->m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!item || !rControl.SubclassWindow(item->m_hWnd))
        pDX->m_bFailed = TRUE;
}

// Sends the notice synchronously and returns the owner's answer, or 0 when the grid or its owner
// has no window. The structure lives on the stack, so the owner must not keep the pointer. The
// handler may call back into the grid, so callers shouldn't rely on state read before the call.
LRESULT CGridCtrl::SendNotifyToParent(int nRow, int nCol, int nCode)
{
    if (!m_hWnd)
        return 0;
    CWnd* owner = GetOwner();
    if (!owner || !owner->m_hWnd)
        return 0;
    GRIDNOTIFY nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    nm.row = nRow;
    nm.col = nCol;
    return owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// ---------------------------------------------------------------- counts

CGridCtrlCell* CGridCtrl::GetCell(int nRow, int nCol) const
{
    // Null is a normal answer: the position may be outside the grid, the row's array missing or
    // too short, or the slot still empty while SetRowCount or SetColumnCount is filling it.
    if (!IsValid(nRow, nCol))
        return nullptr;
    const auto& row = m_Rows[static_cast<size_t>(nRow)];
    if (!row || static_cast<size_t>(nCol) >= row->size())
        return nullptr;
    return (*row)[static_cast<size_t>(nCol)];
}

BOOL CGridCtrl::IsValid(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols;
}

BOOL CGridCtrl::IsValid(const CGridCellSpan& span) const
{
    // The span of an empty selection, (rows, columns, -1, -1), fails here on its negative maximum,
    // which is how the copy and the command states recognise that nothing is selected.
    return span.minRow >= 0 && span.minCol >= 0 && span.maxRow >= 0 && span.maxCol >= 0 && span.maxRow < m_nRows &&
           span.maxCol < m_nCols && span.minRow <= span.maxRow && span.minCol <= span.maxCol;
}

void CGridCtrl::DiscardRow(int nRow)
{
    auto& row = m_Rows[static_cast<size_t>(nRow)];
    if (!row)
        return;
    for (size_t col = 0; col < row->size(); ++col) {
        CGridCtrlCell* cell = (*row)[col];
        if (cell) {
            // DiscardCell gets the cell while it is still alive and in its place; the memory is
            // freed afterwards. The row pointer is null at the end, and GetCell copes with that.
            DiscardCell(cell, nRow, static_cast<int>(col));
            delete cell;
        }
    }
    row.reset();
}

// Going from 5 rows to 3 destroys rows 3 and 4; going from 3 to 5 adds rows 3 and 4 with the
// default height and a new cell in each column. The fixed rows are reduced to fit, and a negative
// count is refused.
BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (nRows == m_nRows)
        return TRUE;
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    // The focus has to leave while its row still exists, because SetFocusCell changes the old
    // cell's state and notifies the owner of its position.
    if (m_FocusCell.row >= nRows)
        SetFocusCell(-1, -1);

    const int oldRows = m_nRows;
    // Runs before m_nRows shrinks, so the positions handed to DiscardCell are still valid ones.
    for (int row = nRows; row < oldRows; ++row)
        DiscardRow(row);
    m_nRows = nRows;
    m_Rows.resize(static_cast<size_t>(nRows));
    m_RowHeights.resize(static_cast<size_t>(nRows));
    for (int row = oldRows; row < nRows; ++row) {
        m_RowHeights[static_cast<size_t>(row)] = static_cast<UINT>(m_nNewRowHeight);
        // The array gets its full width of null slots before the first NewCell call, so a lookup
        // in the unfinished row finds null and doesn't read past the end.
        m_Rows[static_cast<size_t>(row)] = std::make_unique<std::vector<CGridCtrlCell*>>(static_cast<size_t>(m_nCols), nullptr);
        for (int col = 0; col < m_nCols; ++col)
            (*m_Rows[static_cast<size_t>(row)])[static_cast<size_t>(col)] = NewCell(row, col);
    }
    if (m_hWnd && m_bRedraw) {
        SyncScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols)
        return TRUE;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_FocusCell.col >= nCols)
        SetFocusCell(-1, -1);

    const int oldCols = m_nCols;
    for (int row = 0; row < m_nRows; ++row) {
        auto& cells = m_Rows[static_cast<size_t>(row)];
        if (!cells)
            continue;
        for (int col = nCols; col < oldCols && static_cast<size_t>(col) < cells->size(); ++col) {
            if (CGridCtrlCell* cell = (*cells)[static_cast<size_t>(col)]) {
                DiscardCell(cell, row, col);
                // The arrays hold plain pointers, so the cells must be deleted here; the resize
                // further down would merely drop the pointers and leak them.
                delete cell;
            }
        }
    }
    m_nCols = nCols;
    m_ColWidths.resize(static_cast<size_t>(nCols));
    for (int row = 0; row < m_nRows; ++row) {
        if (auto& cells = m_Rows[static_cast<size_t>(row)])
            cells->resize(static_cast<size_t>(nCols), nullptr);
    }
    // All rows have been widened by now, so the slot exists in each. Filling a column from top to
    // bottom means the cell above is in place when NewCell copies its format.
    for (int col = oldCols; col < nCols; ++col) {
        m_ColWidths[static_cast<size_t>(col)] = static_cast<UINT>(m_nNewColWidth);
        for (int row = 0; row < m_nRows; ++row) {
            if (auto& cells = m_Rows[static_cast<size_t>(row)])
                (*cells)[static_cast<size_t>(col)] = NewCell(row, col);
        }
    }
    if (m_hWnd && m_bRedraw) {
        SyncScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    // More fixed rows than rows enlarges the grid rather than failing.
    if (nFixedRows > m_nRows && !SetRowCount(nFixedRows))
        return FALSE;
    // The focus may not rest on a heading cell, so it is dropped when the fixed area grows over
    // it. With no focus the row is -1 and the call has no effect.
    if (m_FocusCell.row < nFixedRows)
        SetFocusCell(-1, -1);
    m_nFixedRows = nFixedRows;
    if (m_hWnd && m_bRedraw)
        Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols))
        return FALSE;
    if (m_FocusCell.col < nFixedCols)
        SetFocusCell(-1, -1);
    m_nFixedCols = nFixedCols;
    if (m_hWnd && m_bRedraw)
        Invalidate();
    return TRUE;
}

// Inserts before row nRow, or appends when nRow is negative, and returns the new row's index. With
// 3 rows, 0 to 2 insert, -1 appends as row 3, and 3 itself is refused with -1.
int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow)
{
    if (nRow >= 0 && nRow >= m_nRows)
        return -1;
    // The selection is stored as positions, which would name the wrong cells once the rows below
    // have moved.
    ClearSelectionKeepingFocus();
    if (m_nCols < 1)
        SetColumnCount(1);
    if (nRow < 0)
        nRow = m_nRows;
    // A placeholder: the real height is measured from the heading text once the cells exist.
    // Heights and rows must grow together, as both are indexed by row number.
    m_RowHeights.insert(m_RowHeights.begin() + nRow, 0u);
    m_Rows.insert(m_Rows.begin() + nRow, std::make_unique<std::vector<CGridCtrlCell*>>(static_cast<size_t>(m_nCols), nullptr));
    ++m_nRows;
    auto& cells = *m_Rows[static_cast<size_t>(nRow)];
    for (int col = 0; col < m_nCols; ++col)
        cells[static_cast<size_t>(col)] = NewCell(nRow, col);

    SetItemText(nRow, 0, strHeading);
    m_RowHeights[static_cast<size_t>(nRow)] = static_cast<UINT>(std::max<long>(0, GetTextExtent(strHeading, TRUE).cy));
    if (m_FocusCell.row != -1 && nRow < m_FocusCell.row)
        ++m_FocusCell.row;
    SyncScrollBars();
    return nRow;
}

int CGridCtrl::InsertColumn(LPCTSTR strHeading, UINT nFormat, int nCol)
{
    if (nCol >= 0 && nCol >= m_nCols)
        return -1;
    ClearSelectionKeepingFocus();
    // The heading is stored in row 0, so a grid without rows is given one first.
    if (m_nRows < 1)
        SetRowCount(1);
    if (nCol < 0)
        nCol = m_nCols;
    m_ColWidths.insert(m_ColWidths.begin() + nCol, 0u);
    for (int row = 0; row < m_nRows; ++row) {
        auto& cells = m_Rows[static_cast<size_t>(row)];
        if (!cells)
            return -1;
        // NewCell copies the format of the cell above, whose new cell is
        // already in place.
        cells->insert(cells->begin() + nCol, nullptr);
        (*cells)[static_cast<size_t>(nCol)] = NewCell(row, nCol);
    }
    // Counted before the heading is set, because the new last column isn't a valid position until
    // then.
    ++m_nCols;
    SetItemText(0, nCol, strHeading);
    // Overrides the format that NewCell took from the cell above with the one the caller asked
    // for.
    for (int row = 0; row < m_nRows; ++row)
        SetItemFormat(row, nCol, nFormat);
    m_ColWidths[static_cast<size_t>(nCol)] = static_cast<UINT>(std::max<long>(0, GetTextExtent(strHeading, TRUE).cx));
    if (m_FocusCell.col != -1 && nCol < m_FocusCell.col)
        ++m_FocusCell.col;
    SyncScrollBars();
    return nCol;
}

// ---------------------------------------------------------------- font and colours

LRESULT CGridCtrl::OnSetFont(WPARAM hFont, LPARAM lParam)
{
    const LRESULT result = m_hWnd ? DefWindowProc(WM_SETFONT, hFont, lParam) : 0;
    LOGFONT lf{};
    // A null handle, or one that isn't a font, leaves the description, the cells and the measured
    // sizes unchanged.
    if (!hFont || !GetObject(reinterpret_cast<HGDIOBJ>(hFont), sizeof lf, &lf))
        return result;
    m_FontDesc = lf;
    // The new font replaces the fonts of all cells, including those set singly through
    // SetItemFont.
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            SetItemFont(row, col, &lf);

    // Measuring needs a device context and so a window. Without one, the description and the cells
    // take the font, while m_Font and the default sizes stay as they were.
    if (CDC* dc = m_hWnd ? GetDC() : nullptr) {
        m_Font.DeleteObject();
        m_Font.CreateFontIndirect(&m_FontDesc);
        CFont* old = dc->SelectObject(&m_Font);
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        m_nTextMargin = static_cast<int>(dc->GetTextExtent(" ", 1).cx);
        // m_Font must not stay selected in a context that is being given back, or a later
        // DeleteObject on it could fail.
        dc->SelectObject(old);
        ReleaseDC(dc);
        // With a height of 16, no external leading, a space 4 wide and an average character width
        // of 7, new rows are 16 + 2 * 4 = 24 high and new columns 7 * 12 + 2 * 4 = 92 wide.
        // Existing rows and columns keep their sizes.
        m_nNewRowHeight = static_cast<int>(tm.tmHeight + tm.tmExternalLeading) + 2 * m_nTextMargin;
        m_nNewColWidth = static_cast<int>(tm.tmAveCharWidth) * 12 + 2 * m_nTextMargin;
    }
    if (m_hWnd)
        Invalidate();
    return result;
}

LRESULT CGridCtrl::OnGetFont(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_Font.GetSafeHandle());
}

void CGridCtrl::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // A colour that still equals the recorded system colour is taken to follow the system and gets
    // the new value; any other is the owner's choice and stays. An owner's colour that happens to
    // match the recorded one follows as well.
    if (m_crCellText == m_crSysWindowText)
        m_crCellText = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crCellBack == m_crSysWindow)
        m_crCellBack = GetSysColor(COLOR_WINDOW);
    if (m_crGridBack == m_crSysShadow)
        m_crGridBack = GetSysColor(COLOR_3DSHADOW);
    if (m_crFixedText == m_crSysWindowText)
        m_crFixedText = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crFixedBack == m_crSysFace)
        m_crFixedBack = GetSysColor(COLOR_3DFACE);
    // The records are renewed last, since the comparisons above need the old values.
    m_crSysWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crSysWindow = GetSysColor(COLOR_WINDOW);
    m_crSysFace = GetSysColor(COLOR_3DFACE);
    m_crSysShadow = GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::SetEditable(BOOL bEditable)
{
    m_bEditable = bEditable;
    // Setting the focus to the cell it is already on takes the early branch of SetFocusCell, which
    // reapplies the focus look and redraws without sending notices.
    SetFocusCell(m_FocusCell);
}

// ---------------------------------------------------------------- focus and selection

void CGridCtrl::ApplyFocusState(const CGridCellPos& cell)
{
    const UINT state = GetItemState(cell.row, cell.col);
    // A grid that cannot be edited shows its focus as a selection; the
    // cell's other marks (read-only, modified) stay.
    SetItemState(cell.row, cell.col,
                 m_bEditable ? (state | GRIDCELL_FOCUSED)
                             : ((state | GRIDCELL_SELECTED) & ~(GRIDCELL_FOCUSED | GRIDCELL_DROPHILITED)));
}

void CGridCtrl::RedrawHeaderMarks(const CGridCellPos& cell, BOOL bColumn, BOOL bRow)
{
    if (bColumn)
        for (int row = 0; row < m_nFixedRows; ++row)
            RedrawCell(row, cell.col);
    if (bRow)
        for (int col = 0; col < m_nFixedCols; ++col)
            RedrawCell(cell.row, col);
}

// Moves the focus, or removes it with (-1, -1). Returns the previous position after a move, and
// the unchanged focus when the position is refused or already current. Only a real move sends
// notices: one for the cell left and one for the cell reached, where these exist.
CGridCellPos CGridCtrl::SetFocusCell(CGridCellPos cell)
{
    // A position outside the grid other than "none" changes nothing.
    if (!IsValid(cell) && cell != CGridCellPos(-1, -1))
        return m_FocusCell;
    if (cell == m_FocusCell) {
        if (IsValid(cell)) {
            ApplyFocusState(cell);
            RedrawCell(cell.row, cell.col);
            RedrawHeaderMarks(cell, TRUE, TRUE);
        }
        return cell;
    }
    const CGridCellPos prev = m_FocusCell;
    // Set before the leaving notice, so an owner that calls GetFocusCell while handling it already
    // sees the new position.
    m_FocusCell = cell;
    if (IsValid(prev)) {
        SendNotifyToParent(prev.row, prev.col, GRIDN_FOCUSLEAVING);
        SetItemState(prev.row, prev.col, GetItemState(prev.row, prev.col) & ~GRIDCELL_FOCUSED);
        RedrawCell(prev.row, prev.col);
        // Headings are redrawn where their mark changes: a move from (2, 1) to (5, 1) repaints the
        // row headings of 2 and 5 but not the headings of column 1.
        RedrawHeaderMarks(prev, prev.col != cell.col, prev.row != cell.row);
    }
    // The member is read again because the owner may have moved the focus while handling the
    // leaving notice. The copy keeps the state, the redraw and the arrival notice on one cell even
    // if it changes once more.
    if (IsValid(m_FocusCell)) {
        const CGridCellPos now = m_FocusCell;
        ApplyFocusState(now);
        RedrawCell(now.row, now.col);
        RedrawHeaderMarks(now, prev.col != now.col, prev.row != now.row);
        SendNotifyToParent(now.row, now.col, GRIDN_FOCUSARRIVED);
    }
    return prev;
}

// Replaces the selection by the block plus, unless single rows are selected, the cells in
// m_KeptSelection. An invalid block such as (-1, -1, -1, -1) selects nothing new, which is how
// both clearing methods use it. While selecting is off, nothing changes, not even by clearing.
void CGridCtrl::SetSelection(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL)
{
    if (!m_bSelectable)
        return;
    const CGridCellSpan block(nMinRow, nMinCol, nMaxRow, nMaxCol);
    const bool blockValid = IsValid(block);
    auto inBlock = [&](const CGridCellPos& p) {
        return blockValid && p.row >= nMinRow && p.row <= nMaxRow && p.col >= nMinCol && p.col <= nMaxCol;
    };
    // Changing a cell's selected state alters m_Selection, so the loop walks a copy.
    const CGridCellMap old = m_Selection;
    for (const auto& [key, pos] : old) {
        if (!IsValid(pos)) {
            // An entry outside the present grid has no cell whose state could be reset, so it is
            // erased from the map directly.
            m_Selection.erase(key);
            continue;
        }
        SetItemState(pos.row, pos.col, GetItemState(pos.row, pos.col) & ~GRIDCELL_SELECTED);
        // Cells inside the block are not redrawn yet: they are selected again below and painted
        // once there, which avoids drawing them twice.
        if (!inBlock(pos))
            RedrawCell(pos.row, pos.col);
    }
    if (!m_bSingleRow) {
        // Kept cells come after the deselection, which would otherwise undo them, and before the
        // block, which then skips those it shares with them.
        for (const auto& [key, pos] : m_KeptSelection) {
            if (!IsValid(pos))
                continue;
            SetItemState(pos.row, pos.col, GetItemState(pos.row, pos.col) | GRIDCELL_SELECTED);
            RedrawCell(pos.row, pos.col);
        }
    }
    if (blockValid) {
        for (int row = nMinRow; row <= nMaxRow; ++row)
            for (int col = nMinCol; col <= nMaxCol; ++col) {
                const UINT state = GetItemState(row, col);
                if (!(state & GRIDCELL_SELECTED)) {
                    SetItemState(row, col, state | GRIDCELL_SELECTED);
                    RedrawCell(row, col);
                }
            }
    }
}

void CGridCtrl::ClearSelection()
{
    SetSelection(-1, -1, -1, -1, FALSE);
    SetFocusCell(-1, -1);
}

void CGridCtrl::ClearSelectionKeepingFocus()
{
    // Leaves m_FocusCell alone, so InsertRow and InsertColumn can adjust its index after the cells
    // have moved.
    SetSelection(-1, -1, -1, -1, FALSE);
}
