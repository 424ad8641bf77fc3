// "DSP827"'s USB link from its form, against the simulated line-B processor
// on the fake HID backend and the simulated clock: the connect key with no
// device, connecting (the queue and the model's changes forgotten, the
// version request first, the worker kept busy by status polls, an edit
// sent as one frame), pressing it again, a silent processor, the cable
// pulled, removal while the processor restarts, and stopping at exit.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "DSP827SimProcessor.h"
#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "model/FrameBuilders.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/UiLanguage.h"
#include "platform/base/Runtime.h"
#include "platform/base/SimClock.h"
#include "platform/io/DeviceNotify.h"
#include "platform/io/FakeHidBackend.h"
#include "support/BoxCapture.h"
#include "support/FixedPathChooser.h"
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

class DSP827LinkTest : public SDsp827SimClock, public DSP827Fixture, protected CDsp827SimProcessor {
protected:
    DSP827LinkTest() : DSP827Fixture(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(kDsp827LinkPath) {}

    void SetUp() override
    {
        SetChineseUi(false);
        view = StartForm();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        StopForm();
        Unplug();
    }

    UINT KeyPicture() const { return view->ConnectKey().ShownBitmap(); }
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

    lineb::CDSP827View* view = nullptr;
    CBoxCapture m_boxCapture{1};
    std::vector<std::string>& boxes = m_boxCapture.texts;
};

TEST_F(DSP827LinkTest, WithNoDeviceTheKeyShowsTheTimedBoxAndKeepsItsLook)
{
    EXPECT_EQ(KeyPicture(), 8753u);
    view->OnConnectButton();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Connection failure!");
    ExpectClosed();
    // At exit, with no worker, nothing waits.
    view->m_pLink->StopCommThread(FALSE);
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
        std::lock_guard lock(SendQueueLockForTests());
        view->m_pLink->m_command.Enqueue(lineb::BuildSystemRequestFrame(52, 0));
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

    // Pressed again: closed after half a second, without a box. The link
    // keeps the pause; the window is not held up by it.
    const LONGLONG closing = RuntimeNowNs();
    view->OnConnectButton();
    EXPECT_TRUE(view->m_pLink->IsClosing());
    EXPECT_EQ(KeyPicture(), 8743u);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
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
    std::lock_guard lock(SendQueueLockForTests());
    view->m_pLink->StartCount();
    view->QueueDeviceInfoRequests(TRUE);
    ASSERT_EQ(view->m_pLink->m_command.GetQueueCount(), int(want.size()));
    for (int i = 0; i < int(want.size()); ++i) {
        const CSendData* frame = view->m_pLink->m_command.GetHead();
        ASSERT_NE(frame, nullptr);
        const auto [item, program] = want[i];
        const std::unique_ptr<CSendData> expected(lineb::BuildSystemRequestFrame(item, program, lineb::g_deviceAddress));
        ASSERT_EQ(frame->GetLength(), expected->GetLength()) << i;
        EXPECT_EQ(std::memcmp(frame->GetData(), expected->GetData(), frame->GetLength()), 0) << i;
        EXPECT_EQ(frame->GetProgressPos(), i);
        view->m_pLink->m_command.PopHead();
    }
}

TEST_F(DSP827LinkTest, ABatchQueuedWhileTheWorkerPollsArrivesWholeAndInOrder)
{
    Plug();
    view->OnConnectButton();
    // The processor's identity passes: its information and the live program
    // are read first.
    ASSERT_TRUE(PumpUntil([&] { return Logged(64, lineb::kBlockSystem, ds::EFrameFate::kData); }, 5000));
    ASSERT_TRUE(WaitDsp827LiveRead(*view));
    // The worker only holds the lock to touch the queue, so the user
    // interface's batch goes in between its polls, all of it before the
    // worker's next frame of its own.
    constexpr int kPrograms = 10;
    std::size_t before;
    {
        std::lock_guard lock(SendQueueLockForTests());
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
        std::lock_guard lock(SendQueueLockForTests());
        view->m_pLink->Queue(lineb::BuildSystemRequestFrame(lineb::kItemCrossoverCapOn, 0, lineb::g_deviceAddress));
    }
    int rounds = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            std::lock_guard lock(SendQueueLockForTests());
            ++rounds;
            const CSendData* head = view->m_pLink->m_command.GetHead();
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
        EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
        ui.Advance(5000);  // the rest of the noise goes by
    }
}

