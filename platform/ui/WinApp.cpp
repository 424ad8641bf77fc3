/*
 * Holds the one application object and runs the message loop of the user-interface thread. The
 * constructor makes the object reachable through AfxGetApp and sets it as the message filter; the
 * destructor undoes both. InitApplication settles the name that the settings key is built from.
 * Run pumps messages until WM_QUIT and returns ExitInstance's code. New and opened documents go to
 * the first template added.
 */
#include "platform/ui/WinApp.h"

#include "platform/base/Trace.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Icon.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/StdMessageBox.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {
CWinApp* g_app = nullptr;
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName)
        m_pszAppName = lpszAppName;
    // The object constructed last is the one AfxGetApp returns; the destructor clears the pointer
    // only while it still names itself.
    g_app = this;
    m_bAutoDelete = FALSE;
    m_nThreadID = GetCurrentThreadId();
    // The application's pre-translation sees every message of the loops first.
    SetUiMessageFilter(this);
}

CWinApp::~CWinApp()
{
    // AddDocTemplate handed these over, so each template must have been added once and must not be
    // deleted elsewhere.
    for (CDocTemplate* t : m_templates)
        delete t;
    if (g_app == this) {
        g_app = nullptr;
        SetUiMessageFilter(nullptr);
    }
}

void CWinApp::SetCommandLine(int argc, char** argv)
{
    m_lpCmdLine.Empty();
    // Starts at 1 to skip the program's name. Nothing is quoted: the arguments "a b" and "c" give
    // "a b c".
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_lpCmdLine += ' ';
        m_lpCmdLine += argv[i];
    }
}

BOOL CWinApp::InitApplication()
{
    if (m_pszAppName.IsEmpty())
        m_pszAppName.LoadString(AFX_IDS_APP_TITLE);
    m_pszProfileName = m_pszAppName;
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    // WM_QUIT ends the loop and stays in m_msgCur, where ExitInstance reads the exit code from its
    // wParam.
    while (::GetMessage(&m_msgCur, nullptr, 0, 0)) {
        if (!UiPreTranslateMessage(&m_msgCur)) {
            ::TranslateMessage(&m_msgCur);
            ::DispatchMessage(&m_msgCur);
        }
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
    return AfxShowStandardMessageBox(lpszPrompt, nType);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_pszRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszProfileName = m_pszAppName;
}

CString CWinApp::GetProfileKey() const
{
    if (m_pszRegistryKey.IsEmpty())
        return CString();
    return "Software\\" + m_pszRegistryKey + "\\" + m_pszProfileName;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    // Only the first template is asked, whatever the file's name.
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(m_hInstance, nIDResource);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // Opening a file by name needs the file dialogs, which the host brings
    // later; until then the command does nothing.
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    if (!pPD)
        return IDCANCEL;
    pPD->m_strPrinter = m_strPrinter;
    const INT_PTR result = pPD->DoModal();
    // A cancelled dialog leaves the remembered printer as it was.
    if (result == IDOK)
        m_strPrinter = pPD->m_strPrinter;
    return result;
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE);
    DoPrintDialog(&dialog);
}
