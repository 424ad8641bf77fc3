// The main view's transfers end to end: the view's own worker carries them
// to the simulated processor, over the fake USB device and over loopback
// TCP, on the simulated clock. Checked: the processor's memory against the
// editor's image, the notices that end each transfer, faults armed on the
// first, a middle and the last frame, and one transfer's frames kept
// together while the change scan runs and the user edits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/NetCycle.h"
#include "link/ProgressBar.h"
#include "link/QueueLockForTests.h"
#include "link/StatusText.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "platform/base/Registry.h"
#include "platform/base/Runtime.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/NetAdapters.h"
#include "platform/io/ProgramRunner.h"
#include "platform/io/TcpSocket.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/PumpUntil.h"
#include "support/ScriptedFileChooser.h"
#include "support/SimImageMatch.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

namespace ds = dspsim;
using testsupport::ExpectPresetBlocksEqual;
using testsupport::ExpectSystemItemsWritten;
using testsupport::PumpUntil;

constexpr const char* kUsbPath = "/dev/hidraw-view0";
constexpr LONGLONG kMs = 1000000;
// A network keep-alive for tests that are not about its length.
constexpr DWORD kShortKeepAliveMs = 100;

using testsupport::CAnsweringPing;
using testsupport::CLoopbackAdapters;

enum class ETransport { kUsb, kTcp };

struct SNoticeAt {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LONGLONG atNs;
};

// The view, its engine and a simulated processor on the transport the
// derived fixture's parameter names.
class ViewLinkFixture : public ::testing::Test {
protected:
    virtual ETransport Transport() const = 0;

    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        ResetParameterImage();
        ResetSerialRxFlags();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        g_checkPresetName = 0;
        g_firmwareOutdated = 0;
        g_upgradeInProgress = 0;
        m_settingsFile = std::filesystem::temp_directory_path() /
                         ("viewlink-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());

        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(100, 50, 1100, 750), nullptr, 0));
        app.m_pMainWnd = &parent;
        CNet_Socket::SServices services;
        services.adapters = &m_adapters;
        services.runner = &m_ping;
        view = new CQE305View(std::move(services));  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        view->AddMessageFilter(this, [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
            m_notices.push_back({message, wParam, lParam, RuntimeNowNs()});
            // What the view makes of the answers (loading the model, which
            // the change scan then sends, the identity check) is another
            // test's: here the images are compared as the link left them.
            switch (message) {
            case WM_PRESET_READ_DONE:
            case WM_ALL_PRESETS_READ_DONE:
            case WM_OUTPUT_MAP_RECEIVED:
            case WM_STATUS_REPORT:
            case WM_DEVICE_VERSION:
                return TRUE;
            default:
                return FALSE;
            }
        });
        {
            CModelLock lock;
            doc->GetModel()->ClearDirtyFlags(0);  // as a connect does
        }
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        view->m_link.m_worker.StopCommThread(TRUE);
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->RemoveMessageFilter(this);
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
        m_server.Stop();
        if (m_device)
            m_backend.Backend().RemoveDevice(m_device->Path().GetString());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_netConnected = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    bool Usb() const { return Transport() == ETransport::kUsb; }
    ds::CSimProcessor& Sim() { return Usb() ? m_device->Processor() : m_sim; }

    // Brings the link up as the connect paths will: the device opened (or
    // the client connected), the worker started in normal mode.
    void Connect()
    {
        if (Usb()) {
            g_connectionMode = 1;
            m_device = std::make_unique<ds::CSimHidDevice>(kUsbPath);
            m_device->AttachTo(m_backend.Backend());
            {
                std::lock_guard lock(g_usbDeviceLock);
                g_usbDevicePath = kUsbPath;
            }
            ASSERT_TRUE(view->m_link.m_worker.OpenHidPath());
        } else {
            g_connectionMode = 2;
            ASSERT_TRUE(m_server.Start(0));
            SetDeviceIpAddress("127.0.0.1");
            g_devicePort = m_server.Port();
            view->m_link.m_netSocket.m_bReachable = 1;
            ASSERT_TRUE(view->m_link.m_netSocket.Connect());
            g_netConnected = 1;
        }
        if (m_beforeRun)
            m_beforeRun();
        view->m_link.m_worker.m_bLinkRunning = 1;
        ASSERT_TRUE(view->m_link.m_worker.RunCommThread());
    }
    // Stops the worker as the view's link-lost handler will, and waits for it.
    void StopLink() { view->m_link.m_worker.StopCommThread(TRUE); }
    // Between the cases of one test: the link down, the queue empty, a
    // device or server in its power-on state for the next Connect.
    void TearDownLinkForNextCase()
    {
        StopLink();
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        if (Usb()) {
            view->m_link.m_worker.CloseUsbHandles();
            m_backend.Backend().RemoveDevice(m_device->Path().GetString());
            m_device.reset();
        } else {
            view->m_link.m_netSocket.Close();
            m_server.Stop();
            m_sim.Reset();
        }
        g_usbOpen = 0;
        g_netConnected = 0;
        g_bulkTransferActive = 0;
        m_notices.clear();
    }

    int Count(UINT message, WPARAM wParam = ~WPARAM(0), LPARAM lParam = -1) const
    {
        int n = 0;
        for (const SNoticeAt& s : m_notices)
            n += s.message == message && (wParam == ~WPARAM(0) || s.wParam == wParam) &&
                         (lParam == -1 || s.lParam == lParam)
                     ? 1
                     : 0;
        return n;
    }
    const SNoticeAt* First(UINT message) const
    {
        for (const SNoticeAt& s : m_notices)
            if (s.message == message)
                return &s;
        return nullptr;
    }
    bool WaitFor(UINT message, WPARAM wParam = ~WPARAM(0), LPARAM lParam = -1, DWORD ms = 600000)
    {
        return PumpUntil([&] { return Count(message, wParam, lParam) > 0; }, ms);
    }

    // Random presets in the editor's image, printable names.
    static void ScrambleEditor(unsigned seed)
    {
        std::mt19937 r(seed);
        CModelLock lock;
        for (int p = 0; p <= kStoredPresetCount; ++p) {
            SPresetImage& image = p ? g_machinePresets[p - 1] : g_currentPreset;
            for (auto& block : image.music)
                for (BYTE& b : block)
                    b = static_cast<BYTE>(r());
            for (auto& block : image.output)
                for (BYTE& b : block)
                    b = static_cast<BYTE>(r());
            for (int i = 0; i < 13; ++i)
                image.name[i] = static_cast<BYTE>('A' + r() % 26);
        }
        g_systemSettings[kSysInputBlock + 1] = 3;
        g_systemSettings[kSysOutputRoles + 2] = 7;
        g_systemSettings[kSysMasterBlock + 6] = 1;  // master on
    }
    // Random stored presets in the processor.
    void ScrambleProcessor(unsigned seed)
    {
        std::mt19937 r(seed);
        auto lock = Sim().Lock();
        for (int p = 0; p <= kStoredPresetCount; ++p)
            for (BYTE& b : Sim().Image().Preset(p))
                b = static_cast<BYTE>(r());
    }

    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    std::filesystem::path m_settingsFile;
    CLoopbackAdapters m_adapters;
    CAnsweringPing m_ping;
    ds::CSimProcessor m_sim;
    ds::CSimTcpServerThread m_server{m_sim};
    std::unique_ptr<ds::CSimHidDevice> m_device;
    std::vector<SNoticeAt> m_notices;
    // Run by Connect once the device or server is up, before the worker starts.
    std::function<void()> m_beforeRun;
};

