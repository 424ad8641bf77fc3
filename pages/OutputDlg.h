#pragma once
// The output page: one output at a time (g_selectedOutput) with its
// equaliser bands, crossover, place in the speaker layout and delay, the
// page-wide links, master volume and polarity, the eight output strips and
// the response graph in output mode. The main view creates it once, hidden,
// over template 136, gives it the model, and shows, refreshes and
// re-labels it. This file holds the frame: members bound to the template,
// the choice of the output and the refresh that shows it, the language
// switch, painting and the keyboard walk over the value fields.
#include <functional>
#include <vector>

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/BtnPng.h"
#include "controls/ComBoxBtn.h"
#include "controls/FStatic.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/SliderDlg.h"
#include "controls/XPButton.h"
#include "editor/EditorProfile.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutStripOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CFilter;
class CKTV_Data;
class CKTV_OutData;
class IPageHost;
class IOutputMapLoader;
struct SBandRow;

// From the page's own key filter and its fields (wParam field id):
// WM_NUMEDIT_KEY (1724, key) moves left or right, WM_FIELD_ENTER (1725)
// moves down a band's column.

class COutputDlg : public CDialog, public IOutStripOwner {
public:
    enum { IDD = 136 };
    // Whether its painting covers all of its window (PageBackground.h).
    BOOL BackgroundCoversPage() const;
    static constexpr int kStripCount = 8;
    static constexpr int kShownStrips = 6;
    // Rows in this editor's template, and the most any editor's has.
    static constexpr int kBandRows = 15;
    static constexpr int kMaxBandRows = 31;
    static constexpr int kChannelButtons = 24;
    static constexpr int kGroupLinkButtons = 12;
    static constexpr int kDelayFields = 15;
    static constexpr int kSliderPopups = 6;
    // Where the strips stand: x = left + i * (strip width + gap).
    static constexpr int kStripLeft = 310;
    static constexpr int kStripTop = 450;
    static constexpr int kStripGap = 8;
    // The last band's kind buttons: at the right end of ten bands, or of four.
    static constexpr int kLastKindTenX = 990;
    static constexpr int kLastKindFourX = 400;
    static constexpr int kLastKindTopY = 299;
    static constexpr int kLastKindBottomY = 327;
    static constexpr int kKindWidth = 42;
    static constexpr int kKindHeight = 21;

    enum : UINT {
        // Band rows, + band 0..14.
        kFreqField = 5200, kFreqSpin = 5240, kQField = 4500, kQSpin = 4540,
        kGainField = 5000, kGainSpin = 5040, kGainFader = 5100, kBandLabel = 5280, kBypass = 5320,
        // Equaliser commands.
        kBypassAll = 1976, kEqMode = 5686, kResetEq = 5687,
        kFirstKindA = 2820, kFirstKindB = 2818, kLastKindA = 2821, kLastKindB = 2822,
        kShelfFirst = 2823, kShelfTen = 2824, kShelfFour = 2825, kGeqPicture = 5311,
        kFirstShelfReport = 2825, kLastShelfReport = 2826,
        // Crossover.
        kHpfDesign = 1010, kLpfDesign = 1011, kHpfSlope = 1012, kLpfSlope = 1013,
        kHpfField = 1004, kLpfField = 1005, kHpfSpin = 1351, kLpfSpin = 1352,
        kHpfOn = 2850, kLpfOn = 2851,
        kHpfSlopeButton0 = 2848, kHpfSlopeButton1 = 2852, kHpfSlopeButton2 = 2854, kHpfSlopeButton3 = 2857,
        kLpfSlopeButton0 = 2849, kLpfSlopeButton1 = 2853, kLpfSlopeButton2 = 2856, kLpfSlopeButton3 = 2858,
        // The selectors' report ids.
        kHpfDesignReport = 1014, kHpfSlopeReport = 1015, kLpfDesignReport = 1016, kLpfSlopeReport = 1017,
        kDelayUnitReport = 2060,
        // Speaker layout and delays.
        kChannelButton = 4600, kGroupLink = 6800, kDelayField = 6000, kDelaySpin = 6020,
        kUnitMs = 2683, kUnitCm = 2684, kUnitInch = 2685, kDelayUnit = 4704, kImportMap = 4703,
        // Links, master, polarity.
        kFrontLink = 4702, kRearLink = 4700, kSubLink = 4701, kLinkMark = 5080,
        kMasterFader = 2571, kMasterField = 2572, kMasterSpin = 2573, kMasterOn = 2574,
        kMasterDown = 2844, kMasterUp = 2855,
        kPolarity = 4001, kPolarityPlus = 5084, kPolarityMinus = 5085,
        kLevelPage = 5689, kConnectCopy = 2830,
        // Frame.
        kGraph = 4000, kBadge = 5688,
    };
    // Filter numbers the graph highlights for the crossover fields.
    static constexpr int kHpfBand = 31;
    static constexpr int kLpfBand = 32;
    static const char* const kSlopeTexts[4];

