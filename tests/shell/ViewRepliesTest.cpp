// The whole editor against the simulated processor on a fake USB device:
// the identity check that puts it in step with the processor (or closes the
// link), the answers it then handles (read-back, output roles, status
// reports, transfer and upload ends), the slot and source keys, the mode
// menu, the screen's settings change, and the serial link over a real
// pseudo-terminal.
#include <gmock/gmock.h>

#include <QDir>
#include <cstring>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "link/DeviceIdentity.h"
#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/CopySource.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/ModelNotices.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "shell/QE305TransferDlg.h"
#include "tools/dspsim/SimPtyServer.h"

namespace {

using namespace editortest;

constexpr int kMusicBandGainAt = 8 * 1 + kBandGainCode;  // band 1 of a music block
constexpr int kOutputGainAt = 8 * kOutputLevelGroup + kOutputLevelGain;
// A band's gain code is its position (0.1 dB from -20 dB) plus this.
constexpr int kGainCodeOffset = 400;

int Word(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

void SetWord(BYTE* p, int v)
{
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>(v >> 8);
}

class ViewRepliesTest : public EditorTest {
protected:
    ViewRepliesTest() { m_prefix = "replies-"; }

    // A processor answering with the identity given, the editor started on
    // it; returns once the identity was checked.
    ds::CSimHidDevice& StartOn(const std::string& identity, int identityBytes = -1)
    {
        ds::CSimHidDevice& device = AddUsbDevice();
        device.Processor().Image().SetVersionText(identity);
        device.Processor().SetSystemReplyLength(ds::kItemVersion, identityBytes);
        Start();
        return device;
    }
    // The frames of system item `item` the processor took (reads or writes).
    static std::vector<ds::SSimFrame> SystemFrames(ds::CSimProcessor& sim, int item, BYTE command)
    {
        std::vector<ds::SSimFrame> frames;
        for (const auto& r : sim.Log())
            if (r.frame.block == ds::kBlockSystem && r.frame.item == item && r.frame.command == command)
                frames.push_back(r.frame);
        return frames;
    }
    bool InStep(ds::CSimProcessor& sim)
    {
        // The read-back of the live preset has been loaded into the model.
        CMusic_InData* music = view->GetModel()->GetMusicChannel(0);
        CKTV_OutData* out = view->GetModel()->GetOutputChannel(0);
        auto lock = sim.Lock();
        CModelLock modelLock;
        return g_deviceConnected == 1 &&
               music->GetBand(1)->GetGainPos() ==
                   Word(sim.Image().Block(0, kBlockMusic, 0).data() + kMusicBandGainAt) - kGainCodeOffset &&
               out->GetGain() == Word(sim.Image().Block(0, kBlockOutput, 0).data() + kOutputGainAt);
    }
    int QueueCount()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }
    // The processor's live music band 1 gain and output 1 gain, moved off
    // their defaults.
    static void MoveValues(ds::CSimProcessor& sim)
    {
        for (int c = 0; c < kMusicChannelCount; ++c) {
            BYTE* band = sim.Image().Block(0, kBlockMusic, c).data() + kMusicBandGainAt;
            SetWord(band, Word(band) + 24);
        }
        BYTE* gain = sim.Image().Block(0, kBlockOutput, 0).data() + kOutputGainAt;
        SetWord(gain, Word(gain) > 20 ? Word(gain) - 20 : Word(gain) + 20);
    }
    ds::CSimHidDevice& StartInStep()
    {
        ds::CSimHidDevice& device = StartOn("MPKA-DV1.00");
        EXPECT_TRUE(PumpUntil(
            [&] {
                return InStep(device.Processor()) && g_bulkTransferActive == 0 &&
                       !g_pTransferDlg->IsWindowVisible();
            },
            20000));
        return device;
    }
};

TEST_F(ViewRepliesTest, TheIdentityDecidesWhetherTheEditorGoesInStepWithTheProcessor)
{
    const std::string olderDevice =
        " If device version is lower than the software version, only the device at version, MPKV-WV1.01 to "
        "MPKV-WV1.99, can be connected with this software.";
    const std::string olderEditor =
        " If software version is lower than the device version, only the software at version, PPKV-WV2.01 to "
        "PPKV-WV2.99, can be connected with this device.";
    struct {
        const char* identity;
        int bytes;  // < 0: the whole text
        bool inStep;
        std::string box;  // empty: closed silently
    } rows[] = {
        {"MPKA-DV1.00", -1, true, ""},
        {"MPKA-DV1.37", -1, true, ""},
        {"MPKA-DV0.90", -1, false, olderDevice},
        {"MPKA-DV2.10", -1, false, olderEditor},
        {"MPKA-DX1.00", -1, false, "The device firmware does not match this software and cannot be connected."},
        {"LBB61-V1.00", -1, false, ""},
        {"", -1, false, ""},
        {"MPKA-DV1.00", 5, false, ""},
    };
    // What the input page shows before any read-back: taken from an editor
    // with no processor, as one that has a processor may already have read
    // it back by the time its window is up.
    CString gainBefore;
    Start();
    view->m_pageInput->GainField(1).GetWindowText(gainBefore);
    Stop();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.identity) + "/" + std::to_string(r.bytes));
        boxes.clear();
        boxCodes.clear();
        ds::CSimHidDevice& device = AddUsbDevice();
        ds::CSimProcessor& sim = device.Processor();
        sim.Image().SetVersionText(r.identity);
        sim.SetSystemReplyLength(ds::kItemVersion, r.bytes);
        MoveValues(sim);
        Start();
        if (r.inStep) {
            ASSERT_TRUE(PumpUntil([&] { return InStep(sim); }, 20000));
            EXPECT_TRUE(view->IsLinkRunning());
            EXPECT_TRUE(view->ShowsConnected());
            EXPECT_TRUE(boxes.empty());
            // The names of the stored presets and the live one were asked
            // for, the live preset was read back, and the pages show it.
            EXPECT_EQ(SystemFrames(sim, kSysItemPresetName, ds::kCmdRead).size(), 7u);
            // The pages are refreshed after the model took the values.
            CString gainAfter;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    view->m_pageInput->GainField(1).GetWindowText(gainAfter);
                    return gainAfter != gainBefore;
                },
                20000))
                << gainAfter.GetString();
        } else {
            // Closed by the connect key's way, after its pause.
            ASSERT_TRUE(PumpUntil([&] { return !view->IsLinkRunning() && !view->m_link.IsClosePending(); }, 20000));
            ui.RunUntilIdle();
            EXPECT_EQ(g_deviceConnected, 0);
            EXPECT_EQ(g_connectionMode, 0);
            EXPECT_FALSE(view->ShowsConnected());
            EXPECT_EQ(QueueCount(), 0);
            EXPECT_EQ(std::memcmp(g_deviceVersionText, "            ", 12), 0);
            if (r.box.empty()) {
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0], r.box);
                EXPECT_EQ(boxCodes[0], static_cast<UINT>(-5));
            }
            // Nothing of the device was read.
            EXPECT_TRUE(SystemFrames(sim, kSysItemPresetName, ds::kCmdRead).empty());
        }
        Stop();
        m_backend.Backend().RemoveDevice(device.Info().path.GetString());
    }
}

