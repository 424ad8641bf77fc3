#pragma once
// Line B's main form: a form view on template 101 over line B's document.
// It holds the curve display (empty until an output is chosen) and the
// transfer window (hidden until a transfer runs); the link and the channel
// strips join it later.
#include <atomic>
#include <memory>

#include "controls/FStatic.h"
#include "lineb/DSP827Doc.h"
#include "lineb/ui/DisplayDlg.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Document.h"
#include "platform/ui/FormView.h"

namespace lineb {

using CDSP827Document = CDocumentOf<lineb::CDSP827Doc>;

class CDSP827View : public CFormView {
    DECLARE_DYNCREATE(CDSP827View)

public:
    static constexpr UINT IDD = 101;
    static constexpr UINT kGraphId = 1000;
    CDSP827View();
    ~CDSP827View() override;

    void OnInitialUpdate() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape only take the focus to the form (nothing closes or
    // activates); a press anywhere takes it there first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The form's face takes the dialogs' brush; controls keep their own.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // The background picture of the interface's language, at its own size.
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    CDSP827Doc* GetDSP827Doc() const;
    // Stops the communication worker, if one runs (wait: until it has ended).
    void StopCommThread(BOOL wait);
    // TRUE once the initial update has run.
    BOOL IsInitialised() const { return m_initialised; }
    // Makes the folder "DataFile" in the working folder unless something of
    // that name is there already.
    void EnsureDataFolder();
    // The file dialogs' starting names: the working folder's DataFile with
    // the pattern of each kind of file.
    void InitFilePatterns();

    CFStatic m_graph;
    std::unique_ptr<CDisplayDlg> m_pTransferDlg;
    CBitmap m_bmpBackCn;  // 285
    CBitmap m_bmpBackEn;  // 284
    // The working folder at start-up, and the dialogs' patterns (kept whole,
    // however long the folder's name).
    CString m_szCurrentDir;
    CString m_szProgramSavePattern;  // one program
    CString m_szProgramOpenPattern;
    CString m_szAllSavePattern;  // all programs
    CString m_szAllOpenPattern;
    CString m_szModeOpenPattern;  // mode files
    CString m_szModeSavePattern;
    CString m_szFirmwarePattern;

protected:
    // 1174: the link reports the end of a bulk transfer.
    LRESULT OnTransferEnd(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_initialised = FALSE;
};

// The main form while it exists; the frames and dialogs reach it here.
extern std::atomic<CDSP827View*> g_pMainView;

// What the main frame does first when asked to close: the main form's worker
// stops. Nothing without a form.
void StopMainViewWorker();

}  // namespace lineb
