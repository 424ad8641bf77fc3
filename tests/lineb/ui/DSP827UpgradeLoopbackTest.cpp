// "DSP827"'s firmware upgrade the way `scripts/try-dspsim DSP827` runs it:
// the update file dspsim writes, chosen in the upgrade dialog, uploaded
// over dspsim's USB side on loopback (served in-process on the simulated
// clock), the processor closing its port after the apply step for its
// restart and serving again after it. The processor's images and check
// byte equal the file's, one success box, the link closed, and a normal
// connect afterwards reads the processor back.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/UpgradeDlg.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/SimClock.h"
#include "platform/ui/AfxMessageBox.h"
#include "support/LoopbackDspSim.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/UpdateFile.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

// Simulated time an upgrade may take (a whole DSP image is 1,490 frames).
constexpr DWORD kLoopbackUpgradeBoundMs = 600000;

struct SLoopbackUpgradeClock {
    CSimClockScope clock;
};

class DSP827UpgradeLoopbackTest : public SLoopbackUpgradeClock, public DSP827Fixture {
protected:
    DSP827UpgradeLoopbackTest() : DSP827Fixture(CUiHarness::EClock::kInstalled) {}

    void SetUp() override
    {
        SetChineseUi(false);
        m_oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return 1;
        });
        ASSERT_TRUE(m_sim.Start());
        ASSERT_TRUE(Start());
        view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
        m_filePath = std::filesystem::temp_directory_path() / ("dsp827-loopback-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        if (view)
            view->StopCommThread(TRUE);
        Stop();
        AfxSetMessageBoxHandler(m_oldHandler);
        m_sim.Stop();
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        ::g_connectionMode = 0;
        ::g_usbOpen = 0;
        ::g_upgradeInProgress = 0;
        g_curIapStep = 0;
        lineb::g_deviceConnected = 0;
        lineb::g_firmwareFilePath.Empty();
        std::filesystem::remove(m_filePath);
    }

    testsupport::CLoopbackDspSim m_sim;
    lineb::CDSP827View* view = nullptr;
    std::unique_ptr<lineb::CUpgradeDlg> m_dlg;
    std::vector<std::string> boxes;
    std::filesystem::path m_filePath;
    MessageBoxHandler m_oldHandler;
};

TEST_F(DSP827UpgradeLoopbackTest, DspsimsUpdateFileUpgradesWholeAcrossItsRestart)
{
    const struct {
        const char* name;
        int dspBytes;
        int mcuBytes;
    } cases[] = {{"DSP and MCU", 65535, 4 + 4096}, {"MCU only", 0, 4 + 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        ds::SUpdateImages images;
        std::string error;
        ASSERT_TRUE(ds::CUpdateFile::Make(c.dspBytes, 65535, c.mcuBytes, images, error)) << error;
        ASSERT_TRUE(ds::CUpdateFile::Write(m_filePath.c_str(), images, error)) << error;
        const int restarts = m_sim.Restarts();

        m_dlg = std::make_unique<lineb::CUpgradeDlg>(view, view);
        ASSERT_TRUE(m_dlg->Create(lineb::CUpgradeDlg::IDD, view));
        m_dlg->ShowWindow(SW_SHOW);
        m_dlg->m_editPath.SetWindowText(m_filePath.c_str());
        m_dlg->OnUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, kLoopbackUpgradeBoundMs));
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        EXPECT_EQ(m_sim.Restarts(), restarts + 1) << "gone after the apply step and served again";
        EXPECT_FALSE(view->IsConnected());
        EXPECT_EQ(::g_upgradeInProgress.load(), 0);

        const auto lock = m_sim.Processor().Lock();
        const ds::CFirmwareSink& got = m_sim.Processor().Firmware();
        EXPECT_TRUE(got.Finished());
        if (c.dspBytes > 0)
            EXPECT_EQ(got.DspImage(), images.dsp);
        else
            EXPECT_EQ(got.DspPieces(), 0);
        EXPECT_EQ(got.McuHeader(), std::vector<BYTE>(images.mcu.begin(), images.mcu.begin() + 4));
        std::vector<BYTE> program(images.mcu.begin() + 4, images.mcu.end());
        program.resize((program.size() + 47) / 48 * 48, 0xFF);
        EXPECT_EQ(got.McuData(), program) << "the program, then the last piece's padding";
        EXPECT_EQ(got.ImageChecksum(), images.CheckByte());
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }

    // The processor left its loader: a normal connect reads it back.
    view->OnConnectButton();
    ASSERT_TRUE(view->IsConnected());
    EXPECT_TRUE(PumpUntil(
        [&] { return lineb::g_deviceConnected.load() == 1 && lineb::g_bulkTransferActive.load() == 0; }, 60000));
    EXPECT_FALSE(m_sim.Processor().InUpdateMode());
}

}  // namespace
