// The equaliser set: builders, band records, the summed curve and the
// serialised form.
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "model/Conversions.h"
#include "model/KTVEQ.h"
#include "platform/base/File.h"
#include "tests/model/FilterFixture.h"
#include "tests/model/HexBytes.h"

namespace {

using EqSet = FilterFixture;

// Both ends are included and must lie inside the set, since each filter is used without a null
// check. It reads the set frequency, not the device one.
std::vector<int> Frequencies(const CKTVEQ& eq, int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(eq[i]->GetFreq());
    return out;
}

// Checks a crossover as a builder leaves it: slope 0, and the device frequency already equal to
// the set one. A failed null check leaves only this helper; the calling test goes on.
void ExpectCrossover(const CFilter* f, int kind, int hz, int design, int slopeSet, int group, int rule)
{
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetKind(), kind);
    EXPECT_EQ(f->GetFreq(), hz);
    EXPECT_EQ(f->GetDeviceFreq(), hz);
    EXPECT_EQ(f->GetDesign(), design);
    EXPECT_EQ(f->GetSlope(), 0);
    EXPECT_EQ(f->GetSlopeSet(), slopeSet);
    EXPECT_EQ(f->GetGroupIndex(), group);
    EXPECT_EQ(f->GetDragRule(), rule);
    EXPECT_EQ(f->GetEqBand(), 0);
}

TEST_F(EqSet, MicBuilder)
{
    CKTVEQ eq;
    // The first argument is the last band's index, so 8 gives nine bands, and the two crossovers
    // make 11 filters. The second is the group both crossovers share and the third the low-pass
    // frequency.
    eq.BuildMicEq(8, 10, 20000);
    ASSERT_EQ(eq.GetSize(), 11);
    EXPECT_EQ(eq[0]->GetKind(), CFilter::kindLowShelf);
    EXPECT_EQ(eq[0]->GetFreq(), 20);  // not clamped to the 2 kHz side
    EXPECT_EQ(eq[8]->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(eq[8]->GetFreq(), 1035);
    EXPECT_EQ(Frequencies(eq, 1, 7), (std::vector<int>{32, 53, 87, 143, 235, 386, 632}));
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(eq[i]->GetGroupIndex(), i);
        EXPECT_EQ(eq[i]->GetEqBand(), 1);
        EXPECT_EQ(eq[i]->IsBypassed(), 1);
        EXPECT_DOUBLE_EQ(eq[i]->GetBandwidth(), 0.57);
        // Only the first and last bands are shelves; those between are peaking.
        if (i > 0 && i < 8) {
            EXPECT_EQ(eq[i]->GetKind(), CFilter::kindPeaking);
        }
    }
    // The crossovers are appended after the bands, high-pass first, so their indexes depend on the
    // band count.
    ExpectCrossover(eq.GetHighPass(), 3, 20, 2, 1, 10, 0);
    ExpectCrossover(eq.GetLowPass(), 4, 20000, 2, 1, 10, 0);
    EXPECT_EQ(eq.GetHighPass(), eq[9]);
    EXPECT_EQ(eq.GetLowPass(), eq[10]);
    EXPECT_EQ(eq.GetBandGroupByte(10), 10);
}

TEST_F(EqSet, MusicBuilder)
{
    CKTVEQ eq;
    eq.BuildMusicEq(30, 32, 20000);
    ASSERT_EQ(eq.GetSize(), 33);
    // The frequencies come from two tables read at the same index: table B up to band 14, table A
    // from band 15.
    for (int i = 0; i <= 14; ++i)
        EXPECT_EQ(eq[i]->GetFreq(), g_eqFreqTableB[i]);
    for (int i = 15; i <= 30; ++i)
        EXPECT_EQ(eq[i]->GetFreq(), g_eqFreqTableA[i]);
    EXPECT_EQ(eq[15]->GetFreq(), 630);
    EXPECT_EQ(eq[30]->GetFreq(), 20000);
    ExpectCrossover(eq[31], 3, 20, 2, 1, 32, 0);
    ExpectCrossover(eq[32], 4, 20000, 2, 1, 32, 0);
}

