/*
 * Keeps the documents made from one template and builds their frames from the runtime classes the
 * template was given. The list and each document's back pointer change together in AddDocument and
 * RemoveDocument, and a document's destructor uses that pointer to leave the list. Closing goes
 * through the document itself, so the list shrinks while CloseAllDocuments works through it.
 */
#include "platform/ui/DocTemplate.h"

#include <algorithm>

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    m_strDocStrings.LoadString(nIDResource);
}

CDocTemplate::~CDocTemplate()
{
    // Documents outlive nothing of their template.
    const std::vector<CDocument*> docs = m_docs;
    // The loop runs over a copy, and the pointer is cleared before the delete, so ~CDocument does
    // not call back into RemoveDocument.
    for (CDocument* d : docs) {
        d->m_pDocTemplate = nullptr;
        if (d->m_bAutoDelete)
            delete d;
    }
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    // Only listed and tied to this template here; OnNewDocument or OnOpenDocument is still to be
    // called.
    if (doc)
        AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, CWnd* pParent)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CCmdTarget* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    // Null for a missing class as well as for an object that is no frame; the latter is freed
    // through its base.
    if (!frame) {
        delete made;
        return nullptr;
    }
    if (!pParent)
        pParent = AfxGetMainWnd();
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, pParent, &context)) {
        // A frame whose window was never made is ours to free.
        if (!frame->GetSafeHwnd())
            delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    // RemoveDocument erases one entry, so a second one would be left behind as a stale pointer.
    if (!pDoc || std::find(m_docs.begin(), m_docs.end(), pDoc) != m_docs.end())
        return;
    m_docs.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    const auto it = std::find(m_docs.begin(), m_docs.end(), pDoc);
    if (it == m_docs.end())
        return;
    m_docs.erase(it);
    pDoc->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    int start = 0;
    // With "\nDoc\nNew", index 2 moves start to 1, then to 5, and yields "New". An empty field
    // still returns TRUE; FALSE means too few line breaks.
    const std::string& s = m_strDocStrings.Str();
    for (int i = 0; i < index; ++i) {
        const size_t nl = s.find('\n', static_cast<size_t>(start));
        if (nl == std::string::npos) {
            rString.Empty();
            return FALSE;
        }
        start = static_cast<int>(nl) + 1;
    }
    const size_t end = s.find('\n', static_cast<size_t>(start));
    rString = CString(s.substr(static_cast<size_t>(start), end == std::string::npos ? std::string::npos
                                                                                     : end - static_cast<size_t>(start)));
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    while (!m_docs.empty()) {
        CDocument* d = m_docs.back();
        const size_t before = m_docs.size();
        // This may delete d, so afterwards the pointer is only compared until the list shows it is
        // still there.
        d->OnCloseDocument();
        // A document that stays (not auto-deleted) leaves the list itself.
        if (m_docs.size() == before && m_docs.back() == d)
            RemoveDocument(d);
    }
}
