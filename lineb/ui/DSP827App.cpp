/*
 * Starts and ends line B's editor. InitInstance first passes the registration check, then sets up
 * the state the windows share: registry profile, language, parameter image, fonts, dialog brush,
 * and starting page and output. Only after that does it create the document template and open the
 * main frame. A registration run or a frame that fails to open returns FALSE, which ends the
 * program, and ExitInstance deletes the fonts and the brush again.
 */
#include "lineb/ui/DSP827App.h"

#include <cstdlib>
#include <cstring>

#include "controls/DialogBrush.h"
#include "controls/FStatic.h"
#include "controls/SplashWnd.h"
#include "editor/EditorProfile.h"
#include "frame/AboutDlg.h"
#include "frame/ChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/RegistrationRun.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/ui/MDIChildWnd.h"

namespace lineb {

namespace {
constexpr UINT kLineBDocTemplateId = 129;
}  // namespace

BEGIN_MESSAGE_MAP(CDSP827App, CEditorApp)
    ON_COMMAND(ID_APP_ABOUT, &CDSP827App::OnAppAbout)
END_MESSAGE_MAP()

CDSP827App::CDSP827App() : CEditorApp(nullptr) {}

void CDSP827App::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

BOOL CDSP827App::StartComServer()
{
    // Nothing is started here beyond keeping the flag; a registration run clears it again, and the
    // FALSE stops InitInstance before any frame opens.
    m_bComStarted = TRUE;
    if (IsRegistrationRun(m_lpCmdLine)) {
        m_bComStarted = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CDSP827App::InitInstance()
{
    CSplashWnd::EnableSplashScreen(TRUE);
    InitApplication();
    // No sockets, no server and no drawing library to start: the layer
    // draws at 96 dpi throughout.
    if (!StartComServer())
        return FALSE;
    SetRegistryKey("Local AppWizard-Generated Applications");
    // Reads up to four recent files from the profile, so the registry key has to be set before.
    LoadStdProfileSettings(4);

    g_systemLcid = GetSystemDefaultLCID();
    // Must come before the sign below is drawn, which depends on the language.
    SetChineseUi(EditorStartsChinese(g_systemLcid));
    // The graphs' sign in this language is drawn while the pages are built.
    CFStatic::DrawBypassSignAhead(EditorProfile().graphLook);
    LARGE_INTEGER freq{};
    QueryPerformanceFrequency(&freq);
    g_perfFrequency = freq.QuadPart;
    ResetParameterImage();
    CreateLineBFonts();
    // Any earlier brush is released first, because a new one should be created only in an empty
    // object.
    g_dialogBrush.DeleteObject();
    // The colour's bytes run blue, green, red: red E3, green E4, blue EE.
    g_dialogBrush.CreateSolidBrush(0x00EEE4E3);
    g_currentPage = 3;
    g_selectedOutput = 0;

    m_pDocTemplate = new CMultiDocTemplate(kLineBDocTemplateId, CDSP827Document::Class(), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CDSP827View));
    AddDocTemplate(m_pDocTemplate);

    CMainFrame* frame = CMainFrame::OpenMain(*this, m_pDocTemplate);
    if (!frame)
        return FALSE;
    if (CMDIChildWnd* child = frame->MDIGetActive())
        child->ShowWindow(SW_SHOWMAXIMIZED);
    // For trying the editor off-screen: DSP_PRESS_CONNECT=1 presses the
    // connect key once, as soon as the form is up.
    const char* press = std::getenv("DSP_PRESS_CONNECT");
    // Loaded once, so the tests and the post use the same view. The press is posted, not sent, and
    // so is handled only when messages are next dispatched.
    CDSP827View* view = g_pMainView.load();
    if (press && std::strcmp(press, "1") == 0 && view && view->ConnectKey().GetSafeHwnd())
        view->PostMessage(WM_COMMAND, MAKEWPARAM(CDSP827View::kConnectId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(view->ConnectKey().GetSafeHwnd()));
    return TRUE;
}

int CDSP827App::ExitInstance()
{
    m_bComStarted = FALSE;
    DeleteLineBFonts();
    g_dialogBrush.DeleteObject();
    return CWinApp::ExitInstance();
}

}  // namespace lineb
