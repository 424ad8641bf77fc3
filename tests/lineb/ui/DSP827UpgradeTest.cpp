// "DSP827"'s firmware upgrade from its dialog, against the simulated line-B
// processor on the fake HID backend and the simulated clock: whole upgrades
// of each layout (the processor's images equal the file's, the status texts
// in order, the bar full, one success box, the link closed, and a normal
// connect afterwards), refused files, no device, a step the processor
// refuses twice, each upload step against each fault that ends it (the
// status line says why, the keys work, a second update completes), Quit
// mid-upload and during the erase, 1175 after an abort, 1184, and the delay
// edits showing the processor's delays across an upgrade. Screenshots of the
// dialog idle, mid-upload and failed. Then the upgrade as
// `scripts/try-dspsim DSP827` runs it: dspsim's own update file over its USB
// side on loopback, and the delay edits across it there too.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "DSP827SimProcessor.h"
#include "lineb/DSP827Doc.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/UpgradeDlg.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/host/FileDialog.h"
#include "platform/io/FakeHidBackend.h"
#include "support/BoxCapture.h"
#include "support/LoopbackDspSim.h"
#include "support/PumpUntil.h"
#include "support/WindowText.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"
#include "tools/dspsim/UpdateFile.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using testsupport::Text;
using Bytes = std::vector<BYTE>;

constexpr const char* kUpgradePath = "/dev/hidraw-dsp827-upd";
constexpr int kLineBDspBytes = 65535;

struct SUpgradeSimClock {
    CSimClockScope clock;
};

Bytes UpgradePattern(std::size_t n, unsigned seed)
{
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>((i * 7 + seed * 31 + (i >> 7)) & 0xFF);
    return v;
}

