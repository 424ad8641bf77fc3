// Line B's link on its own, against the simulated line-B processor on the
// fake HID backend and the simulated clock, with a form that records what it
// is told and a window that hands the link its notices as the form does:
// the key opening and closing (the device closed after the pause while the
// caller goes on, a press meanwhile taken up after it), a lost link and a
// removed device told once, the processor's identity deciding, and the
// update's file, tries without a device, whole upload, abort and the notices
// left after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lineb/FirmwareProfile.h"
#include "lineb/FrameBuilders.h"
#include "lineb/LineBLink.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/LinkNotices.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace lineb::linkseqtest {
namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using Texts = std::vector<std::string>;

constexpr const char* kPath = "/dev/hidraw-lineb-link";

// What the form is told, in order; a link opening queues the version
// request, as the form does.
class CRecordingForm : public ILineBLinkForm {
public:
    CLinkCore* m_pLink = nullptr;
    void OnConnectButton() override { m_told.push_back("key"); }
    void ShowPromptBox(const CString& text, int, const CString&) override
    {
        m_told.push_back(std::string("prompt ") + text.GetString());
    }
    void OnLinkOpening() override
    {
        m_told.push_back("opening");
        m_pLink->Queue(BuildSystemRequestFrame(kItemVersion, 0, g_deviceAddress));
    }
    void ShowLinkState(BOOL connected) override { m_told.push_back(connected ? "shown up" : "shown down"); }
    void OnLinkClosed(int mode) override { m_told.push_back("closed " + std::to_string(mode)); }
    void ShowWarning(const CString& text) override { m_told.push_back(std::string("warning ") + text.GetString()); }
    void ShowConnectFailed() override { m_told.push_back("failure box"); }
    void ShowUpgradeBox(const char*, const char* english) override { m_told.push_back(std::string("box ") + english); }
    void OnIdentityAccepted() override { m_told.push_back("accepted"); }
    void ShowVersionMismatch(BYTE digit) override { m_told.push_back(std::string("mismatch ") + char(digit)); }
    Texts m_told;
};

class LineBLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        m_filePath = std::filesystem::temp_directory_path() / ("lineb-link-" + std::to_string(::getpid()) + ".bin");
        m_device.SetRestart(2000);
        m_device.AttachTo(m_backend.Backend());
        CLineBLink::UpgradeStatusSlot() = &m_status;
        CLineBLink::UpgradeBarSlot() = &m_bar;
        m_link = std::make_unique<CLineBLink>(&m_form, LineBLinkProfile());
        m_form.m_pLink = m_link.get();
        m_link->SetNotifyWnd(m_window.Handle());
        // The form's window hands the link its notices.
        m_window.m_hook = [this](UINT message, WPARAM wParam, LPARAM lParam) {
            switch (message) {
            case ::WM_LINK_LOST: m_link->OnLinkLost(); break;
            case WM_USB_LINK_CLOSED: m_link->OnUsbLinkClosed(wParam); break;
            case WM_FIRMWARE_DONE: m_link->OnFirmwareDone(lParam); break;
            case WM_FIRMWARE_REQUIRED: m_link->OnFirmwareRequired(); break;
            default: break;
            }
        };
    }
    void TearDown() override
    {
        m_link->StopCommThread(FALSE);
        m_link->SetNotifyWnd(nullptr);
        m_link.reset();
        m_window.Take();
        m_backend.Backend().RemoveDevice(m_device.Path().GetString());
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        CLineBLink::ForgetUpgrade();
        CLineBLink::UpgradeStatusSlot() = nullptr;
        ::g_connectionMode = 0;
        ::g_usbOpen = 0;
        g_curIapStep = 0;
        g_deviceConnected = 0;
        std::filesystem::remove(m_filePath);
    }

    Texts Told()
    {
        Texts told;
        told.swap(m_form.m_told);
        return told;
    }
    void Open()
    {
        m_window.Take();
        m_link->PressConnect();
        ASSERT_TRUE(m_link->IsOpen());
        // The version request answered.
        ASSERT_TRUE(PumpUntil([&] { return m_window.Count(WM_DEVICE_VERSION) > 0; }, 5000));
        EXPECT_EQ(Told(), (Texts{"opening", "shown up"}));
    }
    void ExpectClosed()
    {
        EXPECT_FALSE(m_link->IsConnected());
        EXPECT_EQ(m_link->m_worker.m_pCommThread, nullptr);
        EXPECT_EQ(m_backend.Backend().OpenHandles(), 0);
        EXPECT_EQ(::g_usbOpen.load(), 0);
        EXPECT_EQ(::g_upgradeInProgress.load(), 0);
    }
    // An update file of an MCU image only.
    void WriteMcuFile()
    {
        std::string image(4 + 101, '\0');
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 7 + 3);
        std::ofstream(m_filePath, std::ios::binary | std::ios::trunc) << "WMCU" << image;
    }

    CSimClockScope m_clock;
    CFakeHidBackendScope m_backend;
    ds::CSimHidDevice m_device{kPath, 0x0483, 0x5750, 0x0200, ds::LineBProfile()};
    testsupport::CNoticeWindow m_window;
    testsupport::CFakeStatusText m_status;
    testsupport::CFakeProgressBar m_bar;
    CRecordingForm m_form;
    std::unique_ptr<CLineBLink> m_link;
    std::filesystem::path m_filePath;
};

