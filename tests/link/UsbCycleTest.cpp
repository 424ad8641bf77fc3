// The USB cycle in normal mode, run step by step on the test thread against
// the simulated processor's device, on the simulated clock.
#include "link/UsbLinkFixture.h"

#include <fstream>

#include "model/QE305Doc.h"
#include "platform/base/Trace.h"

namespace usblinktest {
namespace {

// Drives the link's USB cycle one call at a time: frames in the engine's queue go out as reports
// to a simulated device, which answers, stays silent, refuses or fails its reads as a test asks.
// Waits are measured on the runtime clock from a start taken just before the cycle. Tests that
// count lost-link notices call Pump first, then look at what was written and whether the frame has
// left the queue. A frame leaves it when it is accepted; after silence or a refusal it stays for
// the next cycle.
LONGLONG Now()
{
    return RuntimeNowNs();
}

CSendData* OutputGroupFrame()
{
    return BuildGroupFrame(kBlockOutput, 0, 0);
}

// A cycle that finds the queue empty only asks the change scan (which, with
// nothing changed, gives the status poll): it writes and reads nothing. The
// frame goes out in the next cycle.
TEST_F(UsbLinkTest, ACycleWithAnEmptyQueueOnlyQueuesAndTheNextOneSends)
{
    CQE305Doc doc;
    // The link outlives this local document, so the last part of the test takes the change source
    // away again.
    m_link->SetChangeSource(doc.GetModel());
    Open();
    m_link->UsbCycle();
    EXPECT_TRUE(m_device->Written().empty());
    EXPECT_EQ(m_device->ReadsMade(), 0);
    EXPECT_EQ(QueueCount(), 1);
    m_link->UsbCycle();
    EXPECT_EQ(m_device->Written().size(), 1u);
    EXPECT_EQ(QueueCount(), 0);

    g_deviceConnected = 1;
    // The next cycle finds this change with its queue empty and makes a frame of it; the cycle
    // after that sends it, as output block, item 2.
    doc.GetModel()->GetOutputChannel(2)->SetGain(100);
    m_device->ClearWritten();
    m_link->UsbCycle();
    EXPECT_TRUE(m_device->Written().empty());
    EXPECT_EQ(QueueCount(), 1);
    m_link->UsbCycle();
    ASSERT_EQ(m_device->Written().size(), 1u);
    EXPECT_EQ(QueueCount(), 0);  // accepted
    const auto log = m_device->Processor().Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().frame.block, kBlockOutput);
    EXPECT_EQ(log.back().frame.item, 2);
    Pump();
    EXPECT_EQ(LinkLost(), 0);

    // Without a model the empty queue stays empty: nothing at all is written.
    m_link->SetChangeSource(nullptr);
    m_device->ClearWritten();
    m_link->UsbCycle();
    m_link->UsbCycle();
    EXPECT_TRUE(m_device->Written().empty());
}

// The trace: one line per frame each way, bytes only from level 2 on, the
// reply engine's debugger text only at level 3.
TEST_F(UsbLinkTest, TheTraceGivesOneLinePerFrameEachWay)
{
    Open();
    CSendData* frame = OutputGroupFrame();
    // The expected lines are made from a copy, because the first case gives the frame itself to
    // the queue.
    const Bytes bytes(frame->GetData(), frame->GetData() + frame->GetLength());
    char sent[160];
    // Bytes 6 to 9 of a frame hold its preset, block, item and group, in the order the trace line
    // names them.
    std::snprintf(sent, sizeof sent, "link: sent A1 write preset %u block %u item %u group %u, %zu bytes", bytes[6],
                  bytes[7], bytes[8], bytes[9], bytes.size());
    std::string hex;
    for (BYTE b : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, " %02X", b);
        hex += h;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("usb-trace-" + std::to_string(::getpid()) + ".log")).string();
    struct SCase {
        int level;
        std::string sentLine;
        bool debuggerText;
    } cases[] = {
        {kTraceLink, sent, false},
        {kTraceBytes, sent + hex, false},
        {kTraceDebugger, sent + hex, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.level);
        std::filesystem::remove(path);
        SetTraceFile(path.c_str(), c.level);
        // An accepted frame has left the queue and is not used twice: the later cases build a new
        // one, which must have the same bytes to match the expected line.
        m_engine.Enqueue(c.level == kTraceLink ? frame : OutputGroupFrame());
        m_link->UsbCycle();
        SetTraceFile(nullptr);
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<std::string> linkLines;
        for (const std::string& line : lines)
            if (line.rfind("link: ", 0) == 0)
                linkLines.push_back(line);
        ASSERT_EQ(linkLines.size(), 2u);
        EXPECT_EQ(linkLines[0], c.sentLine);
        EXPECT_EQ(linkLines[1].rfind("link: received 51 accepted preset ", 0), 0u) << linkLines[1];
        // The one extra line at the highest level is the debugger text, which does not start with
        // "link: ".
        EXPECT_EQ(lines.size(), c.debuggerText ? 3u : 2u);
    }
    std::filesystem::remove(path);
}

