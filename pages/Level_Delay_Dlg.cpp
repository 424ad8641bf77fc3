/*
 * Runs the page on which master, music and output levels, output switches, polarity and delays are
 * edited. A level is kept in the model or the system bytes, and its field, spin and fader are
 * three views of it: a handler reads the control that moved, compares it with the stored value,
 * stores a difference and brings the other views into line. Refresh and RefreshLanguage go the
 * other way, from stored state to controls. InitControls has to run before them, since it pairs
 * the controls and records the strip places. Key messages walk one fixed focus order that skips
 * hidden fields.
 */
#include "pages/Level_Delay_Dlg.h"

#include <algorithm>

#include "controls/RefreshScope.h"
#include "editor/EditorProfile.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/MasterVolume.h"
#include "pages/PageBackground.h"
#include "pages/SystemItemSender.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

// Set in OnInitDialog and cleared in OnDestroy, so it is null while the page has no window to post
// to. Users have to test it first.
CLevel_Delay_Dlg* g_pLevelDelayPage = nullptr;

namespace {

// System bytes of the page.
constexpr int kSourceFlag = kSysMasterBlock + 4;    // the processor chose the source
// OnMusicSelector stores the channel both in this byte and in g_selectedMusicInput, so code that
// changes one has to change the other.
constexpr int kEditedChannel = kSysInputBlock + 0;  // the music channel being edited
// Values 0 to 3 are accepted and LayoutMusicStrips ignores a larger one. For example, 2 means
// digital input fitted and no Bluetooth.
constexpr int kChannelOptions = kSysInputBlock + 2;  // bit 1 digital input, bit 0 Bluetooth
constexpr int kSysItemInput = 2;
constexpr int kSysItemMaster = 5;
// Output indexes count from 0, so the flag of index n is at 6 + n: index 0 reads value 6 and index
// 7 reads value 13.
constexpr int kStatusLamps = 6;  // status values 6..13: lamp flags of outputs 1..8

// Resource numbers of the pictures. Several are the base of a run to which the code adds an index,
// so those pictures have to stay consecutive: role code 3 in English is 4200 + 3 = 4203, and
// selector 2 in Chinese starts at 4850 + 2 = 4852.
enum : UINT {
    kLevelMasterChannelBmp = 357, kLevelMasterThumbBmp = 358, kLevelThumbActiveBmp = 282,
    kMusicChannelBmp = 388, kMusicThumbBmp = 387,
    kOutputChannelBmp = 539, kOutputThumbBmp = 538,
    kMuteBmps = 529, kMuteOnBmps = 526, kMuteDisabledBmp = 4376,
    kPolarityEn = 4370, kPolarityCn = 4380, kPolarityDisabledEn = 4378, kPolarityDisabledCn = 4388,
    kLevelRoleLabelEn = 4200, kLevelRoleLabelCn = 4230,
    kSelectorEn = 4810, kSelectorCn = 4850,
    kSwitchEn = 4890, kSwitchCn = 4900,
    kLinkBmp = 710,
};

// The link's reply thread writes the system bytes and the status values
// under the model lock; the page reads them under it too.
int SystemByte(int offset)
{
    // The lock covers this one read. Two calls can see bytes from either side of a write, so
    // values that belong together need one lock around all their reads, as in UpdateLevelLamps.
    CModelLock lock;
    return g_systemSettings[offset];
}

// The role code of output n; a damaged code names no speaker.
int RoleLabelCode(int n)
{
    // The result is added to a picture base, so a code of kRoleCodeCount or more would pick a
    // picture beyond the run of labels. Code 0 stands in for it.
    const int role = g_roleTable[kRoleTableOutputs + n];
    return role < kRoleCodeCount ? role : 0;
}

// A level's field, spin and fader: how the field shows the code, and the
// fader's pictures and knob margins (left, top, right, bottom).
struct SLevelLook {
    // Highest code of both spin and fader. Both ranges start at 0, so a position can be passed
    // from one to the other unchanged.
    int maximum;
    double step;
    int kind;
    UINT channel;
    UINT thumb;
    // Points to four ints that belong to the editor profile; SetUpLevel reads them.
    const int* margins;
};

// Ties the controls of one level together: the spin works on the field, and field and fader are
// given each other. Callers read and set the fader through its inverted position, so that the same
// code suits spin and fader.
void SetUpLevel(CNumSpin& spin, CNumEdit& field, CBitmapSlider& fader, const SLevelLook& look)
{
    spin.SetBuddy(&field);
    spin.SetRange32(0, look.maximum);
    field.SetStep(look.step);
    field.SetOffset(60.0);
    field.SetKind(look.kind, "");
    field.SetLimitText(6);
    field.SetBuddySlider(&fader);
    fader.SetBitmapChannel(look.channel, look.channel, FALSE);
    fader.SetBitmapThumb(look.thumb, kLevelThumbActiveBmp, TRUE, CBitmapSlider::kKeyFromPixel, 0, 0);
    fader.SetRange(0, look.maximum);
    fader.SetMargins(look.margins[0], look.margins[1], look.margins[2], look.margins[3]);
    fader.SetBuddyEdit(&field);
    fader.EnableMouseMoveNotify(TRUE);
}

}  // namespace

