// The output channel object: defaults, setters and their dirty words, link
// propagation, speaker-role presets, band access, copies, serialisation and
// the response curve.
#include <functional>

#include "model/Conversions.h"
#include "platform/base/File.h"
#include "tests/model/ChannelFixture.h"

namespace {

using OutputChannel = ChannelFixture;

// Every field is a plain int, and the rows below fill it by position: name, mix, level, limiter,
// compressor. Two fields swapped here would still compile, and would check the wrong group.
struct SDirty {
    int name, mix, level, limiter, compressor;
    bool operator==(const SDirty&) const = default;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as SDirty. With it, a failed comparison names the group that differs instead of
// dumping raw bytes.
void PrintTo(const SDirty& d, std::ostream* os)
{
    *os << "{name " << d.name << ", mix " << d.mix << ", level " << d.level << ", limiter " << d.limiter
        << ", compressor " << d.compressor << "}";
}
// Takes one snapshot of the five group words, so a test can compare them all at once and also
// notice a group that was marked by mistake. The filters keep their own dirty state, which is not
// in here; crossover tests ask TakeCrossoverDirty or the filter itself.
SDirty DirtyOf(const CKTV_OutData& o)
{
    return {o.GetNameDirty(), o.GetMixDirty(), o.GetLevelDirty(), o.GetLimiterDirty(), o.GetCompressorDirty()};
}

TEST_F(OutputChannel, Defaults)
{
    CKTV_OutData o;
    EXPECT_EQ(o.IsChannelOn(), 1);
    EXPECT_EQ(o.GetPolarity(), 0);
    EXPECT_EQ(o.GetGain(), 600);
    EXPECT_FALSE(o.IsMutedByGain());
    EXPECT_EQ(o.GetDelay(), 0);
    EXPECT_EQ(o.GetGeqMode(), 0);
    EXPECT_EQ(o.GetSpeakerRole(), 0);
    EXPECT_EQ(o.GetNameGroup(), 36);
    EXPECT_EQ(o.GetLevelGroup(), 31);
    EXPECT_EQ(o.GetCompressorGroup(), 34);
    EXPECT_EQ(o.GetLimiterGroup(), 35);
    SHORT limiter[3] = {};
    o.GetLimiter(limiter);
    // Three little-endian words in the order threshold, attack, release: A4 01 is 0x01A4 = 420,
    // then 56 and 100.
    EXPECT_EQ(ByteVector(reinterpret_cast<BYTE*>(limiter), 6), (std::vector<BYTE>{0xA4, 0x01, 56, 0, 100, 0}));
    // The record's last byte is defined (0), since it is packed and sent.
    BYTE record[8];
    // The buffer is filled with 0xEE first, so a byte that GetCompressor leaves unwritten shows up
    // as EE instead of passing as a lucky zero.
    std::memset(record, 0xEE, sizeof record);
    o.GetCompressor(record);
    // Threshold 2C 01 = 300, attack 38 00 = 56, release 64 00 = 100, then the ratio 1 in one byte
    // and the closing zero.
    EXPECT_EQ(HexBytes(record, 8), "2C 01 38 00 64 00 01 00");
    EXPECT_EQ(o.GetCompressorThreshold(), 300);
    EXPECT_EQ(o.GetCompressorRatio(), 1);
    EXPECT_EQ(o.GetInputLeftLevel(), 50);
    EXPECT_EQ(o.GetInputRightLevel(), 50);
    EXPECT_EQ(o.GetMixLevel3(), 80);
    EXPECT_EQ(o.GetMixLevel4(), 40);
    EXPECT_EQ(o.GetMixLevel5(), 50);
    EXPECT_EQ(o.GetBalance(), 50);
    EXPECT_EQ(o.GetSwitchBits(), 16);
    // Both inputs start switched off although their stored level is 50: at construction the switch
    // is not derived from the level.
    EXPECT_TRUE(o.IsInputLeftOff());
    EXPECT_TRUE(o.IsInputRightOff());
    EXPECT_FALSE(o.IsMixLevel3Off());
    EXPECT_EQ(DirtyOf(o), (SDirty{0, 0, 0, 0, 0}));
}

// Even indexes 0 to 4 open the left input, odd indexes 1 to 5 the right one, and 6 and 7 open
// neither. An opened input drops from the default level 50 to 1, the same level the off switch
// gives when it is cleared.
TEST_F(OutputChannel, ChannelIndexOpensItsOwnInput)
{
    struct Row {
        int index;
        BOOL leftOff;
        int leftLevel;
        BOOL rightOff;
        int rightLevel;
    };
    const Row rows[] = {
        {0, FALSE, 1, TRUE, 50}, {1, TRUE, 50, FALSE, 1}, {2, FALSE, 1, TRUE, 50}, {3, TRUE, 50, FALSE, 1},
        {4, FALSE, 1, TRUE, 50}, {5, TRUE, 50, FALSE, 1}, {6, TRUE, 50, TRUE, 50},  {7, TRUE, 50, TRUE, 50},
    };
    for (const Row& r : rows) {
        // A new object for each row, because an input opened by an earlier index would otherwise
        // still be open in the next row.
        CKTV_OutData o;
        o.SetChannelIndex(r.index);
        EXPECT_EQ(o.GetChannelIndex(), r.index);
        EXPECT_EQ(o.IsInputLeftOff(), r.leftOff) << r.index;
        EXPECT_EQ(o.GetInputLeftLevel(), r.leftLevel) << r.index;
        EXPECT_EQ(o.IsInputRightOff(), r.rightOff) << r.index;
        EXPECT_EQ(o.GetInputRightLevel(), r.rightLevel) << r.index;
        // Assigning the index is part of setting up, so even the level it changes must not mark
        // the mix group for sending.
        EXPECT_EQ(DirtyOf(o), (SDirty{0, 0, 0, 0, 0})) << r.index;
    }
}

// A setter stores the current g_deviceConnected in the dirty word of its group, so the same call
// marks 1 while connected and 0 while not. Each row also proves that the other four groups stay
// untouched.
TEST_F(OutputChannel, EachSetterMarksItsGroupWithTheConnectionWord)
{
    struct Row {
        const char* what;
        std::function<void(CKTV_OutData&)> call;
        SDirty marked;
    };
    // The two role rows expect no mark at all: a role acts on the crossover filters, whose dirty
    // state lies outside these five words.
    const Row rows[] = {
        {"name", [](CKTV_OutData& o) { o.SetName("Sub"); }, {1, 0, 0, 0, 0}},
        {"gain", [](CKTV_OutData& o) { o.SetGain(300); }, {0, 0, 1, 0, 0}},
        {"muted", [](CKTV_OutData& o) { o.SetMutedByGain(1); }, {0, 0, 1, 0, 0}},
        {"delay", [](CKTV_OutData& o) { o.SetDelay(20); }, {0, 0, 1, 0, 0}},
        {"on", [](CKTV_OutData& o) { o.SetChannelOn(0); }, {0, 0, 1, 0, 0}},
        {"polarity", [](CKTV_OutData& o) { o.SetPolarity(1); }, {0, 0, 1, 0, 0}},
        {"geq", [](CKTV_OutData& o) { o.SetGeqMode(1); }, {0, 0, 1, 0, 0}},
        {"comp threshold", [](CKTV_OutData& o) { o.SetCompressorThreshold(100); }, {0, 0, 0, 0, 1}},
        {"comp attack", [](CKTV_OutData& o) { o.SetCompressorAttack(10); }, {0, 0, 0, 0, 1}},
        {"comp release", [](CKTV_OutData& o) { o.SetCompressorRelease(10); }, {0, 0, 0, 0, 1}},
        {"comp ratio", [](CKTV_OutData& o) { o.SetCompressorRatio(4); }, {0, 0, 0, 0, 1}},
        {"lim threshold", [](CKTV_OutData& o) { o.SetLimiterThreshold(100); }, {0, 0, 0, 1, 0}},
        {"lim attack", [](CKTV_OutData& o) { o.SetLimiterAttack(10); }, {0, 0, 0, 1, 0}},
        {"lim release", [](CKTV_OutData& o) { o.SetLimiterRelease(2); }, {0, 0, 0, 1, 0}},
        {"input L", [](CKTV_OutData& o) { o.SetInputLeftLevel(10); }, {0, 1, 0, 0, 0}},
        {"input R", [](CKTV_OutData& o) { o.SetInputRightLevel(10); }, {0, 1, 0, 0, 0}},
        {"mix 3", [](CKTV_OutData& o) { o.SetMixLevel3(10); }, {0, 1, 0, 0, 0}},
        {"mix 4", [](CKTV_OutData& o) { o.SetMixLevel4(10); }, {0, 1, 0, 0, 0}},
        {"mix 5", [](CKTV_OutData& o) { o.SetMixLevel5(10); }, {0, 1, 0, 0, 0}},
        {"balance", [](CKTV_OutData& o) { o.SetBalance(10); }, {0, 1, 0, 0, 0}},
        {"switch bits", [](CKTV_OutData& o) { o.SetSwitchBits(3); }, {0, 1, 0, 0, 0}},
        {"L off", [](CKTV_OutData& o) { o.SetInputLeftOff(0); }, {0, 1, 0, 0, 0}},
        {"R off", [](CKTV_OutData& o) { o.SetInputRightOff(0); }, {0, 1, 0, 0, 0}},
        {"mix 3 off", [](CKTV_OutData& o) { o.SetMixLevel3Off(1); }, {0, 1, 0, 0, 0}},
        {"mix 4 off", [](CKTV_OutData& o) { o.SetMixLevel4Off(1); }, {0, 1, 0, 0, 0}},
        {"mix 5 off", [](CKTV_OutData& o) { o.SetMixLevel5Off(1); }, {0, 1, 0, 0, 0}},
        {"role", [](CKTV_OutData& o) { o.SetSpeakerRole(3); }, {0, 0, 0, 0, 0}},
        {"role and drag rule", [](CKTV_OutData& o) { o.SetRoleAndDragRule(1); }, {0, 0, 0, 0, 0}},
    };
    BuildOutputs();
    // The connected pass has to come first. Both passes use the same output, and the threshold and
    // limiter setters act only on a change: after the first pass the threshold is already 100, so
    // a connected pass run second would mark nothing and fail.
    for (int connected : {1, 0}) {
        g_deviceConnected = connected;
        for (const Row& r : rows) {
            CKTV_OutData& o = Out(0);
            // SetAllDirty leaves the name's word alone, so the name is cleared separately;
            // otherwise the mark from the name row would leak into the next rows.
            o.SetAllDirty(0);
            o.SetNameDirty(0);
            r.call(o);
            const SDirty expected = connected ? r.marked : SDirty{0, 0, 0, 0, 0};
            EXPECT_EQ(DirtyOf(o), expected) << r.what << ", connected " << connected;
        }
    }
}

TEST_F(OutputChannel, GainZeroMutes)
{
    CKTV_OutData o;
    o.SetGain(0);
    EXPECT_TRUE(o.IsMutedByGain());
    EXPECT_EQ(o.GetEffectiveGain(), 0);
    // Gain positions are tenths of a decibel counted from 600: (0 - 600) / 10 = -60.0 dB, and 600
    // itself gives 0.0 dB.
    EXPECT_EQ(o.FormatGain(), "-60.0dB");
    o.SetGain(600);
    EXPECT_FALSE(o.IsMutedByGain());
    EXPECT_EQ(o.GetEffectiveGain(), 600);
    EXPECT_EQ(o.FormatGain(), "0.0dB");
    // Muted directly: the gain stays but reads and packs as 0.
    o.SetMutedByGain(1);
    // GetGain returns the stored value and GetEffectiveGain what is heard and sent. Keeping the
    // two apart lets a mute be lifted without losing the gain that was set.
    EXPECT_EQ(o.GetGain(), 600);
    EXPECT_EQ(o.GetEffectiveGain(), 0);
    EXPECT_EQ(o.FormatGain(), "-60.0dB");
}

// This setter writes 1 into the level word whatever the connection word says, unlike the setters
// in the table above, which would leave 0 here.
TEST_F(OutputChannel, RoleAndLevelSetterMarksEvenWhileDisconnected)
{
    g_deviceConnected = 0;
    CKTV_OutData o;
    o.SetRoleAndMarkLevel(22);
    EXPECT_EQ(o.GetSpeakerRole(), 22);
    EXPECT_EQ(o.GetLevelDirty(), 1);
}

TEST_F(OutputChannel, ThresholdSettersActOnlyOnAChange)
{
    BuildOutputs();
    CKTV_OutData& a = Out(0);
    CKTV_OutData& b = Out(1);
    // Output 1 gets a threshold of its own, so that any copy from output 0 becomes visible as 111
    // turning into 300.
    b.SetCompressorThreshold(111);
    b.SetCompressorDirty(0);
    // Linked only now: had the two outputs been linked before, setting 111 above would have been
    // copied to output 0 as well, and 300 would no longer be its stored value.
    g_outputLinkGroup[1] = 0;

    a.SetCompressorThreshold(300); // the stored value
    EXPECT_EQ(a.GetCompressorDirty(), 0);
    // An unchanged threshold returns before the link step too, so the partner keeps its different
    // value instead of being brought into line.
    EXPECT_EQ(b.GetCompressorThreshold(), 111);
    EXPECT_EQ(b.GetCompressorDirty(), 0);

    a.SetCompressorAttack(56); // the stored value, still marked and copied
    EXPECT_EQ(a.GetCompressorDirty(), 1);
    // The attack setter has no such early return, and a link copies the compressor as a whole.
    // Output 1 therefore takes the threshold 300 although only the attack was set.
    EXPECT_EQ(b.GetCompressorThreshold(), 300);
    EXPECT_EQ(b.GetCompressorDirty(), 1);

    // For the limiter all three setters compare first: the defaults 420, 56 and 100 mark nothing,
    // and the step from 100 to 101 does.
    CKTV_OutData c;
    c.SetLimiterThreshold(420);
    c.SetLimiterAttack(56);
    c.SetLimiterRelease(100);
    EXPECT_EQ(c.GetLimiterDirty(), 0);
    c.SetLimiterRelease(101);
    EXPECT_EQ(c.GetLimiterDirty(), 1);
}

// Walks through what a change on output 0 does to its partner, output 1, with output 2 as the
// unlinked control. What is copied depends on the group, and several setters send the partner's
// group again without copying the value that was set.
TEST_F(OutputChannel, LinkedOutputsTakeLevelCompressorLimiterAndMix)
{
    BuildOutputs();
    g_outputLinkGroup[1] = 0; // outputs 0 and 1 share a group; the others stay alone
    g_outputLinkOn = 0;       // the switch is not consulted
    CKTV_OutData& a = Out(0);
    CKTV_OutData& b = Out(1);
    CKTV_OutData& c = Out(2);

    a.SetGain(250);
    EXPECT_EQ(b.GetGain(), 250);
    EXPECT_EQ(b.GetLevelDirty(), 1);
    EXPECT_EQ(c.GetGain(), 600);
    EXPECT_EQ(c.GetLevelDirty(), 0);

    // Clears the mark left by the gain copy, so the zero checked below proves that delay and
    // channel-on neither reach the partner nor mark it.
    b.SetLevelDirty(0);
    a.SetDelay(40);
    a.SetChannelOn(0);
    EXPECT_EQ(b.GetDelay(), 0);
    EXPECT_EQ(b.IsChannelOn(), 1);
    EXPECT_EQ(b.GetLevelDirty(), 0);

    // The partner's level group goes out again, with its own polarity.
    a.SetPolarity(1);
    EXPECT_EQ(b.GetPolarity(), 0);
    EXPECT_EQ(b.GetLevelDirty(), 1);

    // A GEQ mode change reaches the partner's bands, not its crossover.
    a.SetGeqMode(1);
    EXPECT_EQ(b.GetGeqMode(), 1);
    // Band 30 is the last one before the high pass at index 31, so this pair of checks pins down
    // where the mode change stops.
    EXPECT_EQ(b.GetBand(30)->GetGeqMode(), 1);
    EXPECT_EQ(b.GetHighPass()->GetGeqMode(), 0);

    a.SetGain(0);
    // The muted state travels with the gain: a partner that received only the number could go on
    // sounding.
    EXPECT_TRUE(b.IsMutedByGain());

    a.SetCompressorRatio(5);
    BYTE ra[8], rb[8];
    a.GetCompressor(ra);
    b.GetCompressor(rb);
    // Comparing the packed records covers threshold, attack, release and ratio together, which
    // shows that the whole compressor is copied, not just the ratio.
    EXPECT_EQ(ByteVector(ra, 8), ByteVector(rb, 8));
    EXPECT_EQ(b.GetCompressorDirty(), 1);

    a.SetLimiterRelease(3);
    EXPECT_EQ(b.GetLimiterThreshold(), 420);
    EXPECT_EQ(b.GetLimiterRelease(), 3);
    EXPECT_EQ(b.GetLimiterDirty(), 1);

    // Mix levels 4 and 5 start a propagation of input L, R and mix level 3.
    b.SetInputLeftLevel(9);
    // The partner's own setter has just marked this word. It is cleared so that the 1 expected
    // below can come only from the propagation that output 0 starts.
    b.SetMixDirty(0);
    a.SetMixLevel4(0);
    EXPECT_EQ(b.GetInputLeftLevel(), a.GetInputLeftLevel());
    // The level that triggered the propagation is itself not passed on: output 0 now has 0 and is
    // off, while the partner keeps 40 and stays on.
    EXPECT_EQ(b.GetMixLevel4(), 40);
    EXPECT_FALSE(b.IsMixLevel4Off());
    EXPECT_EQ(b.GetMixDirty(), 1);

    // Switches are not copied.
    a.SetInputRightOff(1);
    // Output 1 opened its right input through its index, so FALSE is its own state and not
    // something taken from output 0.
    EXPECT_FALSE(b.IsInputRightOff());

    // Name, balance and role stay each output's own.
    a.SetBalance(20);
    a.SetName("X");
    EXPECT_EQ(b.GetBalance(), 50);
    EXPECT_EQ(b.GetName(), "FR");
    // Output 2 is outside the group, so after all the changes above none of its words may be
    // marked.
    EXPECT_EQ(c.GetLevelDirty() + c.GetCompressorDirty() + c.GetLimiterDirty() + c.GetMixDirty(), 0);
}

// Links work on the model whether or not a device is there: the values still reach the partner.
// Only the marks follow the connection word, for the source and for the partner alike.
TEST_F(OutputChannel, LinkedCopiesWhileDisconnectedMarkNothing)
{
    BuildOutputs();
    g_outputLinkGroup[1] = 0;
    g_deviceConnected = 0;
    Out(0).SetGain(100);
    Out(0).SetCompressorRatio(3);
    Out(0).SetLimiterAttack(9);
    EXPECT_EQ(Out(1).GetGain(), 100);
    EXPECT_EQ(DirtyOf(Out(1)), (SDirty{0, 0, 0, 0, 0}));
    EXPECT_EQ(DirtyOf(Out(0)), (SDirty{0, 0, 0, 0, 0}));
}

// Filled by position like SDirty: frequency, design and slope of the high pass, the same three of
// the low pass, then the drag rule.
struct SCrossover {
    int hpHz, hpDesign, hpSlope, lpHz, lpDesign, lpSlope, rule;
    bool operator==(const SCrossover&) const = default;
};
void PrintTo(const SCrossover& c, std::ostream* os)
{
    *os << "{HP " << c.hpHz << "/" << c.hpDesign << "/" << c.hpSlope << ", LP " << c.lpHz << "/" << c.lpDesign << "/"
        << c.lpSlope << ", rule " << c.rule << "}";
}
// The drag rule is read from the high pass only, so a differing rule on the low pass would not be
// noticed by these tests.
SCrossover CrossoverOf(const CKTV_OutData& o)
{
    const CFilter* hp = o.GetHighPass();
    const CFilter* lp = o.GetLowPass();
    return {hp->GetFreq(), hp->GetDesign(), hp->GetSlope(), lp->GetFreq(), lp->GetDesign(), lp->GetSlope(),
            hp->GetDragRule()};
}

TEST_F(OutputChannel, SpeakerRolePresets)
{
    // Each row is a role code and the crossover it must produce. Role 2, for example, gives a high
    // pass at 600 Hz and a low pass at 1500 Hz, both with design 1 and slope 1. Rule 11 goes with
    // the 2200 Hz high pass of roles 1, 13 and 19; the other listed roles use 12.
    const std::pair<int, SCrossover> rows[] = {
        {0, {20, 0, 1, 20000, 0, 1, 12}},   {1, {2200, 1, 1, 20000, 1, 1, 11}}, {2, {600, 1, 1, 1500, 1, 1, 12}},
        {3, {20, 1, 1, 500, 1, 1, 12}},     {4, {600, 1, 1, 20000, 1, 1, 12}},  {5, {20, 1, 1, 1600, 1, 1, 12}},
        {6, {20, 0, 1, 20000, 0, 1, 12}},   {13, {2200, 1, 1, 20000, 1, 1, 11}}, {14, {20, 1, 1, 500, 1, 1, 12}},
        {19, {2200, 1, 1, 20000, 1, 1, 11}}, {21, {20, 0, 1, 20000, 0, 1, 12}}, {22, {20, 0, 1, 150, 0, 1, 12}},
        {24, {20, 0, 1, 150, 0, 1, 12}},
    };
    BuildOutputs();
    for (const auto& [role, expected] : rows) {
        CKTV_OutData& o = Out(2);
        // Without this step a preset equal to the state left by the previous row, such as 22
        // followed by 24, would pass even if the setter did nothing.
        o.SetSpeakerRole(1); // start from something else
        o.SetSpeakerRole(role);
        EXPECT_EQ(o.GetSpeakerRole(), role);
        EXPECT_EQ(CrossoverOf(o), expected) << "role " << role;
    }
    // The preset counts as the user's change: both filters go out.
    CKTV_OutData& o = Out(3);
    o.SetSpeakerRole(22);
    // Either filter is enough, because a preset may leave one of them as it was: role 22 sets the
    // high pass to 20 Hz and moves only the low pass, to 150 Hz.
    EXPECT_TRUE(o.GetHighPass()->IsDirty() || o.GetLowPass()->IsDirty());
    EXPECT_TRUE(o.TakeCrossoverDirty());

    // A code past the table leaves the crossover as it is.
    const SCrossover before = CrossoverOf(o);
    o.SetSpeakerRole(30);
    // The unknown code is still stored as the role; only the preset lookup is skipped.
    EXPECT_EQ(o.GetSpeakerRole(), 30);
    EXPECT_EQ(CrossoverOf(o), before);
}

TEST_F(OutputChannel, RoleWithCrossoverRecordAndDragRule)
{
    BuildOutputs();
    CKTV_OutData& o = Out(0);
    // Per filter a little-endian frequency, then design and slope: E8 03 is 0x03E8 = 1000 with
    // design 2 and slope 3, and 88 13 is 0x1388 = 5000 with design 1 and slope 2.
    const BYTE record[8] = {0xE8, 0x03, 2, 3, 0x88, 0x13, 1, 2}; // 1000 Hz, 5000 Hz
    // A rule that no preset above uses. It must survive the next call, which takes the crossover
    // from the record and not from the role's preset.
    o.GetHighPass()->SetDragRule(7);
    g_deviceConnected = 0; // the device frequencies follow at once
    o.SetSpeakerRoleAndCrossover(9, record);
    EXPECT_EQ(o.GetSpeakerRole(), 9);
    EXPECT_EQ(CrossoverOf(o), (SCrossover{1000, 2, 3, 5000, 1, 2, 7}));
    BYTE back[8];
    o.GetCrossoverRecord(back);
    EXPECT_EQ(ByteVector(back, 8), ByteVector(record, 8));

    // The opposite split: this setter takes the rule that belongs to the role, 11 for 16 and 12
    // for 17, but leaves the frequencies alone, so the high pass is still at 1000 Hz.
    o.SetRoleAndDragRule(16);
    EXPECT_EQ(o.GetHighPass()->GetDragRule(), 11);
    o.SetRoleAndDragRule(17);
    EXPECT_EQ(o.GetHighPass()->GetDragRule(), 12);
    EXPECT_EQ(CrossoverOf(o).hpHz, 1000);
}

// Switching an input off forces its level to 0, and switching it on sets it to 1; the earlier
// level, 77 here, is not remembered. For mix level 5 the dependence runs the other way: the level
// decides the switch.
TEST_F(OutputChannel, InputSwitchesSetTheirLevel)
{
    CKTV_OutData o;
    o.SetInputLeftLevel(77);
    o.SetInputLeftOff(1);
    EXPECT_EQ(o.GetInputLeftLevel(), 0);
    EXPECT_TRUE(o.IsInputLeftOff());
    o.SetInputLeftLevel(77);
    o.SetInputLeftOff(0);
    EXPECT_EQ(o.GetInputLeftLevel(), 1);
    o.SetInputRightOff(0);
    EXPECT_EQ(o.GetInputRightLevel(), 1);
    o.SetMixLevel5(0);
    EXPECT_TRUE(o.IsMixLevel5Off());
    o.SetMixLevel5(3);
    EXPECT_FALSE(o.IsMixLevel5Off());
}

// A large frequency jump is not sent in one go while connected. The device frequency at most
// doubles per round, and the crossover stays dirty until the target has been sent.
TEST_F(OutputChannel, CrossoverChangeStepsAnOctaveAtATime)
{
    BuildOutputs();
    CKTV_OutData& o = Out(0);
    o.GetHighPass()->SetFreq(2000, TRUE);
    std::vector<int> steps;
    // Plays the part of the sender: take the mark, look at the frequency due to go out, pack the
    // group. Packing belongs in the loop, as the sequence needs both calls.
    while (o.TakeCrossoverDirty()) {
        steps.push_back(o.GetHighPass()->GetDeviceFreq());
        o.PackCrossoverGroup(0);
        // Stops the test if the mark is never used up; without a bound such a fault would hang the
        // run instead of failing it.
        ASSERT_LT(steps.size(), 20u);
    }
    // From 20 Hz the value doubles up to 1280. The next step would be 2560, so it is limited to
    // the target 2000, which goes out twice before the mark is gone.
    EXPECT_EQ(steps, (std::vector<int>{40, 80, 160, 320, 640, 1280, 2000, 2000}));
    EXPECT_EQ(ReadImageWord(OutputGroup(0, 32)), 2000);

    // SetAllDirty: the four group words and the filters; the name's stays.
    o.SetNameDirty(1);
    o.SetAllDirty(1);
    EXPECT_EQ(DirtyOf(o), (SDirty{1, 1, 1, 1, 1}));
    EXPECT_EQ(o.GetBand(4)->IsDirty(), 1);
    o.SetAllDirty(0);
    // The name's 1 was set by hand before both calls and is still there, which shows that
    // SetAllDirty neither sets nor clears it.
    EXPECT_EQ(DirtyOf(o), (SDirty{1, 0, 0, 0, 0}));
    EXPECT_FALSE(o.TakeCrossoverDirty());
}

TEST_F(OutputChannel, BandAccess)
{
    BuildOutputs();
    const CKTV_OutData& o = Out(0);
    // The 33 filters are bands 0 to 30, the high pass at 31 and the low pass at 32. GetBandCount
    // answers a different question, 10, the number of bands open to editing, so it must not be
    // used as the bound for GetBand.
    EXPECT_EQ(o.GetEq().GetSize(), 33);
    EXPECT_EQ(o.GetBandCount(), 10);
    EXPECT_EQ(o.GetHighPassIndex(), 31);
    EXPECT_EQ(o.GetLowPassIndex(), 32);
    EXPECT_EQ(o.GetBand(31), o.GetHighPass());
    EXPECT_EQ(o.GetBand(32), o.GetLowPass());
    // This 32 is a group number in the device image and only happens to equal the low pass index.
    EXPECT_EQ(o.GetCrossoverGroup(), 32);
    const int freqs[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(o.GetBand(i)->GetFreq(), freqs[i]);
#ifdef NDEBUG
    // The index equal to the count is refused (a programming error).
    EXPECT_EQ(o.GetBand(33), nullptr);
    EXPECT_EQ(o.GetBand(-1), nullptr);
#else
    // With assertions active the bad index ends the process, so the refusal can only be checked as
    // a death test.
    EXPECT_DEATH(o.GetBand(33), "");
#endif
}

TEST_F(OutputChannel, BypassCoversTheEditedBandsOnly)
{
    BuildOutputs();
    CKTV_OutData& o = Out(0);
    // Positions count tenths of a decibel around 200: (240 - 200) / 10 = +4, and (170 - 200) / 10
    // = -3.
    o.GetBand(3)->SetGainPos(240);  // +4 dB
    o.GetBand(15)->SetGainPos(170); // -3 dB
    EXPECT_FALSE(o.UpdateAllBandsBypassed());
    o.BypassBands(1);
    EXPECT_TRUE(o.GetBand(3)->IsBypassed());
    EXPECT_FALSE(o.GetBand(15)->IsBypassed());
    // Band 15 has a gain and is not bypassed, yet the answer is TRUE: only the ten edited bands
    // count for the all-bypassed state.
    EXPECT_TRUE(o.UpdateAllBandsBypassed());
    EXPECT_TRUE(o.IsAllBypassed());
    o.BypassBands(0);
    EXPECT_FALSE(o.GetBand(3)->IsBypassed());
    EXPECT_FALSE(o.UpdateAllBandsBypassed());
}

// There are two copies with different scope. The linked copy carries the sound settings and leaves
// identity and placement alone: name, on, polarity, delay, role. The full copy carries those too,
// but leaves out several values that the linked one takes.
TEST_F(OutputChannel, Copies)
{
    BuildOutputs();
    CKTV_OutData& src = Out(0);
    CKTV_OutData& dst = Out(1);
    // Disconnected while the source is prepared, then connected again for the copies, so the zero
    // dirty words below show that copying marks nothing even with a device present.
    g_deviceConnected = 0;
    src.SetName("Src");
    src.SetChannelOn(0);
    src.SetPolarity(1);
    src.SetGain(0);
    src.SetDelay(99);
    src.SetSpeakerRole(22);
    src.SetGeqMode(1);
    src.SetCompressorRatio(7);
    src.SetLimiterThreshold(1);
    src.SetLimiterAttack(2);
    src.SetLimiterRelease(3);
    src.SetInputRightLevel(66);
    src.SetMixLevel3(0);
    src.SetMixLevel3Off(1);
    src.SetMixLevel4(9);
    src.SetBalance(30);
    src.SetSwitchBits(1);
    src.GetBand(2)->SetGainPos(250);
    g_deviceConnected = 1;

    CKTV_OutData linked;
    linked.BuildEq(30, 32, 12, 20, 20000);
    linked.CopyLinkedSettingsFrom(src);
    EXPECT_EQ(linked.GetBand(2)->GetGain(), 5.0);
    // 150 Hz came from the preset of role 22. The filter is copied with its result while the role
    // itself stays 0, as checked below.
    EXPECT_EQ(linked.GetLowPass()->GetFreq(), 150);
    EXPECT_TRUE(linked.IsMutedByGain());
    EXPECT_EQ(linked.GetGeqMode(), 1);
    EXPECT_EQ(linked.GetBand(0)->GetGeqMode(), 1);
    EXPECT_EQ(linked.GetCompressorRatio(), 7);
    EXPECT_EQ(linked.GetLimiterRelease(), 3);
    EXPECT_EQ(linked.GetName(), "");
    EXPECT_EQ(linked.IsChannelOn(), 1);
    EXPECT_EQ(linked.GetPolarity(), 0);
    EXPECT_EQ(linked.GetDelay(), 0);
    EXPECT_EQ(linked.GetSpeakerRole(), 0);
    EXPECT_EQ(DirtyOf(linked), (SDirty{0, 0, 0, 0, 0}));

    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetName(), "Src");
    EXPECT_EQ(dst.IsChannelOn(), 0);
    EXPECT_EQ(dst.GetPolarity(), 1);
    EXPECT_TRUE(dst.IsMutedByGain());
    EXPECT_EQ(dst.GetDelay(), 99);
    EXPECT_EQ(dst.GetSpeakerRole(), 22);
    EXPECT_EQ(dst.GetLimiterThreshold(), 1);
    EXPECT_EQ(dst.GetInputRightLevel(), 66);
    EXPECT_TRUE(dst.IsMixLevel3Off());
    EXPECT_EQ(dst.GetBalance(), 30);
    EXPECT_EQ(dst.GetBand(2)->GetGain(), 5.0);
    // Not copied: GEQ mode, compressor, mix levels 4/5, switch bits, index.
    EXPECT_EQ(dst.GetGeqMode(), 0);
    EXPECT_EQ(dst.GetCompressorRatio(), 1);
    EXPECT_EQ(dst.GetMixLevel4(), 40);
    EXPECT_EQ(dst.GetSwitchBits(), 16);
    EXPECT_EQ(dst.GetChannelIndex(), 1);
    EXPECT_EQ(DirtyOf(dst), (SDirty{0, 0, 0, 0, 0}));
}

// Pins the stored byte layout, so a change in field order or width fails here before it makes
// existing records unreadable. It then checks loading, the values the record leaves out, and a
// truncated record.
TEST_F(OutputChannel, SerialisationRecord)
{
    BuildOutputs();
    CKTV_OutData& a = Out(0);
    a.SetName("Front");
    a.SetPolarity(1);
    a.SetGain(345);
    a.SetDelay(-2);
    a.SetSpeakerRole(4);
    a.SetInputLeftLevel(0);
    a.SetInputRightLevel(12);
    a.SetMixLevel3(0);
    a.SetBalance(50);
    a.SetLimiterThreshold(0x1234);
    a.SetLimiterAttack(7);
    a.SetLimiterRelease(2);
    // Mode 1 and ratio 9 differ from the defaults, so the loaded output showing 0 and 1 proves
    // that neither is stored.
    a.SetGeqMode(1);
    a.SetCompressorRatio(9);

    CMemFile file;
    {
        // The inner block ends the archive before the bytes are read from the file.
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
        EXPECT_FALSE(ar.IsFailed());
    }
    // Name "Front", then on, polarity, gain, delay, role, L, R, mix 3, balance,
    // limiter attack, threshold, release, all-bypassed, then the filters.
    const std::string& d = file.Data();
    // Gain 59 01 is 0x0159 = 345 and delay FE FF is -2 as a signed word. The limiter's attack 07
    // 00 comes before its threshold 34 12, unlike the order GetLimiter uses; the very different
    // values make a swap visible.
    EXPECT_EQ(HexBytes(reinterpret_cast<const BYTE*>(d.data()), 27),
              "05 46 72 6F 6E 74 01 01 59 01 FE FF 04 00 0C 00 32 07 00 34 12 02 00 00 00 00 00");
    EXPECT_EQ(d.size(), 27u + 33u * CFilter::kRecordBytes);

    CKTV_OutData& b = Out(1);
    CMemFile in(d);
    CArchive ar(&in, CArchive::load);
    b.Serialize(ar);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(b.GetName(), "Front");
    EXPECT_EQ(b.GetGain(), 345);
    EXPECT_EQ(b.GetDelay(), -2);
    EXPECT_EQ(b.GetSpeakerRole(), 4);
    EXPECT_EQ(b.GetLimiterThreshold(), 0x1234);
    EXPECT_EQ(b.GetLimiterAttack(), 7);
    // The record holds no switches. They are worked out from the loaded levels: left 0 and mix
    // level 3 at 0 become off, right 12 becomes on.
    EXPECT_TRUE(b.IsInputLeftOff()); // level 0 with balance 50
    EXPECT_FALSE(b.IsInputRightOff());
    EXPECT_TRUE(b.IsMixLevel3Off());
    EXPECT_EQ(b.GetLowPass()->GetFreq(), 20000); // role 4: LP 20000, HP 600
    EXPECT_EQ(b.GetHighPass()->GetFreq(), 600);
    // Not in the record.
    EXPECT_EQ(b.GetGeqMode(), 0);
    EXPECT_EQ(b.GetCompressorRatio(), 1);

    // A record cut short changes nothing of the output's own values.
    CKTV_OutData& c = Out(2);
    // Fifteen bytes end just after the right input level: 6 for the name, 1 + 1 for on and
    // polarity, 2 + 2 for gain and delay, 1 each for role, left and right. Name and gain are thus
    // complete in the data, and the output must still keep its own, so nothing may be applied
    // until the reading has succeeded.
    CMemFile cut(d.substr(0, 15));
    CArchive arCut(&cut, CArchive::load);
    c.Serialize(arCut);
    EXPECT_TRUE(arCut.IsFailed());
    EXPECT_EQ(c.GetName(), "SL");
    EXPECT_EQ(c.GetGain(), 600);
}

TEST_F(OutputChannel, CurveFollowsTheBandsNotTheGain)
{
    BuildOutputs();
    CKTV_OutData& o = Out(0);
    o.SetGraphRect(CRect(0, 0, 600, 200));
    EXPECT_EQ(o.GetGraphWidth(), 600);
    EXPECT_EQ(o.GetGraphHeight(), 200);
    // Drawn points are shifted against the conversion functions by 40 pixels in x and 10 in y, in
    // both the integer and the fine curve.
    EXPECT_EQ(o.GetCurve()[0], CPoint(FreqToX(g_freqTable[0], 600) + 40, 100));
    EXPECT_FLOAT_EQ(o.GetFineCurve()[240].X, static_cast<float>(FreqToXF(g_freqTable[240], 600) + 40.0));
    EXPECT_EQ(o.GetCurveOffset(), GainToY(0.0, 200) + 10);
    const int k = FindFreqIndex(1000.0);
    const float flat = o.GetFineCurve()[k].Y;
    EXPECT_FLOAT_EQ(flat, static_cast<float>(GainToYF(0.0, 200) + 10));

    o.SetGain(100);
    o.RecalcResponseCurve();
    EXPECT_FLOAT_EQ(o.GetFineCurve()[k].Y, flat);

    o.GetBand(5)->SetGainPos(260); // +6 dB at 1 kHz
    // Moving a band does not redraw by itself: the curve keeps its old value until
    // RecalcResponseCurve is called.
    EXPECT_FLOAT_EQ(o.GetFineCurve()[k].Y, flat);
    o.RecalcResponseCurve();
    // Screen y grows downwards, so a boost makes the value smaller.
    EXPECT_LT(o.GetFineCurve()[k].Y, flat);
    EXPECT_FLOAT_EQ(o.GetFineCurve()[k].Y, o.GetEq().GetFineCurve()[k].Y);
}

} // namespace
