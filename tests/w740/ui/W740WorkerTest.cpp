// W740's link worker and USB handles against the simulated processor: one
// worker for the program's life, parked between links with its events
// clear; the device open as a read and a write handle, shared, so that line
// A's exclusive open stays out; read-backs and disconnects while the worker
// exchanges frames; the window never waiting for a silent processor, at
// an edit or at the connect key, and the answer of a frame the view dropped
// never landing on the next one.
#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "W740Fixture.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "link/ViewLink.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "pages/InPutDlg.h"
#include "platform/base/Clock.h"
#include "platform/base/SettingsStore.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace w740test {
namespace {

using testsupport::PumpUntil;
namespace ds = dspsim;

class W740WorkerTest : public W740Test {
protected:
    void TearDown() override
    {
        W740Test::TearDown();
        if (m_server)
            m_server->Stop();
    }
    ds::CSimHidDevice& AddW740Device()
    {
        ds::CSimHidDevice& device = AddUsbDevice();
        device.Processor().Image().SetVersionText("MPK2-WV2.04");
        return device;
    }
    // Ends a run over one transport: the editor stopped, its processor
    // gone, the link's flags as at start, ready for the next transport.
    void EndTransportRun()
    {
        Stop();
        if (m_server)
            m_server->Stop();
        m_server.reset();
        for (const auto& d : m_devices)
            m_backend.Backend().RemoveDevice(d->Info().path.GetString());
        m_devices.clear();
        g_deviceConnected = 0;
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_netConnected = 0;
        testsupport::UseLoopbackNetworkForViews();
    }
    void ServeTcp()
    {
        m_sim = std::make_unique<ds::CSimProcessor>(ds::W740Profile());
        m_server = std::make_unique<ds::CSimTcpServerThread>(*m_sim);
        ASSERT_TRUE(m_server->Start(0));
        const CString network = EditorSettingsKey("Network");
        CSettingsStore::Default().SetString(network.GetString(), "Address", "127.0.0.1");
        CSettingsStore::Default().SetNumber(network.GetString(), "Port", static_cast<DWORD>(m_server->Port()));
    }
    int QueueCount()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }
    bool InStep() { return g_deviceConnected == 1 && QueueCount() == 0 && g_bulkTransferActive == 0; }
    static bool AnyLinkEventSet()
    {
        for (HANDLE e : g_linkEvents)
            if (e && WaitForSingleObject(e, 0) == WAIT_OBJECT_0)
                return true;
        return false;
    }
    int OpenHandles() { return m_backend.Backend().OpenHandles(); }
    // Waits without a runtime wait, so the simulated clock keeps real time
    // and the worker stays inside the exchange it is in.
    static bool SpinUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    static bool Logged(ds::CSimProcessor& sim, const std::function<bool(const ds::SSimFrame&)>& match)
    {
        for (const auto& r : sim.Log())
            if (match(r.frame))
                return true;
        return false;
    }
    static bool IsInputItem(const ds::SSimFrame& f) { return f.block == kBlockSystem && f.item == 2; }
    static bool IsOutputGain(const ds::SSimFrame& f)
    {
        return f.block == kBlockOutput && f.item == 2 && f.group == kOutputLevelGroup;
    }
    // The connect key on a running link, then the pause after which the
    // link is closed.
    void PressToDisconnect()
    {
        view->OnConnectButton();
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_TRUE(PumpUntil([&] { return !view->m_link.IsClosePending(); }, 10000));
    }
    // An edit the worker sends by itself: output 3's gain.
    void EditGain()
    {
        CKTV_OutData* out = view->GetModel()->GetOutputChannel(2);
        out->SetGain(out->GetGain() == 40 ? 41 : 40);
    }
    // The user picks the other Hi.Level wiring on the input page: the page
    // changes the input item and the view queues it under the queue lock.
    void ClickHiLevel()
    {
        BYTE& wiring = g_systemSettings[kSysInputBlock + CInPutDlg::kByteHiLevel];
        wiring = wiring == 0 ? 1 : 0;
        view->SendSystemItem(kSysItemInputBlock, 0);
    }

    std::unique_ptr<ds::CSimProcessor> m_sim;
    std::unique_ptr<ds::CSimTcpServerThread> m_server;
};

