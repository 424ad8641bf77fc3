/*
 * Binds the two log edits to members, publishes the window handles of two further edits in globals
 * once the dialog is built, and empties both logs on the clear button.
 */
#include "shell/LockDataDlg.h"

#include "platform/ui/DataExchange.h"

HWND g_hLockEdit1884 = nullptr;
HWND g_hLockEdit1885 = nullptr;

BEGIN_MESSAGE_MAP(CLockDataDlg, CDialog)
    ON_BN_CLICKED(1222, &CLockDataDlg::OnClear)
END_MESSAGE_MAP()

void CLockDataDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1221, m_editWrite);
    DDX_Control(pDX, 1024, m_editRead);
}

BOOL CLockDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* a = GetDlgItem(1884);
    CWnd* b = GetDlgItem(1885);
    // An id the template lacks gives null here.
    g_hLockEdit1884 = a ? a->m_hWnd : nullptr;
    g_hLockEdit1885 = b ? b->m_hWnd : nullptr;
    return TRUE;
}

void CLockDataDlg::OnClear()
{
    m_editWrite.SetWindowText("");
    m_editRead.SetWindowText("");
}
