// The launcher dialog with its processes and starts faked: counting the
// running copies and refusing a seventh, where editors are looked for and
// where they start, the bar's animation on the fake clock, missing editors
// and failed starts, the background by the system locale, the keys, and
// the keyboard through the application object.
#include <QDir>
#include <QImage>

#include "LauncherFixture.h"
#include "frame/MessageBox.h"
#include "launcher/LauncherApp.h"
#include "platform/ui/Cursor.h"

namespace {

constexpr UINT kW740Key = 1003;

using LauncherDlgTest = LauncherFixture;

TEST_F(LauncherDlgTest, CopiesAreCountedByTheirExactNameAndASeventhIsRefused)
{
    const struct {
        const char* name;
        const char* lang;
        std::vector<std::pair<const char*, const char*>> running;  // executable, first word
        const char* box;  // "" when the editor starts
    } cases[] = {
        {"five copies", "en_US.UTF-8", {5, {"/opt/a/W740", ""}}, ""},
        {"six copies", "en_US.UTF-8", {6, {"/opt/a/W740", ""}}, "W740number of runs too much"},
        {"six copies, Chinese system", "zh_CN.UTF-8", {6, {"/opt/a/W740", ""}}, "W740打开次数过多"},
        {"five and another case",
         "en_US.UTF-8",
         {{"/opt/a/W740", ""}, {"/opt/a/W740", ""}, {"/opt/a/w740", ""}, {"/opt/b/W740", ""}, {"/opt/b/W740", ""},
          {"/opt/c/W740", ""}},
         ""},
        {"one unreadable first, then five",
         "en_US.UTF-8",
         {{"", "/home/other/W740"}, {"/opt/a/W740", ""}, {"/opt/a/W740", ""}, {"/opt/a/W740", ""},
          {"/opt/a/W740", ""}, {"/opt/a/W740", ""}},
         "W740number of runs too much"},
    };
    Place(here, "W740");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        processes.entries.clear();
        for (const auto& [exe, word] : c.running)
            processes.Add(exe, word);
        starter.starts.clear();
        boxes.clear();
        Open(c.lang);
        ClickKey(kW740Key);
        RunAnimation();
        if (*c.box) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});
            EXPECT_TRUE(starter.starts.empty());
            EXPECT_EQ(dlg->m_nRunningCount, 6);
        } else {
            EXPECT_TRUE(boxes.empty());
            ASSERT_EQ(starter.starts.size(), 1u);
            EXPECT_EQ(starter.starts[0].path, here.Path("W740"));
            EXPECT_EQ(starter.starts[0].workingDir, Here());
        }
    }
}

// The current directory first, then the launcher's own folder; the editor
// starts in the current directory either way. Found nowhere, a message
// names the file and both folders, and nothing starts, not even the bar.
TEST_F(LauncherDlgTest, EditorsAreLookedForHereThenBesideTheLauncher)
{
    const struct {
        bool inHere, inOwn;
        const char* lang;
        const char* folder;  // "here", "own" or "" when found nowhere
        const char* words;   // of the message
    } cases[] = {
        {true, false, "en_US.UTF-8", "here", ""},
        {false, true, "en_US.UTF-8", "own", ""},
        {true, true, "en_US.UTF-8", "here", ""},
        {false, false, "en_US.UTF-8", "", "Cannot find \"W740\""},
        {false, false, "zh_CN.UTF-8", "", "找不到 \"W740\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.lang);
        std::remove(here.Path("W740").c_str());
        std::remove(own.Path("W740").c_str());
        if (c.inHere)
            Place(here, "W740");
        if (c.inOwn)
            Place(own, "W740");
        starter.starts.clear();
        boxes.clear();
        Open(c.lang);
        ClickKey(kW740Key);
        if (!*c.folder) {
            EXPECT_FALSE(BarShown());
            EXPECT_FALSE(dlg->IsLaunching());
            RunAnimation();
            EXPECT_TRUE(starter.starts.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.words), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find(Here()), std::string::npos) << boxes[0];
            EXPECT_NE(boxes[0].find(Own()), std::string::npos) << boxes[0];
            continue;
        }
        RunAnimation();
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].path, (std::string(c.folder) == "here" ? here : own).Path("W740"));
        EXPECT_EQ(starter.starts[0].workingDir, Here());
    }
}

