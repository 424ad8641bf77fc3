// The program's message box: captions, buttons and answers by code,
// language and type; the application's routine around it; the timed box;
// the warning and About boxes.
#include <algorithm>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "frame/AboutDlg.h"
#include "frame/AppMessageBox.h"
#include "frame/MessageBox.h"
#include "frame/MsgBox.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "pages/PromptBox.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RuntimeClass.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/WarnDlg.h"
#include "support/UiHarness.h"

namespace {

// What one open box looked like, copied out by Look while the box's modal loop runs. The tests
// check it after the call returns, when the box is no longer open to be asked.
struct SSeen {
    CString caption;
    CString ok, cancel;
    bool okVisible = false, cancelVisible = false;
    // Both in the box's client coordinates, converted from screen coordinates by Look. A hidden
    // button's rectangle is filled in too.
    CRect okRect, cancelRect;
    // Width of the whole window with its frame, not of the client area.
    int windowWidth = 0;
    CSize client;
    CString text;
    bool centred = false;
};

// The box opened last. Indexes count from 0, so with one box open this is OpenBox(0); it is meant
// for idle steps, which run while a box is up.
CMessageBox* TopBox()
{
    return CMessageBox::OpenBox(CMessageBox::OpenCount() - 1);
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        g_chineseUi = 0;
    }
    // The language flag is a global and would carry over into the next test. The main window
    // pointer may refer to a window local to a test body, already gone here, so it is cleared
    // before the application object is destroyed.
    void TearDown() override
    {
        g_chineseUi = 0;
        app.m_pMainWnd = nullptr;
    }

    // Looks at the open box when its loop first waits.
    void Look(SSeen& seen)
    {
        // The step is only queued here and runs later, inside the modal loop, so seen must outlive
        // the box. A failed ASSERT leaves just this step, not the test.
        ui.WhenIdle([&] {
            CMessageBox* box = TopBox();
            ASSERT_NE(box, nullptr);
            box->GetWindowText(seen.caption);
            box->m_btnOK.GetWindowText(seen.ok);
            box->m_btnCancel.GetWindowText(seen.cancel);
            box->m_staticText.GetWindowText(seen.text);
            seen.okVisible = box->m_btnOK.IsWindowVisible();
            seen.cancelVisible = box->m_btnCancel.IsWindowVisible();
            box->m_btnOK.GetWindowRect(&seen.okRect);
            box->ScreenToClient(&seen.okRect);
            box->m_btnCancel.GetWindowRect(&seen.cancelRect);
            box->ScreenToClient(&seen.cancelRect);
            CRect w;
            box->GetWindowRect(&w);
            seen.windowWidth = w.Width();
            CRect c;
            box->GetClientRect(&c);
            seen.client = c.Size();
            // SS_CENTER (1) is a value of the style's type field, not a flag of its own. Testing
            // the bit alone would also accept SS_ICON (3).
            seen.centred = (box->m_staticText.GetStyle() & SS_TYPEMASK) == SS_CENTER;
        });
    }

    // Queues a key that ends the open box. Call it after Look and after any clock steps, since
    // steps run in the order queued. It serves VK_RETURN and VK_ESCAPE only: any other key would
    // be sent with the Escape character.
    void PressOnTopBox(UINT key)
    {
        ui.WhenIdle([this, key] {
            CMessageBox* box = TopBox();
            ASSERT_NE(box, nullptr);
            ui.Key(box, key, key == VK_RETURN ? U'\r' : U'\x1b');
        });
    }

    // Declared before app, so the harness is constructed first and destroyed last.
    CUiHarness ui;
    CQE305App app;
};

