// Line B's link against the simulated line-B processor, in process through
// 65-byte USB reports: an edited image written by the frame builders, all
// programs read back, the music input's group frames, one edit of the
// model's change scan, the faults of the
// link, and the processor's power-on image against the editor's start-up
// defaults.
#include "LineBEngineFixture.h"

#include <random>
#include <span>

#include "lineb/KTV_Data.h"
#include "lineb/KTV_MusicRoute.h"
#include "link/QueueLockForTests.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"

namespace lineb::enginetest {
namespace {

namespace ds = dspsim;

// Holds the engine from the base fixture and a simulated processor in one thread. The Queue
// methods fill the engine's queue, RunQueue empties it, and RunQueue calls Exchange once for each
// try. Nothing moves between the two sides except inside Exchange, so a test can change the
// simulator's state between runs without a race.
class LineBEndToEnd : public LineBEngineTest {
protected:
    // One exchange of the head frame: written from its write position, the
    // processor polled a few times and its reports handed to the engine.
    // FALSE when nothing came back that checked.
    bool Exchange()
    {
        // An empty queue counts as success, so a caller does not rewind a head that is not there.
        CSendData* head = m_engine.GetHead();
        if (!head)
            return true;
        BYTE report[kHidReportSize];
        // Each call moves the head's write position on by one report, and the loop ends when the
        // frame is used up. A later exchange therefore sends nothing of this frame unless it was
        // rewound first.
        while (head->FillNextHidReport(report))
            m_sim.FeedUsbReport(report, sizeof report);
        // Results are joined with OR, so a report that does not complete an answer cannot undo one
        // that did. The inner loop drains what a poll offers; the outer one gives a delayed reply
        // four chances to appear.
        bool checked = false;
        for (int poll = 0; poll < 4; ++poll)
            while (m_sim.TakeUsbReport(report))
                checked |= m_engine.OnUsbReport(report, kHidReportSize) == 1;
        return checked;
    }
    // Runs the queue empty (or for at most tries exchanges); a frame that
    // got no checked answer is written again, as the worker's time-out does.
    // Returns the exchanges made.
    int RunQueue(int tries = 5000)
    {
        int n = 0;
        // The count includes failed exchanges, which lets a test read the number of resends from
        // it: one lost reply gives 2. The limit keeps a processor that never answers from hanging
        // the test.
        for (; m_engine.GetQueueCount() > 0 && n < tries; ++n) {
            if (!Exchange())
                m_engine.RewindHead();
            // Throws away the notices posted during this exchange. A test that wants to check a
            // notice has to call Exchange itself.
            m_form.Take();
        }
        return n;
    }

    // The generators are seeded with constants, so a failing run repeats with the same bytes.
    static void Randomise(std::mt19937& r, BYTE* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<BYTE>(r());
    }
    // A name the reply's blank rule keeps: 13 printable bytes, two blanks.
    static void RandomName(std::mt19937& r, BYTE* name)
    {
        // 13 letters, two blanks and a closing zero fill 16 bytes. The tests compare 15 of them,
        // leaving the zero out.
        for (int i = 0; i < 13; ++i)
            name[i] = static_cast<BYTE>('A' + r() % 26);
        name[13] = name[14] = ' ';
        name[15] = 0;
    }

