/*
 * Passes backspace, digits and unaccented Latin letters to the edit; other characters are dropped
 * here.
 */
#include "controls/PassWordEdit.h"

void CPassWordEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool taken = nChar == VK_BACK || (nChar >= '0' && nChar <= '9') || (nChar >= 'A' && nChar <= 'Z') ||
                       (nChar >= 'a' && nChar <= 'z');
    if (taken)
        CEdit::OnChar(nChar, nRepCnt, nFlags);
}
