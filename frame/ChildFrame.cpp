/*
 * Strips the child frame of its decorations and places it by the installed profile, so the profile
 * must be installed before the frame is created.
 */
#include "frame/ChildFrame.h"

#include "editor/EditorProfile.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    // Cleared after the base call, so bits the base class adds go as well.
    cs.style &= ~(WS_SYSMENU | FWS_PREFIXTITLE | WS_BORDER | WS_THICKFRAME);
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    const CRect& r = EditorProfile().frames.childFrameRect;
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.Width();
    cs.cy = r.Height();
    return TRUE;
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(WS_CAPTION, 0);
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
    return 0;
}
