#pragma once
// A small warning window: the caller's text over a Quit button.
#include "controls/TransparentStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"

class CWarnDlg : public CDialog {
public:
    static constexpr UINT IDD = 676;
    explicit CWarnDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CButton m_btnOK;
    CTransparentStatic m_staticText;
    CString m_strText;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
