// The main form's channel strips: the outputs' on switches, polarity,
// volumes (spin, edit, fader) and "Line" keys, the name and channel keys,
// the level lamps and the master strip of the music input.
#include "lineb/ui/StripsPanel.h"

#include <algorithm>

#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/LineBBuild.h"
#include "model/KTV_OutData.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

constexpr UINT kStripLampBase = 1404;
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
// Levels: codes 0..60 read as code - 60 dB (kind 25).
constexpr int kStripLevelMax = 60;
constexpr int kStripLevelKind = 25;
// The polarity key's pictures: English, Chinese.
constexpr UINT kStripPolarityEn[6] = {3320, 3323, 3323, 3322, 3321, 3321};
// Both tables stand in the argument order of SetBitmaps, and each Chinese id is the English one
// plus 4 (3320 and 3324).
constexpr UINT kStripPolarityCn[6] = {3324, 3327, 3327, 3326, 3325, 3325};

// The output of a per-output id, or -1.
int StripOutputOf(UINT id, UINT base)
{
    // The id >= base test must come first: ids are unsigned, so a smaller id would wrap to a huge
    // difference. For example 8652 with base 8650 gives 2, while 8649 gives -1.
    return id >= base && id < base + kOutputCount ? static_cast<int>(id - base) : -1;
}

// A level's spin and edit: the spin steps the edit over 0..60 in dB.
void StripSetUpLevel(CNumSpin& spin, CNumEdit& edit)
{
    // With the offset of 60, position 48 reads as -12 dB and position 60 as 0 dB. The range set
    // here is the outputs'; InitLevels widens or narrows the master's afterwards.
    spin.SetBuddy(&edit);
    spin.SetRange32(0, kStripLevelMax);
    edit.SetKind(kStripLevelKind, "");
    edit.SetStep(1.0);
    edit.SetOffset(60.0);
    edit.SetLimitText(6);
}

// A level on a spin and its fader. A gain the model holds outside the
// fader's range is shown at the range's end (the spin traces it inside a
// refresh).
void StripShowLevel(CNumSpin& spin, CBitmapSlider& fader, int gain)
{
    // The spin gets the raw gain and only the fader's value is clamped: with a fader range of
    // 0..60, a gain of 72 puts the fader at 60.
    spin.SetPos(gain);
    fader.SetInvertedPos(std::clamp(gain, fader.GetRangeMin(), fader.GetRangeMax()));
}

}  // namespace

// ---------------------------------------------------------------- binding and set-up

void CStripsPanel::BindLamps(CDataExchange* pDX)
{
    // Element n of the array belongs to id base + n, here and in the other runs, so the template
    // must number its controls in output order.
    DDX_ControlRun(pDX, kStripLampBase, m_lamps);
}

void CStripsPanel::BindPolarityKeys(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kStripPolarityBase, m_btnPolarity);
}

void CStripsPanel::BindLineKeys(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kStripLineBase, m_btnLine);
}

void CStripsPanel::BindMasterLevel(CDataExchange* pDX)
{
    DDX_Control(pDX, kStripMasterEdit, m_editMaster);
    DDX_Control(pDX, kStripMasterSpin, m_spinMaster);
    DDX_Control(pDX, kStripMasterFader, m_sliderMaster);
}

void CStripsPanel::BindMasterOn(CDataExchange* pDX)
{
    DDX_Control(pDX, kStripMasterOn, m_btnMasterOn);
}

void CStripsPanel::BindOutputKeys(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kStripOnBase, m_btnOutputOn);
    DDX_ControlRun(pDX, kStripNameBase, m_btnOutputName);
}

void CStripsPanel::BindVolumes(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kStripVolumeEditBase, m_editVolume);
    DDX_ControlRun(pDX, kStripVolumeSpinBase, m_spinVolume);
    DDX_ControlRun(pDX, kStripFaderBase, m_sliderVolume);
}

void CStripsPanel::BindChannelKeys(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kStripChannelBase, m_btnChannel);
}

