// Writes are stored in the processor's memory and later reads return them.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/tools/dspsim/SimTestUtil.h"
#include "tools/dspsim/SimLayout.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimProfile.h"

using namespace simtest;
using namespace dspsim;

namespace {

// Sends one frame and returns the reply's code and payload.
struct SAnswer {
    BYTE code = 0;
    BYTE preset = 0, block = 0, item = 0, group = 0;
    std::vector<BYTE> payload;
};

SAnswer Ask(CSimProcessor& sim, const std::vector<BYTE>& frame)
{
    sim.Feed(frame);
    const std::vector<BYTE> r = sim.TakeReply();
    SAnswer a;
    if (r.size() < 16)
        return a;
    a.code = r[4];
    a.preset = r[6];
    a.block = r[7];
    a.item = r[8];
    a.group = r[9];
    a.payload.assign(r.begin() + 14, r.end() - 2);
    return a;
}

std::vector<BYTE> Bytes(std::span<const BYTE> s) { return std::vector<BYTE>(s.begin(), s.end()); }

TEST(DspSimMemory, WholeBlocksWrittenAreReadBackPerPresetAndChannel)
{
    CSimProcessor sim;
    const std::vector<BYTE> effectBefore = Bytes(sim.Image().Block(4, kBlockEffect, 0));
    struct SCase { BYTE block; BYTE channel; std::size_t bytes; };
    const SCase cases[] = {{kBlockMusic, 0, 288}, {kBlockMusic, 5, 288}, {kBlockOutput, 0, 296},
                           {kBlockOutput, 7, 296}, {kBlockMic, 0, 112}, {kBlockEffect, 0, 96}};
    for (BYTE preset : {BYTE(0), BYTE(4)}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "preset " << int(preset) << " block " << int(c.block) << " channel "
                                            << int(c.channel));
            const std::vector<BYTE> data = Pattern(c.bytes, static_cast<BYTE>(preset * 16 + c.block + c.channel));
            EXPECT_EQ(Ask(sim, Frame(0xA1, preset, c.block, c.channel, 0, data)).code, kReplyAccepted);
            const SAnswer a = Ask(sim, Frame(0xA2, preset, c.block, c.channel, 0x77, Zeros(8)));
            EXPECT_EQ(a.code, kReplyData);
            EXPECT_EQ(a.preset, preset);
            EXPECT_EQ(a.group, 0x77);
            EXPECT_EQ(a.payload, data);
        }
    }
    // The image holds them where the layout says: output 7 of stored preset 4.
    const std::vector<BYTE> out7 = Pattern(296, 4 * 16 + 4 + 7);
    const auto preset4 = sim.Image().Preset(4);
    EXPECT_TRUE(std::equal(out7.begin(), out7.end(), preset4.begin() + 2024 + 7 * 296));
    // The effect frames cover its first 96 bytes only; the rest stays.
    const auto effect = sim.Image().Block(4, kBlockEffect, 0);
    EXPECT_TRUE(std::equal(effect.begin() + 96, effect.end(), effectBefore.begin() + 96));
}

TEST(DspSimMemory, GroupWritesLandInTheirEightBytes)
{
    CSimProcessor sim;
    const std::vector<BYTE> before = Bytes(sim.Image().Block(0, kBlockOutput, 3));
    const std::vector<BYTE> group = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Ask(sim, Frame(0xA1, 0, kBlockOutput, 3, 36, group, 1, 1)).code, kReplyAccepted);
    std::vector<BYTE> expected = before;
    std::copy(group.begin(), group.end(), expected.begin() + 36 * 8);
    EXPECT_EQ(Bytes(sim.Image().Block(0, kBlockOutput, 3)), expected);
    EXPECT_EQ(Ask(sim, Frame(0xA2, 0, kBlockOutput, 3, 36, Zeros(8))).payload, group);
}

