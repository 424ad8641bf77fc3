#pragma once
// The application object of "DSP827": brings line B's editor up (language
// from the system locale, the parameter image's defaults, fonts and brush,
// the main frame and one document with the main form in a bare child
// frame) and down. Boxes are the class library's own.
#include "frame/EditorApp.h"

namespace lineb {

class CDSP827App : public CEditorApp {
public:
    CDSP827App();

    BOOL InitInstance() override;
    int ExitInstance() override;

    BOOL m_bComStarted = FALSE;

protected:
    void OnAppAbout();
    // FALSE for a registration run, which ends the program at once with
    // nothing registered.
    BOOL StartComServer();
    DECLARE_MESSAGE_MAP()
};

}  // namespace lineb