TEST_F(EqSet, OutputBuilder)
{
    CKTVEQ eq;
    // The arguments are the last band, the crossover group, the high-pass drag rule and the two
    // crossover frequencies. The low-pass takes the next rule, 11 + 1 = 12. Unlike the other
    // builders, this one starts the crossovers with design 0 and slope set 0.
    eq.BuildOutputEq(30, 32, 11, 20, 20000);
    ASSERT_EQ(eq.GetSize(), 33);
    // The first ten bands are octave steps up to 16000 and band 10 starts again at 200, so
    // frequencies do not rise with the index across the whole set.
    EXPECT_EQ(Frequencies(eq, 0, 11),
              (std::vector<int>{31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000, 200, 250}));
    EXPECT_EQ(eq[30]->GetFreq(), 20000);
    ExpectCrossover(eq[31], 3, 20, 0, 0, 32, 11);
    ExpectCrossover(eq[32], 4, 20000, 0, 0, 32, 12);
}

TEST_F(EqSet, EffectBuilder)
{
    CKTVEQ eq;
    // Three bands and two crossovers; the low-pass starts at the 15000 passed in.
    eq.BuildEffectEq(2, 8, 15000);
    ASSERT_EQ(eq.GetSize(), 5);
    EXPECT_EQ(Frequencies(eq, 0, 2), (std::vector<int>{100, 1000, 10000}));
    ExpectCrossover(eq[3], 3, 20, 2, 1, 8, 8);
    ExpectCrossover(eq[4], 4, 15000, 2, 1, 8, 8);
}

TEST_F(EqSet, BuildersBeyondTheirTablesStopAtTheTable)
{
    // Each builder is asked for more bands than it has frequencies for. Mic wants 21 bands and
    // gets 15, music 41 and gets 31, effect 6 and gets 3, output 32 and gets 31; the two
    // crossovers are added to each.
    CKTVEQ mic, music, effect, output;
    mic.BuildMicEq(20, 10, 20000);
    music.BuildMusicEq(40, 32, 20000);
    effect.BuildEffectEq(5, 8, 20000);
    output.BuildOutputEq(31, 32, 8, 20, 20000);
    EXPECT_EQ(mic.GetSize(), 17);
    // The upper shelf goes on the last band really built, 14, not on the index asked for.
    EXPECT_EQ(mic[14]->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(music.GetSize(), 33);
    EXPECT_EQ(effect.GetSize(), 5);
    EXPECT_EQ(output.GetSize(), 33);
    // Building again replaces the set rather than appending to it.
    mic.BuildMicEq(8, 10, 20000);
    EXPECT_EQ(mic.GetSize(), 11);
}

TEST_F(EqSet, BuiltWhileConnectedStartsDirty)
{
    CKTVEQ clean, dirty;
    clean.BuildMusicEq(30, 32, 20000);
    // The flag counts at the moment of building: the set built before this line stays clean
    // although the device is connected when it is checked.
    g_deviceConnected = 1;
    dirty.BuildMusicEq(30, 32, 20000);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(clean[i]->IsDirty(), 0) << i;
        EXPECT_EQ(dirty[i]->IsDirty(), 1) << i;
    }
}

// A record is three little-endian words, frequency, gain code and bandwidth index, then a slope
// byte and a kind byte. The gain code is 400 plus the gain position, and a position is 0.1 dB from
// -20 dB: position 168 is -3.2 dB and code 568, bytes 38 02. A bandwidth index is 0.01 octave from
// 0.05, so 100 is 1.05 octaves.
TEST_F(EqSet, BandRecordsPackByteForByte)
{
    struct Row {
        const char* what;
        // A plain function pointer, so the lambdas in the rows cannot capture anything.
        void (*set)(CFilter&);
        const char* hex;
    } rows[] = {
        {"fresh band", [](CFilter&) {}, "E8 03 58 02 34 00 00 00"},
        {"-3.2 dB, 1.05 oct", [](CFilter& f) { f.SetGainPos(168); f.SetBandwidthIndex(100); }, "E8 03 38 02 64 00 00 00"},
        {"+12 dB high shelf slope 1", [](CFilter& f) { f.SetKindAndShelfSlope(4); f.SetGainPos(320); },
         "E8 03 D0 02 34 00 01 02"},
        {"forced bypass carries no gain", [](CFilter& f) { f.SetGainPos(320); f.SetAllBypass(1); },
         "E8 03 58 02 34 00 00 00"},
        {"device frequency, not the set one", [](CFilter& f) { g_deviceConnected = 1; f.SetFreq(8000, TRUE); },
         "E8 03 58 02 34 00 00 00"},
        {"zero frequency stays zero", [](CFilter& f) { f.SetFreq(0, FALSE); }, "00 00 58 02 34 00 00 00"},
        {"-20 dB, 3 oct, 20 kHz", [](CFilter& f) { f.SetFreq(20000, FALSE); f.SetGainPos(0); f.SetBandwidthIndex(295); },
         "20 4E 90 01 27 01 00 00"},
        // Damaged values are stored as the 16-bit field's nearest end; a
        // gain that is no number as 0 dB.
        {"huge gain and bandwidth", [](CFilter& f) { f.SetGainPos(260); f.SetGain(1e300); f.SetBandwidth(1e300); },
         "E8 03 FF 7F FF 7F 00 00"},
        {"huge cut, negative bandwidth", [](CFilter& f) { f.SetGainPos(260); f.SetGain(-1e300); f.SetBandwidth(-1e300); },
         "E8 03 00 80 00 80 00 00"},
        {"gain and bandwidth no number", [](CFilter& f) { f.SetGainPos(260); f.SetGain(NAN); f.SetBandwidth(NAN); },
         "E8 03 58 02 00 00 00 00"},
    };
    // A new band starts bypassed and a bypassed band packs code 600 whatever its gain. The rows
    // with damaged gains therefore set a gain position first, which takes the band out of bypass.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CKTVEQ eq;
        eq.BuildEffectEq(0, 8, 20000);
        // With FALSE the device frequency moves along with the set one, so both are 1000 before
        // the row's change. In the row that edits to 8000 while connected, the record must still
        // carry 1000.
        eq[0]->SetFreq(1000, FALSE);
        r.set(*eq[0]);
        const BYTE* rec = eq.PackBand(0);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(HexBytes(rec, 8), r.hex);
        // One row sets the flag, and the next row's set has to be built unconnected again.
        g_deviceConnected = 0;
    }
}