class ViewLinkTest : public ViewLinkFixture, public ::testing::WithParamInterface<ETransport> {
protected:
    ETransport Transport() const override { return GetParam(); }
};

// ---- whole transfers ----

TEST_P(ViewLinkTest, AllPresetsWrittenLandInTheProcessor)
{
    ScrambleEditor(7);
    Connect();
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->SendAllPresets();
    }
    ASSERT_TRUE(WaitFor(WM_TRANSFER_END, 0, 1));
    // The items queued after the last-of-write frame follow it out.
    ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 10000));
    StopLink();
    auto lock = Sim().Lock();
    CModelLock modelLock;
    ExpectPresetBlocksEqual(Sim().Image(), 0, kStoredPresetCount);
    ExpectSystemItemsWritten(Sim().Image(), {kSysItemPresetName, kSysItemInputBlock, kSysItemMasterBlock,
                                             kSysItemOutputRoles});
    EXPECT_EQ(Sim().Image().SystemBlock(kSysItemMasterBlock)[6], 1) << "the master is on again";
    EXPECT_EQ(Count(WM_TRANSFER_END), 1);
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
}

TEST_P(ViewLinkTest, ReadBacksMirrorTheProcessorAndEndWithTheirNotices)
{
    Connect();
    ScrambleProcessor(11);
    CTempFolder folder("viewlink");
    CScriptedFileChooser chooser;
    chooser.Answer(folder.Path("All").c_str());
    ASSERT_TRUE(view->ReadAllPresetsFromDevice());
    ASSERT_TRUE(WaitFor(WM_ALL_PRESETS_READ_DONE));
    {
        auto lock = Sim().Lock();
        CModelLock modelLock;
        ExpectPresetBlocksEqual(Sim().Image(), 1, kStoredPresetCount);
    }

    // One stored preset into the live one: the processor makes it live too.
    view->ReadPresetFromDevice(2);
    ASSERT_TRUE(WaitFor(WM_PRESET_READ_DONE, 2));
    ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 10000));
    {
        auto lock = Sim().Lock();
        CModelLock modelLock;
        EXPECT_EQ(Sim().Image().CurrentPreset(), 2);
        ExpectPresetBlocksEqual(Sim().Image(), 0, 0);
    }

    // The live preset after connecting, behind the device information.
    {
        auto lock = Sim().Lock();
        for (BYTE& b : Sim().Image().Preset(0))
            b ^= 0x5A;
    }
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->m_link.m_nTransferCount = 0;
        view->QueueDeviceInfoRequests(TRUE);
        view->ReadPresetFromDevice(0);
    }
    ASSERT_TRUE(WaitFor(WM_PRESET_READ_DONE, 0));
    StopLink();
    auto lock = Sim().Lock();
    CModelLock modelLock;
    ExpectPresetBlocksEqual(Sim().Image(), 0, 0);
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
}

// Over USB only: over the network the module's defaults close the link.
class ViewUsbLinkTest : public ViewLinkTest {};

