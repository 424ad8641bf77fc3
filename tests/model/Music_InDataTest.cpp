// A music input channel: setters and dirty words, GEQ mode and bypass, its
// block and frames, names, texts and the serialised record.
#include <functional>

#include "model/Conversions.h"
#include "model/Music_InData.h"
#include "platform/base/File.h"
#include "tests/model/ChannelFixture.h"

namespace {

// Tests one standalone music channel against the live preset image. A test edits m_music, then
// checks its dirty words, the eight-byte groups the packers write at g_currentPreset.music[4], or
// the frames the builders return; loads run the other way, from an image block or an archive into
// the channel. SetUp builds the filters before a test uses bands 0 to 30 or the crossover pair 31
// and 32. g_deviceConnected and g_chineseUi are shared globals, so a test sets them before the
// calls that depend on them.
class MusicChannel : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        const int connected = g_deviceConnected;
        // A setter's dirty word takes the connection word, so the channel is built with 0 and then
        // cleared: a test starts with nothing pending.
        g_deviceConnected = 0;
        m_music.BuildEq(30, 32);
        m_music.SetChannelIndex(kChannel);
        m_music.SetAllDirty(0);
        g_deviceConnected = connected;
    }
    static constexpr int kChannel = 4;
    // Points into the live image itself, so a later pack changes what it shows. Group(31) is byte
    // 248 of the block.
    BYTE* Group(int g) { return g_currentPreset.music[kChannel] + 8 * g; }
    CMusic_InData m_music;
};

TEST_F(MusicChannel, Defaults)
{
    const CMusic_InData& m = m_music;
    EXPECT_EQ(m.IsChannelOn(), 1);
    EXPECT_EQ(m.GetGain(), 600);
    EXPECT_EQ(m.GetGeqMode(), 1);
    EXPECT_FALSE(m.IsMuted());
    EXPECT_EQ(m.GetNoiseGate(), 40);
    EXPECT_EQ(m.GetDynamicsLevel(), 500);
    EXPECT_EQ(m.GetLevelGroup(), 31);
    EXPECT_EQ(m.GetGateGroup(), 33);
    EXPECT_EQ(m.GetDynamicsGroup(), 34);
    EXPECT_EQ(m.GetNameGroup(), 35);
    // BuildEq(30, 32) gives 33 filters, but 31 and 32 are the crossover pair and do not count as
    // bands.
    EXPECT_EQ(m.GetBandCount(), 31);
    EXPECT_EQ(m.GetHighPass(), m.GetBand(31));
    EXPECT_EQ(m.GetLowPass(), m.GetBand(32));
}

TEST_F(MusicChannel, SettersMarkTheirGroupWithTheConnectionWord)
{
    struct Row {
        const char* what;
        std::function<void(CMusic_InData&)> set;
        int level, gate, dynamics, name;
    };
    const Row rows[] = {
        {"gain", [](CMusic_InData& m) { m.SetGain(3); }, 1, 0, 0, 0},
        {"on", [](CMusic_InData& m) { m.SetChannelOn(0); }, 1, 0, 0, 0},
        {"polarity", [](CMusic_InData& m) { m.SetPolarity(1); }, 1, 0, 0, 0},
        {"delay", [](CMusic_InData& m) { m.SetDelay(3); }, 1, 0, 0, 0},
        {"geq", [](CMusic_InData& m) { m.SetGeqMode(0); }, 1, 0, 0, 0},
        {"gate", [](CMusic_InData& m) { m.SetNoiseGate(3); }, 0, 1, 0, 0},
        {"dyn level", [](CMusic_InData& m) { m.SetDynamicsLevel(3); }, 0, 0, 1, 0},
        {"dyn 2", [](CMusic_InData& m) { m.SetDynamicsParam2(3); }, 0, 0, 1, 0},
        {"dyn 3", [](CMusic_InData& m) { m.SetDynamicsParam3(3); }, 0, 0, 1, 0},
        {"name", [](CMusic_InData& m) { m.SetName("Karaoke track"); }, 0, 0, 0, 1},
    };
    // The expected word is the mark times the connection word: SetGain(3) gives a level word of 1
    // while connected and 0 while not. Words are cleared before each row, or an earlier setter's
    // mark would hide a wrong group.
    for (int connected : {1, 0}) {
        g_deviceConnected = connected;
        for (const Row& r : rows) {
            m_music.SetAllDirty(0);
            r.set(m_music);
            EXPECT_EQ(m_music.GetLevelDirty(), r.level * connected) << r.what;
            EXPECT_EQ(m_music.GetGateDirty(), r.gate * connected) << r.what;
            EXPECT_EQ(m_music.GetDynamicsDirty(), r.dynamics * connected) << r.what;
            EXPECT_EQ(m_music.GetNameDirty(), r.name * connected) << r.what;
        }
    }
    EXPECT_EQ(m_music.GetName(), "Karaoke track"); // any length is stored
}

