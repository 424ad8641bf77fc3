/*
 * Draws and drives the list inside the drop-down popup, with rows optionally grouped under bold
 * headers. Each row has a record in m_records at the same index, holding its header flag and
 * colours, so rows must be added and removed through this class to keep the two in step. Pointer,
 * arrow keys and typed letters only move the highlight; Enter makes the choice through the popup.
 * Losing the focus hides the popup.
 */
#include "controls/DropListBox.h"

#include <algorithm>
#include <cstdlib>

#include "controls/DropWnd.h"
#include "platform/gdi/DC.h"

BEGIN_MESSAGE_MAP(CDropListBox, CListBox)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CDropListBox::CDropListBox()
{
    m_pen.CreatePen(PS_SOLID, 1, kBackground);
    m_background.CreateSolidBrush(kBackground);
    m_highlight.CreateSolidBrush(kHighlight);
    SetItemHeight(0, 16);  // until the font sets it
}

const CDropListBox::SRecord* CDropListBox::Record(int index) const
{
    // Returns null for an index without a record, including the -1 of an empty selection.
    if (index < 0 || index >= static_cast<int>(m_records.size()))
        return nullptr;
    return &m_records[static_cast<size_t>(index)];
}

int CDropListBox::AddRecord(int at, const SRecord& record, LPCTSTR text)
{
    const int index = at < 0 ? CListBox::AddString(text) : CListBox::InsertString(at, text);
    // On failure the records are left untouched. Otherwise the index the list reports is used, so
    // the record lands beside its row wherever the list put it.
    if (index < 0)
        return index;
    m_records.insert(m_records.begin() + index, record);
    return index;
}

int CDropListBox::AddString(LPCTSTR lpszItem)
{
    // The first row opens group 1 without a header. When a second row is about to join a single
    // one, the row at m_chosen is highlighted first.
    if (m_records.empty())
        ++m_groups;
    else if (m_records.size() == 1)
        CListBox::SetCurSel(m_chosen);
    return AddRecord(-1, SRecord{}, lpszItem);
}

int CDropListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    // An index of -1 appends, and one equal to the count also lands at the end.
    if (nIndex < -1 || nIndex > GetCount())
        return LB_ERR;
    if (m_records.empty())
        ++m_groups;
    else if (m_records.size() == 1)
        CListBox::SetCurSel(m_chosen);
    return AddRecord(nIndex, SRecord{}, lpszItem);
}

int CDropListBox::AddItem(LPCTSTR lpszItem, int nGroup, COLORREF text, COLORREF highlightText)
{
    // Groups are numbered from 1 and must be opened in order. With one group present, nGroup 2
    // adds a header, 3 is refused, and 1 adds a plain row. The number does not pick a position:
    // the row is added as AddString would add it.
    if (nGroup > m_groups + 1)
        return -1;
    SRecord record{0, text, highlightText};
    if (nGroup == m_groups + 1) {
        ++m_groups;
        record.header = 1;
    }
    return AddRecord(-1, record, lpszItem);
}

int CDropListBox::DeleteString(UINT nIndex)
{
    // A negative index becomes a huge unsigned value and is refused here too.
    if (nIndex >= m_records.size())
        return -1;
    const int at = static_cast<int>(nIndex);
    if (!m_records[nIndex].header) {
        m_records.erase(m_records.begin() + at);
        return CListBox::DeleteString(nIndex);
    }
    // A header goes with its group: every row up to the next header.
    size_t end = nIndex + 1;
    while (end < m_records.size() && !m_records[end].header)
        ++end;
    // Rows go from the last to the first so the remaining indexes stay valid. For header, a, b,
    // header, c, deleting row 0 gives end 3 and removes rows 2, 1 and 0.
    for (size_t i = end; i > nIndex; --i)
        CListBox::DeleteString(static_cast<UINT>(i - 1));
    m_records.erase(m_records.begin() + at, m_records.begin() + static_cast<std::ptrdiff_t>(end));
    --m_groups;
    return 1;
}

void CDropListBox::ResetContent()
{
    m_records.clear();
    m_groups = 0;
    m_chosen = 0;
    CListBox::ResetContent();
}

