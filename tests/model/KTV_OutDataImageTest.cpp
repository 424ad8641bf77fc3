// The output channel's block: loading, each group packer's bytes and frame,
// names, whole-block round trips and the value texts.
#include <functional>

#include "model/Conversions.h"
#include "tests/model/ChannelFixture.h"

namespace {

// Supplies one stored output block in which the fields have distinct, recognisable values, so that
// a value read from the wrong offset shows up.
class OutputImage : public ChannelFixture {
protected:
    // A stored output block with known content.
    BYTE* SourceBlock()
    {
        // The block belongs to a stored machine preset, not to the live image, so what a packer
        // writes cannot be confused with what was loaded.
        BYTE* b = g_machinePresets[2].output[5];
        std::memset(b, 0, kOutputBlockSize);
        for (int i = 0; i < 31; ++i) // bands: 100 Hz + i, gain code 650, width 20, slope 0, peaking
            WriteBandGroup(b + 8 * i, 100 + i, 650, 20, 0, 0);
        // The bytes are on/off, polarity, gain, delay, graphic equaliser mode and speaker role.
        // Words are low byte first, so 0x2C, 0x01 is 300.
        const BYTE level[8] = {1, 1, 0x2C, 0x01, 0x67, 0x00, 1, 7};                  // gain 300, delay 103
        const BYTE crossover[8] = {0xF4, 0x01, 1, 2, 0xD0, 0x07, 2, 3};              // 500 Hz, 2000 Hz
        // The nines differ from the channel's own mix values, so loading this group by mistake
        // would be noticed.
        const BYTE mix[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // The last byte has no meaning to the tests beyond its value: it must come back unchanged
        // in the compressor record.
        const BYTE compressor[8] = {0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 4, 0x5A};
        const BYTE limiter[8] = {0x90, 0x01, 0x0A, 0x00, 0x03, 0x00, 0xAB, 0xCD};
        // The zero ends the name, so "xy" is ignored, and the spaces around the text are trimmed,
        // leaving "Sub".
        const BYTE name[8] = {' ', 'S', 'u', 'b', ' ', 0, 'x', 'y'};
        std::memcpy(b + 8 * 31, level, 8);
        std::memcpy(b + 8 * 32, crossover, 8);
        std::memcpy(b + 8 * 33, mix, 8);
        std::memcpy(b + 8 * 34, compressor, 8);
        std::memcpy(b + 8 * 35, limiter, 8);
        std::memcpy(b + 8 * 36, name, 8);
        return b;
    }
};

TEST_F(OutputImage, LoadsEveryGroupAndMarksNothing)
{
    BuildOutputs();
    CKTV_OutData& o = Out(3);
    BYTE* block = SourceBlock();
    ASSERT_TRUE(o.LoadFromImage(block));
    EXPECT_EQ(o.GetName(), "Sub");
    EXPECT_EQ(o.IsChannelOn(), 1);
    EXPECT_EQ(o.GetPolarity(), 1);
    EXPECT_EQ(o.GetGain(), 300);
    EXPECT_FALSE(o.IsMutedByGain());
    EXPECT_EQ(o.GetDelay(), 103);
    EXPECT_EQ(o.GetGeqMode(), 1);
    // The mode is stored once in the level group but has to reach each band; the last band stands
    // for them here.
    EXPECT_EQ(o.GetBand(30)->GetGeqMode(), 1);
    EXPECT_EQ(o.GetSpeakerRole(), 7);
    // The role is only stored: the crossover is the block's.
    EXPECT_EQ(o.GetHighPass()->GetFreq(), 500);
    // Loading sets the device frequency to the target as well. If it lagged behind, the filter
    // would count as changed and be sent back to the device.
    EXPECT_EQ(o.GetHighPass()->GetDeviceFreq(), 500);
    EXPECT_EQ(o.GetHighPass()->GetDesign(), 1);
    EXPECT_EQ(o.GetHighPass()->GetSlope(), 2);
    EXPECT_EQ(o.GetLowPass()->GetFreq(), 2000);
    EXPECT_EQ(o.GetLowPass()->GetSlope(), 3);
    EXPECT_EQ(o.GetCompressorThreshold(), 16);
    EXPECT_EQ(o.GetCompressorRatio(), 4);
    BYTE record[8];
    o.GetCompressor(record);
    EXPECT_EQ(record[7], 0x5A);
    EXPECT_EQ(o.GetLimiterThreshold(), 400);
    EXPECT_EQ(o.GetLimiterAttack(), 10);
    EXPECT_EQ(o.GetLimiterRelease(), 3);
    EXPECT_EQ(o.GetBand(30)->GetFreq(), 130);
    // Gain code 650 fits a scale with 0 dB at 600 and ten codes per decibel: (650 - 600) / 10 =
    // 5.0.
    EXPECT_DOUBLE_EQ(o.GetBand(0)->GetGain(), 5.0);
    // Group 33 is not this editor's: the mix members keep their values.
    EXPECT_EQ(o.GetInputRightLevel(), 1);
    EXPECT_EQ(o.GetMixLevel3(), 80);
    EXPECT_EQ(o.GetNameDirty() + o.GetLevelDirty() + o.GetMixDirty() + o.GetLimiterDirty() + o.GetCompressorDirty(), 0);
    EXPECT_FALSE(o.TakeCrossoverDirty());
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(o.GetBand(i)->IsDirty(), 0) << i;
}

TEST_F(OutputImage, SlopeClampIsWrittenBackIntoTheBlock)
{
    BuildOutputs();
    BYTE* block = SourceBlock();
    // The largest slope is 3, so 7 and 9 are both out of range and must be limited to 3.
    block[8 * 32 + 3] = 7;
    block[8 * 32 + 7] = 9;
    Out(0).LoadFromImage(block);
    EXPECT_EQ(Out(0).GetHighPass()->GetSlope(), 3);
    EXPECT_EQ(Out(0).GetLowPass()->GetSlope(), 3);
    // The limit is applied to the caller's bytes too, so loading needs a writable block and can
    // change the stored preset it is given.
    EXPECT_EQ(block[8 * 32 + 3], 3);
    EXPECT_EQ(block[8 * 32 + 7], 3);
    // The view's copy command passes a record of its own.
    BYTE record[8] = {0x14, 0x00, 0, 5, 0x20, 0x4E, 0, 2};
    // The same write-back happens in a plain record: slope 5 becomes 3, while slope 2 is in range
    // and stays.
    Out(0).UnpackCrossoverGroup(record);
    EXPECT_EQ(record[3], 3);
    EXPECT_EQ(record[7], 2);
}

TEST_F(OutputImage, MutedGainLoadsAndPacksAsZero)
{
    BuildOutputs();
    BYTE* block = SourceBlock();
    // A stored gain of 0 stands for mute, so both bytes of the word are cleared.
    block[8 * 31 + 2] = 0;
    block[8 * 31 + 3] = 0;
    CKTV_OutData& o = Out(0);
    o.LoadFromImage(block);
    EXPECT_TRUE(o.IsMutedByGain());
    o.PackLevelGroup(0);
    EXPECT_EQ(ReadImageWord(OutputGroup(0, 31) + 2), 0);
    // Setting a non-zero gain ends the mute, and the word is packed as 450 again.
    o.SetGain(450);
    o.PackLevelGroup(0);
    EXPECT_EQ(ReadImageWord(OutputGroup(0, 31) + 2), 450);
    // Here the mute is set without touching the gain. The packed word must still be 0, so the
    // packer has to look at the mute state and not at the gain alone.
    o.SetMutedByGain(1);
    o.PackLevelGroup(0);
    EXPECT_EQ(ReadImageWord(OutputGroup(0, 31) + 2), 0);
}

// Each packer writes exactly its bytes of its group and nothing else of the
// image; with the flag it returns that group's frame.
TEST_F(OutputImage, GroupPackersWriteTheirBytesOnly)
{
    BuildOutputs();
    CKTV_OutData& o = Out(4);
    // With the device disconnected the crossover frequencies take effect at once, so one pack
    // writes 2200 Hz and not an octave step towards it.
    g_deviceConnected = 0;
    o.SetChannelOn(0);
    o.SetPolarity(1);
    // Values with two different bytes are used so that a swapped byte order shows: 0x0123 must
    // appear as 23 01.
    o.SetGain(0x0123);
    o.SetDelay(0x0456);
    o.SetGeqMode(1);
    o.SetRoleAndDragRule(19);
    // The temporary vector lives until the end of this statement, which is long enough because the
    // record is checked later in the packed group.
    o.SetSpeakerRoleAndCrossover(19, std::vector<BYTE>{0x98, 0x08, 1, 1, 0x20, 0x4E, 1, 1}.data());
    o.SetCompressorThreshold(0x0A0B);
    o.SetCompressorRatio(3);
    o.SetLimiterThreshold(0x0102);
    o.SetLimiterAttack(0x0304);
    o.SetLimiterRelease(5);
    o.SetName("Tw");

    // Two dots mark bytes the packer must leave alone, here the last two of the limiter.
    // Compressor bytes 38 00 and 64 00 are values this test does not set, 56 and 100. The name
    // packer has no flag to pass on, as it builds its frame on each call.
    const SGroupPackRow rows[] = {
        {"level", [&](int f) { return o.PackLevelGroup(f); }, 31, "00 01 23 01 56 04 01 13"},
        {"crossover", [&](int f) { return o.PackCrossoverGroup(f); }, 32, "98 08 01 01 20 4E 01 01"},
        {"compressor", [&](int f) { return o.PackCompressorGroup(f); }, 34, "0B 0A 38 00 64 00 03 00"},
        {"limiter", [&](int f) { return o.PackLimiterGroup(f); }, 35, "02 01 04 03 05 00 .. .."},
        {"name", [&](int) { return o.BuildNameFrame(); }, 36, "54 77 00 00 00 00 00 00", true},
    };
    for (const SGroupPackRow& r : rows)
        ExpectGroupPacker(r, kBlockOutput, 4);
}

TEST_F(OutputImage, MixGroupIsNeverWrittenOrSent)
{
    BuildOutputs();
    const std::vector<BYTE> before = ByteVector(OutputGroup(2, 33), 8);
    // The edit gives the mix group a reason to be sent. The direct packer, the whole-block pack
    // and the block frame are then each tried, and none may change its bytes.
    Out(2).SetInputLeftLevel(3);
    EXPECT_EQ(OwnedFrame(Out(2).PackMixGroup(1)), nullptr);
    EXPECT_TRUE(Out(2).PackAllToImage());
    OwnedFrame block(Out(2).BuildBlockFrame(0));
    EXPECT_EQ(ByteVector(OutputGroup(2, 33), 8), before);
}

TEST_F(OutputImage, Names)
{
    BuildOutputs();
    CKTV_OutData& o = Out(1);
    const std::vector<BYTE> fresh = ByteVector(OutputGroup(1, 36), 8);
    struct Row {
        const char* name;
        bool fits;
        const char* bytes;
    };
    // The limit counts GBK bytes, not characters, and one of the eight must stay free for the
    // closing zero. Three Chinese characters take six bytes and fit; four take eight and are
    // refused, just like "Eight888".
    const Row rows[] = {
        {"Seven77", true, "53 65 76 65 6E 37 37 00"},
        {"", true, "00 00 00 00 00 00 00 00"},
        {"中文名", true, "D6 D0 CE C4 C3 FB 00 00"},
        {"Eight888", false, nullptr},
        {"中文名字", false, nullptr},
        {"Much longer than the field", false, nullptr},
    };
    std::vector<BYTE> last = fresh;
    for (const Row& r : rows) {
        o.SetName(r.name);
        EXPECT_EQ(o.GetName(), r.name); // stored whatever its length
        // Starts as the opposite of the expected answer, so the check fails if BuildNameFrame does
        // not write to it.
        BOOL fits = !r.fits;
        OwnedFrame frame(o.BuildNameFrame(&fits));
        EXPECT_EQ(fits, r.fits) << r.name;
        // A refused name still gives a frame, so callers must read the flag and not test for null
        // to learn of a refusal.
        ASSERT_NE(frame, nullptr);
        if (r.fits)
            EXPECT_EQ(HexBytes(OutputGroup(1, 36), 8), r.bytes) << r.name;
        else
            EXPECT_EQ(ByteVector(OutputGroup(1, 36), 8), last) << r.name; // old bytes kept
        // The frame carries what the group holds.
        EXPECT_EQ(ByteVector(frame->GetData() + 14, 8), ByteVector(OutputGroup(1, 36), 8));
        // Remembers what the group holds now, because a refused name must leave the bytes of the
        // last accepted one, which here is the third row.
        last = ByteVector(OutputGroup(1, 36), 8);
        // The whole-block writer refuses the same names and writes the rest.
        o.SetGain(r.fits ? 100 : 200);
        EXPECT_EQ(o.PackAllToImage(), r.fits ? TRUE : FALSE) << r.name;
        // The gain changes between accepted and refused names, showing that the level group is
        // packed in either case.
        EXPECT_EQ(ReadImageWord(OutputGroup(1, 31) + 2), r.fits ? 100 : 200);
    }
    // Eight non-zero bytes in the block load as an eight-character name.
    BYTE* block = g_machinePresets[0].output[0];
    // There is no closing zero in the field, so the reader has to stop after eight bytes. The
    // result is one byte longer than the packer accepts, so such a name loads but cannot be packed
    // again.
    std::memcpy(block + 8 * 36, "ABCDEFGH", 8);
    o.LoadFromImage(block);
    EXPECT_EQ(o.GetName(), "ABCDEFGH");
}

TEST_F(OutputImage, BandFrames)
{
    BuildOutputs();
    // Output 2 starts in group 2, so moving output 3 there gives it a partner.
    g_outputLinkGroup[3] = 2; // linked: band frames carry the link flag
    CKTV_OutData& o = Out(2);
    o.GetBand(7)->SetGainPos(140); // -6 dB
    OwnedFrame f(o.BuildBandFrame(7, o.GetBand(7)->GetGroupIndex()));
    ASSERT_NE(f, nullptr);
    // The fourth value is the link flag, 1 here. The last is the frame length: 8 data bytes and 16
    // around them.
    EXPECT_EQ(HeaderOf(f.get()), (SFrameHeader{4, 2, 7, 1, 24}));
    EXPECT_EQ(ByteVector(OutputGroup(2, 7), 8), ByteVector(o.GetEq().PackBand(7), 8));
    EXPECT_EQ(ByteVector(f->GetData() + 14, 8), ByteVector(OutputGroup(2, 7), 8));
    // Only bands have band frames: the level group is not overwritten.
    const std::vector<BYTE> level = ByteVector(OutputGroup(2, 31), 8);
    // Index 31 is the first one past the bands and is also the number of the level group, so
    // without a range check a band would be written over the level.
    EXPECT_EQ(OwnedFrame(o.BuildBandFrame(31, 31)), nullptr);
    EXPECT_EQ(OwnedFrame(o.BuildBandFrame(-1, 0)), nullptr);
    EXPECT_EQ(ByteVector(OutputGroup(2, 31), 8), level);
}

TEST_F(OutputImage, CrossoverAtTargetGoesOutInOneFrame)
{
    BuildOutputs();
    CKTV_OutData& o = Out(0);
    o.SetSpeakerRole(1); // HP 2200 Hz from 20 Hz: octave steps normally
    // Confirms the starting point. Doubling from 20 Hz would take seven frames to reach 2200 Hz,
    // so a single frame at the target differs clearly from the stepped path.
    EXPECT_LT(o.GetHighPass()->GetDeviceFreq(), 2200);
    OwnedFrame f(o.PackCrossoverGroupAtTarget());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HeaderOf(f.get()), (SFrameHeader{4, 0, 32, 0, 24}));
    // 98 08 is 0x0898, or 2200, and 20 4E is 0x4E20, or 20000.
    EXPECT_EQ(HexBytes(f->GetData() + 14, 8), "98 08 01 01 20 4E 01 01");
    EXPECT_EQ(o.GetHighPass()->GetDeviceFreq(), 2200);
    // Building this frame also brings the device value to the target and leaves the group
    // unmarked, so a later scan has no reason to send it again.
    EXPECT_FALSE(o.TakeCrossoverDirty());
}

TEST_F(OutputImage, BlockFrameAndRoundTrip)
{
    BuildOutputs();
    CKTV_OutData& a = Out(6);
    a.SetName("Rear");
    // Gain 0 mutes the output, which lets the round trip test the mute as well as plain values.
    a.SetGain(0);
    a.SetDelay(259);
    a.SetSpeakerRole(14);
    a.SetCompressorRelease(77);
    a.SetLimiterAttack(60);
    a.GetBand(20)->SetGainPos(235); // +3.5 dB
    a.GetBand(20)->SetBandwidth(1.0);
    // Brings the crossover to its target first, since the new role may leave the device frequency
    // octaves away. The block is then compared with the filters at rest.
    OwnedFrame(a.PackCrossoverGroupAtTarget());
    BOOL fits = FALSE;
    OwnedFrame f(a.BuildBlockFrame(3, &fits));
    EXPECT_TRUE(fits);
    ASSERT_NE(f, nullptr);
    // Of the 16 extra bytes, 14 come before the data, which is why the payload is read from offset
    // 14 here and in the other tests.
    EXPECT_EQ(f->GetLength(), kOutputBlockSize + 16);
    // Byte 6 carries the preset number passed to BuildBlockFrame.
    EXPECT_EQ(f->GetData()[6], 3);
    EXPECT_EQ(HeaderOf(f.get()).type, 4);
    EXPECT_EQ(HeaderOf(f.get()).channel, 6);
    EXPECT_EQ(ByteVector(f->GetData() + 14, kOutputBlockSize), ByteVector(OutputBlock(6), kOutputBlockSize));

    // What the editor wrote loads into another output and packs back the same.
    std::memcpy(g_machinePresets[1].output[6], OutputBlock(6), kOutputBlockSize);
    // A different output does the loading, so a matching value must have come from the block and
    // not from an earlier setting.
    CKTV_OutData& b = Out(7);
    ASSERT_TRUE(b.LoadFromImage(g_machinePresets[1].output[6]));
    b.PackAllToImage();
    // Copied after the load because loading may write limited slopes back into the source block.
    const std::vector<BYTE> written = ByteVector(g_machinePresets[1].output[6], kOutputBlockSize);
    std::vector<BYTE> again = ByteVector(OutputBlock(7), kOutputBlockSize);
    // Group 33 and limiter bytes [6-7] are left as the live block had them.
    std::copy(written.begin() + 8 * 33, written.begin() + 8 * 34, again.begin() + 8 * 33);
    std::copy(written.begin() + 8 * 35 + 6, written.begin() + 8 * 36, again.begin() + 8 * 35 + 6);
    EXPECT_EQ(HexBytes(again.data(), kOutputBlockSize), HexBytes(written.data(), kOutputBlockSize));
    EXPECT_TRUE(b.IsMutedByGain());
    EXPECT_EQ(b.GetName(), "Rear");
}

TEST_F(OutputImage, Texts)
{
    // Each row sets one value on a fresh channel and gives its text in both interface languages.
    // Among these rows only the polarity texts differ between the two.
    struct Row {
        const char* what;
        std::function<void(CKTV_OutData&)> set;
        std::function<CString(const CKTV_OutData&)> format;
        const char* english;
        const char* chinese;
    };
    // These helpers return a setter with the code bound into it, so a row can name the raw code
    // directly.
    const auto delay = [](int code) { return [code](CKTV_OutData& o) { o.SetDelay(code); }; };
    const auto attack = [](int code) { return [code](CKTV_OutData& o) { o.SetLimiterAttack(code); }; };
    const auto release = [](int code) { return [code](CKTV_OutData& o) { o.SetLimiterRelease(code); }; };
    const auto threshold = [](int code) { return [code](CKTV_OutData& o) { o.SetLimiterThreshold(code); }; };
    // Leaves the channel as constructed, so rows using it also fix the defaults, such as limiter
    // threshold 420, attack 56 and release 100.
    const auto none = [](CKTV_OutData&) {};
    // Gain is (code - 600) / 10, so 425 gives -17.5. Threshold is (code - 300) / 10, so 420 gives
    // 12.0. Delay counts tenths up to code 100 and whole milliseconds after it: 259 is 10 + 159 =
    // 169.0. Attack is 0.3 ms plus a tenth per code up to 6, then code - 6, so 56 gives 50.
    // Release codes -1 and 100 give empty text. A level that is switched off reads 0% whatever
    // number it holds.
    const Row rows[] = {
        {"gain", [](CKTV_OutData& o) { o.SetGain(425); }, &CKTV_OutData::FormatGain, "-17.5dB", "-17.5dB"},
        {"gain 0", [](CKTV_OutData& o) { o.SetGain(0); }, &CKTV_OutData::FormatGain, "-60.0dB", "-60.0dB"},
        {"polarity +", none, &CKTV_OutData::FormatPolarity, "Pol+", "正相"},
        {"polarity -", [](CKTV_OutData& o) { o.SetPolarity(2); }, &CKTV_OutData::FormatPolarity, "Pol-", "反相"},
        {"on", none, &CKTV_OutData::FormatChannelOn, "On", "On"},
        {"off", [](CKTV_OutData& o) { o.SetChannelOn(0); }, &CKTV_OutData::FormatChannelOn, "OFF", "OFF"},
        {"delay 0", delay(0), &CKTV_OutData::FormatDelay, "0.0ms", "0.0ms"},
        {"delay 99", delay(99), &CKTV_OutData::FormatDelay, "9.9ms", "9.9ms"},
        {"delay 100", delay(100), &CKTV_OutData::FormatDelay, "10.0ms", "10.0ms"},
        {"delay 259", delay(259), &CKTV_OutData::FormatDelay, "169.0ms", "169.0ms"},
        {"threshold 420", none, &CKTV_OutData::FormatLimiterThreshold, "12.0dBu", "12.0dBu"},
        {"threshold 0", threshold(0), &CKTV_OutData::FormatLimiterThreshold, "-30.0dBu", "-30.0dBu"},
        {"attack 0", attack(0), &CKTV_OutData::FormatLimiterAttack, "0.3ms", "0.3ms"},
        {"attack 6", attack(6), &CKTV_OutData::FormatLimiterAttack, "0.9ms", "0.9ms"},
        {"attack 7", attack(7), &CKTV_OutData::FormatLimiterAttack, "1ms", "1ms"},
        {"attack 56", none, &CKTV_OutData::FormatLimiterAttack, "50ms", "50ms"},
        {"release 100", none, &CKTV_OutData::FormatLimiterRelease, "", ""},
        {"release 0", release(0), &CKTV_OutData::FormatLimiterRelease, "Atk * 2", "Atk * 2"},
        {"release 4", release(4), &CKTV_OutData::FormatLimiterRelease, "Atk * 16", "Atk * 16"},
        {"release 5", release(5), &CKTV_OutData::FormatLimiterRelease, "Atk * 32", "Atk * 32"},
        {"release -1", release(-1), &CKTV_OutData::FormatLimiterRelease, "", ""},
        {"input L off", none, &CKTV_OutData::FormatInputLeftLevel, "0%", "0%"},
        {"input L 40", [](CKTV_OutData& o) { o.SetInputLeftOff(0); o.SetInputLeftLevel(40); },
         &CKTV_OutData::FormatInputLeftLevel, "40%", "40%"},
        {"input R off", none, &CKTV_OutData::FormatInputRightLevel, "0%", "0%"},
        {"mix 3", none, &CKTV_OutData::FormatMixLevel3, "80%", "80%"},
        {"mix 3 off", [](CKTV_OutData& o) { o.SetMixLevel3Off(1); }, &CKTV_OutData::FormatMixLevel3, "0%", "0%"},
        {"balance 30", [](CKTV_OutData& o) { o.SetBalance(30); }, &CKTV_OutData::FormatBalance, "30%:70%", "30%:70%"},
        {"blank 1", none, &CKTV_OutData::FormatBlank1, "", ""},
        {"blank 2", none, &CKTV_OutData::FormatBlank2, "", ""},
    };
    for (const Row& r : rows) {
        // A new channel for each row keeps one row's setting from reaching the next.
        CKTV_OutData o;
        r.set(o);
        g_chineseUi = 0;
        EXPECT_EQ(r.format(o), r.english) << r.what;
        // The language is switched after the value was set, so the text has to be chosen when it
        // is formatted and not when the value is stored.
        g_chineseUi = 1;
        EXPECT_EQ(r.format(o), r.chinese) << r.what;
    }
}

} // namespace
