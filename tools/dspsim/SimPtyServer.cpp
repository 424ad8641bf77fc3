/*
 * Puts a simulated processor behind a pseudo-terminal. Start prepares the terminal and launches
 * one thread, whose loop waits, feeds the processor what the editor wrote, then writes back the
 * replies it has released. Stop and HangUp set a flag under the mutex and wake that thread, so the
 * master is closed either by the thread itself or while no thread runs.
 */
#include "tools/dspsim/SimPtyServer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/Runtime.h"
#include "platform/base/WinThread.h"

namespace dspsim {

namespace {

constexpr DWORD kIdlePollMs = 1000;
// Each pass of the loop is also one poll of the processor: a reply delayed by 3 polls leaves on
// the fourth pass, about 30 ms later on a quiet line.
constexpr DWORD kPtyPendingPollMs = 10;

}  // namespace

CSimPtyServer::CSimPtyServer(CSimProcessor& processor) : m_processor(processor)
{
    // Auto-reset, so a wake set while the thread is busy is kept for its next wait and then clears
    // itself.
    m_hWake = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CSimPtyServer::~CSimPtyServer()
{
    Stop();
    ::CloseHandle(m_hWake);
}

BOOL CSimPtyServer::Start()
{
    // Still refused after HangUp, since the thread lives on; Stop has to come first.
    if (m_pThread)
        return FALSE;
    m_error.clear();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // Taken before Stop, whose close calls may change errno.
        m_error = std::string("pseudo-terminal: ") + std::strerror(errno);
        Stop();
        return FALSE;
    }
    // Held open here so the terminal keeps its settings while no editor has
    // it, and the master never sees a hang-up when the editor closes it.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &t) != 0) {
        m_error = std::string("slave side: ") + std::strerror(errno);
        Stop();
        return FALSE;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    m_slavePath = name;
    m_hMaster = CreateDescriptorEvent(m_master, DESCRIPTOR_READABLE);
    m_processor.SetClock([] { return static_cast<std::int64_t>(::GetTickCount64()); });
    {
        // A stop flag left from an earlier run would end the new thread at once.
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_hangUp = false;
    }
    // Suspended until auto-delete is off; otherwise a thread that ended early could free the
    // object Stop still waits on and deletes.
    m_pThread = AfxBeginThread(&CSimPtyServer::ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_pThread) {
        m_error = "no thread";
        Stop();
        return FALSE;
    }
    m_pThread->m_bAutoDelete = FALSE;
    m_pThread->ResumeThread();
    return TRUE;
}

void CSimPtyServer::Stop()
{
    if (m_pThread) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        ::SetEvent(m_hWake);
        ::WaitForSingleObject(m_pThread->m_hThread, INFINITE);
        delete m_pThread;
        m_pThread = nullptr;
    }
    CloseMaster();
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
    m_slavePath.clear();
}

void CSimPtyServer::CloseMaster()
{
    if (m_hMaster) {
        ::CloseHandle(m_hMaster);
        m_hMaster = nullptr;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

void CSimPtyServer::HangUp()
{
    if (!m_pThread) {
        CloseMaster();
        return;
    }
    // The serving thread closes it, between two of its waits.
    {
        std::lock_guard lock(m_mutex);
        m_hangUp = true;
    }
    ::SetEvent(m_hWake);
    // The flag is cleared only after the master is closed, so the caller returns to a line already
    // dead.
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_hangUp)
                return;
        }
        ::Sleep(1);
    }
}

BOOL CSimPtyServer::LineSettings(termios& settings) const
{
    return m_slave >= 0 && ::tcgetattr(m_slave, &settings) == 0;
}

UINT CSimPtyServer::ThreadProc(LPVOID param)
{
    static_cast<CSimPtyServer*>(param)->Serve();
    return 0;
}

void CSimPtyServer::Serve()
{
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            if (m_hangUp) {
                CloseMaster();
                m_hangUp = false;
            }
        }
        // Replies waiting to be released (delays) must not wait for traffic.
        const DWORD wait = m_processor.PendingReplies() > 0 ? kPtyPendingPollMs : kIdlePollMs;
        // After a hang-up only the wake event is left to wait on; the loop stays alive for Stop.
        if (m_hMaster) {
            const HANDLE handles[2] = {m_hMaster, m_hWake};
            ::WaitForMultipleObjects(2, handles, FALSE, wait);
        } else {
            ::WaitForSingleObject(m_hWake, wait);
        }
        if (m_master < 0)
            continue;
        // Feeding comes first so that an undelayed reply leaves in the same pass.
        ReceiveFromEditor();
        SendReleased();
    }
}

void CSimPtyServer::ReceiveFromEditor()
{
    for (;;) {
        BYTE buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            m_processor.Feed(buf, static_cast<std::size_t>(n));
            // Counted after Feed: whoever sees the new total knows the processor has had those
            // bytes.
            m_bytesReceived += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;  // nothing more now (EAGAIN); EIO cannot happen while the slave is held
    }
}

void CSimPtyServer::SendReleased()
{
    const std::vector<BYTE> out = m_processor.TakeBytes();
    std::size_t sent = 0;
    // TakeBytes has already removed these bytes from the processor, so a partial write must be
    // continued: if 400 of 600 go out, the next write starts at offset 400.
    while (sent < out.size()) {
        const ssize_t n = ::write(m_master, out.data() + sent, out.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            ::Sleep(1);
            continue;
        }
        return;
    }
}

}  // namespace dspsim
