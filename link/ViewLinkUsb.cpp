// The USB cycles the worker runs: a normal exchange (write the head frame in
// 65-byte reports, read until the engine says the exchange is finished) and
// a firmware exchange (one report per cycle, answers checked against the
// step, per-step budgets).
#include <algorithm>
#include <cstring>
#include <mutex>

#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkTrace.h"
#include "link/SendDataQueue.h"
#include "link/ViewLink.h"
#include "link/detail/SendQueueLock.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/base/Runtime.h"

namespace {

// Writes a firmware frame may take before the link counts as lost.
constexpr int kStepAttempts = 3;
constexpr int kDspRequestAttempts = 5;
// Byte of the input report that carries the reply's item (the step).
constexpr int kReplyStepByte = 9;
constexpr DWORD kReadSliceMs = 1000;
constexpr DWORD kSettleMs = 10;

BOOL AllZero(const BYTE* report)
{
    return std::all_of(report, report + kHidReportSize, [](BYTE b) { return b == 0; });
}

}  // namespace

std::shared_ptr<IHidDevice> CViewLink::UsbHandle() const
{
    std::lock_guard lock(g_usbDeviceLock);
    return m_hUsbDevice;
}

std::shared_ptr<IHidDevice> CViewLink::UsbWriteHandle() const
{
    std::lock_guard lock(g_usbDeviceLock);
    return m_hUsbWriteDevice ? m_hUsbWriteDevice : m_hUsbDevice;
}

BOOL CViewLink::IsUsbHandleValid() const
{
    return UsbHandle() != nullptr;
}

void CViewLink::CloseUsbHandles()
{
    std::shared_ptr<IHidDevice> device, writer;
    {
        std::lock_guard lock(g_usbDeviceLock);
        device.swap(m_hUsbDevice);
        writer.swap(m_hUsbWriteDevice);
    }
    // Closing outside the lock: a read waiting in the worker ends at once.
    if (device)
        device->Close();
    if (writer)
        writer->Close();
    // A device opened as two leaves no report of its link behind.
    if (m_profile.sharedHidHandles) {
        if (device)
            std::memset(g_usbReadReport, 0, sizeof g_usbReadReport);
        if (writer)
            std::memset(g_usbWriteReport, 0, sizeof g_usbWriteReport);
    }
}

void CViewLink::ReportUsbFailure()
{
    if (!m_bUsbFailureReported.exchange(1)) {
        TraceLinkEvent("USB device failed");
        PostLinkLost();
    }
}

void CViewLink::RewindStoppedExchange()
{
    std::lock_guard lock(g_sendQueueLock);
    m_pCommand->RewindHead();
}

void CViewLink::GiveUpUsbExchange()
{
    m_bUsbExchangeGivenUp = 1;
    TraceLinkEvent("USB exchange given up: no whole answer");
    PostLinkLost();
}

BOOL CViewLink::CycleTimeExceeded(int seconds) const
{
    const LONGLONG elapsed = CounterNow() - g_linkCycleStart.load();
    return elapsed > static_cast<LONGLONG>(seconds) * g_perfFrequency.load();
}

void CViewLink::SetUpgradeStatus(const char* chinese, const char* english)
{
    if (IStatusText* status = g_pUpgradeStatus.load())
        status->SetWindowText(g_chineseUi ? chinese : english);
}

int CViewLink::FeedUsbReport()
{
    return m_pCommand->OnUsbReport(g_usbReadReport, kHidReportSize);
}

// ---- normal mode ----

void CViewLink::UsbCycle()
{
    g_linkCycleStart = CounterNow();
    if (UsbWriteStep())
        UsbReadStep();
}

BOOL CViewLink::UsbWriteStep()
{
    const std::shared_ptr<IHidDevice> device = UsbWriteHandle();
    if (!device) {
        if (OpenHidPath()) {
            std::lock_guard lock(g_sendQueueLock);
            m_pCommand->RewindHead();
        } else {
            ReportUsbFailure();
        }
        return FALSE;
    }
    // A device that failed stays quiet until the link is set up again.
    if (!g_usbOpen || m_bUsbFailureReported)
        return FALSE;
    if (m_pCommand->QueueNextChange(m_pChangeSource.load()))
        return FALSE;  // written in the next cycle
    for (;;) {
        {
            std::lock_guard lock(g_sendQueueLock);
            CSendData* head = m_pCommand->GetHead();
            if (!head)
                return FALSE;  // the queue was cleared meanwhile
            if (head->GetWritePos() == 0) {
                m_pCommand->BeginExchange(head);
                TraceSentFrame(head->GetData(), head->GetLength());
            }
            if (!head->FillNextHidReport())
                return TRUE;
        }
        device->Write(g_usbWriteReport, kHidReportSize);
        // The pause paces the reports; a failed write shows in the read.
        if (m_profile.reportSpacingMs && PauseUnlessLinkStopped(m_profile.reportSpacingMs)) {
            RewindStoppedExchange();
            return FALSE;
        }
        if (!g_usbOpen)
            return FALSE;
    }
}

