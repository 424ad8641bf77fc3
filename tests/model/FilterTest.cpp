// The filter band: device-frequency stepping, bypass coupling, value codes,
// setters, texts, copy and the 48-byte record.
#include <cstring>
#include <string>

#include "model/Conversions.h"
#include "tests/model/FilterFixture.h"
#include "platform/base/File.h"

namespace {

using FilterBand = FilterFixture;

// Runs AdvanceDeviceFreq(0) until the band is clean; returns the device
// frequencies seen after each call that left it dirty.
std::vector<int> StepUntilClean(CFilter& f)
{
    // The last entry is the target itself: the step that arrives there still leaves the band
    // dirty, and only the next call, which finds both frequencies equal, clears the flag. For 1000
    // to 5000 the calls leave 2000, 4000 and 5000, and the fourth ends the loop. An empty list
    // therefore means that the very first call cleaned the band.
    std::vector<int> seen;
    // The bound turns an endless chase into a test failure. The longest list expected here has
    // eight steps, so forty calls are ample.
    for (int guard = 0; guard < 40; ++guard) {
        f.AdvanceDeviceFreq(0);
        if (!f.IsDirty())
            return seen;
        seen.push_back(f.GetDeviceFreq());
    }
    // A non-fatal failure, since gtest's fatal macros cannot be used in a function that returns a
    // value. The steps seen so far still go back to the caller, whose comparison then prints them.
    ADD_FAILURE() << "device frequency never caught up";
    return seen;
}

// One row loads `from`, sets `to` as a user edit with the device connected, and then follows the
// device frequency until it catches up.
struct StepCase {
    bool crossover;
    int from, to;
    int followedAtOnce;          // device frequency right after the set
    std::vector<int> steps;      // device frequency after each dirty step
};

TEST_F(FilterBand, ConnectedDeviceFrequencyStepsOneOctavePerFrame)
{
    // Upward the limit of one octave is exclusive: 1999 is less than twice 1000 and is followed at
    // once, while 2000 waits for a step. Downward a band follows at once as far as half, that
    // value included, whereas a crossover waits even for 1000 to 600. Longer ways double or halve
    // per call and end on the target, as in 8000, 4000, 2000, 1000.
    const StepCase cases[] = {
        {false, 1000, 5000, 1000, {2000, 4000, 5000}},
        {false, 8000, 1000, 8000, {4000, 2000, 1000}},
        {false, 1000, 1999, 1999, {}},
        {false, 1000, 2000, 1000, {2000}},
        {false, 1000, 600, 600, {}},
        {false, 2000, 1000, 1000, {}},  // ratio exactly 0.5 follows a band
        {true, 1000, 600, 1000, {600}},  // a crossover leaves a step down to the next frame
        {true, 1000, 1999, 1999, {}},
        {true, 1000, 5000, 1000, {2000, 4000, 5000}},
        {true, 4000, 1000, 4000, {2000, 1000}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.crossover ? "crossover " : "band ") << c.from << " -> " << c.to);
        CFilter f;
        if (c.crossover)
            MakeCrossover(f, CFilter::kindHighPass, c.from);
        else
            f.SetFreq(c.from, FALSE);
        // Connecting comes after the start frequency is loaded, so both frequencies begin at
        // c.from and the gap measured below comes from the next SetFreq alone.
        g_deviceConnected = 1;
        f.SetFreq(c.to, TRUE);
        EXPECT_EQ(f.GetFreq(), c.to);
        EXPECT_EQ(f.GetDeviceFreq(), c.followedAtOnce);
        EXPECT_EQ(f.IsDirty(), 1);
        // This check also drains the dirty flag, and the next line relies on the stepping being
        // finished.
        EXPECT_EQ(StepUntilClean(f), c.steps);
        EXPECT_EQ(f.GetDeviceFreq(), c.to);
        // Puts the global back, so that the next row also loads its start frequency disconnected.
        g_deviceConnected = 0;
    }
}

