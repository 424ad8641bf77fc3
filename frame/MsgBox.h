#pragma once
// A hidden window that closes a message box after a second: it starts its
// timer, opens a plain box, and when the timer fires presses that box's OK
// itself. No key is synthesised, so nothing reaches whichever other window
// has the keyboard focus.
#include "platform/ui/Wnd.h"

class CMsgBox : public CWnd {
public:
    static constexpr UINT_PTR kTimerPress = 100;

    CMsgBox() = default;
    explicit CMsgBox(CWnd* pParent);

    void CreateHostWindow(CWnd* pParent);
    // Shows text in a box of type 0 and code 0; returns when it is closed.
    void ShowTimedMessage(LPCTSTR text);
    // Closes the box this window opened, with OK.
    void PressEnter();

    CString m_strText;
    int m_bCreated = 0;

    void OnTimer(UINT_PTR nIDEvent) override;

private:
    int m_nBoxIndex = -1;     // the open-box slot of the box we opened
    int m_nStdBoxIndex = -1;  // the same among the standard boxes
};