TEST_P(ViewUsbLinkTest, AFactoryDefaultAnsweredAfterFortySecondsLosesNoLink)
{
    Connect();
    ds::SSimFault late = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply,
                                                ds::SFaultMatch::SystemWrite(kSysItemFactoryDefault));
    late.delayMs = 40000;
    Sim().ArmFault(late);
    const LONGLONG start = RuntimeNowNs();
    view->SendSystemItem(kSysItemFactoryDefault, 0);
    ASSERT_TRUE(WaitFor(WM_WIFI_DEFAULT_DONE));
    // The processor counts whole milliseconds: its 40 s start at the tick
    // the frame arrived in, up to a millisecond before the frame did.
    EXPECT_GE(First(WM_WIFI_DEFAULT_DONE)->atNs - start, 40000 * kMs - kMs);
    EXPECT_EQ(First(WM_WIFI_DEFAULT_DONE)->lParam, 1);
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
    EXPECT_EQ(Sim().Stats().factoryDefaults, 1);
}

// ---- faults during a whole write ----

struct SFaultCase {
    const char* where;
    ds::SFaultMatch frame;
};

const SFaultCase kFaultPlaces[] = {
    {"first", ds::SFaultMatch::SystemWrite(kSysItemMasterBlock)},
    {"middle", ds::SFaultMatch::Block(kFrameCmdWrite, 3, kBlockOutput, 0)},
    {"last", ds::SFaultMatch::Block(kFrameCmdWrite, kStoredPresetCount, kBlockOutput, kOutputChannelCount - 1)},
};

// Over TCP one refusal or one lost (or damaged) answer is sent again and the
// transfer completes; over USB each ends in one link-lost notice, 2 s after
// the frame went out for a lost answer and at most 3 s for a refusal.
TEST_P(ViewLinkTest, ARefusalOrALostAnswerIsResentOverTcpAndLosesTheLinkOverUsb)
{
    unsigned seed = 20;
    const struct {
        ds::EFaultKind kind;
        const char* what;
    } kinds[] = {
        {ds::EFaultKind::kRefuse, " refused"},
        {ds::EFaultKind::kDropReply, " answer lost"},
        {ds::EFaultKind::kCorruptReply, " answer damaged"},
    };
    for (const auto& [kind, what] : kinds) {
        for (const SFaultCase& place : kFaultPlaces) {
            SCOPED_TRACE(std::string(place.where) + what);
            ScrambleEditor(++seed);
            Connect();
            Sim().ClearLog();
            const int id = Sim().ArmFault(ds::SSimFault::OnMatch(kind, place.frame));
            {
                std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
                view->SendAllPresets();
            }
            if (!Usb()) {
                ASSERT_TRUE(WaitFor(WM_TRANSFER_END, 0, 1));
                ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 20000));
                StopLink();
                auto lock = Sim().Lock();
                CModelLock modelLock;
                ExpectPresetBlocksEqual(Sim().Image(), 0, kStoredPresetCount);
                ExpectSystemItemsWritten(Sim().Image(), {kSysItemPresetName, kSysItemMasterBlock});
                EXPECT_EQ(Count(WM_LINK_LOST), 0);
            } else {
                ASSERT_TRUE(WaitFor(WM_LINK_LOST));
                const LONGLONG lostAt = First(WM_LINK_LOST)->atNs;
                StopLink();
                EXPECT_EQ(Count(WM_LINK_LOST), 1);
                // The worker's next cycle may write the frame again before
                // the view takes the notice and stops the link, and the
                // answer to the last frame may then end the transfer: what
                // counts is that it did not end before the notice.
                const auto lost = std::find_if(m_notices.begin(), m_notices.end(),
                                               [](const SNoticeAt& s) { return s.message == WM_LINK_LOST; });
                EXPECT_TRUE(std::none_of(m_notices.begin(), lost,
                                         [](const SNoticeAt& s) { return s.message == WM_TRANSFER_END; }));
                // From the last report of the faulted frame. Reports the
                // next cycle wrote come within moments of the notice, where
                // the faulted frame's came seconds before.
                LONGLONG sentAt = 0;
                for (const auto& w : m_device->Written())
                    if (w.atNs < lostAt - 1000 * kMs)
                        sentAt = w.atNs;
                const LONGLONG after = (lostAt - sentAt) / kMs;
                EXPECT_GE(after, 2000);
                EXPECT_LE(after, 3100);
            }
            const auto fired = Sim().FiredFaults();
            ASSERT_EQ(fired.size(), 1u);
            EXPECT_EQ(fired[0].id, id);
            TearDownLinkForNextCase();
        }
    }
}

// A device that goes silent mid-transfer: one link-lost notice, whatever
// the transport; the view then stops the link.
TEST_P(ViewLinkTest, ASilentDeviceGivesOneLinkLostNotice)
{
    for (const SFaultCase& place : kFaultPlaces) {
        SCOPED_TRACE(place.where);
        Connect();
        Sim().ArmFault(ds::SSimFault::OnMatch(ds::EFaultKind::kGoSilent, place.frame));
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->SendAllPresets();
        }
        ASSERT_TRUE(WaitFor(WM_LINK_LOST));
        StopLink();
        PumpUntil([] { return false; }, 5000);
        EXPECT_EQ(Count(WM_LINK_LOST), 1);
        EXPECT_EQ(Count(WM_TRANSFER_END), 0);
        TearDownLinkForNextCase();
    }
}

// ---- connection faults over the network ----

class ViewTcpLinkTest : public ViewLinkFixture {
protected:
    ETransport Transport() const override { return ETransport::kTcp; }
};

