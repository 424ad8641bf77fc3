// The firmware update dialog in the whole editor, on the simulated clock
// with fake USB devices (simulated processors) and loopback TCP: its start,
// the file, the choice of device, the retries on its own thread, uploads
// from the help key to the end on both transports, faults, quitting, and
// that no thread outlives it.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "frame/VersionDlg.h"
#include "link/CommLinkState.h"
#include "link/FirmwareSteps.h"
#include "link/FirmwareUpload.h"
#include "link/LinkMessages.h"
#include "link/NetCycle.h"
#include "platform/base/Event.h"
#include "platform/base/MessageQueue.h"
#include "platform/host/FileDialog.h"
#include "platform/io/ProcessInfo.h"
#include "platform/io/SerialPortSource.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"
#include "shell/UpgradeDlg.h"
#include "support/LoopbackNet.h"
#include "support/TraceOnFailure.h"
#include "support/WindowText.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

using namespace editortest;

using testsupport::Text;

// The retry thread of a dialog: the ids of those started so far, and
// whether any of them still runs.
std::vector<DWORD> g_retryThreads;
bool AnyRetryThreadLeft()
{
    return std::any_of(g_retryThreads.begin(), g_retryThreads.end(),
                       [](DWORD id) { return CMessageQueue::Find(id) != nullptr; });
}

class CPortTable : public ISerialPortSource {
public:
    BOOL ListPorts(std::vector<SSerialPortEntry>& out, ESerialListFailure& failure, long& error) override
    {
        out = entries;
        failure = ESerialListFailure::kNone;
        error = 0;
        return TRUE;
    }
    BOOL IsPortBusy(const char*) override { return FALSE; }
    std::vector<SSerialPortEntry> entries;
};

class CScriptedChooser : public IFileChooser {
public:
    BOOL Choose(const SFileDialogRequest&, CString& path) override
    {
        if (answer.IsEmpty())
            return FALSE;
        path = answer;
        return TRUE;
    }
    CString answer;
};

// A ping that takes its time (runtime clock) before it answers.
class CSlowPing : public IProgramRunner {
public:
    EProgramResult Run(const std::vector<std::string>& args, DWORD limit, std::string& output,
                       std::size_t maxOutput, HANDLE = nullptr) override
    {
        ++running;
        ::Sleep(delayMs.load());
        --running;
        return m_answer.Run(args, limit, output, maxOutput);
    }
    std::atomic<DWORD> delayMs{0};
    std::atomic<int> running{0};

private:
    testsupport::CAnsweringPing m_answer;
};

// The PC's adapters: the loopback one, gone while down is set (the
// processor's own network drops while it restarts).
class CSwitchableAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override
    {
        if (down)
            adapters.clear();
        else
            adapters = {{"lo", "127.0.0.1", "255.0.0.0"}};
        return TRUE;
    }
    std::atomic<bool> down{false};
};

using Step = std::function<void(CUpgradeDlg&)>;

class UpgradeDialogTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        CQE305View::SetNetServicesFactory([this] {
            CNet_Socket::SServices services;
            services.adapters = &m_switchable;
            services.runner = &m_slowPing;
            return services;
        });
        AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT code) {
            boxes.push_back(text.GetString());
            boxCodes.push_back(code);
            if ((type & MB_TYPEMASK) == MB_YESNO) {
                // A worker held for the question goes on once it is answered
                // No (Yes stops it).
                if (!m_answerYes)
                    m_releaseWorker.SetEvent();
                return m_answerYes ? IDYES : IDNO;
            }
            return IDOK;
        });
        CUpgradeDlg::SetPortSource(&m_ports);
        SetFileChooser(&m_chooser);
        g_firmwareFilePath.Empty();
        m_filePath = std::filesystem::temp_directory_path() /
                     ("upgrade-dlg-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin");
    }
    void TearDown() override
    {
        CUpgradeDlg::SetPortSource(nullptr);
        SetFileChooser(nullptr);
        EditorTest::TearDown();
        m_server.Stop();
        g_firmwareFilePath.Empty();
        g_upgradeStarted = 0;
        g_upgradeInProgress = 0;
        g_firmwareUploadEnded = 0;
        g_mcuImageFollows = 0;
        g_deviceChoicePaths.clear();
        std::filesystem::remove(m_filePath);
    }

    // The editor started. Its network keep-alive goes back to back in real
    // time; what the dialog does is the same after a short one.
    void Start()
    {
        EditorTest::Start();
        if (view && view->m_link.m_pNetCycle)
            view->m_link.m_pNetCycle->SetKeepAliveMs(100);
    }
    // An update file: an MCU program of mcuBytes, with a DSP image before
    // it when withDsp.
    void WriteUpdateFile(bool withDsp, int mcuBytes)
    {
        std::mt19937 r(7);
        std::vector<BYTE> bytes;
        if (withDsp) {
            bytes = {'W', 'D', 'S', 'P'};
            for (int i = 0; i < CFirmwareUpload::kDspImageSize; ++i)
                bytes.push_back(static_cast<BYTE>(r()));
            bytes.push_back(0);
        }
        if (mcuBytes > 0) {
            bytes.insert(bytes.end(), {'W', 'M', 'C', 'U'});
            for (int i = 0; i < 4 + mcuBytes; ++i)
                bytes.push_back(static_cast<BYTE>(r()));
            bytes.back() = 0x5A;
        }
        m_fileBytes = bytes;
        std::ofstream out(m_filePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        g_firmwareFilePath = m_filePath.c_str();
    }
    // A processor on USB that restarts after the apply step as a real one.
    ds::CSimHidDevice& AddUpdatableDevice()
    {
        const std::string path = "/dev/hidraw-upd" + std::to_string(m_devices.size());
        m_devices.push_back(std::make_unique<ds::CSimHidDevice>(path.c_str()));
        m_devices.back()->SetRestart(500);
        m_devices.back()->AttachTo(m_backend.Backend());
        return *m_devices.back();
    }
    // A processor on USB the editor connects to by itself, once that link
    // has read it back (an update closes the link it finds).
    ds::CSimHidDevice& AddConnectedDevice()
    {
        ds::CSimHidDevice& device = AddUpdatableDevice();
        ui.RunUntilIdle();
        EXPECT_TRUE(PumpUntil([] { return g_deviceConnected == 1 && g_bulkTransferActive == 0; }, 60000));
        return device;
    }
    // A device of ours that another running editor holds.
    ds::CSimHidDevice& AddClaimedDevice()
    {
        ds::CSimHidDevice& device = AddUsbDevice();
        CString tag;
        tag.Format("%u %llu", 1u, static_cast<unsigned long long>(GetProcessStartTime(1)));
        CSettingsStore::Default().SetString("Software\\DSP QE305.exe\\USB", device.Info().path.GetString(),
                                            tag.GetString());
        return device;
    }
    void MakeNetworkReachable()
    {
        if (!m_server.Port()) {
            ASSERT_TRUE(m_server.Start(0));
        }
        SetDeviceIpAddress("127.0.0.1");
        g_devicePort = m_server.Port();
        view->m_link.m_netSocket.m_bReachable = 1;
    }
    // Runs the dialog (from menu entry 727, or as run) with its steps, each
    // given the dialog and run when the dialog's loop waits, one after the
    // other: a step's own waits (WaitFor) block for the link as the
    // program's would. The last step must end the dialog; one left open is
    // ended and reported. first, when given, runs before the dialog's steps
    // (on the help dialog).
    void RunDialog(std::vector<Step> steps, const std::function<void()>& run = {},
                   std::function<void()> first = {})
    {
        m_dlg = nullptr;
        m_leftOpen = false;
        m_pending.assign(steps.begin(), steps.end());
        if (first)
            ui.WhenIdle([this, first] {
                ui.EndScript();
                first();
                QueueNextStep();
            });
        else
            QueueNextStep();
        if (run)
            run();
        else
            view->OnFirmwareUpdateCommand();
        ui.DropIdleSteps();
        ui.RunUntilIdle();
        EXPECT_FALSE(m_leftOpen) << "the dialog was left open";
        EXPECT_TRUE(m_pending.empty());
        m_pending.clear();
        m_dlg = nullptr;
    }
    void QueueNextStep()
    {
        if (m_pending.empty()) {
            // Runs only when the dialog still waits after the last step.
            ui.WhenIdle([this] {
                m_leftOpen = true;
                if (auto* dlg = dynamic_cast<CUpgradeDlg*>(CWnd::GetActiveWindow()))
                    dlg->EndDialog(IDCANCEL);
            });
            return;
        }
        Step step = std::move(m_pending.front());
        m_pending.pop_front();
        ui.WhenIdle([this, step] {
            if (!m_dlg)
                m_dlg = dynamic_cast<CUpgradeDlg*>(CWnd::GetActiveWindow());
            ui.EndScript();
            if (m_dlg)
                step(*m_dlg);
            else
                ADD_FAILURE() << "the update dialog is not open";
            QueueNextStep();
        });
    }
    bool WaitFor(const std::function<bool()>& done, DWORD ms) { return PumpUntil(done, ms); }
    // The processor has taken the whole update. Over TCP the last step is
    // not answered (the processor restarts), so the editor may be done
    // before the processor has read it.
    bool FirmwareFinished(ds::CSimProcessor& sim)
    {
        return WaitFor(
            [&] {
                auto lock = sim.Lock();
                return sim.Firmware().Finished() != FALSE;
            },
            10000);
    }
    // A click handled before the call returns (Click: when the loop runs).
    void PressNow(CWnd& button)
    {
        ui.Click(&button, CPoint(4, 4));
        ui.RunUntilIdle();
    }
    void Press(CWnd& button) { ui.Click(&button, CPoint(4, 4)); }
    static std::vector<std::string> Shown(CUpgradeDlg& dlg)
    {
        std::vector<std::string> texts;
        for (const auto& s : dlg.m_staticStatus.History())
            texts.push_back(s.text.GetString());
        return texts;
    }
    static bool AllOnItsThread(CUpgradeDlg& dlg)
    {
        const auto history = dlg.m_staticStatus.History();
        return std::all_of(history.begin(), history.end(), [](const auto& s) { return s.onOwnThread; });
    }
    // The steps the processor saw, runs shortened.
    static std::string Steps(ds::CSimProcessor& sim)
    {
        std::string out;
        int last = -1, run = 0;
        for (const ds::SFrameRecord& r : sim.Log()) {
            const int step = r.frame.block == kBlockSystem ? r.frame.item : -1;
            if (step != last) {
                if (run)
                    out += std::to_string(last) + "x" + std::to_string(run) + " ";
                last = step;
                run = 0;
            }
            ++run;
        }
        return out + std::to_string(last) + "x" + std::to_string(run);
    }
    // The worker is held inside the write of the first program frame
    // until m_releaseWorker is set or the link is told to stop.
    void HoldWorkerAtFirstProgramFrame(ds::CSimHidDevice& device)
    {
        m_workerHeld = false;
        m_releaseWorker.ResetEvent();
        ds::SSimFault hold = ds::SSimFault::OnMatch(ds::EFaultKind::kDelayReply, ds::SFaultMatch::SystemWrite(kStepMcuData));
        hold.delayMs = 1;
        device.Processor().ArmFault(hold);
        device.Processor().SetFaultListener([this](const ds::SFiredFault&) {
            m_workerHeld = true;
            const HANDLE ends[2] = {m_releaseWorker, g_linkEvents[kLinkEventExit]};
            WaitForMultipleObjects(2, ends, FALSE, INFINITE);
        });
    }
    bool Boxed(const std::string& text) const { return std::find(boxes.begin(), boxes.end(), text) != boxes.end(); }
    // Waits in a step until the upload ends or fails.
    // The upload has ended, and no connection attempt waits to start one
    // (over the network even the first is made on the retry thread).
    bool UploadEnded(DWORD ms = 600000)
    {
        return WaitFor([] { return g_upgradeInProgress == 0 && g_upgradeStarted == 0; }, ms);
    }

    testsupport::CTraceOnFailure m_trace;
    CPortTable m_ports;
    CScriptedChooser m_chooser;
    CSlowPing m_slowPing;
    CSwitchableAdapters m_switchable;
    ds::CSimProcessor m_sim;
    ds::CSimTcpServerThread m_server{m_sim};
    std::filesystem::path m_filePath;
    std::vector<BYTE> m_fileBytes;
    CUpgradeDlg* m_dlg = nullptr;
    bool m_answerYes = false;
    CEvent m_releaseWorker{FALSE, TRUE};
    std::atomic<bool> m_workerHeld{false};
    std::deque<Step> m_pending;
    bool m_leftOpen = false;
};

