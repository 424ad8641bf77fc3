// Line B's output equaliser page: the band handlers, the curve's band
// drags, the mode, reset and all-bypass keys, and the lower block.
#include <algorithm>
#include <mutex>

#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/OutputDlg.h"
#include "lineb/ui/OutputPageHost.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

namespace {

// Mode and reset ask OK/Cancel in both languages; bypass-all asks Yes/No in
// Chinese.
constexpr SPromptForm kOutPageOkCancel{MB_OKCANCEL, MB_OKCANCEL, 0, 0};
constexpr SPromptForm kOutPageBypassPrompt{MB_YESNO, MB_OKCANCEL, 0, 0};

}  // namespace

CFilter* COutputDlg::Band(int i) const
{
    // Null before an output is loaded and for any index outside 0..30, so the handlers use this
    // one call as their guard. The crossover filters can't be reached through it; they have their
    // own getters.
    return m_pOutput && i >= 0 && i < kBands ? m_pOutput->GetBand(i) : nullptr;
}

// Runs op on the filter at index in each other output of the selected one's link group. The
// selected output is skipped because the callers have already set it, and they let go of their own
// model lock before calling, since this takes one for the whole loop.
template <typename TOp>
void COutputDlg::ForLinked(int index, bool crossover, TOp op)
{
    const int sel = g_selectedOutput;
    if (sel < 0 || sel >= kOutputCount || (crossover && sel == kSubOutput))
        return;
    const int group = g_outputLinkGroup[sel];
    // The sixth output has index 5, so stopping the loop there leaves it out of crossover changes.
    // With output 1 selected and linked to 3 and 5, a band change reaches both, a crossover change
    // only 3.
    const int last = crossover ? kSubOutput : kOutputCount;
    CModelLock lock;
    for (int o = 0; o < last; ++o) {
        if (o == sel || g_outputLinkGroup[o] != group || !g_outputChannels[o])
            continue;
        if (CFilter* f = g_outputChannels[o]->GetBand(index))
            op(f);
    }
}

void COutputDlg::Redraw(int point)
{
    // Does nothing until a curve display has been handed over and has its window. Callers pass a
    // band number, one of the two crossover points, or -1 when the change isn't tied to one point.
    if (m_pCurve && m_pCurve->GetSafeHwnd())
        m_pCurve->Redraw(point);
}

// ------------------------------------------------------------ bands

void COutputDlg::OnBandFreqChanged(int i)
{
    CFilter* band = Band(i);
    if (!band)
        return;
    m_nFreq = m_spinFreq[i].GetPos();
    {
        // The braces end this lock before ForLinked takes its own; the later handlers follow the
        // same pattern.
        CModelLock lock;
        band->SetFreq(m_nFreq, TRUE);
    }
    ForLinked(i, false, [this](CFilter* f) { f->SetFreq(m_nFreq, TRUE); });
    Redraw(i);
    MarkBandLabel(i, TRUE);
    MarkBandEdit(i, 0, TRUE);
}

void COutputDlg::OnBandQChanged(int i)
{
    CFilter* band = Band(i);
    if (!band)
        return;
    m_nQ = m_spinQ[i].GetPos();
    {
        CModelLock lock;
        band->SetBandwidthIndex(m_nQ);
    }
    ForLinked(i, false, [this](CFilter* f) { f->SetBandwidthIndex(m_nQ); });
    Redraw(i);
    MarkBandLabel(i, TRUE);
    MarkBandEdit(i, 1, TRUE);
}

void COutputDlg::ShowFaderGain(int i, int gain)
{
    // The clamp is needed because a band may hold a gain beyond the fader's travel; only the
    // picture is limited, the filter keeps its value.
    m_fader[i].SetInvertedPos(std::clamp(gain, m_fader[i].GetRangeMin(), m_fader[i].GetRangeMax()));
}

// The gain field and the fader show the same value. Whichever one moved is read into m_nGain and
// copied to the other, then ShowBandValues takes it to the model and the links.
void COutputDlg::OnBandGainChanged(int i)
{
    if (!Band(i))
        return;
    m_nGain = m_spinGain[i].GetPos();
    m_fader[i].SetInvertedPos(m_nGain);
    ShowBandValues(i);
}

