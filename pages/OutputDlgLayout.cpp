// The output page's speaker layout: a channel button and a delay field for
// every output at the place of its speaker role, the delay unit, the speaker
// groups' delay links, the role chosen on a strip and the output-map import.
#include "pages/OutputDlg.h"

#include <algorithm>

#include "controls/RefreshScope.h"
#include "model/ModelProfile.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputMapLoader.h"
#include "pages/OutputRoleWidgets.h"
#include "pages/PageHost.h"
#include "pages/SpeakerGroupLinks.h"

namespace {

// Shows the button, delay field and pop-up that belong to an output's speaker role. The tie
// between output and widgets is m_layout: ShowRoleWidgets fills an output's record from the role's
// table entry, and the delay and group-link handlers reach the widgets through it. Delay edits go
// from a spin or pop-up through ApplyOutputDelay into the model, and steps in a linked group are
// carried on to the other members. A role change releases and hides the old role, then writes and
// shows the new one, and after that rebuilds the groups.
constexpr UINT kUnitNormalBmp = 4341, kUnitHoverBmp = 4340, kUnitPressedBmp = 4342;
constexpr UINT kGroupPicture = 5083;

// Where the slider pop-ups stand (pixels), by number 1..6.
constexpr POINT kPopupPlaces[COutputDlg::kSliderPopups] = {{15, 250},  {15, 418},  {15, 550},
                                                           {285, 250}, {285, 418}, {285, 550}};
constexpr int kPopupWidth = 100, kPopupHeight = 22;
// The delay spin each pop-up follows, by number 1..6.
constexpr UINT kPopupSpin[COutputDlg::kSliderPopups] = {6021, 6029, 6032, 6024, 6031, 6033};

// A role code as the layout takes it: one outside 0..24 stands for none.
int LayoutRole(int role)
{
    return (role >= 0 && role < kRoleCodeCount) ? role : 0;
}

// Does not check the output itself, so callers pass 0..kStripCount-1. The result can index the
// widget table, because LayoutRole turns stray codes into 0.
int RoleOfOutput(int output)
{
    return LayoutRole(g_roleTable[kRoleTableOutputs + output]);
}

}  // namespace

