// The channel classes take what later editors change from their profile:
// defaults, the crossover slope limit, the edited band count, role presets,
// link and mix rules, group layouts and the image their packers write.
#include "model/FrameBuilders.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "tests/model/ChannelFixture.h"

namespace {

// An image of another layout: one 296-byte output block per channel and a
// 112-byte music block, outside the live preset.
BYTE g_otherOutputs[6][kOutputBlockSize];
BYTE g_otherMusic[kMicBlockSize];

// Storage exists for outputs 0 to 5 and music channel 2. Any other type or channel gives null,
// which both frame builders below turn into a null frame.
BYTE* OtherBlock(int type, int channel)
{
    if (type == kBlockOutput && channel >= 0 && channel < 6)
        return g_otherOutputs[channel];
    if (type == kBlockMusic && channel == 2)
        return g_otherMusic;
    return nullptr;
}

int OtherBlockSize(int type)
{
    return type == kBlockOutput ? kOutputBlockSize : type == kBlockMusic ? kMicBlockSize : 0;
}

CSendData* OtherGroupFrame(int type, int channel, int group)
{
    const BYTE* block = OtherBlock(type, channel);
    // A group is eight bytes and must end inside the block: in the 112-byte music block group 13
    // ends at 112 and passes, while group 14 would end at 120 and gets no frame.
    if (!block || (group + 1) * 8 > OtherBlockSize(type))
        return nullptr;
    return BuildFrame(kFrameCmdWrite, 0, type, channel, group, 0, block + 8 * group, 8);
}

CSendData* OtherBlockFrame(int preset, int type, int channel)
{
    const BYTE* block = OtherBlock(type, channel);
    return block ? BuildFrame(kFrameCmdWrite, preset, type, channel, 0, 0, block, OtherBlockSize(type)) : nullptr;
}

const SChannelImageAccess kOtherImage = {&OtherBlock, &OtherBlockSize, &OtherGroupFrame, &OtherBlockFrame};

using ChannelProfile = ChannelFixture;

TEST_F(ChannelProfile, InCarOutputLayoutAndLinks)
{
    SChannelProfile profile;
    profile.image = &kOtherImage;
    SOutputProfile& p = profile.output;
    p.defaultOn = 0;
    p.defaultGain = 60;
    p.defaultDelay = 960;
    p.defaultGeqMode = 1;
    p.defaultLimiterThreshold = 300;
    p.defaultLimiterAttack = 106;
    p.defaultLimiterRelease = 5;
    p.defaultInputLeftLevel = p.defaultInputRightLevel = p.defaultMixLevel3 = p.defaultMixLevel4 = 0;
    p.gainStepDb = 1.0;
    p.onTextCn = "开音";
    p.offTextCn = "静音";
    p.linkLevelCopiesPolarityAndRole = TRUE;
    p.linkMixLevels = FALSE;
    p.channelIndexOpensInput = FALSE;
    p.limiterCodesAsBytes = TRUE;
    p.mixGroupOnDevice = TRUE;

    // The fill marks untouched bytes: where a packer leaves a byte alone, the hex strings below
    // show 5C.
    std::memset(g_otherOutputs, 0x5C, sizeof g_otherOutputs);
    std::unique_ptr<CKTV_OutData> outs[6];
    for (int i = 0; i < 6; ++i) {
        outs[i] = std::make_unique<CKTV_OutData>(profile);
        outs[i]->BuildEq(30, 32, 9, 20, 20000);
        outs[i]->SetChannelIndex(i);
        // The global table borrows these pointers. outs dies with the test body, and the fixture's
        // TearDown then puts the saved entries back.
        g_outputChannels[i] = outs[i].get();
        g_outputLinkGroup[i] = i;
    }
    g_outputChannels[6] = g_outputChannels[7] = nullptr;
    // Output 1 joins the link group of output 0. SetUp left g_outputLinkOn at 0, and the polarity
    // check below expects the copy to fr regardless.
    g_outputLinkGroup[1] = 0;
    CKTV_OutData& fl = *outs[0];
    CKTV_OutData& fr = *outs[1];
    EXPECT_EQ(fl.GetInputLeftLevel(), 0);
    EXPECT_EQ(fl.FormatGain(), "0.0dB");
    EXPECT_EQ(fl.GetDelay(), 960);
    g_chineseUi = 1;
    EXPECT_EQ(fl.FormatChannelOn(), "静音");
    g_chineseUi = 0;
    EXPECT_EQ(fl.FormatChannelOn(), "OFF");

    // linkLevelCopiesPolarityAndRole carries the polarity to the linked output, while
    // linkMixLevels FALSE keeps mix level 3 on fl, so fr still has its default 0.
    fl.SetPolarity(1);
    EXPECT_EQ(fr.GetPolarity(), 1);
    fl.SetMixLevel3(100);
    EXPECT_EQ(fr.GetMixLevel3(), 0);

    fl.SetLimiterRelease(3);
    OwnedFrame lim(fl.PackLimiterGroup(1));
    ASSERT_NE(lim, nullptr);
    // Threshold 300 is 0x012C, stored low byte first as 2C 01. With limiterCodesAsBytes, attack
    // 106 (6A) and release 3 take one byte each, and the last four bytes keep the fill.
    EXPECT_EQ(HexBytes(g_otherOutputs[0] + 8 * 35, 8), "2C 01 6A 03 5C 5C 5C 5C");
    EXPECT_EQ(HexBytes(lim->GetData() + 14, 8), "2C 01 6A 03 5C 5C 5C 5C");

    fl.SetInputRightLevel(100);
    OwnedFrame mix(fl.PackMixGroup(1));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(HeaderOf(mix.get()), (SFrameHeader{4, 0, 33, 0, 24}));
    // Left level 0, right level 100 (64), mix level 3 at 100 (64) and mix level 4 at 0 take one
    // byte each.
    EXPECT_EQ(HexBytes(g_otherOutputs[0] + 8 * 33, 8), "00 64 64 00 5C 5C 5C 5C");

    // Loading reads the mix group and the byte-wide limiter codes back.
    fr.LoadFromImage(g_otherOutputs[0]);
    // fr loads output 0's block, so it takes over the values set on fl; its own mix level 3 was 0
    // until now.
    EXPECT_EQ(fr.GetInputRightLevel(), 100);
    EXPECT_EQ(fr.GetMixLevel3(), 100);
    EXPECT_EQ(fr.GetLimiterAttack(), 106);
    EXPECT_EQ(fr.GetLimiterRelease(), 3);

    // The live preset of this editor is never written.
    const std::vector<BYTE> live = ByteVector(g_currentPreset.output[0], kOutputBlockSize);
    EXPECT_TRUE(fl.PackAllToImage());
    EXPECT_EQ(ByteVector(g_currentPreset.output[0], kOutputBlockSize), live);
    OwnedFrame block(fl.BuildBlockFrame(0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ByteVector(block->GetData() + 14, kOutputBlockSize), ByteVector(g_otherOutputs[0], kOutputBlockSize));
}

TEST_F(ChannelProfile, SmallMusicBlockAndMicGain)
{
    SChannelProfile profile;
    profile.image = &kOtherImage;
    // The values are positional: off, gain 60 and GEQ mode 1, then the groups, among them 9 for
    // the level, 10 for the crossover and 13 for the name, which fills bytes 104 to 111, the end
    // of the block.
    profile.music = SMusicProfile{0, 60, 1, 9, 10, 11, 12, 13, FALSE};
    profile.mic.defaultGain = 40;
    EXPECT_EQ(CMIC_InData(profile).GetGain(), 40);

    std::memset(g_otherMusic, 0x3A, sizeof g_otherMusic);
    CMusic_InData m(profile);
    m.BuildEq(8, 10);
    m.SetChannelIndex(2);
    EXPECT_EQ(m.IsChannelOn(), 0);
    EXPECT_EQ(m.GetGain(), 60);
    EXPECT_EQ(m.GetLevelGroup(), 9);
    EXPECT_EQ(m.GetNameGroup(), 13);
    m.SetGain(45);
    m.SetGeqMode(0);
    // Group 9 starts at byte 72 of the block. In the bytes expected there, gain 45 shows as 2D in
    // byte 6.
    OwnedFrame level(m.PackLevelGroup(1));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(HeaderOf(level.get()), (SFrameHeader{3, 2, 9, 0, 24}));
    // Bytes 0 and 2 are not written in this layout.
    EXPECT_EQ(HexBytes(g_otherMusic + 72, 8), "3A 00 3A 00 00 00 2D 00");
    OwnedFrame crossover(m.PackCrossoverGroup(1));
    ASSERT_NE(crossover, nullptr);
    EXPECT_EQ(HeaderOf(crossover.get()).group, 10);
    m.SetName("Music 1");
    EXPECT_TRUE(m.PackAllToImage());
    EXPECT_EQ(HexBytes(g_otherMusic + 104, 8), "4D 75 73 69 63 20 31 00");
    EXPECT_EQ(OwnedFrame(m.BuildBandFrame(9, 9)), nullptr);

    // A second object starts from the profile's defaults, so the gain of 45 must come from the
    // image. GEQ mode 1 is that default, not the 0 set on m.
    CMusic_InData back(profile);
    back.BuildEq(8, 10);
    back.LoadFromImage(g_otherMusic);
    EXPECT_EQ(back.GetName(), "Music 1");
    EXPECT_EQ(back.GetGain(), 45);
    EXPECT_EQ(back.GetGeqMode(), 1); // not carried in this layout
}

} // namespace