// The bar fills in 101 steps of 10 ms on the fake clock with the status
// line over it, the dialog taking no other click meanwhile; the editor
// starts after the last step and the bar and status go 500 ms later.
TEST_F(LauncherDlgTest, TheBarFillsOnTheClockBeforeTheStartAndGoesAfterIt)
{
    Place(here, "W740");
    for (const char* lang : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(lang);
        starter.starts.clear();
        Open(lang);
        EXPECT_FALSE(BarShown());
        EXPECT_FALSE(dlg->m_staticStatus.IsWindowVisible());
        ClickKey(kW740Key);
        EXPECT_TRUE(BarShown());
        EXPECT_TRUE(dlg->m_staticStatus.IsWindowVisible());
        EXPECT_EQ(Status(), std::string(lang).rfind("zh", 0) == 0 ? "程序正在启动中...." : "Starting....");
        EXPECT_EQ(dlg->m_progress.GetPosition(), 0);

        for (int i = 1; i <= 50; ++i)
            ui.Advance(CLauncherDlg::kStepMs);
        EXPECT_EQ(dlg->m_progress.GetPosition(), 50);
        ClickKey(1001);  // taken by nobody while the bar runs
        ClickKey(kW740Key);
        // The status line is white on the bar's colour; half the bar is
        // tiled, the rest is the bar's colour.
        CRect bar;
        dlg->m_progress.GetClientRect(&bar);
        EXPECT_NE(CUiHarness::Pixel(&dlg->m_progress, 4, bar.Height() / 2), CLauncherDlg::kBarColour);
        EXPECT_EQ(CUiHarness::Pixel(&dlg->m_progress, bar.Width() - 4, bar.Height() / 2), CLauncherDlg::kBarColour);
        if (std::string(lang).rfind("en", 0) == 0) {
            QDir().mkpath(SCREENSHOT_DIR);
            CUiHarness::SavePng(dlg.get(), SCREENSHOT_DIR "/launcher_starting_en.png");
        }

        for (int i = 51; i <= 100; ++i)
            ui.Advance(CLauncherDlg::kStepMs);
        EXPECT_EQ(dlg->m_progress.GetPosition(), 100);
        EXPECT_TRUE(starter.starts.empty());
        ui.Advance(CLauncherDlg::kStepMs);
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(CUiHarness::Pixel(&dlg->m_progress, bar.Width() - 4, bar.Height() / 2),
                  CUiHarness::Pixel(&dlg->m_progress, 4, bar.Height() / 2));
        ui.Advance(CLauncherDlg::kSettleMs - 1);
        EXPECT_TRUE(BarShown());
        ui.Advance(1);
        EXPECT_FALSE(BarShown());
        EXPECT_FALSE(dlg->m_staticStatus.IsWindowVisible());
        EXPECT_EQ(Status(), "");
        EXPECT_FALSE(dlg->IsLaunching());
        ui.Advance(1000);
        EXPECT_EQ(starter.starts.size(), 1u);
    }
}

TEST_F(LauncherDlgTest, AStartThatFailsSaysWhyAndTheBarGoes)
{
    Place(here, "W740");
    starter.failWith = "Permission denied";
    const struct {
        const char* lang;
        const char* words;
    } cases[] = {{"en_US.UTF-8", "Cannot start \""}, {"zh_CN.UTF-8", "无法启动 \""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        boxes.clear();
        Open(c.lang);
        ClickKey(kW740Key);
        RunAnimation();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.words + here.Path("W740")), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("Permission denied"), std::string::npos) << boxes[0];
        EXPECT_FALSE(BarShown());
        EXPECT_FALSE(dlg->IsLaunching());
    }
}

// 131 when the system locale is 2052, else 132, whatever else the user's
// language is; both saved for a look.
TEST_F(LauncherDlgTest, TheBackgroundFollowsTheSystemLocale)
{
    const struct {
        const char* lang;
        UINT picture;
        const char* png;
    } cases[] = {
        {"zh_CN.UTF-8", 131, "launcher_zh"},
        {"en_US.UTF-8", 132, "launcher_en"},
        {"zh_TW.UTF-8", 132, ""},
        {"de_DE.UTF-8", 132, ""},
    };
    QDir().mkpath(SCREENSHOT_DIR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Open(c.lang);
        QImage expected, other;
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, c.picture, expected));
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, c.picture == 131 ? 132 : 131, other));
        CRect client;
        dlg->GetClientRect(&client);
        EXPECT_EQ(client.Width(), 600);
        // Along a line through the title, which differs by language.
        int same = 0, sameAsOther = 0, probes = 0;
        for (int x = 0; x < client.Width(); x += 2, ++probes) {
            const COLORREF seen = CUiHarness::Pixel(dlg.get(), x, 62);
            const QRgb want = expected.pixel(x, 62), wrong = other.pixel(x, 62);
            same += seen == RGB(qRed(want), qGreen(want), qBlue(want));
            sameAsOther += seen == RGB(qRed(wrong), qGreen(wrong), qBlue(wrong));
        }
        EXPECT_EQ(same, probes);
        EXPECT_LT(sameAsOther, probes);
        if (*c.png)
            CUiHarness::SavePng(dlg.get(), (std::string(SCREENSHOT_DIR "/") + c.png + ".png").c_str());
    }
}