TEST_F(FilterBand, StepWithEqualFrequenciesStoresItsArgument)
{
    CFilter f;
    f.SetFreq(1000, FALSE);
    // With nothing left to step, the argument becomes the dirty flag: 1 asks for one more round
    // and 0 ends it. StepUntilClean passes 0 for that reason.
    f.AdvanceDeviceFreq(1);
    EXPECT_EQ(f.IsDirty(), 1);
    EXPECT_EQ(f.GetDeviceFreq(), 1000);
    f.AdvanceDeviceFreq(0);
    EXPECT_EQ(f.IsDirty(), 0);
}

TEST_F(FilterBand, DisconnectedEditsFollowAtOnceAndStayClean)
{
    CFilter band, hp;
    MakeCrossover(hp, CFilter::kindHighPass, 1000);
    // The jumps from 5000 to 20 and from 20 to 19999 are far beyond an octave, so any stepping
    // would show as a lagging device frequency in either filter.
    for (int hz : {5000, 20, 19999, 600, 1000}) {
        band.SetFreq(hz, TRUE);
        hp.SetFreq(hz, TRUE);
        EXPECT_EQ(band.GetDeviceFreq(), hz);
        EXPECT_EQ(hp.GetDeviceFreq(), hz);
    }
    band.SetGainPos(260);
    band.SetBandwidthIndex(10);
    band.SetKindAndShelfSlope(2);
    hp.SetSlope(3, TRUE);
    EXPECT_EQ(band.IsDirty(), 0);
    EXPECT_EQ(hp.IsDirty(), 0);
}

TEST_F(FilterBand, LoadersDoNotMarkDirtyWhileConnected)
{
    // Connected, because a disconnected edit stays clean anyway and the test would prove nothing.
    g_deviceConnected = 1;
    CFilter f;
    f.SetFreq(5000, FALSE);
    f.SetSlope(2, FALSE);
    f.SetDesign(1, FALSE);
    f.SetDeviceFreq(300);
    f.SetGeqMode(1);
    f.ResetBand(400);
    f.SetAllBypass(1);
    EXPECT_EQ(f.IsDirty(), 0);
    // The counter-check: the same setter with TRUE does mark the filter, so the clean result above
    // comes from the FALSE arguments and the loaders, not from a missing connection.
    f.SetDesign(2, TRUE);
    EXPECT_EQ(f.IsDirty(), 1);
}

TEST_F(FilterBand, LowPassKindStartsTheDeviceAt20kHz)
{
    CFilter f;
    // SetKind touches the device frequency alone here, so a new low-pass starts with a gap between
    // 20000 and its set 1000.
    f.SetKind(CFilter::kindLowPass);
    EXPECT_EQ(f.GetDeviceFreq(), 20000);
    EXPECT_EQ(f.GetFreq(), 1000);
}

// Frequency 0 comes from default output bands and zeroed groups: the stepping
// treats the device frequency as 20 Hz, while the stored values stay 0.
TEST_F(FilterBand, ZeroDeviceFrequencyStepsAsTwentyHertz)
{
    CFilter f;
    f.SetFreq(0, FALSE);
    EXPECT_EQ(f.GetFreq(), 0);
    EXPECT_EQ(f.GetDeviceFreq(), 0);
    f.AdvanceDeviceFreq(0);
    EXPECT_EQ(f.IsDirty(), 0);
    EXPECT_EQ(f.GetDeviceFreq(), 0);

    g_deviceConnected = 1;
    f.SetFreq(5000, TRUE);
    EXPECT_EQ(f.GetDeviceFreq(), 0);
    // Doubling starts from 20, which makes 40 the first entry. After 2560 the next doubling would
    // be 5120, past the target, so the last step lands on 5000.
    EXPECT_EQ(StepUntilClean(f), (std::vector<int>{40, 80, 160, 320, 640, 1280, 2560, 5000}));

    CFilter g;
    g.SetFreq(30, FALSE);
    g.SetDeviceFreq(0);
    // From 20 to 30 is less than an octave, so a single call arrives. Doubling the stored 0 itself
    // would never get anywhere.
    g.AdvanceDeviceFreq(0);
    EXPECT_EQ(g.GetDeviceFreq(), 30);

    // A damaged negative frequency is taken at once instead of looping.
    CFilter h;
    h.SetFreq(1000, FALSE);
    g_deviceConnected = 0;
    h.SetFreq(-5, FALSE);
    // This has to follow SetFreq: a disconnected SetFreq takes the device frequency along and
    // would close the gap the test needs.
    h.SetDeviceFreq(1000);
    EXPECT_EQ(StepUntilClean(h), (std::vector<int>{-5}));
}

