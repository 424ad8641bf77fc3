// The main frame: title and region on size changes, display changes, and
// the view-mode commands.
#include "ShellFixture.h"
#include "frame/CaptionView.h"
#include "frame/MainFrame.h"
#include "frame/ShellObjects.h"
#include "model/SharedTexts.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/MDIChildWnd.h"
#include "shell/QE305View.h"

namespace {

// Starts the application for a test, sends its main frame size, display and command messages, and
// reads the results back from the windows and the shared globals. A test puts a marker such as
// "other" in the title beforehand and then sees whether the frame replaced it. g_viewMode and
// g_chineseUi are set before a command and checked after it, since the commands may overwrite
// them. Where work may still be queued, ui.RunUntilIdle() drains it before the checks.
class FramesTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies use frame
        // without a null check of their own.
        ASSERT_TRUE(Start());
        frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
        ASSERT_NE(frame, nullptr);
    }

    CRect RegionBox()
    {
        CRgn rgn;
        // GetWindowRgn copies into a region that must already exist, so an empty one is made to
        // receive it.
        rgn.CreateRectRgn(0, 0, 0, 0);
        frame->GetWindowRgn(static_cast<HRGN>(rgn.GetSafeHandle()));
        CRect box;
        rgn.GetRgnBox(&box);
        return box;
    }

    CString Title()
    {
        CString t;
        frame->GetWindowText(t);
        return t;
    }

    int ChildFrames()
    {
        int n = 0;
        // Walks only the direct children of the MDI client, so the views inside the child frames
        // are not counted.
        for (CWnd* c = frame->m_wndMDIClient.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
            ++n;
        return n;
    }

    CMainFrame* frame = nullptr;
};

TEST_F(FramesTest, MinimisingKeepsTheTitleRestoringSetsIt)
{
    frame->SetWindowText("other");
    frame->ShowWindow(SW_MINIMIZE);
    ui.RunUntilIdle();
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_EQ(Title(), "other");
    EXPECT_EQ(RegionBox(), CRect(2, 2, 1250, 706));  // recomputed, same size

    frame->ShowWindow(SW_RESTORE);
    ui.RunUntilIdle();
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_EQ(Title(), "DSP QE305");

    // The restore has just replaced the marker; without a new one the next title check would pass
    // even if maximising did nothing.
    frame->SetWindowText("other");
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(frame->IsZoomed());
    // No idle run comes before this check: the title has to be set within ShowWindow itself.
    EXPECT_EQ(Title(), "DSP QE305");
    CRect wr;
    frame->GetWindowRect(&wr);
    // The window rectangle is in screen coordinates and the region in the window's own, so only
    // the width and height are used.
    EXPECT_EQ(RegionBox(), CRect(2, 2, wr.Width() - 2, wr.Height() - 2));

    // Outside view modes 1 and 2 the title stays.
    frame->ShowWindow(SW_RESTORE);
    // Changed only after the restore, which still runs in mode 1 and sets the title; the marker
    // goes in after both.
    g_viewMode = 0;
    frame->SetWindowText("other");
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_EQ(Title(), "other");
    g_viewMode = 1;
}

TEST_F(FramesTest, EverySizeChangeRecomputesTheRegion)
{
    frame->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
    // The region leaves out 2 pixels on every side: 800 - 2 = 798 and 600 - 2 = 598.
    EXPECT_EQ(RegionBox(), CRect(2, 2, 798, 598));
    frame->SetWindowPos(nullptr, 0, 0, 1252, 708, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RegionBox(), CRect(2, 2, 1250, 706));
}

TEST_F(FramesTest, DisplayChangeMovesAndSizesTheFrame)
{
    // Hidden first, so that the visibility check below shows the message itself brings the frame
    // up.
    frame->ShowWindow(SW_HIDE);
    // The low word holds the screen width and the high word its height. The expected frame is 1252
    // x 708 at the origin here and for 1600 x 900 below, so it does not scale with the screen.
    const LRESULT r = frame->SendMessage(WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080));
    EXPECT_EQ(r, 1);
    CRect wr;
    frame->GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, 1252, 708));
    EXPECT_EQ(RegionBox(), CRect(2, 2, 1250, 706));
    EXPECT_TRUE(frame->IsWindowVisible());

    // The same through the layer's entry for a host's screen change.
    frame->MoveWindow(10, 10, 800, 600);
    UiPostDisplayChange(frame->GetSafeHwnd(), 1600, 900);
    ui.RunUntilIdle();
    frame->GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, 1252, 708));
}

