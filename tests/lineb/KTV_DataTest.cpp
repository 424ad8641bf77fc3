// Line B's model root: its channels, loading from a program image, packing
// back, and the change scan's order, frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "lineb/FrameBuilders.h"
#include "lineb/ImageDefaults.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "tests/model/PresetModelFixture.h"

namespace lineb {
namespace {

class LineBModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_deviceConnected = 0;
        g_positionPending = 0;
        m_model = std::make_unique<CKTV_Data>();
        m_model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 0);
        m_notices = std::make_unique<CNoticeWindow>();
        g_modelNoticeWnd = m_notices->Handle();
        g_deviceConnected = 1;
    }
    void TearDown() override
    {
        g_modelNoticeWnd = nullptr;
        m_notices.reset();
        m_model.reset();
        g_deviceConnected = 0;
        g_positionPending = 0;
        ResetParameterImage();
    }
    SFrame Scan()
    {
        OwnedFrame f(m_model->BuildNextDirtyFrame());
        EXPECT_NE(f, nullptr);
        if (f) {
            EXPECT_EQ(f->GetLength(), IsIdle(f.get()) ? StatusLength() : f->GetLength());
        }
        return f ? Describe(f) : SFrame{};
    }
    static bool IsIdle(const CSendData* f)
    {
        const OwnedFrame status(BuildGroupFrame(kBlockStatusPoll, 0, 0));
        return f->GetLength() == status->GetLength() &&
               std::memcmp(f->GetData(), status->GetData(), static_cast<size_t>(f->GetLength())) == 0;
    }
    static int StatusLength() { return OwnedFrame(BuildGroupFrame(kBlockStatusPoll, 0, 0))->GetLength(); }
    bool ScanIsIdle()
    {
        OwnedFrame f(m_model->BuildNextDirtyFrame());
        return f && IsIdle(f.get());
    }
    // (type, channel, group) of a group write.
    static std::tuple<int, int, int> Where(const SFrame& f) { return {f.type, f.channel, f.group}; }

    ::CKTV_OutData& Out(int i) { return *m_model->GetOutputChannel(i); }
    CMusic_InData& Music() { return *m_model->GetMusicChannel(0); }

    std::unique_ptr<CKTV_Data> m_model;
    std::unique_ptr<CNoticeWindow> m_notices;
};

using W = std::tuple<int, int, int>;

TEST_F(LineBModel, ChannelsAndLinks)
{
    EXPECT_EQ(m_model->GetMicChannel(0)->GetGain(), 40);
    EXPECT_EQ(Music().GetChannelIndex(), 2);
    for (int i = 0; i < kOutputCount; ++i) {
        EXPECT_EQ(g_outputChannels[i], &Out(i));
        EXPECT_EQ(g_outputLinkGroup[i].load(), i);
    }
    EXPECT_EQ(Out(5).GetCurveColor(), RGB(0, 0, 255));
    m_model.reset();
    for (int i = 0; i < kOutputCount; ++i)
        EXPECT_EQ(g_outputChannels[i], nullptr);
}

TEST_F(LineBModel, IdleScanIsTheStatusRequest)
{
    const OwnedFrame f(m_model->BuildNextDirtyFrame());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetLength(), 24);
    EXPECT_TRUE(IsIdle(f.get()));
    // Mic, effect, music crossover and bands are left to whole-block writes.
    m_model->GetMicChannel(0)->SetGain(30);
    m_model->GetEffectData()->GetEQ()[0]->SetGainPos(300);
    Music().GetBand(3)->SetGainPos(300);
    Music().GetHighPass()->SetFreq(100, TRUE);
    Music().SetDynamicsLevel(20);
    EXPECT_TRUE(ScanIsIdle());
}

TEST_F(LineBModel, ScanOrder)
{
    g_positionPending = 1;
    Music().SetNoiseGate(12);
    Music().SetGain(50);
    Out(0).GetBand(4)->SetGainPos(250);
    Out(0).SetLimiterThreshold(200);
    Out(0).SetMixLevel1(100);
    Out(0).GetHighPass()->SetFreq(30, TRUE);  // within an octave: one frame
    Out(0).SetDelay(3);
    Out(0).SetName("Front");
    Out(1).SetName("Right");

    const SFrame position = Scan();
    EXPECT_EQ(position.type, kBlockSystem);
    EXPECT_EQ(position.channel, kItemPositions);
    EXPECT_EQ(g_positionPending.load(), 0);
    EXPECT_EQ(Where(Scan()), W(3, 2, 9));
    EXPECT_EQ(Where(Scan()), W(3, 2, 11));
    EXPECT_EQ(Where(Scan()), W(4, 0, 36));
    EXPECT_EQ(Where(Scan()), W(4, 0, 31));
    EXPECT_EQ(Where(Scan()), W(4, 0, 32));
    const SFrame mix = Scan();
    EXPECT_EQ(Where(mix), W(4, 0, 33));
    ASSERT_EQ(mix.payload.size(), 8u);
    EXPECT_EQ(mix.payload[0], 100);
    EXPECT_EQ(Where(Scan()), W(4, 0, 35));
    EXPECT_EQ(Where(Scan()), W(4, 0, 4));
    EXPECT_EQ(Where(Scan()), W(4, 1, 36)) << "output 0's band before output 1's name";
    EXPECT_TRUE(ScanIsIdle());
}

