/*
 * Shows one output's switch, polarity and gain, and writes the user's changes back to its data
 * object. The refresh methods and the handlers that change data first look the object up again by
 * output number through the owner page, and do nothing when there is none. A gain change comes
 * either from the field with its spin or from the fader; both ways store the code, switch the
 * output on if it was off, bring the other control into line and have the page refresh the partner
 * strips. The page must therefore be set before a refresh can show anything.
 */
#include "pages/OutRoute_Dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/RefreshScope.h"
#include "controls/SharedFonts.h"
#include "model/ChannelProfile.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/OutStripOwner.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

namespace {

enum : UINT {
    kOnOffBmp = 529, kOnOffHotBmp = 530, kOnOffPressedBmp = 531,
    kOnOnBmp = 526, kOnOnHotBmp = 527, kOnOnPressedBmp = 528,
    kOnOffDisabledBmp = 4376, kOnOnDisabledBmp = 4377,
    kChannelBmp = 539, kThumbBmp = 538, kThumbActiveBmp = 282, kThumbDisabledBmp = 4410,
    kPolarityEnBmp = 4370, kPolarityEnDisabledBmp = 4378,
    kPolarityCnBmp = 4380, kPolarityCnDisabledBmp = 4388,
};

}  // namespace

// The on switch has no entry here: the base class's map sends it to the virtual OnMuteButton,
// which this class overrides.
BEGIN_MESSAGE_MAP(COutRoute_Dlg, COutStripBase)
    ON_BN_CLICKED(COutRoute_Dlg::kChannelId, &COutRoute_Dlg::OnChannelButton)
    ON_BN_CLICKED(COutRoute_Dlg::kPolarityId, &COutRoute_Dlg::OnPolarityButton)
    ON_COMMAND(COutRoute_Dlg::kGainFieldId, &COutRoute_Dlg::OnGainCommitted)
    ON_COMMAND(COutRoute_Dlg::kGainSpinId, &COutRoute_Dlg::OnGainCommitted)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &COutRoute_Dlg::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &COutRoute_Dlg::OnSliderMoved)
    ON_MESSAGE(WM_NUMEDIT_KEY, &COutRoute_Dlg::OnEditKey)
END_MESSAGE_MAP()

COutRoute_Dlg::COutRoute_Dlg(CWnd* pOwner) : COutStripBase(IDD, pOwner) {}

// Solves offset + code * step = 0 for the code: an offset of -60 dB with a step of 0.5 dB would
// give 120. Rounding matters because a quotient such as 119.9999 would otherwise be cut to 119.
// The step must not be zero.
int COutRoute_Dlg::GainMax()
{
    const SOutputProfile& gain = GetChannelProfile().output;
    return static_cast<int>(std::lround(-gain.gainOffsetDb / gain.gainStepDb));
}

COutRoute_Dlg::~COutRoute_Dlg() = default;

void COutRoute_Dlg::DoDataExchange(CDataExchange* pDX)
{
    COutStripBase::DoDataExchange(pDX);
    DDX_Control(pDX, kFaderId, m_slider);
    DDX_Control(pDX, kGainFieldId, m_editGain);
    DDX_Control(pDX, kGainSpinId, m_spinGain);
    DDX_Control(pDX, kChannelId, m_btnChannel);
    DDX_Control(pDX, kPolarityId, m_btnPolarity);
}

BOOL COutRoute_Dlg::OnInitDialog()
{
    // Runs the virtual data exchange and so attaches the base's controls and this class's own; the
    // set-up below relies on that.
    CDialog::OnInitDialog();
    m_nLinkedMark = 0;

    m_btnOn.SetBitmaps(kOnOffBmp, kOnOffHotBmp, kOnOffPressedBmp, kOnOnBmp, kOnOnHotBmp, kOnOnPressedBmp);
    m_btnOn.SetDisabledBitmaps(kOnOffDisabledBmp, kOnOnDisabledBmp);

    m_spinGain.SetBuddy(&m_editGain);
    m_spinGain.SetRange32(0, GainMax());

    const SOutputProfile& gain = GetChannelProfile().output;
    m_editGain.SetStep(gain.gainStepDb);
    m_editGain.SetOffset(-gain.gainOffsetDb);
    m_editGain.SetKind(25, "");
    m_editGain.SetLimitText(6);
    m_editGain.SetFont(&g_fontArial14);
    m_editGain.SetBuddySlider(&m_slider);

    m_slider.SetBitmapChannel(kChannelBmp, kChannelBmp, FALSE);
    m_slider.SetBitmapThumb(kThumbBmp, kThumbActiveBmp, TRUE, CBitmapSlider::kKeyFromPixel, 0, 0);
    m_slider.SetBitmapThumbDisabled(kThumbDisabledBmp);
    // The same range as the spin's, since OnGainCommitted and FromFader pass codes between the two
    // unconverted.
    m_slider.SetRange(0, GainMax(), FALSE);
    m_slider.SetMargins(25, 7, 0, 2);
    m_slider.SetBuddyEdit(&m_editGain);

    SetUpRoleButtonAndMenu();
    // The polarity key has no images until this call, because they depend on the language.
    ApplyLanguage();
    return TRUE;
}

