// The main form's output equaliser page in the tab, the selected output's
// crossover controls with their links, the equaliser reset of a link group,
// and the group transfers the page asks for (mute, whole block, restore).
#include <mutex>

#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "lineb/ChannelTables.h"
#include "lineb/FrameBuilders.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/SendDataQueue.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/SendData.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

namespace {

// The reset asks OK/Cancel in both languages.
constexpr SPromptForm kXoverResetPrompt{MB_OKCANCEL, MB_OKCANCEL, 0, 0};
// The link keys by the order in which they decide a group's end: "linkall"
// (2250) ends at the sixth output, "link12" (2247) at the second, "link34"
// (2248) at the fourth, "Link56" (2249) at the sixth.
struct SXoverGroupEnd {
    int key;
    int lastOutput;
};
constexpr SXoverGroupEnd kXoverGroupEnds[] = {{3, 5}, {0, 1}, {1, 3}, {2, 5}};

}  // namespace

// ------------------------------------------------------------ the page

void CDSP827View::CreateOutputPage()
{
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
    return m_btnEqBypass.GetState();
}

void CDSP827View::OnBypassAllButton()
{
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->PostMessage(COutputDlg::WM_PAGE_BYPASS_ALL, 0, 0);
}

void CDSP827View::OnEqModeButton()
{
    if (m_pOutputPage && m_pOutputPage->GetSafeHwnd())
        m_pOutputPage->PostMessage(COutputDlg::WM_PAGE_EQ_MODE, 0, 0);
}

// ------------------------------------------------------------ crossover

::CKTV_OutData* CDSP827View::SelectedOutput() const
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    if (!model || g_selectedOutput < 0 || g_selectedOutput >= kOutputCount)
        return nullptr;
    return model->GetOutputChannel(g_selectedOutput);
}

template <typename TOp>
void CDSP827View::ForLinkedOutputs(int index, TOp op)
{
    const int sel = g_selectedOutput;
    if (sel < 0 || sel >= kOutputCount)
        return;
    CModelLock lock;
    for (int o = 0; o < kOutputCount; ++o) {
        if (o == sel || g_outputLinkGroup[o] != g_outputLinkGroup[sel] || !g_outputChannels[o])
            continue;
        if (CFilter* f = g_outputChannels[o]->GetBand(index))
            op(f);
    }
}

void CDSP827View::RefreshCrossoverControls()
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    CRefreshScope refresh;
    m_pHighPass = out->GetHighPass();
    m_pLowPass = out->GetLowPass();
    {
        CModelLock lock;
        m_nHighPassDesign = m_pHighPass->GetDesign();
        m_nHighPassFreq = m_pHighPass->GetFreq();
        m_nHighPassSlope = m_pHighPass->GetSlope();
        m_nLowPassDesign = m_pLowPass->GetDesign();
        m_nLowPassFreq = m_pLowPass->GetFreq();
        m_nLowPassSlope = m_pLowPass->GetSlope();
    }
    m_comboHighPassDesign.SetCurSel(m_nHighPassDesign);
    m_spinHighPass.SetPos(m_nHighPassFreq);
    m_comboHighPassSlope.SetCurSel(m_nHighPassSlope);
    m_comboLowPassDesign.SetCurSel(m_nLowPassDesign);
    m_spinLowPass.SetPos(m_nLowPassFreq);
    m_comboLowPassSlope.SetCurSel(m_nLowPassSlope);
    ShowBypassAllMirror(out->UpdateAllBandsBypassed());
}

void CDSP827View::OnCrossoverSelector(CComBoxBtn& box, BOOL highPass, BOOL slope)
{
    ::CKTV_OutData* out = SelectedOutput();
    const int s = box.GetCurSel();
    if (!out || s < 0)
        return;
    CFilter* f = highPass ? out->GetHighPass() : out->GetLowPass();
    {
        CModelLock lock;
        if (slope)
            f->SetSlope(s, TRUE);
        else
            f->SetDesign(s, TRUE);
    }
    if (highPass) {
        m_pHighPass = f;
        (slope ? m_nHighPassSlope : m_nHighPassDesign) = s;
        slope ? SyncLinkedHighPassSlope() : SyncLinkedHighPassDesign();
    } else {
        m_pLowPass = f;
        (slope ? m_nLowPassSlope : m_nLowPassDesign) = s;
        slope ? SyncLinkedLowPassSlope() : SyncLinkedLowPassDesign();
    }
    m_graph.Redraw(highPass ? COutputDlg::kHighPassPoint : COutputDlg::kLowPassPoint);
}

