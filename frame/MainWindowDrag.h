#pragma once
// The main window has no caption: a form moves it when the pointer is
// pressed on the form's own surface and dragged, and its title keys post
// the minimise and close commands to it. A press on a child control goes to
// the control and never reaches the form, so it starts no drag.
#include "platform/base/Rect.h"
#include "platform/base/Types.h"

class CWnd;

class CMainWindowDrag {
public:
    // Follows the form's own pointer messages from here on (its handlers
    // still run after): a press inside area (the form's client area, taken
    // once its layout is final) starts a drag, a press outside it nothing.
    void Attach(CWnd* form, const CRect& area);
    void SetArea(const CRect& area) { m_area = area; }
    // A press at point (form coordinates): inside the area the form takes
    // the pointer and the point is kept.
    void Press(CWnd* form, CPoint point);
    // While dragging, the application's main window moves (no size or
    // z-order change) so that the kept point stays under the pointer.
    void Move(CWnd* form, CPoint point);
    // The drag ends and the pointer is let go.
    void Release();
    BOOL IsDragging() const { return m_dragging; }

private:
    CRect m_area;
    BOOL m_dragging = FALSE;
    CPoint m_start;
};

// WM_SYSCOMMAND with command (SC_MINIMIZE, SC_CLOSE) posted to the
// application's main window; nothing without one. Posted, so a close asked
// from a key of the form does not destroy the form inside the key's click.
void PostMainWindowCommand(UINT command);
