// The main form's sound mixing (which inputs each output mixes), its output
// links (pairs or all six sharing a group, each joiner taking the group's
// settings, the processor told with the outputs muted around the copy) and
// the handling of the captionless main window: its drag by the form's
// surface and the minimise and close keys.
//
// Links live only in g_outputLinkGroup and the link keys; the model's
// setters copy level and limiter changes between linked outputs. Every
// frame of a link goes into the queue under g_sendQueueLock, so the
// processor hears the mutes, the copies and the restores as one batch.
#include <mutex>

#include "controls/RefreshScope.h"
#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/OutputGroups.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/LinkDlgs.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/SendData.h"
#include "platform/ui/UiApi.h"

namespace lineb {

namespace {

constexpr int kMixInputs = 4;
constexpr int kMixPairs = 3;
// The link keys: pairs 0..2, then all six.
constexpr int kMixLinkAllKey = 3;

using MixLevelGetter = int (::CKTV_OutData::*)() const;
using MixLevelSetter = void (::CKTV_OutData::*)(int);
struct SMixInput {
    MixLevelGetter get;
    MixLevelSetter set;
};
constexpr SMixInput kMixInputTable[kMixInputs] = {
    {&::CKTV_OutData::GetMixLevel1, &::CKTV_OutData::SetMixLevel1},
    {&::CKTV_OutData::GetMixLevel2, &::CKTV_OutData::SetMixLevel2},
    {&::CKTV_OutData::GetMixLevel3, &::CKTV_OutData::SetMixLevel3},
    {&::CKTV_OutData::GetMixLevel4, &::CKTV_OutData::SetMixLevel4},
};

// Input k (0..3) of output n: in the mix at 100, out at 0; the toggle
// shows which.
void MixToggle(CDSP827View& view, int k, int n)
{
    ::CKTV_OutData* out = view.m_pModel && n >= 0 && n < kOutputCount ? view.m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    const SMixInput& input = kMixInputTable[k];
    const BOOL on = (out->*input.get)() == 0;
    view.m_btnSourceMix[k][n].SetState(on);
    (out->*input.set)(on ? CDSP827View::kMixLevelOn : 0);
}

}  // namespace

// ---------------------------------------------------------------- mixing

void CDSP827View::ToggleMixSource1(int n)
{
    MixToggle(*this, 0, n);
}

void CDSP827View::ToggleMixSource2(int n)
{
    MixToggle(*this, 1, n);
}

void CDSP827View::ToggleMixSource3(int n)
{
    MixToggle(*this, 2, n);
}

void CDSP827View::ToggleMixSource4(int n)
{
    MixToggle(*this, 3, n);
}

void CDSP827View::OnMixToggle(UINT id)
{
    // A build without toggles may give these ids to other controls.
    if (!LineBBuild().form.hasMixToggles || id < kMixToggleBase || id >= kMixToggleBase + kMixInputs * kOutputCount)
        return;
    const int row = static_cast<int>(id - kMixToggleBase) / kOutputCount;
    const int n = static_cast<int>(id - kMixToggleBase) % kOutputCount;
    void (CDSP827View::*const toggles[kMixInputs])(int) = {
        &CDSP827View::ToggleMixSource1, &CDSP827View::ToggleMixSource2, &CDSP827View::ToggleMixSource3,
        &CDSP827View::ToggleMixSource4};
    (this->*toggles[row])(n);
}

// ---------------------------------------------------------------- groups

void CDSP827View::SetOutputGroup(int g, int n)
{
    for (const SGroupCopy& copy : COutputGroups::Join(m_pModel, g, n, m_bConnected)) {
        QueueCopiedBlock(copy.to, copy.frame);
        if (copy.to == g_selectedOutput) {
            m_crossover.Refresh();
            if (COutputDlg* page = GetOutputPage())
                page->LoadSelectedOutput();
        }
        RefreshOutputStrip(copy.to);
        m_graph.Redraw(-1);
    }
}

void CDSP827View::OnGroupComboChanged(int n)
{
    if (n < 0 || n >= kOutputCount || !m_comboOutput[n].GetSafeHwnd())
        return;
    const int choice = m_comboOutput[n].GetCurSel();
    // An empty combo has no choice to take.
    if (choice < 0)
        return;
    m_nLastGroupChoice = choice;
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    SetOutputGroup(choice, n);
}

void CDSP827View::OnGroupComboCommand(UINT id)
{
    OnGroupComboChanged(static_cast<int>(id) - static_cast<int>(kGroupComboBase));
}

void CDSP827View::CopyOutputSettings(int a, int b)
{
    QueueCopiedBlock(b, COutputGroups::CopySettings(m_pModel, a, b, m_bConnected));
}

void CDSP827View::QueueCopiedBlock(int b, CSendData* block)
{
    if (!block)
        return;
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    QueueOutputBlock(b, block);
}

void CDSP827View::QueueOutputBlock(int n, CSendData* block)
{
    if (!block)
        return;
    const BOOL groupEnd = IsLinkGroupEnd(n);
    if (groupEnd)
        block->SetEndNotify(1);
    m_pLink->Queue(block);
    if (groupEnd) {
        g_bulkTransferActive = 1;
        if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
            m_pTransferDlg->ShowProgress(1);
    }
}

void CDSP827View::RefreshOutputStrip(int n)
{
    ::CKTV_OutData* out = m_pModel && n >= 0 && n < kOutputCount ? m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    // A gain the model holds outside the spin's range is brought in quietly.
    CRefreshScope refresh;
    m_btnPolarity[n].SetState(out->GetPolarity() != 0);
    const int gain = out->GetEffectiveGain();
    m_spinVolume[n].SetPos(gain);
    m_sliderVolume[n].SetInvertedPos(m_spinVolume[n].GetPos());
}

void CDSP827View::ClearOutputLinks()
{
    COutputGroups::SeparateAll(m_pModel);
    for (int i = 0; i < kOutputCount; ++i)
        if (i != g_selectedOutput)
            m_btnOutputName[i].SetState(FALSE);
    for (CXPButton& key : m_btnLink)
        key.SetState(FALSE);
}

// ---------------------------------------------------------------- link keys

void CDSP827View::OnLinkPairButton(UINT id)
{
    const int pair = static_cast<int>(id) - static_cast<int>(kLinkKeyBase);
    if (pair < 0 || pair >= kMixPairs || m_btnLink[kMixLinkAllKey].GetState())
        return;
    const int a = 2 * pair, b = a + 1;
    CXPButton& key = m_btnLink[pair];
    const int selected = g_selectedOutput;
    if (key.GetState()) {
        // Unlinked: each keeps the settings it has; nothing is sent.
        COutputGroups::Separate(a);
        COutputGroups::Separate(b);
        key.SetState(FALSE);
        if (selected != a)
            m_btnOutputName[a].SetState(FALSE);
        if (selected != b)
            m_btnOutputName[b].SetState(FALSE);
        return;
    }

    CCH_Link_Dlg dlg(this);
    dlg.SetPairIndex(pair);
    if (dlg.DoModal() == IDOK)
        LinkOutputPair(pair, dlg.GetReferenceSide());
}

void CDSP827View::LinkOutputPair(int pair, int side)
{
    if (pair < 0 || pair >= kMixPairs)
        return;
    const int a = 2 * pair, b = a + 1;
    const int r = side == 1 ? b : a;
    const int j = r == a ? b : a;
    CXPButton& key = m_btnLink[pair];
    const int selected = g_selectedOutput;
    // With one of the pair selected, both its select keys show.
    const auto showPartners = [&] {
        if (selected == a || selected == b) {
            m_btnOutputName[a].SetState(TRUE);
            m_btnOutputName[b].SetState(TRUE);
        }
    };
    if (pair == kMixPairs - 1) {
        // The centre and sub pair links without muting.
        {
            std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
            SetOutputGroup(r, j);
        }
        key.SetState(TRUE);
        showPartners();
        return;
    }
    key.SetState(TRUE);
    std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
    MuteLinkGroup(r, TRUE);
    // The joiner was not muted, but the restore below covers the whole new
    // group: it gets back its own switch, saved here.
    if (m_bConnected)
        m_outputGroups.KeepSwitch(m_pModel, j);
    SetOutputGroup(r, j);
    showPartners();
    MuteLinkGroup(r, FALSE);
}

void CDSP827View::OnLinkAllButton()
{
    const int selected = g_selectedOutput;
    if (m_btnLink[kMixLinkAllKey].GetState()) {
        ClearOutputLinks();
        for (int i = 0; i < kOutputCount; ++i)
            if (i != selected)
                m_btnOutputName[i].SetState(FALSE);
        return;
    }

    CAll_Link_Dlg dlg(this);
    if (dlg.DoModal() == IDOK)
        LinkAllOutputs(dlg.GetReferenceOutput());
}

void CDSP827View::LinkAllOutputs(int r)
{
    if (r < 0 || r >= kOutputCount)
        return;
    const int selected = g_selectedOutput;
    for (CXPButton& key : m_btnLink)
        key.SetState(TRUE);
    {
        std::lock_guard<CCriticalSection> lock(g_sendQueueLock);
        COutputGroups::JoinAll(r);
        MuteLinkGroup(r, TRUE);
        for (const SGroupCopy& copy : COutputGroups::CopyToAll(m_pModel, r, m_bConnected)) {
            QueueCopiedBlock(copy.to, copy.frame);
            if (copy.to == selected) {
                m_crossover.Refresh();
                if (COutputDlg* page = GetOutputPage())
                    page->LoadSelectedOutput();
            }
            RefreshOutputStrip(copy.to);
        }
        MuteLinkGroup(r, FALSE);
    }
    m_graph.Redraw(-1);
    for (int i = 0; i < kOutputCount; ++i)
        if (i != selected)
            m_btnOutputName[i].SetState(TRUE);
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
