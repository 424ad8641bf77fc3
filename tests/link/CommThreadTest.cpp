// The worker thread: its control from the user-interface thread (here the
// test thread) and its modes, with the simulated processor as the device.
#include "link/QueueLockForTests.h"
#include "link/UsbLinkFixture.h"

#include "model/ModelLock.h"
#include "model/QE305Doc.h"
#include "support/RealWait.h"

namespace usblinktest {
namespace {

TEST_F(UsbLinkTest, RunningAThreadThatRunsSignalsNothing)
{
    Connect();
    EXPECT_TRUE(IsSet(kLinkEventNormal));
    ResetEvent(g_linkEvents[kLinkEventNormal]);
    CWinThread* thread = m_link->m_pCommThread;
    EXPECT_TRUE(m_link->RunCommThread());
    EXPECT_EQ(m_link->m_pCommThread, thread);
    for (int e = 0; e < 4; ++e)
        EXPECT_FALSE(IsSet(e)) << e;
    EXPECT_EQ(g_usbOpen, 1);
    EXPECT_EQ(m_link->m_bLinkRunning, 1);
}

TEST_F(UsbLinkTest, AFullStopLeavesNoEventSetWithOrWithoutAThread)
{
    for (const BOOL withThread : {TRUE, FALSE}) {
        SCOPED_TRACE(withThread);
        if (withThread) {
            Connect();
            SetEvent(g_linkEvents[kLinkEventSuspend]);  // suspends itself
        } else {
            m_link->StartCommThread();
            m_link->StopCommThread(TRUE);
            for (HANDLE e : g_linkEvents)
                SetEvent(e);
            g_usbOpen = 1;
            m_link->m_bLinkRunning = 1;
        }
        m_link->StopCommThread(TRUE);
        EXPECT_EQ(m_link->m_pCommThread, nullptr);
        for (int e = 0; e < 4; ++e)
            EXPECT_FALSE(IsSet(e)) << e;
        EXPECT_EQ(g_usbOpen, 0);
        EXPECT_EQ(m_link->m_bLinkRunning, 0);
        EXPECT_EQ(m_link->m_bCommThreadAlive, 0);
        EXPECT_EQ(m_link->m_bThreadRunning, 1);
    }
    // Program exit with no thread does nothing.
    m_link->StopCommThread(FALSE);
}

// With an upgrade running the worker starts in firmware mode; the end of the
// upload takes it out of that mode.
TEST_F(UsbLinkTest, TheEndOfAnUploadResetsTheFirmwareModeEvent)
{
    g_upgradeInProgress = 1;
    g_firmwareUploadEnded = 1;
    Connect();
    EXPECT_TRUE(PumpUntil([] { return !IsSet(kLinkEventFirmware); }, 10000));
    EXPECT_FALSE(IsSet(kLinkEventNormal));
    EXPECT_TRUE(m_device->Written().empty());
}

// While the firmware is outdated or an upgrade is being cancelled the
// normal mode makes no step, and the thread still stops at once.
TEST_F(UsbLinkTest, NoStepIsMadeWhileCancellingOrOutdated)
{
    UseModel();
    g_upgradeCancelling = 1;
    Connect();
    PumpFor(3000);
    EXPECT_TRUE(m_device->Written().empty());
    EXPECT_EQ(m_device->ReadsMade(), 0);
    EXPECT_EQ(QueueCount(), 0);
    g_upgradeCancelling = 0;
    g_firmwareOutdated = 1;
    PumpFor(3000);
    EXPECT_TRUE(m_device->Written().empty());
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
}

// End to end: edits made on the user-interface thread reach the processor's
// memory through the worker's change scan, and read-backs land in the image.
TEST_F(UsbLinkTest, EditsReachTheProcessorAndItsRepliesLandInTheImage)
{
    // The editor's copy of a block is read under the model lock (the worker
    // packs into it), then compared with the processor's under its own lock.
    auto blockMatches = [&](int blockType, int channel, const auto& mine) {
        std::vector<BYTE> copy;
        {
            CModelLock modelLock;
            copy.assign(std::begin(mine), std::end(mine));
        }
        auto lock = m_device->Processor().Lock();
        const auto block = m_device->Processor().Image().Block(0, blockType, channel);
        return std::equal(block.begin(), block.end(), copy.begin(), copy.end());
    };
    CQE305Doc& doc = UseModel();
    g_deviceConnected = 1;
    Connect();
    doc.GetModel()->GetOutputChannel(3)->SetGain(77);
    ASSERT_TRUE(PumpUntil(
        [&] { return blockMatches(kBlockOutput, 3, g_currentPreset.output[3]); },
        20000));

    // The processor's own value comes back into the editor's image.
    {
        auto lock = m_device->Processor().Lock();
        auto block = m_device->Processor().Image().Block(0, kBlockMusic, 1);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<BYTE>(i * 3 + 1);
    }
    {
        std::lock_guard lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildBlockRequestFrame(0, kBlockMusic, 1, FALSE));
    }
    ASSERT_TRUE(PumpUntil(
        [&] { return blockMatches(kBlockMusic, 1, g_currentPreset.music[1]); },
        20000));
    EXPECT_EQ(LinkLost(), 0);
}

// A device pulled out while the worker waits for its answer: one link-lost
// notice, and the stop the main view makes in answer returns.
TEST_F(UsbLinkTest, ADevicePulledMidReadGivesOneNoticeAndTheStopReturns)
{
    m_device->Processor().SetSilent(TRUE);
    Connect();
    m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return m_device->ReadsMade() > 0; }, 1000));
    Backend().Unplug(kPath0);
    ASSERT_TRUE(PumpUntil([&] { return LinkLost() > 0; }, 1000));
    PumpFor(3000);
    EXPECT_EQ(LinkLost(), 1);
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
}

