/*
 * A button that works as a drop-down selector: its window text is the shown choice, and the items
 * live in the list of a popup that CreateDropList has to make first. A press opens or closes the
 * popup; a WM_DROP_CHOICE message then brings the chosen index to OnListSelect, which takes over
 * the text and posts the choice to the parent. The wheel goes through SetCurSel and posts the same
 * message. DrawItem paints from the text, the enabled state and the hover and highlight flags,
 * while m_form decides which variations of this behaviour apply.
 */
#include "controls/ComBoxBtn.h"

#include <algorithm>

#include "controls/BitButton.h"
#include "controls/ButtonKind.h"
#include "controls/HandCursor.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/UiApi.h"

BEGIN_MESSAGE_MAP(CComBoxBtn, CButton)
    ON_MESSAGE(WM_DROP_CHOICE, &CComBoxBtn::OnListSelect)
    ON_MESSAGE(WM_MOUSELEAVE, &CComBoxBtn::OnMouseLeaveMsg)
    ON_MESSAGE(WM_MOUSEHOVER, &CComBoxBtn::OnMouseHoverMsg)
END_MESSAGE_MAP()

namespace {
// The caller owns the font; it is deleted in SetFonts or the destructor while m_bOwnFonts holds.
CFont* MakeSelectorFont()
{
    auto* font = new CFont;
    font->CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS, 0x10, 1,
                     VARIABLE_PITCH | FF_SWISS, "Arial");
    return font;
}

SIZE BitmapSize(HBITMAP h)
{
    BITMAP bm{};
    if (!h || !CBitmap::FromHandle(h)->GetBitmap(&bm))
        return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}
}  // namespace

CComBoxBtn::CComBoxBtn() : CComBoxBtn(ControlForms().comboBox) {}

CComBoxBtn::CComBoxBtn(const SForm& form) : m_form(form)
{
    m_pNormalFont = MakeSelectorFont();
    m_pHoverFont = MakeSelectorFont();
    m_hHandCursor = LoadHandCursorByRule();
}

CComBoxBtn::~CComBoxBtn()
{
    // The window goes while OnDestroy of this class can still run, then the popup, and the fonts
    // last because the popup's list was given the normal one.
    if (m_hWnd)
        DestroyWindow();
    m_pDrop.reset();
    if (m_bOwnFonts) {
        delete m_pNormalFont;
        delete m_pHoverFont;
    }
}

void CComBoxBtn::OnDestroy()
{
    // The popup goes with its button, never left behind on the screen.
    if (m_pDrop && m_pDrop->m_hWnd)
        m_pDrop->DestroyWindow();
    CButton::OnDestroy();
}

void CComBoxBtn::PreSubclassWindow()
{
    // Read before the style changes: BS_OWNERDRAW is 0x0B, whose two low bits ButtonKindOf takes
    // for a check box.
    m_nKind = ButtonKindOf(GetStyle());
    if (m_nKind == kButtonPush)
        ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
    GetClientRect(&m_rcClient);
}

// ---- settings ----

