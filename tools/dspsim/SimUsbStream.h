#pragma once
// The simulated processor's USB report side on a TCP connection, as an
// editor reaches it through DSP_USB_SIM (platform/io/LoopbackHidBackend.h):
// the editor served is greeted, then 65-byte reports go each way, the
// editor's fed to the simulated HID device as it writes them and the
// device's sent as it releases them. A report the connection left
// unfinished is dropped with its editor. The device's restart after a
// firmware apply step is the connection's end (CSimTcpServer).
#include <atomic>
#include <cstdint>
#include <vector>

#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimTcpServer.h"

namespace dspsim {

class CSimUsbStream : public ISimServedStream {
public:
    explicit CSimUsbStream(CSimHidDevice& device);
    ~CSimUsbStream() override;
    CSimUsbStream(const CSimUsbStream&) = delete;
    CSimUsbStream& operator=(const CSimUsbStream&) = delete;

    std::vector<BYTE> Greeting() override;
    void Feed(const BYTE* data, std::size_t n) override;
    std::vector<BYTE> Take() override;
    std::int64_t TakeRestartMs() override { return m_restartMs.exchange(-1); }

    // Reports taken from editors that the processor refused to read (another
    // report id).
    int ReportsRefused() const { return m_refused.load(); }

private:
    CSimHidDevice& m_device;
    std::vector<BYTE> m_partial;
    std::atomic<int> m_refused{0};
    std::atomic<std::int64_t> m_restartMs{-1};
};

}  // namespace dspsim
