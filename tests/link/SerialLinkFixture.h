#pragma once
// Set-up of the serial link's tests: the USB fixture's clock, main view and
// link, plus the simulated processor served over a real pseudo-terminal, the
// serial port (its device wrapped so the tests can count the writes) and the
// serial cycle in link mode 3.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "UsbLinkFixture.h"
#include "link/SerialCycle.h"
#include "link/SerialPort.h"
#include "model/KTV_Data.h"
#include "platform/base/Trace.h"
#include "platform/io/TermiosSerialDevice.h"
#include "support/RealWait.h"
#include "tools/dspsim/SimPtyServer.h"

namespace seriallinktest {

using namespace usblinktest;

// A termios port whose whole-frame writes are counted. A write returns once
// the server has read what it wrote (or after a generous real-time limit):
// the terminal passes the bytes on outside any runtime wait, and a simulated
// clock must not jump past time-outs before the processor has them.
class CCountingDevice : public CTermiosSerialDevice {
public:
    CCountingDevice(std::atomic<int>& writes, const dspsim::CSimPtyServer& server)
        : m_writes(writes), m_server(server)
    {
    }
    BOOL Write(const BYTE* data, int count, DWORD timeoutMs) override
    {
        ++m_writes;
        const std::uint64_t before = m_server.BytesReceived();
        if (!CTermiosSerialDevice::Write(data, count, timeoutMs))
            return FALSE;
        testsupport::WaitRealUntil(
            [&] { return m_server.BytesReceived() >= before + static_cast<std::uint64_t>(count); },
            testsupport::kRealWaitLimit, std::chrono::microseconds(100));
        return TRUE;
    }

private:
    std::atomic<int>& m_writes;
    const dspsim::CSimPtyServer& m_server;
};

class SerialLinkTest : public UsbLinkTest {
protected:
    // The processor answers through a terminal, outside the runtime, and a
    // simulated clock runs on while the bytes are under way: a wait for an
    // answer also lasts its span in real time (a loaded machine is slow).
    template <class Done>
    BOOL PumpUntil(Done done, DWORD ms)
    {
        return testsupport::PumpUntil(done, ms, true) ? TRUE : FALSE;
    }

    void SetUp() override
    {
        UsbLinkTest::SetUp();
        g_connectionMode = 3;
        // Nothing left pending by other tests for the change scan to send.
        for (auto* flag : {&g_firstDataPending, &g_checkPresetName, &g_presetNamePending, &g_systemItem5Pending,
                           &g_systemItem2Pending, &g_bulkTransferActive, &g_waitSystemAck})
            *flag = 0;
        g_pLinkCommand = &m_engine;
        ASSERT_TRUE(m_server.Start()) << m_server.LastError();
        m_model = std::make_unique<CKTV_Data>();
        m_model->ClearDirtyFlags(0);
        m_port = std::make_unique<CSerialPort>([this] { return std::make_unique<CCountingDevice>(m_writes, m_server); });
        // Without the model, an idle link sends nothing (no status polls
        // between the tests' own frames); UseModel adds it.
        m_cycle = std::make_unique<CSerialCycle>(m_engine, *m_port, nullptr, m_link->m_bLinkRunning);
        m_link->SetSerialCycle(m_cycle.get());
        m_traceFile = m_settingsFile.string() + ".trace";
        std::filesystem::remove(m_traceFile);
        SetTraceFile(m_traceFile.c_str());
    }
    void TearDown() override
    {
        m_link->StopCommThread(TRUE);
        m_port->ShutdownPort();
        m_link->SetSerialCycle(nullptr);
        m_link->SetChangeSource(nullptr);
        m_cycle.reset();
        m_port.reset();
        m_server.Stop();
        m_model.reset();
        g_pLinkCommand = nullptr;
        g_serialCurrentFrame = nullptr;
        SetTraceFile(nullptr);
        std::filesystem::remove(m_traceFile);
        CString text;
        while (CSerialPort::TakeErrorText(text)) {
        }
        UsbLinkTest::TearDown();
    }

    // The serial cycle asks the model for its changes (before connecting).
    void UseModel()
    {
        m_cycle = std::make_unique<CSerialCycle>(m_engine, *m_port, m_model.get(), m_link->m_bLinkRunning);
        m_link->SetChangeSource(m_model.get());
        m_link->SetSerialCycle(m_cycle.get());
    }
    // Opens the port on the terminal and starts its monitor.
    BOOL OpenSerial()
    {
        return m_port->OpenPort(m_view.Handle(), m_server.SlavePath().c_str()) && m_port->StartMonitorThread();
    }
    // Opens the port and waits until the monitor has had its first look and
    // parked: a frame and a go given before that would be lost to the go
    // that look clears, as the worker only hands frames to a parked monitor.
    BOOL OpenSerialParked()
    {
        ::ResetEvent(g_serialReplyDone);
        if (!OpenSerial())
            return FALSE;
        return testsupport::WaitRealUntil(
                   [] { return ::WaitForSingleObject(g_serialReplyDone, 0) == WAIT_OBJECT_0; })
                   ? TRUE
                   : FALSE;
    }
    // Opens the port and runs the worker in normal mode.
    BOOL ConnectSerial()
    {
        if (!OpenSerial())
            return FALSE;
        m_link->m_bLinkRunning = 1;
        return m_link->RunCommThread();
    }
    std::vector<dspsim::SFrameRecord> SimLog() const { return m_sim.Log(); }
    int SimFrames() const { return m_sim.Stats().framesReceived; }
    // The frames of the output block (the tests' own) the processor got.
    std::vector<dspsim::SFrameRecord> OutputFrames() const
    {
        std::vector<dspsim::SFrameRecord> got;
        for (const auto& r : m_sim.Log())
            if (r.frame.block == kBlockOutput)
                got.push_back(r);
        return got;
    }
    std::string Trace() const
    {
        std::ifstream in(m_traceFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int Lost(LPARAM lParam) const
    {
        int n = 0;
        for (const auto& notice : m_view.Received())
            n += notice.message == WM_LINK_LOST && notice.lParam == lParam ? 1 : 0;
        return n;
    }
    // Time at which the simulated processor had received n frames, in ms
    // from start; -1 when it did not within limitMs.
    LONGLONG FramesAfterMs(int n, LONGLONG start, DWORD limitMs = 30000)
    {
        if (!PumpUntil([&] { return SimFrames() >= n; }, limitMs))
            return -1;
        return (RuntimeNowNs() - start) / kMs;
    }

    dspsim::CSimProcessor m_sim{dspsim::BlankProfile()};  // mirrors the editor's defaults
    dspsim::CSimPtyServer m_server{m_sim};
    std::atomic<int> m_writes{0};
    std::unique_ptr<CKTV_Data> m_model;
    std::unique_ptr<CSerialPort> m_port;
    std::unique_ptr<CSerialCycle> m_cycle;
    std::string m_traceFile;
};

}  // namespace seriallinktest