    void QueueWriteAll()
    {
        // The lock covers the filling only and is released on return, before the caller starts
        // RunQueue.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        // Program 0 is the live program and 1 to kStoredProgramCount are the stored ones, so the
        // loop runs up to and including the count.
        for (int p = 0; p <= kStoredProgramCount; ++p) {
            const BOOL live = p == 0;
            m_engine.Enqueue(BuildSystemFrame(kItemProgramName, p));
            m_engine.Enqueue(BuildBlockFrame(p, kBlockMic, 0, live, FALSE));
            m_engine.Enqueue(BuildBlockFrame(p, kBlockEffect, 0, live, TRUE));
            m_engine.Enqueue(BuildBlockFrame(p, kBlockMusic, kMusicChannel, live, FALSE));
            for (int c = 0; c < kOutputCount; ++c)
                m_engine.Enqueue(BuildBlockFrame(p, kBlockOutput, c, live, FALSE));
        }
        // The live program's effect name is a separate item from its program name, so it needs its
        // own frame; the loop below covers the effect programs.
        m_engine.Enqueue(BuildSystemFrame(kItemEffectName, 0));
        for (int p = kFirstEffectProgram; p <= kLastProgram; ++p) {
            m_engine.Enqueue(BuildSystemFrame(kItemEffectName, p));
            m_engine.Enqueue(BuildBlockFrame(p, kBlockEffect, 0, FALSE, FALSE));
        }
    }
    void QueueReadAll()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        // One pass over the program numbers, with the requests chosen by range: mic, music and
        // output blocks exist for the live and stored programs, effect names for program 0 and the
        // effect programs, and the effect block is asked for under each number.
        for (int p = 0; p <= kLastProgram; ++p) {
            if (p <= kStoredProgramCount) {
                m_engine.Enqueue(BuildSystemRequestFrame(kItemProgramName, p));
                m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockMic, 0, FALSE));
                m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockMusic, kMusicChannel, FALSE));
                for (int c = 0; c < kOutputCount; ++c)
                    m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockOutput, c, FALSE));
            }
            if (p == 0 || p >= kFirstEffectProgram)
                m_engine.Enqueue(BuildSystemRequestFrame(kItemEffectName, p));
            m_engine.Enqueue(BuildBlockRequestFrame(p, kBlockEffect, 0, FALSE));
        }
    }

    // Built anew with the fixture for each test, so its image starts at power-on values and its
    // log is empty.
    ds::CSimProcessor m_sim{ds::LineBProfile()};
};

TEST_F(LineBEndToEnd, WrittenProgramsReadBackEqual)
{
    std::mt19937 r(50);
    for (int p = 0; p <= kStoredProgramCount; ++p) {
        // Stored programs are numbered from 1 but kept from index 0: program 1 is
        // g_storedPrograms[0].
        SProgramImage& image = p ? g_storedPrograms[p - 1] : g_liveProgram;
        Randomise(r, image.mic, sizeof image.mic);
        Randomise(r, image.music, sizeof image.music);
        Randomise(r, &image.output[0][0], sizeof image.output);
        // Just the part of the effect block that a frame carries is filled, and the same length is
        // compared after the read.
        Randomise(r, image.effect, kEffectBlockFrameSize);
        // Names are not filled with random bytes, because the reply handling may change blanks and
        // the comparison would then fail.
        RandomName(r, image.name);
    }
    RandomName(r, g_liveProgram.effectName);
    for (SEffectProgram& e : g_effectPrograms) {
        Randomise(r, e.effect, kEffectBlockFrameSize);
        RandomName(r, e.name);
    }
    // Copies of what is sent, needed because the globals are cleared below and then filled again
    // by the replies.
    const SProgramImage liveSent = g_liveProgram;
    std::vector<SProgramImage> storedSent(g_storedPrograms, g_storedPrograms + kStoredProgramCount);
    std::vector<SEffectProgram> effectsSent(g_effectPrograms, g_effectPrograms + kEffectProgramCount);

    QueueWriteAll();
    RunQueue();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    // An empty queue alone proves little, since RunQueue sends a refused frame again until it
    // passes. The log shows whether any frame was refused on the way.
    for (const ds::SFrameRecord& rec : m_sim.Log())
        EXPECT_EQ(rec.fate, ds::EFrameFate::kAccepted) << int(rec.frame.preset) << "/" << int(rec.frame.block);

    // Forget everything, then read it all back.
    std::memset(&g_liveProgram, 0, sizeof g_liveProgram);
    // Without clearing, the old contents would still be in place and the comparison would pass
    // even if no reply were stored.
    std::memset(g_storedPrograms, 0, sizeof g_storedPrograms);
    std::memset(g_effectPrograms, 0, sizeof g_effectPrograms);
    QueueReadAll();
    RunQueue();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);

    // Returns a bool instead of asserting, so the failing line and the trace name the program and
    // the block.
    auto same = [](const BYTE* a, const BYTE* b, std::size_t n) { return std::memcmp(a, b, n) == 0; };
    for (int p = 0; p <= kStoredProgramCount; ++p) {
        SCOPED_TRACE(testing::Message() << "program " << p);
        const SProgramImage& got = p ? g_storedPrograms[p - 1] : g_liveProgram;
        const SProgramImage& sent = p ? storedSent[static_cast<std::size_t>(p - 1)] : liveSent;
        EXPECT_TRUE(same(got.mic, sent.mic, sizeof got.mic));
        EXPECT_TRUE(same(got.music, sent.music, sizeof got.music));
        EXPECT_TRUE(same(&got.output[0][0], &sent.output[0][0], sizeof got.output));
        EXPECT_TRUE(same(got.effect, sent.effect, kEffectBlockFrameSize));
        EXPECT_TRUE(same(got.name, sent.name, 15));
    }
    EXPECT_TRUE(same(g_liveProgram.effectName, liveSent.effectName, 15));
    for (int e = 0; e < kEffectProgramCount; ++e) {
        SCOPED_TRACE(testing::Message() << "effect program " << e + kFirstEffectProgram);
        EXPECT_TRUE(same(g_effectPrograms[e].effect, effectsSent[static_cast<std::size_t>(e)].effect, kEffectBlockFrameSize));
        EXPECT_TRUE(same(g_effectPrograms[e].name, effectsSent[static_cast<std::size_t>(e)].name, 15));
    }
}

