/*
 * Makes a frame window from resources, fills it with one pane and keeps commands, focus and title
 * tied to the active view. LoadFrame leads through Create to CreateEx; OnCreate then makes the
 * view named in the create context and makes it active, so the view exists before the menu is
 * attached. InitialUpdateFrame later updates the views, shows the frame and gives the view the
 * focus. Teardown ends in PostNcDestroy, where the object deletes itself.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/Document.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    m_nIDHelp = nIDResource;
    CString title;
    if (title.LoadString(nIDResource)) {
        // The resource string may hold several parts split by line feeds; "Editor\nMap" gives
        // "Editor".
        const int nl = title.Find('\n');
        if (nl >= 0)
            title = title.Left(nl);
    } else if (CWinApp* app = AfxGetApp()) {
        title = app->m_pszAppName;
    }
    m_strTitle = title;
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;
    if (HICON icon = LoadIconSized(nIDResource, 32, 32))
        SetIcon(icon, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    // Only a numeric resource id is loaded; a menu given by name is passed over, and a failed load
    // doesn't stop the frame.
    if (lpszMenuName && IS_INTRESOURCE(lpszMenuName)) {
        auto menu = std::make_unique<CMenu>();
        if (menu->LoadMenu(lpszMenuName))
            m_menuDefault = std::move(menu);
    }
    CRect r(rect);
    // Only left is tested for the default, and the whole rectangle is then replaced, even a size
    // given with it.
    if (r.left == CW_USEDEFAULT)
        r = CRect(0, 0, 640, 480);
    if (!CreateEx(dwExStyle, lpszClassName, m_strTitle, dwStyle, r, pParentWnd, 0, pContext))
        return FALSE;
    if (m_menuDefault)
        SetMenu(m_menuDefault.get());
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL)
{
    m_pViewActive = pViewNew;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* view = m_pViewActive;
    if (!view) {
        // A pane that isn't a view, such as the client window of child frames, leaves view null.
        if (auto* v = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST))) {
            SetActiveView(v, FALSE);
            view = v;
        }
    }
    // Without bMakeVisible neither the initial update nor the focus change happens here; only the
    // title is refreshed.
    if (bMakeVisible) {
        // Every view of this frame gets its initial update.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
        ActivateFrame();
        if (view)
            view->SetFocus();
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
    RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd || IsIconic())
        return;
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
        CRect client;
        GetClientRect(&client);
        CRect now;
        // GetWindowRect gives screen coordinates, so they are converted before the comparison; an
        // equal rectangle needs no move and causes no size messages.
        pane->GetWindowRect(&now);
        ScreenToClient(&now);
        if (now != client)
            pane->MoveWindow(&client);
    }
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr;
    // No view class isn't a failure: the frame is made without a pane.
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CCmdTarget* made = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        // CreateObject gave null or an object that isn't a window; deleting null does nothing.
        delete made;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, nID, pContext)) {
        if (!view->GetSafeHwnd())
            delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd)
        return;
    CString text = m_strTitle;
    CDocument* doc = GetActiveDocument();
    // With the title Editor and the document Map, the text is Editor - Map, or Map - Editor under
    // FWS_PREFIXTITLE; an empty side drops the dash.
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty()) {
        if (GetStyle() & FWS_PREFIXTITLE)
            text = doc->GetTitle() + (text.IsEmpty() ? CString() : " - " + text);
        else
            text = text.IsEmpty() ? doc->GetTitle() : text + " - " + doc->GetTitle();
    }
    CString now;
    GetWindowText(now);
    if (now != text)
        SetWindowText(text);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pResult))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult))
        return TRUE;
    // Only the main frame passes on to the application, so other frames report the command as
    // unhandled.
    CWinApp* app = AfxGetApp();
    return app && app->m_pMainWnd == this && app->OnCmdMsg(nID, nCode, pExtra, pResult);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    if (!m_pViewActive)
        if (auto* v = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST)))
            SetActiveView(v, FALSE);
    return 0;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // A style change since the last layout (caption, border) moved the client area.
    if (bShow)
        RecalcLayout();
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Closing the main frame ends the program.
        app->CloseAllDocuments(FALSE);
        DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    // When this is the document's only view, the whole document closes; with further views only
    // this window goes.
    if (doc && doc->GetViews().size() == 1) {
        doc->OnCloseDocument();  // destroys this frame
        return;
    }
    DestroyWindow();
}

void CFrameWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // Done before the base call, which leads on to PostNcDestroy and the deletion of this object.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    CWnd::OnNcDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // Frames must therefore be made with new, and no member may be touched once the window is
    // gone.
    delete this;
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive && m_pViewActive->GetSafeHwnd())
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The pane covers the client area.
    if (GetDlgItem(AFX_IDW_PANE_FIRST))
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}
