/*
 * Makes a non-blocking IPv4 stream socket behave like a blocking one: an operation that cannot
 * finish at once waits on a descriptor event, and failures become WSA codes kept in m_nLastError.
 * Create makes the descriptor and its two events, and must succeed before time-outs are set or
 * data moves, since those calls fail with WSAENOTSOCK on a closed socket. Waits on the descriptor
 * go through WaitFor, which lets the stop event cut them short, and Stopped records that as
 * WSAEINTR. Once Receive meets the peer's close or a hard error, it repeats that result until
 * Close or Create clears it.
 */
#include "platform/io/PosixTcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/Runtime.h"

CPosixTcpSocket::~CPosixTcpSocket()
{
    Close();
}

int CPosixTcpSocket::MapErrno(int error)
{
    switch (error) {
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case ECONNRESET:
        return WSAECONNRESET;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ENOTCONN:
        return WSAENOTCONN;
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EINVAL:
        return WSAEINVAL;
    default:
        return WSAECONNABORTED;  // EPIPE, ECONNABORTED, unreachable networks...
    }
}

BOOL CPosixTcpSocket::Fail(int code)
{
    m_nLastError = code;
    return FALSE;
}

DWORD CPosixTcpSocket::WaitFor(HANDLE event, DWORD ms)
{
    if (!m_hStop)
        return ::WaitForSingleObject(event, ms);
    // The stop first: a stopped caller waits for nothing, ready or not.
    const HANDLE events[2] = {m_hStop, event};
    const DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, ms);
    // The two indexes are swapped on the way out. The stop sits in slot 0 so that it wins when
    // both are signalled, yet callers see WAIT_OBJECT_0 for a ready descriptor, just as from the
    // single wait above. A time-out or failure passes through unchanged.
    if (woke == WAIT_OBJECT_0)
        return WAIT_OBJECT_0 + 1;
    return woke == WAIT_OBJECT_0 + 1 ? WAIT_OBJECT_0 : woke;
}

BOOL CPosixTcpSocket::Stopped(DWORD woke)
{
    if (woke != WAIT_OBJECT_0 + 1)
        return FALSE;
    m_nLastError = WSAEINTR;
    return TRUE;
}

BOOL CPosixTcpSocket::Create()
{
    // A second Create drops the old connection first; the time-outs and the stop event stay as
    // they were set.
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return Fail(MapErrno(errno));
    m_hReadable = CreateDescriptorEvent(m_fd, DESCRIPTOR_READABLE);
    m_hWritable = CreateDescriptorEvent(m_fd, DESCRIPTOR_WRITABLE);
    if (!m_hReadable || !m_hWritable) {
        // One of the two events may exist: Close releases it with the descriptor, so a failed
        // Create leaves the socket closed.
        Close();
        return Fail(WSAENOTSOCK);
    }
    // Frames are small and answered one by one: send each at once.
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_bGone = FALSE;
    m_nLastError = 0;
    return TRUE;
}

BOOL CPosixTcpSocket::SetSendTimeout(DWORD ms)
{
    if (m_fd < 0)
        return Fail(WSAENOTSOCK);
    m_nSendTimeout = ms;
    return TRUE;
}

BOOL CPosixTcpSocket::SetRecvTimeout(DWORD ms)
{
    if (m_fd < 0)
        return Fail(WSAENOTSOCK);
    m_nRecvTimeout = ms;
    return TRUE;
}

BOOL CPosixTcpSocket::Connect(const char* address, int port, DWORD timeoutMs)
{
    if (m_fd < 0)
        return Fail(WSAENOTSOCK);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    // inet_pton takes numeric IPv4 text only, so a host name ends here with WSAEINVAL and no
    // lookup is made.
    if (!address || ::inet_pton(AF_INET, address, &addr.sin_addr) != 1)
        return Fail(WSAEINVAL);
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
        return TRUE;
    // In both cases the attempt goes on in the kernel, so it is waited for below and connect is
    // not called again.
    if (errno != EINPROGRESS && errno != EINTR)
        return Fail(MapErrno(errno));
    // Linux alone would try for minutes: the wait gives up at the limit.
    const DWORD woke = WaitFor(m_hWritable, timeoutMs);
    if (Stopped(woke))
        return FALSE;
    if (woke != WAIT_OBJECT_0)
        return Fail(WSAETIMEDOUT);
    // Writable only means that the attempt is over, for good or ill; SO_ERROR tells which.
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return Fail(MapErrno(errno));
    return error == 0 ? TRUE : Fail(MapErrno(error));
}

BOOL CPosixTcpSocket::Send(const BYTE* data, int count)
{
    if (m_fd < 0)
        return Fail(WSAENOTSOCK);
    int sent = 0;
    while (sent < count) {
        // The kernel may take just a part: if 600 of 1000 bytes go, the next pass offers 400 from
        // data + 600. MSG_NOSIGNAL turns a write to a closed connection into EPIPE, where SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(m_fd, data + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The time-out covers this one wait and starts afresh whenever the buffer fills again,
            // so a whole Send can last longer. After a failure some of the bytes may already be on
            // their way.
            const DWORD woke = WaitFor(m_hWritable, m_nSendTimeout);
            if (Stopped(woke))
                return FALSE;
            if (woke != WAIT_OBJECT_0)
                return Fail(WSAETIMEDOUT);
            continue;
        }
        return Fail(n < 0 ? MapErrno(errno) : WSAECONNABORTED);
    }
    return TRUE;
}

int CPosixTcpSocket::Receive(BYTE* buffer, int max)
{
    if (m_fd < 0) {
        Fail(WSAENOTSOCK);
        return -1;
    }
    if (m_bGone) {
        // A closed connection is ready at once for ever: waiting out the
        // time-out keeps a caller that loops on receives from spinning.
        if (!m_hStop) {
            ::Sleep(m_nRecvTimeout);
        } else if (::WaitForSingleObject(m_hStop, m_nRecvTimeout) == WAIT_OBJECT_0) {
            m_nLastError = WSAEINTR;
            return -1;
        }
        return m_nGoneResult;
    }
    const DWORD woke = WaitFor(m_hReadable, m_nRecvTimeout);
    if (Stopped(woke))
        return -1;
    if (woke != WAIT_OBJECT_0) {
        Fail(WSAETIMEDOUT);
        return -1;
    }
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(max > 0 ? max : 0), MSG_DONTWAIT);
        if (n > 0)
            return static_cast<int>(n);
        if (n < 0 && errno == EINTR)
            continue;
        // The event woke the wait but nothing is there to read: the caller gets WSAEWOULDBLOCK,
        // and no second wait stretches the time-out.
        if (n < 0 && errno == EAGAIN) {
            Fail(WSAEWOULDBLOCK);
            return -1;
        }
        // Zero bytes mean the peer's orderly close only if there was room to read into; with max 0
        // they say nothing, and the connection is not marked as gone.
        if (n == 0 && max > 0) {
            m_bGone = TRUE;
            m_nGoneResult = 0;
            return 0;
        }
        if (n == 0)
            return 0;
        Fail(MapErrno(errno));
        m_bGone = TRUE;
        m_nGoneResult = -1;
        return -1;
    }
}

void CPosixTcpSocket::Close()
{
    // The events go before the descriptor they watch, since the system may reuse its number as
    // soon as it is closed. Cleared members make a repeated Close harmless, and m_hStop is left to
    // whoever set it.
    if (m_hReadable)
        ::CloseHandle(m_hReadable);
    if (m_hWritable)
        ::CloseHandle(m_hWritable);
    m_hReadable = m_hWritable = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_bGone = FALSE;
}
