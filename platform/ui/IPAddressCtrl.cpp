/*
 * Keeps an IPv4 address as four short digit strings and edits them in a single window. The public
 * calls are thin wrappers that send IPM_ messages, and WindowProc carries these out on m_fields. A
 * change of digits ends in SyncWindowText, which stores the dotted text in the base window,
 * repaints and places the caret. Keys and clicks work on the field in m_field at m_caret; their
 * edits go through ChangedByUser, which also tells the parent, and moving to another field goes
 * through LeaveField, which applies the range. The parent's handlers run inside these calls and
 * may destroy the window, hence the handle tests after them.
 */
#include "platform/ui/IPAddressCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"

BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_IPADDRESS, "", dwStyle, rect, pParentWnd, nID);
}

// Text the window already holds is parsed into the fields, so a control attached to an existing
// window starts with its address.
void CIPAddressCtrl::PreSubclassWindow()
{
    CString text;
    GetWindowText(text);
    SetText(text);
    CWnd::PreSubclassWindow();
}

// ---------------------------------------------------------------- operations

BOOL CIPAddressCtrl::IsBlank() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, IPM_ISBLANK, 0, 0));
}

void CIPAddressCtrl::ClearAddress()
{
    SendMessage(IPM_CLEARADDRESS, 0, 0);
}

int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const
{
    DWORD a = 0;
    const int n = GetAddress(a);
    nField0 = FIRST_IPADDRESS(a);
    nField1 = SECOND_IPADDRESS(a);
    nField2 = THIRD_IPADDRESS(a);
    nField3 = FOURTH_IPADDRESS(a);
    return n;
}

int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const
{
    return static_cast<int>(::SendMessage(m_hWnd, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
}

void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
{
    SetAddress(MAKEIPADDRESS(nField0, nField1, nField2, nField3));
}

void CIPAddressCtrl::SetAddress(DWORD dwAddress)
{
    SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress));
}

void CIPAddressCtrl::SetFieldFocus(WORD nField)
{
    SendMessage(IPM_SETFOCUS, nField, 0);
}

void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
{
    // The lower bound travels in the low byte and the upper in the high byte, so 10 to 20 is sent
    // as 0x140A. Digits already in the field stay as they are until it is next set or left.
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
}

// ---------------------------------------------------------------- text

void CIPAddressCtrl::SetText(const CString& text)
{
    const char* s = text.GetString();
    for (auto& f : m_fields)
        f.digits.clear();
    for (int i = 0; i < 4 && *s; ++i) {
        std::string digits;
        while (*s >= '0' && *s <= '9') {
            // Digits after the third are consumed but dropped, so "1234" reads as 123.
            if (digits.size() < 3)
                digits += *s;
            ++s;
        }
        // Going through a number drops leading zeros and applies the field's range: "007" becomes
        // "7", and "300" becomes "255" under the default range.
        if (!digits.empty())
            m_fields[i].digits = std::to_string(std::clamp(std::atoi(digits.c_str()), int(m_fields[i].low), int(m_fields[i].high)));
        // The rest of a part is skipped up to its dot: "1x2.5" gives 1 and then 5.
        while (*s && *s != '.')
            ++s;  // anything else in a part is not an address
        if (*s == '.')
            ++s;
    }
    // The new digits may be shorter than the old, and m_caret must not exceed the current field's
    // length.
    m_caret = std::min(m_caret, Len(m_field));
    SyncWindowText();
}

CString CIPAddressCtrl::DottedText() const
{
    CString s;
    for (int i = 0; i < 4; ++i) {
        const std::string& d = m_fields[i].digits;
        // atoi gives 0 for an empty string, which is how a blank field comes to read 0.
        s += std::to_string(std::atoi(d.c_str())).c_str();
        if (i < 3)
            s += ".";
    }
    return s;
}

void CIPAddressCtrl::SyncWindowText()
{
    const CString dotted = DottedText();
    // This calls the base's default handling directly. Sending WM_SETTEXT would come back through
    // WindowProc to SetText, which calls this method, and never end.
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dotted.GetString()));
    if (m_hWnd) {
        Invalidate();
        UpdateCaret();
    }
}

