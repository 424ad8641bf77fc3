// The main view's side of reaching the processor: the connect button and
// its popup of ways, the connect commands, the link's look, and what the
// form shows when a link opens or closes. Connecting and closing, the
// connections of a firmware upgrade and what a loss or a device too old
// does are the link's (CEditorLink); the view's handlers pass the worker's
// notices on, and the outcome of a network connect, which a thread of the
// link's makes. All on the user-interface thread; the link's threads only
// post.
// Messages are shown once the worker has stopped, so no worker step runs
// under an open prompt box.
#include <vector>

#include "controls/BitButton.h"
#include "controls/ConnectKeyLook.h"
#include "controls/Show_Link.h"
#include "link/CommLinkState.h"
#include "link/LinkMessages.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelNotices.h"
#include "model/SharedTexts.h"
#include "pages/OutputDlg.h"
#include "platform/ui/Menu.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"

// Routes the main view's clicks, menu commands and posted messages to its handlers, and implements
// the ones that reach the processor. The connect key either closes the link, connects straight
// away or opens a popup whose choice comes back as a command; each of these ends in a call on
// m_link, and results reported by message are handed back to m_link. g_deviceChoicePaths ties the
// popup to its commands: it is filled before the popup opens and read when a USB entry is chosen.
// ShowLinkState records the state shown and repaints the key, its copy on the output page and the
// indicator.
BEGIN_MESSAGE_MAP(CQE305View, CFormView)
    ON_BN_CLICKED(1413, &CQE305View::OnConnectButton)
    ON_COMMAND(CQE305View::kCmdConnectUsb, &CQE305View::OnConnectUsbCommand)
    ON_COMMAND(CQE305View::kCmdConnectNetwork, &CQE305View::OnConnectNetworkCommand)
    ON_COMMAND_RANGE(CQE305View::kCmdChooseUsbFirst, CQE305View::kCmdChooseUsbLast, &CQE305View::OnChooseUsbDevice)
    ON_MESSAGE(WM_DEVICE_REACHABLE, &CQE305View::OnDeviceReachable)
    ON_MESSAGE(WM_NET_CONNECT_DONE, &CQE305View::OnNetConnectDone)
    ON_MESSAGE(WM_STOP_PING, &CQE305View::OnStopPing)
    ON_MESSAGE(WM_LINK_LOST, &CQE305View::OnLinkLost)
    ON_MESSAGE(WM_FIRMWARE_OUTDATED, &CQE305View::OnFirmwareOutdated)
    ON_MESSAGE(WM_UPGRADE_CONNECT_FAILED, &CQE305View::OnUpgradeConnectFailed)
    // The form (QE305ViewForm.cpp, QE305ViewLanguage.cpp).
    ON_BN_CLICKED(2561, &CQE305View::OnPageOutput)
    ON_BN_CLICKED(2562, &CQE305View::OnPageInput)
    ON_BN_CLICKED(2563, &CQE305View::OnPageLevel)
    ON_MESSAGE(CQE305View::kShowLevelPage, &CQE305View::OnShowLevelPage)
    ON_BN_CLICKED(2772, &CQE305View::OnMinimize)
    ON_BN_CLICKED(2773, &CQE305View::OnExitButton)
    ON_BN_CLICKED(2856, &CQE305View::OnLanguageButton)
    ON_BN_CLICKED(2857, &CQE305View::OnSpareButton)
    ON_BN_CLICKED(8803, &CQE305View::OnSystemButton)
    ON_COMMAND(CQE305View::kCmdAdvanced, &CQE305View::OnAdvancedCommand)
    ON_MESSAGE(WM_WIFI_DEFAULT_DONE, &CQE305View::OnWifiDefaultDone)
    ON_BN_CLICKED(8802, &CQE305View::OnHelpButton)
    ON_COMMAND(727, &CQE305View::OnFirmwareUpdateCommand)
    ON_NOTIFY(TCN_SELCHANGE, 1368, &CQE305View::OnTabSelChange)
    ON_MESSAGE(CQE305View::kPostInit, &CQE305View::OnPostInit)
    // Replies and commands (QE305ViewReplies.cpp).
    ON_MESSAGE(WM_DEVICE_VERSION, &CQE305View::OnDeviceVersion)
    ON_MESSAGE(WM_PRESET_READ_DONE, &CQE305View::OnPresetReadDone)
    ON_MESSAGE(WM_ALL_PRESETS_READ_DONE, &CQE305View::OnAllPresetsReadDone)
    ON_MESSAGE(WM_OUTPUT_MAP_RECEIVED, &CQE305View::OnOutputMapReceived)
    ON_MESSAGE(WM_STATUS_REPORT, &CQE305View::OnStatusReport)
    ON_MESSAGE(WM_TRANSFER_END, &CQE305View::OnTransferEnd)
    ON_MESSAGE(WM_FIRMWARE_UPDATE_DONE, &CQE305View::OnFirmwareUpdateDone)
    ON_MESSAGE(WM_NAME_TOO_LONG, &CQE305View::OnNameTooLong)
    ON_MESSAGE(WM_SERIAL_PORT_ERROR, &CQE305View::OnSerialPortError)
    ON_BN_CLICKED(CQE305View::kModeMenuButton, &CQE305View::OnModeMenuButton)
    ON_COMMAND_RANGE(CQE305View::kCmdLoadMachinePreset, CQE305View::kCmdDeleteMachinePreset,
                     &CQE305View::OnMachinePresetCommand)
    ON_CONTROL_RANGE(BN_CLICKED, CQE305View::kFirstSlotButton, CQE305View::kLastSlotButton, &CQE305View::OnSlotButton)
    ON_BN_CLICKED(2826, &CQE305View::OnSourceButton1)
    ON_BN_CLICKED(2827, &CQE305View::OnSourceButton2)
    ON_BN_CLICKED(2818, &CQE305View::OnSourceButton3)
    // Preset files (QE305ViewFiles.cpp).
    ON_COMMAND(723, &CQE305View::OnLoadPresetCommand)
    ON_COMMAND(724, &CQE305View::OnLoadAllPresetsCommand)
    ON_COMMAND(725, &CQE305View::OnSavePresetCommand)
    ON_COMMAND(726, &CQE305View::OnSaveAllPresetsCommand)
    ON_MESSAGE(WM_PRESET_NAME_RESET, &CQE305View::OnPresetNameReset)
