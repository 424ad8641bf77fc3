// The microphone channel: name field, setters and dirty words, its block and
// group frames, texts, serialised record and curve.
#include <functional>

#include "model/Conversions.h"
#include "model/MIC_InData.h"
#include "platform/base/File.h"
#include "tests/model/ChannelFixture.h"

namespace {

// Adds one microphone channel with its filters built and no marks set, on top of the state the
// channel fixture prepares.
class MicChannel : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // The connection word is set to 0 during the build and restored afterwards, so that
        // nothing done here is marked for sending, while the tests still start with the fixture's
        // connection state.
        const int connected = g_deviceConnected;
        g_deviceConnected = 0;
        m_mic.BuildEq(8, 10);
        m_mic.SetAllDirty(0);
        g_deviceConnected = connected;
    }
    // Groups are eight bytes each in the live block, so group 9 starts at byte 72 and group 13 at
    // byte 104.
    BYTE* Group(int g) { return g_currentPreset.mic + 8 * g; }
    CMIC_InData m_mic;
};

TEST_F(MicChannel, Defaults)
{
    const CMIC_InData& m = m_mic;
    EXPECT_EQ(m.GetName(), "Mic 1");
    EXPECT_EQ(m.GetLevel(), 0);
    EXPECT_EQ(m.IsChannelOn(), 1);
    EXPECT_EQ(m.GetMode(), 1);
    EXPECT_EQ(m.GetGain(), 400);
    EXPECT_EQ(m.GetNoiseGate(), 40);
    EXPECT_EQ(m.GetDynamicsLevel(), 500);
    EXPECT_EQ(m.GetLevelGroup(), 9);
    EXPECT_EQ(m.GetGateGroup(), 11);
    EXPECT_EQ(m.GetDynamicsGroup(), 12);
    EXPECT_EQ(m.GetNameGroup(), 13);
    EXPECT_EQ(m.GetCurveColor(), 0x3380FFu);
    // Bands 0 to 8, then the high pass at 9 and the low pass at 10. It is an ASSERT because the
    // lines after it index into these filters.
    ASSERT_EQ(m.GetEq().GetSize(), 11);
    EXPECT_EQ(m.GetHighPass(), m.GetBand(9));
    EXPECT_EQ(m.GetLowPass(), m.GetBand(10));
    EXPECT_EQ(m.GetLowPass()->GetFreq(), 20000);
}

// The field has exactly eight bytes and no room reserved for a terminator. A longer name is
// shortened, not refused, and a character that would only half fit is left out completely.
TEST_F(MicChannel, NameKeepsEightBytesOnACharacterBoundary)
{
    struct Row {
        const char* text;
        const char* bytes;
        const char* readBack;
    };
    // Chinese characters take two bytes each. Four of them fill the field and the fifth is
    // dropped. With a digit after the third, 6 + 1 = 7 bytes are used, so the next character does
    // not fit and the last byte stays 0.
    const Row rows[] = {
        {"Mic 1", "4D 69 63 20 31 00 00 00", "Mic 1"},
        {"Microphone", "4D 69 63 72 6F 70 68 6F", "Micropho"},
        {"麦克风一号", "C2 F3 BF CB B7 E7 D2 BB", "麦克风一"},
        {"麦克风1号", "C2 F3 BF CB B7 E7 31 00", "麦克风1"},
        {"", "00 00 00 00 00 00 00 00", ""},
    };
    for (const Row& r : rows) {
        m_mic.SetNameDirty(0);
        // The return value is TRUE for the shortened names too, so it does not tell a caller
        // whether the text was kept whole.
        EXPECT_TRUE(m_mic.SetName(r.text));
        EXPECT_EQ(HexBytes(m_mic.GetNameBytes(), 8), r.bytes) << r.text;
        EXPECT_EQ(m_mic.GetName(), r.readBack);
        EXPECT_EQ(m_mic.GetNameDirty(), 1);
    }
}