TEST_F(MessageBoxTest, CodesLanguagesAndTypesGiveCaptionsButtonsAndAnswers)
{
    // The product is 2,592,000,000: above 2^31 (2,147,483,648) but still within a DWORD. The u
    // suffix keeps the multiplication unsigned; as int it would overflow.
    constexpr DWORD kThirtyDays = 30u * 24 * 3600 * 1000;
    struct Row {
        // In these rows a positive code is also the box's life in milliseconds: 2000 closes by
        // itself once the clock has moved 2000. Zero and negative codes stay open until a key
        // comes.
        int code;
        // For codes 2000 and 2001 this picks the caption's language. The negative codes carry
        // their own: -3 gives "Prompting" with the flag at 1, and -2 gives the Chinese caption
        // with it at 0. The button texts follow the flag for types 0, 1, 4 and 6.
        int chinese;
        UINT type;
        const char* caption;
        // Compared even when the button is hidden: type 0 leaves the hidden Cancel at "Cancel" in
        // both languages.
        const char* ok;
        const char* cancel;
        bool okShown, cancelShown;
        DWORD waitMs;  // the clock moves this far first
        UINT key;      // then this key (0: the timer must have closed it)
        // A box that times out answers with its declining button if it shows one: IDNO for type 4,
        // IDCANCEL for type 1, IDOK for type 0. Escape on a box with OK alone also answers IDOK.
        int answer;
    };
    const Row rows[] = {
        {2000, 0, 0, "Prompting", "OK", "Cancel", true, false, 2000, 0, IDOK},
        {2000, 1, 0, "提示", "确定", "Cancel", true, false, 2000, 0, IDOK},
        {2000, 0, 4, "Prompting", "YES", "NO", true, true, 2000, 0, IDNO},
        {2001, 1, 0, "警告", "确定", "Cancel", true, false, 2001, 0, IDOK},
        {2001, 0, 1, "Warning", "OK", "Cancel", true, true, 2001, 0, IDCANCEL},
        {500, 0, 1, "DSP QE305", "OK", "Cancel", true, true, 500, 0, IDCANCEL},
        {500, 0, 6, "DSP QE305", "OK", "Quit", false, true, 500, 0, IDCANCEL},
        // Just before its time the box is still open.
        {2000, 0, 0, "Prompting", "OK", "Cancel", true, false, 1999, VK_RETURN, IDOK},
        {-3, 1, 4, "Prompting", "是", "否", true, true, 0, VK_RETURN, IDYES},
        {-2, 0, 4, "提示", "YES", "NO", true, true, 0, VK_ESCAPE, IDNO},
        {-5, 1, 0, "Warning", "确定", "Cancel", true, false, 0, VK_ESCAPE, IDOK},
        {0, 0, 1, "DSP QE305", "OK", "Cancel", true, true, 0, VK_RETURN, IDOK},
        {0, 1, 1, "DSP QE305", "确定", "取消", true, true, 0, VK_ESCAPE, IDCANCEL},
        {0, 1, 6, "DSP QE305", "OK", "退出", false, true, 0, VK_ESCAPE, IDCANCEL},
        // Icon bits and unlisted buttons: template texts, both buttons,
        // the answer of the button.
        {0, 1, 0x30, "DSP QE305", "OK", "Cancel", true, true, 0, VK_RETURN, IDOK},
        {0, 0, 0x34, "DSP QE305", "OK", "Cancel", true, true, 0, VK_ESCAPE, IDCANCEL},
        {0, 0, 2, "DSP QE305", "OK", "Cancel", true, true, 0, VK_RETURN, IDOK},
        {700, 0, 3, "DSP QE305", "OK", "Cancel", true, true, 700, 0, IDCANCEL},
        // A negative code is still open after 30 days (its count is over 2^31).
        {-4, 0, 0, "警告", "OK", "Cancel", true, false, kThirtyDays, VK_RETURN, IDOK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code << " type " << r.type << " chinese " << r.chinese);
        g_chineseUi = r.chinese;
        SSeen seen;
        // The steps must be queued before ShowPromptBox, which does not return until the box
        // closes: look first, then move the clock, then press the key.
        Look(seen);
        if (r.waitMs)
            ui.WhenIdleAdvance(r.waitMs);
        if (r.key)
            PressOnTopBox(r.key);
        // The caption passed here appears in no row, because the title is chosen by the code.
        const int answer = ShowPromptBox(nullptr, "Text", "another caption", r.type, 5, r.code);
        EXPECT_FALSE(ui.Stalled());
        // Catches a box that closed too soon. If the row that waits 1999 ms closed early, its key
        // step would be left in the queue.
        EXPECT_EQ(ui.PendingIdleSteps(), 0u);
        EXPECT_EQ(answer, r.answer);
        EXPECT_EQ(seen.caption, r.caption);
        EXPECT_EQ(seen.ok, r.ok);
        EXPECT_EQ(seen.cancel, r.cancel);
        EXPECT_EQ(seen.okVisible, r.okShown);
        EXPECT_EQ(seen.cancelVisible, r.cancelShown);
        EXPECT_EQ(seen.text, "Text");
        EXPECT_TRUE(seen.centred);
        EXPECT_EQ(CMessageBox::OpenCount(), 0);
        // Handles whatever messages the closed box left, so that each row starts from an idle
        // queue.
        ui.RunUntilIdle();
    }
}

