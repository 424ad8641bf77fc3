// The main view's connection management against the simulated processor:
// the connect button by what can be reached (no way, one USB device, one or
// two with the network device reachable: the popup and its choices),
// disconnecting, the network connect from the reachability notice, the
// network connect off the window's thread (its notice, its failure, a stop
// while it waits), and the view's answers to a lost link, a device too old
// and a failed upgrade connection. Fake USB devices and loopback TCP, on the
// simulated clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/Ping_Net_Thread.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/NetAdapters.h"
#include "platform/io/ProgramRunner.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/PumpUntil.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimPtyServer.h"
#include "tools/dspsim/SimTcpServerThread.h"

// Named: its sources share units with others in a unity build.
namespace view_connect_test {
namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

using testsupport::CHeldPing;
using testsupport::CLoopbackAdapters;

struct SBox {
    std::string text;
    UINT code;
};

class ViewConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        ResetParameterImage();
        g_chineseUi = 0;
        g_connectionMode = 0;
        g_deviceConnected = 0;
        g_upgradeInProgress = 0;
        m_settingsFile = std::filesystem::temp_directory_path() /
                         ("viewconnect-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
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
        m_oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back({text.GetString(), code});
            return 1;
        });
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        view->m_link.m_worker.StopCommThread(TRUE);
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        AfxSetMessageBoxHandler(m_oldHandler);
        doc.reset();
        m_server.Stop();
        for (const auto& d : m_devices)
            m_backend.Backend().RemoveDevice(d->Info().path.GetString());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        g_deviceChoicePaths.clear();
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_netConnected = 0;
        g_deviceConnected = 0;
        g_upgradeInProgress = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    ds::CSimHidDevice& AddUsbDevice()
    {
        const std::string path = "/dev/hidraw-connect" + std::to_string(m_devices.size());
        m_devices.push_back(std::make_unique<ds::CSimHidDevice>(path.c_str()));
        m_backend.Backend().AddDevice(m_devices.back()->Info(), m_devices.back().get(), TRUE);
        return *m_devices.back();
    }
    void MakeNetworkReachable()
    {
        ASSERT_TRUE(m_server.Start(0));
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        view->m_link.m_netSocket.m_bReachable = 1;
    }
    CString UsbPath() const
    {
        std::lock_guard lock(g_usbDeviceLock);
        return g_usbDevicePath;
    }
    // The handshake request reached the processor.
    static bool GotHandshake(ds::CSimProcessor& sim)
    {
        for (const auto& r : sim.Log())
            if (r.frame.block == 9 && r.frame.item == 204)
                return true;
        return false;
    }
    // A network connect's outcome has come back to the window's thread.
    bool AwaitConnectOutcome() { return PumpUntil([&] { return !view->m_link.IsConnectPending(); }, 10000); }
    // The connect thread waits in its ping.
    bool AwaitHeldPing() { return PumpUntil([&] { return m_ping.Waiting() > 0; }, 10000); }
    void ExpectConnected(int mode)
    {
        EXPECT_EQ(g_connectionMode, mode);
        EXPECT_TRUE(view->IsLinkRunning());
        EXPECT_TRUE(view->ShowsConnected());
    }
    // The connect key on a running link, then the pause after which the
    // link is closed.
    void PressToDisconnect()
    {
        view->OnConnectButton();
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_TRUE(PumpUntil([&] { return !view->m_link.IsClosePending(); }, 10000));
    }
    void ExpectDisconnected()
    {
        EXPECT_EQ(g_connectionMode, 0);
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_FALSE(view->ShowsConnected());
        EXPECT_EQ(view->m_link.m_worker.m_pCommThread, nullptr);
    }

    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CLoopbackAdapters m_adapters;
    CHeldPing m_ping;
    ds::CSimProcessor m_sim;
    ds::CSimTcpServerThread m_server{m_sim};
    std::vector<std::unique_ptr<ds::CSimHidDevice>> m_devices;
    std::vector<SBox> boxes;
    MessageBoxHandler m_oldHandler;
    std::filesystem::path m_settingsFile;
};

TEST_F(ViewConnectTest, WithNothingToReachTheButtonSaysSo)
{
    view->OnConnectButton();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No connection can be opened");
    EXPECT_EQ(boxes[0].code, 2000u);
    ExpectDisconnected();
}