// The link closes the device after its pause while the window goes on: the
// key pressed meanwhile is taken up once the device is closed, and opens
// the next link; closed by the key, or lost (then with its one box).
TEST_F(DSP827LinkTest, TheKeyPressedWhileTheLinkClosesOpensTheNextLinkOnceClosed)
{
    Plug();
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "lost" : "closed by the key");
        boxes.clear();
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
        ASSERT_TRUE(PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));
        if (lost) {
            m_device.Processor().SetSilent(TRUE);
            ASSERT_TRUE(PumpUntil([&] { return view->m_pLink->IsClosing(); }, 10000));
            m_device.Processor().SetSilent(FALSE);
        } else {
            view->OnConnectButton();
        }
        ASSERT_TRUE(view->m_pLink->IsClosing());
        EXPECT_EQ(m_backend.Backend().OpenHandles(), 1) << "the device closes after the pause";
        m_device.Processor().ClearLog();
        view->OnConnectButton();
        EXPECT_TRUE(view->m_pLink->IsClosing()) << "the press waits for the close";
        EXPECT_EQ(view->m_pLink->m_worker.m_pCommThread, nullptr);
        EXPECT_TRUE(boxes.empty());
        ASSERT_TRUE(PumpUntil([&] { return !view->m_pLink->IsClosing(); }, 5000));
        EXPECT_EQ(boxes, lost ? std::vector<std::string>{"Connection failure!"} : std::vector<std::string>{});
        // Taken up: the next link runs.
        EXPECT_TRUE(view->IsConnected());
        EXPECT_NE(view->m_pLink->m_worker.m_pCommThread, nullptr);
        EXPECT_EQ(KeyPicture(), 8743u);
        ASSERT_TRUE(PumpUntil([&] { return !m_device.Processor().Log().empty(); }, 5000));
        view->OnConnectButton();
        ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
        ExpectClosed();
        m_device.Processor().ClearLog();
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
    view->Strips().m_lamps[3].SetLevel(200);
    ASSERT_TRUE(view->Strips().m_lamps[3].IsLit(0));
    view->NameEdit().SetWindowText("PROGRAM 7");
    view->ModelLabel().SetWindowText("DSP827 PROGRAM 7");
    m_backend.Backend().RemoveDevice(kDsp827LinkPath);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 5000));
    ui.RunUntilIdle();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectClosed();
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
    for (const lineb::CSLamp& lamp : view->Strips().m_lamps)
        EXPECT_FALSE(lamp.IsLit(0));
    CString text;
    view->NameEdit().GetWindowText(text);
    EXPECT_EQ(text, "");
    view->ModelLabel().GetWindowText(text);
    EXPECT_EQ(text, lineb::g_modelName);
    EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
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
            std::lock_guard lock(SendQueueLockForTests());
            EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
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
        std::lock_guard lock(SendQueueLockForTests());
        EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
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

// ---- program transfers ----

constexpr int kXferMusicGainByte = lineb::kInputLevelGroup * 8 + lineb::kInputLevelGain;

// One queued frame as the wire and the transfer bar see it.
struct SXferSeen {
    int command, program, block, item, group;
    int pos;
    bool counts;
    char last;  // 'R' last of a read, 'W' last of a write, 0 neither
    bool operator==(const SXferSeen&) const = default;
};