TEST_F(MessageBoxTest, ALoneButtonIsCentred)
{
    SSeen seen;
    Look(seen);
    PressOnTopBox(VK_RETURN);
    EXPECT_EQ(AfxMessageBox("OK?", MB_OK, 0), IDOK);
    EXPECT_EQ(seen.client, CSize(320, 137));  // 183 x 78 units of Arial 9
    EXPECT_TRUE(seen.okVisible);
    EXPECT_FALSE(seen.cancelVisible);
    // The left edge is a client coordinate, but the centring is worked out from the full window
    // width, frame included.
    EXPECT_EQ(seen.okRect.left, (seen.windowWidth - seen.okRect.Width()) / 2);
    // The hidden Cancel serves as the reference for the row: OK may move sideways but not up or
    // down.
    EXPECT_EQ(seen.okRect.top, seen.cancelRect.top);

    SSeen six;
    // Type 6 is the mirror case: OK is hidden and Cancel is the button to be centred.
    Look(six);
    PressOnTopBox(VK_ESCAPE);
    EXPECT_EQ(AfxMessageBox("Quit?", 6, 0), IDCANCEL);
    EXPECT_EQ(six.cancelRect.left, (six.windowWidth - six.cancelRect.Width()) / 2);
}

TEST_F(MessageBoxTest, TwoLinesAreDrawnOnTwoRowsEachCentred)
{
    // The ink of the text static, split at the middle of its rows: a short
    // line above a long one, each centred.
    int width = 0, top = -1, bottom = -1;
    std::vector<std::pair<int, int>> rows;  // first and last ink column per row
    ui.WhenIdle([&] {
        CMessageBox* box = TopBox();
        CStatic& s = box->m_staticText;
        // Forces the pending paint, so that the pixels read below are the drawn text.
        s.UpdateWindow();
        CUiHarness::SavePng(box, SCREENSHOT_DIR "/message_box_two_lines.png");
        CRect rc;
        s.GetClientRect(&rc);
        width = rc.Width();
        // The static starts left of the dialog's client area: its first
        // columns lie under the frame.
        const COLORREF back = CUiHarness::Pixel(&s, width / 2, 0);
        for (int y = 0; y < rc.Height(); ++y) {
            int l = -1, r = -1;
            // Four columns are skipped on each side, which keeps the frame over the left edge from
            // counting as ink.
            for (int x = 4; x < rc.Width() - 4; ++x) {
                if (CUiHarness::Pixel(&s, x, y) != back) {
                    if (l < 0)
                        l = x;
                    r = x;
                }
            }
            // Blank rows are stored as well, as (-1, -1), so that the index into rows stays equal
            // to y.
            rows.emplace_back(l, r);
            if (l >= 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        ui.Key(box, VK_RETURN, U'\r');
    });
    AfxMessageBox("A short line\nA much longer second line", MB_OK, 0);
    // With no ink at all top stays -1 and would be used as an index below, so the test stops here.
    ASSERT_GE(top, 0);
    // Halves the inked height to tell the lines apart. With ink from row 10 to row 39, for
    // example, mid is 24: rows 10 to 24 belong to the first line and 25 to 39 to the second.
    const int mid = (top + bottom) / 2;
    // Starting values beyond any real column, so the first inked row of each half replaces them.
    int left[2] = {width, width}, right[2] = {-1, -1};
    for (int y = top; y <= bottom; ++y) {
        if (rows[y].first < 0)
            continue;
        const int half = y <= mid ? 0 : 1;
        left[half] = std::min(left[half], rows[y].first);
        right[half] = std::max(right[half], rows[y].second);
    }
    for (int half = 0; half < 2; ++half) {
        ASSERT_GE(right[half], 0);
        // Compares the left margin with the right one. In a static 200 wide with ink from column
        // 60 to 138, the margins are 60 and 61, within the 3 pixels allowed.
        EXPECT_NEAR(left[half], width - 1 - right[half], 3) << "line " << half;
    }
    EXPECT_GT(left[0], left[1] + 20);  // the shorter line starts further in
    EXPECT_GT(bottom - top, 20);       // two lines high
}

TEST_F(MessageBoxTest, SetupTakesTheModelNameAndABoxWithoutItIsEmpty)
{
    CMessageBox unset(nullptr);
    EXPECT_EQ(unset.m_nType, 0u);
    EXPECT_EQ(unset.m_nCode, 0);
    EXPECT_EQ(unset.m_nResult, 0);
    EXPECT_TRUE(unset.m_pszText.IsEmpty());

    CMessageBox asked(nullptr);
    asked.Setup("Sure?", 4, "other", -3);
    // Setup drops the caption it is given and stores the model name. The title seen in the open
    // box is different again, since code -3 selects "Prompting".
    EXPECT_EQ(asked.m_pszCaption, g_modelName);
    EXPECT_EQ(asked.m_nCode, -3);
    CString caption;
    ui.WhenIdle([&] {
        asked.GetWindowText(caption);
        ui.Key(&asked, VK_RETURN, U'\r');
    });
    asked.DoModal();
    EXPECT_EQ(asked.m_nResult, IDYES);
    EXPECT_EQ(caption, "Prompting");
}

// A window that counts its timer ticks.
class CTickWnd : public CWnd {
public:
    void OnTimer(UINT_PTR) override { ++ticks; }
    int ticks = 0;
};

TEST_F(MessageBoxTest, TheRoutineDisablesOwnerAndModelessWindowsSetsTheHelpSlotAndKeepsTimers)
{
    CTickWnd main;
    CWnd modeless, off, hidden;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(modeless.CreateEx(0, nullptr, "m", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), &main, 0));
    // Disabled before any box opens, to show that the routine re-enables only what it disabled
    // itself.
    ASSERT_TRUE(off.CreateEx(0, nullptr, "off", WS_POPUP | WS_VISIBLE | WS_DISABLED, CRect(0, 0, 50, 50), &main, 0));
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, "hidden", WS_POPUP, CRect(0, 0, 50, 50), &main, 0));
    app.m_pMainWnd = &main;
    main.SetTimer(9, 100);

    // A nonzero code is put in the slot as 0x30000 plus the code, so 2000 gives 0x307D0. Code 0
    // leaves the 7 that was there.
    struct SCase {
        UINT code;
        DWORD slotInside;
    };
    for (const SCase c : {SCase{2000, 0x30000u + 2000}, SCase{0, 7u}}) {
        app.m_dwPromptContext = 7;
        main.ticks = 0;
        bool disabledInside = false, hiddenEnabled = false;
        DWORD slotInside = 0;
        ui.WhenIdle([&] {
            disabledInside = !main.IsWindowEnabled() && !modeless.IsWindowEnabled() && !off.IsWindowEnabled();
            hiddenEnabled = hidden.IsWindowEnabled();
            slotInside = app.m_dwPromptContext;
        });
        // Twenty steps of 100 ms rather than one of 2000, so the main window's timer falls due
        // once per step. Together they also reach the 2000 ms at which the first case closes
        // itself; code 0 has no such limit and needs the key.
        for (int i = 0; i < 20; ++i)
            ui.WhenIdleAdvance(100);
        if (c.code == 0)
            PressOnTopBox(VK_RETURN);
        EXPECT_EQ(AfxMessageBox("x", MB_OK, c.code), IDOK);
        EXPECT_FALSE(ui.Stalled());
        EXPECT_TRUE(disabledInside);
        EXPECT_TRUE(hiddenEnabled);  // not shown: not one of the open windows
        EXPECT_EQ(slotInside, c.slotInside);
        EXPECT_EQ(app.m_dwPromptContext, 7u);
        EXPECT_GE(main.ticks, 19);  // the main window's timer ran through the box
        EXPECT_TRUE(main.IsWindowEnabled());
        EXPECT_TRUE(modeless.IsWindowEnabled());
        EXPECT_FALSE(off.IsWindowEnabled());  // disabled before: stays so
        ui.RunUntilIdle();
    }
    main.KillTimer(9);
    // The owned windows go before main, which owns them.
    hidden.DestroyWindow();
    off.DestroyWindow();
    modeless.DestroyWindow();
    main.DestroyWindow();
}

