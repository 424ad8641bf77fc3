// The main form's start-up and controls, the filters of the UI modes, the
// tab, keys and colours.
#include <sys/stat.h>

#include <utility>

#include "controls/DialogBrush.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/ResponseGraph.h"
#include "link/LinkGlobals.h"
#include "model/UiLanguage.h"
#include "platform/gdi/PaintDC.h"
#include "platform/host/DocumentsFolder.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

constexpr UINT kFormBackCn = 285;
constexpr UINT kFormBackEn = 284;
constexpr COLORREF kFormTabBack = 0xEEE4E3;
constexpr COLORREF kFormVersionBack = RGB(255, 0, 0);
constexpr COLORREF kFormModelText = 0xACACAE;
// The crossover slopes' lists: 12 to 48 dB/Oct and OFF, or 12 and 24 only.
constexpr int kFormFullSlopeSet = 0;
constexpr int kFormShortSlopeSet = 1;
// The output equaliser page's last gain edit.
constexpr int kFormPageLastGainId = 5030;

void FormSetMusicFilterKind(CKTV_Data* model, int filter, int kind)
{
    CMusic_InData* music = model ? model->GetMusicChannel(0) : nullptr;
    if (CFilter* f = music ? music->GetEq().GetAt(filter) : nullptr)
        f->SetKind(kind);
}

void FormSetCrossoverSlopeSet(CKTV_Data* model, int set)
{
    for (int n = 0; model && n < kOutputCount; ++n) {
        if (::CKTV_OutData* out = model->GetOutputChannel(n)) {
            for (CFilter* f : {out->GetHighPass(), out->GetLowPass()})
                if (f)
                    f->SetSlopeSet(set);
        }
    }
}

}  // namespace

void CDSP827View::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGraphId, m_graph);
    DDX_Control(pDX, 1002, m_editName);
    DDX_Control(pDX, kTabId, m_tab);
    m_strips.BindLamps(pDX);
    DDX_Control(pDX, kConnectId, m_btnConnect);
    DDX_Control(pDX, 1414, m_progress);
    DDX_Control(pDX, 1483, m_labelPosName);
    DDX_Control(pDX, 1873, m_labelVersion);
    m_strips.BindPolarityKeys(pDX);
    DDX_Control(pDX, 1970, m_picture);
    m_delays.BindPositions(pDX);
    m_strips.BindLineKeys(pDX);
    m_strips.BindMasterLevel(pDX);
    DDX_Control(pDX, 2228, m_btnResetEq);
    m_delays.BindManagerKey(pDX);
    m_mixing.BindLinkKeys(pDX);
    m_strips.BindMasterOn(pDX);
    DDX_Control(pDX, 2281, m_btnClose);
    DDX_Control(pDX, 2282, m_btnMinimize);
    DDX_Control(pDX, 2284, m_labelModel);
    m_delays.BindUnitButtons(pDX);
    DDX_Control(pDX, 2299, m_btnEqBypass);
    DDX_Control(pDX, 2306, m_btnEqCommand);
    m_delays.BindEdits(pDX);
    m_delays.BindSpins(pDX);
    m_mixing.BindMixToggles(pDX);
    m_crossover.Bind(pDX);
    m_strips.BindOutputKeys(pDX);
    m_mixing.BindGroupCombos(pDX);
    m_strips.BindVolumes(pDX);
    DDX_Control(pDX, 8800, m_btnLanguage);
    DDX_Control(pDX, 8801, m_btnProgram);
    DDX_Control(pDX, 8802, m_btnSystem);
    DDX_Control(pDX, 8803, m_btnReport);
    DDX_Control(pDX, 8804, m_btnHelp);
    m_strips.BindChannelKeys(pDX);
    m_delays.BindSteps(pDX);
}