// The live preset read back after connecting, over TCP, through what a
// network module does wrong. A reset connection, a refusal or a short
// outage cost a reconnection: the faulted frame goes out again (its second
// attempt) within the silence the cycle allows (a reset connection is read
// until the 4-second limit, an unanswered refusal until the 1 s receive
// time-out, then 2 s before connecting again), and the read-back completes
// with nothing lost. An outage that outlasts the frame's attempts ends in
// one link-lost notice instead. Never silence without end.
TEST_F(ViewTcpLinkTest, AReadBackOutlivesAResetOrRefusalAndReportsALongOutage)
{
    const ds::SFaultMatch music2 = ds::SFaultMatch::Block(kFrameCmdRead, 0, kBlockMusic, 2);
    const auto on = [&](ds::EFaultKind kind, std::int64_t outageMs = 0, int times = 1) {
        ds::SSimFault f = ds::SSimFault::OnMatch(kind, music2);
        f.outageMs = outageMs;
        f.count = times;
        return f;
    };
    const auto at = [](ds::EFaultKind kind, int frame, std::int64_t delayMs = 0) {
        ds::SSimFault f = ds::SSimFault::AtFrame(kind, frame);
        f.delayMs = delayMs;
        return f;
    };
    const struct {
        const char* what;
        std::vector<ds::SSimFault> faults;
        bool lost;
        LONGLONG longestSilenceMs;  // between two frames the processor took
    } cases[] = {
        {"connection reset", {on(ds::EFaultKind::kResetConnection)}, false, 6500},
        {"refusal", {on(ds::EFaultKind::kRefuse)}, false, 3500},
        {"outage of 1 s", {on(ds::EFaultKind::kRefuseConnections, 1000)}, false, 6500},
        // The faults of dspsim --fault-seed 14 --fault-mix 4 (a reset, stalls
        // of 200 and 600 ms, a refusal), counted from their arming.
        {"seed 14's mix",
         {at(ds::EFaultKind::kResetConnection, 2), at(ds::EFaultKind::kDelayReply, 3, 200),
          at(ds::EFaultKind::kDelayReply, 16, 600), at(ds::EFaultKind::kRefuse, 20)},
         false, 6500},
        // Both attempts refused: the third gives up.
        {"refusal of both attempts", {on(ds::EFaultKind::kRefuse, 0, 2)}, true, 3500},
        // Read until the limit, reconnected in vain, sent in vain, and the
        // third attempt gives up: 8 s.
        {"outage of 30 s", {on(ds::EFaultKind::kRefuseConnections, 30000)}, true, 8500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Connect();
        ScrambleProcessor(5);
        Sim().ClearLog();
        for (const ds::SSimFault& f : c.faults)
            Sim().ArmFault(f);
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_nTransferCount = 0;
            view->QueueDeviceInfoRequests(TRUE);
            view->ReadPresetFromDevice(0);
        }
        ASSERT_TRUE(WaitFor(c.lost ? WM_LINK_LOST : WM_PRESET_READ_DONE, c.lost ? ~WPARAM(0) : 0));
        PumpUntil([] { return false; }, 3000);
        StopLink();
        EXPECT_GE(Sim().FiredFaults().size(), c.faults.size());
        EXPECT_EQ(Count(WM_LINK_LOST), c.lost ? 1 : 0);
        EXPECT_EQ(Count(WM_PRESET_READ_DONE), c.lost ? 0 : 1);
        const auto log = Sim().Log();
        ASSERT_FALSE(log.empty());
        LONGLONG silence = 0;
        for (std::size_t i = 1; i < log.size(); ++i)
            silence = std::max<LONGLONG>(silence, log[i].atMs - log[i - 1].atMs);
        // A notice that ends the link comes as late as a resend may.
        if (c.lost)
            silence = std::max<LONGLONG>(silence, First(WM_LINK_LOST)->atNs / kMs - log.back().atMs);
        EXPECT_LE(silence, c.longestSilenceMs);
        if (!c.lost) {
            auto lock = Sim().Lock();
            CModelLock modelLock;
            ExpectPresetBlocksEqual(Sim().Image(), 0, 0);
            // The faulted frame, twice at most: its attempts.
            EXPECT_LE(std::count_if(log.begin(), log.end(),
                                    [&](const ds::SFrameRecord& r) { return music2.Matches(r.frame); }),
                      2);
        }
        TearDownLinkForNextCase();
    }
}

// ---- one transfer's frames together ----