TEST(VersionMismatchText, BothLanguagesNameTheVersionsThatWouldConnect)
{
    const SDeviceIdentity qe305;
    SDeviceIdentity w740;
    w740.expected = "MPK2-WV2.04";
    w740.olderDeviceCn = "MPK2-WV";
    w740.olderDeviceEn = "MPK2_WV";
    w740.olderEditorCn = "PPK2-WV";
    w740.olderEditorEn = "PPK2_WV";
    struct {
        const SDeviceIdentity* identity;
        BYTE digit;
        bool chinese;
        const char* text;
    } rows[] = {
        {&qe305, '0', true, "设备版本比PC软件版本号低，只有版本号为“MPKV-WV1.01到MPKV-WV1.99”之间的设备才能和该版本的PC软件连接。"},
        {&qe305, '2', true, "PC软件版本比设备版本号低，只有版本号为“PPKV-WV2.01到PPKV-WV2.99”之间的PC软件才能和该版本的设备连接。"},
        {&qe305, 'x', false,
         " If device version is lower than the software version, only the device at version, MPKV-WV1.01 to "
         "MPKV-WV1.99, can be connected with this software."},
        {&qe305, '1', true, "设备固件与本软件不匹配，无法连接!"},
        {&w740, '1', false,
         " If device version is lower than the software version, only the device at version, MPK2_WV2.01 to "
         "MPK2_WV2.99, can be connected with this software."},
        {&w740, '3', true, "PC软件版本比设备版本号低，只有版本号为“PPK2-WV3.01到PPK2-WV3.99”之间的PC软件才能和该版本的设备连接。"},
        {&w740, '3', false,
         " If software version is lower than the device version, only the software at version, PPK2_WV3.01 to "
         "PPK2_WV3.99, can be connected with this device."},
    };
    for (const auto& r : rows)
        EXPECT_EQ(VersionMismatchText(*r.identity, r.digit, r.chinese), r.text) << r.digit << r.chinese;

    const auto verdict = [&](const char* text) {
        BYTE bytes[12] = {};
        std::memcpy(bytes, text, std::strlen(text));
        return CheckDeviceVersion(bytes, qe305);
    };
    EXPECT_EQ(verdict("MPKA-DV1.99"), EVersionVerdict::kMatch);
    EXPECT_EQ(verdict("MPKA-DV3.00"), EVersionVerdict::kMismatch);
    EXPECT_EQ(verdict("MPKA-DX1.00"), EVersionVerdict::kMismatch);
    EXPECT_EQ(verdict("MPKB-DV1.00"), EVersionVerdict::kForeign);
    EXPECT_EQ(verdict("MPKA-XV1.00"), EVersionVerdict::kForeign);
}

