/*
 * Draws a button from bitmaps and keeps its own check, hover and press state beside the base
 * button's. Mouse handlers update m_over and m_down and invalidate, and DrawItem then picks
 * bitmap, edge and text colour from those fields and the item state. A press starts in
 * OnLButtonDown, which takes the capture and may start the long-press timer; release, loss of
 * focus and loss of capture all end it in EndPress. Check state goes through BM_SETCHECK, handled
 * in WindowProc, so that the radio group rule applies whoever sends it.
 */
#include "controls/SkinButton.h"

#include <algorithm>

#include "controls/HandCursor.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/UiApi.h"

CSkinButton::CSkinButton()
{
    m_font.CreateFont(18, 0, 0, 0, 500, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FF_SWISS, "Arial");
    m_hHand = LoadSharedHandCursor();
}

CSkinButton::~CSkinButton()
{
    // The tooltip's window goes first, while the button still exists.
    m_pToolTip.reset();
    if (m_hWnd)
        KillTimer(kLongPressTimer);
}

void CSkinButton::PreSubclassWindow()
{
    // Must be read before the style is overwritten below. BS_AUTOCHECKBOX is 3 and
    // BS_AUTORADIOBUTTON is 9, so they pass the tests; plain BS_CHECKBOX (2) and BS_RADIOBUTTON
    // (4) end up as push buttons.
    const UINT type = GetStyle() & 0xFF;
    if ((type & 0x03) == 0x03)
        m_kind = kindCheck;
    else if ((type & 0x09) == 0x09)
        m_kind = kindRadio;
    else
        m_kind = kindPush;
    CButton::PreSubclassWindow();
    // Every kind draws itself.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CSkinButton::DeleteBitmaps()
{
    for (CBitmap* b : {&m_bmpNormal, &m_bmpDown, &m_bmpDisabled, &m_bmpMask, &m_bmpOver, &m_bmpFocus})
        b->DeleteObject();
}

// An id of 0 leaves that bitmap empty, since the old set is deleted first; DrawItem then falls
// back to another bitmap or to the plain face colour.
void CSkinButton::SetSkin(UINT normal, UINT down, UINT over, UINT disabled, UINT focus, UINT mask, short drawMode,
                          short border, short margin)
{
    DeleteBitmaps();
    if (normal)
        m_bmpNormal.LoadBitmap(normal);
    if (down)
        m_bmpDown.LoadBitmap(down);
    if (over)
        m_bmpOver.LoadBitmap(over);
    if (focus)
        m_bmpFocus.LoadBitmap(focus);
    if (disabled)
        m_bmpDisabled.LoadBitmap(disabled);
    else if (normal)
        m_bmpDisabled.LoadBitmap(normal);
    // 0 draws at the bitmap's own size, 1 stretches and 2 tiles; a value of 5 becomes 2.
    m_drawMode = static_cast<short>(std::clamp<int>(drawMode, 0, 2));
    m_border = border;
    m_focusMargin = margin < 0 ? 0 : margin;

    // The mask is loaded even without a window and then still affects drawing, but the window is
    // cut to shape only if it exists at this point.
    if (mask && m_bmpMask.LoadBitmap(mask) && m_hWnd) {
        if (HRGN made = CreateRegionFromMask(&m_bmpMask, RGB(255, 255, 255))) {
            CRgn rgn;  // the window keeps a copy
            rgn.Attach(made);
            SetWindowRgn(rgn, TRUE);
            // Nothing is scaled in mode 0, so the window takes the size of the mask instead.
            if (m_drawMode == 0)
                SetWindowPos(nullptr, 0, 0, m_bmpMask.GetSize().cx, m_bmpMask.GetSize().cy,
                             SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    // The parent repaints too, because a newly cut shape can uncover parts of it.
    if (m_hWnd)
        if (CWnd* parent = GetParent())
            parent->Invalidate(TRUE);
}

// Does not repaint; the new colour shows at the next draw.
COLORREF CSkinButton::SetTextColor(COLORREF color)
{
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

// The first call creates the tooltip and later ones only change its text. Before the window exists
// the text is dropped, not remembered.
void CSkinButton::SetToolTipText(const CString& text)
{
    if (!m_hWnd)
        return;
    if (!m_pToolTip) {
        m_pToolTip = std::make_unique<CToolTipCtrl>();
        if (!m_pToolTip->Create(this)) {
            // Back to null, so that a later call tries again.
            m_pToolTip.reset();
            return;
        }
        m_pToolTip->AddTool(this, text);
        m_pToolTip->Activate(TRUE);
        return;
    }
    m_pToolTip->UpdateTipText(text, this);
}

// Has an effect only after SetToolTipText has created the tooltip; earlier colours are not kept.
void CSkinButton::SetToolTipColor(COLORREF textColor, COLORREF backColor)
{
    if (!m_pToolTip)
        return;
    m_pToolTip->SetTipTextColor(textColor);
    m_pToolTip->SetTipBkColor(backColor);
}

// The handlers receive their arguments unpacked, so the message is put together again for the
// tooltip. Its time and point stay zero.
void CSkinButton::RelayEvent(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pToolTip)
        return;
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_pToolTip->RelayEvent(&msg);
}

// Read at the next button-down. The value travels as the lParam of WM_SKIN_LONGPRESS.
void CSkinButton::EnableLongPress(int value)
{
    m_longPress = TRUE;
    m_longPressValue = value;
}

int CSkinButton::GetBitmapWidth(HBITMAP hBitmap)
{
    BITMAP bm{};
    return hBitmap && ::GetObject(hBitmap, sizeof bm, &bm) ? bm.bmWidth : 0;
}

int CSkinButton::GetBitmapHeight(HBITMAP hBitmap)
{
    BITMAP bm{};
    return hBitmap && ::GetObject(hBitmap, sizeof bm, &bm) ? bm.bmHeight : 0;
}

// The caller owns the returned region. A mask without pixels to read gives null, while one that is
// wholly transparent gives an empty region.
HRGN CSkinButton::CreateRegionFromMask(CBitmap* pMask, COLORREF transparent)
{
    if (!pMask || !pMask->GetSafeHandle() || !pMask->GetSurface())
        return nullptr;
    const QImage& img = pMask->GetSurface()->Image();
    // COLORREF and QRgb order their channels differently, hence the rebuild; the alpha byte is
    // masked off here and in the comparisons below.
    const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent)) & 0xFFFFFF;
    // Every run of opaque pixels in a row is one rectangle, one pixel high.
    CRgn all;
    all.CreateRectRgn(0, 0, 0, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        // Reading a row this way relies on the image having 32 bits per pixel.
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (row[x] & 0xFFFFFF) == key)
                ++x;
            // With T transparent and O opaque, the row T T O O T gives start 2 and end 4, so the
            // rectangle (2, y, 4, y + 1). The next pass runs to x = 5 with start also 5, and adds
            // nothing.
            const int start = x;
            while (x < img.width() && (row[x] & 0xFFFFFF) != key)
                ++x;
            if (x > start) {
                CRgn run;
                run.CreateRectRgn(start, y, x, y + 1);
                all.CombineRgn(&all, &run, RGN_OR);
            }
        }
    }
    // Detached so that the local object does not delete the region on return.
    return static_cast<HRGN>(all.Detach());
}

