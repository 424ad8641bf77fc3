// The serial link against the simulated processor over a real
// pseudo-terminal, on the simulated clock: opening the port, exchanges
// through the worker in mode 3, silence, damaged replies, refusals, the
// firmware apply step's pause, a pulled cable, shutting down and stopping.
#include <gtest/gtest.h>

#include "SerialLinkFixture.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"

using namespace seriallinktest;
using enginetest::MarkedFrame;
using enginetest::SFrameMarks;

namespace {

// A simulated time span: the rule's time, give or take the pauses of the
// monitor and the worker.
#define EXPECT_ABOUT_MS(took, ms)      \
    do {                               \
        const LONGLONG t_ = (took);    \
        EXPECT_GE(t_, (ms));           \
        EXPECT_LT(t_, (ms) + 450);     \
    } while (0)

}  // namespace

TEST_F(SerialLinkTest, OpenPortSetsTheTerminalRawAtTheLinkSpeedAndHoldsItExclusively)
{
    // The server sets its terminal raw; start from a cooked one.
    {
        const int fd = ::open(m_server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        ::tcgetattr(fd, &t);
        t.c_lflag |= ECHO | ICANON;
        t.c_cflag = (t.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(fd, TCSANOW, &t);
        ::close(fd);
    }
    ASSERT_TRUE(m_port->OpenPort(m_view.Handle(), m_server.SlavePath().c_str(), 57600, 'N', 8, 1, 9, 512));
    EXPECT_TRUE(m_port->IsOpen());
    termios t{};
    ASSERT_TRUE(m_server.LineSettings(t));
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B57600));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(m_view.Count(WM_SERIAL_PORT_ERROR), 0);

    // A second port, in this process or another, cannot have it.
    CSerialPort second;
    EXPECT_FALSE(second.OpenPort(m_view.Handle(), m_server.SlavePath().c_str()));
    EXPECT_FALSE(CTermiosSerialDevice::CanOpenExclusive(m_server.SlavePath().c_str()));
    // Shut, it can be opened again.
    m_port->ShutdownPort();
    EXPECT_FALSE(m_port->IsOpen());
    EXPECT_TRUE(second.OpenPort(m_view.Handle(), m_server.SlavePath().c_str()));
    second.ShutdownPort();

    CSerialPort missing;
    EXPECT_FALSE(missing.OpenPort(m_view.Handle(), "/dev/no-such-serial-port"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.OpenPort(m_view.Handle(), "/dev/null"));  // no terminal
}

TEST_F(SerialLinkTest, ASettingThatCannotBeAppliedIsPostedAsAnErrorNamingTheCallAndThePortStaysOpen)
{
    struct SCase {
        UINT baud;
        char parity;
        UINT data;
        const char* call;
    };
    const SCase cases[] = {
        {57600, 'X', 8, "BuildCommDCB()"},   // no such parity
        {57600, 'N', 9, "BuildCommDCB()"},   // no such size
        {12345, 'N', 8, "SetCommState()"},   // a rate the port cannot run
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(m_port->OpenPort(m_view.Handle(), m_server.SlavePath().c_str(), c.baud, c.parity, c.data, 1));
        EXPECT_TRUE(m_port->IsOpen());
        const auto got = m_view.Take();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, WM_SERIAL_PORT_ERROR);
        CString text;
        ASSERT_TRUE(CSerialPort::TakeErrorText(text));
        const std::string expected = std::string("Serial port call ") + c.call + " failed:\n";
        EXPECT_EQ(std::string(text.GetString()).rfind(expected, 0), 0u) << text.GetString();
        // The port is named as text.
        EXPECT_NE(std::string(text.GetString()).find("\nPort: " + m_server.SlavePath() + "\n"), std::string::npos);
        EXPECT_FALSE(CSerialPort::TakeErrorText(text));
    }
    EXPECT_STREQ(CSerialPort::kErrorCaption, "Application Error");
}

