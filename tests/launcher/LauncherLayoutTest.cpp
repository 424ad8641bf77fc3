// The launcher's window, at rest and while an editor starts, each control
// inside its place, under an English and a Chinese system locale.
#include <gmock/gmock.h>

#include <string>
#include <tuple>

#include "LauncherFixture.h"
#include "support/LayoutCheck.h"

namespace {

constexpr UINT kLayoutW740Key = 1003;  // the key that starts "W740"

// (starting, Chinese)
class LauncherLayout : public LauncherFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(LauncherLayout, EveryControlLiesWholeInItsPlace)
{
    const bool starting = std::get<0>(GetParam()) != 0;
    const bool chinese = std::get<1>(GetParam()) != 0;
    Place(here, "W740");
    Open(chinese ? "zh_CN.UTF-8" : "en_US.UTF-8");
    if (starting) {
        ClickKey(kLayoutW740Key);
        for (int i = 1; i <= 50; ++i)
            ui.Advance(CLauncherDlg::kStepMs);
        ASSERT_TRUE(BarShown());
    }
    const std::string name =
        std::string("launcher_") + (starting ? "starting" : "idle") + (chinese ? "_cn" : "_en");
    EXPECT_THAT(testsupport::CheckLayout(*dlg, name, {}), ::testing::IsEmpty());
    testsupport::SaveLayoutShot(*dlg, name);
}

INSTANTIATE_TEST_SUITE_P(Windows, LauncherLayout, ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "starting" : "idle") +
                                    (std::get<1>(info.param) ? "_cn" : "_en");
                         });

}  // namespace
