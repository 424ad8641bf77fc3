// The value kinds of the numeric field: texts, commits and silent readings
// with the settings the pages give, round trips over every code, and bad
// input that must still give a code in range.
#include <climits>
#include <clocale>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NumKindSettings.h"
#include "controls/NumKinds.h"
#include "platform/base/Locale.h"

namespace {

using SSetting = SNumKindSetting;

// Finds a row by its exact name and returns a reference into the static table, which stays valid
// for the whole run. The first match wins, so a second row with the same name could not be reached
// from here.
const SSetting& Setting(const char* name)
{
    for (const SSetting& s : kNumKindSettings) {
        // Wrapped in a string because comparing two char pointers would compare addresses, not
        // letters.
        if (std::string(s.name) == name)
            return s;
    }
    // A mistyped name fails the test without stopping it, so a row must still be returned for the
    // caller to go on with.
    ADD_FAILURE() << "no setting " << name;
    return kNumKindSettings[0];
}

SNumField Field(const SSetting& s, int code)
{
    return NumKindField(s, code);
}

// Takes the field by value because NumKindText may write a corrected code into the field it is
// given; the caller's field keeps its code. Tests that look at that write call NumKindText
// themselves.
std::string Text(SNumField f, bool chinese)
{
    CString t;
    EXPECT_TRUE(NumKindText(f, chinese, t));
    return t.GetString();
}

TEST(NumKindsTest, TextsOfCodes)
{
    struct Row {
        const char* setting;
        int code;
        bool chinese;
        const char* text;
    };
    // The codes sit at the ends of each range and where the format changes. Delays count 48 codes
    // to a millisecond: 259 / 48 = 5.3958 shows 5.396. Attack goes in tenths from 0.3 at code 0 to
    // 0.9 at code 6, then in whole milliseconds as code - 6, so 206 shows 200ms. Ratio shows (code
    // + 9) / 10, so 16 gives 2.5. The off text sits at code 0 for the gate and strip gain but at
    // the top code, 420, for "threshold off" and "voltage".
    const Row rows[] = {
        {"delay ms", 259, false, "5.396"},
        {"delay ms", 258, false, "5.375"},
        {"delay ms", 1, false, "0.021"},
        {"delay ms", 0, false, "0.000"},
        {"delay ms unit", 48, false, "1.000MS"},
        {"delay ms unit", 48, true, "1.000毫秒"},
        {"delay cm", 259, false, "187"},
        {"delay cm", 258, false, "186"},
        {"delay cm unit", 259, false, "187CM"},
        {"delay cm unit", 259, true, "187厘米"},
        {"delay inch", 259, false, "74"},
        {"delay inch", 258, false, "73"},
        {"delay inch unit", 258, false, "73INCH"},
        {"delay inch unit", 258, true, "73英寸"},
        {"band frequency", 1000, false, "1000"},
        {"crossover", 1000, true, "1000Hz"},
        {"attack", 0, false, "0.3ms"},
        {"attack", 6, false, "0.9ms"},
        {"attack", 7, false, "1ms"},
        {"attack", 206, false, "200ms"},
        {"release", 50, false, "50ms"},
        {"band gain", 200, false, "0.0"},
        {"band gain", 80, false, "-12.0"},
        {"band gain", 320, false, "12.0"},
        {"band Q", 0, false, "28.85"},
        {"band Q", 9, false, "10.30"},
        {"band Q", 10, false, "9.614"},  // three decimals from here on
        {"band Q", 295, false, "0.404"},
        {"hundredths", 29, false, "0.29s"},
        {"seconds", 2, false, "2s"},
        {"port", 502, false, "502"},
        {"gate", 0, false, "OFF"},
        {"gate", 0, true, "关闭"},
        {"gate", 1, false, "-119.0dB"},
        {"gate", 100, false, "-20.0dB"},
        {"level dBu", 100, false, "-20dBu"},
        {"level", 3, false, "-59.7dB"},
        {"threshold", 300, false, "0.0dBu"},
        {"threshold 360", 360, false, "6.0dBu"},
        {"strip gain", 600, false, "0dB"},
        {"strip gain", 596, false, "0dB"},  // -0.4 shows no minus sign
        {"strip gain", 1, false, "-60dB"},
        {"strip gain", 0, false, "OFF"},
        {"strip gain", 0, true, "关闭"},
        {"fader", 45, false, "-15dB"},
        {"level 26", 120, false, "0dBu"},
        {"level 26 dB", 100, false, "-20dB"},
        {"threshold off", 420, false, "OFF"},
        {"threshold off", 419, false, "11.9dBu"},
        {"voltage", 0, false, "0.070Vpp"},
        {"voltage", 419, false, "8.658Vpp"},
        {"voltage", 420, true, "关闭"},
        {"ratio", 1, false, "1:1"},
        {"ratio", 2, false, "1.1:1"},
        {"ratio", 10, false, "1.9:1"},
        {"ratio", 11, false, "2.0:1"},
        {"ratio", 16, false, "2.5:1"},
        {"ratio", 191, false, "20.0:1"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Text(Field(Setting(r.setting), r.code), r.chinese), r.text) << r.setting << " code " << r.code;
}

// Showing a text is not read-only for these kinds: a code outside the range is replaced in the
// field by the nearest end, here 150 by 120 and -5 by 0.
TEST(NumKindsTest, KindsThatPullTheCodeIntoRangeStoreIt)
{
    SNumField f = Field(Setting("level 26"), 150);
    // Text works on a copy, so f still holds 150 here and the direct call below is the one that
    // has to correct it.
    EXPECT_EQ(Text(f, false), "0dBu");
    CString t;
    ASSERT_TRUE(NumKindText(f, false, t));
    EXPECT_EQ(f.value, 120);
    f.value = -5;
    ASSERT_TRUE(NumKindText(f, false, t));
    EXPECT_EQ(f.value, 0);
    // The top code of this kind is its off position, so a code far too high ends up as OFF and not
    // as a voltage.
    SNumField v = Field(Setting("voltage"), 999);
    ASSERT_TRUE(NumKindText(v, false, t));
    EXPECT_EQ(v.value, 420);
    EXPECT_EQ(t, "OFF");
}

TEST(NumKindsTest, CommitsOfTypedTexts)
{
    struct Row {
        const char* setting;
        int start;
        const char* text;
        // Tells the commit whether the user changed the text. Without it, "1" in a delay at code
        // 100 is ignored, yet a frequency of 30000 is still pulled down to 20000.
        bool edited;
        int code;
        // In these rows None goes with an unchanged code. Shown does not promise a change: attack
        // "0.95" lies between 0.9 (code 6) and 1 (code 7), matches neither, and leaves 50 in
        // place.
        ENumCommit result;
    };
    // A text that a code shows must lead back to that code even where plain arithmetic falls
    // short: 0.104 * 48 = 4.992 would cut to 4, but code 5 shows 0.104. For the threshold, -29.8 +
    // 30 in doubles is slightly under 0.2, so cutting after dividing by 0.1 would give 1, not 2.
    // Strip gain "-60" works out to code 0, which means OFF, so code 1 is expected. OFF itself
    // depends on the kind: 0 for levels, 420 for the voltage, 0 dB for the band gain.
    const Row rows[] = {
        {"delay ms", 100, "6", true, 259, ENumCommit::Shown},
        {"delay ms", 100, "-1", true, 0, ENumCommit::Shown},
        {"delay ms", 100, "0.104", true, 5, ENumCommit::Shown},  // the text of code 5
        {"delay ms", 100, "0.100", true, 4, ENumCommit::Shown},
        {"delay ms", 100, "5.375", true, 258, ENumCommit::Shown},
        {"delay ms", 100, "1", false, 100, ENumCommit::None},
        {"delay cm", 0, "187", true, 259, ENumCommit::Shown},
        {"delay cm", 0, "186", true, 258, ENumCommit::Shown},
        {"delay cm", 9, "-5", true, 0, ENumCommit::Shown},
        {"delay cm", 9, "500", true, 259, ENumCommit::Shown},
        {"delay inch", 0, "74", true, 259, ENumCommit::Shown},
        {"delay inch", 9, "0", true, 0, ENumCommit::Shown},
        {"band frequency", 1000, "OFF", true, 1000, ENumCommit::None},
        {"crossover", 1000, "OFF", false, 1000, ENumCommit::None},
        {"band frequency", 1000, "30000", false, 20000, ENumCommit::Stored},
        {"band frequency", 1000, "5", true, 20, ENumCommit::Shown},
        {"crossover", 1000, "2500Hz", true, 2500, ENumCommit::Shown},
        {"attack", 50, "0.1", true, 0, ENumCommit::Shown},
        {"attack", 50, "500", true, 206, ENumCommit::Shown},
        {"attack", 50, "0.6", true, 3, ENumCommit::Shown},  // shows 0.6ms
        {"attack", 50, "0.95", true, 50, ENumCommit::Shown},
        {"attack", 50, "12ms", true, 18, ENumCommit::Shown},
        {"release", 100, "9999", true, 5000, ENumCommit::Shown},
        {"release", 100, "60", false, 100, ENumCommit::None},
        {"band gain", 100, "OFF", true, 200, ENumCommit::Shown},  // 0 dB
        {"band gain", 100, "关闭", true, 200, ENumCommit::Shown},
        {"band gain", 100, "-25", true, 80, ENumCommit::Shown},
        {"band gain", 100, "3.3", true, 233, ENumCommit::Shown},
        {"band Q", 50, "100", true, 0, ENumCommit::Shown},
        {"band Q", 50, "0.1", true, 295, ENumCommit::Shown},
        {"band Q", 50, "18.03", true, 3, ENumCommit::Shown},  // shown with two decimals
        {"band Q", 50, "2.0", true, 67, ENumCommit::Shown},  // first Q at or below
        {"hundredths", 50, "0.29", true, 29, ENumCommit::Shown},
        {"hundredths", 50, "7", true, 100, ENumCommit::Shown},
        {"seconds", 5, "99", true, 30, ENumCommit::Shown},
        {"port", 80, "8080", true, 8080, ENumCommit::Shown},
        {"gate", 50, "OFF", true, 0, ENumCommit::Shown},
        {"gate", 50, "-200", true, 0, ENumCommit::Shown},
        {"level", 50, "-59.7", true, 3, ENumCommit::Shown},
        {"level", 50, "关闭", true, 0, ENumCommit::Shown},
        {"threshold", 50, "-29.8", true, 2, ENumCommit::Shown},
        {"threshold", 50, "OFF", true, 420, ENumCommit::Shown},  // 20 dBu, held to 12
        {"threshold off", 50, "-29.8", true, 2, ENumCommit::Shown},
        {"threshold off", 50, "OFF", true, 420, ENumCommit::Shown},
        {"strip gain", 50, "OFF", true, 0, ENumCommit::Shown},
        {"strip gain", 50, "-60", true, 1, ENumCommit::Shown},  // code 1 shows -60dB
        {"fader", 50, "-70", true, 0, ENumCommit::Shown},
        {"fader", 50, "5", true, 65, ENumCommit::Shown},
        {"fader", 50, "7", true, 66, ENumCommit::Shown},
        {"level 26", 50, "OFF", true, 0, ENumCommit::Shown},
        {"level 26", 50, "关闭", true, 0, ENumCommit::Shown},
        {"voltage", 50, "OFF", true, 420, ENumCommit::Shown},
        {"voltage", 50, "8.658", true, 419, ENumCommit::Shown},
        {"voltage", 50, "0", true, 0, ENumCommit::Shown},
        {"voltage", 50, "-3", true, 0, ENumCommit::Shown},
        {"voltage", 50, "abc", true, 0, ENumCommit::Shown},
        {"ratio", 50, "3", true, 50, ENumCommit::None},
    };
    // Each row gets a fresh field, so a wrong code in one row cannot spoil the next. The start
    // code differs from the expected one wherever the commit should move it.
    for (const Row& r : rows) {
        SNumField f = Field(Setting(r.setting), r.start);
        EXPECT_EQ(NumKindCommit(f, r.text, r.edited, false), r.result) << r.setting << " " << r.text;
        EXPECT_EQ(f.value, r.code) << r.setting << " " << r.text;
    }
}

// NumKindRead differs from a commit in what it does beyond the limits: many kinds keep the old
// code where a commit would go to the nearest end. Delay "6" commits to 259 but reads as no change
// from 100.
TEST(NumKindsTest, SilentReadingsLeaveTextsBeyondTheLimitsAlone)
{
    struct Row {
        const char* setting;
        int start;
        const char* text;
        int code;
    };
    // The limit is the exact value of the top code, not its rounded text. Code 259 shows 187 cm
    // but stands for about 186.7, so reading "187" leaves 100, while a commit of the same text
    // gives 259. Not every kind leaves the code alone: release "9999" is held to 5000 and band
    // gain "50" to 320.
    const Row rows[] = {
        {"delay ms", 100, "6", 100},
        {"delay ms", 100, "-1", 100},
        {"delay ms", 100, "5", 240},
        {"delay ms", 100, "0.104", 5},
        {"delay cm", 100, "300", 100},
        {"delay cm", 100, "187", 100},  // beyond 186.7 cm
        {"delay cm", 100, "186", 258},
        {"delay inch", 100, "100", 100},
        {"delay inch", 100, "74", 100},  // beyond 73.6 inches
        {"band frequency", 100, "30000", 100},
        {"band frequency", 100, "2000", 2000},
        {"crossover", 100, "10", 100},
        {"attack", 50, "201", 50},
        {"attack", 50, "200", 206},
        {"attack", 50, "0.6", 3},
        {"release", 100, "9999", 5000},
        {"band Q", 50, "100", 50},
        {"band Q", 50, "0.3", 50},
        {"band Q", 50, "0.404", 295},
        {"hundredths", 50, "2", 50},
        {"hundredths", 50, "0.29", 29},
        {"seconds", 5, "99", 5},
        {"band gain", 100, "50", 320},  // levels are held, not left
        {"level 26", 50, "OFF", 0},
        {"voltage", 50, "-1", 0},
        {"ratio", 50, "3", 50},
    };
    for (const Row& r : rows) {
        SNumField f = Field(Setting(r.setting), r.start);
        NumKindRead(f, r.text, false);
        EXPECT_EQ(f.value, r.code) << r.setting << " " << r.text;
    }
}

// Committing the text a code shows gives a code that shows the same text,
// the code itself wherever no other code shares its text.
TEST(NumKindsTest, EveryShownTextCommitsBackToItself)
{
    // Walks every code of every setting in both languages, so a new row in the table is covered
    // without changes here.
    for (const SSetting& s : kNumKindSettings) {
        if (s.kind == 40)
            continue;  // takes no typed text
        for (bool chinese : {false, true}) {
            // Counts how many codes show each text. Coarse formats share them: strip gain codes
            // 596 and 600 both show 0dB, so a commit of that text cannot be asked to return one
            // particular code.
            std::map<std::string, int> shared;
            for (int code = s.minimum; code <= s.maximum; ++code)
                ++shared[Text(Field(s, code), chinese)];
            int failures = 0;
            // Stops after five failures per setting and language, since one broken format would
            // otherwise report hundreds of codes.
            for (int code = s.minimum; code <= s.maximum && failures < 5; ++code) {
                const std::string text = Text(Field(s, code), chinese);
                // Starts at an end of the range other than the code under test, so a commit that
                // does nothing cannot pass as a correct one.
                SNumField committed = Field(s, code == s.minimum ? s.maximum : s.minimum);
                NumKindCommit(committed, text.c_str(), true, chinese);
                // Starts away from the committed code, so a reading that took the text can be told
                // from one that left the field alone. This relies on minimum and maximum being
                // different.
                SNumField read = Field(s, committed.value == s.minimum ? s.maximum : s.minimum);
                NumKindRead(read, text.c_str(), chinese);
                const bool unique = shared[text] == 1;
                // The same text is always demanded; the same code only when no other code shows
                // that text.
                bool ok = Text(committed, chinese) == text && (!unique || committed.value == code);
                // The silent reading may leave texts beyond its limits alone.
                if (read.value != (committed.value == s.minimum ? s.maximum : s.minimum))
                    ok = ok && Text(read, chinese) == text;
                if (!ok) {
                    ++failures;
                    ADD_FAILURE() << s.name << (chinese ? " (zh)" : "") << ": code " << code << " shows " << text
                                  << ", commits " << committed.value << " (" << Text(committed, chinese)
                                  << "), reads " << read.value;
                }
            }
        }
    }
}

// The one demand on all kinds is that the code stays within minimum..maximum, whatever the text.
// Kinds whose minimum is above 0 matter most: a text read as 0 must not put 0 into a band gain
// that starts at 80.
TEST(NumKindsTest, BadTextsAlwaysGiveACodeInRange)
{
    const char* bad[] = {"", "abc", "nan", "NAN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999",
                         "99999999999999999999", "-99999999999999999999", "OFF", "关闭", "0x7fffffff",
                         "   12", "+5", "-0", "1e-320", ".", "-", "1,5"};
    for (const SSetting& s : kNumKindSettings) {
        for (const char* text : bad) {
            for (bool edited : {false, true}) {
                SNumField f = Field(s, s.minimum);
                NumKindCommit(f, text, edited, false);
                EXPECT_GE(f.value, s.minimum) << s.name << " commit " << text;
                EXPECT_LE(f.value, s.maximum) << s.name << " commit " << text;
            }
            // Reading starts from the maximum and committing from the minimum, so between them
            // both ends are used as the code that may be left in place.
            SNumField f = Field(s, s.maximum);
            NumKindRead(f, text, true);
            EXPECT_GE(f.value, s.minimum) << s.name << " read " << text;
            EXPECT_LE(f.value, s.maximum) << s.name << " read " << text;
        }
    }
    // Where the number lands: NaN is no number, infinities and oversized
    // integers are the nearest end.
    SNumField delay = Field(Setting("delay ms"), 100);
    // The same field is used for all three commits, and the expected ends alternate 0, 259, 0, so
    // each commit has to move the code to pass.
    NumKindCommit(delay, "nan", true, false);
    EXPECT_EQ(delay.value, 0);
    NumKindCommit(delay, "inf", true, false);
    EXPECT_EQ(delay.value, 259);
    NumKindCommit(delay, "-1e999", true, false);
    EXPECT_EQ(delay.value, 0);
    SNumField freq = Field(Setting("band frequency"), 1000);
    NumKindCommit(freq, "99999999999999999999", true, false);
    EXPECT_EQ(freq.value, 20000);
    // The low end is 20 here, not 0, which shows that the oversized negative number is held to the
    // setting's own minimum.
    NumKindCommit(freq, "-99999999999999999999", true, false);
    EXPECT_EQ(freq.value, 20);
    SNumField gain = Field(Setting("band gain"), 100);
    NumKindCommit(gain, "nan", true, false);
    // NaN counts as the value 0, not as code 0: (0 + 20) / 0.1 = 200.
    EXPECT_EQ(gain.value, 200);  // 0 dB
    // An integer too large for the type stops at its largest value instead of wrapping round,
    // which could turn it negative and send the code to the wrong end.
    EXPECT_EQ(ReadInteger("99999999999999999999"), LLONG_MAX);
}

// NumRound keeps one decimal more than asked, drops the rest and then rounds half up. For three
// decimals 0.02049 becomes 0.0204 and then 0.020, where rounding in a single step would also look
// at the 9.
TEST(NumKindsTest, RoundingCutsBeyondTheNextDecimalThenRoundsHalfUp)
{
    EXPECT_DOUBLE_EQ(NumRound(5.3958, 3), 5.396);
    EXPECT_DOUBLE_EQ(NumRound(0.0204, 3), 0.020);
    EXPECT_DOUBLE_EQ(NumRound(0.02049, 3), 0.020);  // the 9 is cut first
    EXPECT_DOUBLE_EQ(NumRound(186.5, 0), 187.0);
    EXPECT_DOUBLE_EQ(NumRound(2.5, -3), 3.0);       // n below 0 counts as 0
    EXPECT_FALSE(NumKindKnown(3));
    SNumField unknown;
    // Kind 3 is not a known kind, so showing it reports false and committing to it gives None.
    unknown.kind = 3;
    CString t = "kept";
    EXPECT_FALSE(NumKindText(unknown, false, t));
    EXPECT_EQ(NumKindCommit(unknown, "5", true, false), ENumCommit::None);
}

// Decimal points stay points after start-up under a locale with a comma.
TEST(NumKindsTest, TextsHoldUnderACommaLocale)
{
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"};
    // Copied into a string because the pointer from setlocale may be overwritten by the later
    // calls that change the locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* name : commaLocales) {
        // A locale that is not installed gives null and leaves the current one as it was, so the
        // loop can simply try the next name.
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    }
    if (!found) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    // Has to come after the comma locale is set, because setting LC_ALL afterwards would replace
    // the numeric part again.
    PinNumericLocale();
    SNumField f = Field(Setting("delay ms"), 259);
    const std::string text = Text(f, false);
    // Code 258 shows this text. A parser expecting a comma would stop at the point and read 5,
    // which is code 240, so the check below would notice.
    NumKindCommit(f, "5.375", true, false);
    const int code = f.value;
    // The locale belongs to the whole process, so it is put back before the results are compared
    // and before other tests run.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "5.396") << found;
    EXPECT_EQ(code, 258) << found;
}

}  // namespace
