/*
 * Runs the output page: the bars, band columns, crossover, gain and delay of the output in
 * g_selectedOutput. Showing goes from the model to the controls, through LoadCrossover,
 * ShowGainAndDelay and the strip refreshes. Editing goes the other way: a message handler reads
 * its control, compares the value with the model, writes a change under CModelLock, then brings
 * the sibling controls and linked filters or outputs into line. Comparing first keeps an unchanged
 * value from being written again. Names with a leading :: belong to the shared page class this one
 * derives from.
 */
#include "w740/ui/OutputDlg.h"

#include <algorithm>

#include "controls/DropWnd.h"
#include "controls/RefreshScope.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/SpeakerGroupLinks.h"
#include "platform/ui/DataExchange.h"

namespace w740 {

namespace {

// The bar pictures are the first of a run with one picture per output; SetUpBars adds the output's
// index, so output 2 is selected with 410 + 2 = 412.
enum : UINT {
    kPageSelectorBmp = 701, kPageSelectorHotBmp = 702,
    kBarSelectBmp = 400, kBarHoverBmp = 420, kBarSelectedBmp = 410, kBarDisabledBmp = 633,
    kBarLinkedBmp = 2770, kBarLinkedHoverBmp = 2780,
    kOutFaderChannel = 281, kOutFaderChannelActive = 283, kOutFaderThumb = 280, kOutFaderThumbActive = 282,
    kDelayStepBmp = 804,
};

// Gain runs from 0 to 600 in the spin and the model, but the fader counts from the top: its
// position is kGainMax - gain, so gain 450 stands at 150.
constexpr int kGainMax = 600;
// Where a low-pass stands when it filters nothing.
constexpr int kCrossoverOpen = 20000;

constexpr COLORREF kPageSelectorText = RGB(220, 220, 220);
constexpr COLORREF kPageSelectorTextHot = RGB(255, 102, 0);
constexpr int kColumnLabelHeight = 16;
// Edits, label and bypass key of a column, right of its fader's left edge.
constexpr int kColumnEditOffset = 11, kColumnLabelOffset = 2, kColumnBypassOffset = 12;

// The 31 one-third-octave centres the graphic equaliser's bands stand for.
constexpr int kThirdOctaveCentres[31] = {20,   25,   32,   40,   50,   63,   80,    100,   125,   160,   200,
                                         250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                                         3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

constexpr const char* kPageDesignCn[] = {"宁克", "贝塞尔", "巴特沃斯"};
constexpr const char* kPageDesignEn[] = {"Link_Ril", "Bessel", "Butter_W"};
// Slope codes 0..6 and OFF (7); a tweeter's high-pass has no OFF.
constexpr int kSlopeEntries = 8;
constexpr int kTweeterSlopeEntries = 7;
constexpr const char* kSlopeNames[kSlopeEntries - 1] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                                         "36dB/Oct", "42dB/Oct", "48dB/Oct"};
const char* SlopeOffText() { return IsChineseUi() ? "关闭" : "OFF"; }

// List positions are the stored codes themselves, so the entries must keep their order in both
// languages. Callers pass the selection to keep as an argument, which is read before ResetContent
// empties the list.
void FillList(CComBoxBtn& box, int entries, BOOL slopes, int keep)
{
    box.ResetContent();
    for (int i = 0; i < entries; ++i) {
        if (slopes)
            box.AddString(i < kSlopeEntries - 1 ? kSlopeNames[i] : SlopeOffText());
        else
            box.AddString(IsChineseUi() ? kPageDesignCn[i] : kPageDesignEn[i]);
    }
    // A stored code outside the list selects nothing.
    if (keep >= 0 && keep < entries)
        box.SetCurSel(keep);
    else
        box.ClearSel();
}

}  // namespace

// This map is searched before the shared page's, so an entry here takes the message first;
// messages without an entry go on to the shared map.
BEGIN_MESSAGE_MAP(COutputDlg, ::COutputDlg)
    ON_MESSAGE(WM_OUTSTRIP_SELECT, &COutputDlg::OnBarSelect)
    ON_MESSAGE(WM_DROP_CHOICE, &COutputDlg::OnDropListSelect)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &COutputDlg::OnSliderMove)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &COutputDlg::OnSliderRelease)
    ON_MESSAGE(WM_NUMSPIN_DELAY, &COutputDlg::OnDelaySpinStep)
    ON_MESSAGE(WM_OUTBAR_ON, &COutputDlg::OnToggleChannelOn)
    ON_MESSAGE(WM_NUMEDIT_KEY, &COutputDlg::OnEditMoveFocus)
    ON_BN_CLICKED(::COutputDlg::kHpfField, &COutputDlg::OnHighPassFreq)
    ON_BN_CLICKED(::COutputDlg::kHpfSpin, &COutputDlg::OnHighPassFreq)
    ON_BN_CLICKED(::COutputDlg::kLpfField, &COutputDlg::OnLowPassFreq)
    ON_BN_CLICKED(::COutputDlg::kLpfSpin, &COutputDlg::OnLowPassFreq)
    ON_BN_CLICKED(COutputDlg::kOutGain, &COutputDlg::OnGainEdit)
    ON_BN_CLICKED(COutputDlg::kOutGainSpin, &COutputDlg::OnGainEdit)
    ON_BN_CLICKED(COutputDlg::kDelayMs, &COutputDlg::OnDelayMs)
    ON_BN_CLICKED(COutputDlg::kDelayMsSpin, &COutputDlg::OnDelayMs)
    ON_BN_CLICKED(COutputDlg::kDelayCm, &COutputDlg::OnDelayCm)
    ON_BN_CLICKED(COutputDlg::kDelayCmSpin, &COutputDlg::OnDelayCm)
    ON_BN_CLICKED(COutputDlg::kDelayInch, &COutputDlg::OnDelayInch)
    ON_BN_CLICKED(COutputDlg::kDelayInchSpin, &COutputDlg::OnDelayInch)
    // The output map (OutputDlgMap.cpp).
    ON_MESSAGE(WM_OUTSTRIP_ROLE, &COutputDlg::OnRoleMessage)
    ON_BN_CLICKED(COutputDlg::kLockMap, &COutputDlg::OnLockMap)
    ON_BN_CLICKED(COutputDlg::kLinkLeftRight, &COutputDlg::OnLinkLeftRight)
    ON_BN_CLICKED(COutputDlg::kResetMap, &COutputDlg::OnResetMap)
    ON_BN_CLICKED(COutputDlg::kLoadMap, &COutputDlg::OnLoadMap)
    ON_BN_CLICKED(COutputDlg::kSaveMap, &COutputDlg::OnSaveMap)
