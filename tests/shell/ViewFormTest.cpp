// The whole editor started in-process as its executable starts it, on the
// simulated clock with fake USB devices, a loopback-only network and a
// settings file of its own: the form, its pages and keys, the automatic
// connection, the network setting, the language, the window drag,
// minimising, and leaving the program by its exit key or the desktop.
#include <gmock/gmock.h>

#include <unistd.h>

#include <QDir>
#include <QImage>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <algorithm>
#include <vector>

#include "EditorFixture.h"
#include "frame/MainFrame.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "link/Ping_Net_Thread.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/SimClock.h"
#include "platform/gdi/ClientDC.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"
#include "shell/SaveData_Dlg.h"
#include "support/LoopbackNet.h"
#include "support/PumpUntil.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

using namespace editortest;

class ViewFormTest : public EditorTest {
protected:
    // The face of a key: its centre pixel against the centre of a bitmap.
    static bool ShowsBitmap(CWnd* key, UINT bitmap)
    {
        QImage img;
        if (!LoadResourceImage(RT_BITMAP, bitmap, img))
            return false;
        CRect rc;
        key->GetClientRect(&rc);
        // A point left of the caption, inside the face.
        const int x = 3, y = rc.Height() / 2;
        const QRgb p = img.pixel(x, std::min(y, img.height() - 1));
        return CUiHarness::Pixel(key, x, y) == RGB(qRed(p), qGreen(p), qBlue(p));
    }
    CString MenuText(CMenu& menu, UINT command)
    {
        CString text;
        menu.GetSubMenu(0)->GetMenuString(command, text, MF_BYCOMMAND);
        return text;
    }
    // The exit question, answered by pressing one of its keys when its
    // loop first waits; seen tells whether YES could be chosen.
    void AnswerExit(UINT key, BOOL* yesEnabled = nullptr)
    {
        ui.WhenActive<CSaveData_Dlg>([this, key, yesEnabled](CSaveData_Dlg& dlg) {
            CString question;
            dlg.m_staticQuestion.GetWindowText(question);
            EXPECT_EQ(question, "Whether to save the current Presets file?");
            if (yesEnabled)
                *yesEnabled = dlg.m_btnYes.IsWindowEnabled();
            CWnd* button = dlg.GetDlgItem(key);
            ASSERT_NE(button, nullptr);
            ui.Click(button, CPoint(3, 3));
        });
    }

};

TEST_F(ViewFormTest, StartsOnTheOutputPageWithEveryPageKeyShownAndOnlyTheChecksWithoutADevice)
{
    Start();
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_EQ(g_pMainView.load(), view);
    EXPECT_EQ(g_currentPage, 1);
    for (CBitButton* key : {&view->m_btnPageInput, &view->m_btnPageOutput, &view->m_btnPageLevel}) {
        EXPECT_TRUE(key->IsWindowVisible());
        EXPECT_TRUE(key->IsWindowEnabled());
    }
    EXPECT_TRUE(view->m_btnPageOutput.GetSelected());
    EXPECT_FALSE(view->m_btnPageInput.GetSelected());
    EXPECT_FALSE(view->m_btnPageLevel.GetSelected());
    // The output page is made, bound to the model, laid over the tab area
    // and the only page shown.
    ASSERT_NE(view->m_pageOutput, nullptr);
    EXPECT_EQ(view->GetOutputPage(), view->m_pageOutput.get());
    EXPECT_EQ(view->m_pageOutput->GetModel(), view->GetModel());
    EXPECT_NE(view->GetModel(), nullptr);
    EXPECT_EQ(view->m_pageOutput->GetParent(), &view->m_tab);
    EXPECT_TRUE(view->m_pageOutput->IsWindowVisible());
    EXPECT_FALSE(view->m_pageInput->IsWindowVisible());
    EXPECT_FALSE(view->m_pageLevel->IsWindowVisible());
    EXPECT_NE(view->m_pageOutput->GetCurrentOutput(), nullptr);
    // Left to right: music input, output, level.
    CRect in, out, level;
    view->m_btnPageInput.GetWindowRect(&in);
    view->m_btnPageOutput.GetWindowRect(&out);
    view->m_btnPageLevel.GetWindowRect(&level);
    EXPECT_LT(in.left, out.left);
    EXPECT_LT(out.left, level.left);
    EXPECT_FALSE(view->m_btnSystem.IsWindowVisible());
    EXPECT_FALSE(view->m_btnLanguage.IsWindowVisible());
    EXPECT_FALSE(view->m_progress.IsWindowVisible());
    EXPECT_TRUE(view->m_btnPresetName.IsWindowVisible());
    EXPECT_FALSE(view->m_btnPresetName.IsWindowEnabled());

    CString status;
    view->m_linkStatus.GetWindowText(status);
    EXPECT_EQ(status, "Not connected devices");
    EXPECT_TRUE(view->m_linkStatus.IsBlinking());
    EXPECT_FALSE(view->IsLinkRunning());
    EXPECT_EQ(g_connectionMode, 0);
    EXPECT_TRUE(PingTimerOn());
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(g_pLogDlg, nullptr);
    EXPECT_EQ(g_currentDirectory, QDir::currentPath().toUtf8().constData());
    EXPECT_EQ(g_helpFileEn, g_currentDirectory + "/EN_Help.chm");

    // The tools menu lost its language and Advanced entries.
    CMenu* tools = view->m_menuTools.GetSubMenu(0);
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->GetMenuItemCount(), 3u);
    EXPECT_EQ(tools->GetMenuItemID(0), 727u);
    EXPECT_EQ(tools->GetMenuItemID(2), 731u);
}

