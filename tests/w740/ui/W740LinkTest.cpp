// "W740" against the simulated processor over loopback TCP, its address and
// port under its own settings root: it connects, reads the processor back,
// sends an edit and a paste onto a tweeter; line A's editor drops W740's
// processor without a word.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "W740Fixture.h"
#include "link/QueueLockForTests.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "platform/base/SettingsStore.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace w740test {
namespace {

using testsupport::PumpUntil;
namespace ds = dspsim;

constexpr BYTE kDeviceGain = 37;
constexpr int kGainAt = kOutputLevelGroup * kGroupSize + kOutputLevelGain;

class W740LinkTest : public W740Test {
protected:
    void TearDown() override
    {
        if (m_server)
            m_server->Stop();
        W740Test::TearDown();
    }
    std::unique_ptr<CQE305App> MakeApp() override
    {
        return m_lineA ? std::make_unique<CQE305App>() : W740Test::MakeApp();
    }
    // The simulated processor answering with W740's identity, its output 2
    // at a gain of its own, served where the running editor's settings
    // point (the other editor's settings point nowhere).
    void Serve()
    {
        ds::SSimProfile profile;
        profile.versionText = "MPK2-WV2.04";
        m_sim = std::make_unique<ds::CSimProcessor>(profile);
        {
            auto lock = m_sim->Lock();
            const std::span<BYTE> block = m_sim->Image().Block(0, kBlockOutput, 2);
            block[kGainAt] = kDeviceGain;  // the gain word, low byte first
            block[kGainAt + 1] = 0;
        }
        m_server = std::make_unique<ds::CSimTcpServerThread>(*m_sim);
        ASSERT_TRUE(m_server->Start(0));
        CSettingsStore& settings = CSettingsStore::Default();
        const CString network = EditorSettingsKey("Network");
        settings.SetString(network.GetString(), "Address", "127.0.0.1");
        settings.SetNumber(network.GetString(), "Port", static_cast<DWORD>(m_server->Port()));
    }
    BYTE DeviceGain(int output)
    {
        auto lock = m_sim->Lock();
        return m_sim->Image().Block(0, kBlockOutput, output)[kGainAt];
    }
    // The processor's writes since the log was cleared.
    std::vector<ds::SSimFrame> Writes()
    {
        std::vector<ds::SSimFrame> out;
        for (const auto& r : m_sim->Log())
            if (r.frame.command == kFrameCmdWrite)
                out.push_back(r.frame);
        return out;
    }

    bool m_lineA = false;
    std::unique_ptr<ds::CSimProcessor> m_sim;
    std::unique_ptr<ds::CSimTcpServerThread> m_server;
};

TEST_F(W740LinkTest, W740ReadsItsProcessorBackAndSendsAnEditAndAPasteInOneMute)
{
    EXPECT_EQ(EditorSettingsKey("Network"), "Software\\W740_2.exe\\Network");
    Serve();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(*m_sim); }, 20000));
    CKTV_Data* model = view->GetModel();
    ASSERT_NE(model, nullptr);
    const auto readBack = [&] { return g_deviceConnected == 1 && model->GetOutputChannel(2)->GetGain() == kDeviceGain; };
    ASSERT_TRUE(PumpUntil(readBack, 20000));
    ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 20000));
    EXPECT_TRUE(boxes.empty());

    // An edit of the output page's gain reaches the processor.
    model->GetOutputChannel(2)->SetGain(kDeviceGain + 5);
    EXPECT_TRUE(PumpUntil([&] { return DeviceGain(2) == kDeviceGain + 5; }, 20000));

    // A paste onto a tweeter: the target's whole block between the master
    // muted and restored.
    ASSERT_TRUE(PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0; }, 20000));
    m_sim->ClearLog();
    g_roleTable[kRoleTableOutputs + 0] = 1;
    view->CopyOutputWithRoleLimits(1, 0);
    const auto isTarget = [](const ds::SSimFrame& f) { return f.block == kBlockOutput && f.item == 0; };
    ASSERT_TRUE(PumpUntil(
        [&] {
            const auto w = Writes();
            return std::count_if(w.begin(), w.end(), [](const ds::SSimFrame& f) {
                       return f.block == kBlockSystem && f.item == kSysItemMasterBlock;
                   }) >= 2;
        },
        20000));
    const auto writes = Writes();
    const auto at = std::find_if(writes.begin(), writes.end(), isTarget);
    ASSERT_NE(at, writes.end());
    ASSERT_NE(at, writes.begin());
    ASSERT_NE(at + 1, writes.end());
    EXPECT_EQ(at->payload.size(), static_cast<std::size_t>(kOutputBlockSize));
    EXPECT_EQ((at - 1)->item, kSysItemMasterBlock);
    EXPECT_EQ((at + 1)->item, kSysItemMasterBlock);
    EXPECT_EQ((at - 1)->block, kBlockSystem);
    EXPECT_EQ((at + 1)->block, kBlockSystem);
    Stop();

    // Nothing went under line A's keys.
    std::vector<CString> subkeys;
    CSettingsStore::Default().EnumSubkeys("Software", subkeys);
    EXPECT_THAT(subkeys, ::testing::Not(::testing::Contains(CString("DSP QE305.exe"))));
}

