/*
 * Shows one output of the preset model at a time and lets the user edit its bands, crossover,
 * polarity, delays and links, and the master volume. SelectOutput moves the shared index
 * g_selectedOutput, and ShowChannel then reloads the controls and the graph from the model's
 * channel of that index. Setup runs once from OnInitDialog; SetModel has to follow before
 * ShowChannel shows anything, since without a model it returns at once. Choices in the drop lists,
 * strips and fields come back as window messages, which the message map hands to the handlers.
 * Keyboard travel is worked out from ordered lists of field places, skipping fields the user
 * cannot reach.
 */
#include "pages/OutputDlg.h"

#include <algorithm>

#include "controls/DropWnd.h"
#include "controls/MouseMoveNotify.h"
#include "controls/RefreshScope.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/Conversions.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelProfile.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputRoleWidgets.h"
#include "pages/PageBackground.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

namespace {

// Several of these are bases, not single images. A strip adds its index to the Chinese select
// images, so strip 2 uses 402 normal, 422 hover and 412 selected. In English each strip has a run
// of three from 855 in the order hover, normal, selected, so strip 2 uses 861, 862 and 863. The
// badge bases take the music channel number.
enum : UINT {
    kBackEnBmp = 286, kBackCnBmp = 287,
    kStripBackBmp = 390,
    kStripSelectBmp = 400, kStripSelectedBmp = 410, kStripSelectHotBmp = 420, kStripSelectDisabledBmp = 633,
    kStripSelectEnBase = 855,
    kSelectorBmp = 697, kSelectorHotBmp = 698,
    kUnitSelectorBmp = 4933, kUnitSelectorHotBmp = 4934,
    kLinkIconBmp = 709,
    kBadgeCnBase = 459, kBadgeEnBase = 452,
    kRoleMenuCn = 106, kRoleMenuEn = 107,
};

constexpr COLORREF kSelectorText = RGB(220, 220, 220);
constexpr COLORREF kSelectorTextHot = RGB(255, 102, 0);

// The position in these lists is the selector's index, so the Chinese and English lists must keep
// the same order; otherwise a language change would keep the index but show another choice.
constexpr const char* kDesignCn[] = {"宁克", "贝塞尔", "巴特沃斯"};
constexpr const char* kDesignEn[] = {"Link_Ril", "Bessel", "Butter_W"};
// The position is the value of g_delayUnit, which SetUpSelectors and ApplyLanguage pass as the
// entry to select: 0 is milliseconds, 1 centimetres, 2 inches.
constexpr const char* kUnitCn[] = {"毫秒", "厘米", "英寸"};
constexpr const char* kUnitEn[] = {"Ms", "Cm", "In"};

// Six image ids of a button, by language.
struct SImageRow {
    // The six ids of a language go to SetBitmaps in the order they stand here; a 0 fills a place
    // for which the row has no image.
    UINT id;
    UINT cn[6];
    UINT en[6];
};

// A control whose pictures differ by language gets its row here and needs no code of its own:
// ApplyLanguageImages looks up the id and sets the six images. This works for CXPButton and
// CBitButton controls; a row naming another kind of control, or one the dialog does not have, is
// passed over.
constexpr SImageRow kLanguageImages[] = {
    {COutputDlg::kPolarity, {4360, 4361, 4362, 4363, 4364, 4365}, {4350, 4351, 4352, 4353, 4354, 4355}},
    {COutputDlg::kResetEq, {7004, 7003, 7003, 7004, 7003, 7003}, {359, 360, 360, 359, 360, 360}},
    {COutputDlg::kBypassAll, {7002, 7001, 7001, 7000, 7005, 7005}, {8822, 8823, 8823, 8820, 8821, 8821}},
    {COutputDlg::kEqMode, {746, 745, 745, 744, 747, 747}, {742, 741, 741, 740, 742, 743}},
    {COutputDlg::kRearLink, {4394, 4392, 4390, 4411, 4393, 4393}, {600, 599, 597, 4412, 607, 607}},
    {COutputDlg::kSubLink, {4399, 4397, 4395, 4413, 4398, 4398}, {604, 603, 601, 4414, 608, 608}},
    {COutputDlg::kFrontLink, {4403, 4402, 4402, 4402, 0, 0}, {4407, 4406, 4406, 4406, 0, 0}},
    {COutputDlg::kImportMap, {4930, 4931, 4932, 0, 0, 0}, {4940, 4941, 4942, 0, 0, 0}},
    {COutputDlg::kLevelPage, {694, 695, 696, 0, 0, 0}, {691, 692, 693, 0, 0, 0}},
};

// Tests the window's own style bits. WS_VISIBLE asked this way says nothing about the parents, so
// a field on a hidden strip still counts as visible here, and CanTakeFocus has to ask the strip as
// well.
BOOL HasStyle(const CWnd& w, DWORD style)
{
    return (w.GetStyle() & style) != 0;
}

}  // namespace

