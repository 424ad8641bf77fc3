/*
 * Shows the progress of a bulk transfer and locks the window it belongs to. ShowProgress sets the
 * texts, disables the owner and starts the timer; from then on OnTimer polls the transfer flag and
 * the refusal mark and calls HideProgress when either ends the run. HideProgress undoes what
 * ShowProgress did and resets the modes, so factory mode has to be set again before each such run.
 */
#include "frame/DisplayDlg.h"

#include "editor/EditorProfile.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

CDisplayDlg* g_pTransferDlg = nullptr;

void SetTransferDlg(CDisplayDlg* pDlg)
{
    g_pTransferDlg = pDlg;
    // The link gets the bar together with the window, and null for both when the window goes.
    SetLinkTransferWindow(pDlg, pDlg ? &pDlg->m_progress : nullptr);
}

CDisplayDlg::CDisplayDlg(CWnd* pParent, const STransferWindowProfile& profile)
    : CDialog(IDD, pParent), m_profile(profile), m_caption(profile.labelRules), m_pParent(pParent)
{
}

CDisplayDlg::~CDisplayDlg()
{
    // The link drops its pointers first; then the window is destroyed while its member controls
    // still exist.
    if (g_pTransferDlg == this)
        SetTransferDlg(nullptr);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDisplayDlg::Create()
{
    return CDialog::Create(IDD, m_pParent);
}

void CDisplayDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_profile.hasBar)
        DDX_Control(pDX, 2777, m_progress);
    DDX_Control(pDX, 1433, m_caption);
}

BOOL CDisplayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_caption.SetFontStyle("", 18, RGB(0, 0, 128), 33);
    m_caption.SetBackColor(RGB(230, 230, 230));
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(RGB(229, 229, 229));
    m_strCaptionCn = m_profile.labelCn;
    m_strCaptionEn = m_profile.labelEn;
    m_bModalOwner = 0;
    m_bFactoryMode = 0;
    return TRUE;
}

// Chooses the window to lock, or null for none. The profile holds addresses of dialog pointers, so
// the dialog open at this moment is found; one without a window counts as absent.
CWnd* CDisplayDlg::OwnerToDisable() const
{
    if (!m_bModalOwner)
        return m_pParent;
    CDialog* const* owner = m_bFactoryMode ? m_profile.factoryDialog : m_profile.programList;
    CDialog* modal = owner ? *owner : nullptr;
    if (modal && modal->m_hWnd)
        return modal;
    return m_profile.parentWithoutProgramList ? m_pParent : nullptr;
}

void CDisplayDlg::ShowProgress(BOOL bModalOwner)
{
    m_bModalOwner = bModalOwner ? 1 : 0;
    m_bRefused = false;
    CRect rc;
    GetWindowRect(&rc);
    MoveWindow(500, 400, rc.Width(), rc.Height());
    if (m_bFactoryMode) {
        m_caption.SetText(PickText("正在恢复出厂设置", "Load factory defaults"));
        SetWindowText(PickText("高级", "Advanced"));
    } else {
        m_caption.SetText(PickText(m_strCaptionCn, m_strCaptionEn));
        SetWindowText(PickText(m_profile.captionCn, m_profile.captionEn));
    }
    // Only a window this call disabled comes back enabled at the end.
    if (CWnd* owner = OwnerToDisable(); owner && owner->m_hWnd && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        m_hDisabled = owner->m_hWnd;
    }
    if (m_profile.centredBeforeShown)
        CenterWindow();
    if (m_profile.topMostCentred)
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(SW_SHOW);
    if (m_profile.topMostCentred && EditorProfile().centreTransferWindow)
        CenterWindow(m_pParent);
    SetTimer(kTimerTick, 200);
}

// Call it before ShowProgress, which picks the texts and the owner by this mode. The range of 110
// is what OnTimer's end phase counts against.
void CDisplayDlg::SetFactoryMode()
{
    m_bFactoryMode = 1;
    m_progress.SetRange(0, 110);
    m_progress.SetPos(0);
}

void CDisplayDlg::SetRefused()
{
    m_bRefused = true;
}

void CDisplayDlg::HideProgress()
{
    // Stopped first, so no further tick is set off for a hidden window.
    KillTimer(kTimerTick);
    // Exactly the window ShowProgress disabled comes back.
    if (m_hDisabled && IsWindow(m_hDisabled))
        ::EnableWindow(m_hDisabled, TRUE);
    m_hDisabled = nullptr;
    m_bModalOwner = 0;
    m_bFactoryMode = 0;
    m_bRefused = false;
    ShowWindow(SW_HIDE);
}

// One tick, in order of precedence: a refusal hides the window even while the transfer flag is
// set, a set flag blinks the caption, and a clear or absent flag ends the run.
void CDisplayDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerTick) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_bRefused) {
        HideProgress();
        return;
    }
    if (m_profile.transferActive && m_profile.transferActive->load()) {
        m_nBlink = !m_nBlink;
        m_caption.SetTextColor(m_nBlink ? RGB(0, 0, 128) : RGB(255, 0, 0));
        if (m_bFactoryMode) {
            m_nTickPos = m_progress.GetPos();
            // The bar creeps one step a tick and waits at 108 of 110, so it is not full before the
            // transfer ends.
            if (m_nTickPos < m_progress.GetRangeUpper() - 2)
                m_progress.SetPos(++m_nTickPos);
        }
        return;
    }
    if (m_bFactoryMode) {
        // The end phase fills the bar and holds it in view. From below 110 the position jumps to
        // 110, the next 11 ticks count it up to 121, and the tick after that hides the window,
        // about 2.4 seconds after the bar filled.
        const int upper = m_progress.GetRangeUpper();
        if (m_nTickPos < upper) {
            m_nTickPos = upper;
            m_progress.SetPos(upper);
        } else if (m_nTickPos > upper + 10) {
            m_caption.SetText(PickText("恢复出厂设置成功", "Load factory default success"));
            HideProgress();
        } else {
            ++m_nTickPos;
        }
        return;
    }
    m_caption.SetText(PickText(m_profile.endCn, m_profile.endEn));
    HideProgress();
}

void CDisplayDlg::OnClose()
{
    // The user cannot close the window.
}

BOOL CDisplayDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        CWnd* target = FromHandlePermanent(pMsg->hwnd);
        if (target == this || (target && IsChild(target))) {
            // Return and Escape only move the focus here. A plain key is swallowed; of the system
            // keys only F4 is, so Alt+F4 does not get through while other Alt combinations do.
            if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
                SetFocus();
            // No key reaches the dialog keys: nothing closes the window.
            return pMsg->message == WM_KEYDOWN || pMsg->wParam == VK_F4;
        }
    }
    // Calls CWnd's version directly, passing over CDialog's own key handling.
    return CWnd::PreTranslateMessage(pMsg);
}

HBRUSH CDisplayDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