END_MESSAGE_MAP()

COutputDlg::COutputDlg(CWnd* pParent) : ::COutputDlg(IDD, kBandColumns, pParent)
{
    m_nLabelHeight = kColumnLabelHeight;
    m_pNominalFreqs = kThirdOctaveCentres;
    m_rules.keyBands = kBandColumns;
    m_rules.pressTakesFocus = FALSE;
    m_rules.geqEnterIsTab = TRUE;
    // The bypass reaches the processor through the change scan and the
    // link group's sends.
    m_rules.bypassPushFirst = FALSE;
}

COutputDlg::~COutputDlg() = default;

void COutputDlg::BindOwnControls(CDataExchange* pDX)
{
    DDX_Control(pDX, kLinkIndicator, m_picLinkIndicator);
    // The ids of the three delay spins, and those of the three edits, must be consecutive in the
    // order MS, CM, INCH. SetUpDelayField's ids and OwnFieldAt count on the same order.
    for (int u = 0; u < 3; ++u) {
        DDX_Control(pDX, kDelayMsSpin + static_cast<UINT>(u), m_spinDelayUnit[u]);
        DDX_Control(pDX, kDelayMs + static_cast<UINT>(u), m_editDelayUnit[u]);
    }
    DDX_Control(pDX, kOutGainSpin, m_spinOutGain);
    DDX_Control(pDX, kOutGain, m_editOutGain);
    DDX_Control(pDX, kOutGainFader, m_sliderOutGain);
}

// ------------------------------------------------------------ set-up

void COutputDlg::InitControls()
{
    // The columns are placed from the template's first two faders, before
    // the faders take their pictures' sizes.
    CRect first, second;
    Fader(0).GetWindowRect(&first);
    ScreenToClient(&first);
    Fader(1).GetWindowRect(&second);
    ScreenToClient(&second);
    InitGainAndDelay();
    InitCrossoverLists();
    InitCrossoverFields();
    InitBandRows();
    PlaceBandColumns(first, second);
    GeqPicture().SetDisabledBitmaps(797, 796);
    SetUpBars();
}

