// The standard message box: its buttons by type and their default, the
// keys and clicks that answer it, its owner held disabled while it is up,
// its caption, icon and language, and the application's box showing it.
#include <gmock/gmock.h>

#include <QDir>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/StdMessageBox.h"
#include "platform/ui/WinApp.h"
#include "support/LocaleEnv.h"
#include "support/UiHarness.h"
#include "support/WindowText.h"
#include "TestWnd.h"

namespace {

class CStdMessageBoxTest : public ::testing::Test {
protected:
    CStdMessageBoxTest()
    {
        EXPECT_TRUE(main.CreateTop(CRect(100, 80, 700, 480), WS_CAPTION));
        main.ShowWindow(SW_SHOW);
        app.m_pMainWnd = &main;
    }
    ~CStdMessageBoxTest() override { app.m_pMainWnd = nullptr; }

    // The box up now (the innermost).
    static CStdMessageBox* Box() { return CStdMessageBox::OpenBox(CStdMessageBox::OpenCount() - 1); }
    // A click in the middle of a button of the box up now.
    void ClickButton(int answer)
    {
        CButton* b = Box()->Button(answer);
        ASSERT_NE(b, nullptr) << answer;
        CRect rc;
        b->GetClientRect(&rc);
        h.MouseMove(b, rc.CenterPoint());
        h.Click(b, rc.CenterPoint());
    }

    testsupport::CLocaleEnv locale;
    CUiHarness h;
    Log log;
    CTestWnd main{"main", &log};
    CWinApp app{"Box Test"};
};

struct SButtonSet {
    UINT type;
    std::vector<int> buttons;
    std::vector<const char*> texts;
    // Escape's answer; 0: Escape leaves the box up.
    int escape;
};

const SButtonSet kSets[] = {
    {MB_OK, {IDOK}, {"OK"}, IDOK},
    {MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}, 0},
    {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}, IDCANCEL},
    {MB_YESNO, {IDYES, IDNO}, {"&Yes", "&No"}, 0},
    {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}, IDCANCEL},
};
const UINT kDefaults[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};

TEST_F(CStdMessageBoxTest, EveryButtonSetAnswersEnterByItsDefaultEscapeByCancelAndEachClickByItsButton)
{
    for (const SButtonSet& set : kSets) {
        for (size_t d = 0; d < 3; ++d) {
            const UINT type = set.type | kDefaults[d];
            SCOPED_TRACE(testing::Message() << "type " << type);
            // A default past the last button is the first.
            const int def = d < set.buttons.size() ? set.buttons[d] : set.buttons[0];

            // Enter: the default button, which has the focus and the look.
            std::vector<int> shown;
            std::vector<std::string> texts;
            bool defaultLook = false;
            bool focused = false;
            h.WhenIdle([&] {
                CStdMessageBox* box = Box();
                shown = box->Buttons();
                for (int a : shown)
                    texts.push_back(testsupport::Text(box->Button(a)));
                defaultLook = (box->Button(def)->GetStyle() & 0x0F) == BS_DEFPUSHBUTTON;
                focused = CWnd::GetFocus() == box->Button(def);
                h.Key(box, VK_RETURN, '\r');
            });
            EXPECT_EQ(AfxShowStandardMessageBox("Enter?", type), def);
            EXPECT_EQ(shown, set.buttons);
            ASSERT_EQ(texts.size(), set.texts.size());
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(texts[i], set.texts[i]);
            EXPECT_TRUE(defaultLook);
            EXPECT_TRUE(focused);

            // Escape: Cancel, the one button, or nothing (a button ends it).
            bool upAfterEscape = false;
            h.WhenIdle([&] { h.Key(Box(), VK_ESCAPE, 0x1B); });
            h.WhenIdle([&] {
                upAfterEscape = Box() != nullptr;
                if (upAfterEscape)
                    ClickButton(set.buttons.back());
            });
            const int escaped = AfxShowStandardMessageBox("Escape?", type);
            EXPECT_EQ(upAfterEscape, set.escape == 0);
            EXPECT_EQ(escaped, set.escape ? set.escape : set.buttons.back());
            h.DropIdleSteps();

            // A click on each button answers with it.
            for (int answer : set.buttons) {
                h.WhenIdle([&] { ClickButton(answer); });
                EXPECT_EQ(AfxShowStandardMessageBox("Click?", type), answer);
            }
            EXPECT_FALSE(h.Stalled());
            EXPECT_EQ(CStdMessageBox::OpenCount(), 0);
        }
    }
}