void CDSP827View::OnHighPassDesignChanged()
{
    OnCrossoverSelector(m_comboHighPassDesign, TRUE, FALSE);
}

void CDSP827View::OnHighPassSlopeChanged()
{
    OnCrossoverSelector(m_comboHighPassSlope, TRUE, TRUE);
}

void CDSP827View::OnLowPassDesignChanged()
{
    OnCrossoverSelector(m_comboLowPassDesign, FALSE, FALSE);
}

void CDSP827View::OnLowPassSlopeChanged()
{
    OnCrossoverSelector(m_comboLowPassSlope, FALSE, TRUE);
}

void CDSP827View::OnHighPassFreqChanged()
{
    OnCrossoverFreq(TRUE);
}

void CDSP827View::OnLowPassFreqChanged()
{
    OnCrossoverFreq(FALSE);
}

// The high-pass never above the low-pass: the field just changed gives way.
void CDSP827View::OnCrossoverFreq(BOOL highPass)
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    const int hp = m_spinHighPass.GetPos();
    const int lp = m_spinLowPass.GetPos();
    int freq = highPass ? hp : lp;
    if (lp < hp) {
        freq = highPass ? lp : hp;
        (highPass ? m_spinHighPass : m_spinLowPass).SetPos(freq);
    }
    CFilter* f = highPass ? out->GetHighPass() : out->GetLowPass();
    (highPass ? m_pHighPass : m_pLowPass) = f;
    (highPass ? m_nHighPassFreq : m_nLowPassFreq) = freq;
    {
        CModelLock lock;
        f->SetFreq(freq, TRUE);
    }
    highPass ? SyncLinkedHighPassFreq() : SyncLinkedLowPassFreq();
    m_graph.Redraw(highPass ? COutputDlg::kHighPassPoint : COutputDlg::kLowPassPoint);
}

// The links read the selected output's filter, so the curve's drags of the
// crossover points use them as they are.
void CDSP827View::SyncLinkedCrossover(BOOL highPass, int (CFilter::*get)() const, void (CFilter::*set)(int, BOOL))
{
    ::CKTV_OutData* out = SelectedOutput();
    if (!out)
        return;
    const int v = ((highPass ? out->GetHighPass() : out->GetLowPass())->*get)();
    ForLinkedOutputs(highPass ? out->GetHighPassIndex() : out->GetLowPassIndex(),
                     [v, set](CFilter* f) { (f->*set)(v, TRUE); });
}

void CDSP827View::SyncLinkedHighPassDesign()
{
    SyncLinkedCrossover(TRUE, &CFilter::GetDesign, &CFilter::SetDesign);
}

void CDSP827View::SyncLinkedHighPassFreq()
{
    SyncLinkedCrossover(TRUE, &CFilter::GetFreq, &CFilter::SetFreq);
}

void CDSP827View::SyncLinkedHighPassSlope()
{
    SyncLinkedCrossover(TRUE, &CFilter::GetSlope, &CFilter::SetSlope);
}

void CDSP827View::SyncLinkedLowPassDesign()
{
    SyncLinkedCrossover(FALSE, &CFilter::GetDesign, &CFilter::SetDesign);
}

void CDSP827View::SyncLinkedLowPassFreq()
{
    SyncLinkedCrossover(FALSE, &CFilter::GetFreq, &CFilter::SetFreq);
}

void CDSP827View::SyncLinkedLowPassSlope()
{
    SyncLinkedCrossover(FALSE, &CFilter::GetSlope, &CFilter::SetSlope);
}