// An edit that counts the keys it is given.
class CKeyCountEdit : public CEdit {
public:
    // Counts before the base class handles the message, so a key is noted whatever the edit does
    // with it. One keystroke can count twice, as WM_KEYDOWN and as WM_CHAR.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN || message == WM_CHAR)
            ++keys;
        return CEdit::WindowProc(message, wParam, lParam);
    }
    int keys = 0;
};

TEST_F(MessageBoxTest, TheTimedBoxClosesWithOkAfterASecondWithoutAKey)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    app.m_pMainWnd = &main;
    // Construction alone makes the host window: hidden, with an empty rectangle and control id
    // 1000.
    CMsgBox timed(&main);
    EXPECT_EQ(timed.m_bCreated, 1);
    EXPECT_EQ(timed.GetDlgCtrlID(), 1000);
    EXPECT_FALSE(timed.IsWindowVisible());
    CRect rc;
    timed.GetWindowRect(&rc);
    EXPECT_TRUE(rc.IsRectEmpty());
    timed.CreateHostWindow(&main);  // made once only
    CString name;
    timed.GetWindowText(name);
    EXPECT_EQ(name, "{7D0C3E52-9A41-4F6B-B8E2-15C94A6D20F3}");

    // The keyboard focus goes to a multi-line edit that would take an Enter;
    // the box still closes with OK and the edit is given no key.
    CKeyCountEdit edit;
    CString caption;
    ui.WhenIdle([&] {
        CMessageBox* box = TopBox();
        ASSERT_NE(box, nullptr);
        box->GetWindowText(caption);
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 60, 20), box, 77));
        edit.SetFocus();
    });
    // The clock stops 1 ms short of the second, the next step notes that the box is still open,
    // and the last millisecond closes it. No key is queued, so only the timer can end the box.
    ui.WhenIdleAdvance(999);
    bool openAt999 = false;
    ui.WhenIdle([&] { openAt999 = CMessageBox::OpenCount() == 1; });
    ui.WhenIdleAdvance(1);
    timed.ShowTimedMessage("done");
    EXPECT_FALSE(ui.Stalled());
    EXPECT_TRUE(openAt999);
    EXPECT_EQ(caption, "DSP QE305");
    EXPECT_EQ(edit.keys, 0);
    EXPECT_EQ(CMessageBox::OpenCount(), 0);
    // The timer went with the first tick.
    EXPECT_EQ(ui.Advance(5000), 0);
    main.DestroyWindow();
}