// ---- start ----

TEST_F(UpgradeDialogTest, StartsWithItsTextsSizeAndPlaceHiddenControlsAndAnEmptyRedStatus)
{
    struct SCase {
        int chinese;
        const char* title;
        const char* browse;
        const char* update;
        const char* quit;
        const char* fileBox;
    };
    const SCase cases[] = {
        {0, "Device Firmware Update", "Browse file", "Update", "Quit", "Update File"},
        {1, "设备固件更新", "浏览文件", "更新", "退出", "Hex文件"},
    };
    Start();
    g_firmwareFilePath = "/tmp/some update.bin";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        g_chineseUi = c.chinese;
        RunDialog({[&](CUpgradeDlg& dlg) {
            EXPECT_EQ(Text(dlg), c.title);
            EXPECT_EQ(Text(dlg.m_btnBrowse), c.browse);
            EXPECT_EQ(Text(dlg.m_btnUpdate), c.update);
            EXPECT_EQ(Text(dlg.m_btnQuit), c.quit);
            EXPECT_EQ(Text(dlg.m_groupFile), c.fileBox);
            EXPECT_EQ(Text(dlg.m_staticHexFile), c.chinese ? "Hex文件" : "Hex File");
            EXPECT_EQ(Text(dlg.m_groupInterface), c.chinese ? "通信接口" : "Communication interface");
            EXPECT_EQ(Text(dlg.m_staticTool), c.chinese ? "通信接口" : "Communication interface");
            EXPECT_EQ(Text(dlg.m_editPath), "/tmp/some update.bin");
            // 397 x 160 where the template's centring put it; what shows
            // lies inside, the rest is hidden.
            CRect window, client;
            dlg.GetWindowRect(&window);
            EXPECT_EQ(window.Width(), CUpgradeDlg::kWidth);
            EXPECT_EQ(window.Height(), CUpgradeDlg::kHeight);
            dlg.GetClientRect(&client);
            for (CWnd* shown : std::initializer_list<CWnd*>{&dlg.m_editPath, &dlg.m_btnBrowse, &dlg.m_staticStatus,
                                                            &dlg.m_progress, &dlg.m_btnUpdate, &dlg.m_btnQuit,
                                                            &dlg.m_groupFile}) {
                EXPECT_TRUE(shown->IsWindowVisible()) << shown->GetDlgCtrlID();
                CRect r;
                shown->GetWindowRect(&r);
                dlg.ScreenToClient(&r);
                EXPECT_TRUE(client.PtInRect(r.TopLeft()) && r.right <= client.right && r.bottom <= client.bottom)
                    << shown->GetDlgCtrlID();
            }
            for (CWnd* hidden : std::initializer_list<CWnd*>{&dlg.m_staticHexFile, &dlg.m_staticTool,
                                                             &dlg.m_groupInterface, &dlg.m_radioUsb, &dlg.m_radioWifi,
                                                             &dlg.m_radioCom, &dlg.m_comboPorts})
                EXPECT_FALSE(hidden->IsWindowVisible()) << hidden->GetDlgCtrlID();
            EXPECT_EQ(Text(dlg.m_staticStatus), "");
            EXPECT_EQ(dlg.m_staticStatus.GetTextColor(), RGB(255, 0, 0));
            EXPECT_EQ(g_pUpgradeProgress.load(), &dlg.m_progress);
            EXPECT_EQ(g_pUpgradeStatus.load(), &dlg.m_staticStatus);
            EXPECT_EQ(g_upgradeStarted, 0);
            ASSERT_NE(dlg.m_pUpdateThread, nullptr);
            CUiHarness::SavePng(&dlg, c.chinese ? SCREENSHOT_DIR "/upgrade_dialog_idle_cn.png"
                                                : SCREENSHOT_DIR "/upgrade_dialog_idle_en.png");
            Press(dlg.m_btnQuit);
        }});
        EXPECT_EQ(g_pUpgradeProgress.load(), nullptr);
        EXPECT_EQ(g_pUpgradeStatus.load(), nullptr);
    }
}

TEST_F(UpgradeDialogTest, ThePortListKeepsTheStoredPortElseAUsbPortElseTheFirstElseNull)
{
    Start();
    struct SCase {
        std::vector<SSerialPortEntry> ports;
        const char* stored;
        const char* selected;
    };
    const std::vector<SSerialPortEntry> ports = {{"/dev/ttyS1", "beta (ttyS1)", "beta", ""},
                                                 {"/dev/ttyUSB0", "USB Serial (ttyUSB0)", "USB Serial", "usb-1"},
                                                 {"/dev/ttyS0", "Alpha (ttyS0)", "Alpha", ""}};
    const SCase cases[] = {
        {ports, "alpha", "Alpha (ttyS0)"},
        {ports, "", "USB Serial (ttyUSB0)"},
        {{ports[0], ports[2]}, "", "Alpha (ttyS0)"},
        {{}, "", "NULL"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.selected);
        m_ports.entries = c.ports;
        std::string selected, stored;
        RunDialog({[&](CUpgradeDlg& dlg) {
            dlg.m_strComPort = c.stored;
            dlg.FillComPortList();
            CString text;
            dlg.m_comboPorts.GetLBText(dlg.m_comboPorts.GetCurSel(), text);
            selected = text.GetString();
            stored = dlg.m_strComPort.GetString();
            Press(dlg.m_btnQuit);
        }});
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(stored, c.stored[0] ? std::string(c.stored) : std::string(c.selected));
    }
}