// Both ends of a range belong to it, so + 5 covers six music strips, + 7 eight outputs and + 14
// fifteen delay fields. These numbers are written out here and have to change with the array
// sizes. Field and spin of a level share one handler.
BEGIN_MESSAGE_MAP(CLevel_Delay_Dlg, CDialog)
    ON_COMMAND(CLevel_Delay_Dlg::kMasterField, &CLevel_Delay_Dlg::OnMasterCommit)
    ON_COMMAND(CLevel_Delay_Dlg::kMasterSpin, &CLevel_Delay_Dlg::OnMasterCommit)
    ON_BN_CLICKED(CLevel_Delay_Dlg::kMasterSwitch, &CLevel_Delay_Dlg::OnMasterOnOff)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kMusicField, CLevel_Delay_Dlg::kMusicField + 5,
                     &CLevel_Delay_Dlg::OnMusicCommit)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kMusicSpin, CLevel_Delay_Dlg::kMusicSpin + 5,
                     &CLevel_Delay_Dlg::OnMusicCommit)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kOutputField, CLevel_Delay_Dlg::kOutputField + 7,
                     &CLevel_Delay_Dlg::OnOutputCommit)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kOutputSpin, CLevel_Delay_Dlg::kOutputSpin + 7,
                     &CLevel_Delay_Dlg::OnOutputCommit)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kMute, CLevel_Delay_Dlg::kMute + 7,
                     &CLevel_Delay_Dlg::OnMuteClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kPolarity, CLevel_Delay_Dlg::kPolarity + 7,
                     &CLevel_Delay_Dlg::OnPolarityClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kMusicSelector, CLevel_Delay_Dlg::kMusicSelector + 5,
                     &CLevel_Delay_Dlg::OnSelectorClicked)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &CLevel_Delay_Dlg::OnSliderMoved)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &CLevel_Delay_Dlg::OnSliderMoving)
    ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &CLevel_Delay_Dlg::OnButtonMouseMove)
    ON_MESSAGE(WM_VIEW_CHANNEL_SYNC, &CLevel_Delay_Dlg::OnMusicChannelShown)
    ON_MESSAGE(WM_LEVEL_PAGE_SYNC, &CLevel_Delay_Dlg::OnMusicChannelSync)
    ON_MESSAGE(WM_NUMEDIT_KEY, &CLevel_Delay_Dlg::OnFieldKey)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kDelayField, CLevel_Delay_Dlg::kDelayField + 14,
                     &CLevel_Delay_Dlg::OnDelayCommit)
    ON_COMMAND_RANGE(CLevel_Delay_Dlg::kDelaySpin, CLevel_Delay_Dlg::kDelaySpin + 14,
                     &CLevel_Delay_Dlg::OnDelayCommit)
    ON_MESSAGE(WM_NUMSPIN_DELAY, &CLevel_Delay_Dlg::OnDelayStep)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kUnitMs, CLevel_Delay_Dlg::kUnitInch,
                     &CLevel_Delay_Dlg::OnUnitClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kSpeakerIcon, CLevel_Delay_Dlg::kSpeakerIcon + 23,
                     &CLevel_Delay_Dlg::OnIconClicked)
    ON_CONTROL_RANGE(BN_CLICKED, CLevel_Delay_Dlg::kGroupLink, CLevel_Delay_Dlg::kGroupLink + 11,
                     &CLevel_Delay_Dlg::OnGroupLinkClicked)
END_MESSAGE_MAP()

CLevel_Delay_Dlg::CLevel_Delay_Dlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CLevel_Delay_Dlg::~CLevel_Delay_Dlg()
{
    // Another page object may have put itself in the pointer meanwhile, so it is cleared only if
    // it still names this one.
    if (g_pLevelDelayPage == this)
        g_pLevelDelayPage = nullptr;
}

// Attaches the control members to the windows of the template. The controls of an array have
// consecutive ids, element n being base + n, and the message map ranges and the handlers'
// subtractions rely on the same numbering.
void CLevel_Delay_Dlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < kGroupLinks; ++k)
        DDX_Control(pDX, kGroupLink + static_cast<UINT>(k), m_btnGroupLink[k]);
    for (int n = 0; n < kOutputs; ++n) {
        const UINT u = static_cast<UINT>(n);
        DDX_Control(pDX, kPlaceholder + u, m_btnPlaceholder[n]);
        DDX_Control(pDX, kRoleLabel + u, m_btnRole[n]);
        DDX_Control(pDX, kLampRow + u, m_lamps[n]);
        DDX_Control(pDX, kMute + u, m_btnMute[n]);
        DDX_Control(pDX, kPolarity + u, m_btnPolarity[n]);
        DDX_Control(pDX, kOutputField + u, m_editOutput[n]);
        DDX_Control(pDX, kOutputSpin + u, m_spinOutput[n]);
        DDX_Control(pDX, kOutputFader + u, m_sliderOutput[n]);
    }
    DDX_Control(pDX, kLinkIndicator, m_staticLink);
    DDX_Control(pDX, kMasterSwitch, m_btnMasterOn);
    for (int n = 0; n < kMusicStrips; ++n) {
        const UINT u = static_cast<UINT>(n);
        DDX_Control(pDX, kMusicSelector + u, m_btnSelector[n]);
        DDX_Control(pDX, kMusicField + u, m_editMusic[n]);
        DDX_Control(pDX, kMusicSpin + u, m_spinMusic[n]);
        DDX_Control(pDX, kMusicFader + u, m_sliderMusic[n]);
    }
    DDX_Control(pDX, kMasterField, m_editMaster);
    DDX_Control(pDX, kMasterSpin, m_spinMaster);
    DDX_Control(pDX, kMasterFader, m_sliderMaster);
    for (int u = 0; u < 3; ++u)
        DDX_Control(pDX, kUnitMs + static_cast<UINT>(u), m_btnUnit[u]);
    for (int k = 0; k < kDelayFields; ++k) {
        DDX_Control(pDX, kDelaySpin + static_cast<UINT>(k), m_spinDelay[k]);
        DDX_Control(pDX, kDelayField + static_cast<UINT>(k), m_editDelay[k]);
    }
    for (int k = 0; k < kSpeakerIcons; ++k)
        DDX_Control(pDX, kSpeakerIcon + static_cast<UINT>(k), m_btnIcon[k]);
}