TEST(DspSimMemory, SystemItemsRoundTrip)
{
    CSimProcessor sim;
    struct SItem { BYTE item; BYTE preset; std::vector<BYTE> data; };
    const SItem items[] = {
        {kItemPresetName, 0, Pattern(16, 0x30)},
        {kItemPresetName, 6, Pattern(16, 0x41)},
        {kItemInputBlock, 0, {2, 1, 3, 1, 4, 5, 6, 7}},
        {kItemMaster, 0, {70, 0, 1, 2, 1, 3, 0, 2}},
        {kItemOutputRoles, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {kItemCurrentPreset, 0, {5}},
        {kItemSlotTable, 0, Pattern(66, 0x10)},
    };
    for (const SItem& it : items) {
        SCOPED_TRACE(int(it.item));
        EXPECT_EQ(Ask(sim, Frame(0xA1, it.preset, kBlockSystem, it.item, 0, it.data)).code, kReplyAccepted);
        const SAnswer a = Ask(sim, Frame(0xA2, it.preset, kBlockSystem, it.item, 0, Zeros(8)));
        EXPECT_EQ(a.code, kReplyData);
        EXPECT_EQ(a.payload, it.data);
    }
    EXPECT_EQ(sim.Image().CurrentPreset(), 5);
    EXPECT_EQ(Bytes(sim.Image().Name(6)), Pattern(16, 0x41));
    // The status report names the music input and source of item 2.
    const SAnswer status = Ask(sim, Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8)));
    ASSERT_EQ(status.payload.size(), 16u);
    EXPECT_EQ(status.payload[14], 2);
    EXPECT_EQ(status.payload[15], 4);
}

TEST(DspSimMemory, StatusValuesSetByTheCallerAreReported)
{
    CSimProcessor sim;
    auto status = sim.Image().Status();
    for (int i = 0; i < 14; ++i)
        status[static_cast<std::size_t>(i)] = static_cast<BYTE>(0x80 + i);
    const SAnswer a = Ask(sim, Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8)));
    std::vector<BYTE> expected;
    for (int i = 0; i < 14; ++i)
        expected.push_back(static_cast<BYTE>(0x80 + i));
    expected.push_back(1);      // default selected music input
    expected.push_back(0xFF);   // no source
    EXPECT_EQ(a.payload, expected);
}

// Line A's demonstration memory (the dspsim program's) reports output
// levels that move with the status reports it makes: a step every 24th
// report, each output's meter rising from silence through the nine green
// lamps to the yellow (0x40), orange (0x20) and red (0x10) ones and falling
// back, three steps behind the output before it, round in 24 steps; the same
// reports give the same levels. Bytes 14 and 15 stay the settings'. The
// factory and blank memories stay silent.
TEST(DspSimMemory, LineADemonstrationLevelsMoveWithTheStatusReports)
{
    const auto levels = [](CSimProcessor& sim) {
        const SAnswer a = Ask(sim, Frame(0xA2, 0, kBlockSystem, kItemStatus, 0, Zeros(8)));
        EXPECT_EQ(a.payload.size(), 16u);
        if (a.payload.size() != 16u)
            return std::string();
        EXPECT_EQ(a.payload[14], 1);
        EXPECT_EQ(a.payload[15], 0xFF);
        return ToHex(std::vector<BYTE>(a.payload.begin() + 6, a.payload.begin() + 14));
    };
    SSimProfile profile;
    profile.memory = ESimMemory::kDemonstration;
    CSimProcessor demo(profile), again(profile);
    std::vector<std::string> seen;
    constexpr int kStep = 24;
    for (int report = 0; report < 24 * kStep + 1; ++report) {
        seen.push_back(levels(demo));
        EXPECT_EQ(levels(again), seen.back()) << report;
    }
    EXPECT_EQ(seen[0], "00 03 06 09 79 09 06 03");
    EXPECT_EQ(seen[kStep - 1], seen[0]) << "24 reports a step";
    EXPECT_EQ(seen[kStep], "01 02 05 08 69 49 07 04");
    EXPECT_EQ(seen[12 * kStep], "79 09 06 03 00 03 06 09") << "the first output at the top";
    EXPECT_EQ(seen[24 * kStep], seen[0]) << "24 steps come round";
    // Every lamp word a meter shows: up to nine green lamps, then the top three.
    for (const std::string& s : seen)
        for (const BYTE b : Hex(s))
            EXPECT_TRUE((b & 0x0F) <= 9 && (b & 0x80) == 0) << s;
    // Looking at the memory does not step it; a report does.
    const auto before = demo.Image().StatusReport();
    EXPECT_EQ(demo.Image().StatusReport(), before);

    for (const ESimMemory memory : {ESimMemory::kFactory, ESimMemory::kBlank}) {
        SSimProfile p;
        p.memory = memory;
        CSimProcessor silent(p);
        for (int report = 0; report < 10; ++report)
            EXPECT_EQ(levels(silent), "00 00 00 00 00 00 00 00") << int(memory) << " " << report;
    }
}

