/*
 * Lists, opens and watches HID devices through hidapi, with an advisory flock on the device node
 * deciding who may hold one. Both kinds of open go through OpenLocked, which takes the lock, looks
 * at the report descriptor and gives the lock and the hidapi handle to a CHidapiDevice. Each
 * device serialises its I/O with its own mutex, while enumerating, opening and closing share one
 * process-wide mutex. A watcher thread compares successive path lists and calls the listener
 * itself.
 */
#include "platform/io/HidapiBackend.h"

#include "platform/io/LoopbackHidBackend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <hidapi/hidapi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <set>
#include <string>

#include "platform/base/Runtime.h"

namespace {

// hidapi's enumeration and opening are not safe to run in parallel.
std::mutex& HidapiMutex()
{
    static std::mutex mutex;
    return mutex;
}

BOOL EnsureInit()
{
    // The static initialiser runs once even with several threads, and a failure is kept: later
    // calls return FALSE without another try.
    static const int result = hid_init();
    return result == 0;
}

// TRUE when the report descriptor declares report ids (a Report ID item,
// short item tag 0x84). Long items and their data are skipped.
BOOL UsesReportIds(int fd)
{
    int size = 0;
    if (ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0)
        return FALSE;
    hidraw_report_descriptor descriptor{};
    // The kernel takes size as the number of bytes to copy, so it is set before the second ioctl;
    // the clamp keeps the loop within value[].
    descriptor.size = static_cast<__u32>(std::min(size, HID_MAX_DESCRIPTOR_SIZE));
    if (ioctl(fd, HIDIOCGRDESC, &descriptor) < 0)
        return FALSE;
    for (__u32 i = 0; i < descriptor.size;) {
        const BYTE prefix = descriptor.value[i];
        if (prefix == 0xFE) {  // long item: size, tag, data
            if (i + 1 >= descriptor.size)
                break;
            i += 3 + descriptor.value[i + 1];
            continue;
        }
        if ((prefix & 0xFC) == 0x84)
            return TRUE;
        // Size code 3 means four bytes: prefix 0x27 moves i by 5, prefix 0x75 by 2.
        const __u32 dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        i += 1 + dataSize;
    }
    return FALSE;
}

class CHidapiDevice : public IHidDevice {
public:
    CHidapiDevice(hid_device* device, int lockFd, BOOL numbered)
        : m_device(device), m_lockFd(lockFd), m_numbered(numbered)
    {
    }
    ~CHidapiDevice() override { Close(); }

    int Write(const BYTE* report, int size) override
    {
        std::lock_guard lock(m_ioMutex);
        if (!m_device || !report || size <= 0)
            return -1;
        return hid_write(m_device, report, static_cast<size_t>(size));
    }

    int Read(BYTE* report, int size, DWORD timeoutMs, HANDLE stop = nullptr) override
    {
        if (!report || size <= 1)
            return -1;
        // Read in slices so that Close from another thread, or a stop, is
        // never kept waiting for a long read.
        constexpr DWORD kSliceMs = 50;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // A passed deadline gives a slice of 0, so a timeout of 0 still polls once. A timeout
            // of 120 ms is read in slices of about 50, 50 and 20.
            const int slice = static_cast<int>(std::clamp<long long>(left.count(), 0, kSliceMs));
            int n;
            {
                std::lock_guard lock(m_ioMutex);
                if (!m_device)
                    return -1;
                if (m_numbered) {
                    n = hid_read_timeout(m_device, report, static_cast<size_t>(size), slice);
                } else {
                    // The data goes in one byte further on and the count is raised to match: 64
                    // bytes read become a report of 65.
                    n = hid_read_timeout(m_device, report + 1, static_cast<size_t>(size - 1), slice);
                    if (n > 0) {
                        report[0] = 0;
                        ++n;
                    }
                }
            }
            if (n != 0)
                return n < 0 ? -1 : n;
            // A slice shorter than 50 ms was cut by the deadline, so once it has passed without a
            // report the time is up. The stop is looked at after the read, so a report already
            // waiting wins over it.
            if (slice < static_cast<int>(kSliceMs) || (stop && ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0))
                return 0;
        }
    }

    void Drain() override
    {
        std::lock_guard lock(m_ioMutex);
        if (!m_device)
            return;
        BYTE scratch[256];
        // Bounded: a device that streams reports must not keep us here.
        for (int i = 0; i < 64 && hid_read_timeout(m_device, scratch, sizeof scratch, 0) > 0; ++i) {
        }
    }

