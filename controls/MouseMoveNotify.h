#pragma once
// The mouse-move notification of the skinned controls: while switched on, a
// move to a point other than the last one reported is sent to the parent as
// 1626 (key flags, control id). The first move is always new. A muted
// notifier keeps the points and sends nothing (editors whose buttons never
// tell their parent of moves).
#include "platform/ui/Wnd.h"

constexpr UINT WM_CONTROL_MOUSEMOVE = 1626;

class CMouseMoveNotify {
public:
    CMouseMoveNotify() = default;
    explicit CMouseMoveNotify(bool sends) : m_sends(sends) {}

    void Enable(BOOL on) { m_on = on; }
    BOOL IsOn() const { return m_on; }
    // Sends when on and the point is new; TRUE when sent.
    BOOL Report(CWnd* control, UINT nFlags, CPoint point);

private:
    bool m_sends = true;
    BOOL m_on = FALSE;
    bool m_hasLast = false;
    CPoint m_last;
};
