#pragma once
// Runs one call on a runtime thread, so a test can step the fake clock while
// the call waits, and read its result once it has returned.
#include <atomic>
#include <functional>

#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

namespace iotest {

template <class Result>
struct CCallThread {
    std::function<Result()> call;
    Result result{};
    std::atomic<bool> done{false};
    CWinThread* thread = nullptr;

    explicit CCallThread(std::function<Result()> c) : call(std::move(c))
    {
        thread = AfxBeginThread(&CCallThread::Proc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
    }
    static UINT Proc(LPVOID p)
    {
        auto* self = static_cast<CCallThread*>(p);
        self->result = self->call();
        self->done = true;
        return 0;
    }
    BOOL Blocked() { return WaitUntilThreadBlocked(thread->m_nThreadID); }
    Result Join()
    {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        return result;
    }
    ~CCallThread()
    {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }
};

}  // namespace iotest
