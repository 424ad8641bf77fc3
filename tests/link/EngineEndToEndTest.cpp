// The editor's side of the link against the simulated processor, in
// process: frames built by the model go through the engine's queue to the
// processor, as USB reports or as a plain byte stream, and the processor's
// answers, parsed by the engine, leave the editor's image equal to the
// processor's in everything a reply stores.
#include "EngineFixture.h"
#include "link/QueueLockForTests.h"
#include "support/SimImageMatch.h"

#include <random>
#include <span>

#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

using namespace enginetest;
namespace ds = dspsim;

namespace {

enum class ETransport { kUsb, kStream };

class EngineEndToEndTest : public EngineTest, public ::testing::WithParamInterface<ETransport> {
protected:
    // One exchange of the head frame: written from its write position, then
    // the processor's answer handed to the engine. FALSE when the processor
    // said nothing that finished the exchange.
    bool Exchange()
    {
        CSendData* head = m_engine.GetHead();
        if (!head)
            return true;
        ++m_exchanges;
        if (GetParam() == ETransport::kUsb) {
            BYTE report[kHidReportSize];
            while (head->FillNextHidReport(report))
                m_sim.FeedUsbReport(report, sizeof report);
            while (m_sim.TakeUsbReport(g_usbReadReport))
                if (m_engine.OnUsbReport(kHidReportSize))
                    return true;
            return false;
        }
        const int from = head->GetWritePos();
        m_sim.Feed(head->GetData() + from, static_cast<std::size_t>(head->GetLength() - from));
        head->SetWritePos(head->GetLength());
        const Bytes bytes = m_sim.TakeBytes();
        // Reads of uneven sizes, as a socket delivers them.
        bool finished = false;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + m_random() % 100);
            BYTE buffer[400] = {};
            std::memcpy(buffer, bytes.data() + at, n);
            finished |= m_engine.OnNetworkData(buffer, static_cast<int>(n)) == 1;
            at += n;
        }
        return finished;
    }
    // Runs the queue empty; a frame that got no finishing answer is written
    // again from its first byte, as the transports' time-outs do.
    void RunQueue()
    {
        for (int guard = 0; m_engine.GetQueueCount() > 0; ++guard) {
            ASSERT_LT(guard, 5000) << "the link stalled";
            if (!Exchange())
                m_engine.RewindHead();
            // Status and role notices are taken as the view would.
            m_view.Take();
            m_engine.AcknowledgeStatusReport();
        }
    }
    void QueueReadAll()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        for (int p = 0; p <= kStoredPresetCount; ++p) {
            m_engine.Enqueue(BuildSystemRequestFrame(kSysItemPresetName, p));
            for (int c = 0; c < kMusicChannelCount; ++c)
                m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockMusic, c, FALSE));
            for (int c = 0; c < kOutputChannelCount; ++c)
                m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockOutput, c, FALSE));
            m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockMic, 0, FALSE));
            m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockEffect, 0, FALSE));
        }
        for (int item : {kSysItemInputBlock, kSysItemMasterBlock, kSysItemOutputRoles, kSysItemStatus, kSysItemVersion,
                         kSysItemSlotTable, kSysItemCurrentPreset})
            m_engine.Enqueue(BuildSystemRequestFrame(item, 0));
    }
    // Gives the processor's memory contents the editor cannot have by chance.
    void ScrambleProcessor()
    {
        std::mt19937 r(1234);
        for (int p = 0; p <= kStoredPresetCount; ++p)
            for (BYTE& b : m_sim.Image().Preset(p))
                b = static_cast<BYTE>(r());
        for (int item : {kSysItemInputBlock, kSysItemMasterBlock, kSysItemOutputRoles})
            for (BYTE& b : m_sim.Image().SystemBlock(item))
                b = static_cast<BYTE>(r());
        for (BYTE& b : m_sim.Image().SlotTable())
            b = static_cast<BYTE>(r());
        for (BYTE& b : m_sim.Image().Status())
            b = static_cast<BYTE>(r());
        m_sim.Image().SetCurrentPreset(4);
    }

    void ExpectImageEqualsProcessor() { testsupport::ExpectImageEqualsProcessor(m_sim.Image()); }

    ds::CSimProcessor m_sim;
    std::mt19937 m_random{99};
    int m_exchanges = 0;
};

TEST_P(EngineEndToEndTest, ReadingEverythingMirrorsTheProcessor)
{
    ScrambleProcessor();
    const SPresetImage micAndEffectBefore = g_currentPreset;
    QueueReadAll();
    const int frames = m_engine.GetQueueCount();
    RunQueue();
    EXPECT_EQ(m_exchanges, frames) << "every request answered once";
    ExpectImageEqualsProcessor();
    // Microphone and effect answers are not stored.
    EXPECT_EQ(std::memcmp(g_currentPreset.mic, micAndEffectBefore.mic, kMicBlockSize), 0);
    EXPECT_EQ(std::memcmp(g_currentPreset.effect, micAndEffectBefore.effect, kEffectAreaSize), 0);
}

