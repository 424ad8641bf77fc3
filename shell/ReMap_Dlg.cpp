/*
 * Asks one question with two affirmative answers, worded in Chinese or English as PickText
 * chooses. Both answers close the dialog with IDOK, so only m_nResult tells emptying from
 * restoring the defaults. Each handler sets it before ending the dialog.
 */
#include "shell/ReMap_Dlg.h"

#include "controls/DialogBrush.h"
#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CReMap_Dlg, CDialog)
    ON_BN_CLICKED(CReMap_Dlg::kEmptied, &CReMap_Dlg::OnEmptied)
    ON_BN_CLICKED(CReMap_Dlg::kDefault, &CReMap_Dlg::OnDefault)
END_MESSAGE_MAP()

void CReMap_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kQuestion, m_staticQuestion);
    DDX_Control(pDX, kEmptied, m_btnEmptied);
    DDX_Control(pDX, kDefault, m_btnDefault);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CReMap_Dlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the members to their controls; the
    // SetWindowText calls below need those windows.
    CDialog::OnInitDialog();
    // A dialog object shown a second time must not start with its previous answer.
    m_nResult = kCancelled;
    SetWindowText(PickText(g_titlePromptCn, g_titlePromptEn));
    m_staticQuestion.SetWindowText(PickText("清空输出配置或恢复默认", "The output map emptied or restore default"));
    m_btnEmptied.SetWindowText(PickText("清空", "Emptied"));
    m_btnDefault.SetWindowText(PickText("默认", "Default"));
    m_btnCancel.SetWindowText(PickText("取消", "Cancel"));
    return TRUE;
}

HBRUSH CReMap_Dlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CReMap_Dlg::OnEmptied()
{
    m_nResult = kEmptiedResult;
    EndDialog(IDOK);
}

void CReMap_Dlg::OnDefault()
{
    m_nResult = kDefaultResult;
    EndDialog(IDOK);
}

void CReMap_Dlg::OnCancel()
{
    m_nResult = kCancelled;
    CDialog::OnCancel();
}
