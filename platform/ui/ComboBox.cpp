/*
 * Runs a combo box whose strings, selection and messages live in one object, with an optional
 * child edit and a separate list window that is made on first use. The public operations mostly
 * send CB_ messages, which WindowProc carries out on m_items. A changed selection goes through
 * Select, which updates the window text, the edit and the painting together. Mouse, keyboard and
 * focus handlers meet in DropDown, MoveTo and CloseUp; m_dropped tells them whether an action
 * moves the list's highlight or the selection itself. Notices go to the parent synchronously, so
 * code after them must expect changed items or a destroyed window.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ComboDropList.h"
#include "platform/ui/FlatLook.h"
#include "platform/ui/UiApi.h"

CComboBox::CComboBox() = default;

CComboBox::~CComboBox() = default;

// Null when there is no edit part, its window is gone, or the object behind the handle is not a
// CEdit. Callers test the result each time and do not keep it.
CEdit* CComboBox::Edit() const
{
    // The edit part's object may have changed: another may have subclassed it.
    if (!m_hEdit || !IsWindow(m_hEdit))
        return nullptr;
    return dynamic_cast<CEdit*>(CWnd::FromHandlePermanent(m_hEdit));
}

CWnd* CComboBox::GetDroppedList() const
{
    // The list object outlives a closing, so its window handle decides whether there is a list to
    // return.
    return m_drop && m_drop->m_hWnd ? m_drop.get() : nullptr;
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_COMBOBOX, "", dwStyle, rect, pParentWnd, nID);
}

// Moves the state of the object that served this window before into this one. A previous object of
// another class has nothing to give beyond the base data.
void CComboBox::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CComboBox*>(&previous);
    if (!p)
        return;
    if (p->m_dropped) {
        // Taken over while down: the list goes up unchanged.
        p->m_dropped = FALSE;
        UiEndDropDown(m_hWnd);
        p->m_drop->Close();
        if (GetCapture() == this)
            ReleaseCapture();
    }
    // The strings are moved, not copied, so the previous object must not be used as a combo
    // afterwards; m_sel stays a valid index because it comes along with them.
    m_items = std::move(p->m_items);
    m_sel = p->m_sel;
    m_droppedHeight = p->m_droppedHeight;
    m_droppedWidth = p->m_droppedWidth;
    m_fieldHeight = p->m_fieldHeight;
    m_horizontalExtent = p->m_horizontalExtent;
    m_hEdit = p->m_hEdit;
    // The edit part made by the previous object goes on with this one's.
    if (p->m_edit.m_hWnd && p->m_edit.m_hWnd == m_hEdit)
        m_edit.SubclassWindow(m_hEdit);
}

int CComboBox::ListRowHeight() const
{
    CFont* font = GetFont();
    CDC* dc = const_cast<CComboBox*>(this)->GetDC();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    const_cast<CComboBox*>(this)->ReleaseDC(dc);
    // Two pixels of spacing are added to the font height: a 13 pixel font gives rows of 15.
    return static_cast<int>(tm.tmHeight) + 2;
}

int CComboBox::ListRoom() const
{
    CRect field;
    GetWindowRect(&field);
    // m_droppedHeight covers field and list together, so the field is taken off first. With 120 in
    // all, a field of 21 and rows of 15, 99 / 15 gives 6 rows; a height too small still gives one.
    return std::max(1, (m_droppedHeight - field.Height()) / ListRowHeight());
}

// ---------------------------------------------------------------- operations (as messages)

int CComboBox::GetCount() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
}

int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0));
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex, 0));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT, 0, 0);
}

// Reads the item directly, so the caller needs no buffer. A bad index empties rString as well as
// returning CB_ERR.
int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_items.size())) {
        rString.Empty();
        return CB_ERR;
    }
    rString = m_items[static_cast<size_t>(nIndex)].text;
    return rString.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}

// Finds the next entry that begins with the text, ignoring case. An empty text matches nothing.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    const CString prefix = lpszString ? CString(lpszString) : CString();
    const int count = static_cast<int>(m_items.size());
    if (prefix.IsEmpty() || count == 0)
        return CB_ERR;
    for (int k = 1; k <= count; ++k) {
        // Starts one past nStartAfter and wraps, so the starting entry is tried last: with 3 items
        // and a start of 1 the order is 2, 0, 1. Any negative start begins at 0.
        const int i = ((nStartAfter < 0 ? -1 : nStartAfter) + k) % count;
        const CString& text = m_items[static_cast<size_t>(i)].text;
        if (text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    const int index = FindString(nStartAfter, lpszString);
    // Selected without CBN_SELCHANGE, since the program made the change; with no match the
    // selection stays.
    if (index != CB_ERR)
        Select(index, false);
    return index;
}

int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // Only -1, the field itself, can be set. Zero is refused because FitHeight reads a zero
    // m_fieldHeight as "follow the font".
    if (nIndex != -1 || cyItemHeight == 0 || cyItemHeight > 255)
        return CB_ERR;
    m_fieldHeight = static_cast<int>(cyItemHeight);
    // Before the window exists the height is just kept; OnCreate applies it through FitHeight.
    if (m_hWnd)
        FitHeight();
    return 0;
}

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    m_droppedWidth = static_cast<int>(nWidth);
    return m_droppedWidth;
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0));
}

// ---------------------------------------------------------------- internals

CRect CComboBox::ArrowRect() const
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(2, 2);
    // The button is as wide as a scroll bar but never wider than the inner area. A client width of
    // 100 and a bar of 17 put it from 81 to 98.
    rc.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    return rc;
}

// Sets the window height from the fixed field height or the font, then lays the edit part inside
// it. Must run again whenever the font or m_fieldHeight changes.
void CComboBox::FitHeight()
{
    CDC* dc = GetDC();
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    ReleaseDC(dc);
    CRect wr;
    GetWindowRect(&wr);
    // Eight pixels leave room for the edge and padding: a 13 pixel font gives a field of 21.
    const int h = m_fieldHeight > 0 ? m_fieldHeight : static_cast<int>(tm.tmHeight) + 8;
    SetWindowPos(nullptr, 0, 0, wr.Width(), h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CEdit* edit = Edit()) {
        CRect er;
        GetClientRect(&er);
        er.DeflateRect(3, 3);
        // Read after SetWindowPos, so the arrow's place already reflects the new size; one pixel
        // is kept free beside it.
        er.right = ArrowRect().left - 1;
        edit->MoveWindow(&er);
    }
}

void CComboBox::SetEditText(const CString& text)
{
    // The edit reports EN_UPDATE and EN_CHANGE while its text is being set; the flag keeps
    // OnCommand from passing them on as if the user had typed.
    m_settingText = true;
    if (CEdit* edit = Edit())
        edit->SetWindowText(text);
    m_settingText = false;
}

void CComboBox::Notify(UINT code)
{
    CWnd* parent = GetParent();
    if (parent && !IsTopLevel())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

// The index must be a valid item or negative, which clears the selection and the text. Callers
// check the range, as the item is read here without a test.
void CComboBox::Select(int index, bool notify)
{
    m_sel = index;
    const CString text = index >= 0 ? m_items[static_cast<size_t>(index)].text : CString();
    // Goes to the base default directly: this class's own WM_SETTEXT refuses the text when there
    // is no edit part.
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (CEdit* edit = Edit()) {
        SetEditText(text);
        edit->SetSel(0, -1);
    }
    Invalidate();
    // Sent last, so the parent's handler already reads the new selection and text.
    if (notify)
        Notify(CBN_SELCHANGE);
}

// ---------------------------------------------------------------- messages

int CComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) < 0)
        return -1;
    // Scroll-bar styles belong to the dropped list, not to the field.
    if (GetStyle() & (WS_VSCROLL | WS_HSCROLL))
        ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0, SWP_FRAMECHANGED);
    CRect rc;
    GetClientRect(&rc);
    // The height asked for at creation includes the dropped list. It has to be saved before
    // FitHeight shrinks the window to the field.
    m_droppedHeight = rc.Height();
    if (HasEdit()) {
        DWORD es = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (GetStyle() & CBS_AUTOHSCROLL)
            es |= ES_AUTOHSCROLL;
        // The size is a placeholder; FitHeight below puts the edit in place, which needs m_hEdit
        // set first.
        if (!m_edit.Create(es, CRect(0, 0, 1, 1), this, kComboEditId))
            return -1;
        m_hEdit = m_edit.m_hWnd;
    }
    FitHeight();
    return 0;
}

LRESULT CComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken once for all cases, before any of them changes m_items. The index and its check mean
    // something only for messages that carry an item index in wParam; a -1 sent as WPARAM comes
    // back as -1 through the cast.
    const int count = static_cast<int>(m_items.size());
    const int index = static_cast<int>(wParam);
    const bool inside = index >= 0 && index < count;
    switch (message) {
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return m_sel;
    case CB_SETCURSEL:
        // -1 is accepted and clears the selection; other indexes outside the list leave it alone.
        if (index != -1 && !inside)
            return CB_ERR;
        Select(index, false);
        return index;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        const CString s = lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
        // CB_INSERTSTRING puts the string at the index given, or at the end for -1, and does not
        // look at CBS_SORT.
        int at = message == CB_INSERTSTRING ? index : count;
        if (at == -1)
            at = count;
        if (message == CB_ADDSTRING && (GetStyle() & CBS_SORT)) {
            at = 0;
            // Passes over equal strings too, so a new one lands after them: "pear" added to
            // "Apple", "Pear", "Plum" goes to 2. The linear walk relies on the list being in order
            // already.
            while (at < count && m_items[static_cast<size_t>(at)].text.CompareNoCase(s) <= 0)
                ++at;
        }
        if (at < 0 || at > count)
            return CB_ERR;
        m_items.insert(m_items.begin() + at, SItem{s, 0});
        // The selection keeps to its string: with item 2 selected, an insertion at 1 makes it 3.
        // With no selection, -1 is below any position and stays.
        if (m_sel >= at)
            ++m_sel;
        return at;
    }
    case CB_DELETESTRING:
        if (!inside)
            return CB_ERR;
        m_items.erase(m_items.begin() + index);
        // Deleting the selected item clears the selection and the text; deleting one before it
        // moves the index down by one to follow the string.
        if (m_sel == index)
            Select(-1, false);
        else if (m_sel > index)
            --m_sel;
        // The count was taken before the erase, so this is the number of items left.
        return count - 1;
    case CB_RESETCONTENT:
        m_items.clear();
        // Run after the clear, so the field text and the edit do not keep a string that is gone.
        Select(-1, false);
        return 0;
    case CB_GETLBTEXTLEN:
        return inside ? m_items[static_cast<size_t>(index)].text.GetLength() : CB_ERR;
    case CB_GETLBTEXT:
        if (!inside || !lParam)
            return CB_ERR;
        // The caller's buffer is sized by CB_GETLBTEXTLEN.
        return CopyTextTruncated(m_items[static_cast<size_t>(index)].text, reinterpret_cast<LPTSTR>(lParam),
                                 m_items[static_cast<size_t>(index)].text.GetLength() + 1);
    case CB_GETITEMDATA:
        return inside ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!inside)
            return CB_ERR;
        m_items[static_cast<size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
        return TRUE;
    case CB_FINDSTRINGEXACT: {
        // Compares whole strings without regard to case, where FindString compares only the
        // beginning.
        const CString s = lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
        // The search starts after nIndexStart and wraps round.
        for (int k = 1; k <= count; ++k) {
            const int i = ((index < 0 ? -1 : index) + k) % std::max(count, 1);
            if (m_items[static_cast<size_t>(i)].text.CompareNoCase(s) == 0)
                return i;
        }
        return CB_ERR;
    }
    case WM_CHAR:
        // Characters sent to the combo are typed into its edit part.
        if (CEdit* edit = Edit())
            return edit->SendMessage(WM_CHAR, wParam, lParam);
        break;
    case CB_LIMITTEXT:
        if (!Edit())
            return FALSE;
        Edit()->LimitText(index);
        return TRUE;
    case WM_SETTEXT:
        if (Edit()) {
            // The edit gets the text under the m_settingText guard, then the base keeps its own
            // copy, so both hold the same string.
            SetEditText(lParam ? reinterpret_cast<LPCTSTR>(lParam) : "");
            return CWnd::WindowProc(message, wParam, lParam);
        }
        return CB_ERR;  // a drop-down list shows only its strings
    case WM_SETFONT: {
        // The base must store the font first: GetFont and the measuring in FitHeight below depend
        // on it.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        if (CEdit* edit = Edit())
            edit->SetFont(GetFont(), FALSE);
        FitHeight();
        return r;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notices from the edit part end here and are reported again as the combo's own CBN_ codes, so
    // the parent does not see the edit's id.
    if (Edit() && LOWORD(wParam) == kComboEditId) {
        switch (HIWORD(wParam)) {
        case EN_CHANGE: {
            if (m_settingText)
                break;  // the program's text: no notice
            CString text;
            Edit()->GetWindowText(text);
            // The combo's window text is brought up to date before the notice, so a handler that
            // asks for it gets what was just typed.
            CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
            Notify(CBN_EDITCHANGE);
            break;
        }
        case EN_UPDATE:
            if (!m_settingText)
                Notify(CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS: Notify(CBN_SETFOCUS); break;
        case EN_KILLFOCUS: Notify(CBN_KILLFOCUS); break;
        default: break;
        }
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CComboBox::OnEraseBkgnd(CDC*)
{
    return TRUE;  // painted whole in OnPaint
}

void CComboBox::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* dc = BeginPaint(&ps);
    if (!dc)
        return;
    CRect rc;
    GetClientRect(&rc);
    const bool enabled = IsWindowEnabled() != FALSE;
    CRect field = rc;
    DrawFlatFieldEdge(*dc, field, 2, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const CRect arrow = ArrowRect();
    field.right = arrow.left;
    dc->FillSolidRect(&field, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    // With an edit part the child shows the text; otherwise the selected string is drawn here,
    // highlighted while the combo has the focus.
    if (!Edit() && m_sel >= 0) {
        CFont* font = GetFont();
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        const bool focused = GetFocus() == this;
        CRect text = field;
        text.DeflateRect(1, 1);
        if (focused)
            dc->FillSolidRect(&text, GetSysColor(COLOR_HIGHLIGHT));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        CRect inner = text;
        inner.left += 2;
        const CString& s = m_items[static_cast<size_t>(m_sel)].text;
        dc->DrawText(s.GetString(), s.GetLength(), &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old)
            dc->SelectObject(old);
    }
    // The arrow button: a flat face with a small downward triangle.
    DrawFlatFace(*dc, arrow, m_dropped ? EFlatState::pressed : EFlatState::normal, CLR_INVALID);
    const COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const CPoint m = arrow.CenterPoint();
    // Four rows, each two pixels narrower and starting one further right: widths 7, 5, 3 and 1
    // form the triangle.
    for (int i = 0; i < 4; ++i)
        dc->FillSolidRect(m.x - 3 + i, m.y - 1 + i, 7 - 2 * i, 1, c);
    EndPaint(&ps);
}

UINT CComboBox::OnGetDlgCode()
{
    // While the list is down, Enter and Escape are its own.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
}

void CComboBox::OnSetFocus(CWnd*)
{
    if (CEdit* edit = Edit()) {
        edit->SetFocus();  // the edit part takes the keys
        edit->SetSel(0, -1);
        return;
    }
    Invalidate();
    // Reached only without an edit part; with one, its EN_SETFOCUS brings the same notice through
    // OnCommand, so it is not sent twice.
    Notify(CBN_SETFOCUS);
}

void CComboBox::OnKillFocus(CWnd*)
{
    // Done before the edit test, so the list closes with or without an edit part. The edit's own
    // EN_KILLFOCUS reports the loss of focus where there is one.
    CloseUp(-1);
    if (Edit())
        return;
    Invalidate();
    Notify(CBN_KILLFOCUS);
}

void CComboBox::OnLButtonDown(UINT, CPoint point)
{
    if (m_dropped) {
        // The list holds the capture: a press on it is followed to its
        // release; anywhere else closes it.
        m_pressInList = RowUnder(point) >= 0;
        if (!m_pressInList)
            CloseUp(-1);
        return;
    }
    // The focus is settled before the list opens, because OnKillFocus closes an open list, also
    // when the focus passes from the combo to its edit.
    if (GetFocus() != this && (!Edit() || GetFocus() != Edit()))
        SetFocus();
    // With an edit part only the arrow opens the list; without one the whole field does.
    if (ArrowRect().PtInRect(point) || !Edit())
        DropDown();
}

void CComboBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The release of the click that opened the list comes here with m_pressInList false, so it
    // does not choose a row.
    if (!m_dropped || !m_pressInList) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    m_pressInList = false;
    const int row = RowUnder(point);
    if (row < 0)
        return;  // released beside the list: it stays down
    // A release on the list's empty space below the last item closes it as a cancel.
    CloseUp(row < static_cast<int>(m_items.size()) ? row : -1);
}

void CComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_dropped) {
        const int row = RowUnder(point);
        if (row >= 0 && row < static_cast<int>(m_items.size()))
            m_drop->SetHotRow(row);
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

int CComboBox::RowUnder(CPoint point) const
{
    if (!m_drop)
        return -1;
    // The capture delivers points in the combo's client coordinates, while the list is a window of
    // its own and is asked in screen coordinates.
    ClientToScreen(&point);
    return m_drop->RowAt(point);
}

void CComboBox::DropDown()
{
    if (!m_drop)
        m_drop = std::make_unique<CComboDropList>(this);
    const HWND self = m_hWnd;
    // Sent before the list opens, so the parent can fill in the strings at this moment. The
    // handler may also destroy the combo, hence the saved handle and the test before m_drop is
    // touched.
    Notify(CBN_DROPDOWN);
    if (!IsWindow(self) || !m_drop->Open())
        return;
    // Set only once the list is really open; the other handlers take m_drop as usable on the
    // strength of this flag.
    m_dropped = TRUE;
    m_pressInList = false;
    SetCapture();
    // Keys, presses elsewhere, the focus and the activation as on a desktop,
    // wherever the combo is (a dialog, a form that moves the focus itself).
    UiBeginDropDown(m_hWnd, m_hWnd, m_drop->m_hWnd);
}

// Closes the list and either selects the row or, for -1 or an index out of range, leaves the
// selection as it was. Does nothing when the list is already up, so several handlers may call it
// for one event.
void CComboBox::CloseUp(int choice)
{
    if (!m_dropped)
        return;
    // Cleared before anything else: releasing the capture or moving the focus can lead back into
    // CloseUp, which then returns at once.
    m_dropped = FALSE;
    m_pressInList = false;
    UiEndDropDown(m_hWnd);
    m_drop->Close();
    if (GetCapture() == this)
        ReleaseCapture();
    const HWND self = m_hWnd;
    if (choice >= 0 && choice < static_cast<int>(m_items.size())) {
        // A choice sends CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in that order. The handle is
        // tested between them because a handler may destroy the window.
        Select(choice, true);
        if (IsWindow(self))
            Notify(CBN_SELENDOK);
    } else {
        Notify(CBN_SELENDCANCEL);
    }
    if (IsWindow(self))
        Notify(CBN_CLOSEUP);
}

void CComboBox::OnCancelMode()
{
    CloseUp(-1);
    CWnd::OnCancelMode();
}

void CComboBox::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the pointer: the list goes up unchanged.
    if (m_dropped && pWnd != this)
        CloseUp(-1);
    CWnd::OnCaptureChanged(pWnd);
}

void CComboBox::OnDestroy()
{
    // The list is dropped without notices to the parent, and with the flag cleared a late capture
    // or focus message does not try to close it.
    m_dropped = FALSE;
    m_drop.reset();
    CWnd::OnDestroy();
}

void CComboBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int count = static_cast<int>(m_items.size());
    if (m_dropped && (nChar == VK_ESCAPE || nChar == VK_RETURN)) {
        const int hot = m_drop->GetHotRow();
        // Enter takes the highlighted row, Escape cancels; with no row highlighted Enter cancels
        // too, since the hot row is then not a valid choice.
        CloseUp(nChar == VK_RETURN ? hot : -1);
        return;
    }
    // While the list is down the keys move from its highlighted row, not from the selection, which
    // stays until the list closes.
    const int from = m_dropped ? m_drop->GetHotRow() : m_sel;
    // A page moves by the rows the list shows, less the one kept in view.
    const int page = std::max(1, (m_dropped ? m_drop->GetShownRows() : std::min(count, ListRoom())) - 1);
    int next = from;
    switch (nChar) {
    case VK_UP:
    case VK_LEFT: next = from - 1; break;
    case VK_DOWN:
    case VK_RIGHT: next = from + 1; break;
    case VK_PRIOR: next = from - page; break;
    case VK_NEXT: next = from < 0 ? page - 1 : from + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Steps past either end stop at the first or last item: Up from no selection gives -2 and
    // lands on 0. An empty list is skipped because the clamp would have an upper bound of -1.
    if (count > 0)
        MoveTo(std::clamp(next, 0, count - 1));
}

void CComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A typed letter moves to the next entry that begins with it.
    if (Edit() || nChar <= ' ' || nChar == 0x7F) {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // The character arrives as a code point and the strings are compared as UTF-8, so it is
    // encoded first: U+00E9 becomes C3 A9. Four bytes at most leave the last one zero as the
    // terminator.
    char utf8[5] = {};
    if (nChar < 0x80) {
        utf8[0] = static_cast<char>(nChar);
    } else if (nChar < 0x800) {
        utf8[0] = static_cast<char>(0xC0 | (nChar >> 6));
        utf8[1] = static_cast<char>(0x80 | (nChar & 0x3F));
    } else if (nChar < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (nChar >> 12));
        utf8[1] = static_cast<char>(0x80 | ((nChar >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (nChar & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | (nChar >> 18));
        utf8[1] = static_cast<char>(0x80 | ((nChar >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((nChar >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (nChar & 0x3F));
    }
    // The search starts after the current row, so typing the same letter again steps through the
    // entries that begin with it and wraps round.
    const int found = FindString(m_dropped ? m_drop->GetHotRow() : m_sel, utf8);
    if (found != CB_ERR)
        MoveTo(found);
}

// With the list down only the highlight moves, and CloseUp decides later. With it up the selection
// changes at once and CBN_SELCHANGE is sent, unless the index is already selected.
void CComboBox::MoveTo(int index)
{
    if (m_dropped && m_drop)
        m_drop->SetHotRow(index);
    else if (index != m_sel)
        Select(index, true);
}

BOOL CComboBox::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Handled as one arrow key, so a wheel message moves one entry however large its delta is.
    OnKeyDown(zDelta > 0 ? VK_UP : VK_DOWN, 1, 0);
    return TRUE;
}

void CComboBox::OnEnable(BOOL bEnable)
{
    // The edit is a window of its own and must be switched along with the combo, or it would still
    // take typing.
    if (CEdit* edit = Edit())
        edit->EnableWindow(bEnable);
    Invalidate();
}
