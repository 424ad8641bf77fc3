/*
 * Forwards OLE drag events to the grid once IsGridWindow has matched the event's window with the
 * registered grid. Register stores the grid pointer, which the handlers use without owning it.
 * Events for another window get DROPEFFECT_NONE, or FALSE for a drop.
 */
#include "grid/GridDropTarget.h"

#include "grid/GridCtrl.h"
#include "platform/base/Trace.h"

CGridDropTarget::CGridDropTarget() = default;

CGridDropTarget::~CGridDropTarget() = default;

BOOL CGridDropTarget::Register(CGridCtrl* pGridCtrl)
{
    if (m_bRegistered || !pGridCtrl)
        return FALSE;
    // The pointer stays set when the base call fails; m_bRegistered alone blocks another attempt.
    m_pGridCtrl = pGridCtrl;
    m_bRegistered = COleDropTarget::Register(pGridCtrl);
    return m_bRegistered;
}

void CGridDropTarget::Revoke()
{
    // Only the flag is cleared, so Register can be called again; m_pGridCtrl keeps its old value
    // until then.
    m_bRegistered = FALSE;
    COleDropTarget::Revoke();
}

bool CGridDropTarget::IsGridWindow(const CWnd* pWnd) const
{
    // The handle must be non-null as well as equal, or two windows without handles would count as
    // the same one.
    return pWnd && m_pGridCtrl && pWnd->m_hWnd && pWnd->m_hWnd == m_pGridCtrl->m_hWnd;
}

DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    TRACE("grid drop: enter\n");
    return IsGridWindow(pWnd) ? m_pGridCtrl->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    return IsGridWindow(pWnd) ? m_pGridCtrl->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    TRACE("grid drop: drop\n");
    return IsGridWindow(pWnd) ? m_pGridCtrl->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd)
{
    TRACE("grid drop: leave\n");
    if (IsGridWindow(pWnd))
        m_pGridCtrl->OnDragLeave();
}

DROPEFFECT CGridDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint)
{
    if (!IsGridWindow(pWnd))
        return DROPEFFECT_NONE;
    // Never the scroll bit: the grid does not scroll under a drag, and the
    // event goes on to enter or over, whose effect counts.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