TEST_F(CStdMessageBoxTest, TheBoxHoldsItsOwnerAndTheOtherWindowsDisabledAndSitsCentredOnTheOwner)
{
    CTestWnd tool("tool", &log);
    ASSERT_TRUE(tool.CreateTop(CRect(750, 0, 850, 100)));
    tool.ShowWindow(SW_SHOW);
    CTestWnd off("off", &log);  // disabled before: stays so
    ASSERT_TRUE(off.CreateTop(CRect(0, 500, 100, 600)));
    off.ShowWindow(SW_SHOW);
    off.EnableWindow(FALSE);

    bool mainEnabled = true, toolEnabled = true;
    CString caption;
    CRect box, owner;
    h.WhenIdle([&] {
        mainEnabled = main.IsWindowEnabled() != FALSE;
        toolEnabled = tool.IsWindowEnabled() != FALSE;
        Box()->GetWindowText(caption);
        Box()->GetWindowRect(&box);
        main.GetWindowRect(&owner);
        // Clicks on the disabled owner reach nothing.
        h.Click(&main, CPoint(5, 5));
        h.Key(Box(), VK_RETURN, '\r');
    });
    EXPECT_EQ(AfxMessageBox("Held?", MB_OKCANCEL | MB_ICONQUESTION), IDOK);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(toolEnabled);
    EXPECT_EQ(caption, "Box Test");
    EXPECT_LE(std::abs(box.CenterPoint().x - owner.CenterPoint().x), 1);
    EXPECT_LE(std::abs(box.CenterPoint().y - owner.CenterPoint().y), 1);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_TRUE(tool.IsWindowEnabled());
    EXPECT_FALSE(off.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetActiveWindow(), &main);
}

TEST_F(CStdMessageBoxTest, ALongPromptWrapsToAReadableWidthAndEveryLineShows)
{
    const char* text =
        "The processor did not answer. Check that the cable is plugged in, that the processor is switched on, "
        "and try to connect again; the settings on the screen stay as they are.";
    CRect textRc, client;
    h.WhenIdle([&] {
        Box()->GetDlgItem(CStdMessageBox::kTextId)->GetWindowRect(&textRc);
        Box()->GetClientRect(&client);
        h.Key(Box(), VK_RETURN, '\r');
    });
    AfxShowStandardMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_LE(textRc.Width(), 360);
    EXPECT_GE(textRc.Height(), 3 * 12);  // several lines
    EXPECT_LE(client.Width(), 480);
}

