// Line B's engine on the communication thread: the synchronous notice after
// the crossover cap switch reaches a form whose thread is blocked waiting
// for that very thread.
#include "LineBEngineFixture.h"

#include <atomic>
#include <cstring>

#include "link/QueueLockForTests.h"
#include "platform/base/WinThread.h"

namespace lineb::enginetest {
namespace {

struct SWorkerArgs {
    CKTVCommand* engine;
    Bytes reply;
    std::atomic<int> result{-1};
};

UINT FeedProc(LPVOID p)
{
    auto* a = static_cast<SWorkerArgs*>(p);
    BYTE report[kHidReportSize] = {};
    std::memcpy(report + 1, a->reply.data(), a->reply.size());
    a->result = a->engine->OnUsbReport(report, kHidReportSize);
    return 0;
}

TEST_F(LineBEngineTest, CapSwitchNoticeIsSentWhileTheFormWaitsForTheWorker)
{
    std::atomic<DWORD> handlerThread{0};
    std::atomic<int> seen{-1};
    m_form.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message != WM_POSITIONS_READ)
            return;
        handlerThread = GetCurrentThreadId();
        seen = g_systemRecords.crossoverCapOn;
        // The handler may queue under the queue lock: the engine holds none.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildSystemFrame(kItemCrossoverCapOn, 0));
    };
    Queue(1);
    SWorkerArgs args;
    args.engine = &m_engine;
    args.reply = System(kItemCrossoverCapOn, {0x09, 0x01});
    CWinThread* worker = AfxBeginThread(FeedProc, &args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    worker->m_bAutoDelete = FALSE;
    worker->ResumeThread();
    // Blocked in the runtime's wait, pumping nothing itself.
    EXPECT_EQ(WaitForSingleObject(worker->m_hThread, 60000), WAIT_OBJECT_0);
    delete worker;

    EXPECT_EQ(args.result.load(), 1);
    EXPECT_EQ(handlerThread.load(), GetCurrentThreadId()) << "handled on the form's thread";
    EXPECT_EQ(seen.load(), 1) << "the second byte, stored before the notice";
    EXPECT_EQ(m_engine.GetQueueCount(), 1) << "the answered request left, the handler's frame came";
}

}  // namespace
}  // namespace lineb::enginetest