BOOL CLevel_Delay_Dlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members. InitControls works on
    // them and so has to come later.
    CDialog::OnInitDialog();
    m_bmBackgroundEn.LoadBitmap(kBackgroundEn);
    m_bmBackgroundCn.LoadBitmap(kBackgroundCn);
    g_pLevelDelayPage = this;
    InitControls();
    ClearLevelLamps();
    m_editMaster.SetFocus();
    return TRUE;
}

void CLevel_Delay_Dlg::OnDestroy()
{
    // Nothing may post to a page that is gone.
    if (g_pLevelDelayPage == this)
        g_pLevelDelayPage = nullptr;
    CDialog::OnDestroy();
}

void CLevel_Delay_Dlg::InitControls()
{
    m_staticLink.ShowWindow(SW_HIDE);
    // The template names the picture; the static shows what it is given.
    if (m_bmLink.LoadBitmap(kLinkBmp))
        m_staticLink.SetBitmap(static_cast<HBITMAP>(m_bmLink.GetSafeHandle()));

    // Master: whole decibels, "OFF" at the bottom; levels: tenths, "OFF" at 0.
    const SLevelPageProfile& look = EditorProfile().levelPage;
    const SLevelLook master{kMasterMax, 1.0, 25, kLevelMasterChannelBmp, kLevelMasterThumbBmp, look.masterMargins};
    const SLevelLook music{kLevelMax, 0.1, 23, kMusicChannelBmp, kMusicThumbBmp, look.musicMargins};
    const SLevelLook output{kLevelMax, 0.1, 23, kOutputChannelBmp, kOutputThumbBmp, look.outputMargins};
    SetUpLevel(m_spinMaster, m_editMaster, m_sliderMaster, master);
    m_btnMasterOn.EnableMouseMoveNotify(TRUE);

    for (int n = 0; n < kMusicStrips; ++n) {
        SetUpLevel(m_spinMusic[n], m_editMusic[n], m_sliderMusic[n], music);
        const UINT u = static_cast<UINT>(n);
        // The English pictures are a starting set; RefreshLanguage and UpdateSelectorImages load
        // the set for the current language.
        m_btnSelector[n].SetBitmaps(kSelectorEn + u, kSelectorEn + 10 + u, kSelectorEn + 20 + u, kSelectorEn + 20 + u,
                                    kSelectorEn + 20 + u, kSelectorEn + 20 + u);
        m_btnSelector[n].EnableMouseMoveNotify(TRUE);
    }

    // The template places of the music strips, before any layout moves them.
    CWnd* parts[3];
    // GetWindowRect gives screen coordinates while MoveWindow wants those of the parent, hence the
    // conversion. Part 0 is the fader, 1 the field and 2 the selector, the numbering MoveStrip
    // uses too. Once a strip has moved, its template place can no longer be read from its windows.
    for (int k = 0; k < kMusicStrips; ++k) {
        parts[0] = &m_sliderMusic[k];
        parts[1] = &m_editMusic[k];
        parts[2] = &m_btnSelector[k];
        for (int p = 0; p < 3; ++p) {
            parts[p]->GetWindowRect(&m_slots[k][p]);
            ScreenToClient(&m_slots[k][p]);
        }
    }

    for (int n = 0; n < kOutputs; ++n) {
        SetUpLevel(m_spinOutput[n], m_editOutput[n], m_sliderOutput[n], output);
        m_btnMute[n].SetBitmaps(kMuteBmps, kMuteBmps + 1, kMuteBmps + 2, kMuteOnBmps, kMuteOnBmps + 1,
                                kMuteOnBmps + 2);
        m_btnMute[n].SetDisabledBitmaps(kMuteDisabledBmp, kMuteDisabledBmp + 1);
        m_btnPolarity[n].SetBitmaps(kPolarityEn, kPolarityEn + 1, kPolarityEn + 2, kPolarityEn + 3, kPolarityEn + 4,
                                    kPolarityEn + 5);
        m_btnPolarity[n].SetDisabledBitmaps(kPolarityDisabledEn, kPolarityDisabledEn + 1);
        m_btnMute[n].EnableMouseMoveNotify(TRUE);
        m_btnPolarity[n].EnableMouseMoveNotify(TRUE);
        m_lamps[n].CalcLayout();
        // This is the label for role code 0, the code for which ShowOutputStripsForRoles brings up
        // the placeholder.
        m_btnPlaceholder[n].SetDisabledBitmaps(kLevelRoleLabelEn, kLevelRoleLabelEn);
    }
    InitDelayPanel();

    // Index 0 is the master field, 1 to 6 the music fields, 7 to 21 the delay fields and 22 to 29
    // the output fields. The starts follow from the counts before them, 1 + 6 = 7 and 7 + 15 = 22,
    // so a changed count moves the later blocks. The master has to stay at 0, because
    // FocusOrderIndex returns 0 for an unknown id.
    m_focusOrder[0] = kMasterField;
    for (int i = 0; i < kMusicStrips; ++i)
        m_focusOrder[1 + i] = static_cast<int>(kMusicField) + i;
    for (int i = 0; i < 15; ++i)
        m_focusOrder[7 + i] = static_cast<int>(kDelayField) + i;
    for (int i = 0; i < kOutputs; ++i)
        m_focusOrder[22 + i] = static_cast<int>(kOutputField) + i;
}