// No frame is exchanged here; the two sides' start-up contents are compared directly in memory.
TEST_F(LineBEndToEnd, PowerOnImageMatchesTheDefaults)
{
    const ds::CSimImage& sim = m_sim.Image();
    auto same = [](std::span<const BYTE> theirs, const void* mine, std::size_t n) {
        // The size test comes first so that memcmp cannot read past a short span. A longer span
        // still passes, which is why the record loop checks the exact size as well.
        return theirs.size() >= n && std::memcmp(theirs.data(), mine, n) == 0;
    };
    EXPECT_TRUE(same(sim.Preset(0), &g_liveProgram, sizeof g_liveProgram));
    for (int p = 1; p <= kStoredProgramCount; ++p)
        EXPECT_TRUE(same(sim.Preset(p), &g_storedPrograms[p - 1], sizeof(SProgramImage))) << p;
    for (int p = kFirstEffectProgram; p <= kLastProgram; ++p)
        EXPECT_TRUE(same(m_sim.Image().EffectProgram(p), &g_effectPrograms[p - kFirstEffectProgram],
                         sizeof(SEffectProgram)))
            << p;
    // The size comes from the editor's own record table, so an item unknown to the editor stops
    // the test at the null check.
    for (int item : {2, 16, 18, 20, 21, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 48, 49, 50, 51, 53, 64}) {
        int size = 0;
        const BYTE* mine = GetSystemRecord(item, &size);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(sim.Record(item).size(), static_cast<std::size_t>(size)) << item;
        EXPECT_TRUE(same(sim.Record(item), mine, static_cast<std::size_t>(size))) << item;
    }
}

