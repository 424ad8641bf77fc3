// The level and delay page end to end: edits made on the page reach the
// simulated processor through the main view's worker over the fake USB
// device, and what the processor reports (system items, status lamps) shows
// on the page; on the simulated clock. The test plays the view's part on its
// notices: a refresh after the device information, the lamps on a report.
#include <gmock/gmock.h>

#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"
#include "model/PresetImage.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"
#include "pages/SpeakerGroupLinks.h"
#include "LevelPage.h"

namespace leveltest {
namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;

constexpr const char* kUsbPath = "/dev/hidraw-level0";
constexpr int kMasterItem = 5;
constexpr int kInputItem = 2;

class LevelDelayEndToEndTest : public testsupport::CEditorViewTest {
protected:
    void SetUp() override
    {
        StartEditor("level");
        CreateView(CRect(0, 0, 1260, 660), WS_VISIBLE, CRect(0, 0, 1260, 660));
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            // The view's own handling of the roles and of the identity
            // (which clears item 5's pending byte) is another test's.
            if (message == WM_OUTPUT_MAP_RECEIVED || message == WM_DEVICE_VERSION)
                return TRUE;
            if (message != WM_STATUS_REPORT)
                return FALSE;
            view->m_link.m_command.AcknowledgeStatusReport();
            if (page)
                page->UpdateLevelLamps();
            ++m_reports;
            return TRUE;
        });
        page = MakeLevelPage(view, sender);
        ASSERT_TRUE(page);
        ClearDirtyFlags();
        ui.RunUntilIdle();
        LinkUsb(kUsbPath);
    }
    void TearDown() override
    {
        StopLink();
        page->DestroyWindow();
        page.reset();
        DestroyView();
        EndEditor();
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
    }

    // A byte of one of the processor's system items.
    int SimSystem(int item, int byte)
    {
        auto lock = Sim().Lock();
        return Sim().Image().SystemBlock(item)[static_cast<size_t>(byte)];
    }
    void SetSimSystem(int item, int byte, int value)
    {
        auto lock = Sim().Lock();
        Sim().Image().SystemBlock(item)[static_cast<size_t>(byte)] = static_cast<BYTE>(value);
    }
    static int Local(int offset)
    {
        CModelLock lock;
        return g_systemSettings[offset];
    }
    // The device information as the view asks for it after connecting,
    // waited for until item 5 has come back.
    void ReadDeviceInfo(int masterLow)
    {
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->QueueDeviceInfoRequests(TRUE);
        }
        ASSERT_TRUE(PumpUntil([&] { return Local(kSysMasterBlock) == masterLow; }, 60000));
    }
    std::string Text(CWnd& w)
    {
        CString t;
        w.GetWindowText(t);
        return t.GetString();
    }

    CRecordingSender sender;
    std::unique_ptr<CLevel_Delay_Dlg> page;
    int m_reports = 0;
};