// Rows of like controls share one handler through a range, and the handler receives the control's
// id. A field and its spin lead to the same handler, so typing and stepping are handled in one
// place. The slope buttons' ids are not adjacent, so each has a range of one id, which still
// delivers the id to the shared handler, as a plain click entry would not.
BEGIN_MESSAGE_MAP(COutputDlg, CDialog)
    ON_MESSAGE(WM_OUTSTRIP_SELECT, &COutputDlg::OnStripSelect)
    ON_MESSAGE(WM_NUMEDIT_KEY, &COutputDlg::OnFieldKey)
    ON_MESSAGE(WM_FIELD_ENTER, &COutputDlg::OnFieldEnter)
    ON_MESSAGE(WM_DROP_CHOICE, &COutputDlg::OnDropChoice)
    ON_MESSAGE(WM_GRAPH_BAND_CHANGED, &COutputDlg::OnGraphBandChanged)
    ON_MESSAGE(WM_GRAPH_FOCUS_LOST, &COutputDlg::OnIgnored)
    ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &COutputDlg::OnIgnored)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &COutputDlg::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &COutputDlg::OnSliderMoved)
    ON_COMMAND_RANGE(COutputDlg::kFreqField, COutputDlg::kFreqField + COutputDlg::kMaxBandRows - 1,
                     &COutputDlg::OnFreqCommand)
    ON_COMMAND_RANGE(COutputDlg::kFreqSpin, COutputDlg::kFreqSpin + COutputDlg::kMaxBandRows - 1,
                     &COutputDlg::OnFreqCommand)
    ON_COMMAND_RANGE(COutputDlg::kQField, COutputDlg::kQField + COutputDlg::kMaxBandRows - 1, &COutputDlg::OnQCommand)
    ON_COMMAND_RANGE(COutputDlg::kQSpin, COutputDlg::kQSpin + COutputDlg::kMaxBandRows - 1, &COutputDlg::OnQCommand)
    ON_COMMAND_RANGE(COutputDlg::kGainField, COutputDlg::kGainField + COutputDlg::kMaxBandRows - 1,
                     &COutputDlg::OnGainCommand)
    ON_COMMAND_RANGE(COutputDlg::kGainSpin, COutputDlg::kGainSpin + COutputDlg::kMaxBandRows - 1,
                     &COutputDlg::OnGainCommand)
    ON_COMMAND_RANGE(COutputDlg::kBypass, COutputDlg::kBypass + COutputDlg::kMaxBandRows - 1,
                     &COutputDlg::OnBypassCommand)
    ON_COMMAND_RANGE(COutputDlg::kFirstKindB, COutputDlg::kLastKindB, &COutputDlg::OnKindButton)
    ON_BN_CLICKED(COutputDlg::kBypassAll, &COutputDlg::OnBypassAllButton)
    ON_BN_CLICKED(COutputDlg::kEqMode, &COutputDlg::OnEqModeButton)
    ON_BN_CLICKED(COutputDlg::kResetEq, &COutputDlg::OnResetEqButton)
    ON_BN_CLICKED(COutputDlg::kHpfField, &COutputDlg::OnHpfFreq)
    ON_BN_CLICKED(COutputDlg::kHpfSpin, &COutputDlg::OnHpfFreq)
    ON_BN_CLICKED(COutputDlg::kLpfField, &COutputDlg::OnLpfFreq)
    ON_BN_CLICKED(COutputDlg::kLpfSpin, &COutputDlg::OnLpfFreq)
    ON_BN_CLICKED(COutputDlg::kHpfOn, &COutputDlg::OnHpfOnButton)
    ON_BN_CLICKED(COutputDlg::kLpfOn, &COutputDlg::OnLpfOnButton)
    ON_COMMAND_RANGE(COutputDlg::kHpfSlopeButton0, COutputDlg::kHpfSlopeButton0, &COutputDlg::OnHpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kHpfSlopeButton1, COutputDlg::kHpfSlopeButton1, &COutputDlg::OnHpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kHpfSlopeButton2, COutputDlg::kHpfSlopeButton2, &COutputDlg::OnHpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kHpfSlopeButton3, COutputDlg::kHpfSlopeButton3, &COutputDlg::OnHpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kLpfSlopeButton0, COutputDlg::kLpfSlopeButton0, &COutputDlg::OnLpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kLpfSlopeButton1, COutputDlg::kLpfSlopeButton1, &COutputDlg::OnLpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kLpfSlopeButton2, COutputDlg::kLpfSlopeButton2, &COutputDlg::OnLpfSlopeButton)
    ON_COMMAND_RANGE(COutputDlg::kLpfSlopeButton3, COutputDlg::kLpfSlopeButton3, &COutputDlg::OnLpfSlopeButton)
    ON_CONTROL_RANGE(BN_CLICKED, COutputDlg::kChannelButton,
                     COutputDlg::kChannelButton + COutputDlg::kChannelButtons - 1, &COutputDlg::OnChannelButton)
    ON_COMMAND_RANGE(COutputDlg::kDelayField, COutputDlg::kDelayField + COutputDlg::kDelayFields - 1,
                     &COutputDlg::OnDelayCommit)
    ON_COMMAND_RANGE(COutputDlg::kDelaySpin, COutputDlg::kDelaySpin + COutputDlg::kDelayFields - 1,
                     &COutputDlg::OnDelayCommit)
    ON_MESSAGE(WM_NUMSPIN_DELAY, &COutputDlg::OnDelayStep)
    ON_MESSAGE(WM_SLIDERDLG_CHANGED, &COutputDlg::OnSliderPopupMessage)
    ON_MESSAGE(WM_OUTSTRIP_ROLE, &COutputDlg::OnStripRole)
    ON_CONTROL_RANGE(BN_CLICKED, COutputDlg::kGroupLink,
                     COutputDlg::kGroupLink + COutputDlg::kGroupLinkButtons - 1, &COutputDlg::OnGroupLinkClicked)
    ON_CONTROL_RANGE(BN_CLICKED, COutputDlg::kUnitMs, COutputDlg::kUnitInch, &COutputDlg::OnUnitClicked)
    ON_BN_CLICKED(COutputDlg::kImportMap, &COutputDlg::OnImportMapButton)
    ON_BN_CLICKED(COutputDlg::kFrontLink, &COutputDlg::OnFrontLinkButton)
    ON_BN_CLICKED(COutputDlg::kRearLink, &COutputDlg::OnRearLinkButton)
    ON_BN_CLICKED(COutputDlg::kSubLink, &COutputDlg::OnSubLinkButton)
    ON_MESSAGE(WM_OUTSTRIP_PASTE, &COutputDlg::OnPasteOutput)
    ON_COMMAND(COutputDlg::kMasterField, &COutputDlg::OnMasterValue)
    ON_COMMAND(COutputDlg::kMasterSpin, &COutputDlg::OnMasterValue)
    ON_BN_CLICKED(COutputDlg::kMasterOn, &COutputDlg::OnMasterOnButton)
    ON_BN_CLICKED(COutputDlg::kMasterDown, &COutputDlg::OnMasterStepDown)
    ON_BN_CLICKED(COutputDlg::kMasterUp, &COutputDlg::OnMasterStepUp)
    ON_BN_CLICKED(COutputDlg::kPolarity, &COutputDlg::OnPolarityButton)
    ON_BN_CLICKED(COutputDlg::kLevelPage, &COutputDlg::OnLevelPageButton)
    ON_BN_CLICKED(COutputDlg::kConnectCopy, &COutputDlg::OnConnectCopyButton)
    ON_MESSAGE(CLoadSaveDlg::kSlotMessage, &COutputDlg::OnSlotMessage)
    ON_MESSAGE(CLoadSaveDlg::kLoadFileMessage, &COutputDlg::OnSlotLoadFile)
    ON_MESSAGE(CLoadSaveDlg::kSaveFileMessage, &COutputDlg::OnSlotSaveFile)
END_MESSAGE_MAP()

const char* const COutputDlg::kSlopeTexts[4] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct"};

