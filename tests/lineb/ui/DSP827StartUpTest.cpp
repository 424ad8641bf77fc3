// "DSP827" start-up: the command line, the locale, the frames at the origin
// and what start-up leaves behind; the form's keys, tab and background; the
// About box; closing without a worker;
// line B's resources over the shared ones only while its profile is in.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>

#include "DSP827Fixture.h"
#include "controls/DialogBrush.h"
#include "frame/AboutDlg.h"
#include "frame/MainFrame.h"
#include "lineb/ImageDefaults.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DSP827View.h"
#include "model/UiLanguage.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/Static.h"

namespace {

using DSP827StartUpTest = DSP827Fixture;

CMainFrame* MainFrameOf(lineb::CDSP827App& app)
{
    return dynamic_cast<CMainFrame*>(app.m_pMainWnd);
}

TEST_F(DSP827StartUpTest, RegistrationRunEndsWithoutAWindow)
{
    for (const char* word : {"/RegServer", "-unregserver"}) {
        EXPECT_FALSE(Start({word})) << word;
        EXPECT_EQ(App().m_pMainWnd, nullptr) << word;
        EXPECT_EQ(lineb::g_pMainView.load(), nullptr) << word;
        Stop();
    }
}

TEST_F(DSP827StartUpTest, FramesAtTheOriginWithTheEmptyForm)
{
    // Start-up takes the parameter image back to its defaults.
    lineb::ResetParameterImage();
    const lineb::SProgramImage defaults = lineb::g_liveProgram;
    std::memset(&lineb::g_liveProgram, 0xA5, sizeof lineb::g_liveProgram);
    lineb::g_currentPage = 0;
    lineb::g_selectedOutput = 4;

    ASSERT_TRUE(Start());
    EXPECT_EQ(std::memcmp(&lineb::g_liveProgram, &defaults, sizeof defaults), 0);
    EXPECT_EQ(lineb::g_currentPage, 3);
    EXPECT_EQ(lineb::g_selectedOutput, 0);
    EXPECT_EQ(lineb::g_viewMode, 1);
    EXPECT_EQ(App().m_pszAppName, "DSP827");

    struct {
        CFont* font;
        int height;
    } fonts[] = {{&lineb::g_fontArial14, 14},
                 {&lineb::g_fontArial12, 12},
                 {&lineb::g_fontArial16, 16},
                 {&lineb::g_fontArial18, 18}};
    for (const auto& f : fonts) {
        LOGFONT lf{};
        ASSERT_TRUE(f.font->GetLogFont(&lf));
        EXPECT_STREQ(lf.lfFaceName, "Arial");
        EXPECT_EQ(lf.lfHeight, f.height);
        EXPECT_EQ(lf.lfWeight, 400);
        EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
    }
    LOGBRUSH lb{};
    ASSERT_TRUE(g_dialogBrush.GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x00EEE4E3u);

    CMainFrame* frame = MainFrameOf(App());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetMenu(), nullptr);
    EXPECT_NE(frame->GetIcon(FALSE), nullptr);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "DSP827-1.00(F)");
    CRect wr;
    frame->GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, 1204, 679));  // not centred

    // One bare child frame, maximised, holding the form on template 101.
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsZoomed());
    EXPECT_EQ(child->GetStyle() & (WS_SYSMENU | FWS_PREFIXTITLE | WS_BORDER | WS_THICKFRAME), 0u);
    auto* view = dynamic_cast<lineb::CDSP827View*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lineb::g_pMainView.load(), view);
    EXPECT_TRUE(view->IsInitialised());
    EXPECT_NE(view->GetDSP827Doc(), nullptr);
    ASSERT_NE(view->GetTemplate(), nullptr);
    EXPECT_EQ(view->GetTemplate()->units, CRect(0, 0, 786, 378));
    EXPECT_EQ(view->GetTemplate()->fontFace, "Arial");
    EXPECT_EQ(view->GetTemplate()->pointSize, 8);
    EXPECT_EQ(lineb::g_pTransferProgress.load(), &view->Progress());

    CDC* dc = view->GetDC();
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    view->ReleaseDC(dc);

    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(frame->GetSurface()->Image().save(SCREENSHOT_DIR "/dsp827_empty_form.png", "PNG"));

    // A resize sets the title while line B's view mode is 1 or 2 (line A's
    // mode does not count).
    struct {
        int mode;
        const char* title;
    } modes[] = {{2, "DSP827-1.00(F)"}, {0, "other"}};
    for (const auto& m : modes) {
        lineb::g_viewMode = m.mode;
        frame->SetWindowText("other");
        frame->ShowWindow(SW_MINIMIZE);
        frame->ShowWindow(SW_RESTORE);
        frame->GetWindowText(title);
        EXPECT_EQ(title, m.title) << m.mode;
    }
    lineb::g_viewMode = 1;

    // A display change puts the frame back where it started, shown.
    frame->SetWindowPos(nullptr, 40, 30, 800, 500, SWP_NOZORDER);
    frame->ShowWindow(SW_HIDE);
    EXPECT_EQ(frame->SendMessage(WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080)), 1);
    frame->GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, 1204, 679));
    EXPECT_TRUE(frame->IsWindowVisible());
}

