/*
 * Shows a message box that is pressed shut by a timer of this window. ShowTimedMessage notes where
 * the new box will stand in the lists of open boxes, and OnTimer uses that place to find it.
 */
#include "frame/MsgBox.h"

#include "frame/MessageBox.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/StdMessageBox.h"

CMsgBox::CMsgBox(CWnd* pParent)
{
    CreateHostWindow(pParent);
}

void CMsgBox::CreateHostWindow(CWnd* pParent)
{
    if (m_bCreated || !pParent)
        return;
    if (Create(nullptr, "{7D0C3E52-9A41-4F6B-B8E2-15C94A6D20F3}", WS_CHILD, CRect(0, 0, 0, 0), pParent, 1000))
        m_bCreated = 1;
}

void CMsgBox::ShowTimedMessage(LPCTSTR text)
{
    // The timer must start first because AfxMessageBox returns only once the box is closed. The
    // count before opening is the new box's index: with two boxes open, it becomes number 2.
    SetTimer(kTimerPress, 1000);
    m_nBoxIndex = CMessageBox::OpenCount();
    m_nStdBoxIndex = CStdMessageBox::OpenCount();
    AfxMessageBox(text, MB_OK, 0);
    m_nBoxIndex = -1;
    m_nStdBoxIndex = -1;
    KillTimer(kTimerPress);
}

void CMsgBox::PressEnter()
{
    // The program's own box (line A) or the window layer's standard one
    // (line B keeps that), whichever this window opened.
    if (CMessageBox* box = CMessageBox::OpenBox(m_nBoxIndex))
        box->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    else if (CStdMessageBox* stdBox = CStdMessageBox::OpenBox(m_nStdBoxIndex))
        stdBox->PressDefault();
}

void CMsgBox::OnTimer(UINT_PTR)
{
    PressEnter();
    KillTimer(kTimerPress);
    Default();
}