// The page in its usual form: its own dialog template with kBandRows rows of band controls.
COutputDlg::COutputDlg(CWnd* pParent) : COutputDlg(IDD, kBandRows, pParent) {}

// The row count is held between 1 and kMaxBandRows because it bounds the loops over the per-band
// control arrays and the id ranges in FieldAt. A count of 0 becomes 1, and one above the limit
// becomes the limit.
COutputDlg::COutputDlg(UINT nIDTemplate, int rows, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_pNominalFreqs(g_eqFreqTableA),
      m_nBandRows(std::clamp(rows, 1, static_cast<int>(kMaxBandRows)))
{
}

// The smaller of two limits: the rows this template has and the bands the current model profile
// gives an output. With 10 rows and a profile of 7 bands the result is 7.
int COutputDlg::LaidOutRows() const
{
    return std::min(m_nBandRows, ModelProfile().outputBands);
}

COutputDlg::~COutputDlg() = default;

void COutputDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls of a band stand in runs of consecutive ids, so row 3's frequency field is
    // kFreqField + 3. Rows from m_nBandRows up are not bound here, and code that walks the rows
    // has to stop at that count.
    for (int b = 0; b < m_nBandRows; ++b) {
        const int i = b;
        DDX_Control(pDX, kFreqField + i, m_editFreq[b]);
        DDX_Control(pDX, kFreqSpin + i, m_spinFreq[b]);
        DDX_Control(pDX, kQField + i, m_editQ[b]);
        DDX_Control(pDX, kQSpin + i, m_spinQ[b]);
        DDX_Control(pDX, kGainField + i, m_editGain[b]);
        DDX_Control(pDX, kGainSpin + i, m_spinGain[b]);
        DDX_Control(pDX, kGainFader + i, m_sliderGain[b]);
        DDX_Control(pDX, kBandLabel + i, m_labelBand[b]);
        DDX_Control(pDX, kBypass + i, m_btnBypass[b]);
    }
    DDX_Control(pDX, kBypassAll, m_btnBypassAll);
    DDX_Control(pDX, kEqMode, m_btnEqMode);
    DDX_Control(pDX, kResetEq, m_btnResetEq);
    DDX_Control(pDX, kGeqPicture, m_picGeq);

    DDX_Control(pDX, kHpfDesign, m_comboHpfDesign);
    DDX_Control(pDX, kLpfDesign, m_comboLpfDesign);
    DDX_Control(pDX, kHpfSlope, m_comboHpfSlope);
    DDX_Control(pDX, kLpfSlope, m_comboLpfSlope);
    DDX_Control(pDX, kHpfField, m_editHpf);
    DDX_Control(pDX, kLpfField, m_editLpf);
    DDX_Control(pDX, kHpfSpin, m_spinHpf);
    DDX_Control(pDX, kLpfSpin, m_spinLpf);
    DDX_Control(pDX, kPolarity, m_btnPolarity);
    DDX_Control(pDX, kPolarityPlus, m_picPolarityPlus);
    DDX_Control(pDX, kPolarityMinus, m_picPolarityMinus);
    DDX_Control(pDX, kLevelPage, m_btnLevelPage);
    DDX_Control(pDX, kGraph, m_graph);
    DDX_Control(pDX, kBadge, m_btnBadge);
    BindOwnControls(pDX);
}

// Binds the controls that are kept apart from the common part of the exchange. A field that is not
// bound has no window handle; CanTakeFocus then refuses it, and MoveFocus takes a missing first
// delay field as the sign of a page without delay fields.
void COutputDlg::BindOwnControls(CDataExchange* pDX)
{
    DDX_Control(pDX, kFirstKindA, m_btnFirstKindA);
    DDX_Control(pDX, kFirstKindB, m_btnFirstKindB);
    DDX_Control(pDX, kLastKindA, m_btnLastKindA);
    DDX_Control(pDX, kLastKindB, m_btnLastKindB);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kShelfFirst + i, m_comboShelf[i]);

    DDX_Control(pDX, kHpfOn, m_btnHpfOn);
    DDX_Control(pDX, kLpfOn, m_btnLpfOn);
    // The slope buttons' ids have gaps, so they are listed one by one instead of being counted
    // from a base. The place in the list is the index into the button arrays.
    constexpr UINT kHpfSlopeIds[4] = {2848, 2852, 2854, 2857};
    constexpr UINT kLpfSlopeIds[4] = {2849, 2853, 2856, 2858};
    for (int i = 0; i < 4; ++i) {
        DDX_Control(pDX, kHpfSlopeIds[i], m_btnHpfSlope[i]);
        DDX_Control(pDX, kLpfSlopeIds[i], m_btnLpfSlope[i]);
    }

    for (int i = 0; i < kChannelButtons; ++i)
        DDX_Control(pDX, kChannelButton + i, m_btnChannel[i]);
    for (int i = 0; i < kGroupLinkButtons; ++i)
        DDX_Control(pDX, kGroupLink + i, m_btnGroupLink[i]);
    for (int i = 0; i < kDelayFields; ++i) {
        DDX_Control(pDX, kDelayField + i, m_editDelay[i]);
        DDX_Control(pDX, kDelaySpin + i, m_spinDelay[i]);
    }
    DDX_Control(pDX, kUnitMs, m_btnUnit[0]);
    DDX_Control(pDX, kUnitCm, m_btnUnit[1]);
    DDX_Control(pDX, kUnitInch, m_btnUnit[2]);
    DDX_Control(pDX, kDelayUnit, m_comboDelayUnit);
    DDX_Control(pDX, kImportMap, m_btnImportMap);

    DDX_Control(pDX, kFrontLink, m_btnFrontLink);
    DDX_Control(pDX, kRearLink, m_btnRearLink);
    DDX_Control(pDX, kSubLink, m_btnSubLink);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kLinkMark + i, m_picLinkMark[i]);
    DDX_Control(pDX, kMasterFader, m_sliderMaster);
    DDX_Control(pDX, kMasterField, m_editMaster);
    DDX_Control(pDX, kMasterSpin, m_spinMaster);
    DDX_Control(pDX, kMasterOn, m_btnMasterOn);
    DDX_Control(pDX, kMasterDown, m_btnMasterDown);
    DDX_Control(pDX, kMasterUp, m_btnMasterUp);
    DDX_Control(pDX, kConnectCopy, m_btnConnectCopy);
}

