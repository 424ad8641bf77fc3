#include "platform/io/LoopbackHidBackend.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Runtime.h"
#include "platform/base/Trace.h"

namespace {

using LoopbackClock = std::chrono::steady_clock;

// A read that a stop may end looks at it this often.
constexpr int kStopSliceMs = 50;

int LoopbackMsLeft(LoopbackClock::time_point deadline)
{
    // A passed deadline becomes 0, since poll would take a negative timeout as waiting for ever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LoopbackClock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

}  // namespace

// Named, as the backend's device record holds one.
namespace loopbackhid {

// One connection to dspsim's report side, and what it has received. It is
// closed with the last handle made over it.
class CLoopbackConnection {
public:
    CLoopbackConnection(int fd, CString path, std::shared_ptr<CLoopbackHidBackend::SShared> shared)
        : m_fd(fd), m_path(std::move(path)), m_shared(std::move(shared))
    {
    }
    // The descriptor is closed only here, not in End, so its number cannot be reused while another
    // thread still polls or reads it.
    ~CLoopbackConnection() { ::close(m_fd); }

    int Fd() const { return m_fd; }
    bool IsGone() const { return m_gone; }

    int Write(const BYTE* report, int size)
    {
        // Held for the whole report: the stream has no framing but the fixed size, so mixed bytes
        // of two writers would break every later boundary.
        std::lock_guard lock(m_writeMutex);
        int sent = 0;
        while (sent < size) {
            // send may take only part of a report: after 40 of 65 bytes the next turn sends the
            // remaining 25. MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE,
            // which by default ends the process.
            const ssize_t n = ::send(m_fd, report + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Gone();
                return -1;
            }
            sent += static_cast<int>(n);
        }
        return size;
    }

    // A whole report into report (its size), 0 when none is whole, -1 when
    // none is and dspsim has gone (a report it cut short is dropped).
    int Take(BYTE* report, int size)
    {
        std::lock_guard lock(m_bufferMutex);
        // Tried before m_gone is looked at, so whole reports already buffered are still delivered
        // after the peer has gone.
        if (const int n = TakeReport(report, size))
            return n;
        if (!m_gone)
            return 0;
        DropUnfinishedReport();
        return -1;
    }

    // What the socket holds now, without waiting.
    void Receive()
    {
        std::lock_guard lock(m_bufferMutex);
        ReceiveLocked();
    }

    void Drain()
    {
        std::lock_guard lock(m_bufferMutex);
        if (m_gone)
            return;
        ReceiveLocked();
        // Whole reports go; the bytes of one still arriving stay, so the
        // reports after it keep their boundaries.
        const std::size_t whole = m_buffer.size() / kLoopbackHidReportSize * kLoopbackHidReportSize;
        // With 150 bytes buffered, whole is 130 and the last 20 stay.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(whole));
    }

    // This editor ends the connection (its last handle closed): no removal.
    void End()
    {
        // Set before the shutdown, because that makes a reader in another thread see the end of
        // the stream, and its call of Gone must already find m_ended to stay silent.
        m_ended = true;
        ::shutdown(m_fd, SHUT_RDWR);
    }

    // dspsim went away: the device is gone, announced once (not when this
    // editor ended the connection).
    void Gone()
    {
        // The exchange lets one caller through even when a reader and a writer fail together. It
        // comes first in the test, so m_gone is set for an ended connection too.
        if (m_gone.exchange(true) || m_ended)
            return;
        IHidBackend::ChangeListener listener;
        void* context;
        {
            // Copied under the lock and called outside it, so the listener may call Watch. It runs
            // on the thread that noticed the loss, which may hold m_bufferMutex or m_writeMutex,
            // so it must not read, drain or write over this connection.
            std::lock_guard lock(m_shared->mutex);
            listener = m_shared->listener;
            context = m_shared->context;
        }
        if (listener)
            listener(FALSE, m_path.GetString(), context);
    }

private:
    // Reports with another id than 0 are no reports of this device.
    int TakeReport(BYTE* report, int size)
    {
        // The caller holds m_bufferMutex. A full 65 bytes are erased for each report even when
        // size is smaller: a caller with room for 10 gets the first 10, and the next report still
        // starts at its id.
        while (m_buffer.size() >= static_cast<std::size_t>(kLoopbackHidReportSize)) {
            const BYTE id = m_buffer[0];
            const int n = std::min(size, kLoopbackHidReportSize);
            if (id == 0)
                std::memcpy(report, m_buffer.data(), static_cast<std::size_t>(n));
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + kLoopbackHidReportSize);
            if (id == 0)
                return n;
            TraceOutput("usb: simulated processor sent a report with id %u: dropped\n", id);
        }
        return 0;
    }