TEST_F(ViewFormTest, ADeviceThereAtStartIsConnectedOnceTheWindowIsUp)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    Start();
    EXPECT_EQ(g_connectionMode, 1);
    EXPECT_TRUE(view->IsLinkRunning());
    EXPECT_TRUE(view->ShowsConnected());
    EXPECT_NE(view->m_link.m_worker.m_pCommThread, nullptr);
    EXPECT_TRUE(Claimed(device));
    EXPECT_TRUE(PingTimerOn());
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(device.Processor()); }, 10000));
    CString status;
    view->m_linkStatus.GetWindowText(status);
    EXPECT_EQ(status, "Connected device");
    EXPECT_FALSE(view->m_linkStatus.IsBlinking());
    EXPECT_FALSE(view->m_link.ConnectNetwork(view->m_hWnd));  // USB is up
    EXPECT_EQ(g_connectionMode, 1);

    // Closing the link empties the live name's fields.
    view->m_btnPresetName.SetWindowText("Custom");
    view->m_editName.SetWindowText("Custom");
    view->OnConnectButton();
    EXPECT_FALSE(view->IsLinkRunning());
    // The link closes after the connect key's pause.
    ASSERT_TRUE(PumpUntil([&] { return !view->m_link.IsClosePending(); }, 10000));
    CString name, edit;
    view->m_btnPresetName.GetWindowText(name);
    view->m_editName.GetWindowText(edit);
    EXPECT_EQ(name, "");
    EXPECT_EQ(edit, "");
    view->m_linkStatus.GetWindowText(status);
    EXPECT_EQ(status, "Not connected devices");
}

TEST_F(ViewFormTest, TheSettingsGiveTheNetworkAddressAndPortOnlyWhenValid)
{
    struct {
        const char* address;  // null: no value
        long port;            // < 0: no value
        const char* wantAddress;
        int wantPort;
    } rows[] = {
        {"127.0.0.1", 9100, "127.0.0.1", 9100},
        {" 127.0.0.2 ", 1, "127.0.0.2", 1},
        {"127.0.0.1", 65535, "127.0.0.1", 65535},
        {"localhost", 0, "192.168.1.200", 8899},
        {"300.1.1.1", 65536, "192.168.1.200", 8899},
        {"", -1, "192.168.1.200", 8899},
        {nullptr, 7000, "192.168.1.200", 7000},
        {"127.0.0.3", -1, "127.0.0.3", 8899},
    };
    CSettingsStore& settings = CSettingsStore::Default();
    for (const auto& r : rows) {
        settings.DeleteKey(CQE305View::NetworkKey().GetString(), TRUE);
        if (r.address)
            settings.SetString(CQE305View::NetworkKey().GetString(), "Address", r.address);
        if (r.port >= 0)
            settings.SetNumber(CQE305View::NetworkKey().GetString(), "Port", static_cast<DWORD>(r.port));
        SetDeviceIpAddress("10.9.9.9");
        g_devicePort = 1234;
        CQE305View::LoadNetworkSetting();
        EXPECT_EQ(GetDeviceIpAddress(), r.wantAddress) << (r.address ? r.address : "(none)") << " " << r.port;
        EXPECT_EQ(g_devicePort, r.wantPort) << (r.address ? r.address : "(none)") << " " << r.port;
    }
    // Start-up reads them.
    settings.SetString(CQE305View::NetworkKey().GetString(), "Address", "127.0.0.9");
    settings.SetNumber(CQE305View::NetworkKey().GetString(), "Port", 9001);
    Start();
    EXPECT_EQ(GetDeviceIpAddress(), "127.0.0.9");
    EXPECT_EQ(g_devicePort, 9001);
}