TEST_F(ViewRepliesTest, AnIdentityNoticeAfterTheLinkClosedChangesNothing)
{
    StartInStep();
    view->OnConnectButton();
    ASSERT_FALSE(view->IsLinkRunning());
    std::memcpy(g_deviceVersionText, "MPKA-DV1.00", 11);
    boxes.clear();
    // (A close by the connect key leaves what was queued in place.)
    const int queued = QueueCount();
    view->SendMessage(WM_DEVICE_VERSION, 0, 0);
    ui.RunUntilIdle();
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_EQ(g_deviceConnected, 0);
    EXPECT_EQ(QueueCount(), queued);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewRepliesTest, RolesTheProcessorRepeatsOrDoesNotKnowAreCorrectedThere)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    ds::CSimProcessor& sim = device.Processor();
    // Outputs 1 and 3 both front-left woofer, output 4 an unknown code;
    // a change of item 5 marked pending.
    const BYTE roles[8] = {3, 9, 3, 30, 22, 0, 0, 0};
    std::memcpy(sim.Image().SystemBlock(6).data(), roles, 8);
    sim.Image().SystemBlock(5)[4] = 1;
    g_firstDataPending = 1;
    Start();
    ASSERT_TRUE(PumpUntil([&] { return InStep(sim); }, 20000));
    const std::vector<BYTE> corrected = {3, 9, 0, 0, 22, 0, 0, 0};
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto lock = sim.Lock();
            auto held = sim.Image().SystemBlock(6);
            return std::vector<BYTE>(held.begin(), held.end()) == corrected;
        },
        20000));
    EXPECT_EQ(std::vector<BYTE>(g_systemSettings + kSysOutputRoles, g_systemSettings + kSysOutputRoles + 8), corrected);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(GetOutputRole(o), corrected[static_cast<size_t>(o)]) << o;
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 4], 0);
    EXPECT_EQ(g_firstDataPending, 0);
    EXPECT_EQ(g_selectedMusicInput, sim.Image().SystemBlock(2)[0]);

    // The output objects take the roles as the notice comes (the read-back
    // after it loads the roles the output blocks hold).
    const BYTE again[8] = {13, 16, 13, 0, 0, 0, 0, 0};
    std::memcpy(g_systemSettings + kSysOutputRoles, again, 8);
    view->SendMessage(WM_OUTPUT_MAP_RECEIVED, 0, 0);
    const BYTE want[8] = {13, 16, 0, 0, 0, 0, 0, 0};
    for (int o = 0; o < 8; ++o) {
        CModelLock lock;
        EXPECT_EQ(view->GetModel()->GetOutputChannel(o)->GetSpeakerRole(), want[o]) << o;
    }
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto lock = sim.Lock();
            return std::memcmp(sim.Image().SystemBlock(6).data(), want, 8) == 0;
        },
        20000));

    // Unlinked, a role or slot-table notice still queues the live name.
    view->OnConnectButton();
    ASSERT_FALSE(view->IsLinkRunning());
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->m_link.m_command.ClearQueue();
    }
    view->SendMessage(WM_OUTPUT_MAP_RECEIVED, 0, 0);
    ASSERT_EQ(QueueCount(), 1);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        std::unique_ptr<CSendData> expected(BuildSystemFrame(kSysItemPresetName, 0));
        const CSendData* head = view->m_link.m_command.GetHead();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(std::vector<BYTE>(head->GetData(), head->GetData() + head->GetLength()),
                  std::vector<BYTE>(expected->GetData(), expected->GetData() + expected->GetLength()));
        view->m_link.m_command.ClearQueue();
    }
}

