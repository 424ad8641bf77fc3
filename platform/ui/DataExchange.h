#pragma once
// Data exchange between a dialog and its members: DoDataExchange runs one
// DDX_ call per bound control, in either direction.
#include "platform/ui/UiDefs.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;   // a binding failed; UpdateData answers FALSE
};

// Attaches rControl to the dialog's control nIDC the first time (the object
// then receives the control's messages).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