void COutputDlg::InitGainAndDelay()
{
    m_spinOutGain.SetBuddy(&m_editOutGain);
    m_spinOutGain.SetRange32(0, kGainMax);
    m_editOutGain.SetLimitText(6);
    m_editOutGain.SetStep(0.1);
    m_editOutGain.SetOffset(60.0);
    m_editOutGain.SetKind(23, "");
    if (g_fontArial14.GetSafeHandle())
        m_editOutGain.SetFont(&g_fontArial14);
    m_sliderOutGain.SetBitmapChannel(kOutFaderChannel, kOutFaderChannelActive, FALSE);
    m_sliderOutGain.SetBitmapThumb(kOutFaderThumb, kOutFaderThumbActive, TRUE);
    m_sliderOutGain.SetRange(0, kGainMax, FALSE);
    m_sliderOutGain.SetMargins(30, 0, 1, 4);
    m_sliderOutGain.EnableMouseMoveNotify(TRUE);
    // Fader and edit are made buddies of each other, while the spin knows only the edit; the
    // handlers below keep the spin and fader positions in step.
    m_sliderOutGain.SetBuddyEdit(&m_editOutGain);
    m_editOutGain.SetBuddySlider(&m_sliderOutGain);

    static const char* const kUnitTexts[3] = {"MS", "CM", "INCH"};
    for (int u = 0; u < 3; ++u) {
        CNumEdit& field = m_editDelayUnit[u];
        const UINT k = static_cast<UINT>(u);
        SetUpDelayField(field, m_spinDelayUnit[u], {kDelayStepButton + k, kDelayMsSpin + k, kDelayStepBmp, u,
                                                    kUnitTexts[u]});
        if (g_fontArial14.GetSafeHandle())
            field.SetFont(&g_fontArial14);
    }
}

void COutputDlg::InitCrossoverLists()
{
    struct SList {
        CComBoxBtn* box;
        UINT report;
        BOOL slopes;
    };
    const SList lists[] = {
        {&HpfDesign(), kHpfDesignReport, FALSE},
        {&HpfSlope(), kHpfSlopeReport, TRUE},
        {&LpfDesign(), kLpfDesignReport, FALSE},
        {&LpfSlope(), kLpfSlopeReport, TRUE},
    };
    for (const SList& l : lists) {
        CComBoxBtn& box = *l.box;
        box.SetBitmaps(kPageSelectorBmp, kPageSelectorHotBmp);
        box.SetDisabledBitmap(kPageSelectorBmp);
        box.SetNullWhenDisabled(TRUE);
        box.SetTextColors(kPageSelectorText, kPageSelectorTextHot);
        if (g_fontArial14.GetSafeHandle())
            box.SetFonts(&g_fontArial14, &g_fontArial14);
        // The report id is what a list later sends as the WPARAM of WM_DROP_CHOICE, and
        // OnDropListSelect tells the four lists apart by it.
        box.CreateDropList(this, l.report);
        // Position 0 is only a starting selection; LoadCrossover refills the lists with the
        // output's stored codes.
        FillList(box, l.slopes ? kSlopeEntries : 3, l.slopes, 0);
        box.EnableMouseMoveNotify(TRUE);
    }
}