TEST_F(LevelDelayEndToEndTest, ATypedOutputLevelReachesTheProcessorsLevelGroup)
{
    CNumEdit& field = page->OutputField(2);
    ui.Click(&field, CPoint(10, 5));
    ui.RunUntilIdle();
    field.SetSel(0, -1);
    ui.Type(&field, "-12");
    ui.Key(&field, VK_ESCAPE);
    ui.RunUntilIdle();
    ASSERT_EQ(doc->GetModel()->GetOutputChannel(2)->GetGain(), 480);
    EXPECT_TRUE(PumpUntil(
        [&] {
            auto lock = Sim().Lock();
            const BYTE* g = Sim().Image().Block(0, kBlockOutput, 2).data() + kOutputLevelGroup * 8;
            return (g[kOutputLevelGain] | (g[kOutputLevelGain + 1] << 8)) == 480;
        },
        20000));
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(LevelDelayEndToEndTest, TheMasterFaderReachesTheProcessorsMasterWordAndSwitch)
{
    {
        CModelLock lock;
        g_systemSettings[kSysMasterBlock + 6] = 0;
    }
    page->Refresh();
    page->MasterFader().SetInvertedPos(45);
    page->SendMessage(WM_BITMAPSLIDER_MOVED, CLevel_Delay_Dlg::kMasterFader, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(PumpUntil(
        [&] {
            return SimSystem(kMasterItem, 0) == 45 && SimSystem(kMasterItem, 1) == 0 &&
                   SimSystem(kMasterItem, 6) == 1;
        },
        20000));
    EXPECT_TRUE(page->MasterSwitch().GetSelected());
}

TEST_F(LevelDelayEndToEndTest, PickingAChannelReleasesTheProcessorsSourceFlagAndSetsItsChannel)
{
    SetSimSystem(kMasterItem, 4, 1);
    SetSimSystem(kMasterItem, 0, 61);
    ReadDeviceInfo(61);
    ASSERT_EQ(Local(kSysMasterBlock + 4), 1);
    page->UpdateMusicLayout();
    ui.RunUntilIdle();
    ui.Click(&page->Selector(3), CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, 3);
    EXPECT_TRUE(PumpUntil([&] { return SimSystem(kMasterItem, 4) == 0 && SimSystem(kInputItem, 0) == 3; }, 20000));
    EXPECT_EQ(sender.m_sent, (std::vector<int>{kMasterItem, kInputItem}));
}

TEST_F(LevelDelayEndToEndTest, TheProcessorsMasterAndLampsShowAfterTheDeviceInformationAndAStatusPoll)
{
    SetSimSystem(kMasterItem, 0, 30);
    SetSimSystem(kMasterItem, 1, 0);
    SetSimSystem(kMasterItem, 6, 0);
    const BYTE lamps[8] = {0x00, 0x03, 0x09, 0x19, 0x29, 0x49, 0x79, 0x05};
    {
        auto lock = Sim().Lock();
        for (int n = 0; n < 8; ++n)
            Sim().Image().Status()[static_cast<size_t>(6 + n)] = lamps[n];
    }
    ReadDeviceInfo(30);
    page->Refresh();
    ui.RunUntilIdle();
    EXPECT_EQ(Text(page->MasterField()), "-30dB");
    EXPECT_EQ(page->MasterFader().GetInvertedPos(), 30);
    EXPECT_FALSE(page->MasterSwitch().GetSelected());

    // The change scan polls the status whenever nothing else is due.
    const int before = m_reports;
    ASSERT_TRUE(PumpUntil([&] { return m_reports > before + 1; }, 20000));
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const int greens = std::min(lamps[n] & 0x0F, 9);
        for (int lamp = 0; lamp < CSLamp::kGreens; ++lamp)
            EXPECT_EQ(page->LampRow(n).IsLit(lamp), lamp < greens) << lamp;
        EXPECT_EQ(page->LampRow(n).IsLit(11), (lamps[n] & 0x10) != 0);
    }
    EXPECT_THAT(boxes, ::testing::IsEmpty());
}

TEST_F(LevelDelayEndToEndTest, ALinkedDelayStepReachesBothOutputsLevelGroups)
{
    // Outputs 0 and 1: front left tweeter and woofer, linked.
    for (int o = 0; o < 8; ++o)
        g_roleTable[kRoleTableOutputs + o] = 0;
    g_roleTable[kRoleTableOutputs + 0] = 1;
    g_roleTable[kRoleTableOutputs + 1] = 3;
    doc->GetModel()->GetOutputChannel(0)->SetDelay(100);
    doc->GetModel()->GetOutputChannel(1)->SetDelay(150);
    g_speakerGroups.Build();
    page->Refresh();
    ui.RunUntilIdle();
    page->OnGroupLinkButton(kGroupFrontLeft);
    page->DelaySpin(0).StepBy(1);
    ui.RunUntilIdle();
    auto delay = [&](int o) {
        auto lock = Sim().Lock();
        const BYTE* g = Sim().Image().Block(0, kBlockOutput, o).data() + kOutputLevelGroup * 8;
        return g[kOutputLevelDelay] | (g[kOutputLevelDelay + 1] << 8);
    };
    EXPECT_TRUE(PumpUntil([&] { return delay(0) == 101 && delay(1) == 151; }, 20000));
    EXPECT_THAT(boxes, ::testing::IsEmpty());
    g_speakerGroups.Reset();
}

}  // namespace
}  // namespace leveltest