void CDropListBox::SetFont(CFont* pFont, BOOL bRedraw)
{
    // Only the first non-null font is taken; later calls do nothing. The pointer is kept for
    // drawing, so the font must outlive the list.
    if (m_pFont || !pFont)
        return;
    m_pFont = pFont;
    CWnd::SetFont(pFont, bRedraw);
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_headerFont.CreateFontIndirect(&lf);
    // lfHeight is negative when a font is given by character height, so -15 and 15 both make rows
    // 15 high.
    SetItemHeight(0, static_cast<UINT>(std::abs(lf.lfHeight)));
}

void CDropListBox::SetBkColor(COLORREF clr)
{
    // The old GDI objects are released before the same wrappers take new ones. The colour may be
    // set before the window exists, hence the handle check below.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, clr);
    m_background.DeleteObject();
    m_background.CreateSolidBrush(clr);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CDropListBox::SetHighlightColor(COLORREF clr)
{
    m_highlight.DeleteObject();
    m_highlight.CreateSolidBrush(clr);
    if (m_hWnd)
        Invalidate(TRUE);
}

HBRUSH CDropListBox::CtlColor(CDC*, UINT)
{
    // This brush paints the area the rows do not cover. The list still owns it, so the caller must
    // not delete it.
    return static_cast<HBRUSH>(m_background.GetSafeHandle());
}

// Left empty because the row height is set through SetItemHeight, in the constructor and in
// SetFont.
void CDropListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CDropListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Windows sends an itemID of -1 when the list is empty and there is no row to draw.
    if (!lpDIS || lpDIS->itemID == static_cast<UINT>(-1))
        return;
    const int index = static_cast<int>(lpDIS->itemID);
    const SRecord* record = Record(index);
    if (!record)
        return;
    CString text;
    GetText(index, text);
    CRect rc(lpDIS->rcItem);
    // Moves the rectangle's one-pixel outline outside the row, so the fill covers the row itself:
    // 16 to 32 becomes 15 to 33, with outlines at 15 and 32.
    rc.InflateRect(1, 1);
    const bool highlighted = (lpDIS->itemState & (ODS_FOCUS | ODS_SELECTED)) != 0;
    DrawListItem(CDC::FromHandle(lpDIS->hDC), rc, text, *record, highlighted);
}