BOOL CViewLink::UsbReadStep()
{
    BOOL isLong;
    {
        std::lock_guard lock(g_sendQueueLock);
        const CSendData* head = m_pCommand->GetHead();
        isLong = head && head->IsLongCommand();
    }
    const std::shared_ptr<IHidDevice> device = UsbHandle();
    BOOL seenData = FALSE;
    for (;;) {
        if (!g_usbOpen || !device)
            return FALSE;
        const int n =
            device->Read(g_usbReadReport, kHidReportSize, isLong ? kLongReadWaitMs : kReadWaitMs, g_linkStopEvent);
        if (!g_usbOpen)
            return FALSE;
        // Stopped: the read ended early, no time-out of the processor's.
        if (IsLinkStopRequested()) {
            RewindStoppedExchange();
            return FALSE;
        }
        if (n == 0) {
            device->Drain();
            if (g_usbOpen)
                GiveUpUsbExchange();
            return TRUE;
        }
        if (n < 0) {
            // A pulled device fails every read at once: one notice, and the
            // step ends so that a stop is never kept waiting.
            ReportUsbFailure();
            return FALSE;
        }
        if (!seenData && AllZero(g_usbReadReport))
            PauseUnlessLinkStopped(kSettleMs);
        else
            seenData = TRUE;
        const int finished = FeedUsbReport();
        if (!finished && CycleTimeExceeded(isLong ? kLongCycleLimitS : kCycleLimitS)) {
            if (PauseUnlessLinkStopped(kSettleMs)) {
                RewindStoppedExchange();
                return FALSE;
            }
            if (g_usbOpen)
                GiveUpUsbExchange();
            return FALSE;
        }
        if (finished)
            return TRUE;
    }
}

// ---- firmware mode ----

int CViewLink::FirmwareStepBudget(int step)
{
    switch (step) {
    case 54: return 3;
    case 55: return 8;
    case 56: return 2;
    case 57: return 2;
    case 58: return 40;
    case 59: return 10;
    case 60: return 20;
    default: return 2;
    }
}

void CViewLink::UsbFirmwareCycle()
{
    g_linkCycleStart = CounterNow();
    if (UsbFirmwareWriteStep())
        UsbFirmwareReadStep();
}

BOOL CViewLink::UsbFirmwareWriteStep()
{
    const std::shared_ptr<IHidDevice> device = UsbWriteHandle();
    if (!device || !g_usbOpen)
        return FALSE;
    BOOL empty;
    {
        std::lock_guard lock(g_sendQueueLock);
        empty = m_pCommand->GetQueueCount() == 0;
    }
    if (empty) {
        if (m_pOwner)
            m_pOwner->QueueNextFirmwareFrames();
        std::lock_guard lock(g_sendQueueLock);
        empty = m_pCommand->GetQueueCount() == 0;
    }
    if (empty) {
        PauseUnlessLinkStopped(kIdleSleepMs);
        return FALSE;
    }
    int step;
    int attempt;
    BOOL outOfAttempts;
    {
        std::lock_guard lock(g_sendQueueLock);
        CSendData* head = m_pCommand->GetHead();
        if (!head)
            return FALSE;
        step = head->GetIapStep();
        m_nIapStep = step;
        g_curIapStep = step;
        head->SetRetryCount(head->GetRetryCount() + 1);
        attempt = head->GetRetryCount();
        outOfAttempts = attempt >= (step == kStepDspRequest ? kDspRequestAttempts : kStepAttempts);
    }
    TraceLinkEvent("firmware step %d: cycle %d", step, attempt);
    if (outOfAttempts) {
        TraceLinkEvent("firmware step %d: out of attempts", step);
        // Suspended, so that the notice is not repeated every cycle.
        SetEvent(g_linkEvents[kLinkEventSuspend]);
        PostLinkLost();
        return FALSE;
    }
    if (step == kStepKeepAlive) {
        g_usbWriteReport[0] = 0;
        for (int i = 1; i < kHidReportSize; ++i)
            g_usbWriteReport[i] = (i % 2) ? 0x43 : 0x11;
        while (g_usbOpen) {
            device->Write(g_usbWriteReport, kHidReportSize);
            if (PauseUnlessLinkStopped(kCyclePauseMs))
                return FALSE;
            SetUpgradeStatus("连接Usb", "Connected Usb");
            if (CounterNow() - g_linkCycleStart.load() > g_perfFrequency.load() * kKeepAliveMs / 1000) {
                m_pCommand->PopHead();
                if (m_profile.keepAlivePauseMs)
                    IdleWait(m_profile.keepAlivePauseMs);
                return FALSE;
            }
        }
        return FALSE;
    }
    {
        std::lock_guard lock(g_sendQueueLock);
        CSendData* head = m_pCommand->GetHead();
        // Written in an earlier cycle: this cycle only reads again.
        if (!head || !head->FillNextHidReport())
            return TRUE;
    }
    device->Write(g_usbWriteReport, kHidReportSize);
    // The apply step restarts the processor, so its going away right after
    // the write (the removal notice clears the flag) is what the read step
    // waits for: it still runs and reconnects.
    return (g_usbOpen || step == kStepApply) ? TRUE : FALSE;
}

