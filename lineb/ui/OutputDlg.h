#pragma once
// Line B's output equaliser page: the 31 bands of the selected output
// (g_selectedOutput) in columns, each with its frequency, Q and gain fields,
// hidden spins, fader, label and bypass key; the mode, reset and all-bypass
// keys; and a lower block of crossover, limiter and gain controls that works
// but is never loaded from the output. Every band change reaches the same
// band of the outputs linked with the selected one. The main form makes the
// page once over template 136 inside its tab area, hands it the form, the
// model and the curve display, and loads and shows it when an output is
// chosen.
//
// Of line A's page it shares the band rows' set-up and bypass look, the
// questions and the language's background; the rest of line A's page (strips,
// speaker layout, delays, slots) is not line B's.
#include "controls/ButtonRadio.h"
#include "controls/FStatic.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/XPButton.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CFilter;
class CKTV_OutData;
struct SBandRow;

namespace lineb {

class CKTV_Data;
class IOutputPageHost;

class COutputDlg : public CDialog {
public:
    enum { IDD = 136 };
    static constexpr int kBands = 31;
    // The sixth output never takes part in crossover links, and its
    // high-pass stays at or below this.
    static constexpr int kSubOutput = 5;
    static constexpr int kSubHighPassCap = 100;
    // The curve display's numbers of the crossover filters.
    static constexpr int kHighPassPoint = 31;
    static constexpr int kLowPassPoint = 32;
    static constexpr COLORREF kLabelColour = RGB(255, 255, 255);
    static constexpr COLORREF kLabelMarked = RGB(255, 0, 0);
    static constexpr int kLabelHeight = 15;

    enum : UINT {
        // Band columns, + band 0..30.
        kFreqEdit = 5200, kFreqSpin = 5240, kQEdit = 4500, kQSpin = 4540, kGainEdit = 5000, kGainSpin = 5040,
        kFader = 5100, kLabel = 5280, kBypass = 5320,
        // The keys at the right edge.
        kEqMode = 5686, kResetEq = 5687, kBypassAll = 1976,
        // The lower block.
        kAllBypassCheck = 1870,
        kHighPassDesign = 1001, kHighPassSlope = 1014, kLowPassDesign = 1013, kLowPassSlope = 1015,
        kHighPassEdit = 1004, kHighPassSpin = 1351, kLowPassEdit = 1005, kLowPassSpin = 1352,
        kThresholdEdit = 1010, kThresholdSpin = 1308, kAttackEdit = 1609, kAttackSpin = 1613,
        kReleaseList = 1614, kGainOutEdit = 1625, kGainOutSpin = 1626,
    };
    // Posted by the form's mirror keys: 2299 (all bypass) and 2306 (mode).
    static constexpr UINT WM_PAGE_BYPASS_ALL = 1324;
    static constexpr UINT WM_PAGE_EQ_MODE = 1325;

    explicit COutputDlg(CWnd* pParent = nullptr);
    ~COutputDlg() override;

    // ---- what the main form calls ----
    void SetMainForm(IOutputPageHost* form) { m_pForm = form; }
    void SetModel(CKTV_Data* model) { m_pModel = model; }
    void SetCurveDisplay(CFStatic* curve) { m_pCurve = curve; }
    // The selected output into the band columns; highlights cleared. Under
    // a CLoadHold the load waits for the hold's end, and loads asked for
    // more than once are made once.
    void LoadSelectedOutput();
    // Holds the page's loads on this thread while it lasts (the form's
    // first filling selects, refreshes and selects the output again before
    // anything shows); holds nest.
    class CLoadHold {
    public:
        CLoadHold();
        ~CLoadHold();
        CLoadHold(const CLoadHold&) = delete;
        CLoadHold& operator=(const CLoadHold&) = delete;
    };
    // The keys' pictures and the design lists in the interface's language.
    void ApplyLanguage();
    // Band i (0..30) was dragged on the curve display: shown here and
    // copied to the linked outputs.
    void ApplyCurveBand(int band);
    void ShowPage(int nCmdShow) { ShowWindow(nCmdShow); }
    // Output n (0..5) becomes the selected output, loaded and shown.
    void ShowOutput(int n);

    // ---- band handlers ----
    void OnBandFreqChanged(int i);
    void OnBandQChanged(int i);
    void OnBandGainChanged(int i);
    void OnBandFaderChanged(int i);
    void OnBandBypassButton(int i);
    void ShowBandBypassed(BOOL bypassed, int i);
    // Band i's fader at the gain, held to the fader's range as a load holds
    // the gain field.
    void ShowFaderGain(int i, int gain);
    void ShowAllBypassState();
    void MarkBandLabel(int i, BOOL on);
    // which: 0 frequency, 1 Q, 2 gain field.
    void MarkBandEdit(int i, int which, BOOL on);
    void EnableFreqAndQEdits(BOOL enable);

    // ---- the keys ----
    void OnBypassAllButton();
    void OnEqModeButton();
    void OnResetButton();

    // ---- the lower block ----
    void OnHighPassFreqChanged();
    void OnLowPassFreqChanged();
    void OnHighPassDesign();
    void OnHighPassSlope();
    void OnLowPassDesign();
    void OnLowPassSlope();
    void OnLimiterThreshold();
    void OnLimiterAttack();
    void OnLimiterRelease();
    void OnOutputGainChanged();