TEST_F(EqSet, UnpackBandRecord)
{
    CKTVEQ eq;
    eq.BuildOutputEq(30, 32, 8, 20, 20000);
    // While connected, an unpacked record must still leave the filter clean and its device
    // frequency equal to the record's, with nothing left to step towards.
    g_deviceConnected = 1;
    // Gain code 600 is position 200, or 0 dB, and unpacks as a bypassed band; 0x34 is bandwidth
    // index 52.
    const BYTE bypassed[8] = {0xE8, 0x03, 0x58, 0x02, 0x34, 0x00, 0x00, 0x00};
    ASSERT_TRUE(eq.UnpackBand(bypassed, 4));
    CFilter* f = eq[4];
    EXPECT_EQ(f->GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(f->GetFreq(), 1000);
    EXPECT_EQ(f->GetDeviceFreq(), 1000);
    EXPECT_EQ(f->GetGain(), 0.0);
    EXPECT_EQ(f->IsBypassed(), 1);
    EXPECT_EQ(f->GetBandwidthIndex(), 52);
    EXPECT_EQ(f->IsDirty(), 0);

    // 5000 Hz, -3.2 dB, index 100, slope 1, high shelf.
    const BYTE shelf[8] = {0x88, 0x13, 0x38, 0x02, 0x64, 0x00, 0x01, 0x02};
    ASSERT_TRUE(eq.UnpackBand(shelf, 7));
    f = eq[7];
    EXPECT_EQ(f->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(f->GetSlope(), 1);
    EXPECT_EQ(f->GetFreq(), 5000);
    EXPECT_NEAR(f->GetGain(), -3.2, 1e-9);
    EXPECT_EQ(f->IsBypassed(), 0);
    EXPECT_EQ(f->IsDirty(), 0);
    // Packing must return the very bytes that were unpacked, slope and kind included.
    EXPECT_EQ(HexBytes(eq.PackBand(7), 8), HexBytes(shelf, 8));

    // A band at 2000 Hz, +6 dB, bypassed: the gain does not travel.
    eq[9]->SetFreq(2000, FALSE);
    // Position 260 would pack as 660; with the bypass on, the record holds 600 instead and the
    // gain is lost to whoever unpacks it.
    eq[9]->SetGainPos(260);
    eq[9]->SetBypass(1);
    BYTE rec[8];
    std::memcpy(rec, eq.PackBand(9), 8);
    EXPECT_EQ(rec[2] | (rec[3] << 8), 600);
    ASSERT_TRUE(eq.UnpackBand(rec, 10));
    EXPECT_EQ(eq[10]->GetGain(), 0.0);
    EXPECT_EQ(eq[10]->GetFreq(), 2000);

    // The set has 33 filters, so 32 is the last index; packing outside gives null and unpacking
    // outside, or from null, gives false.
    EXPECT_EQ(eq.PackBand(33), nullptr);
    EXPECT_EQ(eq.PackBand(-1), nullptr);
    EXPECT_FALSE(eq.UnpackBand(rec, 33));
    EXPECT_FALSE(eq.UnpackBand(nullptr, 0));
}

TEST_F(EqSet, PackUnpackRoundTrip)
{
    CKTVEQ a, b;
    a.BuildMusicEq(30, 32, 20000);
    b.BuildMusicEq(30, 32, 20000);
    for (int i = 0; i <= 30; ++i) {
        // Positions run from 40 to 370 and step over 200 (194 at band 14, 205 at band 15), so no
        // band lands on 0 dB, where it would come back bypassed.
        a[i]->SetGainPos(40 + 11 * i);
        a[i]->SetBandwidthIndex(9 * i);
        // Values 0 to 4 go through each combined kind and shelf slope, among them 4, the high
        // shelf with slope 1.
        a[i]->SetKindAndShelfSlope(i % 5);
    }
    for (int i = 0; i <= 30; ++i) {
        ASSERT_TRUE(b.UnpackBand(a.PackBand(i), i));
        EXPECT_EQ(HexBytes(b.PackBand(i), 8), HexBytes(a.PackBand(i), 8)) << i;
        EXPECT_EQ(b[i]->GetKindAndShelfSlope(), a[i]->GetKindAndShelfSlope());
    }
}

TEST_F(EqSet, SummedCurve)
{
    CKTVEQ eq;
    eq.BuildMusicEq(30, 32, 20000);
    // The plot is 600 by 240 with its corner at (40, 10), so curve points are scaled to that size
    // and then moved by 40 and 10.
    const CRect plot(40, 10, 640, 250);
    eq.SetGraphRect(plot);
    eq.UpdateSumCurves();
    const int zeroY = GainToY(0.0, 240) + 10;
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i) {
        ASSERT_EQ(eq.GetCurve()[i].x, FreqToX(g_freqTable[i], 600) + 40);
        ASSERT_EQ(eq.GetCurve()[i].y, zeroY);
        ASSERT_FLOAT_EQ(eq.GetFineCurve()[i].Y, static_cast<float>(GainToYF(0.0, 240) + 10.0));
    }

    // Two bands and a crossover cascade: their decibels add.
    eq[6]->SetGainPos(260);
    // Position 140 is -6 dB, against the +6 dB of position 260 on band 6.
    eq[10]->SetGainPos(140);
    eq.GetHighPass()->SetSlope(2, FALSE);
    eq.GetHighPass()->SetFreq(100, FALSE);
    eq.UpdateSumCurves();
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i) {
        // The expected sum runs over all 33 filters, crossovers included, and is turned into
        // pixels once at the end. Converting each filter first would add up rounding errors and
        // the plot offset.
        double s = 0.0;
        for (int k = 0; k < eq.GetSize(); ++k)
            s += eq[k]->GetResponse()[i];
        ASSERT_EQ(eq.GetCurve()[i].y, GainToY(s, 240) + 10) << i;
        ASSERT_FLOAT_EQ(eq.GetFineCurve()[i].Y, static_cast<float>(GainToYF(s, 240) + 10.0)) << i;
    }
    // Pixel rows count downwards, so a boost lies at a smaller y than the 0 dB line.
    EXPECT_LT(eq.GetCurve()[FindFreqIndex(235)].y, zeroY);  // band 6 boosts

    // Single-filter and integer-only updates leave the fine curve alone.
    const float fineBefore = eq.GetFineCurve()[0].Y;
    // Replaces the pixel curve with filter 10's own response, leaving out the other filters until
    // the next sum.
    eq.UpdateFilterCurve(10);
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i)
        ASSERT_EQ(eq.GetCurve()[i].y, GainToY(eq[10]->GetResponse()[i], 240) + 10);
    eq.UpdateSumCurve();
    EXPECT_EQ(eq.GetFineCurve()[0].Y, fineBefore);
    // Changes the response again, so a fine curve that was really taken anew must differ from the
    // earlier value.
    eq.GetHighPass()->SetFreq(20, FALSE);
    eq.UpdateSumFineCurve();
    EXPECT_NE(eq.GetFineCurve()[0].Y, fineBefore);
}