// No answer in time (silence, or answers that never finish the exchange):
// one link-lost notice, and the worker reads and writes nothing more while
// the main view is slow to answer it, so the stop it makes then waits for
// no read.
TEST_F(UsbLinkTest, AnExchangeGivenUpLeavesTheWorkerIdleUntilTheStop)
{
    for (const BOOL silent : {TRUE, FALSE}) {
        SCOPED_TRACE(silent ? "silence" : "answers that never finish");
        m_view.Take();
        m_device->Processor().SetSilent(TRUE);
        Connect();
        m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
        if (!silent) {
            const LONGLONG start = RuntimeNowNs();
            for (int ms = 400; ms <= 6000; ms += 400)
                m_device->QueueReportAt(start + ms * kMs, Report({0x11, 0x22, 0x33}));
        }
        ASSERT_TRUE(PumpUntil([&] { return LinkLost() > 0; }, 10000));
        const int reads = m_device->ReadsMade();
        const std::size_t written = m_device->Written().size();
        PumpFor(5000);
        EXPECT_EQ(LinkLost(), 1);
        EXPECT_EQ(m_device->ReadsMade(), reads);
        EXPECT_EQ(m_device->Written().size(), written);
        const LONGLONG stopAt = RuntimeNowNs();
        m_link->StopCommThread(TRUE);
        EXPECT_LT(RuntimeNowNs() - stopAt, 100 * kMs);
        EXPECT_EQ(m_link->m_pCommThread, nullptr);
        m_link->CloseUsbHandles();
        m_engine.ClearQueue();
        m_device->ClearWritten();
    }
    // The link set up again exchanges as before.
    m_device->Processor().SetSilent(FALSE);
    m_view.Take();
    Connect();
    m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return QueueCount() == 0; }, 5000));
    EXPECT_EQ(LinkLost(), 0);
}

