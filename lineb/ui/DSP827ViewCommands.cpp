// The main form's part of a new link's identity check, the processor's
// view mode, the language and UI mode switches, the command buttons and the
// system items the dialogs send.
#include "lineb/FrameBuilders.h"
#include "lineb/ProgramImage.h"
#include "lineb/ViewModeFilters.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/DataViewDlg.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ProgramDlg.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/WinApp.h"

namespace lineb {

namespace {

constexpr UINT kCmdWorkAreaChanged = 47;  // SPI_SETWORKAREA

// The pictures of a two-state key: on set, then off set (normal, hover,
// pressed), by language.
struct SCmdKeyLook {
    UINT en[6];
    UINT cn[6];
};

constexpr SCmdKeyLook kCmdEqModeLook = {{3312, 3313, 3313, 3310, 3311, 3311}, {3318, 3319, 3319, 3316, 3317, 3317}};
// The reset key has no separate on state to show, so both halves hold the same pictures.
constexpr SCmdKeyLook kCmdEqResetLook = {{3300, 3301, 3301, 3300, 3301, 3301}, {3302, 3303, 3303, 3302, 3303, 3303}};
constexpr SCmdKeyLook kCmdBypassLook = {{8822, 8823, 8823, 8820, 8821, 8821}, {8812, 8813, 8813, 8810, 8811, 8811}};

void CmdSetLook(CXPButton& key, const SCmdKeyLook& look, bool chinese)
{
    const UINT* ids = chinese ? look.cn : look.en;
    key.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
    key.Invalidate();
}

// The build's processor identity, its own software word in the mismatch
// message.
SDeviceIdentity CmdIdentity()
{
    const SLineBBuild& build = LineBBuild();
    // The profile's identity is copied, so replacing both software words here leaves the shared
    // profile unchanged.
    SDeviceIdentity identity = build.editor->identity;
    identity.olderEditorCn = identity.olderEditorEn = build.mismatchSoftwareWord;
    return identity;
}

}  // namespace

// ---- the identity of a new link ----

LRESULT CDSP827View::OnDeviceVersion(WPARAM, LPARAM)
{
    m_pLink->OnDeviceVersion(CmdIdentity());
    return 0;
}

// Queues the information requests ahead of reading program 0. Both calls rely on the caller
// already being inside the link's RunQueued, so none is opened here.
void CDSP827View::OnIdentityAccepted()
{
    QueueDeviceInfoRequests(TRUE);
    ReadPresetFromDevice(0);
}

void CDSP827View::ShowVersionMismatch(BYTE digit)
{
    ::AfxMessageBox(VersionMismatchText(CmdIdentity(), digit, IsChineseUi()).GetString(), MB_OK);
}

// Stores whatever mode arrives, but sets the window title and version label only for 1 and 2; with
// mode 0, for example, both keep their text and the label's area is still invalidated.
LRESULT CDSP827View::OnDeviceViewMode(WPARAM wParam, LPARAM)
{
    const int mode = static_cast<int>(wParam);
    if (g_viewMode != mode)
        g_viewMode = mode;
    CWnd* main = AfxGetMainWnd();
    if (mode == 1 || mode == 2) {
        if (main)
            main->SetWindowText(g_versionText);
        m_labelVersion.SetWindowText(g_versionText);
    }
    if (m_labelVersion.GetSafeHwnd()) {
        CRect rect;
        m_labelVersion.GetWindowRect(&rect);
        ScreenToClient(&rect);
        InvalidateRect(&rect);
    }
    if (main)
        main->UpdateWindow();
    return 0;
}

LRESULT CDSP827View::OnIgnoredNotice(WPARAM, LPARAM)
{
    return 0;
}

// ---- language ----

void CDSP827View::ApplyLanguage()
{
    const bool chinese = IsChineseUi();
    g_appliedChineseUi = chinese ? 1 : 0;

    CmdSetLook(m_btnEqCommand, kCmdEqModeLook, chinese);
    CmdSetLook(m_btnResetEq, kCmdEqResetLook, chinese);
    CmdSetLook(m_btnEqBypass, kCmdBypassLook, chinese);
    m_strips.ApplyKeyLanguage(chinese);
    CXPButton* commands[] = {&m_btnProgram, &m_btnSystem, &m_btnReport, &m_btnHelp};
    // The order of commands fixes the picture ids: for c = 2 the system key gets 8702 and 8712 in
    // Chinese, 8722 and 8732 in English. The hover picture also serves as pressed, and on and off
    // look alike.
    for (UINT c = 1; c <= 4; ++c) {
        const UINT normal = (chinese ? 8700 : 8720) + c;
        const UINT hover = (chinese ? 8710 : 8730) + c;
        commands[c - 1]->SetBitmaps(normal, hover, hover, normal, hover, hover);
        commands[c - 1]->Invalidate();
    }
    SetConnectButtonState(g_deviceConnected.load() == 1);
    m_mixing.ApplyLanguage(chinese);

    m_crossover.ApplyLanguage(chinese);
    m_delays.ApplyLanguage(chinese);

    m_btnHelp.SetWindowText(chinese ? "关于" : "About");
    m_btnReport.SetWindowText(chinese ? "报告" : "Report");
    m_btnSystem.SetWindowText(chinese ? "系统" : "System");
    m_btnProgram.SetWindowText(chinese ? "程序" : "Program");
    m_labelPosName.SetWindowText(chinese ? "  组名" : "Name");

    // The level fields show their values in the new language.
    m_strips.ShowLevelsInLanguage();
    m_delays.ShowPositionName(CPositions().Current());
    if (COutputDlg* page = GetOutputPage())
        page->ApplyLanguage();
    Invalidate();
}

void CDSP827View::OnLanguageButton()
{
    // The language is flipped before ApplyLanguage runs, because that method reads IsChineseUi to
    // choose its pictures and texts.
    SetChineseUi(!IsChineseUi());
    g_appliedChineseUi = g_chineseUi.load();
    ApplyLanguage();
    Invalidate();
}

// ---- UI mode ----

void CDSP827View::ApplyUiMode()
{
    // Modes other than 1 and 2 leave the title, file patterns and filters alone, yet the curve is
    // still redrawn. Mode 1 does more than mode 2: it also sets the file patterns up and reloads
    // the equaliser page if that is visible.
    CWnd* main = AfxGetMainWnd();
    if (g_viewMode == 1 || g_viewMode == 2) {
        if (main)
            main->SetWindowText(g_versionText);
        if (g_viewMode == 1)
            m_folder.InitFilePatterns();
        SetViewModeFilters(GetFormModel(), g_viewMode);
    }
    SelectOutputForMode(GetCurrentOutput());
    if (g_viewMode == 1) {
        COutputDlg* page = GetOutputPage();
        if (page && page->IsWindowVisible())
            page->LoadSelectedOutput();
    }
    m_graph.Redraw(-1);
}

void CDSP827View::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CFormView::OnSettingChange(uFlags, lpszSection);
    // Only the work-area change (47) and a notice with flag 0 re-apply the mode; other settings
    // end here, after the base class has seen them.
    if (uFlags != kCmdWorkAreaChanged && uFlags != 0)
        return;
    ApplyUiMode();
    if (CWnd* main = AfxGetMainWnd())
        main->UpdateWindow();
}