void CIPAddressCtrl::ChangedByUser()
{
    // The text is stored before the parent hears EN_CHANGE, so its handler can read the new
    // address. Changes made by message call SyncWindowText alone and send no EN_CHANGE.
    SyncWindowText();
    CWnd* parent = GetParent();
    if (parent && !IsTopLevel())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

// Settles the current field without changing m_field; MoveTo does that afterwards. The parent sees
// the number as typed, before the range is applied, or -1 for a blank field, and may put another
// in iValue.
void CIPAddressCtrl::LeaveField()
{
    SField& f = m_fields[m_field];
    const int typed = f.digits.empty() ? -1 : std::atoi(f.digits.c_str());
    int value = typed;
    if (CWnd* parent = IsTopLevel() ? nullptr : GetParent()) {
        NMIPADDRESS nm{{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), IPN_FIELDCHANGED}, m_field, typed};
        // The handle is copied to a local because the parent may destroy the window while handling
        // the notification; after that no member may be touched.
        const HWND self = m_hWnd;
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
        if (!::IsWindow(self))
            return;
        value = nm.iValue;
    }
    if (value < 0)
        return;  // still blank
    value = std::clamp(value, int(f.low), int(f.high));
    // Digits are rewritten only if the number differs: "300" under the default range becomes "255"
    // and sends EN_CHANGE, while "007" already equals 7 and stays.
    if (value != typed) {
        f.digits = std::to_string(value);
        m_caret = std::min(m_caret, Len(m_field));
        ChangedByUser();
    }
}

void CIPAddressCtrl::MoveTo(int field)
{
    field = std::clamp(field, 0, 3);
    // Moving within the same field is not leaving it, so the parent gets no notification.
    if (field != m_field) {
        LeaveField();
        if (!m_hWnd)
            return;
        // m_caret still belongs to the old field here; callers set it for the new one and update
        // the caret again.
        m_field = field;
    }
    UpdateCaret();
}

// ---------------------------------------------------------------- geometry

CRect CIPAddressCtrl::FieldRect(int field) const
{
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    // Multiplying before dividing makes neighbours share an edge and the last one end at the
    // client's right: a width of 102 gives edges at 0, 25, 51, 76 and 102.
    return CRect(rc.left + w * field / 4, rc.top, rc.left + w * (field + 1) / 4, rc.bottom);
}

int CIPAddressCtrl::TextWidth(const std::string& text) const
{
    if (text.empty())
        return 0;
    CDC* dc = const_cast<CIPAddressCtrl*>(this)->GetDC();
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int w = dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
    // The previous font goes back in before the device context is released.
    if (old)
        dc->SelectObject(old);
    const_cast<CIPAddressCtrl*>(this)->ReleaseDC(dc);
    return w;
}

int CIPAddressCtrl::LineHeight() const
{
    CDC* dc = const_cast<CIPAddressCtrl*>(this)->GetDC();
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    const_cast<CIPAddressCtrl*>(this)->ReleaseDC(dc);
    // At least 1, so the caret and the highlight have some height even if the metrics come back as
    // zero.
    return std::max(1, static_cast<int>(tm.tmHeight));
}

void CIPAddressCtrl::UpdateCaret()
{
    if (!m_hasCaret)
        return;
    const CRect fr = FieldRect(m_field);
    const std::string& d = m_fields[m_field].digits;
    // The digits are centred, as in OnPaint, and the caret stands after those to its left. With
    // the centre at 20, "12" 14 pixels wide and the caret after a 7-pixel "1", x is 20 - 7 + 7 =
    // 20. substr accepts a count past the end, which matters when MoveTo calls this before m_caret
    // is adjusted.
    const int x = fr.CenterPoint().x - TextWidth(d) / 2 + TextWidth(d.substr(0, static_cast<size_t>(m_caret)));
    const int y = fr.top + std::max(0, (fr.Height() - LineHeight()) / 2);
    SetCaretPos(CPoint(x, y));
}

// ---------------------------------------------------------------- messages

