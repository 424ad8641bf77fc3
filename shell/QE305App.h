#pragma once
// The application object of "DSP QE305": brings the editor up (fonts,
// brush, role menu, language from the system locale, parameter defaults,
// the main frame and an empty document with the main view) and down.
#include "frame/EditorApp.h"

class CQE305App : public CEditorApp {
public:
    CQE305App();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Every box of the program: the program's own message box.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    // A splash being shown takes the first key or button press.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The class of the main view its documents open with.
    const CRuntimeClass* MainViewClass() const override;
    BOOL m_bATLInited = FALSE;

protected:
    void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    BOOL InitATL();
};