TEST_P(EngineEndToEndTest, RefusedDamagedAndLostAnswersAreRecovered)
{
    ScrambleProcessor();
    QueueReadAll();
    const int frames = m_engine.GetQueueCount();
    // A fault every few exchanges: refused, corrupted, dropped.
    int faults = 0;
    for (int guard = 0; m_engine.GetQueueCount() > 0; ++guard) {
        ASSERT_LT(guard, 5000);
        switch (guard % 7) {
        case 1: m_sim.RefuseNextFrames(1); ++faults; break;
        case 3: m_sim.CorruptNextReply(static_cast<int>(m_random() % 20)); ++faults; break;
        case 5: m_sim.DropNextReplies(1); ++faults; break;
        default: break;
        }
        if (!Exchange())
            m_engine.RewindHead();
        m_view.Take();
        m_engine.AcknowledgeStatusReport();
    }
    EXPECT_GT(faults, 20);
    EXPECT_GT(m_exchanges, frames);
    ExpectImageEqualsProcessor();
}

TEST_P(EngineEndToEndTest, HandshakeWaitsForTheReadyProcessor)
{
    g_waitSystemAck = 1;
    m_sim.SetHandshakeByte(1);
    m_engine.Enqueue(BuildSystemRequestFrame(204, 0));
    m_engine.Enqueue(BuildSystemRequestFrame(kSysItemVersion, 0));
    for (int i = 0; i < 3; ++i) {
        if (!Exchange())
            m_engine.RewindHead();
        EXPECT_EQ(m_engine.GetQueueCount(), 2);
        m_engine.RewindHead();
    }
    EXPECT_EQ(g_waitSystemAck.load(), 1);
    m_sim.SetHandshakeByte(0);
    RunQueue();
    EXPECT_EQ(g_waitSystemAck.load(), 0);
    EXPECT_EQ(std::memcmp(g_deviceVersionText, m_sim.Image().VersionText().data(), 11), 0);
}

TEST_P(EngineEndToEndTest, WritesFromTheModelReachTheProcessorAndAreAccepted)
{
    std::mt19937 r(55);
    for (BYTE& b : std::span<BYTE>(reinterpret_cast<BYTE*>(&g_currentPreset), sizeof g_currentPreset))
        b = static_cast<BYTE>(r());
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        for (int c = 0; c < kMusicChannelCount; ++c)
            m_engine.Enqueue(BuildBlockFrame(0, kBlockMusic, c, TRUE, FALSE));
        for (int c = 0; c < kOutputChannelCount; ++c)
            m_engine.Enqueue(BuildBlockFrame(0, kBlockOutput, c, TRUE, FALSE));
        for (int g = 0; g < kMicBlockSize / kGroupSize; ++g)
            m_engine.Enqueue(BuildGroupFrame(kBlockMic, 0, g));
        for (int item : {kSysItemInputBlock, kSysItemMasterBlock, kSysItemOutputRoles, kSysItemSlotTable})
            m_engine.Enqueue(BuildSystemFrame(item, 0));
    }
    m_sim.RefuseNextFrames(2);
    RunQueue();
    const ds::CSimImage& sim = m_sim.Image();
    for (int c = 0; c < kMusicChannelCount; ++c)
        EXPECT_EQ(std::memcmp(g_currentPreset.music[c], sim.Block(0, kBlockMusic, c).data(), kMusicBlockSize), 0);
    for (int c = 0; c < kOutputChannelCount; ++c)
        EXPECT_EQ(std::memcmp(g_currentPreset.output[c], sim.Block(0, kBlockOutput, c).data(), kOutputBlockSize), 0);
    EXPECT_EQ(std::memcmp(g_currentPreset.mic, sim.Block(0, kBlockMic, 0).data(), kMicBlockSize), 0);
    EXPECT_EQ(std::memcmp(g_slotTable, sim.SlotTable().data(), kSlotTableSize), 0);
    EXPECT_EQ(std::memcmp(g_systemSettings + kSysOutputRoles, sim.SystemSettings().data() + ds::kSysItem6Offset, 8), 0);
    EXPECT_EQ(m_sim.Stats().framesDamaged, 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, EngineEndToEndTest, ::testing::Values(ETransport::kUsb, ETransport::kStream),
                         [](const ::testing::TestParamInfo<ETransport>& info) {
                             return info.param == ETransport::kUsb ? std::string("Usb") : std::string("Stream");
                         });

}  // namespace