// A set summed after each change shows what a new set given the same
// changes and summed once shows: a sum is taken again whenever a filter's
// response, the set of filters or the plot changed, and a pixel curve that
// showed one filter alone is summed again.
TEST_F(EqSet, SumsAfterEveryChangeMatchASetSummedOnce)
{
    // Says which curves a step brings up to date: both, only the fine one or only the pixel one.
    enum ESum { both, fine, pixel };
    struct SStep {
        std::function<void(CKTVEQ&)> change;
        ESum sum;
    };
    // A step without a change still sums, which must show the same curve again or catch up one
    // that the previous step left behind.
    auto nothing = [](CKTVEQ&) {};
    // The steps build on one another, so their order matters: a fine-only sum followed by a
    // pixel-only one checks that the first does not make the second look done.
    const SStep steps[] = {
        {nothing, both},
        {[](CKTVEQ& eq) { eq[6]->SetGainPos(260); }, fine},
        {nothing, pixel},
        {[](CKTVEQ& eq) { eq[6]->SetFreq(400, TRUE); }, both},
        {[](CKTVEQ& eq) { eq[10]->SetGainPos(140); }, pixel},
        {[](CKTVEQ& eq) { eq[10]->SetBandwidthIndex(3); }, both},
        {nothing, both},
        {[](CKTVEQ& eq) { eq.UpdateFilterCurve(10); }, pixel},
        {[](CKTVEQ& eq) { eq.UpdateFilterCurve(10); }, both},
        {[](CKTVEQ& eq) { eq[6]->SetBypass(1); }, fine},
        {[](CKTVEQ& eq) { eq[6]->SetBypass(0); }, both},
        {[](CKTVEQ& eq) {
             eq.GetHighPass()->SetSlope(2, FALSE);
             eq.GetHighPass()->SetFreq(100, FALSE);
         },
         pixel},
        {[](CKTVEQ& eq) { eq.SetGraphRect(CRect(40, 10, 640, 190)); }, both},
        {nothing, both},
        {[](CKTVEQ& eq) { eq.SetGraphRect(CRect(40, 10, 640, 190)); }, pixel},
        {[](CKTVEQ& eq) {
             // The source lives only inside this step, so the set must keep copies of its values
             // and not refer to it later.
             CKTVEQ other;
             other.BuildMusicEq(30, 32, 20000);
             other[3]->SetGainPos(320);
             eq.CopyFrom(other);
         },
         fine},
        {[](CKTVEQ& eq) {
             // 1000 Hz with gain code 0x01F0 = 496, position 96 or -10.4 dB, and bandwidth index
             // 5.
             const BYTE record[8] = {0xE8, 0x03, 0xF0, 0x01, 0x05, 0x00, 0x00, 0x00};
             eq.UnpackBand(record, 12);
         },
         both},
        {[](CKTVEQ& eq) {
             // Rebuilding with 21 bands drops the count from 33 to 23 filters, so a sum must not
             // hold on to the old set.
             eq.BuildMusicEq(20, 32, 16000);
             eq.SetGraphRect(CRect(40, 10, 640, 190));
             eq[2]->SetGainPos(150);
         },
         pixel},
        {nothing, fine},
        {nothing, both},
    };
    const int n = static_cast<int>(std::size(steps));
    auto prepare = [](CKTVEQ& eq) {
        eq.BuildMusicEq(30, 32, 20000);
        eq.SetGraphRect(CRect(40, 10, 640, 250));
    };
    CKTVEQ live;
    prepare(live);
    for (int step = 0; step < n; ++step) {
        const ESum sum = steps[step].sum;
        steps[step].change(live);
        if (sum == both)
            live.UpdateSumCurves();
        else if (sum == fine)
            live.UpdateSumFineCurve();
        else
            live.UpdateSumCurve();
        // The twin starts from nothing and replays every step up to this one, then sums once. A
        // single-filter curve drawn on the way is overwritten by that sum, which is why the live
        // set must show the sum too.
        CKTVEQ once;
        prepare(once);
        for (int i = 0; i <= step; ++i)
            steps[i].change(once);
        once.UpdateSumCurves();
        for (int i = 0; i < CKTVEQ::kCurvePoints; ++i) {
            // A curve this step did not refresh may be out of date, so only the refreshed ones are
            // compared.
            if (sum != fine) {
                ASSERT_EQ(live.GetCurve()[i].y, once.GetCurve()[i].y) << "step " << step << ", point " << i;
            }
            if (sum != pixel) {
                // Exact equality, not nearness: a sum reached through many steps may not drift
                // from one taken in a single pass.
                ASSERT_EQ(live.GetFineCurve()[i].Y, once.GetFineCurve()[i].Y) << "step " << step << ", point " << i;
            }
        }
    }
}