// ------------------------------------------------------------ images

void COutRoute_Dlg::OnPaint()
{
    PaintBackground(0, 0);
}

// ------------------------------------------------------------ showing the model

CKTV_OutData* COutRoute_Dlg::LookUpData()
{
    // The pointer is replaced at each lookup, by null too, so none is left over from an earlier
    // page or output number. The range test comes before the model is asked for the channel.
    CKTV_Data* model = m_pOwnerPage ? m_pOwnerPage->GetStripModel() : nullptr;
    m_pData = (model && m_nOutput >= 0 && m_nOutput < kOutputChannelCount) ? model->GetOutputChannel(m_nOutput)
                                                                             : nullptr;
    return m_pData;
}

void COutRoute_Dlg::RefreshFromData()
{
    // A stored value outside a field's range is brought into it quietly.
    CRefreshScope refresh;
    // Data flows one way here, from the object to the controls; no setter of the object is called.
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nOn = data->IsChannelOn();
    m_btnOn.SetSelected(m_nOn != 0);
    m_nPolarity = data->GetPolarity();
    m_btnPolarity.SetSelected(m_nPolarity != 0);
    m_nGain = data->GetEffectiveGain();
    m_spinGain.SetPos(m_nGain);
    // The fader shows a damaged gain at the end of its travel.
    m_slider.SetInvertedPos(std::clamp(m_nGain, 0, GainMax()));
}

void COutRoute_Dlg::RefreshGain()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    // The member keeps the code as stored while the controls get the clamped one: with a top of
    // 120, a stored 130 stays 130 here and shows as 120.
    m_nGain = data->GetEffectiveGain();
    // The field takes only codes within its range: a damaged gain shows clamped.
    const int shown = std::clamp(m_nGain, 0, GainMax());
    m_editGain.SetValue(shown);
    m_slider.SetInvertedPos(shown);
}

void COutRoute_Dlg::RefreshPolarity()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    m_nPolarity = data->GetPolarity();
    m_btnPolarity.SetSelected(m_nPolarity != 0);
}

void COutRoute_Dlg::ApplyLanguage()
{
    // Each language's images have consecutive resource ids, so a base and an offset pick them:
    // English uses 4370 to 4375 and, when disabled, 4378 and 4379. New images must keep that
    // order.
    if (IsChineseUi()) {
        m_btnPolarity.SetBitmaps(kPolarityCnBmp, kPolarityCnBmp + 1, kPolarityCnBmp + 2, kPolarityCnBmp + 3,
                                 kPolarityCnBmp + 4, kPolarityCnBmp + 5);
        m_btnPolarity.SetDisabledBitmaps(kPolarityCnDisabledBmp, kPolarityCnDisabledBmp + 1);
    } else {
        m_btnPolarity.SetBitmaps(kPolarityEnBmp, kPolarityEnBmp + 1, kPolarityEnBmp + 2, kPolarityEnBmp + 3,
                                 kPolarityEnBmp + 4, kPolarityEnBmp + 5);
        m_btnPolarity.SetDisabledBitmaps(kPolarityEnDisabledBmp, kPolarityEnDisabledBmp + 1);
    }
    m_editGain.RefreshOffText();
}

void COutRoute_Dlg::SetLinkedMark(BOOL linked)
{
    // The mark is more than a look: CarriesSelection returns it, and PostSelect uses that to
    // decide whether a repeated selection may be dropped.
    m_nLinkedMark = linked ? 1 : 0;
    m_btnChannel.SetSelected(linked);
}

void COutRoute_Dlg::SetLinkMark(BOOL on)
{
    m_nLinkMark = on ? 1 : 0;
    const UINT onIds[3] = {786, 785, 784};
    const UINT offIds[3] = {784, 785, 786};
    // The size is that of the member, so both local arrays must keep the same three entries as it
    // has.
    std::memcpy(m_linkMarkBmps, on ? onIds : offIds, sizeof m_linkMarkBmps);
}

// Called by the base's EnableStrip, which handles the role key and the on switch itself.
void COutRoute_Dlg::EnableOwnControls(BOOL enable)
{
    m_btnPolarity.EnableWindow(enable);
    m_editGain.EnableWindow(enable);
    m_slider.Enable(enable);
    m_btnChannel.EnableWindow(enable);
}