TEST_F(MessageBoxTest, WarningAndAboutTextsByLanguage)
{
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        CWarnDlg warn;
        warn.m_strText = "Careful";
        CString ok, text, caption;
        ui.WhenIdle([&] {
            warn.m_btnOK.GetWindowText(ok);
            warn.m_staticText.GetWindowText(text);
            warn.GetWindowText(caption);
            ui.Key(&warn, VK_RETURN, U'\r');
        });
        EXPECT_EQ(warn.DoModal(), IDOK);
        EXPECT_EQ(ok, chinese ? "退出" : "Quit");
        EXPECT_EQ(text, "Careful");
        EXPECT_EQ(caption, "DSP QE305 Software");

        // The About command of the application opens it.
        CString version;
        // Set only once the active window has proved to be the About box. A failed ASSERT inside
        // the step would not stop the test by itself.
        bool opened = false;
        CSize iconSize;
        int iconInk = 0;
        ui.WhenIdle([&] {
            auto* about = dynamic_cast<CAboutDlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(about, nullptr);
            opened = true;
            about->GetWindowText(caption);
            about->GetDlgItemText(1867, version);
            // The program's icon, 32 x 32, drawn over the dialog's face.
            for (CWnd* c = about->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
                auto* s = dynamic_cast<CStatic*>(c);
                if (!s || !s->GetIcon())
                    continue;
                about->UpdateWindow();
                CRect rc;
                s->GetClientRect(&rc);
                iconSize = rc.Size();
                // The pixel at (1, 1) gives the dialog's face colour. Icon pixels that differ from
                // it are counted as ink, and more than 100 of the 1024 must do so.
                const COLORREF face = CUiHarness::Pixel(about, 1, 1);
                for (int y = 0; y < rc.Height(); ++y)
                    for (int x = 0; x < rc.Width(); ++x)
                        iconInk += CUiHarness::Pixel(s, x, y) != face ? 1 : 0;
            }
            if (chinese == 0)
                CUiHarness::SavePng(about, SCREENSHOT_DIR "/about_box.png");
            ui.Key(about, VK_RETURN, U'\r');
        });
        EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, 0, nullptr, nullptr));
        EXPECT_TRUE(opened);
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(caption, chinese ? "帮助" : "About");
        EXPECT_EQ(version, "DSP QE305 Version 1.0");
        EXPECT_EQ(iconSize, CSize(32, 32));
        EXPECT_GT(iconInk, 100);
    }
}