// The processor's system item names the music input: the input page then
// shows that channel's key alone, the one it showed before released, however
// the item and a status report's notice of the same input fall in order.
TEST_F(ViewRepliesTest, TheProcessorsMusicInputIsTheOnlyKeyTheInputPageShowsSelected)
{
    ds::CSimProcessor& sim = StartInStep().Processor();
    const auto selectedKeys = [&] {
        std::vector<int> keys;
        for (int k = 0; k < CInPutDlg::kChannels; ++k)
            if (view->m_pageInput->ChannelButton(k).GetSelected())
                keys.push_back(k);
        return keys;
    };
    ui.RunUntilIdle();
    ASSERT_EQ(selectedKeys(), std::vector<int>{g_selectedMusicInput});
    for (const bool statusFirst : {false, true}) {
        SCOPED_TRACE(statusFirst ? "status notice before the item" : "item alone");
        const int other = g_selectedMusicInput == 1 ? 3 : 1;
        {
            // The processor's own reports say so too.
            auto simLock = sim.Lock();
            sim.Image().SystemBlock(2)[0] = static_cast<BYTE>(other);
        }
        {
            CModelLock lock;
            g_systemSettings[kSysInputBlock] = static_cast<BYTE>(other);
        }
        if (statusFirst) {
            // The report's notice to the page is still queued when the item
            // comes.
            view->m_pageInput->PostMessage(WM_VIEW_CHANNEL_SYNC, 0, other);
        }
        view->SendMessage(WM_OUTPUT_MAP_RECEIVED, 0, 0);
        // A report already on its way may name the input before; the
        // processor's next ones name the new one.
        const auto statusPolls = [&] {
            int polls = 0;
            for (const auto& r : sim.Log())
                polls += r.frame.command == 0xA2 && r.frame.block == 9 && r.frame.item == 3;
            return polls;
        };
        const int polled = statusPolls();
        ASSERT_TRUE(PumpUntil([&] { return statusPolls() >= polled + 2; }, 20000));
        ui.RunUntilIdle();
        EXPECT_EQ(g_selectedMusicInput, other);
        EXPECT_EQ(selectedKeys(), std::vector<int>{other});
    }
}

