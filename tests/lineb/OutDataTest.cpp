// Line B's output channel: line A's output class with line B's profile
// (defaults, texts, links through line B's own link table and output list,
// the source-mix and limiter groups, no compressor, the crossover cap on
// loading, the linked field set of a copy).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "lineb/ChannelProfile.h"
#include "lineb/KTV_OutRoute.h"
#include "lineb/ProgramImage.h"
#include "model/PresetImage.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "tests/model/HexBytes.h"

namespace lineb {
namespace {

class LineBOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedImage = g_liveProgram;
        m_savedRecords = g_systemRecords;
        g_deviceConnected = 1;
        ::g_deviceConnected = 0;
        for (int i = 0; i < kOutputCount; ++i) {
            g_outputLinkGroup[i] = i;
            g_outputChannels[i] = m_route.GetChannel(i);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < kOutputCount; ++i) {
            g_outputLinkGroup[i] = i;
            g_outputChannels[i] = nullptr;
        }
        g_deviceConnected = 0;
        ::g_deviceConnected = 0;
        g_chineseUi = 0;
        g_liveProgram = m_savedImage;
        g_systemRecords = m_savedRecords;
    }
    CKTV_OutData* Out(int i) { return m_route.GetChannel(i); }

    CKTV_OutRoute m_route;

private:
    SProgramImage m_savedImage;
    SSystemRecords m_savedRecords;
};

TEST_F(LineBOutput, DefaultsAndTexts)
{
    CKTV_OutData* fl = Out(0);
    EXPECT_EQ(fl->IsChannelOn(), 0);
    EXPECT_EQ(fl->GetGain(), 60);
    EXPECT_EQ(fl->GetDelay(), 960);
    EXPECT_EQ(fl->GetGeqMode(), 1);
    EXPECT_EQ(fl->GetLimiterThreshold(), 300);
    EXPECT_EQ(fl->GetLimiterAttack(), 106);
    EXPECT_EQ(fl->GetLimiterRelease(), 5);
    for (int level : {fl->GetMixLevel1(), fl->GetMixLevel2(), fl->GetMixLevel3(), fl->GetMixLevel4()})
        EXPECT_EQ(level, 0);
    EXPECT_EQ(fl->GetBandCount(), 31);
    EXPECT_EQ(fl->FormatGain(), CString("0.0dB"));
    EXPECT_EQ(fl->FormatChannelOn(), CString("OFF"));
    g_chineseUi = 1;
    EXPECT_EQ(fl->FormatChannelOn(), CString("静音"));
    fl->SetChannelOn(1);
    EXPECT_EQ(fl->FormatChannelOn(), CString("开音"));
    g_chineseUi = 0;
    EXPECT_EQ(fl->FormatChannelOn(), CString("On"));

    fl->SetGain(0);
    EXPECT_EQ(fl->FormatGain(), CString("-60.0dB"));
    std::memset(g_liveProgram.output[0], 0xEE, kOutputBlockSize);
    std::unique_ptr<CSendData>(fl->PackLevelGroup(TRUE));
    EXPECT_EQ(g_liveProgram.output[0][248 + 2], 0);
    EXPECT_EQ(g_liveProgram.output[0][248 + 3], 0);
    fl->SetGain(45);
    EXPECT_EQ(fl->FormatGain(), CString("-15.0dB"));

    const struct {
        int attack;
        const char* text;
    } attacks[] = {{0, "0.3ms"}, {6, "0.9ms"}, {7, "1ms"}, {106, "100ms"}};
    for (const auto& a : attacks) {
        fl->SetLimiterAttack(a.attack);
        EXPECT_EQ(fl->FormatLimiterAttack(), CString(a.text)) << a.attack;
    }
    const char* releases[] = {"Atk * 2", "Atk * 4", "Atk * 6", "Atk * 8", "Atk * 16", "Atk * 32", ""};
    for (int code = 0; code <= 6; ++code) {
        fl->SetLimiterRelease(code);
        EXPECT_EQ(fl->FormatLimiterRelease(), CString(releases[code])) << code;
    }
}

// Marks copy line B's connection flag, not line A's.
TEST_F(LineBOutput, DisconnectedMarksNothing)
{
    g_deviceConnected = 0;
    ::g_deviceConnected = 1;
    CKTV_OutData* o = Out(2);
    o->SetName("Door");
    o->SetGain(30);
    o->SetDelay(5);
    o->SetLimiterThreshold(250);
    o->SetMixLevel3(100);
    o->GetBand(4)->SetGainPos(260);
    EXPECT_EQ(o->GetNameDirty(), 0);
    EXPECT_EQ(o->GetLevelDirty(), 0);
    EXPECT_EQ(o->GetLimiterDirty(), 0);
    EXPECT_EQ(o->GetMixDirty(), 0);
    EXPECT_EQ(o->GetBand(4)->IsDirty(), 0);
    g_deviceConnected = 1;
    o->SetDelay(6);
    EXPECT_EQ(o->GetLevelDirty(), 1);
}

