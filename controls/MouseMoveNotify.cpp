/*
 * Filters repeated mouse points and tells the control's parent of new ones.
 */
#include "controls/MouseMoveNotify.h"

BOOL CMouseMoveNotify::Report(CWnd* control, UINT nFlags, CPoint point)
{
    if (!m_on || !control || (m_hasLast && point == m_last))
        return FALSE;
    // Stored before the checks and the send, so unsent points count too.
    m_hasLast = true;
    m_last = point;
    if (!m_sends)
        return FALSE;
    CWnd* parent = control->GetParent();
    if (!parent)
        return FALSE;
    parent->SendMessage(WM_CONTROL_MOUSEMOVE, nFlags, control->GetDlgCtrlID());
    return TRUE;
}
