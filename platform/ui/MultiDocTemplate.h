#pragma once
// The template of a multi-document program: each document in a child frame
// of the main (MDI) frame, titled with the document name and a number.
#include "platform/ui/DocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

private:
    CDocument* Abandon(CDocument* pDoc, CFrameWnd* pFrame);
    int m_nUntitledCount = 0;
};
