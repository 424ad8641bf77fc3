/*
 * Puts the simulated processor behind a fake USB HID device. OnWrite feeds host reports to the
 * processor, and OnRead waits for a report that is either queued by a test or produced by the
 * processor. A removal is only requested on the reading or feeding thread; PowerLoop, on its own
 * thread, unplugs the device and plugs it back in after the restart time. m_mutex guards the
 * queues, paths and restart settings, and m_wake tells a waiting reader to look again.
 */
#include "tools/dspsim/SimHidDevice.h"

#include <algorithm>
#include <cstring>
#include <future>

#include "platform/base/Runtime.h"
#include "tools/dspsim/SimLayout.h"

namespace dspsim {

namespace {

// While the processor holds replies released later (delays), reads look
// again at this pace.
constexpr DWORD kPendingPollMs = 5;

}  // namespace

CSimHidDevice::CSimHidDevice(const char* path, WORD vendorId, WORD productId, WORD release,
                             const SSimProfile& profile)
    : m_processor(profile), m_wake(CreateEvent(nullptr, FALSE, FALSE, nullptr))
{
    m_info.path = path;
    m_info.vendorId = vendorId;
    m_info.productId = productId;
    m_info.release = release;
    m_path = path;
    m_processor.SetClock([] { return static_cast<std::int64_t>(RuntimeNowNs() / 1000000); });
}

CSimHidDevice::~CSimHidDevice()
{
    // The thread exists only after AttachTo. The listener goes first so that no fault signals
    // m_hPower any more, and the handles are closed only once the thread that waits on them has
    // ended.
    if (m_power.joinable()) {
        m_processor.SetFaultListener(nullptr);
        SetEvent(m_hStop);
        m_power.join();
        CloseHandle(m_hPower);
        CloseHandle(m_hStop);
    }
    CloseHandle(m_wake);
}

void CSimHidDevice::AttachTo(CFakeHidBackend& backend)
{
    if (m_backend)
        return;
    m_backend = &backend;
    m_hPower = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Manual reset, so once set it stays set and ends whichever of PowerLoop's two waits comes
    // next.
    m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The simulated clock counts only the threads the runtime knows: one
    // still starting would be passed over, and a restart asked of it before
    // it has run could be jumped past. Attached, it is known.
    std::promise<void> known;
    std::future<void> started = known.get_future();
    m_power = std::thread([this, &known] {
        GetCurrentThreadId();
        known.set_value();
        PowerLoop();
    });
    started.wait();
    m_processor.SetFaultListener([this](const SFiredFault& fired) {
        if (fired.kind == EFaultKind::kRemoveDevice)
            RequestRemoval(FALSE);
    });
    // Added last, so that the power thread and the fault listener are in place before the host can
    // reach the device.
    backend.AddDevice(m_info, this, TRUE);
}

void CSimHidDevice::SetRestart(DWORD restartMs, const char* newPath)
{
    std::lock_guard lock(m_mutex);
    m_restartMs = restartMs;
    m_restartPath = newPath ? newPath : "";
}

void CSimHidDevice::SetRestartListener(std::function<void(DWORD restartMs)> listener)
{
    std::lock_guard lock(m_mutex);
    m_restartListener = std::move(listener);
}

CString CSimHidDevice::Path() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

// Unattached, there is nothing to unplug, so only a removal that comes back is reported, to the
// restart listener. Attached, the request is just recorded and signalled, which lets OnRead still
// return the report that caused it.
void CSimHidDevice::RequestRemoval(BOOL comeBack)
{
    if (!m_backend) {
        std::function<void(DWORD)> listener;
        DWORD restartMs;
        {
            std::lock_guard lock(m_mutex);
            // Copied so that the listener runs without the lock and may call back into this
            // device.
            listener = m_restartListener;
            restartMs = m_restartMs;
        }
        if (comeBack && listener)
            listener(restartMs);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_removals;
        m_comeBack = comeBack;
    }
    SetEvent(m_hPower);
}

void CSimHidDevice::PowerLoop()
{
    const HANDLE events[2] = {m_hStop, m_hPower};
    for (;;) {
        // The stop event is listed first, so it wins when both are signalled.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return;
        CString path;
        CString newPath;
        DWORD restartMs;
        BOOL comeBack;
        {
            std::lock_guard lock(m_mutex);
            // Two requests can be taken in one pass while the second one's signal is still set;
            // the next pass then finds a count of 0. Requests merged this way cause one removal,
            // and the last comeBack decides.
            if (m_removals == 0)
                continue;
            m_removals = 0;
            comeBack = m_comeBack;
            path = m_path;
            // Settings are taken before the wait below, so a SetRestart during the outage affects
            // the next restart, not this one.
            newPath = m_restartPath.IsEmpty() ? m_path : m_restartPath;
            restartMs = m_restartMs;
        }
        m_backend->Unplug(path.GetString());
        if (!comeBack)
            continue;
        // The restart delay is a wait on the stop event, so the destructor can cut it short.
        if (WaitForSingleObject(m_hStop, restartMs) == WAIT_OBJECT_0)
            return;
        if (newPath == path) {
            m_backend->Plug(path.GetString());
        } else {
            m_backend->RemoveDevice(path.GetString());
            SHidDeviceInfo info = m_info;
            info.path = newPath;
            {
                std::lock_guard lock(m_mutex);
                // Set before AddDevice, so that Path already gives the new name when the host can
                // see the device.
                m_path = newPath;
            }
            m_backend->AddDevice(info, this, TRUE);
        }
        ++m_restarts;
    }
}

void CSimHidDevice::QueueReportAt(LONGLONG runtimeNs, const std::vector<BYTE>& report)
{
    {
        std::lock_guard lock(m_mutex);
        SQueued q{runtimeNs, report};
        // Padded or cut to the full report size, which TakeReady copies without checking.
        q.report.resize(kUsbReportSize, 0);
        // Sorted by due time, and reports with equal times keep their order: a second report for
        // 20 goes after the first.
        const auto at = std::upper_bound(m_queued.begin(), m_queued.end(), runtimeNs,
                                         [](LONGLONG t, const SQueued& e) { return t < e.atNs; });
        m_queued.insert(at, std::move(q));
    }
    SetEvent(m_wake);
}

void CSimHidDevice::FailNextReads(int count)
{
    std::lock_guard lock(m_mutex);
    m_failReads = count;
}

void CSimHidDevice::FailNextWrites(int count)
{
    std::lock_guard lock(m_mutex);
    m_failWrites = count;
}

std::vector<CSimHidDevice::SWrittenReport> CSimHidDevice::Written() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

void CSimHidDevice::ClearWritten()
{
    std::lock_guard lock(m_mutex);
    m_written.clear();
}

int CSimHidDevice::OnWrite(const BYTE* report, int size)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_failWrites > 0) {
            --m_failWrites;
            return -1;
        }
        // Recorded before the processor sees it, so reports it rejects are listed too, but writes
        // failed on purpose are not.
        m_written.push_back({RuntimeNowNs(), std::vector<BYTE>(report, report + size)});
    }
    // Called without the lock: a fault fired by this report runs the listener on this thread, and
    // RequestRemoval takes m_mutex itself.
    const BOOL taken = m_processor.FeedUsbReport(report, static_cast<std::size_t>(size));
    SetEvent(m_wake);
    return taken ? size : -1;
}

