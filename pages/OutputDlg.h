#pragma once
// The output page: one output at a time (g_selectedOutput) with its
// equaliser bands, crossover, place in the speaker layout and delay, the
// page-wide links, master volume and polarity, the eight output strips and
// the response graph in output mode. The main view creates it once, hidden,
// over template 136, gives it the model, and shows, refreshes and
// re-labels it. This file holds the frame: members bound to the template,
// the choice of the output and the refresh that shows it, the language
// switch, painting and the keyboard walk over the value fields.
#include <vector>

#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/BtnPng.h"
#include "controls/ComBoxBtn.h"
#include "controls/FStatic.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutStripOwner.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CFilter;
class CKTV_Data;
class CKTV_OutData;

// From the page's own key filter and its fields (wParam field id):
// WM_NUMEDIT_KEY (1724, key) moves left or right, WM_FIELD_ENTER (1725)
// moves down a band's column.

class COutputDlg : public CDialog, public IOutStripOwner {
public:
    enum { IDD = 136 };
    static constexpr int kStripCount = 8;
    static constexpr int kShownStrips = 6;
    static constexpr int kBandRows = 15;
    static constexpr int kChannelButtons = 24;
    static constexpr int kGroupLinkButtons = 12;
    static constexpr int kDelayFields = 15;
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
        kShelfFirst = 2823, kShelfTen = 2824, kShelfFour = 2825,
        // Crossover.
        kHpfDesign = 1010, kLpfDesign = 1011, kHpfSlope = 1012, kLpfSlope = 1013,
        kHpfField = 1004, kLpfField = 1005, kHpfSpin = 1351, kLpfSpin = 1352,
        kHpfOn = 2850, kLpfOn = 2851,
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

    explicit COutputDlg(CWnd* pParent = nullptr);
    ~COutputDlg() override;

    // ---- what the main view calls ----
    void SetModel(CKTV_Data* pModel);
    virtual void ShowPage(int nCmdShow);
    void RefreshAll();
    void ShowChannel();
    // The band rows of the current output again (after the view reset their
    // frequencies).
    void ReloadBands();
    void ApplyLanguage();
    void SetLinkButtonImages(UINT a, UINT b, UINT c, UINT d, UINT e, UINT f);
    void ShowMusicChannelBadge(int channel);
    void FocusFirstField();
    // Shows output n (0..7); the shown one again, or one outside, changes nothing.
    void SelectOutput(int output);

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
    CBitButton& PolarityButton() { return m_btnPolarity; }
    CBitButton& Badge() { return m_btnBadge; }
    CXPButton& BypassAllButton() { return m_btnBypassAll; }
    CXPButton& EqModeButton() { return m_btnEqMode; }
    int GetBadgeChannel() const { return m_nBadgeChannel; }
    int GetShownBandCount() const { return m_nBandCount; }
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

protected:
    LRESULT OnStripSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldEnter(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropChoice(WPARAM wParam, LPARAM lParam);
    LRESULT OnGraphBandChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    void OnChannelButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // One place of the keyboard walk: a page field by id, or strip s's gain field.
    struct SFieldPlace {
        UINT id;
        int strip;  // -1: a page field
    };
    void SetUpStrips();
    void SetUpSelectors();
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
    void FocusField(CNumEdit* from, CNumEdit* to);
    void MovePointerOffGraph();

    CKTV_Data* m_pModel = nullptr;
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
    int m_nBadgeChannel = 0;

    // Band rows.
    CNumEdit m_editFreq[kBandRows], m_editQ[kBandRows], m_editGain[kBandRows];
    CNumSpin m_spinFreq[kBandRows], m_spinQ[kBandRows], m_spinGain[kBandRows];
    CBitmapSlider m_sliderGain[kBandRows];
    CFontStatic m_labelBand[kBandRows];
    CXPButton m_btnBypass[kBandRows];
    // Equaliser commands.
    CXPButton m_btnBypassAll, m_btnEqMode, m_btnResetEq;
    CBitButton m_btnFirstKindA, m_btnFirstKindB, m_btnLastKindA, m_btnLastKindB;
    CComBoxBtn m_comboShelf[3];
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
    // Links, master, polarity.
    CBitButton m_btnFrontLink, m_btnRearLink, m_btnSubLink;
    CStatic m_picLinkMark[3];
    CBitmapSlider m_sliderMaster;
    CNumEdit m_editMaster;
    CNumSpin m_spinMaster;
    CBitButton m_btnMasterOn, m_btnMasterDown, m_btnMasterUp;
    CBitButton m_btnPolarity;
    CStatic m_picPolarityPlus, m_picPolarityMinus;
    CBitButton m_btnLevelPage;
    CXPButton m_btnConnectCopy;
    // Frame.
    CFStatic m_graph;
    CBitButton m_btnBadge;
    COutRoute_Dlg m_strips[kStripCount];
};