TEST_F(EqSet, SerialisesOnlyTheFilters)
{
    CKTVEQ a;
    a.BuildMusicEq(30, 32, 20000);
    a[3]->SetGainPos(300);
    a[3]->SetBandwidthIndex(120);
    a.GetLowPass()->SetFreq(8000, FALSE);
    CMemFile file;
    {
        // The inner scope ends the archive before the file's bytes are read.
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
        ASSERT_FALSE(ar.IsFailed());
    }
    // 33 filters of 48 bytes give 1584, which leaves no room for a count or a header.
    ASSERT_EQ(file.Data().size(), 1584u);
    // Filter 3's record starts at 3 * 48 bytes: kind, then frequency 87.
    LONG freq;
    // The frequency is the second 4-byte field, at 3 * 48 + 4 = 148; copying it out avoids reading
    // a LONG through a byte pointer.
    std::memcpy(&freq, file.Data().data() + 3 * 48 + 4, 4);
    EXPECT_EQ(freq, 87);

    CKTVEQ b;
    // The stream says nothing about how many filters there are, so the loading set has to be built
    // with the same layout first.
    b.BuildMusicEq(30, 32, 20000);
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    b.Serialize(ar);
    ASSERT_FALSE(ar.IsFailed());
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(HexBytes(b.PackBand(i), 8), HexBytes(a.PackBand(i), 8)) << i;
    EXPECT_EQ(b.GetLowPass()->GetFreq(), 8000);
    EXPECT_EQ(b.GetLowPass()->GetSlopeSet(), 1);  // the builder's, not stored
}