TEST_F(SerialLinkTest, EditsAndABlockReadGoThroughTheWorkerAndTheTerminalEachFrameInOneWrite)
{
    UseModel();
    ASSERT_TRUE(ConnectSerial());
    g_deviceConnected = 1;
    CKTV_OutData* out = m_model->GetOutputChannel(3);
    out->SetGain(out->GetGain() == 20 ? 21 : 20);
    auto gotOutput = [this] {
        for (const auto& r : SimLog())
            if (r.frame.block == kBlockOutput && r.fate == dspsim::EFrameFate::kAccepted)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(gotOutput, 20000));
    ASSERT_TRUE(PumpUntil([this] { return QueueCount() == 0; }, 5000));
    {
        auto lock = m_sim.Lock();
        const auto block = m_sim.Image().Block(0, kBlockOutput, 3);
        CModelLock modelLock;
        EXPECT_EQ(0, std::memcmp(block.data(), g_currentPreset.output[3], block.size()));
    }

    // The processor's output 5 differs from the editor's; a read brings it over.
    {
        auto lock = m_sim.Lock();
        auto out5 = m_sim.Image().Block(0, kBlockOutput, 5);
        for (std::size_t i = 0; i < out5.size(); ++i)
            out5[i] = static_cast<BYTE>(i * 7 + 3);
    }
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(BuildBlockRequestFrame(0, kBlockOutput, 5, FALSE));
    }
    ASSERT_TRUE(PumpUntil([this] { return QueueCount() == 0; }, 20000));
    {
        auto lock = m_sim.Lock();
        const auto out5 = m_sim.Image().Block(0, kBlockOutput, 5);
        CModelLock modelLock;
        EXPECT_EQ(0, std::memcmp(out5.data(), g_currentPreset.output[5], out5.size()));
    }
    // No fault, so every frame went out once, in one write call.
    EXPECT_EQ(m_writes.load(), SimFrames());
    for (const auto& r : SimLog())
        EXPECT_NE(r.fate, dspsim::EFrameFate::kRefused);
    EXPECT_EQ(LinkLost(), 0);
}

TEST_F(SerialLinkTest, ASilentProcessorIsPolledWrittenAgainPolledAndThenTheLinkIsLost)
{
    ASSERT_TRUE(ConnectSerial());
    m_sim.SetSilent(TRUE);
    const LONGLONG start = RuntimeNowNs();
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame());
    }
    // Written at once; again after the second 500 ms time-out.
    EXPECT_ABOUT_MS(FramesAfterMs(1, start), 0);
    EXPECT_ABOUT_MS(FramesAfterMs(2, start), 1000);
    ASSERT_TRUE(PumpUntil([this] { return LinkLost() > 0; }, 30000));
    // Two more time-outs after the second write.
    EXPECT_ABOUT_MS(LinkLostAfterMs(start), 2000);
    EXPECT_EQ(Lost(3), 1);
    EXPECT_EQ(SimFrames(), 2);
    EXPECT_NE(Trace().find("关闭串口"), std::string::npos);
    EXPECT_TRUE(m_port->IsPortFailed());
    // The monitor waits for the shutdown; the worker is not stuck in its wait.
    PumpFor(3000);
    EXPECT_TRUE(m_port->IsMonitorAlive());
    EXPECT_EQ(SimFrames(), 2);
    EXPECT_EQ(LinkLost(), 1);
    m_link->StopCommThread(TRUE);
    m_port->ShutdownPort();
    EXPECT_FALSE(m_port->IsMonitorAlive());
}

TEST_F(SerialLinkTest, TheReplyWaitIsLongerForATransfersLastFrameAndWhileUpgrading)
{
    struct SCase {
        SFrameMarks marks;
        BOOL upgrading;
        LONGLONG waitMs;
    };
    SFrameMarks last;
    last.lastOfWrite = 1;
    const SCase cases[] = {{last, FALSE, 2000}, {SFrameMarks{}, TRUE, 5000}};
    ASSERT_TRUE(ConnectSerial());
    m_sim.SetSilent(TRUE);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.waitMs);
        // Only the test's own frames count: the worker polls the status while
        // the queue is empty, and a poll may still be on its way.
        const auto ownFrames = [&] { return static_cast<int>(OutputFrames().size()); };
        const auto ownFramesAfterMs = [&](int n, LONGLONG from, DWORD limitMs) -> LONGLONG {
            if (!PumpUntil([&] { return ownFrames() >= n; }, limitMs))
                return -1;
            return (RuntimeNowNs() - from) / kMs;
        };
        const int before = ownFrames();
        g_upgradeInProgress = c.upgrading;
        const LONGLONG start = RuntimeNowNs();
        {
            CSingleLock lock(&SendQueueLockForTests(), TRUE);
            m_engine.Enqueue(MarkedFrame(c.marks));
        }
        // Real time a loaded machine adds to each step counts on the clock
        // too: the bounds only tell the two waits apart.
        const LONGLONG first = ownFramesAfterMs(before + 1, start, 30000);
        EXPECT_GE(first, 0);
        EXPECT_LT(first, c.waitMs / 2);
        const LONGLONG second = ownFramesAfterMs(before + 2, start, 60000);
        EXPECT_GE(second, 2 * c.waitMs);
        EXPECT_LT(second, 2 * c.waitMs + c.waitMs / 2);
        // Taken off by hand before the fourth time-out.
        m_engine.ClearQueue();
        g_upgradeInProgress = 0;
    }
    EXPECT_EQ(LinkLost(), 0);
}