TEST_F(LineBLinkTest, TheKeyClosesTheDeviceAfterThePauseAndAPressMeanwhileOpensTheNextLink)
{
    Open();
    const LONGLONG pressed = RuntimeNowNs();
    m_link->PressConnect();
    // The caller goes on at once: the worker stopped, the device still open
    // and nothing shown closed yet; a press meanwhile waits for the close.
    EXPECT_TRUE(m_link->IsClosing());
    EXPECT_TRUE(m_link->IsConnected());
    EXPECT_FALSE(m_link->IsOpen());
    EXPECT_EQ(m_link->m_worker.m_pCommThread, nullptr);
    EXPECT_EQ(m_backend.Backend().OpenHandles(), 1);
    m_link->PressConnect();
    EXPECT_TRUE(Told().empty());
    EXPECT_EQ(m_link->m_worker.m_pCommThread, nullptr);

    ASSERT_TRUE(PumpUntil([&] { return !m_link->IsClosing(); }, 5000));
    EXPECT_GE((RuntimeNowNs() - pressed) / 1000000, 500);
    // Shown closed without a box, then the held press opened the next link.
    EXPECT_EQ(Told(), (Texts{"closed 1", "opening", "shown up"}));
    EXPECT_TRUE(m_link->IsOpen());
    EXPECT_NE(m_link->m_worker.m_pCommThread, nullptr);
    EXPECT_EQ(m_backend.Backend().OpenHandles(), 1);

    m_link->PressConnect();
    ASSERT_TRUE(PumpUntil([&] { return !m_link->IsConnected(); }, 5000));
    EXPECT_EQ(Told(), (Texts{"closed 1"}));
    ExpectClosed();
}

TEST_F(LineBLinkTest, ASilentProcessorIsOneLostLinkClosedAfterThePauseWithOneBox)
{
    Open();
    m_device.Processor().SetSilent(TRUE);
    m_link->RunQueued([&] { m_link->Queue(BuildSystemRequestFrame(kItemVersion, 0, g_deviceAddress)); });
    ASSERT_TRUE(PumpUntil([&] { return m_link->IsClosing(); }, 10000));
    const LONGLONG lost = RuntimeNowNs();
    EXPECT_EQ(m_link->m_worker.m_pCommThread, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !m_link->IsConnected(); }, 5000));
    EXPECT_GE((RuntimeNowNs() - lost) / 1000000, 500 - 50);
    EXPECT_EQ(Told(), (Texts{"closed 1", "failure box"}));
    ExpectClosed();
    EXPECT_EQ(m_link->m_command.GetQueueCount(), 0);
    // A notice of the same loss arriving late changes nothing.
    m_link->OnLinkLost();
    m_link->OnUsbLinkClosed(CLineBLink::kClosedLinkLost);
    EXPECT_TRUE(Told().empty());
}

