// "DSP827A2" as a line-B build: its values beside DSP827A's, its outputs'
// delay word at start, and the delay texts its edits round.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "controls/NumKinds.h"
#include "lineb-builds/DSP827A2Build.h"
#include "lineb-builds/DSP827ABuild.h"
#include "lineb/ChannelProfile.h"
#include "lineb/KTV_OutRoute.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/LineBNumKinds.h"
#include "link/DeviceIdentity.h"
#include "model/KTV_OutData.h"

namespace lineb {
namespace {

std::string A2Text(const char* s)
{
    return s ? s : "(none)";
}

// Texts and switches of its own; the files, signatures and identity stay
// DSP827A's.
TEST(DSP827A2Build, ValuesBesideDSP827As)
{
    const SLineBBuild& a = DSP827ABuild();
    const SLineBBuild& b = DSP827A2Build();
    struct SRow {
        const char* what;
        std::string second;
        std::string third;
        const char* wantSecond;
        const char* wantThird;
    } const rows[] = {
        {"title", a.editor->title, b.editor->title, "DSP827A", "DSP827A2"},
        {"settings root", a.editor->settingsRoot, b.editor->settingsRoot, "Software\\DSP827A.exe",
         "Software\\DSP827A2_1.01_GB2312.exe"},
        {"identity", a.editor->identity.expected, b.editor->identity.expected, "LB827-V1.00", "LB827-V1.00"},
        {"version text", a.versionText, b.versionText, "DSP827A-1.01(F)", "DSP 827-A2-1.01(F)"},
        {"model name", a.modelName, b.modelName, "DSP827A", "DSP 827-A2"},
        {"name prefix", a.modelNamePrefix, b.modelNamePrefix, "DSP827A:", "DSP 827-A2:"},
        {"mismatch word", a.mismatchSoftwareWord, b.mismatchSoftwareWord, "DSP827A-V", "DSP827A2-V"},
        {"help version", A2Text(a.helpVersionText), A2Text(b.helpVersionText), "(none)", "DSP 827-A2-1.01(F) 2016"},
        {"firmware error", a.firmwareOpenErrorEn, b.firmwareOpenErrorEn, "Hex File error!", "Bin File error!"},
        {"firmware error cn", a.firmwareOpenErrorCn, b.firmwareOpenErrorCn, "Hex文件错误!", "Bin文件错误!"},
        {"one program", a.files.oneProgramExt, b.files.oneProgramExt, ".pfas", ".pfas"},
        {"all programs", a.files.allProgramsFilter, b.files.allProgramsFilter, "*.pfaa||", "*.pfaa||"},
        {"mode save", a.files.modeSaveFilter, b.files.modeSaveFilter, ".pfac||", ".pfac||"},
    };
    for (const SRow& r : rows) {
        EXPECT_EQ(r.second, r.wantSecond) << r.what;
        EXPECT_EQ(r.third, r.wantThird) << r.what;
    }
    // DSP827A's form, with the third build's switches on.
    EXPECT_EQ(b.form.delaySpinBase, a.form.delaySpinBase);
    EXPECT_EQ(b.form.movedControls, a.form.movedControls);
    EXPECT_FALSE(a.form.changeOnlyDelays || a.form.transferWindowCentred || a.form.positionShownAfterProgramLoad ||
                 a.form.phoneSource || a.form.specialCharMode);
    EXPECT_TRUE(b.form.changeOnlyDelays && b.form.transferWindowCentred && b.form.positionShownAfterProgramLoad &&
                b.form.phoneSource);
    EXPECT_EQ(b.form.specialCharMode, 1);
    EXPECT_EQ(b.form.specialCharIndex, 9);
    EXPECT_FALSE(a.editor->numKinds.lineBDelayTextsRound);
    EXPECT_TRUE(b.editor->numKinds.lineBDelayTextsRound);

    // The mismatch message names this build's software versions.
    const CString text = VersionMismatchText(b.editor->identity, '2', false);
    EXPECT_NE(text.Find("DSP827A2-V"), -1) << text.GetString();
    EXPECT_EQ(text.Find("DSP827A-V"), -1) << text.GetString();
}

// A new output's delay word is 0 (DSP827A's 960); the mix levels stay
// DSP827A's.
TEST(DSP827A2Build, NewOutputsStartWithDelayZero)
{
    for (const auto& [profile, delay] : {std::pair{&DSP827AChannelProfile(), 960}, {&DSP827A2ChannelProfile(), 0}}) {
        SetLineBBuildChannelProfile(profile);
        CKTV_OutRoute route;
        for (int i = 0; i < kOutputCount; ++i) {
            EXPECT_EQ(route.GetChannel(i)->GetDelay(), delay) << i;
            EXPECT_EQ(route.GetChannel(i)->GetMixLevel3(), 80) << i;
        }
    }
    SetLineBBuildChannelProfile(nullptr);
}

class DSP827A2DelayTexts : public ::testing::Test {
protected:
    void SetUp() override { lineb::InstallLineBNumKindTable(); }
    void TearDown() override { SetNumKindConstants(LineANumKinds()); }