TEST_F(EqSet, CopyFromCopiesEveryFilterByIndex)
{
    CKTVEQ a, b, small;
    // The two output sets differ only in the drag rule they are built with, 11 and 8.
    a.BuildOutputEq(30, 32, 11, 20, 20000);
    b.BuildOutputEq(30, 32, 8, 20, 20000);
    small.BuildEffectEq(2, 8, 20000);
    a[2]->SetGainPos(250);
    a.GetHighPass()->SetFreq(300, FALSE);
    b.CopyFrom(a);
    EXPECT_EQ(b[2]->GetGainPos(), 250);
    EXPECT_EQ(b.GetHighPass()->GetFreq(), 300);
    // The drag rule stays the target's own: the copy brings a's frequency but not its rule 11.
    EXPECT_EQ(b.GetHighPass()->GetDragRule(), 8);
    // A smaller source copies what it has.
    b.CopyFrom(small);
    // The small set holds three bands and two crossovers. Copying goes by index, not by role, so
    // band 3 turns into a high-pass while filters from 5 on keep what they had.
    EXPECT_EQ(b[0]->GetFreq(), 100);
    EXPECT_EQ(b[3]->GetKind(), CFilter::kindHighPass);
    EXPECT_EQ(b[5]->GetFreq(), 1000);
    EXPECT_EQ(b[5]->GetKind(), CFilter::kindPeaking);
}

} // namespace

