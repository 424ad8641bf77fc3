/*
 * Keeps cell colours as a list of records and applies them while the list draws itself. The
 * setters append records and repaint; OnCustomDraw first asks for item calls, then for cell calls,
 * and only in the last sets the colours from the records.
 */
#include "controls/ColorListCtrl.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/MessageMap.h"

BEGIN_MESSAGE_MAP(CColorListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CColorListCtrl::OnCustomDraw)
END_MESSAGE_MAP()

void CColorListCtrl::RepaintNow()
{
    if (!m_hWnd)
        return;
    Invalidate(TRUE);
    UpdateWindow();
}

void CColorListCtrl::SetCellColor(int row, int column, COLORREF text, COLORREF background)
{
    m_colors.push_back({row, column, text, background});
    RepaintNow();
}

void CColorListCtrl::SetRowColor(int row, COLORREF text, COLORREF background)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header)
        return;
    // Columns are counted from the header now, so one added later gets no record from this call.
    for (int column = 0; column < header->GetItemCount(); ++column)
        SetCellColor(row, column, text, background);
}

void CColorListCtrl::ClearColors()
{
    m_colors.clear();
    RepaintNow();
}

BOOL CColorListCtrl::DeleteAllItems()
{
    // Rows go first, so the repaint in ClearColors shows the empty list.
    const BOOL deleted = CListCtrl::DeleteAllItems();
    ClearColors();
    return deleted;
}

BOOL CColorListCtrl::DeleteItem(int nItem)
{
    const BOOL deleted = CListCtrl::DeleteItem(nItem);
    if (deleted)
        std::erase_if(m_colors, [nItem](const SColorRecord& r) { return r.row == nItem; });
    return deleted;
}

void CColorListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    LRESULT result = CDRF_DODEFAULT;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Each answer opens the next stage; without it no cell call would come.
        result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        COLORREF background = GetSysColor(COLOR_WINDOW);
        const int row = static_cast<int>(cd->nmcd.dwItemSpec);
        // No early exit: a cell recorded red and then blue has to end up blue. A cell without a
        // record keeps the window colours.
        for (const SColorRecord& r : m_colors) {
            if (r.row == row && r.column == cd->iSubItem) {
                text = r.text;
                background = r.background;
            }
        }
        cd->clrText = text;
        cd->clrTextBk = background;
        break;
    }
    default:
        break;
    }
    *pResult = result;
}

BOOL CColorListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The column widths stay as they are.
    if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW)) {
        // A result of 1 refuses the drag, for the ANSI and the Unicode form of the notice alike.
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}