END_MESSAGE_MAP()

void CQE305View::BindLinkControls(CXPButton* connectButton, CShow_Link* indicator)
{
    // Both pointers are borrowed and may be null; ShowLinkState checks them, and their windows,
    // before each use.
    m_pConnectButton = connectButton;
    m_pLinkIndicator = indicator;
    // Replays the recorded state, so controls bound after a state change still get the right look.
    ShowLinkState(m_bShowsConnected);
}

// ---- link state ----

void CQE305View::OnLinkOpening()
{
    // Changes flagged before the link opens are dropped, so the change scan does not send them as
    // single changes. The model is null until a document is bound.
    if (m_pModel)
        m_pModel->ClearDirtyFlags(0);
    QueueDeviceInfoRequests(FALSE);
}

// Mode 3 empties just the preset name and leaves the connected look alone; other modes clear all
// link fields, hide the transfer window and show the link as down. Window handles are tested
// because a close can come while a control does not exist.
void CQE305View::OnLinkClosed(int mode)
{
    if (m_progress.m_hWnd)
        m_progress.SetPos(0);
    if (mode == 3) {
        // The serial link shows only the preset name.
        if (m_editName.m_hWnd)
            m_editName.SetWindowText("");
        if (m_btnPresetName.m_hWnd) {
            m_btnPresetName.SetWindowText("");
            m_btnPresetName.Invalidate();
        }
    } else {
        ClearLinkFields();
    }
    // Only mode 1 drops the pending marks of system items 5 and 2; after another mode they keep
    // their values here.
    if (mode == 1) {
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
    }
    // Done for every mode, so edits flagged under the closed link are not left for the change
    // scan.
    if (m_pModel)
        m_pModel->ClearDirtyFlags(0);
    // Returning here keeps m_bShowsConnected and the connect key as they were for mode 3.
    if (mode == 3)
        return;
    if (m_pTransferDlg && m_pTransferDlg->m_hWnd)
        m_pTransferDlg->ShowWindow(SW_HIDE);
    ShowLinkState(FALSE);
}

