/*
 * Keeps one map from window handle to drop target, guarded by a mutex, and sends drag events
 * through it. CDragOverWindows finds the target at or above the window under the point, tells the
 * old one to leave when the window changes, and passes on the move or drop. The target converts
 * the screen point to client coordinates, calls its overridable steps and limits their effects to
 * those allowed. Between events only a window handle is remembered, so the target is looked up
 * afresh each time.
 */
#include "platform/ui/OleDropTarget.h"

#include <map>
#include <mutex>

#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {

std::mutex g_targetsMutex;
// Built on first use, so it is ready even for a registration made during static initialisation.
// Every caller holds g_targetsMutex.
std::map<HWND, COleDropTarget*>& Targets()
{
    static std::map<HWND, COleDropTarget*> targets;
    return targets;
}

} // namespace

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget()
{
    if (m_hWnd) {
        std::lock_guard lock(g_targetsMutex);
        Targets().erase(m_hWnd);
        m_hWnd = nullptr;
    }
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time: it must be revoked before it can register again.
    if (!pWnd || !pWnd->m_hWnd || !::IsWindow(pWnd->m_hWnd) || m_hWnd)
        return FALSE;
    std::lock_guard lock(g_targetsMutex);
    // emplace leaves an existing entry alone, so the window keeps its first target and this one
    // stays unregistered.
    if (!Targets().emplace(pWnd->m_hWnd, this).second)
        return FALSE;
    m_hWnd = pWnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    std::lock_guard lock(g_targetsMutex);
    if (!m_hWnd)
        return;
    const auto it = Targets().find(m_hWnd);
    if (it != Targets().end() && it->second == this)
        Targets().erase(it);
    m_hWnd = nullptr;
}

COleDropTarget* COleDropTarget::FromWindow(HWND hWnd)
{
    std::lock_guard lock(g_targetsMutex);
    const auto it = Targets().find(hWnd);
    return it == Targets().end() ? nullptr : it->second;
}

void RevokeDropTargetOf(HWND hWnd)
{
    // FromWindow has released the mutex by the time Revoke takes it. Holding it across both calls
    // would deadlock, as std::mutex is not recursive.
    if (COleDropTarget* target = COleDropTarget::FromWindow(hWnd))
        target->Revoke();
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

void COleDropTarget::OnDragLeave(CWnd*) {}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

// ---------------------------------------------------------------- dispatch

CWnd* COleDropTarget::Window() const
{
    return m_hWnd ? CWnd::FromHandle(m_hWnd) : nullptr;
}

CPoint COleDropTarget::ClientPoint(POINT screen) const
{
    POINT p = screen;
    if (CWnd* wnd = Window())
        wnd->ScreenToClient(&p);
    return CPoint(p.x, p.y);
}

DROPEFFECT COleDropTarget::DragStep(bool enter, COleDataObject* pDataObject, DWORD dwKeyState, POINT screen,
                                    DROPEFFECT allowed)
{
    CWnd* wnd = Window();
    if (!wnd)
        return DROPEFFECT_NONE;
    const CPoint point = ClientPoint(screen);
    const DROPEFFECT scroll = OnDragScroll(wnd, dwKeyState, point);
    // A scroll takes the place of enter or over for this event, so a target may see OnDragOver
    // without an earlier OnDragEnter. The scroll bit survives the mask even though the source does
    // not list it; without that bit the result is ignored.
    if (scroll & DROPEFFECT_SCROLL)
        return scroll & (allowed | DROPEFFECT_SCROLL);
    const DROPEFFECT effect = enter ? OnDragEnter(wnd, pDataObject, dwKeyState, point)
                                    : OnDragOver(wnd, pDataObject, dwKeyState, point);
    // A target answering copy and move (3) to a source that allows copy only (1) yields 1.
    return effect & allowed;
}

DROPEFFECT COleDropTarget::DragEnter(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed)
{
    return DragStep(true, pDataObject, dwKeyState, screen, allowed);
}

DROPEFFECT COleDropTarget::DragOver(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed)
{
    return DragStep(false, pDataObject, dwKeyState, screen, allowed);
}

void COleDropTarget::DragLeave()
{
    if (CWnd* wnd = Window())
        OnDragLeave(wnd);
}

DROPEFFECT COleDropTarget::Drop(COleDataObject* pDataObject, DWORD dwKeyState, POINT screen, DROPEFFECT allowed)
{
    CWnd* wnd = Window();
    if (!wnd)
        return DROPEFFECT_NONE;
    const CPoint point = ClientPoint(screen);
    // The effect the target chooses at the drop's own point.
    const DROPEFFECT effect = OnDragOver(wnd, pDataObject, dwKeyState, point) & allowed;
    // A refused drop still ends the drag for this window, so it hears a leave instead.
    if (effect == DROPEFFECT_NONE) {
        OnDragLeave(wnd);
        return DROPEFFECT_NONE;
    }
    const DROPEFFECT done = OnDropEx(wnd, pDataObject, effect, allowed, point);
    // The test must come before the mask: -1 has all bits set and would otherwise pass for every
    // allowed effect.
    if (done != static_cast<DROPEFFECT>(-1))
        return done & allowed;
    return OnDrop(wnd, pDataObject, effect, point) ? effect : DROPEFFECT_NONE;
}

// ---------------------------------------------------------------- a drag over the windows

COleDropTarget* CDragOverWindows::TargetAt(POINT screen)
{
    // The climb stops at the first window without WS_CHILD, since the parent of a popup can be its
    // owner, which must not receive drags over the popup.
    for (CWnd* wnd = CWnd::WindowFromPoint(screen); wnd; wnd = (wnd->GetStyle() & WS_CHILD) ? wnd->GetParent() : nullptr) {
        if (COleDropTarget* target = COleDropTarget::FromWindow(wnd->m_hWnd))
            return target;
    }
    return nullptr;
}

DROPEFFECT CDragOverWindows::Move(POINT screen, COleDataObject* pDataObject, DWORD dwKeyState, DROPEFFECT allowed)
{
    COleDropTarget* target = TargetAt(screen);
    const HWND hTarget = target ? target->GetRegisteredWindow() : nullptr;
    if (hTarget != m_hTarget) {
        // Leave reads the old handle and then clears it, so it has to run before the new one is
        // stored.
        Leave();
        m_hTarget = hTarget;
        return target ? target->DragEnter(pDataObject, dwKeyState, screen, allowed) : DROPEFFECT_NONE;
    }
    return target ? target->DragOver(pDataObject, dwKeyState, screen, allowed) : DROPEFFECT_NONE;
}

void CDragOverWindows::Leave()
{
    // A target revoked meanwhile hears nothing more.
    if (COleDropTarget* old = m_hTarget ? COleDropTarget::FromWindow(m_hTarget) : nullptr)
        old->DragLeave();
    m_hTarget = nullptr;
}

DROPEFFECT CDragOverWindows::Drop(POINT screen, COleDataObject* pDataObject, DWORD dwKeyState, DROPEFFECT allowed)
{
    COleDropTarget* target = TargetAt(screen);
    const HWND hTarget = target ? target->GetRegisteredWindow() : nullptr;
    // When the drop lands on a window other than the last one entered, the old target is left and
    // the new one gets the drop without an enter. On the same window no leave is sent from here.
    if (hTarget != m_hTarget)
        Leave();
    m_hTarget = nullptr;
    return target ? target->Drop(pDataObject, dwKeyState, screen, allowed) : DROPEFFECT_NONE;
}