TEST_F(DSP827StartUpTest, TheFormShowsTheFirstOutputsCurveKeepsItsTransferWindowHiddenAndTakesTheKeys)
{
    ASSERT_TRUE(Start());
    lineb::CDSP827View* view = lineb::g_pMainView.load();
    ASSERT_NE(view, nullptr);
    ui.RunUntilIdle();

    // The curve display: the first output of the document's model, chosen
    // at start-up.
    EXPECT_EQ(view->Graph().GetMode(), CFStatic::modeOutput);
    EXPECT_EQ(view->Graph().GetOutputIndex(), 0);
    EXPECT_EQ(view->GetCurrentOutput(), 0);
    CRect plot = view->Graph().GetPlotRect();
    EXPECT_EQ(plot.left, 35);
    CKTV_OutData* out = view->GetDSP827Doc()->GetModel()->GetOutputChannel(0);
    EXPECT_TRUE(plot.PtInRect(out->GetEq().GetAt(10)->GetHandleRect().CenterPoint()));

    // The transfer window: made, hidden, owned by the form.
    ASSERT_NE(view->TransferWindow(), nullptr);
    EXPECT_EQ(lineb::g_pTransferDlg, view->TransferWindow());
    EXPECT_TRUE(view->TransferWindow()->GetSafeHwnd());
    EXPECT_FALSE(view->TransferWindow()->IsWindowVisible());

    // The link's end of a transfer clears the flag the window blinks by.
    lineb::g_bulkTransferActive = 1;
    view->SendMessage(lineb::WM_TRANSFER_END);
    EXPECT_EQ(lineb::g_bulkTransferActive.load(), 0);

    // Enter and Escape take the focus to the form and close nothing; so
    // does a press on the curve display.
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
        view->Graph().SetFocus();
        ui.Key(&view->Graph(), vk);
        ui.RunUntilIdle();
        EXPECT_EQ(CWnd::GetFocus(), view) << vk;
        EXPECT_EQ(lineb::g_pMainView.load(), view) << vk;
    }
    ui.Click(&view->Graph(), CPoint(300, 60));
    ui.RunUntilIdle();
    EXPECT_NE(App().m_pMainWnd, nullptr);
    view->Strips().m_editVolume[2].SetFocus();
    ui.Click(view, CPoint(30, 100));
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), view);

    // Tab: from the last delay to the tab, from the tab into the page it
    // frames, and from the page's last gain back to the first volume. An
    // edit on the tab stands for the page here.
    CEdit lastGain;
    ASSERT_TRUE(lastGain.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 30, 60, 50), &view->Tab(), 5030));
    struct {
        CWnd* from;
        CWnd* to;
    } const tabs[] = {{&view->Delays().m_editDelay[5], &view->Tab()},
                      {&view->Tab(), &lastGain},
                      {&lastGain, &view->Strips().m_editVolume[0]}};
    for (const auto& t : tabs) {
        t.from->SetFocus();
        ui.Key(t.from, VK_TAB);
        ui.RunUntilIdle();
        EXPECT_EQ(CWnd::GetFocus(), t.to) << t.from->GetDlgCtrlID();
    }
    lastGain.DestroyWindow();

    // The tab's fourth entry is no output: choosing it keeps the one shown.
    for (const char* label : {"1", "2", "3", "4"})
        view->Tab().InsertItem(view->Tab().GetItemCount(), label);
    view->Tab().SetCurSel(0);
    CRect fourth;
    ASSERT_TRUE(view->Tab().GetItemRect(3, &fourth));
    ui.Click(&view->Tab(), fourth.CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(view->Tab().GetCurSel(), 0);
    EXPECT_EQ(view->GetCurrentOutput(), 0);

    // The background picture by language: where the two differ, the form
    // shows the one of the language set.
    QImage english, chinese;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 284, english));
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 285, chinese));
    ASSERT_EQ(english.size(), QSize(1248, 674));
    QPoint differs(-1, -1);
    for (int y = 0; y < 40 && differs.x() < 0; ++y)
        for (int x = 0; x < english.width() && differs.x() < 0; ++x)
            if (english.pixel(x, y) != chinese.pixel(x, y))
                differs = QPoint(x, y);
    ASSERT_GE(differs.x(), 0);
    // The connect key stands on the pictures' top row.
    view->ConnectKey().ShowWindow(SW_HIDE);
    for (bool cn : {true, false}) {
        SetChineseUi(cn);
        view->Invalidate();
        ui.RunUntilIdle();
        const QRgb want = (cn ? chinese : english).pixel(differs);
        EXPECT_EQ(CUiHarness::Pixel(view, differs.x(), differs.y()), RGB(qRed(want), qGreen(want), qBlue(want)))
            << cn;
    }

    // The form's face takes the dialogs' brush.
    CDC* dc = view->GetDC();
    EXPECT_EQ(view->OnCtlColor(dc, view, CTLCOLOR_DLG), static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle()));
    view->ReleaseDC(dc);

    App().m_pMainWnd->SendMessage(WM_CLOSE);
    ui.RunUntilIdle();
    EXPECT_EQ(lineb::g_pTransferDlg, nullptr);
}

