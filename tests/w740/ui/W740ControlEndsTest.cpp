// "W740"'s faders and spins pushed past both ends of their ranges on its
// music input, output and level pages, linked to the simulated processor:
// no box, the fader, its field and spin, the band the graph draws and the
// processor agree (shell/LineAControlEnds.h).
#include "W740Fixture.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "shell/LineAControlEnds.h"

namespace {

using W740ControlEndsTest = TLineAControlEndsTest<w740test::W740Test>;

TEST_F(W740ControlEndsTest, EveryPagesFadersAndSpinsHoldAtTheirEndsInBothEqualiserModes)
{
    ASSERT_NO_FATAL_FAILURE(StartLinked("MPK2-WV2.04"));
    const struct {
        int page;
        const char* name;
        UINT modeKey;  // 0: none
        int faders[2];  // shown in the first mode, then in the other
        int spins[2];
    } pages[] = {
        {0, "music_input", CInPutDlg::kEqModeId, {15, 15}, {15, 45}},
        {1, "output", COutputDlg::kEqMode, {32, 32}, {99, 37}},
        {2, "level", 0, {13, 13}, {19, 19}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        view->ShowPage(p.page, TRUE);
        ui.RunUntilIdle();
        CWnd* const windows[] = {view->m_pageInput.get(), view->m_pageOutput.get(), view->m_pageLevel.get()};
        CWnd* page = windows[p.page];
        ASSERT_NE(page, nullptr);
        for (int mode = 0; mode < (p.modeKey ? 2 : 1); ++mode) {
            SCOPED_TRACE(mode ? "the other equaliser mode" : "the first equaliser mode");
            if (mode)
                PressAnsweringYes(page, p.modeKey);
            EXPECT_EQ(PushEveryFaderOf(page), p.faders[mode]);
            EXPECT_EQ(PushEverySpinOf(page), p.spins[mode]);
        }
        view->Invalidate();
        ui.RunUntilIdle();
        QDir().mkpath(SCREENSHOT_DIR);
        const std::string png = std::string(SCREENSHOT_DIR "/w740_controls_at_their_ends_") + p.name + ".png";
        CUiHarness::SavePng(view, png.c_str());
    }
}

}  // namespace
