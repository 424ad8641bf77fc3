/*
 * Reads lines through a buffer filled from CFile in chunks, so the underlying file position runs
 * ahead of the caller's by the bytes not yet handed out. Read drains that buffer first,
 * GetPosition subtracts it, and Seek corrects for it and then drops it.
 */
#include "platform/base/StdioFile.h"

#include <algorithm>
#include <cstring>

BOOL CStdioFile::Open(const char* path, UINT flags)
{
    m_text = (flags & typeText) != 0;
    m_buffer.clear();
    m_next = 0;
    return CFile::Open(path, flags);
}

BOOL CStdioFile::WriteString(const char* text)
{
    if (!text)
        return FALSE;
    if (!m_text)
        return Write(text, static_cast<UINT>(std::strlen(text)));
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            out += '\r';
        out += *p;
    }
    return Write(out.data(), static_cast<UINT>(out.size()));
}

BOOL CStdioFile::FillBuffer()
{
    m_buffer.erase(0, m_next);
    m_next = 0;
    char chunk[4096];
    const UINT n = CFile::Read(chunk, sizeof chunk);
    if (n == 0)
        return FALSE;
    m_buffer.append(chunk, n);
    return TRUE;
}

BOOL CStdioFile::ReadString(CString& line)
{
    std::string out;
    bool any = false;
    for (;;) {
        if (m_next >= m_buffer.size() && !FillBuffer())
            break;
        any = true;
        const size_t nl = m_buffer.find('\n', m_next);
        if (nl == std::string::npos) {
            out.append(m_buffer, m_next, std::string::npos);
            m_next = m_buffer.size();
            continue;
        }
        out.append(m_buffer, m_next, nl - m_next);
        m_next = nl + 1;
        // Checked on the joined line, so a CR that ended one chunk is still dropped when its line
        // feed opens the next.
        if (m_text && !out.empty() && out.back() == '\r')
            out.pop_back();
        line = CString(std::move(out));
        return TRUE;
    }
    // A last line without a line feed still counts: "a\nb" gives "a", then "b", then FALSE.
    if (m_text && !out.empty() && out.back() == '\r')
        out.pop_back();
    line = CString(std::move(out));
    return any ? TRUE : FALSE;
}

UINT CStdioFile::Read(void* buf, UINT count)
{
    if (!buf)
        return 0;
    const size_t buffered = std::min<size_t>(count, m_buffer.size() - m_next);
    std::memcpy(buf, m_buffer.data() + m_next, buffered);
    m_next += buffered;
    if (buffered == count)
        return count;
    return static_cast<UINT>(buffered) + CFile::Read(static_cast<char*>(buf) + buffered, count - static_cast<UINT>(buffered));
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_buffer.size() - m_next);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    // The caller's position lies behind the file's: with 4096 bytes buffered and 100 handed out, a
    // relative seek of 10 becomes -3986.
    if (from == current)
        offset -= static_cast<LONGLONG>(m_buffer.size() - m_next);
    m_buffer.clear();
    m_next = 0;
    return CFile::Seek(offset, from);
}
