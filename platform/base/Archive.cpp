/*
 * Carries raw bytes and counted strings between memory and a file. The string operators convert
 * the text and leave the length prefix to the counted functions, which in turn go through Read and
 * Write. A failure sets one flag that stays set, so a caller can run a series of operations and
 * check once at the end.
 */
#include "platform/base/Archive.h"

#include "platform/base/Gbk.h"

static_assert(std::numeric_limits<unsigned char>::digits == 8);

// A position at or past the end gives 0, since the unsigned subtraction would otherwise wrap to a
// huge count.
ULONGLONG CArchive::Remaining() const
{
    if (!m_file)
        return 0;
    const ULONGLONG len = m_file->GetLength();
    const ULONGLONG pos = m_file->GetPosition();
    return pos < len ? len - pos : 0;
}

// Reading from a storing archive also fails it. After a short read the buffer may be partly
// filled.
UINT CArchive::Read(void* buf, UINT count)
{
    if (m_failed || !IsLoading()) {
        m_failed = TRUE;
        return 0;
    }
    const UINT n = m_file->Read(buf, count);
    if (n != count)
        Fail();
    return n;
}

void CArchive::Write(const void* buf, UINT count)
{
    if (m_failed || !IsStoring()) {
        m_failed = TRUE;
        return;
    }
    if (!m_file->Write(buf, count))
        Fail();
}

// Length forms: below 0xFF one byte; below 0xFFFE, 0xFF then a 16-bit
// count; otherwise 0xFF, 0xFFFF, then a 32-bit count. 0xFF 0xFFFE marks a
// wide-character string, which this format never holds.
void CArchive::WriteCountedBytes(std::string_view bytes)
{
    const size_t n = bytes.size();
    if (n > 0xFFFFFFFEu) {
        Fail();
        return;
    }
    // A length of 300 is stored as FF 2C 01, and one of 254 as the single byte FE.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(bytes.data(), static_cast<UINT>(n));
}

BOOL CArchive::ReadCountedBytes(std::string& bytes, size_t maxLen)
{
    bytes.clear();
    BYTE b = 0;
    *this >> b;
    if (m_failed)
        return FALSE;
    ULONGLONG n = b;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        if (m_failed)
            return FALSE;
        n = w;
        if (w == 0xFFFE) {
            Fail();
            return FALSE;
        }
        if (w == 0xFFFF) {
            DWORD d = 0;
            *this >> d;
            if (m_failed)
                return FALSE;
            n = d;
        }
    }
    // Checked before the resize, so a corrupt count cannot request a huge allocation.
    if (n > maxLen || n > Remaining()) {
        Fail();
        return FALSE;
    }
    bytes.resize(static_cast<size_t>(n));
    return Read(bytes.data(), static_cast<UINT>(n)) == n ? TRUE : FALSE;
}

CArchive& CArchive::operator<<(const CString& s)
{
    std::string gbk;
    if (!Utf8ToGbk(s.Str(), gbk)) {
        Fail();
        return *this;
    }
    WriteCountedBytes(gbk);
    return *this;
}

// When the counted read fails, s keeps its old text.
CArchive& CArchive::operator>>(CString& s)
{
    std::string gbk;
    if (!ReadCountedBytes(gbk))
        return *this;
    if (!GbkToUtf8(gbk, s))
        Fail();
    return *this;
}