class DSP827UpgradeTest : public SUpgradeSimClock, public DSP827Fixture, protected CDsp827SimProcessor {
protected:
    DSP827UpgradeTest() : DSP827Fixture(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(kUpgradePath) {}

    void SetUp() override
    {
        SetChineseUi(false);
        view = StartForm();
        ASSERT_NE(view, nullptr);
        m_filePath = std::filesystem::temp_directory_path() / ("dsp827-update-" + std::to_string(::getpid()) + ".bin");
        m_device.SetRestart(2000);
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        StopForm();
        Unplug();
        ::g_upgradeInProgress = 0;
        lineb::g_firmwareFilePath.Empty();
        std::filesystem::remove(m_filePath);
    }

    // Attached: the device goes and comes back by itself across a restart.
    void Plug() { m_device.AttachTo(m_backend.Backend()); }
    // The update file: "WDSP" and a DSP image, then "WMCU" and an MCU image
    // (header and program) of mcuBytes, as asked.
    void WriteUpdateFile(bool withDsp, int mcuBytes)
    {
        std::string f;
        m_dsp.clear();
        m_mcu.clear();
        if (withDsp) {
            m_dsp = UpgradePattern(kLineBDspBytes, 1);
            f = "WDSP" + std::string(m_dsp.begin(), m_dsp.end());
            f.resize(0x40004, '\0');
        }
        if (mcuBytes > 0) {
            m_mcu = UpgradePattern(static_cast<std::size_t>(mcuBytes), 2);
            f += "WMCU" + std::string(m_mcu.begin(), m_mcu.end());
        }
        std::ofstream(m_filePath, std::ios::binary | std::ios::trunc) << f;
    }
    // The dialog as the help dialog's OK opens it, but modeless, so that the
    // test pumps while the worker runs.
    lineb::CUpgradeDlg& OpenDialog()
    {
        m_dlg = std::make_unique<lineb::CUpgradeDlg>(view, view);
        EXPECT_TRUE(m_dlg->Create(lineb::CUpgradeDlg::IDD, view));
        m_dlg->ShowWindow(SW_SHOW);
        return *m_dlg;
    }
    void PressUpdate(const char* path = nullptr)
    {
        m_dlg->m_editPath.SetWindowText(path ? path : m_filePath.c_str());
        m_dlg->OnUpdate();
    }
    int Boxes(const char* text) const
    {
        int n = 0;
        for (const std::string& b : boxes)
            n += b == text;
        return n;
    }
    std::vector<std::string> StatusTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : m_dlg->m_staticStatus.History())
            if (texts.empty() || texts.back() != shown.text.GetString())
                texts.push_back(shown.text.GetString());
        return texts;
    }
    void ExpectLinkClosed()
    {
        EXPECT_FALSE(view->IsConnected());
        EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
        EXPECT_EQ(::g_usbOpen.load(), 0);
        EXPECT_EQ(::g_upgradeInProgress.load(), 0);
    }
    void Screenshot(const char* name)
    {
        std::filesystem::create_directories(SCREENSHOT_DIR);
        ui.RunUntilIdle();
        EXPECT_TRUE(CUiHarness::SavePng(m_dlg.get(), (std::string(SCREENSHOT_DIR) + "/" + name).c_str()));
    }

    // The processor holds its demonstration program with a delay of its own
    // on each output, none equal to the current listening position's (which
    // the form shows only as the position's, not in the outputs' edits).
    // The edits show those delays once connected, after a whole upgrade
    // (DSP and MCU), and after the read-back of the connect that follows.
    void ExpectDelaysShownAcrossAnUpgrade(ds::CSimProcessor& processor, const std::function<void()>& connect)
    {
        constexpr int kOutputDelays[lineb::kOutputCount] = {10, 250, 37, 960, 500, 123};
        constexpr int kDelayWord = 31 * 8 + 4;  // in an output's level group
        {
            auto lock = processor.Lock();
            ds::CSimImage& sim = processor.Image();
            const auto version = sim.VersionText();
            sim = ds::CSimImage(ds::kLineBLayout, ds::ESimMemory::kDemonstration);
            sim.SetVersionText(std::string(version.begin(), version.end()));
            const auto positions = sim.Record(lineb::kItemPositions);
            const int current = positions[lineb::kCurrentPositionByte];
            for (int n = 0; n < lineb::kOutputCount; ++n) {
                auto block = sim.Block(0, lineb::kBlockOutput, n);
                block[kDelayWord] = static_cast<BYTE>(kOutputDelays[n] & 0xFF);
                block[kDelayWord + 1] = static_cast<BYTE>(kOutputDelays[n] >> 8);
                const int at = (current * lineb::kOutputCount + n) * 2;
                ASSERT_NE(positions[at] | (positions[at + 1] << 8), kOutputDelays[n]);
            }
        }
        const auto expectShown = [&](const char* when) {
            auto lock = processor.Lock();
            for (int n = 0; n < lineb::kOutputCount; ++n) {
                SCOPED_TRACE(testing::Message() << when << ", output " << n + 1);
                const auto block = processor.Image().Block(0, lineb::kBlockOutput, n);
                const int held = block[kDelayWord] | (block[kDelayWord + 1] << 8);
                EXPECT_EQ(held, kOutputDelays[n]);
                EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), held);
                EXPECT_NEAR(std::strtod(Text(view->Delays().m_editDelay[n]).c_str(), nullptr), held / 48.0, 0.0006)
                    << Text(view->Delays().m_editDelay[n]);
            }
        };
        connect();
        ASSERT_TRUE(view->IsConnected());
        expectShown("connected");
        boxes.clear();
        WriteUpdateFile(true, 4 + 100);
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 600000));
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        ExpectLinkClosed();
        expectShown("after the upgrade");
        m_dlg->OnQuit();
        m_dlg->DestroyWindow();
        m_dlg.reset();
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(WaitDsp827LiveRead(*view, 60000));
        ui.RunUntilIdle();
        expectShown("read back after the upgrade");
    }

    lineb::CDSP827View* view = nullptr;
    std::unique_ptr<lineb::CUpgradeDlg> m_dlg;
    CBoxCapture m_boxCapture{1};
    std::vector<std::string>& boxes = m_boxCapture.texts;
    std::filesystem::path m_filePath;
    Bytes m_dsp, m_mcu;
};