void CDropListBox::DrawListItem(CDC* pDC, CRect rc, const CString& text, const SRecord& record, bool highlighted)
{
    CPen* oldPen = pDC->SelectObject(&m_pen);
    CBrush* oldBrush = pDC->SelectObject(&m_background);
    COLORREF colour = record.text;
    // Headers keep the plain background even when selected, since they cannot be chosen.
    if (highlighted && !record.header) {
        pDC->SelectObject(&m_highlight);
        colour = record.highlightText;
    }
    pDC->Rectangle(&rc);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(colour);
    rc.left = 4;
    rc.right -= 5;
    CFont* oldFont = nullptr;
    if (record.header) {
        oldFont = pDC->SelectObject(&m_headerFont);
        CRect textRc = rc;
        // The measuring pass shrinks textRc to the title, so the title sits at the left and the
        // rule can start beside it. If the title ends at 60 in a client area 120 wide, the rule
        // runs from 62 to 118.
        pDC->DrawText(text, &textRc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        pDC->DrawText(text, &textRc, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        CRect client;
        GetClientRect(&client);
        CPen line;
        line.CreatePen(PS_SOLID, 1, record.text);
        CPen* before = pDC->SelectObject(&line);
        const int y = textRc.top + textRc.Height() / 2;
        pDC->MoveTo(textRc.right + 2, y);
        pDC->LineTo(client.right - 2, y);
        pDC->SelectObject(before);
    } else {
        if (m_pFont)
            oldFont = pDC->SelectObject(m_pFont);
        pDC->DrawText(text, &rc, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // Stays null when no font was selected, and then there is nothing to restore.
    if (oldFont)
        pDC->SelectObject(oldFont);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CDropListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    // The highlight follows the pointer.
    const int index = ItemFromPoint(point);
    // Skipping the row already highlighted avoids a needless redraw on every small move.
    if (index >= 0 && index != GetCurSel())
        SetCurSel(index);
    CListBox::OnMouseMove(nFlags, point);
}

void CDropListBox::OnKillFocus(CWnd* pNewWnd)
{
    CListBox::OnKillFocus(pNewWnd);
    // Hiding the popup takes the focus away again: hide once.
    if (m_bHiding)
        return;
    m_bHiding = true;
    if (CWnd* popup = GetParent())
        popup->ShowWindow(SW_HIDE);
    m_bHiding = false;
}

// ---- keys while the popup shows ----

CDropWnd* CDropListBox::OpenPopup() const
{
    // Yields null when the parent is another kind of window or the popup is hidden; the key
    // handlers then fall back to the ordinary list behaviour.
    auto* popup = dynamic_cast<CDropWnd*>(GetParent());
    return popup && popup->IsShown() ? popup : nullptr;
}

int CDropListBox::PlainRow(int index, int step) const
{
    // Tests index itself first, then walks by step past headers. A start outside the list, or
    // running off its end, gives -1, which callers take as no move.
    for (int i = index; i >= 0 && i < static_cast<int>(m_records.size()); i += step)
        if (!m_records[static_cast<size_t>(i)].header)
            return i;
    return -1;
}

void CDropListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CDropWnd* popup = OpenPopup();
    if (!popup) {
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int count = GetCount();
    const int sel = GetCurSel();
    // A page moves by the rows shown, less the one kept in view.
    CRect client;
    GetClientRect(&client);
    // With a client height of 130 and rows of 15, eight rows fit and a page is 7. The inner max
    // prevents division by zero, the outer one keeps a page at least one row.
    const int page = std::max(1, client.Height() / std::max(1, GetItemHeight(0)) - 1);
    int to = -1;
    switch (nChar) {
    case VK_RETURN:
        // Enter on a header, or with nothing highlighted, closes the popup without a choice.
        if (const SRecord* record = Record(sel); record && !record->header)
            popup->Choose(sel);
        else
            popup->Dismiss();
        return;
    case VK_ESCAPE:
        popup->Dismiss();
        return;
    case VK_UP:
    case VK_LEFT: to = PlainRow(sel < 0 ? 0 : sel - 1, -1); break;
    case VK_DOWN:
    case VK_RIGHT: to = PlainRow(sel + 1, 1); break;
    // Paging clamps to the list, then searches back toward the current row if it hits a header.
    // From row 10 with a page of 7 it tries row 3, then 4.
    case VK_PRIOR: to = PlainRow(std::max(0, sel - page), 1); break;
    case VK_NEXT: to = PlainRow(std::min(count - 1, sel + page), -1); break;
    case VK_HOME: to = PlainRow(0, 1); break;
    case VK_END: to = PlainRow(count - 1, -1); break;
    default:
        return;  // the list has the keys while it is down
    }
    if (to >= 0)
        SetCurSel(to);
}

void CDropListBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Control characters, space and delete are not used for the letter search.
    if (!OpenPopup() || nChar <= ' ' || nChar == 0x7F) {
        CListBox::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // The next row after the highlight that begins with the letter.
    const int count = GetCount();
    const int from = GetCurSel();
    const auto lower = [](UINT c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (int k = 1; k <= count; ++k) {
        // The search wraps and tries the current row last. With 5 rows and row 3 highlighted the
        // order is 4, 0, 1, 2, 3; with no highlight it starts at row 0.
        const int i = ((from < 0 ? -1 : from) + k) % count;
        if (m_records[static_cast<size_t>(i)].header)
            continue;
        CString text;
        GetText(i, text);
        // The cast keeps characters above 127 from turning negative before the comparison. An
        // empty row gives 0 and never matches.
        const UINT first = text.IsEmpty() ? 0 : static_cast<unsigned char>(text.GetString()[0]);
        if (first && lower(first) == lower(nChar)) {
            SetCurSel(i);
            return;
        }
    }
}

void CDropListBox::OnCancelMode()
{
    // Windows sends this when a modal state must end, such as when a dialog opens, so the popup is
    // closed without a choice.
    CListBox::OnCancelMode();
    if (CDropWnd* popup = OpenPopup())
        popup->Dismiss();
}
