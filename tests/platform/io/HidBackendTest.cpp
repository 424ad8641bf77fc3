/*
 * Checks the HID layer mostly through a fake backend whose devices are endpoints in memory, with a
 * brief look at the real one. A report written to an open handle lands in an endpoint's queue and
 * comes back from a later read, so the tests can tell which device a handle reaches. Reads tell
 * their endings apart by result: a byte count for data, 0 for a time-out or a stop event, -1 for a
 * handle that is closed or whose device was pulled out. The last test follows plug changes as
 * messages to a registered window, which records them once its queue is pumped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "IoTestThread.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"
#include "platform/io/DeviceNotify.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/HidapiBackend.h"

namespace {

// An endpoint that echoes each report back, answered at once.
class CEchoEndpoint : public IFakeHidEndpoint {
public:
    // Queues a copy, so the caller may reuse its buffer at once, then signals the event to let a
    // waiting read look at the queue again.
    int OnWrite(const BYTE* report, int size) override
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace_back(report, report + size);
        ++m_writes;
        SetEvent(m_event);
        return size;
    }
    int Writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    // Loops until one of its endings applies, in a fixed order. A gone device fails even with
    // reports queued, and a queued report is handed over even if the time-out is 0 or the stop
    // event is already set.
    int OnRead(BYTE* report, int size, DWORD timeoutMs, const std::atomic<bool>& gone, HANDLE stop) override
    {
        const DWORD start = GetTickCount();
        for (;;) {
            if (gone)
                return -1;
            {
                std::lock_guard lock(m_mutex);
                if (!m_pending.empty()) {
                    const auto r = m_pending.front();
                    m_pending.pop_front();
                    // A buffer smaller than the report gets only its first bytes; the rest is
                    // lost, since the report has already left the queue.
                    const int n = std::min(size, static_cast<int>(r.size()));
                    std::memcpy(report, r.data(), static_cast<size_t>(n));
                    return n;
                }
            }
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
            // gives 32. Past the check below, spent is less than timeoutMs, so the remaining wait
            // cannot underflow.
            const DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs || (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0))
                return 0;
            // Without a stop event the second entry is null, so the wait below counts only the
            // first. What ended the wait is not looked at; the next pass checks every condition
            // afresh.
            const HANDLE wakes[2] = {m_event, stop};
            WaitForMultipleObjects(stop ? 2 : 1, wakes, FALSE, timeoutMs - spent);
        }
    }
    // Forgets the unread reports but leaves the write count alone. An event still set costs the
    // next read one extra pass at most.
    void OnDrain() override
    {
        std::lock_guard lock(m_mutex);
        m_pending.clear();
    }
    // Ends a wait early without an answer of its own: the read returns -1 only if it then finds
    // gone set, and otherwise goes on waiting.
    void WakeReaders() override { SetEvent(m_event); }
    ~CEchoEndpoint() override { CloseHandle(m_event); }

private:
    // Auto-reset and initially unset. A signal given between a read's look at the queue and its
    // wait is kept, so that report is not missed.
    HANDLE m_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::mutex m_mutex;
    std::deque<std::vector<BYTE>> m_pending;
    int m_writes = 0;
};

// The tests give a second device another release number, which tells the two apart when they share
// a path.
SHidDeviceInfo Info(const char* path, WORD release = 0x0200)
{
    SHidDeviceInfo info;
    info.path = path;
    info.vendorId = 0x0483;
    info.productId = 0x5750;
    info.release = release;
    return info;
}

// Owns a window handle for its lifetime and keeps the device changes sent to it, in order of
// arrival.
class CChangeWindow : public IMessageTarget {
public:
    CChangeWindow() : m_hwnd(CreateWindowHandle(this)) {}
    ~CChangeWindow() override { DestroyWindowHandle(m_hwnd); }
    LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DEVICECHANGE) {
            const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(lParam);
            // The path goes into a string of the event's own, so the record need not outlive the
            // message.
            m_events.push_back({wParam, record->dbcc_devicetype, record->dbcc_name});
        }
        return 0;
    }
    // Empties the calling thread's queue without waiting, so it must run on the thread that owns
    // the window.
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    struct SEvent {
        WPARAM event;
        DWORD type;
        std::string path;
    };
    HWND m_hwnd;
    std::vector<SEvent> m_events;
};

}  // namespace

// The real backend lists what the machine has (usually nothing on a build
// machine) without failing; every entry names a path.
TEST(HidapiBackend, EnumeratesThePresentInterfaces)
{
    for (const SHidDeviceInfo& d : CHidapiBackend::Instance().Enumerate())
        EXPECT_FALSE(d.path.IsEmpty());
    EXPECT_EQ(CHidapiBackend::Instance().OpenExclusive("/nonexistent/hidraw"), nullptr);
    EXPECT_EQ(CHidapiBackend::Instance().OpenExclusive(""), nullptr);
}

TEST(FakeHidBackend, ListsPluggedDevicesAndOpensEachOnlyOnce)
{
    CFakeHidBackendScope scope;
    CFakeHidBackend& backend = scope.Backend();
    CEchoEndpoint a, b;
    backend.AddDevice(Info("/fake/a"), &a);
    // Added but not plugged in, so the first listing holds one device and the second, after Plug,
    // holds two.
    backend.AddDevice(Info("/fake/b", 0x0201), &b, FALSE);
    ASSERT_EQ(GetHidBackend()->Enumerate().size(), 1u);
    backend.Plug("/fake/b");
    const auto list = GetHidBackend()->Enumerate();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].release, 0x0201);

    auto first = GetHidBackend()->OpenExclusive("/FAKE/A");  // paths compare without case
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetHidBackend()->OpenExclusive("/fake/a"), nullptr);
    EXPECT_EQ(backend.OpenHandles(), 1);
    first.reset();
    EXPECT_EQ(backend.OpenHandles(), 0);
    auto again = GetHidBackend()->OpenExclusive("/fake/a");
    ASSERT_NE(again, nullptr);

    backend.SetHeldElsewhere("/fake/b", TRUE);
    EXPECT_EQ(GetHidBackend()->OpenExclusive("/fake/b"), nullptr);
    backend.SetHeldElsewhere("/fake/b", FALSE);
    // Only the next open fails: the first attempt below gets null, the second succeeds.
    backend.FailNextOpens("/fake/b", 1);
    EXPECT_EQ(GetHidBackend()->OpenExclusive("/fake/b"), nullptr);
    EXPECT_NE(GetHidBackend()->OpenExclusive("/fake/b"), nullptr);
    EXPECT_EQ(GetHidBackend()->OpenExclusive("/fake/none"), nullptr);
}

TEST(FakeHidBackend, PullingADeviceOutFailsItsHandlesForGood)
{
    CFakeHidBackendScope scope;
    CFakeHidBackend& backend = scope.Backend();
    CEchoEndpoint a;
    backend.AddDevice(Info("/fake/a"), &a);
    auto handle = GetHidBackend()->OpenExclusive("/fake/a");
    ASSERT_NE(handle, nullptr);
    BYTE report[65] = {0, 1, 2, 3};
    EXPECT_EQ(handle->Write(report, 65), 65);
    BYTE in[65] = {};
    EXPECT_EQ(handle->Read(in, 65, 100), 65);
    EXPECT_EQ(in[3], 3);

    backend.Unplug("/fake/a");
    EXPECT_EQ(handle->Write(report, 65), -1);
    // The long time-out shows that the read fails at once rather than waiting for a report.
    EXPECT_EQ(handle->Read(in, 65, 100000), -1);
    backend.Plug("/fake/a");
    EXPECT_EQ(handle->Read(in, 65, 100000), -1);
    // The old handle still counts until closed; then the device opens anew.
    EXPECT_EQ(GetHidBackend()->OpenExclusive("/fake/a"), nullptr);
    handle.reset();
    EXPECT_NE(GetHidBackend()->OpenExclusive("/fake/a"), nullptr);
}

// A path holds one device, as on a bus: a second one under a listed path
// (in any case, plugged in or not) is refused and changes nothing; once
// the first is removed the path takes a new one.
TEST(FakeHidBackend, APathHoldsOneDeviceUntilItIsRemoved)
{
    CFakeHidBackendScope scope;
    CFakeHidBackend& backend = scope.Backend();
    CEchoEndpoint a, b;
    ASSERT_TRUE(backend.AddDevice(Info("/fake/a"), &a));
    auto handle = GetHidBackend()->OpenExclusive("/fake/a");
    ASSERT_NE(handle, nullptr);
    BYTE report[65] = {0, 7};
    BYTE in[65] = {};

    // Each pass writes one report, hence the two writes counted for the first device after the
    // loop and none for the second.
    for (const BOOL plugged : {TRUE, FALSE}) {
        EXPECT_FALSE(backend.AddDevice(Info("/FAKE/A", 0x0201), &b, plugged));
        const auto list = GetHidBackend()->Enumerate();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].release, 0x0200);
        // The open handle still reaches the first device.
        EXPECT_EQ(handle->Write(report, 65), 65);
        EXPECT_EQ(handle->Read(in, 65, 100), 65);
    }
    EXPECT_EQ(a.Writes(), 2);
    EXPECT_EQ(b.Writes(), 0);

    // Pulled out, the device is still listed under its path: adding another
    // neither replaces nor plugs it in.
    backend.Unplug("/fake/a");
    handle.reset();
    EXPECT_FALSE(backend.AddDevice(Info("/fake/a", 0x0201), &b));
    EXPECT_TRUE(GetHidBackend()->Enumerate().empty());
    backend.Plug("/fake/a");
    ASSERT_EQ(GetHidBackend()->Enumerate().size(), 1u);
    EXPECT_EQ(GetHidBackend()->Enumerate()[0].release, 0x0200);

    backend.RemoveDevice("/fake/a");
    ASSERT_TRUE(backend.AddDevice(Info("/fake/a", 0x0201), &b));
    const auto list = GetHidBackend()->Enumerate();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].release, 0x0201);
    handle = GetHidBackend()->OpenExclusive("/fake/a");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->Write(report, 65), 65);
    // The first device's count stays at 2, so the write through the new handle went to its
    // successor.
    EXPECT_EQ(a.Writes(), 2);
    EXPECT_EQ(b.Writes(), 1);
    handle.reset();
    backend.RemoveDevice("/fake/a");
}

TEST(FakeHidBackend, AReadWaitingInAnotherThreadEndsWhenTheHandleCloses)
{
    CFakeHidBackendScope scope;
    CEchoEndpoint a;
    scope.Backend().AddDevice(Info("/fake/a"), &a);
    auto handle = GetHidBackend()->OpenExclusive("/fake/a");
    iotest::CCallThread<int> reader([&] {
        BYTE in[65];
        return handle->Read(in, 65, 60000);
    });
    // Closed while the read waits, not before it started.
    EXPECT_TRUE(reader.Blocked());
    // Closing from this thread must wake the reader, which would otherwise sit out its 60 seconds.
    handle->Close();
    EXPECT_EQ(reader.Join(), -1);
}

// A stop event ends a read as its time-out would (0), whether it was set
// while the read waits or before the read began; the handle stays open.
TEST(FakeHidBackend, TheStopEventEndsAReadAsItsTimeOut)
{
    CFakeHidBackendScope scope;
    CEchoEndpoint a;
    scope.Backend().AddDevice(Info("/fake/a"), &a);
    auto handle = GetHidBackend()->OpenExclusive("/fake/a");
    // Manual-reset, so it stays set after waking the first read. An auto-reset event would be used
    // up by the endpoint's wait, and the check that follows would miss it.
    const HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    iotest::CCallThread<int> reader([&] {
        BYTE in[65];
        return handle->Read(in, 65, 60000, stop);
    });
    EXPECT_TRUE(reader.Blocked());
    SetEvent(stop);
    EXPECT_EQ(reader.Join(), 0);
    BYTE report[65] = {0, 0x42};
    BYTE in[65];
    // The event is still set and nothing is queued, so this read returns 0 without waiting.
    EXPECT_EQ(handle->Read(in, 65, 60000, stop), 0);
    ResetEvent(stop);
    ASSERT_EQ(handle->Write(report, 65), 65);
    EXPECT_EQ(handle->Read(in, 65, 60000, stop), 65);
    CloseHandle(stop);
}

TEST(DeviceNotify, ArrivalsAndRemovalsReachTheRegisteredWindow)
{
    CFakeHidBackendScope scope;
    CFakeHidBackend& backend = scope.Backend();
    CChangeWindow window;
    DEV_BROADCAST_DEVICEINTERFACE filter{};
    filter.dbcc_size = 32;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // Any flag value but the window-handle one tried next is not assumed to work: 1 is refused
    // with null.
    EXPECT_EQ(RegisterDeviceNotification(window.m_hwnd, &filter, 1), nullptr);
    HDEVNOTIFY notify = RegisterDeviceNotification(window.m_hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(notify, nullptr);

    CEchoEndpoint a;
    backend.AddDevice(Info("/fake/a"), &a);
    // Both changes come before the pump, so the window must receive them as two separate events in
    // their order.
    backend.Unplug("/fake/a");
    window.Pump();
    ASSERT_EQ(window.m_events.size(), 2u);
    EXPECT_EQ(window.m_events[0].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(window.m_events[0].type, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_EQ(window.m_events[0].path, "/fake/a");
    EXPECT_EQ(window.m_events[1].event, DBT_DEVICEREMOVECOMPLETE);

    EXPECT_TRUE(UnregisterDeviceNotification(notify));
    EXPECT_FALSE(UnregisterDeviceNotification(notify));
    // Plugged in after the registration ended, the device adds no third event.
    backend.Plug("/fake/a");
    window.Pump();
    EXPECT_EQ(window.m_events.size(), 2u);
}