LRESULT CIPAddressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT:
        // A null text clears the fields.
        SetText(lParam ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString());
        return TRUE;
    case IPM_CLEARADDRESS:
        for (auto& f : m_fields)
            f.digits.clear();
        m_caret = 0;
        SyncWindowText();
        return 0;
    case IPM_SETADDRESS: {
        const DWORD a = static_cast<DWORD>(lParam);
        const BYTE parts[4] = {FIRST_IPADDRESS(a), SECOND_IPADDRESS(a), THIRD_IPADDRESS(a), FOURTH_IPADDRESS(a)};
        for (int i = 0; i < 4; ++i)
            m_fields[i].digits = std::to_string(std::clamp(int(parts[i]), int(m_fields[i].low), int(m_fields[i].high)));
        m_caret = std::min(m_caret, Len(m_field));
        SyncWindowText();
        return TRUE;
    }
    case IPM_GETADDRESS: {
        DWORD a = 0;
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
            if (!m_fields[i].digits.empty())
                ++filled;
            a = (a << 8) | static_cast<BYTE>(std::atoi(m_fields[i].digits.c_str()));
        }
        if (auto* out = reinterpret_cast<DWORD*>(lParam))
            *out = a;
        return filled;
    }
    case IPM_SETRANGE: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i > 3)
            return FALSE;
        m_fields[i].low = LOBYTE(static_cast<WORD>(lParam));
        m_fields[i].high = HIBYTE(static_cast<WORD>(lParam));
        return TRUE;
    }
    case IPM_SETFOCUS: {
        const int i = static_cast<int>(wParam);
        // An index outside 0 to 3 selects the first field.
        m_field = (i < 0 || i > 3) ? 0 : i;
        m_caret = Len(m_field);
        m_replace = m_caret > 0;
        Invalidate();
        // Field and caret position are set before this, because OnSetFocus places the caret from
        // them.
        if (GetFocus() != this)
            SetFocus();
        UpdateCaret();
        return 0;
    }
    case IPM_ISBLANK:
        return std::all_of(m_fields.begin(), m_fields.end(), [](const SField& f) { return f.digits.empty(); });
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CIPAddressCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // painted whole in OnPaint
}

