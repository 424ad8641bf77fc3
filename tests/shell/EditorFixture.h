/*
 * Builds a complete editor for each test and clears it away again. SetUp redirects what the editor
 * would take from the machine (language, settings, network services, message boxes). Tests then
 * add devices or write settings before Start runs the application and finds its view. Stop closes
 * that application, and TearDown puts back the process-wide link state, which would otherwise
 * reach the next test in the same process. The helpers in between read the running editor, the
 * simulated devices and the settings.
 */
#pragma once
// The whole editor started in-process as its executable starts it, on the
// simulated clock with fake USB devices (simulated processors), a
// loopback-only network and a settings file of its own.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/MainFrame.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/Ping_Net_Thread.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/LinkState.h"
#include "model/SharedTexts.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/MDIChildWnd.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/LoopbackViews.h"
#include "support/PumpUntil.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"

namespace editortest {

namespace ds = dspsim;
using testsupport::PumpUntil;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they must go for the value set
        // below to decide the language.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
        InstallResources();
        // The prefix is read here, so a derived fixture has to set it in its constructor. The
        // process id keeps test processes running side by side out of each other's settings.
        m_settingsFile = std::filesystem::temp_directory_path() /
                         (m_prefix + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        CQE305View::SetNetServicesFactory([this] {
            CNet_Socket::SServices services;
            services.adapters = &m_adapters;
            services.runner = &m_ping;
            return services;
        });
        // Answers each box at once with 1 (IDOK), so no test waits for a user. Text and code are
        // stored together: boxes[i] belongs to boxCodes[i].
        m_oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back(text.GetString());
            boxCodes.push_back(code);
            return 1;
        });
    }
    void TearDown() override
    {
        // Comes first because the editor's network services point at members of this fixture. A
        // test may have called Stop already; the second call returns at once.
        Stop();
        AfxSetMessageBoxHandler(m_oldHandler);
        testsupport::UseLoopbackNetworkForViews();
        for (const auto& d : m_devices)
            m_backend.Backend().RemoveDevice(d->Info().path.GetString());
        {
            // The path and the list are cleared under one hold of the lock.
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
        g_chineseUi = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    // A failed ASSERT leaves only Start, not the calling test, and view may then still be null.
    void Start()
    {
        char name[] = "DSP QE305";
        char* argv[] = {name};
        m_app = MakeApp();
        m_app->SetCommandLine(1, argv);
        ASSERT_TRUE(m_app->InitInstance());
        ui.RunUntilIdle();
        auto* frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CQE305View*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void Stop()
    {
        if (!m_app)
            return;
        if (CWnd* main = m_app->m_pMainWnd)
            main->DestroyWindow();
        ui.RunUntilIdle();
        m_app->ExitInstance();
        m_app.reset();
        view = nullptr;
    }
    // Like the helpers that go through view, valid only between Start and Stop.
    CWnd* Main() { return m_app->m_pMainWnd; }
    // The application object Start runs (another editor's in its tests).
    virtual std::unique_ptr<CQE305App> MakeApp() { return std::make_unique<CQE305App>(); }
    // Frames waiting in the link's queue.
    int QueueCount()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }
    // Linked and in step with the processor: read back, the transfer window
    // gone, nothing queued.
    bool InStep()
    {
        // The order matters: the transfer window is looked at only once the link is up and no bulk
        // transfer runs.
        return g_deviceConnected == 1 && g_bulkTransferActive == 0 && !g_pTransferDlg->IsWindowVisible() &&
               QueueCount() == 0;
    }

    // The first device gets "/dev/hidraw-form0", the next "/dev/hidraw-form1". The returned
    // reference survives later additions, since the vector holds pointers and the devices
    // themselves never move.
    ds::CSimHidDevice& AddUsbDevice()
    {
        const std::string path = "/dev/hidraw-form" + std::to_string(m_devices.size());
        m_devices.push_back(std::make_unique<ds::CSimHidDevice>(path.c_str()));
        m_backend.Backend().AddDevice(m_devices.back()->Info(), m_devices.back().get(), TRUE);
        return *m_devices.back();
    }
    // Tells that the frame arrived, not that the editor accepted the processor's identity. It sees
    // only what the log still holds, so clearing the log resets it.
    static bool GotHandshake(ds::CSimProcessor& sim)
    {
        for (const auto& r : sim.Log())
            if (r.frame.block == 9 && r.frame.item == 204)
                return true;
        return false;
    }
    // This editor's claim on a device in the settings.
    static bool Claimed(ds::CSimHidDevice& device)
    {
        // Only the existence of a value named after the device's path counts; its content is not
        // compared.
        CSettingsStore::SValue value;
        return CSettingsStore::Default().QueryValue("Software\\DSP QE305.exe\\USB",
                                                    device.Info().path.GetString(), value) == CSettingsStore::resultOk;
    }
    bool PingTimerOn() const
    {
        CPing_Net_Thread* t = view->m_link.m_netSocket.GetPingThread();
        return t && t->m_bTimerOn.load() != 0;
    }
    // Declaration order matters: the clock is installed before the harness, which is told to use
    // the installed one, and is destroyed after it.
    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    std::unique_ptr<CQE305App> m_app;
    CQE305View* view = nullptr;
    testsupport::CLoopbackAdapters m_adapters;
    testsupport::CAnsweringPing m_ping;
    std::vector<std::unique_ptr<ds::CSimHidDevice>> m_devices;
    std::vector<std::string> boxes;
    std::vector<UINT> boxCodes;
    MessageBoxHandler m_oldHandler;
    std::filesystem::path m_settingsFile;
    std::string m_prefix = "editor-";
};


}  // namespace editortest