void COutputDlg::SetUpSpeakerLayout()
{
    // Starts at 1 because role 0 is no speaker and has no button to load.
    for (int role = 1; role < kRoleCodeCount; ++role) {
        const SOutputRoleWidgets& w = OutputRoleWidgets(role);
        CBtnPng& b = m_btnChannel[w.channelButton - kChannelButton];
        b.LoadImages(w.buttonImage, w.buttonImage + 1, w.buttonImage + 2);
        b.LoadSelectedImages(w.buttonImage + 2, w.buttonImage + 2, w.buttonImage + 2);
    }
    for (int i = 0; i < kGroupLinkButtons; ++i) {
        // Six consecutive images belong to a link button: base to base+2 released, base+3 to
        // base+5 selected.
        const UINT base = GroupLinkImage(i);
        m_btnGroupLink[i].LoadImages(base, base + 1, base + 2);
        m_btnGroupLink[i].LoadSelectedImages(base + 3, base + 4, base + 5);
    }
    for (int i = 0; i < kDelayFields; ++i)
        SetUpDelayField(m_editDelay[i], m_spinDelay[i], i);
    for (CBitButton& b : m_btnUnit)
        b.SetBitmaps(kUnitNormalBmp, kUnitHoverBmp, kUnitPressedBmp, kUnitPressedBmp, kUnitPressedBmp, 0);
    // With a unit outside 0..2 no button is latched.
    if (g_delayUnit >= 0 && g_delayUnit < 3)
        m_btnUnit[g_delayUnit].SetSelected(TRUE);
    for (int k = 0; k < kSliderPopups; ++k) {
        CSliderDlg& popup = m_popups[k];
        // A pop-up that could not be created is passed over and has no window, which is why
        // ApplyOutputDelay tests m_hWnd before it moves one.
        if (!popup.Create(CSliderDlg::IDD, this))
            continue;
        popup.m_nIndex = k + 1;
        popup.SetWindowPos(nullptr, kPopupPlaces[k].x, kPopupPlaces[k].y, kPopupWidth, kPopupHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        popup.ShowWindow(SW_HIDE);
    }
}

// ------------------------------------------------------------ widgets of a role

void COutputDlg::ShowRoleWidgets(int role, BOOL latched, int output)
{
    if (output < 0 || output >= kStripCount)
        return;
    const SOutputRoleWidgets& w = OutputRoleWidgets(LayoutRole(role));
    // A role without a button gets an empty record, and the null pointers in it make the delay and
    // link code pass over this output's widgets.
    if (!w.channelButton) {
        m_layout[output] = {};
        return;
    }
    CBtnPng& button = m_btnChannel[w.channelButton - kChannelButton];
    button.SetSelected(latched);
    button.SetIndex(output);
    button.SetPartners(nullptr, nullptr);
    button.ShowWindow(SW_SHOW);
    // Field and spin share one index, as SetUpDelayField paired them, so the field's control id is
    // enough to find both.
    const int k = static_cast<int>(w.delayField - kDelayField);
    // The spin learns its output here and the record below points back to the spin.
    // OutputOfDelaySpin needs both to agree.
    m_spinDelay[k].SetIndex(output);
    m_editDelay[k].ShowWindow(SW_SHOW);
    CSliderDlg* popup = w.sliderPopup > 0 ? &m_popups[w.sliderPopup - 1] : nullptr;
    m_layout[output] = {&m_editDelay[k], &m_spinDelay[k], popup, &button};
}

void COutputDlg::HideRoleWidgets(int role, int output)
{
    if (output < 0 || output >= kStripCount)
        return;
    // Hides the role's button but takes the field from the output's record, so this must run
    // before ShowRoleWidgets overwrites that record, or the old field would stay visible. The
    // record itself is left for the caller to replace or clear.
    const SOutputRoleWidgets& w = OutputRoleWidgets(LayoutRole(role));
    if (w.channelButton)
        m_btnChannel[w.channelButton - kChannelButton].ShowWindow(SW_HIDE);
    if (m_layout[output].field)
        m_layout[output].field->ShowWindow(SW_HIDE);
}

// The output's delay in its layout spin and pop-up; values out of the
// spin's range from a file or the processor show held to it, quietly.
void COutputDlg::ShowDelayOf(int output)
{
    if (output < 0 || output >= kStripCount)
        return;
    const SLayoutRecord& r = m_layout[output];
    const CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(output) : nullptr;
    if (!r.spin || !out)
        return;
    CRefreshScope refresh;
    r.spin->SetPos(out->GetDelay());
    // The pop-up takes the spin's position and not the stored delay, so that it shows the value as
    // the spin has limited it.
    if (r.popup)
        r.popup->SetPos(r.spin->GetPos());
}

void COutputDlg::RefreshSpeakerLayout()
{
    if (!m_hWnd)
        return;
    // Widgets belong to roles, not outputs, so all are hidden first: a role that no output has any
    // more would otherwise keep its field and button on the page. Read-only is set again for
    // linked groups by ShowGroupLinkButtons at the end.
    for (CNumEdit& field : m_editDelay) {
        field.ShowWindow(SW_HIDE);
        field.SetReadOnly(FALSE);
    }
    for (CBtnPng& button : m_btnChannel) {
        button.SetSelected(FALSE);
        button.ShowWindow(SW_HIDE);
    }
    // The layout has room for the first six outputs.
    for (int o = 0; o < kStripCount; ++o) {
        if (o >= kShownStrips) {
            m_layout[o] = {};
            continue;
        }
        ShowRoleWidgets(RoleOfOutput(o), o == g_selectedOutput, o);
        ShowDelayOf(o);
    }
    ShowGroupLinkButtons();
}

// ------------------------------------------------------------ group links

void COutputDlg::ShowGroupLinkButtons()
{
    for (int g = 0; g < kSpeakerGroupCount; ++g)
        ShowGroupLinkButtonsOf(g);
}

void COutputDlg::ShowGroupLinkButtonsOf(int group)
{
    if (group < 0 || group >= kSpeakerGroupCount)
        return;
    const SSpeakerGroupRef g = SpeakerGroup(group);
    // The group's way may have changed since the last call, so the buttons of all five ways are
    // hidden before the current one is shown.
    for (int way = 0; way <= 4; ++way) {
        const int b = LinkButtonOfGroup(group, way);
        if (b >= 0)
            m_btnGroupLink[b].ShowWindow(SW_HIDE);
    }
    const int state = *g.link;
    // Any link state but 0 and 1 leaves the group without a button and its fields as they are.
    if (state != 0 && state != 1)
        return;
    const int b = LinkButtonOfGroup(group, g.way ? *g.way : 0);
    if (b >= 0) {
        m_btnGroupLink[b].SetSelected(state == 1);
        m_btnGroupLink[b].ShowWindow(SW_SHOW);
    }
    // A group rebuilt unlinked after a role change lets its fields go too.
    for (int i = 0; i < kStripCount; ++i) {
        // Linked fields are read-only because ApplyOutputDelay sets just one output, while a step
        // is passed on to the whole group by OnDelayStepNotify.
        const int m = g.members[i];
        if (m >= 0 && m < kStripCount && m_layout[m].field)
            m_layout[m].field->SetReadOnly(state == 1);
    }
}

void COutputDlg::OnGroupLinkClicked(UINT nID)
{
    OnGroupLinkButton(GroupOfLinkButton(static_cast<int>(nID - kGroupLink)));
}

void COutputDlg::OnGroupLinkButton(int group)
{
    if (group < 0 || group >= kSpeakerGroupCount)
        return;
    const SSpeakerGroupRef g = SpeakerGroup(group);
    // Any nonzero state turns to 0. Linking changes no delay here: the members keep the values
    // they have and move together from the next step on.
    const int state = *g.link == 0 ? 1 : 0;
    *g.link = state;
    for (int i = 0; i < kStripCount; ++i) {
        const int m = g.members[i];
        if (m >= 0 && m < kStripCount && m_layout[m].field)
            m_layout[m].field->SetReadOnly(state);
    }
    const int b = LinkButtonOfGroup(group, g.way ? *g.way : 0);
    if (b >= 0)
        m_btnGroupLink[b].SetSelected(state);
}

// ------------------------------------------------------------ delays

int COutputDlg::OutputOfDelaySpin(const CNumSpin* spin) const
{
    // A hidden spin keeps its last index, so the index alone proves nothing. If output 3 has moved
    // to another role, its old spin still says 3, but m_layout[3].spin is a different spin and the
    // result is -1.
    const int o = spin ? spin->GetIndex() : -1;
    return (o >= 0 && o < kStripCount && m_layout[o].spin == spin) ? o : -1;
}

void COutputDlg::OnDelayCommit(UINT nID)
{
    // Takes the id of a spin or of its field, both giving the same index: kDelaySpin + 3 and
    // kDelayField + 3 are both 3. An id below kDelayField wraps to a huge unsigned number and
    // fails the next test.
    const UINT k = nID >= kDelaySpin ? nID - kDelaySpin : nID - kDelayField;
    if (k >= static_cast<UINT>(kDelayFields))
        return;
    const int o = OutputOfDelaySpin(&m_spinDelay[k]);
    if (o >= 0)
        ApplyOutputDelay(o);
}

void COutputDlg::ApplyOutputDelay(int output)
{
    if (output < 0 || output >= kStripCount || !m_pModel)
        return;
    CNumSpin* spin = m_layout[output].spin;
    CKTV_OutData* out = m_pModel->GetOutputChannel(output);
    if (!spin || !out)
        return;
    const int value = spin->GetPos();
    if (value != out->GetDelay())
        out->SetDelay(value);
    const UINT id = static_cast<UINT>(spin->GetDlgCtrlID());
    // The pop-up is found by the spin's control id: spin 6024 stands at index 3, so pop-up number
    // 4 follows it.
    for (int k = 0; k < kSliderPopups; ++k)
        if (kPopupSpin[k] == id && m_popups[k].m_hWnd)
            m_popups[k].SetPos(value);
}

LRESULT COutputDlg::OnSliderPopupMessage(WPARAM wParam, LPARAM lParam)
{
    OnSliderPopup(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void COutputDlg::OnSliderPopup(int popup, int position)
{
    if (popup < 1 || popup > kSliderPopups)
        return;
    // Pop-up numbers count from 1, so number 2 reads entry 1 and reaches spin 6029. If no output
    // has that spin now, the move is dropped.
    CNumSpin& spin = m_spinDelay[kPopupSpin[popup - 1] - kDelaySpin];
    const int o = OutputOfDelaySpin(&spin);
    if (o < 0)
        return;
    spin.SetPos(std::clamp(position, 0, ModelProfile().maxDelayStep));
    ApplyOutputDelay(o);
}

LRESULT COutputDlg::OnDelayStep(WPARAM wParam, LPARAM lParam)
{
    OnDelayStepNotify(static_cast<UINT>(wParam), static_cast<int>(lParam));
    return 0;
}

void COutputDlg::OnDelayStepNotify(UINT spinId, int steps)
{
    if (spinId < kDelaySpin || spinId >= kDelaySpin + kDelayFields)
        return;
    const int o = OutputOfDelaySpin(&m_spinDelay[spinId - kDelaySpin]);
    if (o < 0)
        return;
    // Roles outside any speaker group give a negative number, and their step stays with the one
    // output.
    const int group = RoleSpeakerGroup(RoleOfOutput(o));
    if (group < 0)
        return;
    const SSpeakerGroupRef g = SpeakerGroup(group);
    if (*g.link != 1)
        return;
    // The spin has stepped its own output already.
    for (int i = 0; i < kStripCount; ++i) {
        const int m = g.members[i];
        if (m >= 0 && m < kStripCount && m != o)
            StepOutputDelay(m, steps);
    }
}

void COutputDlg::StepOutputDelay(int output, int steps)
{
    CKTV_OutData* out = (m_pModel && output >= 0 && output < kStripCount) ? m_pModel->GetOutputChannel(output) : nullptr;
    if (!out)
        return;
    const SLayoutRecord& r = m_layout[output];
    if (!r.spin) {
        // A member the layout has no place for (output 7 or 8): stepped from
        // its stored delay in the page's unit.
        const int d = std::clamp(out->GetDelay(), 0, ModelProfile().maxDelayStep);
        const int v = StepDelayInUnit(g_delayUnit, d, steps);
        if (v != out->GetDelay())
            out->SetDelay(v);
        return;
    }
    // A visible member steps from the position its spin shows, in the unit of its own field.
    const int v = StepDelayInUnit(r.spin->GetBuddyKind(), r.spin->GetPos(), steps);
    if (v == out->GetDelay())
        return;
    out->SetDelay(v);
    r.spin->SetPos(v);
    if (r.popup)
        r.popup->SetPos(v);
}

// ------------------------------------------------------------ unit

void COutputDlg::OnUnitClicked(UINT nID)
{
    const int unit = static_cast<int>(nID - kUnitMs);
    if (unit != g_delayUnit)
        SetDelayUnit(unit);
}

void COutputDlg::SetDelayUnit(int unit)
{
    if (unit < 0 || unit > 2)
        return;
    // The level page may have changed the unit meanwhile: every other
    // button lets go.
    g_delayUnit = unit;
    for (int u = 0; u < 3; ++u)
        m_btnUnit[u].SetSelected(u == unit);
    // Only the way the fields display changes; the stored delays stay as they are. The kind has
    // the same number as the unit, so StepOutputDelay can pass either one to StepDelayInUnit.
    for (CNumEdit& field : m_editDelay)
        field.SetKind(unit, "");
}

// ------------------------------------------------------------ roles

LRESULT COutputDlg::OnStripRole(WPARAM wParam, LPARAM lParam)
{
    OnRoleChange(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void COutputDlg::OnRoleChange(int output, int role)
{
    if (output < 0 || output >= kStripCount || role < 0 || role >= kRoleCodeCount)
        return;
    // The old role must be read and released before the table entry is overwritten, since
    // afterwards nothing here tells which role the output had.
    const int old = RoleOfOutput(output);
    ReleaseRole(old, output);
    HideRoleWidgets(old, output);

    g_roleTable[kRoleTableOutputs + output] = static_cast<BYTE>(role);
    ShowRoleWidgets(role, output == g_selectedOutput, output);
    // A field another output showed last shows this output's delay.
    ShowDelayOf(output);
    AssignRole(role, 0);
    if (m_strips[output].m_hWnd)
        m_strips[output].ShowRoleName();
    {
        // The lock covers this one write only and is gone before the routing is sent.
        CModelLock lock;
        g_systemSettings[kSysOutputRoles + output] = static_cast<BYTE>(role);
    }

    if (m_pView)
        m_pView->SendOutputRouting(output, FALSE);
    if (output == g_selectedOutput)
        ShowCrossover();

    // The groups are built from the roles, so the role table must hold the new role by now. Links
    // set before are lost, also in groups the change did not touch.
    RebuildSpeakerGroups();
    if (m_pGraph)
        m_pGraph->Redraw(-1);
}

void COutputDlg::OnImportMapButton()
{
    if (!m_pMapLoader || !m_pMapLoader->LoadOutputMapFile())
        return;
    // All old roles go before any new one is shown. If outputs 0 and 1 swapped roles 1 and 2 in a
    // single pass, output 1 would hide the widgets of role 2 just after output 0 had shown them.
    for (int o = 0; o < kStripCount; ++o) {
        const int role = RoleOfOutput(o);
        ReleaseRole(role, o);
        HideRoleWidgets(role, o);
        m_layout[o] = {};
    }
    for (int o = 0; o < kStripCount; ++o) {
        int role = 0;
        {
            CModelLock lock;
            // A code the file should not hold stands for no speaker, on the
            // processor too.
            role = LayoutRole(g_systemSettings[kSysOutputRoles + o]);
            g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(role);
        }
        g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(role);
        ShowRoleWidgets(role, o == g_selectedOutput, o);
        AssignRole(role, 0);
        if (m_strips[o].m_hWnd)
            m_strips[o].ShowRoleName();
        if (CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(o) : nullptr) {
            CModelLock lock;
            out->SetSpeakerRole(role);
            out->SetSpeakerRoleAndCrossover(role, g_outputMap[o]);
        }
        ShowDelayOf(o);
        if (o == g_selectedOutput)
            ShowCrossover();
    }
    // Waits until every output has its new role, as a group can span several outputs.
    RebuildSpeakerGroups();
    if (m_pView)
        m_pView->SendOutputRouting(0, TRUE);
    if (IsStripLockOn()) {
        // The flag must fall first, because UpdateOutputBlocks reads it to choose between locking
        // and enabling the strips.
        EndStripLockFlag();
        UpdateOutputBlocks();
    }
}

// The groups anew from the roles, none of them linked: every group's button
// shows released (not only those of the roles that changed) and every
// field takes typing again, as the links they showed are gone.
void COutputDlg::RebuildSpeakerGroups()
{
    g_speakerGroups.Build([this] {
        if (CWnd* picture = GetDlgItem(kGroupPicture))
            picture->ShowWindow(SW_HIDE);
    });
    // All fields are freed, since ShowGroupLinkButtons reaches only members of the new groups and
    // a field that has left its group would stay read-only.
    for (CNumEdit& field : m_editDelay)
        field.SetReadOnly(FALSE);
    ShowGroupLinkButtons();
}
