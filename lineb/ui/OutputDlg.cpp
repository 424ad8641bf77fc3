// Line B's output equaliser page: binding, set-up, loading, language,
// painting, keys and the message map. The band, key and lower-block
// handlers are in OutputDlgBands.cpp.
#include "lineb/ui/OutputDlg.h"

#include <utility>

#include "controls/BandRow.h"
#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/OutputPageHost.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

// Band rows of this page: gain codes 0..400 (-20..+20 dB) on a fader of the
// same travel; the page marks the fields itself.
const SBandRowForm kOutPageRowForm{0, 400, 0, false, false, 0};

// Item i reads 12 + 6 * i dB per octave, so item 6 is 48. The template's lists have no CBS_SORT,
// so the items stay in this order.
const char* const kOutPageSlopes[] = {"12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct",
                                      "36dB/Oct", "42dB/Oct", "48dB/Oct"};
// The factors do not grow evenly (8 is followed by 16), so a factor cannot be computed from its
// item's index.
const char* const kOutPageReleases[] = {"Atk × 2", "Atk × 4", "Atk × 6", "Atk × 8", "Atk × 16", "Atk × 32"};
// The three design tables name the same designs in the same order; FillDesignList relies on this
// when it carries a selection over by index.
const char* const kOutPageDesignsTemplate[] = {"Link_Ril", "Bessel", "BTWorth"};
const char* const kOutPageDesignsEn[] = {"Link_Ril", "Bessel", "Butter_W"};
const char* const kOutPageDesignsCn[] = {"宁克", "贝塞尔", "巴特沃斯"};

// The label's style flags: centred by default, as the template has it.
constexpr int kOutPageLabelStyle = 1;

// The load holds of this thread and the page whose load waits for them.
thread_local int t_loadHolds = 0;
// Not owned. One page at most waits per thread, and the page's destructor clears the pointer.
thread_local COutputDlg* t_heldLoad = nullptr;

}  // namespace

// Holds nest by counting: while at least one is alive on this thread, LoadSelectedOutput only
// notes the page, and the load is made when the outermost hold ends.
COutputDlg::CLoadHold::CLoadHold()
{
    ++t_loadHolds;
}

COutputDlg::CLoadHold::~CLoadHold()
{
    if (--t_loadHolds > 0)
        return;
    // The slot is emptied before the load. The count is already 0 here, so the call loads at once
    // instead of being noted again.
    if (COutputDlg* page = std::exchange(t_heldLoad, nullptr))
        page->LoadSelectedOutput();
}