class DSP827TransfersTest : public DSP827LinkTest {
protected:
    void Connect(bool demonstration = true)
    {
        if (demonstration) {
            ds::CSimImage& sim = Sim();
            // The processor keeps its identity under the demonstration memory.
            const auto version = sim.VersionText();
            sim = ds::CSimImage(ds::kLineBLayout, ds::ESimMemory::kDemonstration);
            sim.SetVersionText(std::string(version.begin(), version.end()));
            // A music level inside the limits the editor holds it to.
            sim.Block(0, lineb::kBlockMusic, lineb::kMusicChannel)[kXferMusicGainByte] = 60;
        }
        if (!m_plugged)
            Plug();
        m_plugged = true;
        view->OnConnectButton();
        ASSERT_TRUE(view->IsConnected());
    }
    // What a transfer queues, taken out of the queue before the worker sees
    // it (the frames queued before it go too).
    std::vector<SXferSeen> Take(const std::function<void()>& queueIt)
    {
        std::lock_guard lock(SendQueueLockForTests());
        const int before = view->m_pLink->m_command.GetQueueCount();
        queueIt();
        std::vector<SXferSeen> seen;
        for (int i = 0; view->m_pLink->m_command.GetQueueCount() > 0; ++i) {
            const CSendData* f = view->m_pLink->m_command.GetHead();
            const BYTE* d = f->GetData();
            if (i >= before)
                seen.push_back({d[4], d[6], d[7], d[8], d[9], f->GetProgressPos(), f->GetCountsProgress() != 0,
                                f->GetLastOfRead() ? 'R' : f->GetLastOfWrite() ? 'W' : char(0)});
            view->m_pLink->m_command.PopHead();
        }
        return seen;
    }
    // The transfer's frames numbered as the bar counts them: every frame
    // counted in order but the uncounted ones, the last one marked.
    static std::vector<SXferSeen> Numbered(std::vector<SXferSeen> frames, char last, std::set<size_t> uncounted = {})
    {
        int pos = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            SXferSeen& f = frames[i];
            f.counts = !uncounted.count(i);
            f.pos = f.counts ? pos : 0;
            f.last = i + 1 == frames.size() ? last : 0;
            if (f.counts && i + 1 < frames.size())
                ++pos;
        }
        return frames;
    }
    static SXferSeen Read(int program, int block, int item, int group)
    {
        return {kFrameCmdRead, program, block, item, group, 0, false, 0};
    }
    static SXferSeen Write(int program, int block, int item, int group = 0)
    {
        return {kFrameCmdWrite, program, block, item, group, 0, false, 0};
    }
    static void AddProgramRead(std::vector<SXferSeen>& v, int program, int group)
    {
        v.push_back(Read(program, lineb::kBlockMusic, lineb::kMusicChannel, group));
        for (int i = 0; i < lineb::kOutputCount; ++i)
            v.push_back(Read(program, lineb::kBlockOutput, i, group));
    }
    static void AddProgramWrite(std::vector<SXferSeen>& v, int program)
    {
        v.push_back(Write(program, lineb::kBlockSystem, lineb::kItemProgramName));
        v.push_back(Write(program, lineb::kBlockMusic, lineb::kMusicChannel));
        for (int i = 0; i < lineb::kOutputCount; ++i)
            v.push_back(Write(program, lineb::kBlockOutput, i));
    }
    static void AddLevelGroups(std::vector<SXferSeen>& v)
    {
        for (int i = 0; i < lineb::kOutputCount; ++i)
            v.push_back(Write(0, lineb::kBlockOutput, i, lineb::kOutputLevelGroup));
    }
    // The version check's start of a read: the device information, then the
    // live program, as one transfer.
    void StartLiveRead()
    {
        std::lock_guard lock(SendQueueLockForTests());
        view->m_pLink->StartCount();
        view->QueueDeviceInfoRequests(TRUE);
        view->ReadPresetFromDevice(0);
    }
    // Connects; the version check then reads the device information and the
    // live program, which ends before the test goes on.
    bool ConnectAndReadLive(bool demonstration = true)
    {
        Connect(demonstration);
        return WaitDsp827LiveRead(*view);
    }
    CString Text(CWnd& w) const
    {
        CString text;
        w.GetWindowText(text);
        return text;
    }
    bool BarFull() const { return view->Progress().GetPos() == view->Progress().GetRangeUpper(); }
    // The send-queue lock, taken at a moment the worker holds no frame: its
    // queue is empty (the last status poll answered, the next not queued
    // yet). The worker copies a report out under the lock and writes it
    // after; a poll copied out before the test clears the queue would still
    // be written, after what the test then arms and queues, and its answer
    // taken for the next frame's. Not owned when the moment never came.
    std::unique_lock<CCriticalSection> LockWhileTheWorkerHoldsNoFrame()
    {
        std::unique_lock lock(SendQueueLockForTests(), std::defer_lock);
        PumpUntil(
            [&] {
                lock.lock();
                if (view->m_pLink->m_command.GetQueueCount() == 0)
                    return true;
                lock.unlock();
                return false;
            },
            5000);
        return lock;
    }
    ds::CSimImage& Sim() { return m_device.Processor().Image(); }
    bool m_plugged = false;
    void ExpectLiveEqualsSim(int simProgram)
    {
        auto lock = m_device.Processor().Lock();
        EXPECT_EQ(std::memcmp(lineb::g_liveProgram.music, Sim().Block(simProgram, lineb::kBlockMusic, 2).data(),
                              lineb::kMusicBlockSize), 0);
        for (int i = 0; i < lineb::kOutputCount; ++i)
            EXPECT_EQ(std::memcmp(lineb::g_liveProgram.output[i],
                                  Sim().Block(simProgram, lineb::kBlockOutput, i).data(), lineb::kOutputBlockSize), 0)
                << "output " << i;
    }
};

