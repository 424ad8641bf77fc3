// "DSP827"'s USB link from its form, against the simulated line-B processor
// on the fake HID backend and the simulated clock: the connect key with no
// device, connecting (the queue and the model's changes forgotten, the
// version request first, the worker kept busy by status polls, an edit
// sent as one frame), pressing it again, a silent processor, the cable
// pulled, removal while the processor restarts, and stopping at exit.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/DeviceNotify.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/AfxMessageBox.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

constexpr const char* kDsp827LinkPath = "/dev/hidraw-dsp827";

// The simulated clock goes in before the harness that runs on it.
struct SDsp827SimClock {
    CSimClockScope clock;
};

class DSP827LinkTest : public SDsp827SimClock, public DSP827Fixture {
protected:
    DSP827LinkTest() : DSP827Fixture(CUiHarness::EClock::kInstalled) {}

    void SetUp() override
    {
        SetChineseUi(false);
        m_oldHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return 1;
        });
        ASSERT_TRUE(Start());
        view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (view)
            view->StopCommThread(TRUE);
        Stop();
        AfxSetMessageBoxHandler(m_oldHandler);
        m_backend.Backend().RemoveDevice(kDsp827LinkPath);
        {
            std::lock_guard lock(g_usbDeviceLock);
            g_usbDevicePath.Empty();
            g_usbDevicePaths.clear();
        }
        ::g_connectionMode = 0;
        ::g_usbOpen = 0;
        g_curIapStep = 0;
        lineb::g_deviceConnected = 0;
    }

    void Plug() { m_backend.Backend().AddDevice(m_device.Info(), &m_device, TRUE); }
    UINT KeyPicture() const { return view->m_btnConnect.ShownBitmap(); }
    void ExpectClosed()
    {
        EXPECT_FALSE(view->IsConnected());
        EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
        EXPECT_EQ(::g_usbOpen.load(), 0);
        EXPECT_EQ(KeyPicture(), 8753u);
    }
    // A frame of the item and block the processor took (a write) or answered
    // with data (a read).
    bool Logged(BYTE item, BYTE block, ds::EFrameFate fate = ds::EFrameFate::kAccepted) const
    {
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.item == item && r.frame.block == block && r.fate == fate)
                return true;
        return false;
    }

    CFakeHidBackendScope m_backend;
    mutable ds::CSimHidDevice m_device{kDsp827LinkPath, 0x0483, 0x5750, 0x0200, ds::LineBProfile()};
    lineb::CDSP827View* view = nullptr;
    std::vector<std::string> boxes;
    MessageBoxHandler m_oldHandler;
};

TEST_F(DSP827LinkTest, WithNoDeviceTheKeyShowsTheTimedBoxAndKeepsItsLook)
{
    EXPECT_EQ(KeyPicture(), 8753u);
    view->OnConnectButton();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Connection failure!");
    ExpectClosed();
    // At exit, with no worker, nothing waits.
    view->StopCommThread(FALSE);
    lineb::StopMainViewWorker();
}

TEST_F(DSP827LinkTest, TheKeysPictureByLanguageAndLink)
{
    struct {
        bool chinese;
        BOOL connected;
        UINT picture;
    } cases[] = {{true, TRUE, 8741}, {true, FALSE, 8751}, {false, TRUE, 8743}, {false, FALSE, 8753}};
    for (const auto& c : cases) {
        SetChineseUi(c.chinese);
        view->SetConnectButtonState(c.connected);
        EXPECT_EQ(KeyPicture(), c.picture) << c.chinese << c.connected;
    }
    SetChineseUi(false);
}

