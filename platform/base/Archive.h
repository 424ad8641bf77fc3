#pragma once
// A binary archive over a file, in the class library's byte layout: values
// little-endian, strings as a count then the bytes (GBK for text). It never
// throws: a short read, a failed write or a length the file cannot hold puts
// the archive in a failed state that the caller checks, and every later
// operation on a failed archive does nothing.
#include <limits>
#include <string>
#include <string_view>

#include "platform/base/File.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode), m_failed(file == nullptr) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_mode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    BOOL IsFailed() const { return m_failed; }
    CFile* GetFile() const { return m_file; }
    // Bytes the file still holds after the read position.
    ULONGLONG Remaining() const;
    void Flush() {}
    void Close() {}

    // Raw bytes. Read returns the count read; fewer than asked fails the archive.
    UINT Read(void* buf, UINT count);
    void Write(const void* buf, UINT count);

    // A counted string's bytes as stored, no conversion. A length the file
    // cannot hold, or one above maxLen, fails without reading past the count.
    BOOL ReadCountedBytes(std::string& bytes, size_t maxLen = std::numeric_limits<size_t>::max());
    void WriteCountedBytes(std::string_view bytes);

    // Text: converted to GBK on the way out and back to UTF-8 on the way in.
    CArchive& operator<<(const CString& s);
    CArchive& operator>>(CString& s);

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(SHORT v) { return Put(v); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(LONG v) { return Put(v); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(char& v) { return Get(v); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(SHORT& v) { return Get(v); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(LONG& v) { return Get(v); }
    CArchive& operator>>(float& v) { return Get(v); }
    CArchive& operator>>(double& v) { return Get(v); }

private:
    // The host is little-endian like the file format, so values go as bytes.
    template <typename T>
    CArchive& Put(T v)
    {
        Write(&v, sizeof v);
        return *this;
    }
    template <typename T>
    CArchive& Get(T& v)
    {
        T tmp{};
        if (Read(&tmp, sizeof tmp) == sizeof tmp)
            v = tmp;
        return *this;
    }
    void Fail() { m_failed = TRUE; }

    CFile* m_file;
    UINT m_mode;
    BOOL m_failed;
};
