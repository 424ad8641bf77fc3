#pragma once
// W740's About box over its own template 269: the software's and the
// device's versions and a Quit key that closes it; no language key, and
// the help key stays hidden and does nothing.
#include "frame/VersionDlg.h"

namespace w740 {

class CVersionDlg : public ::CVersionDlg {
public:
    static constexpr const char* kSoftwareVersion = "PPK2-WV2.04(F)";

    explicit CVersionDlg(CWnd* pParent = nullptr) : ::CVersionDlg(nullptr, pParent) {}

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnHelpKey() {}

protected:
    DECLARE_MESSAGE_MAP()
};

}  // namespace w740