BOOL COutputDlg::OnInitDialog()
{
    // The base class goes first: it runs the data exchange that attaches the controls, and
    // InitControls below works on attached controls.
    CDialog::OnInitDialog();
    m_bmBackCn.LoadBitmap(kBackCnBmp);
    m_bmBackEn.LoadBitmap(kBackEnBmp);

    m_pHighlightedLabel = nullptr;
    m_pTrackedField = nullptr;
    for (int o = 0; o < kStripCount; ++o) {
        // Each output starts with the ends of the audible range, 20 Hz for the high-pass and 20000
        // Hz for the low-pass, as both its remembered and its typed frequency. They are set before
        // InitControls so that nothing there finds them unset.
        m_rememberedHpf[o] = m_typedHpf[o] = 20;
        m_rememberedLpf[o] = m_typedLpf[o] = 20000;
    }
    m_nChangedByGraph = 0;
    InitControls();
    return TRUE;
}

void COutputDlg::InitControls()
{
    InitBandRows();
    SetUpSelectors();
    InitCrossover();
    SetUpStrips();
    SetUpSpeakerLayout();
    InitLinksAndMaster();
    InitSlotPanel();
    // The last band's kind buttons stand at the end of ten bands; dialog
    // units cannot give their exact pixels.
    m_btnLastKindA.SetWindowPos(nullptr, kLastKindTenX, kLastKindTopY, kKindWidth, kKindHeight, SWP_NOZORDER);
    m_btnLastKindB.SetWindowPos(nullptr, kLastKindTenX, kLastKindBottomY, kKindWidth, kKindHeight, SWP_NOZORDER);
}

void COutputDlg::SetUpStrips()
{
    for (int i = 0; i < kStripCount; ++i) {
        COutRoute_Dlg& s = m_strips[i];
        // A strip whose window cannot be created is left out and the others go on. Its object
        // stays in m_strips without a window, which is why RefreshPartnerStripGains and
        // CanTakeFocus test m_hWnd before they use a strip.
        if (!s.Create(COutRoute_Dlg::IDD, this))
            continue;
        s.SetOwner(this, this);
        s.SetOutputIndex(i);
        // The backgrounds must be set before the size is read below, because the strip takes its
        // width and height from the selected background, the last of these four.
        s.SetBackgroundBitmaps(kStripBackBmp, kStripBackBmp, kStripBackBmp, kStripBackBmp);
        s.SetLinkedBitmaps(kStripBackBmp, kStripBackBmp);
        s.SetDisabledBitmap(kStripBackBmp);
        const UINT n = static_cast<UINT>(i);
        s.GetChannelButton().SetBitmaps(kStripSelectBmp + n, kStripSelectHotBmp + n, kStripSelectHotBmp + n,
                                        kStripSelectedBmp + n, kStripSelectedBmp + n, kStripSelectedBmp + n);
        s.GetChannelButton().SetDisabledBitmaps(kStripSelectDisabledBmp, kStripSelectDisabledBmp);
        const int w = s.GetBackgroundWidth(), h = s.GetBackgroundHeight();
        // Strips stand side by side, each one width and one gap after the one before: strip 0 at
        // kStripLeft, strip 2 two widths and two gaps to the right of it.
        s.SetWindowPos(nullptr, kStripLeft + i * (w + kStripGap), kStripTop, w, h, SWP_NOZORDER);
        // Strips 6 and 7 exist for the model's outputs 7 and 8 but have no room.
        if (i < kShownStrips)
            s.ShowWindow(SW_SHOW);
    }
}

void COutputDlg::SetUpSelectors()
{
    struct SSelector {
        CComBoxBtn* box;
        UINT normal, hover, report;
    };
    // The last column is the code under which a list reports a choice to this page; OnDropChoice
    // switches on the same codes. A new selector needs a row here and a case there, or its choices
    // are dropped without notice.
    const SSelector selectors[] = {
        {&m_comboHpfDesign, kSelectorBmp, kSelectorHotBmp, kHpfDesignReport},
        {&m_comboHpfSlope, kSelectorBmp, kSelectorHotBmp, kHpfSlopeReport},
        {&m_comboLpfDesign, kSelectorBmp, kSelectorHotBmp, kLpfDesignReport},
        {&m_comboLpfSlope, kSelectorBmp, kSelectorHotBmp, kLpfSlopeReport},
        {&m_comboDelayUnit, kUnitSelectorBmp, kUnitSelectorHotBmp, kDelayUnitReport},
    };
    for (const SSelector& s : selectors) {
        s.box->SetBitmaps(s.normal, s.hover);
        s.box->SetDisabledBitmap(s.normal);
        s.box->SetNullWhenDisabled(TRUE);
        s.box->SetTextColors(kSelectorText, kSelectorTextHot);
        // The shared font is used only once it has been created; without it the selector keeps the
        // font it has.
        if (g_fontArial14.GetSafeHandle())
            s.box->SetFonts(&g_fontArial14, &g_fontArial14);
        s.box->CreateDropList(this, s.report);
        s.box->EnableMouseMoveNotify(TRUE);
    }
    FillSelector(m_comboHpfSlope, COutputDlg::kSlopeTexts, 4, 0);
    FillSelector(m_comboLpfSlope, COutputDlg::kSlopeTexts, 4, 0);
    const BOOL cn = IsChineseUi();
    FillSelector(m_comboHpfDesign, cn ? kDesignCn : kDesignEn, 3, 0);
    FillSelector(m_comboLpfDesign, cn ? kDesignCn : kDesignEn, 3, 0);
    FillSelector(m_comboDelayUnit, cn ? kUnitCn : kUnitEn, 3, g_delayUnit);
}

// Refills a selector and selects entry keep. An index outside the list, such as the -1 of a
// selector without a choice, clears the selection instead. Callers pass GetCurSel() as keep, and
// that works because the argument is read before ResetContent empties the list.
void COutputDlg::FillSelector(CComBoxBtn& box, const char* const* texts, int count, int keep)
{
    box.ResetContent();
    for (int i = 0; i < count; ++i)
        box.AddString(texts[i]);
    if (keep >= 0 && keep < count)
        box.SetCurSel(keep);
    else
        box.ClearSel();  // nothing was chosen, nothing is
}

// ------------------------------------------------------------ the view's calls

void COutputDlg::SetModel(CKTV_Data* pModel)
{
    // pModel must not be null: its graph source is read a few lines below. The page's windows must
    // exist too, as the graph is set up here. The output's values are not loaded by this call;
    // that takes a ShowChannel or RefreshAll afterwards.
    m_pModel = pModel;
    m_graph.SetNotifyWnd(this);
    m_graph.LoadBitmap(kLinkIconBmp);
    m_graph.SetDataSource(pModel->GetGraphSource(), CFStatic::modeOutput);
    m_graph.ShowOutputChannel(0);
    m_graph.SetMode(CFStatic::modeOutput);
    // Set last, when the graph has its data. FocusField takes a null m_pGraph to mean that there
    // is no graph to update yet.
    m_pGraph = &m_graph;
}

