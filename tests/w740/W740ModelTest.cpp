// The second line-A editor's parameter defaults, tweeter crossover repair
// and distance steppers up to its 20 ms delays.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/ChannelProfile.h"
#include "model/Conversions.h"
#include "model/ImageDefaults.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "tests/w740/W740Fixture.h"
#include "w740/ChannelProfile.h"
#include "w740/FilterProfile.h"

namespace w740test {

using W740Model = W740Fixture;

// The editor's profile carries all of its model's parts, and installing
// line A's default profile afterwards leaves none of them in force.
TEST_F(W740Model, ItsProfilePartsComeAndGoTogether)
{
    SEditorProfile w740;
    w740::AddModelProfiles(w740);
    InstallModelProfiles(SEditorProfile{});
    InstallModelProfiles(w740);
    EXPECT_EQ(ModelProfile().maxDelayStep, 960);
    EXPECT_EQ(&GetFilterProfile(), &w740::W740FilterProfile());
    EXPECT_EQ(&GetChannelProfile(), &w740::W740ChannelProfile());
    EXPECT_DOUBLE_EQ(NumKindConstants().maxDelayMs, 20.0);
    EXPECT_TRUE(NumKindKnown(19));

    InstallModelProfiles(SEditorProfile{});
    EXPECT_EQ(ModelProfile().maxDelayStep, 259);
    EXPECT_EQ(GetFilterProfile().slopeOffCode, 8);
    EXPECT_EQ(GetChannelProfile().output.crossoverSlopeMax, 3);
    EXPECT_DOUBLE_EQ(NumKindConstants().maxDelayMs, 5.396);
    EXPECT_FALSE(NumKindKnown(19));
}

TEST_F(W740Model, DefaultsGiveEveryOutputARole)
{
    std::memset(&g_currentPreset, 0x5A, sizeof g_currentPreset);
    g_currentPage = 1;
    ResetParameterImage();
    const BYTE roles[8] = {1, 5, 7, 11, 15, 18, 21, 24};
    EXPECT_EQ(std::memcmp(g_roleTable + 26, roles, 8), 0);
    EXPECT_EQ(std::memcmp(g_systemSettings + kSysOutputRoles, roles, 8), 0);
    EXPECT_EQ(g_systemSettings[kSysInputBlock], 0);  // item 2, byte 0: the first music input
    EXPECT_EQ(g_currentPage, 0);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(GetOutputRole(o), roles[o]);
}

TEST_F(W740Model, TweeterRepairUsesTheOffCodeSeven)
{
    ResetParameterImage();
    struct Row {
        int role;
        int hp, hpSlope, lp;  // before
        int hpAfter, hpSlopeAfter, lpAfter;
    };
    const Row rows[] = {
        {1, 500, 7, 800, 1000, 6, 20000},
        {7, 500, 8, 5000, 1000, 8, 5000},   // 8 is no code of this editor: kept
        {13, 1200, 7, 900, 1200, 6, 900},   // at or above 1000: only the slope
        {3, 500, 7, 800, 500, 7, 800},      // woofer: untouched
    };
    for (int o = 0; o < 4; ++o) {
        const Row& r = rows[o];
        g_roleTable[26 + o] = static_cast<BYTE>(r.role);
        BYTE* x = g_currentPreset.output[o] + 8 * kOutputCrossoverGroup;
        WriteImageWord(x, r.hp);
        x[3] = static_cast<BYTE>(r.hpSlope);
        WriteImageWord(x + 4, r.lp);
    }
    ClampTweeterCrossovers();
    for (int o = 0; o < 4; ++o) {
        const Row& r = rows[o];
        const BYTE* x = g_currentPreset.output[o] + 8 * kOutputCrossoverGroup;
        EXPECT_EQ(ReadImageUWord(x), r.hpAfter) << "role " << r.role;
        EXPECT_EQ(x[3], r.hpSlopeAfter) << "role " << r.role;
        EXPECT_EQ(ReadImageUWord(x + 4), r.lpAfter) << "role " << r.role;
    }
}

// A step's distance at 25 °C as shown: whole centimetres or inches.
long WholeDistance(int step, double unitsPerMetre)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", 346.0 / 1000.0 * step / 48.0 * unitsPerMetre);
    return std::atol(text);
}

TEST_F(W740Model, DistanceSteppersReachTwentyMilliseconds)
{
    struct Stepper {
        const char* name;
        int (*step)(int, int);
        double unitsPerMetre;
        // By inch the step lands where the whole inch converts back to.
        bool firstStepShorter;
    };
    const Stepper steppers[] = {{"cm", StepDelayByCentimetre, 100.0, true},
                                {"inch", StepDelayByInch, 39.3696, false}};
    for (const Stepper& s : steppers) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.step(959, +1), 960);
        EXPECT_EQ(s.step(960, +1), 960);
        EXPECT_EQ(s.step(0, -1), 0);
        // Down from 20 ms: the first step a whole unit shorter.
        const int down = s.step(960, -1);
        const long top = WholeDistance(960, s.unitsPerMetre);
        EXPECT_EQ(WholeDistance(down, s.unitsPerMetre), top - 1) << down;
        for (int between = down + 1; s.firstStepShorter && between < 960; ++between)
            EXPECT_GE(WholeDistance(between, s.unitsPerMetre), top) << between;
        for (int step = -5; step <= 1000; ++step) {
            for (int direction : {-1, +1}) {
                const int next = s.step(step, direction);
                ASSERT_GE(next, 0) << step << " " << direction;
                ASSERT_LE(next, 960) << step << " " << direction;
                // Never a step against the direction asked for.
                const int from = std::clamp(step, 0, 960);
                ASSERT_TRUE(direction > 0 ? next >= from : next <= from) << step << " " << direction << ": " << next;
            }
        }
    }
}

}  // namespace w740test