    // The text of a delay edit of the kind (0 ms, 1 cm, 2 inches) at code.
    static std::string Text(int kind, int code)
    {
        SNumField f;
        f.kind = kind;
        f.maximum = 960;
        f.value = code;
        f.table = kNumTableLineB;
        CString text;
        EXPECT_TRUE(NumKindText(f, false, text));
        return text.GetString();
    }
    static std::string Printed(double x, int decimals)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
        return buf;
    }
};

// The rounding itself: the digit after the last kept one decides, half up,
// and the digits after it are cut.
TEST_F(DSP827A2DelayTexts, RoundHalfUpOnTheNextDigit)
{
    const struct {
        double x;
        int decimals;
        double want;
    } cases[] = {
        {12.5, 0, 13}, {12.49, 0, 12}, {12.45, 0, 12}, {5.0 / 48.0, 3, 0.104}, {0.0625, 3, 0.063}, {0.0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumRound(c.x, c.decimals), c.want) << c.x << " to " << c.decimals;
}

// Over every code in each unit, DSP827A2's edits show the value rounded
// first, DSP827A's the value as computed; a tie shows the difference.
TEST_F(DSP827A2DelayTexts, EveryCodeInEveryUnit)
{
    const auto value = [](int kind, int code) {
        const bool top = code == 960;
        const double ms = top ? 20.0 : code / 48.0;
        // 331 m/s and 0.6 a degree at 25 °C; inches at the top with 331.4.
        switch (kind) {
        case 1:
            return (331.0 + 0.6 * 25.0) / 1000.0 * ms * 100.0;
        case 2:
            return ((top ? 331.4 : 331.0) + 0.6 * 25.0) / 1000.0 * ms * 3.2808 * 12.0;
        default:
            return ms;
        }
    };
    const int decimals[3] = {3, 0, 0};
    for (const auto& [profile, rounds] :
         {std::pair{&DSP827AEditorProfile(), false}, std::pair{&DSP827A2EditorProfile(), true}}) {
        SetNumKindConstants(profile->numKinds);
        for (int kind = 0; kind < 3; ++kind) {
            for (int code = 0; code <= 960; ++code) {
                const double x = value(kind, code);
                const int d = decimals[kind];
                ASSERT_EQ(Text(kind, code), Printed(rounds ? NumRound(x, d) : x, d))
                    << profile->title << " kind " << kind << " code " << code;
            }
        }
        // 3/48 ms is 0.0625 exactly.
        EXPECT_EQ(Text(0, 3), rounds ? "0.063" : "0.062") << profile->title;
        EXPECT_EQ(Text(0, 5), "0.104") << profile->title;
    }
}

}  // namespace
}  // namespace lineb
