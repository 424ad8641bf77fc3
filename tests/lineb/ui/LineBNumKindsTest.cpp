// Line B's value kinds as one table, in both languages: texts, commits of
// typed texts (a text equal to a code's own commits to that code), silent
// readings while typing, bad input and round trips.
#include <gtest/gtest.h>

#include "controls/NumKinds.h"
#include "editor/EditorProfile.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/LineBNumKinds.h"

namespace {

// Checks how line B's value kinds turn a code into text and typed text back into a code. Each test
// builds a field from a row of kind, range, step and offset, passes it to NumKindText,
// NumKindCommit or NumKindRead, and looks at the text or the code left in the field. Commit stands
// for finished input and pulls values into the range, while Read stands for typing in progress and
// leaves the code alone when the text does not fit. The kind constants are shared process state,
// so line B's are installed before each test and line A's put back afterwards.
class LineBNumKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lineb::InstallLineBNumKindTable();
        SetNumKindConstants(lineb::LineBNumKinds());
    }
    // Only the constants are put back; line B's table stays installed, and fields reach it through
    // their own table member.
    void TearDown() override { SetNumKindConstants(LineANumKinds()); }

    // Builds a field tied to line B's table. The value is taken as given, even outside the range,
    // which the tests use to see codes being pulled in.
    static SNumField Field(int kind, int minimum, int maximum, double step, double offset, int value)
    {
        SNumField f;
        f.kind = kind;
        f.minimum = minimum;
        f.maximum = maximum;
        f.step = step;
        f.offset = offset;
        f.value = value;
        // The same kind number can mean something else in another table, so the field has to name
        // the one it uses.
        f.table = kNumTableLineB;
        return f;
    }
};

struct SKindRange {
    const char* name;
    int kind, minimum, maximum;
    double step, offset;
};

// 48 codes make one millisecond, so the top code 960 is 20 ms.
constexpr SKindRange kDelay{"delay", 0, 0, 960, 0, 0};
constexpr SKindRange kLongDelay{"long delay", 19, 0, 960, 0, 0};
constexpr SKindRange kDelayCm{"delay cm", 1, 0, 960, 0, 0};
constexpr SKindRange kDelayInch{"delay inch", 2, 0, 960, 0, 0};
constexpr SKindRange kBandGain{"band gain", 10, 0, 400, 0.1, 20};
constexpr SKindRange kGate{"gate", 23, 0, 100, 1, 120};
// The range is not symmetric: code 300 is 0.0 dBu and the top, 360, is 6.0 dBu.
constexpr SKindRange kThreshold{"threshold", 24, 0, 360, 0.1, 30};
constexpr SKindRange kAttack{"attack", 5, 0, 106, 0, 0};
constexpr SKindRange kOutputGain{"output gain", 25, 0, 60, 1, 60};
constexpr SKindRange kLevel26{"level 26", 26, 0, 100, 1, 50};
// Runs from -12 dB at code 0 upwards, but the top code 120 reads OFF instead of 0.0dB.
constexpr SKindRange kLevel30{"level 30", 30, 0, 120, 0.1, 12};
constexpr SKindRange kCrossover{"crossover", 8, 20, 20000, 0, 0};
constexpr SKindRange kBandFrequency{"band frequency", 4, 20, 20000, 0, 0};
// The step counts from the middle code 100, not from an offset: 90 gives (90 - 100) * 0.5 = -5.0.
constexpr SKindRange kCentred{"centred", 3, 0, 200, 0.5, 0};
constexpr SKindRange kTo20k{"to 20k", 9, 20, 20000, 0, 0};
constexpr SKindRange kFreqLow{"frequency low", 28, 20, 1000, 0, 0};
constexpr SKindRange kFreqHigh{"frequency high", 29, 5000, 20000, 0, 0};
// Code 100 is the middle and reads OFF; the distance from it is the percentage, R below and L
// above, so 80 is R_20% and 130 is L_30%.
constexpr SKindRange kBalance{"balance", 31, 0, 200, 0, 0};
constexpr SKindRange kTemperature{"temperature", 12, 0, 100, 0, 0};
constexpr SKindRange kLongMs{"long ms", 16, 0, 20000, 0, 0};
constexpr SKindRange kTenths{"tenths", 21, 0, 100, 0, 0};
constexpr SKindRange kDoubled{"doubled", 22, 0, 50, 0, 0};
constexpr SKindRange kPercent{"percent", 13, 0, 100, 1, 0};