// While the worker's change scan sends the user's edits and the user goes
// on editing, each whole-preset write reaches the processor as one unbroken
// run of its frames in order.
TEST_P(ViewLinkTest, ATransfersFramesStayTogetherWhileTheScanRunsAndTheUserEdits)
{
    Connect();
    g_deviceConnected = 1;  // edits are marked for the scan
    CKTV_Data* model = doc->GetModel();
    constexpr int kTransfers = 4;
    for (int t = 0; t < kTransfers; ++t) {
        for (int o = 0; o < kOutputChannelCount; ++o)
            model->GetOutputChannel(o)->SetGain(40 + t * 8 + o);
        PumpUntil([] { return false; }, 30);  // some of them go out first
        view->SendPreset(3, FALSE);
        for (int o = 0; o < kOutputChannelCount; ++o)
            model->GetOutputChannel(o)->SetDelay(10 + t * 8 + o);
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_TRANSFER_END) > t; }, 60000)) << "transfer " << t;
    }
    ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 60000));
    // The scan's own frames: group writes to the live preset's outputs.
    const auto isScanned = [](const ds::SSimFrame& f) {
        return f.preset == 0 && f.block == kBlockOutput && f.payload.size() == 8;
    };
    // A loaded machine may leave the scan no turn between the transfers;
    // the last edits go out after them in any case.
    EXPECT_TRUE(PumpUntil(
        [&] {
            const auto log = Sim().Log();
            return std::any_of(log.begin(), log.end(), [&](const ds::SFrameRecord& r) { return isScanned(r.frame); });
        },
        60000));
    StopLink();

    // The run a whole-preset write makes: master off, the name of preset 3,
    // its six music and eight output blocks, the master back.
    struct SKey {
        int block, item, preset;
    };
    std::vector<SKey> run{{kBlockSystem, kSysItemMasterBlock, 0}, {kBlockSystem, kSysItemPresetName, 3}};
    for (int c = 0; c < kMusicChannelCount; ++c)
        run.push_back({kBlockMusic, c, 3});
    for (int c = 0; c < kOutputChannelCount; ++c)
        run.push_back({kBlockOutput, c, 3});
    run.push_back({kBlockSystem, kSysItemMasterBlock, 0});

    const auto log = Sim().Log();
    int runs = 0;
    int scanned = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const ds::SSimFrame& f = log[i].frame;
        const bool startsRun = f.command == kFrameCmdWrite && f.block == kBlockSystem && f.item == kSysItemMasterBlock;
        if (!startsRun) {
            scanned += isScanned(f) ? 1 : 0;
            continue;
        }
        ASSERT_LE(i + run.size(), log.size()) << "a run cut short at " << i;
        for (std::size_t k = 0; k < run.size(); ++k) {
            const ds::SSimFrame& g = log[i + k].frame;
            EXPECT_EQ(g.command, kFrameCmdWrite) << "run " << runs << " frame " << k;
            EXPECT_EQ(g.block, run[k].block) << "run " << runs << " frame " << k;
            EXPECT_EQ(g.item, run[k].item) << "run " << runs << " frame " << k;
            EXPECT_EQ(g.preset, run[k].preset) << "run " << runs << " frame " << k;
        }
        ++runs;
        i += run.size() - 1;
    }
    EXPECT_EQ(runs, kTransfers);
    EXPECT_GT(scanned, 0) << "the scan sent edits meanwhile";
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
}

// ---- firmware upgrade ----

// An update file as the loader reads it, and the images it holds.
struct SUpdateFile {
    std::vector<BYTE> dsp;  // empty: no DSP image
    std::vector<BYTE> mcu;  // start header and program; empty: no MCU image
    std::vector<BYTE> bytes;
};

SUpdateFile MakeUpdateFile(bool withDsp, int mcuProgram, unsigned seed)
{
    std::mt19937 r(seed);
    SUpdateFile f;
    if (withDsp) {
        f.dsp.resize(CFirmwareUpload::kDspImageSize);
        for (BYTE& b : f.dsp)
            b = static_cast<BYTE>(r());
        f.bytes = {'W', 'D', 'S', 'P'};
        f.bytes.insert(f.bytes.end(), f.dsp.begin(), f.dsp.end());
        f.bytes.push_back(0);  // the byte between the sections
    }
    if (mcuProgram > 0) {
        f.mcu.resize(4 + static_cast<std::size_t>(mcuProgram));
        for (BYTE& b : f.mcu)
            b = static_cast<BYTE>(r());
        f.mcu.back() = 0x5A;  // the program does not end in what looks like padding
        f.bytes.insert(f.bytes.end(), {'W', 'M', 'C', 'U'});
        f.bytes.insert(f.bytes.end(), f.mcu.begin(), f.mcu.end());
    }
    return f;
}

BYTE ImageSum(const SUpdateFile& f)
{
    BYTE sum = CFirmwareUpload::kSumSeed;
    for (std::size_t i = 4; i < f.mcu.size(); ++i)
        sum ^= f.mcu[i];
    return sum;
}

// The update dialog's bar and status line, written by the worker.
class CUpgradeBar : public IProgressBar {
public:
    int GetPos() const override
    {
        std::lock_guard lock(m_mutex);
        return m_pos;
    }
    int SetPos(int pos) override
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_pos, pos);
    }
    void GetRange(int& lower, int& upper) const override
    {
        std::lock_guard lock(m_mutex);
        lower = m_lower;
        upper = m_upper;
    }
    void SetRange(int lower, int upper) override
    {
        std::lock_guard lock(m_mutex);
        m_lower = lower;
        m_upper = upper;
        m_pos = lower;
    }

private:
    mutable std::mutex m_mutex;
    int m_pos = 0, m_lower = 0, m_upper = 100;
};

class CUpgradeStatus : public IStatusText {
public:
    struct SText {
        std::string text;
        LONGLONG atNs;
    };
    void SetWindowText(LPCTSTR text) override
    {
        std::lock_guard lock(m_mutex);
        m_texts.push_back({text ? text : "", RuntimeNowNs()});
    }
    std::vector<SText> Texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SText> m_texts;
};

// An upgrade as the update dialog starts it once connected: the file
// loaded, the dialog's bar and status line set, the worker in firmware mode.
class ViewUpgradeFixture : public ViewLinkFixture {
protected:
    void TearDown() override
    {
        ViewLinkFixture::TearDown();
        g_pUpgradeProgress = nullptr;
        g_pUpgradeStatus = nullptr;
        g_upgradeInProgress = 0;
        g_firmwareUploadEnded = 0;
        g_mcuImageFollows = 0;
        g_firmwareFilePath.Empty();
        if (!m_filePath.empty())
            std::filesystem::remove(m_filePath);
    }

