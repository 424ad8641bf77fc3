// The second line-A editor's value kinds: delays up to 20 ms in ms and as
// distances, the long delay kind 19, and line A's level floor kept.
#include <map>
#include <string>

#include "controls/NumKinds.h"
#include "tests/controls/NumKindSettings.h"
#include "tests/w740/W740Fixture.h"

namespace w740test {

const SNumKindSetting kW740Settings[] = {
    {"ms", 0, 0, 960, 0, 0, ""},
    {"ms unit", 0, 0, 960, 0, 0, "MS"},
    {"long ms", 19, 0, 960, 0, 0, "MS"},
    {"cm", 1, 0, 960, 0, 0, ""},
    {"cm unit", 1, 0, 960, 0, 0, "CM"},
    {"inch", 2, 0, 960, 0, 0, ""},
    {"inch unit", 2, 0, 960, 0, 0, "INCH"},
    {"band gain", 10, 80, 320, 0.1, 20, ""},
};

SNumField W740Field(const char* name, int code)
{
    for (const SNumKindSetting& s : kW740Settings) {
        if (std::string(s.name) == name)
            return NumKindField(s, code);
    }
    ADD_FAILURE() << "no setting " << name;
    return SNumField{};
}

std::string W740Text(SNumField f, bool chinese)
{
    CString t;
    EXPECT_TRUE(NumKindText(f, chinese, t)) << f.kind;
    return t.GetString();
}

using W740NumKinds = W740Fixture;

TEST_F(W740NumKinds, TextsOfCodes)
{
    struct Row {
        const char* setting;
        int code;
        const char *english, *chinese;
    };
    const Row rows[] = {
        {"ms unit", 960, "20.000MS", "20.000毫秒"},
        {"ms unit", 48, "1.000MS", "1.000毫秒"},
        {"ms", 960, "20.000", "20.000"},
        {"ms", 959, "19.979", "19.979"},
        {"ms", 3, "0.062", "0.062"},  // 0.0625 printed as it is, not rounded up first
        {"long ms", 960, "20.000MS", "20.000毫秒"},
        {"inch unit", 960, "273INCH", "273英寸"},  // 346.4 m/s: 272.75 in
        {"inch unit", 959, "272INCH", "272英寸"},  // 346 m/s: 272.15 in
        {"inch", 960, "273", "273"},
        {"cm unit", 960, "692CM", "692厘米"},
        {"cm", 0, "0", "0"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(W740Text(W740Field(r.setting, r.code), false), r.english) << r.setting << " " << r.code;
        EXPECT_EQ(W740Text(W740Field(r.setting, r.code), true), r.chinese) << r.setting << " " << r.code;
    }
}

TEST_F(W740NumKinds, TypedTextsCommitAndReadWithinTwentyMilliseconds)
{
    // Committed when the field loses the focus, and read silently while the
    // text is still marked edited (-1: the code stays).
    struct Row {
        const char* setting;
        const char* text;
        int committed;
        int read;
    };
    const Row rows[] = {
        {"ms unit", "25", 960, -1},
        {"ms unit", "20", 960, 960},
        {"ms unit", "20.5", 960, -1},
        {"ms unit", "10", 480, 480},
        {"ms unit", "19.99", 959, 960},  // 959.52 steps: cut, or rounded when read
        {"ms unit", "19.979", 959, 959},  // the text of 959 (958.99 steps)
        {"ms unit", "-3", 0, -1},
        {"long ms", "45", 960, 960},  // 2160 steps: the maximum, never beyond
        {"long ms", "60", 960, 960},
        {"long ms", "61", 960, -1},
        {"long ms", "19.99", 959, 960},
        {"cm unit", "692", 960, 960},
        {"cm unit", "5000", 960, -1},
        {"inch unit", "273", 960, -1},  // beyond 272.75 in
        {"inch unit", "272.75", 960, 960},
        {"inch unit", "400", 960, -1},
        {"band gain", "-28", 80, 80},  // held to the minimum's level, -12 dB
        {"band gain", "-12", 80, 80},
        {"band gain", "-11.9", 81, 81},
    };
    for (const Row& r : rows) {
        SNumField f = W740Field(r.setting, 100);
        EXPECT_EQ(NumKindCommit(f, r.text, true, false), ENumCommit::Shown) << r.setting << " " << r.text;
        EXPECT_EQ(f.value, r.committed) << r.setting << " " << r.text;
        SNumField g = W740Field(r.setting, 100);
        NumKindRead(g, r.text, false);
        EXPECT_EQ(g.value, r.read < 0 ? 100 : r.read) << r.setting << " read " << r.text;
    }
    // The text shown after a commit is the code's.
    SNumField below = W740Field("ms unit", 100);
    NumKindCommit(below, "-3", true, false);
    EXPECT_EQ(W740Text(below, false), "0.000MS");
}

// Every code's text, English and Chinese, commits to a code showing the same
// text: the code itself unless another shows it too.
TEST_F(W740NumKinds, EveryDelayTextCommitsBackToItsCode)
{
    for (const SNumKindSetting& s : kW740Settings) {
        if (s.kind == 10)
            continue;
        for (bool chinese : {false, true}) {
            std::map<std::string, int> shared;
            for (int code = 0; code <= 960; ++code)
                ++shared[W740Text(W740Field(s.name, code), chinese)];
            for (int code = 0; code <= 960; ++code) {
                const std::string text = W740Text(W740Field(s.name, code), chinese);
                SNumField f = W740Field(s.name, code == 0 ? 960 : 0);
                NumKindCommit(f, text.c_str(), true, chinese);
                ASSERT_EQ(W740Text(f, chinese), text) << s.name << " code " << code << " commits " << f.value;
                if (shared[text] == 1) {
                    ASSERT_EQ(f.value, code) << s.name << " " << text;
                }
            }
        }
    }
}

TEST_F(W740NumKinds, BadTextsGiveACodeInRange)
{
    const char* bad[] = {"", "abc", "nan", "-nan", "inf", "-inf", "1e999", "99999999999999999999",
                         "-99999999999999999999", "OFF", "关闭", "."};
    for (const SNumKindSetting& s : kW740Settings) {
        for (const char* text : bad) {
            SNumField committed = W740Field(s.name, s.maximum);
            NumKindCommit(committed, text, true, false);
            SNumField read = W740Field(s.name, s.minimum);
            NumKindRead(read, text, true);
            for (const SNumField& f : {committed, read}) {
                EXPECT_GE(f.value, s.minimum) << s.name << " " << text;
                EXPECT_LE(f.value, s.maximum) << s.name << " " << text;
            }
        }
    }
}

}  // namespace w740test