void COutputDlg::OnBandFaderChanged(int i)
{
    if (!Band(i))
        return;
    m_nGain = m_fader[i].GetInvertedPos();
    m_spinGain[i].SetPos(m_nGain);
    ShowBandValues(i);
}

// The gain in m_nGain onto band i and its links, from the band's setter on.
void COutputDlg::ShowBandValues(int i)
{
    // Not tested for null here: both callers have checked Band(i) first.
    CFilter* band = Band(i);
    {
        CModelLock lock;
        band->SetGainPos(m_nGain);
    }
    // The bypass look is taken from the filter after the gain is set, not assumed from the gain.
    ShowBandBypassed(band->IsBypassed() ? TRUE : FALSE, i);
    ForLinked(i, false, [this](CFilter* f) { f->SetGainPos(m_nGain); });
    ShowAllBypassState();
    Redraw(i);
    MarkBandLabel(i, TRUE);
    MarkBandEdit(i, 2, TRUE);
}

void COutputDlg::OnBandBypassButton(int i)
{
    CFilter* band = Band(i);
    if (!band)
        return;
    // The wanted state is the opposite of what the key shows, not of what the filter holds.
    const BOOL wanted = m_btnBypass[i].GetState() ? FALSE : TRUE;
    {
        CModelLock lock;
        band->SetBypass(wanted);
    }
    // Read back because the filter may not take the request. If it still reports bypassed after a
    // release, the column shows it bypassed and the linked bands are sent that result too, not the
    // wanted state.
    m_nBypass = band->IsBypassed() ? 1 : 0;
    if (m_nBypass) {
        ShowBandBypassed(TRUE, i);
    } else {
        // The band's own gain shown again: one the processor holds outside
        // the field's range is held to it quietly, as a load does.
        CRefreshScope refresh;
        const int gain = band->GetGainPos();
        m_spinGain[i].SetPos(gain);
        ShowFaderGain(i, gain);
        m_btnBypass[i].SetState(FALSE);
    }
    ForLinked(i, false, [this](CFilter* f) { f->SetBypass(m_nBypass); });
    ShowAllBypassState();
    Redraw(i);
    MarkBandLabel(i, TRUE);
    MarkBandEdit(i, 2, TRUE);
}

void COutputDlg::ShowAllBypassState()
{
    if (m_pOutput)
        ShowAllBypassed(m_pOutput->UpdateAllBandsBypassed());
}

// Runs the other way from the band handlers: the filter already holds the dragged values, and the
// controls are filled from it.
void COutputDlg::ApplyCurveBand(int i)
{
    CFilter* band = Band(i);
    if (!band)
        return;
    CRefreshScope refresh;
    int freq = 0, q = 0, gain = 0;
    BOOL bypassed = FALSE;
    {
        // All four values are copied under one lock so that they belong together; the controls are
        // set from the copies after it is released.
        CModelLock lock;
        freq = band->GetFreq();
        q = band->GetBandwidthIndex();
        gain = band->GetGainPos();
        bypassed = band->IsBypassed() ? TRUE : FALSE;
    }
    m_spinFreq[i].SetPos(freq);
    m_spinQ[i].SetPos(q);
    m_spinGain[i].SetPos(gain);
    m_fader[i].SetInvertedPos(gain);
    ShowBandBypassed(bypassed, i);
    ForLinked(i, false, [=](CFilter* f) {
        f->SetFreq(freq, TRUE);
        f->SetBandwidthIndex(q);
        f->SetGainPos(gain);
    });
    Redraw(-1);
    ShowAllBypassState();
    MarkBandLabel(i, TRUE);
    MarkBandEdit(i, 2, TRUE);
}

// ------------------------------------------------------------ the keys

