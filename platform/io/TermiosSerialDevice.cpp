/*
 * Runs a terminal device as a raw, non-blocking serial port. Open takes an advisory lock and
 * exclusive mode, then creates one event for readable and one for writable; Write and ReadByte try
 * the system call first and wait on those events only when it would block. Failures go through
 * Fail, which keeps the errno value for LastError. TakeEvents compares the modem lines with the
 * state kept from the call before, and Close undoes the lock, the mode and the events.
 */
#include "platform/io/TermiosSerialDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/Runtime.h"

namespace {

struct SBaud {
    int rate;
    speed_t code;
};

constexpr SBaud kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Leaves code unset when the rate is not in the table, so callers must test the result first.
BOOL BaudCode(int rate, speed_t& code)
{
    for (const SBaud& b : kBauds) {
        if (b.rate == rate) {
            code = b.code;
            return TRUE;
        }
    }
    return FALSE;
}

// A speed outside the table reads as 0, a rate that ApplySettings refuses when it is handed back.
int BaudRate(speed_t code)
{
    for (const SBaud& b : kBauds)
        if (b.code == code)
            return b.rate;
    return 0;
}

// Opens path for the port's use and takes the node's advisory lock; -1 with
// errno set when it cannot.
int OpenLocked(const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // O_NOCTTY keeps the port from becoming the process's controlling terminal, O_NONBLOCK keeps
    // the open from waiting for a carrier, and O_CLOEXEC keeps a started program from inheriting
    // the descriptor and with it the lock.
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!::isatty(fd)) {
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = ENOTTY;
        return -1;
    }
    // The terminal's exclusive mode does not hold against root: the lock does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    return fd;
}

}  // namespace

CTermiosSerialDevice::~CTermiosSerialDevice()
{
    Close();
}

// Returns FALSE so that a BOOL method can record the error and leave in one statement; the int
// methods drop that result and return -1.
BOOL CTermiosSerialDevice::Fail(int error)
{
    m_nLastError = error;
    return FALSE;
}

BOOL CTermiosSerialDevice::Open(const char* path)
{
    // Must come before OpenLocked: the lock belongs to the open file, not to the process, so
    // opening the same port again would be refused by our own lock.
    Close();
    const int fd = OpenLocked(path);
    if (fd < 0)
        return Fail(errno);
    // Fails where exclusive mode is already on (another opener set it).
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    // Stored before the events are made, so that Close can release the descriptor when one of them
    // fails.
    m_fd = fd;
    m_hReadable = CreateDescriptorEvent(m_fd, DESCRIPTOR_READABLE);
    m_hWritable = CreateDescriptorEvent(m_fd, DESCRIPTOR_WRITABLE);
    if (!m_hReadable || !m_hWritable) {
        Close();
        return Fail(ENOMEM);
    }
    // The baseline for TakeEvents: only line changes after the open count as events.
    m_nLastLines = ModemLines();
    m_nLastError = 0;
    return TRUE;
}

void CTermiosSerialDevice::Close()
{
    // The events watch m_fd, so they go before the descriptor does. Handles and descriptor are
    // reset, which makes a second Close harmless.
    if (m_hReadable)
        ::CloseHandle(m_hReadable);
    if (m_hWritable)
        ::CloseHandle(m_hWritable);
    m_hReadable = m_hWritable = nullptr;
    if (m_fd < 0)
        return;
    // Exclusive mode outlives this descriptor while others hold the
    // terminal (a pseudo-terminal's master side): the next open must work.
    ::ioctl(m_fd, TIOCNXCL);
    // Unlocked now: the descriptor's file may stay referenced a moment
    // longer (a poll in flight), and the next open must find it free.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

BOOL CTermiosSerialDevice::CanOpenExclusive(const char* path)
{
    // A port held by an object of this same process also counts as taken. Closing the descriptor
    // drops the lock again.
    const int fd = OpenLocked(path);
    if (fd < 0)
        return FALSE;
    ::close(fd);
    return TRUE;
}

BOOL CTermiosSerialDevice::GetSettings(SSerialSettings& settings)
{
    termios t{};
    if (m_fd < 0)
        return Fail(EBADF);
    if (::tcgetattr(m_fd, &t) != 0)
        return Fail(errno);
    settings.baud = BaudRate(::cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: settings.dataBits = 5; break;
    case CS6: settings.dataBits = 6; break;
    case CS7: settings.dataBits = 7; break;
    default: settings.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        settings.parity = 'N';
    else if (t.c_cflag & CMSPAR)
        settings.parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        settings.parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    settings.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    const int lines = ModemLines();
    settings.rts = lines >= 0 && (lines & TIOCM_RTS) ? TRUE : FALSE;
    return TRUE;
}

BOOL CTermiosSerialDevice::ApplySettings(const SSerialSettings& settings)
{
    if (m_fd < 0)
        return Fail(EBADF);
    speed_t code;
    if (!BaudCode(settings.baud, code) || settings.dataBits < 5 || settings.dataBits > 8 ||
        (settings.stopBits != 1 && settings.stopBits != 2))
        return Fail(EINVAL);
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0)
        return Fail(errno);
    ::cfmakeraw(&t);
    // The size, parity and stop fields are cleared first because the new values are only ORed in.
    // Hardware flow control goes too, so RTS stays under the control of settings.rts.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // Data bits 7 pick index 2, CS7. CLOCAL ignores the carrier line, and without CREAD nothing
    // would be received.
    t.c_cflag |= kSizes[settings.dataBits - 5] | CLOCAL | CREAD;
    switch (settings.parity) {
    case 'N': break;
    case 'E': t.c_cflag |= PARENB; break;
    case 'O': t.c_cflag |= PARENB | PARODD; break;
    case 'M': t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 'S': t.c_cflag |= PARENB | CMSPAR; break;
    // Leaves before tcsetattr, so an unknown parity letter changes nothing on the port.
    default: return Fail(EINVAL);
    }
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once with what is there; the waiting is left to ReadByte.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, code) != 0 || ::cfsetospeed(&t, code) != 0)
        return Fail(errno);
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return Fail(errno);
    // A port without modem lines (a pseudo-terminal) has no RTS to set.
    if (ModemLines() >= 0) {
        int rts = TIOCM_RTS;
        if (::ioctl(m_fd, settings.rts ? TIOCMBIS : TIOCMBIC, &rts) != 0)
            return Fail(errno);
    }
    return TRUE;
}

