/*
 * Ties a child frame to its main frame. LoadFrame stores the main frame and creates the window
 * under that frame's MDI client; activation, title updates and destruction are then passed on
 * through the stored pointer, which is null until LoadFrame sets it, so its users test it first.
 */
#include "platform/ui/MDIChildWnd.h"

#include "platform/ui/Document.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/WinApp.h"

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The cast gives null when the window is not an MDI frame, and loading then fails before a
    // window is created.
    m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
    if (!m_pMDIFrame || !m_pMDIFrame->m_wndMDIClient.m_hWnd)
        return FALSE;
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle | WS_CHILD, &m_pMDIFrame->m_wndMDIClient, pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return m_pMDIFrame;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    ShowWindow(SW_SHOWMAXIMIZED);
}

void CMDIChildWnd::MDIRestore()
{
    ShowWindow(SW_RESTORE);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        // A new child comes up maximised when the one before it was.
        BOOL maximized = FALSE;
        // Asked before MDIActivate below, which would make this child the active one and hide the
        // previous child's state.
        CMDIChildWnd* active = m_pMDIFrame ? m_pMDIFrame->MDIGetActive(&maximized) : nullptr;
        nCmdShow = (active && active != this && maximized) ? SW_SHOWMAXIMIZED : SW_SHOW;
    }
    ShowWindow(nCmdShow);
    MDIActivate();
    RecalcLayout();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc) {
        CString now;
        GetWindowText(now);
        // The text is set only when it differs from the document's title.
        if (now != doc->GetTitle())
            SetWindowText(doc->GetTitle());
    }
    if (m_pMDIFrame && m_pMDIFrame->m_hWnd)
        m_pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
}

void CMDIChildWnd::OnDestroy()
{
    // The main frame must drop its pointer to this child before the base class handles the
    // destruction.
    if (m_pMDIFrame)
        m_pMDIFrame->ChildGone(this);
    CFrameWnd::OnDestroy();
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    MDIActivate();
    return result;
}