// ------------------------------------------------------------ buttons, gain

void COutRoute_Dlg::OnChannelButton()
{
    PostSelect();
}

void COutRoute_Dlg::OnMuteButton()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    // The new state is worked out from the data object and not from m_nOn, which is a copy from
    // the last refresh or change and may lag behind.
    m_nOn = data->IsChannelOn() ? 0 : 1;
    data->SetChannelOn(m_nOn);
    m_btnOn.SetSelected(m_nOn);
}

void COutRoute_Dlg::OnPolarityButton()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    // Toggled from the data object for the same reason as the on switch; any nonzero polarity
    // becomes 0.
    m_nPolarity = data->GetPolarity() ? 0 : 1;
    data->SetPolarity(m_nPolarity);
    m_btnPolarity.SetSelected(m_nPolarity);
}

void COutRoute_Dlg::OnGainCommitted()
{
    CKTV_OutData* data = LookUpData();
    if (!data)
        return;
    // Commands of the field and of the spin both end here, and in either case the value is read
    // through the spin.
    const int v = m_spinGain.GetPos();
    // A commit that changes nothing stops here, so it neither switches on an output that is off
    // nor refreshes the partners.
    if (v == data->GetEffectiveGain())
        return;
    data->SetGain(v);
    m_nGain = v;
    if (!data->IsChannelOn()) {
        data->SetChannelOn(1);
        m_nOn = 1;
        m_btnOn.SetSelected(TRUE);
    }
    m_slider.SetInvertedPos(v);
    if (m_pOwnerPage)
        m_pOwnerPage->RefreshPartnerStripGains(m_nOutput);
}

// Serves both fader messages; they differ only in the focus change at release.
LRESULT COutRoute_Dlg::FromFader(WPARAM wParam, BOOL released)
{
    if (wParam != kFaderId)
        return TRUE;
    // Looked up here too: a fader moved before the first refresh has no
    // data object yet.
    CKTV_OutData* data = LookUpData();
    if (!data)
        return TRUE;
    // The inverted position is the gain code itself, the counterpart of SetInvertedPos in the
    // refresh methods.
    const int v = m_slider.GetInvertedPos();
    // A drag can report the same code repeatedly; only a different one is written and passed on to
    // the partners.
    if (v != data->GetEffectiveGain()) {
        data->SetGain(v);
        m_nGain = v;
        m_spinGain.SetPos(v);
        if (!data->IsChannelOn()) {
            data->SetChannelOn(1);
            m_nOn = 1;
            m_btnOn.SetSelected(TRUE);
            m_spinGain.SetPos(v);
        }
        if (m_pOwnerPage)
            m_pOwnerPage->RefreshPartnerStripGains(m_nOutput);
    }
    // Stands outside the comparison, so letting go of the fader without a change moves the focus
    // as well.
    if (released)
        m_editGain.SetFocus();
    return TRUE;
}

LRESULT COutRoute_Dlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    return FromFader(wParam, FALSE);
}

LRESULT COutRoute_Dlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    return FromFader(wParam, TRUE);
}

// ------------------------------------------------------------ keys

LRESULT COutRoute_Dlg::OnEditKey(WPARAM wParam, LPARAM lParam)
{
    Post(WM_NUMEDIT_KEY, wParam, lParam);
    return 0;
}

BOOL COutRoute_Dlg::TranslateStripKey(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // Both keys are consumed even when no edit field has the focus, so Enter cannot press a
        // default button and Tab does not walk the dialog's own tab order.
        if (key == VK_RETURN || key == VK_TAB) {
            CWnd* focus = GetFocus();
            // Compares the window class, so it holds for whichever edit field has the focus. Tab
            // in the gain field posts id 4002 with VK_RIGHT, as if the right arrow had been
            // pressed.
            if (focus && focus->GetClassName().CompareNoCase("Edit") == 0) {
                const WPARAM id = static_cast<WPARAM>(focus->GetDlgCtrlID());
                if (key == VK_RETURN)
                    Post(WM_FIELD_ENTER, id, 0);
                else
                    Post(WM_NUMEDIT_KEY, id, VK_RIGHT);
            }
            return TRUE;
        }
        if (key == VK_ESCAPE) {
            // Leaving the field applies what was typed; the key goes on
            // without the dialog's own handling (no cancel).
            SetFocus();
            return FALSE;
        }
    }
    // Must name CDialog and not COutStripBase: the base's PreTranslateMessage calls this method,
    // so going through it would recurse without end.
    return CDialog::PreTranslateMessage(pMsg);
}
