#pragma once
// Line-wise text files. Opened with typeText, WriteString writes each line
// feed as CR LF and ReadString drops the CR of a CR LF pair; either way a
// line comes back whole, whatever its length, without its line break.
#include <string>

#include "platform/base/File.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;

    BOOL Open(const char* path, UINT flags) override;
    using CFile::Open;

    BOOL WriteString(const char* text);
    // The next line; FALSE at the end of the file when nothing is left.
    BOOL ReadString(CString& line);

    // Reads and seeks see what ReadString has buffered.
    UINT Read(void* buf, UINT count) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;

private:
    BOOL FillBuffer();

    bool m_text = false;
    std::string m_buffer;  // read ahead and not yet handed out
    size_t m_next = 0;     // first byte of m_buffer not handed out
};
