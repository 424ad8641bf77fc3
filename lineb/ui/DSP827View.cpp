#include "lineb/ui/DSP827View.h"

namespace lineb {

IMPLEMENT_DYNCREATE(CDSP827View, CFormView)

std::atomic<CDSP827View*> g_pMainView{nullptr};

CDSP827View::CDSP827View() : CFormView(IDD) {}

CDSP827View::~CDSP827View()
{
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
}

void CDSP827View::OnInitialUpdate()
{
    g_pMainView = this;
    CFormView::OnInitialUpdate();
    m_initialised = TRUE;
}

void CDSP827View::OnDestroy()
{
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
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
