#include "w740/ui/W740VersionDlg.h"

#include "link/CommLinkState.h"
#include "model/Conversions.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/ui/DataExchange.h"

namespace w740 {

BEGIN_MESSAGE_MAP(CVersionDlg, ::CVersionDlg)
    ON_BN_CLICKED(::CVersionDlg::kQuitButton, &CVersionDlg::OnHelpKey)
END_MESSAGE_MAP()

void CVersionDlg::DoDataExchange(CDataExchange* pDX)
{
    // No language key on this box.
    CDialog::DoDataExchange(pDX);
    BindSharedControls(pDX);
}

BOOL CVersionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowPicture();
    g_upgradeInProgress = 0;
    // Key 8802 keeps its text for a help it never opens; 1874 closes.
    SetWindowText(PickText("关于", "About"));
    m_btnQuit.SetWindowText(PickText("帮助", "Help"));
    m_btnFirmware.SetWindowText(PickText("退出", "Quit"));
    // The device's text: its first 11 characters, trimmed on both sides (a
    // rejected device's blanks leave nothing).
    const CString device = FieldToText(g_deviceVersionText, kDeviceVersionTextSize);
    m_strDeviceCn = CString("设备版本 ") + device;
    m_strDeviceEn = CString("Device version ") + device;
    m_strSoftwareCn = CString("软件版本 ") + kSoftwareVersion;
    m_strSoftwareEn = CString("Software version ") + kSoftwareVersion;
    m_staticDevice.SetText(PickText(m_strDeviceCn, m_strDeviceEn));
    m_staticSoftware.SetText(PickText(m_strSoftwareCn, m_strSoftwareEn));
    return TRUE;
}

}  // namespace w740