// Every transfer's frames in order with their progress marks, and the bar's
// range; the position block is the one frame that moves no bar.
TEST_F(DSP827TransfersTest, TransfersQueueTheirFramesWithProgressMarks)
{
    Connect();
    std::vector<SXferSeen> live = {Read(0, lineb::kBlockSystem, lineb::kItemViewMode, 0)};
    for (int p = 1; p <= 10; ++p)
        live.push_back(Read(p, lineb::kBlockSystem, lineb::kItemProgramName, 0));
    for (int i = 0; i < lineb::kDeviceInfoReadCount - 1; ++i)
        live.push_back(Read(0, lineb::kBlockSystem, lineb::g_deviceInfoReadOrder[i], 0));
    AddProgramRead(live, 0, kWholeBlockGroup);
    std::vector<SXferSeen> three;
    AddProgramRead(three, 3, 0);
    std::vector<SXferSeen> all;
    for (int p = 1; p <= 10; ++p)
        AddProgramRead(all, p, kWholeBlockGroup);
    std::vector<SXferSeen> stored;
    AddProgramWrite(stored, 5);
    std::vector<SXferSeen> muted;
    AddLevelGroups(muted);
    AddProgramWrite(muted, 0);
    AddLevelGroups(muted);
    std::vector<SXferSeen> everything;
    AddLevelGroups(everything);
    everything.push_back(Write(0, lineb::kBlockMusic, lineb::kMusicChannel));
    for (int i = 0; i < lineb::kOutputCount; ++i)
        everything.push_back(Write(0, lineb::kBlockOutput, i));
    const size_t positions = everything.size();
    everything.push_back(Write(0, lineb::kBlockSystem, lineb::kItemPositions));
    AddLevelGroups(everything);
    for (int p = 1; p <= 10; ++p) {
        everything.push_back(Write(p, lineb::kBlockSystem, lineb::kItemProgramName));
        everything.push_back(Write(p, lineb::kBlockMusic, lineb::kMusicChannel));
        for (int i = 0; i < lineb::kOutputCount; ++i)
            everything.push_back(Write(p, lineb::kBlockOutput, i));
    }
    struct {
        const char* name;
        std::function<void()> queue;
        std::vector<SXferSeen> want;
        int deviceConnected;  // reads of a program wait for it before edits are sent
    } cases[] = {
        {"live read", [&] { StartLiveRead(); }, Numbered(live, 'R'), 0},
        {"program 3", [&] { view->ReadPresetFromDevice(3); }, Numbered(three, 'R'), 0},
        {"all programs",
         [&] {
             // The file the programs will go to is chosen first.
             CFixedPathChooser chooser((std::filesystem::temp_directory_path() /
                                        ("dsp827-xfer-" + std::to_string(::getpid()) + ".pfba"))
                                           .string());
             SetFileChooser(&chooser);
             view->ReadAllProgramsToFile();
             SetFileChooser(nullptr);
         },
         Numbered(all, 'R'), 1},
        {"program 5 stored first", [&] { view->SendProgramToDevice(5, TRUE); }, Numbered(stored, 'W'), 1},
        {"live muted", [&] { view->SendProgramToDevice(0, FALSE); }, Numbered(muted, 'W'), 1},
        {"everything", [&] { view->SendAllProgramsToDevice(); }, Numbered(everything, 'W', {positions}), 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        lineb::g_bulkTransferActive = 0;
        lineb::g_deviceConnected = 1;
        const std::vector<SXferSeen> seen = Take(c.queue);
        ASSERT_EQ(seen.size(), c.want.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], c.want[i]) << i;
        EXPECT_EQ(view->Progress().GetRangeUpper(), c.want.back().pos);
        EXPECT_EQ(view->Progress().GetPos(), 0);
        EXPECT_EQ(lineb::g_bulkTransferActive.load(), 1);
        EXPECT_TRUE(view->TransferWindow()->IsWindowVisible());
        EXPECT_EQ(lineb::g_deviceConnected.load(), c.deviceConnected);
        view->TransferWindow()->HideProgress();
    }
}

