/*
 * Shares key handling, background colour and link wiring among the firmware dialogs. A derived
 * dialog calls one of the AttachToLink forms once its controls exist; the link then writes to them
 * until OnDestroy detaches them.
 */
#include "frame/FirmwareDlgBase.h"

#include "controls/DialogBrush.h"
#include "link/LinkWindows.h"

// Returns whether the message was decided here, with the answer to give in result. Escape gives
// TRUE with result TRUE and is swallowed; Tab gives TRUE with result FALSE and is dispatched as an
// ordinary key; anything but WM_KEYDOWN gives FALSE and leaves result alone.
BOOL PreTranslateDialogKeys(CWnd& dialog, const MSG* pMsg, BOOL& result)
{
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
        dialog.SetFocus();
        result = TRUE;
    } else {
        // Every other key goes to its window: no Tab or arrow navigation.
        result = FALSE;
    }
    return TRUE;
}

BOOL CFirmwareDlgBase::PreTranslateMessage(MSG* pMsg)
{
    BOOL result = FALSE;
    if (PreTranslateDialogKeys(*this, pMsg, result))
        return result;
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CFirmwareDlgBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CFirmwareDlgBase::OnDestroy()
{
    // The link must not write into controls that are going.
    DetachFromLink();
    CDialog::OnDestroy();
}

void CFirmwareDlgBase::AttachToLink(CGradientProgressCtrl& bar, CStatusStatic& status,
                                    std::atomic<IProgressBar*>& barSlot, std::atomic<IStatusText*>& statusSlot)
{
    bar.EnablePercentText(TRUE);
    status.SetTextColor(kStatusColour);
    status.SetWindowText("");
    // The slots are remembered so that DetachFromLink can clear the same ones.
    m_pBarSlot = &barSlot;
    m_pStatusSlot = &statusSlot;
    barSlot = &bar;
    statusSlot = &status;
}

void CFirmwareDlgBase::AttachToLink(CGradientProgressCtrl& bar, CStatusStatic& status)
{
    bar.EnablePercentText(TRUE);
    status.SetTextColor(kStatusColour);
    status.SetWindowText("");
    m_bUpgradeOutputs = TRUE;
    SetUpgradeOutputs(&bar, &status);
}

// Undoes whichever form of attaching was used; with neither it does nothing, and a second call
// only stores null again.
void CFirmwareDlgBase::DetachFromLink()
{
    if (m_bUpgradeOutputs)
        SetUpgradeOutputs(nullptr, nullptr);
    if (m_pBarSlot)
        m_pBarSlot->store(nullptr);
    if (m_pStatusSlot)
        m_pStatusSlot->store(nullptr);
}