TEST_F(LineBModel, CrossoverRisesInOctaveSteps)
{
    CFilter* lp = Out(2).GetLowPass();
    lp->SetFreq(1000, FALSE);
    lp->SetFreq(4000, TRUE);
    int sent[3] = {};
    for (int& hz : sent) {
        const SFrame f = Scan();
        ASSERT_EQ(Where(f), W(4, 2, 32));
        hz = f.payload[4] | (f.payload[5] << 8);
    }
    EXPECT_EQ(sent[0], 2000);
    EXPECT_EQ(sent[1], 4000);
    EXPECT_EQ(sent[2], 4000) << "the last step clears the word on the next scan";
    EXPECT_TRUE(ScanIsIdle());
}

TEST_F(LineBModel, ClearDirtyFlagsLeavesNothing)
{
    g_positionPending = 0;
    Music().SetGain(1);
    for (int i = 0; i < kOutputCount; ++i) {
        Out(i).SetName("X");
        Out(i).SetGain(10);
        Out(i).SetMixLevel4(1);
        Out(i).SetLimiterRelease(0);
        Out(i).GetBand(30)->SetGainPos(1);
        Out(i).GetHighPass()->SetFreq(35, TRUE);
    }
    m_model->ClearDirtyFlags(1);
    EXPECT_TRUE(ScanIsIdle());
}

TEST_F(LineBModel, LoadingBringsCrossoverWordsInAndKeepsTheEffect)
{
    BYTE* xo = g_liveProgram.output[3] + 256;
    WriteImageWord(xo, 25000);
    WriteImageWord(xo + 4, 10);
    m_model->GetEffectData()->GetEQ()[1]->SetGainPos(333);
    g_liveProgram.effect[8 + 2] = LOBYTE(600);
    g_liveProgram.effect[8 + 3] = HIBYTE(600);
    ASSERT_TRUE(m_model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), -1));
    EXPECT_EQ(Out(3).GetHighPass()->GetFreq(), 20000);
    EXPECT_EQ(Out(3).GetLowPass()->GetFreq(), 20);
    EXPECT_EQ(ReadImageWord(xo), 20000);
    EXPECT_EQ(ReadImageWord(xo + 4), 20);
    EXPECT_EQ(m_model->GetEffectData()->GetEQ()[1]->GetGainPos(), 333) << "files leave the effect block";
    m_model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 5);
    EXPECT_EQ(m_model->GetEffectData()->GetEQ()[1]->GetGainPos(), 333);
    m_model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), 10);
    EXPECT_EQ(m_model->GetEffectData()->GetEQ()[1]->GetGainPos(), 200);
    EXPECT_TRUE(ScanIsIdle()) << "loading marks nothing";
    EXPECT_FALSE(m_model->LoadFromImage(nullptr, 0));
}

TEST_F(LineBModel, RefusedNameIsOneNoticeAndTheRestIsWritten)
{
    m_notices->Drain();
    Out(1).SetName("Too long name");
    Out(4).SetName("Another long");
    Out(2).SetGain(17);
    std::memcpy(g_liveProgram.output[1] + 288, "FR\0\0\0\0\0\0", 8);
    EXPECT_FALSE(m_model->StoreToImage());
    EXPECT_EQ(m_notices->Drain(), std::vector<UINT>{WM_NAME_TOO_LONG});
    EXPECT_EQ(std::memcmp(g_liveProgram.output[1] + 288, "FR\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(g_liveProgram.output[2][248 + 2], 17);
    Music().SetName("Radio");
    m_model->StoreToImage();
    EXPECT_EQ(std::memcmp(g_liveProgram.music + 104, "Radio\0\0\0", 8), 0);
}

// The user-interface thread edits while the worker scans: every frame
// carries whole edits (a name is all of one or all of the other).
TEST_F(LineBModel, ScanAgainstEditsOnAnotherThread)
{
    std::atomic<bool> stop{false};
    std::atomic<int> names{0}, mixed{0};
    std::thread worker([&] {
        while (!stop) {
            OwnedFrame f(m_model->BuildNextDirtyFrame());
            const SFrame d = Describe(f);
            if (d.type != kBlockOutput || d.group != kOutputNameGroup || d.payload.size() < 7)
                continue;
            ++names;
            for (int i = 1; i < 7; ++i)
                if (d.payload[i] != d.payload[0])
                    ++mixed;
        }
    });
    // Until the scan has sent a name at least once: under load the worker
    // may not run for a while (a generous real-time bound).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int k = 0; k < 2000 || (names == 0 && std::chrono::steady_clock::now() < deadline); ++k) {
        Out(k % kOutputCount).SetName(k % 2 ? "AAAAAAA" : "BBBBBBB");
        Out(k % kOutputCount).SetGain(k % 61);
    }
    stop = true;
    worker.join();
    EXPECT_GT(names.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
}  // namespace lineb