TEST_F(LineBEndToEnd, SystemRecordsRoundTrip)
{
    std::mt19937 r(3);
    // Items 51 and 53 of the list in the power-on test are left out of this one.
    const int items[] = {2, 16, 18, 20, 21, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 48, 49, 50, 64};
    for (int item : items) {
        int size = 0;
        BYTE* record = GetSystemRecord(item, &size);
        // The remainder is 0 to 0x5E, so the bytes run from 0x20 to 0x7E.
        for (int i = 0; i < size; ++i)
            record[i] = static_cast<BYTE>(0x20 + r() % 0x5F); // printable: item 16 and 18 keep them
    }
    // Set after the random fill and before the copy is taken, so the value sent is exactly 1 and
    // can be told from the zero left by the clearing.
    g_systemRecords.crossoverCapOn = 1;
    const SSystemRecords sent = g_systemRecords;
    // The position block lies outside g_systemRecords and needs its own copy and its own clearing.
    std::vector<BYTE> positions(g_positionBlock, g_positionBlock + kPositionBlockSize);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        for (int item : items)
            m_engine.Enqueue(BuildSystemFrame(item, 0));
        m_engine.Enqueue(BuildSystemFrame(kItemCrossoverCapOn, 0));
    }
    RunQueue();
    std::memset(&g_systemRecords, 0, sizeof g_systemRecords);
    std::memset(g_positionBlock, 0, sizeof g_positionBlock);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        for (int item : items)
            m_engine.Enqueue(BuildSystemRequestFrame(item, 0, 1));
        m_engine.Enqueue(BuildSystemRequestFrame(kItemCrossoverCapOn, 0));
        // Version and serial text are requested but never written by this test, so the expected
        // strings are the simulator's own.
        m_engine.Enqueue(BuildSystemRequestFrame(kItemVersion, 0));
        m_engine.Enqueue(BuildSystemRequestFrame(kItemSerialText, 0));
    }
    // Placed straight into the simulator's status bytes before the poll frame is sent by the
    // RunQueue below. Status byte 9 comes back as output level code 5.
    m_sim.Image().Status()[9] = 0x21;
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildGroupFrame(kBlockStatusPoll, 0, 0));
    }
    RunQueue();
    // Item 21 is answered but stores nothing; item 53 is only ever sent.
    EXPECT_EQ(std::memcmp(g_systemRecords.inputSetup, sent.inputSetup, sizeof sent.inputSetup), 0);
    EXPECT_EQ(std::memcmp(g_systemRecords.deviceText, sent.deviceText, sizeof sent.deviceText), 0);
    EXPECT_EQ(std::memcmp(g_systemRecords.item18, sent.item18, sizeof sent.item18), 0);
    EXPECT_EQ(std::memcmp(g_systemRecords.settings, sent.settings, sizeof sent.settings), 0);
    EXPECT_EQ(std::memcmp(g_systemRecords.crossoverCap, sent.crossoverCap, 2), 0);
    EXPECT_EQ(g_systemRecords.item20, sent.item20);
    EXPECT_EQ(g_systemRecords.crossoverCapOn, 1);
    EXPECT_EQ(std::vector<BYTE>(g_positionBlock, g_positionBlock + kPositionBlockSize), positions);
    // Built with an explicit length, so the check does not depend on a zero after the text.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_systemRecords.version), 11), "LBB61-V1.00");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_systemRecords.serialText), 12), "SIM-00000001");
    EXPECT_EQ(g_outputLevelCodes[5].load(), 0x21);
}