TEST_F(LineBOutput, LinkedOutputsTakeLevelAndLimiter)
{
    g_outputLinkGroup[1] = 0;  // FR joins FL
    CKTV_OutData* fl = Out(0);
    CKTV_OutData* fr = Out(1);
    CKTV_OutData* sl = Out(2);
    // Level byte 7 comes with the level group.
    BYTE level[8] = {0, 0, 60, 0, 0xC0, 0x03, 1, 0x5A};
    fl->UnpackLevelGroup(level);
    fr->GetBand(3)->SetGeqMode(0);  // its own, left alone while the modes agree

    fl->SetPolarity(1);
    EXPECT_EQ(fr->GetPolarity(), 1);
    EXPECT_EQ(fr->GetLevelDirty(), 1);
    EXPECT_EQ(fr->GetBand(3)->GetGeqMode(), 0) << "the same mode is not applied again";
    std::unique_ptr<CSendData>(fr->PackLevelGroup(FALSE));
    EXPECT_EQ(g_liveProgram.output[1][248 + 7], 0x5A);
    fl->SetGain(0);
    EXPECT_EQ(fr->GetGain(), 0);
    EXPECT_TRUE(fr->IsMutedByGain());
    fl->SetGeqMode(0);
    EXPECT_EQ(fr->GetGeqMode(), 0);
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(fr->GetBand(i)->GetGeqMode(), 0);
    fl->SetChannelOn(1);
    fl->SetDelay(7);
    EXPECT_EQ(fr->IsChannelOn(), 0);
    EXPECT_EQ(fr->GetDelay(), 960);
    fl->SetLimiterThreshold(200);
    fl->SetLimiterAttack(20);
    fl->SetLimiterRelease(1);
    EXPECT_EQ(fr->GetLimiterThreshold(), 200);
    EXPECT_EQ(fr->GetLimiterAttack(), 20);
    EXPECT_EQ(fr->GetLimiterRelease(), 1);
    EXPECT_EQ(fr->GetLimiterDirty(), 1);
    fl->SetMixLevel2(100);
    EXPECT_EQ(fl->GetMixLevel2(), 100);
    EXPECT_EQ(fr->GetMixLevel2(), 0);
    EXPECT_EQ(fr->GetMixDirty(), 0);
    // Outputs outside the group take nothing.
    EXPECT_EQ(sl->GetPolarity(), 0);
    EXPECT_EQ(sl->GetLevelDirty(), 0);
}

TEST_F(LineBOutput, GroupsAndNoCompressor)
{
    CKTV_OutData* o = Out(3);
    BYTE* block = g_liveProgram.output[3];
    std::memset(block, 0xEE, kOutputBlockSize);
    o->SetMixLevel1(100);
    o->SetMixLevel2(0);
    o->SetMixLevel3(100);
    o->SetMixLevel4(7);
    o->SetLimiterThreshold(0x0123);
    o->SetLimiterAttack(9);
    o->SetLimiterRelease(4);
    std::unique_ptr<CSendData> mix(o->PackMixGroup(TRUE));
    std::unique_ptr<CSendData> limiter(o->PackLimiterGroup(TRUE));
    ASSERT_TRUE(mix && limiter);
    EXPECT_EQ(mix->GetData()[9], 33);
    EXPECT_EQ(limiter->GetData()[9], 35);
    EXPECT_EQ(HexBytes(block + 33 * 8, 8), "64 00 64 07 EE EE EE EE");
    EXPECT_EQ(HexBytes(block + 35 * 8, 8), "23 01 09 04 EE EE EE EE");
    // Group 34 is never written or sent, nor marked.
    EXPECT_EQ(o->PackCompressorGroup(TRUE), nullptr);
    o->SetName("Rear");
    EXPECT_TRUE(o->PackAllToImage());
    EXPECT_EQ(HexBytes(block + 34 * 8, 8), "EE EE EE EE EE EE EE EE");
    o->SetAllDirty(1);
    EXPECT_EQ(o->GetCompressorDirty(), 0);
    EXPECT_EQ(o->GetMixDirty(), 1);
    EXPECT_EQ(o->GetNameDirty(), 1) << "from SetName; SetAllDirty leaves it";
    // Loading leaves the compressor bytes alone as well.
    std::memset(block + 34 * 8, 0x11, 8);
    o->LoadFromImage(block);
    EXPECT_EQ(o->GetMixLevel4(), 7);
    EXPECT_EQ(o->GetLimiterRelease(), 4);
    EXPECT_EQ(o->GetCompressorThreshold(), 300) << "line A's unused default stays";
}