void COutputDlg::ShowPage(int nCmdShow)
{
    ShowWindow(nCmdShow);
    // The level page may have changed the master and the delays meanwhile.
    if (nCmdShow != SW_HIDE) {
        ShowMasterVolume();
        for (int o = 0; o < kStripCount; ++o)
            ShowDelayOf(o);
    }
}

void COutputDlg::RefreshAll()
{
    ShowChannel();
    RefreshSpeakerLayout();
    ShowMasterVolume();
}

void COutputDlg::SetLinkButtonImages(UINT a, UINT b, UINT c, UINT d, UINT e, UINT f)
{
    m_btnConnectCopy.SetBitmaps(a, b, c, d, e, f);
}

void COutputDlg::ShowMusicChannelBadge(int channel)
{
    if (channel < 0 || channel >= kMusicChannelCount)
        return;  // no music channel of that number: the badge stays
    m_nBadgeChannel = channel;
    // The image id is the language's base plus the channel: channel 2 gives 461 in Chinese and 454
    // in English. The channel was stored just above so that ApplyLanguage can ask for the same
    // badge again from the other base.
    const UINT id = static_cast<UINT>(channel) + (IsChineseUi() ? kBadgeCnBase : kBadgeEnBase);
    m_btnBadge.SetDisabledBitmaps(id, id);
    m_btnBadge.Invalidate();
}

void COutputDlg::RefreshPartnerStripGains(int output)
{
    if (output < 0 || output >= kStripCount)
        return;
    const int group = g_outputLinkGroup[output];
    for (int o = 0; o < kStripCount; ++o) {
        // The output that changed is left out, and so is a strip without a window.
        if (o != output && g_outputLinkGroup[o] == group && m_strips[o].m_hWnd)
            m_strips[o].RefreshGain();
    }
}

// ------------------------------------------------------------ selection and refresh

void COutputDlg::LatchChannelButtonOf(int output, BOOL latched)
{
    if (output < 0 || output >= kStripCount)
        return;
    // The button belongs to the output's role, not to its number: the role table gives the role,
    // and the role's widgets give the button id. An id of 0 means the role has no button, and then
    // nothing is latched. The distance from kChannelButton is the index into m_btnChannel.
    const UINT id = OutputRoleWidgets(g_roleTable[kRoleTableOutputs + output]).channelButton;
    if (id)
        m_btnChannel[id - kChannelButton].SetSelected(latched);
}

void COutputDlg::SelectOutput(int output)
{
    // Choosing the output that is already selected does nothing, so this call cannot serve as a
    // refresh; RefreshAll is there for that.
    if (output < 0 || output >= kStripCount || output == g_selectedOutput)
        return;
    // The old output's latch and link marks are taken off while g_selectedOutput still names it.
    // After the assignment its number would be lost and its button would stay latched.
    LatchChannelButtonOf(g_selectedOutput, FALSE);
    ClearLinkedMarks(g_selectedOutput);
    g_selectedOutput = output;
    LatchChannelButtonOf(output, TRUE);
    ShowChannel();
}

LRESULT COutputDlg::OnStripSelect(WPARAM wParam, LPARAM)
{
    SelectOutput(static_cast<int>(wParam));
    return 0;
}

void COutputDlg::OnChannelButton(UINT nID)
{
    CBtnPng& button = m_btnChannel[nID - kChannelButton];
    const int output = button.GetIndex();
    // A latched button has nothing to do when its output is already the selected one. The last
    // button of the row is ignored whenever it is latched, whichever output is selected. In other
    // cases the output stored as the button's index is selected.
    if (button.GetSelected() && (output == g_selectedOutput || nID == kChannelButton + kChannelButtons - 1))
        return;
    SelectOutput(output);
}

void COutputDlg::ShowBandRows(int count)
{
    const int before = m_nBandCount;
    m_nBandCount = count;
    // Only the rows between the old and the new count change.
    for (int b = std::min(before, count); b < std::max(before, count) && b < m_nBandRows; ++b) {
        const int show = b < count ? SW_SHOW : SW_HIDE;
        m_editFreq[b].ShowWindow(show);
        m_editQ[b].ShowWindow(show);
        m_editGain[b].ShowWindow(show);
        m_sliderGain[b].ShowWindow(show);
        m_labelBand[b].ShowWindow(show);
        m_btnBypass[b].ShowWindow(show);
    }
    // With four bands the last shelf selector is number 2, otherwise number 1; the other of the
    // two is hidden.
    m_comboShelf[2].ShowWindow(count == 4 ? SW_SHOW : SW_HIDE);
    m_comboShelf[1].ShowWindow(count == 4 ? SW_HIDE : SW_SHOW);
}

void COutputDlg::MoveLastKindButtons()
{
    const int now = g_selectedOutput, before = g_previousOutput;
    int x = -1;
    // The buttons move only when the selection crosses between outputs 0 to 3 and outputs 4 and
    // up. From 2 to 5 they go to kLastKindFourX and from 5 to 2 back to kLastKindTenX; from 5 to 6
    // x stays -1 and nothing moves.
    if (now >= 4 && before < 4)
        x = kLastKindFourX;
    else if (now < 4 && before >= 4)
        x = kLastKindTenX;
    if (x >= 0) {
        m_btnLastKindA.SetWindowPos(nullptr, x, kLastKindTopY, kKindWidth, kKindHeight, SWP_NOZORDER);
        m_btnLastKindB.SetWindowPos(nullptr, x, kLastKindBottomY, kKindWidth, kKindHeight, SWP_NOZORDER);
    }
}

void COutputDlg::ShowStripSelection(int output)
{
    for (int i = 0; i < kStripCount; ++i) {
        CBitButton& select = m_strips[i].GetChannelButton();
        const BOOL want = i == output;
        // Only a button whose state differs is touched, so the strips that keep their state are
        // not painted again.
        if (select.GetSelected() != want)
            select.SetSelected(want);
        m_strips[i].ShowRoleName();
    }
    MarkLinkedOutputs(output);
}

void COutputDlg::ShowOutputSettings()
{
    ShowCrossoverFilters(TRUE);
}