TEST_F(W740LinkTest, TweeterHighPassesRaisedOnReadBackAreSentToTheProcessor)
{
    // Tweeters on outputs 1 and 3, woofers on 2 and 4; every high-pass of
    // the processor at 20 Hz.
    constexpr int kHpAt = kOutputCrossoverGroup * kGroupSize + kXoverHpFreq;
    const BYTE roles[8] = {1, 3, 7, 9, 22, 23, 0, 0};
    Serve();
    {
        auto lock = m_sim->Lock();
        std::copy(std::begin(roles), std::end(roles), m_sim->Image().SystemBlock(6).begin());
        for (int o = 0; o < 4; ++o)
            WriteImageWord(m_sim->Image().Block(0, kBlockOutput, o).data() + kHpAt, 20);
    }
    const auto deviceHighPass = [&](int o) {
        auto lock = m_sim->Lock();
        return ReadImageUWord(m_sim->Image().Block(0, kBlockOutput, o).data() + kHpAt);
    };
    Start();
    // The transfer's end notice comes before the read-back's own, which
    // shows the values and raises the tweeters: wait for what reaches the
    // processor, not for the flags.
    ASSERT_TRUE(PumpUntil(
        [&] { return deviceHighPass(0) != 20 && deviceHighPass(2) != 20 && QueueCount() == 0; }, 20000));
    CKTV_Data* model = view->GetModel();
    struct SCase {
        int output;
        int shownAndPlayed;
    };
    for (const SCase& c : {SCase{0, 1000}, SCase{1, 20}, SCase{2, 1000}, SCase{3, 20}}) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(model->GetOutputChannel(c.output)->GetHighPass()->GetFreq(), c.shownAndPlayed);
        EXPECT_EQ(deviceHighPass(c.output), c.shownAndPlayed);
    }
    // Once in step, a read-back that changes nothing sends nothing more.
    m_sim->ClearLog();
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->ReadPresetFromDevice(0);
    }
    // The read-back clears the connected mark and its own notice sets it
    // again, once whatever it raised is queued.
    ASSERT_TRUE(
        PumpUntil([&] { return g_deviceConnected == 1 && g_bulkTransferActive == 0 && QueueCount() == 0; }, 20000));
    for (const ds::SSimFrame& f : Writes())
        EXPECT_FALSE(f.block == kBlockOutput) << int(f.item);
}

TEST_F(W740LinkTest, LineAsEditorDropsW740sProcessorSilently)
{
    m_lineA = true;
    InstallEditorProfile(SEditorProfile());
    Serve();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(*m_sim); }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return !view->IsLinkRunning(); }, 20000));
    EXPECT_EQ(g_deviceConnected, 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace w740test
