#pragma once
// One outgoing frame: the frame bytes plus what the link needs while the
// frame is written, answered, retried or counted for a progress bar.
#include <cstddef>
#include <memory>

#include "platform/base/Types.h"

constexpr int kHidReportSize = 65;       // report id + 64 frame bytes
constexpr int kHidReportPayload = 64;

// The USB output report the write step sends; byte 0 is the report id 0.
extern BYTE g_usbWriteReport[kHidReportSize];

class CSendData {
public:
    CSendData() = default;
    virtual ~CSendData() = default;
    CSendData(const CSendData&) = delete;
    CSendData& operator=(const CSendData&) = delete;

    // Frames are made and dropped by the thousand in an upload: each thread
    // keeps a few freed ones for its next frames, so that most frames cost no
    // allocation. Under the address sanitizer a kept frame's memory stays
    // poisoned until it is handed out again, so a use after free still shows.
    // Derived frames are allocated as usual.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Takes ownership of a buffer allocated with new[] (a previous one is freed).
    void SetData(BYTE* data)
    {
        m_data.reset(data);
        m_inlineData = false;
    }
    // Room for length frame bytes, to be written by the caller: up to
    // kInlineBytes (group and firmware frames) in the frame itself, so that
    // building one costs a single allocation; more in a buffer of its own.
    BYTE* AllocateData(int length);
    BYTE* GetData() const { return m_inlineData ? const_cast<BYTE*>(m_inline) : m_data.get(); }
    static constexpr int kInlineBytes = 64;
    // Number of frame bytes; the write position never passes it.
    void SetLength(int length);
    int GetLength() const { return m_length; }

    void SetRetryCount(int n) { m_retryCount = n; }
    int GetRetryCount() const { return m_retryCount; }
    void SetCountsProgress(int n) { m_bulkMark = n; }
    int GetCountsProgress() const { return m_bulkMark; }
    void SetProgressPos(int n) { m_progressPos = n; }
    int GetProgressPos() const { return m_progressPos; }
    void SetLastOfRead(int n) { m_lastOfRead = n; }
    int GetLastOfRead() const { return m_lastOfRead; }
    void SetLastOfWrite(int n) { m_lastOfWrite = n; }
    int GetLastOfWrite() const { return m_lastOfWrite; }
    void SetIapStep(int n) { m_iapStep = n; }
    int GetIapStep() const { return m_iapStep; }
    void SetEndNotify(int n) { m_endNotify = n; }
    int GetEndNotify() const { return m_endNotify; }
    void SetLongCommand(int n) { m_longCommand = n; }
    int IsLongCommand() const { return m_longCommand; }
    void SetResendFlag(int n) { m_resendRequested = n; }
    int GetResendFlag() const { return m_resendRequested; }

    // Index of the next frame byte to hand to the transport.
    int GetWritePos() const { return m_writePos; }
    // Held to 0..length.
    void SetWritePos(int pos);
    void RewindWrite() { m_writePos = 0; }

    // The last-of-read / last-of-write flags; while no link mode is set they
    // count only once the frame has been written.
    BOOL IsLastOfReadSent() const;
    BOOL IsLastOfWriteSent() const;

    // Next 65-byte USB report of this frame into g_usbWriteReport: id 0, up to
    // 64 frame bytes from the write position, zeros after. FALSE, changing
    // nothing, once the whole frame has been handed out.
    BOOL FillNextHidReport();
    // The same into the caller's report buffer.
    BOOL FillNextHidReport(BYTE* report);

private:
    std::unique_ptr<BYTE[]> m_data;
    BYTE m_inline[kInlineBytes];
    bool m_inlineData = false;
    int m_length = 0;
    int m_retryCount = 0;
    int m_bulkMark = 0;
    int m_progressPos = 0;
    int m_lastOfRead = 0;
    int m_lastOfWrite = 0;
    int m_writePos = 0;
    int m_iapStep = 0;
    int m_endNotify = 0;
    int m_longCommand = 0;
    int m_resendRequested = 0;
};
