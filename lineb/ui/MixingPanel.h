#pragma once
// The mixing controls of line B's main form: the source-mix toggles (which
// of the four inputs each output mixes), the output link keys (pairs, or
// all six after asking which output leads) and the group selectors. A link
// makes the joiner take its group's settings; with a link open the
// processor is told with the group muted around the copies.
//
// The panel is no window: the form binds its controls in its own template
// and hands it their commands. Links live only in g_outputLinkGroup and
// the link keys.
#include "lineb/ProgramImage.h"
#include "lineb/ui/MixingPanelHost.h"
#include "lineb/ui/XPButton.h"
#include "platform/base/Types.h"
#include "platform/ui/ComboBox.h"

class CDataExchange;

namespace lineb {

class CMixingPanel {
public:
    static constexpr UINT kMixToggleBase = 2313;  // + 6 * (input - 1) + output
    static constexpr UINT kLinkKeyBase = 2247;    // pairs 0..2, then all six
    static constexpr UINT kGroupComboBase = 8600;
    // A mix level put in by a toggle.
    static constexpr int kMixLevelOn = 100;

    explicit CMixingPanel(IMixingPanelHost& host) : m_host(host) {}
    CMixingPanel(const CMixingPanel&) = delete;
    CMixingPanel& operator=(const CMixingPanel&) = delete;

    // The controls' binding in the form's data exchange: the link keys, the
    // toggles (builds with toggles) and the group selectors.
    void BindLinkKeys(CDataExchange* pDX);
    void BindMixToggles(CDataExchange* pDX);
    void BindGroupCombos(CDataExchange* pDX);
    // The pictures of the centre and sub pair's link key and of the toggles
    // (builds with toggles).
    void InitControls();
    // The other link keys' pictures in the user's language.
    void ApplyLanguage(bool chinese);
    // Output n's toggles from its mix levels.
    void ShowMixLevels(int n, const int (&levels)[4]);

    // Input k (1..4) of output n in or out of its mix: a level other than 0
    // goes to 0, 0 goes to 100; the toggle shows it. Linked outputs keep
    // theirs.
    void OnMixToggle(UINT id);
    // Output n joins link group g and takes the settings of the group's
    // other members (the last in index order wins); nothing when it is in g.
    void SetOutputGroup(int g, int n);
    // Combo 8600+n's choice as output n's group.
    void OnGroupComboChanged(int n);
    // Every output alone; the link keys and the partners' select keys off.
    void ClearOutputLinks();
    // Link keys 2247..2249 (a pair, after asking which side leads) and 2250
    // (all six, after asking which output leads); pressed again, unlinked.
    void OnLinkPairButton(UINT id);
    void OnLinkAllButton();
    // What the keys do once answered: pair 0..2 linked with its first (side
    // 0) or second output leading; all six linked with output r leading.
    void LinkOutputPair(int pair, int side);
    void LinkAllOutputs(int r);
    // Whether output n closes its link group (the first link key on decides).
    BOOL IsLinkGroupEnd(int n) const;
    // The link keys' state: pair 0..2 linked, all six linked.
    BOOL IsPairLinked(int pair) const { return m_btnLink[pair].GetState(); }
    BOOL IsAllLinked() const { return m_btnLink[kLinkAllKey].GetState(); }

    CXPButton m_btnLink[4];                      // 2247..2250
    CXPButton m_btnSourceMix[4][kOutputCount];   // 2313 + 6 * row + n
    CComboBox m_comboOutput[kOutputCount];       // 8600 + n
    // The group the combos last chose.
    int m_nLastGroupChoice = 0;

private:
    static constexpr int kLinkAllKey = 3;
    void ToggleMixSource(int k, int n);
    // What the form shows once output `to` took another's settings.
    void ShowCopy(int to);

    IMixingPanelHost& m_host;
};

}  // namespace lineb