    // The caller holds m_bufferMutex. Reads until the socket is empty, so one readiness report
    // from poll may bring in several reports.
    void ReceiveLocked()
    {
        for (;;) {
            BYTE chunk[1024];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                m_buffer.insert(m_buffer.end(), chunk, chunk + n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 is the peer's orderly close and is tested first, as recv sets errno
            // only on failure. EAGAIN just means empty for now; other errors count as gone.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                Gone();
            return;
        }
    }

    // Called after TakeReport has found no whole report, so the buffer holds less than one.
    // Clearing it makes later calls return early, and the trace appears once.
    void DropUnfinishedReport()
    {
        const std::size_t partial = m_buffer.size() % kLoopbackHidReportSize;
        if (partial == 0)
            return;
        TraceOutput("usb: simulated processor gone within a report (%zu of %d bytes): dropped\n", partial,
                    kLoopbackHidReportSize);
        m_buffer.clear();
    }

    int m_fd;
    CString m_path;
    // Joint ownership lets a connection outlive the backend and still lock this state; the
    // backend's destructor has cleared the listener by then.
    std::shared_ptr<CLoopbackHidBackend::SShared> m_shared;
    std::mutex m_bufferMutex;
    std::mutex m_writeMutex;
    std::vector<BYTE> m_buffer;  // received, not yet read
    std::atomic<bool> m_gone{false};
    std::atomic<bool> m_ended{false};
};

}  // namespace loopbackhid

using loopbackhid::CLoopbackConnection;

// Port and path do not change after the backend's constructor. Opens take openMutex first and
// mutex second, and do not hold mutex while connecting, so a handle can close while another open
// waits for the greeting.
struct CLoopbackHidBackend::SDevice {
    int port = 0;
    CString path;
    std::mutex openMutex;  // one open at a time (a connect waits for the greeting)
    std::mutex mutex;      // what follows
    // Not true while sharedOpen is above 0: each open checks both under openMutex before it sets
    // either.
    bool exclusive = false;
    int sharedOpen = 0;  // shared handles open over the connection below
    std::shared_ptr<CLoopbackConnection> sharedConnection;
};

namespace {

// One handle of a simulated processor: exclusive (reads and writes) or
// shared for one of them, over a connection it may share.
class CLoopbackHidDevice : public IHidDevice {
public:
    CLoopbackHidDevice(std::shared_ptr<CLoopbackConnection> connection,
                       std::shared_ptr<CLoopbackHidBackend::SDevice> device, bool exclusive, bool reads, bool writes)
        : m_connection(std::move(connection)), m_device(std::move(device)), m_exclusive(exclusive), m_reads(reads),
          m_writes(writes), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~CLoopbackHidDevice() override
    {
        // Close writes to m_wake, so the eventfd is closed after it.
        Close();
        if (m_wake >= 0)
            ::close(m_wake);
    }

    int Write(const BYTE* report, int size) override
    {
        if (!m_writes || !report || size != kLoopbackHidReportSize || m_closed || m_connection->IsGone())
            return -1;
        return m_connection->Write(report, size);
    }

    int Read(BYTE* report, int size, DWORD timeoutMs, HANDLE stop = nullptr) override
    {
        if (!m_reads || !report || size <= 0)
            return -1;
        const auto deadline = LoopbackClock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_closed)
                return -1;
            if (const int n = m_connection->Take(report, size))
                return n;
            const int left = LoopbackMsLeft(deadline);
            if (left == 0 || (stop && ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0))
                return 0;  // a report begun stays for the next read
            // A stop is looked at between slices, as a real device is read.
            pollfd p[2] = {{m_connection->Fd(), POLLIN, 0}, {m_wake, POLLIN, 0}};
            // Without a stop the poll lasts for all the time left, as Close can end it through
            // m_wake. Another handle may take the report that woke this one; Take then gives 0 and
            // the loop waits on.
            const int ready = ::poll(p, 2, stop ? std::min(left, kStopSliceMs) : left);
            if (ready < 0 && errno != EINTR) {
                // The next turn hands out what is still buffered, then Take returns -1.
                m_connection->Gone();
                continue;
            }
            // Any event counts, not just POLLIN: a hang-up or an error must reach recv too, which
            // then marks the connection gone.
            if (ready > 0 && p[0].revents != 0)
                m_connection->Receive();
        }
    }

    void Drain() override
    {
        if (!m_closed)
            m_connection->Drain();
    }

