/*
 * Runs a cell edit in a combo box, with or without an edit part. The constructor fits the box to
 * its widest option, preselects one and, if the style has an edit part, attaches m_edit to it.
 * CInPlaceListEdit sees the keys typed there first and sends those that may end the edit up to
 * CInPlaceList, which notes the key and gives the focus to the parent. The focus loss, caught by
 * the edit part or by a box without one, calls EndEdit, which settles the text and reports it.
 */
#include "grid/InPlaceList.h"

#include <algorithm>

#include "grid/InPlaceEdit.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/UiApi.h"

namespace {

bool IsEndKey(UINT nChar)
{
    return nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE;
}

bool CtrlHeld()
{
    return GetKeyState(VK_CONTROL) < 0;
}

} // namespace

// ---------------------------------------------------------------- the edit part

BOOL CInPlaceListEdit::PreTranslateMessage(MSG* pMsg)
{
    // Keys go straight to the edit: no dialog or accelerator takes Tab,
    // Enter or Escape on the way.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        // The message has been dispatched just above; returning TRUE keeps the message loop from
        // dispatching it a second time.
        return TRUE;
    }
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceListEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Without Ctrl the key stays in the edit. The owner's OnKeyDown tests Ctrl again and then
    // leaves the cell. Repeat count and flags go back into the low and high word, as in the
    // original key message.
    if (IsPageOrArrowMove(nChar) && CtrlHeld() && GetDlgCtrlID() == static_cast<int>(kComboEditId)) {
        if (CWnd* owner = GetOwner())
            owner->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceListEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The edit part only forwards the release; storing the key and moving the focus is done in the
    // box's own OnKeyUp.
    if (IsEndKey(nChar)) {
        if (CWnd* owner = GetOwner())
            owner->SendMessage(WM_KEYUP, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
        return;
    }
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CInPlaceListEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Single-byte text only.
    if (nChar >= 0x80)
        return;
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CInPlaceListEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    if (auto* list = dynamic_cast<CInPlaceList*>(GetOwner()))
        list->EndEdit();
}

// ---------------------------------------------------------------- the combo box

CInPlaceList::CInPlaceList(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                           const std::vector<CString>& items, CString sInitText, UINT nFirstChar)
    : m_strInitText(sInitText), m_nRow(nRow), m_nColumn(nColumn)
{
    // Taken before anything is resized: it sizes the dropped list and later the selection field. A
    // cell 20 high with 4 lines adds 80, plus the height of a scroll bar.
    const int height = rect.Height();
    CRect dropped = rect;
    // Room below the cell for the dropped list.
    dropped.bottom += m_nNumLines * height + GetSystemMetrics(SM_CYHSCROLL);
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_AUTOHSCROLL, dropped, pParent, nID))
        return;
    m_bOwnsSelf = true;
    for (const CString& item : items)
        AddString(item);

    // As wide as the widest option needs, with a scroll bar beside it.
    CFont* font = pParent->GetFont();
    int width = 0;
    {
        CClientDC dc(pParent);
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        for (const CString& item : items)
            width = std::max(width, static_cast<int>(dc.GetTextExtent(item).cx));
        // Options up to 60 wide, a scroll bar of 17 and two spaces of 4 make 85.
        width += GetSystemMetrics(SM_CXVSCROLL) + 2 * static_cast<int>(dc.GetTextExtent(" ", 1).cx);
        if (old)
            dc.SelectObject(old);
    }
    // The box only widens: at 85 a cell 50 wide grows and one 100 wide stays. rect belongs to the
    // caller, who sees the new right edge too.
    if (width > rect.Width())
        rect.right = rect.left + width;
    MoveWindow(&rect);
    SetFont(font);
    SetItemHeight(-1, static_cast<UINT>(height));
    SetDroppedWidth(static_cast<UINT>(width));
    SetHorizontalExtent(0);

    // The search takes an option that begins with the cell's text, so "Re" selects "Red".
    if (SelectString(-1, m_strInitText) == CB_ERR)
        SetWindowText(m_strInitText);

    // The low two bits of the style hold the kind of combo box, so they are compared as one value.
    // A drop-down list has no edit child to attach to, and its first key is not replayed.
    if ((dwStyle & 0x3) == CBS_DROPDOWNLIST) {
        SetFocus();
        return;
    }
    // Attached before the focus moves, so that m_edit handles the keys and the focus loss from the
    // start.
    m_edit.SubclassDlgItem(kComboEditId, this);
    SetFocus();
    if (nFirstChar == VK_LBUTTON || nFirstChar == VK_RETURN) {
        m_edit.SetSel(0x7FFFFFFF, -1);  // the caret after the text
        return;
    }
    // Backspace needs the caret at the end with nothing selected, to take off one character; other
    // characters replace the selected text.
    if (nFirstChar == VK_BACK) {
        m_edit.SetSel(0x7FFFFFFF, -1);
    } else {
        m_edit.SetSel(0, -1);
        if (IsPageOrArrowKey(nFirstChar))
            return;
    }
    SendMessage(WM_CHAR, nFirstChar, 0);
}

void CInPlaceList::PostNcDestroy()
{
    CComboBox::PostNcDestroy();
    // m_edit is a member and goes with this object, which is why CInPlaceListEdit has no delete of
    // its own.
    if (m_bOwnsSelf)
        delete this;
}

void CInPlaceList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // While m_bExitOnArrows keeps its default FALSE, plain arrows walk through the options and
    // only Ctrl with the key leaves the cell.
    if (IsPageOrArrowMove(nChar) && (m_bExitOnArrows || CtrlHeld())) {
        m_nLastKey = nChar;
        GetParent()->SetFocus();
        return;
    }
    CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceList::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
        SetWindowText(m_strInitText);
    if (IsEndKey(nChar)) {
        // Stored before SetFocus, because the focus loss leads to EndEdit within that call and
        // EndEdit reads it.
        m_nLastKey = nChar;
        GetParent()->SetFocus();
        return;
    }
    CComboBox::OnKeyUp(nChar, nRepCnt, nFlags);
}

// A box with an edit part loses the focus itself when it passes it on to that child, so this must
// not end the edit there.
void CInPlaceList::OnKillFocus(CWnd* pNewWnd)
{
    CComboBox::OnKillFocus(pNewWnd);
    if (pNewWnd == this)
        return;
    // With an edit part, the edit's own focus loss ends the edit.
    if ((GetStyle() & 0x3) == CBS_DROPDOWNLIST)
        EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_bReported || !m_hWnd)
        return;
    // Set first, as the owner's handling of the report can move the focus and lead back here.
    m_bReported = true;
    CString text;
    GetWindowText(text);
    // A list without an edit part shows only its options: with none
    // chosen, or after Escape, the cell keeps the text it had.
    if ((GetStyle() & 0x3) == CBS_DROPDOWNLIST && (GetCurSel() < 0 || m_nLastKey == VK_ESCAPE))
        text = m_strInitText;
    ReportCellEdit(this, m_nRow, m_nColumn, m_nLastKey, text, true);
}
