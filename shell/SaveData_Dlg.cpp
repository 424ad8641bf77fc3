/*
 * Offers three answers and records the chosen one in m_nResult before the dialog closes. The
 * caller must set m_bCanSave before showing it, because OnInitDialog enables YES from it.
 */
#include "shell/SaveData_Dlg.h"

#include "controls/DialogBrush.h"
#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CSaveData_Dlg, CDialog)
    ON_BN_CLICKED(CSaveData_Dlg::kNoButton, &CSaveData_Dlg::OnNo)
END_MESSAGE_MAP()

void CSaveData_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnYes);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kNoButton, m_btnNo);
    DDX_Control(pDX, kQuestion, m_staticQuestion);
}

BOOL CSaveData_Dlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nResult = 1;
    SetWindowText(PickText(g_titlePromptCn, g_titlePromptEn));
    m_staticQuestion.SetWindowText(PickText("是否保存当前场景文件?", "Whether to save the current Presets file?"));
    m_btnYes.SetWindowText(PickText("是", "YES"));
    m_btnNo.SetWindowText(PickText("否", "NO"));
    m_btnCancel.SetWindowText(PickText("取消", "Cancel"));
    // Nobody is to believe a preset was saved while no save can follow.
    m_btnYes.EnableWindow(m_bCanSave);
    if (!m_bCanSave)
        m_btnNo.SetFocus();
    // FALSE tells the framework that the focus was set here; after TRUE it would give the focus to
    // the first control in tab order.
    return m_bCanSave;
}

HBRUSH CSaveData_Dlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CSaveData_Dlg::OnOK()
{
    // A disabled button only stops clicks; should IDOK arrive another way, returning without the
    // base call keeps the dialog open.
    if (!m_bCanSave)
        return;
    m_nResult = IDYES;
    CDialog::OnOK();
}

void CSaveData_Dlg::OnNo()
{
    m_nResult = IDNO;
    // NO and Cancel both end with IDCANCEL; m_nResult is 7 here and 2 there.
    EndDialog(IDCANCEL);
}

void CSaveData_Dlg::OnCancel()
{
    m_nResult = IDCANCEL;
    CDialog::OnCancel();
}