TEST_F(MicChannel, SettersMarkTheirGroupWithTheConnectionWord)
{
    struct Row {
        const char* what;
        std::function<void(CMIC_InData&)> set;
        int level, gate, dynamics;
    };
    // Seven setters share the level group, because their values travel in the same eight bytes.
    // The last row changes only group numbers, which are addressing and must mark nothing.
    const Row rows[] = {
        {"level", [](CMIC_InData& m) { m.SetLevel(3); }, 1, 0, 0},
        {"gain", [](CMIC_InData& m) { m.SetGain(3); }, 1, 0, 0},
        {"muted", [](CMIC_InData& m) { m.SetMuted(1); }, 1, 0, 0},
        {"delay", [](CMIC_InData& m) { m.SetDelay(3); }, 1, 0, 0},
        {"on", [](CMIC_InData& m) { m.SetChannelOn(0); }, 1, 0, 0},
        {"polarity", [](CMIC_InData& m) { m.SetPolarity(1); }, 1, 0, 0},
        {"mode", [](CMIC_InData& m) { m.SetMode(2); }, 1, 0, 0},
        {"gate", [](CMIC_InData& m) { m.SetNoiseGate(3); }, 0, 1, 0},
        {"dyn level", [](CMIC_InData& m) { m.SetDynamicsLevel(3); }, 0, 0, 1},
        {"dyn 2", [](CMIC_InData& m) { m.SetDynamicsParam2(3); }, 0, 0, 1},
        {"dyn 3", [](CMIC_InData& m) { m.SetDynamicsParam3(3); }, 0, 0, 1},
        {"group numbers", [](CMIC_InData& m) { m.SetLevelGroup(9); m.SetGateGroup(11); }, 0, 0, 0},
    };
    for (int connected : {1, 0}) {
        g_deviceConnected = connected;
        for (const Row& r : rows) {
            m_mic.SetAllDirty(0);
            r.set(m_mic);
            // A mark is the connection word itself, so multiplying by connected gives the expected
            // 1 in the first pass and 0 in the second.
            EXPECT_EQ(m_mic.GetLevelDirty(), r.level * connected) << r.what;
            EXPECT_EQ(m_mic.GetGateDirty(), r.gate * connected) << r.what;
            EXPECT_EQ(m_mic.GetDynamicsDirty(), r.dynamics * connected) << r.what;
            EXPECT_EQ(m_mic.GetNameDirty(), 0) << r.what;
        }
    }
}

TEST_F(MicChannel, GroupPackersAndFrames)
{
    // While disconnected the device frequency follows a change at once. Connected, the high pass
    // would move towards 80 Hz in steps, and the packed bytes could show a value in between.
    g_deviceConnected = 0;
    m_mic.SetLevel(5);
    m_mic.SetPolarity(1);
    m_mic.SetMode(2);
    m_mic.SetChannelOn(1);
    m_mic.SetDelay(0x0102);
    m_mic.SetGain(250);
    m_mic.SetNoiseGate(60);
    m_mic.SetDynamicsLevel(0x0304);
    m_mic.SetDynamicsParam2(7);
    m_mic.SetDynamicsParam3(8);
    m_mic.GetHighPass()->SetFreq(80, TRUE);
    m_mic.GetHighPass()->SetSlope(1, TRUE);
    // The expected bytes follow from the values above. Level group: level 05, polarity 01, mode
    // 02, on 01, delay 0x0102 as 02 01, gain 250 as FA 00. Crossover: 50 00 is 80 Hz with slope 1,
    // and 20 4E is 0x4E20 = 20000 Hz. Gate 3C is 60, and the dynamics level 0x0304 goes out as 04
    // 03.
    const SGroupPackRow rows[] = {
        {"level", [&](int f) { return m_mic.PackLevelGroup(f); }, 9, "05 01 02 01 02 01 FA 00"},
        {"crossover", [&](int f) { return m_mic.PackCrossoverGroup(f); }, 10, "50 00 02 01 20 4E 02 00"},
        {"gate", [&](int f) { return m_mic.PackGateGroup(f); }, 11, "3C .. .. .. .. .. .. .."},
        {"dynamics", [&](int f) { return m_mic.PackDynamicsGroup(f); }, 12, "04 03 07 08 .. .. .. .."},
        {"name", [&](int f) { return m_mic.BuildNameFrame(f); }, 13, "4D 69 63 20 31 00 00 00"},
    };
    for (const SGroupPackRow& r : rows)
        ExpectGroupPacker(r, kBlockMic, 0);
}

