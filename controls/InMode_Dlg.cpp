#include "controls/InMode_Dlg.h"

#include "controls/PngResourceBitmap.h"
#include "model/ViewState.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"

namespace {

constexpr int kAllModes = -1;

// One connector picture: its control, channel and AUX mode, English
// pictures (normal, hover, pressed; the selected look is the pressed one
// three times) and the first of the Chinese three (0: none).
struct SPicture {
    UINT id;
    int channel;
    int mode;
    UINT normal, hover, pressed;
    UINT chinese;
};

// In the order the bar loads them.
constexpr SPicture kPictures[] = {
    {2715, 2, kAllModes, 688, 689, 690, 4454},
    {2704, 1, kAllModes, 676, 677, 678, 4451},
    {2706, 3, 0, 655, 656, 657, 4430},
    {2707, 4, 0, 658, 659, 660, 4433},
    {2708, 5, 0, 661, 662, 663, 4436},
    {2710, 3, 1, 667, 668, 669, 4439},
    {2711, 4, 1, 700, 701, 702, 4442},
    {2713, 3, 2, 670, 671, 672, 4445},
    {2705, 0, kAllModes, 673, 674, 675, 4448},
    {2712, 5, 1, 703, 704, 705, 0},
    {2714, 4, 2, 710, 711, 712, 0},
};

// Buttons a mode shows; the other AUX pictures are hidden. 2712 and 2714
// belong to channels their mode does not offer and are never shown.
constexpr UINT kLayout[3][3] = {{2706, 2707, 2708}, {2710, 2711, 0}, {2713, 0, 0}};
constexpr UINT kAuxPictures[] = {2706, 2707, 2708, 2710, 2711, 2713};
// Cleared with the common three by ClearSelection, per mode.
constexpr UINT kModeButtons[3][3] = {{2706, 2707, 2708}, {2710, 2711, 2712}, {2713, 2714, 0}};
constexpr UINT kCommonButtons[] = {2705, 2704, 2715};

bool ValidMode(int mode)
{
    return mode >= 0 && mode <= 2;
}

}  // namespace

CInMode_Dlg::CInMode_Dlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CInMode_Dlg::~CInMode_Dlg() = default;

void CInMode_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, static_cast<int>(kPictures[i].id), m_buttons[i]);
}