void CStripsPanel::InitLevels()
{
    // Needs the controls bound. The name keys start with the English pictures, the same ids
    // ApplyKeyLanguage(false) sets; the channel keys' pictures do not depend on the language.
    for (UINT n = 0; n < kOutputCount; ++n) {
        CXPButton& name = m_btnOutputName[n];
        name.SetBitmaps(323 + n, 323 + n, 323 + n, 303 + n, 313 + n, 313 + n);
        name.SetState(FALSE);
        CXPButton& channel = m_btnChannel[n];
        channel.SetBitmaps(8950 + n, 8950 + n, 8950 + n, 8930 + n, 8940 + n, 8940 + n);
        channel.SetState(FALSE);
        if (!LineBBuild().form.channelButtonsShown)
            channel.ShowWindow(SW_HIDE);
        // The label belongs to the host and is passed by address, so it has to live as long as the
        // key uses it.
        channel.SetLinkedLabel(&m_host.ChannelLabel(static_cast<int>(n)));
        StripSetUpLevel(m_spinVolume[n], m_editVolume[n]);
        CBitmapSlider& fader = m_sliderVolume[n];
        fader.SetBitmapChannel(281, 283);
        fader.SetBitmapThumb(218, 219, TRUE);
        fader.SetRange(0, kStripLevelMax);
        fader.SetMargins(LineBBuild().form.outputFaderLeftMargin, 6, 1, 1);
        // The fader and the edit are tied in both directions, so each needs its own call.
        fader.SetBuddyEdit(&m_editVolume[n]);
        m_editVolume[n].SetBuddySlider(&fader);
    }

    // The master may reach above 0 dB where the build says so.
    const SLineBFormSwitches& form = LineBBuild().form;
    // StripSetUpLevel sets the range to 0..60, so the master's own top has to be set after it. The
    // fader gets the same top, which keeps spin and fader on one scale.
    StripSetUpLevel(m_spinMaster, m_editMaster);
    m_spinMaster.SetRange32(0, form.masterTop);
    m_sliderMaster.SetBitmapChannel(357, 357);
    m_sliderMaster.SetBitmapThumb(218, 219, TRUE);
    m_sliderMaster.SetRange(0, form.masterTop);
    const int* margins = form.masterFaderMargins;
    m_sliderMaster.SetMargins(margins[0], margins[1], margins[2], margins[3]);
    m_btnMasterOn.SetBitmaps(238, 237, 237, 239, 239, 239);
}

void CStripsPanel::InitSwitches()
{
    for (CXPButton& on : m_btnOutputOn)
        on.SetBitmaps(235, 234, 234, 236, 236, 236);
}

void CStripsPanel::InitLamps()
{
    // Runs after BindLamps, because CalcLayout measures the lamp's window.
    for (CSLamp& lamp : m_lamps)
        lamp.CalcLayout();
}

void CStripsPanel::ApplyKeyLanguage(bool chinese)
{
    // Chinese name pictures lie 100 above the English ones: for n = 2 the lit picture is 425
    // instead of 325, the unlit one 405 instead of 305. The keys' states stay as they are, so
    // Invalidate asks for the repaint.
    for (UINT n = 0; n < kOutputCount; ++n) {
        const UINT on = (chinese ? 423 : 323) + n;
        const UINT off = (chinese ? 403 : 303) + n;
        const UINT offHover = (chinese ? 413 : 313) + n;
        m_btnOutputName[n].SetBitmaps(on, on, on, off, offHover, offHover);
        m_btnOutputName[n].Invalidate();
        const UINT* ids = chinese ? kStripPolarityCn : kStripPolarityEn;
        m_btnPolarity[n].SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
        m_btnPolarity[n].Invalidate();
    }
}

void CStripsPanel::ShowLevelsInLanguage()
{
    // Setting each field to its own value changes no level; it only makes the field write its text
    // again, now in the current language.
    m_editMaster.SetValue(m_editMaster.GetValue());
    for (CNumEdit& edit : m_editVolume)
        edit.SetValue(edit.GetValue());
}

// ---------------------------------------------------------------- outputs

void CStripsPanel::SetOutputGain(int n, int gain)
{
    // The one path for an output's gain, whether from spin, edit or fader. Without a bound model
    // or a channel nothing changes. The model is set before the controls are, because
    // ShowLinkedVolumes reads back the gains that SetGain has copied to the partners.
    CKTV_Data* model = m_host.GetBoundModel();
    ::CKTV_OutData* out = model ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    out->SetGain(gain);
    StripShowLevel(m_spinVolume[n], m_sliderVolume[n], gain);
    ShowLinkedVolumes(n);
}

void CStripsPanel::SetMasterGain(int gain)
{
    CKTV_Data* model = m_host.GetBoundModel();
    CMusic_InData* music = model ? model->GetMusicChannel(0) : nullptr;
    // An unchanged gain must stop here, since a new one also switches the input on. Releasing a
    // fader reports its position again, for example, and that repeat must not turn on an input
    // that was switched off.
    if (!music || gain == music->GetEffectiveGain())
        return;
    music->SetGain(gain);
    music->SetChannelOn(1);
    m_btnMasterOn.SetState(TRUE);
}

