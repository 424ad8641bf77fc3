// "DSP827"'s help dialog from the form's command 8804: its texts by language,
// system locale and switch, the processor's version and identity as read at
// opening, the identity field's Ctrl keys, the keys that end nothing, and
// OK leading to the upgrade dialog, the language key re-labelling the form
// behind it. Screenshots in both languages.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "lineb/DSP827Doc.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/UpgradeDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/ui/UiApi.h"
#include "support/WindowText.h"

namespace {

using testsupport::Text;

// Opens the form's modal help dialog and checks it from steps that run inside the dialog's own
// message loop. The command is sent synchronously and returns only once the dialog has ended, so
// the steps are queued beforehand; what is true while it is open is checked in them, what it
// leaves behind is checked after the call. Expected texts depend on process-wide state (UI
// language, locale id, system records) that the tests set before opening, and TearDown puts these
// back. Two tests send the command themselves, because a dialog other than the help dialog also
// opens there.
class DSP827HelpTest : public DSP827Fixture {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        view = StartForm();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The tests write version and serial bytes straight into these process-wide records; left
        // there, they would show up in the next test's dialog.
        std::memset(&lineb::g_systemRecords, 0, sizeof lineb::g_systemRecords);
        lineb::g_systemLcid = m_oldLcid;
        SetChineseUi(false);
        Stop();
    }
    // Runs command 8804; each step gets the open help dialog when its loop
    // waits. The last step must end it.
    void OpenHelp(std::vector<std::function<void(lineb::CVersionDlg&)>> steps)
    {
        // Queued before the command goes out, since SendMessage does not come back while the
        // dialog is open. Steps run in order, one per idle moment, so a step sees what the press
        // in the step before it brought about.
        for (auto& step : steps)
            ui.WhenIdle([step] {
                auto* dlg = dynamic_cast<lineb::CVersionDlg*>(CWnd::GetActiveWindow());
                // A failed ASSERT leaves only this lambda: the step, and any Quit press in it, is
                // skipped.
                ASSERT_NE(dlg, nullptr) << "the help dialog is not the active window";
                step(*dlg);
            });
        view->SendMessage(WM_COMMAND, lineb::CDSP827View::kHelpCommand, 0);
        // A step that never ran may hold references to the calling test's locals, so it must not
        // stay queued beyond this call.
        ui.DropIdleSteps();
        ui.RunUntilIdle();
        EXPECT_FALSE(ui.Stalled()) << "the help dialog was left open";
    }
    void Press(CWnd& button) { ui.Click(&button, CPoint(4, 4)); }

    lineb::CDSP827View* view = nullptr;
    // Read when the fixture is constructed, before a test body can change the locale, so TearDown
    // restores the value from before the test.
    DWORD m_oldLcid = lineb::g_systemLcid;
};