    void StartUpgrade(const SUpdateFile& file)
    {
        m_filePath = std::filesystem::temp_directory_path() / ("upgrade-" + std::to_string(::getpid()) + ".bin");
        {
            std::ofstream out(m_filePath, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        }
        g_firmwareFilePath = m_filePath.c_str();
        ASSERT_TRUE(view->LoadFirmwareFile());
        m_bar.SetRange(0, g_upgradeTotal);
        g_pUpgradeProgress = &m_bar;
        g_pUpgradeStatus = &m_status;
        g_upgradeInProgress = 1;
        Connect();
    }
    // Waits for the end of the upload or a lost link, then for a while in
    // case a second notice follows, and stops the worker.
    void WaitForTheOutcome()
    {
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_FIRMWARE_UPDATE_DONE) + Count(WM_LINK_LOST) > 0; }, 600000));
        PumpUntil([] { return false; }, 5000);
        StopLink();
    }
    // The step of every frame the processor was sent, in order.
    std::vector<int> StepsSent()
    {
        std::vector<int> steps;
        for (const ds::SFrameRecord& r : Sim().Log())
            if (r.frame.block == kBlockSystem)
                steps.push_back(r.frame.item);
        return steps;
    }

    // The steps the processor saw, runs of one step shortened (for a failure).
    std::string DescribeSteps()
    {
        std::string out;
        int last = -1, run = 0;
        auto flush = [&] {
            if (run > 0)
                out += std::to_string(last) + (run > 1 ? "x" + std::to_string(run) : "") + " ";
        };
        for (const ds::SFrameRecord& r : Sim().Log()) {
            const int step = r.frame.block == kBlockSystem ? r.frame.item : -1;
            if (step != last) {
                flush();
                last = step;
                run = 0;
            }
            ++run;
        }
        flush();
        return out;
    }

    std::filesystem::path m_filePath;
    CUpgradeBar m_bar;
    CUpgradeStatus m_status;
};

class ViewUsbUpgradeTest : public ViewUpgradeFixture {
protected:
    ETransport Transport() const override { return ETransport::kUsb; }
};

class ViewTcpUpgradeTest : public ViewUpgradeFixture {
protected:
    ETransport Transport() const override { return ETransport::kTcp; }
};

// A DSP and MCU update over USB: the keep-alive for about a second, the
// processor's restart after the apply step (it goes, comes back and is
// reopened after 5 s), both images whole in the processor and
// the bar at its end with the answer to the end step.
TEST_F(ViewUsbUpgradeTest, ADspAndMcuUpdateGoesOverUsbThroughTheRestart)
{
    const SUpdateFile file = MakeUpdateFile(true, 1000, 41);
    StartUpgrade(file);
    WaitForTheOutcome();
    ASSERT_EQ(Count(WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode), 1) << DescribeSteps();

    LONGLONG firstKeepAlive = -1, lastKeepAlive = -1, applyAt = -1, requestAt = -1;
    for (const auto& w : m_device->Written()) {
        if (w.report[1] == 0x43 && w.report[2] == 0x11) {
            if (firstKeepAlive < 0)
                firstKeepAlive = w.atNs;
            lastKeepAlive = w.atNs;
        } else if (w.report[9] == kStepApply) {
            applyAt = w.atNs;
        } else if (w.report[9] == kStepDspRequest && requestAt < 0) {
            requestAt = w.atNs;
        }
    }
    ASSERT_GE(firstKeepAlive, 0);
    // The keep-alive ends at the first look after a second from the cycle's
    // start; a loaded machine can stretch the turn before that look, or the
    // one that wrote the first report, so the span is judged with room.
    EXPECT_GE((lastKeepAlive - firstKeepAlive) / kMs, 800);
    EXPECT_LE((lastKeepAlive - firstKeepAlive) / kMs, 1500);
    ASSERT_GT(applyAt, lastKeepAlive);
    ASSERT_GT(requestAt, applyAt);
    EXPECT_GE((requestAt - applyAt) / kMs, 5000) << "the next step waits for the reopen";
    EXPECT_EQ(m_device->Restarts(), 1);

    {
        auto lock = Sim().Lock();
        const ds::CFirmwareSink& fw = Sim().Firmware();
        EXPECT_TRUE(fw.Finished());
        EXPECT_TRUE(fw.DspImage() == file.dsp) << "the DSP image differs";
        EXPECT_EQ(fw.DspPieces(), 5958);
        EXPECT_EQ(fw.McuHeader(), std::vector<BYTE>(file.mcu.begin(), file.mcu.begin() + 4));
        const std::vector<BYTE>& program = fw.McuData();
        ASSERT_EQ(program.size(), 21u * 48u);
        EXPECT_TRUE(std::equal(file.mcu.begin() + 4, file.mcu.end(), program.begin()));
        EXPECT_TRUE(std::all_of(program.begin() + 1000, program.end(), [](BYTE b) { return b == 0xFF; }));
        EXPECT_EQ(fw.ImageChecksum(), ImageSum(file));
        EXPECT_EQ(fw.StepCount(kStepApply), 1);
    }
    int lower = 0, upper = 0;
    m_bar.GetRange(lower, upper);
    EXPECT_EQ(upper, static_cast<int>(file.bytes.size() - 5 - CFirmwareUpload::kDspImageSize) / 48 + 5957 + 6);
    EXPECT_EQ(m_bar.GetPos(), upper);
    EXPECT_EQ(Count(WM_FIRMWARE_UPDATE_DONE), 1);
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
}