void CDSP827View::OnInitialUpdate()
{
    g_pMainView = this;
    CFormView::OnInitialUpdate();
    m_szCurrentDir = GetWorkingFolder();
    EnsureDataFolder();
    InitFilePatterns();
    m_labelVersion.SetWindowText(g_versionText);
    m_labelVersion.SetSpecialChar(LineBBuild().form.specialCharMode, LineBBuild().form.specialCharIndex);
    m_szFirmwarePattern = m_szCurrentDir + "/DataFile/*.bin";
    // The curve display draws the document's model (the first output once
    // the controls are set up).
    if (CDSP827Doc* doc = GetDSP827Doc()) {
        if (CKTV_Data* model = doc->GetModel()) {
            m_graph.SetNotifyWnd(this);
            m_graph.SetDataSource(LineBGraphSource(*model), CFStatic::modeOutput);
            m_pLink->SetChangeSource(model);
        }
    }
    {
        // The output is selected, refreshed and selected again below before
        // anything shows: the output page is filled once, as they leave it.
        COutputDlg::CLoadHold fillPageOnce;
        InitControls();
        ApplyLanguage();
        // The current listening position shown (nothing sent); each output's
        // own delay from the first position.
        SelectListeningPosition(0, FALSE);
        CDSP827Doc* doc = GetDSP827Doc();
        if (doc && LineBBuild().form.outputsTakeFirstPositionRow) {
            for (int n = 0; n < kOutputCount; ++n)
                doc->GetModel()->GetOutputChannel(n)->SetDelay(CPositions().Word(0, n));
        }
        RefreshAllControls();
        ApplyUiMode();
    }
    LoadRegistrySettings();
    // The worker's notices and the engine's come here.
    g_pMainViewWnd = m_hWnd;
    m_command.SetNotifyWnd(m_hWnd);
    m_pLink->m_worker.RegisterHidNotification();
    SetConnectButtonState(FALSE);
    CRect client;
    GetClientRect(&client);
    m_windowDrag.Attach(this, client);
    m_initialised = TRUE;
}