// Columns 2..31 from the template's first two: one fader width apart, the
// edits, label and bypass key at fixed offsets from the fader.
void COutputDlg::PlaceBandColumns(const CRect& first, const CRect& second)
{
    const int pitch = second.Width();
    for (int n = 0; n < kBandColumns; ++n) {
        CBitmapSlider& fader = Fader(n);
        fader.SetMargins(n == 0 ? 4 : 12, 1, 1, 1);
        if (n >= 1) {
            // Column 1 keeps the second template fader's place and the others follow from it: with
            // its left edge at 60 and a width of 20, column 3 starts at 60 + 20 * 2 = 100.
            const int left = second.left + pitch * (n - 1);
            CRect own;
            fader.GetWindowRect(&own);
            // The fader keeps the width it has now but takes the top and height of the first
            // template fader, which were measured before the pictures changed the sizes.
            fader.MoveWindow(left, first.top, own.Width(), first.Height(), FALSE);
            for (CWnd* w : {static_cast<CWnd*>(&FreqField(n)), static_cast<CWnd*>(&QField(n)),
                            static_cast<CWnd*>(&GainField(n))}) {
                CRect r;
                w->GetWindowRect(&r);
                ScreenToClient(&r);
                w->MoveWindow(left + kColumnEditOffset, r.top, r.Width(), r.Height(), FALSE);
            }
            for (auto [w, dx] : {std::pair<CWnd*, int>{&BandLabel(n), kColumnLabelOffset},
                                 std::pair<CWnd*, int>{&BypassButton(n), kColumnBypassOffset}}) {
                CRect r;
                w->GetWindowRect(&r);
                ScreenToClient(&r);
                w->MoveWindow(left + dx, r.top, r.Width(), r.Height(), FALSE);
            }
        }
        // The places of both layouts: parametric as placed, graphic with the
        // gain edit on the frequency row and the fader from the Q row down.
        CRect freq, q;
        // Measured after the moves above, so both layouts use the final column places. Column 0 is
        // not moved but is measured too.
        FreqField(n).GetWindowRect(&freq);
        ScreenToClient(&freq);
        QField(n).GetWindowRect(&q);
        ScreenToClient(&q);
        GainField(n).GetWindowRect(&m_rcGainPeq[n]);
        ScreenToClient(&m_rcGainPeq[n]);
        fader.GetWindowRect(&m_rcFaderPeq[n]);
        ScreenToClient(&m_rcFaderPeq[n]);
        // Only the top-left corner comes from the other field; the control keeps its own size, so
        // changing the layout moves the gain edit and fader without resizing them.
        m_rcGainGeq[n] = CRect(freq.TopLeft(), m_rcGainPeq[n].Size());
        m_rcFaderGeq[n] = CRect(CPoint(m_rcFaderPeq[n].left, q.top), m_rcFaderPeq[n].Size());
    }
}

void COutputDlg::SetUpBars()
{
    for (int i = 0; i < kStripCount; ++i) {
        w740::COutRoute_Dlg& bar = m_bars[i];
        // A bar that cannot be created is left out and the page goes on without it, which is why
        // later code tests m_hWnd before using a bar.
        if (!bar.Create(w740::COutRoute_Dlg::IDD, this))
            continue;
        const UINT n = static_cast<UINT>(i);
        bar.SetLinkedBitmaps(kBarLinkedBmp + n, kBarLinkedHoverBmp + n);
        // Starts the bar's hover timer as well, so it has to follow Create. The third picture is
        // one the bar's own parameter list calls ignored.
        bar.SetBackgroundBitmaps(kBarSelectBmp + n, kBarHoverBmp + n, kBarHoverBmp + n, kBarSelectedBmp + n);
        bar.SetDisabledBitmap(kBarDisabledBmp + n);
        bar.SetOutputIndex(i);
        bar.SetOwner(this, this);
        const int w = bar.GetBackgroundWidth(), h = bar.GetBackgroundHeight();
        // The bars are stacked by the size of their background, so the pictures must be set before
        // the size is read. Bar 3 starts three heights and three gaps below kBarTop.
        bar.SetWindowPos(nullptr, kBarLeft, kBarTop + i * (h + kBarGap), w, h, SWP_NOZORDER);
        bar.ShowWindow(SW_SHOW);
    }
}

// ------------------------------------------------------------ showing

void COutputDlg::ShowPage(int nCmdShow)
{
    ShowWindow(nCmdShow);
}

void COutputDlg::Refresh()
{
    ShowOutput();
    RefreshMapButtons();
}

void COutputDlg::ShowStripSelection(int output)
{
    for (int i = 0; i < kStripCount; ++i) {
        w740::COutRoute_Dlg& bar = m_bars[i];
        if (!bar.m_hWnd)
            continue;
        const BOOL want = i == output;
        // SetSelected reloads pictures, restarts or stops the hover timer and repaints, so it is
        // called only on a change. A bar marked as linked also reports itself selected, so it is
        // put back to the plain look here before MarkLinkedOutputs runs.
        if (bar.IsSelected() != want)
            bar.SetSelected(want);
        bar.ShowRoleName();
    }
    MarkLinkedOutputs(output);
}

void COutputDlg::ShowOutputSettings()
{
    LoadCrossover();
    ShowGainAndDelay();
}

void COutputDlg::ShowStripValues()
{
    RefreshStripOnButtons();
    UpdateLinkIndicator();
}

