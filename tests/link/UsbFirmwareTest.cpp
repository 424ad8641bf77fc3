// The USB cycle in firmware mode, step by step, with upgrade frames queued
// by the test (standing in for the upgrade sequence) and the processor's
// answers given as raw reports at chosen times.
#include "link/UsbLinkFixture.h"

namespace usblinktest {
namespace {

CSendData* StepFrame(int step)
{
    const BYTE payload[4] = {1, 2, 3, 4};
    CSendData* f = BuildFrame(0xA1, 0, kBlockSystem, step, 0, 0, payload, sizeof payload);
    f->SetIapStep(step);
    return f;
}

class UsbFirmwareTest : public UsbLinkTest {
protected:
    void SetUp() override
    {
        UsbLinkTest::SetUp();
        g_upgradeInProgress = 1;
        // The events exist once the worker has been started once.
        m_link->StartCommThread();
        m_link->StopCommThread(TRUE);
        Open();
        m_device->Processor().SetSilent(TRUE);
    }
    LONGLONG At(LONGLONG ms) const { return RuntimeNowNs() + ms * kMs; }
};

TEST_F(UsbFirmwareTest, AnAnswerForAnotherStepIsIgnored)
{
    m_engine.Enqueue(StepFrame(55));
    m_device->QueueReportAt(At(100), Report(Reply(0x51, kBlockSystem, 56)));
    m_device->QueueReportAt(At(300), Report(Reply(0x51, kBlockSystem, 55)));
    m_link->UsbFirmwareCycle();
    EXPECT_EQ(g_curIapStep, 55);
    EXPECT_EQ(m_link->m_nIapStep, 55);
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(m_device->Written().size(), 1u);
    Pump();
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_FALSE(IsSet(kLinkEventSuspend));
}

// An unanswered step ends after its budget: the worker suspends and the
// link counts as lost.
TEST_F(UsbFirmwareTest, AStepUnansweredForItsBudgetSuspendsTheWorker)
{
    for (const int step : {56, 59}) {
        SCOPED_TRACE(step);
        m_view.Take();
        ResetEvent(g_linkEvents[kLinkEventSuspend]);
        g_usbOpen = 1;
        m_engine.ClearQueue();
        m_engine.Enqueue(StepFrame(step));
        const LONGLONG start = RuntimeNowNs();
        m_link->UsbFirmwareCycle();
        Pump();
        EXPECT_EQ(LinkLost(), 1);
        EXPECT_TRUE(IsSet(kLinkEventSuspend));
        EXPECT_EQ(g_usbOpen, 0);
        EXPECT_GE(RuntimeNowNs() - start, CViewLink::FirmwareStepBudget(step) * 1000 * kMs);
        EXPECT_LT(RuntimeNowNs() - start, (CViewLink::FirmwareStepBudget(step) + 1) * 1000 * kMs);
    }
}

TEST_F(UsbFirmwareTest, AFrameGetsThreeAttemptsAndTheDspRequestFive)
{
    for (const auto& [step, attempts] : {std::pair{56, 3}, std::pair{58, 5}}) {
        SCOPED_TRACE(step);
        m_view.Take();
        ResetEvent(g_linkEvents[kLinkEventSuspend]);
        m_engine.ClearQueue();
        m_engine.Enqueue(StepFrame(step));
        for (int i = 1; i < attempts; ++i)
            EXPECT_TRUE(m_link->UsbFirmwareWriteStep());
        Pump();
        EXPECT_EQ(LinkLost(), 0);
        EXPECT_FALSE(m_link->UsbFirmwareWriteStep());
        Pump();
        EXPECT_EQ(LinkLost(), 1);
        EXPECT_TRUE(IsSet(kLinkEventSuspend));
    }
}

TEST_F(UsbFirmwareTest, TheKeepAliveWritesItsPatternForASecondAndLeavesWithoutReading)
{
    m_engine.Enqueue(StepFrame(255));
    const LONGLONG start = RuntimeNowNs();
    m_link->UsbFirmwareCycle();
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(m_device->ReadsMade(), 0);
    EXPECT_GE(RuntimeNowNs() - start, 1000 * kMs);
    EXPECT_LT(RuntimeNowNs() - start, 1100 * kMs);
    const auto written = m_device->Written();
    // One report every 5 ms or so of the clock; a loaded machine adds real
    // time to each, so only a few dozen are certain.
    ASSERT_GT(written.size(), 50u);
    for (std::size_t i = 1; i < 65; ++i)
        EXPECT_EQ(written.back().report[i], (i % 2) ? 0x43 : 0x11);
    ASSERT_FALSE(m_status.m_texts.empty());
    EXPECT_EQ(m_status.m_texts.back(), "Connected Usb");
}

// A profile's timings: the keep-alive burst is followed by its pause, and
// each step waits as long as the profile's table says.
TEST_F(UsbFirmwareTest, AProfilesTimingsRuleTheKeepAlivePauseAndTheStepWaits)
{
    SLinkProfile profile;
    profile.usbClaimsKey = nullptr;
    profile.keepAlivePauseMs = 2000;
    profile.firmwareStepBudget = [](int step) { return step == 58 ? 30 : 2; };
    m_link->CloseUsbHandles();
    m_link = std::make_unique<CViewLink>(&m_engine, &m_owner, profile);
    m_owner.m_link = m_link.get();
    // The events went with the first link.
    m_link->StartCommThread();
    m_link->StopCommThread(TRUE);
    Open();

    m_engine.Enqueue(StepFrame(255));
    LONGLONG start = RuntimeNowNs();
    m_link->UsbFirmwareCycle();
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(m_device->ReadsMade(), 0);
    EXPECT_GE(RuntimeNowNs() - start, 3000 * kMs);
    EXPECT_LT(RuntimeNowNs() - start, 3100 * kMs);

    for (const int step : {58, 59}) {
        SCOPED_TRACE(step);
        m_view.Take();
        ResetEvent(g_linkEvents[kLinkEventSuspend]);
        g_usbOpen = 1;
        m_engine.ClearQueue();
        m_engine.Enqueue(StepFrame(step));
        start = RuntimeNowNs();
        m_link->UsbFirmwareCycle();
        Pump();
        EXPECT_EQ(LinkLost(), 1);
        const LONGLONG waitMs = step == 58 ? 30000 : 2000;
        EXPECT_GE(RuntimeNowNs() - start, waitMs * kMs);
        EXPECT_LT(RuntimeNowNs() - start, (waitMs + 1000) * kMs);
    }
}

TEST_F(UsbFirmwareTest, ARefusedDspRequestIsWrittenAgainAndAnyOtherRefusalSuspends)
{
    m_engine.Enqueue(StepFrame(58));
    m_device->QueueReportAt(At(200), Report(Reply(0x52, kBlockSystem, 58)));
    m_link->UsbFirmwareCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_FALSE(IsSet(kLinkEventSuspend));
    EXPECT_EQ(m_status.m_texts.back(), "Erasing......");
    m_device->QueueReportAt(At(200), Report(Reply(0x51, kBlockSystem, 58)));
    m_link->UsbFirmwareCycle();
    EXPECT_EQ(QueueCount(), 0);
    const auto written = m_device->Written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].report, written[1].report);