TEST_F(LineBEndToEnd, FaultsEndAsTheEngineSays)
{
    // The lambda's lock ends with its body, so the queue is free again when RunQueue starts.
    auto write = [&] {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildGroupFrame(kBlockOutput, 1, 3));
    };
    auto received = [&] { return m_sim.Stats().framesReceived; };

    // Dropped and corrupted replies: the frame is written again.
    for (int fault = 0; fault < 2; ++fault) {
        SCOPED_TRACE(fault ? "corrupt" : "drop");
        if (fault)
            m_sim.CorruptNextReply();
        else
            m_sim.DropNextReplies(1);
        // Taken after the fault is armed and before the frame is queued, so the difference counts
        // this frame's deliveries alone.
        const int before = received();
        write();
        // The first exchange gets no checked answer and rewinds; the second succeeds.
        EXPECT_EQ(RunQueue(), 2);
        // Both copies reached the processor, which shows that the reply was lost and not the
        // frame.
        EXPECT_EQ(received() - before, 2);
    }
    // A delay of a few polls still lands within the exchange.
    m_sim.SetReplyDelayPolls(2);
    write();
    // Two polls of delay fit within the four that Exchange makes, so no resend is needed.
    EXPECT_EQ(RunQueue(), 1);
    // The delay stays in force until it is changed, unlike the faults armed for a single reply.
    m_sim.SetReplyDelayPolls(0);
    // A refusal rewinds the head, the next exchange sends it whole again.
    m_sim.RefuseNextFrames(1);
    write();
    EXPECT_EQ(RunQueue(), 2);
    // The count of 2 shows the resend; the last log entry shows that the resent frame was taken.
    EXPECT_EQ(m_sim.Log().back().fate, ds::EFrameFate::kAccepted);
    // Replies that start with a lone EE, or three 6E and another byte.
    for (const Bytes& start : {Bytes{0xEE}, Bytes{0x6E, 0x6E, 0x6E, 0x07}}) {
        m_sim.SetNextReplyStart(start);
        write();
        EXPECT_EQ(RunQueue(), 1);
    }
    // Noise given by the test ahead of the answer: the answer is still taken.
    m_sim.InjectRawReply({0x6E, 0x6E, 0x6E, 0x6E, 0x01, 0x02, 0x6E, 0x6E});
    write();
    EXPECT_EQ(RunQueue(), 1);
    // A silent processor: the frame stays queued however often it is tried.
    m_sim.SetSilent(TRUE);
    write();
    // The limit of 6 ends the loop here, since the queue never empties.
    EXPECT_EQ(RunQueue(6), 6);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    m_sim.SetSilent(FALSE);
    // Removes the unanswered frame, otherwise it would still be the head and the version request
    // behind it would not be the one exchanged.
    m_engine.ClearQueue();
    // Firmware wanted: data replies come back empty.
    m_sim.SetEmptyDataReplies(TRUE);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(BuildSystemRequestFrame(kItemVersion, 0));
    }
    // Called directly because RunQueue would discard the notice checked below. The empty reply
    // still counts as a checked answer, yet the request stays in the queue.
    EXPECT_TRUE(Exchange());
    EXPECT_EQ(g_firmwareRequested.load(), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_form.Take(), (std::vector<SNotice>{{WM_FIRMWARE_REQUIRED, 0, 0}}));
}

// The edits go through the music channel's setters, and the frames are built afterwards so that
// they carry the edited values.
TEST_F(LineBEndToEnd, MusicGroupFramesLandInTheProcessorsLiveProgram)
{
    CKTV_MusicRoute route;
    CMusic_InData* music = route.GetChannel(0);
    music->SetChannelOn(1);
    music->SetPolarity(1);
    music->SetGain(47);
    music->SetDelay(300);
    music->SetNoiseGate(21);
    music->SetDynamicsLevel(700);
    music->SetDynamicsParam2(3);
    music->GetBand(0)->SetGainPos(260);
    music->GetBand(4)->SetFreq(700, FALSE);
    music->GetBand(4)->SetGainPos(150);
    music->GetBand(8)->SetBandwidthIndex(40);
    music->GetHighPass()->SetFreq(80, FALSE);
    music->GetLowPass()->SetSlope(1, FALSE);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        for (int band = 0; band < music->GetBandCount(); ++band)
            m_engine.Enqueue(music->BuildBandFrame(band, band));
        m_engine.Enqueue(music->PackLevelGroup(TRUE));
        m_engine.Enqueue(music->PackCrossoverGroup(TRUE));
        m_engine.Enqueue(music->PackGateGroup(TRUE));
        m_engine.Enqueue(music->PackDynamicsGroup(TRUE));
    }
    RunQueue();
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    for (const ds::SFrameRecord& rec : m_sim.Log())
        EXPECT_EQ(rec.fate, ds::EFrameFate::kAccepted);
    const std::span<const BYTE> live = m_sim.Image().Preset(0);
    ASSERT_GE(live.size(), 408u);
    // Bytes 296 to 407 are the music block, 112 in all, ending where the first output block begins
    // at 408.
    EXPECT_EQ(std::memcmp(live.data() + 296, reinterpret_cast<const BYTE*>(&g_liveProgram) + 296, 112), 0);
    // Fixed values are checked besides the comparison, which would also pass if an edit had
    // reached neither side. The gain 47 is at byte 374, the noise gate 21 at 384.
    EXPECT_EQ(live[296 + 72 + 6], 47);
    EXPECT_EQ(live[296 + 88], 21);
}

