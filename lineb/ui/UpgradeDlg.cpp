/*
 * Lets the user choose a firmware file and runs its upload through the view's link. OnInitDialog
 * hands the bar and status line to the link; OnUpdate reads the file, sets the bars and starts the
 * upgrade. If the link is still trying to connect, a timer repeats the attempt. The path lives in
 * g_firmwareFilePath, which the field is filled from.
 */
#include "lineb/ui/UpgradeDlg.h"

#include "lineb/ui/DSP827View.h"
#include "model/UiLanguage.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

BEGIN_MESSAGE_MAP(CUpgradeDlg, CFirmwareDlgBase)
    ON_BN_CLICKED(CUpgradeDlg::kUpdateButton, &CUpgradeDlg::OnUpdate)
    ON_BN_CLICKED(CUpgradeDlg::kBrowseButton, &CUpgradeDlg::OnBrowse)
    ON_BN_CLICKED(CUpgradeDlg::kQuitButton, &CUpgradeDlg::OnQuit)
END_MESSAGE_MAP()

CUpgradeDlg::CUpgradeDlg(CDSP827View* view, CWnd* pParent) : CFirmwareDlgBase(IDD, pParent), m_pView(view) {}

void CUpgradeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kFileGroup, m_groupFile);
    DDX_Control(pDX, kPathEdit, m_editPath);
    DDX_Control(pDX, kBrowseButton, m_btnBrowse);
    DDX_Control(pDX, kStatusLine, m_staticStatus);
    DDX_Control(pDX, kProgressBar, m_progress);
    DDX_Control(pDX, kUpdateButton, m_btnUpdate);
    DDX_Control(pDX, kQuitButton, m_btnQuit);
}

BOOL CUpgradeDlg::OnInitDialog()
{
    // The base call comes first: it binds the controls that the lines below write to.
    CFirmwareDlgBase::OnInitDialog();
    if (IsChineseUi()) {
        m_groupFile.SetText("文件", FALSE);
        m_btnBrowse.SetWindowText("浏览");
        m_btnUpdate.SetWindowText("更新");
        m_btnQuit.SetWindowText("退出");
        SetWindowText("设备固件更新");
    } else {
        // Browse and Update keep the template's texts.
        m_groupFile.SetText("Update File", FALSE);
        m_btnQuit.SetWindowText("Quit");
        SetWindowText("Device Firmware Update");
    }
    m_editPath.SetWindowText(g_firmwareFilePath);
    AttachToLink(m_progress, m_staticStatus, CLineBLink::UpgradeBarSlot(), CLineBLink::UpgradeStatusSlot());
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CUpgradeDlg::OnClose()
{
    OnQuit();
}

void CUpgradeDlg::OnDestroy()
{
    // Must precede the base call, while the window handle is still there for KillTimer. After Quit
    // this is a second call, so EndRetries has to bear repeating.
    EndRetries();
    CFirmwareDlgBase::OnDestroy();
}

void CUpgradeDlg::EndRetries()
{
    if (m_hWnd)
        KillTimer(kRetryTimer);
    if (m_pView)
        m_pView->m_pLink->EndConnectForUpgrade();
}

void CUpgradeDlg::OnBrowse()
{
    BrowseUpgradeFile(m_pView, m_pView->m_folder.m_szFirmwarePattern);
    // After a cancel the global is unchanged, so the field shows the last path taken over.
    m_editPath.SetWindowText(g_firmwareFilePath);
}

void CUpgradeDlg::OnUpdate()
{
    CLineBLink& link = *m_pView->m_pLink;
    // Once per update: not while one runs or its tries to connect go on.
    if (link.IsUpgrading() || link.IsConnectingForUpgrade())
        return;
    // A path typed by hand counts too. If the file cannot be read, ReadUpgradeFile empties the
    // global and the field is cleared below.
    m_editPath.GetWindowText(g_firmwareFilePath);
    if (!ReadUpgradeFile(link)) {
        m_editPath.SetWindowText(g_firmwareFilePath);
        return;
    }
    // The total is known only once the file is loaded, so the ranges are set between reading and
    // starting.
    if (m_pView->Progress().GetSafeHwnd())
        m_pView->Progress().SetRange(0, link.m_firmware.GetTotal());
    // The bar counts the answered steps from here; the first answer comes
    // after the keep-alive, long after the worker starts.
    m_progress.SetRange(0, link.m_firmware.GetTotal());
    m_progress.SetPos(0);
    // A failed start needs the timer only while the link is still trying to connect.
    if (!link.StartUpgrade() && link.IsConnectingForUpgrade())
        SetTimer(kRetryTimer, CLineBLink::kUpgradeRetryMs);
}

void CUpgradeDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRetryTimer) {
        CFirmwareDlgBase::OnTimer(nIDEvent);
        return;
    }
    // The timer ends on success and also when the link has given up its tries.
    if (m_pView->m_pLink->ConnectForUpgrade() || !m_pView->m_pLink->IsConnectingForUpgrade())
        KillTimer(kRetryTimer);
}

void CUpgradeDlg::OnQuit()
{
    // Nothing is asked: a running update is aborted and reported failed.
    EndRetries();
    m_pView->m_pLink->AbortUpgrade();
    EndDialog(IDCANCEL);
}

}  // namespace lineb
