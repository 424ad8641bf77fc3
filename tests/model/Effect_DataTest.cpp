// The effect block: defaults, texts, loading and storing its area, the
// serialised record, bypass and curve.
#include <functional>

#include "model/Conversions.h"
#include "model/Effect_Data.h"
#include "platform/base/File.h"
#include "tests/model/ChannelFixture.h"

namespace {

using EffectBlock = ChannelFixture;

// Each expected number here is what the constructor alone must leave behind, since no setter, load
// or connection takes part. Other tests lean on these values: StoresItsBytesOnly finds 84, 50 and
// 68 again as the bytes 54 32 44.
TEST_F(EffectBlock, Defaults)
{
    CEffect_Data e;
    EXPECT_EQ(e.GetName(), "Effect");
    EXPECT_EQ(e.GetNameGroup(), 11);
    EXPECT_EQ(e.GetGroupA(), 9);
    EXPECT_EQ(e.GetGroupB(), 10);
    // Collected in the order A0 to A3, A6, B0 to B4, B7, so one comparison covers all eleven and a
    // failure prints the two lists side by side.
    const int params[] = {e.GetParamA0(), e.GetParamA1(), e.GetParamA2(), e.GetParamA3(), e.GetParamA6(),
                          e.GetParamB0(), e.GetParamB1(), e.GetParamB2(), e.GetParamB3(), e.GetParamB4(),
                          e.GetParamB7()};
    EXPECT_EQ(std::vector<int>(std::begin(params), std::end(params)),
              (std::vector<int>{20, 84, 50, 68, 0, 18, 50, 0, 40, 50, 0}));
    EXPECT_EQ(e.GetHandleColor(), 255u);
    EXPECT_EQ(e.GetCurveColor().ToArgb(), g_colorEffect.ToArgb());
    EXPECT_EQ(e.GetSpareFlag(), 1);
    EXPECT_EQ(e.GetSpareValue(), 0);
    ASSERT_EQ(e.GetFilterCount(), 5);
    EXPECT_EQ(e.GetFilter(0)->GetFreq(), 100);
    EXPECT_EQ(e.GetFilter(1)->GetFreq(), 1000);
    EXPECT_EQ(e.GetFilter(2)->GetFreq(), 10000);
    EXPECT_EQ(e.GetHighPass()->GetFreq(), 20);
    EXPECT_EQ(e.GetLowPass()->GetFreq(), 20000);
    EXPECT_EQ(e.GetHighPass()->GetGroupIndex(), 8);
}

TEST_F(EffectBlock, SettersMarkTheirGroupWithTheConnectionWord)
{
    struct Row {
        std::function<void(CEffect_Data&)> set;
        int name, a, b;
    };
    // The three numbers after a setter are the name, group A and group B flags it should raise. A
    // setter that marked a neighbouring group as well would fail on the 0 columns.
    const Row rows[] = {
        {[](CEffect_Data& e) { e.SetParamA0(1); }, 0, 1, 0}, {[](CEffect_Data& e) { e.SetParamA1(1); }, 0, 1, 0},
        {[](CEffect_Data& e) { e.SetParamA2(1); }, 0, 1, 0}, {[](CEffect_Data& e) { e.SetParamA3(1); }, 0, 1, 0},
        {[](CEffect_Data& e) { e.SetParamA6(1); }, 0, 1, 0}, {[](CEffect_Data& e) { e.SetParamB0(1); }, 0, 0, 1},
        {[](CEffect_Data& e) { e.SetParamB1(1); }, 0, 0, 1}, {[](CEffect_Data& e) { e.SetParamB2(1); }, 0, 0, 1},
        {[](CEffect_Data& e) { e.SetParamB3(1); }, 0, 0, 1}, {[](CEffect_Data& e) { e.SetParamB4(1); }, 0, 0, 1},
        {[](CEffect_Data& e) { e.SetParamB7(1); }, 0, 0, 1}, {[](CEffect_Data& e) { e.SetName("Hall"); }, 1, 0, 0},
    };
    for (int connected : {1, 0}) {
        g_deviceConnected = connected;
        for (size_t i = 0; i < std::size(rows); ++i) {
            CEffect_Data e;
            // Clearing first means that a flag found set afterwards can only come from the one
            // setter under test.
            e.SetDirty(0);
            rows[i].set(e);
            // Multiplying by the connection word turns the whole expectation to 0 in the second
            // pass: a setter used while disconnected leaves nothing marked.
            EXPECT_EQ(e.GetNameDirty(), rows[i].name * connected) << i;
            EXPECT_EQ(e.GetGroupADirty(), rows[i].a * connected) << i;
            EXPECT_EQ(e.GetGroupBDirty(), rows[i].b * connected) << i;
        }
    }
    CEffect_Data e;
    // The loop ends with the connection word at 0, and SetDirty(1) still raises all three flags
    // and the filter's. Unlike the setters, it is not tied to the connection.
    e.SetDirty(1);
    EXPECT_EQ(e.GetNameDirty() + e.GetGroupADirty() + e.GetGroupBDirty(), 3);
    EXPECT_EQ(e.GetFilter(1)->IsDirty(), 1);
    e.SetDirty(0);
    EXPECT_EQ(e.GetFilter(1)->IsDirty(), 0);
    EXPECT_FALSE(e.TakeCrossoverDirty());
}

TEST_F(EffectBlock, Texts)
{
    struct Row {
        std::function<void(CEffect_Data&)> set;
        std::function<CString(const CEffect_Data&)> format;
        const char* text;
    };
    // The inner lambda copies v, because it is kept in the table long after the outer call has
    // returned.
    const auto a0 = [](int v) { return [v](CEffect_Data& e) { e.SetParamA0(v); }; };
    const auto none = [](CEffect_Data&) {};
    // A0 runs through a centre at 100: below it the text is 100 - value with R (20 gives R_80%),
    // above it value - 100 with L (195 gives L_95%), and from 196 on it is empty. A1 counts in
    // steps of 2 ms (84 gives 168ms) and B0 in tenths of a second (18 gives 1.8s).
    const Row rows[] = {
        {none, &CEffect_Data::FormatParamA0Text, "R_80%"},
        {a0(0), &CEffect_Data::FormatParamA0Text, "R_100%"},
        {a0(99), &CEffect_Data::FormatParamA0Text, "R_1%"},
        {a0(100), &CEffect_Data::FormatParamA0Text, "OFF"},
        {a0(101), &CEffect_Data::FormatParamA0Text, "L_1%"},
        {a0(195), &CEffect_Data::FormatParamA0Text, "L_95%"},
        {a0(196), &CEffect_Data::FormatParamA0Text, ""},
        {a0(255), &CEffect_Data::FormatParamA0Text, ""},
        {none, &CEffect_Data::FormatParamA1Text, "168ms"},
        {none, &CEffect_Data::FormatParamA2Text, "50%"},
        {none, &CEffect_Data::FormatParamA3Text, "68%"},
        {[](CEffect_Data& e) { e.SetParamA6(7); }, &CEffect_Data::FormatParamA6Text, "7"},
        {none, &CEffect_Data::FormatParamB0Text, "1.8s"},
        {none, &CEffect_Data::FormatParamB1Text, "50%"},
        {none, &CEffect_Data::FormatParamB2Text, "0"},
        {none, &CEffect_Data::FormatParamB3Text, "40%"},
        {none, &CEffect_Data::FormatParamB4Text, "50%"},
        {none, &CEffect_Data::FormatParamB7Text, "0ms"},
        {[](CEffect_Data& e) { e.SetParamB7(250); }, &CEffect_Data::FormatParamB7Text, "250ms"},
    };
    for (const Row& r : rows) {
        CEffect_Data e;
        r.set(e);
        // The table holds pointers to const member functions; std::function takes the object as
        // the first argument.
        EXPECT_EQ(r.format(e), r.text);
    }
}

// An effect area with known content and every byte the effect does not own
// set to a marker.
void FillArea(BYTE* area)
{
    // The marker has to go in first, since the writes below then replace just the owned bytes.
    // What stays 0xA5 is 24 to 119, 132, 133, 135, 141 and 142.
    std::memset(area, 0xA5, kEffectAreaSize);
    // Three band groups of 8 bytes fill bytes 0 to 23, with frequencies 200, 400 and 600 Hz, so a
    // band read from the wrong offset shows up by its frequency.
    for (int i = 0; i < 3; ++i)
        WriteBandGroup(area + 8 * i, 200 * (i + 1), 500, 30, 0, 0);
    // Frequencies stand low byte first: 0x10, 0x27 is 0x2710 = 10000. The slope is the fourth byte
    // of each half, so the high-pass slope lies at area byte 123.
    const BYTE crossover[8] = {0x64, 0x00, 2, 7, 0x10, 0x27, 1, 5}; // 100 Hz slope 7, 10000 Hz slope 5
    std::memcpy(area + 120, crossover, 8);
    const BYTE params[] = {150, 10, 20, 30};
    std::memcpy(area + 128, params, 4);
    area[134] = 6;
    const BYTE b[] = {25, 60, 3, 70, 80};
    std::memcpy(area + 136, b, 5);
    area[143] = 99;
    // Eight characters fill the field with no terminator, so a loader has to stop by itself at the
    // field's end.
    std::memcpy(area + 144, "Studio12", 8);
}

TEST_F(EffectBlock, LoadsItsBytes)
{
    BYTE* area = g_machinePresets[0].effect;
    FillArea(area);
    CEffect_Data e;
    ASSERT_TRUE(e.LoadFromImage(area));
    EXPECT_EQ(e.GetName(), "Studio1"); // the first seven bytes
    EXPECT_EQ(e.GetParamA0(), 150);
    EXPECT_EQ(e.GetParamA1(), 10);
    EXPECT_EQ(e.GetParamA2(), 20);
    EXPECT_EQ(e.GetParamA3(), 30);
    EXPECT_EQ(e.GetParamA6(), 6);
    EXPECT_EQ(e.GetParamB0(), 25);
    EXPECT_EQ(e.GetParamB1(), 60);
    EXPECT_EQ(e.GetParamB2(), 3);
    EXPECT_EQ(e.GetParamB3(), 70);
    EXPECT_EQ(e.GetParamB4(), 80);
    EXPECT_EQ(e.GetParamB7(), 99);
    // Slope codes are taken as they are (the output channel would limit them).
    EXPECT_EQ(e.GetHighPass()->GetSlope(), 7);
    EXPECT_EQ(e.GetHighPass()->GetFreq(), 100);
    EXPECT_EQ(e.GetLowPass()->GetSlope(), 5);
    // The source area still holds slope 7, so loading has not written a corrected value back into
    // the preset.
    EXPECT_EQ(area[123], 7);
    EXPECT_EQ(e.GetFilter(2)->GetFreq(), 600);
    // The raw gain 500 counts tenths of a dB from 400, less 20 dB: 100 * 0.1 - 20 = -10 dB.
    EXPECT_DOUBLE_EQ(e.GetFilter(2)->GetGain(), 0.0 + (500 - 400) * 0.1 - 20.0);
    // Loaded values already match the area they came from, so no group may be marked as changed.
    EXPECT_EQ(e.GetNameDirty() + e.GetGroupADirty() + e.GetGroupBDirty(), 0);
    EXPECT_FALSE(e.TakeCrossoverDirty());
}

TEST_F(EffectBlock, StoresItsBytesOnly)
{
    // The target is filled with foreign content before the store, so that both an owned byte left
    // unwritten and a marker overwritten by mistake become visible.
    FillArea(g_currentPreset.effect);
    const std::vector<BYTE> before = ByteVector(g_currentPreset.effect, kEffectAreaSize);
    CEffect_Data e;
    e.SetName("Room");
    e.SetParamA0(0x1FF); // cut to its low byte
    e.SetParamB4(4);
    e.GetFilter(1)->SetGainPos(230);
    EXPECT_TRUE(e.StoreToImage());
    const BYTE* area = g_currentPreset.effect;
    EXPECT_EQ(HexBytes(area + 144, 8), "52 6F 6F 6D 00 00 00 00");
    // Bytes 128 to 143 in order: FF is the low byte of 0x1FF, 54 32 44 are the defaults 84, 50,
    // 68, then A6 at 134, B0 to B4 from 136 (18, 50, 0, 40 and the new 4) and B7 at 143. Each A5
    // is a byte the store must leave alone.
    EXPECT_EQ(HexBytes(area + 128, 16), "FF 54 32 44 A5 A5 00 A5 12 32 00 28 04 A5 A5 00");
    // The default crossover replaces the filled one completely: 14 00 is 20 Hz, 20 4E is 0x4E20 =
    // 20000 Hz, and both slopes are 0.
    EXPECT_EQ(HexBytes(area + 120, 8), "14 00 02 00 20 4E 02 00");
    EXPECT_EQ(ByteVector(area + 8, 8), ByteVector(e.GetEQ().PackBand(1), 8));
    for (int i = 24; i < 120; ++i)
        ASSERT_EQ(area[i], before[static_cast<size_t>(i)]) << i;

    // A seven-character name and its terminator; eight are refused.
    e.SetName("Seven77");
    EXPECT_TRUE(e.StoreToImage());
    EXPECT_EQ(HexBytes(area + 144, 8), "53 65 76 65 6E 37 37 00");
    e.SetName("Eight888");
    e.SetParamB7(1);
    // The failure concerns the name only: the field keeps the earlier name in full, with no
    // truncated copy, while the parameters still go out. A FALSE result therefore does not mean
    // that the area is unchanged.
    EXPECT_FALSE(e.StoreToImage());
    EXPECT_EQ(HexBytes(area + 144, 8), "53 65 76 65 6E 37 37 00");
    EXPECT_EQ(area[143], 1); // the rest is written
}

// An area the editor wrote loads into another effect object and stores back
// byte for byte.
TEST_F(EffectBlock, WrittenAreaRoundTrips)
{
    FillArea(g_currentPreset.effect);
    CEffect_Data a;
    a.SetName("Plate");
    a.SetParamA0(180);
    a.SetParamA1(200);
    a.SetParamA6(3);
    a.SetParamB0(255);
    a.SetParamB4(12);
    a.SetParamB7(9);
    a.GetFilter(0)->SetGainPos(260);
    a.GetFilter(2)->SetFreq(12000, TRUE);
    a.GetHighPass()->SetFreq(30, FALSE);
    a.GetLowPass()->SetSlope(3, FALSE);
    ASSERT_TRUE(a.StoreToImage());
    const std::vector<BYTE> written = ByteVector(g_currentPreset.effect, kEffectAreaSize);

    // Loading from another preset slot lets the current preset be wiped below without touching b's
    // source.
    std::memcpy(g_machinePresets[5].effect, written.data(), kEffectAreaSize);
    CEffect_Data b;
    ASSERT_TRUE(b.LoadFromImage(g_machinePresets[5].effect));
    // With the target zeroed and only the foreign bytes put back, every non-zero owned byte in the
    // final comparison must have been written by b.
    std::memset(g_currentPreset.effect, 0, kEffectAreaSize);
    std::memcpy(g_currentPreset.effect + 24, written.data() + 24, 96); // bytes the effect does not own
    for (int i : {132, 133, 135, 141, 142})
        g_currentPreset.effect[i] = written[static_cast<size_t>(i)];
    ASSERT_TRUE(b.StoreToImage());
    EXPECT_EQ(HexBytes(g_currentPreset.effect, kEffectAreaSize), HexBytes(written.data(), kEffectAreaSize));
    EXPECT_EQ(b.GetName(), "Plate");
    EXPECT_EQ(b.GetParamB4(), 12);
}

TEST_F(EffectBlock, SerialisedRecord)
{
    CEffect_Data a;
    a.SetName("Hall");
    a.SetParamA0(1);
    a.SetParamA1(2);
    a.SetParamA2(3);
    a.SetParamA3(4);
    a.SetParamA6(5);
    a.SetParamB0(6);
    a.SetParamB1(7);
    a.SetParamB2(8);
    a.SetParamB3(9);
    a.SetParamB4(10);
    a.SetParamB7(11);
    a.GetFilter(0)->SetGainPos(300);
    CMemFile file;
    {
        // The inner scope destroys the archive before the file's data is read, so that nothing is
        // still held in its buffer.
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
    }
    const std::string& d = file.Data();
    // The terms are the length byte plus "Hall" (5), ten four-byte parameters, the bypass word (4)
    // and five filter records. Ten and not eleven, because B4 is left out.
    EXPECT_EQ(d.size(), 5u + 10u * 4u + 4u + 5u * CFilter::kRecordBytes);
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()), 13), "04 48 61 6C 6C 01 00 00 00 02 00 00 00");
    // B7 is the tenth parameter, so it starts at 5 + 9 * 4 = 41.
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()) + 41, 4), "0B 00 00 00"); // B7, then all bypassed

    CEffect_Data b;
    // A value that differs from both the default 50 and a's 10 shows that loading leaves B4 as it
    // was.
    b.SetParamB4(77);
    CMemFile in(d);
    CArchive ar(&in, CArchive::load);
    b.Serialize(ar);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(b.GetName(), "Hall");
    EXPECT_EQ(b.GetParamA0(), 1);
    EXPECT_EQ(b.GetParamA6(), 5);
    EXPECT_EQ(b.GetParamB3(), 9);
    EXPECT_EQ(b.GetParamB7(), 11);
    EXPECT_EQ(b.GetParamB4(), 77); // not in the record
    EXPECT_DOUBLE_EQ(b.GetFilter(0)->GetGain(), 10.0);

    // A record cut short changes no parameter.
    CEffect_Data c;
    // Twenty bytes hold the name, three whole parameters and part of a fourth. A0 = 1 could be
    // read from them, yet c must keep 20: values are taken over only when the record has been
    // read.
    CMemFile cut(d.substr(0, 20));
    CArchive arCut(&cut, CArchive::load);
    c.Serialize(arCut);
    EXPECT_TRUE(arCut.IsFailed());
    EXPECT_EQ(c.GetName(), "Effect");
    EXPECT_EQ(c.GetParamA0(), 20);
}

