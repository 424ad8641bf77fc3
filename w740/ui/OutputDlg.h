#pragma once
// This editor's output page: line A's page on its own template, with all 31
// bands in columns on every output, the output's gain and delay as page
// controls, and the eight output bars stacked at the right. The crossover
// keeps line A's controls with this editor's slope codes and rules.
#include "pages/OutputDlg.h"
#include "w740/ui/OutRoute_Dlg.h"
#include "w740/ui/OutputMapHost.h"

namespace w740 {

class COutputDlg : public ::COutputDlg {
public:
    static constexpr int kBandColumns = 31;
    // Where the bars stand: x, then y = top + i * (bar height + gap).
    static constexpr int kBarLeft = 1055;
    static constexpr int kBarTop = 300;
    static constexpr int kBarGap = 8;
    // The lowest high-pass of a tweeter role.
    static constexpr int kTweeterFloor = 1000;

    enum : UINT {
        kOutGain = 4002, kOutGainSpin = 4003, kOutGainFader = 4004,
        kDelayMs = 4010, kDelayCm = 4011, kDelayInch = 4012,
        kDelayMsSpin = 4013, kDelayCmSpin = 4014, kDelayInchSpin = 4015,
        kDelayStepButton = 4016,
        kLinkIndicator = 5083,
    };

    explicit COutputDlg(CWnd* pParent = nullptr);
    ~COutputDlg() override;

    // ---- what the main view calls ----
    void ShowPage(int nCmdShow) override;
    void RefreshAll() override { Refresh(); }
    // The crossover lists in the new language, each keeping its choice; the
    // buttons' pictures, the legend, the badge and the bars.
    void ApplyLanguage() override;
    void Refresh();
    void ShowOutput() { ShowChannel(); }
    void LoadCrossover();
    void FillHighPassSlopeList();

    // ---- crossover, gain, delay, on switch ----
    void OnHighPassFreq() { OnCrossoverFrequency(TRUE); }
    void OnLowPassFreq() { OnCrossoverFrequency(FALSE); }
    void OnHighPassSlope() { OnSlopeList(TRUE); }
    void OnLowPassSlope() { OnSlopeList(FALSE); }
    void OnGainEdit();
    void OnDelayMs() { OnDelayField(0); }
    void OnDelayCm() { OnDelayField(1); }
    void OnDelayInch() { OnDelayField(2); }
    void StepLinkedDelay(int output, int step, UINT spinId);
    void UpdateLinkIndicator();
    void UpdateDelayEditMode();
    void RefreshStripOnButtons();

    // ---- bands and keys ----
    // The bands of the shown output again, after the view reset them.
    void LoadBands();
    void OnAllBypass() { OnBypassAllButton(); }
    // The first band edit of the layout takes the focus, unless an edit has it.
    void FocusFirstBandEdit();
    void FocusFirstField() override { FocusFirstBandEdit(); }
    void SelectBandLabel(int n) { FocusBandLabel(n); }

    w740::COutRoute_Dlg& Bar(int i) { return m_bars[i]; }
    CNumEdit& OutGainField() { return m_editOutGain; }
    CNumSpin& OutGainSpin() { return m_spinOutGain; }
    CBitmapSlider& OutGainFader() { return m_sliderOutGain; }
    CNumEdit& DelayEdit(int unit) { return m_editDelayUnit[unit]; }
    CNumSpin& DelayUnitSpin(int unit) { return m_spinDelayUnit[unit]; }
    CStatic& LinkIndicator() { return m_picLinkIndicator; }
    int GetShownDelay() const { return m_nDelay; }

protected:
    void BindOwnControls(CDataExchange* pDX) override;
    void InitControls() override;
    void ShowStripSelection(int output) override;
    void ShowOutputSettings() override;
    void ShowStripValues() override;
    LRESULT OnDropListSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderRelease(WPARAM wParam, LPARAM lParam);
    LRESULT OnDelaySpinStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnToggleChannelOn(WPARAM wParam, LPARAM lParam);
    LRESULT OnBarSelect(WPARAM wParam, LPARAM lParam);
    // Keys: gain, crossover and delay after the bands; leaving the crossover
    // outwards clears the highlights.
    std::vector<SFieldPlace> FieldsAfterBands() const override;
    CNumEdit* OwnFieldAt(UINT id) const override;
    LRESULT OnEditMoveFocus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void PlaceBandColumns(const CRect& first, const CRect& second);
    void InitCrossoverLists();
    void InitGainAndDelay();
    void SetUpBars();
    void ShowGainAndDelay();
    // The gain code (0..600) for the shown output from the spin or fader.
    void ApplyGain(int gain);
    void OnDelayField(int unit);
    void OnSlopeList(BOOL high);
    void OnCrossoverFrequency(BOOL high);
    // The speaker group of the selected output's role, -1 for none.
    int SelectedSpeakerGroup() const;