TEST(DspSimMemory, WritesOfTheWrongSizeAreRefusedAndChangeNothing)
{
    CSimProcessor sim;
    const std::vector<BYTE> music = Bytes(sim.Image().Block(0, kBlockMusic, 2));
    const std::vector<BYTE> system = Bytes(sim.Image().SystemSettings());
    const std::vector<BYTE> frames[] = {
        Frame(0xA1, 0, kBlockMusic, 2, 0, Pattern(287, 1)),          // one short of a block
        Frame(0xA1, 0, kBlockMusic, 2, 3, Pattern(288, 1)),          // whole block with a group
        Frame(0xA1, 0, kBlockMusic, 2, 0, Pattern(7, 1)),            // short group
        Frame(0xA1, 0, kBlockMusic, 2, 36, Pattern(8, 1)),           // group past the block
        Frame(0xA1, 0, kBlockSystem, kItemMaster, 0, Pattern(7, 1)),
        Frame(0xA1, 0, kBlockSystem, kItemSlotTable, 0, Pattern(65, 1)),
        Frame(0xA1, 0, kBlockSystem, kItemPresetName, 0, Pattern(15, 1)),
        Frame(0xA1, 0, kBlockSystem, kItemVersion, 0, Pattern(11, 1)),
        Frame(0xA1, 0, kBlockSystem, kItemHandshake, 0, Pattern(1, 1)),
        Frame(0xA2, 0, kBlockSystem, kItemFactoryDefault, 0, Zeros(8)),
        Frame(0xA2, 0, kBlockSystem, 99, 0, Zeros(8)),
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(ToHex(std::vector<BYTE>(f.begin(), f.begin() + 14)));
        EXPECT_EQ(Ask(sim, f).code, kReplyRefused);
    }
    EXPECT_EQ(Bytes(sim.Image().Block(0, kBlockMusic, 2)), music);
    EXPECT_EQ(Bytes(sim.Image().SystemSettings()), system);
}

TEST(DspSimMemory, LoadingAStoredPresetMakesItLive)
{
    CSimProcessor sim;
    const std::vector<BYTE> stored = Pattern(296, 0x55);
    ASSERT_EQ(Ask(sim, Frame(0xA1, 3, kBlockOutput, 2, 0, stored)).code, kReplyAccepted);
    // Reading preset 3 for keeping (group 0x77) leaves the live preset alone.
    const std::vector<BYTE> live = Bytes(sim.Image().Block(0, kBlockOutput, 2));
    EXPECT_EQ(Ask(sim, Frame(0xA2, 3, kBlockOutput, 2, 0x77, Zeros(8))).payload, stored);
    EXPECT_EQ(Bytes(sim.Image().Block(0, kBlockOutput, 2)), live);
    EXPECT_EQ(sim.Image().CurrentPreset(), 0);
    // Reading it by preset (group 0) loads it.
    const SAnswer a = Ask(sim, Frame(0xA2, 3, kBlockOutput, 2, 0, Zeros(8)));
    EXPECT_EQ(a.payload, stored);
    EXPECT_EQ(a.group, 0);
    EXPECT_EQ(Bytes(sim.Image().Block(0, kBlockOutput, 2)), stored);
    EXPECT_EQ(sim.Image().CurrentPreset(), 3);
}

TEST(DspSimMemory, FactoryDefaultIsAcceptedAndKeepsTheParameters)
{
    CSimProcessor sim;
    const std::vector<BYTE> preset = Bytes(sim.Image().Preset(0));
    EXPECT_EQ(Ask(sim, Frame(0xA1, 0, kBlockSystem, kItemFactoryDefault, 0, Zeros(8))).code, kReplyAccepted);
    EXPECT_EQ(sim.Stats().factoryDefaults, 1);
    EXPECT_EQ(Bytes(sim.Image().Preset(0)), preset);
}

