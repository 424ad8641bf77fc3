/*
 * Draws tabs, labels and borders in colours worked out from one set of look flags shared by all
 * instances. DrawItem records the tab in m_nLastTab before asking GetTabColor for its fill,
 * because that method is told only whether the tab is selected. The border methods take their
 * colours from GetTabColor too and shade them with Lighter and Darker, so they depend on which tab
 * was drawn last. Flags have to be set before a control is attached, since PreSubclassWindow looks
 * at them to turn on owner drawing.
 */
#include "controls/SkinTabCtrl.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/Trace.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ImageList.h"

namespace {

// Zero means no special look. Changing it repaints nothing by itself.
std::atomic<DWORD> g_lookFlags{0};

// The tab whose colour stands out when not chosen.
constexpr int kSkinQuietTab = 3;

int Channel(float value)
{
    return static_cast<int>(value);  // toward zero
}

}  // namespace

CSkinTabCtrl::CSkinTabCtrl() : COwnerDrawTabCtrl(0)
{
    m_font.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, FF_SWISS, "Microsoft Verdana");
}

void CSkinTabCtrl::SetLookFlags(BOOL bSet, DWORD flags)
{
    g_lookFlags = bSet ? flags : 0;
}

DWORD CSkinTabCtrl::GetLookFlags()
{
    return g_lookFlags;
}

void CSkinTabCtrl::PreSubclassWindow()
{
    COwnerDrawTabCtrl::PreSubclassWindow();
    if (g_lookFlags)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

// A factor outside 0 to 1 is traced and then clamped, not refused. 0x00DEA87F is red 127, green
// 168, blue 222; by 0.9 it becomes 114, 151, 199, fractions dropped.
COLORREF CSkinTabCtrl::Darker(COLORREF clr, float factor)
{
    if (factor <= 0.0f || factor >= 1.0f)
        TRACE("tab control: darker by %g\n", static_cast<double>(factor));
    factor = std::clamp(factor, 0.0f, 1.0f);
    return RGB(Channel(GetRValue(clr) * factor), Channel(GetGValue(clr) * factor), Channel(GetBValue(clr) * factor));
}

// Channels stop at 255: 200 by 1.4 would be 280. Scaling cannot lift a zero channel, so black
// stays black.
COLORREF CSkinTabCtrl::Lighter(COLORREF clr, float factor)
{
    if (factor <= 1.0f)
        TRACE("tab control: lighter by %g\n", static_cast<double>(factor));
    factor = std::max(factor, 1.0f);
    auto up = [factor](int c) { return std::min(Channel(static_cast<float>(c) * factor), 255); };
    return RGB(up(GetRValue(clr)), up(GetGValue(clr)), up(GetBValue(clr)));
}

// DT_CALCRECT keeps anything from being painted, and DT_MODIFYSTRING writes the shortened text
// back into label.
void CSkinTabCtrl::MeasureText(CString& label, CDC* pDC, int width)
{
    if (!pDC)
        return;
    CRect r(0, 0, width, 20);
    pDC->DrawText(label, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
}

COLORREF CSkinTabCtrl::GetTabColor(BOOL bSelected)
{
    const DWORD f = g_lookFlags;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (bSelected) {
        if (!(f & kHighlightSelected))
            return face;
        return (f & kColouredTabs) ? Lighter(RGB(0, 0, 0), 1.4f) : Lighter(face, 1.4f);
    }
    // Unselected tabs get a fill of their own unless kTabBorders is set without kBordersOnAll;
    // then they blend into the erased background.
    if ((f & kBordersOnAll) || !(f & kTabBorders)) {
        if (f & kColouredTabs)
            return m_nLastTab == kSkinQuietTab ? 0x00EEE4E3 : Darker(0x00DEA87F, 0.9f);
        return Darker(face, 0.9f);
    }
    return EraseColour();
}

COLORREF CSkinTabCtrl::GetTabTextColor(BOOL bSelected)
{
    // COLORREF keeps red in the low byte, so the selected text is red (229, 0, 0) and the rest
    // light grey (229, 229, 229).
    return bSelected ? Darker(0x0000FF, 0.9f) : Darker(0xFFFFFF, 0.9f);
}

void CSkinTabCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    const BOOL selected = index == GetCurSel();
    m_nLastTab = index;
    CRect r = lpDrawItemStruct->rcItem;
    r.bottom += selected ? -1 : 2;

    const DWORD f = g_lookFlags;
    const COLORREF from = GetTabColor(selected);
    // Below 16 bits per pixel the tab gets the flat fill.
    if ((f & kGradient) && pDC->GetDeviceCaps(BITSPIXEL) >= 16) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        const COLORREF base = (f & kColouredTabs) && GetBackColor() != static_cast<COLORREF>(-1) ? GetBackColor() : face;
        const COLORREF to = selected ? face : Darker(base, 0.7f);
        const int h = r.Height();
        for (int y = 0; y < h; y += 2) {
            // From 200 to 100 over h = 20, y = 10 gives 150 and the last band, y = 18, gives 110,
            // so the end colour is approached but not reached. An odd height ends in a band one
            // pixel high.
            auto mix = [&](int a, int b) { return a + y * (b - a) / h; };
            const COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                   mix(GetBValue(from), GetBValue(to)));
            pDC->FillSolidRect(r.left, r.top + y, r.Width(), std::min(2, h - y), c);
        }
    } else {
        pDC->FillSolidRect(&r, from);
    }

    r.left += 3;
    r.top += selected ? 4 : 3;
    pDC->SetBkMode(TRANSPARENT);

    // Room for 99 characters and the terminator; zeroed, so the label is empty if no text is
    // delivered.
    char buffer[kMaxLabel + 1] = {};
    TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, buffer, kMaxLabel + 1, -1, 0};
    GetItem(index, &item);
    if (CImageList* images = GetImageList()) {
        images->Draw(pDC, item.iImage, r.TopLeft(), ILD_TRANSPARENT);
        r.left += 19;
    }
    r.right -= 3;
    CString label(buffer);
    // Measured and drawn in the tab font, so the ellipsis lands inside.
    CFont* old = pDC->SelectObject(&m_font);
    MeasureText(label, pDC, r.Width());
    pDC->SetTextColor(GetTabTextColor(selected));
    pDC->DrawText(label, &r, DT_CENTER | DT_NOPREFIX);
    pDC->SelectObject(old);
}