TEST_F(LineBNumKindsTest, TextsInBothLanguages)
{
    // Distances follow from the delay: 480 codes are 10 ms, at 346 m/s that is 346 cm, and 346 /
    // 2.54 = 136.2 is shown as 136 inches. Around 100 the long ms kind goes from four decimals to
    // three.
    struct {
        SKindRange r;
        int code;
        const char* english;
        const char* chinese;
    } rows[] = {
        {kDelay, 960, "20.000", "20.000"},
        {kDelay, 480, "10.000", "10.000"},
        {kLongDelay, 960, "20.000", "20.000"},
        // 331 m/s plus 0.6 per degree above 0 °C, at 25 °C.
        {kDelayCm, 480, "346", "346"},
        {kDelayInch, 480, "136", "136"},
        {kOutputGain, 0, "OFF", "关闭"},
        {kOutputGain, 60, "0dB", "0dB"},
        {kOutputGain, 45, "-15dB", "-15dB"},
        {kThreshold, 300, "0.0dBu", "0.0dBu"},
        {kThreshold, 360, "6.0dBu", "6.0dBu"},
        {kBandGain, 200, "0.0", "0.0"},
        {kBandGain, 400, "20.0", "20.0"},
        {kGate, 0, "OFF", "关闭"},
        {kGate, 100, "-20dBu", "-20dBu"},
        {kLevel30, 120, "OFF", "关闭"},
        {kLevel30, 100, "-2.0dB", "-2.0dB"},
        {kAttack, 2, "0.5ms", "0.5ms"},
        {kAttack, 106, "100ms", "100ms"},
        {kCrossover, 1000, "1000Hz", "1000Hz"},
        {kBandFrequency, 1000, "1000", "1000"},
        {kCentred, 90, "-5.0", "-5.0"},
        {kTo20k, 20000, "20000Hz", "20000Hz"},
        {kFreqLow, 20, "20Hz", "20Hz"},
        {kFreqHigh, 20000, "20000Hz", "20000Hz"},
        {kBalance, 100, "OFF", "关闭"},
        {kBalance, 80, "R_20%", "R_20%"},
        {kBalance, 130, "L_30%", "L_30%"},
        {kTemperature, 0, "25C(77F)", "25C(77F)"},
        {kLongMs, 9615, "99.9960", "99.9960"},
        {kLongMs, 9616, "100.000", "100.000"},
        {kTenths, 15, "1.5", "1.5"},
        {kDoubled, 60, "100", "100"},  // held to the top, 50, then doubled
        {kPercent, 40, "40%", "40%"},
    };
    for (const auto& row : rows) {
        for (bool chinese : {false, true}) {
            // A new field for every call, since NumKindText may change the value it is given, as
            // the kind 26 case below shows.
            SNumField f = Field(row.r.kind, row.r.minimum, row.r.maximum, row.r.step, row.r.offset, row.code);
            CString text;
            ASSERT_TRUE(NumKindText(f, chinese, text)) << row.r.name;
            EXPECT_EQ(text, chinese ? row.chinese : row.english) << row.r.name << " " << row.code;
        }
    }

    // Kind 26 first pulls its code into the range.
    SNumField f = Field(26, 0, 100, 1, 50, 500);
    // The last argument, 500, lies far above the maximum of 100; after the pull the text is 100 *
    // 1 - 50 = 50 dB, and the field itself keeps the corrected code.
    CString text;
    ASSERT_TRUE(NumKindText(f, false, text));
    EXPECT_EQ(text, "50dB");
    EXPECT_EQ(f.value, 100);

    // Kinds 6 and above 31 keep their text; line A's 32 and 40 are not line B's.
    for (int kind : {6, 32, 40, 41}) {
        // The range and value are ordinary ones, so only the kind number can be the cause of the
        // refusal.
        SNumField g = Field(kind, 0, 100, 1, 0, 5);
        EXPECT_FALSE(NumKindText(g, false, text)) << kind;
        EXPECT_FALSE(NumKindKnown(kind, kNumTableLineB)) << kind;
    }
}

TEST_F(LineBNumKindsTest, TypedTextsCommit)
{
    // Values beyond an end go to that end: output gain "-70" gives 0 and "5" gives 60. Otherwise
    // the nearest code is wanted: delay "0.104" is 0.104 * 48 = 4.992 and must give 5, where
    // cutting would give 4. For distances, 346 / 346.4 * 480 = 479.5, just under the half, gives
    // 479.
    struct {
        SKindRange r;
        int start;
        const char* typed;
        int code;
    } rows[] = {
        {kOutputGain, 30, "OFF", 0},
        {kOutputGain, 30, "关闭", 0},
        {kOutputGain, 30, "-70", 0},
        {kOutputGain, 30, "5", 60},
        {kThreshold, 0, "OFF", 360},  // 20 dBu, held to 6.0
        {kThreshold, 0, "-0.1", 299},  // the code showing "-0.1dBu"
        {kBandGain, 200, "-25", 0},
        {kGate, 50, "OFF", 0},
        {kLevel30, 0, "关闭", 120},
        {kAttack, 50, "0.1", 0},
        {kAttack, 50, "0.5", 2},
        {kAttack, 50, "0.6", 3},  // the code showing "0.6ms", not the cut 2
        {kAttack, 50, "250", 106},
        {kAttack, 50, "0.95", 50},  // between the tenths and whole ms: kept
        {kDelay, 0, "25", 960},
        {kDelay, 100, "-1", 0},
        {kDelay, 0, "0.104", 5},
        // Committed at 331.4 m/s (shown at 331): the text of 480 gives 479.
        {kDelayCm, 0, "346", 479},
        {kDelayCm, 0, "10000", 960},
        {kDelayInch, 0, "136", 479},
        {kCentred, 100, "-5", 90},
        {kCentred, 100, "80", 200},
        {kFreqLow, 100, "5", 20},
        {kDoubled, 0, "40", 20},
        {kLongMs, 0, "100", 9616},
    };
    for (const auto& row : rows) {
        // Each row runs in both languages with the same expected code, so "OFF" must be understood
        // in the Chinese interface and "关闭" in the English one.
        for (bool chinese : {false, true}) {
            SNumField f = Field(row.r.kind, row.r.minimum, row.r.maximum, row.r.step, row.r.offset, row.start);
            NumKindCommit(f, row.typed, true, chinese);
            EXPECT_EQ(f.value, row.code) << row.r.name << " \"" << row.typed << "\"";
        }
    }
}