TEST_F(ViewRepliesTest, StatusReportsLightTheLampsAndFollowTheInputTheProcessorChose)
{
    ds::CSimHidDevice& device = StartInStep();
    ds::CSimProcessor& sim = device.Processor();
    view->ShowPage(2, TRUE);
    ui.RunUntilIdle();
    const int before = g_selectedMusicInput;

    // Fifteen values: the lamps only.
    sim.SetSystemReplyLength(ds::kItemStatus, 15);
    {
        auto lock = sim.Lock();
        sim.Image().Status()[6] = 3;
        sim.Image().SystemBlock(2)[0] = static_cast<BYTE>(before == 3 ? 2 : 3);
    }
    ASSERT_TRUE(PumpUntil([&] { return view->m_pageLevel->LampRow(0).IsLit(2); }, 20000));
    EXPECT_FALSE(view->m_pageLevel->LampRow(0).IsLit(3));
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, before);

    // Sixteen naming input 9: no music input, the lamps only.
    sim.SetSystemReplyLength(ds::kItemStatus, -1);
    {
        auto lock = sim.Lock();
        sim.Image().Status()[6] = 5;
        sim.Image().SystemBlock(2)[0] = 9;
    }
    ASSERT_TRUE(PumpUntil([&] { return view->m_pageLevel->LampRow(0).IsLit(4); }, 20000));
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, before);

    // Sixteen naming input 3 with source 2: the source byte, the row and
    // both pages follow; item 5's pending byte is cleared.
    g_systemSettings[kSysMasterBlock + 4] = 1;
    {
        auto lock = sim.Lock();
        sim.Image().SystemBlock(2)[0] = 3;
        sim.Image().SystemBlock(2)[4] = 2;
    }
    ASSERT_TRUE(PumpUntil([&] { return g_selectedMusicInput == 3; }, 20000));
    ui.RunUntilIdle();
    EXPECT_EQ(g_systemSettings[kSysInputBlock + 4], 2);
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 4], 0);
    EXPECT_EQ(view->m_pageOutput->GetBadgeChannel(), 3);

    // Unlinked: nothing.
    view->OnConnectButton();
    g_statusValues[14] = 1;
    view->SendMessage(WM_STATUS_REPORT, 0, 16);
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, 3);
}

TEST_F(ViewRepliesTest, AReadBackLoadsTheModelAndEveryPageAndEndsTheTransfer)
{
    ds::CSimHidDevice& device = StartInStep();
    (void)device;
    // The live image changed under the editor: a read-back of preset 2.
    SetWord(g_currentPreset.music[0] + kMusicBandGainAt, kGainCodeOffset + 150);
    SetWord(g_currentPreset.output[0] + kOutputGainAt, 33);
    g_outputLinkGroup[1] = 0;
    g_outputLinkOn = 1;
    g_copySource.Select(2);
    g_deviceConnected = 0;
    g_bulkTransferActive = 1;
    g_checkPresetName = 1;
    view->ShowPage(2, TRUE);
    view->SendMessage(WM_PRESET_READ_DONE, 2, 0);
    {
        CModelLock lock;
        EXPECT_EQ(view->GetModel()->GetMusicChannel(0)->GetBand(1)->GetGainPos(), 150);
        EXPECT_EQ(view->GetModel()->GetOutputChannel(0)->GetGain(), 33);
    }
    EXPECT_EQ(g_outputLinkGroup[1], 1);
    EXPECT_EQ(g_outputLinkOn, 0);
    EXPECT_EQ(g_copySource.index, -1);
    EXPECT_EQ(g_deviceConnected, 1);
    EXPECT_EQ(g_bulkTransferActive, 0);
    EXPECT_EQ(g_checkPresetName, 0);
    CString band;
    view->m_pageInput->GainField(1).GetWindowText(band);
    CString bandAgain;
    view->m_pageInput->LoadChannel();
    view->m_pageInput->GainField(1).GetWindowText(bandAgain);
    EXPECT_EQ(band, bandAgain) << "the music input page already showed the loaded value";

    // The end of a transfer: the window hides on its next tick.
    g_bulkTransferActive = 1;
    g_pTransferDlg->ShowProgress(TRUE);
    ui.RunUntilIdle();
    ASSERT_TRUE(g_pTransferDlg->IsWindowVisible());
    view->PostMessage(WM_TRANSFER_END, 0, 1);
    ASSERT_TRUE(PumpUntil([&] { return !g_pTransferDlg->IsWindowVisible(); }, 5000));
    EXPECT_EQ(g_bulkTransferActive, 0);
}

TEST_F(ViewRepliesTest, TheEndOfAnUploadClosesTheLinkAndSaysSoOnlyForItsCode)
{
    StartInStep();
    g_firmwareFinished = 0;
    boxes.clear();
    view->SendMessage(WM_FIRMWARE_UPDATE_DONE, 0, 56);
    EXPECT_TRUE(view->IsLinkRunning());
    EXPECT_TRUE(boxes.empty());
    // The notice of an upload stopped meanwhile (already told as failed).
    g_upgradeInProgress = 0;
    view->SendMessage(WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode);
    EXPECT_TRUE(view->IsLinkRunning());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_firmwareFinished, 0);
    g_upgradeInProgress = 1;
    view->SendMessage(WM_FIRMWARE_UPDATE_DONE, 0, kFirmwareDoneCode);
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_EQ(view->m_link.m_worker.m_pCommThread, nullptr);
    EXPECT_EQ(g_connectionMode, 0);
    EXPECT_EQ(g_upgradeInProgress, 0);
    EXPECT_EQ(g_firmwareFinished, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Update successfully");
    EXPECT_EQ(boxCodes[0], 2000u);
    g_firmwareFinished = 0;
}