TEST_F(MicChannel, MuteKeepsTheGainAndSendsZero)
{
    m_mic.SetGain(250);
    m_mic.SetMuted(1);
    EXPECT_EQ(m_mic.GetGain(), 250);
    EXPECT_EQ(m_mic.GetEffectiveGain(), 0);
    m_mic.PackLevelGroup(0);
    // The gain is the last word of the level group, at offset 6. Muting puts 0 there while the
    // stored 250 remains, so unmuting and packing again brings 250 back.
    EXPECT_EQ(ReadImageWord(Group(9) + 6), 0);
    m_mic.SetMuted(0);
    m_mic.PackLevelGroup(0);
    EXPECT_EQ(ReadImageWord(Group(9) + 6), 250);
    m_mic.SetGain(0);
    EXPECT_TRUE(m_mic.IsMuted());
}

// Builds a block by hand in a stored preset, loads it, packs it into the live block and compares
// the two. Offsets are 8 times the group number: level at 72, crossover at 80, gate at 88,
// dynamics at 96, name at 104.
TEST_F(MicChannel, LoadAndPackBack)
{
    BYTE* block = g_machinePresets[3].mic;
    // The fill value makes bytes that no field covers easy to tell from loaded or packed ones.
    std::memset(block, 0xC3, kMicBlockSize);
    // Nine band groups cover the first 72 bytes. Every band gets a frequency of its own, 300 to
    // 308, so bands loaded in the wrong order are noticed.
    for (int i = 0; i < 9; ++i)
        WriteBandGroup(block + 8 * i, 300 + i, 610, 40, 0, 0);
    const BYTE level[8] = {4, 1, 9, 0, 0x10, 0x00, 0x00, 0x00}; // gain 0
    // 3C 00 is 60 Hz and 40 1F is 0x1F40 = 8000 Hz, each followed by its design and slope.
    const BYTE crossover[8] = {0x3C, 0x00, 1, 2, 0x40, 0x1F, 0, 3};
    std::memcpy(block + 72, level, 8);
    std::memcpy(block + 80, crossover, 8);
    block[88] = 0;
    block[96] = 0x34;
    block[97] = 0x12;
    block[98] = 5;
    block[99] = 6;
    std::memcpy(block + 104, "Vocal\0\0\0", 8);

    // Connected on purpose: a load that went through the marking setters would leave 1 in the
    // dirty words checked below.
    g_deviceConnected = 1;
    ASSERT_TRUE(m_mic.LoadFromImage(block));
    EXPECT_EQ(m_mic.GetName(), "Vocal");
    EXPECT_EQ(m_mic.GetLevel(), 4);
    EXPECT_EQ(m_mic.GetPolarity(), 1);
    EXPECT_EQ(m_mic.GetMode(), 9);
    EXPECT_EQ(m_mic.IsChannelOn(), 0);
    EXPECT_EQ(m_mic.GetDelay(), 16);
    // A stored gain of 0 is read as muted, in line with SetGain(0).
    EXPECT_TRUE(m_mic.IsMuted());
    EXPECT_EQ(m_mic.GetNoiseGate(), 0);
    EXPECT_EQ(m_mic.GetDynamicsLevel(), 0x1234);
    EXPECT_EQ(m_mic.GetHighPass()->GetFreq(), 60);
    // A loaded frequency is already the device's own, so it is taken over at once and not
    // approached in steps, even while connected.
    EXPECT_EQ(m_mic.GetHighPass()->GetDeviceFreq(), 60);
    EXPECT_EQ(m_mic.GetLowPass()->GetFreq(), 8000);
    EXPECT_EQ(m_mic.GetLowPass()->GetSlope(), 3);
    EXPECT_EQ(m_mic.GetBand(8)->GetFreq(), 308);
    // Loads mark nothing, the crossover filters included.
    EXPECT_EQ(m_mic.GetLevelDirty() + m_mic.GetGateDirty() + m_mic.GetDynamicsDirty() + m_mic.GetNameDirty(), 0);
    EXPECT_EQ(m_mic.GetHighPass()->IsDirty() + m_mic.GetLowPass()->IsDirty(), 0);

    EXPECT_TRUE(m_mic.PackAllToImage());
    // Groups 0..13 come back as loaded; bytes the channel does not own stay
    // as the live block had them.
    const BYTE* live = g_currentPreset.mic;
    EXPECT_EQ(HexBytes(live, 72), HexBytes(block, 72));
    // The gate owns only the first byte of its group. The other seven are compared with the live
    // block itself, so they count for nothing here.
    EXPECT_EQ(HexBytes(live + 72, 24), HexBytes(block + 72, 8) + " " + HexBytes(block + 80, 8) + " 00 " +
                                           HexBytes(live + 89, 7));
    EXPECT_EQ(HexBytes(live + 96, 4), "34 12 05 06");
    EXPECT_EQ(HexBytes(live + 104, 8), HexBytes(block + 104, 8));

    BOOL fits = FALSE;
    OwnedFrame f(m_mic.BuildBlockFrame(2, &fits));
    EXPECT_TRUE(fits);
    ASSERT_NE(f, nullptr);
    // The frame is the block plus 16 bytes: the data starts at offset 14, which leaves 2 bytes
    // after it. Byte 6 carries the argument given to BuildBlockFrame.
    EXPECT_EQ(f->GetLength(), kMicBlockSize + 16);
    EXPECT_EQ(f->GetData()[6], 2);
    EXPECT_EQ(ByteVector(f->GetData() + 14, kMicBlockSize), ByteVector(live, kMicBlockSize));
}