TEST_F(DSP827UpgradeTest, TheDialogIdleByLanguage)
{
    struct {
        bool chinese;
        const char* caption;
        const char* group;
        const char* browse;
        const char* update;
        const char* quit;
    } cases[] = {
        {false, "Device Firmware Update", "Update File", "Browse", "Update", "Quit"},
        {true, "设备固件更新", "文件", "浏览", "更新", "退出"},
    };
    lineb::g_firmwareFilePath = "/tmp/some.bin";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        SetChineseUi(c.chinese);
        lineb::CUpgradeDlg& dlg = OpenDialog();
        EXPECT_EQ(Text(dlg), c.caption);
        EXPECT_EQ(Text(dlg.m_groupFile), c.group);
        EXPECT_EQ(Text(dlg.m_btnBrowse), c.browse);
        EXPECT_EQ(Text(dlg.m_btnUpdate), c.update);
        EXPECT_EQ(Text(dlg.m_btnQuit), c.quit);
        EXPECT_EQ(Text(dlg.m_editPath), "/tmp/some.bin");
        EXPECT_EQ(Text(dlg.m_staticStatus), "");
        CRect r;
        dlg.GetWindowRect(&r);
        EXPECT_EQ(r.Width(), 385);
        EXPECT_EQ(r.Height(), 220);
        EXPECT_EQ(lineb::g_pUpgradeProgress.load(), static_cast<IProgressBar*>(&dlg.m_progress));
        EXPECT_EQ(lineb::g_pUpgradeStatus.load(), static_cast<IStatusText*>(&dlg.m_staticStatus));
        // Enter and Escape end nothing.
        ui.Key(&dlg.m_editPath, VK_RETURN);
        ui.Key(&dlg.m_editPath, VK_ESCAPE);
        ui.RunUntilIdle();
        EXPECT_TRUE(dlg.IsWindowVisible());
        Screenshot(c.chinese ? "dsp827-upgrade-idle-zh.png" : "dsp827-upgrade-idle-en.png");
        // The close box is Quit: nothing runs, nothing is asked.
        dlg.SendMessage(WM_CLOSE);
        ui.RunUntilIdle();
        EXPECT_TRUE(boxes.empty());
        m_dlg->DestroyWindow();
        m_dlg.reset();
        EXPECT_EQ(lineb::g_pUpgradeProgress.load(), nullptr);
        EXPECT_EQ(lineb::g_pUpgradeStatus.load(), nullptr);
    }
    SetChineseUi(false);
}

TEST_F(DSP827UpgradeTest, EveryLayoutUpgradesWholeAndEndsOnce)
{
    struct {
        const char* name;
        bool dsp;
        int mcu;
    } cases[] = {{"DSP and MCU", true, 4 + 200}, {"DSP only", false, 0}, {"MCU only", false, 4 + 101}};
    cases[1].dsp = true;
    Plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        WriteUpdateFile(c.dsp, c.mcu);
        OpenDialog();
        m_device.ClearWritten();
        // The erase and the end take their time, as a processor's do, so that
        // the texts before them are shown.
        for (int step : {kStepDspRequest, kStepEnd}) {
            ds::SSimFault slow = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply, ds::SFaultMatch::SystemWrite(step));
            slow.delayMs = 300;
            m_device.Processor().ArmFault(slow);
        }
        const LONGLONG start = RuntimeNowNs();
        PressUpdate();
        ASSERT_TRUE(::g_upgradeInProgress.load());
        // Update while it runs does nothing.
        m_dlg->OnUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000)) << StatusTexts().back();
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        ExpectLinkClosed();
        // Keep-alive for a second, a pause of two, then the apply step.
        const auto written = m_device.Written();
        ASSERT_FALSE(written.empty());
        // Sent one after another for a second: how many fit in it depends on
        // how fast the machine answers each, so the span is what is judged.
        int keepAlives = 0;
        LONGLONG firstNs = -1, lastNs = -1;
        for (const auto& w : written) {
            if (w.report[1] == 0x43 && w.report[2] == 0x11) {
                ++keepAlives;
                if (firstNs < 0)
                    firstNs = w.atNs;
                lastNs = w.atNs;
            }
        }
        EXPECT_GE(keepAlives, 10);
        EXPECT_GE((lastNs - firstNs) / 1000000, 800);
        EXPECT_GE((RuntimeNowNs() - start) / 1000000, 1000 + 2000 + 3000);
        const ds::CFirmwareSink& fw = m_device.Processor().Firmware();
        EXPECT_TRUE(fw.Finished());
        EXPECT_EQ(fw.StepCount(kStepApply), 1);
        if (c.dsp) {
            EXPECT_EQ(fw.DspImage(), m_dsp);
            EXPECT_EQ(fw.DspPieces(), 1490);
        }
        if (!m_mcu.empty()) {
            EXPECT_EQ(fw.McuHeader(), Bytes(m_mcu.begin(), m_mcu.begin() + 4));
            const Bytes data = fw.McuData();
            ASSERT_GE(data.size(), m_mcu.size() - 4);
            EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<long>(m_mcu.size() - 4)),
                      Bytes(m_mcu.begin() + 4, m_mcu.end()));
        }
        std::vector<std::string> want = {"Connected Usb"};
        if (c.dsp)
            want.push_back("Erasing......");
        want.push_back("Programming......");
        want.push_back("Update successfully!");
        std::vector<std::string> seen = StatusTexts();
        // The apply step's answer shows no English text.
        seen.erase(std::remove(seen.begin(), seen.end(), std::string()), seen.end());
        EXPECT_EQ(seen, want);
        int lower = 0, upper = 0;
        m_dlg->m_progress.GetRange(lower, upper);
        EXPECT_EQ(m_dlg->m_progress.GetPos(), upper);
        EXPECT_EQ(upper, view->m_pLink->m_firmware.GetTotal());
        EXPECT_EQ(m_dlg->m_progress.GetPercentText(), "100 %");
        if (c.dsp && !m_mcu.empty())
            Screenshot("dsp827-upgrade-done.png");
        m_dlg->OnQuit();
        m_dlg.reset();
        EXPECT_EQ(boxes.size(), 1u);
        // A normal connect afterwards.
        view->OnConnectButton();
        EXPECT_TRUE(view->IsConnected());
        EXPECT_TRUE(PumpUntil([&] { return m_device.Processor().Stats().framesReceived > 0 &&
                                           !m_device.Processor().InUpdateMode(); }, 5000));
        view->OnConnectButton();
        ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
        ui.RunUntilIdle();
    }
}