TEST_F(ViewConnectTest, OneFreeDeviceConnectsDirectlyAndThePressAfterDisconnectsSilently)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    view->OnConnectButton();
    ExpectConnected(1);
    EXPECT_EQ(UsbPath(), device.Info().path);
    EXPECT_FALSE(view->m_link.m_worker.IsUsbPathFree(device.Info().path.GetString()));  // claimed
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(device.Processor()); }, 10000));

    // The worker stops at once and the window goes on; the device is
    // closed after the pause.
    const LONGLONG start = RuntimeNowNs();
    view->OnConnectButton();
    EXPECT_LT((RuntimeNowNs() - start) / 1000000, 500);
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_EQ(view->m_link.m_worker.m_pCommThread, nullptr);
    EXPECT_TRUE(view->ShowsConnected());
    ASSERT_TRUE(PumpUntil([&] { return !view->m_link.IsClosePending(); }, 10000));
    EXPECT_GE((RuntimeNowNs() - start) / 1000000, 500);
    ExpectDisconnected();
    EXPECT_TRUE(view->m_link.m_worker.IsUsbPathFree(device.Info().path.GetString()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewConnectTest, WithTheNetworkReachableThePopupOffersTheWays)
{
    // One device: "USB" and "WIFI"; the second entry connects the network.
    AddUsbDevice();
    MakeNetworkReachable();
    ui.Key(view, VK_DOWN);
    ui.Key(view, VK_DOWN);
    ui.Key(view, VK_RETURN);
    view->OnConnectButton();
    // The popup's choice comes as a command.
    ui.RunUntilIdle();
    ASSERT_TRUE(AwaitConnectOutcome());
    ExpectConnected(2);
    EXPECT_EQ(g_netConnected, 1);
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(m_sim); }, 10000));
    PressToDisconnect();
    ExpectDisconnected();
    EXPECT_EQ(g_netConnected, 0);

    // Two devices: "USB1", "USB2" and the address; the second device.
    ds::CSimHidDevice& second = AddUsbDevice();
    ui.Key(view, VK_DOWN);
    ui.Key(view, VK_DOWN);
    ui.Key(view, VK_RETURN);
    view->OnConnectButton();
    ui.RunUntilIdle();
    ExpectConnected(1);
    EXPECT_EQ(UsbPath(), second.Info().path);
    ASSERT_EQ(g_deviceChoicePaths.size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

// After the apply step the processor may come back under a new path.
TEST_F(ViewConnectTest, ReopeningFindsTheDeviceUnderANewPath)
{
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath = "/dev/hidraw-gone";
        g_usbDevicePaths = {CString("/dev/hidraw-gone")};
    }
    ds::CSimHidDevice& device = AddUsbDevice();
    EXPECT_TRUE(view->m_link.ReopenUsb());
    EXPECT_EQ(UsbPath(), device.Info().path);
    EXPECT_EQ(g_connectionMode, 1);
}

TEST_F(ViewConnectTest, AFailedUsbCommandLeavesNoModeSetSoTheNetworkCanStillConnect)
{
    MakeNetworkReachable();
    view->OnConnectUsbCommand();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connection failure!");
    EXPECT_EQ(g_connectionMode, 0);
    EXPECT_TRUE(view->m_link.ConnectNetwork(view->m_hWnd));
    ASSERT_TRUE(AwaitConnectOutcome());
    ExpectConnected(2);
    // With a link up the network connect refuses.
    EXPECT_FALSE(view->m_link.ConnectNetwork(view->m_hWnd));
}

// The ping and the connect run on a thread of the link's: the window takes
// its messages meanwhile (a second reachability notice starts no second
// connect), shows nothing new, and the link comes up through the notice.
TEST_F(ViewConnectTest, TheNetworkConnectRunsOffTheWindowsThreadAndComesUpThroughItsNotice)
{
    MakeNetworkReachable();
    m_ping.Hold();
    view->OnConnectButton();
    ASSERT_TRUE(AwaitHeldPing());
    EXPECT_TRUE(view->m_link.IsConnectPending());
    EXPECT_EQ(g_connectionMode, 2);
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_FALSE(view->ShowsConnected());
    view->PostMessage(WM_DEVICE_REACHABLE, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(m_ping.Waiting(), 1);
    EXPECT_TRUE(view->m_link.IsConnectPending());
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(GotHandshake(m_sim));

    m_ping.LetGo(true);
    ASSERT_TRUE(AwaitConnectOutcome());
    ExpectConnected(2);
    EXPECT_EQ(g_netConnected, 1);
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(m_sim); }, 10000));
    EXPECT_TRUE(boxes.empty());
    PressToDisconnect();
    ExpectDisconnected();
}