BOOL CInMode_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The panel's size now; its pixels at the first paint.
    if (m_panel.Load(kPanelImage, "png")) {
        const CSize size = m_panel.GetSize();
        m_nImageHeight = size.cy;
        m_nImageWidth = size.cx;
        SetWindowPos(nullptr, 0, 0, m_nImageWidth, m_nImageHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
    m_pPage = nullptr;
    LoadButtonImages();
    return TRUE;
}

void CInMode_Dlg::LoadButtonImages()
{
    for (int i = 0; i < kButtons; ++i) {
        const SPicture& p = kPictures[i];
        CBtnPng& b = m_buttons[i];
        const UINT cn = p.chinese;
        if (cn)
            b.LoadAllImages(cn, cn + 1, cn + 2, cn + 2, cn + 2, cn + 2);
        b.LoadImages(p.normal, p.hover, p.pressed);
        b.LoadSelectedImages(p.pressed, p.pressed, p.pressed);
    }
}

CBtnPng* CInMode_Dlg::ButtonById(UINT id)
{
    for (int i = 0; i < kButtons; ++i)
        if (kPictures[i].id == id)
            return &m_buttons[i];
    return nullptr;
}

CBtnPng* CInMode_Dlg::ButtonFor(int channel, int mode)
{
    if (!ValidMode(mode))
        return nullptr;
    for (int i = 0; i < kButtons; ++i)
        if (kPictures[i].channel == channel && (kPictures[i].mode == kAllModes || kPictures[i].mode == mode))
            return &m_buttons[i];
    return nullptr;
}

void CInMode_Dlg::CaptureBackground(CDC* pPicture)
{
    CWnd* page = GetParent();
    if (!pPicture || !page || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize size(client.Width(), client.Height());
    // Each paint of the page takes the pixels again (the picture follows the
    // language); a copy of the same size is refilled in place.
    if (!m_bgCopy.GetSafeHdc() || !m_bgBitmap.GetSafeHandle() || m_bgBitmap.GetSize() != size) {
        m_bgCopy.DeleteDC();
        m_bgBitmap.DeleteObject();
        if (!m_bgCopy.CreateCompatibleDC(pPicture))
            return;
        if (!m_bgBitmap.CreateCompatibleBitmap(pPicture, size.cx, size.cy)) {
            m_bgCopy.DeleteDC();
            return;
        }
        m_bgCopy.SelectObject(&m_bgBitmap);
    }
    CRect r;
    GetWindowRect(&r);
    page->ScreenToClient(&r);
    m_bgCopy.BitBlt(0, 0, size.cx, size.cy, pPicture, r.left, r.top, SRCCOPY);
}

void CInMode_Dlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Before the page captured its background the panel is drawn alone.
    if (m_bgCopy.GetSafeHdc())
        dc.BitBlt(0, 0, client.Width(), client.Height(), &m_bgCopy, 0, 0, SRCCOPY);
    if (CPngImage* panel = m_panel.GetImage()) {
        CGraphics g(&dc);
        g.SetSmoothingMode(CGraphics::SmoothingModeAntiAlias);
        g.SetPageUnit(CGraphics::UnitPixel);
        g.DrawImage(*panel, 0, 0, m_nImageWidth, m_nImageHeight);
    }
}

BOOL CInMode_Dlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CInMode_Dlg::LayoutForMode()
{
    if (!ValidMode(g_inputMode))
        return;
    const UINT* shown = kLayout[g_inputMode];
    for (UINT id : kAuxPictures) {
        const bool show = id == shown[0] || id == shown[1] || id == shown[2];
        if (CBtnPng* b = ButtonById(id))
            b->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

void CInMode_Dlg::ClearSelection()
{
    for (UINT id : kCommonButtons)
        ButtonById(id)->SetSelected(FALSE);
    if (!ValidMode(g_inputMode))
        return;
    for (UINT id : kModeButtons[g_inputMode])
        if (CBtnPng* b = id ? ButtonById(id) : nullptr)
            b->SetSelected(FALSE);
}

void CInMode_Dlg::SelectCurrent()
{
    ClearSelection();
    if (CBtnPng* b = ButtonFor(g_selectedMusicInput, g_inputMode))
        b->SetSelected(TRUE);
}

void CInMode_Dlg::UnselectCurrent()
{
    if (CBtnPng* b = ButtonFor(g_selectedMusicInput, g_inputMode))
        b->SetSelected(FALSE);
}

void CInMode_Dlg::OnChannelButton(int channel, CBtnPng& button)
{
    if (channel != g_selectedMusicInput) {
        UnselectCurrent();
        button.SetSelected(TRUE);
    }
    if (m_pPage && ::IsWindow(m_pPage->GetSafeHwnd()))
        m_pPage->PostMessage(WM_INPUT_CHANNEL_CHOSEN, 0, channel);
}

BOOL CInMode_Dlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < kButtons; ++i)
            if (kPictures[i].id == LOWORD(wParam)) {
                OnChannelButton(kPictures[i].channel, m_buttons[i]);
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CInMode_Dlg::RedrawButtons()
{
    for (int i = 0; i < kButtons; ++i)
        if (kPictures[i].id != 2712 && kPictures[i].id != 2714)
            m_buttons[i].Redraw();
}

void CInMode_Dlg::ShowChannel0Button(int nCmdShow)
{
    ButtonById(2705)->ShowWindow(nCmdShow);
}

void CInMode_Dlg::ShowChannel2Button(int nCmdShow)
{
    ButtonById(2715)->ShowWindow(nCmdShow);
}

BOOL CInMode_Dlg::PreTranslateMessage(MSG* pMsg)
{
    // The dialog manager would close the bar on Enter or Escape and move the
    // focus out of it on Tab: keep the focus here and let the key pass on.
    if (pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_TAB)) {
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
