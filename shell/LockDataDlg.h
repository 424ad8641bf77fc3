#pragma once
// The send and receive log window: made hidden with the main view, never
// shown or written by the program itself.
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

class CLockDataDlg : public CDialog {
public:
    static constexpr UINT IDD = 109;
    explicit CLockDataDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    using CDialog::Create;  // the general form stays callable
    BOOL Create() { return CDialog::Create(IDD, m_pParentWnd); }

    CEdit m_editWrite;  // 1221
    CEdit m_editRead;   // 1024

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    void OnClear();
    DECLARE_MESSAGE_MAP()
};

// The two small edits' windows (nothing else reads them).
extern HWND g_hLockEdit1884;
extern HWND g_hLockEdit1885;