// Each key has its editor's picture at the picture's size, shows the
// launcher's own hand (cursor 130) and starts its own editor.
TEST_F(LauncherDlgTest, EachKeyStartsItsEditorUnderTheLaunchersHand)
{
    const struct {
        UINT id;
        const char* exe;
        int width;
    } keys[] = {
        {1001, "DSP827", 88}, {1006, "DSP827A", 88}, {1000, "DSP827A2", 112},
        {1002, "DSP QE305", 96}, {1003, "W740", 60},
    };
    Open();
    ASSERT_NE(LoadCursor(nullptr, CLauncherDlg::kHandCursor), nullptr);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.exe);
        Place(here, k.exe);
        CWnd* key = dlg->GetDlgItem(static_cast<int>(k.id));
        ASSERT_NE(key, nullptr);
        CRect r;
        key->GetClientRect(&r);
        EXPECT_EQ(r.Width(), k.width);
        EXPECT_EQ(r.Height(), 34);
        ui.MouseMove(key, CPoint(6, 6));
        ui.RunUntilIdle();
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, CLauncherDlg::kHandCursor));
        starter.starts.clear();
        ClickKey(k.id);
        RunAnimation();
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].path, here.Path(k.exe));
    }
    EXPECT_NE(LoadCursor(nullptr, CLauncherDlg::kHandCursor), LoadCursor(nullptr, 213));
}

// Through the application object: Enter does nothing, a refusal shows the
// program's own box, Escape ends the program; an Escape while an editor is
// starting ends it once the start is done.
TEST_F(LauncherDlgTest, TheApplicationEndsOnEscapeAndNotOnEnter)
{
    AfxSetMessageBoxHandler(nullptr);
    Place(here, "W740");
    for (int i = 0; i < 6; ++i)
        processes.Add("/opt/a/W740");
    setenv("LANG", "en_US.UTF-8", 1);
    {
        CLauncherApp app({&processes, &starter, Own().c_str()});
        std::string shown;
        ui.WhenActive<CLauncherDlg>([&](CLauncherDlg& d) {
            EXPECT_EQ(app.m_pMainWnd, &d);
            ui.Key(&d, VK_RETURN);
        });
        ui.WhenActive<CLauncherDlg>([&](CLauncherDlg& d) {
            EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
            ui.Click(d.GetDlgItem(static_cast<int>(kW740Key)), CPoint(5, 5));
        });
        ui.WhenActive<CMessageBox>([&](CMessageBox& box) {
            CString text, caption;
            box.m_staticText.GetWindowText(text);
            box.GetWindowText(caption);
            shown = std::string(caption.GetString()) + ": " + text.GetString();
            box.EndDialog(IDOK);
        });
        ui.WhenActive<CLauncherDlg>([&](CLauncherDlg& d) { ui.Key(&d, VK_ESCAPE); });
        EXPECT_FALSE(app.InitInstance());
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(ui.PendingIdleSteps(), 0u);
        EXPECT_EQ(shown, "ZNEBoxProgram: W740number of runs too much");
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        EXPECT_TRUE(starter.starts.empty());
    }

    processes.entries.clear();
    CLauncherApp starting({&processes, &starter, Own().c_str()});
    ui.WhenActive<CLauncherDlg>([&](CLauncherDlg& d) {
        ui.Click(d.GetDlgItem(static_cast<int>(kW740Key)), CPoint(5, 5));
        ui.Key(&d, VK_ESCAPE);
    });
    for (int i = 0; i < CLauncherDlg::kLaunchSteps; ++i)
        ui.WhenIdleAdvance(CLauncherDlg::kStepMs);
    ui.WhenIdleAdvance(CLauncherDlg::kSettleMs);
    EXPECT_FALSE(starting.InitInstance());
    EXPECT_FALSE(ui.Stalled());
    EXPECT_EQ(starter.starts.size(), 1u);
}

}  // namespace

namespace {

// The screen x runs of w's caption row (right to left) that answer a box.
std::vector<LRESULT> CaptionBoxes(CWnd* w, CPoint* minCentre)
{
    CRect wr, cr;
    w->GetWindowRect(&wr);
    w->GetClientRect(&cr);
    w->ClientToScreen(&cr);
    const int y = (wr.top + cr.top) / 2;
    std::vector<LRESULT> boxes;
    int minLeft = 0, minRight = 0;
    for (int x = wr.right - 1; x >= wr.left; --x) {
        const LRESULT hit = w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTMINBUTTON) {
            minLeft = x;
            if (!minRight)
                minRight = x;
        }
        if ((hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) && (boxes.empty() || boxes.back() != hit))
            boxes.push_back(hit);
    }
    *minCentre = CPoint((minLeft + minRight) / 2 - cr.left, y - cr.top);
    return boxes;
}

}  // namespace

// The launcher's caption has the minimise box its template asks for, beside
// the close box, and a click on it minimises the launcher.
TEST_F(LauncherDlgTest, TheMinimiseBoxMinimisesTheLauncher)
{
    Open();
    CPoint minCentre;
    EXPECT_THAT(CaptionBoxes(dlg.get(), &minCentre), ::testing::ElementsAre(HTCLOSE, HTMINBUTTON));
    QDir().mkpath(SCREENSHOT_DIR);
    CUiHarness::SavePng(dlg.get(), SCREENSHOT_DIR "/launcher_caption.png");
    EXPECT_FALSE(dlg->IsIconic());
    ui.Click(dlg.get(), minCentre);
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg->IsIconic());
    EXPECT_TRUE(::IsWindow(dlg->GetSafeHwnd()));
}