int CSimHidDevice::QueuedReports() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queued.size());
}

// Queued reports that are due go ahead of the processor's replies. nextDueNs is written only when
// the first queued report is still in the future, so the caller must preset it.
BOOL CSimHidDevice::TakeReady(BYTE* out, LONGLONG now, LONGLONG* nextDueNs)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_queued.empty()) {
            if (m_queued.front().atNs <= now) {
                std::memcpy(out, m_queued.front().report.data(), kUsbReportSize);
                m_queued.pop_front();
                return TRUE;
            }
            *nextDueNs = m_queued.front().atNs;
        }
    }
    return m_processor.TakeUsbReport(out);
}

// Returns the bytes copied, 0 on timeout or stop, and -1 when the device is gone or a failure was
// requested. Ready reports are looked for before the deadline is checked, so a timeout of 0 still
// delivers one.
int CSimHidDevice::OnRead(BYTE* report, int size, DWORD timeoutMs, const std::atomic<bool>& gone, HANDLE stop)
{
    ++m_reads;
    {
        std::lock_guard lock(m_mutex);
        if (m_failReads > 0) {
            --m_failReads;
            return -1;
        }
    }
    const LONGLONG deadline = RuntimeNowNs() + static_cast<LONGLONG>(timeoutMs) * 1000000LL;
    for (;;) {
        if (gone)
            return -1;
        const LONGLONG now = RuntimeNowNs();
        LONGLONG nextDue = -1;
        BYTE buffer[kUsbReportSize];
        if (TakeReady(buffer, now, &nextDue)) {
            // The answer to an apply step: the processor restarts into its
            // loader once the host has it.
            if (buffer[5] == kReplyAccepted && buffer[8] == kBlockSystem && buffer[9] == kStepApply &&
                buffer[1] == 0x6E && buffer[4] == 0xEE)
                RequestRemoval(TRUE);
            // A shorter caller buffer gets the start of the report and the rest is lost.
            const int n = std::min(size, static_cast<int>(kUsbReportSize));
            std::memcpy(report, buffer, static_cast<std::size_t>(n));
            return n;
        }
        if (now >= deadline || (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0))
            return 0;
        // Sleep until the earliest reason to look again. With 50 ms left, a queued report due in
        // 12 ms and replies pending, the wait is 5 ms.
        LONGLONG until = deadline;
        if (nextDue >= 0)
            until = std::min(until, nextDue);
        if (m_processor.PendingReplies() > 0)
            until = std::min<LONGLONG>(until, now + static_cast<LONGLONG>(kPendingPollMs) * 1000000LL);
        const LONGLONG waitNs = std::max<LONGLONG>(until - now, 0);
        // Round up: waking a little late is harmless, early would spin.
        const HANDLE wakes[2] = {m_wake, stop};
        // With 1500000 ns left this waits 2 ms.
        WaitForMultipleObjects(stop ? 2 : 1, wakes, FALSE, static_cast<DWORD>((waitNs + 999999) / 1000000));
    }
}

void CSimHidDevice::OnDrain()
{
    const LONGLONG now = RuntimeNowNs();
    {
        std::lock_guard lock(m_mutex);
        // Reports due later stay queued, as they have not arrived yet.
        while (!m_queued.empty() && m_queued.front().atNs <= now)
            m_queued.pop_front();
    }
    BYTE scratch[kUsbReportSize];
    // The limit of 64 keeps the loop finite even if replies keep coming.
    for (int i = 0; i < 64 && m_processor.TakeUsbReport(scratch); ++i) {
    }
}

void CSimHidDevice::WakeReaders()
{
    // A woken reader checks its gone flag at the top of the loop, so the flag must be set before
    // this call.
    SetEvent(m_wake);
}

}  // namespace dspsim