    void Close() override
    {
        // Only the first call goes on, so a handle is counted out of sharedOpen once even though
        // the destructor closes again.
        if (m_closed.exchange(true))
            return;
        // Ends a read waiting in another thread; the connection goes with
        // the last handle of this process.
        const std::uint64_t one = 1;
        // The eventfd is not read back, so it stays readable, and a poll begun just after this
        // write returns at once as well.
        if (m_wake >= 0 && ::write(m_wake, &one, sizeof one) < 0)
            TraceOutput("usb: simulated processor's handle could not wake its reader\n");
        std::lock_guard lock(m_device->mutex);
        bool last = true;
        // With two shared handles, the first Close leaves sharedOpen at 1 and the connection
        // running; the second brings it to 0 and ends it. The reset drops only the device's
        // reference: m_connection keeps the object alive for End and for a reader still inside it.
        if (m_exclusive) {
            m_device->exclusive = false;
        } else if (--m_device->sharedOpen > 0) {
            last = false;
        } else {
            m_device->sharedConnection.reset();
        }
        if (last)
            m_connection->End();
    }

private:
    std::shared_ptr<CLoopbackConnection> m_connection;
    std::shared_ptr<CLoopbackHidBackend::SDevice> m_device;
    bool m_exclusive;
    bool m_reads;
    bool m_writes;
    int m_wake;  // written by Close to end a waiting read
    std::atomic<bool> m_closed{false};
};

