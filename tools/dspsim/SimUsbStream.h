#pragma once
// The simulated processor's USB report side on a TCP connection, as an
// editor reaches it through DSP_USB_SIM (platform/io/LoopbackHidBackend.h):
// the editor served is greeted, then 65-byte reports go each way, the
// editor's fed to the simulated HID device as it writes them and the
// device's sent as it releases them. A report the connection left
// unfinished is dropped with its editor.
#include <atomic>
#include <vector>

#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimTcpServer.h"

namespace dspsim {

class CSimUsbStream : public ISimServedStream {
public:
    explicit CSimUsbStream(CSimHidDevice& device) : m_device(device) {}

    std::vector<BYTE> Greeting() override;
    void Feed(const BYTE* data, std::size_t n) override;
    std::vector<BYTE> Take() override;

    // Reports taken from editors that the processor refused to read (another
    // report id).
    int ReportsRefused() const { return m_refused.load(); }

private:
    CSimHidDevice& m_device;
    std::vector<BYTE> m_partial;
    std::atomic<int> m_refused{0};
};

}  // namespace dspsim
