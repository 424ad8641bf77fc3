// The main form's strips: the outputs' on switches, polarity, volumes (spin,
// edit, fader) and "Line" keys, the master strip of the music input, the
// choice of the output edited, the curve points dragged on the display and
// the refresh of every strip from the model.
//
// The handlers only change the model: its setters mark their groups, and
// the link's worker sends what is marked once a program has been read.
#include <algorithm>

#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"

namespace lineb {

namespace {

constexpr UINT kStripPolarityBase = 1944;
constexpr UINT kStripLineBase = 2103;
constexpr UINT kStripLineCommandBase = 6063;  // no control carries these ids
constexpr UINT kStripMasterEdit = 2225;
constexpr UINT kStripMasterSpin = 2226;
constexpr UINT kStripMasterFader = 2227;
constexpr UINT kStripMasterOn = 2280;
constexpr UINT kStripOnBase = 6052;
constexpr UINT kStripNameBase = 6703;
constexpr UINT kStripVolumeEditBase = 8630;
constexpr UINT kStripVolumeSpinBase = 8640;
constexpr UINT kStripFaderBase = 8650;
constexpr UINT kStripChannelBase = 8900;
// Curve points of the crossover on the display.
constexpr int kStripHighPassPoint = 31;
constexpr int kStripLowPassPoint = 32;

// The output of a per-output id, or -1.
int StripOutputOf(UINT id, UINT base)
{
    return id >= base && id < base + kOutputCount ? static_cast<int>(id - base) : -1;
}

// A level on a spin and its fader. A gain the model holds outside the
// fader's range is shown at the range's end (the spin traces it inside a
// refresh).
void StripShowLevel(CNumSpin& spin, CBitmapSlider& fader, int gain)
{
    spin.SetPos(gain);
    fader.SetInvertedPos(std::clamp(gain, fader.GetRangeMin(), fader.GetRangeMax()));
}

// Output n's gain from one of its controls: the model (which copies it to
// the linked outputs), then its spin and fader and the partners'.
void StripSetOutputGain(CDSP827View& view, int n, int gain)
{
    ::CKTV_OutData* out = view.m_pModel ? view.m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    out->SetGain(gain);
    StripShowLevel(view.m_spinVolume[n], view.m_sliderVolume[n], gain);
    view.ShowLinkedVolumes(n);
}

// The music input's gain from the master strip: a new value switches the
// input on; the value it has changes nothing.
void StripSetMasterGain(CDSP827View& view, int gain)
{
    CMusic_InData* music = view.m_pModel ? view.m_pModel->GetMusicChannel(0) : nullptr;
    if (!music || gain == music->GetEffectiveGain())
        return;
    music->SetGain(gain);
    music->SetChannelOn(1);
    view.m_btnMasterOn.SetState(TRUE);
}

}  // namespace

void CDSP827View::BindData()
{
    CDSP827Doc* doc = GetDSP827Doc();
    m_pModel = doc ? doc->GetModel() : nullptr;
}

// ---------------------------------------------------------------- outputs

void CDSP827View::OnMuteButton(int n)
{
    ::CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    const BOOL on = !out->IsChannelOn();
    out->SetChannelOn(on);
    m_btnOutputOn[n].SetState(on);
}

void CDSP827View::OnPolarityButton(int n)
{
    ::CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    const BOOL inverted = !out->GetPolarity();
    out->SetPolarity(inverted);
    m_btnPolarity[n].SetState(inverted);
    ShowLinkedPolarity(n);
}

void CDSP827View::ShowLinkedPolarity(int n)
{
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != n && g_outputLinkGroup[i] == g_outputLinkGroup[n] && g_outputChannels[i])
            m_btnPolarity[i].SetState(g_outputChannels[i]->GetPolarity() != 0);
    }
}

void CDSP827View::OnVolumeChanged(int n)
{
    StripSetOutputGain(*this, n, m_spinVolume[n].GetPos());
}

void CDSP827View::OnFaderChanged(int n)
{
    StripSetOutputGain(*this, n, m_sliderVolume[n].GetInvertedPos());
}