// English and Chinese boxes with each icon, saved for a look; the icon's
// colour shows at its centre and the buttons are in the locale's language.
TEST_F(CStdMessageBoxTest, ButtonsSpeakTheLocalesLanguageAndTheIconIsDrawn)
{
    QDir().mkpath(SCREENSHOT_DIR);
    struct {
        const char* lang;
        UINT type;
        const char* text;
        std::vector<const char*> buttons;
        COLORREF iconRing;  // a point of the icon off its mark
        const char* png;
    } cases[] = {
        {"en_US.UTF-8", MB_YESNOCANCEL | MB_ICONQUESTION, "Save the changes before closing?", {"&Yes", "&No", "Cancel"},
         RGB(30, 110, 210), "std_message_box_question_en.png"},
        {"zh_CN.UTF-8", MB_OKCANCEL | MB_ICONQUESTION, "是否删除本组数据?", {"确定", "取消"}, RGB(30, 110, 210),
         "std_message_box_question_zh.png"},
        {"zh_TW.UTF-8", MB_YESNO | MB_ICONEXCLAMATION, "是否重置所有均衡?", {"是(&Y)", "否(&N)"}, RGB(245, 195, 20),
         "std_message_box_warning_zh.png"},
        {"en_GB.UTF-8", MB_OK | MB_ICONHAND, "The firmware update failed", {"OK"}, RGB(210, 40, 40),
         "std_message_box_error_en.png"},
        {"de_DE.UTF-8", MB_OK | MB_ICONINFORMATION, "Update successfully!", {"OK"}, RGB(30, 110, 210),
         "std_message_box_information_en.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        setenv("LANG", c.lang, 1);
        std::vector<std::string> texts;
        COLORREF ring = 0;
        h.WhenIdle([&] {
            CStdMessageBox* box = Box();
            for (int a : box->Buttons())
                texts.push_back(testsupport::Text(box->Button(a)));
            CWnd* icon = box->GetDlgItem(CStdMessageBox::kIconId);
            CRect rc;
            icon->GetWindowRect(&rc);
            box->ScreenToClient(&rc);
            ring = CUiHarness::Pixel(box, rc.left + 8, rc.top + 27);
            CUiHarness::SavePng(box, (std::string(SCREENSHOT_DIR) + "/" + c.png).c_str());
            h.Key(box, VK_RETURN, '\r');
        });
        AfxShowStandardMessageBox(c.text, c.type);
        ASSERT_EQ(texts.size(), c.buttons.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], c.buttons[i]);
        EXPECT_EQ(ring, c.iconRing);
    }
}

TEST_F(CStdMessageBoxTest, TheApplicationsBoxIsTheStandardOneUnlessAHandlerAnswers)
{
    CString seen;
    h.WhenIdle([&] {
        Box()->GetDlgItem(CStdMessageBox::kTextId)->GetWindowText(seen);
        h.Key(Box(), VK_ESCAPE, 0x1B);
    });
    EXPECT_EQ(app.DoMessageBox("Direct", MB_OKCANCEL, 0), IDCANCEL);
    EXPECT_EQ(seen, "Direct");
    h.WhenIdle([&] { ClickButton(IDNO); });
    EXPECT_EQ(main.MessageBox("Through the window", "ignored", MB_YESNO), IDNO);

    // A handler a test installed answers in its place; no box comes up.
    MessageBoxHandler old = AfxSetMessageBoxHandler([](const CString&, UINT, UINT) { return IDRETRY; });
    EXPECT_EQ(AfxMessageBox("Scripted", MB_RETRYCANCEL), IDRETRY);
    AfxSetMessageBoxHandler(old);
    EXPECT_FALSE(h.Stalled());
}

// A notice another thread asks for (a link's worker) shows on the
// user-interface thread while the worker goes on; a question there is only
// traced and taken as OK, since nobody could answer it in time.
TEST_F(CStdMessageBoxTest, ANoticeFromAnotherThreadShowsOnTheUiThreadAndTheThreadGoesOn)
{
    int notice = 0, question = 0;
    std::thread worker([&] {
        question = app.DoMessageBox("Asked off the thread?", MB_OKCANCEL, 0);
        notice = app.DoMessageBox("数据错误!", MB_OK | MB_ICONWARNING, 0);
    });
    worker.join();  // returned without waiting for anyone
    EXPECT_EQ(question, IDOK);
    EXPECT_EQ(notice, IDOK);
    EXPECT_EQ(CStdMessageBox::OpenCount(), 0);

    CString seen;
    bool ownerDisabled = false;
    h.WhenIdle([&] {
        ASSERT_EQ(CStdMessageBox::OpenCount(), 1);
        Box()->GetDlgItem(CStdMessageBox::kTextId)->GetWindowText(seen);
        ownerDisabled = !main.IsWindowEnabled();
        h.Key(Box(), VK_RETURN, '\r');
    });
    h.RunUntilIdle();
    EXPECT_FALSE(h.Stalled());
    EXPECT_EQ(seen, "数据错误!");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(CStdMessageBox::OpenCount(), 0);
    EXPECT_TRUE(main.IsWindowEnabled());
}

}  // namespace
