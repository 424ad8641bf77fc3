#pragma once
// A thread of the runtime, in the class library's shape: either a worker
// running a function, or a thread with its own message loop (derive, then
// InitInstance / ExitInstance / DispatchThreadMessageEx). Its queue exists
// from creation, so messages can be posted to it at once.
#include "platform/base/Runtime.h"

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    CWinThread();
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread; with CREATE_SUSPENDED it waits for ResumeThread.
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0);
    DWORD ResumeThread();
    // Called by the thread itself it blocks until resumed.
    DWORD SuspendThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const { return m_nPriority; }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Cuts the thread's sleeps short from now on (see Sleep).
    void RequestStop();
    operator HANDLE() const { return m_hThread; }

    // Message-loop threads.
    virtual BOOL InitInstance();
    virtual int ExitInstance();  // result: the thread's exit code
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Thread messages (no window); TRUE when handled.
    virtual BOOL DispatchThreadMessageEx(MSG* msg);
    // Frees the object at the thread's end when m_bAutoDelete is set.
    virtual void Delete();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The object deletes itself when its thread ends (then m_hThread is
    // closed too): clear it to wait on m_hThread and delete the object yourself.
    BOOL m_bAutoDelete = TRUE;
    MSG m_msgCur;

protected:
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
    int m_nPriority = THREAD_PRIORITY_NORMAL;
};

// Starts a worker thread running proc(param). Null on failure.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0);

// Starts a message-loop thread of class T (derived from CWinThread).
template <class T>
T* AfxBeginThread(int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0, DWORD createFlags = 0)
{
    T* thread = new T;
    thread->SetThreadPriority(priority);
    if (!thread->CreateThread(createFlags, stackSize)) {
        delete thread;
        return nullptr;
    }
    return thread;
}