// ------------------------------------------------------------ showing the model

void CLevel_Delay_Dlg::Refresh()
{
    // Codes out of a field's range from a file or the processor are held to
    // the range with a trace line, never a message box.
    CRefreshScope refresh;
    // The spin is given the raw code and the fader a clamped one, so a code above kMasterMax puts
    // the fader at its end position.
    const int master = ReadMasterWord();
    m_spinMaster.SetPos(master);
    m_sliderMaster.SetInvertedPos(std::clamp(master, 0, kMasterMax));
    m_btnMasterOn.SetSelected(ReadMasterOn());
    m_staticLink.ShowWindow(g_outputLinkOn ? SW_SHOW : SW_HIDE);

    for (int n = 0; m_pModel && n < kMusicStrips; ++n) {
        const CMusic_InData* music = m_pModel->GetMusicChannel(n);
        if (!music)
            continue;
        // The commit handlers compare against this same effective gain, so committing a shown
        // value that was not edited stores nothing.
        const int value = music->GetEffectiveGain();
        m_spinMusic[n].SetPos(value);
        m_sliderMusic[n].SetInvertedPos(std::clamp(value, 0, kLevelMax));
        m_spinMusic[n].EnableWindow(TRUE);
        m_sliderMusic[n].Enable(TRUE);
    }
    ShowMusicStripsForInputMode();
    // -1 stands for no output, as in the calls SelectOutput(-1).
    m_nSelectedOutput = -1;

    const UINT labels = IsChineseUi() ? kLevelRoleLabelCn : kLevelRoleLabelEn;
    for (int n = 0; n < kOutputs; ++n) {
        if (const CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr) {
            const int value = out->GetEffectiveGain();
            m_spinOutput[n].SetPos(value);
            m_sliderOutput[n].SetInvertedPos(std::clamp(value, 0, kLevelMax));
            m_editOutput[n].ShowWindow(SW_SHOW);
            m_sliderOutput[n].ShowWindow(SW_SHOW);
            m_btnMute[n].ShowWindow(SW_SHOW);
            // Selected means that the output is on, the reverse of what the member's name
            // suggests. OnOutputMute and SwitchOutputOnForEdit use the same sense.
            m_btnMute[n].SetSelected(out->IsChannelOn() != 0);
            m_btnPolarity[n].ShowWindow(SW_SHOW);
            m_btnPolarity[n].SetSelected(out->GetPolarity() != 0);
        }
        const UINT role = static_cast<UINT>(RoleLabelCode(n));
        m_btnRole[n].SetDisabledBitmaps(labels + role, labels + role);
    }
    // The loop above has shown the strip of each output found in the model, so hiding the strips
    // without a role has to come after it.
    ShowOutputStripsForRoles();
    RefreshDelayPanel();
    // Faders paint at once when set; a page paint still pending (the page
    // was just shown) would cover them. Page and controls repaint in order.
    Invalidate();
}

void CLevel_Delay_Dlg::ShowStrip(int strip, BOOL show)
{
    const int cmd = show ? SW_SHOW : SW_HIDE;
    m_sliderMusic[strip].ShowWindow(cmd);
    m_editMusic[strip].ShowWindow(cmd);
    m_btnSelector[strip].ShowWindow(cmd);
}

void CLevel_Delay_Dlg::ShowMusicStripsForInputMode()
{
    // Mode 0 shows strips 4 and 5, mode 1 shows strip 4 alone and mode 2 neither; another mode
    // leaves them as they are. Strips 0 and 2 depend on the fitted options instead, which
    // LayoutMusicStrips handles.
    switch (g_inputMode) {
    case 0:
        ShowStrip(4, TRUE);
        ShowStrip(5, TRUE);
        break;
    case 1:
        ShowStrip(4, TRUE);
        ShowStrip(5, FALSE);
        break;
    case 2:
        ShowStrip(4, FALSE);
        ShowStrip(5, FALSE);
        break;
    default:
        break;
    }
}

void CLevel_Delay_Dlg::ShowOutputStripsForRoles()
{
    for (int n = 0; n < kOutputs; ++n) {
        // Tests the raw table entry. Role 0 swaps the strip for its placeholder; the other branch
        // does not show the field, fader and buttons again, which is left to Refresh.
        if (g_roleTable[kRoleTableOutputs + n] == 0) {
            m_editOutput[n].ShowWindow(SW_HIDE);
            m_sliderOutput[n].ShowWindow(SW_HIDE);
            m_btnMute[n].ShowWindow(SW_HIDE);
            m_btnPolarity[n].ShowWindow(SW_HIDE);
            m_lamps[n].ShowWindow(SW_HIDE);
            m_btnPlaceholder[n].ShowWindow(SW_SHOW);
        } else {
            m_lamps[n].ShowWindow(SW_SHOW);
            m_btnPlaceholder[n].ShowWindow(SW_HIDE);
        }
    }
}

void CLevel_Delay_Dlg::MoveStrip(int strip, int slot)
{
    m_sliderMusic[strip].MoveWindow(&m_slots[slot][0]);
    m_editMusic[strip].MoveWindow(&m_slots[slot][1]);
    m_btnSelector[strip].MoveWindow(&m_slots[slot][2]);
}

