#pragma once
// The grid's drop target: hands each drag event over the grid's own window
// to the grid's drag handlers, which decide about the data, the cell and the
// effect. It never scrolls the grid.
#include "platform/ui/OleDropTarget.h"

class CGridCtrl;

class CGridDropTarget : public COleDropTarget {
public:
    CGridDropTarget();
    ~CGridDropTarget() override;

    // FALSE when registered already or without a grid; else the result of
    // registering the grid's window (a failure may be tried again).
    BOOL Register(CGridCtrl* pGridCtrl);

    void Revoke() override;
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    CGridCtrl* m_pGridCtrl = nullptr;
    BOOL m_bRegistered = FALSE;

private:
    // The event's window is the grid's own.
    bool IsGridWindow(const CWnd* pWnd) const;
};
