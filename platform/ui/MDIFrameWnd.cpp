/*
 * Runs the main frame of a multi-document program around one MDI client window and a pointer to
 * the active child. MDIActivate sets that pointer and ChildGone replaces it when the child is
 * destroyed. Active frame, active document and command routing all go through MDIGetActive, so
 * they fall back together when no child is active.
 */
#include "platform/ui/MDIFrameWnd.h"

#include "platform/gdi/SysColors.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    // Being static, the class is registered on the first call only and shared by later frames.
    static const CString cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_APPWORKSPACE));
    CRect client;
    GetClientRect(&client);
    if (!m_wndMDIClient.CreateEx(WS_EX_CLIENTEDGE, cls, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, client, this,
                                 AFX_IDW_PANE_FIRST))
        return FALSE;
    m_hWndMDIClient = m_wndMDIClient.m_hWnd;
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // A pointer whose window no longer exists counts as no active child.
    CMDIChildWnd* active = m_pActiveChild && ::IsWindow(m_pActiveChild->m_hWnd) ? m_pActiveChild : nullptr;
    if (pbMaximized)
        *pbMaximized = active && active->IsZoomed();
    return active;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    // Only a direct child of this frame's client window can become active; null and other windows
    // are ignored.
    if (!child || child->GetParent() != &m_wndMDIClient)
        return;
    m_pActiveChild = child;
    child->BringWindowToTop();
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd)
        pWnd->ShowWindow(SW_SHOWMAXIMIZED);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
    if (!m_wndMDIClient.m_hWnd || IsIconic())
        return;
    // Maximised children keep filling the client window.
    CRect area;
    m_wndMDIClient.GetClientRect(&area);
    for (CWnd* c = m_wndMDIClient.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        if (!c->IsZoomed())
            continue;
        CRect r;
        c->GetWindowRect(&r);
        // The child's screen rectangle is brought into client coordinates to compare with area; an
        // equal one is not moved again.
        m_wndMDIClient.ScreenToClient(&r);
        if (r != area)
            c->MoveWindow(&area);
    }
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult)
{
    // The active child gets the command first, and the frame handles only what the child leaves
    // unhandled.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->OnCmdMsg(nID, nCode, pExtra, pResult))
            return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* pChild)
{
    // Losing an inactive child changes neither the active one nor the title.
    if (m_pActiveChild != pChild)
        return;
    m_pActiveChild = nullptr;
    // The topmost remaining child becomes the active one.
    CMDIChildWnd* next = nullptr;
    // The departing child may still be in the window list, so it is skipped; with no other child
    // the result stays null.
    for (CWnd* c = m_wndMDIClient.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* m = dynamic_cast<CMDIChildWnd*>(c); m && m != pChild)
            next = m;
    m_pActiveChild = next;
    OnUpdateFrameTitle(TRUE);
}
