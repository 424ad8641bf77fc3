#pragma once
// Line B's main form: a form view on template 101 over line B's document.
// It holds no controls yet; the link and the channel strips join it later.
#include <atomic>

#include "lineb/DSP827Doc.h"
#include "platform/ui/Document.h"
#include "platform/ui/FormView.h"

namespace lineb {

using CDSP827Document = CDocumentOf<lineb::CDSP827Doc>;

class CDSP827View : public CFormView {
    DECLARE_DYNCREATE(CDSP827View)

public:
    static constexpr UINT IDD = 101;
    CDSP827View();
    ~CDSP827View() override;

    void OnInitialUpdate() override;
    void OnDestroy() override;

    CDSP827Doc* GetDSP827Doc() const;
    // Stops the communication worker, if one runs (wait: until it has ended).
    void StopCommThread(BOOL wait);
    // TRUE once the initial update has run.
    BOOL IsInitialised() const { return m_initialised; }

private:
    BOOL m_initialised = FALSE;
};

// The main form while it exists; the frames and dialogs reach it here.
extern std::atomic<CDSP827View*> g_pMainView;

// What the main frame does first when asked to close: the main form's worker
// stops. Nothing without a form.
void StopMainViewWorker();

}  // namespace lineb
