/*
 * Runs the editor's message box modally, with the other windows disabled and the help context
 * replaced for as long as it is open.
 */
#include "frame/AppMessageBox.h"

#include "editor/EditorProfile.h"
#include "frame/MessageBox.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/OtherWindowsDisabled.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"

int EditorDoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nCode)
{
    CWinApp* app = AfxGetApp();
    CWnd* owner = AfxGetSafeOwner(nullptr);
    // The program's other shown windows and the owner, while the box is up.
    COtherWindowsDisabled disabled(owner);
    disabled.Disable(owner);
    // The owner answers with the address of its own context; a zero answer falls back to the
    // application's.
    DWORD* slot = owner ? reinterpret_cast<DWORD*>(owner->SendMessage(WM_HELPPROMPTADDR)) : nullptr;
    if (!slot && app)
        slot = &app->m_dwPromptContext;
    const DWORD oldContext = slot ? *slot : 0;
    // Code 5 stores 0x30005; code 0 leaves the context as it was.
    if (slot && nCode != 0)
        *slot = 0x30000 + nCode;

    const CString caption = app ? app->m_pszAppName : CString(EditorProfile().title);
    CMessageBox box(lpszPrompt, nType, caption.GetString(), static_cast<int>(nCode));
    box.DoModal();
    // The answer is read from the box, not from DoModal's return value.
    const int result = box.m_nResult;

    if (slot)
        *slot = oldContext;
    return result;
}