void COutputDlg::ShowStripValues()
{
    for (COutRoute_Dlg& s : m_strips)
        s.RefreshFromData();
    // This compares g_selectedOutput with g_previousOutput, so it has to run before ShowChannel
    // stores the new output as the previous one.
    MoveLastKindButtons();
}

void COutputDlg::ShowChannel()
{
    // Callable at any time: before the window or the model exists it does nothing. SelectOutput
    // may therefore change g_selectedOutput early, and a later ShowChannel picks up that output.
    if (!m_hWnd || !m_pModel)
        return;
    // A stored value outside a control's range shows clamped, quietly.
    CRefreshScope refresh;
    const int sel = g_selectedOutput;
    ShowBandRows(std::min(OutputShownBandCount(sel), m_nBandRows));
    // The channel is fetched anew on each call and kept in m_pCurrent. When the model has none for
    // this output, the function leaves before the drawing is held, so HoldDrawing is always
    // matched by ReleaseDrawing below.
    m_pCurrent = m_pModel->GetOutputChannel(sel);
    if (!m_pCurrent)
        return;
    // Each control repaints what it changes, the page under it where it
    // needs to: nothing else of the page is painted again. The graph, which
    // would draw at once for each setting it loads, holds those drawings and
    // draws once at the end, where the plot changed.
    m_graph.HoldDrawing();

    ShowStripSelection(sel);

    m_nAllBypassed = m_pCurrent->UpdateAllBandsBypassed();
    m_btnBypassAll.SetState(m_nAllBypassed);
    m_nGeqMode = m_pCurrent->GetGeqMode();
    m_btnEqMode.SetState(m_nGeqMode);

    ShowBands();
    ShowOutputSettings();
    // The label highlight and the tracked field still belong to the output shown before, so both
    // are cleared.
    HighlightBandLabel(0, FALSE);
    TrackField(nullptr);

    m_nPolarity = m_pCurrent->GetPolarity();
    // Polarity 1 latches the button and shows the minus picture; any other value shows the plus
    // picture. The two pictures are never shown together.
    m_btnPolarity.SetSelected(m_nPolarity == 1);
    m_picPolarityMinus.ShowWindow(m_nPolarity == 1 ? SW_SHOW : SW_HIDE);
    m_picPolarityPlus.ShowWindow(m_nPolarity == 1 ? SW_HIDE : SW_SHOW);

    m_graph.ShowOutputChannel(sel);

    ShowMusicChannelBadge(g_selectedMusicInput);
    ShowStripValues();
    m_graph.ReleaseDrawing();
    // Stored at the very end, because MoveLastKindButtons, called through ShowStripValues, still
    // needs the output shown before this one.
    g_previousOutput = sel;
}

// ------------------------------------------------------------ language

void COutputDlg::ApplyLanguageImages()
{
    const BOOL cn = IsChineseUi();
    for (const SImageRow& row : kLanguageImages) {
        const UINT* ids = cn ? row.cn : row.en;
        CWnd* w = GetDlgItem(static_cast<int>(row.id));
        // The cast chooses the button class at run time, since the two classes have no shared
        // SetBitmaps call used here. A missing control gives a null pointer, both casts then fail,
        // and the row is skipped.
        if (auto* xp = dynamic_cast<CXPButton*>(w))
            xp->SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
        else if (auto* bit = dynamic_cast<CBitButton*>(w))
            bit->SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
    }
}

void COutputDlg::ApplyLanguage()
{
    const BOOL cn = IsChineseUi();
    // The lists are refilled in the new language with the same index chosen again, so the setting
    // itself does not change. The delay unit further down takes its index from g_delayUnit instead
    // of from its selector.
    FillSelector(m_comboLpfDesign, cn ? kDesignCn : kDesignEn, 3, m_comboLpfDesign.GetCurSel());
    FillSelector(m_comboHpfDesign, cn ? kDesignCn : kDesignEn, 3, m_comboHpfDesign.GetCurSel());
    FillSelector(m_comboLpfSlope, COutputDlg::kSlopeTexts, 4, m_comboLpfSlope.GetCurSel());
    FillSelector(m_comboHpfSlope, COutputDlg::kSlopeTexts, 4, m_comboHpfSlope.GetCurSel());

    // The role menu is one object shared beyond this page. The old menu is destroyed first so that
    // the object is free to take the one in the other language.
    g_roleMenu.DestroyMenu();
    g_roleMenu.LoadMenu(cn ? kRoleMenuCn : kRoleMenuEn);

    FillSelector(m_comboDelayUnit, cn ? kUnitCn : kUnitEn, 3, g_delayUnit);

    ApplyLanguageImages();
    m_btnMasterOn.SetBitmaps(529, 530, 531, 526, 527, 528);
    for (int i = 0; i < kShownStrips; ++i) {
        const UINT n = static_cast<UINT>(i);
        // Chinese images lie in three separate runs, one per state, and advance by 1 per strip.
        // English images lie in one run and advance by 3. For strip 1 the normal, hover and
        // selected ids are 401, 421 and 411 in Chinese, and 859, 858 and 860 in English.
        const UINT normal = cn ? kStripSelectBmp + n : kStripSelectEnBase + 1 + 3 * n;
        const UINT hover = cn ? kStripSelectHotBmp + n : kStripSelectEnBase + 3 * n;
        const UINT selected = cn ? kStripSelectedBmp + n : kStripSelectEnBase + 2 + 3 * n;
        m_strips[i].GetChannelButton().SetBitmaps(normal, hover, hover, selected, selected, selected);
    }

    m_picGeq.SetSelected(cn);
    ShowMusicChannelBadge(m_nBadgeChannel);
    for (COutRoute_Dlg& s : m_strips) {
        s.ShowRoleName();
        s.ApplyLanguage();
    }
    ApplySlotPanelLanguage();
    Invalidate(FALSE);
}

// ------------------------------------------------------------ painting

void COutputDlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& back = IsChineseUi() ? m_bmBackCn : m_bmBackEn;
    if (!back.GetSafeHandle())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Only the area to paint: the context is clipped to it anyway.
    CRect area;
    // An empty intersection means nothing of the client area needs painting, and the copy is
    // skipped.
    if (!area.IntersectRect(rc, CRect(dc.m_ps.rcPaint)))
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&back);
    // Source and target use the same coordinates, since the picture lies at 0,0 of the page at its
    // own size. That is what makes a partial copy match the rest of the page.
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), &mem, area.left, area.top, SRCCOPY);
    // The picture is taken out of the memory context before that context goes away; a bitmap still
    // selected into a context could not be used properly the next time.
    mem.SelectObject(old);
}

