#pragma once
// A view: the child window of a frame that shows a document. The frame makes
// it from its creation context; it destroys itself with its window.
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/Wnd.h"

class CDocument;
class CFrameWnd;

class CView : public CWnd {
public:
    CView() = default;

    CDocument* GetDocument() const { return m_pDocument; }
    // The nearest frame among the parents.
    CFrameWnd* GetParentFrame() const;

    // After the frame is made and the document is new or read (WM_INITIALUPDATE).
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint);
    // What OnPaint draws, through a paint context.
    virtual void OnDraw(CDC* pDC);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    // The view's own table first, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CDocument* m_pDocument = nullptr;
};
