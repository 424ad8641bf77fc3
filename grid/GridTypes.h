#pragma once
// The cell grid's value types: positions and blocks of cells, the cell
// object, the item record by which callers (and the in-place editors) read
// and write a cell in one call, and the notices the grid sends its owner.
#include <map>
#include <utility>

#include "platform/base/String.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/ui/UiDefs.h"

// A cell position; (-1, -1) is no cell.
class CGridCellPos {
public:
    CGridCellPos(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}

    int row;
    int col;

    friend bool operator==(const CGridCellPos& a, const CGridCellPos& b) { return a.row == b.row && a.col == b.col; }
    friend bool operator!=(const CGridCellPos& a, const CGridCellPos& b) { return !(a == b); }
};

// A block of cells, both corners inclusive; (-1, -1, -1, -1) is empty.
class CGridCellSpan {
public:
    CGridCellSpan(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
    {
        Set(nMinRow, nMinCol, nMaxRow, nMaxCol);
    }

    void Set(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol)
    {
        minRow = nMinRow;
        minCol = nMinCol;
        maxRow = nMaxRow;
        maxCol = nMaxCol;
    }
    int GetMinRow() const { return minRow; }
    int GetMinCol() const { return minCol; }
    int GetMaxRow() const { return maxRow; }
    int GetMaxCol() const { return maxCol; }
    void SetMinRow(int n) { minRow = n; }
    void SetMinCol(int n) { minCol = n; }
    void SetMaxRow(int n) { maxRow = n; }
    void SetMaxCol(int n) { maxCol = n; }
    int Count() const { return (maxRow - minRow + 1) * (maxCol - minCol + 1); }
    CGridCellPos GetTopLeft() const { return CGridCellPos(minRow, minCol); }

    int minRow;
    int minCol;
    int maxRow;
    int maxCol;
};

// Cell states.
constexpr UINT GRIDCELL_FOCUSED = 0x01;
constexpr UINT GRIDCELL_SELECTED = 0x02;
constexpr UINT GRIDCELL_DROPHILITED = 0x04;  // under a drag
constexpr UINT GRIDCELL_READONLY = 0x08;
constexpr UINT GRIDCELL_FIXED = 0x10;
constexpr UINT GRIDCELL_MODIFIED = 0x20;

// Colour of a cell that takes the grid's colour.
constexpr COLORREF GRID_DEFAULT_COLOUR = 0xFF000000;

// One cell, owned by the grid.
class CGridCtrlCell {
public:
    UINT state = 0;
    UINT format = 0;  // DrawText flags
    CString text;
    CString savedText;
    int image = -1;   // index into the grid's image list
    COLORREF bkColour = GRID_DEFAULT_COLOUR;
    COLORREF fgColour = GRID_DEFAULT_COLOUR;
    LOGFONT font{};
    LPARAM data = 0;
};

// Which fields of a GRIDITEM a call reads or writes.
constexpr UINT GRIDITEM_TEXT = 0x01;
constexpr UINT GRIDITEM_IMAGE = 0x02;
constexpr UINT GRIDITEM_DATA = 0x04;
constexpr UINT GRIDITEM_STATE = 0x08;
constexpr UINT GRIDITEM_BKCOLOUR = 0x10;
constexpr UINT GRIDITEM_FGCOLOUR = 0x20;
constexpr UINT GRIDITEM_FORMAT = 0x40;
constexpr UINT GRIDITEM_FONT = 0x80;

struct GRIDITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    CString text;
    int image = 0;
    COLORREF bkColour = 0;
    COLORREF fgColour = 0;
    LPARAM data = 0;
    LOGFONT font{};
};

// What the grid sends its owner with WM_NOTIFY.
struct GRIDNOTIFY {
    NMHDR hdr;
    int row;
    int col;
};

// What an in-place editor sends the grid when an edit ends: the cell, the
// edited text and, in data, the key that ended the edit (0 for none).
struct GRIDEDITNOTIFY {
    NMHDR hdr;
    GRIDITEM item;
};

// Notice codes (the list view's and the common ones).
constexpr int GRIDN_DBLCLK = -3;
constexpr int GRIDN_FOCUSLEAVING = -100;
constexpr int GRIDN_FOCUSARRIVED = -101;
constexpr int GRIDN_CELLCLEARED = -103;
constexpr int GRIDN_BEGINEDIT = -105;
constexpr int GRIDN_ENDEDIT = -106;
constexpr int GRIDN_BEGINDRAG = -109;

// Grid-line modes.
constexpr int GRIDLINES_NONE = 0;
constexpr int GRIDLINES_HORZ = 1;
constexpr int GRIDLINES_VERT = 2;
constexpr int GRIDLINES_BOTH = 3;

// What a mouse press or a key is doing now.
constexpr int MOUSE_IDLE = 0;
constexpr int MOUSE_SELECT_ALL = 1;
constexpr int MOUSE_SELECT_COLUMNS = 2;
constexpr int MOUSE_SELECT_ROWS = 3;
constexpr int MOUSE_SELECT_CELLS = 4;
constexpr int MOUSE_OVER_ROW_DIVIDER = 6;
constexpr int MOUSE_OVER_COL_DIVIDER = 8;
constexpr int MOUSE_EDIT_ON_RELEASE = 10;
constexpr int MOUSE_DRAG_PENDING = 11;
constexpr int MOUSE_DRAGGING = 12;

// Directions of FindNextCell.
constexpr UINT GRIDNEXT_ABOVE = 0x100;
constexpr UINT GRIDNEXT_BELOW = 0x200;
constexpr UINT GRIDNEXT_LEFT = 0x400;
constexpr UINT GRIDNEXT_RIGHT = 0x800;

// Selected cells by their whole (row, column) pair: no two cells can share
// a key, however large the grid.
using CGridCellMap = std::map<std::pair<int, int>, CGridCellPos>;
