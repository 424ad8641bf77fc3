#pragma once
// The music input page: one of the six music input channels at a time, with
// the channel selectors (a column of buttons and the input channel bar), the
// source button and its list, the high-level and AUX mode buttons, the
// picture of the selected input, the channel's response graph and its band
// rows. Channel, AUX mode, options, high-level mode and source live in
// system item 2 (g_systemSettings) and in the view globals; the page writes
// them there and has the main view send item 2 (and item 5 when it releases
// the processor's source flag, which locks the band editing while set).
#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/FStatic.h"
#include "controls/FontStatic.h"
#include "controls/InMode_Dlg.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "editor/EditorProfile.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

class CKTV_Data;
class CMusic_InData;
class CFilter;
class IPageHost;
struct SBandRow;

// Posted by the main view when a status report names another music channel
// (0, channel).
constexpr UINT WM_VIEW_CHANNEL_SYNC = 1624;
// Between this page and the level page (source flag, channel shown before).
constexpr UINT WM_LEVEL_PAGE_SYNC = 1625;
// A band picked for the keyboard (band, channel code); the graph does not
// send it, the page handles it as the band's gain field focused.
constexpr UINT WM_GRAPH_BAND_PICKED = 1126;
// Enter in a band field of the parametric rows (field id, 0): the next field
// down the band, then the next band.
constexpr UINT WM_BAND_FIELD_ENTER = 1725;

class CInPutDlg : public CDialog {
public:
    enum { IDD = 382 };
    // Whether its painting covers all of its window (PageBackground.h).
    BOOL BackgroundCoversPage() const;
    static constexpr int kChannels = 6;
    static constexpr int kBands = 31;
    static constexpr int kSources = 7;  // 0..5, 6 = off
    enum : UINT {
        kHiLevel1WayId = 3980, kHiLevel2WayId = 3981,
        kLegendId = 3881,
        kAuxModeFirstId = 3956,  // 3956..3958 for modes 0..2
        kEqModeId = 3940, kResetId = 3951, kBypassAllId = 3950,
        kChannelFirstId = 3960,  // 3960..3965 for channels 0..5
        kSourceId = 3967,
        kSelectedInputId = 3953,
        kGraphId = 3952,
        kBandLabelFirstId = 3500, kFreqFieldFirstId = 3550, kQFieldFirstId = 3600, kGainFieldFirstId = 3650,
        kFreqSpinFirstId = 3700, kQSpinFirstId = 3750, kGainSpinFirstId = 3800, kFaderFirstId = 3850,
        kBypassLampFirstId = 3900,
        kSourceMenu = 173,
        kSourceCommandFirst = 174,  // 174 + source, 180 = off
        kBackgroundEn = 383, kBackgroundCn = 389,
    };
    // Where line A's page puts its channel bar (pixels); the editor's input-page profile says.
    static constexpr int kBarX = 221, kBarY = 462;
    // Byte offsets in system item 2 and item 5.
    static constexpr int kByteChannel = 0, kByteAuxMode = 1, kByteOptions = 2, kByteHiLevel = 3, kByteSource = 4;
    static constexpr int kByteSourceFlag = 4;

    explicit CInPutDlg(CWnd* pParent = nullptr);
    ~CInPutDlg() override;

    // ---- called by the view ----
    void BindData(CKTV_Data* pModel);
    // The view whose senders the page calls; none: nothing is sent.
    void SetView(IPageHost* pView) { m_pView = pView; }
    IPageHost* GetView() const { return m_pView; }
    void LoadChannel();
    void ShowSelectedInput();
    void RefreshSourceButton();
    void RefreshSelectors();
    void RefreshSourceForChannel(int channel, int mode);
    void ApplyLanguage();
    // The common tail of every channel or mode change; the page loads
    // nothing until the first one.
    void ApplyInputMode(BOOL flag);
    void ApplyLockState();
    void LayoutChannelButtons();

