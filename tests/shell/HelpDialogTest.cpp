// The help dialog opened from the main view's help key, in the whole editor
// on the simulated clock: its texts by language and system locale, the
// version lines, the language switch that re-labels the view (and the exit
// question asked afterwards), its background, and the keys that end it.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "EditorFixture.h"
#include "controls/DialogBrush.h"
#include "frame/ShellObjects.h"
#include "frame/VersionDlg.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/PresetImage.h"
#include "shell/SaveData_Dlg.h"
#include "support/WindowText.h"

namespace {

using namespace editortest;

using testsupport::Text;

// Opens the help dialog through the view's own help handler, which does not return until the
// dialog has ended, so whatever a test does inside the dialog is queued beforehand as steps.
// OpenHelp() queues them, opens the dialog and checks that nothing was left waiting; the last step
// therefore has to close it. Steps copy what they read into locals of the test, which compares
// them once the dialog is gone. The language, locale and version text are globals set before
// opening, and TearDown() puts the last two back.
class HelpDialogTest : public EditorTest {
protected:
    void TearDown() override
    {
        // Cleared before the base class tears the editor down, so that a version text set here
        // does not carry over into another test.
        std::memset(g_deviceVersionText, 0, sizeof g_deviceVersionText);
        g_systemLcid = m_oldLcid;
        EditorTest::TearDown();
    }
    // Runs the help key; each step gets the open dialog when its loop waits.
    void OpenHelp(std::vector<std::function<void(CVersionDlg&)>> steps)
    {
        // All steps are queued before the dialog opens, since the call that opens it blocks. The
        // lambda takes its step by value because it runs after this loop has moved on.
        for (auto& step : steps)
            ui.WhenIdle([step] {
                // Looked up anew for each step, so a step never holds a dialog pointer from the
                // one before. A failed assertion leaves only this lambda, not the test.
                auto* dlg = dynamic_cast<CVersionDlg*>(CWnd::GetActiveWindow());
                ASSERT_NE(dlg, nullptr) << "the help dialog is not the active window";
                step(*dlg);
            });
        view->OnHelpButton();
        ui.RunUntilIdle();
        EXPECT_FALSE(ui.Stalled()) << "the help dialog was left open";
    }
    void Press(CWnd& button) { ui.Click(&button, CPoint(4, 4)); }
    // Read when the fixture is constructed, before a test can change the locale.
    DWORD m_oldLcid = g_systemLcid;
};

struct SHelpCase {
    int chineseAtOpen;
    DWORD lcid;
    bool switched;
    // What shows after opening (and switching, when switched).
    int chinese;
    // Depends on the way the language was reached: Chinese at opening gives one title, a switch to
    // Chinese inside the dialog another.
    const char* title;
    const char* quit;
    const char* firmware;
    // Names the language the key would switch to. In English it reads "中文" under locale 2052
    // (Chinese, PRC) and "Chinese" under 0x0409.
    const char* language;
    const char* software;
    const char* device;
};

TEST_F(HelpDialogTest, TextsFollowTheLanguageTheLocaleAndTheSwitch)
{
    // Two languages at opening, two locales, and with or without a switch: 2 x 2 x 2 = 8 rows.
    const SHelpCase cases[] = {
        {0, 0x0409, false, 0, "About", "Quit", "Firmware Update", "Chinese", "Software version PPKA-DV1.00",
         "Device version "},
        {0, 2052, false, 0, "About", "Quit", "Firmware Update", "中文", "Software version PPKA-DV1.00",
         "Device version "},
        {1, 0x0409, false, 1, "帮助", "退出", "设备固件更新", "English", "软件版本 PPKA-DV1.00", "设备版本 "},
        {1, 2052, false, 1, "帮助", "退出", "设备固件更新", "English", "软件版本 PPKA-DV1.00", "设备版本 "},
        {0, 0x0409, true, 1, "关于", "退出", "设备固件更新", "English", "软件版本 PPKA-DV1.00", "设备版本 "},
        {0, 2052, true, 1, "关于", "退出", "设备固件更新", "English", "软件版本 PPKA-DV1.00", "设备版本 "},
        {1, 0x0409, true, 0, "About", "Quit", "Firmware Update", "Chinese", "Software version PPKA-DV1.00",
         "Device version "},
        {1, 2052, true, 0, "About", "Quit", "Firmware Update", "中文", "Software version PPKA-DV1.00",
         "Device version "},
    };
    Start();
    // No device: the version field holds blanks.
    std::memset(g_deviceVersionText, ' ', sizeof g_deviceVersionText);
    for (const SHelpCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.switched ? " switched" : " opened") + " lcid " +
                     std::to_string(c.lcid));
        g_chineseUi = c.chineseAtOpen;
        g_systemLcid = c.lcid;
        // Set to 1 so that the first step can see that opening the dialog clears it.
        g_upgradeInProgress = 1;
        // Stays -1 if no step ran, which then fails the comparison with 0 below.
        int seenInProgress = -1;
        auto check = [&](CVersionDlg& dlg) {
            EXPECT_EQ(g_chineseUi, c.chinese);
            EXPECT_EQ(Text(dlg), c.title);
            EXPECT_EQ(Text(dlg.m_btnQuit), c.quit);
            EXPECT_EQ(Text(dlg.m_btnFirmware), c.firmware);
            EXPECT_EQ(Text(dlg.m_btnLanguage), c.language);
            EXPECT_EQ(Text(dlg.m_staticSoftware), c.software);
            EXPECT_EQ(Text(dlg.m_staticDevice), c.device);
            EXPECT_EQ(Text(dlg.m_staticSpare), "");
        };
        std::vector<std::function<void(CVersionDlg&)>> steps;
        steps.push_back([&](CVersionDlg& dlg) {
            seenInProgress = g_upgradeInProgress;
            if (!c.switched)
                check(dlg);
            // The language key leaves the help dialog up for the second step; the quit key ends it
            // at once.
            Press(c.switched ? dlg.m_btnLanguage : dlg.m_btnQuit);
        });
        // The texts are checked in a separate step, so that the work the key press started has
        // finished first.
        if (c.switched)
            steps.push_back([&](CVersionDlg& dlg) {
                check(dlg);
                Press(dlg.m_btnQuit);
            });
        OpenHelp(steps);
        EXPECT_EQ(seenInProgress, 0);
        EXPECT_EQ(g_chineseUi, c.chinese);
        if (c.switched) {
            // The view was labelled in the language left behind.
            CString link;
            view->m_linkStatus.GetWindowText(link);
            EXPECT_EQ(link, c.chinese ? "未连接设备" : "Not connected devices");
        }
        // Both shared pointers have to be null once the dialog has ended, with or without a
        // switch.
        EXPECT_EQ(g_pUpgradeProgress.load(), nullptr);
        EXPECT_EQ(g_pUpgradeStatus.load(), nullptr);
    }
}