void CSkinTabCtrl::DrawMainBorder(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    // With coloured tabs this depends on the tab drawn last, through m_nLastTab.
    const COLORREF c = GetTabColor(FALSE);
    pDC->Draw3dRect(&lpDrawItemStruct->rcItem, Lighter(c, 1.5f), Darker(c, 0.75f));
}

void CSkinTabCtrl::DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const DWORD f = g_lookFlags;
    if (!(f & kTabBorders))
        TRACE("tab control: item borders without the border flag\n");
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    const BOOL selected = index == GetCurSel();
    // Goes by m_nLastTab, not index, for an unselected coloured tab, so DrawItem should have run
    // for this same tab just before.
    const COLORREF c = GetTabColor(selected);
    const COLORREF hi = Lighter(c, 1.5f), sh = Darker(c, 0.75f);
    CRect r = lpDrawItemStruct->rcItem;
    const int L = r.left, T = r.top, Rt = r.right;
    int B = r.bottom;
    auto fill = [&](int l, int t, int rr, int b, COLORREF clr) {
        if (rr > l && b > t)
            pDC->FillSolidRect(l, t, rr - l, b - t, clr);
    };
    if (selected || (f & kBordersOnAll)) {
        B += selected ? -1 : 1;
        if (index == kSkinQuietTab)
            return;
        // Tabs 0 and 4 are edged wholly in shadow, tab 9 has light left and top edges and no right
        // one, and the others are light at left and top with shadow at right.
        if (index == 0 || index == 4) {
            fill(L, T, L + 4, B, sh);
            fill(L, T, Rt, T + 1, sh);
            fill(Rt - 3, T, Rt, B, sh);
        } else if (index == 9) {
            fill(L, T, L + 3, B, hi);
            fill(L, T, Rt, T + 1, hi);
        } else {
            fill(L, T, L + 4, B, hi);
            fill(L, T, Rt, T + 1, hi);
            fill(Rt - 4, T, Rt, B, sh);
        }
        return;
    }
    // Other tabs get only two side strips, the left one lying in the 6 pixels before the tab's own
    // rectangle.
    fill(L - 6, T, L, B, sh);
    fill(Rt - 1, T, Rt, B, sh);
}
