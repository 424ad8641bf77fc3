#pragma once
// The level and delay page (page 2 of the main view): the master volume and
// its switch, the six music input levels with the selector of the music
// channel being edited, and the eight output strips (level, mute, polarity,
// speaker-role label, level lamps). Edits go into the preset model or the
// system setting bytes; the system items go to the processor through the
// view's senders.
#include <array>

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/BtnPng.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/MouseMoveNotify.h"
#include "controls/SLamp.h"
#include "pages/InPutDlg.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CKTV_Data;
class ISystemItemSender;
class CLevel_Delay_Dlg;

// Set by the page's initialisation; the music input page posts 1625 to it.
extern CLevel_Delay_Dlg* g_pLevelDelayPage;

class CLevel_Delay_Dlg : public CDialog {
public:
    enum { IDD = 522 };
    // Whether its painting covers all of its window (PageBackground.h).
    BOOL BackgroundCoversPage() const;
    enum : UINT {
        kMasterField = 2568, kMasterSpin = 2569, kMasterFader = 2570, kMasterSwitch = 2755,
        kLinkIndicator = 2771,
        kMusicField = 3000, kMusicSpin = 3010, kUnusedMusicSpin = 3016, kMusicFader = 3020,
        kMusicSelector = 4460,
        kOutputField = 3030, kOutputSpin = 3040, kOutputFader = 3050, kMute = 3060, kPolarity = 3070,
        kPlaceholder = 2791, kRoleLabel = 2696, kLampRow = 4800,
        kDelayField = 6000, kDelaySpin = 6020, kSpeakerIcon = 6040, kGroupLink = 6800,
        kUnitMs = 2683, kUnitCm = 2684, kUnitInch = 2685,
        kBackgroundEn = 523, kBackgroundCn = 7030,
    };
    static constexpr int kMusicStrips = 6;
    static constexpr int kOutputs = 8;
    static constexpr int kFocusOrderSize = 30;
    static constexpr int kMasterMax = 66;
    static constexpr int kLevelMax = 600;
    static constexpr int kDelayFields = 15;
    static constexpr int kSpeakerIcons = 24;
    static constexpr int kGroupLinks = 12;

    explicit CLevel_Delay_Dlg(CWnd* pParent = nullptr);
    ~CLevel_Delay_Dlg() override;

    // Given by the view when it creates the page, before it is first shown.
    void SetView(ISystemItemSender* view) { m_pView = view; }
    void SetModel(CKTV_Data* model) { m_pModel = model; }

    // The view's calls.
    void Refresh();
    void RefreshLanguage();
    void UpdateMusicLayout();
    void UpdateLevelLamps();
    void ClearLevelLamps();
    // Marks selector n selected exactly when n is the music channel being edited.
    void RefreshChannelSelectors();
    // The view's Tab: unless a field has the focus, the master field takes
    // it and no output is selected.
    void OnTabKey();

    // The selected output's highlight: n >= 0 selects output n and lights
    // its speaker icon; n < 0 clears the highlight and selects none.
    void SelectOutput(int n);
    void SelectOutputIfChanged(int n);
    int GetSelectedOutput() const { return m_nSelectedOutput; }

    // The speaker delay panel.
    void BindOutputToRoleSlot(int output, int role);
    void UpdateGroupLinkButtons();
    void SetGroupFieldsLocked(const int* members, BOOL locked);
    void SetDelayUnit(int unit);
    void HighlightOutputIcon(int output, BOOL on);
    void OnDelayChanged(int n);
    void OnDelayUnitButton(int unit);
    void OnSpeakerIcon(CBtnPng* icon);
    void OnGroupLinkButton(int group);
    void StepPartnerDelay(int m, int delta);
    // The output bound to a delay field, spin or icon, -1 for none.
    int BoundOutputOfField(const CNumEdit* field) const;
    CNumEdit* BoundDelayField(int output) const { return InRange(output) ? m_bindings[output].field : nullptr; }
    CNumSpin* BoundDelaySpin(int output) const { return InRange(output) ? m_bindings[output].spin : nullptr; }
    CBtnPng* BoundIcon(int output) const { return InRange(output) ? m_bindings[output].icon : nullptr; }

    // Steps of the refresh and the layout, also run on their own.
    void ShowMusicStripsForInputMode();
    void ShowOutputStripsForRoles();
    void LayoutMusicStrips();
    void UpdateSelectorImages();
    void RefreshLinkedOutputLevels(int n);

    // Handlers.
    void OnMasterLevelChanged();
    void OnMasterOnOff();
    void OnMusicLevelChanged(int n);
    void OnMusicSliderMoved(int n);
    void OnOutputLevelChanged(int n);
    void OnOutputSliderMoved(int n);
    void OnOutputMute(int n);
    void OnOutputPolarity(int n);
    void OnMusicSelector(int n);

