/*
 * Shows the version texts in either language and reports by its end code what the user wants next.
 * OnInitDialog builds each text in Chinese and English at once, and ShowTexts picks from them,
 * both at opening and after each press of the language key. The language is global state, so a
 * switch made here outlasts the dialog.
 */
#include "frame/VersionDlg.h"

#include "controls/DialogBrush.h"
#include "frame/ShellObjects.h"
#include "link/CommLinkState.h"
#include "model/Conversions.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"

namespace {

// Simplified Chinese (PRC).
constexpr DWORD kLcidChinesePrc = 2052;

}  // namespace

BEGIN_MESSAGE_MAP(CVersionDlg, CDialog)
    ON_BN_CLICKED(CVersionDlg::kLanguageButton, &CVersionDlg::OnLanguageButton)
    ON_BN_CLICKED(CVersionDlg::kQuitButton, &CVersionDlg::OnQuitButton)
    ON_BN_CLICKED(CVersionDlg::kFirmwareButton, &CVersionDlg::OnFirmwareButton)
END_MESSAGE_MAP()

void CVersionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLanguageButton, m_btnLanguage);
    BindSharedControls(pDX);
}

// Kept apart from DoDataExchange, which adds the language key, so that a box without that key can
// bind the rest.
void CVersionDlg::BindSharedControls(CDataExchange* pDX)
{
    DDX_Control(pDX, 2065, m_picture);
    DDX_Control(pDX, 1895, m_staticLine1);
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
    g_upgradeInProgress = 0;
    // The device's text stops at its first NUL; a text of blanks (no
    // device) leaves nothing after the label.
    const CString device = FieldToText(g_deviceVersionText, kDeviceVersionTextSize);
    m_strDeviceCn = CString("设备版本 ") + device;
    m_strDeviceEn = CString("Device version ") + device;
    m_strSoftwareCn = CString("软件版本 ") + kSoftwareVersion;
    m_strSoftwareEn = CString("Software version ") + kSoftwareVersion;
    ShowTexts("帮助");
    return TRUE;
}

void CVersionDlg::ShowPicture()
{
    // The static does not take over the bitmap, so m_bmpPicture is a member and lives as long as
    // the dialog.
    if (m_bmpPicture.LoadBitmap(m_nPictureId) && m_picture.m_hWnd)
        m_picture.SetBitmap(static_cast<HBITMAP>(m_bmpPicture.GetSafeHandle()));
}

void CVersionDlg::ShowTexts(const char* chineseTitle)
{
    if (IsChineseUi()) {
        SetWindowText(chineseTitle);
        m_btnQuit.SetWindowText("退出");
        m_btnFirmware.SetWindowText("设备固件更新");
        m_btnLanguage.SetWindowText("English");
    } else {
        SetWindowText("About");
        m_btnQuit.SetWindowText("Quit");
        m_btnFirmware.SetWindowText("Firmware Update");
        // The key names the language it switches to. Chinese characters are used only on a system
        // whose locale is 2052; with 0x0409 the key reads "Chinese".
        m_btnLanguage.SetWindowText(g_systemLcid == kLcidChinesePrc ? "中文" : "Chinese");
    }
    m_staticDevice.SetText(PickText(m_strDeviceCn, m_strDeviceEn));
    if (!m_strSoftwareCn.IsEmpty() || !m_strSoftwareEn.IsEmpty())
        m_staticSoftware.SetText(PickText(m_strSoftwareCn, m_strSoftwareEn));
}

HBRUSH CVersionDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CVersionDlg::OnLanguageButton()
{
    // The switch comes first because ShowTexts reads the new language, and the target is told
    // last, when language and dialog already agree.
    SetChineseUi(!IsChineseUi());
    // Chinese reached by the switch is titled "关于", not "帮助".
    ShowTexts("关于");
    if (m_pLanguageTarget)
        m_pLanguageTarget->OnUiLanguageSwitched();
}

void CVersionDlg::OnQuitButton()
{
    EndDialog(IDCANCEL);
}

void CVersionDlg::OnFirmwareButton()
{
    // Opens nothing itself: the caller sees IDOK and goes on to the firmware update.
    EndDialog(IDOK);
}
