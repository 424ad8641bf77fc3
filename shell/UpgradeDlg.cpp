/*
 * Takes a firmware update from choosing the file to connecting the device, over USB or the
 * network. Update looks for devices, then starts at once, offers a popup or reports that there is
 * nothing to connect to; every start goes through StartUpgrade. A connection not made there is
 * left to the retry thread, whose posted outcomes OnConnectResult finishes on the user-interface
 * thread. g_upgradeInProgress and g_upgradeStarted keep out a second start. Quitting, window
 * destruction and the destructor share EndRetries, which detaches the controls and joins the
 * thread.
 */
#include "shell/UpgradeDlg.h"

#include <mutex>
#include <vector>

#include "editor/EditorProfile.h"
#include "frame/AppMessageBox.h"
#include "link/ComPortList.h"
#include "link/CommLinkState.h"
#include "link/FirmwareUpload.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "pages/PromptBox.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DataExchange.h"
#include "shell/QE305View.h"

namespace {

// The quit question's prompt code.
constexpr int kPromptQuitQuestion = -4;

// Only the pointer is kept, so a source set here must outlive every dialog that fills its port
// list.
ISerialPortSource* g_portSource = nullptr;

// The port list as FillComPortList takes it.
class CComboPortList : public ISortedStringList {
public:
    explicit CComboPortList(CComboBox& box) : m_box(box) {}
    void ResetContent() override { m_box.ResetContent(); }
    int AddString(const CString& text) override { return m_box.AddString(text.GetString()); }
    int GetCount() const override { return m_box.GetCount(); }
    CString GetText(int index) const override
    {
        CString text;
        m_box.GetLBText(index, text);
        return text;
    }
    void SetCurSel(int index) override { m_box.SetCurSel(index); }

private:
    CComboBox& m_box;
};

}  // namespace

BEGIN_MESSAGE_MAP(CUpgradeDlg, CFirmwareDlgBase)
    ON_BN_CLICKED(CUpgradeDlg::kUpdateButton, &CUpgradeDlg::OnUpdate)
    ON_BN_CLICKED(CUpgradeDlg::kBrowseButton, &CUpgradeDlg::OnBrowse)
    ON_BN_CLICKED(CUpgradeDlg::kQuitButton, &CUpgradeDlg::OnQuit)
    ON_COMMAND(CUpgradeDlg::kCmdUsb, &CUpgradeDlg::OnChooseUsb)
    ON_COMMAND_RANGE(CUpgradeDlg::kCmdUsbFirst, CUpgradeDlg::kCmdUsbLast, &CUpgradeDlg::OnChooseUsbN)
    ON_COMMAND(CUpgradeDlg::kCmdNetwork, &CUpgradeDlg::OnChooseNetwork)
    ON_MESSAGE(CUpData_Thread::WM_CONNECT_RESULT, &CUpgradeDlg::OnConnectResult)
END_MESSAGE_MAP()

CUpgradeDlg::CUpgradeDlg(CQE305View* view, CWnd* pParent) : CFirmwareDlgBase(IDD, pParent), m_pView(view) {}

// Repeating EndRetries is expected: after the first call the thread pointer is null, so a later
// one returns before the join and the link's cleanup.
CUpgradeDlg::~CUpgradeDlg()
{
    EndRetries();
}

void CUpgradeDlg::SetPortSource(ISerialPortSource* source)
{
    g_portSource = source;
}

void CUpgradeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPathEdit, m_editPath);
    DDX_Control(pDX, kBrowseButton, m_btnBrowse);
    DDX_Control(pDX, kStatusLine, m_staticStatus);
    DDX_Control(pDX, kProgressBar, m_progress);
    DDX_Control(pDX, kUpdateButton, m_btnUpdate);
    DDX_Control(pDX, kQuitButton, m_btnQuit);
    DDX_Control(pDX, kFileGroup, m_groupFile);
    DDX_Control(pDX, 1878, m_staticHexFile);
    DDX_Control(pDX, 1887, m_staticTool);
    DDX_Control(pDX, 1890, m_groupInterface);
    DDX_Control(pDX, 1798, m_radioUsb);
    DDX_Control(pDX, 1880, m_radioWifi);
    DDX_Control(pDX, 1888, m_radioCom);
    DDX_Control(pDX, kPortList, m_comboPorts);
}