TEST_F(ViewRepliesTest, SlotAndSourceKeysSendOnlyAChange)
{
    ds::CSimHidDevice& device = StartInStep();
    ds::CSimProcessor& sim = device.Processor();
    ui.RunUntilIdle();
    const int slot = g_systemSettings[kSysCurrentSlot];
    CXPButton* slotKeys[4] = {&view->m_btnSlot1, &view->m_btnSlot2, &view->m_btnSlot3, &view->m_btnSlot4};
    sim.ClearLog();

    // The current slot's key sends nothing.
    view->OnSlotButton(CQE305View::kFirstSlotButton + static_cast<UINT>(slot));
    const int other = slot == 2 ? 1 : 2;
    view->OnSlotButton(CQE305View::kFirstSlotButton + static_cast<UINT>(other));
    EXPECT_EQ(g_systemSettings[kSysCurrentSlot], other);
    EXPECT_TRUE(slotKeys[other]->GetState());
    EXPECT_FALSE(slotKeys[slot]->GetState());
    ASSERT_TRUE(PumpUntil([&] { return SystemFrames(sim, kSysItemSlotTable, ds::kCmdWrite).size() >= 1; }, 20000));
    ui.RunUntilIdle();
    EXPECT_EQ(SystemFrames(sim, kSysItemSlotTable, ds::kCmdWrite).size(), 1u);

    // Source keys: the mode's key selected; item 5 goes first while its
    // pending byte is set; the current mode's key sends nothing.
    CBitButton* keys[3] = {&view->m_btnSource1, &view->m_btnSource2, &view->m_btnSource3};
    const int mode = g_systemSettings[kSysInputBlock] == 2 ? 3 : 2;
    g_systemSettings[kSysMasterBlock + 4] = 1;
    sim.ClearLog();
    // (The form keeps the keys hidden: their command is what reaches it.)
    view->SendMessage(WM_COMMAND, MAKEWPARAM(keys[mode - 1]->GetDlgCtrlID(), BN_CLICKED),
                      reinterpret_cast<LPARAM>(keys[mode - 1]->m_hWnd));
    ui.RunUntilIdle();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(keys[k]->GetSelected(), k == mode - 1) << k;
    EXPECT_EQ(g_systemSettings[kSysInputBlock], mode);
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 4], 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto lock = sim.Lock();
            return sim.Image().SystemBlock(2)[0] == mode;
        },
        20000));
    std::vector<int> order;
    for (const auto& r : sim.Log())
        if (r.frame.block == ds::kBlockSystem && r.frame.command == ds::kCmdWrite &&
            (r.frame.item == 2 || r.frame.item == 5))
            order.push_back(r.frame.item);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(order[1], 2);
    sim.ClearLog();
    view->OnSourceButton(mode);
    ui.RunUntilIdle();
    EXPECT_TRUE(SystemFrames(sim, 2, ds::kCmdWrite).empty());
}

