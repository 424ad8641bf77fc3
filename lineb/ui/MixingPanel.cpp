// The main form's sound mixing (which inputs each output mixes) and its
// output links (pairs or all six sharing a group, each joiner taking the
// group's settings, the processor told with the outputs muted around the
// copy).
//
// The model's setters copy level and limiter changes between linked
// outputs. Every frame of a link goes into the queue in one run of the
// link's queue (through the host), so the processor hears the mutes, the
// copies and the restores as one batch.
#include "lineb/ui/MixingPanel.h"

#include <mutex>

#include "lineb/KTV_Data.h"
#include "lineb/OutputGroups.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/LinkDlgs.h"
#include "model/KTV_OutData.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

constexpr int kMixInputs = 4;
constexpr int kMixPairs = 3;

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

// The link keys by the order in which they decide a group's end: "linkall"
// (2250) ends at the sixth output, "link12" (2247) at the second, "link34"
// (2248) at the fourth, "Link56" (2249) at the sixth.
struct SMixGroupEnd {
    int key;
    int lastOutput;
};
constexpr SMixGroupEnd kMixGroupEnds[] = {{3, 5}, {0, 1}, {1, 3}, {2, 5}};

}  // namespace

// ---------------------------------------------------------------- set-up

void CMixingPanel::BindLinkKeys(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kLinkKeyBase, m_btnLink);
}

void CMixingPanel::BindMixToggles(CDataExchange* pDX)
{
    for (UINT row = 0; LineBBuild().form.hasMixToggles && row < kMixInputs; ++row)
        DDX_ControlRun(pDX, kMixToggleBase + kOutputCount * row, m_btnSourceMix[row]);
}

void CMixingPanel::BindGroupCombos(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kGroupComboBase, m_comboOutput);
}

void CMixingPanel::InitControls()
{
    m_btnLink[2].SetBitmaps(3330, 3330, 3330, 3331, 3331, 3331);
    if (LineBBuild().form.hasMixToggles) {
        for (auto& row : m_btnSourceMix)
            for (CXPButton& toggle : row)
                toggle.SetBitmaps(383, 383, 383, 384, 384, 384);
    }
}

void CMixingPanel::ApplyLanguage(bool chinese)
{
    // The pictures of each key: on set, then off set (normal, hover, pressed).
    struct SKeyLook {
        int key;
        UINT en[6];
        UINT cn[6];
    };
    static constexpr SKeyLook kLooks[] = {
        {1, {3332, 3332, 3332, 3333, 3333, 3333}, {3342, 3342, 3342, 3343, 3343, 3343}},
        {0, {3330, 3330, 3330, 3331, 3331, 3331}, {3340, 3340, 3340, 3341, 3341, 3341}},
        {3, {3336, 3336, 3336, 3337, 3337, 3337}, {3346, 3346, 3346, 3347, 3347, 3347}},
    };
    for (const SKeyLook& look : kLooks) {
        const UINT* ids = chinese ? look.cn : look.en;
        m_btnLink[look.key].SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
        m_btnLink[look.key].Invalidate();
    }
}

void CMixingPanel::ShowMixLevels(int n, const int (&levels)[4])
{
    for (int row = 0; LineBBuild().form.hasMixToggles && row < kMixInputs; ++row)
        m_btnSourceMix[row][n].SetState(levels[row] != 0);
}

// ---------------------------------------------------------------- mixing

// Input k (0..3) of output n: in the mix at 100, out at 0; the toggle
// shows which.
void CMixingPanel::ToggleMixSource(int k, int n)
{
    CKTV_Data* model = m_host.GetBoundModel();
    ::CKTV_OutData* out = model && n >= 0 && n < kOutputCount ? model->GetOutputChannel(n) : nullptr;
    if (!out)
        return;
    const SMixInput& input = kMixInputTable[k];
    const BOOL on = (out->*input.get)() == 0;
    m_btnSourceMix[k][n].SetState(on);
    (out->*input.set)(on ? kMixLevelOn : 0);
}

void CMixingPanel::OnMixToggle(UINT id)
{
    // A build without toggles may give these ids to other controls.
    if (!LineBBuild().form.hasMixToggles || id < kMixToggleBase || id >= kMixToggleBase + kMixInputs * kOutputCount)
        return;
    const int row = static_cast<int>(id - kMixToggleBase) / kOutputCount;
    const int n = static_cast<int>(id - kMixToggleBase) % kOutputCount;
    ToggleMixSource(row, n);
}

// ---------------------------------------------------------------- groups

