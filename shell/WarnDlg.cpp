/*
 * Shows a text that the caller must put in m_strText before opening the dialog, because
 * OnInitDialog passes it to the control once.
 */
#include "shell/WarnDlg.h"

#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"

void CWarnDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, 2753, m_staticText);
}

BOOL CWarnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_staticText.SetText(m_strText);
    m_btnOK.SetWindowText(PickText("退出", "Quit"));
    return TRUE;
}
