// The faces of single cells (headers and normal cells, on screen and on a
// printing context) and the picture of the focus cell for a drag.
#include "grid/GridCtrl.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ImageList.h"

namespace {

// The fields both painters have GetItem copy. The font is not among them: it is fetched through
// GetItemFont when the face is drawn.
constexpr UINT kHeaderMask = GRIDITEM_TEXT | GRIDITEM_IMAGE | GRIDITEM_BKCOLOUR | GRIDITEM_FGCOLOUR | GRIDITEM_FORMAT;

void Fill(CDC* pDC, const CRect& rect, COLORREF colour)
{
    CBrush brush(colour);
    pDC->FillRect(&rect, &brush);
}

// The cell's image at the rectangle's top-left corner, then the text right
// of it (of the margin alone without an image).
void DrawFace(CDC* pDC, CImageList* pImages, int nMargin, const GRIDITEM& item, CRect rect)
{
    rect.left += nMargin;
    rect.right -= nMargin;
    IMAGEINFO info;
    // A negative image index means the cell has no image. The text then starts at the margin, as
    // it does when the list cannot describe the image.
    if (pImages && item.image >= 0 && pImages->GetImageInfo(item.image, &info)) {
        pImages->Draw(pDC, item.image, rect.TopLeft(), ILD_NORMAL);
        // With a margin of 3, an image 16 wide and a cell starting at 100, the image stands at 103
        // and the text starts at 103 + 16 + 3 = 122.
        rect.left += (info.rcImage.right - info.rcImage.left) + nMargin;
    }
    pDC->DrawText(item.text, -1, &rect, item.format);
}

} // namespace

BOOL CGridCtrl::PaintHeaderCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL)
{
    GRIDITEM item;
    item.mask = kHeaderMask;
    item.row = nRow;
    item.col = nCol;
    // Every refusal comes before SaveDC, so a failed call leaves the context as it was.
    if (!m_bRedraw || !pDC || !GetItem(&item))
        return FALSE;
    // A printed header gets no background; its text and edges go straight on the page.
    if (!pDC->IsPrinting())
        Fill(pDC, rect, item.bkColour == GRID_DEFAULT_COLOUR ? m_crFixedBack : item.bkColour);
    pDC->SetTextColor(item.fgColour == GRID_DEFAULT_COLOUR ? m_crFixedText : item.fgColour);
    const int saved = pDC->SaveDC();
    CFont font;
    if (font.CreateFontIndirect(GetItemFont(nRow, nCol)))
        pDC->SelectObject(&font);

    const CGridCellPos focus = GetFocusCell();
    // Headers in line with the focus cell, by row or by column, look pressed in. Without a valid
    // focus cell every header gets the raised edge below.
    if (IsValid(focus) && (focus.row == nRow || focus.col == nCol)) {
        rect.right++;
        rect.bottom++;
        pDC->DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT);
        rect.DeflateRect(1, 1);
    } else {
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
        CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        // The old pen is kept and selected again at the end of this block, because both pens are
        // destroyed there and must not still be selected.
        CPen* old = pDC->SelectObject(&light);
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.left, rect.top);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(&dark);
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(old);
        rect.DeflateRect(1, 1);
    }
    pDC->SetBkMode(TRANSPARENT);
    DrawFace(pDC, m_pImages, m_nTextMargin, item, rect);
    // RestoreDC takes the cell's font out of the context, so it has to come before DeleteObject.
    pDC->RestoreDC(saved);
    font.DeleteObject();
    return TRUE;
}

BOOL CGridCtrl::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL)
{
    GRIDITEM item;
    item.mask = kHeaderMask | GRIDITEM_STATE;
    item.row = nRow;
    item.col = nCol;
    if (!m_bRedraw || !pDC || !GetItem(&item))
        return FALSE;
    const COLORREF bk = item.bkColour == GRID_DEFAULT_COLOUR ? m_crCellBack : item.bkColour;
    const COLORREF fg = item.fgColour == GRID_DEFAULT_COLOUR ? m_crCellText : item.fgColour;
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);

    // Grown by one at the right and bottom: the fill covers the whole cell.
    const CRect whole(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    const bool screen = !pDC->IsPrinting();
    // The focus is tested before the selection: a cell that has both keeps its own colours and
    // gets the frame, not the highlight. A printing context takes the last branch whatever the
    // state.
    if (screen && (item.state & GRIDCELL_FOCUSED)) {
        Fill(pDC, whole, bk);
        pDC->SelectStockObject(BLACK_PEN);
        // The null brush makes Rectangle draw the outline alone, leaving the fill beneath it
        // visible.
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rect);
        pDC->SetTextColor(fg);
        rect.DeflateRect(1, 1);
    } else if (screen && (item.state & GRIDCELL_SELECTED)) {
        Fill(pDC, whole, GetSysColor(COLOR_HIGHLIGHT));
        pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        Fill(pDC, whole, bk);
        pDC->SetTextColor(fg);
    }
    // This frame comes on top of whichever face was chosen. On a focused cell the rectangle has
    // already shrunk by one, so the second frame lies inside the first.
    if (screen && (item.state & GRIDCELL_DROPHILITED)) {
        pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rect);
    }
    CFont font;
    if (font.CreateFontIndirect(GetItemFont(nRow, nCol)))
        pDC->SelectObject(&font);
    DrawFace(pDC, m_pImages, m_nTextMargin, item, rect);
    pDC->RestoreDC(saved);
    font.DeleteObject();
    return TRUE;
}

// The caller owns the returned list and must delete it. Null comes back when there is no window,
// the focus cell has no rectangle or a GDI object cannot be made.
CImageList* CGridCtrl::CreateDragImage(CPoint* pHotSpot)
{
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc)
        return nullptr;
    const CGridCellPos cell = GetFocusCell();
    CRect rect;
    // The window's context goes back on every path.
    if (!GetCellRect(cell, &rect)) {
        ReleaseDC(dc);
        return nullptr;
    }
    // PaintCell fills one pixel beyond the right and bottom, so the picture is one larger each
    // way. A rectangle of 80 by 20 needs a bitmap of 81 by 21, and the cell is painted at 0, 0,
    // 80, 20.
    const int w = rect.Width() + 1;
    const int h = rect.Height() + 1;
    rect.SetRect(0, 0, w - 1, h - 1);
    if (pHotSpot)
        *pHotSpot = CPoint(w, h);

    auto* list = new CImageList;
    if (!list->Create(w, h, ILC_MASK, 1, 1)) {
        delete list;
        ReleaseDC(dc);
        return nullptr;
    }
    CDC mem;
    CBitmap bitmap;
    if (!mem.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, w, h)) {
        delete list;
        ReleaseDC(dc);
        return nullptr;
    }
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.SetWindowOrg(0, 0);
    PaintCell(&mem, cell.row, cell.col, rect, TRUE);
    // The bitmap must leave the memory context before the image list reads it.
    mem.SelectObject(old);
    ReleaseDC(dc);
    // Cells on the grid's own background come out transparent.
    list->Add(&bitmap, m_crCellBack);
    bitmap.DeleteObject();
    return list;
}
