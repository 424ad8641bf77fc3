#include "platform/base/File.h"

#include "platform/base/FileException.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char* path, UINT flags)
{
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

    if ((flags & modeAtomic) && access != modeRead) {
        std::vector<char> tmpl(m_path.Str().begin(), m_path.Str().end());
        const std::string suffix = ".tmpXXXXXX";
        tmpl.insert(tmpl.end(), suffix.begin(), suffix.end());
        tmpl.push_back('\0');
        const int fd = mkstemp(tmpl.data());
        if (fd < 0)
            return FALSE;
        fchmod(fd, 0644);
        m_fd = fd;
        m_tempPath = tmpl.data();
        return TRUE;
    }

    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    m_fd = ::open(path, oflags, 0644);
    return m_fd >= 0 ? TRUE : FALSE;
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* pError)
{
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
    bool ok = !m_writeFailed;
    if (!m_tempPath.empty())
        ok = ok && fsync(m_fd) == 0;
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    if (!m_tempPath.empty()) {
        if (ok && std::rename(m_tempPath.c_str(), m_path.GetString()) != 0)
            ok = false;
        if (!ok)
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    return ok ? TRUE : FALSE;
}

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
    struct stat st {};
    return (path && stat(path, &st) == 0) ? TRUE : FALSE;
}

BOOL CFile::Remove(const char* path)
{
    return (path && ::unlink(path) == 0) ? TRUE : FALSE;
}

UINT CMemFile::Read(void* buf, UINT count)
{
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
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count);
    if (count)
        std::memcpy(m_data.data() + m_pos, buf, count);
    m_pos += count;
    return TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    const LONGLONG base = from == end ? static_cast<LONGLONG>(m_data.size())
                          : from == current ? static_cast<LONGLONG>(m_pos) : 0;
    const LONGLONG p = base + offset;
    if (p < 0)
        return static_cast<ULONGLONG>(-1);
    m_pos = static_cast<size_t>(p);
    return static_cast<ULONGLONG>(p);
}
