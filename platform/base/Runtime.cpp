/*
 * Implements the window, message and timer calls as a thin layer over two things: the handle
 * table, which knows each window's target and owning queue, and the message queue of each thread.
 * A call naming a window looks up the owner in the table and works on that queue, while one
 * without a window uses the calling thread's queue or finds one by thread or timer id. Posted
 * messages wait in a queue until GetMessage or PeekMessage takes them and DispatchMessage hands
 * them to the target. SendMessage calls the target directly on the owning thread, and otherwise
 * queues a record and waits for its answer.
 */
#include "platform/base/Runtime.h"

#include <sys/prctl.h>
#include <unistd.h>

#include "platform/base/HandleTable.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/MessageTarget.h"

DWORD GetCurrentThreadId()
{
    return CMessageQueue::CurrentRef().ThreadId();
}

void SetPreciseTimedWaits()
{
    // The least slack the system takes: one nanosecond.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

// The calling thread's queue becomes the owner, so call this on the thread that will retrieve and
// dispatch the window's messages.
HWND CreateWindowHandle(IMessageTarget* target)
{
    return CHandleTable::Instance().AddWindow(target, CMessageQueue::Current());
}

BOOL DestroyWindowHandle(HWND hwnd)
{
    return hwnd ? CHandleTable::Instance().RemoveWindow(hwnd) : FALSE;
}

BOOL SetWindowHandleTarget(HWND hwnd, IMessageTarget* target)
{
    return CHandleTable::Instance().SetTarget(hwnd, target);
}

IMessageTarget* GetWindowHandleTarget(HWND hwnd)
{
    IMessageTarget* target = nullptr;
    const CMessageQueue* owner = nullptr;
    // Null means either an unknown handle or a window with no target set; IsWindow tells the two
    // apart.
    return CHandleTable::Instance().Peek(hwnd, target, owner) ? target : nullptr;
}

BOOL IsWindow(HWND hwnd)
{
    IMessageTarget* target = nullptr;
    const CMessageQueue* owner = nullptr;
    return hwnd && CHandleTable::Instance().Peek(hwnd, target, owner) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    CHandleTable::Entry entry;
    if (!hwnd || !CHandleTable::Instance().Lookup(hwnd, entry))
        return 0;
    // Windows in the table belong to this process, so its own id is the answer. When the handle is
    // unknown, *processId is left untouched.
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return entry.owner->ThreadId();
}

namespace {

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt = {0, 0})
{
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = pt;
    return msg;
}

// A retrieval on a hooked thread that leaves work behind rings again, so
// the host loop comes back for it: the doorbell was cleared for the
// retrieval, and a host loop entered by the handler of the message taken
// (a nested Qt loop) would otherwise never hear of what is still queued.
void RingIfWorkLeft(CMessageQueue& queue)
{
    if (queue.Hook() && queue.HasWork())
        queue.Ring();
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return CMessageQueue::Current()->Post(MakeMsg(nullptr, message, wParam, lParam));
    // The last argument chooses the list: false for posted messages, true for raw input as in
    // PostInputMessage.
    return CHandleTable::Instance().PostToWindow(MakeMsg(hwnd, message, wParam, lParam), false);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto queue = CMessageQueue::Find(threadId);
    return queue ? queue->Post(MakeMsg(nullptr, message, wParam, lParam)) : FALSE;
}

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt)
{
    if (!hwnd)
        return FALSE;
    return CHandleTable::Instance().PostToWindow(MakeMsg(hwnd, message, wParam, lParam, pt), true);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return 0;
    {
        // A window of this thread's: a call, with no share of any queue taken.
        IMessageTarget* target = nullptr;
        const CMessageQueue* owner = nullptr;
        if (!CHandleTable::Instance().Peek(hwnd, target, owner))
            return 0;
        // On the owning thread the target runs at once, ahead of whatever is still queued.
        if (owner == &CMessageQueue::CurrentRef())
            return target ? target->OnMessage(hwnd, message, wParam, lParam) : 0;
    }
    // Looked up afresh, since the window may have been destroyed since the Peek above; the owner
    // is therefore compared again as well.
    CHandleTable::Entry entry;
    if (!CHandleTable::Instance().Lookup(hwnd, entry))
        return 0;
    const auto me = CMessageQueue::Current();
    if (entry.owner == me)
        return entry.target ? entry.target->OnMessage(hwnd, message, wParam, lParam) : 0;

    // The record lives on this stack frame and the other thread gets its address. Once QueueSend
    // has accepted it, this function must not return before IsSendDone says so, or the answer
    // would be written into a dead frame.
    CMessageQueue::SentRecord record;
    record.hwnd = hwnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.sender = me;
    if (!entry.owner->QueueSend(&record))
        return 0;
    for (;;) {
        // Serving comes first in each round: if two threads send to each other, each has to run
        // the other's message or both would wait forever.
        me->ServeSentMessages();
        // Read before the IsSendDone test. If the answer arrives between that test and the wait,
        // the number has moved on from seen and BlockUntilPoked can tell, so the wake-up is not
        // missed.
        const std::uint64_t seen = me->Seq();
        if (me->IsSendDone(&record))
            return record.result;
        me->BlockUntilPoked(seen, -1);
    }
}

