#pragma once
// The question asked before the program ends: save the live preset to a
// file first? The caller reads m_nResult (6 save first, 7 end without
// saving, 2 stay), not the dialog's own result.
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CSaveData_Dlg : public CDialog {
public:
    static constexpr UINT IDD = 719;
    static constexpr UINT kNoButton = 2790;
    static constexpr UINT kQuestion = 2774;

    explicit CSaveData_Dlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CButton m_btnYes;
    CButton m_btnCancel;
    CButton m_btnNo;
    CStatic m_staticQuestion;
    int m_nResult = 1;
    // Whether YES can be chosen: only while saving to a file can follow.
    BOOL m_bCanSave = FALSE;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnNo();
    DECLARE_MESSAGE_MAP()
};
