#include "controls/BtnPng.h"

#include "controls/ButtonKind.h"
#include "controls/ButtonPointer.h"
#include "controls/HandCursor.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/Graphics.h"
#include "platform/ui/UiApi.h"

namespace {

constexpr LPCTSTR kPngType = "PNG";
constexpr int kChineseOffset = CBtnPng::lookCnNormal - CBtnPng::lookNormal;

}  // namespace

BEGIN_MESSAGE_MAP(CBtnPng, CButton)
    ON_MESSAGE(WM_MOUSELEAVE, &CBtnPng::OnMouseLeaveMsg)
    ON_MESSAGE(WM_MOUSEHOVER, &CBtnPng::OnMouseHoverMsg)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CBtnPng::CBtnPng()
{
    m_hHandCursor = LoadHandCursorByRule();
}

CBtnPng::~CBtnPng() = default;

void CBtnPng::PreSubclassWindow()
{
    m_nKind = ButtonKindOf(GetStyle());
    if (m_nKind == kButtonPush)
        ModifyStyle(0, BS_OWNERDRAW);
    // Every kind is owner-drawn here; check boxes and radio buttons then
    // paint nothing of their own.
    ModifyStyle(0, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

// ---- pictures ----

void CBtnPng::LoadSlots(int first, std::initializer_list<UINT> ids)
{
    int look = first;
    for (UINT id : ids) {
        auto holder = std::make_shared<CPngResourceBitmap>();
        // A picture that does not decode counts as never loaded, so nothing
        // is drawn from an empty holder.
        if (holder->Load(id, kPngType))
            m_images[look] = std::move(holder);
        else
            m_images[look].reset();
        ++look;
    }
}

void CBtnPng::TakeSize(int look)
{
    // The size comes from the picture's header; its pixels wait for the
    // first paint.
    if (look < 0 || look >= kLooks || !m_images[look])
        return;  // the window keeps its size
    const CSize size = m_images[look]->GetSize();
    m_nImageHeight = size.cy;
    m_nImageWidth = size.cx;
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, m_nImageWidth, m_nImageHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CBtnPng::LoadImages(UINT normal, UINT hover, UINT pressed)
{
    LoadSlots(lookNormal, {normal, hover, pressed});
    TakeSize(lookNormal);
}

void CBtnPng::LoadSelectedImages(UINT selNormal, UINT selHover, UINT selPressed)
{
    LoadSlots(lookSelNormal, {selNormal, selHover, selPressed});
}

void CBtnPng::LoadTwoImages(UINT disabled, UINT disabledSelected)
{
    LoadSlots(lookDisabled, {disabled, disabledSelected});
    TakeSize(lookDisabled);
}

void CBtnPng::LoadAllImages(UINT normal, UINT hover, UINT pressed, UINT selNormal, UINT selHover, UINT selPressed)
{
    LoadSlots(lookCnNormal, {normal, hover, pressed, selNormal, selHover, selPressed});
    m_bChineseLoaded = TRUE;
}

const CPngImage* CBtnPng::GetImage(int look) const
{
    if (look < 0 || look >= kLooks || !m_images[look])
        return nullptr;
    return m_images[look]->GetImage();
}

// ---- settings ----

void CBtnPng::SetSelected(BOOL selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    SyncPartnerHover(selected);
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBtnPng::SetHover(BOOL hover)
{
    m_bHover = hover;
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
}

void CBtnPng::SetPartners(CBtnPng* partner1, CBtnPng* partner2)
{
    m_pPartner1 = partner1;
    m_pPartner2 = partner2;
}

void CBtnPng::SyncPartnerHover(BOOL hover)
{
    // A selected button keeps its partners as they are.
    if (m_bSelected)
        return;
    for (CBtnPng* p : {m_pPartner1, m_pPartner2})
        if (p)
            p->SetHover(hover);
}

void CBtnPng::Redraw()
{
    if (m_hWnd)
        InvalidateRect(nullptr, TRUE);
}

BOOL CBtnPng::ShowWindow(int nCmdShow)
{
    if (nCmdShow == SW_HIDE) {
        m_pPartner1 = nullptr;
        m_pPartner2 = nullptr;
    }
    if (m_hWnd)
        InvalidateRect(nullptr, FALSE);
    return CWnd::ShowWindow(nCmdShow);
}

// ---- composing and painting ----

BOOL CBtnPng::MakeCache(SCache& cache, CDC* pLike, CDC* pFrom, int x, int y, int width, int height)
{
    if (!cache.dc.CreateCompatibleDC(pLike))
        return FALSE;
    if (!cache.bitmap.CreateCompatibleBitmap(pLike, width, height)) {
        cache.dc.DeleteDC();
        return FALSE;
    }
    cache.dc.SelectObject(&cache.bitmap);
    cache.dc.BitBlt(0, 0, width, height, pFrom, x, y, SRCCOPY);
    return TRUE;
}

BOOL CBtnPng::ComposeLook(int look, CDC* pLike)
{
    if (look < 0 || look >= kLooks)
        return FALSE;
    SCache& cache = m_caches[look];
    if (cache.Built())
        return TRUE;
    SPlan plan = std::move(m_plans[look]);
    m_plans[look] = SPlan{};
    if (!plan.due || !pLike)
        return FALSE;
    CPngImage* image = plan.picture ? plan.picture->GetImage() : nullptr;
    if (!image) {
        // The pixels the look settled before it left.
        if (!ComposeLook(plan.from, pLike))
            return FALSE;
        return MakeCache(cache, pLike, &m_caches[plan.from].dc, 0, 0, plan.width, plan.height);
    }
    if (!MakeCache(cache, pLike, &m_background.dc, 0, 0, plan.width, plan.height))
        return FALSE;
    image->RotateFlip(plan.rotateFlip);
    CGraphics graphics(&cache.dc);
    graphics.DrawImage(*image, 0, 0, plan.width, plan.height);
    return TRUE;
}

HBRUSH CBtnPng::CtlColor(CDC* pDC, UINT)
{
    // Without a picture size there is nothing to compose.
    if (!pDC || m_nImageWidth <= 0 || m_nImageHeight <= 0)
        return nullptr;
    if (!m_background.Built()) {
        CWnd* parent = GetParent();
        if (!parent)
            return nullptr;
        CClientDC parentDC(parent);
        CRect r;
        GetWindowRect(&r);
        parent->ScreenToClient(&r);
        if (!MakeCache(m_background, &parentDC, &parentDC, r.left, r.top, m_nImageWidth, m_nImageHeight))
            return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    CGraphics graphics(pDC);
    const int last = m_bChineseLoaded ? lookCnSelPressed : lookDisabledSel;
    // The first look settled now is composed on the context as it shows (a
    // look without a picture keeps those pixels). A push button paints its
    // look over the context next and composes the others when they are first
    // painted; a button of another kind shows what the context is left with,
    // so it composes every look here, each over the one before.
    const bool lazy = m_nKind == kButtonPush;
    int shown = -1;
    for (int look = lookNormal; look <= last; ++look) {
        SCache& cache = m_caches[look];
        if (cache.Built() || m_plans[look].due)
            continue;
        if (lazy && shown >= 0) {
            SPlan& plan = m_plans[look];
            plan.due = true;
            plan.picture = m_images[look];
            plan.rotateFlip = m_nRotateFlip;
            plan.from = shown;
            plan.width = m_nImageWidth;
            plan.height = m_nImageHeight;
            shown = look;
            continue;
        }
        // A look without a picture keeps what the one before left on the DC.
        if (CPngImage* image = m_images[look] ? m_images[look]->GetImage() : nullptr) {
            pDC->BitBlt(0, 0, client.Width(), client.Height(), &m_background.dc, 0, 0, SRCCOPY);
            image->RotateFlip(m_nRotateFlip);
            graphics.DrawImage(*image, 0, 0, m_nImageWidth, m_nImageHeight);
        }
        MakeCache(cache, pDC, pDC, 0, 0, m_nImageWidth, m_nImageHeight);
        shown = look;
    }
    if (m_nCurrent < 0)
        m_nCurrent = m_bChineseLoaded ? lookCnNormal : lookNormal;
    return nullptr;  // the parent's own colours apply
}

int CBtnPng::LookToPaint(UINT itemState) const
{
    if (itemState & ODS_DISABLED)
        return m_bSelected ? lookDisabledSel : lookDisabled;
    int look;
    if (m_bSelected)
        look = !m_bHover ? lookSelNormal : m_bPressed ? lookSelPressed : lookSelHover;
    else
        look = !m_bHover ? lookNormal : m_bPressed ? lookPressed : lookHover;
    if (m_bChineseLoaded && IsChineseUi())
        look += kChineseOffset;
    return look;
}

void CBtnPng::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    m_pDIS = lpDrawItemStruct;
    if (!m_pDIS)
        return;
    if (m_nKind == kButtonCheck) {
        CButton::DrawItem(lpDrawItemStruct);
        return;
    }
    if (m_nKind != kButtonPush)
        return;  // a radio button paints nothing
    CDC* pDC = CDC::FromHandle(m_pDIS->hDC);
    const int look = LookToPaint(m_pDIS->itemState);
    SCache& cache = m_caches[look];
    if (!pDC || !ComposeLook(look, pDC))
        return;
    CRect client;
    GetClientRect(&client);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &cache.dc, 0, 0, SRCCOPY);
    m_nCurrent = look;
}

BOOL CBtnPng::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// ---- mouse ----

void CBtnPng::OnMouseMove(UINT nFlags, CPoint point)
{
    // The hover look comes with the hover notice, not here.
    TrackButtonHover(*this, kHoverTimeMs);
    m_moveNotify.Report(this, nFlags, point);
    CButton::OnMouseMove(nFlags, point);
}

LRESULT CBtnPng::OnMouseHoverMsg(WPARAM, LPARAM)
{
    if (!m_bHover) {
        InvalidateRect(nullptr, TRUE);
        SyncPartnerHover(TRUE);
    }
    m_bHover = TRUE;
    return 0;
}

LRESULT CBtnPng::OnMouseLeaveMsg(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    InvalidateRect(nullptr, TRUE);
    SyncPartnerHover(FALSE);
    return 0;
}

void CBtnPng::OnLButtonDown(UINT nFlags, CPoint point)
{
    ShowButtonPressed(*this, m_bPressed);
    CButton::OnLButtonDown(nFlags, point);
}

void CBtnPng::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bPressed = FALSE;
    CButton::OnLButtonUp(nFlags, point);
}

void CBtnPng::OnCaptureChanged(CWnd* pWnd)
{
    EndPressOnCaptureLoss(*this, m_bPressed, pWnd);
    CButton::OnCaptureChanged(pWnd);
}

BOOL CBtnPng::OnSetCursor(CWnd*, UINT, UINT)
{
    return SetButtonCursor(m_bUseHand, m_hHandCursor);
}
