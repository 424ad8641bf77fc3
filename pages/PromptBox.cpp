/*
 * Passes the notice to AfxMessageBox and returns its answer unchanged.
 */
#include "pages/PromptBox.h"

#include "platform/ui/AfxMessageBox.h"

int ShowPromptBox(CWnd*, LPCTSTR lpszText, LPCTSTR, UINT nType, UINT, int nCode)
{
    return AfxMessageBox(lpszText, nType, static_cast<UINT>(nCode));
}
