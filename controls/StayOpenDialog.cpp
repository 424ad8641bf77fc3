/*
 * Keeps Enter and Escape key-downs from the base class, whose translation would end the dialog.
 */
#include "controls/StayOpenDialog.h"

BOOL CStayOpenDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