    explicit COutputDlg(CWnd* pParent = nullptr);
    ~COutputDlg() override;

    // ---- what the main view calls ----
    virtual void SetModel(CKTV_Data* pModel);
    // The view whose senders the page calls; none: nothing is sent.
    void SetView(IPageHost* pView) { m_pView = pView; }
    IPageHost* GetView() const { return m_pView; }
    virtual void ShowPage(int nCmdShow);
    virtual void RefreshAll();
    virtual void ShowChannel();
    // The band rows of the current output again (after the view reset their
    // frequencies).
    virtual void ReloadBands();
    virtual void ApplyLanguage();
    // The crossover controls again after the output's role or map changed:
    // the on buttons and the remembered frequencies stay as they are.
    void ShowCrossover();
    void SetLinkButtonImages(UINT a, UINT b, UINT c, UINT d, UINT e, UINT f);
    void ShowMusicChannelBadge(int channel);
    virtual void FocusFirstField();
    // Shows output n (0..7); the shown one again, or one outside, changes nothing.
    void SelectOutput(int output);
    // Where an output-map file is read from (the view's file commands).
    void SetMapLoader(IOutputMapLoader* loader) { m_pMapLoader = loader; }
    IOutputMapLoader* GetMapLoader() const { return m_pMapLoader; }

    // ---- speaker layout, roles and output delays ----
    // The widgets that stand for an output: its delay field and spin, its
    // slider pop-up and its channel button; all null for role 0.
    struct SLayoutRecord {
        CNumEdit* field;
        CNumSpin* spin;
        CSliderDlg* popup;
        CBtnPng* button;
    };
    void ShowRoleWidgets(int role, BOOL latched, int output);
    void HideRoleWidgets(int role, int output);
    void RefreshSpeakerLayout();
    void ShowGroupLinkButtons();
    void ShowGroupLinkButtonsOf(int group);
    void OnGroupLinkButton(int group);
    void ApplyOutputDelay(int output);
    void OnSliderPopup(int popup, int position);
    void OnDelayStepNotify(UINT spinId, int steps);
    void StepOutputDelay(int output, int steps);
    void SetDelayUnit(int unit);
    void OnRoleChange(int output, int role);
    void OnImportMapButton();
    const SLayoutRecord& LayoutOf(int output) const { return m_layout[output]; }

