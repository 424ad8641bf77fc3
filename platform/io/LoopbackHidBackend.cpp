#include "platform/io/LoopbackHidBackend.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/Trace.h"

namespace {

using LoopbackClock = std::chrono::steady_clock;

int LoopbackMsLeft(LoopbackClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LoopbackClock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// One connection to dspsim's report side.
class CLoopbackHidDevice : public IHidDevice {
public:
    CLoopbackHidDevice(int fd, CString path, std::shared_ptr<CLoopbackHidBackend::SShared> shared)
        : m_fd(fd), m_path(std::move(path)), m_shared(std::move(shared))
    {
    }
    ~CLoopbackHidDevice() override
    {
        Close();
        ::close(m_fd);
    }

    int Write(const BYTE* report, int size) override
    {
        if (!report || size != kLoopbackHidReportSize || m_closed || m_gone)
            return -1;
        std::lock_guard lock(m_writeMutex);
        int sent = 0;
        while (sent < size) {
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

    int Read(BYTE* report, int size, DWORD timeoutMs) override
    {
        if (!report || size <= 0)
            return -1;
        std::lock_guard lock(m_readMutex);
        const auto deadline = LoopbackClock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (m_closed)
                return -1;
            if (const int n = TakeReport(report, size))
                return n;
            if (m_gone) {
                DropUnfinishedReport();
                return -1;
            }
            const int left = LoopbackMsLeft(deadline);
            if (left == 0)
                return 0;  // a report begun stays for the next read
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, left);
            if (ready < 0 && errno != EINTR) {
                Gone();
                continue;
            }
            if (ready > 0)
                Receive();
        }
    }

    void Drain() override
    {
        std::lock_guard lock(m_readMutex);
        if (m_closed || m_gone)
            return;
        Receive();
        // Whole reports go; the bytes of one still arriving stay, so the
        // reports after it keep their boundaries.
        const std::size_t whole = m_buffer.size() / kLoopbackHidReportSize * kLoopbackHidReportSize;
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(whole));
    }

    void Close() override
    {
        if (m_closed.exchange(true))
            return;
        // Ends a read waiting in another thread; the descriptor itself is
        // closed with the handle.
        ::shutdown(m_fd, SHUT_RDWR);
        std::lock_guard lock(m_shared->mutex);
        m_shared->held = false;
    }

private:
    // A whole report from the buffer into report; 0 when none is whole.
    // Reports with another id than 0 are no reports of this device.
    int TakeReport(BYTE* report, int size)
    {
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

    // What the socket holds now, without waiting.
    void Receive()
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
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                Gone();
            return;
        }
    }

    // The reader, once dspsim has gone: a report it cut short is dropped.
    void DropUnfinishedReport()
    {
        const std::size_t partial = m_buffer.size() % kLoopbackHidReportSize;
        if (partial == 0)
            return;
        TraceOutput("usb: simulated processor gone within a report (%zu of %d bytes): dropped\n", partial,
                    kLoopbackHidReportSize);
        m_buffer.clear();
    }

    // dspsim went away: the device is gone, announced once (not when this
    // editor closed it).
    void Gone()
    {
        if (m_gone.exchange(true) || m_closed)
            return;
        IHidBackend::ChangeListener listener;
        void* context;
        {
            std::lock_guard lock(m_shared->mutex);
            listener = m_shared->listener;
            context = m_shared->context;
        }
        if (listener)
            listener(FALSE, m_path.GetString(), context);
    }

    int m_fd;
    CString m_path;
    std::shared_ptr<CLoopbackHidBackend::SShared> m_shared;
    std::mutex m_readMutex;
    std::mutex m_writeMutex;
    std::vector<BYTE> m_buffer;  // received, not yet read
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_gone{false};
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
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    BYTE greeting[sizeof kLoopbackHidGreeting];
    std::size_t got = 0;
    const auto deadline = LoopbackClock::now() + std::chrono::milliseconds(CLoopbackHidBackend::kGreetingWaitMs);
    while (got < sizeof greeting) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, LoopbackMsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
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

CLoopbackHidBackend::CLoopbackHidBackend(int port, IHidBackend* others)
    : m_port(port), m_pOthers(others), m_shared(std::make_shared<SShared>())
{
    m_path.Format("dspsim-usb@127.0.0.1:%d", port);
}

CLoopbackHidBackend::~CLoopbackHidBackend()
{
    Watch(nullptr, nullptr);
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
    errno = 0;
    const long port = std::strtol(digits, &end, 10);
    if (errno != 0 || *end != '\0' || port < 1 || port > 65535)
        return 0;
    return static_cast<int>(port);
}

IHidBackend& CLoopbackHidBackend::FromEnvironment(IHidBackend& hidapi)
{
    static IHidBackend* const chosen = [&hidapi]() -> IHidBackend* {
        const char* text = std::getenv(kLoopbackHidVariable);
        if (!text || !*text)
            return &hidapi;
        const int port = ParseAddress(text);
        if (port == 0) {
            TraceOutput("usb: %s=%s refused: only 127.0.0.1:PORT is served; no connection tried\n",
                        kLoopbackHidVariable, text);
            return &hidapi;
        }
        static CLoopbackHidBackend loopback(port, &hidapi);
        return &loopback;
    }();
    return *chosen;
}

std::vector<SHidDeviceInfo> CLoopbackHidBackend::Enumerate()
{
    std::vector<SHidDeviceInfo> list;
    if (m_pOthers)
        list = m_pOthers->Enumerate();
    SHidDeviceInfo info;
    info.path = m_path;
    info.vendorId = kVendorId;
    info.productId = kProductId;
    info.release = kRelease;
    list.push_back(info);
    return list;
}

std::unique_ptr<IHidDevice> CLoopbackHidBackend::OpenExclusive(const char* path)
{
    if (!path || m_path.CompareNoCase(path) != 0)
        return m_pOthers ? m_pOthers->OpenExclusive(path) : nullptr;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->held)
            return nullptr;
        m_shared->held = true;
    }
    const int fd = ConnectToSimulator(m_port);
    if (fd < 0) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->held = false;
        return nullptr;
    }
    return std::make_unique<CLoopbackHidDevice>(fd, m_path, m_shared);
}

std::unique_ptr<IHidDevice> CLoopbackHidBackend::OpenShared(const char* path, EHidAccess access)
{
    if (!path || m_path.CompareNoCase(path) != 0)
        return m_pOthers ? m_pOthers->OpenShared(path, access) : nullptr;
    return nullptr;
}

void CLoopbackHidBackend::Watch(ChangeListener listener, void* context)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->listener = listener;
        m_shared->context = context;
    }
    if (m_pOthers)
        m_pOthers->Watch(listener, context);
}