TEST_F(W740WorkerTest, TenLinksOnEitherTransportKeepOneParkedWorker)
{
    for (bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "USB" : "TCP");
        if (usb)
            AddW740Device();
        else
            ServeTcp();
        Start();
        CViewLink& worker = view->m_link.m_worker;
        CWinThread* const thread = worker.m_pCommThread;
        ASSERT_NE(thread, nullptr);
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000)) << i;
            if (usb) {
                EXPECT_EQ(OpenHandles(), 2) << i;
            }
            PressToDisconnect();
            EXPECT_FALSE(view->IsLinkRunning()) << i;
            EXPECT_FALSE(AnyLinkEventSet()) << i;
            EXPECT_EQ(worker.m_pCommThread, thread) << i;
            EXPECT_EQ(worker.m_bCommThreadAlive.load(), 1) << i;
            EXPECT_EQ(worker.m_bThreadRunning.load(), 0) << i;
            EXPECT_FALSE(worker.IsUsbHandleValid()) << i;
            EXPECT_EQ(OpenHandles(), 0) << i;
            if (usb)
                view->OnConnectUsbCommand();
            else
                EXPECT_TRUE(view->m_link.ConnectNetwork(view->m_hWnd)) << i;
            // The network's outcome comes back as a notice.
            ASSERT_TRUE(PumpUntil([&] { return !view->m_link.IsConnectPending(); }, 20000)) << i;
            ASSERT_TRUE(view->IsLinkRunning()) << i;
        }
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
        EndTransportRun();
    }
}

TEST_F(W740WorkerTest, AFailedWriteOpenClosesTheReadHandle)
{
    ds::CSimHidDevice& device = AddW740Device();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    PressToDisconnect();
    ASSERT_EQ(OpenHandles(), 0);
    const int opens = m_backend.Backend().OpensMade();
    m_backend.Backend().FailNextOpens(device.Info().path.GetString(), 1, 1);
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath = device.Info().path;
    }
    EXPECT_FALSE(view->m_link.m_worker.OpenHidPath());
    EXPECT_EQ(m_backend.Backend().OpensMade(), opens + 1);
    EXPECT_EQ(OpenHandles(), 0);
    EXPECT_FALSE(view->m_link.m_worker.IsUsbHandleValid());
    EXPECT_EQ(g_usbOpen, 0);
}

TEST_F(W740WorkerTest, SharedHandlesAndLineAsExclusiveOpenKeepEachOtherOut)
{
    ds::CSimHidDevice& device = AddW740Device();
    const char* path = device.Info().path.GetString();
    IHidBackend* backend = GetHidBackend();
    {
        auto reader = backend->OpenShared(path, EHidAccess::kRead);
        auto writer = backend->OpenShared(path, EHidAccess::kWrite);
        ASSERT_NE(reader, nullptr);
        ASSERT_NE(writer, nullptr);
        EXPECT_EQ(backend->OpenExclusive(path), nullptr);
        // Each handle does its own direction only.
        BYTE report[kHidReportSize] = {};
        EXPECT_EQ(reader->Write(report, kHidReportSize), -1);
        EXPECT_EQ(writer->Read(report, kHidReportSize, 0), -1);
    }
    {
        auto exclusive = backend->OpenExclusive(path);
        ASSERT_NE(exclusive, nullptr);
        EXPECT_EQ(backend->OpenShared(path, EHidAccess::kRead), nullptr);
        EXPECT_EQ(backend->OpenShared(path, EHidAccess::kWrite), nullptr);
    }
    // While W740 holds the processor, line A's exclusive open fails.
    Start();
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    EXPECT_EQ(OpenHandles(), 2);
    EXPECT_EQ(backend->OpenExclusive(path), nullptr);
}

TEST_F(W740WorkerTest, ReadBacksAndDisconnectsWhileTheProcessorAnswersAllFinish)
{
    ds::CSimHidDevice& device = AddW740Device();
    // Roles on all eight outputs, 7 and 8 included, which W740 keeps.
    const BYTE roles[8] = {1, 5, 7, 11, 15, 18, 22, 23};
    std::memcpy(device.Processor().Image().SystemBlock(6).data(), roles, sizeof roles);
    Start();
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    EXPECT_EQ(g_systemSettings[kSysOutputRoles + 6], 22);
    EXPECT_EQ(g_systemSettings[kSysOutputRoles + 7], 23);
    for (int round = 0; round < 4; ++round) {
        // Each read-back asks for the roles (item 6, whose answer is sent to
        // the view) among the device's records while the worker exchanges
        // frames under the queue lock.
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->QueueDeviceInfoRequests(TRUE);
            view->ReadPresetFromDevice(0);
        }
        ASSERT_TRUE(PumpUntil([&] { return QueueCount() < 20; }, 20000)) << round;
        view->OnConnectButton();
        ui.RunUntilIdle();
        EXPECT_FALSE(view->IsLinkRunning()) << round;
        view->OnConnectUsbCommand();
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000)) << round;
    }
    // An edit still reaches the processor.
    CKTV_Data* model = view->GetModel();
    const int gain = model->GetOutputChannel(2)->GetGain();
    model->GetOutputChannel(2)->SetGain(gain == 40 ? 41 : 40);
    const BYTE wanted = static_cast<BYTE>(gain == 40 ? 41 : 40);
    constexpr int kGainAt = kOutputLevelGroup * kGroupSize + kOutputLevelGain;
    EXPECT_TRUE(PumpUntil(
        [&] {
            auto lock = device.Processor().Lock();
            return device.Processor().Image().Block(0, kBlockOutput, 2)[kGainAt] == wanted;
        },
        20000));
}

