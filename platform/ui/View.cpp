/*
 * Ties a child window to a document and its frame. Creation registers the view with the document
 * found in the creation context; destruction first gives up the frame's active view, then leaves
 * the document. Painting runs through OnDraw, and commands the view does not take go on to its
 * document. The object must be on the heap, since it deletes itself once its window is gone.
 */
#include "platform/ui/View.h"

#include "platform/gdi/PaintDC.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"

CFrameWnd* CView::GetParentFrame() const
{
    // A top-level window is still tested, but the walk ends there, as GetParent would go on to its
    // owner.
    for (CWnd* w = GetParent(); w; w = w->IsTopLevel() ? nullptr : w->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(w))
            return f;
    return nullptr;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0);
}

void CView::OnUpdate(CView*, LPARAM)
{
    Invalidate(TRUE);
}

void CView::OnDraw(CDC*) {}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The parent links still stand during WM_DESTROY, so the frame can be found and keeps no
    // pointer to a deleted view.
    if (CFrameWnd* f = GetParentFrame())
        if (f->GetActiveView() == this)
            f->SetActiveView(nullptr, FALSE);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (CFrameWnd* f = GetParentFrame())
        f->SetActiveView(this);
    return result;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pResult))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pResult);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITIALUPDATE) {
        OnInitialUpdate();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