TEST_F(LineBNumKindsTest, TypingReadsSilentlyOnlyWhatIsInRange)
{
    // A code of 123 marks rows where the reading must leave the field as it was; the other rows
    // name the code expected, such as "1.5" for band gain: (1.5 + 20) / 0.1 = 215.
    struct {
        SKindRange r;
        const char* typed;
        int code;
    } rows[] = {
        {kBandGain, "-25", 123},    // out of range: kept
        {kBandGain, "1.5", 215},
        {kOutputGain, "5", 123},    // above 0 dB: kept
        {kCrossover, "1000", 123},  // frequencies wait for the focus loss
        {kTo20k, "1000", 123},
        {kDelay, "10", 480},
        {kAttack, "0.95", 123},
    };
    for (const auto& row : rows) {
        // Output gain ends at 60, so its row starts from 30 instead of 123; the expectation below
        // turns the 123 marker back into this start value.
        const int start = row.r.kind == kOutputGain.kind ? 30 : 123;
        SNumField f = Field(row.r.kind, row.r.minimum, row.r.maximum, row.r.step, row.r.offset, start);
        NumKindRead(f, row.typed, false);
        EXPECT_EQ(f.value, row.code == 123 ? start : row.code) << row.r.name << " \"" << row.typed << "\"";
    }
}

TEST_F(LineBNumKindsTest, BadInputCommitsToACodeInRange)
{
    const SKindRange ranges[] = {kDelay,   kDelayCm, kDelayInch, kBandGain, kGate,  kThreshold,
                                 kAttack,  kOutputGain, kLevel26, kLevel30, kCrossover, kCentred,
                                 kFreqLow, kLongMs,  kTenths,    kDoubled,  kPercent, kBandFrequency};
    // Not-a-number compares false with both ends of a range, so limiting by comparison alone would
    // let it through. "1e400" exceeds what a double can hold, and the long digit strings exceed
    // any int, so both must be limited before the conversion to a code.
    const char* bad[] = {"", "abc", "nan", "-nan", "inf", "-inf", "99999999999999999999", "-99999999999999999999",
                         "OFF", "关闭", "1e400", "0x"};
    for (const SKindRange& r : ranges) {
        for (const char* text : bad) {
            for (bool chinese : {false, true}) {
                SNumField f = Field(r.kind, r.minimum, r.maximum, r.step, r.offset, r.minimum);
                NumKindCommit(f, text, true, chinese);
                EXPECT_GE(f.value, r.minimum) << r.name << " \"" << text << "\"";
                EXPECT_LE(f.value, r.maximum) << r.name << " \"" << text << "\"";
                // Reads into the same field right after the commit, so the reading starts from
                // whatever code the commit left.
                NumKindRead(f, text, chinese);
                EXPECT_GE(f.value, r.minimum) << r.name << " \"" << text << "\"";
                EXPECT_LE(f.value, r.maximum) << r.name << " \"" << text << "\"";
            }
        }
    }
}

TEST_F(LineBNumKindsTest, EveryCodeRoundTripsThroughItsText)
{
    // Only kinds whose text leads back to the same code belong here. Distance in cm does not: code
    // 480 shows "346", which commits to 479.
    for (const SKindRange& r : {kDelay, kBandGain, kThreshold, kOutputGain}) {
        for (bool chinese : {false, true}) {
            for (int code = r.minimum; code <= r.maximum; ++code) {
                SNumField f = Field(r.kind, r.minimum, r.maximum, r.step, r.offset, code);
                CString text;
                ASSERT_TRUE(NumKindText(f, chinese, text));
                // Starts the second field at a different code, so a commit that did nothing cannot
                // pass: code 0 starts from the maximum, every other code from the minimum.
                const int other = code == r.minimum ? r.maximum : r.minimum;
                SNumField g = Field(r.kind, r.minimum, r.maximum, r.step, r.offset, other);
                NumKindCommit(g, text, true, chinese);
                ASSERT_EQ(g.value, code) << r.name << " \"" << text.GetString() << "\"";
            }
        }
    }
}

}  // namespace