TEST_F(UpgradeDialogTest, BrowseShowsThePathKeysCloseNothingAndTheCloseBoxQuits)
{
    Start();
    g_firmwareFilePath = "/tmp/old.bin";
    m_chooser.answer = "/tmp/chosen/new update.bin";
    int quits = 0;
    RunDialog({[&](CUpgradeDlg& dlg) {
                   PressNow(dlg.m_btnBrowse);
                   EXPECT_EQ(Text(dlg.m_editPath), "/tmp/chosen/new update.bin");
                   // Cancelled: the path the program holds.
                   m_chooser.answer.Empty();
                   g_firmwareFilePath = "/tmp/held.bin";
                   PressNow(dlg.m_btnBrowse);
                   EXPECT_EQ(Text(dlg.m_editPath), "/tmp/held.bin");
                   dlg.m_btnUpdate.SetFocus();
                   for (UINT key : {VK_RETURN, VK_ESCAPE, VK_TAB}) {
                       ui.Key(&dlg, key);
                       ui.RunUntilIdle();
                       EXPECT_TRUE(dlg.IsWindowVisible()) << key;
                   }
                   EXPECT_TRUE(boxes.empty()) << "Enter pressed nothing";
                   ++quits;
                   dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
               }});
    EXPECT_EQ(quits, 1);
}

// ---- choices ----

// The path field is what an update loads, typed or not; a path that does
// not load is told and nothing else happens; a device command beyond the
// choices offered does nothing.
TEST_F(UpgradeDialogTest, TheTypedPathIsLoadedAndBadInputChangesNothing)
{
    Start();
    WriteUpdateFile(false, 150);
    const std::string good = g_firmwareFilePath.GetString();
    ds::CSimHidDevice& device = AddConnectedDevice();
    struct SCase {
        const char* what;
        std::string typed;
        std::vector<std::string> boxes;
    };
    const SCase cases[] = {
        {"missing file", "/nonexistent/update.bin", {"Update file error!"}},
        {"empty field", "", {"Update file error!"}},
        {"typed file", good, {"Update successfully"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_firmwareFilePath = "/tmp/shown at start.bin";
        RunDialog({[&](CUpgradeDlg& dlg) {
            // Choices past the list offered: nothing starts (the editor's
            // own link to the device stays).
            const bool linked = view->IsLinkRunning();
            g_deviceChoicePaths.clear();
            dlg.SendMessage(WM_COMMAND, CUpgradeDlg::kCmdUsbFirst + 3, 0);
            dlg.SendMessage(WM_COMMAND, CUpgradeDlg::kCmdUsb, 0);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(view->IsLinkRunning(), linked);
            EXPECT_EQ(g_upgradeInProgress, 0);
            dlg.m_editPath.SetWindowText(c.typed.c_str());
            PressNow(dlg.m_btnUpdate);
            if (c.boxes.back() == "Update successfully") {
                EXPECT_EQ(std::string(g_firmwareFilePath.GetString()), c.typed);
                EXPECT_TRUE(UploadEnded());
            } else {
                // Update closed the editor's link first; the file stopped it.
                EXPECT_EQ(g_upgradeStarted, 0);
                EXPECT_EQ(g_upgradeInProgress, 0);
                EXPECT_EQ(g_connectionMode, 0);
                EXPECT_FALSE(view->IsLinkRunning());
                EXPECT_EQ(Text(dlg.m_staticStatus), "");
            }
            Press(dlg.m_btnQuit);
        }});
        EXPECT_EQ(boxes, c.boxes);
        boxes.clear();
    }
    EXPECT_TRUE(FirmwareFinished(device.Processor()));
}

TEST_F(UpgradeDialogTest, UpdateOffersTheWaysThereAre)
{
    Start();
    WriteUpdateFile(false, 150);
    // With nothing to reach.
    RunDialog({[&](CUpgradeDlg& dlg) {
        PressNow(dlg.m_btnUpdate);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "No connection can be opened");
        EXPECT_EQ(boxCodes[0], 2000u);
        EXPECT_EQ(g_upgradeStarted, 0);
        Press(dlg.m_btnQuit);
    }});
    boxes.clear();

    // A popup choice from the queued keys; where it opened and what it
    // offered are read from the popup's window.
    struct SCase {
        int devices;
        bool reachable;
        int downs;            // keys down before Enter; -1: no popup
        int mode;             // the link the choice gives
    };
    const SCase cases[] = {
        {1, false, -1, 1}, {2, false, 2, 1}, {0, true, -1, 2}, {1, true, 2, 2}, {2, true, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.devices) + (c.reachable ? " reachable" : ""));
        std::vector<ds::CSimHidDevice*> devices;
        for (int i = 0; i < c.devices; ++i)
            devices.push_back(i == 0 ? &AddConnectedDevice() : &AddUpdatableDevice());
        if (c.reachable)
            MakeNetworkReachable();
        CRect popupRect, update;
        std::string addressEntry;
        std::vector<Step> steps;
        steps.push_back([&](CUpgradeDlg& dlg) {
            dlg.m_btnUpdate.GetWindowRect(&update);
            ui.Click(&dlg.m_btnUpdate, CPoint(4, 4));
        });
        if (c.downs >= 0)
            steps.push_back([&](CUpgradeDlg& dlg) {
                // The popup's loop waits: its window is the visible top-most
                // tool window (a notice box may be showing beside it).
                const std::vector<CWnd*> tops = CUiThread::Current().topLevels;
                const DWORD menuStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
                for (CWnd* w : tops)
                    if (w != &dlg && w != Main() && w->IsWindowVisible() && (w->GetExStyle() & menuStyle) == menuStyle)
                        w->GetWindowRect(&popupRect);
                if (c.devices == 1) {
                    CString text;
                    dlg.m_menuChoose.GetSubMenu(0)->GetMenuString(CUpgradeDlg::kCmdNetwork, text, MF_BYCOMMAND);
                    addressEntry = text.GetString();
                }
                for (int i = 0; i < c.downs; ++i)
                    ui.Key(&dlg, VK_DOWN);
                ui.Key(&dlg, VK_RETURN);
            });
        steps.push_back([&](CUpgradeDlg& dlg) {
            EXPECT_EQ(g_connectionMode, c.mode);
            EXPECT_TRUE(UploadEnded()) << ::testing::PrintToString(Shown(dlg)) << ::testing::PrintToString(boxes);

            Press(dlg.m_btnQuit);
        });
        RunDialog(steps);
        EXPECT_TRUE(Boxed("Update successfully")) << ::testing::PrintToString(boxes);
        if (c.downs >= 0) {
            EXPECT_EQ(popupRect.TopLeft(), CPoint(update.left, update.bottom + 2));
            EXPECT_EQ(g_deviceChoicePaths.size(), static_cast<std::size_t>(c.devices));
        }
        if (c.devices == 1 && c.reachable) {
            EXPECT_EQ(addressEntry, "127.0.0.1");
        }
        if (c.mode == 2) {
            EXPECT_TRUE(FirmwareFinished(m_sim));
        } else {
            ds::CSimHidDevice& chosen = *devices[c.devices == 2 && c.downs == 2 ? 1 : 0];
            EXPECT_TRUE(FirmwareFinished(chosen.Processor()));
        }
        EXPECT_EQ(g_connectionMode, 0);
        for (ds::CSimHidDevice* d : devices)
            m_backend.Backend().RemoveDevice(d->Path().GetString());
        ui.RunUntilIdle();
        view->m_link.m_netSocket.m_bReachable = 0;
        boxes.clear();
    }
}