TEST_F(ViewFormTest, PageKeysSwitchPagesButNotTheCurrentOneAndTheTabSwitchesNothing)
{
    Start();
    struct {
        const char* step;
        int key;      // page key id, 0: the level notice, -1: a tab selection
        int current;  // page after the step
    } rows[] = {
        {"input key", 2562, 0}, {"input key again", 2562, 0}, {"level key", 2563, 2},
        {"level notice while on it", 0, 2}, {"output key", 2561, 1}, {"tab selection", -1, 1},
        {"level notice", 0, 2}, {"input key", 2562, 0},
    };
    for (const auto& r : rows) {
        if (r.key > 0) {
            ui.Click(view->GetDlgItem(r.key), CPoint(10, 10));
        } else if (r.key == 0) {
            view->PostMessage(CQE305View::kShowLevelPage, 0, 0);
        } else {
            NMHDR hdr{view->m_tab.GetSafeHwnd(), 1368, TCN_SELCHANGE};
            view->SendMessage(WM_NOTIFY, 1368, reinterpret_cast<LPARAM>(&hdr));
        }
        ui.RunUntilIdle();
        EXPECT_EQ(g_currentPage, r.current) << r.step;
        EXPECT_EQ(view->m_btnPageInput.GetSelected(), r.current == 0) << r.step;
        EXPECT_EQ(view->m_btnPageOutput.GetSelected(), r.current == 1) << r.step;
        EXPECT_EQ(view->m_btnPageLevel.GetSelected(), r.current == 2) << r.step;
        EXPECT_EQ(view->m_pageInput->IsWindowVisible(), r.current == 0) << r.step;
        EXPECT_EQ(view->m_pageOutput->IsWindowVisible(), r.current == 1) << r.step;
        EXPECT_EQ(view->m_pageLevel->IsWindowVisible(), r.current == 2) << r.step;
    }
}

TEST_F(ViewFormTest, TabAndEnterStayPlainKeysOnTheOtherPagesTheOutputPageMovesOnEscapeTakesTheFocus)
{
    Start();
    for (int page : {0, 2}) {
        g_currentPage = page;
        for (UINT key : {VK_TAB, VK_RETURN}) {
            MSG msg{view->m_btnConnect.GetSafeHwnd(), WM_KEYDOWN, key, 0};
            view->m_btnConnect.SetFocus();
            EXPECT_FALSE(view->PreTranslateMessage(&msg));
            EXPECT_EQ(CWnd::GetFocus(), &view->m_btnConnect) << page << " " << key;
        }
    }
    // On the output page the focus moves on to one of its fields.
    g_currentPage = 1;
    for (UINT key : {VK_TAB, VK_RETURN}) {
        view->m_btnConnect.SetFocus();
        MSG msg{view->m_btnConnect.GetSafeHwnd(), WM_KEYDOWN, key, 0};
        EXPECT_FALSE(view->PreTranslateMessage(&msg));
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr) << key;
        EXPECT_EQ(focus->GetParent(), view->m_pageOutput.get()) << key;
        EXPECT_EQ(focus->GetClassName().CompareNoCase("Edit"), 0) << key;
    }
    view->m_btnConnect.SetFocus();
    ui.Key(view, VK_ESCAPE, U'\x1b');
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), view);
}

