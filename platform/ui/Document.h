#pragma once
// A document of the document/view layer: its views, its title and the
// template that made it. It knows nothing of what it holds; a program's data
// class stays free of the window layer and lives in a CDocumentOf<T>.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RuntimeClass.h"

class CView;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    // Sets the title and tells the frames of the views.
    virtual void SetTitle(LPCTSTR lpszTitle);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0);

    virtual BOOL OnNewDocument();
    // A document named by a path: FALSE here (nothing is read by the layer).
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Destroys the frames of the views, leaves the template and deletes this.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // The close-document command (57602).
    void OnFileClose();

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    std::vector<CView*> m_views;

    DECLARE_MESSAGE_MAP()
};

// A document holding a data object of class T, which keeps its own
// new-document step (T::OnNewDocument) and stays free of the window layer.
template <class T>
class CDocumentOf : public CDocument {
public:
    T& Data() { return m_data; }
    const T& Data() const { return m_data; }

    BOOL OnNewDocument() override
    {
        if (!CDocument::OnNewDocument())
            return FALSE;
        if (!m_data.OnNewDocument())
            return FALSE;
        m_strTitle = m_data.GetTitle();
        return TRUE;
    }

    static CCmdTarget* CreateObject() { return new CDocumentOf<T>; }
    static const CRuntimeClass* Class()
    {
        static const CRuntimeClass rc = {"CDocumentOf", &CDocumentOf<T>::CreateObject};
        return &rc;
    }

private:
    T m_data;
};