// A row that switches needs two steps: the first presses the language key, the second checks the
// result. The language key names the language it would change to: in the Chinese UI "English", in
// the English UI "Chinese", or "中文" when the locale is 0x0804. The Chinese caption depends on the
// way there: "帮助" when opened in Chinese, "关于" after switching to it.
TEST_F(DSP827HelpTest, TextsFollowTheLanguageTheLocaleAndTheSwitch)
{
    struct {
        bool chineseAtOpen;
        DWORD lcid;
        bool switched;
        const char* caption;
        const char* quit;
        const char* firmware;
        const char* language;
    } cases[] = {
        {false, 0x0409, false, "About", "Quit", "Firmware Update", "Chinese"},
        {false, 0x0804, false, "About", "Quit", "Firmware Update", "中文"},
        {true, 0x0409, false, "帮助", "退出", "设备固件更新", "English"},
        {true, 0x0804, false, "帮助", "退出", "设备固件更新", "English"},
        {false, 0x0409, true, "关于", "退出", "设备固件更新", "English"},
        {true, 0x0409, true, "About", "Quit", "Firmware Update", "Chinese"},
        {true, 0x0804, true, "About", "Quit", "Firmware Update", "中文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.switched ? " switched" : " opened") + " " + std::to_string(c.lcid));
        SetChineseUi(c.chineseAtOpen);
        lineb::g_systemLcid = c.lcid;
        ::g_upgradeInProgress = 1;
        // The flag is set to 1 before opening, so reading 0 from inside the dialog shows that
        // opening cleared it; -1 would mean that the step never ran.
        int inProgressSeen = -1;
        auto check = [&](lineb::CVersionDlg& dlg) {
            EXPECT_EQ(Text(dlg), c.caption);
            EXPECT_EQ(Text(dlg.m_btnQuit), c.quit);
            EXPECT_EQ(Text(dlg.m_btnFirmware), c.firmware);
            EXPECT_EQ(Text(dlg.m_btnLanguage), c.language);
            // The software label keeps its template text; the hidden ones stay hidden.
            EXPECT_EQ(Text(dlg.m_staticLine2), "DSP827-1.00(F)     2015");
            EXPECT_FALSE(dlg.m_linkWeb.IsWindowVisible());
            EXPECT_FALSE(dlg.m_staticSoftware.IsWindowVisible());
        };
        std::vector<std::function<void(lineb::CVersionDlg&)>> steps;
        steps.push_back([&](lineb::CVersionDlg& dlg) {
            inProgressSeen = ::g_upgradeInProgress;
            if (c.switched) {
                Press(dlg.m_btnLanguage);
            } else {
                check(dlg);
                std::filesystem::create_directories(SCREENSHOT_DIR);
                // Only two unswitched rows have this locale, one in each language, so the two
                // pictures do not overwrite each other.
                if (c.lcid == 0x0804) {
                    EXPECT_TRUE(CUiHarness::SavePng(&dlg, (std::string(SCREENSHOT_DIR) + "/dsp827-help-" +
                                                          (c.chineseAtOpen ? "zh" : "en") + ".png")
                                                             .c_str()));
                }
                Press(dlg.m_btnQuit);
            }
        });
        if (c.switched)
            steps.push_back([&](lineb::CVersionDlg& dlg) {
                check(dlg);
                Press(dlg.m_btnQuit);
            });
        OpenHelp(steps);
        EXPECT_EQ(inProgressSeen, 0);
        // Exactly one of the two being true gives Chinese: opened in Chinese and switched is true
        // != true, hence English.
        EXPECT_EQ(IsChineseUi(), c.chineseAtOpen != c.switched);
        EXPECT_EQ(lineb::g_pUpgradeProgress.load(), nullptr);
        EXPECT_EQ(::g_upgradeInProgress.load(), 0);
    }
}

// The records hold fixed-width bytes, not C strings. A serial of 24 characters leaves no room for
// a terminator and must still show whole, and blanks around a text are dropped: "  AB12 " shows as
// "S/N:AB12".
TEST_F(DSP827HelpTest, VersionAndIdentityAsReadAtOpening)
{
    struct {
        const char* name;
        std::string version;  // up to 11 bytes
        std::string serial;   // up to 24 bytes
        const char* device;
        const char* identity;
    } cases[] = {
        {"before any reply", "", "", "", "S/N:"},
        {"a failed identity check (blanks)", std::string(11, ' '), "", "", "S/N:"},
        {"trimmed", " LBB61-V1.0", "  AB12 ", "LBB61-V1.0", "S/N:AB12"},
        {"24 characters whole", "LBB61-V1.00", "ABCDEFGHIJKLMNOPQRSTUVWX", "LBB61-V1.00",
         "S/N:ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copies below write no terminator, so it is these zeros that end a text shorter than
        // its field.
        std::memset(&lineb::g_systemRecords, 0, sizeof lineb::g_systemRecords);
        std::memcpy(lineb::g_systemRecords.version, c.version.data(), c.version.size());
        std::memcpy(lineb::g_systemRecords.serialText, c.serial.data(), c.serial.size());
        OpenHelp({[&](lineb::CVersionDlg& dlg) {
            EXPECT_EQ(Text(dlg.m_staticDevice), c.device);
            EXPECT_EQ(Text(dlg.m_editIdentity), c.identity);
            Press(dlg.m_btnQuit);
        }});
    }
}

TEST_F(DSP827HelpTest, TheIdentityFieldCopiesWholeAndTheKeysEndNothing)
{
    const char serial[] = "SN0001";
    // Six characters without the terminator; the bytes behind them must already be zero, as
    // TearDown leaves them.
    std::memcpy(lineb::g_systemRecords.serialText, serial, sizeof serial - 1);
    OpenHelp({[&](lineb::CVersionDlg& dlg) {
        lineb::CSN_Edit& field = dlg.m_editIdentity;
        field.SetFocus();
        // Selects only "/N". A plain copy would put just that on the clipboard, so finding the
        // whole text there shows that Ctrl+C ignores the selection.
        field.SetSel(1, 3);
        // A known other text, so that the clipboard check cannot pass on something left from
        // before.
        GetUiClipboard().SetText("pasted");
        ::UiPostKey(dlg.m_hWnd, WM_KEYDOWN, VK_CONTROL);
        ui.Key(&field, 'C');
        ui.Key(&field, 'V');
        ::UiPostKey(dlg.m_hWnd, WM_KEYUP, VK_CONTROL);
        ui.RunUntilIdle();
        EXPECT_EQ(GetUiClipboard().GetText(), "S/N:SN0001");
        // Ctrl+V must change nothing: by then the clipboard holds the identity, and pasting it
        // over "/N" would give "SS/N:SN0001:SN0001".
        EXPECT_EQ(Text(field), "S/N:SN0001");
        // Ctrl+A selects it all.
        field.SetSel(2, 2);
        ::UiPostKey(dlg.m_hWnd, WM_KEYDOWN, VK_CONTROL);
        ui.Key(&field, 'A');
        ::UiPostKey(dlg.m_hWnd, WM_KEYUP, VK_CONTROL);
        ui.RunUntilIdle();
        // Neither -1 is an expected result, so a GetSel that wrote nothing would fail the checks.
        int from = -1, to = -1;
        field.GetSel(from, to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, static_cast<int>(std::strlen("S/N:SN0001")));
        // Enter, Escape and Tab neither end the dialog nor move the focus on.
        dlg.m_btnLanguage.SetFocus();
        // In an ordinary dialog these keys would press the default button, cancel, and move the
        // focus to the next control.
        for (UINT key : {VK_RETURN, VK_ESCAPE, VK_TAB})
            ui.Key(&dlg, key);
        ui.RunUntilIdle();
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_NE(CWnd::GetFocus(), &dlg.m_btnFirmware);
        Press(dlg.m_btnQuit);
    }});
}

// The language key re-labels the form behind the dialog at once, the delay
// labels of the current position included, each way; a second press puts
// every text back.
TEST_F(DSP827HelpTest, TheLanguageKeyRelabelsTheFormAndItsDelayLabels)
{
    // A snapshot of texts from both the form and its delay panel; the defaulted comparison lets
    // one check cover all six.
    struct SFormTexts {
        std::string help, program, positionName, unitEntry, delay0, delay5;
        bool operator==(const SFormTexts&) const = default;
    };
    const auto shown = [&] {
        return SFormTexts{Text(view->HelpKey()),      Text(view->ProgramKey()),     Text(view->PositionNameLabel()),
                          Text(view->Delays().m_comboDelayUnit), Text(view->Delays().m_labelDelay[0]), Text(view->Delays().m_labelDelay[5])};
    };
    const SFormTexts english{"About", "Program", "Name", "Ms", "1.000MS", "20.000MS"};
    const SFormTexts chinese{"关于", "程序", "  组名", "毫秒", "1.000毫秒", "20.000毫秒"};
    {
        // Held while the position block is changed, and released before the form is asked to
        // redraw its texts.
        CModelLock lock;
        // Kept to 3 at most, so that 12 * p + 11 goes no further than byte 47, the end of the
        // fourth group of twelve.
        const int p = std::min<int>(lineb::g_positionBlock[lineb::kCurrentPositionByte], 3);
        lineb::g_positionBlock[12 * p + 0] = 48;
        lineb::g_positionBlock[12 * p + 1] = 0;
        // A delay is two bytes, low byte first: 960 is stored as 192 and 3. The expected texts put
        // 48 units to a millisecond, so 48 reads 1.000 and 960 reads 20.000.
        lineb::g_positionBlock[12 * p + 10] = 960 & 0xFF;
        lineb::g_positionBlock[12 * p + 11] = 960 >> 8;
    }
    lineb::g_delayUnit = 0;
    for (bool chineseAtOpen : {false, true}) {
        SCOPED_TRACE(chineseAtOpen ? "opened in Chinese" : "opened in English");
        SetChineseUi(chineseAtOpen);
        // The form already exists, so setting the language alone is not relied on to change its
        // texts. The delay labels are refreshed as well because their values were written directly
        // into the block.
        view->ApplyLanguage();
        view->Delays().RefreshDelayTexts();
        const SFormTexts& before = chineseAtOpen ? chinese : english;
        const SFormTexts& after = chineseAtOpen ? english : chinese;
        ASSERT_TRUE(shown() == before) << "the form at the start";
        // Three steps for two presses: each press is judged in the step after it, and the second
        // one returns to the opening language, so the next round starts from a known state.
        OpenHelp({[&](lineb::CVersionDlg& dlg) { Press(dlg.m_btnLanguage); },
                  [&](lineb::CVersionDlg& dlg) {
                      const SFormTexts now = shown();
                      EXPECT_TRUE(now == after) << now.help << " " << now.program << " " << now.unitEntry << " "
                                                << now.delay0 << " " << now.delay5;
                      Press(dlg.m_btnLanguage);
                  },
                  [&](lineb::CVersionDlg& dlg) {
                      const SFormTexts now = shown();
                      EXPECT_TRUE(now == before) << now.help << " " << now.delay0;
                      Press(dlg.m_btnQuit);
                  }});
    }
}

TEST_F(DSP827HelpTest, OkLeadsToTheUpgradeDialogAndNothingIsLeftRunning)
{
    // A handler that is never called fails nothing by itself; this flag proves that the second
    // dialog really opened.
    bool upgradeSeen = false;
    // Both handlers are set before the command, because the upgrade dialog follows the help dialog
    // within the same SendMessage.
    ui.WhenActive<lineb::CVersionDlg>([&](lineb::CVersionDlg& dlg) { Press(dlg.m_btnFirmware); });
    ui.WhenActive<lineb::CUpgradeDlg>([&](lineb::CUpgradeDlg& dlg) {
        upgradeSeen = true;
        // The pointer is set while the upgrade dialog is open and must be null again once the
        // command has returned.
        EXPECT_NE(lineb::g_pUpgradeProgress.load(), nullptr);
        Press(dlg.m_btnQuit);
    });
    view->SendMessage(WM_COMMAND, lineb::CDSP827View::kHelpCommand, 0);
    ui.DropIdleSteps();
    ui.RunUntilIdle();
    EXPECT_TRUE(upgradeSeen);
    EXPECT_FALSE(ui.Stalled());
    EXPECT_EQ(lineb::g_pUpgradeProgress.load(), nullptr);
    EXPECT_EQ(::g_upgradeInProgress.load(), 0);
}

// The form's About (help) and System dialogs open centred on the editor,
// inside its client area, wherever the editor stands on the screen.
TEST_F(DSP827HelpTest, AboutAndSystemOpenCentredOverTheEditor)
{
    CWnd* main = App().m_pMainWnd;
    ASSERT_NE(main, nullptr);
    // SWP_NOSIZE makes the two zeros for the size count for nothing. Off the screen's origin, a
    // placement that forgot the editor's own offset would miss by 40 and 30 pixels.
    main->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ui.RunUntilIdle();
    CRect editor, client;
    main->GetWindowRect(&editor);
    main->GetClientRect(&client);
    // Window rectangles are in screen coordinates, so the client area is converted before the
    // dialog is compared with it.
    main->ClientToScreen(&client);
    struct {
        const char* name;
        UINT command;
        const char* screenshot;
    } const cases[] = {
        {"about", lineb::CDSP827View::kHelpCommand, "/dsp827-about-placed.png"},
        {"system", lineb::CDSP827View::kSystemButton, "/dsp827-system-placed.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRect placed;
        // One step serves both dialogs, since it uses the active window only as a CWnd. It closes
        // the dialog with a posted WM_CLOSE, which the dialog's loop takes up after the step has
        // returned.
        ui.WhenIdle([&] {
            CWnd* dlg = CWnd::GetActiveWindow();
            ASSERT_NE(dlg, nullptr);
            // Also stops the step before its WM_CLOSE could go to the editor itself.
            ASSERT_NE(dlg, main);
            dlg->GetWindowRect(&placed);
            std::filesystem::create_directories(SCREENSHOT_DIR);
            EXPECT_TRUE(CUiHarness::SavePng(dlg, (std::string(SCREENSHOT_DIR) + c.screenshot).c_str()));
            ::PostMessage(dlg->GetSafeHwnd(), WM_CLOSE, 0, 0);
        });
        view->SendMessage(WM_COMMAND, c.command, 0);
        ui.DropIdleSteps();
        ui.RunUntilIdle();
        EXPECT_FALSE(ui.Stalled());
        // The ASSERTs in the step do not end the test; a rectangle still empty here means that no
        // dialog was measured.
        ASSERT_FALSE(placed.IsRectEmpty());
        // For instance, an editor at 40 and 1000 wide with a dialog 400 wide gives 40 + 600 / 2 =
        // 340. The integer division drops an odd pixel, so the dialog's own rounding has to agree.
        EXPECT_EQ(placed.left, editor.left + (editor.Width() - placed.Width()) / 2);
        EXPECT_EQ(placed.top, editor.top + (editor.Height() - placed.Height()) / 2);
        // The intersection equals the dialog's rectangle only when no part of the dialog lies
        // outside the client area.
        EXPECT_TRUE((placed & client) == placed) << placed.left << "," << placed.top;
    }
}

}  // namespace