LRESULT CDSP827View::OnDropListSelect(WPARAM wParam, LPARAM lParam)
{
    struct SSelector {
        UINT list;
        CComBoxBtn* box;
        void (CDSP827View::*handler)();
    };
    const SSelector selectors[] = {
        {kHighPassDesignList, &m_comboHighPassDesign, &CDSP827View::OnHighPassDesignChanged},
        {kHighPassSlopeList, &m_comboHighPassSlope, &CDSP827View::OnHighPassSlopeChanged},
        {kLowPassDesignList, &m_comboLowPassDesign, &CDSP827View::OnLowPassDesignChanged},
        {kLowPassSlopeList, &m_comboLowPassSlope, &CDSP827View::OnLowPassSlopeChanged},
    };
    if (wParam == kDelayUnitList) {
        if (lParam >= 0 && lParam < m_comboDelayUnit.GetCount())
            SetDelayUnit(static_cast<int>(lParam));
        return 0;
    }
    for (const SSelector& s : selectors) {
        if (wParam != s.list)
            continue;
        // Only an entry the list holds is taken.
        if (lParam >= 0 && lParam < s.box->GetCount())
            (this->*s.handler)();
        break;
    }
    return 0;
}

// ------------------------------------------------------------ group transfers

BOOL CDSP827View::IsLinkGroupEnd(int n) const
{
    for (const SXoverGroupEnd& e : kXoverGroupEnds)
        if (m_btnLink[e.key].GetState())
            return n == e.lastOutput ? TRUE : FALSE;
    return FALSE;
}

void CDSP827View::MuteLinkGroup(int output, BOOL mute)
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    if (!m_bConnected || !model || output < 0 || output >= kOutputCount)
        return;
    for (int i = 0; i < kOutputCount; ++i) {
        ::CKTV_OutData* out = model->GetOutputChannel(i);
        if (!out || g_outputLinkGroup[i] != g_outputLinkGroup[output])
            continue;
        CSendData* frame = nullptr;
        {
            CModelLock lock;
            if (mute) {
                // A second mute keeps the switch saved by the first.
                if (m_nMutedOn[i] < 0)
                    m_nMutedOn[i] = out->IsChannelOn();
                out->SetChannelOn(0);
            } else if (m_nMutedOn[i] >= 0) {
                out->SetChannelOn(m_nMutedOn[i]);
                m_nMutedOn[i] = -1;
            }
            out->SetLevelDirty(0);
            frame = out->PackLevelGroup(1);
        }
        m_pLink->Queue(frame);
    }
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
        CModelLock lock;
        const int on = out->IsChannelOn();
        out->SetChannelOn(0);
        out->SetLevelDirty(0);
        mute = out->PackLevelGroup(1);
        out->PackAllToImage();
        block = BuildBlockFrame(0, kBlockOutput, output, TRUE, 1);
        out->SetChannelOn(on);
        out->SetLevelDirty(0);
        restore = out->PackLevelGroup(1);
    }
    const BOOL groupEnd = IsLinkGroupEnd(output);
    if (groupEnd && block)
        block->SetEndNotify(1);
    m_pLink->Queue(mute);
    m_pLink->Queue(block);
    m_pLink->Queue(restore);
    if (groupEnd && block) {
        g_bulkTransferActive = 1;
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
        CModelLock lock;
        for (int i = 0; i < kOutputBandCount; ++i)
            if (CFilter* band = out->GetBand(i))
                band->ResetBand(g_outputEqFreqTable[i]);
        if (m_bConnected) {
            out->PackAllToImage();
            block = BuildBlockFrame(0, kBlockOutput, n, TRUE, 1);
        }
    }
    QueueOutputBlock(n, block);
}

void CDSP827View::ResetGroupEqBatch()
{
    const int sel = g_selectedOutput;
    if (sel < 0 || sel >= kOutputCount)
        return;
    MuteLinkGroup(sel, TRUE);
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
    {
        std::lock_guard<CCriticalSection> queue(g_sendQueueLock);
        ResetGroupEqBatch();
    }
    ReloadAfterReset();
}

void CDSP827View::ResetGroupEqLocked()
{
    std::lock_guard<CCriticalSection> queue(g_sendQueueLock);
    ResetGroupEqBatch();
    ReloadAfterReset();
}

void CDSP827View::OnResetEqButton()
{
    if (AskQuestion(kXoverResetPrompt, kLineBResetEqCn, kLineBResetEqEn))
        ResetGroupEq();
}

}  // namespace lineb