// The range entries and ON_BN_CLICKED both match notification code 0, so it is with that code that
// fields and spins reach these handlers; an edit's ordinary EN_CHANGE does not. The ranges include
// their last id, hence the - 1.
BEGIN_MESSAGE_MAP(COutputDlg, CDialog)
    ON_COMMAND_RANGE(COutputDlg::kFreqEdit, COutputDlg::kFreqEdit + COutputDlg::kBands - 1, &COutputDlg::OnFreqCommand)
    ON_COMMAND_RANGE(COutputDlg::kFreqSpin, COutputDlg::kFreqSpin + COutputDlg::kBands - 1, &COutputDlg::OnFreqCommand)
    ON_COMMAND_RANGE(COutputDlg::kQEdit, COutputDlg::kQEdit + COutputDlg::kBands - 1, &COutputDlg::OnQCommand)
    ON_COMMAND_RANGE(COutputDlg::kQSpin, COutputDlg::kQSpin + COutputDlg::kBands - 1, &COutputDlg::OnQCommand)
    ON_COMMAND_RANGE(COutputDlg::kGainEdit, COutputDlg::kGainEdit + COutputDlg::kBands - 1, &COutputDlg::OnGainCommand)
    ON_COMMAND_RANGE(COutputDlg::kGainSpin, COutputDlg::kGainSpin + COutputDlg::kBands - 1, &COutputDlg::OnGainCommand)
    ON_COMMAND_RANGE(COutputDlg::kBypass, COutputDlg::kBypass + COutputDlg::kBands - 1, &COutputDlg::OnBypassCommand)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &COutputDlg::OnFaderMessage)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &COutputDlg::OnFaderMessage)
    ON_MESSAGE(COutputDlg::WM_PAGE_BYPASS_ALL, &COutputDlg::OnBypassAllMessage)
    ON_MESSAGE(COutputDlg::WM_PAGE_EQ_MODE, &COutputDlg::OnEqModeMessage)
    ON_BN_CLICKED(COutputDlg::kBypassAll, &COutputDlg::OnBypassAllButton)
    ON_BN_CLICKED(COutputDlg::kAllBypassCheck, &COutputDlg::OnBypassAllButton)
    ON_BN_CLICKED(COutputDlg::kEqMode, &COutputDlg::OnEqModeButton)
    ON_BN_CLICKED(COutputDlg::kResetEq, &COutputDlg::OnResetButton)
    ON_BN_CLICKED(COutputDlg::kHighPassEdit, &COutputDlg::OnHighPassFreqChanged)
    ON_BN_CLICKED(COutputDlg::kHighPassSpin, &COutputDlg::OnHighPassFreqChanged)
    ON_BN_CLICKED(COutputDlg::kLowPassEdit, &COutputDlg::OnLowPassFreqChanged)
    ON_BN_CLICKED(COutputDlg::kLowPassSpin, &COutputDlg::OnLowPassFreqChanged)
    ON_CBN_SELCHANGE(COutputDlg::kHighPassDesign, &COutputDlg::OnHighPassDesign)
    ON_CBN_SELCHANGE(COutputDlg::kHighPassSlope, &COutputDlg::OnHighPassSlope)
    ON_CBN_SELCHANGE(COutputDlg::kLowPassDesign, &COutputDlg::OnLowPassDesign)
    ON_CBN_SELCHANGE(COutputDlg::kLowPassSlope, &COutputDlg::OnLowPassSlope)
    ON_BN_CLICKED(COutputDlg::kThresholdEdit, &COutputDlg::OnLimiterThreshold)
    ON_BN_CLICKED(COutputDlg::kThresholdSpin, &COutputDlg::OnLimiterThreshold)
    ON_BN_CLICKED(COutputDlg::kAttackEdit, &COutputDlg::OnLimiterAttack)
    ON_BN_CLICKED(COutputDlg::kAttackSpin, &COutputDlg::OnLimiterAttack)
    ON_CBN_SELCHANGE(COutputDlg::kReleaseList, &COutputDlg::OnLimiterRelease)
    ON_BN_CLICKED(COutputDlg::kGainOutEdit, &COutputDlg::OnOutputGainChanged)
    ON_BN_CLICKED(COutputDlg::kGainOutSpin, &COutputDlg::OnOutputGainChanged)
END_MESSAGE_MAP()

COutputDlg::COutputDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// A page destroyed inside a hold must leave the slot, or the hold's end would load through a
// dangling pointer.
COutputDlg::~COutputDlg()
{
    if (t_heldLoad == this)
        t_heldLoad = nullptr;
}

// Ties the controls to their members; band i's control has its base id plus i. Set-up, loading and
// marking all work through these members, so none of them may run before this has.
void COutputDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kResetEq, m_btnReset);
    DDX_Control(pDX, kEqMode, m_btnEqMode);
    for (int i = 0; i < kBands; ++i) {
        DDX_Control(pDX, kFreqSpin + i, m_spinFreq[i]);
        DDX_Control(pDX, kFreqEdit + i, m_editFreq[i]);
        DDX_Control(pDX, kBypass + i, m_btnBypass[i]);
    }
    DDX_Control(pDX, kBypassAll, m_btnBypassAll);
    for (int i = 0; i < kBands; ++i)
        DDX_Control(pDX, kFader + i, m_fader[i]);
    DDX_Control(pDX, kGainOutSpin, m_spinGainOut);
    DDX_Control(pDX, kGainOutEdit, m_editGainOut);
    DDX_Control(pDX, kReleaseList, m_listRelease);
    DDX_Control(pDX, kAttackSpin, m_spinAttack);
    DDX_Control(pDX, kAttackEdit, m_editAttack);
    for (int i = 0; i < kBands; ++i)
        DDX_Control(pDX, kLabel + i, m_label[i]);
    DDX_Control(pDX, kThresholdSpin, m_spinThreshold);
    DDX_Control(pDX, kThresholdEdit, m_editThreshold);
    DDX_Control(pDX, kLowPassDesign, m_listLowPassDesign);
    DDX_Control(pDX, kLowPassSlope, m_listLowPassSlope);
    DDX_Control(pDX, kHighPassDesign, m_listHighPassDesign);
    DDX_Control(pDX, kHighPassSlope, m_listHighPassSlope);
    DDX_Control(pDX, kAllBypassCheck, m_checkAllBypass);
    for (int i = 0; i < kBands; ++i) {
        DDX_Control(pDX, kGainSpin + i, m_spinGain[i]);
        DDX_Control(pDX, kQSpin + i, m_spinQ[i]);
    }
    for (int i = 0; i < kBands; ++i) {
        DDX_Control(pDX, kGainEdit + i, m_editGain[i]);
        DDX_Control(pDX, kQEdit + i, m_editQ[i]);
    }
    DDX_Control(pDX, kHighPassSpin, m_spinHighPass);
    DDX_Control(pDX, kHighPassEdit, m_editHighPass);
    DDX_Control(pDX, kLowPassSpin, m_spinLowPass);
    DDX_Control(pDX, kLowPassEdit, m_editLowPass);
}