void COutputDlg::ShowGainAndDelay()
{
    CKTV_OutData* out = GetCurrentOutput();
    if (!out)
        return;
    // Values from a file or the device beyond the ranges show clamped.
    m_nGain = std::clamp(out->GetGain(), 0, kGainMax);
    // Clamping touches the controls only and leaves the model as it was: a stored gain of 700
    // shows as 600 with the fader at 0. The three delay spins all hold the same count of delay
    // steps.
    m_spinOutGain.SetPos(m_nGain);
    m_sliderOutGain.SetPos(kGainMax - m_nGain);
    m_nDelay = std::clamp(out->GetDelay(), 0, ModelProfile().maxDelayStep);
    for (CNumSpin& spin : m_spinDelayUnit)
        spin.SetPos(m_nDelay);
}

void COutputDlg::RefreshStripOnButtons()
{
    CKTV_Data* model = GetModel();
    for (int i = 0; i < kStripCount; ++i) {
        CKTV_OutData* out = model ? model->GetOutputChannel(i) : nullptr;
        // The buttons follow the model for all outputs, not just the selected one; an output
        // without data or without a window is passed over.
        if (out && m_bars[i].m_hWnd)
            m_bars[i].GetOnButton().SetSelected(out->IsChannelOn() ? TRUE : FALSE);
    }
}

void COutputDlg::LoadRoleMenu()
{
    // The bars' role menu in the interface's language: 106 Chinese, 107 English.
    g_roleMenu.DestroyMenu();
    g_roleMenu.LoadMenu(IsChineseUi() ? 106 : 107);
}

void COutputDlg::ApplyLanguage()
{
    if (!m_hWnd)
        return;
    CRefreshScope refresh;
    for (CComBoxBtn* box : {&LpfDesign(), &HpfDesign()})
        FillList(*box, 3, FALSE, box->GetCurSel());
    FillList(LpfSlope(), kSlopeEntries, TRUE, LpfSlope().GetCurSel());
    // Read before the refill, which selects the stored slope instead. A position the new list
    // lacks, such as 7 in a tweeter's list of 7 entries, clears the selection.
    const int hpSlope = HpfSlope().GetCurSel();
    FillHighPassSlopeList();
    if (hpSlope >= 0 && hpSlope < HpfSlope().GetCount())
        HpfSlope().SetCurSel(hpSlope);
    else
        HpfSlope().ClearSel();
    LoadRoleMenu();
    ApplyLanguageImages();
    ApplyMapKeyImages();
    GeqPicture().SetSelected(IsChineseUi());
    ShowMusicChannelBadge(GetBadgeChannel());
    // Gain and delay texts ("OFF" at gain 0) in the new language.
    m_editOutGain.UpdateText();
    for (CNumEdit& field : m_editDelayUnit)
        field.UpdateText();
    ShowStripSelection(g_selectedOutput);
    Invalidate(FALSE);
}

LRESULT COutputDlg::OnBarSelect(WPARAM wParam, LPARAM)
{
    const int output = static_cast<int>(wParam);
    // Line A's select step: the old partners unmarked, the role key latched.
    SelectOutput(output);
    return 0;
}

// ------------------------------------------------------------ crossover

void COutputDlg::FillHighPassSlopeList()
{
    CKTV_OutData* out = GetCurrentOutput();
    const CFilter* hpf = out ? out->GetHighPass() : nullptr;
    // The length of the list follows the role, so it has to be refilled when the output or its
    // role changes. A tweeter whose stored code is 7 gets no selection, and neither does an output
    // without a high-pass, through -1.
    const int entries = IsTweeterRole(GetOutputRole(g_selectedOutput)) ? kTweeterSlopeEntries : kSlopeEntries;
    FillList(HpfSlope(), entries, TRUE, hpf ? hpf->GetSlope() : -1);
}

void COutputDlg::LoadCrossover()
{
    CKTV_OutData* out = GetCurrentOutput();
    if (!out)
        return;
    // Each filter is shown on its own, so a missing one leaves the other's controls correct.
    // Nothing here writes to the model.
    CRefreshScope refresh;
    FillHighPassSlopeList();
    const CFilter* hpf = out->GetHighPass();
    const CFilter* lpf = out->GetLowPass();
    if (hpf) {
        HpfSpin().SetPos(hpf->GetFreq());
        FillList(HpfDesign(), 3, FALSE, hpf->GetDesign());
    }
    if (lpf) {
        LpfSpin().SetPos(lpf->GetFreq());
        FillList(LpfDesign(), 3, FALSE, lpf->GetDesign());
        FillList(LpfSlope(), kSlopeEntries, TRUE, lpf->GetSlope());
    }
    ColourFaderThumbs();
    if (CFStatic* graph = GetGraph())
        graph->Redraw(-1);
}

