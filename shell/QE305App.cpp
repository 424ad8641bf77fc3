/*
 * Starts and ends the application. InitInstance works in a fixed order: a registration run leaves
 * before anything is built, then come the parameter defaults, the language, the shared objects,
 * the document template and at last the main window. Message boxes and the About command are
 * routed to the program's own dialogs.
 */
#include "shell/QE305App.h"

#include "controls/FStatic.h"
#include "controls/SplashWnd.h"
#include "editor/EditorProfile.h"
#include "frame/AboutDlg.h"
#include "frame/AppMessageBox.h"
#include "frame/ChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/RegistrationRun.h"
#include "frame/ShellObjects.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "shell/QE305View.h"

namespace {
constexpr UINT kDocTemplateId = 129;
}  // namespace

BEGIN_MESSAGE_MAP(CQE305App, CEditorApp)
    ON_COMMAND(ID_APP_ABOUT, &CQE305App::OnAppAbout)
END_MESSAGE_MAP()

CQE305App::CQE305App() : CEditorApp(nullptr) {}

int CQE305App::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    return EditorDoMessageBox(lpszPrompt, nType, nIDPrompt);
}

const CRuntimeClass* CQE305App::MainViewClass() const
{
    return RUNTIME_CLASS(CQE305View);
}

void CQE305App::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

BOOL CQE305App::InitATL()
{
    // Nothing is registered: a registration run just ends.
    m_bATLInited = TRUE;
    // The FALSE makes InitInstance stop before any window or shared object exists.
    if (IsRegistrationRun(m_lpCmdLine)) {
        m_bATLInited = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CQE305App::PreTranslateMessage(MSG* pMsg)
{
    if (CSplashWnd::PreTranslateAppMessage(pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CQE305App::InitInstance()
{
    InitApplication();
    if (!InitATL())
        return FALSE;
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    LARGE_INTEGER freq{};
    QueryPerformanceFrequency(&freq);
    // The counter's frequency does not change while the system runs, so one reading serves the
    // whole session.
    g_perfFrequency = freq.QuadPart;
    ResetParameterImage();

    g_systemLcid = GetSystemDefaultLCID();
    // The language must be set before the sign is drawn and the pages are built, as both depend on
    // it.
    SetChineseUi(EditorStartsChinese(g_systemLcid));
    // The graphs' sign in this language is drawn while the pages are built.
    CFStatic::DrawBypassSignAhead(EditorProfile().graphLook);
    CreateShellObjects();

    // The view class comes from a virtual method, so a derived application can open its documents
    // with another view.
    m_pDocTemplate = new CMultiDocTemplate(kDocTemplateId, CQE305Document::Class(), RUNTIME_CLASS(CChildFrame),
                                           MainViewClass());
    AddDocTemplate(m_pDocTemplate);
    // The view-mode commands open the same template.
    m_pSecondTemplate = m_pDocTemplate;

    if (!CMainFrame::OpenMain(*this, m_pDocTemplate))
        return FALSE;
    return TRUE;
}

int CQE305App::ExitInstance()
{
    m_bATLInited = FALSE;
    // Shared objects are deleted before the base class ends the application.
    DeleteShellObjects();
    return CWinApp::ExitInstance();
}