BOOL COutputDlg::OnInitDialog()
{
    // The base call runs the data exchange, so from here on the controls have their windows and
    // can take items, ranges and pictures.
    CDialog::OnInitDialog();
    // Both language pictures are loaded now because OnPaint chooses between them at each painting;
    // a change of language then needs no reload.
    m_bmBackCn.LoadBitmap(287);
    m_bmBackEn.LoadBitmap(286);
    m_pMarkedLabel = nullptr;
    m_pMarkedEdit = nullptr;
    // The lists' items as the template gives them.
    for (CComboBox* list : {&m_listHighPassDesign, &m_listLowPassDesign})
        for (const char* s : kOutPageDesignsTemplate)
            list->AddString(s);
    for (CComboBox* list : {&m_listHighPassSlope, &m_listLowPassSlope})
        for (const char* s : kOutPageSlopes)
            list->AddString(s);
    for (const char* s : kOutPageReleases)
        m_listRelease.AddString(s);
    InitBandControls();
    return TRUE;
}

// Bundles pointers to band i's eight controls for the shared band row functions. It does not check
// i, so the caller must keep it within 0..kBands - 1; the pointers are good only as long as the
// page.
SBandRow COutputDlg::Row(int i)
{
    return SBandRow{&m_editFreq[i], &m_spinFreq[i], &m_editQ[i],  &m_spinQ[i],
                    &m_editGain[i], &m_spinGain[i], &m_fader[i], &m_btnBypass[i]};
}

void COutputDlg::InitBandControls()
{
    // The threshold has 361 codes: at 0.1 a step, code 360 stands 36.0 above code 0.
    m_spinThreshold.SetBuddy(&m_editThreshold);
    m_spinThreshold.SetRange32(0, 360);
    m_editThreshold.SetKind(24, "");
    m_editThreshold.SetOffset(30.0);
    m_editThreshold.SetStep(0.1);

    m_spinAttack.SetBuddy(&m_editAttack);
    // The codes end at 106, where kind 5 of line B's table ends (106 ms).
    m_spinAttack.SetRange32(0, 106);
    m_editAttack.SetKind(5, "");

    m_spinGainOut.SetBuddy(&m_editGainOut);
    // Codes 0..60 at 1.0 a step span 60.0, the same amount as the offset set below.
    m_spinGainOut.SetRange32(0, 60);
    m_editGainOut.SetStep(1.0);
    m_editGainOut.SetOffset(60.0);
    m_editGainOut.SetKind(25, "");
    m_editGainOut.SetLimitText(6);

    m_editLowPass.SetKind(8, "");
    m_spinLowPass.SetBuddy(&m_editLowPass);
    m_spinLowPass.SetRange32(20, 20000);
    m_editHighPass.SetKind(8, "");
    m_spinHighPass.SetBuddy(&m_editHighPass);
    m_spinHighPass.SetRange32(20, 20000);

    for (int i = 0; i < kBands; ++i) {
        const SBandRow row = Row(i);
        // The shared set-up comes first and gives the row its gain range of 0..400; the lines
        // after it add only this page's pictures, margins and label font.
        SetUpBandRow(row, kOutPageRowForm);
        m_fader[i].SetBitmapChannel(217, 217, FALSE);
        m_fader[i].SetBitmapThumb(218, 219, TRUE, CBitmapSlider::kKeyFromPixel);
        m_fader[i].SetMargins(3, 6, 1, 1);
        m_label[i].SetFontStyle("Arial", kLabelHeight, kLabelColour, kOutPageLabelStyle);
        m_btnBypass[i].SetBitmaps(8832, 8833, 8833, 8830, 8831, 8831);
    }
}