namespace {

// Records from a damaged file or a garbled reply: every field at its extremes.
// Any width index and any gain code from 400 up packs back unchanged, so
// opening and saving a file again does not drift; a gain code below 400 (a
// position below 0, -20 dB; the default image's unused output bands hold
// code 1) comes back one step up, where the position's rounding (half a step
// up, truncated toward zero) puts it.
TEST_F(EqSet, BandRecordsUnpackAndPackBack)
{
    CKTVEQ eq;
    eq.BuildEffectEq(0, 8, 20000);
    // 399, 400 and 401 lie around position 0, and 599 and 601 on either side of 0 dB; the outer
    // values are the ends of a 16-bit field.
    for (int gain : {-32768, -1, 0, 1, 2, 399, 400, 401, 599, 601, 800, 32767}) {
        for (int width : {-32768, -300, -1, 0, 1, 52, 295, 296, 32767}) {
            SCOPED_TRACE(testing::Message() << "gain code " << gain << ", width " << width);
            const BYTE rec[8] = {0xE8, 0x03, LOBYTE(gain), HIBYTE(gain), LOBYTE(width), HIBYTE(width), 0, 0};
            ASSERT_TRUE(eq.UnpackBand(rec, 0));
            // Code 399 is position -1: -1 + 0.5 = -0.5 truncates to 0, which packs as 400.
            const int back = gain < 400 ? gain + 1 : gain;
            const BYTE want[8] = {0xE8, 0x03, LOBYTE(back), HIBYTE(back), LOBYTE(width), HIBYTE(width), 0, 0};
            EXPECT_EQ(HexBytes(eq.PackBand(0), 8), HexBytes(want, 8));
        }
    }
}

// Every gain code of the record's range: repacked, the code is 400 plus the
// position the conversion gives for the unpacked gain, p x 0.1 - 20 dB:
// (gain + 20) x 100 / 10 + 0.5 truncated toward zero; code 600 is 0 dB,
// bypassed.
TEST_F(EqSet, GainCodesRepackByThePositionRule)
{
    CKTVEQ eq;
    eq.BuildEffectEq(0, 8, 20000);
    for (int code = 0; code <= 800; ++code) {
        const BYTE rec[8] = {0xE8, 0x03, LOBYTE(code), HIBYTE(code), 52, 0, 0, 0};
        ASSERT_TRUE(eq.UnpackBand(rec, 0));
        const double gain = (code - 400) * 0.1 - 20.0;
        // Code 568 gives 16.8 * 10 + 0.5 = 168.5, cut to 168 and back to 568. Code 0 gives -400 +
        // 0.5 = -399.5, cut to -399, and so packs as 1.
        const int want = code == 600 ? 600 : 400 + static_cast<int>(std::trunc((gain + 20.0) * 100.0 / 10.0 + 0.5));
        const BYTE* packed = eq.PackBand(0);
        EXPECT_EQ(static_cast<short>(MAKEWORD(packed[2], packed[3])), want) << "gain code " << code;
    }
}

TEST_F(EqSet, DamagedBandRecordsStayDrawable)
{
    const int shorts[] = {-32768, -1, 0, 1, 20, 20000, 32767};
    const BYTE bytes[] = {0, 1, 3, 4, 7, 8, 9, 255};
    CKTVEQ eq;
    eq.BuildMusicEq(30, 32, 20000);
    eq.SetGraphRect(CRect(40, 10, 640, 250));
    // Counts records over all the loops, 7 * 7 * 7 * 8 = 2744 of them.
    int n = 0;
    for (int freq : shorts)
        for (int gain : shorts)
            for (int bw : shorts)
                for (BYTE b : bytes) {
                    const BYTE rec[8] = {LOBYTE(freq), HIBYTE(freq), LOBYTE(gain), HIBYTE(gain),
                                         LOBYTE(bw),   HIBYTE(bw),   b,           bytes[n % 8]};
                    // Spreads the records over bands 0 to 30; the two crossovers at 31 and 32 keep
                    // their built state.
                    const int i = n++ % 31;
                    ASSERT_TRUE(eq.UnpackBand(rec, i));
                    CFilter* f = eq[i];
                    f->FormatLabel();
                    f->FormatQText();
                    // The drag starts from the handle's own centre, so the handle's place, worked
                    // out from the damaged values, is used as well.
                    f->BeginPointDrag(f->GetHandleRect().CenterPoint());
                    f->DragBandPoint(CPoint(300, 100));
                    // The flag selects the right edge for this one call and is cleared again, so
                    // the next record's drags start without it.
                    f->m_rightEdgeDragOn = 1;
                    f->DragBandwidthEdge(CPoint(500, 100));
                    f->m_rightEdgeDragOn = 0;
                    // The step limit ends the loop even if a filter never reaches its target and
                    // stays dirty.
                    for (int s = 0; s < 20 && f->IsDirty(); ++s)
                        f->AdvanceDeviceFreq(0);
                }
    // One sum over what the last record of each band left behind; a single infinite or undefined
    // response would spread into the fine curve and fail the check.
    eq.UpdateSumCurves();
    for (int i = 0; i < CKTVEQ::kCurvePoints; ++i)
        ASSERT_TRUE(std::isfinite(eq.GetFineCurve()[i].Y)) << i;
}

} // namespace