// A device that does not answer the ping, or whose port refuses the
// connect: the window went on while the connect waited, then the network
// failure prompt, no mode, and the next connect works.
TEST_F(ViewConnectTest, ANetworkConnectThatFailsPromptsOnceTheWindowHasGoneOn)
{
    struct SCase {
        const char* name;
        bool pingAnswered;
    };
    for (const SCase& c : {SCase{"no ping answer", false}, SCase{"connect refused", true}}) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        MakeNetworkReachable();
        const int port = m_server.Port();
        m_server.Stop();
        testsupport::CRefusingPort refusing(port);
        ASSERT_TRUE(refusing.Bound());
        m_ping.Hold();
        view->SendMessage(WM_COMMAND, CQE305View::kCmdConnectNetwork, 0);
        ASSERT_TRUE(AwaitHeldPing());
        // The window's own message is taken before the outcome: its answer
        // comes first.
        view->SetWindowText("still answering");
        CString text;
        view->GetWindowText(text);
        EXPECT_EQ(text, "still answering");
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(g_connectionMode, 2);

        m_ping.LetGo(c.pingAnswered);
        ASSERT_TRUE(AwaitConnectOutcome());
        ui.RunUntilIdle();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Connection failure!");
        EXPECT_EQ(boxes[0].code, 2000u);
        ExpectDisconnected();
        EXPECT_EQ(g_netConnected, 0);
        m_ping.LetGo(true);
    }
    boxes.clear();
    MakeNetworkReachable();
    EXPECT_TRUE(view->m_link.ConnectNetwork(view->m_hWnd));
    ASSERT_TRUE(AwaitConnectOutcome());
    ExpectConnected(2);
    EXPECT_TRUE(boxes.empty());
}

// A stop while the connect waits (the connect key again, an update that
// stops the link first, the program's end) cuts the wait short: the stop
// returns with the connect thread gone, no mode, nothing shown, and its
// notice, if it came, changes nothing.
TEST_F(ViewConnectTest, AStopWhileTheNetworkConnectWaitsEndsItAndLeavesNoMode)
{
    struct SCase {
        const char* name;
        std::function<void(CQE305View&)> stop;
    };
    const SCase cases[] = {
        {"the connect key", [](CQE305View& v) { v.OnConnectButton(); }},
        {"the link stopped for an update", [](CQE305View& v) { v.m_link.StopLink(); }},
        {"the program's end", [](CQE305View& v) { v.m_link.Teardown(); }},
    };
    int stopped = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeNetworkReachable();
        m_ping.Hold();
        view->OnConnectButton();
        ASSERT_TRUE(AwaitHeldPing());
        ASSERT_TRUE(view->m_link.IsConnectPending());
        c.stop(*view);
        // Ended by the stop, not by the ping's answer.
        EXPECT_FALSE(view->m_link.IsConnectPending());
        EXPECT_EQ(m_ping.Waiting(), 0);
        EXPECT_EQ(m_ping.Stopped(), ++stopped);
        EXPECT_EQ(g_connectionMode, 0);
        ui.RunUntilIdle();
        ExpectDisconnected();
        EXPECT_FALSE(view->m_link.IsClosePending());
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(GotHandshake(m_sim));
        m_ping.LetGo(true);
        m_server.Stop();
    }
}

TEST_F(ViewConnectTest, TheReachabilityNoticeConnectsAndStopsTheChecks)
{
    MakeNetworkReachable();
    view->m_link.m_netSocket.StartPingTimer();
    view->PostMessage(WM_DEVICE_REACHABLE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkRunning(); }, 5000));
    ui.RunUntilIdle();
    ExpectConnected(2);
    EXPECT_FALSE(view->m_link.IsConnectPending());
    EXPECT_EQ(view->m_link.m_netSocket.GetPingThread()->m_bTimerOn.load(), 0);
}

TEST_F(ViewConnectTest, ASilentProcessorEndsInOneMessageAndTheDisconnectedLook)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    device.Processor().SetSilent(TRUE);
    view->OnConnectButton();
    ExpectConnected(1);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsLinkRunning(); }, 30000));
    ui.RunUntilIdle();
    ExpectDisconnected();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connection failure!");
    EXPECT_EQ(boxes[0].code, 2000u);
    EXPECT_EQ(view->m_link.m_command.GetQueueCount(), 0);
}

