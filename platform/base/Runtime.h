#pragma once
// The message runtime the editors' threads talk through, in the shape of the
// platform calls their code is written against.
//
// Every thread has a message queue (made on first use). A window is a handle
// with an owning thread and an IMessageTarget; the window layer registers its
// windows with CreateWindowHandle. Posting works from any thread; posting to
// a destroyed window is harmless and returns FALSE. SendMessage to a window of
// another thread waits for the answer and, while waiting, runs the messages
// other threads send to the waiting thread; so does every runtime wait
// (GetMessage, events, thread joins, Sleep, KillTimer). A thread waiting for
// another to stop therefore still answers that thread's synchronous notice.
// Plain mutexes (CCriticalSection) serve nothing: never send while holding a
// lock the receiving thread may take.
//
// Every timeout, sleep and timer reads the runtime clock (Clock.h), which
// tests replace with a CFakeClock.
#include "platform/base/Clock.h"
#include "platform/base/Messages.h"

class IMessageTarget;

// ---- threads ----
// Runtime thread identifier of the calling thread (never 0).
DWORD GetCurrentThreadId();
// The calling thread's timed waits end at their deadline, without the slack
// (some tens of microseconds) the system may add to let timers expire
// together: for a thread whose pauses pace an exchange with a device.
void SetPreciseTimedWaits();

// ---- windows ----
// Registers a window owned by the calling thread. Messages for it are
// dispatched to target on that thread. Destroy it on the owning thread.
HWND CreateWindowHandle(IMessageTarget* target);
// Removes the handle: its queued posted messages and timers go with it,
// later posts fail and sends to it answer 0.
BOOL DestroyWindowHandle(HWND hwnd);
BOOL SetWindowHandleTarget(HWND hwnd, IMessageTarget* target);
IMessageTarget* GetWindowHandleTarget(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// Owning thread's id (0 when the handle is not a window); process id out.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// ---- messages ----
// hwnd null posts a thread message to the calling thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Raw input from the host, queued on the owning thread's input list and
// resolved when retrieved (IQueueHook::ResolveInput).
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt = {0, 0});
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Order: sent (run, not returned), posted, input, WM_QUIT, generated
// (WM_PAINT), timers. hwndFilter (HWND)-1 takes thread messages only; a
// window filter also takes those of the window's descendants, as the queue
// hook names them (without a hook: the window alone).
// GetMessage returns FALSE for WM_QUIT. On a thread with a queue hook both
// ring the doorbell again when they leave work queued.
BOOL GetMessage(LPMSG msg, HWND hwndFilter, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hwndFilter, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Blocks until the queue has something new (serving sent messages).
BOOL WaitMessage();
// Runs the messages other threads have sent to the calling thread.
void ServeSentMessages();

// ---- timers ----
// With a window: the window's timer id (reset when set again). Without: a
// thread timer of the calling thread with a new process-wide id (or the
// existing one named by id), returned. Ticks arrive as WM_TIMER (wParam = id,
// lParam = proc) when nothing else is queued; DispatchMessage calls proc.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// From any thread; from another thread than the owner it returns only after
// a tick of this timer that is being handled has finished.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// A timer with nothing to do may go quiet: it keeps its phase but neither
// fires nor wakes its thread until woken (TIMER_AWAKE) by whoever gives it
// something to do, or, with TIMER_QUIET_UNTIL_POINTER, also by the next
// pointer move on its thread. Setting it again wakes it too.
constexpr UINT TIMER_AWAKE = 0;
constexpr UINT TIMER_QUIET = 1;
constexpr UINT TIMER_QUIET_UNTIL_POINTER = 2;
BOOL QuietTimer(HWND hwnd, UINT_PTR id, UINT how);

// ---- events, waits, thread handles ----
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL CloseHandle(HANDLE handle);
// WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED. A thread handle is signalled
// when the thread has ended.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// Any: WAIT_OBJECT_0 + the lowest signalled index. All: WAIT_OBJECT_0 once
// every object is signalled together.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);
// Serves sent messages meanwhile; a stop request (RequestThreadStop) for the
// calling thread cuts it short.
void Sleep(DWORD ms);
// Previous suspend count, or (DWORD)-1. A thread suspending itself blocks
// until resumed; another thread is stopped at its next runtime call. A resume
// that reaches a thread just before it suspends itself is not lost.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);  // STILL_ACTIVE while it runs
DWORD GetThreadId(HANDLE thread);
BOOL RequestThreadStop(DWORD threadId);
BOOL IsStopRequested();  // for the calling thread

// ---- test support ----
// Real-time wait until the thread is blocked in a runtime wait with nothing
// left to do (or has ended): after a fake clock step, this tells the step has
// been taken up. FALSE after realTimeoutMs.
BOOL WaitUntilThreadBlocked(DWORD threadId, DWORD realTimeoutMs = 10000);