    w740::COutRoute_Dlg m_bars[kStripCount];
    CNumEdit m_editOutGain;
    CNumSpin m_spinOutGain;
    CBitmapSlider m_sliderOutGain;
    CNumEdit m_editDelayUnit[3];
    CNumSpin m_spinDelayUnit[3];
    CStatic m_picLinkIndicator;
    int m_nGain = 0;
    int m_nDelay = 0;

    // ---- the output map: role buttons, lock, left/right link, reset, map files ----
public:
    // The map keys take the ids of line A's pair-link and map keys.
    enum : UINT { kLockMap = 4700, kLinkLeftRight = 4701, kResetMap = 4702, kLoadMap = 4703, kSaveMap = 4704 };
    void SetMapHost(IOutputMapHost* host) { m_pMapHost = host; }
    // Line A's binding and this page's own, then the role buttons, the
    // link pictures and the map keys.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The five map keys' pictures in the language in force.
    void ApplyMapKeyImages();
    // Reloads the global role menu in the interface's language.
    static void LoadRoleMenu();
    // The role buttons and the lock and link keys from the state.
    void RefreshMapButtons();
    void RefreshRoleButtons();
    // Role 1..24's button shown, holding output; other codes: nothing.
    void ShowRoleButton(int role, BOOL selected, int output);
    void HideRoleButton(int role);
    void ReleaseAllRoles();
    // The bars of output's link partners, the link pictures and the
    // partners' role buttons.
    void MarkLinkedOutputs(int output) override;
    void ClearLinkedMarks(int output) override;
    void UnmarkLinkedOutputs(int output) { ClearLinkedMarks(output); }
    // The view's unlink lets go of the left/right link key only.
    void ReleasePairLinkButtons() override;
    // The bars by g_outputMapLocked: locked, disabled (a role-less output's
    // selection moving to the first with a role); unlocked, enabled and
    // every link undone.
    void ApplyMapLock() { UpdateOutputBlocks(); }
    void OnRoleChanged(int output, int role);
    void OnLockMap();
    void OnLinkLeftRight();
    void OnResetMap();
    void OnLoadMap();
    void OnSaveMap();
    CBtnPng& RoleButton(int role);
    // k: 0 lock, 1 left/right link, 2 reset, 3 load, 4 save.
    CBitButton& MapButton(int k) { return m_btnMap[k]; }
    CBitButton& LockButton() { return m_btnMap[0]; }
    CBitButton& LinkLeftRightButton() { return m_btnMap[1]; }

protected:
    BOOL IsStripLockOn() const override;
    void EndStripLockFlag() override;
    void EnableStrips(BOOL enable) override;
    LRESULT OnRoleMessage(WPARAM wParam, LPARAM lParam);

private:
    // Role into the table, its button, the role rules, the bar's name, the
    // output's crossover preset and item 6.
    void PutOutputRole(int output, int role);
    void SetPartnerLinkState(int output, BOOL on);
    void RebuildGroupsForMap();
    void UnlockMapAfterReset();

    IOutputMapHost* m_pMapHost = nullptr;
    CBitButton m_btnMap[5];
};

}  // namespace w740