TEST_F(DSP827UpgradeTest, RefusedFilesSayWhyAndLeaveTheLinkAlone)
{
    struct {
        const char* name;
        bool chinese;
        bool exists;
        std::string bytes;
        const char* box;
        const char* pathAfter;  // null: the file's path
    } cases[] = {
        {"no file", false, false, "", "Hex File error!", ""},
        {"no file, Chinese", true, false, "", "Hex文件错误!", ""},
        {"no mark", false, true, "ABCD" + std::string(100, 'x'), "Update file error!", nullptr},
        {"no mark, Chinese", true, true, "ABCD" + std::string(100, 'x'), "更新文件错误！", nullptr},
        {"MCU mark at 4 of a large file", false, true, "WMCU" + std::string(0x40010, 'y'), "Update file error!",
         nullptr},
    };
    Plug();
    view->OnConnectButton();
    ASSERT_TRUE(view->IsConnected());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetChineseUi(c.chinese);
        boxes.clear();
        std::filesystem::remove(m_filePath);
        if (c.exists)
            std::ofstream(m_filePath, std::ios::binary | std::ios::trunc) << c.bytes;
        OpenDialog();
        PressUpdate();
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        if (!c.pathAfter)
            EXPECT_EQ(Text(m_dlg->m_editPath), m_filePath.string());
        else
            EXPECT_EQ(Text(m_dlg->m_editPath), c.pathAfter);
        // Nothing disconnected, nothing started.
        EXPECT_TRUE(view->IsConnected());
        EXPECT_EQ(::g_upgradeInProgress.load(), 0);
        EXPECT_EQ(view->m_pLink->m_firmware.GetTotal(), 0);
        m_dlg->OnQuit();
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    SetChineseUi(false);
}

TEST_F(DSP827UpgradeTest, WithNoDeviceTheTriesGoOnForTenSecondsWhileTheDialogStaysLive)
{
    WriteUpdateFile(false, 4 + 100);
    OpenDialog();
    const LONGLONG start = RuntimeNowNs();
    PressUpdate();
    ui.RunUntilIdle();
    EXPECT_TRUE(view->m_pLink->IsConnectingForUpgrade());
    EXPECT_EQ(Text(m_dlg->m_staticStatus), "Connected Usb");
    // Update meanwhile starts nothing more.
    m_dlg->OnUpdate();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 15000));
    const LONGLONG tookMs = (RuntimeNowNs() - start) / 1000000;
    EXPECT_GE(tookMs, 10000);
    EXPECT_LE(tookMs, 10000 + 2 * lineb::CLineBLink::kUpgradeRetryMs + 100);
    EXPECT_EQ(boxes, std::vector<std::string>{"Connection failure!"});
    EXPECT_FALSE(view->m_pLink->IsConnectingForUpgrade());
    ExpectLinkClosed();
    EXPECT_EQ(Text(m_dlg->m_staticStatus), "The firmware update failed: no device found");
    ui.Advance(5000);
    EXPECT_EQ(boxes.size(), 1u);

    // Quit ends the tries at once.
    boxes.clear();
    PressUpdate();
    EXPECT_TRUE(view->m_pLink->IsConnectingForUpgrade());
    m_dlg->OnQuit();
    EXPECT_FALSE(view->m_pLink->IsConnectingForUpgrade());
    ui.Advance(11000);
    EXPECT_TRUE(boxes.empty());

    // With the processor there, a new dialog's Update completes.
    m_dlg->DestroyWindow();
    Plug();
    OpenDialog();
    PressUpdate();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000));
    ui.RunUntilIdle();
    EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
}