// The high-pass stays at or under the low-pass and the other way round; a
// tweeter's high-pass stays at or over its floor.
void COutputDlg::OnCrossoverFrequency(BOOL high)
{
    CKTV_OutData* out = GetCurrentOutput();
    CFilter* hpf = out ? out->GetHighPass() : nullptr;
    CFilter* lpf = out ? out->GetLowPass() : nullptr;
    // Both filters are needed even though one is edited, because each is the other's limit.
    if (!hpf || !lpf)
        return;
    CFilter* f = high ? hpf : lpf;
    CFilter* other = high ? lpf : hpf;
    CNumSpin& spin = high ? HpfSpin() : LpfSpin();
    const int index = high ? out->GetHighPassIndex() : out->GetLowPassIndex();
    int freq = spin.GetPos();
    const BOOL tweeter = high && IsTweeterRole(GetOutputRole(g_selectedOutput));
    // The floor is applied to the typed value first, so the comparisons below already work with
    // the raised frequency.
    if (tweeter && freq < kTweeterFloor) {
        freq = kTweeterFloor;
        spin.SetPos(freq);
    }
    if (freq != f->GetFreq()) {
        const int bound = other->GetFreq();
        // This holds only when the low-pass itself lies under the floor. A tweeter's low-pass that
        // is at or over the floor falls to the next branch and limits the high-pass as for other
        // roles.
        if (tweeter && bound < freq && bound < kTweeterFloor) {
            // Lowering the high-pass to the low-pass would take a tweeter
            // under its floor: the low-pass opens instead.
            constexpr int open = kCrossoverOpen;
            {
                CModelLock lock;
                lpf->SetFreq(open, TRUE);
            }
            LpfSpin().SetPos(open);
            // The lambda can use open without capturing it because it is a compile-time constant;
            // the run-time freq further down has to be captured.
            ForLinkedFilters(out->GetLowPassIndex(), [](CFilter* p) { p->SetFreq(open, TRUE); });
        } else if (high ? bound < freq : freq < bound) {
            freq = bound;
            spin.SetPos(freq);
        }
        {
            // The inner block ends the lock before the thumbs are coloured and the linked filters
            // are visited.
            CModelLock lock;
            f->SetFreq(freq, TRUE);
        }
        ColourFaderThumbs();
        ForLinkedFilters(index, [freq](CFilter* p) { p->SetFreq(freq, TRUE); });
    }
    // Redrawn even when the frequency is unchanged.
    if (CFStatic* graph = GetGraph())
        graph->Redraw(high ? kHpfBand : kLpfBand);
    HighlightBandLabel(0, FALSE);
}

void COutputDlg::OnSlopeList(BOOL high)
{
    CKTV_OutData* out = GetCurrentOutput();
    CFilter* f = out ? (high ? out->GetHighPass() : out->GetLowPass()) : nullptr;
    const int code = (high ? HpfSlope() : LpfSlope()).GetCurSel();
    // A cleared list reports a negative position and must not reach the filter. Otherwise the
    // position is the slope code, 7 being OFF, and linked filters receive the same code.
    if (f && code >= 0 && code != f->GetSlope()) {
        {
            CModelLock lock;
            f->SetSlope(code, TRUE);
        }
        const int index = high ? out->GetHighPassIndex() : out->GetLowPassIndex();
        ForLinkedFilters(index, [code](CFilter* p) { p->SetSlope(code, TRUE); });
    }
    if (CFStatic* graph = GetGraph())
        graph->Redraw(high ? kHpfBand : kLpfBand);
}

LRESULT COutputDlg::OnDropListSelect(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    // Each list leads to the handler for its filter and property; an unknown report changes no
    // filter but still clears the label highlight below.
    case kHpfDesignReport: OnHpfDesign(); break;
    case kHpfSlopeReport: OnHighPassSlope(); break;
    case kLpfDesignReport: OnLpfDesign(); break;
    case kLpfSlopeReport: OnLowPassSlope(); break;
    default: break;
    }
    HighlightBandLabel(0, FALSE);
    return 0;
}

// ------------------------------------------------------------ gain, on switch

