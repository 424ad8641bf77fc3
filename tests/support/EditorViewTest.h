#pragma once
// The editor's main view in a frame of its own over a fresh document, for
// tests that drive a page or a dialog against a simulated processor linked
// through the view's worker: the process's state reset, the settings in a
// file named after the test, the message boxes recorded, on the simulated
// clock with fake USB devices and the loopback network.
//
// A test's SetUp calls StartEditor, CreateView, then LinkUsb or LinkTcp
// when its processor is to be there from the start; its TearDown calls
// StopLink, takes down what it made itself, then EndEditor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/LoopbackNet.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace testsupport {

class CEditorViewTest : public ::testing::Test {
protected:
    // The editor's state as a start leaves it; the settings in a file that
    // begins with `settingsName` and the test's name.
    void StartEditor(const char* settingsName)
    {
        InstallResources();
        app.InitApplication();
        ResetParameterImage();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        g_checkPresetName = 0;
        m_settingsFile = std::filesystem::temp_directory_path() /
                         (std::string(settingsName) + "-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
    }
    // The frame (a popup) and the view in it, its engine set up.
    void CreateView(const CRect& frame, DWORD frameStyle, const CRect& viewRect, DWORD viewStyle = WS_VISIBLE)
    {
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | frameStyle, frame, nullptr, 0));
        app.m_pMainWnd = &parent;
        CNet_Socket::SServices services;
        services.adapters = &m_adapters;
        services.runner = &m_ping;
        view = new CQE305View(std::move(services));  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | viewStyle, viewRect, &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
    }
    // The model taken as what the processor holds, as a connect leaves it.
    void ClearDirtyFlags()
    {
        CModelLock lock;
        doc->GetModel()->ClearDirtyFlags(0);
    }
    // A simulated processor on the fake USB device at `path`, its link up
    // and its identity accepted.
    void LinkUsb(const char* path)
    {
        g_connectionMode = 1;
        m_device = std::make_unique<dspsim::CSimHidDevice>(path);
        m_backend.Backend().AddDevice(m_device->Info(), m_device.get(), TRUE);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath = path;
        }
        ASSERT_TRUE(view->m_link.m_worker.OpenHidPath());
        StartWorker();
    }
    // The simulated processor behind a loopback TCP server, linked and its
    // identity accepted.
    void LinkTcp()
    {
        g_connectionMode = 2;
        ASSERT_TRUE(m_server.Start(0));
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        view->m_link.m_netSocket.m_bReachable = 1;
        ASSERT_TRUE(view->m_link.m_netSocket.Connect());
        g_netConnected = 1;
        StartWorker();
    }
    // The processor linked last.
    dspsim::CSimProcessor& Sim() { return m_device ? m_device->Processor() : m_sim; }

    // The worker stopped and waited for; nothing left to send.
    void StopLink()
    {
        view->m_link.m_worker.StopCommThread(TRUE);
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->m_link.m_command.ClearQueue();
    }
    // The view, its frame and the document gone.
    void DestroyView()
    {
        view->m_link.m_netSocket.Close();
        view->RemoveMessageFilter(this);
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
    }
    // The processors gone and the editor's shared state as before the test.
    void EndEditor()
    {
        m_server.Stop();
        if (m_device)
            m_backend.Backend().RemoveDevice(m_device->Path().GetString());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        AfxSetMessageBoxHandler(m_previousBox);
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
        g_devicePort = kDefaultDevicePort;
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_netConnected = 0;
        g_deviceConnected = 0;
        g_bulkTransferActive = 0;
        g_chineseUi = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    CUiHarness ui{CUiHarness::EClock::kInstalled};
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CLoopbackAdapters m_adapters;
    CAnsweringPing m_ping;
    dspsim::CSimProcessor m_sim;
    dspsim::CSimTcpServerThread m_server{m_sim};
    std::unique_ptr<dspsim::CSimHidDevice> m_device;
    std::filesystem::path m_settingsFile;
    std::vector<std::string> boxes;

private:
    void StartWorker()
    {
        view->m_link.m_worker.m_bLinkRunning = 1;
        ASSERT_TRUE(view->m_link.m_worker.RunCommThread());
        g_deviceConnected = 1;
    }

    MessageBoxHandler m_previousBox;
};

}  // namespace testsupport