TEST_F(DSP827UpgradeTest, AStepThatFailsEndsTheUpgradeOnceAndUpdateStartsAgain)
{
    struct {
        const char* name;
        int step;
        ds::EFaultKind kind;
        int count;
        bool succeeds;
    } cases[] = {
        {"erase refused once", kStepDspRequest, ds::EFaultKind::kRefuse, 1, true},
        {"first DSP piece refused twice", kStepDspData, ds::EFaultKind::kRefuse, 2, false},
        {"MCU start refused twice", kStepStart, ds::EFaultKind::kRefuse, 2, false},
        {"end dropped", kStepEnd, ds::EFaultKind::kDropReply, 1, false},
        {"end refused once", kStepEnd, ds::EFaultKind::kRefuse, 1, true},
        {"MCU piece corrupt", kStepMcuData, ds::EFaultKind::kCorruptReply, 1, false},
        {"MCU start dropped", kStepStart, ds::EFaultKind::kDropReply, 1, false},
        {"apply dropped", kStepApply, ds::EFaultKind::kDropReply, 1, false},
        {"erase silent", kStepDspRequest, ds::EFaultKind::kDelayReply, 1, false},
        {"removal at a DSP piece", kStepDspData, ds::EFaultKind::kRemoveDevice, 1, false},
    };
    Plug();
    WriteUpdateFile(true, 4 + 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        m_device.Processor().ClearFaults();
        ds::SSimFault fault = ds::SSimFault::OnMatch(c.kind, ds::SFaultMatch::SystemWrite(c.step));
        fault.count = c.count;
        fault.delayMs = 40000;  // past any step's wait
        m_device.Processor().ArmFault(fault);
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000));
        // Whatever else is due comes, and nothing more shows.
        ui.Advance(5000);
        ExpectLinkClosed();
        if (c.succeeds) {
            EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{"Connection failure!"});
            EXPECT_TRUE(m_dlg->IsWindowVisible());
            // The processor is left in its loader (a pulled one is plugged in
            // again, a late answer has gone by); Update starts again from the
            // keep-alive and completes.
            if (c.kind == ds::EFaultKind::kRemoveDevice)
                m_backend.Backend().Plug(m_device.Path().GetString());
            ui.Advance(45000);
            boxes.clear();
            PressUpdate();
            ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000));
            ui.RunUntilIdle();
            EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
            EXPECT_TRUE(m_device.Processor().Firmware().Finished());
        }
        m_dlg->OnQuit();
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

