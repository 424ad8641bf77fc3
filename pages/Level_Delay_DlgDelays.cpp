// The level and delay page's speaker delay panel: a plan of the listening
// space with one delay field per speaker position, a speaker icon per role,
// the unit buttons and the speaker groups' link buttons.
#include "pages/Level_Delay_Dlg.h"

#include "editor/EditorProfile.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/SpeakerGroupLinks.h"

namespace {

// Icon (index into 6040..6063) and its first PNG image, by role.
struct SRoleIcon {
    // Index into m_btnIcon, where -1 marks a role without an icon.
    int icon;
    UINT image;
};
// The row number is the role code, and icons do not run in role order: role 13 gives icon 15,
// control 6055, with images 7100 to 7102, while role 19 goes back to icon 12. Row 0 stands for no
// role, so its -1 must be tested before it is used as an index.
constexpr SRoleIcon kRoleIcons[25] = {
    {-1, 0},
    {0, 7100},  {1, 7103},  {2, 7106},  {3, 7103},  {4, 7103},  {5, 7103},
    {6, 7110},  {7, 7113},  {8, 7116},  {9, 7113},  {10, 7113}, {11, 7113},
    {15, 7100}, {16, 7106}, {17, 7106}, {18, 7110}, {19, 7116}, {20, 7116},
    {12, 7120}, {13, 7123}, {14, 7123}, {21, 585},  {22, 588},  {23, 582},
};

// Unit buttons' first bitmap: the three unselected looks, then the pressed
// one for the three selected looks.
constexpr UINT kUnitEn = 4320, kUnitCn = 4330;

// Codes from kRoleCodeCount upwards read as role 0, so callers treat them like an output without a
// role.
int RoleOf(int output)
{
    const int role = g_roleTable[kRoleTableOutputs + output];
    return role < kRoleCodeCount ? role : 0;
}

}  // namespace

void CLevel_Delay_Dlg::InitDelayPanel()
{
    for (const SRoleIcon& r : kRoleIcons) {
        if (r.icon < 0)
            continue;
        CBtnPng& icon = m_btnIcon[r.icon];
        icon.LoadImages(r.image, r.image + 1, r.image + 2);
        // All three selected looks use the third image, so a selected icon looks the same whatever
        // the mouse does.
        icon.LoadSelectedImages(r.image + 2, r.image + 2, r.image + 2);
        icon.EnableMouseMoveNotify(TRUE);
    }
    for (int b = 0; b < kGroupLinks; ++b) {
        // Each link button owns six consecutive images: three for the open state, then three for
        // the linked one.
        const UINT base = GroupLinkImage(b);
        m_btnGroupLink[b].LoadImages(base, base + 1, base + 2);
        m_btnGroupLink[b].LoadSelectedImages(base + 3, base + 4, base + 5);
    }
    for (int k = 0; k < kDelayFields; ++k)
        SetUpDelayField(m_editDelay[k], m_spinDelay[k], k);
}

// Rebuilds the panel from nothing: everything is hidden, unlocked and unlit first, because the
// later steps only show the fields in use and only lock those of linked groups. Without the reset,
// a field whose role has gone would stay visible or read-only.
void CLevel_Delay_Dlg::RefreshDelayPanel()
{
    for (CNumEdit& field : m_editDelay) {
        field.ShowWindow(SW_HIDE);
        field.SetReadOnly(FALSE);
    }
    for (CBtnPng& icon : m_btnIcon) {
        icon.ShowWindow(SW_HIDE);
        icon.SetSelected(FALSE);
    }
    for (int n = 0; n < kOutputs; ++n) {
        const CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(n) : nullptr;
        // Binding comes before the position is set, since the spin to fill is known only through
        // the binding.
        BindOutputToRoleSlot(n, RoleOf(n));
        if (out && m_bindings[n].spin)
            m_bindings[n].spin->SetPos(out->GetDelay());
    }
    // Runs after the loop because locking reaches the fields through m_bindings, which must be
    // complete for all eight outputs.
    UpdateGroupLinkButtons();
    // Fields the output page switched to another unit follow it here.
    SetDelayUnit(g_delayUnit);
}

void CLevel_Delay_Dlg::BindOutputToRoleSlot(int output, int role)
{
    if (!InRange(output))
        return;
    const int k = RoleDelayField(role);
    // Clearing the binding makes the lookups for this output return null. The controls it used
    // before are not hidden here; RefreshDelayPanel has already done that.
    if (role <= 0 || k < 0) {
        m_bindings[output] = {};
        return;
    }
    CBtnPng& icon = m_btnIcon[kRoleIcons[role].icon];
    // Commits and steps arrive with a control id only, and this index leads them back to the
    // output. If two outputs had the same role they would share the spin, and the one bound last
    // would keep the index.
    m_spinDelay[k].SetIndex(output);
    m_editDelay[k].ShowWindow(SW_SHOW);
    icon.ShowWindow(SW_SHOW);
    m_bindings[output] = {&m_editDelay[k], &m_spinDelay[k], &icon};
}