// ---- retries ----

TEST_F(UpgradeDialogTest, RetriesFindingNoDeviceGiveUpAfterTwentyOneAttemptsAndLeaveNoMode)
{
    Start();
    WriteUpdateFile(false, 150);
    ds::CSimHidDevice& held = AddClaimedDevice();
    ui.RunUntilIdle();
    std::vector<std::string> shown;
    int tries = 0;
    LONGLONG startedNs = 0, endedNs = 0;
    RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
               [&](CUpgradeDlg& dlg) {
                   startedNs = RuntimeNowNs();
                   EXPECT_EQ(g_upgradeStarted, 1);
                   // Update again while retrying does nothing.
                   PressNow(dlg.m_btnUpdate);
                   EXPECT_TRUE(boxes.empty());
                   EXPECT_TRUE(WaitFor([] { return g_upgradeStarted == 0; }, 60000));
                   endedNs = RuntimeNowNs();
                   tries = dlg.m_pUpdateThread->m_nTries;
                   shown = Shown(dlg);
                   EXPECT_TRUE(AllOnItsThread(dlg));
                   Press(dlg.m_btnQuit);
               }});
    EXPECT_EQ(tries, 21);
    EXPECT_GE((endedNs - startedNs) / 1000000, 20 * 500 - 50);
    EXPECT_LT((endedNs - startedNs) / 1000000, 21 * 500 + 500);
    EXPECT_EQ(shown, (std::vector<std::string>{"Connected Usb", "The firmware update failed"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Connection failure!", "The firmware update failed!"}));
    EXPECT_EQ(g_connectionMode, 0);
    EXPECT_EQ(g_upgradeInProgress, 0);
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_TRUE(Claimed(held)) << "the other editor's claim stays";
}

TEST_F(UpgradeDialogTest, ADevicePluggedWhileRetryingIsUpdated)
{
    Start();
    WriteUpdateFile(false, 150);
    AddClaimedDevice();
    ui.RunUntilIdle();
    ds::CSimHidDevice* late = nullptr;
    int lower = -1, upper = -1, pos = -1;
    std::vector<std::string> shown;
    RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
               [&](CUpgradeDlg& dlg) {
                   EXPECT_TRUE(WaitFor([&] { return dlg.m_pUpdateThread->m_nTries >= 3; }, 10000));
                   late = &AddUpdatableDevice();
                   EXPECT_TRUE(WaitFor([] { return g_upgradeInProgress == 1; }, 10000));
                   EXPECT_LE(dlg.m_pUpdateThread->m_nTries, 5);
                   EXPECT_EQ(g_upgradeStarted, 0);
                   EXPECT_TRUE(UploadEnded());
                   dlg.m_progress.GetRange(lower, upper);
                   pos = dlg.m_progress.GetPos();
                   ui.RunUntilIdle();
                   shown = Shown(dlg);
                   CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/upgrade_dialog_done_en.png");
                   Press(dlg.m_btnQuit);
               }});
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, g_upgradeTotal.load());
    EXPECT_EQ(pos, upper);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Update successfully");
    EXPECT_TRUE(Boxed("Update successfully"));
    EXPECT_TRUE(FirmwareFinished(late->Processor()));
}