BOOL GetMessage(LPMSG msg, HWND hwndFilter, UINT filterMin, UINT filterMax)
{
    const auto queue = CMessageQueue::Current();
    const BOOL got = queue->Get(msg, hwndFilter, filterMin, filterMax);
    RingIfWorkLeft(*queue);
    return got;
}

BOOL PeekMessage(LPMSG msg, HWND hwndFilter, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    const auto queue = CMessageQueue::Current();
    const BOOL found = queue->Peek(msg, hwndFilter, filterMin, filterMax, removeFlags);
    RingIfWorkLeft(*queue);
    return found;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    const auto queue = CMessageQueue::Current();
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure this thread's timer was set with is called: a
        // forged WM_TIMER cannot make us jump anywhere.
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // When the procedure is not recognised, the message goes on to the window's target like an
        // ordinary WM_TIMER; without a window it is dropped with 0.
        if (queue->IsTimerProc(msg->hwnd, msg->wParam, proc)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            // Has to follow the procedure: a KillTimer from another thread waits for the tick
            // being handled, and may free what the procedure uses once it returns.
            queue->EndTick();
            return 0;
        }
    }
    if (!msg->hwnd)
        return 0;
    IMessageTarget* target = nullptr;
    const CMessageQueue* owner = nullptr;
    // A target runs only on its owner's thread. A message for a window that is gone, has no target
    // or belongs to another thread yields 0.
    if (!CHandleTable::Instance().Peek(msg->hwnd, target, owner) || owner != queue.get() || !target)
        return 0;
    // The result is kept so that EndTick can run after the handler, for the same reason as with a
    // timer procedure.
    const LRESULT result = target->OnMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_TIMER)
        queue->EndTick();
    return result;
}

void PostQuitMessage(int exitCode)
{
    CMessageQueue::Current()->PostQuit(exitCode);
}

BOOL WaitMessage()
{
    CMessageQueue::Current()->WaitForMessage();
    return TRUE;
}

void ServeSentMessages()
{
    CMessageQueue::Current()->ServeSentMessages();
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (!hwnd)
        return CMessageQueue::Current()->SetTimer(nullptr, id, elapseMs, proc);
    CHandleTable::Entry entry;
    if (!CHandleTable::Instance().Lookup(hwnd, entry))
        return 0;
    // The timer goes into the owner's queue even when another thread sets it, so its ticks arrive
    // on the thread that handles the window.
    return entry.owner->SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (!hwnd) {
        // Timer ids without a window are unique in the process, so the id alone finds the owning
        // queue and the call works from any thread.
        const auto owner = CHandleTable::Instance().TimerOwner(id);
        return owner ? owner->KillTimer(nullptr, id) : FALSE;
    }
    CHandleTable::Entry entry;
    if (!CHandleTable::Instance().Lookup(hwnd, entry))
        return FALSE;
    return entry.owner->KillTimer(hwnd, id);
}

BOOL QuietTimer(HWND hwnd, UINT_PTR id, UINT how)
{
    if (!hwnd) {
        // Found by id as in KillTimer, so the thread that brings new work can wake a timer
        // belonging to another thread.
        const auto owner = CHandleTable::Instance().TimerOwner(id);
        return owner ? owner->QuietTimer(nullptr, id, how) : FALSE;
    }
    CHandleTable::Entry entry;
    if (!CHandleTable::Instance().Lookup(hwnd, entry))
        return FALSE;
    return entry.owner->QuietTimer(hwnd, id, how);
}

BOOL RequestThreadStop(DWORD threadId)
{
    const auto queue = CMessageQueue::Find(threadId);
    if (!queue)
        return FALSE;
    queue->RequestStop();
    // TRUE means that the request was handed to the thread's queue, not that the thread has ended.
    return TRUE;
}

BOOL IsStopRequested()
{
    return CMessageQueue::Current()->StopRequested();
}

BOOL WaitUntilThreadBlocked(DWORD threadId, DWORD realTimeoutMs)
{
    const auto queue = CMessageQueue::Find(threadId);
    if (!queue)
        return TRUE;  // ended (or never lived): nothing left to run
    // waited counts rounds, not milliseconds. A round sleeps 200 microseconds, so 5 make a
    // millisecond and the default of 10000 allows 50000 rounds. The sleep is in real time, so a
    // fake clock that stands still cannot hang it. The state is tested before the limit, so a
    // timeout of 0 still checks once.
    for (DWORD waited = 0;; waited += 1) {
        if (queue->IsDead() || queue->IsBlocked())
            return TRUE;
        if (waited >= realTimeoutMs * 5)
            return FALSE;
        ::usleep(200);
    }
}
