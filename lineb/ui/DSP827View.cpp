#include "lineb/ui/DSP827View.h"

#include "lineb/LinkMessages.h"
#include "lineb/ui/ResponseGraph.h"

namespace lineb {

IMPLEMENT_DYNCREATE(CDSP827View, CFormView)

BEGIN_MESSAGE_MAP(CDSP827View, CFormView)
    ON_MESSAGE(WM_TRANSFER_END, &CDSP827View::OnTransferEnd)
END_MESSAGE_MAP()

std::atomic<CDSP827View*> g_pMainView{nullptr};
CDisplayDlg* g_pTransferDlg = nullptr;

CDSP827View::CDSP827View() : CFormView(IDD), m_graph(LineBGraphLook()) {}

CDSP827View::~CDSP827View()
{
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
}

void CDSP827View::OnDestroy()
{
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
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

void CDSP827View::StopCommThread(BOOL)
{
    // The form has no link yet, so no worker ever runs.
}

void StopMainViewWorker()
{
    if (CDSP827View* view = g_pMainView.load())
        view->StopCommThread(FALSE);
}

}  // namespace lineb
