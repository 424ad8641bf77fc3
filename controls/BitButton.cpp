/*
 * Draws a push button from bitmap resources chosen by its state: disabled, selected, hovered,
 * pressed or highlighted. The setters store ids, colours and fonts, the mouse handlers change the
 * hover and pressed flags, and a repaint leads through DrawItem to DrawButton, which picks the
 * look and has PaintBitmap load and draw the picture. Up to two partner buttons can follow this
 * button's hover state. Fonts and partners are kept as plain pointers, so their owners must keep
 * them alive while the button uses them.
 */
#include "controls/BitButton.h"

#include "controls/ButtonKind.h"
#include "controls/ButtonPointer.h"
#include "controls/ControlForms.h"
#include "controls/HandCursor.h"
#include "platform/base/Trace.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/UiApi.h"

BEGIN_MESSAGE_MAP(CBitButton, CButton)
    ON_MESSAGE(WM_MOUSELEAVE, &CBitButton::OnMouseLeaveMsg)
    ON_MESSAGE(WM_MOUSEHOVER, &CBitButton::OnMouseHoverMsg)
END_MESSAGE_MAP()

CBitButton::CBitButton() : CBitButton(SRules{}) {}

// The control form is read once, here, so a form installed later does not change the disabled
// offset rule of an existing button. The cursor is loaded in the body because it needs the id set
// above.
CBitButton::CBitButton(const SRules& rules)
    : m_nHandCursorId(rules.handCursor), m_bDisabledOffsetY(ControlForms().bitButtonDisabledOffsetY),
      m_moveNotify(rules.moveNotice)
{
    LoadHandCursor();
}

// Where the control form does not allow the offset, the call is ignored and the old value stays.
void CBitButton::SetDisabledTextOffsetY(int y)
{
    if (m_bDisabledOffsetY)
        m_nDisabledTextOffsetY = y;
}

void CBitButton::LoadHandCursor()
{
    // A cursor that failed to load leaves the handle null, so a later call tries again.
    if (!m_hHandCursor)
        m_hHandCursor = LoadHandCursorByRule(m_nHandCursorId);
}