BOOL COutputDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without painting it. OnPaint copies the picture over the
    // area anyway, and clearing it first would flicker.
    return TRUE;
}

BOOL COutputDlg::BackgroundCoversPage() const
{
    // OnPaint copies the picture over the whole client area.
    CRect rc;
    GetClientRect(&rc);
    return PictureCoversPage(*this, IsChineseUi() ? m_bmBackCn : m_bmBackEn, rc.Size());
}

void COutputDlg::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
}

// ------------------------------------------------------------ messages of the sections

LRESULT COutputDlg::OnDropChoice(WPARAM wParam, LPARAM lParam)
{
    // wParam is the report code given to CreateDropList. The delay unit alone takes the chosen
    // index from lParam; the other handlers are called without it. An unknown code is ignored.
    switch (wParam) {
    case kHpfDesignReport: OnHpfDesign(); break;
    case kHpfSlopeReport: OnHpfSlope(); break;
    case kLpfDesignReport: OnLpfDesign(); break;
    case kLpfSlopeReport: OnLpfSlope(); break;
    case kFirstShelfReport: OnFirstShelfSlope(); break;
    case kLastShelfReport: OnLastShelfSlope(); break;
    case kDelayUnitReport: SetDelayUnit(static_cast<int>(lParam)); break;
    default: break;
    }
    return 0;
}

LRESULT COutputDlg::OnIgnored(WPARAM, LPARAM)
{
    return 0;
}

// ------------------------------------------------------------ keyboard

BOOL COutputDlg::PreTranslateMessage(MSG* pMsg)
{
    // The press is not used up here: it still travels on to the control under the pointer, which
    // may take the focus in turn. A press on a bare part of the page thus takes the caret out of
    // an edit field.
    if (pMsg->message == WM_LBUTTONDOWN && m_rules.pressTakesFocus)
        SetFocus();
    if (pMsg->message == WM_KEYDOWN) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (key == VK_RETURN || key == VK_TAB) {
            CWnd* focus = GetFocus();
            if (focus && focus->GetClassName().CompareNoCase("Edit") == 0) {
                const WPARAM id = static_cast<WPARAM>(focus->GetDlgCtrlID());
                // Enter moves in the column order of EnterOrder, Tab in the row order of
                // ForwardOrder. While the graphic mode is on and the rule geqEnterIsTab is set,
                // Enter takes the path of Tab. The move is posted, not made here, so the key
                // message is finished before the focus changes.
                if (key == VK_RETURN && !(m_rules.geqEnterIsTab && m_nGeqMode))
                    PostMessage(WM_FIELD_ENTER, id, 0);
                else
                    PostMessage(WM_NUMEDIT_KEY, id, VK_RIGHT);
            }
            // Enter and Tab end here even when no edit field has the focus. Passed on, they would
            // reach the usual dialog handling, where Enter presses the default button and Tab
            // walks the template's own order. Escape below is kept back likewise, as it would
            // cancel the dialog.
            return TRUE;
        }
        if (key == VK_ESCAPE) {
            SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

CNumEdit* COutputDlg::FieldAt(const SFieldPlace& place) const
{
    auto* self = const_cast<COutputDlg*>(this);
    // A strip number of 0 or more decides alone and the id is not looked at, because the strips'
    // gain fields share one id. With strip -1 the id decides. An id that fits none of the ranges
    // or cases goes to OwnFieldAt, whose answer may be null; CanTakeFocus checks for that.
    if (place.strip >= 0)
        return &self->m_strips[place.strip].GetGainField();
    const UINT id = place.id;
    if (id >= kFreqField && id < kFreqField + m_nBandRows)
        return &self->m_editFreq[id - kFreqField];
    if (id >= kQField && id < kQField + m_nBandRows)
        return &self->m_editQ[id - kQField];
    if (id >= kGainField && id < kGainField + m_nBandRows)
        return &self->m_editGain[id - kGainField];
    if (id >= kDelayField && id < kDelayField + kDelayFields)
        return &self->m_editDelay[id - kDelayField];
    switch (id) {
    case kHpfField: return &self->m_editHpf;
    case kLpfField: return &self->m_editLpf;
    case kMasterField: return &self->m_editMaster;
    default: return OwnFieldAt(id);
    }
}

CNumEdit* COutputDlg::FieldFromKey(UINT id) const
{
    // The id alone cannot tell the strips apart, so the strip whose gain field has the focus is
    // taken. This relies on the message being handled while the focus is still in the field that
    // caused it.
    if (id == COutRoute_Dlg::kGainFieldId) {
        auto* self = const_cast<COutputDlg*>(this);
        const CWnd* focus = GetFocus();
        for (COutRoute_Dlg& s : self->m_strips) {
            if (focus == &s.GetGainField())
                return &s.GetGainField();
        }
    }
    // Another editor's page may have a field of its own under that id.
    return FieldAt({id, -1});
}

// A field takes the focus from the keys only where the user can see it:
// shown (its strip too) and enabled.
BOOL COutputDlg::CanTakeFocus(const SFieldPlace& place) const
{
    const CNumEdit* f = FieldAt(place);
    if (!f || !f->m_hWnd || !HasStyle(*f, WS_VISIBLE) || !f->IsWindowEnabled())
        return FALSE;
    if (place.strip >= 0) {
        const COutRoute_Dlg& s = m_strips[place.strip];
        if (!s.m_hWnd || !HasStyle(s, WS_VISIBLE) || !s.IsWindowEnabled())
            return FALSE;
    }
    return TRUE;
}

// The order for Tab and the arrow keys, row by row: the frequencies of the bands, then their Q
// fields, then their gains, then the fields after the bands. With keyBands 10 the frequencies take
// places 0 to 9, Q 10 to 19 and gain 20 to 29. Hidden or missing fields may stand in the list,
// since MoveFocus passes over them.
std::vector<COutputDlg::SFieldPlace> COutputDlg::ForwardOrder() const
{
    std::vector<SFieldPlace> order;
    const UINT bands = static_cast<UINT>(m_rules.keyBands);
    for (UINT first : {static_cast<UINT>(kFreqField), static_cast<UINT>(kQField), static_cast<UINT>(kGainField)})
        for (UINT b = 0; b < bands; ++b)
            order.push_back({first + b, -1});
    const std::vector<SFieldPlace> after = FieldsAfterBands();
    order.insert(order.end(), after.begin(), after.end());
    return order;
}

// The shared tail of both orders: crossover, strip gains, master, delays. A strip's entry needs
// its strip number, as the id is the same for each strip; the other entries carry -1.
std::vector<COutputDlg::SFieldPlace> COutputDlg::FieldsAfterBands() const
{
    std::vector<SFieldPlace> order;
    order.push_back({kHpfField, -1});
    order.push_back({kLpfField, -1});
    for (int s = 0; s <= kShownStrips; ++s)
        order.push_back({COutRoute_Dlg::kGainFieldId, s});
    order.push_back({kMasterField, -1});
    for (UINT i = 0; i < kDelayFields; ++i)
        order.push_back({kDelayField + i, -1});
    return order;
}

// Enter walks down each band's column (frequency, Q, gain), then on as the
// forward order does.
std::vector<COutputDlg::SFieldPlace> COutputDlg::EnterOrder() const
{
    std::vector<SFieldPlace> order;
    // Three places per band, so the Q field of band 2 stands at place 3 * 2 + 1 = 7.
    for (UINT b = 0; b < static_cast<UINT>(m_rules.keyBands); ++b) {
        order.push_back({kFreqField + b, -1});
        order.push_back({kQField + b, -1});
        order.push_back({kGainField + b, -1});
    }
    const std::vector<SFieldPlace> after = FieldsAfterBands();
    order.insert(order.end(), after.begin(), after.end());
    return order;
}

// Compares the field objects, not their ids, so the gain fields of two strips are told apart. The
// result is -1 for a field outside the order, and MoveFocus then leaves the focus where it is.
int COutputDlg::PlaceOf(const CNumEdit* field, const std::vector<SFieldPlace>& order) const
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (FieldAt(order[i]) == field)
            return static_cast<int>(i);
    }
    return -1;
}