TEST_F(FilterBand, GainPositionCodes)
{
    // Half a step up, then truncated toward zero: below -20 dB (positions
    // below 0, only damaged records hold them) that is not the nearest one.
    struct { double gain; int pos; } rows[] = {
        {-3.25, 168}, {12.0, 320}, {0.1, 201},  {-20.06, 0}, {-20.05, 0}, {-20.2, -1}, {-20.0, 0},
        {0.0, 200},   {19.94, 399}, {20.0, 400}, {20.06, 401}, {-21.0, -9},
    };
    // The position is (gain + 20) / 0.1 + 0.5, cut toward zero. For -3.25 that is 167.5 + 0.5 =
    // 168. For -20.2 it is -2 + 0.5 = -1.5, cut to -1 although -2 is nearer, and -21.0 gives -9.5
    // and so -9.
    for (auto r : rows) {
        CFilter f;
        f.SetGainPos(260);  // not bypassed, so that 0 dB too reads through the formula
        f.SetGain(r.gain);
        EXPECT_EQ(f.GetGainPos(), r.pos) << r.gain;
        // Under bypass the position reads 200, the code of 0 dB, whatever gain is stored.
        f.SetBypass(1);
        EXPECT_EQ(f.GetGainPos(), 200) << "bypassed " << r.gain;
    }
    CFilter f;
    f.SetGainPos(168);
    // The way back is position * 0.1 - 20, so 168 means -3.2 dB, and rounding on reading must
    // return the same 168.
    EXPECT_DOUBLE_EQ(f.GetGain(), 168 * 0.1 - 20.0);
    EXPECT_EQ(f.GetGainPos(), 168);
    EXPECT_EQ(f.IsBypassed(), 0);
}

TEST_F(FilterBand, ZeroGainAndBypassGoTogether)
{
    CFilter f;
    // Position 200 is 0 dB, and setting it switches the bypass on by itself. Position 260 below
    // switches it off again.
    f.SetGainPos(200);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_EQ(f.IsBypassed(), 1);
    g_deviceConnected = 1;
    f.SetBypass(0);  // cannot clear it at 0 dB
    EXPECT_EQ(f.IsBypassed(), 1);
    // The refused call must not mark the band either, or a click without effect would still count
    // as an edit.
    EXPECT_EQ(f.IsDirty(), 0);

    f.SetGainPos(260);
    EXPECT_EQ(f.IsBypassed(), 0);
    f.SetBypass(1);
    EXPECT_EQ(f.IsBypassed(), 1);
    EXPECT_EQ(f.GetGainPos(), 200);
    EXPECT_DOUBLE_EQ(f.GetGain(), 6.0);  // the gain is kept behind the bypass
    f.SetBypass(0);
    EXPECT_EQ(f.GetGainPos(), 260);

    // SetGain alone leaves the flags alone.
    f.SetBypass(1);
    // Passing through 0 dB and back with SetGain neither sets nor clears the bypass. Code that
    // wants the coupling has to go through SetGainPos.
    f.SetGain(0.0);
    f.SetGain(3.0);
    EXPECT_EQ(f.IsBypassed(), 1);
}