// Each step of an upload against each fault that ends it: the processor
// going silent, pulled out, or refusing beyond the step's attempts. The
// status line says that the update failed and why, and nothing overwrites
// it; one notice (the lost link's); the keys work: a second Update on the
// processor left in its loader completes.
TEST_F(DSP827UpgradeTest, EachStepTimesEachFaultSaysWhyTheUpdateFailedAndASecondOneCompletes)
{
    struct SFault {
        const char* name;
        ds::EFaultKind kind;
        int count;
    };
    const SFault silence{"silence", ds::EFaultKind::kGoSilent, 1};
    const SFault removal{"removal", ds::EFaultKind::kRemoveDevice, 1};
    const SFault refusals{"refusals beyond the attempts", ds::EFaultKind::kRefuse, 1000};
    constexpr const char* kNoAnswer = "The firmware update failed: no answer";
    constexpr const char* kRefused = "The firmware update failed: step refused";
    constexpr const char* kRemoved = "The firmware update failed: device removed";
    constexpr const char* kLostInRestart = "The firmware update failed: device lost in its restart";
    const struct {
        int step;
        bool withDsp;
        const SFault& fault;
        const char* status;
    } cases[] = {
        // The apply step restarts the processor: silent or pulled out then,
        // it is not found again.
        {kStepApply, false, silence, kLostInRestart},
        {kStepApply, false, removal, kLostInRestart},
        {kStepDspRequest, true, silence, kNoAnswer},
        {kStepDspRequest, true, removal, kRemoved},
        {kStepDspRequest, true, refusals, kRefused},
        {kStepDspData, true, silence, kNoAnswer},
        {kStepDspData, true, removal, kRemoved},
        {kStepDspData, true, refusals, kRefused},
        {kStepStart, false, silence, kNoAnswer},
        {kStepStart, false, removal, kRemoved},
        {kStepStart, false, refusals, kRefused},
        {kStepMcuData, false, silence, kNoAnswer},
        {kStepMcuData, false, removal, kRemoved},
        {kStepMcuData, false, refusals, kRefused},
        {kStepEnd, false, silence, kNoAnswer},
        {kStepEnd, false, refusals, kRefused},
    };
    Plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", " << c.fault.name);
        boxes.clear();
        WriteUpdateFile(c.withDsp, 4 + 100);
        m_device.Processor().ClearFaults();
        ds::SSimFault fault = ds::SSimFault::OnMatch(c.fault.kind, ds::SFaultMatch::SystemWrite(c.step));
        fault.count = c.fault.count;
        m_device.Processor().ArmFault(fault);
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000));
        // Whatever else is due comes, and nothing more shows.
        ui.Advance(5000);
        ui.RunUntilIdle();
        ExpectLinkClosed();
        EXPECT_EQ(boxes, std::vector<std::string>{"Connection failure!"});
        EXPECT_EQ(Text(m_dlg->m_staticStatus), c.status);
        EXPECT_TRUE(m_dlg->IsWindowVisible());
        for (CWnd* key : {static_cast<CWnd*>(&m_dlg->m_btnUpdate), static_cast<CWnd*>(&m_dlg->m_btnBrowse),
                          static_cast<CWnd*>(&m_dlg->m_btnQuit)})
            EXPECT_TRUE(key->IsWindowEnabled());
        if (c.step == kStepMcuData && c.fault.kind == ds::EFaultKind::kRefuse)
            Screenshot("dsp827-upgrade-refused.png");

        m_device.Processor().ClearFaults();
        if (c.fault.kind == ds::EFaultKind::kRemoveDevice)
            m_backend.Backend().Plug(m_device.Path().GetString());
        ui.RunUntilIdle();
        boxes.clear();
        PressUpdate();
        ASSERT_TRUE(::g_upgradeInProgress.load());
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000));
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        EXPECT_EQ(Text(m_dlg->m_staticStatus), "Update successfully!");
        EXPECT_TRUE(m_device.Processor().Firmware().Finished());
        ExpectLinkClosed();
        // Quit after the end says nothing more.
        m_dlg->OnQuit();
        EXPECT_EQ(boxes.size(), 1u);
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

// A step whose answer does not come while reports of something else keep
// arriving ends 10 s after its cycle began, whatever the step's own wait
// for a report (2 s for an MCU piece, 30 s for the erase).
TEST_F(DSP827UpgradeTest, AStepHearingOnlyUnrelatedReportsEndsTenSecondsIntoItsCycle)
{
    Plug();
    WriteUpdateFile(true, 4 + 100);
    for (const int step : {kStepDspRequest, kStepMcuData}) {
        SCOPED_TRACE(step);
        boxes.clear();
        m_device.Processor().ClearFaults();
        ds::SSimFault late = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply, ds::SFaultMatch::SystemWrite(step));
        late.delayMs = 40000;
        m_device.Processor().ArmFault(late);
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return g_curIapStep.load() == step; }, 60000));
        const LONGLONG start = RuntimeNowNs();
        // Noise every half second, past the 10 s.
        for (int ms = 250; ms <= 12000; ms += 500)
            m_device.QueueReportAt(start + ms * 1000000LL, std::vector<BYTE>(65, 0x33));
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 60000));
        // Judged at the first report past the 10 s, then the link's close
        // takes its half second.
        const LONGLONG tookMs = (RuntimeNowNs() - start) / 1000000;
        EXPECT_GE(tookMs, 10000);
        EXPECT_LE(tookMs, 10000 + 500 + 500 + 200);
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Connection failure!"});
        ExpectLinkClosed();
        // The late answer and the rest of the noise go by.
        ui.Advance(45000);
        m_dlg->OnQuit();
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
}

// The identity notice of the link the update closed may still be waiting
// when the update's own link runs: it queues no read-back into the update.
TEST_F(DSP827UpgradeTest, AnIdentityNoticeLeftFromTheClosedLinkQueuesNothingIntoTheUpdate)
{
    Plug();
    WriteUpdateFile(true, 4 + 100);
    OpenDialog();
    ds::SSimFault slow = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply, ds::SFaultMatch::SystemWrite(kStepMcuData));
    slow.delayMs = 300;
    m_device.Processor().ArmFault(slow);
    PressUpdate();
    ASSERT_TRUE(PumpUntil([&] { return g_curIapStep.load() == kStepMcuData; }, 60000));
    {
        std::lock_guard lock(SendQueueLockForTests());
        std::memcpy(lineb::g_systemRecords.version, "LBB61-V1.00", 11);
    }
    view->SendMessage(lineb::WM_DEVICE_VERSION, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 120000)) << StatusTexts().back();
    ui.RunUntilIdle();
    EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
    ExpectLinkClosed();
}

