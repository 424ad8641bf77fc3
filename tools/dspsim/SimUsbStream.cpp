/*
 * Cuts the incoming TCP bytes into fixed-size HID reports for the simulated device and joins the
 * device's reports into bytes for the way back. Greeting clears what a former client left on both
 * sides, and the restart listener stores a time that TakeRestartMs hands out once.
 */
#include "tools/dspsim/SimUsbStream.h"

#include <atomic>
#include <iterator>

#include "platform/io/LoopbackHidBackend.h"

namespace dspsim {

static_assert(kUsbReportSize == kLoopbackHidReportSize);

CSimUsbStream::CSimUsbStream(CSimHidDevice& device) : m_device(device)
{
    m_device.SetRestartListener([this](DWORD restartMs) { m_restartMs = restartMs; });
}

CSimUsbStream::~CSimUsbStream()
{
    m_device.SetRestartListener(nullptr);
}

std::vector<BYTE> CSimUsbStream::Greeting()
{
    m_partial.clear();
    // A former editor's answers are not the new one's.
    m_device.OnDrain();
    return std::vector<BYTE>(std::begin(kLoopbackHidGreeting), std::end(kLoopbackHidGreeting));
}

void CSimUsbStream::Feed(const BYTE* data, std::size_t n)
{
    m_partial.insert(m_partial.end(), data, data + n);
    // TCP may split or join reports: with 65-byte reports, 100 bytes held give one write and leave
    // 35 for the next Feed.
    std::size_t at = 0;
    for (; m_partial.size() - at >= static_cast<std::size_t>(kUsbReportSize); at += kUsbReportSize) {
        if (m_device.OnWrite(m_partial.data() + at, kUsbReportSize) < 0)
            ++m_refused;
    }
    // Nobody looks back at what a served editor wrote; a long run must not
    // keep it all.
    m_device.ClearWritten();
    m_partial.erase(m_partial.begin(), m_partial.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<BYTE> CSimUsbStream::Take()
{
    static const std::atomic<bool> kNeverGone{false};
    std::vector<BYTE> out;
    BYTE report[kUsbReportSize];
    // Ends at the first read that does not yield a whole report.
    while (m_device.OnRead(report, kUsbReportSize, 0, kNeverGone, nullptr) == kUsbReportSize)
        out.insert(out.end(), report, report + kUsbReportSize);
    return out;
}

}  // namespace dspsim
