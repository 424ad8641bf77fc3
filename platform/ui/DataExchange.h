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
    HWND m_hWndLastControl = nullptr;  // the control the last DDX_ exchanged

    // Marks the exchange failed; the control last exchanged takes the focus
    // with its text selected, so the user can mend it.
    void Fail();
};

// Attaches rControl to the dialog's control nIDC the first time (the object
// then receives the control's messages).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Attaches a run of controls (an array or a nested array's row) to
// consecutive control ids from firstId, in order.
template <typename TControls>
void DDX_ControlRun(CDataExchange* pDX, UINT firstId, TControls& controls)
{
    UINT id = firstId;
    for (auto& c : controls)
        DDX_Control(pDX, static_cast<int>(id++), c);
}

// The control's text as a whole decimal number (leading and trailing blanks
// allowed). On saving, any other text shows "Please enter an integer." and
// fails the exchange, leaving value as it was.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// On saving, a value outside minVal..maxVal shows "Please enter an integer
// between minVal and maxVal." and fails the exchange. Follows its DDX_Text.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
// The radio group that starts at control nIDC (which carries WS_GROUP) and
// runs up to the next WS_GROUP control: value is the index of the checked
// radio button within it, -1 when none is checked; loading checks the
// button at value and clears the others.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