// A DSP-only update over TCP: the keep-alive's 65-byte reports back to back
// for 4 s, every frame in one 65-byte report, "Erasing......" while the
// request waits, and success as soon as the end step (0x12) is sent.
TEST_F(ViewTcpUpgradeTest, ADspUpdateGoesOverTcp)
{
    const SUpdateFile file = MakeUpdateFile(true, 0, 42);
    StartUpgrade(file);
    WaitForTheOutcome();
    ASSERT_EQ(Count(WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode), 1) << DescribeSteps();

    const auto texts = m_status.Texts();
    int keepAlives = 0;
    LONGLONG firstKeepAlive = -1, lastKeepAlive = -1;
    std::size_t erasingAt = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text == "Connected NetWork") {
            ++keepAlives;
            if (firstKeepAlive < 0)
                firstKeepAlive = texts[i].atNs;
            lastKeepAlive = texts[i].atNs;
        } else if (texts[i].text == "Erasing......" && erasingAt == texts.size()) {
            erasingAt = i;
        }
    }
    ASSERT_GT(keepAlives, 0);
    ASSERT_LT(erasingAt, texts.size());
    EXPECT_GE(texts[erasingAt].atNs, lastKeepAlive);
    // The keep-alive runs 4 s of real time before the request; a loaded
    // machine may delay its first text and space its last from the end, so
    // only a span well short of that counts as a fault.
    EXPECT_GE((texts[erasingAt].atNs - firstKeepAlive) / kMs, 3500);

    // One report per keep-alive text and one per frame: apply, request,
    // the pieces and the end step.
    const std::vector<int> steps = StepsSent();
    ASSERT_EQ(steps.size(), 5961u);
    EXPECT_EQ(steps.front(), kStepApply);
    EXPECT_EQ(steps[1], kStepDspRequest);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), kStepDspData), 5958);
    EXPECT_EQ(steps.back(), kStepEnd);
    EXPECT_EQ(m_server.BytesReceived(), 65LL * (keepAlives + 5961));
    {
        auto lock = Sim().Lock();
        const ds::CFirmwareSink& fw = Sim().Firmware();
        EXPECT_TRUE(fw.Finished()) << "the processor took the end step";
        EXPECT_EQ(fw.ImageChecksum(), 0x12);
        EXPECT_TRUE(fw.DspImage() == file.dsp) << "the DSP image differs";
    }
    int lower = 0, upper = 0;
    m_bar.GetRange(lower, upper);
    EXPECT_EQ(m_bar.GetPos(), upper);
    EXPECT_EQ(Count(WM_FIRMWARE_UPDATE_DONE), 1);
    EXPECT_EQ(Count(WM_LINK_LOST), 0);
}

// ---- faults during an upgrade ----

struct SUpgradeFaultPlace {
    ETransport transport;
    int step;
};

class ViewUpgradeFaultTest : public ViewUpgradeFixture, public ::testing::WithParamInterface<SUpgradeFaultPlace> {
protected:
    ETransport Transport() const override { return GetParam().transport; }
};

// One fault on the apply, the start, the first data or the end step of an
// MCU-only update. Over USB a refused apply step is written again after the
// reopen and the upload goes on; an apply step whose answer is lost or
// damaged is only read again, and every fault on a later step ends the
// link. Over TCP the step is sent again (the end step is not awaited).
// Either way one notice: the upload's end or one link-lost.
TEST_P(ViewUpgradeFaultTest, OneFaultGivesTheTransportsOutcomeAndOneNotice)
{
    const int step = GetParam().step;
    struct SKind {
        ds::EFaultKind kind;
        const char* what;
        std::int64_t outageMs;
        bool lostOverUsb;  // on the apply step; later steps always lose it
        bool lostOverTcp;
    };
    std::vector<SKind> kinds = {
        {ds::EFaultKind::kRefuse, "refused", 0, false, false},
        {ds::EFaultKind::kDropReply, "answer lost", 0, true, false},
        {ds::EFaultKind::kCorruptReply, "answer damaged", 0, true, false},
    };
    if (Usb()) {
        kinds.push_back({ds::EFaultKind::kRemoveDevice, "device removed", 0, true, true});
    } else {
        kinds.push_back({ds::EFaultKind::kResetConnection, "connection reset", 0, false, false});
        if (step == kStepMcuData) {
            // Back before the reconnect after the reset pause, or not.
            kinds.push_back({ds::EFaultKind::kRefuseConnections, "refused for 1 s", 1000, false, false});
            kinds.push_back({ds::EFaultKind::kRefuseConnections, "refused for 10 s", 10000, false, true});
        }
    }
    const SUpdateFile file = MakeUpdateFile(false, 150, 43);  // 54, 55, four times 56, 57
    // The network keep-alive goes back to back in real time; what a fault on
    // a later step does is the same after a short one.
    view->m_link.m_pNetCycle->SetKeepAliveMs(kShortKeepAliveMs);
    for (const SKind& k : kinds) {
        SCOPED_TRACE(k.what);
        ds::SSimFault fault = ds::SSimFault::OnMatch(k.kind, ds::SFaultMatch::SystemWrite(step));
        fault.outageMs = k.outageMs;
        m_beforeRun = [&] { Sim().ArmFault(fault); };
        StartUpgrade(file);
        WaitForTheOutcome();
        const bool lost = Usb() ? (step != kStepApply || k.lostOverUsb) : k.lostOverTcp;
        EXPECT_EQ(Count(WM_LINK_LOST), lost ? 1 : 0) << DescribeSteps();
        EXPECT_EQ(Count(WM_FIRMWARE_UPDATE_DONE), lost ? 0 : 1);
        EXPECT_EQ(Sim().FiredFaults().size(), 1u);
        if (!lost && Usb()) {
            auto lock = Sim().Lock();
            EXPECT_TRUE(Sim().Firmware().Finished());
            EXPECT_EQ(Sim().Firmware().ImageChecksum(), ImageSum(file));
        }
        TearDownLinkForNextCase();
    }
    m_beforeRun = nullptr;
}