// The delay edits show what the processor holds, before an upgrade and
// once the processor is read back after it: on the fake device and over
// dspsim's USB side on loopback (DSP827UpgradeLoopbackTest).
TEST_F(DSP827UpgradeTest, TheDelayEditsShowTheProcessorsDelaysAfterAnUpgrade)
{
    ExpectDelaysShownAcrossAnUpgrade(m_device.Processor(), [&] { Connect(*view); });
}

TEST_F(DSP827UpgradeTest, QuitMidUploadOrDuringTheEraseStopsAtOnceAndSaysItFailed)
{
    struct {
        const char* name;
        bool chinese;
        int atStep;
        const char* box;
    } cases[] = {
        {"during the erase", false, kStepDspRequest, "The firmware update failed"},
        {"mid-upload", false, kStepDspData, "The firmware update failed"},
        {"mid-upload, Chinese", true, kStepMcuData, "更新固件失败！"},
    };
    Plug();
    WriteUpdateFile(true, 4 + 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetChineseUi(c.chinese);
        boxes.clear();
        m_device.Processor().ClearFaults();
        // The step's answer takes 20 s, far beyond a stop's wait (an erase
        // may take 30).
        ds::SSimFault slow = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply, ds::SFaultMatch::SystemWrite(c.atStep));
        slow.delayMs = 20000;
        m_device.Processor().ArmFault(slow);
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return g_curIapStep.load() == c.atStep; }, 30000));
        ui.Advance(1000);
        if (!c.chinese && c.atStep == kStepDspData)
            Screenshot("dsp827-upgrade-mid.png");
        const LONGLONG start = RuntimeNowNs();
        m_dlg->OnQuit();
        EXPECT_LE((RuntimeNowNs() - start) / 1000000, 1000);
        ExpectLinkClosed();
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        EXPECT_EQ(Text(m_dlg->m_staticStatus),
                  c.chinese ? "更新固件失败！已退出" : "The firmware update failed: stopped");
        // Nothing late: no success, no lost link.
        ui.Advance(30000);
        ui.RunUntilIdle();
        EXPECT_EQ(boxes.size(), 1u);
        m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    SetChineseUi(false);
}

TEST_F(DSP827UpgradeTest, AFailedUpgradeLeavesTheDialogShowingIt)
{
    Plug();
    WriteUpdateFile(false, 4 + 100);
    ds::SSimFault refuse = ds::SSimFault::OnMatch(ds::EFaultKind::kRefuse, ds::SFaultMatch::SystemWrite(kStepStart));
    refuse.count = 2;
    m_device.Processor().ArmFault(refuse);
    OpenDialog();
    PressUpdate();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 60000));
    ui.RunUntilIdle();
    Screenshot("dsp827-upgrade-failed.png");
    EXPECT_EQ(boxes, std::vector<std::string>{"Connection failure!"});
    EXPECT_EQ(Text(m_dlg->m_staticStatus), "The firmware update failed: step refused");
}

TEST_F(DSP827UpgradeTest, EndNoticesAfterAnAbortAndTheFirmwareRequest)
{
    // 1175 with no upgrade running (it was aborted) shows nothing.
    view->SendMessage(lineb::WM_FIRMWARE_DONE, 0, lineb::kFirmwareDoneCode);
    EXPECT_TRUE(boxes.empty());
    struct {
        bool chinese;
        const char* box;
    } cases[] = {{false, "Please Update the Firmware!"}, {true, "设备异常 请更新固件!!"}};
    Plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        SetChineseUi(c.chinese);
        boxes.clear();
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        view->SendMessage(lineb::WM_FIRMWARE_REQUIRED, 0, 0);
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        ExpectLinkClosed();
    }
    SetChineseUi(false);
}

// Answers the file dialog as a user would, keeping what it was asked.
class CUpgradeFileChooser : public IFileChooser {
public:
    BOOL Choose(const SFileDialogRequest& request, CString& path) override
    {
        asked = request;
        if (answer.IsEmpty())
            return FALSE;
        path = answer;
        return TRUE;
    }
    CString answer;
    SFileDialogRequest asked;
};