    m_engine.Enqueue(StepFrame(59));
    m_device->QueueReportAt(At(200), Report(Reply(0x52, kBlockSystem, 59)));
    m_link->UsbFirmwareCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_TRUE(IsSet(kLinkEventSuspend));
}

// The apply step restarts the processor: whatever arrives (or nothing) ends
// it; after five seconds the claim is let go and the link reconnects.
TEST_F(UsbFirmwareTest, TheApplyStepReleasesTheClaimAndReconnectsAfterFiveSeconds)
{
    for (const BOOL answered : {TRUE, FALSE}) {
        SCOPED_TRACE(answered);
        m_view.Take();
        m_owner.m_reopens = 0;
        m_engine.Enqueue(StepFrame(54));
        if (answered)
            m_device->QueueReportAt(At(100), Report({0x01, 0x02}));
        EXPECT_EQ(ClaimCount(), 1);
        const LONGLONG start = RuntimeNowNs();
        m_link->UsbFirmwareCycle();
        EXPECT_GE(RuntimeNowNs() - start, 5000 * kMs);
        EXPECT_EQ(m_owner.m_reopens, 1);
        EXPECT_TRUE(m_link->IsUsbHandleValid());
        EXPECT_EQ(ClaimCount(), 1);  // released, then claimed again by the reopen
        Pump();
        EXPECT_EQ(LinkLost(), 0);
        m_engine.ClearQueue();
    }

    m_owner.m_reopenResult = FALSE;
    m_engine.Enqueue(StepFrame(54));
    m_link->UsbFirmwareCycle();
    Pump();
    EXPECT_EQ(LinkLost(), 1);
    EXPECT_TRUE(IsSet(kLinkEventSuspend));
    EXPECT_EQ(ClaimCount(), 0);
}

// The processor goes away to restart as soon as the apply step reaches it,
// and the removal notice clears the open flag before the write step even
// returns: the step still ends in the restart's reconnect, rather than in a
// link that waits for ever.
TEST_F(UsbFirmwareTest, AnApplyStepWhoseProcessorIsNoticedGoneAtOnceStillReconnects)
{
    dspsim::CSimProcessor& sim = m_device->Processor();
    sim.ClearFaults();
    sim.ArmFault(dspsim::SSimFault::OnMatch(dspsim::EFaultKind::kDropReply, dspsim::SFaultMatch::SystemWrite(54)));
    sim.SetFaultListener([](const dspsim::SFiredFault&) { g_usbOpen = 0; });
    m_engine.Enqueue(StepFrame(54));
    const LONGLONG start = RuntimeNowNs();
    m_link->UsbFirmwareCycle();
    EXPECT_GE(RuntimeNowNs() - start, 5000 * kMs);
    EXPECT_EQ(m_owner.m_reopens, 1);
    EXPECT_TRUE(m_link->IsUsbHandleValid());
    EXPECT_EQ(g_usbOpen, 1);
    // Done as its answer would have done it: not written again.
    EXPECT_EQ(QueueCount(), 0);
    ASSERT_FALSE(m_status.m_texts.empty());
    EXPECT_EQ(m_status.m_texts.back(), "Firmware update begins Do not interrupt");
    Pump();
    EXPECT_EQ(LinkLost(), 0);
    sim.SetFaultListener(nullptr);
}

TEST_F(UsbFirmwareTest, AnEmptyQueueAsksTheUpgradeForFramesAndWaitsWhenItHasNone)
{
    m_owner.m_producer = [this] { m_engine.Enqueue(StepFrame(55)); };
    EXPECT_TRUE(m_link->UsbFirmwareWriteStep());
    EXPECT_EQ(m_owner.m_firmwareRequests, 1);
    m_engine.ClearQueue();
    m_owner.m_producer = nullptr;
    const LONGLONG start = RuntimeNowNs();
    EXPECT_FALSE(m_link->UsbFirmwareWriteStep());
    EXPECT_GE(RuntimeNowNs() - start, 50 * kMs);
}

}  // namespace
}  // namespace usblinktest