TEST_F(EffectBlock, AllBypassedCountsTheCrossover)
{
    CEffect_Data e;
    EXPECT_TRUE(e.UpdateAllBypassed());
    e.GetHighPass()->SetGainPos(210); // a crossover with a level is not bypassed
    EXPECT_FALSE(e.UpdateAllBypassed());
    e.SetAllBypass(1);
    EXPECT_TRUE(e.UpdateAllBypassed());
    e.SetAllBypass(0);
    // Releasing the forced bypass brings back the filters' own state, and the high-pass still has
    // its level of 1.0 dB.
    EXPECT_FALSE(e.UpdateAllBypassed());
    EXPECT_FALSE(e.IsAllBypassed());
}

TEST_F(EffectBlock, CurveIsTheEqualisersSum)
{
    CEffect_Data e;
    e.SetGraphRect(CRect(0, 0, 500, 240));
    // The rectangle starts at 0 here, yet the curve's x is still 40 further right: the offset is
    // added by the curve and not taken from the rectangle.
    EXPECT_EQ(e.GetCurve()[10].x, FreqToX(g_freqTable[10], 500) + 40);
    e.GetFilter(1)->SetGainPos(280);
    // The curve is recomputed on request, so it has to be updated after the gain change and before
    // the points are read.
    e.UpdateCurve();
    const int k = FindFreqIndex(1000.0);
    EXPECT_EQ(e.GetCurve()[k].y, e.GetEQ().GetCurve()[k].y);
    // Rows grow downwards, so a boost must lie above the 0 dB row, which means a smaller y.
    EXPECT_LT(e.GetCurve()[k].y, GainToY(0.0, 240) + 10);
    EXPECT_FLOAT_EQ(e.GetFineCurve()[k].Y, e.GetEQ().GetFineCurve()[k].Y);
}

} // namespace