void CDSP827View::ShowLinkedVolumes(int n)
{
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != n && g_outputLinkGroup[i] == g_outputLinkGroup[n] && g_outputChannels[i])
            StripShowLevel(m_spinVolume[i], m_sliderVolume[i], g_outputChannels[i]->GetEffectiveGain());
    }
}

// ---------------------------------------------------------------- faders

LRESULT CDSP827View::OnSliderMoving(WPARAM wParam, LPARAM)
{
    const UINT id = static_cast<UINT>(wParam);
    if (const int n = StripOutputOf(id, kStripFaderBase); n >= 0) {
        OnFaderChanged(n);
    } else if (id == kStripMasterFader) {
        const int gain = m_sliderMaster.GetInvertedPos();
        m_spinMaster.SetPos(gain);
        StripSetMasterGain(*this, gain);
    }
    return 1;
}

LRESULT CDSP827View::OnSliderMoved(WPARAM wParam, LPARAM lParam)
{
    OnSliderMoving(wParam, lParam);
    const UINT id = static_cast<UINT>(wParam);
    if (const int n = StripOutputOf(id, kStripFaderBase); n >= 0)
        m_editVolume[n].SetFocus();
    else if (id == kStripMasterFader)
        m_editMaster.SetFocus();
    return 1;
}

// ---------------------------------------------------------------- master strip

void CDSP827View::OnMasterVolumeChanged()
{
    const int gain = m_spinMaster.GetPos();
    m_sliderMaster.SetInvertedPos(gain);
    StripSetMasterGain(*this, gain);
}

void CDSP827View::OnMasterOnButton()
{
    const BOOL on = !m_btnMasterOn.GetState();
    m_btnMasterOn.SetState(on);
    if (CMusic_InData* music = m_pModel ? m_pModel->GetMusicChannel(0) : nullptr)
        music->SetChannelOn(on);
}

// ---------------------------------------------------------------- curves and selection

void CDSP827View::ToggleCurveShown(int n)
{
    if (n < 0 || n >= kOutputCount || n == m_nCurrentOutput)
        return;
    g_lineFlags[n] = !g_lineFlags[n];
    m_btnLine[n].SetState(g_lineFlags[n] != 0);
    m_graph.Redraw(-1);
}

void CDSP827View::OnChannelButton(int n)
{
    if (n != m_nCurrentOutput)
        SelectOutputForMode(n);
}

void CDSP827View::SelectOutputForMode(int n)
{
    if (g_viewMode == 1 || g_viewMode == 2)
        SelectOutput(n);
}

void CDSP827View::SelectOutput(int n)
{
    // Nothing changes for an index that names no output (not even the keys
    // of the current one).
    if (n < 0 || n >= kOutputCount)
        return;
    const int c = m_nCurrentOutput;
    const BOOL linkAll = m_mixing.IsAllLinked();
    m_btnChannel[c].SetState(FALSE);
    m_btnLine[c].SetState(g_lineFlags[c] != 0);
    if (!linkAll) {
        if (m_mixing.IsPairLinked(c / 2)) {
            m_btnOutputName[c & ~1].SetState(FALSE);
            m_btnOutputName[c | 1].SetState(FALSE);
        } else {
            m_btnOutputName[c].SetState(FALSE);
        }
    }

    m_nCurrentOutput = n;
    m_btnChannel[n].SetState(TRUE);
    m_btnLine[n].SetState(TRUE);
    if (!linkAll) {
        m_btnOutputName[n].SetState(TRUE);
        if (m_mixing.IsPairLinked(n / 2))
            m_btnOutputName[n ^ 1].SetState(TRUE);
    }

    g_currentPage = 3;
    g_selectedOutput = n;
    if (COutputDlg* page = GetOutputPage())
        page->ShowOutput(n);
    m_crossover.Refresh();
    m_graph.ShowOutputChannel(n);
    m_graph.SetMode(CFStatic::modeOutput);
}