BOOL CUpgradeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillComPortList();
    const bool chinese = IsChineseUi();
    SetWindowText(chinese ? "设备固件更新" : "Device Firmware Update");
    m_groupInterface.SetText(chinese ? "通信接口" : "Communication interface", FALSE);
    m_staticTool.SetWindowText(chinese ? "通信接口" : "Communication interface");
    m_groupFile.SetText(chinese ? "Hex文件" : "Update File", FALSE);
    m_staticHexFile.SetWindowText(chinese ? "Hex文件" : "Hex File");
    if (chinese) {
        m_btnBrowse.SetWindowText("浏览文件");
        m_btnUpdate.SetWindowText("更新");
    }
    m_btnQuit.SetWindowText(chinese ? "退出" : "Quit");

    m_pUpdateThread = std::make_unique<CUpData_Thread>(m_pView, m_hWnd);
    // The unique_ptr owns the thread object. This must be set before CreateThread, or the object
    // would delete itself when the thread ends, while EndRetries still reads it.
    m_pUpdateThread->m_bAutoDelete = FALSE;
    // Without a thread the pointer stays null, and StartUpgrade has the link make the network's
    // first attempt itself.
    if (!m_pUpdateThread->CreateThread())
        m_pUpdateThread.reset();
    g_upgradeStarted = 0;
    m_editPath.SetWindowText(g_firmwareFilePath);
    // From here the link may write to the bar and status line, until DetachFromLink in EndRetries.
    AttachToLink(m_progress, m_staticStatus);
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    m_menuChoose.LoadMenu(kChooseMenu);
    return TRUE;
}

void CUpgradeDlg::FillComPortList()
{
    CComboPortList list(m_comboPorts);
    ::FillComPortList(list, m_strComPort, g_portSource);
}

void CUpgradeDlg::OnClose()
{
    // The close box is Quit.
    PostMessage(WM_COMMAND, MAKEWPARAM(kQuitButton, BN_CLICKED), 0);
}

// WM_DESTROY reaches the dialog before its child windows are destroyed, so the link is detached
// while the bar and status line still exist.
void CUpgradeDlg::OnDestroy()
{
    EndRetries();
    CFirmwareDlgBase::OnDestroy();
}

void CUpgradeDlg::EndRetries()
{
    // The link must not write into controls that are going.
    DetachFromLink();
    // Outcomes already in the message queue are ignored by OnConnectResult from now on.
    m_bClosing = TRUE;
    if (!m_pUpdateThread)
        return;
    m_pUpdateThread->StopTimer();
    // The thread takes WM_QUIT only after a running attempt returns, so the wait below can last as
    // long as one transport step. OnTimer must keep posting its outcome: a sent message would wait
    // for this thread, which is itself waiting.
    m_pUpdateThread->PostThreadMessage(WM_QUIT, 0, 0);
    ::WaitForSingleObject(m_pUpdateThread->m_hThread, INFINITE);
    // Read only after the join, since an attempt still running could set it up to that moment, and
    // before reset() destroys the object.
    const BOOL openLeft = m_pUpdateThread->m_bOpenPending.load() != 0;
    m_pUpdateThread.reset();
    // An attempt that opened the device or the connection after the dialog
    // stopped listening, or retries given up: no link, no mode.
    if (m_pView && (openLeft || g_upgradeStarted))
        m_pView->m_link.AbandonUpgradeConnect();
    g_upgradeStarted = 0;
}

// ---- the update file ----

