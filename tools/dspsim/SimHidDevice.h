#pragma once
// The simulated processor as an in-process USB HID device: an endpoint of
// the fake HID backend around a CSimProcessor. Each test makes its own,
// with the path and identity it likes, and adds it to a CFakeHidBackend;
// plugging and unplugging go through the backend (and so reach the
// device-change watcher). Reads wait on the runtime clock, so a fake or
// simulated clock drives the link's time-outs.
//
// Attached to a backend (AttachTo) the device also goes and comes back by
// itself, as the processor does: once the host has read its answer to an
// apply step (the processor restarts into its loader) it is pulled out and
// plugged in again after the restart time (runtime clock), with the same
// identity, under a new path when one was set. A removal fault pulls it out
// for good. Plugging runs on a thread of the device's own. Not attached
// (dspsim's USB side on loopback), the restart is its transport's to carry
// out: the restart listener hears of it.
//
// Besides the processor's answers a test can queue raw input reports that
// become readable at chosen times, and make reads or writes fail. Every
// report the host writes is kept with the time it arrived.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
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

    static constexpr DWORD kDefaultRestartMs = 2000;

    // The identity as it was made (the path may change on a restart).
    const SHidDeviceInfo& Info() const { return m_info; }
    CSimProcessor& Processor() { return m_processor; }

    // Adds the device to the backend, plugged in, and lets it go and come
    // back there (above). Once per device.
    void AttachTo(CFakeHidBackend& backend);
    // The time a restart takes, and the path the device comes back under
    // (null or empty: the same).
    void SetRestart(DWORD restartMs, const char* newPath = nullptr);
    // Told the restart time when the processor restarts while the device is
    // attached to no backend, on the thread that read the apply step's
    // answer. Null: nobody.
    void SetRestartListener(std::function<void(DWORD restartMs)> listener);
    // The path the device is (or was last) plugged in under.
    CString Path() const;
    int Restarts() const { return m_restarts.load(); }

    // A raw input report (padded or cut to 65 bytes) readable from the given
    // time on the runtime clock; such reports come before the processor's.
    void QueueReportAt(LONGLONG runtimeNs, const std::vector<BYTE>& report);
    // Reports queued so and not yet read.
    int QueuedReports() const;
    // The next count reads or writes fail (-1).
    void FailNextReads(int count);
    void FailNextWrites(int count);

    std::vector<SWrittenReport> Written() const;
    void ClearWritten();
    int ReadsMade() const { return m_reads.load(); }

    int OnWrite(const BYTE* report, int size) override;
    int OnRead(BYTE* report, int size, DWORD timeoutMs, const std::atomic<bool>& gone, HANDLE stop) override;
    void OnDrain() override;
    void WakeReaders() override;

private:
    struct SQueued {
        LONGLONG atNs;
        std::vector<BYTE> report;
    };
    // A report readable now into out (65 bytes); FALSE when none.
    BOOL TakeReady(BYTE* out, LONGLONG now, LONGLONG* nextDueNs);

    // Asks the plugging thread to pull the device out, and to plug it in
    // again after the restart time when comeBack.
    void RequestRemoval(BOOL comeBack);
    void PowerLoop();

    SHidDeviceInfo m_info;
    CSimProcessor m_processor;
    CFakeHidBackend* m_backend = nullptr;
    std::function<void(DWORD)> m_restartListener;
    CString m_path;
    CString m_restartPath;
    DWORD m_restartMs = kDefaultRestartMs;
    int m_removals = 0;     // requested and not yet carried out
    BOOL m_comeBack = FALSE;
    std::atomic<int> m_restarts{0};
    HANDLE m_hPower = nullptr;
    HANDLE m_hStop = nullptr;
    std::thread m_power;
    HANDLE m_wake;
    mutable std::mutex m_mutex;
    std::deque<SQueued> m_queued;
    std::vector<SWrittenReport> m_written;
    int m_failReads = 0;
    int m_failWrites = 0;
    std::atomic<int> m_reads{0};
};

}  // namespace dspsim