void CIPAddressCtrl::OnPaint()
{
    PAINTSTRUCT ps{};
    CDC* dc = BeginPaint(&ps);
    if (!dc)
        return;
    CRect rc;
    GetClientRect(&rc);
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const bool enabled = IsWindowEnabled() != FALSE;
    // These are defaults set before the parent is asked, since its handler may change the colours
    // on this same device context as well as return a brush.
    dc->SetTextColor(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc->SetBkColor(GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    HBRUSH brush = nullptr;
    if (CWnd* parent = IsTopLevel() ? nullptr : GetParent())
        brush = reinterpret_cast<HBRUSH>(parent->SendMessage(enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                                             reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush)
        dc->FillRect(&rc, CBrush::FromHandle(brush));
    else
        dc->FillSolidRect(&rc, dc->GetBkColor());
    // Set again after the parent's handler, so disabled text is grey whatever colour it chose.
    if (!enabled)
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    dc->SetBkMode(TRANSPARENT);
    const int h = LineHeight();
    const int y = rc.top + std::max(0, (rc.Height() - h) / 2);
    for (int i = 0; i < 4; ++i) {
        const CRect fr = FieldRect(i);
        const std::string& d = m_fields[i].digits;
        if (!d.empty()) {
            const int x = fr.CenterPoint().x - TextWidth(d) / 2;
            // The highlight shows that the next digit replaces the field; it is drawn only while
            // the control has the caret.
            if (i == m_field && m_replace && m_hasCaret) {
                dc->FillSolidRect(x, y, TextWidth(d), h, GetSysColor(COLOR_HIGHLIGHT));
                const COLORREF was = dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
                dc->TextOut(x, y, d.c_str(), static_cast<int>(d.size()));
                dc->SetTextColor(was);
            } else {
                dc->TextOut(x, y, d.c_str(), static_cast<int>(d.size()));
            }
        }
        // Each dot is centred on the edge shared by two fields.
        if (i < 3)
            dc->TextOut(fr.right - TextWidth(".") / 2, y, ".", 1);
    }
    if (old)
        dc->SelectObject(old);
    EndPaint(&ps);
}

UINT CIPAddressCtrl::OnGetDlgCode()
{
    // Asks a dialog to pass on characters and arrow keys, which it would otherwise use for its own
    // navigation. Tab is not requested and still moves between controls.
    return DLGC_WANTCHARS | DLGC_WANTARROWS;
}

void CIPAddressCtrl::OnSetFocus(CWnd*)
{
    CreateSolidCaret(1, LineHeight());
    // Must be set before UpdateCaret, which does nothing without it.
    m_hasCaret = true;
    UpdateCaret();
    ShowCaret();
}

void CIPAddressCtrl::OnKillFocus(CWnd*)
{
    if (m_hasCaret) {
        // A thread has one caret, and another window may have made its own by now; it is removed
        // only while it still belongs to this window.
        if (CUiThread::Current().caretWnd == m_hWnd) {
            HideCaret();
            ::DestroyCaret();
        }
        m_hasCaret = false;
    }
    Unselect();
    // Comes last because the parent's handler may destroy the window.
    LeaveField();
}

void CIPAddressCtrl::OnLButtonDown(UINT, CPoint point)
{
    // A point right of all fields counts as the last one.
    int field = 3;
    for (int i = 0; i < 4; ++i) {
        if (point.x < FieldRect(i).right) {
            field = i;
            break;
        }
    }
    Unselect();
    if (GetFocus() != this) {
        // Without the focus no field is being edited, so the field is set directly rather than
        // through MoveTo, and OnSetFocus then places the caret.
        m_field = field;
        m_caret = Len(field);
        SetFocus();
        return;
    }
    MoveTo(field);
    if (m_hWnd) {
        m_caret = Len(m_field);
        UpdateCaret();
    }
}

void CIPAddressCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int len = Len(m_field);
    // Shift or Ctrl alone keeps the selection; other keys end it.
    if (nChar != VK_SHIFT && nChar != VK_CONTROL)
        Unselect();
    switch (nChar) {
    case VK_LEFT:
        if (m_caret > 0) {
            --m_caret;
            UpdateCaret();
        } else if (m_field > 0) {
            MoveTo(m_field - 1);
            m_caret = Len(m_field);
            UpdateCaret();
        }
        return;
    case VK_RIGHT:
        if (m_caret < len) {
            ++m_caret;
            UpdateCaret();
        } else if (m_field < 3) {
            MoveTo(m_field + 1);
            m_caret = 0;
            UpdateCaret();
        }
        return;
    case VK_HOME:
        MoveTo(0);
        m_caret = 0;
        UpdateCaret();
        return;
    case VK_END:
        MoveTo(3);
        m_caret = Len(3);
        UpdateCaret();
        return;
    case VK_DELETE:
        if (m_caret < len) {
            m_fields[m_field].digits.erase(static_cast<size_t>(m_caret), 1);
            ChangedByUser();
        }
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CIPAddressCtrl::OnChar(UINT nChar, UINT, UINT)
{
    std::string& d = m_fields[m_field].digits;
    // Saved before Unselect clears it, since both Backspace and a digit need to know.
    const bool replace = m_replace;
    Unselect();
    if (nChar == VK_BACK) {
        if (replace) {
            d.clear();
            m_caret = 0;
            ChangedByUser();
        } else if (m_caret > 0) {
            d.erase(static_cast<size_t>(m_caret - 1), 1);
            --m_caret;
            ChangedByUser();
        } else if (m_field > 0) {
            MoveTo(m_field - 1);
            m_caret = Len(m_field);
            UpdateCaret();
        }
        return;
    }
    if (nChar == '.' || nChar == ' ') {
        // A separator moves on only from a field that holds something.
        if (!d.empty() && m_field < 3)
            MoveOn();
        return;
    }
    if (nChar < '0' || nChar > '9')
        return;
    if (replace) {
        d.clear();
        m_caret = 0;
    }
    if (d.size() >= 3) {
        // In a full field a digit is dropped if the caret is not at the end or there is no next
        // field.
        if (m_field == 3 || m_caret < 3)
            return;  // full: no room
        MoveOn();
        if (!m_hWnd)
            return;
        // The digit is handled again in the next field. It finds room there, because MoveOn marks
        // existing digits for replacement: with the caret after "192", typing 1 makes the next
        // field "1".
        OnChar(nChar, 1, 0);
        return;
    }
    d.insert(static_cast<size_t>(m_caret), 1, static_cast<char>(nChar));
    ++m_caret;
    ChangedByUser();
    // Moves on only when the third digit was added at the end. Inserting 3 before "12" gives "312"
    // with the caret at 1, and the field stays current.
    if (d.size() == 3 && m_caret == 3) {
        if (m_field < 3)
            MoveOn();
        else
            LeaveField();  // the last field holds its limit at once too
    }
}

void CIPAddressCtrl::MoveOn()
{
    MoveTo(m_field + 1);
    if (!m_hWnd)
        return;
    m_caret = 0;
    // Only a field with digits is marked; a blank one has nothing to replace.
    m_replace = !m_fields[m_field].digits.empty();
    Invalidate();
    UpdateCaret();
}

void CIPAddressCtrl::Unselect()
{
    if (m_replace) {
        m_replace = false;
        Invalidate();
    }
}

void CIPAddressCtrl::OnEnable(BOOL)
{
    // OnPaint picks its colours by the enabled state, so a change needs a repaint.
    Invalidate();
}

void CIPAddressCtrl::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CIPAddressCtrl*>(&previous);
    if (!p)
        return;
    // The digits are read again from the window's text; the ranges stay.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // The ranges live only in the object, not in the window, so they must be copied. If the
        // previous object is of another class, the current ranges stay.
        m_fields[i].low = p->m_fields[i].low;
        m_fields[i].high = p->m_fields[i].high;
    }
}
