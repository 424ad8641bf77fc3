/*
 * Paints a static control according to the type bits of its style, and reports clicks to the
 * parent when asked to. Setting an image by method or by message takes one route: the methods send
 * STM_ messages, and WindowProc stores the handles that OnPaint later draws. A bitmap can also
 * come from the window's text, through TakeNamedImage, either at WM_CREATE or when an object is
 * attached to an existing window. The picture loaded that way is owned by m_namedImage, while
 * m_hBitmap and m_hIcon are plain handles that are not deleted here.
 */
#include "platform/ui/Static.h"

#include <algorithm>

#include <QPainter>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/Icon.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/WndState.h"

namespace {
constexpr int kIconSize = 32;  // the system's large icon
}  // namespace

// True for no handle and for a hollow brush, the two answers that mean "do not fill". A brush
// whose description can't be read counts as a real one.
bool ui_detail::IsNullBrush(HBRUSH b)
{
    if (!b)
        return true;
    LOGBRUSH lb{};
    CBrush* brush = CBrush::FromHandle(b);
    return brush && brush->GetLogBrush(&lb) && lb.lbStyle == BS_NULL;
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}

// The caller keeps ownership of the bitmap it passes and gets the previous handle back. That
// handle may be the picture loaded by name, which m_namedImage still owns.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Empty for a derived class to override.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Reports the item as drawn whatever DrawItem did. The structure is a local of the sender,
    // OnPaint in this control, so DrawItem must not keep the pointer.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CStatic::TakeNamedImage(const CString& text)
{
    // A picture already set wins over the text, and the text needs a '#' with at least one
    // character after it.
    if (m_hBitmap || (GetStyle() & SS_TYPEMASK) != SS_BITMAP || text.GetLength() < 2 || text[0] != '#')
        return;
    UINT id = 0;
    for (int i = 1; i < text.GetLength(); ++i) {
        // The bound is tested before each further digit, so id stays below 655360 and can't
        // overflow. "#5084" builds 5, 50, 508, 5084; any other character gives up and leaves the
        // control without a picture.
        if (text[i] < '0' || text[i] > '9' || id > 0xFFFF)
            return;
        id = id * 10 + static_cast<UINT>(text[i] - '0');
    }
    m_namedImage.DeleteObject();
    if (!m_namedImage.LoadBitmap(id))
        return;
    // The template's size stays: the layouts give each picture its place.
    m_hBitmap = m_namedImage;
    Invalidate();
}

void CStatic::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // An object attached to an existing window has missed WM_CREATE, so the name is read from the
    // window's text here. During creation this is skipped and the WM_CREATE case does it.
    if (State().created) {
        CString text;
        GetWindowText(text);
        TakeNamedImage(text);
    }
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class goes first, and a result of -1 means that creation failed, so no picture
        // is loaded. The name is tested for being a resource number before it is read as text.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (r != -1 && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            TakeNamedImage(cs->lpszName);
        return r;
    }
    case STM_SETIMAGE: {
        // Icons are not taken through this message; they have STM_SETICON.
        if (wParam != IMAGE_BITMAP)
            return 0;
        const HBITMAP old = m_hBitmap;
        m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
        BITMAP bm{};
        CBitmap* b = m_hBitmap ? CBitmap::FromHandle(m_hBitmap) : nullptr;
        // The control takes the bitmap's size unless a style fixes its own. A picture loaded by
        // name does not pass here and so leaves the size alone.
        if (b && b->GetBitmap(&bm) && (GetStyle() & SS_TYPEMASK) == SS_BITMAP &&
            !(GetStyle() & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)))
            SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_hBitmap)
               : wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_hIcon)
                                      : 0;
    case STM_SETICON: {
        const HICON old = m_hIcon;
        m_hIcon = reinterpret_cast<HICON>(wParam);
        // An icon static takes the icon's size, as a bitmap static does.
        if (m_hIcon && (GetStyle() & SS_TYPEMASK) == SS_ICON && !(GetStyle() & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)))
            SetWindowPos(nullptr, 0, 0, kIconSize, kIconSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(m_hIcon);
    case WM_SETTEXT: {
        // The base class stores the text before the repaint is asked for. A new text does not load
        // a picture, even if it has the form of a name.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        Invalidate();
        return r;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const DWORD style = GetStyle();
    const DWORD type = style & SS_TYPEMASK;
    CWnd* parent = GetParent();
    // Rectangles, frames and etched lines use system colours and return before the parent is asked
    // for a brush.
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
        dc.FillSolidRect(&rc, GetSysColor(type == SS_BLACKRECT ? COLOR_WINDOWFRAME
                                          : type == SS_GRAYRECT ? COLOR_BTNSHADOW : COLOR_WINDOW));
        return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        dc.FrameRect(&rc, CBrush::FromHandle(GetSysColorBrush(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                                               : type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW)));
        return;
    case SS_ETCHEDHORZ:
        dc.DrawEdge(&rc, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        dc.DrawEdge(&rc, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        dc.DrawEdge(&rc, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW: {
        // The parent gets the paint DC itself, good for the length of this call. If the parent
        // reflects the message, it comes back through OnChildNotify to DrawItem.
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID()), 0, ODA_DRAWENTIRE,
                           IsWindowEnabled() ? 0u : ODS_DISABLED, m_hWnd, dc.m_hDC, rc, 0};
        if (parent)
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    default:
        break;
    }
    // Colours come from the parent (or, through reflection, the control itself).
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORSTATIC,
                                                                           reinterpret_cast<WPARAM>(dc.m_hDC),
                                                                           reinterpret_cast<LPARAM>(m_hWnd)))
                          : GetSysColorBrush(COLOR_BTNFACE);
    if (!ui_detail::IsNullBrush(brush))
        dc.FillRect(&rc, CBrush::FromHandle(brush));
    if (type == SS_BITMAP) {
        CBitmap* b = m_hBitmap ? CBitmap::FromHandle(m_hBitmap) : nullptr;
        BITMAP bm{};
        if (b && b->GetBitmap(&bm)) {
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            // The bitmap that was in the memory DC is put back after the copy, since b must not
            // stay selected in a DC that is about to go.
            CBitmap* old = mem.SelectObject(b);
            int x = 0, y = 0;
            // In a client 100 wide, a bitmap of 60 starts at 20. One of 140 starts at -20 and
            // loses the same amount on both sides.
            if (style & SS_CENTERIMAGE) {
                x = (rc.Width() - bm.bmWidth) / 2;
                y = (rc.Height() - bm.bmHeight) / 2;
            }
            dc.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(old);
        }
        return;
    }
    if (type == SS_ICON) {
        DrawIcon(dc, rc, brush);
        return;
    }
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    // The type picks the alignment and wrapping first; the style bits tested below may then take
    // the wrapping away, so this order matters.
    UINT format = DT_EXPANDTABS;
    switch (type) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // DT_VCENTER works just with DT_SINGLELINE, so centring vertically gives up word wrapping.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ENDELLIPSIS)
        format = (format & ~DT_WORDBREAK) | DT_END_ELLIPSIS | DT_SINGLELINE;
    // Comes after the parent's colour message, so a disabled control is grey whatever text colour
    // the parent chose.
    if (!IsWindowEnabled())
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.DrawText(text, &rc, format);
    if (oldFont)
        dc.SelectObject(oldFont);
}

