#include "pages/Adv_ComBox.h"

void CAdv_ComBox::OnLButtonDown(UINT, CPoint)
{
    // Not passed on: the list stays closed and the dialog shows its menu.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(kSourceCommand, 0),
                            static_cast<LPARAM>(reinterpret_cast<uintptr_t>(m_hWnd) & 0xFFFF));
}
