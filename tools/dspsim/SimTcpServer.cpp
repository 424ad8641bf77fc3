#include "tools/dspsim/SimTcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/Runtime.h"

namespace dspsim {

namespace {

constexpr int kReconnectGraceMs = 50;

void CloseFd(int& fd, HANDLE& event)
{
    if (event) {
        ::CloseHandle(event);
        event = nullptr;
    }
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

CSimTcpServer::CSimTcpServer(CSimProcessor& processor, ISimServedStream* stream)
    : m_processor(processor), m_pStream(stream)
{
    // Fed only from RunOnce, so the listener runs on the serving thread.
    m_processor.SetFaultListener([this](const SFiredFault& fired) {
        if (fired.kind == EFaultKind::kResetConnection)
            m_resetPending = TRUE;
        else if (fired.kind == EFaultKind::kRefuseConnections)
            m_outageMs = std::max<std::int64_t>(0, fired.outageMs);
    });
}

CSimTcpServer::~CSimTcpServer()
{
    m_processor.SetFaultListener(nullptr);
    Close();
}

BOOL CSimTcpServer::Open(int port, const std::string& address)
{
    Close();
    m_error.clear();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        m_error = "bad address or port";
        return FALSE;
    }
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return FALSE;
    }
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, 1) != 0) {
        m_error = std::string("bind/listen: ") + std::strerror(errno);
        CloseFd(m_listener, m_hListener);
        return FALSE;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = m_lastPort = ntohs(addr.sin_port);
    m_address = address;
    m_hListener = CreateDescriptorEvent(m_listener, DESCRIPTOR_READABLE);
    return TRUE;
}

void CSimTcpServer::Close()
{
    StopListening();
    m_port = 0;
    m_reopenAtNs = 0;
}

void CSimTcpServer::ResetClient()
{
    if (m_client >= 0) {
        // Closed with a reset rather than an orderly end.
        const linger hard{1, 0};
        ::setsockopt(m_client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    CloseFd(m_client, m_hClient);
}

void CSimTcpServer::ActOnFaults()
{
    if (m_resetPending) {
        m_resetPending = FALSE;
        TakeOutput();  // answers made before the reset are lost with it
        ResetClient();
    }
    if (m_outageMs >= 0) {
        TakeOutput();
        ResetClient();
        StopListening();
        m_reopenAtNs = RuntimeNowNs() + m_outageMs * 1000000;
        m_outageMs = -1;
    }
}

void CSimTcpServer::StopListening()
{
    CloseFd(m_client, m_hClient);
    CloseFd(m_listener, m_hListener);
}

BOOL CSimTcpServer::Reopen()
{
    return m_lastPort > 0 ? Open(m_lastPort, m_address) : FALSE;
}

void CSimTcpServer::Disconnect()
{
    CloseFd(m_client, m_hClient);
}

void CSimTcpServer::TakeConnection()
{
    const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    if (m_client >= 0) {
        // An editor that closed and connected again at once: its close may
        // arrive a moment after the new connection.
        pollfd old{m_client, POLLIN, 0};
        if (::poll(&old, 1, kReconnectGraceMs) > 0) {
            int received = 0;
            ReceiveFromClient(received);
        }
    }
    if (m_client >= 0) {
        ::close(fd);  // the module serves one editor at a time
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_client = fd;
    m_hClient = CreateDescriptorEvent(fd, DESCRIPTOR_READABLE);
    if (m_pStream) {
        const std::vector<BYTE> greeting = m_pStream->Greeting();
        if (!greeting.empty() && ::send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL) !=
                                     static_cast<ssize_t>(greeting.size()))
            CloseFd(m_client, m_hClient);
    }
}

void CSimTcpServer::ReceiveFromClient(int& received)
{
    for (;;) {
        BYTE buf[512];
        const ssize_t n = ::recv(m_client, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            if (m_pStream)
                m_pStream->Feed(buf, static_cast<std::size_t>(n));
            else
                m_processor.Feed(buf, static_cast<std::size_t>(n));
            received += static_cast<int>(n);
            m_bytesReceived += n;
            ActOnFaults();
            if (m_client < 0)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            CloseFd(m_client, m_hClient);
        return;
    }
}

int CSimTcpServer::RunOnce(int timeoutMs)
{
    // Replies waiting to be released (delays) must not wait for traffic.
    int wait = m_processor.PendingReplies() > 0 && (timeoutMs < 0 || timeoutMs > 10) ? 10 : timeoutMs;
    if (m_reopenAtNs != 0) {
        const LONGLONG left = m_reopenAtNs - RuntimeNowNs();
        if (left <= 0) {
            m_reopenAtNs = 0;
            Reopen();
        } else if (wait < 0 || wait > left / 1000000 + 1) {
            wait = static_cast<int>(left / 1000000 + 1);
        }
    }
    HANDLE handles[3];
    DWORD count = 0;
    DWORD woke = WAIT_TIMEOUT;
    // The listener first: a wait reports the first handle that is ready.
    if (m_hListener)
        handles[count++] = m_hListener;
    if (m_hClient)
        handles[count++] = m_hClient;
    if (m_hWake)
        handles[count++] = m_hWake;
    if (count > 0)
        woke = ::WaitForMultipleObjects(count, handles, FALSE, wait < 0 ? INFINITE : static_cast<DWORD>(wait));
    else
        ::Sleep(wait < 0 ? INFINITE : static_cast<DWORD>(wait));
    int received = 0;
    // The client first: one that closed and connected again at once must
    // not find its old connection still counted as open.
    if (m_client >= 0)
        ReceiveFromClient(received);
    // A connection waits only where the listener is ready (or nobody is
    // connected yet); each frame then costs no look at an empty listener.
    const bool listenerReady = m_hListener && woke == WAIT_OBJECT_0;
    if (m_listener >= 0 && (listenerReady || m_client < 0)) {
        TakeConnection();
        if (m_client >= 0)
            ReceiveFromClient(received);
    }
    SendReleased();
    return received;
}

std::vector<BYTE> CSimTcpServer::TakeOutput()
{
    return m_pStream ? m_pStream->Take() : m_processor.TakeBytes();
}

void CSimTcpServer::SendReleased()
{
    const std::vector<BYTE> out = TakeOutput();
    std::size_t sent = 0;
    while (m_client >= 0 && sent < out.size()) {
        const ssize_t n = ::send(m_client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            CloseFd(m_client, m_hClient);
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    const std::int64_t restartMs = m_pStream ? m_pStream->TakeRestartMs() : -1;
    if (restartMs >= 0) {
        // Its answer is on its way; an orderly close keeps it readable, and
        // input left unread would turn the close into a reset.
        for (BYTE buf[512]; m_client >= 0 && ::recv(m_client, buf, sizeof buf, MSG_DONTWAIT) > 0;) {
        }
        ++m_restarts;
        StopListening();
        m_reopenAtNs = RuntimeNowNs() + restartMs * 1000000;
    }
}

}  // namespace dspsim