// A band record is taken in one step; the filter must end where the setters,
// in the record's order, and one device-frequency step leave a twin: line A's
// rules and a line's that takes the frequency as a user edit, sends a step
// down at once and keeps Bessel at the slowest slope; connected and not;
// bands and crossovers (one with a slider), from a Bessel low-pass and from
// a device frequency far from the record's.
TEST_F(EqSet, BandRecordInOneStepMatchesTheSetters)
{
    // Starts as a copy of the current profile, so the two differ at most in the three rules set
    // below.
    SFilterProfile other = GetFilterProfile();
    other.unpackBandFreqByUser = TRUE;
    other.deviceFollowsDownAtOnce = TRUE;
    other.slopeZeroBesselToButterworth = FALSE;
    struct SRecord {
        int hz, gainPos, widthIndex, slope, kind;
    };
    const SRecord records[] = {
        {1000, 200, 52, 0, CFilter::kindPeaking},   {12500, 55, 3, 1, CFilter::kindLowShelf},
        {80, 311, 295, 0, CFilter::kindHighPass},   {16000, 200, 0, 0, CFilter::kindLowPass},
        {0, -400, -300, 9, 7},                      {-5, 32767, 32767, 255, CFilter::kindHighShelf},
        {20000, 0, 100, 2, CFilter::kindLowPass},
    };
    // Each twin reports to its own slider, so the frequencies sent can be compared as two lists.
    // The lists go on growing over all rounds.
    CRecordingSlider sliderA, sliderB;
    // The cast gives both list entries the same pointer type, without which the loop's list would
    // not compile.
    for (const SFilterProfile* profile : {&GetFilterProfile(), static_cast<const SFilterProfile*>(&other)}) {
        for (int connected : {0, 1}) {
            for (int start = 0; start < 3; ++start) {
                for (const SRecord& r : records) {
                    SCOPED_TRACE(testing::Message() << "profile " << (profile == &other) << ", connected "
                                                    << connected << ", start " << start << ", " << r.hz << " Hz, kind "
                                                    << r.kind << ", slope " << r.slope);
                    // New filters for every record, so a round starts from the chosen state and
                    // not from the previous record's result.
                    CFilter a(*profile), b(*profile);
                    for (CFilter* f : {&a, &b}) {
                        f->SetGraphRect(CRect(0, 0, 600, 240));
                        // Start 0 leaves the filter as constructed, 1 makes it a Bessel low-pass
                        // at 9000 Hz with a slider, and 2 puts it at 20 Hz, far from most records.
                        if (start == 1) {
                            MakeCrossover(*f, CFilter::kindLowPass, 9000);
                            f->SetDesign(CFilter::designBessel, FALSE);
                            f->SetSlider(f == &a ? &sliderA : &sliderB);
                        } else if (start == 2) {
                            f->SetFreq(20, FALSE);
                        }
                    }
                    // Set only after the starting state is in place, so that the connection
                    // affects taking the record and not the preparation.
                    g_deviceConnected = connected;
                    a.TakeBandRecord(r.hz, r.gainPos, r.widthIndex, r.slope, r.kind, profile->unpackBandFreqByUser);
                    // These six calls are the reference for TakeBandRecord. Their order is part of
                    // the rule: slope and kind are set before the frequency, and the device step
                    // comes last, when the new target is known.
                    b.SetGainPos(r.gainPos);
                    b.SetBandwidthIndex(r.widthIndex);
                    b.SetSlope(r.slope, TRUE);
                    b.SetKind(r.kind);
                    b.SetFreq(r.hz, profile->unpackBandFreqByUser);
                    b.AdvanceDeviceFreq(0);
                    // Back to unconnected before the next round prepares its filters.
                    g_deviceConnected = 0;
                    CMemFile fa, fb;
                    {
                        // Writing both filters to memory compares all their stored fields at once;
                        // the checks below add the derived state, such as rectangles and response.
                        CArchive arA(&fa, CArchive::store), arB(&fb, CArchive::store);
                        a.Serialize(arA);
                        b.Serialize(arB);
                    }
                    EXPECT_TRUE(fa.Data() == fb.Data()) << "the filters' records differ";
                    EXPECT_EQ(a.IsDirty(), b.IsDirty());
                    EXPECT_EQ(a.GetSlope(), b.GetSlope());
                    EXPECT_EQ(a.GetGainPos(), b.GetGainPos());
                    EXPECT_EQ(a.GetHandleRect(), b.GetHandleRect());
                    EXPECT_EQ(a.GetLabelRect(), b.GetLabelRect());
                    // Compared bit by bit, so the one-step path has to reach the same doubles and
                    // not just close ones.
                    EXPECT_EQ(0, std::memcmp(a.GetResponse(), b.GetResponse(),
                                             sizeof(double) * CFilter::kResponsePoints));
                    // The slider must have been told the same frequencies in the same order, so an
                    // extra or a missing notification shows here.
                    EXPECT_EQ(sliderA.frequencies, sliderB.frequencies);
                }
            }
        }
    }
}