TEST_F(SerialLinkTest, ADamagedReplyIsWrittenAgainAndARefusalIsWrittenAgainByTheNextCycle)
{
    ASSERT_TRUE(ConnectSerial());
    m_sim.CorruptNextReply();
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame());
    }
    ASSERT_TRUE(PumpUntil([this] { return QueueCount() == 0; }, 20000));
    EXPECT_EQ(OutputFrames().size(), 2u);

    m_sim.RefuseNextFrames(1);
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame());
    }
    ASSERT_TRUE(PumpUntil([this] { return QueueCount() == 0; }, 20000));
    const auto log = OutputFrames();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].fate, dspsim::EFrameFate::kRefused);
    EXPECT_EQ(log[3].fate, dspsim::EFrameFate::kAccepted);
    EXPECT_EQ(m_writes.load(), 4);
    EXPECT_EQ(LinkLost(), 0);
}

TEST_F(SerialLinkTest, TheFirmwareApplyStepKeepsTheMonitorAsleepFourSecondsAfterItsWrite)
{
    ASSERT_TRUE(ConnectSerial());
    SFrameMarks apply;
    apply.iapStep = 54;
    const LONGLONG start = RuntimeNowNs();
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame(apply));
    }
    ASSERT_TRUE(PumpUntil([this] { return QueueCount() == 0; }, 20000));
    // The reply was there at once; it is read after the sleep.
    EXPECT_ABOUT_MS((RuntimeNowNs() - start) / kMs, 4000);
    EXPECT_EQ(OutputFrames().size(), 1u);
}

TEST_F(SerialLinkTest, APulledCableFailsThePortOnceAndTheWorkerStillStops)
{
    ASSERT_TRUE(ConnectSerial());
    m_sim.SetSilent(TRUE);
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame());
    }
    ASSERT_EQ(FramesAfterMs(1, RuntimeNowNs()) >= 0, true);
    // The worker waits in the exchange; the cable goes.
    m_server.HangUp();
    ASSERT_TRUE(PumpUntil([this] { return LinkLost() > 0; }, 10000));
    EXPECT_EQ(Lost(3), 1);
    EXPECT_TRUE(m_port->IsPortFailed());
    PumpFor(2000);
    EXPECT_EQ(LinkLost(), 1);
    // The link-lost handling stops the worker and shuts the port.
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
    m_port->ShutdownPort();
    EXPECT_FALSE(m_port->IsMonitorAlive());
    EXPECT_FALSE(m_port->IsOpen());
}

TEST_F(SerialLinkTest, ShutdownEndsAParkedMonitorAndStopReturnsDuringAnExchange)
{
    // Parked on the go event with nothing to send.
    ASSERT_TRUE(OpenSerial());
    PumpFor(100);
    EXPECT_TRUE(m_port->IsMonitorAlive());
    EXPECT_TRUE(m_port->ShutdownPort());
    EXPECT_FALSE(m_port->IsMonitorAlive());
    EXPECT_FALSE(m_port->IsOpen());
    EXPECT_EQ(g_serialEvents[kSerialEventGo], nullptr);

    // Opened again, an exchange the processor never answers is under way
    // when the worker is stopped.
    ASSERT_TRUE(ConnectSerial());
    m_sim.SetSilent(TRUE);
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        m_engine.Enqueue(MarkedFrame());
    }
    ASSERT_GE(FramesAfterMs(1, RuntimeNowNs()), 0);
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
    m_port->ShutdownPort();
    EXPECT_FALSE(m_port->IsMonitorAlive());
    // A shutdown right after the start does not miss the new monitor.
    ASSERT_TRUE(OpenSerial());
    m_port->ShutdownPort();
    EXPECT_FALSE(m_port->IsMonitorAlive());
}