BOOL CViewLink::UsbFirmwareReadStep()
{
    const std::shared_ptr<IHidDevice> device = UsbHandle();
    const int step = m_nIapStep;
    const int budget = m_profile.firmwareStepBudget ? m_profile.firmwareStepBudget(step) : FirmwareStepBudget(step);
    BOOL finished = FALSE;
    while (g_usbOpen && device && !finished) {
        if (step == kStepDspRequest)
            SetUpgradeStatus("擦除中......", "Erasing......");
        int n = 0;
        for (int slice = 0; slice < budget && n == 0; ++slice) {
            n = device->Read(g_usbReadReport, kHidReportSize, kReadSliceMs, g_linkStopEvent);
            if (!g_usbOpen) {
                if (step != kStepApply)
                    return TRUE;
                break;
            }
            // Stopped: the step is neither answered nor timed out.
            if (n == 0 && IsLinkStopRequested())
                return FALSE;
        }
        if (!g_usbOpen)
            break;  // the apply step's processor went away to restart
        if (n > 0) {
            if (g_upgradeCancelling)
                return TRUE;
            if (g_usbReadReport[kReplyStepByte] == step)
                finished = FeedUsbReport() ? TRUE : FALSE;
            // The apply step restarts the processor: whatever comes ends it.
            if (step == kStepApply) {
                finished = TRUE;
                break;
            }
            if (finished)
                return TRUE;
            BOOL refused;
            {
                std::lock_guard lock(g_sendQueueLock);
                const CSendData* head = m_pCommand->GetHead();
                refused = head && head->GetResendFlag();
            }
            if (refused) {
                if (step == kStepDspRequest)
                    return FALSE;  // written again next cycle, within its attempts
                TraceLinkEvent("firmware step %d: refused", step);
                SetEvent(g_linkEvents[kLinkEventSuspend]);
                PostLinkLost();
                return FALSE;
            }
            if (CycleTimeExceeded(m_profile.firmwareCycleLimitS > 0 ? m_profile.firmwareCycleLimitS : budget)) {
                if (PauseUnlessLinkStopped(kSettleMs))
                    return FALSE;
                if (g_usbOpen) {
                    TraceLinkEvent("firmware step %d: no answer within %d s", step, budget);
                    SetEvent(g_linkEvents[kLinkEventSuspend]);
                    PostLinkLost();
                }
                return FALSE;
            }
            continue;
        }
        if (step == kStepApply) {
            finished = TRUE;
            break;
        }
        if (n == 0) {
            if (g_usbOpen) {
                TraceLinkEvent("firmware step %d: silent for %d s", step, budget);
                g_usbOpen = 0;
                SetEvent(g_linkEvents[kLinkEventSuspend]);
                PostLinkLost();
            }
            return TRUE;
        }
        // The device failed: one notice, and the step ends.
        SetEvent(g_linkEvents[kLinkEventSuspend]);
        ReportUsbFailure();
        return FALSE;
    }
    // The apply step ends in the processor's restart, whether an answer or
    // its going away came first. Gone before its answer was read, it took
    // the frame all the same: the step is done as the answer would have
    // done it, so that the frame is not written again to the restarted
    // processor.
    if (step == kStepApply && !finished && device && !g_usbOpen) {
        m_pCommand->CompleteUnansweredFirmwareStep(kStepApply);
        finished = TRUE;
    }
    if (finished && step == kStepApply) {
        // Stopped while the processor restarts: whoever stopped the worker
        // closes the link.
        if (PauseUnlessLinkStopped(m_profile.applyRestartMs))
            return TRUE;
        ReleaseUsbPath();
        if (!m_pOwner || !m_pOwner->ReopenUsb()) {
            SetEvent(g_linkEvents[kLinkEventSuspend]);
            PostLinkLost();
        }
    }
    return TRUE;
}
