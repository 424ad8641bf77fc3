#pragma once
// A window that takes drops. Registered on a window, the target hears of
// every drag over it (or over its children that have no target of their
// own): first the scroll step, then enter or over, then leave or drop. The
// window layer keeps the registrations and ends a window's one when the
// window is destroyed. The desktop's drag events reach the targets through
// CDragOverWindows, which the host feeds.
#include "platform/base/Point.h"
#include "platform/ui/OleDataObject.h"

class CWnd;

// A scroll step that scrolled: the drag stops there for this event.
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

class COleDropTarget {
public:
    COleDropTarget();
    // Ends a registration still held.
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // FALSE without a window, or when the window has a target already.
    BOOL Register(CWnd* pWnd);

    // The steps, in the order of their table slots. Points are in the
    // window's client coordinates. The base refuses every drop and never
    // scrolls.
    virtual void Revoke();
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // (DROPEFFECT)-1: not handled here, OnDrop decides.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // The window registered with this target, or null.
    HWND GetRegisteredWindow() const { return m_hWnd; }
    // The target registered on hWnd itself, or null.
    static COleDropTarget* FromWindow(HWND hWnd);

    // The dispatch of one drag event to this target: the scroll step first
    // (a scroll ends the event there), then the step itself. Screen points.
    DROPEFFECT DragEnter(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed);
    DROPEFFECT DragOver(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed);
    void DragLeave();
    DROPEFFECT Drop(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed);

private:
    CWnd* Window() const;
    DROPEFFECT DragStep(bool enter, COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed);
    CPoint ClientPoint(POINT screen) const;

    HWND m_hWnd = nullptr;
};

// For the window layer: ends the registration on a window being destroyed.
void RevokeDropTargetOf(HWND hWnd);

// One drag over the program's windows as the desktop reports it: each event
// goes to the deepest window under the point and up to the nearest one with
// a target; moving from one target to another leaves the first and enters
// the second.
class CDragOverWindows {
public:
    DROPEFFECT Move(POINT screen, COleDataObject* pDataObject, DWORD dwKeyState, DROPEFFECT allowed);
    void Leave();
    DROPEFFECT Drop(POINT screen, COleDataObject* pDataObject, DWORD dwKeyState, DROPEFFECT allowed);

    // The nearest registered window at or above the one under the point.
    static COleDropTarget* TargetAt(POINT screen);

private:
    HWND m_hTarget = nullptr;
};