TEST_F(SerialLinkTest, FiftyEmptyPollsWriteTheFrameAgainOrFailAtTheRetryLimit)
{
    ASSERT_TRUE(m_port->OpenPort(m_view.Handle(), m_server.SlavePath().c_str()));
    m_sim.SetSilent(TRUE);
    std::unique_ptr<CSendData> frame(MarkedFrame());
    g_serialCurrentFrame = frame.get();
    struct SCase {
        int retries;
        BOOL writes;
    };
    for (const SCase c : {SCase{3, TRUE}, SCase{4, FALSE}}) {
        SCOPED_TRACE(c.retries);
        ResetSerialRxFlags();
        frame->SetRetryCount(c.retries);
        ::ResetEvent(g_serialEvents[kSerialEventWrite]);
        for (int i = 0; i < 49; ++i)
            m_port->ReadReplyBytes();
        EXPECT_EQ(WaitForSingleObject(g_serialEvents[kSerialEventWrite], 0), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_FALSE(m_port->IsPortFailed());
        m_port->ReadReplyBytes();
        EXPECT_EQ(WaitForSingleObject(g_serialEvents[kSerialEventWrite], 0) == WAIT_OBJECT_0, c.writes == TRUE);
        EXPECT_EQ(m_port->IsPortFailed(), !c.writes);
        EXPECT_EQ(g_serialRxFlags[12].load() | g_serialRxFlags[13].load(), 0);
    }
    g_serialCurrentFrame = nullptr;
    Pump();
    EXPECT_EQ(Lost(3), 1);
}

// A port whose input count says a byte waits but whose reads bring none
// (or fail); the byte buffer is scribbled on all the same.
class CEmptyReadDevice : public ISerialDevice {
public:
    explicit CEmptyReadDevice(int result) : m_result(result) {}
    BOOL Open(const char*) override { return m_open = TRUE; }
    void Close() override { m_open = FALSE; }
    BOOL IsOpen() const override { return m_open; }
    BOOL GetSettings(SSerialSettings&) override { return TRUE; }
    BOOL ApplySettings(const SSerialSettings&) override { return TRUE; }
    BOOL Purge() override { return TRUE; }
    int InputCount() override { return 1; }
    BOOL Write(const BYTE*, int, DWORD) override { return TRUE; }
    int ReadByte(BYTE* byte, DWORD) override
    {
        static constexpr BYTE kStart[] = {0x6E, 0x6E, 0x6E, 0xEE};
        *byte = kStart[m_reads++ % 4];
        return m_result;
    }
    HANDLE PortEvent() const override { return nullptr; }
    DWORD TakeEvents() override { return EV_RXCHAR; }
    BOOL IsHungUp() override { return FALSE; }
    int LastError() const override { return 0; }

private:
    int m_result;
    int m_reads = 0;
    BOOL m_open = FALSE;
};

TEST_F(SerialLinkTest, AnEmptyOrFailedReadHandsTheEngineNothing)
{
    std::unique_ptr<CSendData> frame(MarkedFrame());
    for (const int result : {0, -1}) {
        SCOPED_TRACE(result);
        CSerialPort port([result] { return std::make_unique<CEmptyReadDevice>(result); });
        ASSERT_TRUE(port.OpenPort(m_view.Handle(), "scripted"));
        g_serialCurrentFrame = frame.get();
        ResetSerialRxFlags();
        for (int i = 0; i < 4; ++i)
            port.ReadReplyBytes();
        EXPECT_FALSE(m_engine.IsSynchronised());
        EXPECT_EQ(m_engine.GetCollected(), 0);
        EXPECT_EQ(port.IsPortFailed(), result < 0);
        g_serialCurrentFrame = nullptr;
        port.ShutdownPort();
    }
    Pump();
    EXPECT_GE(Lost(3), 1);
}

TEST_F(SerialLinkTest, AFrameNotWrittenByItsTimeOutIsWrittenThenCountedAsItsFirstAttempt)
{
    // The monitor is given a frame and its go, but no write.
    ASSERT_TRUE(OpenSerialParked());
    m_sim.SetSilent(TRUE);
    std::unique_ptr<CSendData> frame(MarkedFrame());
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        ResetSerialRxFlags();
        g_serialCurrentFrame = frame.get();
    }
    const LONGLONG start = RuntimeNowNs();
    ::SetEvent(g_serialEvents[kSerialEventGo]);
    EXPECT_ABOUT_MS(FramesAfterMs(1, start), 500);
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        EXPECT_EQ(frame->GetRetryCount(), 1);
    }
    // Its next time-out is its second: written again.
    EXPECT_ABOUT_MS(FramesAfterMs(2, start), 1000);
    m_port->ShutdownPort();
    g_serialCurrentFrame = nullptr;
}

TEST_F(SerialLinkTest, ADamagedReplyAtTheRetryLimitFailsThePort)
{
    ASSERT_TRUE(OpenSerialParked());
    SFrameMarks marks;
    std::unique_ptr<CSendData> frame(MarkedFrame(marks));
    frame->SetRetryCount(CSerialPort::kRetryLimit);
    m_sim.CorruptNextReply();
    {
        CSingleLock lock(&SendQueueLockForTests(), TRUE);
        ResetSerialRxFlags();
        g_serialCurrentFrame = frame.get();
    }
    ::SetEvent(g_serialEvents[kSerialEventWrite]);
    ::SetEvent(g_serialEvents[kSerialEventGo]);
    ASSERT_TRUE(PumpUntil([this] { return LinkLost() > 0; }, 10000));
    EXPECT_EQ(Lost(3), 1);
    EXPECT_EQ(SimFrames(), 1);
    m_port->ShutdownPort();
    g_serialCurrentFrame = nullptr;
}