    // Focus moves of the Left and Right keys.
    int FocusOrderIndex(int id) const;
    void FocusNext(int id);
    void FocusPrevious(int id);
    void OnFocusMoved(int id);
    const std::array<int, kFocusOrderSize>& GetFocusOrder() const { return m_focusOrder; }

    // The captured template places of music strip k: fader, field, selector.
    const CRect& GetSlotRect(int k, int part) const { return m_slots[k][part]; }

    CNumEdit& MasterField() { return m_editMaster; }
    CNumSpin& MasterSpin() { return m_spinMaster; }
    CBitmapSlider& MasterFader() { return m_sliderMaster; }
    CBitButton& MasterSwitch() { return m_btnMasterOn; }
    CStatic& LinkIndicator() { return m_staticLink; }
    CNumEdit& MusicField(int n) { return m_editMusic[n]; }
    CNumSpin& MusicSpin(int n) { return m_spinMusic[n]; }
    CBitmapSlider& MusicFader(int n) { return m_sliderMusic[n]; }
    CBitButton& Selector(int n) { return m_btnSelector[n]; }
    CNumEdit& OutputField(int n) { return m_editOutput[n]; }
    CNumSpin& OutputSpin(int n) { return m_spinOutput[n]; }
    CBitmapSlider& OutputFader(int n) { return m_sliderOutput[n]; }
    CBitButton& MuteButton(int n) { return m_btnMute[n]; }
    CBitButton& PolarityButton(int n) { return m_btnPolarity[n]; }
    CBitButton& Placeholder(int n) { return m_btnPlaceholder[n]; }
    CBitButton& RoleLabel(int n) { return m_btnRole[n]; }
    CSLamp& LampRow(int n) { return m_lamps[n]; }
    CNumEdit& DelayField(int k) { return m_editDelay[k]; }
    CNumSpin& DelaySpin(int k) { return m_spinDelay[k]; }
    CBtnPng& SpeakerIcon(int k) { return m_btnIcon[k]; }
    CBtnPng& GroupLink(int k) { return m_btnGroupLink[k]; }
    CBitButton& UnitButton(int u) { return m_btnUnit[u]; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

protected:
    void OnMasterCommit();
    void OnMusicCommit(UINT id);
    void OnOutputCommit(UINT id);
    void OnMuteClicked(UINT id);
    void OnPolarityClicked(UINT id);
    void OnSelectorClicked(UINT id);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnMusicChannelShown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMusicChannelSync(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam);
    void OnDelayCommit(UINT id);
    LRESULT OnDelayStep(WPARAM wParam, LPARAM lParam);
    void OnUnitClicked(UINT id);
    void OnIconClicked(UINT id);
    void OnGroupLinkClicked(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    struct SBinding {
        CNumEdit* field;
        CNumSpin* spin;
        CBtnPng* icon;
    };
    static bool InRange(int output) { return output >= 0 && output < kOutputs; }
    void InitControls();
    void InitDelayPanel();
    void RefreshDelayPanel();
    void RefreshDelayLanguage();
    LRESULT FromFader(UINT id);
    void ClearSourceFlag();
    void MarkSelectors(int selected);
    void MoveStrip(int strip, int slot);
    void ShowStrip(int strip, BOOL show);
    void SwitchOutputOnForEdit(int n);
    BOOL IsShownControl(int id);
    void FocusControl(int id);

    ISystemItemSender* m_pView = nullptr;
    CKTV_Data* m_pModel = nullptr;

    CBtnPng m_btnGroupLink[kGroupLinks];
    CBitButton m_btnPlaceholder[kOutputs];
    CStatic m_staticLink;
    CBitButton m_btnMasterOn;
    CBitButton m_btnSelector[kMusicStrips];
    CBitButton m_btnRole[kOutputs];
    CSLamp m_lamps[kOutputs];
    CBitButton m_btnUnit[3];
    CNumSpin m_spinDelay[kDelayFields];
    CNumEdit m_editDelay[kDelayFields];
    CBtnPng m_btnIcon[kSpeakerIcons];
    CBitButton m_btnMute[kOutputs];
    CBitButton m_btnPolarity[kOutputs];
    CNumEdit m_editOutput[kOutputs];
    CNumSpin m_spinOutput[kOutputs];
    CBitmapSlider m_sliderOutput[kOutputs];
    CNumEdit m_editMusic[kMusicStrips];
    CNumSpin m_spinMusic[kMusicStrips];
    CBitmapSlider m_sliderMusic[kMusicStrips];
    CNumEdit m_editMaster;
    CNumSpin m_spinMaster;
    CBitmapSlider m_sliderMaster;
    CBitmap m_bmBackgroundEn;
    CBitmap m_bmBackgroundCn;
    CBitmap m_bmLink;

    int m_nSelectedOutput = -1;
    CRect m_slots[kMusicStrips][3];
    std::array<int, kFocusOrderSize> m_focusOrder{};
    SBinding m_bindings[kOutputs]{};
};