TEST_F(DSP827TransfersTest, TheLiveReadAfterConnectingFillsImageModelAndForm)
{
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return Logged(lineb::kItemVersion, lineb::kBlockSystem, ds::EFrameFate::kData); },
                          5000));
    // The accepted identity starts the live read.
    ASSERT_TRUE(PumpUntil([&] { return lineb::g_deviceConnected.load() == 1; }, 20000));
    ExpectLiveEqualsSim(0);
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
    EXPECT_TRUE(BarFull());
    lineb::CKTV_Data* model = view->GetDSP827Doc()->GetModel();
    for (int i = 0; i < lineb::kOutputCount; ++i) {
        const BYTE* level = Sim().Block(0, lineb::kBlockOutput, i).data() + lineb::kOutputLevelGroup * 8;
        EXPECT_EQ(model->GetOutputChannel(i)->GetGain(), level[2] | level[3] << 8) << i;
        EXPECT_EQ(model->GetOutputChannel(i)->IsChannelOn(), 1) << i;
    }
    // The name's 16 bytes as they stand, blanks included.
    EXPECT_EQ(Text(view->NameEdit()), "DSPSIM DEMO  ");
    EXPECT_EQ(Text(view->ModelLabel()), "DSP827:DSPSIM DEMO    ");
    EXPECT_TRUE(boxes.empty());

    std::filesystem::create_directories(SCREENSHOT_DIR);
    view->Invalidate();
    ui.RunUntilIdle();
    EXPECT_TRUE(App().m_pMainWnd->GetSurface()->Image().save(SCREENSHOT_DIR "/dsp827_live_program.png", "PNG"));
}