// The DSP request may be refused three times over USB: the fourth attempt
// goes on with the upload; a fourth refusal ends the link.
TEST_F(ViewUsbUpgradeTest, TheDspRequestHasFourAttemptsOverUsb)
{
    const SUpdateFile file = MakeUpdateFile(true, 0, 44);
    for (const int refusals : {3, 4}) {
        SCOPED_TRACE(refusals);
        ds::SSimFault fault = ds::SSimFault::OnMatch(ds::EFaultKind::kRefuse, ds::SFaultMatch::SystemWrite(kStepDspRequest));
        fault.count = refusals;
        m_beforeRun = [&] { Sim().ArmFault(fault); };
        StartUpgrade(file);
        WaitForTheOutcome();
        const std::vector<int> steps = StepsSent();
        EXPECT_EQ(std::count(steps.begin(), steps.end(), kStepDspRequest), 4);
        EXPECT_EQ(Count(WM_LINK_LOST), refusals == 4 ? 1 : 0);
        EXPECT_EQ(Count(WM_FIRMWARE_UPDATE_DONE), refusals == 4 ? 0 : 1);
        TearDownLinkForNextCase();
    }
    m_beforeRun = nullptr;
}

// Over TCP the DSP request has two attempts, and a refusal ends the wait for
// its answer at once (not after the erase's 50 s): the request goes again
// in the next cycle, and the upload completes; refused again, the update
// fails with the link-lost notice at once.
TEST_F(ViewTcpUpgradeTest, ARefusedDspRequestIsSentAgainAtOnceWithinItsTwoAttempts)
{
    const SUpdateFile file = MakeUpdateFile(true, 0, 44);
    view->m_link.m_pNetCycle->SetKeepAliveMs(kShortKeepAliveMs);
    for (const int refusals : {1, 2}) {
        SCOPED_TRACE(refusals);
        ds::SSimFault fault = ds::SSimFault::OnMatch(ds::EFaultKind::kRefuse, ds::SFaultMatch::SystemWrite(kStepDspRequest));
        fault.count = refusals;
        m_beforeRun = [&] { Sim().ArmFault(fault); };
        StartUpgrade(file);
        WaitForTheOutcome();
        std::vector<std::int64_t> requestsAt;
        for (const ds::SFrameRecord& r : Sim().Log())
            if (r.frame.block == kBlockSystem && r.frame.item == kStepDspRequest)
                requestsAt.push_back(r.atMs);
        ASSERT_EQ(requestsAt.size(), 2u) << DescribeSteps();
        EXPECT_LT(requestsAt[1] - requestsAt[0], 1000) << "the second request waited for the first's answer";
        EXPECT_EQ(Count(WM_LINK_LOST), refusals == 2 ? 1 : 0);
        EXPECT_EQ(Count(WM_FIRMWARE_UPDATE_DONE), refusals == 2 ? 0 : 1);
        if (refusals == 2) {
            const SNoticeAt* lost = First(WM_LINK_LOST);
            ASSERT_NE(lost, nullptr);
            EXPECT_LT(lost->atNs / kMs - requestsAt[1], 1000) << "the loss waited for the second request's answer";
        } else {
            auto lock = Sim().Lock();
            EXPECT_TRUE(Sim().Firmware().Finished());
            EXPECT_TRUE(Sim().Firmware().DspImage() == file.dsp) << "the DSP image differs";
        }
        TearDownLinkForNextCase();
    }
    m_beforeRun = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ViewUpgradeFaultTest,
    ::testing::Values(SUpgradeFaultPlace{ETransport::kUsb, kStepApply}, SUpgradeFaultPlace{ETransport::kUsb, kStepStart},
                      SUpgradeFaultPlace{ETransport::kUsb, kStepMcuData}, SUpgradeFaultPlace{ETransport::kUsb, kStepEnd},
                      SUpgradeFaultPlace{ETransport::kTcp, kStepApply}, SUpgradeFaultPlace{ETransport::kTcp, kStepStart},
                      SUpgradeFaultPlace{ETransport::kTcp, kStepMcuData}, SUpgradeFaultPlace{ETransport::kTcp, kStepEnd}),
    [](const ::testing::TestParamInfo<SUpgradeFaultPlace>& info) {
        return std::string(info.param.transport == ETransport::kUsb ? "Usb" : "Tcp") + "Step" +
               std::to_string(info.param.step);
    });
INSTANTIATE_TEST_SUITE_P(Usb, ViewUsbLinkTest, ::testing::Values(ETransport::kUsb));
INSTANTIATE_TEST_SUITE_P(Transports, ViewLinkTest, ::testing::Values(ETransport::kUsb, ETransport::kTcp),
                         [](const ::testing::TestParamInfo<ETransport>& info) {
                             return info.param == ETransport::kUsb ? std::string("Usb") : std::string("Tcp");
                         });

}  // namespace