// Loading accepts a name that fills all eight bytes, but packing needs one byte less. The refusal
// concerns the name group alone: the other groups are still written, so a FALSE result does not
// mean that the image is unchanged.
TEST_F(MicChannel, EightByteNameLoadsButIsRefusedWhenPacked)
{
    BYTE* block = g_machinePresets[3].mic;
    std::memset(block, 0, kMicBlockSize);
    std::memcpy(block + 104, "Singer#1", 8);
    m_mic.LoadFromImage(block);
    EXPECT_EQ(m_mic.GetName(), "Singer#1");
    const std::vector<BYTE> before = ByteVector(Group(13), 8);
    m_mic.SetDelay(3);
    EXPECT_FALSE(m_mic.PackAllToImage());
    EXPECT_EQ(ByteVector(Group(13), 8), before);
    EXPECT_EQ(ReadImageWord(Group(9) + 4), 3); // the rest is written
    // Preset to the opposite of the expected answer, so the check fails if the call never writes
    // it.
    BOOL fits = TRUE;
    OwnedFrame f(m_mic.BuildNameFrame(1, &fits));
    EXPECT_FALSE(fits);
    ASSERT_NE(f, nullptr);
    // A frame is built even though the name does not fit, and it carries the bytes the live block
    // already held.
    EXPECT_EQ(ByteVector(f->GetData() + 14, 8), before);
}

// The language is looked up on each call, so one object gives both texts without being changed in
// between. Polarity and level are translated, while the on/off text is the same in both languages.
TEST_F(MicChannel, Texts)
{
    struct Row {
        std::function<void(CMIC_InData&)> set;
        std::function<CString(const CMIC_InData&)> format;
        const char* english;
        const char* chinese;
    };
    const auto none = [](CMIC_InData&) {};
    // Delay 55 reads 5.5 ms but 120 reads 30.0 ms, not 12.0, so the scale is not linear over its
    // range. The gain text subtracts 80: 70 - 80 = -10.
    const Row rows[] = {
        {none, &CMIC_InData::FormatLevel, " OFF ", " 关 "},
        {[](CMIC_InData& m) { m.SetLevel(3); }, &CMIC_InData::FormatLevel, " 3Level", " 3级"},
        {none, &CMIC_InData::FormatPolarity, "Pol+", "正相"},
        {[](CMIC_InData& m) { m.SetPolarity(1); }, &CMIC_InData::FormatPolarity, "Pol-", "反相"},
        {none, &CMIC_InData::FormatChannelOn, "On", "On"},
        {[](CMIC_InData& m) { m.SetChannelOn(0); }, &CMIC_InData::FormatChannelOn, "OFF", "OFF"},
        {[](CMIC_InData& m) { m.SetDelay(55); }, &CMIC_InData::FormatDelay, "5.5ms", "5.5ms"},
        {[](CMIC_InData& m) { m.SetDelay(120); }, &CMIC_InData::FormatDelay, "30.0ms", "30.0ms"},
        {none, &CMIC_InData::FormatDynamicsLevel, "20.0", "20.0"},
        {none, &CMIC_InData::FormatNoiseGate, "-80.0dBu", "-80.0dBu"},
        {[](CMIC_InData& m) { m.SetNoiseGate(0); }, &CMIC_InData::FormatNoiseGate, "OFF", "OFF"},
        {none, &CMIC_InData::FormatGain, "320dB", "320dB"},
        {[](CMIC_InData& m) { m.SetGain(70); }, &CMIC_InData::FormatGain, "-10dB", "-10dB"},
    };
    for (const Row& r : rows) {
        // A new channel for each row, so rows without a setter see the defaults and nothing
        // carries over.
        CMIC_InData m;
        r.set(m);
        g_chineseUi = 0;
        EXPECT_EQ(r.format(m), r.english);
        g_chineseUi = 1;
        EXPECT_EQ(r.format(m), r.chinese);
    }
}

