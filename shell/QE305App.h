#pragma once
// The application object of "DSP QE305": brings the editor up (fonts,
// brush, role menu, language from the system locale, parameter defaults,
// the main frame and an empty document with the main view) and down.
#include "platform/ui/MultiDocTemplate.h"
#include "platform/ui/WinApp.h"

class CQE305App : public CWinApp {
public:
    CQE305App();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Every box of the program: the program's own message box.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    // A splash being shown takes the first key or button press.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The class of the main view its documents open with.
    virtual const CRuntimeClass* MainViewClass() const;

    CMultiDocTemplate* m_pDocTemplate = nullptr;
    // The view-mode commands take their documents from here: the same template.
    CMultiDocTemplate* m_pSecondTemplate = nullptr;
    BOOL m_bATLInited = FALSE;

protected:
    void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    BOOL InitATL();
};
