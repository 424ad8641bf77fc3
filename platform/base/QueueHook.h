#pragma once
// How an event loop other than the runtime's own (Qt's, on the user-interface
// thread) joins a thread's message queue. All of it is optional except Ring.
#include <vector>

#include "platform/base/Messages.h"

class IQueueHook {
public:
    virtual ~IQueueHook() = default;

    // The doorbell: the queue got work (a post, a send, input, a quit, a timer
    // change, a clock step) while its doorbell flag was clear. Called from any
    // thread with no runtime lock held; it must only schedule a drain (post
    // one event to the pump), never run one. The pump calls ClearDoorbell()
    // before it drains, so the next arrival rings again.
    virtual void Ring() = 0;

    // GetMessage/WaitMessage on the hooked thread found nothing due: wait in
    // the host loop until woken (a ring) or until deadlineNs on the runtime
    // clock (-1: none). Return FALSE to let the runtime block the thread
    // itself instead.
    virtual BOOL WaitForWork(LONGLONG deadlineNs)
    {
        (void)deadlineNs;
        return FALSE;
    }

    // Raw input is resolved when it is retrieved (capture, hit test, focus):
    // rewrite msg.hwnd, the message and the coordinates as needed. FALSE:
    // the message goes nowhere.
    // remove FALSE is a look only (a peek testing its filter, or one that
    // leaves the message queued): no effects, just where and what the
    // message would be. remove TRUE: the message is being taken; apply what
    // taking it does (key state, activation, click counting). Each queued
    // message is taken once: a message a look sends nowhere is then taken
    // with remove TRUE to drop it, and one taken but not wanted by the peek
    // stays queued as resolved and is not offered again.
    virtual BOOL ResolveInput(MSG& msg, BOOL remove)
    {
        (void)msg;
        (void)remove;
        return TRUE;
    }

    // A window filter also takes the messages of the window's descendants
    // (children, their children, ...); the window tree is the window layer's.
    // Append their handles to out. Asked on the owner thread before a
    // filtered retrieval takes any runtime lock; adding nothing leaves the
    // filter matching the window alone.
    virtual void AddDescendants(HWND hwnd, std::vector<HWND>& out)
    {
        (void)hwnd;
        (void)out;
    }

    // Messages the window layer makes on demand (WM_PAINT), asked for after
    // posted messages, input and WM_QUIT, before timers. Fill msg and return
    // TRUE when one matches the filter (the window or a descendant); remove
    // says whether it is taken.
    virtual BOOL PeekGenerated(MSG& msg, HWND hwndFilter, UINT filterMin, UINT filterMax, BOOL remove)
    {
        (void)msg;
        (void)hwndFilter;
        (void)filterMin;
        (void)filterMax;
        (void)remove;
        return FALSE;
    }
};
