#pragma once
// A document template: makes a document, a frame and a view of the classes
// it names, from one resource id (the frame's icon, menu and the document
// strings "\nDocName\nFileNewName\nFilter\nExt\nRegId\nRegName").
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/RuntimeClass.h"

class CWnd;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    ~CDocTemplate() override;

    // A new document with its frame and view: path null makes an empty
    // document (OnNewDocument), a path is handed to OnOpenDocument. Null
    // when a step fails (what was made is destroyed again).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual CDocument* CreateNewDocument();
    // A frame for the document, parented to the main window (or pParent).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, CWnd* pParent = nullptr);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    void CloseAllDocuments(BOOL bEndSession);
    const std::vector<CDocument*>& GetDocuments() const { return m_docs; }

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

protected:
    std::vector<CDocument*> m_docs;
};
