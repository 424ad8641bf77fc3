// The main form's start-up, keys and colours.
#include <sys/stat.h>

#include "controls/DialogBrush.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/ResponseGraph.h"
#include "model/UiLanguage.h"
#include "platform/gdi/PaintDC.h"
#include "platform/host/DocumentsFolder.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {
constexpr UINT kFormBackCn = 285;
constexpr UINT kFormBackEn = 284;
}  // namespace

void CDSP827View::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kGraphId, m_graph);
    DDX_Control(pDX, kConnectId, m_btnConnect);
    DDX_Control(pDX, 1002, m_editName);
    for (int n = 0; n < kOutputCount; ++n)
        DDX_Control(pDX, 1404 + n, m_lamps[n]);
    DDX_Control(pDX, 1414, m_progress);
    DDX_Control(pDX, 2284, m_labelModel);
}

void CDSP827View::OnInitialUpdate()
{
    g_pMainView = this;
    CFormView::OnInitialUpdate();
    m_szCurrentDir = GetWorkingFolder();
    EnsureDataFolder();
    InitFilePatterns();
    m_szFirmwarePattern = m_szCurrentDir + "/DataFile/*.bin";
    // The curve display draws the document's model; it shows the empty plot
    // until an output is chosen.
    if (CDSP827Doc* doc = GetDSP827Doc()) {
        if (CKTV_Data* model = doc->GetModel()) {
            m_graph.SetNotifyWnd(this);
            m_graph.SetDataSource(LineBGraphSource(*model), CFStatic::modeOutput);
            m_pLink->SetChangeSource(model);
        }
    }
    g_pTransferProgress = &m_progress;
    for (CSLamp& lamp : m_lamps)
        lamp.CalcLayout();
    // The worker's notices and the engine's come here.
    g_pMainViewWnd = m_hWnd;
    m_command.SetNotifyWnd(m_hWnd);
    m_pLink->m_worker.RegisterHidNotification();
    SetConnectButtonState(FALSE);
    // The transfer window is made once, hidden, and lives as long as the form.
    m_pTransferDlg = std::make_unique<CDisplayDlg>(this);
    if (m_pTransferDlg->Create())
        m_pTransferDlg->HideProgress();
    g_pTransferDlg = m_pTransferDlg.get();
    m_initialised = TRUE;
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
    const CString folder = m_szCurrentDir + "/DataFile/";
    m_szProgramSavePattern = folder + "*.pfbs";
    m_szProgramOpenPattern = folder + "*.pfbs";
    m_szAllSavePattern = folder + "*.pfba";
    m_szAllOpenPattern = folder + "*.pfba";
    m_szModeOpenPattern = folder + "*.pfbc";
    m_szModeSavePattern = folder + "*.pfbc";
}

BOOL CDSP827View::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        SetFocus();
        return FALSE;
    }
    if (pMsg->message == WM_LBUTTONDOWN)
        SetFocus();
    return CFormView::PreTranslateMessage(pMsg);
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
    g_bulkTransferActive = 0;
    return 0;
}

}  // namespace lineb
