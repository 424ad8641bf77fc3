/*
 * Runs a thread object on a detached std::thread with its own message queue. CreateThread builds
 * the queue, the handle and the identifier first; the new thread then runs either the given
 * procedure or the InitInstance, Run, ExitInstance sequence, and signals its handle with the
 * resulting code.
 */
#include "platform/base/WinThread.h"

#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/HandleTable.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/SyncObject.h"

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

// Gives up the handle without stopping or joining the thread, which holds its own references to
// the queue and sync object.
CWinThread::~CWinThread()
{
    if (m_hThread)
        ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT)
{
    if (m_hThread)
        return FALSE;
    auto queue = std::make_shared<CMessageQueue>(CHandleTable::Instance().NewThreadId());
    // Counted before the thread exists, so it halts at its first HonourSuspend, ahead of the
    // procedure or InitInstance.
    if (createFlags & CREATE_SUSPENDED)
        queue->AddSuspend();
    auto object = std::make_shared<CSyncObject>(CSyncObject::Kind::Thread, true, false);
    object->m_thread = queue;
    CHandleTable::Instance().RegisterThread(queue);
    m_hThread = CSyncObject::NewHandle(object);
    m_nThreadID = queue->ThreadId();

    try {
        std::thread([this, queue, object] {
            CMessageQueue::AttachCurrent(queue);
            queue->HonourSuspend();
            DWORD code;
            // A procedure replaces the whole message-loop sequence. Without one, InitInstance must
            // return TRUE for Run to be reached; the base version returns FALSE.
            if (m_pfnThreadProc)
                code = m_pfnThreadProc(m_pThreadParams);
            else if (InitInstance())
                code = static_cast<DWORD>(Run());
            else
                code = static_cast<DWORD>(ExitInstance());
            // Once the thread object is signalled a waiter may delete this
            // object: nothing below touches it.
            if (m_bAutoDelete)
                Delete();
            CHandleTable::Instance().BeginThreadEnd();
            CMessageQueue::DetachCurrent();
            // Told before the joiners wake: once they do, the clock may go.
            GetRuntimeClock()->OnThreadEnding();
            object->SetThreadEnded(code);
            CHandleTable::Instance().FinishThreadEnd();
        }).detach();
    } catch (...) {
        // The thread never started, so the setup is undone by hand. Clearing m_hThread lets
        // CreateThread be called again.
        queue->Shutdown();
        CHandleTable::Instance().UnregisterThread(queue->ThreadId());
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_nThreadID = 0;
        return FALSE;
    }
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    return ::ResumeThread(m_hThread);
}

DWORD CWinThread::SuspendThread()
{
    return ::SuspendThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int priority)
{
    m_nPriority = priority;  // kept for the record; all threads run alike here
    return TRUE;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

void CWinThread::RequestStop()
{
    ::RequestThreadStop(m_nThreadID);
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // After Run this is the quit message, whose wParam carries the exit code.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinThread::Run()
{
    while (::GetMessage(&m_msgCur, nullptr, 0, 0)) {
        if (PreTranslateMessage(&m_msgCur))
            continue;
        // Messages for a window skip the thread's own handler.
        if (!m_msgCur.hwnd && DispatchThreadMessageEx(&m_msgCur))
            continue;
        ::DispatchMessage(&m_msgCur);
    }
    return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG*)
{
    return FALSE;
}

// Requires an object made with new; no member may be used afterwards.
void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// With m_bAutoDelete set, a short procedure may finish and free the object before the caller uses
// the pointer; CREATE_SUSPENDED holds it back until resumed.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags)
{
    if (!proc)
        return nullptr;
    auto* thread = new CWinThread(proc, param);
    thread->SetThreadPriority(priority);
    if (!thread->CreateThread(createFlags, stackSize)) {
        delete thread;
        return nullptr;
    }
    return thread;
}
