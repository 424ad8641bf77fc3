// The engine on the link threads: the synchronous output-role notice while
// the view waits for the worker, and status reports that arrive faster than
// the view handles them.
#include "EngineFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "link/QueueLockForTests.h"
#include "platform/base/FakeClock.h"
#include "platform/base/WinThread.h"

using namespace enginetest;

namespace {

// Ends the test program if a deadlock keeps a test from finishing.
class CWatchdog {
public:
    explicit CWatchdog(const char* what) : m_what(what), m_thread([this] { Run(); }) {}
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
            std::fprintf(stderr, "deadlock: %s\n", m_what);
            std::abort();
        }
    }
    const char* m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

struct SWorkerArgs {
    CKTVCommand* engine;
    std::vector<Bytes> replies;
    std::atomic<int> finished{0};
};

// The link worker's part: feeds replies as the network read step does.
UINT FeedProc(LPVOID p)
{
    auto* a = static_cast<SWorkerArgs*>(p);
    for (const Bytes& r : a->replies) {
        BYTE buffer[400] = {};
        std::memcpy(buffer, r.data(), r.size());
        a->finished += a->engine->OnNetworkData(buffer, static_cast<int>(r.size()));
    }
    return 0;
}

CWinThread* StartWorker(SWorkerArgs* args)
{
    CWinThread* t = AfxBeginThread(FeedProc, args, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    return t;
}

class ReplyThreadTest : public EngineTest {};

TEST_F(ReplyThreadTest, OutputRoleNoticeFromTheWorkerWhileTheViewWaitsForIt)
{
    CWatchdog dog("output-role notice against the stop of the worker");
    std::atomic<DWORD> handlerThread{0};
    BYTE rolesSeen[8] = {};
    // The view's handler queues a frame under the queue lock while the
    // worker is still inside its notice.
    m_view.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message != WM_OUTPUT_MAP_RECEIVED)
            return;
        handlerThread = GetCurrentThreadId();
        std::memcpy(rolesSeen, g_systemSettings + kSysOutputRoles, 8);
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildSystemFrame(kSysItemPresetName, 0));
    };
    Queue(1);
    SWorkerArgs args;
    args.engine = &m_engine;
    args.replies = {SystemData(kSysItemOutputRoles, {3, 4, 5, 6, 7, 8, 9, 10})};

    CWinThread* worker = StartWorker(&args);
    // The user-interface thread stops the worker and waits for it, pumping
    // nothing itself.
    EXPECT_EQ(WaitForSingleObject(worker->m_hThread, INFINITE), WAIT_OBJECT_0);
    delete worker;

    EXPECT_EQ(args.finished.load(), 1);
    EXPECT_EQ(handlerThread.load(), GetCurrentThreadId()) << "handled on the view's thread";
    EXPECT_EQ(Bytes(rolesSeen, rolesSeen + 8), (Bytes{3, 4, 5, 6, 7, 8, 0, 0})) << "stored before the notice";
    EXPECT_EQ(m_engine.GetQueueCount(), 1) << "the answered request left, the handler's frame came";
}

TEST_F(ReplyThreadTest, StatusReportsAheadOfTheViewMakeOneNotice)
{
    int handled = 0;
    int count = -1;
    int first = -1;
    m_view.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message != WM_STATUS_REPORT)
            return;
        ++handled;
        count = m_engine.AcknowledgeStatusReport();
        first = g_statusValues[0];
    };
    Queue(4);
    // On the view's own thread, twice before its handler runs.
    Feed(SystemData(kSysItemStatus, {1, 2, 3}));
    Feed(SystemData(kSysItemStatus, {9, 8}));
    EXPECT_TRUE(m_engine.IsStatusNoticePending());
    const std::vector<SNotice> got = m_view.Take();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(count, 2) << "the newest report";
    EXPECT_EQ(first, 9);
    EXPECT_FALSE(m_engine.IsStatusNoticePending());

    // Handled: the next report is told again.
    Feed(SystemData(kSysItemStatus, {4}));
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_STATUS_REPORT, 0, 1}}));
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(count, 1);
}