LRESULT CStatic::OnNcHitTest(CPoint point)
{
    // HTTRANSPARENT lets the mouse through to the window underneath, so a label does not swallow
    // clicks meant for what lies behind it.
    if (!(GetStyle() & SS_NOTIFY))
        return HTTRANSPARENT;
    return CWnd::OnNcHitTest(point);
}

UINT CStatic::OnGetDlgCode()
{
    return DLGC_STATIC;
}

void CStatic::Notify(UINT code)
{
    // Tested here too, because the enable and disable notices do not pass the hit test.
    if (!(GetStyle() & SS_NOTIFY))
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

void CStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    Notify(STN_CLICKED);
    CWnd::OnLButtonDown(nFlags, point);
}

void CStatic::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(STN_DBLCLK);
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CStatic::OnEnable(BOOL bEnable)
{
    // The repaint is needed because OnPaint draws the text of a disabled control in grey.
    Notify(bEnable ? STN_ENABLE : STN_DISABLE);
    Invalidate();
}

HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

void CStatic::DrawIcon(CDC& dc, const CRect& rc, HBRUSH background)
{
    if (!m_hIcon || m_hIcon->image.isNull() || rc.IsRectEmpty())
        return;
    // Bitmaps carry no alpha: the icon is laid over the background colour
    // first, then copied.
    COLORREF back = GetSysColor(COLOR_BTNFACE);
    // A solid brush gives its colour as the background. Without a brush, or with a hollow or
    // patterned one, the button face colour stays.
    LOGBRUSH lb{};
    if (background && !ui_detail::IsNullBrush(background) && CBrush::FromHandle(background)->GetLogBrush(&lb) &&
        lb.lbStyle == BS_SOLID)
        back = lb.lbColor;
    QImage picture(rc.Width(), rc.Height(), QImage::Format_ARGB32);
    picture.fill(QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    {
        // The icon shrinks to fit but does not grow: a client of 20 by 40 gives 20 pixels, centred
        // at y = 10. The braces end the painter before the picture is turned into a bitmap.
        const int size = std::min({kIconSize, rc.Width(), rc.Height()});
        const bool centre = (GetStyle() & SS_CENTERIMAGE) != 0;
        const int x = centre ? (rc.Width() - size) / 2 : 0;
        const int y = centre ? (rc.Height() - size) / 2 : 0;
        QPainter p(&picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(x, y, size, size), m_hIcon->image);
    }
    CBitmap bitmap;
    if (bitmap.CreateFromImage(picture))
        DrawBitmapAt(&dc, bitmap, rc.left, rc.top);
}

// A picture loaded by name belongs to the previous object's m_namedImage and goes with it, so that
// handle is not copied. m_hBitmap then stays null, which is what TakeNamedImage requires before it
// loads the picture anew.
void CStatic::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    auto* p = dynamic_cast<CStatic*>(&previous);
    if (!p)
        return;
    // A picture named by the text is loaded again from it.
    if (p->m_hBitmap != static_cast<HBITMAP>(p->m_namedImage))
        m_hBitmap = p->m_hBitmap;
    m_hIcon = p->m_hIcon;
}