// Reading program 3 makes it the live program; sending back is byte-exact
// at the processor, with the outputs muted around it or stored first.
TEST_F(DSP827TransfersTest, AProgramReadBecomesLiveAndSendsArriveByteExact)
{
    ASSERT_TRUE(ConnectAndReadLive());
    {
        auto lock = m_device.Processor().Lock();
        auto three = Sim().Preset(3);
        std::copy(Sim().Preset(0).begin(), Sim().Preset(0).end(), three.begin());
        std::memcpy(three.data(), "PROGRAM THREE\0\0", 16);
        Sim().Block(3, lineb::kBlockOutput, 2)[lineb::kOutputLevelGroup * 8 + 2] = 41;
        Sim().Block(3, lineb::kBlockMusic, 2)[kXferMusicGainByte] = 70;
    }
    lineb::g_deviceConnected = 1;
    // The program list names the live program before it asks for the read.
    std::memcpy(lineb::g_liveProgram.name, "PROGRAM THREE\0\0", 16);
    view->ReadPresetFromDevice(3);
    EXPECT_EQ(lineb::g_deviceConnected.load(), 0);
    ASSERT_TRUE(PumpUntil([&] { return lineb::g_deviceConnected.load() == 1; }, 20000));
    ExpectLiveEqualsSim(3);
    EXPECT_EQ(view->GetDSP827Doc()->GetModel()->GetOutputChannel(2)->GetGain(), 41);
    EXPECT_EQ(Text(view->NameEdit()), "PROGRAM THREE");

    for (BOOL storeFirst : {TRUE, FALSE}) {
        SCOPED_TRACE(storeFirst);
        m_device.Processor().ClearLog();
        // An edit made while nothing is sent goes with the program.
        lineb::g_deviceConnected = 0;
        view->GetDSP827Doc()->GetModel()->GetOutputChannel(4)->SetGain(storeFirst ? 22 : 23);
        if (!storeFirst)
            view->GetDSP827Doc()->GetModel()->StoreToImage();
        view->SendProgramToDevice(0, storeFirst);
        ASSERT_TRUE(PumpUntil([&] { return lineb::g_bulkTransferActive.load() == 0; }, 20000));
        EXPECT_TRUE(BarFull());
        ExpectLiveEqualsSim(0);
        {
            auto lock = m_device.Processor().Lock();
            EXPECT_EQ(std::memcmp(lineb::g_liveProgram.name, Sim().Name(0).data(), 15), 0);
        }
        // Without storeFirst the processor heard the outputs go off first.
        int muted = 0;
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.block == lineb::kBlockOutput && r.frame.group == lineb::kOutputLevelGroup &&
                r.frame.payload.at(0) == 0)
                ++muted;
        EXPECT_EQ(muted, storeFirst ? 0 : lineb::kOutputCount);
    }
}

TEST_F(DSP827TransfersTest, AllProgramsSentEqualTheImageAtTheProcessor)
{
    ASSERT_TRUE(ConnectAndReadLive());
    for (int p = 1; p <= 10; ++p) {
        lineb::SProgramImage& image = lineb::g_storedPrograms[p - 1];
        std::snprintf(reinterpret_cast<char*>(image.name), lineb::kNameSize, "STORED %02d", p);
        for (int i = 0; i < lineb::kOutputCount; ++i)
            image.output[i][lineb::kOutputLevelGroup * 8 + 2] = static_cast<BYTE>(p + i);
        image.music[lineb::kInputLevelGroup * 8 + lineb::kInputLevelGain] = static_cast<BYTE>(30 + p);
    }
    lineb::g_positionBlock[48] = 2;
    view->SendAllProgramsToDevice();
    ASSERT_TRUE(PumpUntil([&] { return lineb::g_bulkTransferActive.load() == 0; }, 60000));
    EXPECT_TRUE(BarFull());
    ExpectLiveEqualsSim(0);
    auto lock = m_device.Processor().Lock();
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(std::memcmp(lineb::g_storedPrograms[p - 1].name, Sim().Name(p).data(), 15), 0) << p;
        EXPECT_EQ(std::memcmp(lineb::g_storedPrograms[p - 1].music, Sim().Block(p, lineb::kBlockMusic, 2).data(),
                              lineb::kMusicBlockSize), 0) << p;
        for (int i = 0; i < lineb::kOutputCount; ++i)
            EXPECT_EQ(std::memcmp(lineb::g_storedPrograms[p - 1].output[i],
                                  Sim().Block(p, lineb::kBlockOutput, i).data(), lineb::kOutputBlockSize), 0)
                << p << ":" << i;
    }
    EXPECT_EQ(Sim().Record(lineb::kItemPositions)[48], 2);
}