// The output-role answer is told to the main view synchronously; a stop the
// main view makes while the worker waits on that notice still returns (its
// wait serves the notice).
TEST_F(UsbLinkTest, TheOutputRoleNoticeIsServedWhileTheViewStopsTheWorker)
{
    m_device->Processor().SetSilent(TRUE);
    DWORD handledOn = 0;
    m_view.m_hook = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_OUTPUT_MAP_RECEIVED)
            handledOn = GetCurrentThreadId();
    };
    Connect();
    m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return m_device->ReadsMade() > 0; }, 1000));
    m_device->QueueReportAt(RuntimeNowNs() + 500 * kMs,
                            Report(Reply(0x53, kBlockSystem, kSysItemOutputRoles, 0, {3, 4, 5, 6, 7, 8, 9, 10})));
    // Outside the runtime, serving nothing: the worker takes the answer and
    // then waits on its notice, which only the stop's wait can serve.
    ASSERT_TRUE(testsupport::WaitRealUntil([&] { return m_device->QueuedReports() == 0; }));
    ASSERT_TRUE(WaitUntilThreadBlocked(m_link->m_pCommThread->m_nThreadID));
    m_link->StopCommThread(TRUE);
    EXPECT_EQ(m_link->m_pCommThread, nullptr);
    EXPECT_EQ(handledOn, GetCurrentThreadId());
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(LinkLost(), 0);
}

// A stop, ending the worker or parking it, ends the read of a silent
// processor's answer at once (the simulated clock would otherwise jump over
// the rest of its 2 s), reports no lost link, and leaves the frame at the
// head to be written again, whole, by the next link.
TEST_F(UsbLinkTest, AStopEndsAWaitingReadAtOnceAndTheNextLinkWritesTheFrameAgain)
{
    for (const BOOL parked : {FALSE, TRUE}) {
        SCOPED_TRACE(parked ? "parked worker" : "worker ended");
        SLinkProfile profile;
        profile.parkedWorker = parked;
        m_link->StopCommThread(TRUE);
        m_link->CloseUsbHandles();
        m_link = std::make_unique<CViewLink>(&m_engine, &m_owner, profile);
        m_owner.m_link = m_link.get();
        if (parked)
            m_link->StartCommThread();
        dspsim::CSimProcessor& sim = m_device->Processor();
        sim.SetSilent(TRUE);
        sim.ClearLog();
        Connect();
        m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 0, 0));
        ASSERT_TRUE(PumpUntil([&] { return !sim.Log().empty(); }, 10000));
        PumpFor(300);
        const LONGLONG before = RuntimeNowNs();
        m_link->StopCommThread(TRUE);
        EXPECT_LT((RuntimeNowNs() - before) / kMs, static_cast<LONGLONG>(CViewLink::kReadWaitMs) / 2);
        m_link->CloseUsbHandles();
        PumpFor(CViewLink::kReadWaitMs);
        EXPECT_EQ(LinkLost(), 0);
        ASSERT_EQ(QueueCount(), 1);

        sim.SetSilent(FALSE);
        Connect();
        ASSERT_TRUE(PumpUntil([&] { return QueueCount() == 0; }, 10000));
        const auto log = sim.Log();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].verdict, dspsim::EFrameVerdict::kOk);
        EXPECT_EQ(log[1].frame.block, kBlockOutput);
        EXPECT_EQ(LinkLost(), 0);
    }
}

// Connecting and disconnecting again and again leaves no device open and
// makes no new events.
TEST_F(UsbLinkTest, LongRunsLeaveNoHandlesBehind)
{
    UseModel();
    Connect();
    const HANDLE events[4] = {g_linkEvents[0], g_linkEvents[1], g_linkEvents[2], g_linkEvents[3]};
    for (int i = 0; i < 20; ++i) {
        PumpFor(500);
        m_link->StopCommThread(TRUE);
        m_link->CloseUsbHandles();
        EXPECT_EQ(Backend().OpenHandles(), 0);
        Connect();
        for (int e = 0; e < 4; ++e)
            EXPECT_EQ(g_linkEvents[e], events[e]);
    }
    EXPECT_GT(m_device->Processor().Stats().framesReceived, 20);
    m_link->StopCommThread(TRUE);
    m_link->CloseUsbHandles();
    EXPECT_EQ(Backend().OpenHandles(), 0);
    EXPECT_EQ(LinkLost(), 0);
}

}  // namespace
}  // namespace usblinktest
