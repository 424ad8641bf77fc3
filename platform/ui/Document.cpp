/*
 * Ties a document to its views and its template, and runs the order of closing. AddView and
 * RemoveView keep the view list and each view's back pointer in step, and the destructor clears
 * the pointers that are left.
 */
#include "platform/ui/Document.h"

#include <algorithm>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/View.h"

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    for (CView* v : m_views)
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    const auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint)
{
    // A copy, since an OnUpdate may add or remove views while the loop runs.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender)
            v->OnUpdate(pSender, lHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR)
{
    return FALSE;
}

void CDocument::OnCloseDocument()
{
    // Closing a frame destroys its view, which leaves this document.
    const BOOL autoDelete = m_bAutoDelete;
    // Held off so that nothing testing the flag while a frame goes down deletes this document
    // under the loop.
    m_bAutoDelete = FALSE;
    while (!m_views.empty()) {
        CView* v = m_views.front();
        CFrameWnd* f = v->GetParentFrame();
        // Taken off before its window goes, so each round shortens the list whatever the window's
        // end does.
        RemoveView(v);
        if (f)
            f->DestroyWindow();
        else
            v->DestroyWindow();
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Nothing may touch a member after this.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::OnFileClose()
{
    OnCloseDocument();
}
