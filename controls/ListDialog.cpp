/*
 * Keeps Enter and Escape from closing the dialog and paints its background with the shared brush
 * once that exists.
 */
#include "controls/ListDialog.h"

#include "controls/DialogBrush.h"

BOOL CListDialog::PreTranslateMessage(MSG* pMsg)
{
    CWnd* target = pMsg ? FromHandlePermanent(pMsg->hwnd) : nullptr;
    if (pMsg && pMsg->message == WM_KEYDOWN && target && (target == this || IsChild(target))) {
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
            SetFocus();
            return TRUE;
        }
        // Other keys skip the dialog manager, so Tab goes to the control instead of moving the
        // focus.
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH CListDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG && g_dialogBrush.GetSafeHandle())
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