LRESULT CDSP827View::OnCurvePointMoved(WPARAM wParam, LPARAM)
{
    ApplyCurvePoint(static_cast<int>(wParam));
    return 0;
}

void CDSP827View::ApplyCurvePoint(int point)
{
    if (g_currentPage != 3)
        return;
    if (point >= 0 && point < kStripHighPassPoint) {
        if (COutputDlg* page = GetOutputPage())
            page->ApplyCurveBand(point);
        return;
    }
    if (point != kStripHighPassPoint && point != kStripLowPassPoint)
        return;
    ::CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(g_selectedOutput) : nullptr;
    CFilter* filter = !out ? nullptr : point == kStripHighPassPoint ? out->GetHighPass() : out->GetLowPass();
    if (!filter)
        return;
    // The filter's frequency as the curve left it, shown as a load shows it.
    m_crossover.TakeCurveFrequency(point == kStripHighPassPoint, static_cast<int>(filter->GetFreq()));
    m_graph.Redraw(-1);
}

// ---------------------------------------------------------------- full refresh

void CDSP827View::RefreshAllControls()
{
    CRefreshScope scope;
    BindData();
    if (!m_pModel)
        return;
    if (CMusic_InData* music = m_pModel->GetMusicChannel(0)) {
        m_btnMasterOn.SetState(music->IsChannelOn() != 0);
        StripShowLevel(m_spinMaster, m_sliderMaster, music->GetEffectiveGain());
    }
    // A build's delay edits may keep the listening position's delays.
    const SLineBFormSwitches& form = LineBBuild().form;
    for (int n = 0; n < kOutputCount; ++n) {
        ::CKTV_OutData* out = m_pModel->GetOutputChannel(n);
        if (!out)
            continue;
        m_btnOutputOn[n].SetState(out->IsChannelOn() != 0);
        m_btnLine[n].SetState(g_lineFlags[n] != 0);
        m_btnPolarity[n].SetState(out->GetPolarity() != 0);
        StripShowLevel(m_spinVolume[n], m_sliderVolume[n], out->GetEffectiveGain());
        const int mixLevels[4] = {out->GetMixLevel1(), out->GetMixLevel2(), out->GetMixLevel3(), out->GetMixLevel4()};
        m_mixing.ShowMixLevels(n, mixLevels);
        if (form.delaySpinsFromOutputDelays)
            m_delays.ShowOutputDelay(n, out->GetDelay());
    }
    if (g_currentPage == 3 && g_selectedOutput >= 0 && g_selectedOutput < kOutputCount) {
        m_btnLine[g_selectedOutput].SetState(TRUE);
        if (COutputDlg* page = GetOutputPage())
            page->LoadSelectedOutput();
    }
    // A program loaded or read starts unlinked.
    m_mixing.ClearOutputLinks();
    m_crossover.Refresh();
    m_graph.Redraw(-1);
}

// ---------------------------------------------------------------- commands

void CDSP827View::OnStripCommand(UINT nID)
{
    if (int n = StripOutputOf(nID, kStripOnBase); n >= 0)
        OnMuteButton(n);
    else if ((n = StripOutputOf(nID, kStripPolarityBase)) >= 0)
        OnPolarityButton(n);
    else if ((n = StripOutputOf(nID, kStripVolumeEditBase)) >= 0 || (n = StripOutputOf(nID, kStripVolumeSpinBase)) >= 0)
        OnVolumeChanged(n);
    else if ((n = StripOutputOf(nID, kStripLineBase)) >= 0 || (n = StripOutputOf(nID, kStripLineCommandBase)) >= 0)
        ToggleCurveShown(n);
    else if ((n = StripOutputOf(nID, kStripNameBase)) >= 0 || (n = StripOutputOf(nID, kStripChannelBase)) >= 0)
        OnChannelButton(n);
    else if (nID == kStripMasterEdit || nID == kStripMasterSpin)
        OnMasterVolumeChanged();
    else if (nID == kStripMasterOn)
        OnMasterOnButton();
}

}  // namespace lineb
