// Message runtime speed: post-to-dispatch latency across threads, messages
// per second across and within threads, and the cost of a cross-thread send.
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kQuitLoop = WM_USER + 2;

// A window whose handler answers pings by posting back to a given window.
class CEcho : public IMessageTarget {
public:
    LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPing && m_replyTo)
            PostMessage(m_replyTo, kPing, wParam, lParam);
        if (message == kQuitLoop)
            PostQuitMessage(0);
        ++m_count;
        return static_cast<LRESULT>(wParam);
    }
    HWND m_replyTo = nullptr;
    std::atomic<long> m_count{0};
};

// A thread that owns one CEcho window and runs a message loop.
struct SEchoThread {
    CEcho echo;
    std::atomic<HWND> hwnd{nullptr};
    CWinThread* thread = nullptr;

    explicit SEchoThread(HWND replyTo)
    {
        echo.m_replyTo = replyTo;
        thread = AfxBeginThread(
            [](LPVOID p) -> UINT {
                auto* self = static_cast<SEchoThread*>(p);
                self->hwnd = CreateWindowHandle(&self->echo);
                MSG msg;
                while (GetMessage(&msg, nullptr, 0, 0))
                    DispatchMessage(&msg);
                DestroyWindowHandle(self->hwnd);
                return 0;
            },
            this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
        while (!hwnd.load())
            Sleep(0);
    }
    ~SEchoThread()
    {
        PostMessage(hwnd, kQuitLoop, 0, 0);
        WaitForSingleObject(thread->m_hThread, INFINITE);
        delete thread;
    }
};

// One post to another thread and one post back, each dispatched: twice the
// post-to-dispatch latency.
void BM_PostRoundTripAcrossThreads(benchmark::State& state)
{
    CEcho local;
    const HWND me = CreateWindowHandle(&local);
    SEchoThread other(me);
    MSG msg;
    for (auto _ : state) {
        PostMessage(other.hwnd, kPing, 0, 0);
        GetMessage(&msg, nullptr, 0, 0);
        DispatchMessage(&msg);
    }
    DestroyWindowHandle(me);
}
BENCHMARK(BM_PostRoundTripAcrossThreads)->UseRealTime();

// Messages per second from this thread to a busy consumer thread.
void BM_PostThroughputAcrossThreads(benchmark::State& state)
{
    SEchoThread consumer(nullptr);
    const long start = consumer.echo.m_count.load();
    long posted = 0;
    for (auto _ : state) {
        PostMessage(consumer.hwnd, WM_USER + 3, 0, 0);
        ++posted;
    }
    while (consumer.echo.m_count.load() - start < posted)
        Sleep(0);
    state.SetItemsProcessed(posted);
}
BENCHMARK(BM_PostThroughputAcrossThreads)->UseRealTime();

// Post and dispatch within one thread, in batches of 1000.
void BM_PostThroughputWithinThread(benchmark::State& state)
{
    CEcho local;
    const HWND me = CreateWindowHandle(&local);
    MSG msg;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            PostMessage(me, WM_USER + 3, 0, 0);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    DestroyWindowHandle(me);
}
BENCHMARK(BM_PostThroughputWithinThread);

// A synchronous send to another thread's window and its answer.
void BM_SendAcrossThreads(benchmark::State& state)
{
    SEchoThread other(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(other.hwnd, WM_USER + 3, 1, 0));
}
BENCHMARK(BM_SendAcrossThreads)->UseRealTime();

}  // namespace
