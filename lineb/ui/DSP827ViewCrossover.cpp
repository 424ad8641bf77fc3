// The main form's output equaliser page in the tab, the crossover panel's
// commands and what it asks of the form, the equaliser reset of a link
// group, and the group transfers the page asks for (mute, whole block,
// restore).
#include <mutex>

#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "lineb/ChannelTables.h"
#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/OutputGroups.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/SendData.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

namespace {

// The reset asks OK/Cancel in both languages.
constexpr SPromptForm kXoverResetPrompt{MB_OKCANCEL, MB_OKCANCEL, 0, 0};

}  // namespace

// ------------------------------------------------------------ the page

void CDSP827View::CreateOutputPage()
{
    // A second call keeps the page already made. m_pOutputPage is set only at the very end, so a
    // page whose Create failed is destroyed on return, the pointer stays null and a later call can
    // try again.
    if (m_pOutputPage)
        return;
    auto page = std::make_unique<COutputDlg>(&m_tab);
    if (!page->Create(COutputDlg::IDD, &m_tab))
        return;
    CRect area;
    m_tab.GetClientRect(&area);
    page->MoveWindow(&area);
    page->ShowPage(SW_HIDE);
    page->SetMainForm(this);
    // Without a document the page is given a null model; it is still made and kept.
    page->SetModel(GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr);
    page->SetCurveDisplay(&m_graph);
    page->ApplyLanguage();
    m_pOutputPage = std::move(page);
}

void CDSP827View::ShowEqModeMirror(BOOL geq)
{
    m_btnEqCommand.SetState(geq ? TRUE : FALSE);
}

void CDSP827View::ShowBypassAllMirror(BOOL all)
{
    m_btnEqBypass.SetState(all ? TRUE : FALSE);
}

BOOL CDSP827View::IsBypassAllMirrorOn() const
{
    // The button itself holds the state; the form keeps no second flag that would have to be kept
    // in step with it.
    return m_btnEqBypass.GetState();
}

void CDSP827View::OnBypassAllButton()
{
    // Posted, not sent: the click handler returns first and the page acts when the message loop
    // reaches it. The button's look is not changed here; that is done through ShowBypassAllMirror.
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->PostMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
}

void CDSP827View::OnEqModeButton()
{
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->PostMessage(COutputDlg::WM_PAGE_EQ_MODE, 0, 0);
}

// ------------------------------------------------------------ crossover (the panel's commands)

void CDSP827View::OnHighPassDesignChanged()
{
    // The handlers from here to OnLowPassFreqChanged only pass the control's notice on; a change
    // in behaviour belongs in m_crossover.
    m_crossover.OnHighPassDesignChanged();
}

void CDSP827View::OnHighPassSlopeChanged()
{
    m_crossover.OnHighPassSlopeChanged();
}

void CDSP827View::OnLowPassDesignChanged()
{
    m_crossover.OnLowPassDesignChanged();
}

void CDSP827View::OnLowPassSlopeChanged()
{
    m_crossover.OnLowPassSlopeChanged();
}

void CDSP827View::OnHighPassFreqChanged()
{
    m_crossover.OnHighPassFreqChanged();
}

void CDSP827View::OnLowPassFreqChanged()
{
    m_crossover.OnLowPassFreqChanged();
}

CKTV_Data* CDSP827View::GetFormModel() const
{
    return GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
}

void CDSP827View::RedrawCurve(int point)
{
    m_graph.Redraw(point);
}

LRESULT CDSP827View::OnDropListSelect(WPARAM wParam, LPARAM lParam)
{
    // The delays panel is asked first, and the crossover panel gets only the selections that one
    // returns FALSE for.
    if (!m_delays.OnDropListSelect(static_cast<UINT>(wParam), lParam))
        m_crossover.OnDropListSelect(static_cast<UINT>(wParam), lParam);
    return 0;
}

// ------------------------------------------------------------ group transfers

void CDSP827View::MuteLinkGroup(int output, BOOL mute)
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    // While not connected no mute frames are built at all, so a reset made then changes the model
    // only.
    if (!m_bConnected)
        return;
    for (CSendData* frame : m_outputGroups.Mute(model, output, mute))
        m_pLink->Queue(frame);
}