    // ---- state and controls the form and tests read ----
    CKTV_OutData* GetCurrentOutput() const { return m_pOutput; }
    CFontStatic* GetMarkedLabel() const { return m_pMarkedLabel; }
    CNumEdit* GetMarkedEdit() const { return m_pMarkedEdit; }
    CNumEdit& FreqEdit(int i) { return m_editFreq[i]; }
    CNumEdit& QEdit(int i) { return m_editQ[i]; }
    CNumEdit& GainEdit(int i) { return m_editGain[i]; }
    CNumSpin& FreqSpin(int i) { return m_spinFreq[i]; }
    CNumSpin& QSpin(int i) { return m_spinQ[i]; }
    CNumSpin& GainSpin(int i) { return m_spinGain[i]; }
    CBitmapSlider& Fader(int i) { return m_fader[i]; }
    CFontStatic& Label(int i) { return m_label[i]; }
    CXPButton& BypassButton(int i) { return m_btnBypass[i]; }
    CXPButton& EqModeButton() { return m_btnEqMode; }
    CXPButton& ResetButton() { return m_btnReset; }
    CXPButton& BypassAllButton() { return m_btnBypassAll; }
    CButtonRadio& AllBypassCheck() { return m_checkAllBypass; }
    CComboBox& HighPassDesignList() { return m_listHighPassDesign; }
    CComboBox& HighPassSlopeList() { return m_listHighPassSlope; }
    CComboBox& LowPassDesignList() { return m_listLowPassDesign; }
    CComboBox& LowPassSlopeList() { return m_listLowPassSlope; }
    CComboBox& ReleaseList() { return m_listRelease; }
    CNumEdit& HighPassEdit() { return m_editHighPass; }
    CNumSpin& HighPassSpin() { return m_spinHighPass; }
    CNumEdit& LowPassEdit() { return m_editLowPass; }
    CNumSpin& LowPassSpin() { return m_spinLowPass; }
    CNumEdit& ThresholdEdit() { return m_editThreshold; }
    CNumSpin& ThresholdSpin() { return m_spinThreshold; }
    CNumEdit& AttackEdit() { return m_editAttack; }
    CNumSpin& AttackSpin() { return m_spinAttack; }
    CNumEdit& GainOutEdit() { return m_editGainOut; }
    CNumSpin& GainOutSpin() { return m_spinGainOut; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    void InitBandControls();
    void OnFreqCommand(UINT nID);
    void OnQCommand(UINT nID);
    void OnGainCommand(UINT nID);
    void OnBypassCommand(UINT nID);
    LRESULT OnFaderMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBypassAllMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEqModeMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadSelectedOutputNow();
    SBandRow Row(int i);
    CFilter* Band(int i) const;
    // op on filter index of every output linked with the selected one, under
    // the model lock; crossover: the sixth output takes no part.
    template <typename TOp>
    void ForLinked(int index, bool crossover, TOp op);
    void ShowBandValues(int i);
    void ShowAllBypassed(BOOL all);
    void SendLinkedBypassAll(BOOL all);
    void Redraw(int point);
    void FillDesignList(CComboBox& list);
    void OnCrossoverDesign(CComboBox& list, BOOL high);
    void OnCrossoverSlope(CComboBox& list, BOOL high);

    IOutputPageHost* m_pForm = nullptr;
    CKTV_Data* m_pModel = nullptr;
    CKTV_OutData* m_pOutput = nullptr;
    CFStatic* m_pCurve = nullptr;
    CFontStatic* m_pMarkedLabel = nullptr;
    CNumEdit* m_pMarkedEdit = nullptr;
    // The last value read for each kind of change.
    int m_nFreq = 0, m_nQ = 0, m_nGain = 0, m_nBypass = 0, m_nAllBypassed = 0;
    int m_nDesign = 0, m_nSlope = 0, m_nGeqMode = 0;

    CXPButton m_btnReset, m_btnEqMode;
    CNumSpin m_spinFreq[kBands];
    CNumEdit m_editFreq[kBands];
    CXPButton m_btnBypass[kBands];
    CXPButton m_btnBypassAll;
    CBitmapSlider m_fader[kBands];
    CNumSpin m_spinGainOut;
    CNumEdit m_editGainOut;
    CComboBox m_listRelease;
    CNumSpin m_spinAttack;
    CNumEdit m_editAttack;
    CFontStatic m_label[kBands];
    CNumSpin m_spinThreshold;
    CNumEdit m_editThreshold;
    CComboBox m_listLowPassDesign, m_listLowPassSlope, m_listHighPassDesign, m_listHighPassSlope;
    CButtonRadio m_checkAllBypass;
    CNumSpin m_spinGain[kBands];
    CNumSpin m_spinQ[kBands];
    CNumEdit m_editGain[kBands];
    CNumEdit m_editQ[kBands];
    CNumSpin m_spinHighPass;
    CNumEdit m_editHighPass;
    CNumSpin m_spinLowPass;
    CNumEdit m_editLowPass;
    CBitmap m_bmBackCn;  // 287
    CBitmap m_bmBackEn;  // 286
};

}  // namespace lineb