// Records no error, since -1 is the ordinary answer of a pseudo-terminal and must not replace the
// last real failure.
int CTermiosSerialDevice::ModemLines() const
{
    int lines = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &lines) != 0)
        return -1;
    return lines;
}

BOOL CTermiosSerialDevice::Purge()
{
    if (m_fd < 0)
        return Fail(EBADF);
    if (::tcflush(m_fd, TCIOFLUSH) != 0)
        return Fail(errno);
    return TRUE;
}

int CTermiosSerialDevice::InputCount()
{
    int count = 0;
    if (m_fd < 0) {
        Fail(EBADF);
        return -1;
    }
    if (::ioctl(m_fd, FIONREAD, &count) != 0) {
        Fail(errno);
        return -1;
    }
    return count;
}

BOOL CTermiosSerialDevice::Write(const BYTE* data, int count, DWORD timeoutMs)
{
    if (m_fd < 0)
        return Fail(EBADF);
    if (!data || count < 0)
        return Fail(EINVAL);
    // One deadline for the whole block: with 500 ms, a first wait of 200 ms leaves 300 ms for the
    // next. Widened before multiplying, as 5000 ms is already 5,000,000,000 ns, too much for 32
    // bits.
    const LONGLONG deadline = RuntimeNowNs() + static_cast<LONGLONG>(timeoutMs) * 1000000;
    int written = 0;
    while (written < count) {
        const ssize_t n = ::write(m_fd, data + written, static_cast<size_t>(count - written));
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            const LONGLONG left = deadline - RuntimeNowNs();
            // Less than a millisecond left rounds down to 0, a mere test of the event. On a
            // time-out, part of the data may already have been written.
            if (left <= 0 || ::WaitForSingleObject(m_hWritable, static_cast<DWORD>(left / 1000000)) != WAIT_OBJECT_0)
                return Fail(ETIMEDOUT);
            continue;
        }
        return Fail(n < 0 ? errno : EIO);
    }
    return TRUE;
}

int CTermiosSerialDevice::ReadByte(BYTE* byte, DWORD timeoutMs)
{
    if (m_fd < 0 || !byte) {
        Fail(EBADF);
        return -1;
    }
    BOOL waited = FALSE;
    for (;;) {
        const ssize_t n = ::read(m_fd, byte, 1);
        if (n == 1)
            return 1;
        if (n < 0 && errno == EINTR)
            continue;
        // Raw reads without a minimum return 0 when nothing waits; so does
        // a terminal that has hung up.
        if ((n < 0 && errno == EAGAIN) || (n == 0 && !IsHungUp())) {
            // Waits at most once per call, so a wake-up that brings no byte ends in 0 (nothing
            // came) instead of starting the time-out anew.
            if (waited || ::WaitForSingleObject(m_hReadable, timeoutMs) != WAIT_OBJECT_0)
                return 0;
            waited = TRUE;
            continue;
        }
        Fail(n < 0 ? errno : EIO);
        return -1;
    }
}

DWORD CTermiosSerialDevice::TakeEvents()
{
    DWORD events = 0;
    if (InputCount() > 0)
        events |= EV_RXCHAR;
    const int lines = ModemLines();
    // Compared only when both readings are valid. XOR leaves the bits that differ, so CTS going on
    // and CTS going off both give EV_CTS.
    if (lines >= 0 && m_nLastLines >= 0) {
        if ((lines ^ m_nLastLines) & TIOCM_CTS)
            events |= EV_CTS;
        if ((lines ^ m_nLastLines) & TIOCM_DSR)
            events |= EV_DSR;
    }
    m_nLastLines = lines;
    return events;
}

BOOL CTermiosSerialDevice::IsHungUp()
{
    if (m_fd < 0)
        return TRUE;
    // A zero time-out only looks. Hang-up and error flags are reported by poll even though only
    // POLLIN is asked for.
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return errno != EINTR;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? TRUE : FALSE;
}
