/*
 * Reads and writes files through POSIX descriptors, and replaces a file whole when modeAtomic is
 * asked. In that mode Open creates a temporary file beside the target, Write fills it, and Close
 * flushes it, renames it over the target and syncs the folder; Abort, which Open and the
 * destructor also run, unlinks it instead. A failed Write is remembered until Close, which then
 * refuses to commit. The commit goes through RunDiskStep, so an installed runner decides how it is
 * run. CMemFile offers the same interface over a string.
 */
#include "platform/base/File.h"

#include "platform/base/FileException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// mkostemp's six trailing X replaced until a new file can be made; unlike
// mkostemp the file gets 0666 less the umask, and is close-on-exec.
int CreateTempBeside(char* tmpl)
{
    // Shared by all threads, so two calls in this process that read the same clock value still get
    // different seeds.
    static std::atomic<unsigned> s_fileTempCounter{0};
    const size_t len = std::strlen(tmpl);
    if (len < 6)
        return -1;
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761ull ^
                                  (static_cast<unsigned long long>(::getpid()) << 20) ^
                                  (s_fileTempCounter.fetch_add(1) * 40503ull);
        // Writes the seed as six base-36 digits, lowest first: a seed of 37 gives "bbaaaa".
        for (size_t i = len - 6; i < len; ++i) {
            tmpl[i] = kDigits[seed % 36];
            seed /= 36;
        }
        // O_EXCL refuses a name already taken instead of opening that file. Only that refusal is
        // worth another name; other errors go back at once with errno set.
        const int fd = ::open(tmpl, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::atomic<DiskStepRunner> g_diskStepRunner{nullptr};

}  // namespace

void SetDiskStepRunner(DiskStepRunner runner)
{
    g_diskStepRunner = runner;
}

BOOL RunDiskStep(const std::function<BOOL()>& step)
{
    // Loaded once, so a change on another thread cannot make it null between the test and the
    // call.
    if (const DiskStepRunner runner = g_diskStepRunner.load())
        return runner(step);
    return step();
}

void DelayFlushForTests()
{
    // The variable is read on the first call only. Values outside 1 to 600000, and text that is no
    // number, mean no delay.
    static const int ms = [] {
        const char* env = std::getenv("DSP_TEST_SLOW_FLUSH_MS");
        const long v = env ? std::strtol(env, nullptr, 10) : 0;
        return v > 0 && v <= 600000 ? static_cast<int>(v) : 0;
    }();
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

BOOL SyncFolderOf(const char* path)
{
    if (!path || !*path)
        return FALSE;
    const char* slash = std::strrchr(path, '/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    const std::string dir = !slash ? std::string(".") : slash == path ? std::string("/") : std::string(path, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    int rc;
    while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    ::close(fd);
    return rc == 0 ? TRUE : FALSE;
}

BOOL ReadFileStart(const char* path, std::string& bytes, size_t limit)
{
    bytes.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return FALSE;
    char chunk[4096];
    while (bytes.size() < limit) {
        // The request never passes the limit: with a limit of 5000 a long file is read as 4096 and
        // then 904 bytes.
        const UINT n = file.Read(chunk, static_cast<UINT>(std::min(sizeof chunk, limit - bytes.size())));
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    return TRUE;
}

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char* path, UINT flags)
{
    // The object can be reused: a file still open is dropped here, and an atomic write not yet
    // closed is lost.
    Abort();
    if (!path || !*path) {
        errno = ENOENT;
        return FALSE;
    }
    m_path = path;
    m_writeFailed = false;
    const UINT access = flags & 0x3;
    int oflags = O_CLOEXEC;
    if (access == modeWrite)
        oflags |= O_WRONLY;
    else if (access == modeReadWrite)
        oflags |= O_RDWR;
    else
        oflags |= O_RDONLY;

    // The temporary file starts empty, so the old contents are not carried over, and modeCreate
    // and modeNoTruncate play no part here.
    if ((flags & modeAtomic) && access != modeRead) {
        std::vector<char> tmpl(m_path.Str().begin(), m_path.Str().end());
        const std::string suffix = ".tmpXXXXXX";
        tmpl.insert(tmpl.end(), suffix.begin(), suffix.end());
        tmpl.push_back('\0');
        const int fd = CreateTempBeside(tmpl.data());
        if (fd < 0)
            return FALSE;
        // A file replaced keeps its mode; a new one gets the default less the
        // umask, which the create above applied.
        struct stat st {};
        if (::stat(path, &st) == 0 && S_ISREG(st.st_mode))
            ::fchmod(fd, st.st_mode & 07777);
        m_fd = fd;
        m_tempPath = tmpl.data();
        return TRUE;
    }

    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    m_fd = ::open(path, oflags, 0666);
    return m_fd >= 0 ? TRUE : FALSE;
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* pError)
{
    // Cleared so that an old error is not blamed on this call; a failure that sets no errno is
    // then reported as EIO.
    errno = 0;
    if (Open(path, flags))
        return TRUE;
    if (pError) {
        const int err = errno ? errno : EIO;
        *pError = CFileException(CFileException::OsErrorToCause(err), err, CString(path ? path : ""));
    }
    return FALSE;
}

UINT CFile::Read(void* buf, UINT count)
{
    if (m_fd < 0 || !buf)
        return 0;
    UINT done = 0;
    while (done < count) {
        // One read may return less than asked, so the loop goes on until count bytes, the end or
        // an error. Bytes read before an error are still returned.
        const ssize_t n = ::read(m_fd, static_cast<char*>(buf) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

BOOL CFile::Write(const void* buf, UINT count)
{
    if (m_fd < 0 || (!buf && count)) {
        // Kept until the next Open: a later successful Write does not clear it, so Close cannot
        // commit a file with a hole in it.
        m_writeFailed = true;
        return FALSE;
    }
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(buf) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_writeFailed = true;
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    const off_t p = lseek(m_fd, 0, SEEK_CUR);
    return p < 0 ? 0 : static_cast<ULONGLONG>(p);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        return static_cast<ULONGLONG>(-1);
    const int whence = from == end ? SEEK_END : (from == current ? SEEK_CUR : SEEK_SET);
    const off_t p = lseek(m_fd, static_cast<off_t>(offset), whence);
    return p < 0 ? static_cast<ULONGLONG>(-1) : static_cast<ULONGLONG>(p);
}

BOOL CFile::Flush()
{
    return (m_fd >= 0 && fsync(m_fd) == 0) ? TRUE : FALSE;
}

BOOL CFile::Close()
{
    if (m_fd < 0)
        return FALSE;
    // The state moves into locals first, so the object already reads as closed while the step
    // runs. The step captures these locals by reference, so a runner must finish it before
    // returning.
    const bool written = !m_writeFailed;
    const int fd = m_fd;
    m_fd = -1;
    if (m_tempPath.empty())
        return ::close(fd) == 0 && written ? TRUE : FALSE;
    const std::string temp = std::move(m_tempPath);
    m_tempPath.clear();
    const std::string target = m_path.Str();
    // Flushed, then renamed over the target: whole or not at all. The wait
    // for the disk runs beside the window.
    return RunDiskStep([&]() -> BOOL {
        bool ok = written;
        if (ok)
            DelayFlushForTests();
        // The data must reach the disk before the rename; otherwise a power cut could leave the
        // target's name on a file with missing contents.
        ok = ok && fsync(fd) == 0;
        // Runs after a failed write or flush too, so the descriptor is released on every path.
        if (::close(fd) != 0)
            ok = false;
        if (ok && std::rename(temp.c_str(), target.c_str()) != 0)
            ok = false;
        // The rename lives in the folder: without this it may not outlive a power cut.
        if (ok)
            SyncFolderOf(target.c_str());
        // A failed rename is the last thing that can clear ok, so the unlink never follows a
        // successful one, and the old target is still in place.
        if (!ok)
            ::unlink(temp.c_str());
        return ok ? TRUE : FALSE;
    });
}

// Both members are reset, so a second call does nothing. Close empties them as well, which keeps
// the destructor from unlinking a committed file.
void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

BOOL CFile::Exists(const char* path)
{
    // stat follows links and accepts folders too, so a link whose target is gone counts as
    // missing.
    struct stat st {};
    return (path && stat(path, &st) == 0) ? TRUE : FALSE;
}

BOOL CFile::Remove(const char* path)
{
    return (path && ::unlink(path) == 0) ? TRUE : FALSE;
}

UINT CMemFile::Read(void* buf, UINT count)
{
    // Seek can leave the position past the end; this test also keeps the subtraction below from
    // wrapping.
    if (!buf || m_pos >= m_data.size())
        return 0;
    const size_t n = std::min<size_t>(count, m_data.size() - m_pos);
    std::memcpy(buf, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

BOOL CMemFile::Write(const void* buf, UINT count)
{
    if (!buf && count)
        return FALSE;
    if (!count)
        return TRUE;
    if (m_pos == m_data.size()) {
        m_data.append(static_cast<const char*>(buf), count);  // the usual case: writing a file front to back
    } else {
        // A write past the end fills the gap with zeros: with 4 bytes held and the position at 6,
        // writing 2 makes 8 bytes, of which the fifth and sixth are zero.
        if (m_pos + count > m_data.size())
            m_data.resize(m_pos + count);
        std::memcpy(m_data.data() + m_pos, buf, count);
    }
    m_pos += count;
    return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == end ? static_cast<LONGLONG>(m_data.size())
                          : from == current ? static_cast<LONGLONG>(m_pos) : 0;
    const LONGLONG p = base + offset;
    // A refused seek leaves the position as it was. One past the end is accepted, and the data
    // grows only when something is written there.
    if (p < 0)
        return static_cast<ULONGLONG>(-1);
    m_pos = static_cast<size_t>(p);
    return static_cast<ULONGLONG>(p);
}