void CDSP827View::InitControls()
{
    m_pLink->SetTransferBar(&m_progress);

    m_btnMinimize.SetBitmaps(444, 445, 445, 0, 0, 0);
    m_btnClose.SetBitmaps(446, 447, 447, 0, 0, 0);

    m_strips.InitLevels();

    m_delays.InitControls();

    m_btnLanguage.SetBitmaps(8700, 8710, 8710, 8720, 8730, 8730);
    m_btnConnect.SetBitmaps(8751, 8740, 8740, 0, 0, 0);
    m_strips.InitSwitches();

    m_crossover.InitControls();

    // The version stays the label's window text only; what it draws is
    // empty until the processor reports its UI mode.
    m_labelVersion.SetBackColor(kFormVersionBack);
    m_labelVersion.SetFontStyle("", 18, RGB(255, 255, 255), 1);
    m_strips.InitLamps();

    m_tab.SetBackColor(kFormTabBack);
    m_tab.SetDrawMode(2);
    CSkinTabCtrl::SetLookFlags(TRUE, CSkinTabCtrl::kTabBorders | CSkinTabCtrl::kColouredTabs |
                                         CSkinTabCtrl::kHighlightSelected | CSkinTabCtrl::kGradient |
                                         CSkinTabCtrl::kBordersOnAll);
    m_tab.Invalidate();
    CreateOutputPage();

    m_fontName.DeleteObject();
    m_fontName.CreateFont(16, 0, 0, 0, 900, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    m_fontPosName.DeleteObject();
    m_fontPosName.CreateFont(20, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    m_editName.SetFont(&m_fontName);
    m_labelModel.SetTextColor(kFormModelText);
    m_labelModel.SetFont(&m_fontName);
    m_labelModel.SetText(g_modelName);
    // It stays on for the file and program names shown later.
    m_labelModel.SetSpecialChar(LineBBuild().form.specialCharMode, LineBBuild().form.specialCharIndex);
    m_labelPosName.SetFont(&m_fontPosName);

    m_nCurrentOutput = 0;
    SelectOutputForMode(0);

    // The transfer window is made once, hidden, and lives as long as the form.
    if (!m_pTransferDlg) {
        m_pTransferDlg = std::make_unique<CDisplayDlg>(this, m_pLink->BulkTransferWord());
        if (m_pTransferDlg->Create())
            m_pTransferDlg->HideProgress();
        g_pTransferDlg = m_pTransferDlg.get();
    }

    m_mixing.InitControls();
}

void CDSP827View::SetupFiltersForMode1()
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    FormSetMusicFilterKind(model, 6, CFilter::kindPeaking);
    FormSetMusicFilterKind(model, 8, CFilter::kindHighShelf);
    FormSetCrossoverSlopeSet(model, kFormFullSlopeSet);
}

void CDSP827View::SetupFiltersForMode2()
{
    CKTV_Data* model = GetDSP827Doc() ? GetDSP827Doc()->GetModel() : nullptr;
    FormSetMusicFilterKind(model, 6, CFilter::kindHighShelf);
    FormSetCrossoverSlopeSet(model, kFormShortSlopeSet);
}

void CDSP827View::EnsureDataFolder()
{
    const CString folder = m_szCurrentDir + "/DataFile";
    struct stat st {};
    if (::stat(folder.GetString(), &st) != 0)
        ::mkdir(folder.GetString(), 0777);
}

void CDSP827View::InitFilePatterns()
{
    const CString folder = m_szCurrentDir + "/DataFile/*";
    const SLineBFileNames& files = LineBBuild().files;
    m_szProgramSavePattern = folder + files.oneProgramExt;
    m_szProgramOpenPattern = folder + files.oneProgramExt;
    m_szAllSavePattern = folder + files.allProgramsExt;
    m_szAllOpenPattern = folder + files.allProgramsExt;
    m_szModeOpenPattern = folder + files.modeExt;
    m_szModeSavePattern = folder + files.modeExt;
}

BOOL CDSP827View::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SetFocus();
        return FALSE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        CWnd* focus = CWnd::GetFocus();
        const int id = focus ? focus->GetDlgCtrlID() : 0;
        if (focus == &m_tab) {
            // On to the output equaliser page, once it is there.
            if (CWnd* page = m_tab.GetWindow(GW_CHILD))
                page->SetFocus();
            return FALSE;
        }
        if (m_delays.IsLastDelayEdit(focus)) {
            m_tab.SetFocus();
            return FALSE;
        }
        // The equaliser page's last gain edit: back to the first volume.
        if (focus && id == kFormPageLastGainId && focus->GetParent() != this) {
            m_strips.FocusFirstVolume();
            return FALSE;
        }
    }
    if (pMsg->message == WM_LBUTTONDOWN)
        SetFocus();
    return CFormView::PreTranslateMessage(pMsg);
}

void CDSP827View::OnTabSelChange(NMHDR*, LRESULT* pResult)
{
    // Entry 3 is no output: the tab goes back to the one shown.
    const int selection = m_tab.GetCurSel();
    if (selection == 3)
        m_tab.SetCurSel(m_nCurrentOutput);
    else
        SelectOutputForMode(selection);
    *pResult = 0;
}

HBRUSH CDSP827View::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return brush;
}

void CDSP827View::OnPaint()
{
    CPaintDC dc(this);
    // Each picture is read when its language is first shown.
    const bool chinese = IsChineseUi();
    CBitmap& back = chinese ? m_bmpBackCn : m_bmpBackEn;
    if (!back.GetSafeHandle())
        back.LoadBitmap(chinese ? kFormBackCn : kFormBackEn);
    DrawBitmapAt(&dc, back, 0, 0);
}

BOOL CDSP827View::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the background picture covers the form
}

LRESULT CDSP827View::OnTransferEnd(WPARAM, LPARAM)
{
    m_pLink->EndBulkTransfer();
    return 0;
}

}  // namespace lineb