void CDSP827View::SendOutputBlock(int output)
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    ::CKTV_OutData* out = model ? model->GetOutputChannel(output) : nullptr;
    if (!m_bConnected || !out)
        return;
    // Its own saved switch: inside a group's mute it is the muted one, and
    // the group's restore brings back the switch the output had.
    CSendData* mute = nullptr;
    CSendData* block = nullptr;
    CSendData* restore = nullptr;
    {
        // The lock spans the temporary switch-off, the packing and the switch's return. Released
        // earlier, it would let another holder of the lock read the output as off, or change it
        // between the three frames.
        CModelLock lock;
        const int on = out->IsChannelOn();
        out->SetChannelOn(0);
        out->SetLevelDirty(0);
        mute = out->PackLevelGroup(1);
        // BuildBlockFrame is given indexes and not the channel, so the channel has to be in the
        // image before the frame is built.
        out->PackAllToImage();
        block = BuildBlockFrame(0, kBlockOutput, output, TRUE, 1);
        out->SetChannelOn(on);
        // Cleared again after the second switch write, as after the first: this method queues both
        // level frames itself.
        out->SetLevelDirty(0);
        restore = out->PackLevelGroup(1);
    }
    const BOOL groupEnd = IsLinkGroupEnd(output);
    // The notify mark has to be on the frame before it is handed to Queue below.
    if (groupEnd && block)
        block->SetEndNotify(1);
    // The queue order is the point: switch off, write the block, then put the switch back, so the
    // block arrives while the output is off.
    m_pLink->Queue(mute);
    m_pLink->Queue(block);
    m_pLink->Queue(restore);
    // Outputs that do not end their link group stop after queueing; the bulk transfer and its
    // progress window start only with the one that does.
    if (groupEnd && block) {
        m_pLink->BeginBulkTransfer();
        if (m_pTransferDlg)
            m_pTransferDlg->ShowProgress(1);
    }
}

// ------------------------------------------------------------ equaliser reset

void CDSP827View::ResetOutputEq(int n)
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    ::CKTV_OutData* out = model ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    CSendData* block = nullptr;
    {
        // Bands and image change under one lock, so the frame holds the whole reset and not a mix
        // of old and new bands. The lock is released before anything is queued.
        CModelLock lock;
        for (int i = 0; i < kOutputBandCount; ++i)
            if (CFilter* band = out->GetBand(i))
                band->ResetBand(g_outputEqFreqTable[i]);
        // The bands are reset in the model either way; while not connected, block stays null.
        if (m_bConnected) {
            out->PackAllToImage();
            block = BuildBlockFrame(0, kBlockOutput, n, TRUE, 1);
        }
    }
    QueueOutputBlock(n, block);
}

void CDSP827View::ResetGroupEqBatch()
{
    // Read once, so that the mute, the comparison and the restore all refer to the same output
    // even if the selection moves meanwhile.
    const int sel = g_selectedOutput;
    // The selection indexes g_outputLinkGroup below, so one outside 0 to kOutputCount - 1 ends the
    // reset before anything is muted.
    if (sel < 0 || sel >= kOutputCount)
        return;
    MuteLinkGroup(sel, TRUE);
    // The selected output always matches itself. With link values 0, 1, 1, 2 and output 1
    // selected, outputs 1 and 2 are reset.
    for (int i = 0; i < kOutputCount; ++i)
        if (g_outputLinkGroup[i] == g_outputLinkGroup[sel])
            ResetOutputEq(i);
    MuteLinkGroup(sel, FALSE);
}

void CDSP827View::ReloadAfterReset()
{
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->LoadSelectedOutput();
    m_graph.Redraw(-1);
}

void CDSP827View::ResetGroupEq()
{
    // Mute, resets and restore run inside one RunQueued call; the controls are reloaded only after
    // it has returned.
    m_pLink->RunQueued([&] { ResetGroupEqBatch(); });
    ReloadAfterReset();
}

void CDSP827View::ResetGroupEqLocked()
{
    // Unlike ResetGroupEq, the reload runs inside the RunQueued call too, so the page and the
    // curve are up to date before that call ends.
    m_pLink->RunQueued([&] {
        ResetGroupEqBatch();
        ReloadAfterReset();
    });
}

void CDSP827View::OnResetEqButton()
{
    // The question belongs to the button only: a direct call of ResetGroupEq does not ask.
    if (AskQuestion(kXoverResetPrompt, kLineBResetEqCn, kLineBResetEqEn))
        ResetGroupEq();
}

}  // namespace lineb