TEST_F(DSP827LinkTest, ConnectingAsksTheVersionFirstPollsAndSendsEditsThePressAfterClosesSilently)
{
    Plug();
    // What was queued and changed before the link is forgotten.
    lineb::CKTV_Data* model = view->GetDSP827Doc()->GetModel();
    {
        std::lock_guard lock(g_sendQueueLock);
        view->m_command.Enqueue(lineb::BuildSystemRequestFrame(52, 0));
    }
    lineb::g_deviceConnected = 1;
    model->GetOutputChannel(1)->SetGain(20);
    lineb::g_deviceConnected = 0;

    view->OnConnectButton();
    EXPECT_TRUE(view->IsConnected());
    EXPECT_NE(view->m_pLink->m_worker.m_pCommThread, nullptr);
    EXPECT_EQ(KeyPicture(), 8743u);
    ASSERT_TRUE(PumpUntil([&] { return m_device.Processor().Log().size() >= 4; }, 5000));
    const auto log = m_device.Processor().Log();
    EXPECT_EQ(int(log[0].frame.item), lineb::g_deviceInfoReadOrder[lineb::kDeviceInfoReadCount - 1]);
    EXPECT_EQ(int(log[0].frame.preset), 0);
    // The stale request left: the version request came first.
    for (const auto& r : log)
        EXPECT_NE(r.fate, ds::EFrameFate::kIgnored);
    // The polls keep the link up.
    const LONGLONG start = RuntimeNowNs();
    ASSERT_FALSE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
    EXPECT_GE((RuntimeNowNs() - start) / 1000000, 5000);
    EXPECT_TRUE(boxes.empty());

    // An edit once the program is known leaves as one frame.
    lineb::g_deviceConnected = 1;
    model->GetOutputChannel(2)->SetGain(33);
    EXPECT_TRUE(PumpUntil([&] { return Logged(2, lineb::kBlockOutput); }, 5000));

    // Pressed again: closed after half a second, without a box.
    const LONGLONG closing = RuntimeNowNs();
    view->OnConnectButton();
    EXPECT_GE((RuntimeNowNs() - closing) / 1000000, 500);
    ExpectClosed();
    EXPECT_EQ(lineb::g_deviceConnected.load(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DSP827LinkTest, DeviceInformationRequestsInTableOrderCounted)
{
    std::vector<std::pair<int, int>> want = {{52, 0}};
    for (int program = 1; program <= 10; ++program)
        want.push_back({0, program});
    for (int i = 0; i < lineb::kDeviceInfoReadCount - 1; ++i)
        want.push_back({lineb::g_deviceInfoReadOrder[i], 0});
    std::lock_guard lock(g_sendQueueLock);
    view->m_pLink->StartCount();
    view->QueueDeviceInfoRequests(TRUE);
    ASSERT_EQ(view->m_command.GetQueueCount(), int(want.size()));
    for (int i = 0; i < int(want.size()); ++i) {
        const CSendData* frame = view->m_command.GetHead();
        ASSERT_NE(frame, nullptr);
        const auto [item, program] = want[i];
        const std::unique_ptr<CSendData> expected(lineb::BuildSystemRequestFrame(item, program, lineb::g_deviceAddress));
        ASSERT_EQ(frame->GetLength(), expected->GetLength()) << i;
        EXPECT_EQ(std::memcmp(frame->GetData(), expected->GetData(), frame->GetLength()), 0) << i;
        EXPECT_EQ(frame->GetProgressPos(), i);
        view->m_command.PopHead();
    }
}

TEST_F(DSP827LinkTest, ABatchQueuedWhileTheWorkerPollsArrivesWholeAndInOrder)
{
    Plug();
    view->OnConnectButton();
    // The processor's identity passes: its information is read first.
    ASSERT_TRUE(PumpUntil([&] { return Logged(64, lineb::kBlockSystem, ds::EFrameFate::kData); }, 5000));
    // The worker only holds the lock to touch the queue, so the user
    // interface's batch goes in between its polls, all of it before the
    // worker's next frame of its own.
    constexpr int kPrograms = 10;
    std::size_t before;
    {
        std::lock_guard lock(g_sendQueueLock);
        before = m_device.Processor().Log().size();
        for (int program = 1; program <= kPrograms; ++program)
            view->m_pLink->Queue(lineb::BuildSystemRequestFrame(0, program, lineb::g_deviceAddress));
    }
    ASSERT_TRUE(PumpUntil([&] { return m_device.Processor().Log().size() >= before + kPrograms + 1; }, 20000));
    const auto log = m_device.Processor().Log();
    // One poll the worker had in hand may come first.
    std::size_t at = before;
    while (at < log.size() && !(log[at].frame.block == lineb::kBlockSystem && log[at].frame.item == 0))
        ++at;
    ASSERT_LE(at, before + 1);
    ASSERT_GE(log.size(), at + kPrograms);
    for (int i = 0; i < kPrograms; ++i) {
        EXPECT_EQ(int(log[at + i].frame.item), 0) << i;
        EXPECT_EQ(int(log[at + i].frame.preset), i + 1) << i;
    }
    EXPECT_TRUE(view->IsConnected());
}

// The answer to item 51 is told to the form by a sent message; the worker
// sends it with the queue's lock released, so a form thread that keeps
// taking the lock meanwhile is never waited for by the worker holding it.
TEST_F(DSP827LinkTest, TheCapSwitchAnswerWhileTheFormTakesTheLockDoesNotStall)
{
    Plug();
    view->OnConnectButton();
    ASSERT_TRUE(PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));
    {
        std::lock_guard lock(g_sendQueueLock);
        view->m_pLink->Queue(lineb::BuildSystemRequestFrame(lineb::kItemCrossoverCapOn, 0, lineb::g_deviceAddress));
    }
    int rounds = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            std::lock_guard lock(g_sendQueueLock);
            ++rounds;
            const CSendData* head = view->m_command.GetHead();
            const bool pending = head && head->GetData()[8] == lineb::kItemCrossoverCapOn;
            return !pending && Logged(lineb::kItemCrossoverCapOn, lineb::kBlockSystem, ds::EFrameFate::kData);
        },
        10000));
    EXPECT_GT(rounds, 1);
    EXPECT_TRUE(view->IsConnected());
}