// Changes the key pictures and the design names only: slopes and releases read the same in both
// languages, and the background is chosen while painting. The reset key has equal on and off
// pictures, so its state never shows.
void COutputDlg::ApplyLanguage()
{
    if (IsChineseUi()) {
        m_btnReset.SetBitmaps(3302, 3303, 3303, 3302, 3303, 3303);
        m_btnEqMode.SetBitmaps(3318, 3319, 3319, 3316, 3317, 3317);
        m_btnBypassAll.SetBitmaps(8812, 8813, 8813, 8810, 8811, 8811);
    } else {
        m_btnReset.SetBitmaps(3300, 3301, 3301, 3300, 3301, 3301);
        m_btnEqMode.SetBitmaps(3312, 3313, 3313, 3310, 3311, 3311);
        m_btnBypassAll.SetBitmaps(8822, 8823, 8823, 8820, 8821, 8821);
    }
    FillDesignList(m_listLowPassDesign);
    FillDesignList(m_listHighPassDesign);
}

void COutputDlg::FillDesignList(CComboBox& list)
{
    // Read before ResetContent, which drops the selection. With item 1 (Bessel) chosen, item 1 of
    // the new list is chosen again; -1, no choice, stays none. SetCurSel sends no CBN_SELCHANGE,
    // so the refill does not run the design handlers.
    const int keep = list.GetCurSel();
    list.ResetContent();
    for (const char* s : IsChineseUi() ? kOutPageDesignsCn : kOutPageDesignsEn)
        list.AddString(s);
    list.SetCurSel(keep);
}

// Loads at once, or under a hold leaves the page waiting. Asking again for the same page changes
// nothing, so several requests end in one load. That load reads g_selectedOutput when it runs:
// output 2, then output 4 within one hold loads only output 4.
void COutputDlg::LoadSelectedOutput()
{
    if (t_loadHolds > 0) {
        // One page loads at the hold's end: another's waiting load is made now.
        if (COutputDlg* other = std::exchange(t_heldLoad, this); other && other != this) {
            // With page A waiting and page B asking, A is taken out and loaded now, and B takes
            // the slot.
            t_heldLoad = nullptr;
            other->LoadSelectedOutputNow();
            t_heldLoad = this;
        }
        return;
    }
    LoadSelectedOutputNow();
}

// Brings the page's bypass state, mode and band rows in line with the selected output. Without a
// model or with a selection out of range the page stays as it was.
void COutputDlg::LoadSelectedOutputNow()
{
    if (!m_pModel || g_selectedOutput < 0 || g_selectedOutput >= kOutputCount)
        return;
    // Must be open before any value reaches a spin: inside a refresh a code out of range is held
    // to the range with a trace line, while outside one the spin refuses it with a message box.
    CRefreshScope refresh;
    // Both crossover spins get back the full range InitBandControls gave them; keep the two places
    // alike.
    m_spinHighPass.SetRange32(20, 20000);
    m_spinLowPass.SetRange32(20, 20000);
    // Stored before the test, so with no channel to show m_pOutput becomes null rather than still
    // pointing at the previous output.
    m_pOutput = m_pModel->GetOutputChannel(g_selectedOutput);
    if (!m_pOutput)
        return;
    ShowAllBypassed(m_pOutput->UpdateAllBandsBypassed());

    m_nGeqMode = m_pOutput->GetGeqMode();
    m_btnEqMode.SetState(m_nGeqMode ? TRUE : FALSE);
    if (m_pForm)
        m_pForm->ShowEqModeMirror(m_nGeqMode ? TRUE : FALSE);
    // A nonzero mode locks frequency and Q; the gain fields are left alone and can still be
    // edited.
    EnableFreqAndQEdits(m_nGeqMode ? FALSE : TRUE);

    for (int i = 0; i < kBands; ++i)
        if (CFilter* f = Band(i)) {
            ShowBandRowFilter(Row(i), f);
            // The fader's range is the band gain's whole range here: a gain
            // past it (a zeroed band record) shows the knob at that end.
            if (!f->IsBypassed())
                ShowFaderGain(i, f->GetGainPos());
        }
    // With FALSE the band and field numbers are ignored: these two calls clear whatever mark was
    // left from the output shown before.
    MarkBandLabel(0, FALSE);
    MarkBandEdit(0, 0, FALSE);
}