TEST_F(DSP827TransfersTest, WithTheLinkClosedTransfersQueueNothing)
{
    struct {
        const char* name;
        std::function<void()> call;
        size_t boxes;
    } cases[] = {
        {"read", [&] { view->ReadPresetFromDevice(3); }, 1},
        {"read all", [&] { view->ReadAllProgramsToFile(); }, 1},
        {"send", [&] { view->SendProgramToDevice(0, FALSE); }, 1},
        {"send all", [&] { view->SendAllProgramsToDevice(); }, 0},
        {"no such program", [&] { view->ReadPresetFromDevice(21); }, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const std::vector<SXferSeen> seen = Take(c.call);
        EXPECT_TRUE(seen.empty());
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0], "Connection failure!");
        }
        EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
        EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
    }
    // Connected, a program number outside the image queues nothing either.
    Connect();
    lineb::g_deviceConnected = 1;
    for (int n : {-1, 21}) {
        EXPECT_TRUE(Take([&] { view->ReadPresetFromDevice(n); }).empty());
        EXPECT_TRUE(Take([&] { view->SendProgramToDevice(n, TRUE); }).empty());
    }
    EXPECT_EQ(lineb::g_deviceConnected.load(), 1);
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
}

TEST_F(DSP827TransfersTest, RepliesReachLampsPositionsEffectAndNames)
{
    for (int i = 0; i < lineb::kOutputCount; ++i)
        lineb::g_outputLevelCodes[i] = i == 2 ? 16 + 5 : 0;
    view->SendMessage(lineb::WM_STATUS_LEVELS, 0, 0);
    EXPECT_TRUE(view->Strips().m_lamps[2].IsLit(0));
    EXPECT_FALSE(view->Strips().m_lamps[1].IsLit(0));

    lineb::g_positionBlock[48] = 7;
    view->Delays().m_btnPosition[1].SetState(TRUE);
    view->SendMessage(lineb::WM_POSITIONS_READ, 0, 0);
    EXPECT_EQ(lineb::g_positionBlock[48], 3);
    // Only the current position's key is lit again.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(view->Delays().m_btnPosition[k].GetState(), k == 3) << k;

    CEffect_Data* effect = view->GetDSP827Doc()->GetModel()->GetEffectData();
    lineb::CKTV_Data scratch;
    std::memset(lineb::g_liveProgram.effect, 0x11, sizeof lineb::g_liveProgram.effect);
    view->SendMessage(lineb::WM_EFFECT_BLOCK_READ, 25, 0);
    scratch.GetEffectData()->LoadFromImage(lineb::g_liveProgram.effect);
    std::memset(lineb::g_liveProgram.effect, 0, sizeof lineb::g_liveProgram.effect);
    effect->StoreToImage();
    BYTE fromForm[lineb::kEffectAreaSize];
    std::memcpy(fromForm, lineb::g_liveProgram.effect, sizeof fromForm);
    std::memset(lineb::g_liveProgram.effect, 0, sizeof lineb::g_liveProgram.effect);
    scratch.GetEffectData()->StoreToImage();
    EXPECT_EQ(std::memcmp(fromForm, lineb::g_liveProgram.effect, sizeof fromForm), 0);

    // Names: 13 characters in the edit, the whole name after the prefix; the
    // image's 16 bytes need no terminator and a character cut at their end
    // is left out.
    struct {
        std::vector<BYTE> field;
        const char* edit;
        const char* label;
    } names[] = {
        {{'S', 'H', 'O', 'R', 'T'}, "SHORT", "DSP827:SHORT"},
        {std::vector<BYTE>(16, 'A'), "AAAAAAAAAAAAA", "DSP827:AAAAAAAAAAAAAAAA"},
        // "音乐" then 11 ASCII and a lone lead byte in the last place.
        {{0xD2, 0xF4, 0xC0, 0xD6, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 0xD2},
         "音乐abcdefghijk", "DSP827:音乐abcdefghijk"},
    };
    for (const auto& n : names) {
        std::memset(lineb::g_liveProgram.name, 0, lineb::kNameSize);
        std::memcpy(lineb::g_liveProgram.name, n.field.data(), n.field.size());
        view->ShowLiveProgramName();
        EXPECT_EQ(Text(view->NameEdit()), n.edit);
        EXPECT_EQ(Text(view->ModelLabel()), n.label);
    }

    // The form's reset after a disconnect.
    lineb::g_bulkTransferActive = 1;
    lineb::g_deviceConnected = 1;
    view->Progress().SetRange(0, 10);
    view->Progress().SetPos(7);
    EXPECT_TRUE(view->CloseSerialLink());
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
    EXPECT_EQ(lineb::g_deviceConnected.load(), 0);
    EXPECT_EQ(view->Progress().GetPos(), 0);
    EXPECT_EQ(Text(view->NameEdit()), "");
    EXPECT_EQ(Text(view->ModelLabel()), lineb::g_modelName);
    for (const lineb::CSLamp& lamp : view->Strips().m_lamps)
        EXPECT_FALSE(lamp.IsLit(0));
}