void COutputDlg::ApplyGain(int gain)
{
    CKTV_OutData* out = GetCurrentOutput();
    // Out-of-range and unchanged gains are dropped, so callers may pass a raw control position.
    if (!out || gain < 0 || gain > kGainMax || gain == out->GetEffectiveGain())
        return;
    {
        CModelLock lock;
        out->SetGain(gain);
        // Moving the gain of an output that is off switches it on, under the same lock as the
        // gain, and the bar's button is latched afterwards to match.
        if (!out->IsChannelOn())
            out->SetChannelOn(1);
    }
    m_nGain = gain;
    if (m_bars[g_selectedOutput].m_hWnd)
        m_bars[g_selectedOutput].GetOnButton().SetSelected(TRUE);
}

void COutputDlg::OnGainEdit()
{
    const int gain = m_spinOutGain.GetPos();
    CKTV_OutData* out = GetCurrentOutput();
    if (!out || gain == out->GetEffectiveGain())
        return;
    ApplyGain(gain);
    // ApplyGain leaves the spin and fader to its callers: here the fader is moved to follow the
    // edit, and in OnSliderMove the spin follows the fader.
    m_sliderOutGain.SetPos(kGainMax - gain);
}

LRESULT COutputDlg::OnSliderMove(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kOutGainFader) {
        const int gain = kGainMax - m_sliderOutGain.GetPos();
        ApplyGain(gain);
        m_spinOutGain.SetPos(gain);
        return 1;
    }
    // Faders other than the output gain are the band columns' and stay with the shared page.
    return ::COutputDlg::OnSliderMoving(wParam, lParam);
}

LRESULT COutputDlg::OnSliderRelease(WPARAM wParam, LPARAM lParam)
{
    if (wParam == kOutGainFader) {
        // The release runs the move step once more so that the final position counts even if no
        // move was reported for it.
        OnSliderMove(wParam, lParam);
        m_editOutGain.SetFocus();
        return 1;
    }
    return ::COutputDlg::OnSliderMoved(wParam, lParam);
}

LRESULT COutputDlg::OnToggleChannelOn(WPARAM wParam, LPARAM)
{
    const int n = static_cast<int>(wParam);
    // The number comes from the message, so its range is checked before it indexes m_bars. It
    // names the clicked bar's output, which need not be the selected one.
    CKTV_OutData* out = (n >= 0 && n < kStripCount && GetModel()) ? GetModel()->GetOutputChannel(n) : nullptr;
    if (!out)
        return 0;
    const int on = out->IsChannelOn() ? 0 : 1;
    {
        CModelLock lock;
        out->SetChannelOn(on);
    }
    if (m_bars[n].m_hWnd)
        m_bars[n].GetOnButton().SetSelected(on);
    return 0;
}

// ------------------------------------------------------------ delay

void COutputDlg::OnDelayField(int unit)
{
    CKTV_OutData* out = GetCurrentOutput();
    if (!out)
        return;
    // Whichever unit was edited, its spin already holds the delay in steps, so no unit conversion
    // is needed to set the other two.
    const int delay = std::clamp(m_spinDelayUnit[unit].GetPos(), 0, ModelProfile().maxDelayStep);
    for (int u = 0; u < 3; ++u) {
        if (u != unit)
            m_spinDelayUnit[u].SetPos(delay);
    }
    m_nDelay = delay;
    if (delay != out->GetDelay()) {
        CModelLock lock;
        out->SetDelay(delay);
    }
}

int COutputDlg::SelectedSpeakerGroup() const
{
    return RoleSpeakerGroup(GetOutputRole(g_selectedOutput));
}

void COutputDlg::StepLinkedDelay(int output, int step, UINT spinId)
{
    CKTV_OutData* out = GetModel() ? GetModel()->GetOutputChannel(output) : nullptr;
    if (!out)
        return;
    // Each partner steps from its own delay, so differences within the group last until a limit is
    // met: 10 and 25 become 11 and 26 for one MS step. At the maximum the clamp gives back the old
    // value and nothing is written.
    const int d = out->GetDelay();
    int next = d;
    switch (spinId) {
    case kDelayMsSpin: next = d + step; break;
    case kDelayCmSpin: next = StepDelayByCentimetre(d, step); break;
    case kDelayInchSpin: next = StepDelayByInch(d, step); break;
    default: break;
    }
    next = std::clamp(next, 0, ModelProfile().maxDelayStep);
    if (next != d) {
        CModelLock lock;
        out->SetDelay(next);
    }
}