// A null field must not match, because unbound outputs hold null as well and the first of them
// would be returned.
int CLevel_Delay_Dlg::BoundOutputOfField(const CNumEdit* field) const
{
    for (int n = 0; n < kOutputs; ++n)
        if (field && m_bindings[n].field == field)
            return n;
    return -1;
}

void CLevel_Delay_Dlg::UpdateGroupLinkButtons()
{
    for (int g = 0; g < kSpeakerGroupCount; ++g) {
        const SSpeakerGroupRef group = SpeakerGroup(g);
        // A group with a way has four possible buttons, so all are hidden before the one for the
        // current way is shown again.
        if (group.way) {
            for (int way = 1; way <= 4; ++way)
                m_btnGroupLink[LinkButtonOfGroup(g, way)].ShowWindow(SW_HIDE);
        }
        const int b = LinkButtonOfGroup(g, group.way ? *group.way : 0);
        const int state = *group.link;
        // Any state other than 0 and 1 means no link is offered: the button is hidden and the
        // fields are left as they are.
        if (state != 0 && state != 1) {
            if (b >= 0)
                m_btnGroupLink[b].ShowWindow(SW_HIDE);
            continue;
        }
        if (b >= 0) {
            m_btnGroupLink[b].SetSelected(state == 1);
            m_btnGroupLink[b].ShowWindow(SW_SHOW);
        }
        // This only locks. Unlocking is left to RefreshDelayPanel's reset and to
        // OnGroupLinkButton.
        if (state == 1)
            SetGroupFieldsLocked(group.members, TRUE);
    }
}

// The list must have kOutputs entries. Those outside 0 to 7 are skipped, as are outputs without a
// field. Spins are not touched, only the fields.
void CLevel_Delay_Dlg::SetGroupFieldsLocked(const int* members, BOOL locked)
{
    for (int i = 0; i < kOutputs; ++i) {
        const int m = members[i];
        if (InRange(m) && m_bindings[m].field)
            m_bindings[m].field->SetReadOnly(locked);
    }
}

void CLevel_Delay_Dlg::SetDelayUnit(int unit)
{
    // The output page may have changed the unit since: every other button
    // lets go, not only the one of the unit in force.
    g_delayUnit = unit;
    const int kind = DelayKindOfUnit(unit);
    for (int u = 0; u < 3; ++u)
        m_btnUnit[u].SetSelected(u == kind);
    // An unknown unit has by now been stored and has released all three buttons, but the fields
    // keep their previous kind.
    if (kind < 0)
        return;
    for (CNumEdit& field : m_editDelay)
        field.SetKind(kind, "");
}

void CLevel_Delay_Dlg::RefreshDelayLanguage()
{
    const UINT base = IsChineseUi() ? kUnitCn : kUnitEn;
    for (int u = 0; u < 3; ++u) {
        // Three bitmaps per button: the second one in Chinese takes 4333 to 4335, with 4335 for
        // its selected looks.
        const UINT b = base + 3 * static_cast<UINT>(u);
        m_btnUnit[u].SetBitmaps(b, b + 1, b + 2, b + 2, b + 2, b + 2);
    }
    for (CNumEdit& field : m_editDelay)
        field.RefreshOffText();
}

void CLevel_Delay_Dlg::HighlightOutputIcon(int output, BOOL on)
{
    if (!InRange(output))
        return;
    const int role = RoleOf(output);
    // Role 0 has the icon index -1, which must not reach m_btnIcon.
    if (role == 0)
        return;
    m_btnIcon[kRoleIcons[role].icon].SetSelected(on);
}

// ------------------------------------------------------------ the selected output

void CLevel_Delay_Dlg::SelectOutput(int n)
{
    // The old highlight is taken off the whole link group of the previous output, although only a
    // single icon is lit below.
    if (InRange(m_nSelectedOutput)) {
        const int group = g_outputLinkGroup[m_nSelectedOutput];
        for (int i = 0; i < kOutputs; ++i)
            if (i == m_nSelectedOutput || g_outputLinkGroup[i] == group)
                HighlightOutputIcon(i, FALSE);
    }
    // No output selected: a later choice of the same output lights it again.
    if (!InRange(n)) {
        m_nSelectedOutput = -1;
        return;
    }
    m_nSelectedOutput = n;
    HighlightOutputIcon(n, TRUE);
}

void CLevel_Delay_Dlg::SelectOutputIfChanged(int n)
{
    if (n != m_nSelectedOutput)
        SelectOutput(n);
}

// ------------------------------------------------------------ commands