    void Close() override
    {
        std::lock_guard lock(m_ioMutex);
        // The handle is closed before the lock is dropped, so the next opener to get the lock does
        // not meet it still open. Both members are cleared, which makes a second Close, such as
        // the destructor's, do nothing.
        if (m_device) {
            std::lock_guard api(HidapiMutex());
            hid_close(m_device);
            m_device = nullptr;
        }
        if (m_lockFd >= 0) {
            ::close(m_lockFd);  // drops the advisory lock
            m_lockFd = -1;
        }
    }

private:
    std::mutex m_ioMutex;
    hid_device* m_device;
    // Carries no reports; it stays open because the flock lasts only as long as its open file
    // description.
    int m_lockFd;
    BOOL m_numbered;
};

}  // namespace

CHidapiBackend::CHidapiBackend() = default;

CHidapiBackend::~CHidapiBackend()
{
    StopWatching();
}

CHidapiBackend& CHidapiBackend::Instance()
{
    static CHidapiBackend backend;
    return backend;
}

std::vector<SHidDeviceInfo> CHidapiBackend::Enumerate()
{
    std::vector<SHidDeviceInfo> found;
    std::lock_guard api(HidapiMutex());
    if (!EnsureInit())
        return found;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) {
        if (!d->path)
            continue;
        SHidDeviceInfo info;
        info.path = d->path;
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.release = d->release_number;
        found.push_back(info);
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<IHidDevice> CHidapiBackend::OpenExclusive(const char* path)
{
    return OpenLocked(path, LOCK_EX);
}

// hidapi opens the node for both directions whatever the access: the
// advisory lock is what keeps exclusive and shared openers apart.
std::unique_ptr<IHidDevice> CHidapiBackend::OpenShared(const char* path, EHidAccess)
{
    return OpenLocked(path, LOCK_SH);
}

std::unique_ptr<IHidDevice> CHidapiBackend::OpenLocked(const char* path, int lockKind)
{
    if (!path || !*path)
        return nullptr;
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // LOCK_NB turns a held lock into an immediate failure. The lock belongs to this open file
    // description, so a second open within this process conflicts just as one from another process
    // does.
    if (flock(fd, lockKind | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const BOOL numbered = UsesReportIds(fd);
    hid_device* device;
    {
        std::lock_guard api(HidapiMutex());
        device = EnsureInit() ? hid_open_path(path) : nullptr;
    }
    if (!device) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<CHidapiDevice>(device, fd, numbered);
}

void CHidapiBackend::Watch(ChangeListener listener, void* context)
{
    // WatchLoop reads the listener and context without a lock, so they may change only while no
    // watcher runs; hence the join first. The listener must not call Watch, as the watcher thread
    // cannot join itself.
    StopWatching();
    if (!listener)
        return;
    m_listener = listener;
    m_context = context;
    m_stopWatch = false;
    m_watcher = std::thread([this] { WatchLoop(); });
}

void CHidapiBackend::StopWatching()
{
    if (!m_watcher.joinable())
        return;
    {
        // Setting the flag under the mutex keeps it from falling between the watcher's test and
        // its wait, where the notify would be lost.
        std::lock_guard lock(m_watchMutex);
        m_stopWatch = true;
    }
    m_wake.notify_all();
    m_watcher.join();
    m_listener = nullptr;
    m_context = nullptr;
}

void CHidapiBackend::WatchLoop()
{
    auto paths = [this] {
        std::set<std::string> set;
        for (const SHidDeviceInfo& d : Enumerate())
            set.insert(d.path.GetString());
        return set;
    };
    // The devices found first are the baseline and are not announced.
    std::set<std::string> known = paths();
    std::unique_lock lock(m_watchMutex);
    while (!m_stopWatch) {
        m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stopWatch.load(); });
        if (m_stopWatch)
            break;
        // Unlocked while listing and calling out, so StopWatching can set the flag meanwhile; its
        // join still waits for a running callback.
        lock.unlock();
        const std::set<std::string> now = paths();
        // Removals come before arrivals: from {a, b} to {b, c} the listener hears that a went,
        // then that c came.
        for (const std::string& p : known)
            if (!now.count(p))
                m_listener(FALSE, p.c_str(), m_context);
        for (const std::string& p : now)
            if (!known.count(p))
                m_listener(TRUE, p.c_str(), m_context);
        known = now;
        lock.lock();
    }
}

namespace {
std::atomic<IHidBackend*> g_hidBackend{nullptr};
}

IHidBackend* GetHidBackend()
{
    IHidBackend* backend = g_hidBackend.load();
    return backend ? backend : &CLoopbackHidBackend::FromEnvironment(CHidapiBackend::Instance());
}

// Returns the backend set before (null when none was), so a caller can put it back; null restores
// the default choice. The pointer is not owned here.
IHidBackend* SetHidBackend(IHidBackend* backend)
{
    return g_hidBackend.exchange(backend);
}
