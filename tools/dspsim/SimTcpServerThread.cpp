/*
 * Runs the TCP server's loop on a worker thread and lets other threads act on the server by
 * queueing closures for it. Call puts a closure in the deque under the mutex, sets the wake event
 * and blocks on an event of its own; Serve swaps the deque out, runs the closures in order and
 * goes back to RunOnce. Stop takes the same path with a flag, then waits for the thread to end
 * before it closes the server. While no thread exists, Call runs the closure in place.
 */
#include "tools/dspsim/SimTcpServerThread.h"

#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

namespace dspsim {

CSimTcpServerThread::CSimTcpServerThread(CSimProcessor& processor, ISimServedStream* stream)
    : m_processor(processor), m_server(processor, stream)
{
    m_hWake = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_server.SetWakeEvent(m_hWake);
}

CSimTcpServerThread::~CSimTcpServerThread()
{
    Stop();
    ::CloseHandle(m_hWake);
}

BOOL CSimTcpServerThread::Start(int port)
{
    if (m_pThread || !m_server.Open(port))
        return FALSE;
    m_port = m_server.Port();
    m_processor.SetClock([] { return static_cast<std::int64_t>(::GetTickCount64()); });
    m_stop = false;
    // Created suspended so that auto-delete is off before the thread can finish; otherwise the
    // thread object could delete itself and leave Stop with a dangling pointer.
    m_pThread = AfxBeginThread(&CSimTcpServerThread::ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pThread) {
        m_server.Close();
        return FALSE;
    }
    m_pThread->m_bAutoDelete = FALSE;
    m_pThread->ResumeThread();
    return TRUE;
}

void CSimTcpServerThread::Stop()
{
    if (!m_pThread)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    ::SetEvent(m_hWake);
    ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
    delete m_pThread;
    m_pThread = nullptr;
    m_server.Close();
}

DWORD CSimTcpServerThread::ThreadId() const
{
    return m_pThread ? m_pThread->m_nThreadID : 0;
}

void CSimTcpServerThread::Call(const std::function<void(CSimTcpServer&)>& fn)
{
    if (!m_pThread) {
        fn(m_server);
        return;
    }
    const HANDLE done = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    {
        std::lock_guard lock(m_mutex);
        // fn is captured by reference: Call stays blocked until done is set, so the caller's
        // function outlives the closure.
        m_calls.push_back([this, &fn, done] {
            fn(m_server);
            ::SetEvent(done);
        });
    }
    ::SetEvent(m_hWake);
    ::WaitForSingleObject(done, INFINITE);
    ::CloseHandle(done);
}

BOOL CSimTcpServerThread::Reopen()
{
    BOOL ok = FALSE;
    Call([&ok](CSimTcpServer& s) { ok = s.Reopen(); });
    return ok;
}

std::int64_t CSimTcpServerThread::BytesReceived()
{
    std::int64_t n = 0;
    Call([&n](CSimTcpServer& s) { n = s.BytesReceived(); });
    return n;
}

UINT CSimTcpServerThread::ThreadProc(LPVOID param)
{
    static_cast<CSimTcpServerThread*>(param)->Serve();
    return 0;
}

void CSimTcpServerThread::Serve()
{
    for (;;) {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            // Emptied under the lock but run after it, so a long call does not block others that
            // queue work.
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
        // No time limit of its own: the wake event brings calls and the
        // stop, and a simulated clock has no deadline of this thread's to
        // wake it for at every jump.
        m_server.RunOnce(-1);
    }
}

}  // namespace dspsim