// Connects to 127.0.0.1:port and waits for dspsim's greeting; -1 when none.
int ConnectToSimulator(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Without TCP_NODELAY a small report could be held back until earlier data is acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    BYTE greeting[sizeof kLoopbackHidGreeting];
    std::size_t got = 0;
    // One deadline covers the whole greeting, so bytes that trickle in do not extend the wait.
    const auto deadline = LoopbackClock::now() + std::chrono::milliseconds(CLoopbackHidBackend::kGreetingWaitMs);
    while (got < sizeof greeting) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, LoopbackMsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout and a failed poll both become -1 and end the attempt. Only the missing
        // greeting bytes are asked for, as reports sent right behind them must stay in the socket
        // for the connection to read.
        const ssize_t n = ready > 0 ? ::recv(fd, greeting + got, sizeof greeting - got, 0) : -1;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    if (std::memcmp(greeting, kLoopbackHidGreeting, sizeof greeting) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

CLoopbackHidBackend::CLoopbackHidBackend(std::vector<int> ports, IHidBackend* others)
    : m_pOthers(others), m_shared(std::make_shared<SShared>())
{
    for (const int port : ports) {
        auto device = std::make_shared<SDevice>();
        device->port = port;
        device->path.Format("dspsim-usb@127.0.0.1:%d", port);
        m_devices.push_back(std::move(device));
    }
}

CLoopbackHidBackend::CLoopbackHidBackend(int port, IHidBackend* others)
    : CLoopbackHidBackend(std::vector<int>{port}, others)
{
}

CLoopbackHidBackend::~CLoopbackHidBackend()
{
    // Handles may outlive the backend and still reach m_shared, so the listener is cleared here.
    // This ends the other backend's watch too, so that backend must still exist.
    Watch(nullptr, nullptr);
}

const CString& CLoopbackHidBackend::DevicePath(std::size_t index) const
{
    // Static because a reference is returned; an index out of range gives this empty path.
    static const CString none;
    return index < m_devices.size() ? m_devices[index]->path : none;
}

std::shared_ptr<CLoopbackHidBackend::SDevice> CLoopbackHidBackend::Find(const char* path) const
{
    for (const auto& device : m_devices) {
        if (path && device->path.CompareNoCase(path) == 0)
            return device;
    }
    return nullptr;
}

int CLoopbackHidBackend::ParseAddress(const char* text)
{
    constexpr const char* kHost = "127.0.0.1:";
    const std::size_t hostLength = std::strlen(kHost);
    if (!text || std::strncmp(text, kHost, hostLength) != 0)
        return 0;
    const char* digits = text + hostLength;
    if (*digits < '0' || *digits > '9')
        return 0;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would refuse a good
    // port. The test of *end refuses trailing text such as "80x".
    errno = 0;
    const long port = std::strtol(digits, &end, 10);
    if (errno != 0 || *end != '\0' || port < 1 || port > 65535)
        return 0;
    return static_cast<int>(port);
}

std::vector<int> CLoopbackHidBackend::ParseAddresses(const char* text)
{
    std::vector<int> ports;
    if (!text)
        return ports;
    const std::string all(text);
    for (std::size_t from = 0;;) {
        const std::size_t comma = all.find(',', from);
        const int port = ParseAddress(all.substr(from, comma == std::string::npos ? comma : comma - from).c_str());
        // Listed twice, one processor would be two devices of one path.
        if (port == 0 || std::find(ports.begin(), ports.end(), port) != ports.end())
            return {};
        ports.push_back(port);
        if (comma == std::string::npos)
            return ports;
        from = comma + 1;
    }
}

IHidBackend& CLoopbackHidBackend::FromEnvironment(IHidBackend& hidapi)
{
    // Chosen by the first call and kept: a later change of the variable, or another argument, has
    // no effect.
    static IHidBackend* const chosen = [&hidapi]() -> IHidBackend* {
        const char* text = std::getenv(kLoopbackHidVariable);
        if (!text || !*text)
            return &hidapi;
        const std::vector<int> ports = ParseAddresses(text);
        if (ports.empty()) {
            TraceOutput("usb: %s=%s refused: only 127.0.0.1:PORT is served; no connection tried\n",
                        kLoopbackHidVariable, text);
            return &hidapi;
        }
        // Keeps a pointer to hidapi and calls its Watch when destroyed, so hidapi must go later.
        // The instance GetHidBackend passes is a static built earlier, and statics are destroyed
        // in reverse order.
        static CLoopbackHidBackend loopback(ports, &hidapi);
        return &loopback;
    }();
    return *chosen;
}

std::vector<SHidDeviceInfo> CLoopbackHidBackend::Enumerate()
{
    std::vector<SHidDeviceInfo> list;
    if (m_pOthers)
        list = m_pOthers->Enumerate();
    // Listed whether or not anything serves the port; no connection is tried.
    for (const auto& device : m_devices) {
        SHidDeviceInfo info;
        info.path = device->path;
        info.vendorId = kVendorId;
        info.productId = kProductId;
        info.release = kRelease;
        list.push_back(info);
    }
    return list;
}

std::unique_ptr<IHidDevice> CLoopbackHidBackend::OpenExclusive(const char* path)
{
    const std::shared_ptr<SDevice> device = Find(path);
    if (!device)
        return m_pOthers ? m_pOthers->OpenExclusive(path) : nullptr;
    // Held across the connect, so a second open waits and then sees the outcome of the first
    // instead of connecting as well.
    std::lock_guard open(device->openMutex);
    {
        std::lock_guard lock(device->mutex);
        if (device->exclusive || device->sharedOpen > 0)
            return nullptr;
    }
    const int fd = ConnectToSimulator(device->port);
    if (fd < 0)
        return nullptr;
    std::lock_guard lock(device->mutex);
    device->exclusive = true;
    auto connection = std::make_shared<CLoopbackConnection>(fd, device->path, m_shared);
    return std::make_unique<CLoopbackHidDevice>(std::move(connection), device, true, true, true);
}

std::unique_ptr<IHidDevice> CLoopbackHidBackend::OpenShared(const char* path, EHidAccess access)
{
    const std::shared_ptr<SDevice> device = Find(path);
    if (!device)
        return m_pOthers ? m_pOthers->OpenShared(path, access) : nullptr;
    // Any access but kRead gives a handle that only writes.
    const bool reads = access == EHidAccess::kRead;
    std::lock_guard open(device->openMutex);
    {
        std::lock_guard lock(device->mutex);
        if (device->exclusive)
            return nullptr;
        if (device->sharedOpen > 0) {
            // Over the connection the other handles have, unless dspsim has
            // gone from it (the device is gone until they close).
            if (!device->sharedConnection || device->sharedConnection->IsGone())
                return nullptr;
            ++device->sharedOpen;
            return std::make_unique<CLoopbackHidDevice>(device->sharedConnection, device, false, reads,
                                                        !reads);
        }
    }
    const int fd = ConnectToSimulator(device->port);
    if (fd < 0)
        return nullptr;
    std::lock_guard lock(device->mutex);
    // sharedOpen was 0 and openMutex has been held since, so no other handle's connection or count
    // is overwritten.
    device->sharedConnection = std::make_shared<CLoopbackConnection>(fd, device->path, m_shared);
    device->sharedOpen = 1;
    return std::make_unique<CLoopbackHidDevice>(device->sharedConnection, device, false, reads, !reads);
}

void CLoopbackHidBackend::Watch(ChangeListener listener, void* context)
{
    {
        // Both fields change under one lock, so Gone cannot pair a new listener with an old
        // context.
        std::lock_guard lock(m_shared->mutex);
        m_shared->listener = listener;
        m_shared->context = context;
    }
    if (m_pOthers)
        m_pOthers->Watch(listener, context);
}