void CLevel_Delay_Dlg::LayoutMusicStrips()
{
    // Strips 0 (digital input) and 2 (Bluetooth) are there only when fitted;
    // the shown strips close up from the left.
    const int options = SystemByte(kChannelOptions);
    // A value above 3 has bits beyond the two known ones, so it is not taken as a set of options
    // and the layout stays as it was.
    if (options > 3)
        return;
    const BOOL digital = (options & 2) != 0;
    const BOOL bluetooth = (options & 1) != 0;
    ShowStrip(0, digital);
    ShowStrip(2, bluetooth);
    // Slots are handed out in strip order. With options 2, strips 0 and 1 take slots 0 and 1,
    // strip 2 is skipped, and strips 3, 4 and 5 take slots 2, 3 and 4. Strips hidden by the input
    // mode still get a slot, but they are the last ones, so no gap shows.
    int slot = 0;
    for (int strip = 0; strip < kMusicStrips; ++strip) {
        if ((strip == 0 && !digital) || (strip == 2 && !bluetooth))
            continue;
        MoveStrip(strip, slot++);
    }
}

void CLevel_Delay_Dlg::UpdateMusicLayout()
{
    LayoutMusicStrips();
    UpdateSelectorImages();
    RefreshChannelSelectors();
}

void CLevel_Delay_Dlg::UpdateSelectorImages()
{
    const UINT base = IsChineseUi() ? kSelectorCn : kSelectorEn;
    // The source flag changes just the look of the selected state. For English strip 2 the base is
    // 4812, and the selected picture is 4832 with the flag clear and 4842 with it set.
    const UINT selected = SystemByte(kSourceFlag) ? 30 : 20;
    for (int n = 0; n < kMusicStrips; ++n) {
        const UINT b = base + static_cast<UINT>(n);
        m_btnSelector[n].SetBitmaps(b, b + 10, b + 20, b + selected, b + selected, b + selected);
    }
}

// Selects the one strip whose index is given and clears the others; an index outside the strips
// clears them all.
void CLevel_Delay_Dlg::MarkSelectors(int selected)
{
    for (int n = 0; n < kMusicStrips; ++n)
        m_btnSelector[n].SetSelected(n == selected);
}

void CLevel_Delay_Dlg::RefreshChannelSelectors()
{
    MarkSelectors(g_selectedMusicInput);
}

// Exchanges the pictures and "OFF" texts that depend on the language. The mute buttons are left
// out because one set of their pictures serves both languages. The background follows through
// Invalidate, since OnPaint asks for the language itself.
void CLevel_Delay_Dlg::RefreshLanguage()
{
    const BOOL cn = IsChineseUi();
    m_editMaster.RefreshOffText();
    for (int n = 0; n < kMusicStrips; ++n) {
        m_editMusic[n].RefreshOffText();
        const UINT b = (cn ? kSelectorCn : kSelectorEn) + static_cast<UINT>(n);
        m_btnSelector[n].SetBitmaps(b, b + 10, b + 20, b + 20, b + 20, b + 20);
    }
    const UINT sw = cn ? kSwitchCn : kSwitchEn;
    m_btnMasterOn.SetBitmaps(sw, sw + 1, sw + 2, sw + 3, sw + 4, sw + 5);
    const UINT labels = cn ? kLevelRoleLabelCn : kLevelRoleLabelEn;
    const UINT pol = cn ? kPolarityCn : kPolarityEn;
    const UINT polOff = cn ? kPolarityDisabledCn : kPolarityDisabledEn;
    for (int n = 0; n < kOutputs; ++n) {
        m_editOutput[n].RefreshOffText();
        const UINT role = static_cast<UINT>(RoleLabelCode(n));
        m_btnRole[n].SetDisabledBitmaps(labels + role, labels + role);
        m_btnPolarity[n].SetBitmaps(pol, pol + 1, pol + 2, pol + 3, pol + 4, pol + 5);
        m_btnPolarity[n].SetDisabledBitmaps(polOff, polOff + 1);
    }
    RefreshDelayLanguage();
    Invalidate();
}

void CLevel_Delay_Dlg::UpdateLevelLamps()
{
    int flags[kOutputs];
    {
        // The flags are copied under one lock so that the lamps show a single state, and drawn
        // after its release so that the reply thread does not wait for painting.
        CModelLock lock;
        for (int n = 0; n < kOutputs; ++n)
            flags[n] = g_statusValues[kStatusLamps + n];
    }
    for (int n = 0; n < kOutputs; ++n)
        m_lamps[n].SetLevel(flags[n]);
}

void CLevel_Delay_Dlg::ClearLevelLamps()
{
    for (CSLamp& lamp : m_lamps)
        lamp.Clear();
}

void CLevel_Delay_Dlg::OnPaint()
{
    // Made before the early return on purpose of order: creating the paint DC validates the update
    // region, and without that Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    CBitmap& bmp = IsChineseUi() ? m_bmBackgroundCn : m_bmBackgroundEn;
    // The English picture gives the size for both languages, so it has to be loaded even when the
    // Chinese one is drawn.
    if (!bmp.GetSafeHandle() || !m_bmBackgroundEn.GetSafeHandle())
        return;
    const CSize size = m_bmBackgroundEn.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // The bitmap is a member that outlives the memory DC, and it has to be released from this DC
    // before it can be selected into another one.
    mem.SelectObject(old);
}

BOOL CLevel_Delay_Dlg::OnEraseBkgnd(CDC*)
{
    // Tells Windows that the background is done, so it does not fill the page before OnPaint draws
    // over it, which would flicker.
    return TRUE;
}

BOOL CLevel_Delay_Dlg::BackgroundCoversPage() const
{
    // OnPaint copies as much of either picture as the English one holds.
    const CBitmap& bmp = IsChineseUi() ? m_bmBackgroundCn : m_bmBackgroundEn;
    return m_bmBackgroundEn.GetSafeHandle() && PictureCoversPage(*this, bmp, m_bmBackgroundEn.GetSize());
}

// ------------------------------------------------------------ master

