#include "link/LinkGlobals.h"
#include "link/LinkOwner.h"
#include "link/Net_Socket.h"
#include "link/ViewLink.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

namespace {

constexpr int kPromptCode = 2000;

void ResetNetworkDefaults()
{
    SetDeviceIpAddress(g_defaultDeviceIpAddress);
    g_devicePort = kDefaultDevicePort;
}

}  // namespace

void CViewLink::OnWifiDefaultDone(WPARAM, LPARAM accepted)
{
    switch (g_connectionMode.load()) {
    case 1:
        // A refusal ends the transfer window without its full bar and
        // success text; told before the box, whose loop runs its timer.
        if (!accepted) {
            if (ITransferWindow* w = g_pTransferWindow.load())
                w->SetRefused();
        }
        g_bulkTransferActive = 0;
        m_pOwner->ShowPromptBox(accepted ? PickText(g_msgWifiResetOkCn, g_msgWifiResetOkEn)
                                         : PickText(g_msgWifiResetFailCn, g_msgWifiResetFailEn),
                                kPromptCode, g_modelName);
        // The module is back at its address and port; a window showing them
        // shows them again.
        if (accepted && m_pOwner->IsShowingNetworkSettings()) {
            ResetNetworkDefaults();
            m_pOwner->ShowNetworkSettings();
        }
        break;
    case 2:
        // The module forgot the address and port it was given.
        ResetNetworkDefaults();
        m_pOwner->OnConnectButton();  // the link is up: this closes it
        if (m_pNetSocket)
            m_pNetSocket->m_bReachable = 0;
        ResetNetworkDefaults();
        m_pOwner->ShowNetworkSettings();
        m_pOwner->ShowPromptBox(PickText(g_msgWifiConnectFailCn, g_msgWifiConnectFailEn), kPromptCode, g_modelName);
        break;
    default:
        break;
    }
}

void CViewLink::ToggleConnection()
{
    m_pOwner->OnConnectButton();
}
