#pragma once
// Set-up of the USB link's tests: a simulated clock, the fake HID backend
// with the simulated processor as a device, a settings file of the test's
// own, a window for the notices (the main view), a fake main view for the
// calls the link makes on it, and the link itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/CommLinkState.h"
#include "link/EngineFixture.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "link/ViewLink.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/LinkNotices.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"

namespace usblinktest {

using testsupport::CFakeProgressBar;
using testsupport::CFakeStatusText;
using testsupport::CNoticeWindow;
using Bytes = std::vector<BYTE>;

constexpr const char* kPath0 = "/dev/hidraw-sim0";
constexpr const char* kPath1 = "/dev/hidraw-sim1";
constexpr LONGLONG kMs = 1000000;

// The main view's side of the calls the link makes.
class CFakeLinkOwner : public ILinkOwner {
public:
    BOOL ConnectUsbPath(const char* path) override
    {
        m_connected.push_back(path);
        return TRUE;
    }
    BOOL ReopenUsb() override
    {
        ++m_reopens;
        return m_reopenResult && m_link->PickFreeUsbPath() && m_link->OpenHidPath();
    }
    void StopLinkAfterUpgradeError() override
    {
        ++m_stops;
        m_link->StopCommThread(TRUE);
    }
    void ShowUsbConnectFailed() override { ++m_failures; }
    void QueueNextFirmwareFrames() override
    {
        ++m_firmwareRequests;
        if (m_producer)
            m_producer();
    }

    void OnConnectButton() override
    {
        m_calls.push_back("connect button");
        if (m_connectButton)
            m_connectButton();
    }
    void ShowPromptBox(const CString& text, int code, const CString& caption) override
    {
        m_calls.push_back("prompt " + std::to_string(code) + " " + caption.GetString() + ": " + text.GetString());
    }
    CViewLink* m_link = nullptr;
    // The main view's calls the network commands made, in order.
    std::vector<std::string> m_calls;
    std::function<void()> m_connectButton;
    std::vector<std::string> m_connected;
    std::atomic<int> m_reopens{0};
    std::atomic<int> m_stops{0};
    std::atomic<int> m_failures{0};
    std::atomic<int> m_firmwareRequests{0};
    std::atomic<BOOL> m_reopenResult{TRUE};
    std::function<void()> m_producer;
};

// A 65-byte input report carrying the given bytes after the report id.
inline Bytes Report(const Bytes& bytes)
{
    Bytes r(65, 0);
    std::copy(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64), r.begin() + 1);
    return r;
}
// A reply frame as the processor writes it, for the live preset.
inline Bytes Reply(BYTE code, BYTE block, BYTE item, BYTE group = 0, const Bytes& payload = {})
{
    return enginetest::Reply(code, 0, block, item, group, payload);
}

class UsbLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        ResetSerialRxFlags();
        g_connectionMode = 1;
        g_usbOpen = 0;
        g_netConnected = 0;
        g_firmwareOutdated = 0;
        g_firmwareUploadEnded = 0;
        g_upgradeCancelling = 0;
        g_upgradeInProgress = 0;
        g_upgradeStarted = 0;
        g_curIapStep = 0;
        g_chineseUi = 0;
        g_deviceConnected = 0;
        // A sent edit leaves the preset-name check on; each test starts
        // from a freshly loaded preset.
        g_checkPresetName = 0;
        g_presetNamePending = 0;
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
        m_settingsFile = std::filesystem::temp_directory_path() /
                         ("usblink-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        g_pMainViewWnd = m_view.Handle();
        g_pUpgradeStatus = &m_status;
        g_pUpgradeProgress = &m_bar;
        m_engine.SetNotifyWnd(m_view.Handle());
        m_device = AddDevice(kPath0);
        m_link = std::make_unique<CViewLink>(&m_engine, &m_owner);
        m_owner.m_link = m_link.get();
        // As the main view does when first shown.
        m_link->EnsureUsbRegistryKey();
        m_view.m_hook = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_DEVICECHANGE)
                m_link->OnDeviceChange(static_cast<UINT>(wParam), lParam);
        };
    }
    void TearDown() override
    {
        m_link->StopCommThread(TRUE);
        m_link.reset();
        m_doc.reset();  // only now: the worker scans the model until it stops
        m_engine.ClearQueue();
        for (const auto& d : m_devices)
            Backend().RemoveDevice(d->Info().path.GetString());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        g_pMainViewWnd = nullptr;
        g_pUpgradeStatus = nullptr;
        g_pUpgradeProgress = nullptr;
        g_connectionMode = 0;
        g_usbOpen = 0;
        g_upgradeInProgress = 0;
        g_upgradeCancelling = 0;
        g_firmwareUploadEnded = 0;
        g_deviceConnected = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    CFakeHidBackend& Backend() { return m_backendScope.Backend(); }

    dspsim::CSimHidDevice* AddDevice(const char* path, WORD release = 0x0200, BOOL plugged = TRUE)
    {
        // A blank memory: it mirrors the editor's defaults.
        m_devices.push_back(
            std::make_unique<dspsim::CSimHidDevice>(path, 0x0483, 0x5750, release, dspsim::BlankProfile()));
        Backend().AddDevice(m_devices.back()->Info(), m_devices.back().get(), plugged);
        return m_devices.back().get();
    }

    static void SetPath(const char* path)
    {
        std::lock_guard lock(g_usbDeviceLock);
        g_usbDevicePath = path;
    }
    static CString Path()
    {
        std::lock_guard lock(g_usbDeviceLock);
        return g_usbDevicePath;
    }

    // Opens the device at path as a connect does, without the worker.
    void Open(const char* path = kPath0)
    {
        SetPath(path);
        ASSERT_TRUE(m_link->OpenHidPath());
        m_link->m_bLinkRunning = 1;
    }
    // Opens and starts the worker in normal mode.
    // Gives the link a model that outlives the worker thread (a test's
    // early return leaves the thread running until TearDown stops it).
    CQE305Doc& UseModel()
    {
        m_doc = std::make_unique<CQE305Doc>();
        m_link->SetChangeSource(m_doc->GetModel());
        return *m_doc;
    }
    void Connect(const char* path = kPath0)
    {
        Open(path);
        m_link->RunCommThread();
    }

    // Runs the test thread's messages until done() holds or ms of runtime
    // time have passed. TRUE when done.
    template <class Done>
    BOOL PumpUntil(Done done, DWORD ms)
    {
        return testsupport::PumpUntil(done, ms) ? TRUE : FALSE;
    }
    void PumpFor(DWORD ms)
    {
        PumpUntil([] { return false; }, ms);
    }
    // Dispatches what is queued now.
    void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    int LinkLost() { return m_view.Count(WM_LINK_LOST); }
    // Time of the first link-lost notice since start, in ms; -1 when none.
    LONGLONG LinkLostAfterMs(LONGLONG startNs)
    {
        const auto& got = m_view.Received();
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i].message == WM_LINK_LOST)
                return (m_view.Times()[i] - startNs) / kMs;
        return -1;
    }
    int QueueCount() { return m_engine.GetQueueCount(); }
    static BOOL IsSet(int event) { return WaitForSingleObject(g_linkEvents[event], 0) == WAIT_OBJECT_0; }
    int ClaimCount()
    {
        std::vector<CSettingsStore::SValue> values;
        CSettingsStore::Default().EnumValues(m_link->Profile().usbClaimsKey, values);
        return static_cast<int>(values.size());
    }

    // Members in construction order: the clock and the backend first, so
    // that they outlive everything that waits on them or opens devices.
    CSimClockScope m_clockScope;
    CFakeHidBackendScope m_backendScope;
    std::filesystem::path m_settingsFile;
    CNoticeWindow m_view;
    CFakeProgressBar m_bar;
    CFakeStatusText m_status;
    CKTVCommand m_engine;
    CFakeLinkOwner m_owner;
    std::vector<std::unique_ptr<dspsim::CSimHidDevice>> m_devices;
    dspsim::CSimHidDevice* m_device = nullptr;
    std::unique_ptr<CViewLink> m_link;
    std::unique_ptr<CQE305Doc> m_doc;
};

}  // namespace usblinktest
