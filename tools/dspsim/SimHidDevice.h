#pragma once
// The simulated processor as an in-process USB HID device: an endpoint of
// the fake HID backend around a CSimProcessor. Each test makes its own,
// with the path and identity it likes, and adds it to a CFakeHidBackend;
// plugging and unplugging go through the backend (and so reach the
// device-change watcher). Reads wait on the runtime clock, so a fake or
// simulated clock drives the link's time-outs.
//
// Besides the processor's answers a test can queue raw input reports that
// become readable at chosen times, and make reads or writes fail. Every
// report the host writes is kept with the time it arrived.
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/io/FakeHidBackend.h"
#include "tools/dspsim/SimProcessor.h"

namespace dspsim {

class CSimHidDevice : public IFakeHidEndpoint {
public:
    struct SWrittenReport {
        LONGLONG atNs = 0;  // runtime clock
        std::vector<BYTE> report;
    };

    explicit CSimHidDevice(const char* path, WORD vendorId = 0x0483, WORD productId = 0x5750,
                           WORD release = 0x0200, const SSimProfile& profile = SSimProfile());
    ~CSimHidDevice() override;

    const SHidDeviceInfo& Info() const { return m_info; }
    CSimProcessor& Processor() { return m_processor; }

    // A raw input report (padded or cut to 65 bytes) readable from the given
    // time on the runtime clock; such reports come before the processor's.
    void QueueReportAt(LONGLONG runtimeNs, const std::vector<BYTE>& report);
    // The next count reads or writes fail (-1).
    void FailNextReads(int count);
    void FailNextWrites(int count);

    std::vector<SWrittenReport> Written() const;
    void ClearWritten();
    int ReadsMade() const { return m_reads.load(); }

    int OnWrite(const BYTE* report, int size) override;
    int OnRead(BYTE* report, int size, DWORD timeoutMs, const std::atomic<bool>& gone) override;
    void OnDrain() override;
    void WakeReaders() override;

private:
    struct SQueued {
        LONGLONG atNs;
        std::vector<BYTE> report;
    };
    // A report readable now into out (65 bytes); FALSE when none.
    BOOL TakeReady(BYTE* out, LONGLONG now, LONGLONG* nextDueNs);

    SHidDeviceInfo m_info;
    CSimProcessor m_processor;
    HANDLE m_wake;
    mutable std::mutex m_mutex;
    std::deque<SQueued> m_queued;
    std::vector<SWrittenReport> m_written;
    int m_failReads = 0;
    int m_failWrites = 0;
    std::atomic<int> m_reads{0};
};

}  // namespace dspsim