// A refusal on the first, a middle or the last frame of a read or a send
// is sent again and the transfer ends; a lost reply or a processor gone
// silent there ends the link once, with the form reset.
TEST_F(DSP827TransfersTest, FaultsOnAReadOrASendEndAsTheLinkDecides)
{
    constexpr int kReadFrames = 7;
    constexpr int kSendFrames = 20;
    struct {
        bool read;
        int frame;  // from 1, in the transfer
        ds::EFaultKind kind;
    } cases[] = {
        {true, 1, ds::EFaultKind::kRefuse},      {true, 4, ds::EFaultKind::kRefuse},
        {true, kReadFrames, ds::EFaultKind::kRefuse}, {false, 1, ds::EFaultKind::kRefuse},
        {false, 11, ds::EFaultKind::kRefuse},    {false, kSendFrames, ds::EFaultKind::kRefuse},
        {true, 1, ds::EFaultKind::kDropReply},   {true, 4, ds::EFaultKind::kGoSilent},
        {true, kReadFrames, ds::EFaultKind::kDropReply}, {false, 1, ds::EFaultKind::kGoSilent},
        {false, 11, ds::EFaultKind::kDropReply}, {false, kSendFrames, ds::EFaultKind::kGoSilent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.read ? "read" : "send") << " frame " << c.frame << " fault "
                                        << int(c.kind));
        boxes.clear();
        if (!view->IsConnected()) {
            ASSERT_TRUE(ConnectAndReadLive(false));
        }
        {
            // The worker's next frame is the transfer's first.
            const std::unique_lock lock = LockWhileTheWorkerHoldsNoFrame();
            ASSERT_TRUE(lock.owns_lock());
            view->m_pLink->m_command.ClearQueue();
            m_device.Processor().ArmFault(ds::SSimFault::AtFrame(c.kind, c.frame));
            lineb::g_deviceConnected = 1;
            if (c.read)
                view->ReadPresetFromDevice(3);
            else
                view->SendProgramToDevice(0, FALSE);
        }
        if (c.kind == ds::EFaultKind::kRefuse) {
            // A read ends with its program live, a send with its last reply.
            EXPECT_TRUE(PumpUntil(
                [&] { return !lineb::g_bulkTransferActive && lineb::g_deviceConnected && BarFull(); }, 30000));
            EXPECT_TRUE(view->IsConnected());
            EXPECT_TRUE(boxes.empty());
            EXPECT_FALSE(m_device.Processor().FiredFaults().empty());
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !view->IsConnected(); }, 30000));
            ui.RunUntilIdle();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);
            EXPECT_EQ(lineb::g_deviceConnected.load(), 0);
            EXPECT_LT(view->Progress().GetPos(), view->Progress().GetRangeUpper());
            EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());
            EXPECT_EQ(view->m_pLink->m_command.GetQueueCount(), 0);
        }
        m_device.Processor().ClearFaults();
    }
}

}  // namespace