void COutputDlg::OnBypassAllButton()
{
    if (!m_pOutput)
        return;
    // With a form present its mirror key decides what counts as shown; the page's own key is used
    // only without one.
    const BOOL shown = m_pForm ? m_pForm->IsBypassAllMirrorOn() : m_btnBypassAll.GetState();
    const BOOL wanted = shown ? FALSE : TRUE;
    // The selected output is switched before the question is asked, because the outcome decides
    // whether to ask and which question to put.
    m_pOutput->BypassBands(wanted);
    if (!wanted && m_pOutput->UpdateAllBandsBypassed()) {
        // Every band sits at 0 dB: nothing to restore.
        m_pOutput->BypassBands(TRUE);
        ShowAllBypassed(TRUE);
        return;
    }
    const BOOL all = m_pOutput->UpdateAllBandsBypassed();
    const BOOL accepted = all ? AskQuestion(kOutPageBypassPrompt, kLineBBypassAllCn, kLineBBypassAllEn)
                              : AskQuestion(kOutPageBypassPrompt, kLineBRestoreAllCn, kLineBRestoreAllEn);
    if (!accepted) {
        // A refusal comes after the model has changed, so the opposite state is applied to the
        // selected output and shown. The linked outputs have not been touched yet.
        m_pOutput->BypassBands(all ? FALSE : TRUE);
        ShowAllBypassed(all ? FALSE : TRUE);
        return;
    }
    // Restoring shows the bands' own gains again, under the rule of a load.
    CRefreshScope refresh;
    for (int i = 0; i < kBands; ++i) {
        CFilter* band = Band(i);
        // Only a restore rewrites the gain field and fader; the bypass look is set in both cases,
        // from each band's own flag.
        if (!all) {
            m_spinGain[i].SetPos(band->GetGainPos());
            ShowFaderGain(i, band->GetGainPos());
        }
        ShowBandBypassed(band->IsBypassed() ? TRUE : FALSE, i);
    }
    SendLinkedBypassAll(all);
    ShowAllBypassed(all);
    Redraw(-1);
}

void COutputDlg::SendLinkedBypassAll(BOOL all)
{
    const int sel = g_selectedOutput;
    // The steps hold sel and all by reference, so RunQueued has to finish them before this method
    // returns.
    const auto steps = [&] {
        if (m_pForm)
            m_pForm->MuteLinkGroup(sel, TRUE);
        for (int o = 0; o < kOutputCount; ++o) {
            if (g_outputLinkGroup[o] != g_outputLinkGroup[sel])
                continue;
            // The selected output was switched by the caller, so it is skipped here, yet its block
            // is still sent. With 0 selected and linked to 2: mute, send 0, bypass 2, send 2,
            // unmute.
            if (o != sel && g_outputChannels[o])
                g_outputChannels[o]->BypassBands(all);
            if (m_pForm)
                m_pForm->SendOutputBlock(o);
        }
        if (m_pForm)
            m_pForm->MuteLinkGroup(sel, FALSE);
    };
    // Without a form nothing is queued.
    if (m_pForm)
        m_pForm->RunQueued(steps);
    else
        steps();
}

void COutputDlg::OnEqModeButton()
{
    if (!m_pOutput)
        return;
    const BOOL wanted = m_btnEqMode.GetState() ? FALSE : TRUE;
    const BOOL ok = wanted ? AskQuestion(kOutPageOkCancel, kLineBPeqToGeqCn, kLineBPeqToGeqEn)
                           : AskQuestion(kOutPageOkCancel, kLineBGeqToPeqCn, kLineBGeqToPeqEn);
    // Nothing has been changed up to here, so a refusal needs no undoing.
    if (!ok)
        return;
    m_nGeqMode = wanted;
    m_btnEqMode.SetState(wanted);
    if (m_pForm)
        m_pForm->ShowEqModeMirror(wanted);
    // In graphic mode the frequency and Q fields are locked, leaving the gains to adjust.
    EnableFreqAndQEdits(wanted ? FALSE : TRUE);
    m_pOutput->SetGeqMode(wanted);
    if (m_pForm)
        m_pForm->ResetGroupEq();
    Redraw(-1);
}

void COutputDlg::OnResetButton()
{
    if (!AskQuestion(kOutPageOkCancel, kLineBResetEqCn, kLineBResetEqEn))
        return;
    // The form does the whole reset; without one only the curve is redrawn.
    if (m_pForm)
        m_pForm->ResetGroupEqLocked();
    Redraw(-1);
}

// ------------------------------------------------------------ the lower block