void CLevel_Delay_Dlg::OnDelayCommit(UINT id)
{
    // Field and spin of one position lead to the same k: 6003 and 6023 both give 3. Ids below 6000
    // wrap round to a huge unsigned number, so the single upper check rejects them too.
    const UINT k = id >= kDelaySpin ? id - kDelaySpin : id - kDelayField;
    if (k >= static_cast<UINT>(kDelayFields))
        return;
    OnDelayChanged(m_spinDelay[k].GetIndex());
}

void CLevel_Delay_Dlg::OnDelayChanged(int n)
{
    if (!InRange(n) || !m_bindings[n].spin || !m_pModel)
        return;
    CKTV_OutData* out = m_pModel->GetOutputChannel(n);
    if (!out)
        return;
    const int value = m_bindings[n].spin->GetPos();
    // An unchanged value is not written to the model, but the output is still selected.
    if (value != out->GetDelay())
        out->SetDelay(value);
    SelectOutput(n);
}

// wParam is the id of the stepped spin and lParam the signed step. Partners follow only while the
// group's link state is 1.
LRESULT CLevel_Delay_Dlg::OnDelayStep(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam);
    if (id < kDelaySpin || id >= kDelaySpin + kDelayFields)
        return 0;
    const int n = m_spinDelay[id - kDelaySpin].GetIndex();
    if (!InRange(n))
        return 0;
    const int group = RoleSpeakerGroup(RoleOf(n));
    if (group < 0)
        return 0;
    const SSpeakerGroupRef g = SpeakerGroup(group);
    if (*g.link != 1)
        return 0;
    // The stepped output itself was set by its commit.
    for (int i = 0; i < kOutputs; ++i) {
        const int m = g.members[i];
        if (InRange(m) && m != n)
            StepPartnerDelay(m, static_cast<int>(lParam));
    }
    return 0;
}

// The partner moves by the same step from its own position instead of taking over the other
// output's delay, so members with different delays are not made equal.
void CLevel_Delay_Dlg::StepPartnerDelay(int m, int delta)
{
    CNumSpin* spin = BoundDelaySpin(m);
    CKTV_OutData* out = m_pModel ? m_pModel->GetOutputChannel(m) : nullptr;
    if (!spin || !out)
        return;
    // The step is counted in the unit the field shows, and the result is again a delay code for
    // the model.
    const int code = StepDelayInUnit(spin->GetBuddyKind(), spin->GetPos(), delta);
    if (code == out->GetDelay())
        return;
    out->SetDelay(code);
    spin->SetPos(code);
}

void CLevel_Delay_Dlg::OnUnitClicked(UINT id)
{
    // Ids 2683 to 2685 give 0 to 2, shifted by the profile's first unit number.
    OnDelayUnitButton(static_cast<int>(id - kUnitMs) + EditorProfile().levelPage.firstDelayUnit);
}

void CLevel_Delay_Dlg::OnDelayUnitButton(int unit)
{
    const int kind = DelayKindOfUnit(unit);
    if (kind < 0)
        return;
    // Compared by its latch, a latched centimetre or inch button re-applies
    // its unit; only the millisecond one stays still while in force.
    const int same = EditorProfile().levelPage.unitClickComparesLatch ? m_btnUnit[kind].GetSelected() : unit;
    if (same == g_delayUnit)
        return;
    SetDelayUnit(unit);
    SelectOutput(-1);
}

void CLevel_Delay_Dlg::OnIconClicked(UINT id)
{
    OnSpeakerIcon(&m_btnIcon[id - kSpeakerIcon]);
}

void CLevel_Delay_Dlg::OnSpeakerIcon(CBtnPng* icon)
{
    for (int n = 0; n < kOutputs; ++n) {
        // The null test keeps unbound outputs, whose icon is null, from matching. A match
        // guarantees spin and field too, since the three are set and cleared together.
        if (!icon || m_bindings[n].icon != icon)
            continue;
        SelectOutput(m_bindings[n].spin->GetIndex());
        m_bindings[n].field->SetFocus();
        return;
    }
}

void CLevel_Delay_Dlg::OnGroupLinkClicked(UINT id)
{
    OnGroupLinkButton(GroupOfLinkButton(static_cast<int>(id - kGroupLink)));
}

void CLevel_Delay_Dlg::OnGroupLinkButton(int group)
{
    if (group < 0 || group >= kSpeakerGroupCount)
        return;
    const SSpeakerGroupRef g = SpeakerGroup(group);
    // State 0 becomes 1 and anything else becomes 0. The value is written through the group's
    // pointer, where OnDelayStep reads it at the next step.
    const int state = *g.link == 0 ? 1 : 0;
    *g.link = state;
    // Linking locks the members' fields and opening the link frees them. The delays themselves
    // stay unchanged.
    SetGroupFieldsLocked(g.members, state);
    const int b = LinkButtonOfGroup(group, g.way ? *g.way : 0);
    if (b >= 0)
        m_btnGroupLink[b].SetSelected(state);
    SelectOutput(-1);
}