TEST_F(FramesTest, ViewModeCommandsMakeOneFreshEnglishView)
{
    // The second pass starts with the view the first one left, so finding one child frame and one
    // document again means the old ones were replaced.
    for (UINT cmd : {ID_VIEW_MODE1, ID_VIEW_MODE2}) {
        g_chineseUi = 1;
        frame->SetWindowText("other");
        frame->SendMessage(WM_COMMAND, cmd);
        ui.RunUntilIdle();
        EXPECT_EQ(g_viewMode, cmd == ID_VIEW_MODE1 ? 1 : 2);
        EXPECT_EQ(g_chineseUi, 0);
        EXPECT_EQ(ChildFrames(), 1);
        EXPECT_EQ(App().m_pDocTemplate->GetDocuments().size(), 1u);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->IsZoomed());
        CRect area, cr;
        frame->m_wndMDIClient.GetClientRect(&area);
        child->GetWindowRect(&cr);
        // One rectangle is in client and the other in screen coordinates, so only their sizes can
        // be compared.
        EXPECT_EQ(cr.Size(), area.Size());
        auto* view = dynamic_cast<CQE305View*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsInitialised());
        EXPECT_EQ(Title(), "DSP QE305");
    }
}

TEST_F(FramesTest, CloseDocumentCommandClosesTheChildFrame)
{
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    ui.RunUntilIdle();
    EXPECT_EQ(ChildFrames(), 0);
    EXPECT_TRUE(App().m_pDocTemplate->GetDocuments().empty());
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    // A new document through the application's command.
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    ui.RunUntilIdle();
    EXPECT_EQ(ChildFrames(), 1);
}

TEST_F(FramesTest, TheCaptionViewCommandOpensTheModeChoiceWhoseButtonsOpenTheMainView)
{
    struct Row {
        UINT button;
        int mode;
    };
    // Starting from mode 2, button 1781 has to change the mode to 1 while 1837 keeps it at 2; in
    // both rows the language has to go from 1 to 0.
    for (const Row r : {Row{1781, 1}, Row{1837, 2}}) {
        g_chineseUi = 1;
        g_viewMode = 2;
        frame->SetWindowText("other");
        frame->SendMessage(WM_COMMAND, ID_CAPTION_VIEW);
        ui.RunUntilIdle();
        EXPECT_EQ(ChildFrames(), 1);
        EXPECT_EQ(App().m_pDocTemplate->GetDocuments().size(), 1u);
        CMDIChildWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->IsZoomed());
        auto* caption = dynamic_cast<CCaptionView*>(child->GetActiveView());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(Title(), "DSP QE305");
        EXPECT_EQ(g_viewMode, 2);  // neither mode nor language changes here
        EXPECT_EQ(g_chineseUi, 1);

        // The buttons are bound and placed by the template (Arial 10: 8 x 15).
        CRect b2, b1;
        caption->m_btnMode2.GetWindowRect(&b2);
        caption->ScreenToClient(&b2);
        caption->m_btnMode1.GetWindowRect(&b1);
        caption->ScreenToClient(&b1);
        // With a base of 8 x 15, a horizontal dialog unit is 8/4 = 2 pixels and a vertical one
        // 15/8, so a button 50 units wide spans 340 to 440.
        EXPECT_EQ(b2, CRect(340, 249, 440, 281));
        EXPECT_EQ(b1, CRect(692, 249, 784, 281));

        CSkinButton& button = r.button == 1781 ? caption->m_btnMode1 : caption->m_btnMode2;
        ui.Click(&button, CPoint(5, 5));
        ui.RunUntilIdle();
        EXPECT_EQ(g_viewMode, r.mode);
        EXPECT_EQ(g_chineseUi, 0);
        EXPECT_EQ(ChildFrames(), 1);
        // Asked for again, because the click may have closed the child frame the earlier pointer
        // refers to.
        child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        auto* view = dynamic_cast<CQE305View*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsInitialised());
    }
    g_viewMode = 1;
}

}  // namespace