void COutputDlg::ShowOutput(int n)
{
    if (n < 0 || n >= kOutputCount)
        return;
    // Set before the load, which takes its output from this global. The mixing panel reads it too,
    // to tell which select keys to leave alone. Under a hold the page is shown at once and filled
    // later.
    g_selectedOutput = n;
    LoadSelectedOutput();
    ShowPage(SW_SHOW);
}

void COutputDlg::EnableFreqAndQEdits(BOOL enable)
{
    for (int i = 0; i < kBands; ++i) {
        m_editFreq[i].EnableWindow(enable);
        m_editQ[i].EnableWindow(enable);
    }
}

void COutputDlg::ShowBandBypassed(BOOL bypassed, int i)
{
    if (i >= 0 && i < kBands)
        ShowBandRowBypassed(Row(i), bypassed);
}

// Shows the state in the check box, the key and the form's mirror, and remembers it as 0 or 1; it
// changes no band. SetCheck sends no BN_CLICKED, so this cannot set off OnBypassAllButton.
void COutputDlg::ShowAllBypassed(BOOL all)
{
    m_nAllBypassed = all ? 1 : 0;
    m_checkAllBypass.SetCheck(m_nAllBypassed);
    m_btnBypassAll.SetState(all ? TRUE : FALSE);
    if (m_pForm)
        m_pForm->ShowBypassAllMirror(all ? TRUE : FALSE);
}

// Keeps at most one label marked: the old one gets its plain colour back before the new one is
// coloured. A band out of range therefore only clears the mark.
void COutputDlg::MarkBandLabel(int i, BOOL on)
{
    if (m_pMarkedLabel)
        m_pMarkedLabel->SetFontStyle("Arial", kLabelHeight, kLabelColour, kOutPageLabelStyle);
    m_pMarkedLabel = nullptr;
    if (on && i >= 0 && i < kBands) {
        m_pMarkedLabel = &m_label[i];
        m_pMarkedLabel->SetFontStyle("Arial", kLabelHeight, kLabelMarked, kOutPageLabelStyle);
    }
}

// Same rule as for the labels, with one mark for all the fields of the page; which is 0 for
// frequency, 1 for Q and 2 for gain.
void COutputDlg::MarkBandEdit(int i, int which, BOOL on)
{
    if (m_pMarkedEdit)
        m_pMarkedEdit->SetHighlight(FALSE);
    m_pMarkedEdit = nullptr;
    if (on && i >= 0 && i < kBands && which >= 0 && which < 3) {
        CNumEdit* edits[3] = {&m_editFreq[i], &m_editQ[i], &m_editGain[i]};
        m_pMarkedEdit = edits[which];
        m_pMarkedEdit->SetHighlight(TRUE);
    }
}

// ------------------------------------------------------------ painting and keys

void COutputDlg::OnPaint()
{
    // Needed even apart from the drawing: CPaintDC validates the window, and without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    DrawBitmapAt(&dc, IsChineseUi() ? m_bmBackCn : m_bmBackEn, 0, 0);
}

BOOL COutputDlg::OnEraseBkgnd(CDC*)
{
    // Claims the erasing as done, so the dialog colour does not flash up before OnPaint draws the
    // picture.
    return TRUE;
}