// Takes no account of the mask, so tiled skins are drawn as full rectangles.
void CSkinButton::DrawBitmapTiled(CDC* pDC, CBitmap* pBitmap, const CRect& rect)
{
    if (!pBitmap || !pBitmap->GetSafeHandle())
        return;
    const CSize size = pBitmap->GetSize();
    // A zero step would keep the loops below from ever ending.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(pBitmap);
    // Tiles at the right and bottom are cut to fit: a 50-pixel tile across 0 to 120 is copied at
    // 0, 50 and 100, the last one 20 wide.
    for (int y = rect.top; y < rect.bottom; y += size.cy)
        for (int x = rect.left; x < rect.right; x += size.cx)
            pDC->BitBlt(x, y, std::min<int>(size.cx, rect.right - x), std::min<int>(size.cy, rect.bottom - y), &mem, 0,
                        0, SRCCOPY);
    mem.SelectObject(old);
}

void CSkinButton::DrawBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect, int drawMode)
{
    if (drawMode == 2) {
        DrawBitmapTiled(pDC, pBitmap, rect);
        return;
    }
    if (!pBitmap || !pBitmap->GetSafeHandle())
        return;
    const CSize size = pBitmap->GetSize();
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* oldBmp = mem.SelectObject(pBitmap);
    auto put = [&](CDC* target, CDC* src, DWORD rop) {
        if (drawMode == 1)
            target->StretchBlt(0, 0, rect.Width(), rect.Height(), src, 0, 0, size.cx, size.cy, rop);
        else
            target->BitBlt(0, 0, size.cx, size.cy, src, 0, 0, rop);
    };
    // Without a mask the bitmap goes straight to the target; the buffer below is needed only for
    // blending.
    if (!m_bmpMask.GetSafeHandle()) {
        if (drawMode == 1)
            pDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, size.cx, size.cy, SRCCOPY);
        else
            pDC->BitBlt(rect.left, rect.top, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(oldBmp);
        return;
    }
    // Through the mask: white keeps what lies under the button, black shows
    // the bitmap.
    CDC work, maskDC;
    work.CreateCompatibleDC(pDC);
    maskDC.CreateCompatibleDC(pDC);
    CBitmap buffer;
    // At least 1 by 1, so that an empty rectangle still gets a bitmap.
    buffer.CreateCompatibleBitmap(pDC, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    CBitmap* oldWork = work.SelectObject(&buffer);
    CBitmap* oldMask = maskDC.SelectObject(&m_bmpMask);
    work.BitBlt(0, 0, rect.Width(), rect.Height(), pDC, rect.left, rect.top, SRCCOPY);
    // With background D and bitmap S the buffer becomes D^S; the mask keeps that under white and
    // clears it under black; the second XOR leaves D or S. For D = 0x50 and S = 0x33: 0x63, then
    // 0x63 or 0, then 0x50 or 0x33.
    put(&work, &mem, SRCINVERT);
    // Copied with the bitmap's size, not its own, so the mask has to match the bitmaps in size.
    put(&work, &maskDC, SRCAND);
    put(&work, &mem, SRCINVERT);
    pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &work, 0, 0, SRCCOPY);
    // The old objects go back before the local DCs and buffer are destroyed, as GDI will not
    // delete a bitmap that is still selected.
    maskDC.SelectObject(oldMask);
    work.SelectObject(oldWork);
    mem.SelectObject(oldBmp);
}