void CComBoxBtn::SetBitmaps(UINT normal, UINT hover)
{
    m_nNormalBmp = normal;
    m_nHoverBmp = hover;
    CBitmap bmp;
    // Loaded only for its size; PaintBitmap loads it again by id at each paint.
    if (m_hWnd && normal && bmp.LoadBitmap(normal)) {
        const SIZE size = BitmapSize(static_cast<HBITMAP>(bmp.GetSafeHandle()));
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CComBoxBtn::SetTextColors(COLORREF normal, COLORREF hover)
{
    m_clrNormal = normal;
    m_clrHover = hover;
}

void CComBoxBtn::SetHighlightColor(COLORREF, COLORREF colour)
{
    m_clrHighlight = colour;
}

void CComBoxBtn::SetNullWhenDisabled(BOOL on)
{
    if (m_form.nullOption)
        m_bNullWhenDisabled = on;
}

void CComBoxBtn::SetTextLayout(const STextLayout& layout)
{
    if (!m_form.textLayout)
        return;
    m_nLeftInset = layout.leftInset;
    m_nRightInset = layout.rightInset;
    m_nTextFormat = layout.format;
}

void CComBoxBtn::SetFonts(CFont* normal, CFont* hover)
{
    // Only fonts made here are deleted; the new ones stay the caller's. The popup's list gets its
    // font once, in CreateDropList, so call this before it.
    if (m_bOwnFonts) {
        delete m_pNormalFont;
        delete m_pHoverFont;
    }
    m_pNormalFont = normal;
    m_pHoverFont = hover;
    m_bOwnFonts = FALSE;
}

void CComBoxBtn::SetHover(BOOL highlighted)
{
    if (highlighted == m_bHighlighted)
        return;
    m_bHighlighted = highlighted;
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

BOOL CComBoxBtn::CreateDropList(CWnd*, UINT reportId)
{
    GetClientRect(&m_rcClient);
    m_nListWidth = m_rcClient.Width();
    auto drop = std::make_unique<CDropWnd>();
    // A failed creation leaves a popup made earlier in place.
    if (!drop->Create(this, 0))
        return FALSE;
    m_pDrop = std::move(drop);
    m_pDrop->GetListBox()->SetFont(m_pNormalFont);
    m_nReportId = reportId;
    return TRUE;
}

// ---- items ----

int CComBoxBtn::AddString(LPCTSTR text)
{
    return List() ? List()->AddString(text) : LB_ERR;
}

int CComBoxBtn::InsertString(int index, LPCTSTR text)
{
    return List() ? List()->InsertString(index, text) : LB_ERR;
}

void CComBoxBtn::ResetContent()
{
    if (List())
        List()->ResetContent();
}

int CComBoxBtn::GetCurSel() const
{
    return List() ? List()->GetCurSel() : LB_ERR;
}

int CComBoxBtn::GetCount() const
{
    return List() ? List()->GetCount() : 0;
}

void CComBoxBtn::SetCurSel(int index)
{
    CDropListBox* list = List();
    if (!list)
        return;
    // With four items, -1 and 4 both end here; unless the form clears on a bad index, the
    // selection and text stay.
    if (index < 0 || index >= list->GetCount()) {
        // Never another item's text, nor one read from outside the list.
        if (m_form.clearOnBadIndex)
            ClearSel();
        return;
    }
    list->SetCurSel(index);
    CString text;
    list->GetText(index, text);
    // Only the shown text becomes NULL; the list keeps the real selection, from which EnableWindow
    // can bring the text back.
    const bool showNull = m_form.nullOption && !IsWindowEnabled();
    SetWindowText(showNull ? CString("NULL") : text);
    RedrawNow();
}

void CComBoxBtn::ClearSel()
{
    CDropListBox* list = List();
    if (!list)
        return;
    list->SetCurSel(-1);
    SetWindowText("");
    RedrawNow();
}

BOOL CComBoxBtn::EnableWindow(BOOL bEnable)
{
    if (m_form.refreshOnEnable && m_bNullWhenDisabled && bEnable && List()) {
        CString text;
        if (List()->GetText(List()->GetCurSel(), text) >= 0)
            SetWindowText(text);
    }
    return CButton::EnableWindow(bEnable);
}

void CComBoxBtn::RedrawNow()
{
    if (!m_hWnd)
        return;
    Invalidate(TRUE);
    UpdateWindow();
}

// ---- drawing ----

void CComBoxBtn::PaintBitmap(CDC* pDC, UINT id)
{
    CRect client;
    GetClientRect(&client);
    CBitmap loaded;
    if (id == 0 || !loaded.LoadBitmap(id)) {
        pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    const HBITMAP hLoaded = static_cast<HBITMAP>(loaded.GetSafeHandle());
    const SIZE size = BitmapSize(hLoaded);
    // The button takes the picture's size during the paint, so both rectangles are read afterwards
    // and the stretch matches the new size.
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    CRect window;
    GetWindowRect(&window);
    GetClientRect(&client);
    CBitmap stretched;
    stretched.Attach(CBitButton::CreateStretchedBitmap(hLoaded, window.Width(), window.Height(), HALFTONE));
    if (!stretched.GetSafeHandle())
        return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(&stretched);
    pDC->BitBlt(0, 0, window.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CComBoxBtn::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS)
        return;
    if (m_nKind == kButtonCheck) {
        CButton::DrawItem(lpDIS);
        return;
    }
    // Radio buttons are not painted here at all.
    if (m_nKind != kButtonPush)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);
    const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    UINT bmp = m_nNormalBmp;
    CFont* font = m_pNormalFont;
    // The highlight colours only the plain look: hover replaces it, and disabled replaces both.
    COLORREF colour = m_bHighlighted ? m_clrHighlight : m_clrNormal;
    if (disabled) {
        bmp = m_nDisabledBmp;
        font = m_form.disabledOwnFont ? m_pNormalFont : nullptr;
        colour = m_form.disabledText;
    } else if (m_bHover) {
        bmp = m_nHoverBmp;
        font = m_pHoverFont;
        colour = m_clrHover;
    }
    PaintBitmap(pDC, bmp);
    // Checked before the NULL text goes in, so a disabled button with no text shows only its
    // picture.
    if (text.IsEmpty())
        return;
    if (disabled && m_bNullWhenDisabled)
        text = "NULL";
    CRect rc;
    GetClientRect(&rc);
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetTextColor(colour);
    // Enabled text always gets the insets: 5 and 20 in a client area 100 wide leave 5 to 80.
    // Disabled text of a form with its own layout uses the full width unless disabledInsets is
    // set.
    if (!disabled || !m_form.textLayout || m_form.disabledInsets) {
        rc.left += m_nLeftInset;
        rc.right -= m_nRightInset;
    }
    pDC->DrawText(text, &rc, m_nTextFormat | DT_SINGLELINE | DT_VCENTER);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// ---- the popup ----

void CComBoxBtn::ShowDropList()
{
    CDropListBox* list = List();
    if (!list)
        return;
    CRect b = m_rcClient;
    // Placed in screen coordinates, which OnLButtonDown relies on when it tests m_rcDrop.
    ClientToScreen(&b);
    m_rcDrop = PlaceDropList(b, m_nListWidth, list, m_nMaxListHeight);
    m_pDrop->SetWindowPos(nullptr, m_rcDrop.left, m_rcDrop.top, m_rcDrop.Width(), m_rcDrop.Height(),
                          SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    CRect listRect;
    list->GetWindowRect(&listRect);
    // A list box may round its height to whole rows. If its bottom misses the planned one, the
    // popup is fitted to the list's other edges and the planned bottom, one pixel wider all round.
    if (listRect.bottom != m_rcDrop.bottom) {
        listRect.bottom = m_rcDrop.bottom;
        listRect.InflateRect(1, 1);
        m_pDrop->SetWindowPos(nullptr, listRect.left, listRect.top, listRect.Width(), listRect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Shown without activation, so the window holding the button stays active.
    m_pDrop->ShowWindow(SW_SHOWNA);
}

void CComBoxBtn::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bHover = FALSE;
    if (m_pDrop) {
        if (m_pDrop->IsShown()) {
            // The press arrives in client coordinates, while m_rcDrop is on the screen.
            CPoint screen = point;
            ClientToScreen(&screen);
            if (!m_rcDrop.PtInRect(screen))
                m_pDrop->ShowWindow(SW_HIDE);
        } else {
            ShowDropList();
        }
    }
    Invalidate(TRUE);
    CButton::OnLButtonDown(nFlags, point);
}

LRESULT CComBoxBtn::OnListSelect(WPARAM wParam, LPARAM)
{
    CDropListBox* list = List();
    const int index = static_cast<int>(wParam);
    CString text;
    // An index the list no longer has changes nothing and is not reported.
    if (!list || list->GetText(index, text) < 0)
        return TRUE;
    SetWindowText(text);
    m_bHover = TRUE;
    RedrawNow();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_DROP_CHOICE, m_nReportId, index);
    list->SetChosenIndex(index);
    return TRUE;
}

// ---- pointer, wheel, focus ----

BOOL CComBoxBtn::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // Small deltas add up to a full notch of 120: three of 40 move one item, and a single 240 also
    // moves just one.
    m_nWheel = std::clamp(m_nWheel + zDelta, -WHEEL_DELTA, WHEEL_DELTA);
    const int count = GetCount();
    if ((m_nWheel == WHEEL_DELTA || m_nWheel == -WHEEL_DELTA) && count > 0) {
        // Turning up goes to the previous item. The ends hold the index, and the parent is told
        // even then.
        const int index = m_nWheel > 0 ? std::max(GetCurSel() - 1, 0) : std::min(GetCurSel() + 1, count - 1);
        m_nWheel = 0;
        SetCurSel(index);
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_DROP_CHOICE, m_nReportId, index);
    }
    return CButton::OnMouseWheel(nFlags, zDelta, pt);
}

void CComBoxBtn::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        InvalidateRect(nullptr, FALSE);
    }
    // Asked for on each move, since a request ends with its notice.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    _TrackMouseEvent(&tme);
    // A move message can come without the pointer having moved; only a new position counts.
    if (m_bMoveNotify && (!m_hasLastPoint || point != m_lastPoint)) {
        m_hasLastPoint = true;
        m_lastPoint = point;
        CWnd* parent = GetParent();
        const HWND focus = ::GetFocus();
        const bool open = m_pDrop && m_pDrop->IsShown();
        if (open && focus != m_pDrop->m_hWnd) {
            if (parent && m_form.moveNotice)
                parent->SendMessage(WM_CONTROL_MOUSEMOVE, static_cast<WPARAM>(-1), GetDlgCtrlID());
            // Checked again because SendMessage ran the parent's code, which may have destroyed
            // the popup.
            if (m_pDrop && m_pDrop->m_hWnd)
                m_pDrop->GetListBox()->SetFocus();
        } else if (!open && focus != m_hWnd) {
            if (parent && m_form.moveNotice)
                parent->SendMessage(WM_CONTROL_MOUSEMOVE, nFlags, GetDlgCtrlID());
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CComBoxBtn::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    InvalidateRect(nullptr, FALSE);
    return 0;
}

LRESULT CComBoxBtn::OnMouseHoverMsg(WPARAM, LPARAM)
{
    return 0;
}

void CComBoxBtn::OnKillFocus(CWnd* pNewWnd)
{
    m_bHover = FALSE;
    CButton::OnKillFocus(pNewWnd);
}

void CComBoxBtn::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pDrop && ::GetFocus() == m_pDrop->m_hWnd)
        return;
    CButton::OnSetFocus(pOldWnd);
}

void CComBoxBtn::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    // Kept current because ShowDropList places the popup from it; the list width stays as
    // CreateDropList took it.
    GetClientRect(&m_rcClient);
}

BOOL CComBoxBtn::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_bUseHand && m_hHandCursor ? m_hHandCursor : LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the handling, so no parent sets another cursor.
    return TRUE;
}