// Network attempts take a slow ping each; the dialog answers meanwhile,
// the attempts stay off its thread, and the last one's notice follows.
TEST_F(UpgradeDialogTest, NetworkRetriesEndInTheFailureNoticeWhileTheDialogKeepsAnswering)
{
    Start();
    WriteUpdateFile(false, 150);
    AddConnectedDevice();
    MakeNetworkReachable();
    // Reachable, but nobody answers the connect: the server's port is held
    // unanswered, so that no server of another test can be given it.
    const int port = m_server.Port();
    m_server.Stop();
    testsupport::CRefusingPort refusing(port);
    ASSERT_TRUE(refusing.Bound());
    ui.RunUntilIdle();
    std::vector<std::string> shown;
    bool answeredDuringPing = false;
    RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
               [&](CUpgradeDlg& dlg) {
                   ui.Key(&dlg, VK_DOWN);
                   ui.Key(&dlg, VK_DOWN);
                   ui.Key(&dlg, VK_RETURN);
               },
               [&](CUpgradeDlg& dlg) {
                   EXPECT_EQ(g_upgradeStarted, 1);
                   m_slowPing.delayMs = 3000;
                   EXPECT_TRUE(WaitFor([&] { return m_slowPing.running.load() > 0; }, 10000));
                   // The attempt pings on the retry thread: this thread goes on.
                   dlg.SetWindowText("still here");
                   answeredDuringPing = Text(dlg) == "still here" && m_slowPing.running.load() > 0;
                   m_slowPing.delayMs = 0;
                   EXPECT_TRUE(WaitFor([] { return g_upgradeStarted == 0; }, 120000));
                   ui.RunUntilIdle();
                   shown = Shown(dlg);
                   EXPECT_TRUE(AllOnItsThread(dlg));
                   CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/upgrade_dialog_failed_en.png");
                   Press(dlg.m_btnQuit);
               }});
    EXPECT_TRUE(answeredDuringPing);
    EXPECT_EQ(shown, (std::vector<std::string>{"Connected NetWork", "The firmware update failed"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Connection failure!", "The firmware update failed"}));
    EXPECT_EQ(g_connectionMode, 0);
}

// The first network attempt, too, pings and connects on the retry thread:
// the dialog answers while it waits, the attempt counts for none of the
// retries, and the update then runs to its end.
TEST_F(UpgradeDialogTest, TheFirstNetworkAttemptWaitsOffTheDialogsThread)
{
    Start();
    WriteUpdateFile(false, 150);
    MakeNetworkReachable();
    ui.RunUntilIdle();
    bool answeredDuringPing = false;
    int triesDuringPing = -1;
    RunDialog({[&](CUpgradeDlg& dlg) {
                   m_slowPing.delayMs = 3000;
                   Press(dlg.m_btnUpdate);
               },
               [&](CUpgradeDlg& dlg) {
                   EXPECT_TRUE(WaitFor([&] { return m_slowPing.running.load() > 0; }, 10000));
                   dlg.SetWindowText("still here");
                   answeredDuringPing = Text(dlg) == "still here" && m_slowPing.running.load() > 0 &&
                                        g_upgradeStarted == 1 && g_upgradeInProgress == 0;
                   triesDuringPing = dlg.m_pUpdateThread->m_nTries;
                   m_slowPing.delayMs = 0;
                   EXPECT_TRUE(UploadEnded());
                   ui.RunUntilIdle();
                   EXPECT_TRUE(AllOnItsThread(dlg));
                   Press(dlg.m_btnQuit);
               }});
    EXPECT_TRUE(answeredDuringPing);
    EXPECT_EQ(triesDuringPing, 0);
    EXPECT_TRUE(Boxed("Update successfully")) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(FirmwareFinished(m_sim));
}

TEST_F(UpgradeDialogTest, QuitWhileRetryingAsksNothingEndsTheThreadAndALaterDeviceConnectsNormally)
{
    Start();
    WriteUpdateFile(false, 150);
    AddClaimedDevice();
    ui.RunUntilIdle();
    g_retryThreads.clear();
    RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
               [&](CUpgradeDlg& dlg) {
                   g_retryThreads.push_back(dlg.m_pUpdateThread->m_nThreadID);
                   EXPECT_TRUE(WaitFor([&] { return dlg.m_pUpdateThread->m_nTries >= 2; }, 10000));
                   Press(dlg.m_btnQuit);
               }});
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_FALSE(AnyRetryThreadLeft());
    EXPECT_EQ(g_connectionMode, 0);
    EXPECT_EQ(g_upgradeStarted, 0);
    EXPECT_EQ(g_upgradeInProgress, 0);
    // Not taken for an upgrade: the editor's own arrival connects it.
    ds::CSimHidDevice& device = AddUpdatableDevice();
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(device.Processor()); }, 10000));
    EXPECT_EQ(g_connectionMode, 1);
    EXPECT_EQ(g_upgradeInProgress, 0);
    EXPECT_FALSE(device.Processor().InUpdateMode());
}

// ---- uploads ----

// From the help key to the end, over USB (DSP and MCU) and TCP (DSP).
TEST_F(UpgradeDialogTest, AnUpdateFromTheHelpKeyRunsToTheEndOnBothTransports)
{
    Start();
    WriteUpdateFile(true, 300);
    for (const bool usb : {true, false}) {
        SCOPED_TRACE(usb ? "USB" : "TCP");
        ds::CSimHidDevice* device = usb ? &AddConnectedDevice() : nullptr;
        if (!usb)
            MakeNetworkReachable();
        ui.RunUntilIdle();
        std::vector<std::string> shown;
        int upper = -1, pos = -1;
        bool black = false;
        RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
                   [&](CUpgradeDlg& dlg) {
                       EXPECT_TRUE(WaitFor([&] { return dlg.m_progress.GetPos() > 100 || (!g_upgradeInProgress && !g_upgradeStarted); }, 600000));
                       EXPECT_GT(dlg.m_progress.GetPos(), 100) << ::testing::PrintToString(Shown(dlg)) << ::testing::PrintToString(boxes) << " " << Steps(usb ? device->Processor() : m_sim);
                       if (usb)
                           CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/upgrade_dialog_uploading_en.png");
                       EXPECT_TRUE(UploadEnded());
                       ui.RunUntilIdle();
                       int lower = 0;
                       dlg.m_progress.GetRange(lower, upper);
                       pos = dlg.m_progress.GetPos();
                       // "100 %" in black over the ramp, in the bar's middle.
                       CRect bar;
                       dlg.m_progress.GetClientRect(&bar);
                       for (int x = bar.Width() / 2 - 20; x < bar.Width() / 2 + 20; ++x)
                           for (int y = 0; y < bar.Height(); ++y)
                               black = black || CUiHarness::Pixel(&dlg.m_progress, x, y) == RGB(0, 0, 0);
                       shown = Shown(dlg);
                       EXPECT_TRUE(AllOnItsThread(dlg));
                       Press(dlg.m_btnQuit);
                   }},
                  [&] { view->OnHelpButton(); },
                  [&] {
                      auto* help = dynamic_cast<CVersionDlg*>(CWnd::GetActiveWindow());
                      ASSERT_NE(help, nullptr);
                      ui.Click(&help->m_btnFirmware, CPoint(4, 4));
                  });
        EXPECT_EQ(pos, upper);
        EXPECT_TRUE(black) << "no percentage text";
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "Update successfully");
        const auto at = [&](const char* text) {
            return std::find(shown.begin(), shown.end(), text) - shown.begin();
        };
        if (usb) {
            EXPECT_LT(at("Connected Usb"), at("Firmware update begins Do not interrupt"));
            EXPECT_LT(at("Firmware update begins Do not interrupt"), at("Programming Do not interrupt"));
        } else {
            EXPECT_LT(at("Connected NetWork"), at("Erasing......"));
        }
        EXPECT_LT(at("Programming Do not interrupt"), at("Update successfully"));
        EXPECT_TRUE(Boxed("Update successfully"));
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const std::string& b) {
                      return b.rfind("Update is not completed", 0) == 0;
                  }),
                  0)
            << "Quit asked";
        ds::CSimProcessor& sim = usb ? device->Processor() : m_sim;
        EXPECT_TRUE(FirmwareFinished(sim));
        {
            auto lock = sim.Lock();
            EXPECT_TRUE(std::equal(sim.Firmware().DspImage().begin(), sim.Firmware().DspImage().end(),
                                   m_fileBytes.begin() + 4));
        }
        EXPECT_EQ(g_pUpgradeProgress.load(), nullptr);
        EXPECT_EQ(g_pUpgradeStatus.load(), nullptr);
        EXPECT_EQ(g_upgradeInProgress, 0);
        EXPECT_EQ(g_connectionMode, 0);
        EXPECT_EQ(view->m_link.m_worker.m_pCommThread, nullptr);
        boxes.clear();
        if (usb) {
            m_backend.Backend().RemoveDevice(device->Path().GetString());
            ui.RunUntilIdle();
        } else {
            // The processor restarts into its new program, its network gone
            // for a moment; once it is back the editor connects again as it
            // always does.
            m_switchable.down = true;
            ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_netSocket.m_bReachable == 0; }, 20000));
            m_switchable.down = false;
            ASSERT_TRUE(PumpUntil([&] { return view->IsLinkRunning(); }, 20000));
            EXPECT_EQ(g_connectionMode, 2);
        }
    }
}