// Silence ends the link after the read wait, noise after the exchange's
// 3 s; either way one box.
TEST_F(DSP827LinkTest, ASilentOrNoisyProcessorIsOneLostLink)
{
    struct {
        bool noise;
        LONGLONG atLeastMs;
    } cases[] = {{false, 2000}, {true, 3000}};
    Plug();
    m_device.Processor().SetSilent(TRUE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noise);
        boxes.clear();
        const LONGLONG start = RuntimeNowNs();
        if (c.noise) {
            for (int ms = 100; ms < 5000; ms += 100)
                m_device.QueueReportAt(start + ms * 1000000LL, std::vector<BYTE>(65, 0x33));
        }
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 10000));
        EXPECT_GE((RuntimeNowNs() - start) / 1000000, c.atLeastMs);
        ui.RunUntilIdle();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Connection failure!");
        ExpectClosed();
        EXPECT_EQ(view->m_command.GetQueueCount(), 0);
        ui.Advance(5000);  // the rest of the noise goes by
    }
}

TEST_F(DSP827LinkTest, ADeviceAnotherEditorHoldsIsRefusedWithTheBox)
{
    Plug();
    const std::unique_ptr<IHidDevice> other = GetHidBackend()->OpenExclusive(kDsp827LinkPath);
    ASSERT_NE(other, nullptr);
    view->OnConnectButton();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectClosed();
}

TEST_F(DSP827LinkTest, PullingTheCableClosesOnceButNotWhileTheProcessorRestarts)
{
    Plug();
    view->OnConnectButton();
    ASSERT_TRUE(view->IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));

    DEV_BROADCAST_DEVICEINTERFACE removed{};
    removed.dbcc_size = sizeof removed;
    removed.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::snprintf(removed.dbcc_name, sizeof removed.dbcc_name, "%s", "/DEV/HIDRAW-DSP827");
    for (int step : {54, 255}) {
        g_curIapStep = step;
        EXPECT_TRUE(view->OnDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<DWORD_PTR>(&removed)));
        EXPECT_TRUE(view->IsConnected()) << step;
    }
    g_curIapStep = 0;

    // A transfer shown as running, lamps lit and a name shown go with the
    // link.
    lineb::g_bulkTransferActive = 1;
    view->m_lamps[3].SetLevel(200);
    ASSERT_TRUE(view->m_lamps[3].IsLit(0));
    view->m_editName.SetWindowText("PROGRAM 7");
    view->m_labelModel.SetWindowText("DSP827 PROGRAM 7");
    m_backend.Backend().RemoveDevice(kDsp827LinkPath);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
    ui.RunUntilIdle();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectClosed();
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
    for (const lineb::CSLamp& lamp : view->m_lamps)
        EXPECT_FALSE(lamp.IsLit(0));
    CString text;
    view->m_editName.GetWindowText(text);
    EXPECT_EQ(text, "");
    view->m_labelModel.GetWindowText(text);
    EXPECT_EQ(text, lineb::g_modelName);
    EXPECT_FALSE(view->m_pTransferDlg->IsWindowVisible());
}