TEST_F(LineBLinkTest, ARemovedDeviceClosesTheLinkAtOnceUnlessItIsAnotherOrTheProcessorRestarts)
{
    struct {
        const char* what;
        const char* path;
        int step;
        bool upgrading;
        Texts told;
    } cases[] = {
        {"another device", "/dev/hidraw-other", 0, false, {}},
        {"the apply step's restart", "/DEV/HIDRAW-LINEB-LINK", kStepApply, false, {}},
        {"the keep-alive", kPath, kStepKeepAlive, false, {}},
        {"ours", "/DEV/HIDRAW-LINEB-LINK", 0, false, {"closed 1", "failure box"}},
        {"ours in an update", kPath, kStepMcuData, true, {"closed 1", "failure box"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_status.m_texts.clear();
        if (!m_link->IsOpen())
            Open();
        g_curIapStep = c.step;
        ::g_upgradeInProgress = c.upgrading ? 1 : 0;
        m_link->OnDeviceRemoved(c.path);
        EXPECT_EQ(Told(), c.told);
        EXPECT_EQ(m_link->IsOpen(), c.told.empty());
        if (!c.told.empty())
            ExpectClosed();
        EXPECT_EQ(m_status.m_texts,
                  c.upgrading ? Texts{"The firmware update failed: device removed"} : Texts{});
        g_curIapStep = 0;
        ::g_upgradeInProgress = 0;
    }
}

TEST_F(LineBLinkTest, TheProcessorsIdentityKeepsTheLinkDropsItSilentlyOrWithTheMismatch)
{
    SDeviceIdentity identity;
    identity.expected = "LBB61-V1.00";
    identity.familyChars = 7;
    identity.olderDeviceCn = identity.olderDeviceEn = "DEV827-V";
    identity.olderEditorCn = identity.olderEditorEn = "DSP827-V";
    struct {
        const char* version;
        Texts told;
    } cases[] = {
        {"LBB61-V1.37", {"accepted"}},
        {"LB827-V1.00", {}},
        {"LBB61-V2.00", {"mismatch 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Open();
        m_link->RunQueued([&] { std::memcpy(g_systemRecords.version, c.version, 11); });
        m_link->OnDeviceVersion(identity);
        EXPECT_EQ(Told(), c.told);
        if (c.told == Texts{"accepted"}) {
            EXPECT_TRUE(m_link->IsOpen());
            m_link->PressConnect();
        } else {
            // Closing as the key closes it, the queue emptied and the
            // version forgotten.
            EXPECT_TRUE(m_link->IsClosing());
            EXPECT_EQ(m_link->m_command.GetQueueCount(), 0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_systemRecords.version), 11), std::string(11, ' '));
        }
        ASSERT_TRUE(PumpUntil([&] { return !m_link->IsConnected(); }, 5000));
        EXPECT_EQ(Told(), (Texts{"closed 1"}));
        // Told once the link is closed, or while an update runs: nothing.
        ::g_upgradeInProgress = 1;
        m_link->OnDeviceVersion(identity);
        ::g_upgradeInProgress = 0;
        m_link->OnDeviceVersion(identity);
        EXPECT_TRUE(Told().empty());
    }
}

TEST_F(LineBLinkTest, AnUpdateFileIsReadOrRefusedAndTheLinkLeftAlone)
{
    struct {
        const char* what;
        bool exists;
        std::string bytes;
        CLineBLink::EUpgradeFile result;
    } cases[] = {
        {"no file", false, "", CLineBLink::EUpgradeFile::kUnreadable},
        {"no mark", true, "ABCD" + std::string(100, 'x'), CLineBLink::EUpgradeFile::kNoUpdate},
        {"an MCU image", true, "WMCU" + std::string(105, 'y'), CLineBLink::EUpgradeFile::kLoaded},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_filePath);
        if (c.exists)
            std::ofstream(m_filePath, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(m_link->LoadUpgradeFile(m_filePath.c_str()), c.result);
        EXPECT_EQ(m_link->m_firmware.GetTotal() > 0, c.result == CLineBLink::EUpgradeFile::kLoaded);
        EXPECT_TRUE(m_link->IsOpen());
        EXPECT_TRUE(Told().empty());
    }
    EXPECT_EQ(m_link->LoadUpgradeFile(""), CLineBLink::EUpgradeFile::kUnreadable);
}

TEST_F(LineBLinkTest, AnUpdateClosesTheLinkUploadsWholeAndEndsOnceThenAnAbortEndsTheNext)
{
    WriteMcuFile();
    Open();
    ASSERT_EQ(m_link->LoadUpgradeFile(m_filePath.c_str()), CLineBLink::EUpgradeFile::kLoaded);
    ASSERT_TRUE(m_link->StartUpgrade());
    // The running link closed at once, the update's own link started.
    EXPECT_EQ(Told(), (Texts{"closed 1"}));
    EXPECT_TRUE(CLineBLink::IsUpgrading());
    EXPECT_TRUE(m_link->IsOpen());
    ASSERT_TRUE(PumpUntil([&] { return !m_form.m_told.empty(); }, 120000));
    EXPECT_EQ(Told(), (Texts{"closed 1", "box Update successfully!"}));
    ExpectClosed();
    EXPECT_TRUE(m_device.Processor().Firmware().Finished());
    EXPECT_EQ(m_bar.GetPos(), m_link->m_firmware.GetTotal());
    // The end told again (an answer read late) ends nothing more.
    m_link->OnFirmwareDone(kFirmwareDoneCode);
    EXPECT_TRUE(Told().empty());

    // The next one, ended by the user in its keep-alive: closed at once, the
    // status line and the box say so, and the end's notice finds it over.
    ASSERT_EQ(m_link->LoadUpgradeFile(m_filePath.c_str()), CLineBLink::EUpgradeFile::kLoaded);
    m_status.m_texts.clear();
    ASSERT_TRUE(m_link->StartUpgrade());
    ASSERT_TRUE(PumpUntil([&] { return g_curIapStep.load() == kStepKeepAlive; }, 5000));
    m_link->AbortUpgrade();
    EXPECT_EQ(Told(), (Texts{"closed 1", "box The firmware update failed"}));
    ExpectClosed();
    EXPECT_EQ(::g_upgradeCancelling.load(), 0);
    ASSERT_FALSE(m_status.m_texts.empty());
    EXPECT_EQ(m_status.m_texts.back(), "The firmware update failed: stopped");
    m_link->OnFirmwareDone(kFirmwareDoneCode);
    m_link->AbortUpgrade();
    EXPECT_TRUE(Told().empty());
}

TEST_F(LineBLinkTest, WithNoDeviceTheUpdatesTriesGiveUpAfterTenSeconds)
{
    WriteMcuFile();
    m_backend.Backend().RemoveDevice(kPath);
    ASSERT_EQ(m_link->LoadUpgradeFile(m_filePath.c_str()), CLineBLink::EUpgradeFile::kLoaded);
    const LONGLONG start = RuntimeNowNs();
    EXPECT_FALSE(m_link->StartUpgrade());
    EXPECT_TRUE(m_link->IsConnectingForUpgrade());
    EXPECT_EQ(m_status.m_texts, Texts{"Connected Usb"});
    // One try per tick of the dialog's timer, as the dialog makes them.
    while (m_link->IsConnectingForUpgrade()) {
        ASSERT_LE((RuntimeNowNs() - start) / 1000000, 10000 + 2 * CLineBLink::kUpgradeRetryMs);
        EXPECT_TRUE(Told().empty());
        ::Sleep(CLineBLink::kUpgradeRetryMs);
        EXPECT_FALSE(m_link->ConnectForUpgrade());
    }
    EXPECT_GE((RuntimeNowNs() - start) / 1000000, 10000);
    EXPECT_EQ(Told(), Texts{"failure box"});
    EXPECT_EQ(m_status.m_texts.back(), "The firmware update failed: no device found");
    ExpectClosed();
}

}  // namespace
}  // namespace lineb::linkseqtest
