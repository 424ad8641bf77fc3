#pragma once
// The main frame of a multi-document program: its client area is the MDI
// client window (with a sunken edge), in which the child frames live.
// Commands go to the active child frame first.
#include "platform/ui/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd() = default;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    // The active child frame (null: none); pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) override;

    CWnd m_wndMDIClient;
    HWND m_hWndMDIClient = nullptr;

private:
    friend class CMDIChildWnd;
    void ChildGone(CMDIChildWnd* pChild);
    CMDIChildWnd* m_pActiveChild = nullptr;
};