TEST_F(UsbLinkTest, ALongFrameGoesOutAsReportsTwentyMillisecondsApartBeforeTheRead)
{
    Open();
    CSendData* frame = BuildBlockFrame(0, kBlockOutput, 1, TRUE, FALSE);
    // A report carries 64 bytes of the frame, so four hold 256 and five hold 320. Any length in
    // between needs exactly the five reports expected below.
    ASSERT_GT(frame->GetLength(), 256);
    ASSERT_LE(frame->GetLength(), 320);
    const Bytes bytes(frame->GetData(), frame->GetData() + frame->GetLength());
    m_engine.Enqueue(frame);
    m_link->UsbCycle();

    const auto written = m_device->Written();
    ASSERT_EQ(written.size(), 5u);
    Bytes joined;
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].report[0], 0);
        joined.insert(joined.end(), written[i].report.begin() + 1, written[i].report.end());
        if (i > 0) {
            EXPECT_GE(written[i].atNs - written[i - 1].atNs, 20 * kMs);
        }
    }
    // The frame comes first and zeros fill the last report: a frame of 300 bytes would leave 20 of
    // them.
    EXPECT_EQ(Bytes(joined.begin(), joined.begin() + static_cast<long>(bytes.size())), bytes);
    EXPECT_TRUE(std::all_of(joined.begin() + static_cast<long>(bytes.size()), joined.end(), [](BYTE b) { return b == 0; }));
    EXPECT_EQ(m_device->ReadsMade(), 1);
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(m_device->Processor().Stats().framesReceived, 1);
}

// Read time-outs, measured from the cycle's start on the simulated clock.
TEST_F(UsbLinkTest, SilenceEndsTheReadWithOneNoticeAtTwoSecondsAndDrainsTheDevice)
{
    Open();
    m_device->Processor().SetSilent(TRUE);
    m_engine.Enqueue(OutputGroupFrame());
    const LONGLONG start = Now();
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    const LONGLONG at = LinkLostAfterMs(start);
    EXPECT_GE(at, 2000);
    EXPECT_LT(at, 2500);
    EXPECT_EQ(QueueCount(), 1);  // the frame waits for the next cycle
}

TEST_F(UsbLinkTest, AReplyAfterTwoAndAHalfSecondsCountsWhenAnEarlierReportRestartedTheWait)
{
    Open();
    m_device->Processor().SetSilent(TRUE);
    m_engine.Enqueue(OutputGroupFrame());
    const LONGLONG start = Now();
    // An empty report does not finish the exchange but restarts the two-second wait. The wait that
    // would have ended at 2.0 s now runs to 3.5 s, so the reply at 2.5 s is in time, and still
    // within the three seconds allowed for the whole exchange.
    m_device->QueueReportAt(start + 1500 * kMs, Report({}));
    m_device->QueueReportAt(start + 2500 * kMs, Report(Reply(0x51, kBlockOutput, 0)));
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_GE(Now() - start, 2500 * kMs);
}

