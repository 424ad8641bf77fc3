/*
 * Builds the main window and swaps the single view shown inside it. OpenMain creates the frame and
 * opens the first document, with PreCreateWindow and OnCreate shaping the window on the way from
 * the editor's profile. The view commands then close the current document and put a new child
 * frame in its place through OpenViewFrame. Size and display changes reapply the region, title and
 * placement. The view mode is shared through g_viewMode, which OnSize reads when the profile fixes
 * no mode of its own.
 */
#include "frame/MainFrame.h"

#include "editor/EditorProfile.h"
#include "frame/CaptionView.h"
#include "frame/ChildFrame.h"
#include "frame/EditorApp.h"
#include "frame/ShellObjects.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Document.h"
#include "platform/ui/Icon.h"

namespace {
constexpr UINT kMainFrameResource = 128;
constexpr UINT kMainFrameSmallIcon = 273;
constexpr DWORD kMainFrameLoadStyle = 0x00CF8000;
}  // namespace

CMainFrame* CMainFrame::OpenMain(CWinApp& app, CDocTemplate* pTemplate)
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(kMainFrameResource, kMainFrameLoadStyle)) {
        // Deleted by hand only when no window was made; a frame that still has a window is left
        // alone.
        if (!frame->GetSafeHwnd())
            delete frame;
        return nullptr;
    }
    // Set before the document opens, because the document's child frame is created inside the
    // application's main window.
    app.m_pMainWnd = frame;
    if (HICON small = LoadIconSized(kMainFrameSmallIcon, 16, 16))
        frame->SetIcon(small, FALSE);
    if (!pTemplate || !pTemplate->OpenDocumentFile(nullptr, TRUE))
        return nullptr;
    frame->SetMenu(nullptr);
    frame->ShowWindow(app.m_nCmdShow);
    frame->UpdateWindow();
    return frame;
}

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_COMMAND(ID_VIEW_MODE1, &CMainFrame::OnViewMode1)
    ON_COMMAND(ID_VIEW_MODE2, &CMainFrame::OnViewMode2)
    ON_COMMAND(ID_CAPTION_VIEW, &CMainFrame::OnCaptionView)
    ON_MESSAGE(WM_DISPLAYCHANGE, &CMainFrame::OnDisplayChange)
END_MESSAGE_MAP()

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Applied after the base class has run, so the profile's place and size win over whatever the
    // base chose.
    const CRect& r = EditorProfile().frames.mainFrameRect;
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.Width();
    cs.cy = r.Height();
    cs.style &= ~(FWS_PREFIXTITLE | WS_THICKFRAME);
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (EditorProfile().frames.bareFrameSteps) {
        // Each step alone, none asking for a frame change.
        ModifyStyle(WS_CAPTION, 0);
        ModifyStyle(WS_BORDER, 0);
        ModifyStyle(0x200, 0);
        ModifyStyle(WS_CHILD, 0);
        ModifyStyle(0x80, 0);
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0x20);
    } else {
        ModifyStyle(WS_CAPTION, 0);
        ModifyStyle(WS_BORDER, 0);
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
    }
    if (EditorProfile().frames.centreMainFrame)
        CenterWindow();
    // The documents' titles keep to the editor's own.
    if (const CString* title = EditorProfile().frames.title)
        SetTitle(*title);
    return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
    const SFrameProfile& frames = EditorProfile().frames;
    // A mode fixed by the profile wins over the one chosen by command. In other modes, and on
    // minimising, the window text is left as it is.
    const int viewMode = frames.viewMode ? *frames.viewMode : g_viewMode;
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && (viewMode == 1 || viewMode == 2)) {
        const CString* title = frames.title;
        SetWindowText(title ? *title : g_modelName);
    }
    // Only the skin shows: the window less 2 pixels on every side.
    CRect r;
    // A window region counts from the window's own top left corner, not the screen's, so the
    // rectangle is first moved to 0,0. A window of 1000 by 700 gets the region 2,2 to 998,698. The
    // region does not stretch with the window and is therefore made again at each size.
    GetWindowRect(&r);
    r.OffsetRect(-r.left, -r.top);
    r.DeflateRect(2, 2);
    CRgn rgn;  // the window keeps a copy
    if (rgn.CreateRectRgnIndirect(&r))
        SetWindowRgn(rgn, TRUE);
}

LRESULT CMainFrame::OnDisplayChange(WPARAM, LPARAM)
{
    const CRect& r = EditorProfile().frames.displayChangeRect;
    SetWindowPos(&wndTop, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW);
    return 1;
}

void CMainFrame::OnClose()
{
    // The link's worker ends before the windows it reports to.
    if (void (*beforeClose)() = EditorProfile().frames.beforeClose)
        beforeClose();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CMDIFrameWnd::OnSettingChange(uFlags, lpszSection);
    // Windows sends this message to top-level windows only, so the windows inside hear of it
    // through this relay, nested ones included (TRUE).
    SendMessageToDescendants(WM_SETTINGCHANGE, uFlags, reinterpret_cast<LPARAM>(lpszSection), TRUE);
}

void CMainFrame::OnViewMode1()
{
    NewMainView(1);
}

void CMainFrame::OnViewMode2()
{
    NewMainView(2);
}

// Does the template's work by hand so that the caller can choose the view class. The view has not
// had its initial update on return: the caller must run InitialUpdateFrame with pDoc.
CFrameWnd* CMainFrame::OpenViewFrame(const CRuntimeClass* pViewClass, CDocTemplate* pTemplate, CDocument*& pDoc)
{
    pDoc = nullptr;
    if (!pTemplate)
        return nullptr;
    CDocument* doc = pTemplate->CreateNewDocument();
    if (!doc)
        return nullptr;
    doc->OnNewDocument();
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = pTemplate;
    auto* frame = new CChildFrame;
    if (!frame->LoadFrame(233, 0x40CF8000, this, &context)) {
        if (!frame->GetSafeHwnd())
            delete frame;
        // The document leaves the template's list before it is deleted, so the template keeps no
        // pointer to it.
        pTemplate->RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    pDoc = doc;
    return frame;
}

void CMainFrame::NewMainView(int mode)
{
    // Sent, not posted: the close has been handled before the mode and language change and the new
    // view is built under them.
    SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    g_viewMode = mode;
    SetChineseUi(false);
    auto* app = dynamic_cast<CEditorApp*>(AfxGetApp());
    CDocument* doc = nullptr;
    // Without an editor application the template is null, OpenViewFrame returns null and the main
    // frame stays empty, its old document having been closed already.
    CFrameWnd* frame = OpenViewFrame(app ? app->MainViewClass() : nullptr, app ? app->m_pSecondTemplate : nullptr, doc);
    if (!frame)
        return;
    frame->SetForegroundWindow();
    // Both modes run the view's initial update: without it the view stays blank.
    frame->InitialUpdateFrame(doc, TRUE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    // Written last, because an MDI frame's title is recomposed when a child is maximised.
    SetWindowText(g_modelName);
}

// Unlike NewMainView this keeps the view mode and the language, and takes the application's first
// template.
void CMainFrame::OnCaptionView()
{
    SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    auto* app = dynamic_cast<CEditorApp*>(AfxGetApp());
    CDocument* doc = nullptr;
    CFrameWnd* frame = OpenViewFrame(RUNTIME_CLASS(CCaptionView), app ? app->m_pDocTemplate : nullptr, doc);
    if (!frame)
        return;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->SetForegroundWindow();
    frame->InitialUpdateFrame(doc, TRUE);
    SetWindowText(g_modelName);
}