void CUpgradeDlg::OnBrowse()
{
    m_pView->ChooseFirmwareFile();
    m_editPath.SetWindowText(g_firmwareFilePath);
}

// ---- starting ----

void CUpgradeDlg::OnUpdate()
{
    g_waitSystemAck = 0;
    if (g_upgradeInProgress || g_upgradeStarted)
        return;
    if (EditorProfile().upgradeStopsLinkFirst)
        m_pView->m_link.StopLink();
    m_pView->m_link.m_worker.EnumerateHidDevices();
    {
        // The device list is copied under its lock, and the popup's numbers refer to the copy. A
        // later enumeration thus cannot shift the entries while the menu is open.
        std::lock_guard lock(g_usbDeviceLock);
        g_deviceChoicePaths = g_usbDevicePaths;
    }
    const std::size_t count = g_deviceChoicePaths.size();
    const BOOL reachable = m_pView->m_link.m_netSocket.m_bReachable.load() != 0;
    const auto numbered = [&](BOOL withNetwork) {
        CMenu popup;
        popup.CreatePopupMenu();
        // Ids 6600 to 6700 leave room for 101 devices, USB1 to USB101; further ones are not
        // listed.
        for (std::size_t i = 0; i < count && kCmdUsbFirst + i <= kCmdUsbLast; ++i) {
            CString text;
            text.Format("USB%d", static_cast<int>(i + 1));
            popup.AppendMenu(MF_STRING, kCmdUsbFirst + i, text);
        }
        if (withNetwork)
            popup.AppendMenu(MF_STRING, kCmdNetwork, GetDeviceIpAddress());
        TrackChoice(popup);
        popup.DestroyMenu();
    };
    // One USB device and the network use the menu resource, several devices a numbered popup. A
    // single way to connect starts without asking: for example, count 1 and an unreachable network
    // go straight to StartUsbUpgrade.
    if (count > 0 && reachable) {
        if (count == 1) {
            if (CMenu* popup = m_menuChoose.GetSubMenu(0)) {
                // Only the item's text changes, to the device's address; its id stays, so the
                // choice still reaches OnChooseNetwork.
                popup->ModifyMenu(kCmdNetwork, MF_BYCOMMAND | MF_STRING, kCmdNetwork, GetDeviceIpAddress());
                TrackChoice(*popup);
            }
        } else {
            numbered(TRUE);
        }
    } else if (count == 0) {
        if (reachable)
            StartNetUpgrade();
        else
            m_pView->ShowPromptBox(PickText(g_msgNothingToConnectCn, g_msgNothingToConnectEn),
                                   CQE305View::kPromptConnect, PickText(g_titlePromptCn, g_titlePromptEn));
    } else if (count == 1) {
        StartUsbUpgrade(g_deviceChoicePaths[0]);
    } else {
        numbered(FALSE);
    }
}

void CUpgradeDlg::TrackChoice(CMenu& popup)
{
    // At the left edge of Update, two pixels below it.
    CRect button;
    m_btnUpdate.GetWindowRect(&button);
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left, button.bottom + 2, this);
}

void CUpgradeDlg::OnChooseUsb()
{
    if (!g_deviceChoicePaths.empty())
        StartUsbUpgrade(g_deviceChoicePaths[0]);
}

void CUpgradeDlg::OnChooseUsbN(UINT id)
{
    // Id 6602 gives index 2, the entry shown as USB3. The bound check covers a list that has
    // become shorter since the popup was built.
    const std::size_t index = id - kCmdUsbFirst;
    if (index < g_deviceChoicePaths.size())
        StartUsbUpgrade(g_deviceChoicePaths[index]);
}

void CUpgradeDlg::OnChooseNetwork()
{
    StartNetUpgrade();
}

void CUpgradeDlg::StartUsbUpgrade(const CString& path)
{
    StartUpgrade(1, path);
}