// Quit pressed during the upload: the worker is held inside the write of
// the first program frame until the question has been answered No, or
// until it is told to stop, so the upload surely runs when Quit is handled.
TEST_F(UpgradeDialogTest, QuitWhileUploadingAsksNoLetsItFinishYesStopsIt)
{
    Start();
    WriteUpdateFile(false, 3000);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ds::CSimHidDevice& device = AddConnectedDevice();
        m_answerYes = yes;
        HoldWorkerAtFirstProgramFrame(device);
        std::vector<std::string> shownAtQuit, shownAfter;
        bool openAfterNo = false;
        RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
                   [&](CUpgradeDlg& dlg) {
                       ASSERT_TRUE(WaitFor([&] { return m_workerHeld.load(); }, 600000))
                           << ::testing::PrintToString(Shown(dlg)) << ::testing::PrintToString(boxes) << " inprog "
                           << g_upgradeInProgress << " running " << view->IsLinkRunning() << " usbOpen " << g_usbOpen
                           << " step " << g_curIapStep;
                       // Update again while uploading does nothing.
                       PressNow(dlg.m_btnUpdate);
                       EXPECT_TRUE(boxes.empty());
                       EXPECT_EQ(g_upgradeStarted, 0);
                       shownAtQuit = Shown(dlg);
                       PressNow(dlg.m_btnQuit);
                       // The run above took the wake-up a closing dialog posts its loop.
                       dlg.PostMessage(WM_NULL, 0, 0);
                       if (!yes) {
                           openAfterNo = dlg.IsWindowVisible() != FALSE;
                           EXPECT_TRUE(UploadEnded());
                           Press(dlg.m_btnQuit);
                       } else {
                           shownAfter = Shown(dlg);
                       }
                   }});
        device.Processor().SetFaultListener(nullptr);
        m_releaseWorker.SetEvent();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], "Update is not completed, will be forced to exit the damaged equipment, whether to exit?");
        EXPECT_EQ(boxCodes[0], static_cast<UINT>(-4));
        if (yes) {
            EXPECT_EQ(boxes, (std::vector<std::string>{boxes[0], "The firmware update failed!"}));
            EXPECT_EQ(shownAfter, shownAtQuit) << "written to the dialog while it stopped";
            auto lock = device.Processor().Lock();
            EXPECT_FALSE(device.Processor().Firmware().Finished());
        } else {
            EXPECT_TRUE(openAfterNo);
            EXPECT_EQ(boxes, (std::vector<std::string>{boxes[0], "Update successfully"})) << "Quit asked again";
            EXPECT_TRUE(FirmwareFinished(device.Processor()));
        }
        EXPECT_EQ(g_upgradeInProgress, 0);
        EXPECT_EQ(g_connectionMode, 0);
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_EQ(g_pUpgradeStatus.load(), nullptr);
        m_backend.Backend().RemoveDevice(device.Path().GetString());
        ui.RunUntilIdle();
        boxes.clear();
        boxCodes.clear();
    }
}

// Notices of the read-back that were still waiting when Update closed the
// editor's link, taken while the upload runs: none of them queues a frame
// into the upload or marks the editor linked, and the upload completes.
TEST_F(UpgradeDialogTest, ReadBackNoticesLeftFromTheClosedLinkQueueNothingIntoTheUpdate)
{
    Start();
    WriteUpdateFile(false, 150);
    ds::CSimHidDevice& device = AddConnectedDevice();
    struct SCase {
        const char* what;
        UINT message;
    };
    const SCase cases[] = {
        {"identity", WM_DEVICE_VERSION},
        {"output map", WM_OUTPUT_MAP_RECEIVED},
        {"preset read", WM_PRESET_READ_DONE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        HoldWorkerAtFirstProgramFrame(device);
        int connectedBeforeNotice = -1, connectedAfterNotice = -1, queuedBefore = -1, queuedAfter = -1;
        RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
                   [&](CUpgradeDlg& dlg) {
                       ASSERT_TRUE(WaitFor([&] { return m_workerHeld.load(); }, 600000));
                       std::memcpy(g_deviceVersionText, "MPKA-DV1.00", 11);
                       connectedBeforeNotice = g_deviceConnected;
                       queuedBefore = QueueCount();
                       view->SendMessage(c.message, 0, 0);
                       connectedAfterNotice = g_deviceConnected;
                       queuedAfter = QueueCount();
                       m_releaseWorker.SetEvent();
                       EXPECT_TRUE(UploadEnded());
                       Press(dlg.m_btnQuit);
                   }});
        device.Processor().SetFaultListener(nullptr);
        m_releaseWorker.SetEvent();
        EXPECT_EQ(connectedAfterNotice, connectedBeforeNotice);
        EXPECT_EQ(queuedAfter, queuedBefore);
        EXPECT_EQ(boxes, (std::vector<std::string>{"Update successfully"}));
        EXPECT_TRUE(FirmwareFinished(device.Processor()));
        boxes.clear();
        // The processor is back from its restart before the next update.
        ASSERT_TRUE(WaitFor([&] { return device.Restarts() == static_cast<int>(&c - cases) + 1; }, 60000));
    }
}

