// W740's identity rule against the simulated processor on the fake USB
// device and over loopback TCP: its own processor and a later build of it
// are read back; another major version or firmware line is told in the
// interface's language and dropped; a processor of another kind is dropped
// without a word.
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "W740Fixture.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "platform/base/SettingsStore.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace w740test {
namespace {

using testsupport::PumpUntil;
namespace ds = dspsim;

// Runs the editor against a simulated processor whose identity text the test chooses, either on a
// fake USB device or behind a loopback TCP server. Serve sets the processor up before the editor
// starts, and the test then watches the link, the globals and the message boxes to see whether it
// was accepted. A TCP processor and its server belong to this class and are taken down by
// StopServer; a USB one belongs to its device.
class W740IdentityTest : public W740Test {
protected:
    // Covers a test that left early on a failed assertion with its server still running. After a
    // normal end the pointers are already empty and StopServer does nothing.
    void TearDown() override
    {
        StopServer();
        W740Test::TearDown();
    }
    void StopServer()
    {
        if (m_server)
            m_server->Stop();
        // The server goes first because it was built on a reference to *m_sim.
        m_server.reset();
        m_sim.reset();
    }
    // A processor answering with identity, on a fake USB device or served
    // where W740's network settings point.
    ds::CSimProcessor& Serve(bool usb, const char* identity)
    {
        ds::SSimProfile profile = ds::W740Profile();
        profile.versionText = identity;
        if (usb) {
            ds::CSimHidDevice& device = AddUsbDevice();
            // The USB processor already exists inside its device, so its identity is set on its
            // image and not through the profile above. The reference returned lasts until the
            // device list is cleared.
            device.Processor().Image().SetVersionText(identity);
            return device.Processor();
        }
        m_sim = std::make_unique<ds::CSimProcessor>(profile);
        m_server = std::make_unique<ds::CSimTcpServerThread>(*m_sim);
        // Port 0 lets the system pick a free port. The number is known only after the start, so
        // the settings are written afterwards, and before the editor starts and looks for them.
        EXPECT_TRUE(m_server->Start(0));
        const CString network = EditorSettingsKey("Network");
        CSettingsStore::Default().SetString(network.GetString(), "Address", "127.0.0.1");
        CSettingsStore::Default().SetNumber(network.GetString(), "Port", static_cast<DWORD>(m_server->Port()));
        return *m_sim;
    }
    int QueueCount()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }

    // Declared before the server so that it is destroyed after it.
    std::unique_ptr<ds::CSimProcessor> m_sim;
    std::unique_ptr<ds::CSimTcpServerThread> m_server;
};

TEST_F(W740IdentityTest, OnlyW740sMajorVersionIsReadBackAndOtherKindsAreDroppedSilently)
{
    // Compared whole with the box's text, so the leading space counts.
    const std::string newerEn = " If software version is lower than the device version, only the software at version, "
                                "PPK2_WV3.01 to PPK2_WV3.99, can be connected with this device.";
    const std::string newerCn = "PC软件版本比设备版本号低，只有版本号为“PPK2-WV3.01到PPK2-WV3.99”之间的PC软件才能和该版本的设备连接。";
    const std::string olderEn = " If device version is lower than the software version, only the device at version, "
                                "MPK2_WV2.01 to MPK2_WV2.99, can be connected with this software.";
    const std::string olderCn = "设备版本比PC软件版本号低，只有版本号为“MPK2-WV2.01到MPK2-WV2.99”之间的设备才能和该版本的PC软件连接。";
    struct {
        const char* identity;
        bool chinese;
        bool passes;
        std::string box;  // empty: none
    } rows[] = {
        {"MPK2-WV2.04", false, true, ""},
        {"MPK2-WV2.77", true, true, ""},
        {"MPK2-WV3.00", false, false, newerEn},
        {"MPK2-WV3.00", true, false, newerCn},
        {"MPK2-WV1.00", false, false, olderEn},
        {"MPK2-WV1.00", true, false, olderCn},
        {"MPKA-DV2.00", false, false, "The device firmware does not match this software and cannot be connected."},
        {"LBB61-V1.00", true, false, ""},
    };
    for (bool usb : {true, false}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(usb ? "USB " : "TCP ") + r.identity + (r.chinese ? " cn" : " en"));
            boxes.clear();
            boxCodes.clear();
            ds::CSimProcessor& sim = Serve(usb, r.identity);
            // The language from the start: the identity may be checked
            // before Start returns.
            setenv("LANG", r.chinese ? "zh_CN.UTF-8" : "en_US.UTF-8", 1);
            Start();
            ASSERT_EQ(g_chineseUi, r.chinese ? 1 : 0);
            // Waiting for the handshake first separates a processor that was asked and dropped
            // from one that was never reached, which would also leave the link down.
            ASSERT_TRUE(PumpUntil([&] { return GotHandshake(sim); }, 20000));
            if (r.passes) {
                // An empty queue as well as the connection means the reads have gone out, so the
                // processor's log can be searched for a read of the output block.
                ASSERT_TRUE(PumpUntil([&] { return g_deviceConnected == 1 && QueueCount() == 0; }, 20000));
                // The live preset was read back.
                bool readBack = false;
                for (const auto& rec : sim.Log())
                    readBack = readBack || (rec.frame.command == ds::kCmdRead && rec.frame.block == kBlockOutput);
                EXPECT_TRUE(readBack);
                EXPECT_TRUE(view->IsLinkRunning());
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_TRUE(PumpUntil([&] { return !view->IsLinkRunning(); }, 20000));
                // Lets work still pending after the link stopped run out, so a late box is counted
                // before the checks.
                ui.RunUntilIdle();
                EXPECT_EQ(g_deviceConnected, 0);
                EXPECT_EQ(QueueCount(), 0);
                // The version text must be back to twelve blanks, leaving nothing of the dropped
                // processor's identity.
                EXPECT_EQ(std::memcmp(g_deviceVersionText, "            ", 12), 0);
                if (r.box.empty()) {
                    EXPECT_TRUE(boxes.empty());
                } else {
                    ASSERT_EQ(boxes.size(), 1u);
                    EXPECT_EQ(boxes[0], r.box);
                    // The box code also depends on the language, -4 for Chinese and -5 for
                    // English; the cast matches the unsigned type the codes are compared in.
                    EXPECT_EQ(boxCodes[0], static_cast<UINT>(r.chinese ? -4 : -5));
                }
            }
            // The editor stops before the server and devices it talks to are removed. The link
            // globals outlive the editor, so they are cleared by hand; a g_deviceConnected left at
            // 1 could satisfy the next row's wait too early.
            Stop();
            StopServer();
            for (const auto& d : m_devices)
                m_backend.Backend().RemoveDevice(d->Info().path.GetString());
            m_devices.clear();
            g_deviceConnected = 0;
            g_connectionMode = 0;
            g_usbOpen = 0;
            g_netConnected = 0;
            testsupport::UseLoopbackNetworkForViews();
        }
    }
}

}  // namespace
}  // namespace w740test