TEST_F(ViewFormTest, DraggingTheBackgroundMovesTheWindowPressesOnKeysDoNot)
{
    Start();
    CRect before;
    Main()->GetWindowRect(&before);
    ui.MouseDown(view, CPoint(150, 45));
    ui.RunUntilIdle();
    EXPECT_TRUE(view->IsDragging());
    ui.MouseMove(view, CPoint(180, 60), MK_LBUTTON);
    ui.RunUntilIdle();
    ui.MouseUp(view, CPoint(180, 60));
    ui.RunUntilIdle();
    EXPECT_FALSE(view->IsDragging());
    CRect after;
    Main()->GetWindowRect(&after);
    // The window's corner goes to the pointer less the press's client
    // position (the view lies 2 pixels into the window).
    EXPECT_EQ(after.TopLeft(), before.TopLeft() + CPoint(2 + 30, 2 + 15));
    EXPECT_EQ(after.Size(), before.Size());

    // A press on a key is the key's.
    CRect keyRect;
    view->m_btnHelp.GetWindowRect(&keyRect);
    view->ScreenToClient(&keyRect);
    ui.MouseDown(view, keyRect.CenterPoint());
    ui.RunUntilIdle();
    EXPECT_FALSE(view->IsDragging());
    ui.MouseMove(view, keyRect.CenterPoint() + CPoint(40, 40), MK_LBUTTON);
    ui.MouseUp(view, keyRect.CenterPoint() + CPoint(40, 40));
    ui.RunUntilIdle();
    CRect still;
    Main()->GetWindowRect(&still);
    EXPECT_EQ(still, after);
}

TEST_F(ViewFormTest, TheMinimiseKeyMinimisesTheMainWindow)
{
    Start();
    ui.Click(&view->m_btnMinimize, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_TRUE(Main()->IsIconic());
}

TEST_F(ViewFormTest, ExitAskedCancelStaysNoEndsWithTheLinkReleased)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    Start();
    ASSERT_TRUE(view->IsLinkRunning());
    // Asked once the processor is read back, as a user can ask: the transfer
    // window holds the form's input (and any box's) while it is up.
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(device.Processor()) && InStep(); }, 20000));

    BOOL yesEnabled = TRUE;
    AnswerExit(IDCANCEL, &yesEnabled);
    view->OnExitButton();
    ui.RunUntilIdle();
    EXPECT_TRUE(yesEnabled);
    ASSERT_NE(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_TRUE(view->IsLinkRunning());

    CPing_Net_Thread* ping = view->m_link.m_netSocket.GetPingThread();
    ASSERT_NE(ping, nullptr);
    AnswerExit(CSaveData_Dlg::kNoButton);
    view->OnExitButton();
    EXPECT_EQ(view->m_link.m_worker.m_pCommThread, nullptr);
    EXPECT_FALSE(Claimed(device));
    EXPECT_FALSE(PingTimerOn());
    ui.RunUntilIdle();
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);  // the main window is gone
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewFormTest, TheDesktopsCloseTearsDownAlikeWithoutAsking)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    Start();
    ASSERT_TRUE(view->IsLinkRunning());
    ui.WhenIdle([] { FAIL() << "a question was asked"; });
    Main()->PostMessage(WM_CLOSE, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(g_pMainView.load() == nullptr);
    EXPECT_FALSE(Claimed(device));
}

}  // namespace

namespace {

// Every pixel of a key's middle row is the bitmap's.
bool ShowsBitmapRow(CWnd* key, UINT bitmap)
{
    QImage img;
    if (!LoadResourceImage(RT_BITMAP, bitmap, img))
        return false;
    CRect rc;
    key->GetClientRect(&rc);
    if (rc.Width() != img.width())
        return false;
    const int y = img.height() / 2;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        if (CUiHarness::Pixel(key, x, y) != RGB(qRed(p), qGreen(p), qBlue(p)))
            return false;
    }
    return true;
}

