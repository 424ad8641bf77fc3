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

#include <vector>

namespace dspsim {

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

CSimTcpServer::~CSimTcpServer()
{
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
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return FALSE;
    }
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, 1) != 0) {
        m_error = std::string("bind/listen: ") + std::strerror(errno);
        CloseFd(m_listener);
        return FALSE;
    }
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    return TRUE;
}

void CSimTcpServer::Close()
{
    CloseFd(m_client);
    CloseFd(m_listener);
    m_port = 0;
}

void CSimTcpServer::Disconnect()
{
    CloseFd(m_client);
}

int CSimTcpServer::RunOnce(int timeoutMs)
{
    if (m_listener < 0)
        return 0;
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_client, POLLIN, 0}};
    const nfds_t count = m_client >= 0 ? 2 : 1;
    // Replies waiting to be released (delays) must not wait for traffic.
    const int wait = m_processor.PendingReplies() > 0 && timeoutMs > 10 ? 10 : timeoutMs;
    const int ready = ::poll(fds, count, wait);
    int received = 0;
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            if (m_client >= 0) {
                ::close(fd);   // the module serves one editor at a time
            } else {
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                m_client = fd;
            }
        }
    }
    if (ready > 0 && count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        BYTE buf[512];
        const ssize_t n = ::recv(m_client, buf, sizeof buf, 0);
        if (n > 0) {
            m_processor.Feed(buf, static_cast<std::size_t>(n));
            received = static_cast<int>(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            CloseFd(m_client);
        }
    }
    SendReleased();
    return received;
}

void CSimTcpServer::SendReleased()
{
    const std::vector<BYTE> out = m_processor.TakeBytes();
    if (out.empty() || m_client < 0)
        return;
    std::size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = ::send(m_client, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            CloseFd(m_client);
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace dspsim