// Uses the pointer's present position, not that of a message, and another window on top counts as
// outside.
bool CSkinButton::UnderCursorIsThis() const
{
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    return CWnd::WindowFromPoint(pt) == this;
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS)
        return;
    // While held, the pushed look follows the pointer; the change repaints.
    if (m_down && GetCapture() == this) {
        const bool pushed = (GetState() & BST_PUSHED) != 0;
        const bool here = UnderCursorIsThis();
        if (here && !pushed) {
            SetState(TRUE);
            return;
        }
        if (!here && pushed) {
            SetState(FALSE);
            return;
        }
    }
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect item = lpDIS->rcItem;
    CRect caption = item;
    // With a margin of 3 the text keeps 5 pixels clear on each side, inside the focus rectangle.
    caption.left += m_focusMargin + 2;
    caption.right -= m_focusMargin + 2;
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);

    if (lpDIS->itemState & ODS_DISABLED) {
        if (m_bmpDisabled.GetSafeHandle())
            DrawBitmap(pDC, &m_bmpDisabled, item, m_drawMode);
        else
            pDC->FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
        if (m_border) {
            CRect e = item;
            pDC->DrawEdge(&e, EDGE_RAISED, BF_RECT);
        }
        CRect r = caption;
        if (m_check)
            r.OffsetRect(1, 1);
        // Embossed look: a light copy first, then the grey text one pixel up and to the left over
        // it.
        pDC->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        r.OffsetRect(-1, -1);
        pDC->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }

    // A checked button looks the same as a pressed one, and in this state the over and focus
    // bitmaps are not used.
    if ((lpDIS->itemState & ODS_SELECTED) || m_check) {
        if (m_bmpDown.GetSafeHandle())
            DrawBitmap(pDC, &m_bmpDown, item, m_drawMode);
        else
            pDC->FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
        caption.OffsetRect(1, 1);
        if (m_border) {
            CRect e = item;
            pDC->DrawEdge(&e, EDGE_SUNKEN, BF_RECT);
        }
    } else {
        // Without a normal bitmap the face is flat, even if an over or focus bitmap was loaded.
        // Otherwise hover wins over focus.
        if (!m_bmpNormal.GetSafeHandle())
            pDC->FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
        else if (m_over && m_bmpOver.GetSafeHandle())
            DrawBitmap(pDC, &m_bmpOver, item, m_drawMode);
        else if ((lpDIS->itemState & ODS_FOCUS) && m_bmpFocus.GetSafeHandle())
            DrawBitmap(pDC, &m_bmpFocus, item, m_drawMode);
        else
            DrawBitmap(pDC, &m_bmpNormal, item, m_drawMode);
        if (m_border) {
            CRect e = item;
            pDC->DrawEdge(&e, EDGE_RAISED, BF_RECT);
        }
    }
    if ((lpDIS->itemState & ODS_FOCUS) && m_focusMargin > 0) {
        CRect f = item;
        f.DeflateRect(m_focusMargin, m_focusMargin);
        pDC->DrawFocusRect(&f);
    }
    CFont* oldFont = pDC->SelectObject(&m_font);
    // m_down is tested as well because OnLButtonDown clears m_over, and the text would otherwise
    // lose its hot colour during a press.
    pDC->SetTextColor((m_over || m_down) ? m_hotTextColor : m_textColor);
    pDC->DrawText(text, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(oldFont);
}