TEST_F(HelpDialogTest, TheDeviceLineShowsElevenCharactersAtMost)
{
    Start();
    struct SCase {
        const char* bytes;  // 12 bytes
        const char* line;
    };
    const SCase cases[] = {
        {"QE305-V1.23\0", "Device version QE305-V1.23"},
        {"QE305-V1.234", "Device version QE305-V1.23"},
        {"\0\0\0\0\0\0\0\0\0\0\0\0", "Device version "},
    };
    for (const SCase& c : cases) {
        // Copies the full field, terminator or not. "QE305-V1.234" fills all 12 bytes, and the
        // line must still stop after the eleventh character, at "QE305-V1.23".
        std::memcpy(g_deviceVersionText, c.bytes, sizeof g_deviceVersionText);
        std::string line;
        OpenHelp({[&](CVersionDlg& dlg) {
            line = Text(dlg.m_staticDevice);
            Press(dlg.m_btnQuit);
        }});
        EXPECT_EQ(line, c.line);
    }
}

// After a switch the exit question speaks the new language; the firmware
// key ends the dialog as confirmed, Escape as cancelled.
TEST_F(HelpDialogTest, ASwitchReachesTheExitQuestionAndTheKeysEndTheDialog)
{
    Start();
    g_chineseUi = 0;
    OpenHelp({[&](CVersionDlg& dlg) { Press(dlg.m_btnLanguage); },
              [&](CVersionDlg& dlg) {
                  EXPECT_EQ(Text(dlg), "关于");
                  Press(dlg.m_btnQuit);
              }});
    std::string question, yes;
    // Registered before the exit handler is called, because the question is modal and has to be
    // answered from inside its own loop.
    ui.WhenActive<CSaveData_Dlg>([&](CSaveData_Dlg& dlg) {
        question = Text(dlg.m_staticQuestion);
        yes = Text(dlg.m_btnYes);
        // Cancelling keeps the editor open; the view is still needed as the parent of the dialogs
        // below.
        Press(dlg.m_btnCancel);
    });
    view->OnExitButton();
    ui.RunUntilIdle();
    EXPECT_EQ(question, "是否保存当前场景文件?");
    EXPECT_EQ(yes, "是");

    for (const bool firmware : {true, false}) {
        INT_PTR result = -1;
        // Queued before DoModal(), which blocks until this step has ended the dialog.
        ui.WhenIdle([&] {
            auto* dlg = dynamic_cast<CVersionDlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(dlg, nullptr);
            if (firmware)
                Press(dlg->m_btnFirmware);
            else
                ui.Key(dlg, VK_ESCAPE);
        });
        // Constructed here rather than through OpenHelp(), which does not hand back the value
        // DoModal() returns.
        CVersionDlg dlg(view, view);
        result = dlg.DoModal();
        EXPECT_EQ(result, firmware ? IDOK : IDCANCEL);
    }
}

TEST_F(HelpDialogTest, TheBackgroundIsTheDialogBrushAndBothLanguagesAreSavedForReview)
{
    Start();
    // A full version text, so that the saved pictures show a filled device line.
    std::memcpy(g_deviceVersionText, "QE305-V1.02\0", sizeof g_deviceVersionText);
    LOGBRUSH brush{};
    ASSERT_TRUE(g_dialogBrush.GetLogBrush(&brush));
    for (const int chinese : {0, 1}) {
        g_chineseUi = chinese;
        COLORREF face = 0;
        OpenHelp({[&](CVersionDlg& dlg) {
            // Right of the spare line, above the version lines.
            face = CUiHarness::Pixel(&dlg, 380, 4);
            // Saved while the dialog is still open, with one file per language so that the second
            // pass does not overwrite the first.
            CUiHarness::SavePng(&dlg, chinese ? SCREENSHOT_DIR "/help_dialog_cn.png"
                                              : SCREENSHOT_DIR "/help_dialog_en.png");
            Press(dlg.m_btnQuit);
        }});
        // The pixel was taken inside the step; by now the dialog has closed and only the copied
        // colour is left to compare.
        EXPECT_EQ(face, brush.lbColor);
    }
}

}  // namespace