    // ---- pair links, strip lock, master, polarity ----
    // first: 0 front (outputs 0 and 1), 2 rear, 4 sub. A linked pair is
    // unlinked; else the pair question picks the reference output, which
    // the other takes over (under a master mute while the link runs).
    void OnPairLinkButton(int first);
    // Puts output into link group g, taking over the settings of the group's
    // other outputs, and shows the page again; nothing when it is there.
    void LinkOutputTo(int group, int output);
    virtual void ReleasePairLinkButtons();
    // The partners of output (the others of its link group): their strips'
    // select buttons, the link marks and their channel buttons.
    virtual void MarkLinkedOutputs(int output);
    virtual void ClearLinkedMarks(int output);
    // The strip lock: while it is on the strips are disabled (and a role is
    // selected); off, they are enabled and every link is reset.
    void UpdateOutputBlocks();
    // After a file load: the lock goes only when no output has a role.
    void UnlockStripsIfNoRoles();
    // The lock's flag (line A: g_firstDataPending, the wait for the
    // processor's first data) and the strips it holds; an editor with a
    // lock of its own overrides them.
    virtual BOOL IsStripLockOn() const;
    virtual void EndStripLockFlag();
    virtual void EnableStrips(BOOL enable);
    // The master word and switch of system item 5 (a word beyond the range
    // shows clamped).
    void ShowMasterVolume();
    void OnMasterFaderMoved();
    void OnMasterValue();
    void OnMasterOnButton();
    void OnMasterStepDown();
    void OnMasterStepUp();
    void OnPolarityButton();
    CBitButton& PairLinkButton(int first);
    CStatic& LinkMarkPicture(int i) { return m_picLinkMark[i]; }
    CBitmapSlider& MasterFader() { return m_sliderMaster; }
    CNumEdit& MasterField() { return m_editMaster; }
    CNumSpin& MasterSpin() { return m_spinMaster; }
    CBitButton& MasterOnButton() { return m_btnMasterOn; }
    CStatic& PolarityPicture(int p) { return p ? m_picPolarityMinus : m_picPolarityPlus; }
    // ---- preset slots ----
    // mode 1 loads stored preset slot (1..6) from the processor, mode 2
    // stores the editor's preset into it under a name asked for; only while
    // a processor is connected.
    void OnSlotCommand(int mode, int slot);
    CLoadSaveDlg& SlotPanel() { return m_panelSlots; }

    // ---- equaliser band rows ----
    void OnBandFreqChanged(int n);
    void OnBandQChanged(int n);
    void OnBandGainChanged(int n);
    void OnBandFaderMoved(int n);
    void OnBandBypassButton(int n);
    // A band (0..count-1) or the high-pass (31) or low-pass (32) filter
    // moved on the graph.
    void OnGraphDrag(int band);
    // kind 0 peaking, 1 low shelf (band 0), 2 high shelf (last band).
    void SetEdgeBandKind(int band, int kind);
    void OnFirstShelfSlope();
    void OnLastShelfSlope();
    void OnBypassAllButton();
    void OnEqModeButton();
    void OnResetEqButton();
    void ShowBandBypassed(BOOL on, int n);
    void HighlightBandLabel(int n, BOOL on);
    void FocusBandLabel(int n);
    // which: 0 frequency, 1 Q, 2 gain field of band n.
    void SetActiveBandEdit(int n, int which, BOOL on);

    // ---- crossover ----
    void OnHpfDesign();
    void OnLpfDesign();
    void OnHpfSlope();
    void OnLpfSlope();
    void OnHpfFreq();
    void OnLpfFreq();
    void OnHpfOnButton();
    void OnLpfOnButton();

    // ---- what the strips call ----
    CKTV_Data* GetStripModel() override { return m_pModel; }
    void RefreshPartnerStripGains(int output) override;