void COutputDlg::MoveFocus(CNumEdit* from, const std::vector<SFieldPlace>& order, int step)
{
    const int at = PlaceOf(from, order);
    if (at < 0)
        return;
    const int n = static_cast<int>(order.size());
    // Left from the first frequency goes only to the strips' delay fields:
    // with none shown the focus stays. A page without them walks round.
    if (step < 0 && from == &m_editFreq[0] && m_editDelay[0].m_hWnd) {
        for (int i = kDelayFields - 1; i >= 0; --i) {
            if (CanTakeFocus({kDelayField + static_cast<UINT>(i), -1})) {
                FocusField(from, &m_editDelay[i]);
                return;
            }
        }
        return;
    }
    // Tries the other places one after another in the direction of step, round the end of the
    // list, and takes the first that can have the focus. Since k stays below n, the starting place
    // is not tried again; if no other place will do, the focus stays. The remainder is taken twice
    // because it can be negative in C++: with n 5, at 0 and step -1, -1 % 5 is -1, and adding 5
    // gives place 4.
    for (int k = 1; k < n; ++k) {
        const SFieldPlace& p = order[static_cast<size_t>(((at + step * k) % n + n) % n)];
        if (CanTakeFocus(p)) {
            FocusField(from, FieldAt(p));
            return;
        }
    }
}

// Moves the focus and lets the graph and the band labels follow. from may be null, as when
// FocusFirstField starts the travel, and then there is nothing to clear; to must not be null. The
// old highlight is cleared before the new field is dealt with, otherwise the label just set for
// the target band would be wiped again.
void COutputDlg::FocusField(CNumEdit* from, CNumEdit* to)
{
    if (from == &m_editLpf && to != &m_editLpf && m_pGraph) {
        // Leaving the crossover clears the band highlight and the graph's current band.
        HighlightBandLabel(0, FALSE);
        m_pGraph->SetActiveFilter(nullptr);
        m_pGraph->Redraw(-1);
    }
    // The focus is moved before the graph is asked for, so key travel works without a graph; only
    // the highlights are left out then.
    to->SetFocus();
    if (!m_pGraph)
        return;
    if (to == &m_editHpf)
        m_pGraph->Redraw(kHpfBand);
    else if (to == &m_editLpf)
        m_pGraph->Redraw(kLpfBand);
    else {
        // The fields of a band lie in three arrays under one index, so the target is looked up in
        // them to find its label. A delay, master or strip field matches no row and no label is
        // set.
        for (int b = 0; b < m_nBandRows; ++b) {
            if (to == &m_editFreq[b] || to == &m_editQ[b] || to == &m_editGain[b]) {
                FocusBandLabel(b);
                break;
            }
        }
    }
}

void COutputDlg::MovePointerOffGraph()
{
    if (!m_graph.m_hWnd)
        return;
    POINT p{};
    GetCursorPos(&p);
    CRect win, client;
    m_graph.GetWindowRect(&win);
    // Both the pointer position and the window rectangle are in screen coordinates and can be
    // compared directly. A pointer outside the graph is left alone.
    if (!win.PtInRect(CPoint(p.x, p.y)))
        return;
    m_graph.GetClientRect(&client);
    SetCursorPos(win.left, client.Height());
}

LRESULT COutputDlg::OnFieldKey(WPARAM wParam, LPARAM lParam)
{
    // Tab arrives here as VK_RIGHT, so it moves as the right arrow does. Other keys and unknown
    // fields are ignored.
    if (lParam != VK_LEFT && lParam != VK_RIGHT)
        return 0;
    CNumEdit* from = FieldFromKey(static_cast<UINT>(wParam));
    if (!from)
        return 0;
    MoveFocus(from, ForwardOrder(), lParam == VK_RIGHT ? 1 : -1);
    MovePointerOffGraph();
    return 0;
}

LRESULT COutputDlg::OnFieldEnter(WPARAM wParam, LPARAM)
{
    if (CNumEdit* from = FieldFromKey(static_cast<UINT>(wParam)))
        MoveFocus(from, EnterOrder(), 1);
    return 0;
}

void COutputDlg::FocusFirstField()
{
    // Leaves the focus alone when an edit field already has it, so a user who is typing is not
    // interrupted. Otherwise the first delay field that is shown and enabled gets it, and failing
    // that the first frequency field, which goes through FocusField so that its band label is
    // highlighted too.
    CWnd* focus = GetFocus();
    if (focus && focus->GetClassName().CompareNoCase("Edit") == 0)
        return;
    for (int i = 0; i < kDelayFields; ++i) {
        if (CanTakeFocus({kDelayField + static_cast<UINT>(i), -1})) {
            m_editDelay[i].SetFocus();
            return;
        }
    }
    FocusField(nullptr, &m_editFreq[0]);
}