TEST_F(MessageBoxTest, WindowMessageBoxesAndStringPromptsEndInTheProgramsBox)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    SSeen seen;
    Look(seen);
    PressOnTopBox(VK_ESCAPE);
    // The window's own caption is not shown: the box opens with the title that code 0 gives.
    // Escape on a Yes/No box answers IDNO.
    EXPECT_EQ(w.MessageBox("From a window", "A caption of its own", MB_YESNO), IDNO);
    EXPECT_EQ(seen.caption, "DSP QE305");
    EXPECT_EQ(seen.text, "From a window");

    // The test hook answers without a window.
    int asked = 0;
    MessageBoxHandler old = AfxSetMessageBoxHandler([&](const CString& text, UINT type, UINT code) {
        ++asked;
        EXPECT_EQ(text, "scripted");
        EXPECT_EQ(type, 4u);
        // The handler takes the code as UINT, so -3 arrives wrapped round to 4294967293.
        EXPECT_EQ(code, static_cast<UINT>(-3));
        return IDYES;
    });
    // No idle step is queued to close a box, because the handler's answer is returned without one
    // being opened.
    EXPECT_EQ(ShowPromptBox(&w, "scripted", "x", 4, 0, -3), IDYES);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CMessageBox::OpenCount(), 0);
    // The handler holds a reference to the local asked, so the previous one must be put back
    // before this test returns.
    AfxSetMessageBoxHandler(std::move(old));
    w.DestroyWindow();
}

}  // namespace