// ---- command buttons ----

void CDSP827View::OnProgramButton()
{
    {
        // The inner block destroys the dialog before g_programDialog is cleared below.
        CProgramDlg dlg(this);
        // The list reaches the transfers and files through the form's
        // owner interface.
        dlg.m_pView = static_cast<IProgramListOwner*>(this);
        // Taken once before the dialog opens; this method does not refresh it if the link opens or
        // closes meanwhile.
        dlg.m_nLinkOpen = IsLinkOpen();
        dlg.DoModal();
    }
    g_programDialog = nullptr;
}

void CDSP827View::OnSystemButton()
{
    CDSP827Doc* doc = GetDSP827Doc();
    // The form is passed twice, as a window and as the queue for system items; without a document
    // the model is null.
    CCurSYSDlg::Run(this, doc ? doc->GetModel() : nullptr, this);
}

void CDSP827View::OnReportButton()
{
    CDSP827Doc* doc = GetDSP827Doc();
    // The delays panel's own formatter is handed over, so the report can write delays as the panel
    // does.
    CDataViewDlg::Run(this, doc ? doc->GetModel() : nullptr, &CDelaysPanel::FormatDelay);
}

void CDSP827View::QueueSystemItem(int item, int arg)
{
    // Checked before the frame is built, so a closed link leaves no system item waiting for the
    // next connection.
    if (!IsLinkOpen())
        return;
    // An item or index that names no record gives no frame.
    m_pLink->RunQueued([&] { m_pLink->Queue(BuildSystemFrame(item, arg)); });
}

}  // namespace lineb
