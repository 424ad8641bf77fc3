#include "lineb/ui/VersionDlg.h"

#include "frame/FirmwareDlgBase.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "link/CommLinkState.h"
#include "model/Conversions.h"
#include "model/UiLanguage.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

BEGIN_MESSAGE_MAP(CVersionDlg, ::CVersionDlg)
    ON_BN_CLICKED(CVersionDlg::kLanguageButton, &CVersionDlg::OnLanguageToggle)
    ON_BN_CLICKED(CVersionDlg::kQuitButton, &CVersionDlg::OnQuitButton)
END_MESSAGE_MAP()

CVersionDlg::CVersionDlg(CWnd* pParent) : ::CVersionDlg(nullptr, pParent)
{
    m_nPictureId = kPicture;
}

void CVersionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdentityField, m_editIdentity);
    DDX_Control(pDX, kLanguageButton, m_btnLanguage);
    DDX_Control(pDX, 2065, m_picture);
    DDX_Control(pDX, kWebLink, m_linkWeb);
    DDX_Control(pDX, 1894, m_staticLine2);
    DDX_Control(pDX, kQuitButton, m_btnQuit);
    DDX_Control(pDX, 1875, m_staticSoftware);
    DDX_Control(pDX, 1877, m_staticDevice);
    DDX_Control(pDX, 1876, m_staticSpare);
    DDX_Control(pDX, kFirmwareButton, m_btnFirmware);
}

BOOL CVersionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowPicture();
    ::g_upgradeInProgress = 0;
    // Read once: a reply arriving while the dialog is open shows next time.
    // A text stops at its first NUL and loses its blanks at both ends.
    m_strDeviceCn = m_strDeviceEn =
        CharsToText(g_systemRecords.version, static_cast<int>(sizeof g_systemRecords.version));
    m_editIdentity.SetWindowText(
        (CString("S/N:") + CharsToText(g_systemRecords.serialText, static_cast<int>(sizeof g_systemRecords.serialText)))
            .GetString());
    // A build may set the version label here, its special character with it.
    if (const char* version = LineBBuild().helpVersionText) {
        m_staticLine2.SetWindowText(version);
        m_staticLine2.SetSpecialChar(LineBBuild().form.specialCharMode, LineBBuild().form.specialCharIndex);
    }
    m_linkWeb.LoadHandCursor();
    ShowTexts("帮助");
    return TRUE;
}

BOOL CVersionDlg::PreTranslateMessage(MSG* pMsg)
{
    BOOL result = FALSE;
    if (PreTranslateDialogKeys(*this, pMsg, result))
        return result;
    return ::CVersionDlg::PreTranslateMessage(pMsg);
}

void CVersionDlg::OnLanguageToggle()
{
    SetChineseUi(!IsChineseUi());
    // Chinese reached by the switch is titled "关于", not "帮助". The main
    // form is re-labelled with it.
    ShowTexts("关于");
    if (CDSP827View* view = g_pMainView.load()) {
        view->ApplyLanguage();
        view->Delays().RefreshDelayTexts();
    }
}

}  // namespace lineb