    // ---- page operations ----
    void SelectChannelFromView(int channel);
    void SetAuxMode(int mode);
    void SelectSource(int source);
    void NotifyLevelPage();
    void FlushViewMessages();
    void HighlightBandLabel(int band, BOOL on);
    void HighlightField(int band, int row, BOOL on);
    // ---- band rows ----
    void LayoutBandRows(BOOL geq);
    void ShowBandBypass(BOOL bypassed, int n);
    void RefreshBypassAllButton();
    void SelectBand(int n);
    void RefreshBandFromGraph(int band);
    // id may also be the one before a row's first field: its first.
    void FocusNextField(UINT id);
    void FocusPrevField(UINT id);
    // The view's Tab: unless a field has the focus, the first field of the
    // row the mode shows (through the field-key message) and no band
    // selected.
    void OnTabKey();
    void OnBandFreqChanged(int n);
    void OnBandQChanged(int n);
    void OnBandGainChanged(int n);
    void OnBandFaderMoved(int n);
    void OnBandBypassButton(int n);
    void OnBypassAllButton();
    void OnResetEqButton();
    void OnEqModeButton();

    // ---- handlers ----
    void OnChannelButton(UINT nID);
    void OnMixerButton();
    void OnSourceItem(UINT nID);
    void OnHiLevel1Way();
    void OnHiLevel2Way();
    void OnAuxModeButton(UINT nID);
    LRESULT OnBarChannel(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewChannelSync(WPARAM wParam, LPARAM lParam);
    LRESULT OnLevelPageSync(WPARAM wParam, LPARAM lParam);
    LRESULT OnHoverNotify(WPARAM wParam, LPARAM lParam);
    void OnFreqCommand(UINT nID);
    void OnQCommand(UINT nID);
    void OnGainCommand(UINT nID);
    void OnLampCommand(UINT nID);
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnGraphDrag(WPARAM wParam, LPARAM lParam);
    LRESULT OnGraphBandPicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnFieldEnter(WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- the controls, for the view and tests ----
    CBitButton& ChannelButton(int k) { return m_btnChannel[k]; }
    CBitButton& AuxModeButton(int m) { return m_btnAuxMode[m]; }
    CBitButton& HiLevelButton(int way) { return m_btnHiLevel[way]; }
    CBitButton& SourceButton() { return m_btnSource; }
    CBitButton& SelectedInputPicture() { return m_picSelected; }
    CBitButton& LegendButton() { return m_btnLegend; }
    CBitButton& EqModeButton() { return m_btnEqMode; }
    CBitButton& ResetButton() { return m_btnReset; }
    CBitButton& BypassAllButton() { return m_btnBypassAll; }
    CFStatic& Graph() { return m_graph; }
    CInMode_Dlg& Bar() { return m_bar; }
    CMenu& SourceMenu() { return m_menuSource; }
    CFontStatic& BandLabel(int n) { return m_bandLabel[n]; }
    CXPButton& BypassLamp(int n) { return m_bandBypass[n]; }
    CBitmapSlider& Fader(int n) { return m_bandFader[n]; }
    CNumEdit& FreqField(int n) { return m_freqEdit[n]; }
    CNumEdit& QField(int n) { return m_qEdit[n]; }
    CNumEdit& GainField(int n) { return m_gainEdit[n]; }
    CNumSpin& FreqSpin(int n) { return m_freqSpin[n]; }
    CNumSpin& QSpin(int n) { return m_qSpin[n]; }
    CNumSpin& GainSpin(int n) { return m_gainSpin[n]; }
    const CRect& ChannelSlot(int k) const { return m_channelSlots[k]; }
    CKTV_Data* GetModel() const { return m_pModel; }
    CMusic_InData* GetShownChannel() const { return m_pChannel; }
    int GetGeqMode() const { return m_nGeqMode; }
    CFontStatic* GetHighlightedLabel() const { return m_pHighlightedLabel; }
    CNumEdit* GetHighlightedField() const { return m_pHighlightedField; }
    BOOL GetAllBypassed() const { return m_bAllBypassed; }
    // The rows' places captured at set-up (page client coordinates).
    const CRect& FreqFieldRect(int n) const { return m_rcFreq[n]; }
    const CRect& GainFieldRect(int n) const { return m_rcGain[n]; }
    const CRect& FaderRect(int n) const { return m_rcFader[n]; }
    const CRect& TallFaderRect(int n) const { return m_rcFaderTall[n]; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

protected:
    void InitControls();
    // Whatever the flag of ApplyInputMode would tell; nothing yet.
    virtual void OnInputModeHook(BOOL flag);
    DECLARE_MESSAGE_MAP()

private:
    void SendSystemItem(int item);
    // Clears the processor's source flag when set: the source button
    // released, item 5 sent; TRUE when it was set.
    BOOL ReleaseSourceFlag();
    void DeselectChannelButton(int channel);
    void SetChannelButtonImages(int k);
    void SetSourceImages(int source);
    CBitButton* LanguageButton(UINT id);
    static BOOL IsChannel(int channel) { return channel >= 0 && channel < kChannels; }
    SBandRow Row(int n);
    void InitBandRows();
    void LoadBands();
    // The filters of the shown channel stop moving this page's faders.
    void DetachFaders();
    CFilter* Band(int n) const;
    // The common ending of a band commit.
    void EndBandCommit(int n, int row);
    // The working gain code into the band's filter, its bypass shown.
    void ApplyGainCode(int n, CFilter* f);
    void FocusHighlightedField();
    // The field of a band field id (kind: 0 frequency, 1 Q, 2 gain); FALSE
    // for any other id.
    static BOOL FieldOf(UINT id, int& band, int& row);
    CNumEdit* FieldAt(int band, int row);
    void FocusField(int band, int row);
    BOOL IsGraphicMode() const { return m_btnEqMode.GetSelected(); }

    IPageHost* m_pView = nullptr;
    CBitButton m_btnHiLevel[2];
    CBitButton m_btnLegend;
    CBitButton m_btnAuxMode[3];
    CBitButton m_btnEqMode;
    CBitButton m_btnReset;
    CBitButton m_btnBypassAll;
    CBitButton m_btnChannel[kChannels];
    CBitButton m_btnSource;
    CBitButton m_picSelected;
    CFStatic m_graph{EditorProfile().graphLook};
    CFontStatic m_bandLabel[kBands];
    CXPButton m_bandBypass[kBands];
    CBitmapSlider m_bandFader[kBands];
    CNumEdit m_freqEdit[kBands];
    CNumEdit m_qEdit[kBands];
    CNumEdit m_gainEdit[kBands];
    CNumSpin m_freqSpin[kBands];
    CNumSpin m_qSpin[kBands];
    CNumSpin m_gainSpin[kBands];
    CBitmap m_bmBackgroundEn;
    CBitmap m_bmBackgroundCn;
    CKTV_Data* m_pModel = nullptr;
    CMusic_InData* m_pChannel = nullptr;
    // Working values of the last handled band, and the flags last read.
    CFilter* m_pFilter = nullptr;
    int m_nFreq = 0;
    int m_nBwIndex = 0;
    int m_nGainPos = 200;
    BOOL m_bBypass = FALSE;
    BOOL m_bAllBypassed = FALSE;
    int m_nGeqMode = 0;
    CRect m_rcFreq[kBands];
    CRect m_rcGain[kBands];
    CRect m_rcFader[kBands];
    CRect m_rcFaderTall[kBands];
    CFontStatic* m_pHighlightedLabel = nullptr;
    CNumEdit* m_pHighlightedField = nullptr;
    CInMode_Dlg m_bar;
    CRect m_channelSlots[kChannels];
    CMenu m_menuSource;
};

// The page once its dialog initialisation ran; null when it is gone.
extern CInPutDlg* g_pMusicInputPage;