LRESULT COutputDlg::OnDelaySpinStep(WPARAM wParam, LPARAM lParam)
{
    const UINT spinId = static_cast<UINT>(wParam);
    // Relies on the three spin ids being consecutive, as the set-up does.
    if (spinId < kDelayMsSpin || spinId > kDelayInchSpin)
        return 0;
    const int group = SelectedSpeakerGroup();
    if (group < 0)
        return 0;
    const SSpeakerGroupRef ref = SpeakerGroup(group);
    // Partners follow only while the group's link flag is 1; an output with no group was turned
    // away above.
    if (!ref.link || *ref.link != 1 || !ref.members)
        return 0;
    // Only the sign of the message value counts, so -5 steps by -1. The selected output is left
    // out of the loop, since its own delay is set through OnDelayField.
    const int step = static_cast<int>(lParam) < 0 ? -1 : 1;
    for (int k = 0; k < 8; ++k) {
        const int c = ref.members[k];
        if (c >= 0 && c < kStripCount && c != g_selectedOutput)
            StepLinkedDelay(c, step, spinId);
    }
    return 0;
}

void COutputDlg::UpdateLinkIndicator()
{
    const int group = SelectedSpeakerGroup();
    const SSpeakerGroupRef ref = group >= 0 ? SpeakerGroup(group) : SSpeakerGroupRef{};
    const BOOL linked = ref.link && *ref.link == 1;
    m_picLinkIndicator.ShowWindow(linked ? SW_SHOW : SW_HIDE);
    // Has to come after ShowWindow, because the read-only state is taken from the indicator's
    // visibility. While it shows, the delay edits refuse typing.
    UpdateDelayEditMode();
}

void COutputDlg::UpdateDelayEditMode()
{
    const BOOL readOnly = m_picLinkIndicator.IsWindowVisible();
    for (CNumEdit& field : m_editDelayUnit)
        field.SetReadOnly(readOnly);
}

// ------------------------------------------------------------ bands and keys

void COutputDlg::LoadBands()
{
    CRefreshScope refresh;
    ReloadBands();
}

std::vector<::COutputDlg::SFieldPlace> COutputDlg::FieldsAfterBands() const
{
    // The sequence places the crossover fields between gain and delay, which OnEditMoveFocus
    // counts on for its arrow keys.
    std::vector<SFieldPlace> order;
    for (UINT id : {static_cast<UINT>(kOutGain), static_cast<UINT>(kHpfField), static_cast<UINT>(kLpfField),
                    static_cast<UINT>(kDelayMs), static_cast<UINT>(kDelayCm), static_cast<UINT>(kDelayInch)})
        order.push_back({id, -1});
    return order;
}

CNumEdit* COutputDlg::OwnFieldAt(UINT id) const
{
    auto* self = const_cast<COutputDlg*>(this);
    if (id == kOutGain)
        return &self->m_editOutGain;
    if (id >= kDelayMs && id <= kDelayInch)
        return &self->m_editDelayUnit[id - kDelayMs];
    // The crossover fields are listed above but are not members of this class, so they give null
    // here like any other foreign id.
    return nullptr;
}

LRESULT COutputDlg::OnEditMoveFocus(WPARAM wParam, LPARAM lParam)
{
    OnFieldKey(wParam, lParam);
    const UINT id = static_cast<UINT>(wParam);
    // Left from the high-pass and right from the low-pass both leave the crossover pair, so the
    // graph's active filter is dropped. Moving between the two fields keeps it.
    if ((id == kHpfField && lParam == VK_LEFT) || (id == kLpfField && lParam == VK_RIGHT)) {
        HighlightBandLabel(0, FALSE);
        TrackField(nullptr);
        if (CFStatic* graph = GetGraph()) {
            graph->SetActiveFilter(nullptr);
            graph->Redraw(-1);
        }
    }
    return 0;
}

void COutputDlg::FocusFirstBandEdit()
{
    CWnd* focus = GetFocus();
    // An edit that already has the focus keeps it, so typing is not interrupted.
    if (focus && focus->GetClassName().CompareNoCase("Edit") == 0)
        return;
    const CKTV_OutData* out = GetCurrentOutput();
    // The graphic layout puts the gain edit on the frequency row, so the first field of column 0
    // depends on the mode. Without an output the frequency field is taken.
    FocusField(nullptr, out && out->GetGeqMode() ? &GainField(0) : &FreqField(0));
    TrackField(nullptr);
}

}  // namespace w740