void CBitButton::PreSubclassWindow()
{
    const DWORD style = GetStyle();
    // The mask holds the horizontal and the vertical alignment bits together. BS_LEFT alone is
    // 0x100 and matches, but BS_LEFT with BS_TOP is 0x500 and falls to the default.
    switch (style & 0x0F00) {
    case 0:
    case BS_CENTER:
        m_nTextAlign = DT_CENTER;
        break;
    case BS_LEFT:
        m_nTextAlign = DT_LEFT;
        break;
    case BS_RIGHT:
        m_nTextAlign = DT_RIGHT;
        break;
    default:
        break;  // vertical alignment bits: left as it was
    }
    // The kind must be read before the style changes: BS_OWNERDRAW shares the type bits with the
    // push, check and radio styles, so afterwards the original type could no longer be told.
    m_nKind = ButtonKindOf(style);
    if (m_nKind == kindPush)
        ModifyStyle(0, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

// ---- settings ----

void CBitButton::SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT selNormal, UINT selHover, UINT selPressed)
{
    m_nNormalBmp = normal;
    m_nHoverBmp = hover;
    m_nPressedBmp = pressed;
    // A selected picture given as 0 falls back to its unselected counterpart, so a button without
    // a selected look needs three ids.
    m_nSelNormalBmp = selNormal ? selNormal : normal;
    m_nSelHoverBmp = selHover ? selHover : hover;
    m_nSelPressedBmp = selPressed ? selPressed : pressed;
    // Settings may be made before the window exists; the first paint then picks them up.
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBitButton::SetDisabledBitmaps(UINT disabled, UINT disabledSelected)
{
    // No fallback here: with an id of 0, PaintBitmap fills the button with the face colour.
    m_nDisabledBmp = disabled;
    m_nDisabledSelBmp = disabledSelected;
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

UINT CBitButton::GetBitmapId(int look) const
{
    // Looks 0 to 2 are normal, hover and pressed, 3 to 5 the same when selected, 6 and 7 disabled
    // and disabled selected. The highlight pictures have no index, and an index out of range gives
    // 0.
    const UINT ids[8] = {m_nNormalBmp,    m_nHoverBmp,      m_nPressedBmp,  m_nSelNormalBmp,
                         m_nSelHoverBmp, m_nSelPressedBmp, m_nDisabledBmp, m_nDisabledSelBmp};
    return look >= 0 && look < 8 ? ids[look] : 0;
}

void CBitButton::SetHighlightBitmaps(UINT highlight, UINT selHighlight)
{
    // Neither id has a fallback, and no repaint is asked for, so set them before SetHighlight
    // turns the look on.
    m_nHighlightBmp = highlight;
    m_nSelHighlightBmp = selHighlight;
}

void CBitButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF selNormal,
                               COLORREF selHover, COLORREF selPressed)
{
    // Colours are taken as given, because 0 is a valid colour (black) and cannot mean "not set".
    // They show at the next paint.
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrPressed = pressed;
    m_clrSelNormal = selNormal;
    m_clrSelHover = selHover;
    m_clrSelPressed = selPressed;
}

void CBitButton::SetFonts(CFont* normal, CFont* hover, CFont* pressed, CFont* selNormal, CFont* selHover,
                          CFont* selPressed)
{
    m_pNormalFont = normal;
    m_pHoverFont = hover;
    m_pPressedFont = pressed;
    // A null selected font falls back to the unselected one; if that is null as well, DrawButton
    // keeps the font the device context already has.
    m_pSelNormalFont = selNormal ? selNormal : normal;
    m_pSelHoverFont = selHover ? selHover : hover;
    m_pSelPressedFont = selPressed ? selPressed : pressed;
}

void CBitButton::SetTextOffset(BOOL on, int top)
{
    m_bTextOffset = on;
    m_nTextTopOffset = top;
}

void CBitButton::SetSelected(BOOL selected)
{
    // The flag is set before the partners are synced, and that decides the result: on selecting,
    // SyncPartnerHover returns at once and the partners stay as they are, while on deselecting it
    // clears their hover.
    m_bSelected = selected;
    SyncPartnerHover(selected);
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBitButton::SetHighlight(BOOL highlight)
{
    if (highlight == m_bHighlight)
        return;
    m_bHighlight = highlight;
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBitButton::SetHover(BOOL hover)
{
    // The partners are not synced from here, so two buttons that name each other as partners do
    // not call back and forth.
    m_bHover = hover;
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBitButton::SetPartners(CBitButton* partner1, CBitButton* partner2)
{
    m_pPartner1 = partner1;
    m_pPartner2 = partner2;
}

void CBitButton::SyncPartnerHover(BOOL hover)
{
    // A selected button keeps its partners as they are.
    if (m_bSelected)
        return;
    for (CBitButton* p : {m_pPartner1, m_pPartner2})
        if (p)
            p->SetHover(hover);
}

BOOL CBitButton::ShowWindow(int nCmdShow)
{
    // Hiding cuts the link to the partners and showing does not restore it, so SetPartners must be
    // called again afterwards.
    if (nCmdShow == SW_HIDE) {
        m_pPartner1 = nullptr;
        m_pPartner2 = nullptr;
    }
    return CWnd::ShowWindow(nCmdShow);
}

void CBitButton::InvalidateParentArea()
{
    CWnd* parent = GetParent();
    if (!m_hWnd || !parent)
        return;
    // The window rectangle is in screen coordinates and has to be converted for the parent. The
    // TRUE has the parent erase its background there too.
    CRect rc;
    GetWindowRect(&rc);
    parent->ScreenToClient(&rc);
    parent->InvalidateRect(&rc, TRUE);
}

// ---- bitmaps ----

int CBitButton::GetBitmapWidth(HBITMAP hBitmap)
{
    BITMAP bm{};
    // A null or unreadable bitmap measures 0, which CreateStretchedBitmap takes as a reason to
    // give up.
    return hBitmap && ::GetObject(hBitmap, sizeof bm, &bm) ? bm.bmWidth : 0;
}

int CBitButton::GetBitmapHeight(HBITMAP hBitmap)
{
    BITMAP bm{};
    return hBitmap && ::GetObject(hBitmap, sizeof bm, &bm) ? bm.bmHeight : 0;
}

// The caller owns the bitmap returned and must delete it or attach it to an object that does. Null
// comes back for a missing source, a size of zero or less, or a failed creation.
HBITMAP CBitButton::CreateStretchedBitmap(HBITMAP hSource, int width, int height, int stretchMode)
{
    CBitmap* source = hSource ? CBitmap::FromHandle(hSource) : nullptr;
    const int fromWidth = GetBitmapWidth(hSource);
    const int fromHeight = GetBitmapHeight(hSource);
    if (!source || width <= 0 || height <= 0 || fromWidth <= 0 || fromHeight <= 0)
        return nullptr;
    // Screen-compatible is every colour surface here: two memory contexts do.
    CDC srcDC, dstDC;
    srcDC.CreateCompatibleDC(nullptr);
    dstDC.CreateCompatibleDC(nullptr);
    CBitmap stretched;
    if (!stretched.CreateCompatibleBitmap(&dstDC, width, height))
        return nullptr;
    CBitmap* oldSrc = srcDC.SelectObject(source);
    CBitmap* oldDst = dstDC.SelectObject(&stretched);
    dstDC.SetStretchBltMode(stretchMode);
    dstDC.StretchBlt(0, 0, width, height, &srcDC, 0, 0, fromWidth, fromHeight, SRCCOPY);
    // Both bitmaps leave their contexts before the handle is handed out, since a bitmap can be
    // selected into just one context at a time.
    srcDC.SelectObject(oldSrc);
    dstDC.SelectObject(oldDst);
    return static_cast<HBITMAP>(stretched.Detach());
}

// ---- drawing ----

void CBitButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    m_pDIS = lpDrawItemStruct;
    if (!m_pDIS)
        return;
    if (m_nKind == kindPush)
        DrawButton();
    else if (m_nKind == kindCheck)
        CButton::DrawItem(lpDrawItemStruct);
    // a radio button paints nothing
}

void CBitButton::PaintBitmap(CDC* pDC, UINT id)
{
    CRect client;
    GetClientRect(&client);
    CBitmap loaded;
    if (id == 0 || !loaded.LoadBitmap(id)) {
        // The last missing id is remembered so that repeated paints do not fill the trace with the
        // same line. Two missing ids in turn are still traced at each change.
        if (id != 0 && id != m_nMissingBmp) {
            m_nMissingBmp = id;
            TRACE("bit button %d: no bitmap %u\n", GetDlgCtrlID(), id);
        }
        pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    const HBITMAP hLoaded = static_cast<HBITMAP>(loaded.GetSafeHandle());
    // The button takes the size of its picture, so both rectangles are read again afterwards. The
    // stretching below is for a window that ended up with another size.
    SetWindowPos(nullptr, 0, 0, GetBitmapWidth(hLoaded), GetBitmapHeight(hLoaded), SWP_NOMOVE | SWP_NOZORDER);
    CRect window;
    GetWindowRect(&window);
    GetClientRect(&client);
    // A picture of the button's size is drawn as it is.
    CBitmap stretched;
    CBitmap* picture = &loaded;
    if (window.Width() != GetBitmapWidth(hLoaded) || window.Height() != GetBitmapHeight(hLoaded)) {
        stretched.Attach(CreateStretchedBitmap(hLoaded, window.Width(), window.Height()));
        loaded.DeleteObject();
        if (!stretched.GetSafeHandle())
            return;
        picture = &stretched;
    }
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* old = mem.SelectObject(picture);
    pDC->BitBlt(0, 0, window.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CBitButton::DrawButton()
{
    if (!m_pDIS)
        return;
    CDC* pDC = CDC::FromHandle(m_pDIS->hDC);
    if (!pDC)
        return;
    CString text;
    GetWindowText(text);
    pDC->SetBkMode(TRANSPARENT);

    const bool disabled = (m_pDIS->itemState & ODS_DISABLED) != 0;
    UINT bmp;
    CFont* font;
    COLORREF colour;
    // Disabled comes before all other states. Pressed counts just while the pointer is over the
    // button, and the highlight just while it is not, so a press dragged outside looks unpressed.
    if (disabled) {
        bmp = m_bSelected ? m_nDisabledSelBmp : m_nDisabledBmp;
        font = m_pDisabledFont;
        colour = m_clrDisabledText;
    } else if (!m_bSelected) {
        if (!m_bHover) {
            bmp = m_bHighlight ? m_nHighlightBmp : m_nNormalBmp;
            font = m_pNormalFont;
            colour = m_clrNormal;
        } else if (!m_bPressed) {
            bmp = m_nHoverBmp;
            font = m_pHoverFont;
            colour = m_clrHover;
        } else {
            bmp = m_nPressedBmp;
            font = m_pPressedFont;
            colour = m_clrPressed;
        }
    } else if (!m_bHover) {
        bmp = m_bHighlight ? m_nSelHighlightBmp : m_nSelNormalBmp;
        font = m_pSelNormalFont;
        colour = m_clrSelNormal;
    } else if (!m_bPressed) {
        bmp = m_nSelHoverBmp;
        font = m_pSelHoverFont;
        colour = m_clrSelHover;
    } else {
        bmp = m_nSelPressedBmp;
        font = m_pSelPressedFont;
        colour = m_clrSelPressed;
    }

    PaintBitmap(pDC, bmp);

    // Read after PaintBitmap, which may have resized the window; an earlier rectangle would
    // misplace the text.
    CRect client;
    GetClientRect(&client);
    if (!disabled && text.IsEmpty())
        return;
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    pDC->SetTextColor(colour);
    if (disabled) {
        // Narrow text ignores the disabled offsets and alignment. The inset comes off the right
        // edge alone, which moves the centred text left by half of it.
        if (m_bNarrowText) {
            client.right -= kNarrowTextInset;
            pDC->DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            client.left += m_nDisabledTextOffsetX;
            client.top += m_nDisabledTextOffsetY;
            pDC->DrawText(text, &client, m_nDisabledTextAlign | DT_VCENTER | DT_SINGLELINE);
        }
    } else if (m_bTextOffset) {
        // Several lines from the top offset down.
        client.top += m_nTextTopOffset;
        pDC->DrawText(text, &client, m_nTextAlign | DT_VCENTER | DT_CENTER);
    } else {
        if (m_bNarrowText)
            client.right -= kNarrowTextInset;
        pDC->DrawText(text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// ---- mouse ----

void CBitButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // Hover begins with the first move over the button; later moves skip the repaint and the
    // partners but still renew the tracking and report the move.
    if (!m_bHover) {
        m_bHover = TRUE;
        SyncPartnerHover(TRUE);
        InvalidateRect(nullptr, FALSE);
    }
    TrackButtonHover(*this, kHoverTimeMs);
    m_moveNotify.Report(this, nFlags, point);
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CBitButton::OnMouseHoverMsg(WPARAM, LPARAM)
{
    // Nothing to do, since OnMouseMove has already turned the hover look on.
    return 0;
}

LRESULT CBitButton::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    // The pressed flag is left alone, as DrawButton does not look at it without hover. A selected
    // button leaves its partners' hover as it is.
    m_bHover = FALSE;
    InvalidateRect(nullptr, FALSE);
    SyncPartnerHover(FALSE);
    return 0;
}

void CBitButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    ShowButtonPressed(*this, m_bPressed);
    CButton::OnLButtonDown(nFlags, point);
}

void CBitButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Cleared before the base class runs, because its handling of the release can send the click,
    // and a handler that repaints the button should find it unpressed.
    m_bPressed = FALSE;
    CButton::OnLButtonUp(nFlags, point);
}

void CBitButton::OnCaptureChanged(CWnd* pWnd)
{
    // Capture can be lost without a button-up message, for instance when another window takes it,
    // so a press has to be able to end here too.
    EndPressOnCaptureLoss(*this, m_bPressed, pWnd);
    CButton::OnCaptureChanged(pWnd);
}

BOOL CBitButton::OnSetCursor(CWnd*, UINT, UINT)
{
    // The base class is not called, so the helper's result alone decides whether the message
    // counts as handled.
    return SetButtonCursor(m_bUseHand, m_hHandCursor);
}
