#include "lineb/ui/DSP827View.h"

#include "lineb/LinkMessages.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ResponseGraph.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"

namespace lineb {

IMPLEMENT_DYNCREATE(CDSP827View, CFormView)

BEGIN_MESSAGE_MAP(CDSP827View, CFormView)
    ON_MESSAGE(WM_TRANSFER_END, &CDSP827View::OnTransferEnd)
    ON_MESSAGE(::WM_LINK_LOST, &CDSP827View::OnLinkLost)
    ON_BN_CLICKED(kConnectId, &CDSP827View::OnConnectClicked)
    ON_NOTIFY(TCN_SELCHANGE, kTabId, &CDSP827View::OnTabSelChange)
    ON_COMMAND(kHelpCommand, &CDSP827View::OnHelpCommand)
    ON_MESSAGE(WM_FIRMWARE_DONE, &CDSP827View::OnFirmwareDone)
    ON_MESSAGE(WM_FIRMWARE_REQUIRED, &CDSP827View::OnFirmwareRequired)
    ON_MESSAGE(WM_LIVE_PROGRAM_READ, &CDSP827View::OnLiveProgramRead)
    ON_MESSAGE(WM_PROGRAMS_READ_DONE, &CDSP827View::OnProgramsReadDone)
    ON_MESSAGE(WM_POSITIONS_READ, &CDSP827View::OnPositionsRead)
    ON_MESSAGE(WM_STATUS_LEVELS, &CDSP827View::OnStatusLevels)
    ON_MESSAGE(WM_EFFECT_BLOCK_READ, &CDSP827View::OnEffectBlockRead)
END_MESSAGE_MAP()

std::atomic<CDSP827View*> g_pMainView{nullptr};
CDisplayDlg* g_pTransferDlg = nullptr;

CDSP827View::CDSP827View()
    : CFormView(IDD),
      m_graph(LineBGraphLook()),
      m_pLink(std::make_unique<CEditorLink>(this, CNet_Socket::SServices(), LineBLinkProfile(), &m_command))
{
    // USB is line B's only transport: no network device is watched for.
    m_pLink->m_worker.SetNetSocket(nullptr);
    m_command.SetEngineUi(this);
}

CDSP827View::~CDSP827View()
{
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
}

void CDSP827View::OnDestroy()
{
    StopCommThread(FALSE);
    m_command.SetNotifyWnd(nullptr);
    HWND wnd = m_hWnd;
    g_pMainViewWnd.compare_exchange_strong(wnd, nullptr);
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
    IProgressBar* bar = &m_progress;
    g_pTransferProgress.compare_exchange_strong(bar, nullptr);
    if (g_pTransferDlg == m_pTransferDlg.get())
        g_pTransferDlg = nullptr;
    if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
        m_pTransferDlg->DestroyWindow();
    CFormView::OnDestroy();
}

CDSP827Doc* CDSP827View::GetDSP827Doc() const
{
    auto* doc = dynamic_cast<CDSP827Document*>(GetDocument());
    return doc ? &doc->Data() : nullptr;
}

void StopMainViewWorker()
{
    if (CDSP827View* view = g_pMainView.load())
        view->StopCommThread(FALSE);
}

}  // namespace lineb