TEST_F(FilterBand, SetBypassClearsTheForcedFlagFirst)
{
    CFilter f;
    f.SetGainPos(260);
    f.SetAllBypass(1);
    // The forced flag alone is enough for IsBypassed and for the neutral position, although the
    // band's own bypass flag is clear.
    EXPECT_EQ(f.IsBypassed(), 1);
    EXPECT_EQ(f.GetGainPos(), 200);
    // A forced band with a gain: the call clears the forced flag and applies b.
    f.SetBypass(0);
    EXPECT_EQ(f.GetForcedBypass(), 0);
    EXPECT_EQ(f.IsBypassed(), 0);

    // At 0 dB the call only clears the forced flag.
    CFilter z;
    z.SetAllBypass(1);
    z.SetBypass(1);
    EXPECT_EQ(z.GetForcedBypass(), 0);
    EXPECT_EQ(z.GetBypassFlag(), 1);
}

TEST_F(FilterBand, AllBypassSavesAndRestoresTheForcedFlag)
{
    CFilter f;
    f.SetGainPos(260);
    f.SetAllBypass(1);
    EXPECT_EQ(f.GetForcedBypass(), 1);
    f.SetAllBypass(0);
    EXPECT_EQ(f.GetForcedBypass(), 0);
    EXPECT_EQ(f.IsBypassed(), 0);

    // There is one saved value, not a count. The second call saves the 1 that the first one set,
    // so the release puts 1 back and the band stays forced. Calls have to come in pairs to return
    // to the starting state.
    f.SetAllBypass(1);
    f.SetAllBypass(1);  // saves the first call's flag
    f.SetAllBypass(0);
    EXPECT_EQ(f.GetForcedBypass(), 1);
}

TEST_F(FilterBand, BandwidthIndexCodes)
{
    // The index counts hundredths of an octave from 0.05: 0.57 gives 52, 1.0 gives 95 and 3.00
    // gives 295, the top of the range.
    struct { double octaves; int index; } rows[] = {{0.57, 52}, {0.05, 0}, {3.00, 295}, {1.0, 95}, {0.06, 1}};
    for (auto r : rows) {
        CFilter f;
        f.SetBandwidth(r.octaves);
        EXPECT_EQ(f.GetBandwidthIndex(), r.index) << r.octaves;
        f.SetBandwidthIndex(r.index);
        EXPECT_EQ(f.GetBandwidthIndex(), r.index);
    }
    CFilter f;
    // A new filter already has the 0.57 octave width, hence index 52.
    EXPECT_EQ(f.GetBandwidthIndex(), 52);
    f.SetDraggedBandwidthIndex(100);
    // Index 100 is 0.05 + 1.00 octaves. The comparison has a tolerance because the sum need not be
    // exact in binary.
    EXPECT_NEAR(f.GetBandwidth(), 1.05, 1e-12);
}

