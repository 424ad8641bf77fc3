#pragma once
// A frame: a window holding a view (or, for the main frame of a
// multi-document program, the client window of its child frames). It takes
// its icon, menu and title from one resource id, routes commands to the
// active view (and its document) before its own table and the application's,
// and keeps its pane filling its client area.
#include <memory>

#include "platform/ui/Menu.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/Wnd.h"

class CDocument;
class CView;

class CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;

    static const CRect rectDefault;

    // Creates the window from resource nIDResource: title from its string
    // (first line; else the application's name), its icon, its menu.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    using CWnd::Create;  // the general form stays callable
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Sends WM_INITIALUPDATE to the views and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    // The pane (view or client window) fills the client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
    const CString& GetTitle() const { return m_strTitle; }
    // Window text from the title and, with FWS_ADDTOTITLE, the document's.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    UINT m_nIDHelp = 0;

protected:
    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    UINT m_nIDResource = 0;
    std::unique_ptr<CMenu> m_menuDefault;  // the frame's menu resource
};
