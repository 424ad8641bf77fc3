// The main form's side of the mixing panel (the link's transfers of a
// link's copies, what the form shows of a copied output, the select keys of
// linked partners) and the handling of the captionless main window: its
// drag by the form's surface and the minimise and close keys.
//
// Every frame of a link goes into the queue in one run of the link's queue,
// so the processor hears the mutes, the copies and the restores as one
// batch.
#include <mutex>

#include "controls/RefreshScope.h"
#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/OutputGroups.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/SendData.h"
#include "platform/ui/UiApi.h"

namespace lineb {

// ---------------------------------------------------------------- the panel's commands

void CDSP827View::OnMixToggle(UINT id)
{
    m_mixing.OnMixToggle(id);
}

void CDSP827View::OnGroupComboCommand(UINT id)
{
    m_mixing.OnGroupComboChanged(static_cast<int>(id) - static_cast<int>(CMixingPanel::kGroupComboBase));
}

void CDSP827View::OnLinkPairButton(UINT id)
{
    m_mixing.OnLinkPairButton(id);
}

void CDSP827View::OnLinkAllButton()
{
    m_mixing.OnLinkAllButton();
}

BOOL CDSP827View::IsLinkGroupEnd(int n) const
{
    return m_mixing.IsLinkGroupEnd(n);
}

// ---------------------------------------------------------------- IMixingPanelHost

CKTV_Data* CDSP827View::GetBoundModel() const
{
    return m_pModel;
}

BOOL CDSP827View::IsLinkOpen() const
{
    return m_bConnected;
}

void CDSP827View::RunQueued(const std::function<void()>& steps)
{
    m_pLink->RunQueued(steps);
}

void CDSP827View::KeepOwnSwitch(int n)
{
    m_outputGroups.KeepSwitch(m_pModel, n);
}

void CDSP827View::ShowCopiedOutput(int n)
{
    if (n == g_selectedOutput) {
        m_crossover.Refresh();
        if (COutputDlg* page = GetOutputPage())
            page->LoadSelectedOutput();
    }
    m_strips.RefreshOutputStrip(n);
}

void CDSP827View::ShowOutputSelected(int n, BOOL on)
{
    m_strips.ShowOutputSelected(n, on);
}

void CDSP827View::QueueCopiedBlock(int b, CSendData* block)
{
    if (!block)
        return;
    m_pLink->RunQueued([&] { QueueOutputBlock(b, block); });
}

void CDSP827View::QueueOutputBlock(int n, CSendData* block)
{
    if (!block)
        return;
    // The link group's last block ends the group's transfer: its answer
    // brings the end notice, and the transfer window shows until then.
    const BOOL groupEnd = IsLinkGroupEnd(n);
    const auto one = [block] {
        CTransferFrames frames;
        frames.Add(block);
        return frames;
    };
    if (!groupEnd) {
        m_pLink->RunTransfer(one, 0);
        return;
    }
    m_pLink->RunTransfer(one, CLinkCore::kTransferEndNotice | CLinkCore::kTransferBulk, [this](int) {
        if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
            m_pTransferDlg->ShowProgress(1);
    });
}

// ---------------------------------------------------------------- the window

void CDSP827View::OnMinimizeButton()
{
    PostMainWindowCommand(SC_MINIMIZE);
}

void CDSP827View::OnCloseButton()
{
    // With no worker ever started the stop does nothing and the close
    // follows at once.
    StopCommThread(FALSE);
    PostMainWindowCommand(SC_CLOSE);
}

}  // namespace lineb