TEST_F(ViewRepliesTest, TheModeMenuGraysTheDeviceEntriesWhileUnlinked)
{
    Start();
    CMenu* popup = view->m_menuPresets.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    const auto grayed = [&](int position) {
        return (popup->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) != 0;
    };
    CRect button;
    view->m_btnModeMenu.GetWindowRect(&button);
    QDir().mkpath(SCREENSHOT_DIR);
    bool found = false;
    CRect menuRect;
    ui.WhenIdle([&] {
        CWnd* shown = CWnd::WindowFromPoint(CPoint(button.left + 10, button.bottom + 2 + 8));
        found = shown && shown != view && shown->GetTopLevelParent() != view->GetTopLevelParent();
        if (found) {
            shown->GetWindowRect(&menuRect);
            CUiHarness::SavePng(shown, SCREENSHOT_DIR "/mode_menu_unlinked.png");
        }
        ui.Key(shown ? shown : view, VK_ESCAPE);
    });
    view->OnModeMenuButton();
    ui.RunUntilIdle();
    ASSERT_TRUE(found);
    EXPECT_EQ(menuRect.left, button.left);
    EXPECT_EQ(menuRect.top, button.bottom + 2);
    for (int position : {0, 1, 2, 7, 8})
        EXPECT_TRUE(grayed(position)) << position;
    for (int position : {4, 5})
        EXPECT_FALSE(grayed(position)) << position;

    // Linked: every entry.
    view->m_link.m_worker.m_bLinkRunning = 1;
    ui.WhenIdle([&] { ui.Key(CWnd::GetFocus() ? CWnd::GetFocus() : view, VK_ESCAPE); });
    view->OnModeMenuButton();
    ui.RunUntilIdle();
    view->m_link.m_worker.m_bLinkRunning = 0;
    for (int position : {0, 1, 2, 4, 5, 7, 8})
        EXPECT_FALSE(grayed(position)) << position;
}

TEST_F(ViewRepliesTest, AWorkAreaChangeSetsTheTitleAgain)
{
    Start();
    CString title;
    for (UINT flags : {47u, 0u, 42u}) {
        Main()->SetWindowText("elsewhere");
        Main()->SendMessage(WM_SETTINGCHANGE, flags, 0);
        Main()->GetWindowText(title);
        EXPECT_EQ(title, flags == 42u ? "elsewhere" : g_modelName.GetString()) << flags;
    }
}

TEST_F(ViewRepliesTest, ANameTooLongIsTold)
{
    Start();
    boxes.clear();
    view->SendMessage(WM_NAME_TOO_LONG, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Char len error!");
}

// The serial link against the simulated processor on a pseudo-terminal.
TEST_F(ViewRepliesTest, TheSerialLinkOpensOnThePortAndClosesWithEveryLinkFlag)
{
    ds::CSimProcessor sim;
    ds::CSimPtyServer pty(sim);
    ASSERT_TRUE(pty.Start()) << pty.LastError();
    Start();
    const CString savedPort = g_comPortName;
    g_comPortName = pty.SlavePath().c_str();
    g_connectionMode = 3;
    ASSERT_TRUE(view->m_link.OpenSerialLink(view->m_hWnd));
    EXPECT_TRUE(view->IsLinkRunning());
    EXPECT_TRUE(view->m_link.m_serialPort.IsOpen());
    EXPECT_TRUE(view->m_link.m_serialPort.IsMonitorAlive());
    termios line{};
    ASSERT_TRUE(pty.LineSettings(line));
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB), 0u);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->QueueDeviceInfoRequests(FALSE);
    }
    view->m_link.m_worker.RunCommThread();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const auto& r : sim.Log())
                if (r.frame.block == ds::kBlockSystem && r.frame.item == 204)
                    return true;
            return false;
        },
        20000));

    // A lost port closes it: flags, texts, bar and dirty words cleared.
    view->m_btnPresetName.SetWindowText("Custom");
    view->m_editName.SetWindowText("Custom");
    view->m_progress.SetPos(30);
    g_bulkTransferActive = 1;
    view->PostMessage(WM_LINK_LOST, 0, 3);
    ASSERT_TRUE(PumpUntil([&] { return !view->IsLinkRunning(); }, 10000));
    ui.RunUntilIdle();
    EXPECT_FALSE(view->m_link.m_serialPort.IsOpen());
    EXPECT_EQ(g_deviceConnected, 0);
    EXPECT_EQ(g_bulkTransferActive, 0);
    EXPECT_EQ(view->m_progress.GetPos(), 0);
    CString name, edit;
    view->m_btnPresetName.GetWindowText(name);
    view->m_editName.GetWindowText(edit);
    EXPECT_EQ(name, "");
    EXPECT_EQ(edit, "");
    EXPECT_TRUE(view->m_link.CloseSerialLink()) << "closing a closed port changes nothing";
    g_comPortName = savedPort;
    g_connectionMode = 0;
    pty.Stop();
}

}  // namespace