TEST_F(ReplyThreadTest, StatusReportsFromTheWorkerMakeOneNotice)
{
    CWatchdog dog("status reports from the worker");
    int handled = 0;
    m_view.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_STATUS_REPORT) {
            ++handled;
            m_engine.AcknowledgeStatusReport();
        }
    };
    Queue(10);
    SWorkerArgs args;
    args.engine = &m_engine;
    for (int i = 0; i < 10; ++i)
        args.replies.push_back(SystemData(kSysItemStatus, Bytes(16, static_cast<BYTE>(i))));
    CWinThread* worker = StartWorker(&args);
    EXPECT_EQ(WaitForSingleObject(worker->m_hThread, INFINITE), WAIT_OBJECT_0);
    delete worker;
    EXPECT_EQ(args.finished.load(), 10);
    m_view.Take();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(g_statusValues[15], 9);
}

TEST_F(ReplyThreadTest, PendingStatusNoticeIsForgottenWithItsWindow)
{
    Queue(2);
    Feed(SystemData(kSysItemStatus, {1}));
    EXPECT_TRUE(m_engine.IsStatusNoticePending());
    // A new view after reconnecting: its first report is told.
    CNoticeWindow other;
    m_engine.SetNotifyWnd(other.Handle());
    Feed(SystemData(kSysItemStatus, {2}));
    EXPECT_EQ(other.Take(), (std::vector<SNotice>{{WM_STATUS_REPORT, 0, 1}}));
}

}  // namespace

namespace {

// One status reply of a row and whether the view hears of it.
struct SStatusCase {
    const char* what;
    Bytes values;
    DWORD advanceMs;     // on the fake clock, before the reply
    bool clearFirst;     // the queue cleared before it (a new link)
    bool told;
};

}  // namespace

TEST_F(ReplyThreadTest, RepeatedStatusReachesTheViewOnlyWhenNewOrNowAndThen)
{
    CFakeClockScope clock;
    // The view's handler acknowledges each notice, as the main view's does.
    m_view.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_STATUS_REPORT)
            m_engine.AcknowledgeStatusReport();
    };
    constexpr DWORD kRepeat = static_cast<DWORD>(CKTVCommand::kStatusRepeatMs);
    const SStatusCase cases[] = {
        {"the first report", {1, 2}, 0, false, true},
        {"the same again at once", {1, 2}, 1, false, false},
        {"the same just before the repeat is due", {1, 2}, kRepeat - 2, false, false},
        {"a changed value", {1, 3}, 0, false, true},
        {"one value fewer", {1}, 0, false, true},
        {"the same as the last", {1}, 10, false, false},
        {"the same once the repeat is due", {1}, kRepeat, false, true},
        {"the same on a new link", {1}, 0, true, true},
    };
    for (const SStatusCase& c : cases) {
        if (c.clearFirst)
            m_engine.ClearQueue();
        Queue(1);
        clock.Advance(c.advanceMs);
        Feed(SystemData(kSysItemStatus, c.values));
        const std::vector<SNotice> got = m_view.Take();
        EXPECT_EQ(got.size(), c.told ? 1u : 0u) << c.what;
        EXPECT_EQ(g_statusValues[static_cast<int>(c.values.size()) - 1], c.values.back()) << c.what << ": stored";
        EXPECT_FALSE(m_engine.IsStatusNoticePending()) << c.what;
    }
    // A report the view was told of reaches a new view again.
    CNoticeWindow other;
    m_engine.SetNotifyWnd(other.Handle());
    Queue(1);
    Feed(SystemData(kSysItemStatus, {1}));
    EXPECT_EQ(other.Take(), (std::vector<SNotice>{{WM_STATUS_REPORT, 0, 1}}));
}
