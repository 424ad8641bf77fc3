#pragma once
// The channel strips of line B's main form: each output's level lamp (1404+n),
// polarity key (1944+n), "Line" key (2103+n), on switch (6052+n), name key
// (6703+n), volume edit, spin and fader (8630+n, 8640+n, 8650+n) and channel
// key (8900+n), and the master strip of the music input (edit 2225, spin
// 2226, fader 2227, on switch 2280).
//
// The handlers only change the model: its setters mark their groups, and
// the link's worker sends what is marked once a program has been read.
//
// The panel is no window: the form binds its controls in its own template
// and hands it their commands.
#include "lineb/ProgramImage.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/SLamp.h"
#include "lineb/ui/StripsPanelHost.h"
#include "lineb/ui/XPButton.h"
#include "platform/base/Types.h"

class CDataExchange;

namespace lineb {

class CStripsPanel {
public:
    explicit CStripsPanel(IStripsPanelHost& host) : m_host(host) {}
    CStripsPanel(const CStripsPanel&) = delete;
    CStripsPanel& operator=(const CStripsPanel&) = delete;

    // The controls' binding in the form's data exchange, in the template's
    // groups: the lamps, the polarity keys, the line keys, the master's
    // edit, spin and fader, the master's switch, the on switches with the
    // name keys, the volumes (edits, spins, faders) and the channel keys.
    void BindLamps(CDataExchange* pDX);
    void BindPolarityKeys(CDataExchange* pDX);
    void BindLineKeys(CDataExchange* pDX);
    void BindMasterLevel(CDataExchange* pDX);
    void BindMasterOn(CDataExchange* pDX);
    void BindOutputKeys(CDataExchange* pDX);
    void BindVolumes(CDataExchange* pDX);
    void BindChannelKeys(CDataExchange* pDX);
    // One-time set-up: the name and channel keys, the volumes and the
    // master (ranges, kinds, faders); the on switches' pictures; the lamps'
    // layout.
    void InitLevels();
    void InitSwitches();
    void InitLamps();
    // The name keys' and polarity keys' pictures of the user's language;
    // the level fields show their values in it.
    void ApplyKeyLanguage(bool chinese);
    void ShowLevelsInLanguage();
    // The focus to the first volume edit.
    void FocusFirstVolume() { m_editVolume[0].SetFocus(); }

    // Output n's on switch; its partners keep theirs.
    void OnMuteButton(int n);
    // Output n's polarity; the partners' keys show what the model copied.
    void OnPolarityButton(int n);
    void ShowLinkedPolarity(int n);
    // Output n's volume from its spin or edit, from its fader; the partners'
    // spins and faders show the gains the model copied.
    void OnVolumeChanged(int n);
    void OnFaderChanged(int n);
    void ShowLinkedVolumes(int n);
    // A fader dragged (its id), and released: the release takes the focus
    // to the fader's edit.
    void OnSliderMoving(UINT id);
    void OnSliderMoved(UINT id);
    // The music input's volume (spin, edit, fader): a new value switches it
    // on. Its on switch.
    void OnMasterVolumeChanged();
    void OnMasterOnButton();
    // "Line": whether output n's curve is drawn; the current output's is
    // always drawn and its key does nothing.
    void ToggleCurveShown(int n);
    // The strips' keys, spins and edits by id.
    void OnCommand(UINT id);

    // The keys of the output edited: old's channel key off and its line key
    // as its flag says, n's both on; with outputs not all linked, the name
    // keys of old (and its linked partner) off and of n (and partner) on.
    void ShowSelection(int old, int n, BOOL linkAll, BOOL oldPairLinked, BOOL newPairLinked);
    // Output n's name key shows it as selected or not.
    void ShowOutputSelected(int n, BOOL on) { m_btnOutputName[n].SetState(on); }
    // The line key of output n lit.
    void ShowCurveKey(int n) { m_btnLine[n].SetState(TRUE); }
    // Output n's polarity key, volume spin and fader from the model.
    void RefreshOutputStrip(int n);
    // The master strip from the music input and output n's on switch, line
    // key, polarity and volume from its data.
    void ShowMaster(CKTV_Data& model);
    void ShowOutput(int n, ::CKTV_OutData& out);
    // The lamps: the levels the processor reported, or all dark.
    void ShowStatusLevels();
    void ClearLamps();

    CSLamp m_lamps[kOutputCount];                // 1404 + n
    CXPButton m_btnPolarity[kOutputCount];       // 1944 + n
    CXPButton m_btnLine[kOutputCount];           // 2103 + n
    CNumEdit m_editMaster;                       // 2225
    CNumSpin m_spinMaster;                       // 2226
    CBitmapSlider m_sliderMaster;                // 2227
    CXPButton m_btnMasterOn;                     // 2280
    CXPButton m_btnOutputOn[kOutputCount];       // 6052 + n
    CXPButton m_btnOutputName[kOutputCount];     // 6703 + n
    CNumEdit m_editVolume[kOutputCount];         // 8630 + n
    CNumSpin m_spinVolume[kOutputCount];         // 8640 + n
    CBitmapSlider m_sliderVolume[kOutputCount];  // 8650 + n
    CXPButton m_btnChannel[kOutputCount];        // 8900 + n

private:
    void SetOutputGain(int n, int gain);
    void SetMasterGain(int gain);

    IStripsPanelHost& m_host;
};

}  // namespace lineb