TEST_F(MicChannel, SerialisedRecord)
{
    m_mic.SetName("Lead");
    m_mic.SetLevel(2);
    m_mic.SetGain(0);
    m_mic.SetNoiseGate(9);
    m_mic.SetDynamicsLevel(-5);
    m_mic.SetDynamicsParam3(4);
    m_mic.GetBand(4)->SetGainPos(150);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_mic.Serialize(ar);
    }
    const std::string& d = file.Data();
    // Name, seven 32-bit values, the 16-bit dynamics level, three 32-bit
    // values, then the eleven filters.
    EXPECT_EQ(d.size(), 5u + 28u + 2u + 12u + 11u * CFilter::kRecordBytes);
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()), 13), "04 4C 65 61 64 02 00 00 00 01 00 00 00");
    // Offset 33 is 5 + 28, where the dynamics level sits: FB FF is -5 in 16 bits. Loading has to
    // extend the sign, or the value would come back as 65531.
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()) + 33, 6), "FB FF 00 00 00 00");

    CMIC_InData other;
    other.BuildEq(8, 10);
    CMemFile in(d);
    CArchive ar(&in, CArchive::load);
    other.Serialize(ar);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(other.GetName(), "Lead");
    EXPECT_EQ(HexBytes(other.GetNameBytes(), 8), "4C 65 61 64 00 00 00 00");
    EXPECT_EQ(other.GetLevel(), 2);
    // The gain of 0 brings back the muted state on loading as well.
    EXPECT_TRUE(other.IsMuted());
    EXPECT_EQ(other.GetNoiseGate(), 9);
    EXPECT_EQ(other.GetDynamicsLevel(), -5);
    EXPECT_EQ(other.GetDynamicsParam3(), 4);
    EXPECT_DOUBLE_EQ(other.GetBand(4)->GetGain(), -5.0);

    // A name longer than the field in a file keeps its first eight bytes.
    CMemFile longName;
    {
        // Writes only a counted name of 15 characters. Joined to the old record without its first
        // five bytes, 04 and "Lead", it forms a complete record whose name is too long for the
        // field.
        CArchive out(&longName, CArchive::store);
        out.WriteCountedBytes("LongerThanEight");
    }
    std::string patched = longName.Data() + d.substr(5);
    CMemFile in2(patched);
    CArchive ar2(&in2, CArchive::load);
    other.Serialize(ar2);
    EXPECT_EQ(HexBytes(other.GetNameBytes(), 8), "4C 6F 6E 67 65 72 54 68");
}

TEST_F(MicChannel, CurveDoesNotFollowTheGain)
{
    m_mic.SetGraphRect(CRect(0, 0, 400, 160));
    // Taken at the centre frequency of band 5, where a change of that band's gain shows clearly in
    // the curve.
    const int k = FindFreqIndex(m_mic.GetBand(5)->GetFreq());
    const CPoint flat = m_mic.GetCurve()[k];
    EXPECT_EQ(flat, CPoint(FreqToX(g_freqTable[k], 400) + 40, GainToY(0.0, 160) + 10));
    m_mic.SetGain(100);
    m_mic.RecalcResponseCurve();
    // The curve shows the filters only: a new channel gain leaves it in place even after a
    // recalculation.
    EXPECT_EQ(m_mic.GetCurve()[k], flat);
    m_mic.GetBand(5)->SetGainPos(300);
    m_mic.RecalcResponseCurve();
    // Position 300 is a boost of (300 - 200) / 10 = 10 dB, and as y grows downwards the point
    // moves to a smaller value.
    EXPECT_LT(m_mic.GetCurve()[k].y, flat.y);
    EXPECT_FLOAT_EQ(m_mic.GetFineCurve()[k].Y, m_mic.GetEq().GetFineCurve()[k].Y);
}

} // namespace
