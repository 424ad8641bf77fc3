/*
 * Runs the program's modal message box and returns its result. While the box is up, the owner and
 * the other visible top-level windows are disabled and the help context is switched to the
 * caller's code; afterwards both are put back.
 */
#include "shell/AppMessageBox.h"

#include <vector>

#include "editor/EditorProfile.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WinApp.h"
#include "shell/MessageBox.h"

int QE305DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nCode)
{
    CWinApp* app = AfxGetApp();
    CWnd* owner = AfxGetSafeOwner(nullptr);
    // Modeless windows of the program: the shown top-level windows that are
    // enabled now; only these come back enabled afterwards.
    std::vector<HWND> disabled;
    if (CUiThread* ui = CUiThread::Find()) {
        const std::vector<CWnd*> tops = ui->topLevels;
        for (CWnd* w : tops) {
            if (w != owner && w->IsWindowVisible() && w->IsWindowEnabled()) {
                w->EnableWindow(FALSE);
                disabled.push_back(w->m_hWnd);
            }
        }
    }
    const HWND hOwner = owner ? owner->m_hWnd : nullptr;
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        disabled.push_back(hOwner);
    }
    // The owner is asked first for the address of its help context; the application's own is the
    // fallback, and with neither the context is left alone.
    DWORD* slot = owner ? reinterpret_cast<DWORD*>(owner->SendMessage(WM_HELPPROMPTADDR)) : nullptr;
    if (!slot && app)
        slot = &app->m_dwPromptContext;
    const DWORD oldContext = slot ? *slot : 0;
    if (slot && nCode != 0)
        *slot = 0x30000 + nCode;

    const CString caption = app ? app->m_pszAppName : CString(EditorProfile().title);
    CMessageBox box(lpszPrompt, nType, caption.GetString(), static_cast<int>(nCode));
    box.DoModal();
    const int result = box.m_nResult;

    if (slot)
        *slot = oldContext;
    // Handles are kept instead of CWnd pointers, because a window may be destroyed while the box
    // is open.
    for (HWND h : disabled) {
        if (IsWindow(h))
            ::EnableWindow(h, TRUE);
    }
    return result;
}