TEST_F(ViewFormTest, TheLanguageSwitchRelabelsKeysMenusAndTheLinkAndTwiceReturns)
{
    Start();
    auto expectLanguage = [&](bool chinese, const char* step) {
        ui.RunUntilIdle();
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnPageInput, chinese ? 4313 : 4303)) << step;
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnPageOutput, chinese ? 4312 : 4302)) << step;  // selected
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnPageLevel, chinese ? 4316 : 4306)) << step;
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnModeMenu, chinese ? 8701 : 8720)) << step;
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnHelp, chinese ? 8702 : 8721)) << step;
        EXPECT_TRUE(ShowsBitmapRow(&view->m_btnConnect, chinese ? 8751 : 8753)) << step;
        EXPECT_EQ(MenuText(view->m_menuPresets, 720), chinese ? "加载 机器预置场景(&E)" : "Load Machine Preset(&E)")
            << step;
        EXPECT_EQ(MenuText(view->m_menuPresets, 726), chinese ? "保存 整机场景" : "Save All Presets") << step;
        EXPECT_EQ(MenuText(view->m_menuTools, 731), chinese ? "关于(&A)..." : "About(&A)") << step;
        CString status;
        view->m_linkStatus.GetWindowText(status);
        EXPECT_EQ(status, chinese ? "未连接设备" : "Not connected devices") << step;
        // The output page labels itself too, its connect key with the view's.
        CString design;
        view->m_pageOutput->HpfDesign().GetWindowText(design);
        EXPECT_EQ(design, chinese ? "宁克" : "Link_Ril") << step;
        auto* copy = dynamic_cast<CXPButton*>(view->m_pageOutput->GetDlgItem(COutputDlg::kConnectCopy));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ShownBitmap(), chinese ? 8751u : 8753u) << step;
    };
    expectLanguage(false, "start");
    // At start the language key marks Chinese whatever the language (the
    // form hides and disables it: shown here to be seen).
    view->m_btnLanguage.EnableWindow(TRUE);
    view->m_btnLanguage.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsBitmapRow(&view->m_btnLanguage, 846));
    view->m_btnLanguage.ShowWindow(SW_HIDE);
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/main_form_en.png");

    view->OnLanguageButton();
    EXPECT_EQ(g_chineseUi, 1);
    expectLanguage(true, "Chinese");
    CUiHarness::SavePng(view, SCREENSHOT_DIR "/main_form_cn.png");

    view->OnLanguageButton();
    EXPECT_EQ(g_chineseUi, 0);
    expectLanguage(false, "back");
    view->m_btnLanguage.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsBitmapRow(&view->m_btnLanguage, 847));  // now the English-active set
}

TEST_F(ViewFormTest, TheConnectKeyShowsTheConnectedLookAfterASwitchOnlyWhileTheDeviceIsConnected)
{
    Start();
    for (int connected : {1, 0}) {
        g_deviceConnected = connected;
        for (int chinese : {1, 0}) {
            g_chineseUi = chinese;
            view->ApplyLanguage();
            ui.RunUntilIdle();
            const UINT want = connected ? (chinese ? 8741 : 8743) : (chinese ? 8751 : 8753);
            EXPECT_TRUE(ShowsBitmapRow(&view->m_btnConnect, want)) << connected << chinese;
            auto* copy = dynamic_cast<CXPButton*>(view->m_pageOutput->GetDlgItem(COutputDlg::kConnectCopy));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->ShownBitmap(), want) << connected << chinese;
            EXPECT_EQ(view->ShowsConnected(), connected != 0);
        }
    }
}

TEST_F(ViewFormTest, TheCustomPresetNameFollowsTheLanguageOnlyWhileLinkedOnPresetZero)
{
    Start();
    struct {
        int connected, preset, chinese;
        const char* before;
        const char* after;
    } rows[] = {
        {1, 0, 1, "Custom", "自定义"}, {1, 0, 0, "自定义", "Custom"}, {0, 0, 1, "Custom", "Custom"},
        {1, 2, 1, "Custom", "Custom"}, {1, 0, 1, "Mine", "Mine"},     {1, 0, 0, "Custom", "Custom"},
    };
    for (const auto& r : rows) {
        g_deviceConnected = r.connected;
        g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(r.preset);
        g_chineseUi = r.chinese;
        view->m_btnPresetName.SetWindowText(r.before);
        view->ApplyLanguage();
        CString shown;
        view->m_btnPresetName.GetWindowText(shown);
        EXPECT_EQ(shown, r.after) << r.connected << r.preset << r.chinese << r.before;
    }
    g_systemSettings[kSysCurrentPreset] = 0;
}

TEST(ViewLanguage, TheLanguageEntryNamesChineseByTheSystemLocale)
{
    InstallResources();
    struct {
        DWORD lcid;
        const char* text;
    } rows[] = {{0x0804, "中文"}, {0x0409, "Chinese"}, {0x0404, "Chinese"}, {0, "Chinese"}};
    for (const auto& r : rows)
        EXPECT_EQ(CQE305View::LanguageEntryText(r.lcid), r.text) << r.lcid;
}

}  // namespace