TEST(DspSimMemory, ABlankMemoryHasFlatBandsAndTheDefaultSettings)
{
    SSimProfile profile;
    profile.memory = ESimMemory::kBlank;
    CSimProcessor sim(profile);
    const CSimImage& img = sim.Image();
    // Output bands 0-8 are flat at 1 kHz, 9-30 empty.
    const auto out = img.Block(0, kBlockOutput, 5);
    EXPECT_EQ(ToHex(std::vector<BYTE>(out.begin() + 8 * 8, out.begin() + 10 * 8)),
              "E8 03 58 02 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(ToHex(std::vector<BYTE>(out.begin() + 31 * 8, out.begin() + 33 * 8)),
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // Music level group carries the graphic-equaliser mode.
    EXPECT_EQ(img.Block(0, kBlockMusic, 1)[31 * 8 + 2], 1);
    EXPECT_EQ(ToHex(Bytes(img.Preset(0).first(16))), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(ToHex(Bytes(img.Preset(6).first(16))), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00");
    EXPECT_EQ(ToHex(Bytes(img.SystemSettings())),
              "00 00 01 00 03 00 FF 00 00 02 3C 00 00 00 00 00 01 00 06 0C 0F 12 16 17 00 00 00");
}

TEST(DspSimMemory, TheFactoryMemoryIsAProcessorReadyToPlay)
{
    CSimProcessor sim;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "power-on" : "after a reset");
        const CSimImage& img = sim.Image();
        const auto group = [&](int p, int type, int channel, int g) {
            const auto b = img.Block(p, type, channel);
            return ToHex(std::vector<BYTE>(b.begin() + g * 8, b.begin() + g * 8 + 8));
        };
        const struct {
            int type, channel, group;
            const char* bytes;
        } groups[] = {
            // Output 1: band 0 at 31 Hz and band 9 at 16 kHz, 0 dB, 0.57 octave.
            {kBlockOutput, 0, 0, "1F 00 58 02 34 00 00 00"},
            {kBlockOutput, 0, 9, "80 3E 58 02 34 00 00 00"},
            {kBlockOutput, 0, 30, "20 4E 58 02 34 00 00 00"},
            // On, 0 dB, no delay, parametric, full range front left.
            {kBlockOutput, 0, 31, "01 00 58 02 00 00 00 06"},
            // 20 Hz to 20 kHz, Linkwitz-Riley.
            {kBlockOutput, 0, 32, "14 00 00 01 20 4E 00 01"},
            {kBlockOutput, 0, 34, "2C 01 38 00 64 00 01 00"},
            {kBlockOutput, 0, 35, "A4 01 38 00 64 00 00 00"},
            {kBlockOutput, 0, 36, "46 4C 00 00 00 00 00 00"},
            // Outputs 7 and 8 are on too, without a speaker role.
            {kBlockOutput, 4, 31, "01 00 58 02 00 00 00 16"},
            {kBlockOutput, 7, 31, "01 00 58 02 00 00 00 00"},
            {kBlockOutput, 6, 36, "4F 75 74 20 37 00 00 00"},
            // Music 2: 20 Hz first, on at 0 dB in graphic mode, its name.
            {kBlockMusic, 1, 0, "14 00 58 02 34 00 00 00"},
            {kBlockMusic, 1, 31, "00 00 01 01 00 00 58 02"},
            {kBlockMusic, 1, 32, "14 00 02 00 20 4E 02 00"},
            {kBlockMusic, 1, 35, "4D 75 73 69 63 20 32 00"},
        };
        for (const auto& g : groups) {
            EXPECT_EQ(group(0, g.type, g.channel, g.group), g.bytes) << g.type << "/" << g.channel << "/" << g.group;
            EXPECT_EQ(group(4, g.type, g.channel, g.group), g.bytes) << "stored " << g.type << "/" << g.channel;
        }
        EXPECT_EQ(ToHex(Bytes(img.Preset(0).first(16))), "43 75 73 74 6F 6D 00 00 00 00 00 00 00 00 00 00");
        EXPECT_EQ(ToHex(Bytes(img.Preset(6).first(16))), "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00");
        EXPECT_EQ(ToHex(Bytes(img.SystemSettings())),
                  "00 00 01 00 03 00 FF 00 00 02 3C 00 00 00 00 00 01 00 06 0C 0F 12 16 17 00 00 00");
        // Every output's level group names the role item 6 gives it.
        for (int c = 0; c < kOutputChannels; ++c)
            EXPECT_EQ(img.Block(0, kBlockOutput, c)[31 * 8 + 7], img.SystemSettings()[kSysItem6Offset + c]) << c;
        sim.Reset();
    }
}

TEST(DspSimMemory, AnotherModelAnswersWithItsOwnIdentity)
{
    SSimProfile profile;
    profile.versionText = "MPK2-WV2.04";
    CSimProcessor sim(profile);
    const SAnswer a = Ask(sim, Frame(0xA2, 0, kBlockSystem, kItemVersion, 0, Zeros(8)));
    EXPECT_EQ(std::string(a.payload.begin(), a.payload.end()), "MPK2-WV2.04");
    sim.Reset();
    const SAnswer again = Ask(sim, Frame(0xA2, 0, kBlockSystem, kItemVersion, 0, Zeros(8)));
    EXPECT_EQ(std::string(again.payload.begin(), again.payload.end()), "MPK2-WV2.04");
}

}  // namespace