void CLevel_Delay_Dlg::OnMasterCommit()
{
    OnMasterLevelChanged();
}

void CLevel_Delay_Dlg::OnMasterLevelChanged()
{
    // StoreMasterLevel reports two things: its return value says that the level changed, and
    // switchedOn says that the master was turned on with it. Fader and view follow a real change
    // only, so committing the same value marks nothing for the view.
    const int value = m_spinMaster.GetPos();
    BOOL switchedOn = FALSE;
    const BOOL changed = StoreMasterLevel(value, switchedOn);
    if (switchedOn)
        m_btnMasterOn.SetSelected(TRUE);
    if (changed) {
        m_sliderMaster.SetInvertedPos(value);
        if (m_pView)
            m_pView->MarkSystemItem5Changed(TRUE);
    }
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::OnMasterOnOff()
{
    // The state shown by the button is what gets toggled, not a value read back from the store, so
    // Refresh has to keep the two equal.
    const BOOL on = !m_btnMasterOn.GetSelected();
    StoreMasterOn(on);
    if (m_pView)
        m_pView->MarkSystemItem5Changed(TRUE);
    m_btnMasterOn.SetSelected(on);
    SelectOutput(-1);
}

// ------------------------------------------------------------ music levels

void CLevel_Delay_Dlg::OnMusicCommit(UINT id)
{
    // The test works because the spin ids lie above the field ids. kMusicField + 2 and kMusicSpin
    // + 2 both give strip 2.
    OnMusicLevelChanged(static_cast<int>(id >= kMusicSpin ? id - kMusicSpin : id - kMusicField));
}

void CLevel_Delay_Dlg::OnMusicLevelChanged(int n)
{
    if (n < 0 || n >= kMusicStrips)
        return;
    const int value = m_spinMusic[n].GetPos();
    CMusic_InData* music = m_pModel ? m_pModel->GetMusicChannel(n) : nullptr;
    if (music && music->GetEffectiveGain() != value)
        music->SetGain(value);
    // Set even when the gain is unchanged or there is no model, so that the fader agrees with the
    // spin after a commit.
    m_sliderMusic[n].SetInvertedPos(value);
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::OnMusicSliderMoved(int n)
{
    // The fader leads here and the spin follows. The index is not checked in this method, so the
    // caller has to do it, as FromFader does with the id range.
    const int value = m_sliderMusic[n].GetInvertedPos();
    CMusic_InData* music = m_pModel ? m_pModel->GetMusicChannel(n) : nullptr;
    if (!music || music->GetEffectiveGain() == value)
        return;
    music->SetGain(value);
    m_spinMusic[n].SetPos(value);
}

// ------------------------------------------------------------ output levels

void CLevel_Delay_Dlg::SwitchOutputOnForEdit(int n)
{
    // Model and output must exist; both callers have tested that. A level edit turns an output
    // that is off on again and leaves one that is on alone.
    CKTV_OutData* out = m_pModel->GetOutputChannel(n);
    if (out->IsChannelOn())
        return;
    out->SetChannelOn(1);
    m_btnMute[n].SetSelected(TRUE);
}

void CLevel_Delay_Dlg::OnOutputCommit(UINT id)
{
    OnOutputLevelChanged(static_cast<int>(id >= kOutputSpin ? id - kOutputSpin : id - kOutputField));
}

void CLevel_Delay_Dlg::OnOutputLevelChanged(int n)
{
    if (n < 0 || n >= kOutputs)
        return;
    const int value = m_spinOutput[n].GetPos();
    CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    // The output is switched on only along with a new value. Committing the unchanged level of an
    // output that is off keeps it off.
    if (out && out->GetEffectiveGain() != value) {
        out->SetGain(value);  // the model copies it to the linked outputs
        m_sliderOutput[n].SetInvertedPos(value);
        SwitchOutputOnForEdit(n);
    }
    // Has to follow SetGain, because it reads the partners' gains back from the model.
    RefreshLinkedOutputLevels(n);
    SelectOutputIfChanged(n);
}

void CLevel_Delay_Dlg::OnOutputSliderMoved(int n)
{
    const int value = m_sliderOutput[n].GetInvertedPos();
    CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    if (out && out->GetEffectiveGain() != value) {
        out->SetGain(value);
        // Only the spin is set, since the fader already stands where the user has put it.
        m_spinOutput[n].SetPos(value);
        SwitchOutputOnForEdit(n);
    }
    RefreshLinkedOutputLevels(n);
    SelectOutputIfChanged(n);
}

void CLevel_Delay_Dlg::RefreshLinkedOutputLevels(int n)
{
    if (!m_pModel || n < 0 || n >= kOutputs)
        return;
    // Only the levels follow; the partners' on switches are their own.
    CRefreshScope refresh;
    for (int i = 0; i < kOutputs; ++i) {
        // Outputs with equal entries form a group. With entries 1, 1, 2, 1 and n = 0, the outputs
        // at indexes 1 and 3 are updated and index 2 is left alone. An output without partners
        // therefore needs a number of its own.
        if (i == n || g_outputLinkGroup[i] != g_outputLinkGroup[n])
            continue;
        const CKTV_OutData* out = m_pModel->GetOutputChannel(i);
        if (!out)
            continue;
        const int value = out->GetEffectiveGain();
        m_spinOutput[i].SetPos(value);
        m_sliderOutput[i].SetInvertedPos(std::clamp(value, 0, kLevelMax));
        HighlightOutputIcon(i, TRUE);
    }
}

void CLevel_Delay_Dlg::OnMuteClicked(UINT id)
{
    OnOutputMute(static_cast<int>(id - kMute));
}

void CLevel_Delay_Dlg::OnPolarityClicked(UINT id)
{
    OnOutputPolarity(static_cast<int>(id - kPolarity));
}

void CLevel_Delay_Dlg::OnOutputMute(int n)
{
    CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    const BOOL on = !m_btnMute[n].GetSelected();
    out->SetChannelOn(on ? 1 : 0);
    m_btnMute[n].SetSelected(on);
    SelectOutput(n);
}

void CLevel_Delay_Dlg::OnOutputPolarity(int n)
{
    CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    // Selected stands for inverted polarity, which the model holds as 1; Refresh shows it in the
    // same sense.
    const BOOL inverted = !m_btnPolarity[n].GetSelected();
    out->SetPolarity(inverted ? 1 : 0);
    m_btnPolarity[n].SetSelected(inverted);
    SelectOutput(n);
}

// ------------------------------------------------------------ faders

LRESULT CLevel_Delay_Dlg::FromFader(UINT id)
{
    // Serves both the moving and the moved message, so the stored level follows the knob during a
    // drag. As a value equal to the stored one is not stored again, the closing message adds no
    // second change.
    if (id == kMasterFader) {
        const int value = m_sliderMaster.GetInvertedPos();
        BOOL switchedOn = FALSE;
        const BOOL changed = StoreMasterLevel(value, switchedOn);
        if (switchedOn)
            m_btnMasterOn.SetSelected(TRUE);
        if (changed) {
            m_spinMaster.SetPos(value);
            if (m_pView)
                m_pView->MarkSystemItem5Changed(TRUE);
        }
        SelectOutput(-1);
    } else if (id >= kMusicFader && id < kMusicFader + kMusicStrips) {
        OnMusicSliderMoved(static_cast<int>(id - kMusicFader));
        SelectOutput(-1);
    } else if (id >= kOutputFader && id < kOutputFader + kOutputs) {
        // Selection is not cleared in this branch, because OnOutputSliderMoved deals with it for
        // the output that was moved.
        OnOutputSliderMoved(static_cast<int>(id - kOutputFader));
    }
    return 1;
}

LRESULT CLevel_Delay_Dlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    return FromFader(static_cast<UINT>(wParam));
}

LRESULT CLevel_Delay_Dlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    const UINT id = static_cast<UINT>(wParam);
    FromFader(id);
    // The focus goes to the matching field once the drag has ended. Music and output faders have
    // ids 20 above those of their fields, so kMusicFader + 3 leads to kMusicField + 3; renumbering
    // one block alone would break this.
    if (id == kMasterFader)
        FocusControl(kMasterField);
    else if ((id >= kMusicFader && id < kMusicFader + kMusicStrips) ||
             (id >= kOutputFader && id < kOutputFader + kOutputs))
        FocusControl(static_cast<int>(id) - 20);
    return 1;
}