    // ---- state and members the owner and tests read ----
    CKTV_Data* GetModel() const { return m_pModel; }
    CKTV_OutData* GetCurrentOutput() const { return m_pCurrent; }
    CFStatic* GetGraph() const { return m_pGraph; }
    COutRoute_Dlg& Strip(int i) { return m_strips[i]; }
    CComBoxBtn& HpfDesign() { return m_comboHpfDesign; }
    CComBoxBtn& LpfDesign() { return m_comboLpfDesign; }
    CComBoxBtn& HpfSlope() { return m_comboHpfSlope; }
    CComBoxBtn& LpfSlope() { return m_comboLpfSlope; }
    CComBoxBtn& DelayUnitSelector() { return m_comboDelayUnit; }
    CBtnPng& ChannelButton(int i) { return m_btnChannel[i]; }
    CBtnPng& GroupLink(int i) { return m_btnGroupLink[i]; }
    CNumEdit& DelayField(int i) { return m_editDelay[i]; }
    CNumSpin& DelaySpin(int i) { return m_spinDelay[i]; }
    CBitButton& UnitButton(int u) { return m_btnUnit[u]; }
    CSliderDlg& SliderPopup(int k) { return m_popups[k - 1]; }
    CBitButton& PolarityButton() { return m_btnPolarity; }
    CBitButton& Badge() { return m_btnBadge; }
    CXPButton& BypassAllButton() { return m_btnBypassAll; }
    // The copy of the view's connect key (line A's page alone has it).
    CXPButton& ConnectCopyButton() { return m_btnConnectCopy; }
    CXPButton& EqModeButton() { return m_btnEqMode; }
    CXPButton& ResetEqButton() { return m_btnResetEq; }
    CNumEdit& FreqField(int n) { return m_editFreq[n]; }
    CNumEdit& QField(int n) { return m_editQ[n]; }
    CNumEdit& GainField(int n) { return m_editGain[n]; }
    CNumSpin& FreqSpin(int n) { return m_spinFreq[n]; }
    CNumSpin& QSpin(int n) { return m_spinQ[n]; }
    CNumSpin& GainSpin(int n) { return m_spinGain[n]; }
    CBitmapSlider& Fader(int n) { return m_sliderGain[n]; }
    CFontStatic& BandLabel(int n) { return m_labelBand[n]; }
    CXPButton& BypassButton(int n) { return m_btnBypass[n]; }
    CBitButton& FirstKindButton(int kind) { return kind ? m_btnFirstKindB : m_btnFirstKindA; }
    CBitButton& LastKindButton(int kind) { return kind ? m_btnLastKindB : m_btnLastKindA; }
    CComBoxBtn& ShelfSelector(int i) { return m_comboShelf[i]; }
    CBitButton& GeqPicture() { return m_picGeq; }
    CNumEdit& HpfField() { return m_editHpf; }
    CNumEdit& LpfField() { return m_editLpf; }
    CNumSpin& HpfSpin() { return m_spinHpf; }
    CNumSpin& LpfSpin() { return m_spinLpf; }
    CBitButton& HpfOnButton() { return m_btnHpfOn; }
    CBitButton& LpfOnButton() { return m_btnLpfOn; }
    CBitButton& HpfSlopeButton(int s) { return m_btnHpfSlope[s]; }
    CBitButton& LpfSlopeButton(int s) { return m_btnLpfSlope[s]; }
    CFontStatic* GetHighlightedLabel() const { return m_pHighlightedLabel; }
    CNumEdit* GetTrackedField() const { return m_pTrackedField; }
    int GetHpfOn() const { return m_nHpfOn; }
    int GetLpfOn() const { return m_nLpfOn; }
    int GetRememberedHpf(int output) const { return m_rememberedHpf[output]; }
    int GetRememberedLpf(int output) const { return m_rememberedLpf[output]; }
    int GetChangedByGraph() const { return m_nChangedByGraph; }
    int GetBadgeChannel() const { return m_nBadgeChannel; }
    int GetShownBandCount() const { return m_nBandCount; }
    int GetBandRowCount() const { return m_nBandRows; }
    // The edit that moves on a field key: the page's own field by id, or,
    // for the strips' shared gain-field id, the strip field with the focus.
    CNumEdit* FieldFromKey(UINT id) const;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // The page itself keeps the focus given to it (Esc, a press on the
    // page): no field is left to take typing.
    void OnSetFocus(CWnd* pOldWnd) override;
    // The filters stop moving faders that go with the page.
    void OnDestroy() override;

protected:
    // An editor whose template holds rows band rows (at most kMaxBandRows).
    COutputDlg(UINT nIDTemplate, int rows, CWnd* pParent);
    // What an editor's template has besides the band rows, the equaliser
    // commands, the crossover, polarity, graph and badge.
    virtual void BindOwnControls(CDataExchange* pDX);
    // The set-up after the controls are bound.
    virtual void InitControls();
    // Steps of showing an output: the strips' selection and link marks, the
    // settings beside the bands, the strips' values.
    virtual void ShowStripSelection(int output);
    virtual void ShowOutputSettings();
    virtual void ShowStripValues();
    // The equaliser rows' set-up, showing and layouts.
    void InitBandRows();
    void ShowBands();
    void LayoutBandRows(BOOL geq);
    void ColourFaderThumbs();
    void RefreshBypassAll();
    // Runs op on filter index (a band, or the HPF or LPF) of every other
    // output linked with the shown one, under the model lock.
    void ForLinkedFilters(int index, const std::function<void(CFilter*)>& op);
    void TrackField(CNumEdit* field);
    // The language's pictures of the buttons whose pictures follow it.
    void ApplyLanguageImages();
    // The crossover frequency fields with their spins.
    void InitCrossoverFields();
    // Rows the page lays out: the template's, up to the bands an output has.
    int LaidOutRows() const;
    // One place of the keyboard walk: a page field by id, or strip s's gain field.
    struct SFieldPlace {
        UINT id;
        int strip;  // -1: a page field
    };
    // What an editor's page does its own way with the keys and All Bypass.
    struct SPageRules {
        int keyBands = 10;             // band columns the keys walk
        BOOL pressTakesFocus = TRUE;   // a button press on the page takes the focus
        BOOL geqEnterIsTab = FALSE;    // Enter in graphic mode moves as Tab does
        BOOL bypassPushFirst = TRUE;   // All Bypass first pushes the output through the view
    };
    SPageRules m_rules;
    // The keys' places after the band columns, and the editor's own fields by id.
    virtual std::vector<SFieldPlace> FieldsAfterBands() const;
    virtual CNumEdit* OwnFieldAt(UINT) const { return nullptr; }
    void FocusField(CNumEdit* from, CNumEdit* to);
    // Band labels' text height, and the nominal frequency of each band row
    // (a graphic equaliser greys the bands outside the crossover).
    int m_nLabelHeight = 18;
    const int* m_pNominalFreqs = nullptr;
    // The gain fields' and faders' places in each layout (page client).
    CRect m_rcGainPeq[kMaxBandRows], m_rcFaderPeq[kMaxBandRows], m_rcGainGeq[kMaxBandRows],
        m_rcFaderGeq[kMaxBandRows];
    LRESULT OnStripSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldEnter(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropChoice(WPARAM wParam, LPARAM lParam);
    LRESULT OnGraphBandChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    void OnChannelButton(UINT nID);
    void OnFreqCommand(UINT nID);
    void OnQCommand(UINT nID);
    void OnGainCommand(UINT nID);
    void OnBypassCommand(UINT nID);
    void OnKindButton(UINT nID);
    void OnHpfSlopeButton(UINT nID);
    void OnLpfSlopeButton(UINT nID);
    void OnDelayCommit(UINT nID);
    LRESULT OnDelayStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderPopupMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnStripRole(WPARAM wParam, LPARAM lParam);
    void OnGroupLinkClicked(UINT nID);
    void OnUnitClicked(UINT nID);
    void OnFrontLinkButton() { OnPairLinkButton(0); }
    void OnRearLinkButton() { OnPairLinkButton(2); }
    void OnSubLinkButton() { OnPairLinkButton(4); }
    LRESULT OnPasteOutput(WPARAM wParam, LPARAM lParam);
    LRESULT OnSlotMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSlotLoadFile(WPARAM wParam, LPARAM lParam);
    LRESULT OnSlotSaveFile(WPARAM wParam, LPARAM lParam);
    void OnLevelPageButton();
    void OnConnectCopyButton();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpStrips();
    void InitLinksAndMaster();
    void InitSlotPanel();
    void ApplySlotPanelLanguage();
    // The model part of LinkOutputTo; TRUE when the group changed. Runs
    // inside RunAsOneTransfer.
    BOOL JoinOutputGroup(int group, int output);
    // work as one transfer of the host's (or directly without a host).
    void RunAsOneTransfer(const std::function<void()>& work);
    void ShowJoinedOutput();
    void SetPartnerMarks(int output, BOOL on);
    void SelectFirstOutputWithRole();
    void StoreMaster(int value);
    void StepMaster(int step);
    void SetUpSpeakerLayout();
    // The output a delay spin carries, -1 when it stands for none.
    int OutputOfDelaySpin(const CNumSpin* spin) const;
    void ShowDelayOf(int output);
    void RebuildSpeakerGroups();
    void SetUpSelectors();
    // ---- band rows ----
    SBandRow Row(int n);
    // Rows 0..count-1 from the current output: values, kinds, layout.
    void ShowEdgeBandKind(int band);
    void ShowRowFields(int n);
    void DetachFaders();
    CFilter* Band(int n) const;
    BOOL IsShownBand(int n) const { return n >= 0 && n < m_nBandCount; }
    int LastBand() const { return m_nBandCount - 1; }
    CComBoxBtn& LastShelfSelector() { return m_comboShelf[m_nBandCount == 4 ? 2 : 1]; }
    void ApplyGainPos(int n, CFilter* f, int pos);
    // ---- crossover ----
    void InitCrossover();
    // shown on buttons and remembered frequencies too when full.
    void ShowCrossoverFilters(BOOL full);
    void ShowSlopeButtons(CBitButton* buttons, int slope);
    void ShowDesignSelector(CComBoxBtn& box, CFilter* f);
    void OnDesignChoice(CComBoxBtn& box, CFilter* f, int index, int band);
    void OnSlopeChoice(CComBoxBtn& design, CComBoxBtn& slope, CBitButton* buttons, CFilter* f, int index,
                       int band);
    void OnCrossoverDrag(int band);
    // One of the two filters with the page state and controls that go with it.
    struct SCrossoverSide {
        CFilter* filter;
        CFilter* partner;
        int index;  // in the output's filter set
        int band;   // the graph's number
        int end;    // where the on button parks it
        int& on;
        int& shownFreq;
        int* remembered;
        int* typed;
        CBitButton& onButton;
        CNumSpin& spin;
        CNumEdit& field;
        CComBoxBtn& slope;
        CBitButton* slopeButtons;
    };
    SCrossoverSide Side(BOOL high);
    void OnCrossoverFreq(BOOL high);
    void OnCrossoverOnButton(BOOL high);
    void OnShelfSlope(int band, CComBoxBtn& selector);
    void FillSelector(CComBoxBtn& box, const char* const* texts, int count, int keep);
    void ShowBandRows(int count);
    void MoveLastKindButtons();
    void LatchChannelButtonOf(int output, BOOL latched);
    CNumEdit* FieldAt(const SFieldPlace& place) const;
    BOOL CanTakeFocus(const SFieldPlace& place) const;
    int PlaceOf(const CNumEdit* field, const std::vector<SFieldPlace>& order) const;
    std::vector<SFieldPlace> ForwardOrder() const;
    std::vector<SFieldPlace> EnterOrder() const;
    void MoveFocus(CNumEdit* from, const std::vector<SFieldPlace>& order, int step);
    void MovePointerOffGraph();

    IPageHost* m_pView = nullptr;
    CKTV_Data* m_pModel = nullptr;
    IOutputMapLoader* m_pMapLoader = nullptr;
    CKTV_OutData* m_pCurrent = nullptr;
    CFilter* m_pCurrentFilter = nullptr;
    CFilter* m_pHpfFilter = nullptr;
    CFilter* m_pLpfFilter = nullptr;
    CFStatic* m_pGraph = nullptr;
    CFontStatic* m_pHighlightedLabel = nullptr;
    CNumEdit* m_pTrackedField = nullptr;
    CBitmap m_bmBackCn;
    CBitmap m_bmBackEn;

    // Shown values (the sections compare new values with them).
    int m_nFreq = 0, m_nBandwidth = 0, m_nGainPos = 0, m_nKind = 0, m_nShelfSlope = 0;
    int m_nHpfDesign = 0, m_nHpfSlope = 0, m_nHpfFreq = 20;
    int m_nLpfDesign = 0, m_nLpfSlope = 0, m_nLpfFreq = 20000;
    int m_nAllBypassed = 0, m_nGeqMode = 0, m_nPolarity = 0, m_nMaster = 0;
    int m_nHpfOn = 0, m_nLpfOn = 0;
    int m_rememberedHpf[kStripCount] = {};
    int m_rememberedLpf[kStripCount] = {};
    int m_typedHpf[kStripCount] = {};
    int m_typedLpf[kStripCount] = {};
    int m_nChangedByGraph = 0;
    int m_nBandCount = 10;
    int m_nBandRows = kBandRows;
    int m_nLayoutGeq = -1;  // the rows' layout: -1 not laid out yet
    int m_nBadgeChannel = 0;

    // Band rows.
    CNumEdit m_editFreq[kMaxBandRows], m_editQ[kMaxBandRows], m_editGain[kMaxBandRows];
    CNumSpin m_spinFreq[kMaxBandRows], m_spinQ[kMaxBandRows], m_spinGain[kMaxBandRows];
    CBitmapSlider m_sliderGain[kMaxBandRows];
    CFontStatic m_labelBand[kMaxBandRows];
    CXPButton m_btnBypass[kMaxBandRows];
    // Equaliser commands.
    CXPButton m_btnBypassAll, m_btnEqMode, m_btnResetEq;
    CBitButton m_btnFirstKindA, m_btnFirstKindB, m_btnLastKindA, m_btnLastKindB;
    CComBoxBtn m_comboShelf[3];
    CBitButton m_picGeq;
    // Crossover.
    CComBoxBtn m_comboHpfDesign, m_comboLpfDesign, m_comboHpfSlope, m_comboLpfSlope;
    CNumEdit m_editHpf, m_editLpf;
    CNumSpin m_spinHpf, m_spinLpf;
    CBitButton m_btnHpfOn, m_btnLpfOn;
    CBitButton m_btnHpfSlope[4], m_btnLpfSlope[4];
    // Speaker layout and delays.
    CBtnPng m_btnChannel[kChannelButtons];
    CBtnPng m_btnGroupLink[kGroupLinkButtons];
    CNumEdit m_editDelay[kDelayFields];
    CNumSpin m_spinDelay[kDelayFields];
    CBitButton m_btnUnit[3];
    CComBoxBtn m_comboDelayUnit;
    CBitButton m_btnImportMap;
    CSliderDlg m_popups[kSliderPopups];
    SLayoutRecord m_layout[kStripCount]{};
    // Links, master, polarity.
    CBitButton m_btnFrontLink, m_btnRearLink, m_btnSubLink;
    CStatic m_picLinkMark[3];
    CBitmapSlider m_sliderMaster;
    CNumEdit m_editMaster;
    CNumSpin m_spinMaster;
    CBitButton m_btnMasterOn, m_btnMasterDown, m_btnMasterUp;
    CLoadSaveDlg m_panelSlots;
    CBitButton m_btnPolarity;
    CStatic m_picPolarityPlus, m_picPolarityMinus;
    CBitButton m_btnLevelPage;
    CXPButton m_btnConnectCopy;
    // Frame.
    CFStatic m_graph{EditorProfile().graphLook};
    CBitButton m_btnBadge;
    COutRoute_Dlg m_strips[kStripCount];
};
