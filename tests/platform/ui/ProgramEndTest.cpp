// Ending the program while modal loops run: every loop above the main
// window's ends with its Cancel answer, those that start meanwhile end at
// once, and only then does the main window get its close, once.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/ControlDefs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/WinApp.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAreArray;

namespace {

constexpr UINT kBoxId = 9011;

SDialogTemplate BoxTemplate()
{
    SDialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME;
    t.units = CRect(0, 0, 120, 60);
    t.caption = "Box";
    t.fontFace = "Arial";
    t.pointSize = 9;
    t.Add("Button", "OK", IDOK, 10, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON)
        .Add("Button", "Cancel", IDCANCEL, 60, 40, 40, 14, WS_VISIBLE | WS_TABSTOP);
    return t;
}

// The program's main window: its close is the program's end.
class CMainWnd : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    void OnClose() override
    {
        Note("close");
        DestroyWindow();
    }
};

class CBox : public CDialog {
public:
    CBox(std::string name, Log* log, CWnd* owner, bool refusesCancel = false)
        : CDialog(kBoxId, owner), m_name(std::move(name)), m_log(log), m_refusesCancel(refusesCancel)
    {
    }
    void OnCancel() override
    {
        m_log->push_back(m_name + ":cancel");
        if (!m_refusesCancel)
            CDialog::OnCancel();
    }
    // The box run modally; its answer, and whether the main window was
    // still there when it returned.
    void Run(CWnd* main)
    {
        const INT_PTR answer = DoModal();
        m_log->push_back(m_name + ":returned " + std::to_string(answer) +
                         (::IsWindow(main->m_hWnd) ? "" : " after the main window went"));
    }

private:
    std::string m_name;
    Log* m_log;
    bool m_refusesCancel;
};

class CUiProgramEndTest : public ::testing::Test {
protected:
    CUiProgramEndTest() : main("main", &log), tool("tool", &log), app("Test")
    {
        AfxRegisterDialogTemplate(kBoxId, &m_template);
        main.m_logPaint = false;
        main.m_logMouse = false;
        tool.m_logPaint = false;
        EXPECT_TRUE(main.CreateTop(CRect(0, 0, 400, 300), WS_CAPTION | WS_SYSMENU));
        EXPECT_TRUE(tool.CreateTop(CRect(420, 0, 520, 100), WS_CAPTION, 0, &main));
        app.m_pMainWnd = &main;
    }
    ~CUiProgramEndTest() override
    {
        app.m_pMainWnd = nullptr;
        AfxRegisterDialogTemplate(kBoxId, nullptr);
    }
    // The log without the focus and capture notes of the windows.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        for (const std::string& e : log) {
            if (e.find("focus") == std::string::npos && e.find("capture") == std::string::npos)
                events.push_back(e);
        }
        return events;
    }

    SDialogTemplate m_template = BoxTemplate();
    CUiHarness h;
    Log log;
    CMainWnd main;
    CTestWnd tool;  // a modeless window the main window owns
    CWinApp app;
};

// One modal loop of a chain, each opened from inside the one before.
struct SLoop {
    const char* name;
    bool refusesCancel = false;  // its Cancel does not end it
    bool ownedByTool = false;    // the main window stays enabled
};

TEST_F(CUiProgramEndTest, LoopsEndInnermostFirstThenTheMainWindowClosesOnce)
{
    const struct {
        const char* name;
        std::vector<SLoop> loops;
        bool opensAnotherAfter;  // the outermost's caller opens a box as the first ends
        std::vector<std::string> expected;
    } cases[] = {
        {"a box", {{"box"}}, false, {"box:cancel", "box:returned 2", "main:close"}},
        {"a box in a dialog",
         {{"dialog"}, {"box"}},
         false,
         {"box:cancel", "box:returned 2", "dialog:cancel", "dialog:returned 2", "main:close"}},
        {"a box whose Cancel does nothing",
         {{"dialog"}, {"box", true}},
         false,
         {"box:cancel", "box:returned 2", "dialog:cancel", "dialog:returned 2", "main:close"}},
        {"a box over a window that is not the main one",
         {{"box", false, true}},
         false,
         {"box:cancel", "box:returned 2", "main:close"}},
        {"a box opened while the program ends",
         {{"dialog"}},
         true,
         {"dialog:cancel", "dialog:returned 2", "late:cancel", "late:returned 2", "main:close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        if (!main.m_hWnd) {
            ASSERT_TRUE(main.CreateTop(CRect(0, 0, 400, 300), WS_CAPTION | WS_SYSMENU));
            ASSERT_TRUE(tool.CreateTop(CRect(420, 0, 520, 100), WS_CAPTION, 0, &main));
        }
        std::vector<std::unique_ptr<CBox>> boxes;
        for (size_t i = 0; i < c.loops.size(); ++i) {
            CWnd* owner = c.loops[i].ownedByTool ? static_cast<CWnd*>(&tool) : i ? boxes[i - 1].get() : nullptr;
            boxes.push_back(std::make_unique<CBox>(c.loops[i].name, &log, owner, c.loops[i].refusesCancel));
        }
        // Each loop opens the next once it waits; the innermost asks for the end.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (i + 1 < boxes.size())
                h.WhenIdle([&, i] { boxes[i + 1]->Run(&main); });
            else
                h.WhenIdle([] { UiRequestEnd(); });
        }
        boxes[0]->Run(&main);
        if (c.opensAnotherAfter)
            CBox("late", &log, nullptr).Run(&main);
        EXPECT_TRUE(::IsWindow(main.m_hWnd));
        h.RunUntilIdle();
        EXPECT_FALSE(h.Stalled());
        EXPECT_THAT(Events(), ElementsAreArray(c.expected));
        EXPECT_FALSE(::IsWindow(main.m_hWnd));
        // That end is done: boxes run as usual again.
        EXPECT_FALSE(UiEndRequested());
    }
}

// The main window is a modal dialog itself (a program that is one dialog):
// the box over it ends, then its own loop ends through its close.
TEST_F(CUiProgramEndTest, AMainDialogEndsThroughItsCloseAfterTheBoxOverIt)
{
    CBox mainDialog("main dialog", &log, nullptr);
    CBox box("box", &log, &mainDialog);
    app.m_pMainWnd = &mainDialog;
    h.WhenIdle([&] { box.Run(&mainDialog); });
    h.WhenIdle([] { UiRequestEnd(); });
    mainDialog.Run(&main);
    EXPECT_FALSE(h.Stalled());
    EXPECT_THAT(Events(), ElementsAreArray({"box:cancel", "box:returned 2", "main dialog:cancel",
                                            "main dialog:returned 2"}));
}

// An open popup menu loses the capture and ends; then the main window closes.
TEST_F(CUiProgramEndTest, AnOpenMenuEndsBeforeTheMainWindowCloses)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 101, "First");
    menu.AppendMenu(MF_STRING, 102, "Second");
    h.WhenIdle([] { UiRequestEnd(); });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 50, 50, &main), 0);
    EXPECT_TRUE(::IsWindow(main.m_hWnd));
    h.RunUntilIdle();
    EXPECT_FALSE(h.Stalled());
    EXPECT_THAT(Events(), ElementsAreArray({"main:close"}));
}

}  // namespace
