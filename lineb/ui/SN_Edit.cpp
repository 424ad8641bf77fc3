/*
 * Answers a few Ctrl shortcuts before they are dispatched; TRUE marks a message as consumed, and
 * the rest goes on to CEdit.
 */
#include "lineb/ui/SN_Edit.h"

#include "platform/ui/UiApi.h"

namespace lineb {

BOOL CSN_Edit::PreTranslateMessage(MSG* pMsg)
{
    // GetKeyState's high bit says Ctrl is down now; its low bit is only a toggle.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        switch (pMsg->wParam) {
        case 65:
        case 97:
            SetSel(0, -1);
            return TRUE;
        case 67:
        case 99:
            SetSel(0, -1);
            Copy();
            return TRUE;
        case 86:
        case 118:
            Paste();
            return TRUE;
        default:
            break;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

}  // namespace lineb