void CUpgradeDlg::StartNetUpgrade()
{
    StartUpgrade(2, CString());
}

void CUpgradeDlg::StartUpgrade(int mode, const CString& path)
{
    // A choice from a popup that stayed open past another start.
    if (g_upgradeInProgress || g_upgradeStarted)
        return;
    g_upgradeStarted = 0;
    // The field's text wins over the browsed path, so a path typed by hand is the one loaded.
    m_editPath.GetWindowText(g_firmwareFilePath);
    if (!m_pView->LoadFirmwareFile())
        return;
    // The network's ping and connect take seconds: the retry thread makes
    // the first attempt, at once.
    const BOOL firstOnThread = mode == 2 && m_pUpdateThread;
    m_nConnectResult = m_pView->m_link.StartUpgradeConnect(mode, path.GetString(), !firstOnThread);
    if (m_nConnectResult) {
        m_progress.SetRange(0, g_upgradeTotal);
        m_progress.SetPos(0);
        return;
    }
    if (m_pUpdateThread) {
        // An outcome that OnConnectResult ignored leaves m_bAwaitingOwner set, and OnTimer would
        // then skip every tick of the new round.
        m_pUpdateThread->OutcomeTaken();
        if (firstOnThread)
            m_pUpdateThread->StartWithAttemptNow();
        else
            m_pUpdateThread->StartTimer(CUpData_Thread::kRetryMs);
    }
    // Setting this after starting the thread is early enough: outcomes are posted to this same
    // thread, which handles them once it is back in its message loop.
    g_upgradeStarted = 1;
}

// moreAttempts is 2 for the attempt made at once, 1 while retries remain and 0 for the last. With
// a tick every 500 ms the 21st retry, the last, comes after 10.5 s at the earliest.
LRESULT CUpgradeDlg::OnConnectResult(WPARAM moreAttempts, LPARAM opened)
{
    if (m_bClosing || !m_pUpdateThread || !g_upgradeStarted)
        return 0;
    // Until this call the thread skips its ticks. It also clears m_bOpenPending, so from here the
    // opened link is FinishUpgradeConnect's to deal with and no longer left over for EndRetries.
    m_pUpdateThread->OutcomeTaken();
    // The attempt made at once failed as the first attempt always did,
    // unseen: the retries follow.
    if (moreAttempts == CUpData_Thread::kFirstAttempt && !opened)
        return 0;
    const BOOL connected = m_pView->FinishUpgradeConnect(opened != 0, moreAttempts != 0);
    // g_upgradeStarted stays 1 here, so Update remains ignored and the next outcome is still
    // accepted.
    if (!connected && moreAttempts)
        return 0;
    if (connected) {
        m_progress.SetRange(0, g_upgradeTotal);
        m_progress.SetPos(0);
        m_pUpdateThread->StopTimer();
    } else {
        m_staticStatus.SetWindowText(PickText(g_msgUpgradeFailedCn, g_msgUpgradeFailedEn).GetString());
    }
    g_upgradeStarted = 0;
    return 0;
}

// ---- quitting ----

void CUpgradeDlg::OnQuit()
{
    if (m_bClosing)
        return;
    // Only a running upload needs the question; pending retries are dropped without asking.
    if (g_upgradeInProgress) {
        const int answer = ShowPromptBox(
            this,
            PickText("更新未完成，强行退出会损坏设备，是否退出?",
                     "Update is not completed, will be forced to exit the damaged equipment, whether to exit?"),
            PickText(g_titleWarningCn, g_titleWarningEn), MB_YESNO, 0, kPromptQuitQuestion);
        if (answer != IDYES)
            return;
        // An upload that ended while the question was open has nothing
        // left to stop and did not fail.
        if (g_upgradeInProgress)
            m_pView->m_link.AbortUpgrade();
    }
    // Joined before the dialog ends, so no attempt is still running when the window goes.
    EndRetries();
    EndDialog(IDCANCEL);
}
