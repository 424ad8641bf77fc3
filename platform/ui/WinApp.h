#pragma once
// The application object: one per program. It keeps the program's name, the
// command line, the main window and the document templates; its Run is the
// user-interface thread's message loop, which ends with WM_QUIT (posted when
// the main window is destroyed). Commands nobody else takes reach its table:
// new document, open (waits for the file dialogs), print setup.
#include <memory>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/WinThread.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UiDefs.h"

class CDocTemplate;
class CDocument;
class CPrintDialog;
class CWnd;

class CWinApp : public CWinThread, public CCmdTarget {
public:
    // Null: the name is string AFX_IDS_APP_TITLE, loaded by InitApplication.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The arguments after the program's name, joined by blanks.
    void SetCommandLine(int argc, char** argv);
    // Name from the string table when none was given; TRUE.
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    // The settings key: "Software\<registry key>\<application name>".
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    CString GetProfileKey() const;
    // The recent-file list's length (the editors keep no list of their own).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    UINT GetMaxRecentFiles() const { return m_nMaxMRU; }

    // Templates belong to the application from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    void CloseAllDocuments(BOOL bEndSession);

    HICON LoadIcon(UINT nIDResource) const;

    // Shows a printer dialog on the printer chosen last in this process and
    // remembers the one chosen now. IDOK or IDCANCEL.
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);

    // Where every message box ends (AfxMessageBox, CWnd::MessageBox): the
    // program shows its own box here. Returns the pressed button's code.
    // This one shows the window layer's standard box (StdMessageBox.h).
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    CString m_pszAppName;
    CString m_pszRegistryKey;
    CString m_pszProfileName;
    CString m_lpCmdLine;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The help context of the box being shown, when its owner keeps none.
    DWORD m_dwPromptContext = 0;

protected:
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();

    DECLARE_MESSAGE_MAP()

private:
    std::vector<CDocTemplate*> m_templates;
    UINT m_nMaxMRU = 0;
    CString m_strPrinter;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