void COutputDlg::OnHighPassFreqChanged()
{
    if (!m_pOutput)
        return;
    int hp = m_spinHighPass.GetPos();
    const int lp = m_spinLowPass.GetPos();
    // The high-pass may not pass the low-pass, and on the sixth output not 100 either. There, 150
    // with the low-pass at 200 becomes 100, and with it at 80 becomes 80; 90 is under the cap, so
    // the second branch brings it down to 80.
    if (g_selectedOutput == kSubOutput && hp > kSubHighPassCap) {
        hp = std::min(kSubHighPassCap, lp);
        m_spinHighPass.SetPos(hp);
    } else if (hp > lp) {
        hp = lp;
        m_spinHighPass.SetPos(hp);
    }
    {
        CModelLock lock;
        m_pOutput->GetHighPass()->SetFreq(hp, TRUE);
    }
    ForLinked(m_pOutput->GetHighPassIndex(), true, [hp](CFilter* f) { f->SetFreq(hp, TRUE); });
    Redraw(kHighPassPoint);
}

void COutputDlg::OnLowPassFreqChanged()
{
    if (!m_pOutput)
        return;
    int lp = m_spinLowPass.GetPos();
    const int hp = m_spinHighPass.GetPos();
    // The moved control gives way, not the other: a low-pass of 60 against a high-pass of 80 is
    // put back to 80. Equal values are allowed.
    if (lp < hp) {
        lp = hp;
        m_spinLowPass.SetPos(lp);
    }
    {
        CModelLock lock;
        m_pOutput->GetLowPass()->SetFreq(lp, TRUE);
    }
    ForLinked(m_pOutput->GetLowPassIndex(), true, [lp](CFilter* f) { f->SetFreq(lp, TRUE); });
    Redraw(kLowPassPoint);
}

void COutputDlg::OnCrossoverDesign(CComboBox& list, BOOL high)
{
    // A negative selection means no row is chosen. Otherwise the row number itself is the design
    // number given to the filter, so the list's order must match the filter's numbering.
    if (!m_pOutput || list.GetCurSel() < 0)
        return;
    m_nDesign = list.GetCurSel();
    {
        CModelLock lock;
        (high ? m_pOutput->GetHighPass() : m_pOutput->GetLowPass())->SetDesign(m_nDesign, TRUE);
    }
    ForLinked(high ? m_pOutput->GetHighPassIndex() : m_pOutput->GetLowPassIndex(), true,
              [this](CFilter* f) { f->SetDesign(m_nDesign, TRUE); });
    Redraw(high ? kHighPassPoint : kLowPassPoint);
}

void COutputDlg::OnCrossoverSlope(CComboBox& list, BOOL high)
{
    // As with the design, the row number is the slope value, so rows can't be reordered freely.
    if (!m_pOutput || list.GetCurSel() < 0)
        return;
    m_nSlope = list.GetCurSel();
    {
        CModelLock lock;
        (high ? m_pOutput->GetHighPass() : m_pOutput->GetLowPass())->SetSlope(m_nSlope, TRUE);
    }
    ForLinked(high ? m_pOutput->GetHighPassIndex() : m_pOutput->GetLowPassIndex(), true,
              [this](CFilter* f) { f->SetSlope(m_nSlope, TRUE); });
    Redraw(high ? kHighPassPoint : kLowPassPoint);
}

void COutputDlg::OnHighPassDesign()
{
    OnCrossoverDesign(m_listHighPassDesign, TRUE);
}

void COutputDlg::OnHighPassSlope()
{
    OnCrossoverSlope(m_listHighPassSlope, TRUE);
}

void COutputDlg::OnLowPassDesign()
{
    OnCrossoverDesign(m_listLowPassDesign, FALSE);
}

void COutputDlg::OnLowPassSlope()
{
    OnCrossoverSlope(m_listLowPassSlope, FALSE);
}

void COutputDlg::OnLimiterThreshold()
{
    // The limiter settings go to the selected output alone: no links and no redraw.
    if (m_pOutput)
        m_pOutput->SetLimiterThreshold(m_spinThreshold.GetPos());
}

void COutputDlg::OnLimiterAttack()
{
    if (m_pOutput)
        m_pOutput->SetLimiterAttack(m_spinAttack.GetPos());
}

void COutputDlg::OnLimiterRelease()
{
    if (m_pOutput && m_listRelease.GetCurSel() >= 0)
        m_pOutput->SetLimiterRelease(m_listRelease.GetCurSel());
}

void COutputDlg::OnOutputGainChanged()
{
    if (!m_pOutput)
        return;
    // The output gain isn't passed to the links either, but the curve is redrawn.
    m_pOutput->SetGain(m_spinGainOut.GetPos());
    Redraw(-1);
}

}  // namespace lineb