// A fault during the upload: the message sequence of its kind, once; the
// status line says so, Quit asks nothing, and a second Update completes.
// Over TCP a reset connection is made again and the last step is not
// answered (the processor restarts): both uploads complete.
TEST_F(UpgradeDialogTest, AFaultEndsTheUploadOnceAndASecondUpdateCompletes)
{
    Start();
    const std::vector<std::string> lost = {"The firmware update failed", "Connection failure!"};
    const std::vector<std::string> removed = {"The firmware update failed"};
    const std::vector<std::string> survived = {"Update successfully"};
    struct SCase {
        const char* what;
        bool usb;
        bool withDsp;
        ds::EFaultKind kind;
        int step;
        int count;  // refusals
        const std::vector<std::string>& boxes;
    };
    const SCase cases[] = {
        {"USB removal", true, false, ds::EFaultKind::kRemoveDevice, kStepMcuData, 1, removed},
        {"USB refusals beyond the attempts", true, false, ds::EFaultKind::kRefuse, kStepMcuData, 1000, lost},
        {"USB erase refused five times", true, true, ds::EFaultKind::kRefuse, kStepDspRequest, 5, lost},
        {"USB silence", true, false, ds::EFaultKind::kGoSilent, kStepMcuData, 1, lost},
        {"USB wrong checksum at the end", true, false, ds::EFaultKind::kCorruptReply, kStepEnd, 1, lost},
        {"TCP silence", false, false, ds::EFaultKind::kGoSilent, kStepMcuData, 1, lost},
        {"TCP reset", false, false, ds::EFaultKind::kResetConnection, kStepMcuData, 1, survived},
        {"TCP refusals beyond the attempts", false, false, ds::EFaultKind::kRefuse, kStepMcuData, 1000, lost},
        {"TCP wrong checksum at the end", false, false, ds::EFaultKind::kCorruptReply, kStepEnd, 1, survived},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteUpdateFile(c.withDsp, 150);
        ds::CSimHidDevice* device = c.usb ? &AddConnectedDevice() : nullptr;
        if (!c.usb)
            MakeNetworkReachable();
        ui.RunUntilIdle();
        ds::CSimProcessor& sim = c.usb ? device->Processor() : m_sim;
        ds::SSimFault fault = ds::SSimFault::OnMatch(c.kind, ds::SFaultMatch::SystemWrite(c.step));
        fault.count = c.count;
        sim.ArmFault(fault);
        std::string statusAfterFault;
        std::vector<std::string> boxesAfterFault;
        RunDialog({[&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); },
                   [&](CUpgradeDlg& dlg) {
                       EXPECT_TRUE(UploadEnded());
                       ui.RunUntilIdle();
                       statusAfterFault = Text(dlg.m_staticStatus);
                       boxesAfterFault = boxes;
                       boxes.clear();
                       sim.ClearFaults();
                       if (c.usb && c.kind == ds::EFaultKind::kRemoveDevice) {
                           device = &AddUpdatableDevice();
                           ui.RunUntilIdle();
                       }
                       PressNow(dlg.m_btnUpdate);
                   },
                   [&](CUpgradeDlg& dlg) {
                       EXPECT_TRUE(UploadEnded());
                       Press(dlg.m_btnQuit);
                   }});
        // The worker's failed read and the removal notice race: when the
        // read is told first, the link is lost as any other.
        const bool readToldFirst = &c.boxes == &removed && boxesAfterFault == lost;
        if (!readToldFirst) {
            EXPECT_EQ(boxesAfterFault, c.boxes);
        }
        EXPECT_EQ(statusAfterFault, &c.boxes == &survived ? "Update successfully" : "The firmware update failed");
        EXPECT_EQ(boxes, (std::vector<std::string>{"Update successfully"})) << "Quit asked, or the second update failed";
        EXPECT_EQ(g_connectionMode, 0);
        if (c.usb) {
            m_backend.Backend().RemoveDevice(device->Path().GetString());
            ui.RunUntilIdle();
        } else {
            view->m_link.m_netSocket.m_bReachable = 0;
        }
        boxes.clear();
    }
}

TEST_F(UpgradeDialogTest, FiftyOpeningsWithAndWithoutRetriesLeaveNoThread)
{
    Start();
    WriteUpdateFile(false, 150);
    AddClaimedDevice();
    ui.RunUntilIdle();
    g_retryThreads.clear();
    for (int i = 0; i < 50; ++i) {
        const bool retry = i % 2 == 1;
        std::vector<Step> steps;
        if (retry)
            steps.push_back([&](CUpgradeDlg& dlg) { Press(dlg.m_btnUpdate); });
        steps.push_back([&](CUpgradeDlg& dlg) {
            g_retryThreads.push_back(dlg.m_pUpdateThread->m_nThreadID);
            if (retry) {
                EXPECT_EQ(g_upgradeStarted, 1);
            }
            Press(dlg.m_btnQuit);
        });
        RunDialog(steps);
    }
    EXPECT_EQ(g_retryThreads.size(), 50u);
    EXPECT_FALSE(AnyRetryThreadLeft());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_connectionMode, 0);
}

}  // namespace
