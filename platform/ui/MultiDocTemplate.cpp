/*
 * Opens one document in a frame of its own. The document is created first, then its frame, then
 * its content, either as new or from a path, and the frame gets its initial update last. Once the
 * frame exists, a failed load goes through Abandon, which takes down both and yields null.
 */
#include "platform/ui/MultiDocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"

CDocument* CMultiDocTemplate::Abandon(CDocument* pDoc, CFrameWnd* pFrame)
{
    pFrame->DestroyWindow();
    RemoveDocument(pDoc);
    delete pDoc;
    return nullptr;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // the frame's failure must not delete it yet
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    if (!lpszPathName) {
        CString name;
        GetDocString(name, docName);
        if (name.IsEmpty())
            name = "Untitled";
        // The number is used up even when OnNewDocument fails below. With an empty docName the
        // first two titles are Untitled1 and Untitled2.
        ++m_nUntitledCount;
        name.AppendFormat("%d", m_nUntitledCount);
        doc->SetTitle(name);
        if (!doc->OnNewDocument())
            return Abandon(doc, frame);
    } else if (!doc->OnOpenDocument(lpszPathName)) {
        return Abandon(doc, frame);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
