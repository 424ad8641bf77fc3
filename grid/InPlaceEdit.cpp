/*
 * Carries a cell edit from its first key to its report. The constructor opens the window over the
 * cell and replays the starting key as a character, and the key handlers then note the ending key
 * in m_nLastKey and hand the focus to the parent. That focus loss ends the edit: OnKillFocus calls
 * EndEdit, which reads the text and passes it to ReportCellEdit. The WM_CLOSE posted there
 * destroys the window later, and PostNcDestroy frees the object.
 */
#include "grid/InPlaceEdit.h"

#include "platform/gdi/ClientDC.h"
#include "platform/ui/UiApi.h"

namespace {

constexpr int kTextLimit = 8;

} // namespace

CInPlaceEdit::CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                           CString sInitText, UINT nFirstChar)
    : m_nRow(nRow), m_nColumn(nColumn), m_strInitText(sInitText), m_bExitOnArrows(nFirstChar != VK_LBUTTON),
      m_rcEdit(rect)
{
    if (!Create(dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParent, nID))
        return;
    m_bOwnsSelf = true;
    SetFont(pParent->GetFont());
    LimitText(kTextLimit);
    SetWindowText(sInitText);
    SetFocus();
    if (nFirstChar == VK_LBUTTON || nFirstChar == VK_RETURN) {
        SetSel(0x7FFFFFFF, -1);  // the caret after the text
        return;
    }
    // Backspace is replayed with the caret at the end and nothing selected, so "abc" becomes "ab".
    // Another character finds the whole text selected and replaces it.
    if (nFirstChar == VK_BACK) {
        SetSel(0x7FFFFFFF, -1);
    } else {
        SetSel(0, -1);
        if (nFirstChar == VK_TAB || nFirstChar == VK_SPACE || IsPageOrArrowKey(nFirstChar))
            return;
    }
    SendMessage(WM_CHAR, nFirstChar, 0);
}

void CInPlaceEdit::PostNcDestroy()
{
    CEdit::PostNcDestroy();
    // No member may be touched after the delete.
    if (m_bOwnsSelf)
        delete this;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    // Alt combinations do nothing while a cell is edited.
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // An edit opened by a click keeps the plain arrows for moving the caret, and only Ctrl with
    // the key leaves it. The key is stored before SetFocus because the focus loss runs EndEdit at
    // once, inside that call.
    if (IsPageOrArrowMove(nChar) && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
        m_nLastKey = nChar;
        GetParent()->SetFocus();
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Single-byte text only: what would take a double-byte character is
    // dropped.
    if (nChar >= 0x80)
        return;
    if (nChar == VK_TAB || nChar == VK_RETURN) {
        m_nLastKey = nChar;
        GetParent()->SetFocus();
        return;
    }
    if (nChar == VK_ESCAPE) {
        // The old text must be back before the focus moves, since EndEdit reports whatever the
        // window then holds.
        SetWindowText(m_strInitText);
        m_nLastKey = nChar;
        GetParent()->SetFocus();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);

    // Widen to the text and two spaces, up to the parent's right edge.
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    const CSize size = dc.GetTextExtent(text + "  ");
    dc.SelectObject(old);
    CRect parent;
    GetParent()->GetClientRect(&parent);
    // A box 40 wide at left 100 with text measuring 70 gets its right edge at 170, or at 150 if
    // the parent ends there. Deleting text does not narrow it again.
    if (size.cx > m_rcEdit.Width()) {
        m_rcEdit.right = std::min<long>(m_rcEdit.left + size.cx, parent.right);
        MoveWindow(&m_rcEdit);
    }
}

UINT CInPlaceEdit::OnGetDlgCode()
{
    return DLGC_WANTALLKEYS;
}

void CInPlaceEdit::OnContextMenu(CWnd*, CPoint) {}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    if (m_bReported || !m_hWnd)
        return;
    // Set before the report, so that a focus loss while the owner handles it cannot send a second
    // one.
    m_bReported = true;
    CString text;
    GetWindowText(text);
    ReportCellEdit(this, m_nRow, m_nColumn, m_nLastKey, text, false);
}

void ReportCellEdit(CWnd* pEditor, int nRow, int nCol, UINT nLastKey, const CString& text, bool bOwnerWindowOnly)
{
    // Kept because the owner may destroy the editor, and with it pEditor, during SendMessage;
    // after that only the handle is used.
    const HWND self = pEditor->m_hWnd;
    GRIDEDITNOTIFY record{};
    record.hdr.hwndFrom = self;
    record.hdr.idFrom = static_cast<UINT_PTR>(pEditor->GetDlgCtrlID());
    record.hdr.code = static_cast<UINT>(GRIDN_ENDEDIT);
    record.item.mask = GRIDITEM_TEXT | GRIDITEM_DATA;
    record.item.row = nRow;
    record.item.col = nCol;
    record.item.text = text;
    record.item.data = static_cast<LPARAM>(nLastKey);
    CWnd* owner = pEditor->GetOwner();
    if (owner && (owner->m_hWnd || !bOwnerWindowOnly))
        owner->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
    // The owner may have closed the editor already.
    if (IsWindow(self))
        ::PostMessage(self, WM_CLOSE, 0, 0);
}