TEST_F(UsbLinkTest, RepliesThatNeverFinishTheExchangeEndItAfterThreeSeconds)
{
    Open();
    m_device->Processor().SetSilent(TRUE);
    m_engine.Enqueue(OutputGroupFrame());
    const LONGLONG start = Now();
    // Reports 400 ms apart never leave two seconds of silence, so only the limit on the whole
    // exchange can end it. They go on to 6 s, well past that limit, so the read cannot end for
    // want of reports.
    for (int ms = 400; ms <= 6000; ms += 400)
        m_device->QueueReportAt(start + ms * kMs, Report({0x11, 0x22, 0x33}));
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    const LONGLONG at = LinkLostAfterMs(start);
    EXPECT_GT(at, 3000);
    EXPECT_LT(at, 3500);
}

TEST_F(UsbLinkTest, ALongCommandWaitsFiftySecondsForItsReply)
{
    Open();
    m_device->Processor().SetSilent(TRUE);
    CSendData* frame = BuildSystemFrame(65, 0);
    ASSERT_NE(frame, nullptr);
    frame->SetLongCommand(1);
    m_engine.Enqueue(frame);
    const LONGLONG start = Now();
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_GE(LinkLostAfterMs(start), 50000);

    // Answered within the fifty seconds: no notice of a lost link.
    m_view.Take();
    const LONGLONG again = Now();
    m_device->QueueReportAt(again + 45000 * kMs, Report(Reply(0x51, 9, 65)));
    // No new frame is queued: the one left unanswered above is still waiting, and this cycle
    // writes it again. The reply names the same item, 65, and so completes it.
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_GE(Now() - again, 45000 * kMs);
}

TEST_F(UsbLinkTest, ARefusalEndsInLinkLostAndTheNextCycleWritesTheFrameAgainFromItsStart)
{
    Open();
    m_device->Processor().RefuseNextFrames(1);
    m_engine.Enqueue(OutputGroupFrame());
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_EQ(QueueCount(), 1);
    m_link->UsbCycle();
    Pump();
    // The count was not cleared after the first cycle, so a total of still 1 means the second gave
    // no notice.
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_EQ(QueueCount(), 0);
    const auto written = m_device->Written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].report, written[1].report);
}

TEST_F(UsbLinkTest, AnInvalidHandleIsReopenedAndTheFrameRewrittenOrTheLinkIsLost)
{
    Open();
    CSendData* frame = BuildBlockFrame(0, kBlockOutput, 1, TRUE, FALSE);
    // 128 is two reports of 64 bytes. Going on from there would write only the remaining three;
    // the five counted below show that the reopen sets the frame back to its start.
    frame->SetWritePos(128);  // two reports already out before the handle went
    m_engine.Enqueue(frame);
    m_link->CloseUsbHandles();
    EXPECT_EQ(Backend().OpenHandles(), 0);
    m_link->UsbCycle();  // reopens, writes nothing
    EXPECT_TRUE(m_link->IsUsbHandleValid());
    EXPECT_TRUE(m_device->Written().empty());
    m_link->UsbCycle();
    EXPECT_EQ(m_device->Written().size(), 5u);
    EXPECT_EQ(QueueCount(), 0);
    Pump();
    EXPECT_EQ(LinkLost(), 0);

    m_link->CloseUsbHandles();
    // Keeps the reopen from succeeding, so both cycles below find no valid handle.
    Backend().SetHeldElsewhere(kPath0, TRUE);
    m_engine.Enqueue(OutputGroupFrame());
    m_link->UsbCycle();
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);  // once, not every cycle
    EXPECT_FALSE(m_link->IsUsbHandleValid());
}

TEST_F(UsbLinkTest, APulledDeviceFailsTheReadOnceAndTheLinkStaysQuietAfterwards)
{
    Open();
    m_device->Processor().SetSilent(TRUE);
    m_engine.Enqueue(OutputGroupFrame());
    // Far more failures than the three cycles could use up, so no read can succeed. The first
    // cycle writes its report and fails to read; the single report counted at the end shows that
    // the later two write nothing.
    m_device->FailNextReads(100);
    m_link->UsbCycle();
    m_link->UsbCycle();
    m_link->UsbCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_EQ(m_device->Written().size(), 1u);
}

}  // namespace
}  // namespace usblinktest