TEST_F(ViewConnectTest, ALostLinkDuringAnUpgradeReportsTheUpgradeFirst)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    view->OnConnectButton();
    ExpectConnected(1);
    g_upgradeInProgress = 1;
    device.Processor().SetSilent(TRUE);
    view->SendMessage(WM_LINK_LOST, 0, 0);
    ExpectDisconnected();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "The firmware update failed");
    EXPECT_EQ(boxes[0].code, 2001u);
    EXPECT_EQ(boxes[1].text, "Connection failure!");
    EXPECT_EQ(g_upgradeInProgress, 0);
}

// The worker noticed a failure just as the link was stopped (to update the
// firmware, say): its notice, read after the next link started, must not end
// that one.
TEST_F(ViewConnectTest, ALostLinkNoticeOfAStoppedWorkerLeavesTheNextLinkRunning)
{
    AddUsbDevice();
    view->OnConnectButton();
    ExpectConnected(1);
    view->PostMessage(WM_LINK_LOST, 0, 0);
    view->m_link.StopLink();
    EXPECT_FALSE(view->IsLinkRunning());
    view->OnConnectButton();
    ExpectConnected(1);
    ui.RunUntilIdle();
    ExpectConnected(1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewConnectTest, AFirmwareTooOldClosesTheLinkAndSaysSo)
{
    AddUsbDevice();
    view->OnConnectButton();
    ExpectConnected(1);
    view->SendMessage(WM_FIRMWARE_OUTDATED, 0, 0);
    ExpectDisconnected();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please Update the Firmware!");
    EXPECT_EQ(boxes[0].code, 2001u);
    // Also said with no link running.
    view->SendMessage(WM_FIRMWARE_OUTDATED, 0, 0);
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ViewConnectTest, UpgradeConnectionsPerMode)
{
    // USB: the last attempt without a device gives up with both texts.
    g_connectionMode = 1;
    EXPECT_FALSE(view->ConnectForUpgrade(TRUE));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(view->ConnectForUpgrade(FALSE));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Connection failure!");
    // Given up without a link: no mode is left for arrivals to trip over.
    EXPECT_EQ(g_connectionMode, 0);
    boxes.clear();

    g_connectionMode = 1;
    AddUsbDevice();
    EXPECT_TRUE(view->ConnectForUpgrade(TRUE));
    EXPECT_EQ(g_upgradeInProgress, 1);
    EXPECT_TRUE(view->IsLinkRunning());
    view->m_link.StopLink();
    ExpectDisconnected();
    g_upgradeInProgress = 0;

    // Network: unreachable on the last attempt posts the failure notice.
    g_connectionMode = 2;
    EXPECT_FALSE(view->ConnectForUpgrade(FALSE));
    ui.RunUntilIdle();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Connection failure!");
    EXPECT_EQ(boxes[1].text, "The firmware update failed");
    EXPECT_EQ(g_connectionMode, 0);
    g_connectionMode = 2;
    MakeNetworkReachable();
    EXPECT_TRUE(view->ConnectForUpgrade(TRUE));
    EXPECT_EQ(g_netConnected, 1);
    EXPECT_EQ(g_upgradeInProgress, 1);
    view->m_link.StopLink();
    g_upgradeInProgress = 0;
    boxes.clear();

    // Serial: only the last attempt opens the port; a port that is not
    // there gives up without a text of its own.
    const CString savedPort = g_comPortName;
    g_connectionMode = 3;
    g_comPortName = "/dev/no-such-port-here";
    EXPECT_FALSE(view->ConnectForUpgrade(TRUE));
    EXPECT_FALSE(view->ConnectForUpgrade(FALSE));
    EXPECT_EQ(g_upgradeInProgress, 0);
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_TRUE(boxes.empty());
    ds::CSimPtyServer pty(m_sim);
    ASSERT_TRUE(pty.Start()) << pty.LastError();
    g_comPortName = pty.SlavePath().c_str();
    EXPECT_FALSE(view->ConnectForUpgrade(TRUE));
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_TRUE(view->ConnectForUpgrade(FALSE));
    EXPECT_EQ(g_upgradeInProgress, 1);
    EXPECT_TRUE(view->IsLinkRunning());
    view->m_link.StopLink();
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_FALSE(view->m_link.m_serialPort.IsOpen());
    g_upgradeInProgress = 0;
    g_connectionMode = 0;
    g_comPortName = savedPort;
    pty.Stop();
}

}  // namespace

}  // namespace view_connect_test