TEST_F(FilterBand, ShelfSettersClampToTheirSideOf2kHz)
{
    // The lambdas capture nothing, so they convert to plain function pointers and one table can
    // drive setters with different names and arguments.
    struct Row {
        const char* what;
        int startHz;
        void (*apply)(CFilter&);
        int kind, slope, hz;
    } rows[] = {
        {"low shelf 5000", 5000, [](CFilter& f) { f.SetShelfKind(1); }, 1, 0, 2000},
        {"high shelf 100", 100, [](CFilter& f) { f.SetShelfKind(2); }, 2, 0, 2000},
        {"low shelf 2000 stays", 2000, [](CFilter& f) { f.SetShelfKind(1); }, 1, 0, 2000},
        {"high shelf 2000 stays", 2000, [](CFilter& f) { f.SetShelfKind(2); }, 2, 0, 2000},
        {"low shelf below", 300, [](CFilter& f) { f.SetShelfKind(1); }, 1, 0, 300},
        {"peaking", 5000, [](CFilter& f) { f.SetShelfKind(0); }, 0, 0, 5000},
        {"invalid shelf kind", 5000, [](CFilter& f) { f.SetShelfKind(3); }, 0, 0, 5000},
        {"combined 2", 5000, [](CFilter& f) { f.SetKindAndShelfSlope(2); }, 1, 1, 2000},
        {"combined 4", 100, [](CFilter& f) { f.SetKindAndShelfSlope(4); }, 2, 1, 2000},
        {"combined 3", 100, [](CFilter& f) { f.SetKindAndShelfSlope(3); }, 2, 0, 2000},
        {"combined invalid", 100, [](CFilter& f) { f.SetKindAndShelfSlope(5); }, 0, 0, 100},
        {"low slope 1", 8000, [](CFilter& f) { f.SetLowShelfSlope(1); }, 1, 1, 2000},
        {"high slope 0", 50, [](CFilter& f) { f.SetHighShelfSlope(0); }, 2, 0, 2000},
        {"low slope invalid", 8000, [](CFilter& f) { f.SetLowShelfSlope(2); }, 0, 0, 8000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CFilter f;
        // Loaded while disconnected, so the device frequency equals startHz before the setter
        // runs. The last check in the loop depends on that.
        f.SetFreq(r.startHz, FALSE);
        // A low shelf above 2000 Hz and a high shelf below it are pulled to 2000, and 2000 itself
        // is allowed on both sides. An argument outside the setter's range gives a peaking band
        // with slope 0 and leaves the frequency where it was.
        r.apply(f);
        EXPECT_EQ(f.GetKind(), r.kind);
        EXPECT_EQ(f.GetSlope(), r.slope);
        EXPECT_EQ(f.GetFreq(), r.hz);
        // Only the frequency moves; the device frequency follows by stepping.
        EXPECT_EQ(f.GetDeviceFreq(), r.startHz);
    }
}

TEST_F(FilterBand, CombinedKindCodeRoundTrips)
{
    // Code 0 is peaking; for shelves the code is 2 * (kind - 1) + slope + 1. Kind 2 with slope 1
    // gives 4, and kind 2 with slope 0 gives 3.
    for (int code = 0; code <= 4; ++code) {
        CFilter f;
        f.SetKindAndShelfSlope(code);
        EXPECT_EQ(f.GetKindAndShelfSlope(), code);
    }
}

TEST_F(FilterBand, SlopeZeroTurnsBesselIntoButterworth)
{
    struct { int kind, design, code, expectDesign; } rows[] = {
        {CFilter::kindHighPass, CFilter::designBessel, 0, CFilter::designButterworth},
        {CFilter::kindLowPass, CFilter::designBessel, 0, CFilter::designButterworth},
        {CFilter::kindHighPass, CFilter::designLinkwitzRiley, 0, CFilter::designLinkwitzRiley},
        {CFilter::kindHighPass, CFilter::designBessel, 1, CFilter::designBessel},
        {CFilter::kindPeaking, CFilter::designBessel, 0, CFilter::designBessel},
    };
    for (auto r : rows) {
        CFilter f;
        // The order matters: the replacement happens inside SetSlope and looks at the kind and
        // design already stored. Setting the slope first would test it against a new filter's
        // values.
        f.SetKind(r.kind);
        f.SetDesign(r.design, FALSE);
        f.SetSlope(r.code, FALSE);
        EXPECT_EQ(f.GetDesign(), r.expectDesign) << r.kind << " " << r.design << " " << r.code;
        EXPECT_EQ(f.GetSlope(), r.code);
    }
}

TEST_F(FilterBand, SlopeTexts)
{
    // In set 0 the codes 1 to 7 stand for 6 * (code + 1) dB, so 2 is 18 and 7 is 48, and 8 is OFF.
    // In set 1 code n is 12 * n dB and only 1 and 2 exist, so the same code 2 reads 24 there.
    // Everything else, negative codes and unknown sets included, gives an empty text.
    struct { int set, code; const char* text; } rows[] = {
        {0, 0, ""}, {0, 1, "12dB/Oct"}, {0, 2, "18dB/Oct"}, {0, 7, "48dB/Oct"}, {0, 8, "OFF"}, {0, 9, ""},
        {1, 0, ""}, {1, 1, "12dB/Oct"}, {1, 2, "24dB/Oct"}, {1, 3, ""}, {1, 8, ""}, {2, 1, ""}, {0, -1, ""},
    };
    for (auto r : rows) {
        CFilter f;
        f.SetSlopeSet(r.set);
        f.SetSlope(r.code, FALSE);
        EXPECT_EQ(f.FormatSlopeText(), r.text) << r.set << "/" << r.code;
    }
    // Shelves count from code 0, so 0 reads 6 dB, where the crossover text for 0 is empty.
    const char* shelf[] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct", ""};
    for (int code = 0; code <= 4; ++code) {
        CFilter f;
        f.SetSlope(code, FALSE);
        EXPECT_EQ(f.FormatShelfSlopeText(), shelf[code]);
    }
}

TEST_F(FilterBand, KindAndDesignTextsInBothLanguages)
{
    struct { int kind; const char* en; const char* cn; } kinds[] = {
        {0, "PEQ", "参量均衡"}, {1, "Lo_Shf", "低架"}, {2, "Hi_Shf", "高架"}, {3, "", ""}, {4, "", ""}};
    struct { int design; const char* en; const char* cn; } designs[] = {
        {0, "Link_Ril", "宁克"}, {1, "Bessel", "贝塞尔"}, {2, "Butter_W", "巴特沃斯"}, {3, "", ""}};
    for (int chinese : {0, 1}) {
        // Codes without a name give an empty text in both languages, so a caller can show the
        // result without checking the code first.
        g_chineseUi = chinese;
        for (auto k : kinds) {
            CFilter f;
            f.SetKind(k.kind);
            EXPECT_EQ(f.FormatKindText(), chinese ? k.cn : k.en);
        }
        for (auto d : designs) {
            CFilter f;
            f.SetDesign(d.design, FALSE);
            EXPECT_EQ(f.FormatDesignText(), chinese ? d.cn : d.en);
        }
    }
}

TEST_F(FilterBand, ValueTexts)
{
    CFilter f;
    f.SetFreq(1234, FALSE);
    EXPECT_EQ(f.FormatFreqText(), "1234Hz");
    EXPECT_EQ(f.FormatGainText(), "0.0dB");
    EXPECT_EQ(f.FormatBandwidthText(), "0.57Oct");
    // The figure agrees with the usual relation Q = sqrt(2^N) / (2^N - 1): for N = 0.57 that is
    // 1.218 / 0.4845, about 2.515.
    EXPECT_EQ(f.FormatQText(), "2.515");
    f.SetGainPos(168);
    EXPECT_EQ(f.FormatGainText(), "-3.2dB");
    f.SetAllBypass(1);
    // The text follows the bypass just as the position does, so it reads 0.0dB while -3.2 dB stays
    // stored.
    EXPECT_EQ(f.FormatGainText(), "0.0dB");
    f.SetBandwidthIndex(0);
    EXPECT_EQ(f.FormatQText(), "28.85");
    f.SetBandwidthIndex(295);
    EXPECT_EQ(f.FormatQText(), "0.404");
    f.SetBandwidth(3.0);
    EXPECT_EQ(f.FormatBandwidthText(), "3.00Oct");
    // A damaged bandwidth reads the table's nearest end, not past it.
    f.SetBandwidthIndex(-300);
    EXPECT_EQ(f.FormatQText(), "28.85");
    f.SetBandwidthIndex(5000);
    EXPECT_EQ(f.FormatQText(), "0.404");
}

TEST_F(FilterBand, CopyFromTakesTheSetFrequencyAsDeviceFrequency)
{
    CFilter src;
    src.SetFreq(1000, FALSE);
    g_deviceConnected = 1;
    src.SetFreq(8000, TRUE);  // device frequency lags at 1000
    // 8000 Hz is already on the high shelf's side of 2 kHz, so the clamp leaves the frequency
    // alone.
    src.SetKindAndShelfSlope(4);
    src.SetGainPos(150);
    src.SetBandwidthIndex(80);
    src.SetDesign(1, FALSE);
    src.SetGroupIndex(7);
    src.SetDragRule(11);
    // The copy can only show which of the two frequencies it takes while they differ, so the test
    // stops here if the gap is gone.
    ASSERT_NE(src.GetDeviceFreq(), src.GetFreq());

    CFilter dst;
    // These four settings belong to the target and must survive the copy. They are given values of
    // their own first, since an untouched default could not show that.
    dst.SetGroupIndex(3);
    dst.SetDragRule(9);
    dst.SetSlopeSet(1);
    dst.SetGeqMode(1);
    g_deviceConnected = 0;
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(dst.GetSlope(), 1);
    EXPECT_EQ(dst.GetFreq(), 8000);
    EXPECT_EQ(dst.GetDeviceFreq(), 8000);
    EXPECT_DOUBLE_EQ(dst.GetGain(), src.GetGain());
    EXPECT_EQ(dst.GetBypassFlag(), 0);
    EXPECT_EQ(dst.GetBandwidthIndex(), 80);
    EXPECT_EQ(dst.GetDesign(), 1);
    EXPECT_EQ(dst.GetGroupIndex(), 3);
    EXPECT_EQ(dst.GetDragRule(), 9);
    EXPECT_EQ(dst.GetSlopeSet(), 1);
    EXPECT_EQ(dst.GetGeqMode(), 1);
    EXPECT_EQ(dst.IsDirty(), 0);
    // Compares the computed curve point by point, so a copy that took the values without
    // refreshing the response would fail. ASSERT stops at the first difference instead of
    // reporting each one.
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_DOUBLE_EQ(dst.GetResponse()[i], src.GetResponse()[i]);
}

template <typename T>
void Append(std::string& s, T v)
{
    // Writes the value's own bytes in the host's order and size. Callers name T, so the width does
    // not hang on the type of a literal.
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

TEST_F(FilterBand, RecordIsTenValuesIn48Bytes)
{
    CFilter f;
    f.SetFreq(1000, FALSE);
    g_deviceConnected = 1;
    f.SetFreq(5000, TRUE);  // device frequency stays 1000
    f.SetKindAndShelfSlope(4);
    f.SetGainPos(230);
    f.SetAllBypass(1);
    f.SetBandwidth(1.25);
    f.SetDesign(2, FALSE);
    f.SetGroupIndex(17);

    CMemFile file;
    {
        // The inner scope ends the archive before the file's bytes are read, because an archive
        // may buffer its output until it is closed.
        CArchive ar(&file, CArchive::store);
        f.Serialize(ar);
        ASSERT_FALSE(ar.IsFailed());
    }
    std::string expect;
    Append<LONG>(expect, 2);      // kind
    Append<LONG>(expect, 5000);   // frequency
    Append<LONG>(expect, 1000);   // device frequency
    Append<double>(expect, 230 * 0.1 - 20.0);
    Append<LONG>(expect, 1);      // forced bypass
    Append<LONG>(expect, 0);      // bypass
    Append<double>(expect, 1.25);
    Append<LONG>(expect, 2);      // design
    Append<LONG>(expect, 1);      // slope
    Append<LONG>(expect, 17);     // group
    // Eight LONGs of 4 bytes and two doubles of 8 make 48. The values are packed: gain starts at
    // byte 12 and bandwidth at byte 28, which a struct with aligned doubles would not match.
    ASSERT_EQ(file.Data().size(), 48u);
    EXPECT_EQ(file.Data(), expect);

    g_deviceConnected = 0;
    CFilter g;
    g.SetDragRule(10);
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    g.Serialize(ar);
    ASSERT_FALSE(ar.IsFailed());
    EXPECT_EQ(g.GetKind(), 2);
    EXPECT_EQ(g.GetFreq(), 5000);
    // Unlike CopyFrom, a load keeps the lag between the two frequencies, so both must be in the
    // record.
    EXPECT_EQ(g.GetDeviceFreq(), 1000);
    EXPECT_DOUBLE_EQ(g.GetGain(), 230 * 0.1 - 20.0);
    EXPECT_EQ(g.GetForcedBypass(), 1);
    EXPECT_EQ(g.GetBypassFlag(), 0);
    EXPECT_DOUBLE_EQ(g.GetBandwidth(), 1.25);
    EXPECT_EQ(g.GetDesign(), 2);
    EXPECT_EQ(g.GetSlope(), 1);
    EXPECT_EQ(g.GetGroupIndex(), 17);
    EXPECT_EQ(g.GetDragRule(), 10);  // not part of the record
    EXPECT_EQ(g.IsDirty(), 0);
}

TEST_F(FilterBand, ShortRecordLeavesTheFilterAsItWas)
{
    CFilter f;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f.Serialize(ar);
    }
    // Thirty bytes end inside the bandwidth, which occupies bytes 28 to 35. The six values before
    // it are complete, so a loader that assigned while reading would already have changed the
    // filter.
    std::string cut = file.Data().substr(0, 30);
    // The low byte of the kind on a little-endian host. With 2 in the record, an early assignment
    // would show up against the peaking kind checked below.
    cut[0] = 2;
    CFilter g;
    g.SetFreq(700, FALSE);
    CMemFile in(cut);
    CArchive ar(&in, CArchive::load);
    g.Serialize(ar);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_EQ(g.GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(g.GetFreq(), 700);
}

TEST_F(FilterBand, CrossoverSetByUserMovesItsSlider)
{
    CRecordingSlider slider;
    CFilter hp;
    MakeCrossover(hp, CFilter::kindHighPass, 100);
    // Attached after the crossover is set up, so the recorder sees only the two calls that follow.
    hp.SetSlider(&slider);
    hp.SetFreq(250, TRUE);
    hp.SetFreq(300, FALSE);  // loads leave the slider to the page
    EXPECT_EQ(slider.frequencies, std::vector<int>{250});

    CFilter band;
    band.SetSlider(&slider);
    band.SetFreq(250, TRUE);
    // The count is still the one entry from the high-pass: a peaking band leaves the slider alone
    // even for a user's edit.
    EXPECT_EQ(slider.frequencies.size(), 1u);
}

TEST_F(FilterBand, ByteGetters)
{
    CFilter f;
    // The values exceed 255 on purpose. Each byte getter returns the low eight bits, so group
    // 0x120 reads as 0x20.
    f.SetSlope(0x107, FALSE);
    f.SetKind(0x203);
    f.SetDesign(0x302, FALSE);
    f.SetGroupIndex(0x120);
    EXPECT_EQ(f.GetSlopeByte(), 0x07);
    EXPECT_EQ(f.GetKindByte(), 0x03);
    EXPECT_EQ(f.GetDesignByte(), 0x02);
    EXPECT_EQ(f.GetGroupByte(), 0x20);
}

TEST_F(FilterBand, ResetBandMakesAFreshPeakingBand)
{
    CFilter f;
    f.SetKindAndShelfSlope(4);
    f.SetGainPos(300);
    f.SetBandwidthIndex(200);
    g_deviceConnected = 1;
    f.SetFreq(9000, TRUE);
    // Kept for comparison because a reset must neither raise nor clear the flag. Expecting a fixed
    // 0 would miss a reset that swallows a pending edit.
    const int dirty = f.IsDirty();
    f.ResetBand(630);
    EXPECT_EQ(f.GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(f.GetSlope(), 0);
    EXPECT_EQ(f.GetFreq(), 630);
    // Even connected, a reset moves both frequencies together and leaves nothing to step.
    EXPECT_EQ(f.GetDeviceFreq(), 630);
    EXPECT_DOUBLE_EQ(f.GetBandwidth(), 0.57);
    EXPECT_EQ(f.GetGain(), 0.0);
    EXPECT_EQ(f.IsBypassed(), 1);
    EXPECT_EQ(f.IsDirty(), dirty);
    for (int i = 0; i < CFilter::kResponsePoints; ++i)
        ASSERT_EQ(f.GetResponse()[i], 0.0);
}

} // namespace
