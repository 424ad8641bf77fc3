#pragma once
// Line B's help dialog on its template 269: the software's version label as
// the template gives it, the processor's version and its identity ("S/N:"
// in a field whose text can be copied), the language key and the way to the
// firmware upgrade (OK). Texts, keys and background are the shared help
// dialog's; the identity field and the hidden web link are line B's own.
#include "controls/LinkStatic.h"
#include "frame/VersionDlg.h"
#include "lineb/ui/SN_Edit.h"

namespace lineb {

class CVersionDlg : public ::CVersionDlg {
public:
    static constexpr UINT kLanguageButton = 2278;
    static constexpr UINT kQuitButton = 8804;
    static constexpr UINT kIdentityField = 2298;
    static constexpr UINT kWebLink = 1895;
    static constexpr UINT kPicture = 382;

    explicit CVersionDlg(CWnd* pParent = nullptr);

    CSN_Edit m_editIdentity;  // 2298
    CLinkStatic m_linkWeb;    // 1895, hidden

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Key-downs skip the dialog manager: Enter and Escape end nothing, Tab
    // moves nowhere.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnLanguageToggle();

protected:
    DECLARE_MESSAGE_MAP()
};

}  // namespace lineb