void CStripsPanel::OnMuteButton(int n)
{
    CKTV_Data* model = m_host.GetBoundModel();
    ::CKTV_OutData* out = model ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    // The new state is derived from the model and not from the key's picture, so the two agree
    // after the press even if the key was out of date.
    const BOOL on = !out->IsChannelOn();
    out->SetChannelOn(on);
    m_btnOutputOn[n].SetState(on);
}

void CStripsPanel::OnPolarityButton(int n)
{
    CKTV_Data* model = m_host.GetBoundModel();
    ::CKTV_OutData* out = model ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    // As with the on switch, the model decides the new state. The partners' keys come last, once
    // SetPolarity has passed the value on.
    const BOOL inverted = !out->GetPolarity();
    out->SetPolarity(inverted);
    m_btnPolarity[n].SetState(inverted);
    ShowLinkedPolarity(n);
}

void CStripsPanel::ShowLinkedPolarity(int n)
{
    // Only reads the model and sets keys. Output n is left out because its caller has set it; a
    // partner is any output with the same link group value, and one without channel data is
    // skipped.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != n && g_outputLinkGroup[i] == g_outputLinkGroup[n] && g_outputChannels[i])
            m_btnPolarity[i].SetState(g_outputChannels[i]->GetPolarity() != 0);
    }
}

void CStripsPanel::OnVolumeChanged(int n)
{
    // Edit and spin notices both end here, and both read the spin: the edit is its buddy, so the
    // spin's position stands for the text as well.
    SetOutputGain(n, m_spinVolume[n].GetPos());
}

void CStripsPanel::OnFaderChanged(int n)
{
    SetOutputGain(n, m_sliderVolume[n].GetInvertedPos());
}

void CStripsPanel::ShowLinkedVolumes(int n)
{
    // Each partner shows its own effective gain from the model, not the gain just given to output
    // n, so a partner whose gain differs is still shown correctly.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != n && g_outputLinkGroup[i] == g_outputLinkGroup[n] && g_outputChannels[i])
            StripShowLevel(m_spinVolume[i], m_sliderVolume[i], g_outputChannels[i]->GetEffectiveGain());
    }
}

void CStripsPanel::RefreshOutputStrip(int n)
{
    // The range of n is checked before the model is asked, so an index such as -1 leaves the strip
    // alone.
    CKTV_Data* model = m_host.GetBoundModel();
    ::CKTV_OutData* out = model && n >= 0 && n < kOutputCount ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    // A gain the model holds outside the spin's range is brought in quietly.
    CRefreshScope refresh;
    m_btnPolarity[n].SetState(out->GetPolarity() != 0);
    const int gain = out->GetEffectiveGain();
    // The fader takes the position read back from the spin, not the raw gain, so both show the
    // same level once the spin has dealt with a gain outside its range.
    m_spinVolume[n].SetPos(gain);
    m_sliderVolume[n].SetInvertedPos(m_spinVolume[n].GetPos());
}

void CStripsPanel::ShowMaster(CKTV_Data& model)
{
    // Without a music input the master strip keeps what it shows.
    if (CMusic_InData* music = model.GetMusicChannel(0)) {
        m_btnMasterOn.SetState(music->IsChannelOn() != 0);
        StripShowLevel(m_spinMaster, m_sliderMaster, music->GetEffectiveGain());
    }
}

void CStripsPanel::ShowOutput(int n, ::CKTV_OutData& out)
{
    // The caller supplies the channel data and a valid n; neither is checked here. The line key
    // comes from g_lineFlags, as that choice is not part of the channel data.
    m_btnOutputOn[n].SetState(out.IsChannelOn() != 0);
    m_btnLine[n].SetState(g_lineFlags[n] != 0);
    m_btnPolarity[n].SetState(out.GetPolarity() != 0);
    StripShowLevel(m_spinVolume[n], m_sliderVolume[n], out.GetEffectiveGain());
}

// ---------------------------------------------------------------- faders

void CStripsPanel::OnSliderMoving(UINT id)
{
    // An output's spin is moved by SetOutputGain. SetMasterGain touches only the model and the on
    // key, so the master's spin has to be set here, just as OnMasterVolumeChanged sets the fader.
    if (const int n = StripOutputOf(id, kStripFaderBase); n >= 0) {
        OnFaderChanged(n);
    } else if (id == kStripMasterFader) {
        const int gain = m_sliderMaster.GetInvertedPos();
        m_spinMaster.SetPos(gain);
        SetMasterGain(gain);
    }
}

void CStripsPanel::OnSliderMoved(UINT id)
{
    // The final position is applied once more before the focus moves, so the release counts even
    // if no move was reported for it.
    OnSliderMoving(id);
    if (const int n = StripOutputOf(id, kStripFaderBase); n >= 0)
        m_editVolume[n].SetFocus();
    else if (id == kStripMasterFader)
        m_editMaster.SetFocus();
}

