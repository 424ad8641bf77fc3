#pragma once
// The question before the output map is reset: empty every output's speaker
// role, or restore the roles of the defaults. The caller reads m_nResult
// (1 emptied, 2 default, 0 cancelled) after the dialog closed.
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CReMap_Dlg : public CDialog {
public:
    static constexpr UINT IDD = 711;
    static constexpr UINT kQuestion = 2861;
    static constexpr UINT kEmptied = 2862;
    static constexpr UINT kDefault = 2863;
    enum : int { kCancelled = 0, kEmptiedResult = 1, kDefaultResult = 2 };

    explicit CReMap_Dlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CStatic m_staticQuestion;
    CButton m_btnEmptied;
    CButton m_btnDefault;
    CButton m_btnCancel;
    int m_nResult = kCancelled;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnCancel() override;

protected:
    void OnEmptied();
    void OnDefault();
    DECLARE_MESSAGE_MAP()
};