// The check state is kept in m_check because an owner-drawn button does not hold one itself.
LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_SETCHECK: {
        // Any nonzero value counts as checked, so BST_INDETERMINATE (2) is stored as 1. Push
        // buttons stay at 0.
        m_check = wParam != 0 ? 1 : 0;
        if (m_kind == kindPush)
            m_check = 0;
        if (m_kind == kindRadio && m_check) {
            if (CWnd* parent = GetParent()) {
                // A hidden or disabled button is never found again: the walk
                // also ends where it began.
                CWnd* first = parent->GetNextDlgGroupItem(this);
                // For a group A, B, C with A checked, B and C get the message and the walk ends on
                // returning to A. Posting means they clear themselves later, not before this call
                // returns.
                for (CWnd* w = first; w && w != this;) {
                    w->PostMessage(WM_SKIN_RADIOINFO, 0, 0);
                    w = parent->GetNextDlgGroupItem(w);
                    if (w == first)
                        break;
                }
            }
        }
        Invalidate(TRUE);
        return 0;
    }
    case BM_GETCHECK:
        return m_check;
    case WM_SKIN_RADIOINFO:
        if (m_check) {
            m_check = 0;
            Invalidate(TRUE);
        }
        return 0;
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}

// Reports the background as done, so that no erase flashes before DrawItem paints.
BOOL CSkinButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CSkinButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    RelayEvent(WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    // Keeps moves and the release coming here when the pointer leaves the button.
    SetCapture();
    if (m_over) {
        // Hover tracking is dropped for the press; OnMouseMove asks for it again once the button
        // is no longer held.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, 0};
        if (_TrackMouseEvent(&tme))
            m_over = 0;
    }
    m_down = 1;
    if (m_longPress)
        SetTimer(kLongPressTimer, kLongPressMs);
    CButton::OnLButtonDown(nFlags, point);
    // Set again so that the press still counts as held if the base handler led to OnCaptureChanged
    // and EndPress.
    m_down = 1;
}

// Windows sends the second press of a fast pair as a double-click; passing it on as a button-down
// makes it a full press too.
void CSkinButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    RelayEvent(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RelayEvent(WM_MOUSEMOVE, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    if (m_down && GetCapture() == this) {
        const bool here = UnderCursorIsThis();
        // Acts only when the pointer crosses the edge, so moves within the button do not repaint
        // it.
        if (here != ((GetState() & BST_PUSHED) != 0)) {
            SetState(here ? TRUE : FALSE);
            Invalidate(TRUE);
        }
    } else if (!m_over) {
        // A leave request serves once, so each new entry has to ask again. m_over is set only if
        // it succeeded, as nothing else would report the exit.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        if (_TrackMouseEvent(&tme)) {
            m_over = 1;
            Invalidate(TRUE);
        }
    }
    CButton::OnMouseMove(nFlags, point);
}

void CSkinButton::OnMouseLeave()
{
    RelayEvent(WM_MOUSELEAVE, 0, 0);
    m_over = 0;
    Invalidate(TRUE);
}

// Neither releases the capture nor repaints; that is left to the callers. Calling it twice does no
// harm.
void CSkinButton::EndPress()
{
    m_down = 0;
    // The long press ends with the press, however the press ends.
    if (m_longPress && m_hWnd)
        KillTimer(kLongPressTimer);
}

void CSkinButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if ((m_kind == kindCheck || m_kind == kindRadio) && m_kind == kindRadio) {
        // Releasing outside the button leaves the radio choice as it was.
        CPoint screen = point;
        ClientToScreen(&screen);
        if (CWnd::WindowFromPoint(screen) == this)
            SendMessage(BM_SETCHECK, 1, 0);
    }
    RelayEvent(WM_LBUTTONUP, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    // Done before the base handler, so that a capture change during it finds nothing held.
    EndPress();
    Invalidate(TRUE);
    CButton::OnLButtonUp(nFlags, point);
}

void CSkinButton::OnKillFocus(CWnd* pNewWnd)
{
    if (GetCapture() == this) {
        ReleaseCapture();
        EndPress();
    }
    CButton::OnKillFocus(pNewWnd);
}

// Covers a press that ends without a button-up; otherwise the long-press timer would go on posting
// to the parent.
void CSkinButton::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken away while held: nothing is held any more.
    if (m_down && pWnd != this)
        EndPress();
    CButton::OnCaptureChanged(pWnd);
}

// Space toggles a check box but only ever sets a radio button, which is cleared by another one in
// its group.
void CSkinButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_SPACE) {
        if (m_kind == kindCheck)
            SendMessage(BM_SETCHECK, m_check ? 0 : 1, 0);
        else if (m_kind == kindRadio)
            SendMessage(BM_SETCHECK, 1, 0);
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Returning TRUE stops further handling that could put another cursor back.
BOOL CSkinButton::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hHand ? m_hHand : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// The timer is not stopped here, so the parent gets a message at each tick until EndPress.
void CSkinButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kLongPressTimer)
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_SKIN_LONGPRESS, static_cast<WPARAM>(GetDlgCtrlID()), m_longPressValue);
    CButton::OnTimer(nIDEvent);
}