LRESULT CLevel_Delay_Dlg::OnButtonMouseMove(WPARAM, LPARAM lParam)
{
    const int id = static_cast<int>(lParam);
    // Moving the mouse over a mute or polarity button selects its output and focuses the button.
    // The master switch and the selectors report mouse moves too, but they fit neither range,
    // leave n at -1 and change nothing.
    int n = -1;
    if (id >= static_cast<int>(kMute) && id < static_cast<int>(kMute) + kOutputs)
        n = id - static_cast<int>(kMute);
    else if (id >= static_cast<int>(kPolarity) && id < static_cast<int>(kPolarity) + kOutputs)
        n = id - static_cast<int>(kPolarity);
    if (n < 0)
        return 0;
    SelectOutput(n);
    FocusControl(id);
    return 0;
}

// ------------------------------------------------------------ music channel

void CLevel_Delay_Dlg::OnSelectorClicked(UINT id)
{
    OnMusicSelector(static_cast<int>(id - kMusicSelector));
}

void CLevel_Delay_Dlg::ClearSourceFlag()
{
    {
        CModelLock lock;
        // Test and write share one lock, so the byte cannot change between them. With the flag
        // already 0, nothing is sent and no picture is reloaded.
        if (g_systemSettings[kSourceFlag] == 0)
            return;
        g_systemSettings[kSourceFlag] = 0;
    }
    // The lock is released before the view is called. UpdateSelectorImages then reads the cleared
    // byte under a lock of its own.
    if (m_pView)
        m_pView->SendSystemItem(kSysItemMaster, 0);
    UpdateSelectorImages();
}

void CLevel_Delay_Dlg::OnMusicSelector(int n)
{
    // The music input page hears of the flag and the channel as they were.
    if (g_pMusicInputPage && g_pMusicInputPage->m_hWnd)
        g_pMusicInputPage->PostMessage(WM_LEVEL_PAGE_SYNC, static_cast<WPARAM>(SystemByte(kSourceFlag)),
                                       static_cast<LPARAM>(g_selectedMusicInput));
    // Done before the channel is compared, so clicking the channel that is already selected still
    // clears the flag.
    ClearSourceFlag();
    if (n != g_selectedMusicInput) {
        MarkSelectors(n);
        g_selectedMusicInput = n;
        {
            // The variable and the byte both hold the new channel before the input page and the
            // view are called.
            CModelLock lock;
            g_systemSettings[kEditedChannel] = static_cast<BYTE>(n);
        }
        if (g_pMusicInputPage && g_pMusicInputPage->m_hWnd)
            g_pMusicInputPage->RefreshSourceForChannel(n, g_inputMode);
        if (m_pView)
            m_pView->SendSystemItem(kSysItemInput, 0);
    }
    SelectOutput(-1);
}

