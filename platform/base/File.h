#pragma once
// Binary files. Unlike the class library this reports failures by result,
// never by exception. The atomic mode writes a temporary file beside the
// target and renames it over the target on Close, so an interrupted or
// failed write never destroys the old file; the folder is synced after the
// rename. Close's flush, rename and folder sync are a disk step (below).
// Every descriptor is close-on-exec.
#include <functional>
#include <string>

#include "platform/base/String.h"

class CFileException;

// A step that waits for the disk (a new file flushed and renamed into
// place) returns its result through the runner the window layer installs,
// which keeps the window's thread going while another thread runs it; off
// that thread, or without a runner, the caller runs it.
using DiskStepRunner = BOOL (*)(const std::function<BOOL()>& step);
void SetDiskStepRunner(DiskStepRunner runner);
BOOL RunDiskStep(const std::function<BOOL()>& step);

// Test hook, DSP_TEST_SLOW_FLUSH_MS=N: every flush of a file to the disk
// (settings, saved files) first waits N ms, as on a busy disk, so that a
// test can tell who waits for it. Nothing without the variable.
void DelayFlushForTests();

// Flushes the folder holding path to the disk, so that a file just renamed or
// created there outlives a power cut. FALSE when it could not.
BOOL SyncFolderOf(const char* path);
// The file's first bytes, at most limit of them (a /proc or sysfs file too,
// whose length reads as zero). FALSE when it cannot be opened.
BOOL ReadFileStart(const char* path, std::string& bytes, size_t limit);

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        modeAtomic = 0x100000,  // ours: write whole or not at all
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(const char* path, UINT flags);
    // As Open; on failure pError (when given) gets the cause and the name.
    BOOL Open(const char* path, UINT flags, CFileException* pError);
    // Bytes read; fewer than asked at the end of the file, 0 on failure.
    virtual UINT Read(void* buf, UINT count);
    virtual BOOL Write(const void* buf, UINT count);
    virtual ULONGLONG GetLength() const;
    virtual ULONGLONG GetPosition() const;
    // New position, or (ULONGLONG)-1 when the seek is refused.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual BOOL Flush();
    // Closes the file; in atomic mode, makes the new contents the file's.
    // FALSE when anything written since Open did not reach the disk.
    virtual BOOL Close();
    // Closes without committing; an atomic write leaves the old file as it was.
    virtual void Abort();
    virtual BOOL IsOpen() const { return m_fd >= 0; }
    const CString& GetFilePath() const { return m_path; }

    static BOOL Exists(const char* path);
    static BOOL Remove(const char* path);

private:
    int m_fd = -1;
    CString m_path;
    std::string m_tempPath;  // atomic mode: where the bytes go until Close
    bool m_writeFailed = false;
};

// A file held in memory, for building or parsing a file's bytes in one go.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::string bytes) : m_data(std::move(bytes)) {}

    BOOL Open(const char*, UINT) override { return TRUE; }
    UINT Read(void* buf, UINT count) override;
    BOOL Write(const void* buf, UINT count) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    BOOL Flush() override { return TRUE; }
    BOOL Close() override { return TRUE; }
    void Abort() override {}
    BOOL IsOpen() const override { return TRUE; }

    const std::string& Data() const { return m_data; }
    std::string& Data() { return m_data; }

private:
    std::string m_data;
    size_t m_pos = 0;
};