TEST_F(MusicChannel, GainNeverTouchesTheMute)
{
    m_music.SetGain(0);
    EXPECT_FALSE(m_music.IsMuted());
    EXPECT_EQ(m_music.GetEffectiveGain(), 0);
    OwnedFrame f(m_music.PackLevelGroup(1));
    EXPECT_EQ(ReadImageWord(Group(31) + 6), 0);

    // Only a serialisation load sets the mute; a later gain keeps it.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_music.Serialize(ar);
    }
    // The record was stored with gain 0, and loading it mutes the channel; in SerialisedRecord a
    // gain of 123 loads unmuted. The mute then wins over the new gain of 300.
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    m_music.Serialize(ar);
    EXPECT_TRUE(m_music.IsMuted());
    m_music.SetGain(300);
    EXPECT_TRUE(m_music.IsMuted());
    EXPECT_EQ(m_music.GetEffectiveGain(), 0);
}

TEST_F(MusicChannel, GeqModeAndBypassCoverTheBandsOnly)
{
    m_music.SetGeqMode(1);
    m_music.SetGeqMode(0);
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(m_music.GetBand(i)->GetGeqMode(), 0) << i;
    m_music.SetGeqMode(1);
    EXPECT_EQ(m_music.GetBand(30)->GetGeqMode(), 1);
    EXPECT_EQ(m_music.GetHighPass()->GetGeqMode(), 0);
    EXPECT_EQ(m_music.GetLowPass()->GetGeqMode(), 0);
    m_music.SetGeqMode(0);
    m_music.PackLevelGroup(0);
    EXPECT_EQ(Group(31)[2], 0);

    EXPECT_TRUE(m_music.UpdateAllBandsBypassed());
    m_music.GetHighPass()->SetGainPos(210); // the crossover does not count
    EXPECT_TRUE(m_music.UpdateAllBandsBypassed());
    // Band 30 is the last one before the crossover, so a loop that ends too early would miss it.
    m_music.GetBand(30)->SetGainPos(210);
    EXPECT_FALSE(m_music.UpdateAllBandsBypassed());
    m_music.SetAllBandsBypass(1);
    EXPECT_TRUE(m_music.GetBand(30)->IsBypassed());
    EXPECT_FALSE(m_music.GetHighPass()->IsBypassed());
    // The bypass flag leaves the gain alone: once it is lifted, band 30 still stands at 210 and
    // the answer is FALSE again.
    EXPECT_TRUE(m_music.UpdateAllBandsBypassed());
    m_music.SetAllBandsBypass(0);
    EXPECT_FALSE(m_music.UpdateAllBandsBypassed());
}

TEST_F(MusicChannel, GroupPackersAndFrames)
{
    // While disconnected a new frequency is taken at once, with no octave steps, so the low-pass
    // is already at 16000 when it is packed.
    g_deviceConnected = 0;
    m_music.SetPolarity(1);
    m_music.SetGeqMode(0);
    m_music.SetChannelOn(1);
    m_music.SetDelay(0x0203);
    m_music.SetGain(450);
    m_music.SetNoiseGate(90);
    m_music.SetDynamicsLevel(0x12345); // low 16 bits go out
    m_music.SetDynamicsParam2(1);
    m_music.SetDynamicsParam3(2);
    m_music.GetLowPass()->SetFreq(16000, TRUE);
    // Words go low byte first: gain 450 is 0x01C2 and packs as C2 01, 16000 Hz is 0x3E80 and packs
    // as 80 3E. Two dots stand for a byte the packer does not write.
    const SGroupPackRow rows[] = {
        {"level", [&](int f) { return m_music.PackLevelGroup(f); }, 31, ".. 01 00 01 03 02 C2 01"},
        {"crossover", [&](int f) { return m_music.PackCrossoverGroup(f); }, 32, "14 00 02 00 80 3E 02 00"},
        {"gate", [&](int f) { return m_music.PackGateGroup(f); }, 33, "5A .. .. .. .. .. .. .."},
        {"dynamics", [&](int f) { return m_music.PackDynamicsGroup(f); }, 34, "45 23 01 02 .. .. .. .."},
    };
    for (const SGroupPackRow& r : rows)
        ExpectGroupPacker(r, kBlockMusic, kChannel);

    m_music.GetBand(12)->SetGainPos(180);
    // Length 24 is the eight bytes of one group plus the 16 that a block frame also adds to its
    // block. Building the frame writes band 12 into the live image too.
    OwnedFrame band(m_music.BuildBandFrame(12, 12));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(HeaderOf(band.get()), (SFrameHeader{3, kChannel, 12, 0, 24}));
    EXPECT_EQ(ByteVector(Group(12), 8), ByteVector(m_music.GetEq().PackBand(12), 8));
    EXPECT_EQ(OwnedFrame(m_music.BuildBandFrame(31, 31)), nullptr);
}