// ---------------------------------------------------------------- master strip

void CStripsPanel::OnMasterVolumeChanged()
{
    const int gain = m_spinMaster.GetPos();
    m_sliderMaster.SetInvertedPos(gain);
    SetMasterGain(gain);
}

void CStripsPanel::OnMasterOnButton()
{
    // Here the key itself gives the old state; ShowMaster and SetMasterGain keep it in step with
    // the model.
    const BOOL on = !m_btnMasterOn.GetState();
    m_btnMasterOn.SetState(on);
    CKTV_Data* model = m_host.GetBoundModel();
    if (CMusic_InData* music = model ? model->GetMusicChannel(0) : nullptr)
        music->SetChannelOn(on);
}

// ---------------------------------------------------------------- curves and selection

void CStripsPanel::ToggleCurveShown(int n)
{
    // The current output's line key stays lit whatever its flag says, so the flag must not change
    // behind it. For the others, the flag is flipped first, because the redraw that follows covers
    // all curves.
    if (n < 0 || n >= kOutputCount || n == m_host.GetCurrentOutput())
        return;
    g_lineFlags[n] = !g_lineFlags[n];
    m_btnLine[n].SetState(g_lineFlags[n] != 0);
    m_host.RedrawCurve(-1);
}

void CStripsPanel::ShowSelection(int c, int n, BOOL linkAll, BOOL oldPairLinked, BOOL newPairLinked)
{
    // The old output c is put out before the new output n is lit. They may share keys: going from
    // 2 to 3 in a linked pair turns name keys 2 and 3 off and then both on again. In the other
    // order they would end up dark.
    m_btnChannel[c].SetState(FALSE);
    m_btnLine[c].SetState(g_lineFlags[c] != 0);
    if (!linkAll) {
        if (oldPairLinked) {
            // Clearing and setting the lowest bit gives both members of the pair: 2 and 3 for c =
            // 2 as well as for c = 3. Below, n ^ 1 gives the partner alone.
            m_btnOutputName[c & ~1].SetState(FALSE);
            m_btnOutputName[c | 1].SetState(FALSE);
        } else {
            m_btnOutputName[c].SetState(FALSE);
        }
    }
    m_btnChannel[n].SetState(TRUE);
    m_btnLine[n].SetState(TRUE);
    if (!linkAll) {
        m_btnOutputName[n].SetState(TRUE);
        if (newPairLinked)
            m_btnOutputName[n ^ 1].SetState(TRUE);
    }
}

// ---------------------------------------------------------------- lamps

void CStripsPanel::ShowStatusLevels()
{
    // Each code is loaded once from its atomic, so a lamp works on one whole value even if another
    // thread stores a new one meanwhile.
    for (int i = 0; i < kOutputCount; ++i)
        m_lamps[i].SetLevel(g_outputLevelCodes[i].load());
}

void CStripsPanel::ClearLamps()
{
    for (CSLamp& lamp : m_lamps) {
        // A lamp without a window is skipped, which allows a call before the controls are bound.
        if (lamp.GetSafeHwnd())
            lamp.SetLevel(0);
    }
}

// ---------------------------------------------------------------- commands

void CStripsPanel::OnCommand(UINT nID)
{
    // The first matching range wins, and n carries the output into its branch: 8643 fails the
    // tests up to the volume edits, then matches the spins as output 3. Unknown ids are ignored.
    // Faders are not handled here; they arrive through OnSliderMoving and OnSliderMoved.
    if (int n = StripOutputOf(nID, kStripOnBase); n >= 0)
        OnMuteButton(n);
    else if ((n = StripOutputOf(nID, kStripPolarityBase)) >= 0)
        OnPolarityButton(n);
    else if ((n = StripOutputOf(nID, kStripVolumeEditBase)) >= 0 || (n = StripOutputOf(nID, kStripVolumeSpinBase)) >= 0)
        OnVolumeChanged(n);
    else if ((n = StripOutputOf(nID, kStripLineBase)) >= 0 || (n = StripOutputOf(nID, kStripLineCommandBase)) >= 0)
        ToggleCurveShown(n);
    else if ((n = StripOutputOf(nID, kStripNameBase)) >= 0 || (n = StripOutputOf(nID, kStripChannelBase)) >= 0)
        m_host.OnChannelButton(n);
    else if (nID == kStripMasterEdit || nID == kStripMasterSpin)
        OnMasterVolumeChanged();
    else if (nID == kStripMasterOn)
        OnMasterOnButton();
}

}  // namespace lineb