void CQE305View::ShowLinkState(BOOL connected)
{
    // Recorded before any control is checked, so the state is kept even while nothing is bound.
    // The images and text also depend on the interface language, so a language switch has to show
    // the same state again.
    m_bShowsConnected = connected;
    const SConnectKeyLook look = ConnectKeyLook(connected, IsChineseUi());
    if (m_pConnectButton && m_pConnectButton->m_hWnd) {
        // The same three images fill both halves of the argument list, so the key looks alike in
        // either set.
        m_pConnectButton->SetBitmaps(look.normal, look.hover, look.pressed, look.normal, look.hover, look.pressed);
        m_pConnectButton->Invalidate(FALSE);
    }
    // The output page's copy of the connect key looks the same.
    if (CopiesLinkStateToOutputPage() && m_pOutputPage && m_pOutputPage->m_hWnd)
        m_pOutputPage->SetLinkButtonImages(look.normal, look.hover, look.pressed, look.normal, look.hover,
                                           look.pressed);
    if (m_pLinkIndicator && m_pLinkIndicator->m_hWnd) {
        m_pLinkIndicator->SetText(connected ? PickText(g_msgConnectedCn, g_msgConnectedEn)
                                            : PickText(g_msgNotConnectedCn, g_msgNotConnectedEn));
        if (connected)
            m_pLinkIndicator->StopBlink();
        else
            m_pLinkIndicator->StartBlink();
    }
}

// ---- connecting ----

void CQE305View::ConnectDevice()
{
    // The callback holds this view's pointer, so it must not be called after the view is gone.
    m_link.ConnectByMode(m_hWnd, [&] { QueueDeviceInfoRequests(FALSE); });
}

void CQE305View::OnConnectUsbCommand()
{
    m_link.ConnectUsb();
}

void CQE305View::OnConnectNetworkCommand()
{
    m_link.ConnectNetwork(m_hWnd);
}

void CQE305View::OnChooseUsbDevice(UINT id)
{
    // Menu ids count from kCmdChooseUsbFirst: 6602 gives index 2, the entry labelled USB3. An
    // index beyond the stored list passes null instead of reading past its end.
    const std::size_t index = id - kCmdChooseUsbFirst;
    m_link.ConnectUsbChoice(index < g_deviceChoicePaths.size() ? g_deviceChoicePaths[index].GetString() : nullptr);
}

LRESULT CQE305View::OnDeviceReachable(WPARAM, LPARAM)
{
    // Once the link is up, the checks stop (WM_STOP_PING).
    m_link.ConnectNetwork(m_hWnd, TRUE);
    return 0;
}

LRESULT CQE305View::OnNetConnectDone(WPARAM attempt, LPARAM opened)
{
    m_link.FinishNetworkConnect(attempt, opened);
    return 0;
}

LRESULT CQE305View::OnStopPing(WPARAM, LPARAM)
{
    m_link.m_netSocket.StopPing(TRUE);
    return 0;
}

