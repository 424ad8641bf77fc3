// "W740"'s frames, main view and small windows in the whole editor on the
// simulated clock: where the frame stands, the page keys and pages, the
// keys that follow the shown page, the preset and settings menus, the About
// box, the transfer window's place, and what the device's item 2 selects.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include <QDir>

#include "W740Fixture.h"
#include "controls/NumEdit.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "frame/MessageBox.h"
#include "link/LinkMessages.h"
#include "model/Filter.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/Adv_Seting.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "resources/DialogTemplates.h"
#include "resources/Resources.h"
#include "shell/QE305TransferDlg.h"
#include "shell/UpgradeDlg.h"
#include "support/WindowText.h"
#include "w740/ui/W740VersionDlg.h"

namespace w740test {
namespace {

using testsupport::Text;
namespace ds = dspsim;

class W740ViewTest : public W740Test {
protected:
    void TearDown() override
    {
        std::memset(g_deviceVersionText, 0, sizeof g_deviceVersionText);
        W740Test::TearDown();
    }
    static CRect WindowRect(CWnd* w)
    {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    }
    CWnd* PageWindow(int page)
    {
        CWnd* pages[3] = {view->m_pageInput.get(), view->m_pageOutput.get(), view->m_pageLevel.get()};
        return pages[page];
    }
    // The popup a view command shows below its key, captured and closed.
    CRect ShowMenu(CWnd& key, const std::function<void()>& open, const char* png)
    {
        const CRect button = WindowRect(&key);
        CRect menuRect;
        ui.WhenIdle([&] {
            CWnd* shown = CWnd::WindowFromPoint(CPoint(button.left + 10, button.bottom + 2 + 8));
            if (shown && shown->GetTopLevelParent() != view->GetTopLevelParent()) {
                shown->GetWindowRect(&menuRect);
                QDir().mkpath(SCREENSHOT_DIR);
                CUiHarness::SavePng(shown, png);
            }
            ui.Key(shown ? shown : view, VK_ESCAPE);
        });
        open();
        ui.RunUntilIdle();
        return menuRect;
    }
};

TEST_F(W740ViewTest, TheFrameStandsAtTheOriginInOneSizeTitledW740)
{
    Start();
    const CRect frame = WindowRect(Main());
    EXPECT_EQ(frame, CRect(0, 0, 1254, 706));
    Main()->SendMessage(WM_DISPLAYCHANGE, 32, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(WindowRect(Main()), CRect(0, 0, 1254, 706));
    CString title;
    Main()->GetWindowText(title);
    EXPECT_EQ(title, "W740");
    EXPECT_EQ(g_modelName, "W740");
    // Its own view, on the music input page first.
    ASSERT_NE(W740(), nullptr);
    EXPECT_EQ(g_currentPage, 0);
    EXPECT_TRUE(PageWindow(0)->IsWindowVisible());
    EXPECT_FALSE(PageWindow(1)->IsWindowVisible());
    EXPECT_FALSE(PageWindow(2)->IsWindowVisible());
    // None of line A's work-mode, language or spare keys.
    for (int id : {2826, 2818, 2827, 2856, 2857, 2828})
        EXPECT_EQ(view->GetDlgItem(id), nullptr) << id;
    // Seven fonts: the 108-pixel Arial too, and the output page's second
    // Arial 12 pixels high.
    LOGFONT font{};
    ASSERT_TRUE(g_fontArial108.GetLogFont(&font));
    EXPECT_EQ(font.lfHeight, 108);
    ASSERT_TRUE(g_fontArial14b.GetLogFont(&font));
    EXPECT_EQ(font.lfHeight, 12);
}

TEST_F(W740ViewTest, ThePageKeysStandSideBySideAndEachShowsItsPageInBothLanguages)
{
    Start();
    CBitButton* keys[3] = {&view->m_btnPageInput, &view->m_btnPageOutput, &view->m_btnPageLevel};
    QDir().mkpath(SCREENSHOT_DIR);
    for (const int chinese : {0, 1}) {
        if (IsChineseUi() != (chinese == 1))
            view->SendMessage(WM_COMMAND, w740::CW740View::kCmdLanguage, 0);
        // Each key takes its picture's size; neighbours touch at most, never
        // overlap (an overlapped key loses the end of its caption).
        for (int page = 1; page < 3; ++page) {
            const CRect key = WindowRect(keys[page]), left = WindowRect(keys[page - 1]);
            EXPECT_EQ(key.top, WindowRect(keys[0]).top) << page << " " << chinese;
            EXPECT_GE(key.left - left.right, 0) << page << " " << chinese;
            EXPECT_LE(key.left - left.right, 2) << page << " " << chinese;
        }
        for (const int page : {1, 2, 0}) {
            ui.Click(keys[page], CPoint(5, 5));
            ui.RunUntilIdle();
            EXPECT_EQ(g_currentPage, page);
            for (int other = 0; other < 3; ++other)
                EXPECT_EQ(PageWindow(other)->IsWindowVisible() != 0, other == page) << page << " " << other;
            const std::string png = std::string(SCREENSHOT_DIR "/w740_page") + std::to_string(page) +
                                    (chinese ? "_cn" : "_en") + ".png";
            CUiHarness::SavePng(Main(), png.c_str());
        }
    }
}

TEST_F(W740ViewTest, TheMusicInputPageShowsItsChannelAgainWhenItsKeyShowsIt)
{
    Start();
    ui.Click(&view->m_btnPageOutput, CPoint(5, 5));
    ui.RunUntilIdle();
    // A change the page has not been told of shows once the page is shown.
    CKTV_Data* model = view->GetModel();
    ASSERT_NE(model, nullptr);
    CNumEdit* field = nullptr;
    ASSERT_NE(field = dynamic_cast<CNumEdit*>(PageWindow(0)->GetDlgItem(CInPutDlg::kFreqFieldFirstId)), nullptr);
    CFilter* band = model->GetMusicChannel(g_selectedMusicInput)->GetBand(0);
    ASSERT_NE(band, nullptr);
    band->SetFreq(band->GetFreq() == 1000 ? 2000 : 1000, FALSE);
    const std::string before = Text(*field);
    ui.Click(&view->m_btnPageInput, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_NE(Text(*field), before);
}

// Enter and Escape in a field of each page give the focus to the view and
// go on to the page; Tab follows the shown page's rule.
TEST_F(W740ViewTest, EnterAndEscapeFocusTheViewAndTabFollowsTheShownPage)
{
    Start();
    struct SPageField {
        int page;
        UINT field;
    } fields[] = {{0, CInPutDlg::kFreqFieldFirstId}, {1, 0}, {2, CLevel_Delay_Dlg::kMasterField}};
    for (const SPageField& f : fields) {
        view->ShowPage(f.page, TRUE);
        ui.RunUntilIdle();
        CWnd* field = f.field ? PageWindow(f.page)->GetDlgItem(static_cast<int>(f.field)) : nullptr;
        if (!field) {
            view->m_pageOutput->FocusFirstField();
            field = CWnd::GetFocus();
        }
        ASSERT_NE(field, nullptr) << f.page;
        for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
            field->SetFocus();
            MSG msg{field->m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
            EXPECT_FALSE(view->PreTranslateMessage(&msg)) << f.page << " " << key;
            EXPECT_EQ(CWnd::GetFocus(), view) << f.page << " " << key;
        }
        // Tab with the focus outside the fields.
        view->SetFocus();
        MSG tab{view->m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        EXPECT_FALSE(view->PreTranslateMessage(&tab));
        ui.RunUntilIdle();
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr) << f.page;
        EXPECT_EQ(focus->GetParent(), PageWindow(f.page)) << f.page;
        if (f.page == 0) {
            // The first field of the row the channel's mode shows: gains
            // alone for the graphic equaliser.
            const bool graphic = view->GetModel()->GetMusicChannel(g_selectedMusicInput)->GetGeqMode() != 0;
            EXPECT_EQ(focus->GetDlgCtrlID(),
                      static_cast<int>(graphic ? CInPutDlg::kGainFieldFirstId : CInPutDlg::kFreqFieldFirstId));
        }
        if (f.page == 2) {
            EXPECT_EQ(focus->GetDlgCtrlID(), CLevel_Delay_Dlg::kMasterField);
            EXPECT_LT(view->m_pageLevel->GetSelectedOutput(), 0);
        }
    }
}

// The link state shows on the view's connect key alone: W740's output page
// has no copy of the key, and the view puts none of its pictures on the
// page's unused one.
TEST_F(W740ViewTest, TheLinkStateStaysOffTheOutputPagesConnectKey)
{
    Start();
    EXPECT_EQ(view->m_pageOutput->GetDlgItem(COutputDlg::kConnectCopy), nullptr);
    // Linked in either language, then unlinked (the fixture's state again).
    const struct {
        int connected, chinese;
    } states[] = {{1, 1}, {1, 0}, {0, 0}};
    for (const auto& state : states) {
        g_deviceConnected = state.connected;
        g_chineseUi = state.chinese;
        view->ApplyLanguage();
        ui.RunUntilIdle();
        EXPECT_EQ(view->ShowsConnected(), state.connected != 0) << state.connected << state.chinese;
        EXPECT_EQ(view->m_pageOutput->ConnectCopyButton().ShownBitmap(), 0u) << state.connected << state.chinese;
    }
}

TEST_F(W740ViewTest, ThePresetMenuNeedsTheLinkAndTheSettingsMenuHasAllFiveEntries)
{
    Start();
    CMenu* presets = view->m_menuPresets.GetSubMenu(0);
    ASSERT_NE(presets, nullptr);
    const auto grayed = [&](UINT command) { return (presets->GetMenuState(command, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    ShowMenu(view->m_btnModeMenu, [&] { view->SendMessage(WM_COMMAND, MAKEWPARAM(8801, BN_CLICKED), 0); },
             SCREENSHOT_DIR "/w740_preset_menu.png");
    for (UINT command : {720u, 721u, 722u, 724u, 726u})
        EXPECT_TRUE(grayed(command)) << command;
    for (UINT command : {723u, 725u})
        EXPECT_FALSE(grayed(command)) << command;
    view->m_link.m_worker.m_bLinkRunning = 1;
    ShowMenu(view->m_btnModeMenu, [&] { view->SendMessage(WM_COMMAND, MAKEWPARAM(8801, BN_CLICKED), 0); },
             SCREENSHOT_DIR "/w740_preset_menu_linked.png");
    view->m_link.m_worker.m_bLinkRunning = 0;
    for (UINT command : {720u, 721u, 722u, 723u, 724u, 725u, 726u})
        EXPECT_FALSE(grayed(command)) << command;

    const CRect button = WindowRect(&view->m_btnHelp);
    const CRect menu = ShowMenu(view->m_btnHelp, [&] {
        view->SendMessage(WM_COMMAND, MAKEWPARAM(w740::CW740View::kSettingsButton, BN_CLICKED), 0);
    }, SCREENSHOT_DIR "/w740_settings_menu.png");
    EXPECT_EQ(menu.left, button.left);
    EXPECT_EQ(menu.top, button.bottom + 2);
    CMenu* tools = view->m_menuTools.GetSubMenu(0);
    ASSERT_NE(tools, nullptr);
    std::vector<UINT> ids;
    for (UINT i = 0; i < tools->GetMenuItemCount(); ++i)
        ids.push_back(tools->GetMenuItemID(static_cast<int>(i)));
    EXPECT_THAT(ids, ::testing::ElementsAre(729u, 728u, 727u, 730u, 731u));
}

TEST_F(W740ViewTest, TheLanguageEntryRelabelsAllThreePages)
{
    Start();
    g_chineseUi = 0;
    view->ApplyLanguage();
    const UINT inputEn = view->m_pageInput->LegendButton().GetSelected();
    const UINT levelEn = view->m_pageLevel->MasterSwitch().GetBitmapId(0);
    const UINT outputEn = view->m_btnPageOutput.GetBitmapId(0);
    view->SendMessage(WM_COMMAND, w740::CW740View::kCmdLanguage, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(g_chineseUi, 1);
    EXPECT_NE(view->m_pageInput->LegendButton().GetSelected(), inputEn);
    EXPECT_NE(view->m_pageLevel->MasterSwitch().GetBitmapId(0), levelEn);
    EXPECT_NE(view->m_btnPageOutput.GetBitmapId(0), outputEn);
    CString entry;
    view->m_menuTools.GetSubMenu(0)->GetMenuString(w740::CW740View::kCmdLanguage, entry, MF_BYCOMMAND);
    EXPECT_EQ(entry, "English");
}

TEST_F(W740ViewTest, TheBarsRoleMenuSpeaksTheInterfacesLanguageFromTheStartAndAfterEachSwitch)
{
    Start();  // an English system starts the English interface
    const auto menuTexts = [] {
        std::vector<std::string> texts;
        CMenu* popup = g_roleMenu.GetSubMenu(0);
        if (!popup)
            return texts;
        for (int pos : {0, 1}) {
            CString text;
            popup->GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
            texts.emplace_back(text.GetString());
        }
        return texts;
    };
    ASSERT_EQ(g_chineseUi, 0);
    EXPECT_THAT(menuTexts(), ::testing::ElementsAre("NULL", "Front"));
    const struct {
        int chinese;
        std::vector<std::string> texts;
    } switches[] = {{1, {"空", "前置"}}, {0, {"NULL", "Front"}}};
    for (const auto& step : switches) {
        view->SendMessage(WM_COMMAND, w740::CW740View::kCmdLanguage, 0);
        ui.RunUntilIdle();
        ASSERT_EQ(g_chineseUi, step.chinese);
        EXPECT_EQ(menuTexts(), step.texts) << step.chinese;
        EXPECT_EQ(g_roleMenu.GetSubMenu(0)->GetMenuItemID(0), 4100u) << step.chinese;
    }
}

TEST_F(W740ViewTest, TheSettingsEntriesOpenTheirWindows)
{
    Start();
    bool advanced = false, upgrade = false;
    ui.WhenActive<CAdv_Seting>([&](CAdv_Seting& dlg) {
        advanced = true;
        dlg.EndDialog(IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 728, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(advanced);
    ui.WhenActive<CUpgradeDlg>([&](CUpgradeDlg& dlg) {
        upgrade = true;
        dlg.EndDialog(IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 727, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(upgrade);
    // No help file ships: the entry opens nothing and asks nothing.
    view->SendMessage(WM_COMMAND, w740::CW740View::kCmdHelpFile, 0);
    ui.RunUntilIdle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ui.Stalled());
}

struct SAboutCase {
    const char* deviceText;  // 12 bytes as the device's reply left them
    const char* deviceLine;
};

class W740AboutTest : public W740ViewTest, public ::testing::WithParamInterface<SAboutCase> {};

TEST_P(W740AboutTest, TheAboutBoxShowsBothVersionsAndQuitCloses)
{
    Start();
    g_chineseUi = 0;
    std::memcpy(g_deviceVersionText, GetParam().deviceText, sizeof g_deviceVersionText);
    std::string title, quit, software, device;
    bool helpHidden = false;
    ui.WhenActive<w740::CVersionDlg>([&](w740::CVersionDlg& dlg) {
        title = Text(dlg);
        quit = Text(dlg.m_btnFirmware);
        software = Text(dlg.m_staticSoftware);
        device = Text(dlg.m_staticDevice);
        helpHidden = !dlg.m_btnQuit.IsWindowVisible();
        EXPECT_EQ(dlg.GetDlgItem(2858), nullptr);
        CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/w740_about_box.png");
        // The hidden help key does nothing; Quit closes.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(8802, BN_CLICKED), 0);
        ui.Click(&dlg.m_btnFirmware, CPoint(4, 4));
    });
    view->SendMessage(WM_COMMAND, w740::CW740View::kCmdAbout, 0);
    ui.RunUntilIdle();
    EXPECT_FALSE(ui.Stalled());
    EXPECT_EQ(title, "About");
    EXPECT_EQ(quit, "Quit");
    EXPECT_EQ(software, "Software version PPK2-WV2.04(F)");
    EXPECT_EQ(device, GetParam().deviceLine);
    EXPECT_TRUE(helpHidden);
}

INSTANTIATE_TEST_SUITE_P(DeviceTexts, W740AboutTest,
                         ::testing::Values(SAboutCase{" MPK2-WV2.04", "Device version MPK2-WV2.0"},
                                           SAboutCase{"MPK2-WV2.04\0", "Device version MPK2-WV2.04"},
                                           SAboutCase{"            ", "Device version "}));

TEST_F(W740ViewTest, TheTransferWindowStandsAt500By400AndBoxesAreW740s)
{
    Start();
    Main()->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_NE(g_pTransferDlg, nullptr);
    g_pTransferDlg->ShowProgress(FALSE);
    ui.RunUntilIdle();
    const CRect r = WindowRect(g_pTransferDlg);
    EXPECT_EQ(r.TopLeft(), CPoint(500, 400));
    g_pTransferDlg->HideProgress();
    ui.RunUntilIdle();

    // The program's own box: line A's template under W740's id, captioned
    // with W740's name.
    CMessageBox box(view);
    box.Setup("text", MB_OK, "ignored", 0);
    std::string caption;
    const SDialogTemplate* shown = nullptr;
    ui.WhenActive<CMessageBox>([&](CMessageBox& b) {
        caption = Text(b);
        shown = b.GetTemplate();
        b.EndDialog(IDOK);
    });
    box.DoModal();
    EXPECT_EQ(caption, "W740");
    EXPECT_EQ(shown, &MessageBoxTemplate());
    EXPECT_EQ(FindResourceTable(RT_DIALOG, 115), &MessageBoxTemplate());
}

// With the link up, Update lists the targets and leaves the link as it is
// until one is chosen (choosing none leaves it up).
TEST_F(W740ViewTest, UpdateLeavesTheLinkUpUntilATargetIsChosen)
{
    // A processor on USB answering as W740's.
    ds::SSimProfile profile;
    profile.versionText = "MPK2-WV2.04";
    m_devices.push_back(std::make_unique<ds::CSimHidDevice>("/dev/hidraw-w740", 0x0483, 0x5750, 0x0200, profile));
    m_backend.Backend().AddDevice(m_devices.back()->Info(), m_devices.back().get(), TRUE);
    Start();
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_deviceConnected == 1 && g_bulkTransferActive == 0; }, 60000));
    // A second target: the network device answers.
    view->m_link.m_netSocket.m_bReachable = 1;
    bool choosing = false, upWhileChoosing = false;
    const auto active = [] { return dynamic_cast<CUpgradeDlg*>(CWnd::GetActiveWindow()); };
    ui.WhenIdle([&] {
        ASSERT_NE(active(), nullptr);
        ui.Click(&active()->m_btnUpdate, CPoint(4, 4));
    });
    ui.WhenIdle([&] {
        // The popup's loop waits for a choice.
        choosing = true;
        upWhileChoosing = view->IsLinkRunning() != 0;
        ui.Key(active(), VK_ESCAPE);
    });
    ui.WhenIdle([&] {
        ASSERT_NE(active(), nullptr);
        ui.Click(&active()->m_btnQuit, CPoint(4, 4));
    });
    view->SendMessage(WM_COMMAND, 727, 0);
    ui.RunUntilIdle();
    EXPECT_FALSE(ui.Stalled());
    EXPECT_TRUE(choosing);
    EXPECT_TRUE(upWhileChoosing);
    EXPECT_TRUE(view->IsLinkRunning());
    view->m_link.m_netSocket.m_bReachable = 0;
}

struct SSourceCase {
    BYTE input, mode, source;
    int selectedSource;
    int selectedInput;  // -1: left as it was
};

class W740RolesTest : public W740ViewTest, public ::testing::WithParamInterface<SSourceCase> {};

// System item 6 arrived: item 2's input and mode pick the source row, and
// any source past the last (255: none) is none; bytes that name no input
// or mode select nothing.
TEST_P(W740RolesTest, TheDevicesItem2SelectsTheSourceRowAndSource)
{
    Start();
    const SSourceCase& c = GetParam();
    g_selectedMusicInput = 2;
    g_inputMode = 1;
    g_systemSettings[kSysInputBlock + 0] = c.input;
    g_systemSettings[kSysInputBlock + 1] = c.mode;
    g_systemSettings[kSysInputBlock + 4] = c.source;
    view->SendMessage(WM_OUTPUT_MAP_RECEIVED, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(g_inputSources.selected, c.selectedSource);
    EXPECT_EQ(g_selectedMusicInput, c.selectedInput < 0 ? 2 : c.selectedInput);
    EXPECT_EQ(g_inputMode, c.selectedInput < 0 ? 1 : c.mode);
}

INSTANTIATE_TEST_SUITE_P(Item2, W740RolesTest,
                         ::testing::Values(SSourceCase{0, 0, 255, 6, 0}, SSourceCase{0, 0, 200, 6, 0},
                                           SSourceCase{1, 2, 7, 6, 1}, SSourceCase{9, 5, 255, 6, -1}));

TEST_F(W740ViewTest, APasteOntoATweeterTakesW740sOffCode)
{
    Start();
    CKTV_Data* model = view->GetModel();
    ASSERT_NE(model, nullptr);
    // High-pass 500 Hz with slope OFF (7), low-pass 800 Hz.
    BYTE record[8] = {0xF4, 0x01, 0, 7, 0x20, 0x03, 0, 1};
    model->GetOutputChannel(1)->UnpackCrossoverGroup(record);
    g_roleTable[kRoleTableOutputs + 0] = 1;  // a tweeter
    view->CopyOutputWithRoleLimits(1, 0);
    BYTE got[8];
    model->GetOutputChannel(0)->GetCrossoverRecord(got);
    EXPECT_EQ(got[0] | got[1] << 8, 1000);
    EXPECT_EQ(got[3], 6);
    EXPECT_EQ(got[4] | got[5] << 8, 20000);
}

}  // namespace
}  // namespace w740test
