// An editor's link object fed by line B's document: over the fake USB device
// with the simulated line-B processor, the worker's step with an empty queue
// takes the model's change scan, and the next step writes that change as
// line B's frame, which the processor takes into its live program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lineb/DSP827Doc.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "link/CommLinkState.h"
#include "link/EditorLink.h"
#include "link/LinkGlobals.h"
#include "link/SendDataQueue.h"
#include "model/LinkState.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/LoopbackNet.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

namespace lineb::editorlinktest {
namespace {

namespace ds = dspsim;
using Bytes = std::vector<BYTE>;

constexpr const char* kPath = "/dev/hidraw-lineb0";

// A form that shows nothing: the steps under test ask nothing of it.
class CNoForm : public ILinkForm {
public:
    void OnConnectButton() override {}
    void ShowPromptBox(const CString&, int, const CString&) override {}
};

class LineBEditorLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        m_settingsFile = std::filesystem::temp_directory_path() /
                         ("lineb-editorlink-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".conf");
        std::filesystem::remove(m_settingsFile);
        CSettingsStore::Default().SetFilePath(m_settingsFile.c_str());
        ::g_connectionMode = 1;
        ::g_usbOpen = 0;
        m_backendScope.Backend().AddDevice(m_device.Info(), &m_device, TRUE);
        CNet_Socket::SServices services;
        services.adapters = &m_adapters;
        services.runner = &m_ping;
        m_link = std::make_unique<CEditorLink>(&m_form, std::move(services));
        // The document's model is the link's change source, as line B's
        // form will make it.
        m_doc.GetModel()->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 0);
        m_link->SetChangeSource(m_doc.GetModel());
    }
    void TearDown() override
    {
        m_link->m_worker.StopCommThread(TRUE);
        m_link->m_worker.CloseUsbHandles();
        m_link->m_worker.ReleaseUsbPath();
        m_link->EmptyQueue();
        m_link.reset();
        m_backendScope.Backend().RemoveDevice(kPath);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        g_deviceConnected = 0;
        ::g_connectionMode = 0;
        ::g_usbOpen = 0;
        CSettingsStore::Default().SetFilePath(nullptr);
        std::filesystem::remove(m_settingsFile);
        std::filesystem::remove(m_settingsFile.string() + ".lock");
    }

    // The bytes of the frame the device was written, the report ids
    // dropped, cut to the frame's length.
    Bytes WrittenFrame(std::size_t length) const
    {
        Bytes joined;
        for (const auto& w : m_device.Written())
            joined.insert(joined.end(), w.report.begin() + 1, w.report.end());
        if (joined.size() > length)
            joined.resize(length);
        return joined;
    }

    CSimClockScope m_clockScope;
    CFakeHidBackendScope m_backendScope;
    std::filesystem::path m_settingsFile;
    testsupport::CLoopbackAdapters m_adapters;
    testsupport::CAnsweringPing m_ping;
    CNoForm m_form;
    ds::CSimHidDevice m_device{kPath, 0x0483, 0x5750, 0x0200, ds::LineBProfile()};
    CDSP827Doc m_doc;
    std::unique_ptr<CEditorLink> m_link;
};

TEST_F(LineBEditorLinkTest, AChangedOutputGainLeavesAsLineBsLevelGroupFrame)
{
    ASSERT_TRUE(m_link->OpenFreeUsbPath(kPath));
    m_link->m_worker.m_bLinkRunning = 1;
    g_deviceConnected = 1;
    m_doc.GetModel()->GetOutputChannel(2)->SetGain(33);

    // The step with an empty queue only queues the change.
    EXPECT_FALSE(m_link->m_worker.UsbWriteStep());
    EXPECT_TRUE(m_device.Written().empty());
    ASSERT_EQ(m_link->m_command.GetQueueCount(), 1);
    // The next one writes it.
    const std::size_t logged = m_device.Processor().Log().size();
    EXPECT_TRUE(m_link->m_worker.UsbWriteStep());

    // Line B's write frame: sync, write, address 1, program 0, output block,
    // output 2, level group 31, no link, 8 bytes (the gain 33 third), XOR,
    // end.
    const Bytes want = {0x6E, 0x6E, 0x6E, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x02, 0x1F, 0x00, 0x00,
                        0x08, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0xAA};
    EXPECT_EQ(WrittenFrame(want.size()), want);

    // The line-B processor took it as output 2's level group.
    const auto log = m_device.Processor().Log();
    ASSERT_EQ(log.size(), logged + 1);
    EXPECT_EQ(log.back().fate, ds::EFrameFate::kAccepted);
    EXPECT_EQ(int(log.back().frame.block), kBlockOutput);
    EXPECT_EQ(int(log.back().frame.item), 2);
    EXPECT_EQ(int(log.back().frame.group), kOutputLevelGroup);
    const std::span<const BYTE> live = m_device.Processor().Image().Preset(0);
    const std::size_t at = 408 + 2 * kOutputBlockSize + kOutputLevelGroup * kGroupSize;
    ASSERT_GE(live.size(), at + 8);
    EXPECT_EQ(live[at + 2], 33);
}

}  // namespace
}  // namespace lineb::editorlinktest