// With no link to close, the ways found decide: one USB device or the network alone connects at
// once, several ways open a popup, and none shows a prompt. One USB device plus the network uses
// menu 114; two or more devices use a numbered popup.
void CQE305View::OnConnectButton()
{
    // A link running or connecting: the key closes it.
    if (m_link.CloseOnConnectKey())
        return;
    // Screen coordinates, as TrackPopupMenu expects; without a bound key the view's own rectangle
    // places the popup.
    CRect button;
    if (m_pConnectButton && m_pConnectButton->m_hWnd)
        m_pConnectButton->GetWindowRect(&button);
    else
        GetWindowRect(&button);
    // Kept outside this method because the chosen command is handled after the popup has closed,
    // and OnChooseUsbDevice then looks the path up by index.
    g_deviceChoicePaths = m_link.FreeUsbPaths();
    const std::size_t free = g_deviceChoicePaths.size();
    const BOOL reachable = m_link.IsNetworkReachable();
    const UINT flags = TPM_LEFTALIGN | TPM_RIGHTBUTTON;
    const auto trackNumbered = [&](BOOL withNetwork) {
        CMenu popup;
        popup.CreatePopupMenu();
        for (std::size_t i = 0; i < free; ++i) {
            CString text;
            // Labels count from 1 and ids from 0: the first device is USB1 with id 6600.
            text.Format("USB%d", static_cast<int>(i + 1));
            popup.AppendMenu(MF_STRING, kCmdChooseUsbFirst + i, text);
        }
        if (withNetwork)
            popup.AppendMenu(MF_STRING, kCmdConnectNetwork, GetDeviceIpAddress());
        // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND to this view, so the message
        // map handles it and the popup can be destroyed straight away.
        popup.TrackPopupMenu(flags, button.left, button.bottom + 2, this);
        popup.DestroyMenu();
    };
    if (free > 0 && reachable) {
        if (free == 1) {
            CMenu menu;
            if (menu.LoadMenu(kConnectMenu)) {
                if (CMenu* popup = menu.GetSubMenu(0)) {
                    // Only the text changes; passing the same id again keeps the entry bound to
                    // OnConnectNetworkCommand.
                    popup->ModifyMenu(kCmdConnectNetwork, MF_BYCOMMAND | MF_STRING, kCmdConnectNetwork, g_wifiMenuText);
                    popup->TrackPopupMenu(flags, button.left, button.bottom + 2, this);
                }
            }
        } else {
            trackNumbered(TRUE);
        }
    } else if (free == 1) {
        // Takes the same call as a pick from the numbered popup.
        m_link.ConnectUsbChoice(g_deviceChoicePaths[0].GetString());
    } else if (free > 1) {
        trackNumbered(FALSE);
    } else if (reachable) {
        m_link.ConnectNetwork(m_hWnd);
    } else {
        m_link.ShowPrompt(g_msgNothingToConnectCn, g_msgNothingToConnectEn, kPromptConnect);
    }
}

// ---- closing ----

// ---- what the link reports ----

LRESULT CQE305View::OnLinkLost(WPARAM, LPARAM)
{
    m_link.OnLinkLost();
    return 0;
}

LRESULT CQE305View::OnFirmwareOutdated(WPARAM, LPARAM)
{
    m_link.OnFirmwareOutdated();
    return 0;
}

// ---- the connections of an upgrade ----

BOOL CQE305View::ConnectForUpgrade(BOOL moreAttempts)
{
    // Runs both steps on the calling thread; the transport step is an argument, so it completes
    // before the finishing step starts.
    return m_link.FinishUpgradeConnect(m_link.OpenUpgradeTransport(), moreAttempts, m_hWnd);
}

// For callers that ran OpenUpgradeTransport on the retry thread and bring its outcome here in
// opened.
BOOL CQE305View::FinishUpgradeConnect(BOOL opened, BOOL moreAttempts)
{
    return m_link.FinishUpgradeConnect(opened, moreAttempts, m_hWnd);
}

LRESULT CQE305View::OnUpgradeConnectFailed(WPARAM, LPARAM)
{
    m_link.OnUpgradeConnectFailed();
    return 0;
}