TEST_F(LineBOutput, CrossoverCapOnLoading)
{
    struct SCase {
        int rule;
        BYTE capOn;
        int want;
    } cases[] = {{5, 1, 500}, {5, 0, 1000}, {9, 1, 1000}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << c.rule << " cap " << int(c.capOn));
        CKTV_OutData out(LineBChannelProfile());
        out.BuildEq(30, 32, c.rule, 20, 20000);
        g_systemRecords.crossoverCapOn = c.capOn;
        g_systemRecords.crossoverCap[0] = LOBYTE(500);
        g_systemRecords.crossoverCap[1] = HIBYTE(500);
        BYTE block[kOutputBlockSize] = {};
        const BYTE crossover[8] = {LOBYTE(20), HIBYTE(20), 2, 2, LOBYTE(1000), HIBYTE(1000), 0, 3};
        std::memcpy(block + 256, crossover, 8);
        ASSERT_TRUE(out.LoadFromImage(block));
        EXPECT_EQ(out.GetLowPass()->GetFreq(), c.want);
        EXPECT_EQ(out.GetLowPass()->GetDeviceFreq(), c.want);
        EXPECT_EQ(block[256 + 4] | (block[256 + 5] << 8), c.want);
        EXPECT_EQ(out.GetLowPass()->GetSlope(), 3);
        EXPECT_EQ(out.GetHighPass()->GetFreq(), 20);
    }
}

// Any block of valid values (names without blanks at their ends) loads and
// packs back to the same bytes.
TEST_F(LineBOutput, BlocksLoadAndPackBackUnchanged)
{
    std::mt19937 rng(52);
    auto word = [](BYTE* p, int v) {
        p[0] = LOBYTE(v);
        p[1] = HIBYTE(v);
    };
    // Loaded as a program read: not connected, so nothing steps.
    g_deviceConnected = 0;
    CKTV_OutData* o = Out(4);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        BYTE r[kOutputBlockSize];
        for (BYTE& b : r)
            b = static_cast<BYTE>(rng());
        for (int i = 0; i < 31; ++i) {
            BYTE* rec = r + 8 * i;
            word(rec, 20 + static_cast<int>(rng() % 19981));
            word(rec + 2, 400 + static_cast<int>(rng() % 401));
            if (rec[2] == LOBYTE(600) && rec[3] == HIBYTE(600))
                word(rec + 2, 600);
            word(rec + 4, static_cast<int>(rng() % 296));
            rec[6] = static_cast<BYTE>(rng() % 2);
            rec[7] = static_cast<BYTE>(rng() % 3);
        }
        BYTE* level = r + 248;
        level[0] = static_cast<BYTE>(rng() % 2);
        level[1] = static_cast<BYTE>(rng() % 2);
        word(level + 2, static_cast<int>(rng() % 61));
        level[6] = static_cast<BYTE>(rng() % 2);
        BYTE* xo = r + 256;
        word(xo, 20 + static_cast<int>(rng() % 19981));
        word(xo + 4, 20 + static_cast<int>(rng() % 19981));
        xo[2] = static_cast<BYTE>(rng() % 3);
        xo[6] = static_cast<BYTE>(rng() % 3);
        xo[3] = static_cast<BYTE>(rng() % 8);
        xo[7] = static_cast<BYTE>(rng() % 8);
        char name[8] = {};
        const int len = static_cast<int>(rng() % 8);
        for (int i = 0; i < len; ++i)
            name[i] = static_cast<char>('A' + rng() % 26);
        std::memcpy(r + 288, name, 8);

        ASSERT_TRUE(o->LoadFromImage(r));
        BYTE* live = g_liveProgram.output[4];
        std::memcpy(live, r, kOutputBlockSize);
        // Everything the packers own is cleared first.
        std::memset(live, 0, 8 * 33);
        std::memset(live + 33 * 8, 0, 4);
        std::memset(live + 35 * 8, 0, 4);
        std::memset(live + 36 * 8, 0, 8);
        EXPECT_TRUE(o->PackAllToImage());
        ASSERT_EQ(HexBytes(live, kOutputBlockSize), HexBytes(r, kOutputBlockSize));
    }
}

TEST_F(LineBOutput, CopyTakesTheLinkedFieldSet)
{
    CKTV_OutData* from = Out(0);
    CKTV_OutData* to = Out(5);
    BYTE level[8] = {1, 1, 33, 0, 0x10, 0x00, 0, 0x77};
    from->UnpackLevelGroup(level);
    from->SetName("Source");
    from->SetMixLevel3(100);
    from->SetLimiterThreshold(123);
    from->GetBand(7)->SetGainPos(300);
    from->GetLowPass()->SetFreq(3000, FALSE);
    to->CopyFrom(*from);
    EXPECT_EQ(to->GetPolarity(), 1);
    EXPECT_EQ(to->GetGain(), 33);
    EXPECT_EQ(to->GetDelay(), 0x10);
    EXPECT_EQ(to->GetGeqMode(), 0);
    EXPECT_EQ(to->GetBand(12)->GetGeqMode(), 0);
    EXPECT_EQ(to->GetLimiterThreshold(), 123);
    EXPECT_EQ(to->GetBand(7)->GetGainPos(), 300);
    EXPECT_EQ(to->GetLowPass()->GetFreq(), 3000);
    std::unique_ptr<CSendData>(to->PackLevelGroup(FALSE));
    EXPECT_EQ(g_liveProgram.output[5][248 + 7], 0x77);
    EXPECT_EQ(to->GetName(), CString("ULF"));
    EXPECT_EQ(to->IsChannelOn(), 0);
    EXPECT_EQ(to->GetMixLevel3(), 0);
}

}  // namespace
}  // namespace lineb