namespace {

// The editor as a user meets it with a network processor: the simulated
// processor on a free loopback port named in the settings, the editor
// started as its executable starts it; the reachability check finds it and
// the link comes up over TCP, the checks stop, the pages switch, and the
// exit question answered No ends the program.
TEST_F(ViewFormTest, TheEditorFindsTheNetworkProcessorNamedInItsSettingsAndEndsOnNo)
{
    ds::CSimProcessor sim;
    ds::CSimTcpServerThread server(sim);
    ASSERT_TRUE(server.Start(0));
    CSettingsStore::Default().SetString(CQE305View::NetworkKey().GetString(), "Address", "127.0.0.1");
    CSettingsStore::Default().SetNumber(CQE305View::NetworkKey().GetString(), "Port", static_cast<DWORD>(server.Port()));
    Start();
    // The check runs on the link's own threads: on a loaded machine it may
    // have found the processor before the start-up returned. Either way no
    // other transport is chosen.
    EXPECT_TRUE(g_connectionMode == 0 || g_connectionMode == 2) << g_connectionMode;
    ASSERT_TRUE(PumpUntil([&] { return view->IsLinkRunning(); }, 20000));
    EXPECT_EQ(g_connectionMode, 2);
    EXPECT_TRUE(view->ShowsConnected());
    ASSERT_TRUE(PumpUntil([&] { return !PingTimerOn(); }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(sim); }, 10000));
    // The identity checked, the processor is read back behind the transfer
    // window, which holds the form's input until it is done.
    ASSERT_TRUE(PumpUntil(
        [&] { return g_deviceConnected == 1 && g_bulkTransferActive == 0 && !g_pTransferDlg->IsWindowVisible(); },
        20000));
    EXPECT_TRUE(boxes.empty());

    for (int key : {2563, 2561, 2562}) {
        ui.Click(view->GetDlgItem(key), CPoint(10, 10));
        ui.RunUntilIdle();
        EXPECT_EQ(g_currentPage, key == 2562 ? 0 : key == 2561 ? 1 : 2);
    }

    // An AUX mode chosen on the music input page reaches the processor.
    ASSERT_NE(view->m_pageInput, nullptr);
    ASSERT_TRUE(view->m_pageInput->IsWindowVisible());
    ui.Click(&view->m_pageInput->AuxModeButton(1), CPoint(5, 5));
    ASSERT_TRUE(PumpUntil(
        [&] {
            auto lock = sim.Lock();
            return sim.Image().SystemBlock(kSysItemInputBlock)[CInPutDlg::kByteAuxMode] == 1;
        },
        10000));

    AnswerExit(CSaveData_Dlg::kNoButton);
    ui.Click(&view->m_btnExit, CPoint(5, 5));
    ASSERT_TRUE(PumpUntil([&] { return m_app->m_pMainWnd == nullptr; }, 5000));
    EXPECT_EQ(g_pMainView.load(), nullptr);
    server.Stop();
}

// The connect key pressed while the processor is silent (the worker waiting
// for its answer over USB or the network, or in the pause before it
// connects again) gives the window back at once: the worker is stopped
// without waiting out its read or pause, and the link is closed after the
// 500 ms pause by a timer of the window's thread. Had the window waited for
// either, the simulated clock would have jumped over it within the click.
TEST_F(ViewFormTest, TheConnectKeyGivesTheWindowBackAtOnceWhileTheProcessorIsSilent)
{
    struct SCase {
        const char* what;
        bool usb;
        DWORD pressAfterMs;  // from the handshake's arrival
    } const cases[] = {
        {"USB, waiting for the answer", true, 300},
        {"network, waiting for the answer", false, 300},
        {"network, pausing before it connects again", false, 1500},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ds::CSimProcessor tcpSim;
        ds::CSimTcpServerThread server(tcpSim);
        ds::CSimProcessor* sim = &tcpSim;
        if (c.usb) {
            sim = &AddUsbDevice().Processor();
        } else {
            ASSERT_TRUE(server.Start(0));
            CSettingsStore::Default().SetString(CQE305View::NetworkKey().GetString(), "Address", "127.0.0.1");
            CSettingsStore::Default().SetNumber(CQE305View::NetworkKey().GetString(), "Port",
                                                static_cast<DWORD>(server.Port()));
        }
        sim->SetSilent(TRUE);
        Start();
        ASSERT_TRUE(PumpUntil([&] { return GotHandshake(*sim); }, 20000));
        const LONGLONG arrived = RuntimeNowNs();
        PumpUntil([&] { return RuntimeNowNs() - arrived >= static_cast<LONGLONG>(c.pressAfterMs) * 1000000; }, 10000);
        ASSERT_TRUE(view->IsLinkRunning());
        EXPECT_EQ(g_connectionMode, c.usb ? 1 : 2);

        const LONGLONG pressed = RuntimeNowNs();
        ui.Click(&view->m_btnConnect, CPoint(5, 5));
        ui.RunUntilIdle();
        EXPECT_LT((RuntimeNowNs() - pressed) / 1000000, CEditorLink::kDisconnectPauseMs);
        EXPECT_FALSE(view->IsLinkRunning());
        EXPECT_TRUE(view->ShowsConnected());
        ASSERT_TRUE(PumpUntil([&] { return !view->ShowsConnected(); }, 10000));
        EXPECT_GE((RuntimeNowNs() - pressed) / 1000000, CEditorLink::kDisconnectPauseMs);
        EXPECT_EQ(g_connectionMode, 0);
        EXPECT_TRUE(boxes.empty());
        Stop();
        server.Stop();
        for (const auto& d : m_devices)
            m_backend.Backend().RemoveDevice(d->Info().path.GetString());
        m_devices.clear();
        CSettingsStore::Default().DeleteKey(CQE305View::NetworkKey().GetString(), TRUE);
    }
}

