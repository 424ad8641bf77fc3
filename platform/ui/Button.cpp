/*
 * Implements the button control: push buttons, check boxes, radio buttons, group boxes and
 * owner-drawn keys. m_state holds the check, pushed, focus and hot bits. Mouse and space key set
 * and clear the pushed bit through SetState, and a completed press leads to Click, which updates
 * the automatic kinds and then notifies the parent. Changes are shown through Redraw and Draw, at
 * once for opaque kinds and by a normal paint for the rest. Messages sent on the way may destroy
 * the window, so handlers keep its handle and test it before they go on.
 */
#include "platform/ui/Button.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/FlatLook.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WndState.h"
#include "platform/ui/UiInternal.h"

namespace {

constexpr int kBox = 13;  // check box and radio button size

// The kinds are numbers, not flags: BS_AUTOCHECKBOX is 3 and shares a bit with BS_CHECKBOX, 2, so
// whole values are compared.
bool IsCheckKind(UINT t)
{
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

bool IsRadioKind(UINT t)
{
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

}  // namespace

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int nCheck)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(BOOL bHighlight)
{
    SendMessage(BM_SETSTATE, bHighlight, 0);
}

UINT CButton::GetButtonStyle() const
{
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// Returns the bitmap set before. Nothing here deletes either one.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Does nothing by default; an owner-drawn class overrides it. It is reached through OnChildNotify,
// or straight from Draw when there is no parent.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Draw sends WM_DRAWITEM to the parent; when the parent reflects it, the request ends here,
    // and TRUE reports it as handled.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

namespace {
// The hot-tracked state (the pointer over the key), kept with the others.
constexpr UINT kButtonHot = 0x0200;
}  // namespace

LRESULT CButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return m_state & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK: {
        const UINT t = Type();
        UINT check = static_cast<UINT>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
        // Only the three-state kinds know the indeterminate state; for the others it is stored as
        // checked.
        if (check == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE)
            check = BST_CHECKED;
        if (!IsCheckKind(t) && !IsRadioKind(t))
            return 0;  // push buttons keep no check
        // An unchanged check is not painted again, so repeated calls cause no flicker.
        if ((m_state & (BST_CHECKED | BST_INDETERMINATE)) != check) {
            m_state = (m_state & ~(BST_CHECKED | BST_INDETERMINATE)) | check;
            Redraw(ODA_SELECT);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The hot bit is this class's own addition and is kept from callers.
        return m_state & ~kButtonHot;
    case WM_MOUSELEAVE:
        // A leave request serves once; with the bit cleared, the next OnMouseMove asks for a new
        // one.
        if (m_state & kButtonHot) {
            m_state &= ~kButtonHot;
            Invalidate(FALSE);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    case BM_SETSTATE: {
        const UINT pushed = wParam ? BST_PUSHED : 0;
        // OnMouseMove calls SetState on each move of a drag, so only a real change may repaint.
        if ((m_state & BST_PUSHED) != pushed) {
            m_state = (m_state & ~BST_PUSHED) | pushed;
            Redraw(ODA_SELECT);
        }
        return 0;
    }
    case BM_SETSTYLE: {
        const DWORD old = GetStyle();
        // The low word holds the button style, the high word the window style, which stays. Going
        // from kind 3 to kind 9 removes 3 & ~9 = 2 and adds 9 & ~3 = 8.
        const DWORD now = (old & 0xFFFF0000u) | (static_cast<DWORD>(wParam) & 0xFFFF);
        ModifyStyle(old & ~now & 0xFFFF, now & ~old & 0xFFFF);
        if (lParam)
            Invalidate();
        return 0;
    }
    case BM_CLICK:
        if (IsWindowEnabled()) {
            m_state &= ~BST_PUSHED;
            Click();
        }
        return 0;
    case BM_SETIMAGE: {
        const HBITMAP old = m_hBitmap;
        if (wParam == IMAGE_BITMAP) {
            m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
            Invalidate();
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_hBitmap) : 0;
    case WM_SETTEXT: {
        // The base class stores the text first, so that the repaint shows the new one.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        Invalidate();
        return r;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CButton::Notify(UINT code)
{
    // The id goes in the low word and the code in the high word. The send returns only after the
    // parent's handler has run, and that handler may have destroyed this button.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CButton::Click()
{
    // Kept because the messages below run other code; the object may be gone when they return.
    const HWND self = m_hWnd;
    const UINT t = Type();
    if (t == BS_AUTOCHECKBOX) {
        SetCheck((m_state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED);
    } else if (t == BS_AUTO3STATE) {
        const UINT c = m_state & (BST_CHECKED | BST_INDETERMINATE);
        // The cycle is unchecked, checked, indeterminate and back to unchecked.
        SetCheck(c == BST_UNCHECKED ? BST_CHECKED : c == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED);
    } else if (t == BS_AUTORADIOBUTTON) {
        // The others of the group: from the nearest WS_GROUP before it to the next one.
        CWnd* parent = GetParent();
        if (parent && parent == State().parent) {
            const auto& kids = parent->State().children;
            size_t me = 0;
            while (me < kids.size() && kids[me] != this)
                ++me;
            size_t first = me;
            while (first > 0 && !(kids[first]->GetStyle() & WS_GROUP))
                --first;
            // With children A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A and
            // clears A and B, then stops at D. Without any WS_GROUP before the button the group
            // starts at the first child.
            for (size_t i = first; i < kids.size(); ++i) {
                if (i > first && (kids[i]->GetStyle() & WS_GROUP))
                    break;
                CWnd* k = kids[i];
                // The class name is checked as well, because the same low style bits mean
                // something else in other window classes.
                if (k != this && (k->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                    k->GetClassName().CompareNoCase(WC_BUTTON) == 0)
                    k->SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        SetCheck(BST_CHECKED);
    }
    if (IsWindow(self))
        Notify(BN_CLICKED);
}

// ---- mouse and keys ----

void CButton::OnLButtonDown(UINT, CPoint)
{
    if (Type() == BS_GROUPBOX)
        return;
    SetFocus();
    // With the capture the moves and the release arrive here even when the pointer has left the
    // button.
    SetCapture();
    m_tracking = true;
    SetState(TRUE);
}

void CButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const UINT t = Type();
    // These kinds report the double click and start no press. For the others the second press
    // counts as an ordinary one, so quick clicks on a check box each toggle it.
    if ((GetStyle() & BS_NOTIFY) || t == BS_RADIOBUTTON || t == BS_USERBUTTON || t == BS_OWNERDRAW) {
        Notify(BN_DOUBLECLICKED);
        return;
    }
    OnLButtonDown(nFlags, point);
}

void CButton::OnMouseMove(UINT, CPoint point)
{
    // A push button drawn here shows a lighter face under the pointer.
    const UINT t = Type();
    const bool pushFace = t != BS_OWNERDRAW && t != BS_GROUPBOX &&
                          ((!IsCheckKind(t) && !IsRadioKind(t)) || (GetStyle() & BS_PUSHLIKE));
    // The hot bit also marks that a leave message is already requested, so this runs once per
    // visit of the pointer.
    if (pushFace && !(m_state & kButtonHot)) {
        m_state |= kButtonHot;
        TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&leave);
        Invalidate(FALSE);
    }
    if (!m_tracking)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Dragging off the button shows it released, and coming back shows it pressed again.
    SetState(rc.PtInRect(point));
}

void CButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_tracking)
        return;
    // Cleared before ReleaseCapture, so that OnCaptureChanged does not take the release for a
    // cancelled press.
    m_tracking = false;
    CRect rc;
    GetClientRect(&rc);
    // Must be read before SetState(FALSE) clears the pushed bit it depends on.
    const bool inside = rc.PtInRect(point) && (m_state & BST_PUSHED);
    const HWND self = m_hWnd;
    SetState(FALSE);
    ReleaseCapture();
    if (inside && IsWindow(self))
        Click();
}

void CButton::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the capture: the press ends without a click.
    if (m_tracking && pWnd != this) {
        m_tracking = false;
        SetState(FALSE);
    }
}

void CButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE && Type() != BS_GROUPBOX) {
        // A held key repeats WM_KEYDOWN; only the first one presses the button.
        if (!(m_state & BST_PUSHED))
            SetState(TRUE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE && (m_state & BST_PUSHED)) {
        const HWND self = m_hWnd;
        SetState(FALSE);
        // While a mouse press is under way, letting go of the space bar does not click.
        if (!m_tracking && IsWindow(self))
            Click();
        return;
    }
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CButton::OnSetFocus(CWnd*)
{
    m_state |= BST_FOCUS;
    Redraw(ODA_FOCUS);
    if (GetStyle() & BS_NOTIFY)
        Notify(BN_SETFOCUS);
}

void CButton::OnKillFocus(CWnd*)
{
    m_state &= ~BST_FOCUS;
    // Losing the focus cancels a press without a click. The tracking flag goes first, for the same
    // reason as in OnLButtonUp, and a capture held by another window is left alone.
    if (m_tracking) {
        m_tracking = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
    // Cleared directly instead of through SetState, so that the one Redraw below shows both
    // changes.
    m_state &= ~BST_PUSHED;
    Redraw(ODA_FOCUS);
    if (GetStyle() & BS_NOTIFY)
        Notify(BN_KILLFOCUS);
}

void CButton::OnEnable(BOOL)
{
    // Draw takes the disabled look from the window itself, so a repaint is enough.
    Invalidate();
}

LRESULT CButton::OnNcHitTest(CPoint point)
{
    if (Type() == BS_GROUPBOX)
        return HTTRANSPARENT;  // a frame around other controls
    return CWnd::OnNcHitTest(point);
}

// Tells the dialog's keyboard handling what kind of control this is, for instance which push
// button currently is the default one.
UINT CButton::OnGetDlgCode()
{
    switch (Type()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
    case BS_USERBUTTON:
    case BS_PUSHBOX:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// ---- painting ----

BOOL CButton::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers what it needs
}

void CButton::OnPaint()
{
    CPaintDC dc(this);
    Draw(dc, ODA_DRAWENTIRE);
}

void CButton::Redraw(UINT action)
{
    // A hidden button keeps the change in m_state and shows it with its next paint.
    if (!IsWindowVisible())
        return;
    const UINT t = Type();
    if (t == BS_OWNERDRAW || (!IsCheckKind(t) && !IsRadioKind(t) && t != BS_GROUPBOX) || (GetStyle() & BS_PUSHLIKE)) {
        // Opaque kinds draw the change at once.
        CDC* dc = GetDC();
        if (!dc)
            return;
        Draw(*dc, action);
        ReleaseDC(dc);
        return;
    }
    // The others may show their parent's background: paint them whole,
    // after the parent when it has a paint pending (a dialog just shown,
    // whose first radio takes the focus): painted first, the parent's
    // background would cover them.
    Invalidate();
    if (CWnd* parent = GetParent(); parent && parent->GetUpdateRect(nullptr, FALSE))
        return;
    UpdateWindow();
}

// The action matters only to owner-drawn buttons, which receive it in the DRAWITEMSTRUCT; the
// other kinds are drawn whole each time.
void CButton::Draw(CDC& dc, UINT action)
{
    CRect rc;
    GetClientRect(&rc);
    const UINT t = Type();
    const DWORD style = GetStyle();
    const bool enabled = IsWindowEnabled() != FALSE;
    CWnd* parent = GetParent();

    if (t == BS_OWNERDRAW) {
        UINT st = 0;
        if (m_state & BST_PUSHED)
            st |= ODS_SELECTED;
        if (m_state & BST_FOCUS)
            st |= ODS_FOCUS;
        if (!enabled)
            st |= ODS_DISABLED;
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID()), 0, action, st, m_hWnd, dc.m_hDC, rc, 0};
        // The colour query comes first, with the DC about to be painted, as
        // the system sends it (a reflected handler may prepare the DC).
        if (parent) {
            const HWND self = m_hWnd;
            parent->SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(self));
            // The parent's handler may have destroyed the button, in which case dis no longer
            // describes a window.
            if (!IsWindow(self))
                return;
        }
        if (parent)
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        else
            DrawItem(&dis);
        return;
    }

    // Any kind that is not a check box, radio button or group box counts as a push button. A check
    // or radio kind with BS_PUSHLIKE is drawn as a key but keeps its check.
    const bool push = !IsCheckKind(t) && !IsRadioKind(t) && t != BS_GROUPBOX;
    const bool pushLike = (style & BS_PUSHLIKE) && !push && t != BS_GROUPBOX;
    const UINT ctl = push || pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    // The parent may set colours in the DC while it answers. The returned brush fills the
    // background of the kinds below that are not drawn as keys.
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(parent->SendMessage(ctl, reinterpret_cast<WPARAM>(dc.m_hDC),
                                                                           reinterpret_cast<LPARAM>(m_hWnd)))
                          : GetSysColorBrush(COLOR_BTNFACE);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    CString text;
    GetWindowText(text);
    dc.SetBkMode(TRANSPARENT);
    // After the parent's answer, so that grey wins over a text colour the parent chose.
    if (!enabled)
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));

    if (push || pushLike) {
        // A push-like check box or radio button stays down as long as it is checked.
        const bool down = (m_state & BST_PUSHED) || (pushLike && (m_state & BST_CHECKED));
        CRect r = rc;
        // Flat: the default key's border in the selection colour.
        const EFlatState look = !enabled ? EFlatState::disabled
                                : down   ? EFlatState::pressed
                                : (m_state & kButtonHot) ? EFlatState::hot
                                         : EFlatState::normal;
        DrawFlatFace(dc, r, look, t == BS_DEFPUSHBUTTON && push ? GetSysColor(COLOR_HIGHLIGHT) : CLR_INVALID);
        r.DeflateRect(1, 1);
        // The content moves one pixel right and down with a pressed key; the focus frame, taken
        // from r, stays in place.
        CRect tr = r;
        if (down)
            tr.OffsetRect(1, 1);
        if (m_hBitmap && (style & BS_BITMAP)) {
            BITMAP bm{};
            CBitmap* b = CBitmap::FromHandle(m_hBitmap);
            if (b && b->GetBitmap(&bm)) {
                CDC mem;
                mem.CreateCompatibleDC(&dc);
                CBitmap* old = mem.SelectObject(b);
                // Centred: in a width of 98 a bitmap 16 wide starts (98 - 16) / 2 = 41 pixels from
                // the left.
                dc.BitBlt(tr.left + (tr.Width() - bm.bmWidth) / 2, tr.top + (tr.Height() - bm.bmHeight) / 2, bm.bmWidth,
                          bm.bmHeight, &mem, 0, 0, SRCCOPY);
                // The bitmap must leave the memory DC before that is destroyed, and so that it can
                // be selected elsewhere.
                mem.SelectObject(old);
            }
        } else {
            UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
            // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value is compared whole;
            // both bits or neither mean centred.
            if ((style & BS_CENTER) == BS_LEFT)
                fmt = (fmt & ~DT_CENTER) | DT_LEFT;
            else if ((style & BS_CENTER) == BS_RIGHT)
                fmt = (fmt & ~DT_CENTER) | DT_RIGHT;
            // DT_VCENTER works only with a single line, so wrapped text starts at the top.
            if (style & BS_MULTILINE)
                fmt = (fmt & ~(DT_SINGLELINE | DT_VCENTER)) | DT_WORDBREAK;
            dc.DrawText(text, &tr, fmt);
        }
        if (m_state & BST_FOCUS) {
            CRect f = r;
            f.DeflateRect(3, 3);
            dc.DrawFocusRect(&f);
        }
    } else if (t == BS_GROUPBOX) {
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        CRect frame = rc;
        // The top edge runs through the middle of the caption: at a text height of 16 it lies at
        // 8.
        frame.top += tm.tmHeight / 2;
        DrawFlatBorder(dc, frame);
        if (!text.IsEmpty()) {
            const CSize ext = dc.GetTextExtent(text);
            // A caption 40 wide gets the strip from 8 to 52 and its text starts at 10, which
            // leaves 2 pixels on either side. The strip is filled after the border is drawn, to
            // open a gap in it.
            CRect tr(8, 0, 8 + ext.cx + 4, tm.tmHeight);
            if (!ui_detail::IsNullBrush(brush))
                dc.FillRect(&tr, CBrush::FromHandle(brush));
            else
                dc.FillSolidRect(&tr, GetSysColor(COLOR_BTNFACE));
            tr.left += 2;
            dc.DrawText(text, &tr, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
        }
    } else {
        // With a null brush nothing is filled and the parent's background shows through.
        if (!ui_detail::IsNullBrush(brush))
            dc.FillRect(&rc, CBrush::FromHandle(brush));
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        // Centred in height: in 21 pixels the box runs from 4 to 17. With BS_LEFTTEXT it moves to
        // the right edge.
        CRect box(0, (rc.Height() - kBox) / 2, kBox, (rc.Height() - kBox) / 2 + kBox);
        if (leftText)
            box.OffsetRect(rc.Width() - kBox, 0);
        const COLORREF inside = (m_state & BST_PUSHED) || !enabled ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW);
        const UINT check = m_state & (BST_CHECKED | BST_INDETERMINATE);
        if (IsRadioKind(t)) {
            CBrush face(inside);
            CPen edge(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            CBrush* ob = dc.SelectObject(&face);
            CPen* op = dc.SelectObject(&edge);
            dc.Ellipse(box.left, box.top, box.right - 1, box.bottom - 1);
            if (check) {
                CBrush dot(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                dc.SelectObject(&dot);
                dc.SelectStockObject(NULL_PEN);
                dc.Ellipse(box.left + 4, box.top + 4, box.left + 9, box.top + 9);
                // The dot's brush ends with this block and must not be selected in the DC then;
                // the old pen and brush are put back before edge and face end.
                dc.SelectObject(&face);
            }
            dc.SelectObject(op);
            dc.SelectObject(ob);
        } else {
            CRect b = box;
            dc.FillSolidRect(&b, check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : inside);
            CRect e = box;
            DrawFlatFieldEdge(dc, e, 2, check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : inside);
            if (check) {
                // The tick: a short stroke down, a long one up, three pixels thick.
                const COLORREF c = GetSysColor(check == BST_INDETERMINATE || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
                // The short stroke covers columns 3 to 5 with tops at 5, 6 and 7; the long one
                // covers columns 6 to 8 with tops at 7, 6 and 5.
                for (int i = 0; i < 3; ++i) {
                    for (int k = 0; k < 3; ++k)
                        dc.FillSolidRect(box.left + 3 + i, box.top + 5 + i + k, 1, 1, c);
                    for (int k = 0; k < 3; ++k)
                        dc.FillSolidRect(box.left + 6 + i, box.top + 7 - i + k, 1, 1, c);
                }
                // One more column, 9 with its top at 4, makes the long stroke longer than the
                // short one.
                for (int i = 3; i < 4; ++i) {
                    for (int k = 0; k < 3; ++k)
                        dc.FillSolidRect(box.left + 6 + i, box.top + 7 - i + k, 1, 1, c);
                }
            }
        }
        CRect tr = rc;
        // The text keeps 4 pixels from the box: with the box on the left it starts at 13 + 4 = 17.
        if (leftText)
            tr.right = box.left - 4;
        else
            tr.left = box.right + 4;
        UINT fmt = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        if (style & BS_MULTILINE)
            fmt = DT_LEFT | DT_WORDBREAK;
        dc.DrawText(text, &tr, fmt);
        if (m_state & BST_FOCUS) {
            // Measured on a copy, so that the frame fits the text and not the whole control; the
            // cut with rc keeps it inside the window.
            CRect calc = tr;
            dc.DrawText(text, &calc, fmt | DT_CALCRECT);
            calc.InflateRect(1, 1);
            calc &= rc;
            dc.DrawFocusRect(&calc);
        }
    }
    // The DC outlives this call, so the caller gets it back with its own font.
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CButton::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CButton*>(&previous);
    if (!p)
        return;
    // The check, focus and hot bits carry over, but not a press: the tracking flag is not taken
    // along, so a pushed bit could stay set with no release to clear it.
    m_state = p->m_state & ~static_cast<UINT>(BST_PUSHED);
    m_hBitmap = p->m_hBitmap;
}
