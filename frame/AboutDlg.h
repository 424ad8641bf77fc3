#pragma once
// The About box: the program's icon, name and version.
#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr UINT IDD = 100;
    explicit CAboutDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    BOOL OnInitDialog() override;
};