// What comes while the connect key's close waits for its pause finds the
// link closed first, and the link it starts is not closed by that close
// later: the key pressed again (the one free processor connects again),
// the popup's USB command, a processor plugged in (it connects).
TEST_F(ViewFormTest, AClosePendingAfterTheConnectKeyIsMadeBeforeTheNextLink)
{
    enum class EAction { kKeyAgain, kUsbCommand, kPlugIn };
    const struct {
        const char* what;
        EAction action;
    } cases[] = {
        {"the key again", EAction::kKeyAgain},
        {"the USB command", EAction::kUsbCommand},
        {"a processor plugged in", EAction::kPlugIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ds::CSimHidDevice& first = AddUsbDevice();
        Start();
        // Read back, and the transfer window, which holds the form's input
        // meanwhile, gone.
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 20000));
        ui.Click(&view->m_btnConnect, CPoint(5, 5));
        ui.RunUntilIdle();
        ASSERT_FALSE(view->IsLinkRunning());
        ASSERT_TRUE(view->m_link.IsClosePending());
        ds::CSimHidDevice* next = &first;
        switch (c.action) {
        case EAction::kKeyAgain:
            // The key's command, as a click makes it (a second click this
            // soon would be a double click, which the key does not take).
            view->SendMessage(WM_COMMAND, MAKEWPARAM(1413, BN_CLICKED),
                              reinterpret_cast<LPARAM>(view->m_btnConnect.m_hWnd));
            break;
        case EAction::kUsbCommand:
            view->SendMessage(WM_COMMAND, CQE305View::kCmdConnectUsb, 0);
            break;
        case EAction::kPlugIn: {
            const std::string path = "/dev/hidraw-form-plugged";
            m_devices.push_back(std::make_unique<ds::CSimHidDevice>(path.c_str()));
            next = m_devices.back().get();
            m_backend.Backend().AddDevice(next->Info(), next, FALSE);
            m_backend.Backend().Plug(path.c_str());
            break;
        }
        }
        ui.RunUntilIdle();
        EXPECT_FALSE(view->m_link.IsClosePending());
        EXPECT_TRUE(view->IsLinkRunning());
        EXPECT_EQ(g_connectionMode, 1);
        EXPECT_TRUE(Claimed(*next));
        if (next != &first) {
            EXPECT_FALSE(Claimed(first));
        }
        // Well past the pause, the new link runs on.
        PumpUntil([] { return false; }, CEditorLink::kDisconnectPauseMs * 3);
        EXPECT_TRUE(view->IsLinkRunning());
        EXPECT_TRUE(view->ShowsConnected());
        EXPECT_TRUE(Claimed(*next));
        EXPECT_TRUE(boxes.empty());
        Stop();
        for (const auto& d : m_devices)
            m_backend.Backend().RemoveDevice(d->Info().path.GetString());
        m_devices.clear();
    }
}

}  // namespace

