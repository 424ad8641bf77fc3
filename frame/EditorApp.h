#pragma once
// What the main frame asks of an editor's application object: the document
// templates its views open with and the class of the main view.
#include "platform/ui/MultiDocTemplate.h"
#include "platform/ui/WinApp.h"

class CEditorApp : public CWinApp {
public:
    using CWinApp::CWinApp;

    // The class of the main view the view-mode commands open (null: none).
    virtual const CRuntimeClass* MainViewClass() const { return nullptr; }

    CMultiDocTemplate* m_pDocTemplate = nullptr;
    // The view-mode commands take their documents from here (null: they
    // open nothing).
    CMultiDocTemplate* m_pSecondTemplate = nullptr;
};
