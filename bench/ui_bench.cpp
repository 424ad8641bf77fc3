// Window layer speed on Qt's event loop (headless): post-to-dispatch latency
// from a worker to the idle user-interface thread, messages per second
// across and within threads, and a full invalidate-and-paint of a
// 1,200 x 675 window with 200 children.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <QEventLoop>

#include "platform/base/Clock.h"
#include "platform/base/Runtime.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {

// The message both message benchmarks post: lParam holds the sender's NowNs() time, or 0 when the
// message is only to be counted.
constexpr UINT kStamp = WM_APP + 1;

// Returns the raw performance counter unscaled, so it relies on the counter ticking once per
// nanosecond; the divisions by 1000 and 1e9 further down rest on the same unit.
LONGLONG NowNs()
{
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// Records when each stamped message arrives; quits a loop after the last.
class CReceiver : public CWnd {
public:
    std::vector<LONGLONG> latencies;
    long received = 0;
    long expected = 0;
    // Points at a loop on the benchmark's stack, so it has to be set before each run and cleared
    // once that loop is gone.
    QEventLoop* loop = nullptr;

protected:
    LRESULT OnStamp(WPARAM, LPARAM sentNs)
    {
        if (sentNs)
            latencies.push_back(NowNs() - static_cast<LONGLONG>(sentNs));
        // Counting happens on the window's own thread, so plain longs are enough. With expected at
        // 1 each message ends the loop; with 200,000 only the last one does.
        if (++received >= expected && loop)
            loop->quit();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReceiver, CWnd)
    ON_MESSAGE(kStamp, &CReceiver::OnStamp)
END_MESSAGE_MAP()

LONGLONG Percentile(std::vector<LONGLONG> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_PostToDispatchLatency(benchmark::State& state)
{
    CReceiver r;
    r.CreateEx(0, nullptr, "latency", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    const HWND h = r.m_hWnd;
    for (auto _ : state) {
        constexpr int kSamples = 2000;
        r.latencies.clear();
        // Keeps one message in flight: the worker posts sample i only once armed exceeds i, so no
        // latency includes waiting behind an earlier message.
        std::atomic<int> armed{0};
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            for (int i = 0; i < kSamples && !stop; ++i) {
                while (armed.load() <= i && !stop)
                    std::this_thread::yield();
                // Give the user-interface thread time to fall idle in Qt's loop.
                const LONGLONG t = NowNs() + 20000;
                while (NowNs() < t)
                    ;
                ::PostMessage(h, kStamp, 0, static_cast<LPARAM>(NowNs()));
            }
        });
        for (int i = 0; i < kSamples; ++i) {
            QEventLoop loop;
            r.loop = &loop;
            r.received = 0;
            r.expected = 1;
            // Armed only after the loop pointer and counts are set, since the worker may post at
            // once. A post that comes before exec() waits in the queue, and its handler runs
            // inside the loop.
            armed = i + 1;
            loop.exec();
        }
        r.loop = nullptr;
        stop = true;
        worker.join();
        state.counters["median_us"] = static_cast<double>(Percentile(r.latencies, 0.5)) / 1000.0;
        state.counters["p99_us"] = static_cast<double>(Percentile(r.latencies, 0.99)) / 1000.0;
        state.counters["worst_us"] = static_cast<double>(Percentile(r.latencies, 1.0)) / 1000.0;
    }
    r.DestroyWindow();
}
// One iteration already holds 2,000 samples. Its own time includes the worker's 20 microsecond
// pauses, so the counters are the result to read.
BENCHMARK(BM_PostToDispatchLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MessagesPerSecond(benchmark::State& state)
{
    const bool acrossThreads = state.range(0) != 0;
    CReceiver r;
    r.CreateEx(0, nullptr, "throughput", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    const HWND h = r.m_hWnd;
    constexpr long kCount = 200000;
    for (auto _ : state) {
        QEventLoop loop;
        r.loop = &loop;
        r.received = 0;
        r.expected = kCount;
        r.latencies.clear();
        const LONGLONG start = NowNs();
        std::thread worker;
        if (acrossThreads) {
            worker = std::thread([h] {
                for (long i = 0; i < kCount; ++i)
                    ::PostMessage(h, kStamp, 0, 0);
            });
        } else {
            // Within one thread nothing is dispatched until exec(), so all 200,000 messages queue
            // up first and the time covers filling the queue, then emptying it.
            for (long i = 0; i < kCount; ++i)
                ::PostMessage(h, kStamp, 0, 0);
        }
        // Returns only when the 200,000th message has been handled, so a single lost post would
        // leave it waiting forever.
        loop.exec();
        if (worker.joinable())
            worker.join();
        const double seconds = static_cast<double>(NowNs() - start) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["msgs_per_s"] = static_cast<double>(kCount) / seconds;
        r.loop = nullptr;
    }
    r.DestroyWindow();
}
BENCHMARK(BM_MessagesPerSecond)->Arg(1)->Arg(0)->ArgNames({"across_threads"})->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A child that paints as a skinned control might: fill, frame, lines, text.
class CBusyChild : public CWnd {
public:
    int index = 0;
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // With indexes 0 to 199 the red part runs from 40 to 239, which stays within a byte.
        dc.FillSolidRect(&rc, RGB(40 + index % 200, 60, 90));
        CBrush frame(RGB(220, 220, 220));
        dc.FrameRect(&rc, &frame);
        dc.MoveTo(2, rc.bottom - 3);
        dc.LineTo(rc.right - 2, 2);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.TextOut(4, 4, "12.5dB");
    }
};

class CBackground : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(30, 30, 30));
        for (int y = 0; y < rc.bottom; y += 25) {
            dc.MoveTo(0, y);
            dc.LineTo(rc.right, y);
        }
    }
};

void BM_InvalidateAndPaint(benchmark::State& state)
{
    const bool clipChildren = state.range(0) != 0;
    CBackground top;
    top.CreateEx(0, nullptr, "paint", WS_POPUP | (clipChildren ? WS_CLIPCHILDREN : 0), CRect(0, 0, 1200, 675),
                 nullptr, 0);
    std::vector<std::unique_ptr<CBusyChild>> children;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<CBusyChild>();
        c->index = i;
        // Twenty columns by ten rows: child 199 lands at x = 1131, y = 595 and ends at 1186 by
        // 655, inside the 1200 by 675 parent, with no overlap between neighbours.
        const int x = 10 + (i % 20) * 59;
        const int y = 10 + (i / 20) * 65;
        c->CreateEx(0, nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(x, y, x + 55, y + 60), &top, static_cast<UINT>(1000 + i));
        children.push_back(std::move(c));
    }
    top.ShowWindow(SW_SHOW);
    // Gets the first paint done before timing starts.
    UiDrainQueue();
    for (auto _ : state) {
        // Every window paints: with clip-children the parent leaves the children's areas out.
        top.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        // RedrawWindow without RDW_UPDATENOW only marks the windows invalid; the painting being
        // timed happens while the queue drains.
        UiDrainQueue();
    }
    // The children go while their parent window still exists.
    children.clear();
    top.DestroyWindow();
    UiDrainQueue();
}
BENCHMARK(BM_InvalidateAndPaint)->Arg(0)->Arg(1)->ArgNames({"clip_children"})->Unit(benchmark::kMillisecond);

}  // namespace