TEST_F(W740WorkerTest, AnEditReturnsAtOnceWhileTheProcessorIsSilent)
{
    for (bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "USB" : "TCP");
        ds::CSimProcessor* sim;
        if (usb) {
            sim = &AddW740Device().Processor();
        } else {
            ServeTcp();
            sim = m_sim.get();
        }
        Start();
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
        sim->SetSilent(TRUE);
        sim->ClearLog();
        // The worker sends a frame (the edit, or a status poll it had due)
        // and waits for an answer that never comes.
        EditGain();
        ASSERT_TRUE(SpinUntil([&] { return !sim->Log().empty(); }));
        const LONGLONG before = RuntimeNowNs();
        ClickHiLevel();
        const LONGLONG tookMs = (RuntimeNowNs() - before) / 1000000;
        // Had the click waited for the worker, the simulated clock would have
        // jumped over its receive time-out (a second) at least.
        EXPECT_LT(tookMs, 500);
        EXPECT_EQ(QueueCount(), 2);  // the unanswered frame, then the click's
        sim->SetSilent(FALSE);
        EndTransportRun();
    }
}

// The connect key pressed while the worker waits for a silent processor's
// answer parks the worker at once and gives the window back: the link is
// closed after the key's pause by a timer of the window's thread. Had the
// window waited for the worker's read (or, over the network, its receive
// time-out and the pause before it connects again), the simulated clock
// would have jumped over it within the click.
TEST_F(W740WorkerTest, TheConnectKeyParksTheWorkerAtOnceWhileTheProcessorIsSilent)
{
    for (bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "USB" : "TCP");
        ds::CSimProcessor* sim;
        if (usb) {
            sim = &AddW740Device().Processor();
        } else {
            ServeTcp();
            sim = m_sim.get();
        }
        Start();
        // In step, and the transfer window, which holds the form's input
        // while the processor is read back, gone.
        ASSERT_TRUE(PumpUntil([&] { return InStep() && !g_pTransferDlg->IsWindowVisible(); }, 20000));
        CViewLink& worker = view->m_link.m_worker;
        CWinThread* const thread = worker.m_pCommThread;
        sim->SetSilent(TRUE);
        sim->ClearLog();
        EditGain();
        ASSERT_TRUE(SpinUntil([&] { return !sim->Log().empty(); }));
        const LONGLONG pressed = RuntimeNowNs();
        ui.Click(&view->m_btnConnect, CPoint(5, 5));
        ui.RunUntilIdle();
        EXPECT_LT((RuntimeNowNs() - pressed) / 1000000, CEditorLink::kDisconnectPauseMs);
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_EQ(worker.m_pCommThread, thread);
        EXPECT_EQ(worker.m_bThreadRunning.load(), 0);
        EXPECT_FALSE(AnyLinkEventSet());
        ASSERT_TRUE(PumpUntil([&] { return !view->ShowsConnected(); }, 10000));
        EXPECT_GE((RuntimeNowNs() - pressed) / 1000000, CEditorLink::kDisconnectPauseMs);
        EXPECT_EQ(g_connectionMode, 0);
        EXPECT_EQ(OpenHandles(), 0);
        EXPECT_TRUE(boxes.empty());
        sim->SetSilent(FALSE);
        EndTransportRun();
    }
}

TEST_F(W740WorkerTest, TheAnswerOfADroppedFrameLeavesTheNextTransferWhole)
{
    ServeTcp();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
    // The answer of the worker's frame is held back while the view drops
    // the queue and queues a transfer of its own.
    m_sim->SetReplyDelayMs(300);
    m_sim->ClearLog();
    EditGain();
    ASSERT_TRUE(SpinUntil([&] { return Logged(*m_sim, IsOutputGain); }));
    view->m_link.EmptyQueue();
    ClickHiLevel();
    EXPECT_EQ(QueueCount(), 1);
    m_sim->SetReplyDelayMs(0);
    // The late answer was the gain's: the click's frame is written and
    // answered in its own turn, not taken as done unsent.
    EXPECT_TRUE(PumpUntil([&] { return Logged(*m_sim, IsInputItem); }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return QueueCount() == 0; }, 20000));
    const BYTE wiring = g_systemSettings[kSysInputBlock + CInPutDlg::kByteHiLevel];
    auto lock = m_sim->Lock();
    EXPECT_EQ(m_sim->Image().SystemBlock(2)[CInPutDlg::kByteHiLevel], wiring);
}

}  // namespace
}  // namespace w740test