namespace {

// The view's pixels that no shown child covers, against its skin: the
// number that differ (of those looked at, every fourth in each direction).
int SkinMismatches(CWnd* view)
{
    QImage skin;
    if (!LoadResourceImage(RT_BITMAP, CQE305View::kSkinBitmap, skin))
        return -1;
    std::vector<CRect> covered;
    for (CWnd* c = view->GetTopWindow(); c; c = c->GetNextWindow()) {
        if (!c->IsWindowVisible())
            continue;
        CRect r;
        c->GetWindowRect(&r);
        view->ScreenToClient(&r);
        covered.push_back(r);
    }
    CRect client;
    view->GetClientRect(&client);
    int differ = 0;
    for (int y = 0; y < std::min(client.Height(), skin.height()); y += 4) {
        for (int x = 0; x < std::min(client.Width(), skin.width()); x += 4) {
            const bool under = std::any_of(covered.begin(), covered.end(),
                                           [&](const CRect& r) { return r.PtInRect(CPoint(x, y)); });
            const QRgb p = skin.pixel(x, y);
            if (!under && CUiHarness::Pixel(view, x, y) != RGB(qRed(p), qGreen(p), qBlue(p)))
                ++differ;
        }
    }
    return differ;
}

// The skin shows wherever the pages and keys leave the view: after the first
// paint, after a repaint of a strip across the top (drawn from the rows it
// reaches) and after a repaint of the whole view over other pixels.
TEST_F(ViewFormTest, TheSkinShowsAroundThePagesAfterWholeAndPartialRepaints)
{
    Start();
    ui.RunUntilIdle();
    EXPECT_EQ(SkinMismatches(view), 0) << "first paint";

    CRect client;
    view->GetClientRect(&client);
    const struct {
        const char* step;
        CRect area;
    } repaints[] = {{"top strip", CRect(0, 8, client.Width(), 40)}, {"whole view", client}};
    for (const auto& r : repaints) {
        {
            CClientDC dc(view);
            dc.FillSolidRect(&r.area, RGB(255, 0, 255));
        }
        EXPECT_GT(SkinMismatches(view), 0) << r.step;
        view->InvalidateRect(&r.area, FALSE);
        view->RedrawWindow(&r.area, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ui.RunUntilIdle();
        EXPECT_EQ(SkinMismatches(view), 0) << r.step;
    }
}

// The view's drawing over magenta in a picture of its size: the skin shows
// around the page shown, and under it only while the page's own picture
// does not cover all of its window (the page paints every pixel there
// itself, right after the view).
TEST_F(ViewFormTest, TheSkinIsLeftOutUnderAShownPageOnlyWhileThePagesPictureCoversIt)
{
    Start();
    ui.RunUntilIdle();
    QImage skin;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, CQE305View::kSkinBitmap, skin));
    const COLORREF magenta = RGB(255, 0, 255);
    CRect client;
    view->GetClientRect(&client);
    auto drawn = [&](const CPoint& at) {
        CClientDC screen(view);
        CDC mem;
        CBitmap picture;
        EXPECT_TRUE(mem.CreateCompatibleDC(&screen));
        EXPECT_TRUE(picture.CreateCompatibleBitmap(&screen, client.Width(), client.Height()));
        CBitmap* old = mem.SelectObject(&picture);
        mem.FillSolidRect(&client, magenta);
        view->OnDraw(&mem);
        mem.SelectClipRgn(nullptr);  // what the drawing left out reads back too
        const COLORREF pixel = mem.GetPixel(at);
        mem.SelectObject(old);
        return pixel;
    };
    auto skinAt = [&](const CPoint& at) {
        const QRgb p = skin.pixel(at.x, at.y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    const struct {
        int page;
        CWnd* window;
    } pages[] = {{0, view->m_pageInput.get()}, {1, view->m_pageOutput.get()}, {2, view->m_pageLevel.get()}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        ASSERT_NE(p.window, nullptr);
        view->ShowPage(p.page, TRUE);
        ui.RunUntilIdle();
        ASSERT_TRUE(p.window->IsWindowVisible());
        CRect area;
        p.window->GetWindowRect(&area);
        view->ScreenToClient(&area);
        const CPoint inside = area.CenterPoint();
        const CPoint outside(area.left + 4, area.top - 4);
        ASSERT_TRUE(client.PtInRect(outside));
        EXPECT_EQ(drawn(inside), magenta);
        EXPECT_EQ(drawn(outside), skinAt(outside));
        // Wider than its picture, the page leaves a strip the view draws.
        CRect wider;
        p.window->GetWindowRect(&wider);
        p.window->GetParent()->ScreenToClient(&wider);
        p.window->MoveWindow(wider.left, wider.top, wider.Width() + 4000, wider.Height());
        EXPECT_EQ(drawn(inside), skinAt(inside));
        p.window->MoveWindow(&wider);
        ui.RunUntilIdle();
        EXPECT_EQ(drawn(inside), magenta);
    }
}

}  // namespace