// Gives the page its own keyboard paths: the arrows move between faders, and Enter goes from
// frequency to Q to gain to the band's fader. TRUE uses the key up; FALSE lets it go on to the
// focused control, but past CDialog's own handling.
BOOL COutputDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    const UINT key = static_cast<UINT>(pMsg->wParam);
    CWnd* focus = GetFocus();
    const UINT id = focus ? static_cast<UINT>(focus->GetDlgCtrlID()) : 0;
    const auto inRange = [id](UINT first) { return id >= first && id < first + kBands; };
    if ((key == VK_LEFT || key == VK_RIGHT) && focus && focus->GetParent() == this && inRange(kFader)) {
        const int i = static_cast<int>(id - kFader);
        // Wraps at both ends. With 31 bands, left from index 0 gives (0 + 30) % 31 = 30, and right
        // from 30 gives 31 % 31 = 0. Adding kBands - 1 instead of subtracting 1 keeps the
        // remainder from going negative.
        const int next = (i + (key == VK_LEFT ? kBands - 1 : 1)) % kBands;
        m_fader[next].PostMessage(WM_BITMAPSLIDER_TAKEFOCUS, 0, 0);
        return TRUE;
    }
    // The parent test matters because control ids are unique only within one dialog: a field
    // elsewhere could have the same number.
    const bool inEdit = focus && focus->GetParent() == this && focus->GetClassName().CompareNoCase("Edit") == 0;
    if (key == VK_RETURN && inEdit) {
        if (inRange(kGainEdit)) {
            m_fader[id - kGainEdit].SendMessage(WM_BITMAPSLIDER_TAKEFOCUS, 0, 0);
            return TRUE;
        }
        if (inRange(kFreqEdit)) {
            m_editQ[id - kFreqEdit].SetFocus();
            return TRUE;
        }
        if (inRange(kQEdit)) {
            m_editGain[id - kQEdit].SetFocus();
            return TRUE;
        }
    }
    // Tab in the last band's gain field hands the focus to the form. Returning here keeps CDialog
    // from also moving to the page's next control.
    if (key == VK_TAB && inEdit && id == kGainEdit + kBands - 1) {
        if (CWnd* form = m_pForm ? m_pForm->GetFormWnd() : nullptr)
            form->SendMessage(WM_BITMAPSLIDER_TAKEFOCUS, 0, 0);
        return FALSE;
    }
    // Enter and Escape left over from the cases above only drop the focus to the page. CDialog
    // would turn them into IDOK or IDCANCEL, whose default handlers end the dialog.
    if (key == VK_RETURN || key == VK_ESCAPE) {
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ------------------------------------------------------------ messages

void COutputDlg::OnFreqCommand(UINT nID)
{
    // Field and spin share a handler and are told apart by id, so the field ids must all lie below
    // the spin ids. The template puts each spin base 40 above its field base: base + 3 and base +
    // 43 both give index 3.
    OnBandFreqChanged(static_cast<int>(nID < kFreqSpin ? nID - kFreqEdit : nID - kFreqSpin));
}

void COutputDlg::OnQCommand(UINT nID)
{
    OnBandQChanged(static_cast<int>(nID < kQSpin ? nID - kQEdit : nID - kQSpin));
}

void COutputDlg::OnGainCommand(UINT nID)
{
    OnBandGainChanged(static_cast<int>(nID < kGainSpin ? nID - kGainEdit : nID - kGainSpin));
}

void COutputDlg::OnBypassCommand(UINT nID)
{
    OnBandBypassButton(static_cast<int>(nID - kBypass));
}

LRESULT COutputDlg::OnFaderMessage(WPARAM wParam, LPARAM)
{
    // The message map passes on these messages whatever their sender, so the control id in wParam
    // is checked before it becomes a band index.
    if (wParam >= kFader && wParam < kFader + kBands)
        OnBandFaderChanged(static_cast<int>(wParam - kFader));
    return 1;
}

LRESULT COutputDlg::OnBypassAllMessage(WPARAM, LPARAM)
{
    // Takes the same path as a click on the key or the check box, so the message has the same
    // effect.
    OnBypassAllButton();
    return 0;
}

LRESULT COutputDlg::OnEqModeMessage(WPARAM, LPARAM)
{
    OnEqModeButton();
    return 0;
}

}  // namespace lineb