TEST_F(DSP827LinkTest, ClosingTheProgramDuringAReadWaitEndsWithinIt)
{
    Plug();
    m_device.Processor().SetSilent(TRUE);
    view->OnConnectButton();
    ASSERT_TRUE(PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));
    const LONGLONG start = RuntimeNowNs();
    lineb::StopMainViewWorker();
    // Within the read wait and the cycle's pause, not a second wait: the
    // simulated clock also runs on with the real time the worker takes
    // between its write and its read, so a slow (sanitized, loaded) run
    // gets a margin far below another read wait.
    constexpr LONGLONG kRunMarginMs = 200;
    EXPECT_LE((RuntimeNowNs() - start) / 1000000, 2000 + lineb::LineBLinkProfile().cyclePauseMs + kRunMarginMs);
    EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
}

TEST_F(DSP827LinkTest, TheProcessorsIdentityDecidesWhetherTheLinkStaysAndWhatTheUserIsTold)
{
    const std::string lowerDeviceEn = " If device version is lower than the software version, only the device at version, "
                                      "DEV827-V1.01 to DEV827-V1.99, can be connected with this software.";
    const std::string lowerDeviceCn =
        "设备版本比PC软件版本号低，只有版本号为“DEV827-V1.01到DEV827-V1.99”之间的设备才能和该版本的PC软件连接。";
    const std::string lowerEditorEn = " If software version is lower than the device version, only the software at "
                                      "version, DSP827-V2.01 to DSP827-V2.99, can be connected with this device.";
    const std::string lowerEditorCn =
        "PC软件版本比设备版本号低，只有版本号为“DSP827-V2.01到DSP827-V2.99”之间的PC软件才能和该版本的设备连接。";
    struct {
        const char* version;
        bool chinese;
        bool stays;
        std::string box;  // empty: none
    } cases[] = {
        {"LBB61-V1.00", false, true, ""},       {"LBB61-V1.37", true, true, ""},
        {"LBB61-V2.00", false, false, lowerEditorEn}, {"LBB61-V2.00", true, false, lowerEditorCn},
        {"LBB61-V0.90", false, false, lowerDeviceEn}, {"LBB61-VX.00", true, false, lowerDeviceCn},
        {"LB827-V1.00", false, false, ""},      {"LBB61-X1.00", true, false, ""},
        {"           ", false, false, ""},
    };
    Plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + (c.chinese ? " cn" : " en"));
        SetChineseUi(c.chinese);
        boxes.clear();
        lineb::g_viewMode = 1;
        m_device.Processor().Image().SetVersionText(c.version);
        // The processor reports UI mode 2 when asked.
        m_device.Processor().Image().Record(52)[0] = 2;
        m_device.Processor().ClearLog();
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        if (c.stays) {
            // The whole device information follows, the view mode among it.
            ASSERT_TRUE(PumpUntil([&] { return lineb::g_viewMode == 2; }, 10000));
            ASSERT_TRUE(PumpUntil([&] { return Logged(64, lineb::kBlockSystem, ds::EFrameFate::kData); }, 10000));
            EXPECT_TRUE(view->IsConnected());
            EXPECT_FALSE(Logged(52, lineb::kBlockSystem, ds::EFrameFate::kRefused));
            EXPECT_TRUE(boxes.empty());
            view->OnConnectButton();
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 10000));
            EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
            EXPECT_EQ(::g_usbOpen.load(), 0);
            EXPECT_EQ(KeyPicture(), c.chinese ? 8751u : 8753u);
            EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(lineb::g_systemRecords.version), 11),
                      std::string(11, ' '));
            std::lock_guard lock(g_sendQueueLock);
            EXPECT_EQ(view->m_command.GetQueueCount(), 0);
            EXPECT_FALSE(Logged(52, lineb::kBlockSystem, ds::EFrameFate::kData));
        }
    }
    SetChineseUi(false);
}

TEST_F(DSP827LinkTest, SystemItemsAreSentWhileTheLinkIsOpenOnly)
{
    // Closed: nothing is queued.
    view->QueueSystemItem(64, 0);
    {
        std::lock_guard lock(g_sendQueueLock);
        EXPECT_EQ(view->m_command.GetQueueCount(), 0);
    }
    Plug();
    view->OnConnectButton();
    lineb::g_positionBlock[48] = 2;
    view->QueueSystemItem(64, 0);
    // An item that names no record gives no frame and nothing breaks.
    view->QueueSystemItem(99, 0);
    ASSERT_TRUE(PumpUntil([&] { return Logged(64, lineb::kBlockSystem); }, 10000));
    EXPECT_EQ(m_device.Processor().Image().Record(64)[48], 2);
    EXPECT_TRUE(view->IsConnected());
    view->OnConnectButton();
    lineb::g_positionBlock[48] = 0;
}

}  // namespace
