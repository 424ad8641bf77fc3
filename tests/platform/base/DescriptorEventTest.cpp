// Descriptor events: waits for a descriptor beside other events, with
// time-outs on the fake clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/FakeClock.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

namespace {

// Runs one wait on a runtime thread, so the test can step the clock.
struct SWaiter {
    std::function<DWORD()> wait;
    std::atomic<DWORD> result{0xDEAD};
    CWinThread* thread = nullptr;

    explicit SWaiter(std::function<DWORD()> w) : wait(std::move(w))
    {
        thread = AfxBeginThread(&SWaiter::Proc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
    }
    static UINT Proc(LPVOID p)
    {
        auto* self = static_cast<SWaiter*>(p);
        self->result = self->wait();
        return 0;
    }
    DWORD Join()
    {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        return result;
    }
    ~SWaiter()
    {
        WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }
};

struct SPipe {
    int fd[2] = {-1, -1};
    SPipe() { EXPECT_EQ(::pipe2(fd, O_CLOEXEC), 0); }
    ~SPipe()
    {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
    void CloseWriter()
    {
        ::close(fd[1]);
        fd[1] = -1;
    }
};

}  // namespace

TEST(DescriptorEventTest, ReadableWaitTimesOutOnTheFakeClockAndWakesOnData)
{
    CFakeClockScope clock;
    SPipe p;
    HANDLE readable = CreateDescriptorEvent(p.fd[0], DESCRIPTOR_READABLE);
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(WaitForSingleObject(readable, 0), WAIT_TIMEOUT);
    {
        SWaiter w([&] { return WaitForSingleObject(readable, 1000); });
        ASSERT_TRUE(WaitUntilThreadBlocked(w.thread->m_nThreadID));
        clock.Advance(999);
        ASSERT_TRUE(WaitUntilThreadBlocked(w.thread->m_nThreadID));
        EXPECT_EQ(w.result.load(), 0xDEADu);
        clock.Advance(1);
        EXPECT_EQ(w.Join(), WAIT_TIMEOUT);
    }
    {
        // Data wakes the waiter with the clock standing still.
        SWaiter w([&] { return WaitForSingleObject(readable, 1000); });
        ASSERT_TRUE(WaitUntilThreadBlocked(w.thread->m_nThreadID));
        EXPECT_FALSE(IsAnyWaitedDescriptorReady());
        ASSERT_EQ(::write(p.fd[1], "x", 1), 1);
        EXPECT_EQ(w.Join(), WAIT_OBJECT_0);
    }
    // No state of its own: ready while the data waits, not after it is read.
    EXPECT_EQ(WaitForSingleObject(readable, 0), WAIT_OBJECT_0);
    char c;
    ASSERT_EQ(::read(p.fd[0], &c, 1), 1);
    EXPECT_EQ(WaitForSingleObject(readable, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(SetEvent(readable));
    EXPECT_TRUE(CloseHandle(readable));
}

TEST(DescriptorEventTest, HangUpEndsTheWaitAndWaitAnyGivesItsIndex)
{
    CFakeClockScope clock;
    SPipe p;
    HANDLE handles[2] = {CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateDescriptorEvent(p.fd[0], DESCRIPTOR_READABLE)};
    {
        // An event set wakes a thread that polls a descriptor meanwhile.
        SWaiter w([&] { return WaitForMultipleObjects(2, handles, FALSE, INFINITE); });
        ASSERT_TRUE(WaitUntilThreadBlocked(w.thread->m_nThreadID));
        SetEvent(handles[0]);
        EXPECT_EQ(w.Join(), WAIT_OBJECT_0);
        ResetEvent(handles[0]);
    }
    {
        SWaiter w([&] { return WaitForMultipleObjects(2, handles, FALSE, INFINITE); });
        ASSERT_TRUE(WaitUntilThreadBlocked(w.thread->m_nThreadID));
        p.CloseWriter();
        EXPECT_EQ(w.Join(), WAIT_OBJECT_0 + 1);
    }
    // A writable end is ready at once; an event set beside it wins by index.
    SPipe q;
    HANDLE writable = CreateDescriptorEvent(q.fd[1], DESCRIPTOR_WRITABLE);
    EXPECT_EQ(WaitForSingleObject(writable, 0), WAIT_OBJECT_0);
    SetEvent(handles[0]);
    HANDLE pair[2] = {handles[0], writable};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CreateDescriptorEvent(-1, DESCRIPTOR_READABLE), nullptr);
    EXPECT_EQ(CreateDescriptorEvent(q.fd[0], 0), nullptr);
    for (HANDLE h : handles)
        CloseHandle(h);
    CloseHandle(writable);
}