TEST_F(MusicChannel, LoadAndPackBack)
{
    // The source is channel 1 of a stored preset, while the channel packs to live channel 4, so
    // the final comparison is between two separate blocks. The 0x77 fill makes bytes that are not
    // carried over stand out.
    BYTE* block = g_machinePresets[4].music[1];
    std::memset(block, 0x77, kMusicBlockSize);
    for (int i = 0; i < 31; ++i)
        WriteBandGroup(block + 8 * i, 40 + 10 * i, 590, 25, 0, 0);
    const BYTE level[8] = {0xEE, 1, 0, 1, 0x05, 0x00, 0x00, 0x00}; // gain 0
    const BYTE crossover[8] = {0x32, 0x00, 0, 7, 0x10, 0x27, 2, 6}; // slopes as they are
    std::memcpy(block + 8 * 31, level, 8);
    std::memcpy(block + 8 * 32, crossover, 8);
    block[8 * 33] = 55;
    block[8 * 34] = 0xF4;
    block[8 * 34 + 1] = 0x01;
    block[8 * 34 + 2] = 3;
    block[8 * 34 + 3] = 4;
    std::memcpy(block + 8 * 35, "  Pop  \0", 8);

    // Connected on purpose: a mark made by the load would show as 1 in the words below. Loaded
    // values are not queued for sending.
    g_deviceConnected = 1;
    ASSERT_TRUE(m_music.LoadFromImage(block));
    EXPECT_EQ(m_music.GetName(), "Pop");
    EXPECT_EQ(m_music.GetPolarity(), 1);
    EXPECT_EQ(m_music.GetGeqMode(), 0);
    EXPECT_EQ(m_music.GetBand(0)->GetGeqMode(), 0);
    EXPECT_EQ(m_music.GetDelay(), 5);
    EXPECT_EQ(m_music.GetGain(), 0);
    EXPECT_FALSE(m_music.IsMuted()); // a load keeps the mute as it was
    EXPECT_EQ(m_music.GetHighPass()->GetSlope(), 7);
    EXPECT_EQ(m_music.GetLowPass()->GetFreq(), 10000);
    EXPECT_EQ(m_music.GetNoiseGate(), 55);
    EXPECT_EQ(m_music.GetDynamicsLevel(), 500);
    EXPECT_EQ(m_music.GetLevelDirty() + m_music.GetGateDirty() + m_music.GetNameDirty(), 0);
    EXPECT_EQ(m_music.GetHighPass()->IsDirty() + m_music.GetLowPass()->IsDirty(), 0);

    EXPECT_TRUE(m_music.PackAllToImage());
    const BYTE* live = g_currentPreset.music[kChannel];
    std::vector<BYTE> expected = ByteVector(block, kMusicBlockSize);
    // Bytes the channel never writes keep what the live block held.
    expected[8 * 31] = live[8 * 31];
    for (int k = 1; k < 8; ++k)
        expected[8 * 33 + k] = live[8 * 33 + k];
    for (int k = 4; k < 8; ++k)
        expected[8 * 34 + k] = live[8 * 34 + k];
    // The name is written trimmed.
    std::memcpy(expected.data() + 8 * 35, "Pop\0\0\0\0\0", 8);
    EXPECT_EQ(HexBytes(live, kMusicBlockSize), HexBytes(expected.data(), kMusicBlockSize));

    OwnedFrame f(m_music.BuildBlockFrame(0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLength(), kMusicBlockSize + 16);
    EXPECT_EQ(HeaderOf(f.get()).type, 3);
    EXPECT_EQ(HeaderOf(f.get()).channel, kChannel);
}

TEST_F(MusicChannel, Names)
{
    struct Row {
        const char* name;
        bool fits;
        const char* bytes;
    };
    // The field has eight bytes and a text may use seven. Chinese characters take two bytes each
    // in GBK, so two of them use four and fit, while four use eight and do not.
    const Row rows[] = {
        {"Music77", true, "4D 75 73 69 63 37 37 00"},
        {"Music888", false, nullptr},
        {"音乐", true, "D2 F4 C0 D6 00 00 00 00"},
        {"背景音乐", false, nullptr},
    };
    std::vector<BYTE> last = ByteVector(Group(35), 8);
    for (const Row& r : rows) {
        m_music.SetName(r.name);
        // Starts as the opposite of the expected answer, so the check fails if the call does not
        // write it.
        BOOL fits = !r.fits;
        OwnedFrame f(m_music.BuildBlockFrame(0, &fits));
        EXPECT_EQ(fits, r.fits) << r.name;
        ASSERT_NE(f, nullptr);
        if (r.fits)
            EXPECT_EQ(HexBytes(Group(35), 8), r.bytes) << r.name;
        else
            EXPECT_EQ(ByteVector(Group(35), 8), last) << r.name;
        // A refused name still yields a frame but leaves the field alone, so the fourth row must
        // find the bytes of the third.
        last = ByteVector(Group(35), 8);
    }
    BYTE* block = g_machinePresets[0].music[0];
    // Eight bytes without a closing zero are more than SetName's text may use, yet an image can
    // hold them and the load returns all eight.
    std::memcpy(block + 8 * 35, "Rock&Pop", 8);
    m_music.LoadFromImage(block);
    EXPECT_EQ(m_music.GetName(), "Rock&Pop");
}

TEST_F(MusicChannel, Texts)
{
    struct Row {
        std::function<void(CMusic_InData&)> set;
        std::function<CString(const CMusic_InData&)> format;
        const char* english;
        const char* chinese;
    };
    const auto none = [](CMusic_InData&) {};
    const Row rows[] = {
        {none, &CMusic_InData::FormatPolarity, "Pol+", "正相"},
        {[](CMusic_InData& m) { m.SetPolarity(1); }, &CMusic_InData::FormatPolarity, "Pol-", "反相"},
        {none, &CMusic_InData::FormatChannelOn, "On", "On"},
        {[](CMusic_InData& m) { m.SetDelay(7); }, &CMusic_InData::FormatDelay, "0.7ms", "0.7ms"},
        {[](CMusic_InData& m) { m.SetDynamicsLevel(0); }, &CMusic_InData::FormatDynamicsLevel, "-30.0", "-30.0"},
        {[](CMusic_InData& m) { m.SetNoiseGate(125); }, &CMusic_InData::FormatNoiseGate, "5.0dBu", "5.0dBu"},
        {[](CMusic_InData& m) { m.SetGain(450); }, &CMusic_InData::FormatGain, "370dB", "370dB"},
    };
    for (const Row& r : rows) {
        // A fresh channel for each row lets the rows marked none see the defaults and not the
        // previous row's setting.
        CMusic_InData m;
        r.set(m);
        g_chineseUi = 0;
        EXPECT_EQ(r.format(m), r.english);
        g_chineseUi = 1;
        EXPECT_EQ(r.format(m), r.chinese);
    }
}

TEST_F(MusicChannel, SerialisedRecord)
{
    m_music.SetName("Background music");
    m_music.SetChannelOn(0);
    m_music.SetGain(123);
    m_music.SetNoiseGate(3);
    m_music.SetDynamicsParam3(9);
    m_music.SetGeqMode(0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_music.Serialize(ar);
    }
    const std::string& d = file.Data();
    // 17 is a length byte plus the 16 characters of the name, 32 the channel's own values, and 33
    // the filters: 31 bands and the crossover pair. The gain is the third four-byte number after
    // the name, 123 being 0x7B.
    EXPECT_EQ(d.size(), 17u + 32u + 33u * CFilter::kRecordBytes);
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()) + 17, 12), "00 00 00 00 00 00 00 00 7B 00 00 00");

    CMusic_InData other;
    other.BuildEq(30, 32);
    CMemFile in(d);
    CArchive ar(&in, CArchive::load);
    other.Serialize(ar);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(other.GetName(), "Background music");
    EXPECT_EQ(other.IsChannelOn(), 0);
    EXPECT_EQ(other.GetGain(), 123);
    EXPECT_FALSE(other.IsMuted());
    EXPECT_EQ(other.GetNoiseGate(), 3);
    EXPECT_EQ(other.GetDynamicsParam3(), 9);
    EXPECT_EQ(other.GetGeqMode(), 1); // not in the record
}

} // namespace