TEST_F(DSP827StartUpTest, DataFileIsMadeOnceInTheWorkingFolderAndNeverOverAFileOfThatName)
{
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("dsp827-work-" + std::to_string(::getpid()));
    std::filesystem::remove_all(work);
    // Deeper than the 260-character path buffers of old.
    const std::filesystem::path deep = work / std::string(150, 'd') / std::string(150, 'e');
    std::filesystem::create_directories(deep);
    struct SCase {
        const char* name;
        bool fileThere;
    } const cases[] = {{"none there", false}, {"made before", false}, {"a file of that name", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileThere) {
            std::filesystem::remove_all(deep / "DataFile");
            std::ofstream(deep / "DataFile") << "keep";
        }
        std::filesystem::current_path(deep);
        ASSERT_TRUE(Start());
        lineb::CDSP827View* view = lineb::g_pMainView.load();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(std::filesystem::is_directory(deep / "DataFile"), !c.fileThere);
        EXPECT_EQ(std::string(view->m_folder.m_szAllOpenPattern.GetString()), (deep / "DataFile" / "*.pfba").string());
        EXPECT_EQ(std::string(view->m_folder.m_szModeSavePattern.GetString()), (deep / "DataFile" / "*.pfbc").string());
        EXPECT_EQ(std::string(view->m_folder.m_szFirmwarePattern.GetString()), (deep / "DataFile" / "*.bin").string());
        Stop();
        std::filesystem::current_path(before);
    }
    std::ifstream kept(deep / "DataFile");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    std::filesystem::remove_all(work);
}

TEST_F(DSP827StartUpTest, AboutBoxByTheSystemLocale)
{
    struct {
        const char* lang;
        const char* caption;
    } rows[] = {{"zh_CN.UTF-8", "帮助"}, {"en_US.UTF-8", "About"}, {"zh_TW.UTF-8", "About"}};
    for (const auto& r : rows) {
        setenv("LANG", r.lang, 1);
        ASSERT_TRUE(Start());
        CString caption, version;
        ui.WhenIdle([&] {
            auto* about = dynamic_cast<CAboutDlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(about, nullptr);
            about->GetWindowText(caption);
            about->GetDlgItemText(1867, version);
            if (std::string(r.lang) == "zh_CN.UTF-8")
                CUiHarness::SavePng(about, SCREENSHOT_DIR "/dsp827_about_box.png");
            ui.Key(about, VK_RETURN, U'\r');
        });
        EXPECT_TRUE(App().OnCmdMsg(ID_APP_ABOUT, 0, nullptr, nullptr));
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(caption, r.caption) << r.lang;
        EXPECT_EQ(version, "DSP827-1.00(F)") << r.lang;
        Stop();
    }
}

TEST_F(DSP827StartUpTest, CloseEndsCleanlyWithOrWithoutAForm)
{
    for (bool withForm : {true, false}) {
        ASSERT_TRUE(Start());
        ASSERT_NE(App().m_pMainWnd, nullptr);
        if (!withForm)
            lineb::g_pMainView = nullptr;
        App().m_pMainWnd->SendMessage(WM_CLOSE);
        ui.RunUntilIdle();
        EXPECT_EQ(App().m_pMainWnd, nullptr) << withForm;
        EXPECT_EQ(lineb::g_pMainView.load(), nullptr) << withForm;
        Stop();
    }
}

TEST_F(DSP827StartUpTest, OwnResourcesOnlyWhileItsProfileIsIn)
{
    auto formUnits = [] {
        const auto* t = static_cast<const SDialogTemplate*>(FindResourceTable(RT_DIALOG, 101));
        return t ? t->units : CRect();
    };
    QImage thumb;
    EXPECT_EQ(formUnits(), CRect(0, 0, 786, 378));
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 218, thumb));
    EXPECT_EQ(thumb.size(), QSize(22, 11));
    EXPECT_STREQ(static_cast<const char*>(FindResourceTable(RT_STRING, 129)),
                 "\nDSP827\nDSP827\n\n\nDSP827.Document\nDSP827 Document");

    // An entry a test adds still hides the editor's own.
    AddResourceBytes(RT_BITMAP, 218, {1, 2, 3});
    const unsigned char* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(FindResourceBytes(RT_BITMAP, 218, &data, &size));
    EXPECT_EQ(size, 3u);
    RemoveResource(RT_BITMAP, 218);

    // Line A's profile takes them away again.
    InstallEditorProfile(SEditorProfile{});
    EXPECT_EQ(formUnits(), CRect(0, 0, 832, 433));
    EXPECT_FALSE(LoadResourceImage(RT_BITMAP, 281, thumb));
    InstallEditorProfile(lineb::DSP827EditorProfile());
}

}  // namespace