TEST_F(LineBEndToEnd, OneGainEditIsOneWriteFrame)
{
    CKTV_Data model;
    model.LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 0);
    g_deviceConnected = 1;
    const std::size_t before = m_sim.Log().size();
    model.GetOutputChannel(2)->SetGain(33);
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        // One scan yields one frame, so a single edit needs a single call.
        m_engine.Enqueue(model.BuildNextDirtyFrame());
    }
    RunQueue();
    // Stops the test here if nothing was logged, before back() is used.
    ASSERT_EQ(m_sim.Log().size(), before + 1);
    const ds::SFrameRecord rec = m_sim.Log().back();
    EXPECT_EQ(rec.fate, ds::EFrameFate::kAccepted);
    EXPECT_EQ(int(rec.frame.block), kBlockOutput);
    EXPECT_EQ(int(rec.frame.group), kOutputLevelGroup);
    const std::span<const BYTE> live = m_sim.Image().Preset(0);
    // Output blocks start at 408, so output 2 lies two block sizes further on, and its level group
    // follows at the group index times the group size.
    const std::size_t at = 408 + 2 * kOutputBlockSize + kOutputLevelGroup * kGroupSize;
    ASSERT_GE(live.size(), at + 8);
    EXPECT_EQ(std::memcmp(live.data() + at, reinterpret_cast<const BYTE*>(&g_liveProgram) + at, 8), 0);
    // The gain is the third byte of the level group.
    EXPECT_EQ(live[at + 2], 33);
    // The source-mix group and the position block go out and land as well.
    model.GetOutputChannel(4)->SetMixLevel3(100);
    g_positionPending = 1;
    // Two changes are pending, the mix level and the position block, and each scan returns one
    // frame, hence two calls.
    for (int i = 0; i < 2; ++i) {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        m_engine.Enqueue(model.BuildNextDirtyFrame());
    }
    RunQueue();
    for (const ds::SFrameRecord& r : m_sim.Log())
        EXPECT_EQ(r.fate, ds::EFrameFate::kAccepted);
    const std::size_t mix = 408 + 4 * kOutputBlockSize + kOutputMixGroup * kGroupSize;
    // The span taken earlier is a view and not a copy, so it shows the bytes written by the later
    // frames too.
    EXPECT_EQ(std::memcmp(live.data() + mix, reinterpret_cast<const BYTE*>(&g_liveProgram) + mix, 8), 0);
    EXPECT_EQ(live[mix + 2], 100);
    // Nothing is pending now: the next scan is the status request.
    const std::unique_ptr<CSendData> next(model.BuildNextDirtyFrame());
    // These two frames are not given to the queue, so the test owns and frees them.
    const std::unique_ptr<CSendData> status(BuildGroupFrame(kBlockStatusPoll, 0, 0));
    // Equal lengths are required first, so that the comparison below stays within both frames.
    ASSERT_EQ(next->GetLength(), status->GetLength());
    EXPECT_EQ(std::memcmp(next->GetData(), status->GetData(), static_cast<std::size_t>(status->GetLength())), 0);
    g_deviceConnected = 0;
}

}  // namespace
}  // namespace lineb::enginetest