void CMixingPanel::ShowCopy(int to)
{
    m_host.ShowCopiedOutput(to);
}

void CMixingPanel::SetOutputGroup(int g, int n)
{
    for (const SGroupCopy& copy : COutputGroups::Join(m_host.GetBoundModel(), g, n, m_host.IsLinkOpen())) {
        m_host.QueueCopiedBlock(copy.to, copy.frame);
        ShowCopy(copy.to);
        m_host.RedrawCurve(-1);
    }
}

void CMixingPanel::OnGroupComboChanged(int n)
{
    if (n < 0 || n >= kOutputCount || !m_comboOutput[n].GetSafeHwnd())
        return;
    const int choice = m_comboOutput[n].GetCurSel();
    // An empty combo has no choice to take.
    if (choice < 0)
        return;
    m_nLastGroupChoice = choice;
    m_host.RunQueued([&] { SetOutputGroup(choice, n); });
}

void CMixingPanel::ClearOutputLinks()
{
    COutputGroups::SeparateAll(m_host.GetBoundModel());
    for (int i = 0; i < kOutputCount; ++i)
        if (i != g_selectedOutput)
            m_host.ShowOutputSelected(i, FALSE);
    for (CXPButton& key : m_btnLink)
        key.SetState(FALSE);
}

BOOL CMixingPanel::IsLinkGroupEnd(int n) const
{
    for (const SMixGroupEnd& e : kMixGroupEnds)
        if (m_btnLink[e.key].GetState())
            return n == e.lastOutput ? TRUE : FALSE;
    return FALSE;
}

// ---------------------------------------------------------------- link keys

void CMixingPanel::OnLinkPairButton(UINT id)
{
    const int pair = static_cast<int>(id) - static_cast<int>(kLinkKeyBase);
    if (pair < 0 || pair >= kMixPairs || m_btnLink[kLinkAllKey].GetState())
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
            m_host.ShowOutputSelected(a, FALSE);
        if (selected != b)
            m_host.ShowOutputSelected(b, FALSE);
        return;
    }

    CCH_Link_Dlg dlg(m_host.GetFormWnd());
    dlg.SetPairIndex(pair);
    if (dlg.DoModal() == IDOK)
        LinkOutputPair(pair, dlg.GetReferenceSide());
}

void CMixingPanel::LinkOutputPair(int pair, int side)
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
            m_host.ShowOutputSelected(a, TRUE);
            m_host.ShowOutputSelected(b, TRUE);
        }
    };
    if (pair == kMixPairs - 1) {
        // The centre and sub pair links without muting.
        m_host.RunQueued([&] { SetOutputGroup(r, j); });
        key.SetState(TRUE);
        showPartners();
        return;
    }
    key.SetState(TRUE);
    m_host.RunQueued([&] {
        m_host.MuteLinkGroup(r, TRUE);
        // The joiner was not muted, but the restore below covers the whole
        // new group: it gets back its own switch, saved here.
        if (m_host.IsLinkOpen())
            m_host.KeepOwnSwitch(j);
        SetOutputGroup(r, j);
        showPartners();
        m_host.MuteLinkGroup(r, FALSE);
    });
}

void CMixingPanel::OnLinkAllButton()
{
    const int selected = g_selectedOutput;
    if (m_btnLink[kLinkAllKey].GetState()) {
        ClearOutputLinks();
        for (int i = 0; i < kOutputCount; ++i)
            if (i != selected)
                m_host.ShowOutputSelected(i, FALSE);
        return;
    }

    CAll_Link_Dlg dlg(m_host.GetFormWnd());
    if (dlg.DoModal() == IDOK)
        LinkAllOutputs(dlg.GetReferenceOutput());
}

void CMixingPanel::LinkAllOutputs(int r)
{
    if (r < 0 || r >= kOutputCount)
        return;
    const int selected = g_selectedOutput;
    for (CXPButton& key : m_btnLink)
        key.SetState(TRUE);
    m_host.RunQueued([&] {
        COutputGroups::JoinAll(r);
        m_host.MuteLinkGroup(r, TRUE);
        for (const SGroupCopy& copy : COutputGroups::CopyToAll(m_host.GetBoundModel(), r, m_host.IsLinkOpen())) {
            m_host.QueueCopiedBlock(copy.to, copy.frame);
            ShowCopy(copy.to);
        }
        m_host.MuteLinkGroup(r, FALSE);
    });
    m_host.RedrawCurve(-1);
    for (int i = 0; i < kOutputCount; ++i)
        if (i != selected)
            m_host.ShowOutputSelected(i, TRUE);
}

}  // namespace lineb