LRESULT CLevel_Delay_Dlg::OnMusicChannelShown(WPARAM, LPARAM lParam)
{
    // The marks are drawn from g_selectedMusicInput, so a message about another channel gives no
    // reason to redraw them.
    if (static_cast<int>(lParam) == g_selectedMusicInput)
        RefreshChannelSelectors();
    return 0;
}

LRESULT CLevel_Delay_Dlg::OnMusicChannelSync(WPARAM wParam, LPARAM lParam)
{
    // The message carries the source flag and the channel as the sender knew them. They serve to
    // detect a difference; pictures and marks are drawn from the current state, not from the
    // message.
    if (static_cast<int>(wParam) != SystemByte(kSourceFlag))
        UpdateSelectorImages();
    if (static_cast<int>(lParam) != g_selectedMusicInput)
        RefreshChannelSelectors();
    return 0;
}

// ------------------------------------------------------------ keys

void CLevel_Delay_Dlg::OnTabKey()
{
    // An edit field moves the focus on by itself through WM_NUMEDIT_KEY, so this steps in only
    // when the focus is elsewhere, and starts at the master field.
    CWnd* focus = GetFocus();
    if (focus && focus->GetClassName().CompareNoCase("Edit") == 0)
        return;
    FocusControl(kMasterField);
    SelectOutput(-1);
}

BOOL CLevel_Delay_Dlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        CWnd* focus = GetFocus();
        switch (static_cast<UINT>(pMsg->wParam)) {
        case VK_RETURN:
            // Return acts as Tab: the field commits and the focus moves on.
            if (focus)
                focus->PostMessage(WM_KEYDOWN, VK_TAB, 0);
            // Return is swallowed, as the dialog would otherwise take it for its default button.
            // The posted Tab comes through this method again as a message of its own.
            return TRUE;
        case VK_TAB:
            // Posted rather than called, so the focus moves after the field has handled the Tab
            // that FALSE lets through. The base class is not asked, since its dialog handling
            // would move the focus by template order as well.
            if (focus && focus->GetClassName().CompareNoCase("Edit") == 0)
                PostMessage(WM_NUMEDIT_KEY, static_cast<WPARAM>(focus->GetDlgCtrlID()), VK_RIGHT);
            return FALSE;
        case VK_ESCAPE:
            // Takes the focus out of the field. Escape is not handed to CDialog, which would treat
            // it as Cancel.
            SetFocus();
            return FALSE;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CLevel_Delay_Dlg::IsShownControl(int id)
{
    // Ids of controls the page does not have count as hidden.
    CWnd* w = GetDlgItem(id);
    // Looks at the control's own style, so a field counts as shown even while the page around it
    // is hidden.
    return w && (w->GetStyle() & WS_VISIBLE) != 0;
}

void CLevel_Delay_Dlg::FocusControl(int id)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetFocus();
}

int CLevel_Delay_Dlg::FocusOrderIndex(int id) const
{
    const auto it = std::find(m_focusOrder.begin(), m_focusOrder.end(), id);
    // An id outside the order gets index 0, so the search goes on as if from the master field.
    return it == m_focusOrder.end() ? 0 : static_cast<int>(it - m_focusOrder.begin());
}

void CLevel_Delay_Dlg::FocusNext(int id)
{
    const int pos = FocusOrderIndex(id);
    // The search runs forwards without wrapping; if no later field is shown, the master field
    // remains the target, which closes the circle.
    int next = kMasterField;
    for (int i = pos + 1; i < kFocusOrderSize; ++i) {
        if (IsShownControl(m_focusOrder[i])) {
            next = m_focusOrder[i];
            break;
        }
    }
    FocusControl(next);
    OnFocusMoved(next);
}

void CLevel_Delay_Dlg::FocusPrevious(int id)
{
    const int pos = FocusOrderIndex(id);
    int prev = -1;
    // From the master field the search starts at the end of the order, so the last shown field
    // comes before the first. From elsewhere it runs down to index 0. A found id is no longer
    // negative, and that ends the loop.
    if (pos == 0) {
        for (int i = kFocusOrderSize - 1; i >= 0 && prev < 0; --i)
            if (IsShownControl(m_focusOrder[i]))
                prev = m_focusOrder[i];
    } else {
        for (int i = pos - 1; i >= 0 && prev < 0; --i)
            if (IsShownControl(m_focusOrder[i]))
                prev = m_focusOrder[i];
    }
    if (prev < 0)
        return;
    FocusControl(prev);
    OnFocusMoved(prev);
}

void CLevel_Delay_Dlg::OnFocusMoved(int id)
{
    const int first = static_cast<int>(kOutputField);
    if (id >= first && id < first + kOutputs) {
        // This highlights the icons of the linked partners but leaves out the output itself, hence
        // the separate highlight below.
        RefreshLinkedOutputLevels(id - first);
        SelectOutputIfChanged(id - first);
        HighlightOutputIcon(id - first, TRUE);
        return;
    }
    const int delay = static_cast<int>(kDelayField);
    if (id >= delay && id < delay + kDelayFields) {
        // The spin's index selects an output only if BoundDelaySpin gives back this very spin for
        // it; otherwise the selection is cleared.
        const int n = m_spinDelay[id - delay].GetIndex();
        SelectOutput(BoundDelaySpin(n) == &m_spinDelay[id - delay] ? n : -1);
        return;
    }
    SelectOutput(-1);
}

LRESULT CLevel_Delay_Dlg::OnFieldKey(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam);
    // Right means forwards, and it is also the key that PreTranslateMessage posts for Tab. Other
    // keys are ignored.
    if (lParam == VK_RIGHT)
        FocusNext(id);
    else if (lParam == VK_LEFT)
        FocusPrevious(id);
    return 0;
}