TEST_F(DSP827UpgradeTest, BrowseTakesTheChosenFileAndRemembersItsFolder)
{
    CUpgradeFileChooser chooser;
    SetFileChooser(&chooser);
    lineb::g_firmwareFilePath = "/old/fw.bin";
    OpenDialog();
    const CString pattern = view->m_folder.m_szFirmwarePattern;
    // Cancelled: nothing changes.
    m_dlg->OnBrowse();
    EXPECT_EQ(Text(m_dlg->m_editPath), "/old/fw.bin");
    EXPECT_EQ(view->m_folder.m_szFirmwarePattern, pattern);
    EXPECT_EQ(chooser.asked.fileName, pattern);
    EXPECT_TRUE(chooser.asked.open);
    ASSERT_FALSE(chooser.asked.filters.empty());
    EXPECT_EQ(chooser.asked.filters[0].second, "*.bin");
    chooser.answer = "/data/updates/new.bin";
    m_dlg->OnBrowse();
    EXPECT_EQ(Text(m_dlg->m_editPath), "/data/updates/new.bin");
    EXPECT_EQ(lineb::g_firmwareFilePath, "/data/updates/new.bin");
    EXPECT_EQ(view->m_folder.m_szFirmwarePattern, "/data/updates/DataFile/*.bin");
    SetFileChooser(nullptr);
}

// The upgrade over dspsim's USB side on loopback (served in-process on the
// simulated clock) in place of the fake device: the processor closes its
// port after the apply step for its restart and serves again after it.
class DSP827UpgradeLoopbackTest : public DSP827UpgradeTest {
protected:
    void SetUp() override
    {
        DSP827UpgradeTest::SetUp();
        ASSERT_TRUE(m_sim.Start());
    }
    void TearDown() override
    {
        DSP827UpgradeTest::TearDown();
        m_sim.Stop();
    }

    testsupport::CLoopbackDspSim m_sim;
};

// dspsim's update file, of each layout, arrives whole across the restart;
// one success box, the link closed, and a normal connect afterwards reads
// the processor back.
TEST_F(DSP827UpgradeLoopbackTest, DspsimsUpdateFileUpgradesWholeAcrossItsRestart)
{
    const struct {
        const char* name;
        int dspBytes;
        int mcuBytes;
    } cases[] = {{"DSP and MCU", kLineBDspBytes, 4 + 4096}, {"MCU only", 0, 4 + 101}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        ds::SUpdateImages images;
        std::string error;
        ASSERT_TRUE(ds::CUpdateFile::Make(c.dspBytes, kLineBDspBytes, c.mcuBytes, images, error)) << error;
        ASSERT_TRUE(ds::CUpdateFile::Write(m_filePath.c_str(), images, error)) << error;
        const int restarts = m_sim.Restarts();
        OpenDialog();
        PressUpdate();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 600000));
        ui.RunUntilIdle();
        EXPECT_EQ(boxes, std::vector<std::string>{"Update successfully!"});
        EXPECT_EQ(m_sim.Restarts(), restarts + 1) << "gone after the apply step and served again";
        ExpectLinkClosed();
        {
            const auto lock = m_sim.Processor().Lock();
            const ds::CFirmwareSink& got = m_sim.Processor().Firmware();
            EXPECT_TRUE(got.Finished());
            if (c.dspBytes > 0)
                EXPECT_EQ(got.DspImage(), images.dsp);
            else
                EXPECT_EQ(got.DspPieces(), 0);
            EXPECT_EQ(got.McuHeader(), Bytes(images.mcu.begin(), images.mcu.begin() + 4));
            Bytes program(images.mcu.begin() + 4, images.mcu.end());
            program.resize((program.size() + 47) / 48 * 48, 0xFF);
            EXPECT_EQ(got.McuData(), program) << "the program, then the last piece's padding";
            EXPECT_EQ(got.ImageChecksum(), images.CheckByte());
        }
        m_dlg->OnQuit();
        m_dlg.reset();
    }
    view->OnConnectButton();
    ASSERT_TRUE(view->IsConnected());
    EXPECT_TRUE(WaitDsp827LiveRead(*view, 60000));
    EXPECT_FALSE(m_sim.Processor().InUpdateMode());
}

TEST_F(DSP827UpgradeLoopbackTest, TheDelayEditsShowTheProcessorsDelaysAfterAnUpgrade)
{
    ExpectDelaysShownAcrossAnUpgrade(m_sim.Processor(), [&] {
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(WaitDsp827LiveRead(*view, 60000));
    });
}

}  // namespace
