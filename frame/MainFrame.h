#pragma once
// The main frame: a bare window without caption, border or menu, cut by a
// region to the skin of the main view inside its 2-pixel MDI client edge
// (its size is the editor's, from its profile).
#include "platform/ui/MDIFrameWnd.h"

// Commands of the main frame.
constexpr UINT ID_VIEW_MODE1 = 8000;
constexpr UINT ID_VIEW_MODE2 = 8001;
// Opens the caption view; nothing in the program issues it.
constexpr UINT ID_CAPTION_VIEW = 32774;

class CDocTemplate;
class CWinApp;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame() = default;

    // An editor's start: the main frame (resource 128) with its small icon
    // becomes app's main window, the one document of pTemplate opens in it,
    // the menu goes and the frame is shown. Null when a step fails.
    static CMainFrame* OpenMain(CWinApp& app, CDocTemplate* pTemplate);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

    void OnViewMode1();
    void OnViewMode2();
    void OnCaptionView();
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void OnClose() override;
    // Passed on to every window inside.
    void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void NewMainView(int mode);
    // A new document of the template in a new child frame holding a view of
    // the given class (pDoc: the document); null on failure.
    CFrameWnd* OpenViewFrame(const CRuntimeClass* pViewClass, CDocTemplate* pTemplate, CDocument*& pDoc);
};
