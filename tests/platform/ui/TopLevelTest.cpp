// Frameless, owned and shaped top-level windows; moving them; modal loops.
#include <gmock/gmock.h>

#include "platform/base/Runtime.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/MessageMap.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

// The tests keep their windows as locals, which go before the log and the harness do.
class CUiTopLevelTest : public ::testing::Test {
protected:
    CUiHarness ui;
    Log log;
};

TEST_F(CUiTopLevelTest, RegionClipsDrawingAndHitTesting)
{
    // Like the main frame: a 2-pixel margin hidden on every side.
    CTestWnd frame("frame", &log);
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 124, 79)));
    CRgn rgn;
    // Right and bottom are exclusive: the region covers x 2 to 121 and y 2 to 76. That makes (121,
    // 76) the last point inside and puts (122, 40) just outside.
    ASSERT_TRUE(rgn.CreateRectRgn(2, 2, 122, 77));
    frame.SetWindowRgn(rgn, TRUE);
    frame.m_fill = RGB(10, 20, 30);
    frame.m_logPaint = false;
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&frame, 2, 2), RGB(10, 20, 30));
    EXPECT_EQ(CUiHarness::Pixel(&frame, 1, 1), RGB(0, 0, 0));   // outside: never drawn
    EXPECT_EQ(CUiHarness::Pixel(&frame, 122, 40), RGB(0, 0, 0));

    // Drops what creation and activation logged, so the exact match below sees only the clicks.
    log.clear();
    ui.Click(&frame, CPoint(1, 1));     // outside the region: nobody gets it
    ui.Click(&frame, CPoint(121, 76));  // inside
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("frame:ldown 121,76", "frame:lup 121,76"));
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1, 1)), nullptr);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(3, 3)), &frame);

    // An elliptic child: its corners belong to the parent.
    CTestWnd round("round", &log);
    ASSERT_TRUE(round.CreateChild(&frame, CRect(20, 20, 60, 60), 1));
    CRgn ellipse;
    // In the child's own coordinates, a circle of radius 20 about (20, 20). The click at (21, 21)
    // in the frame is (1, 1) in the child, about 27 from the centre and so outside; the one at
    // (40, 40) hits the centre.
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 40));
    round.SetWindowRgn(ellipse, TRUE);
    round.m_fill = RGB(200, 0, 0);
    round.m_logPaint = false;
    ui.RunUntilIdle();
    log.clear();
    ui.Click(&frame, CPoint(21, 21));
    ui.Click(&frame, CPoint(40, 40));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("frame:ldown 21,21", "frame:lup 21,21", "round:ldown 20,20", "round:lup 20,20"));
    EXPECT_EQ(CUiHarness::Pixel(&frame, 21, 21), RGB(10, 20, 30));
    EXPECT_EQ(CUiHarness::Pixel(&frame, 40, 40), RGB(200, 0, 0));
}

TEST_F(CUiTopLevelTest, WindowMovedByDraggingTheView)
{
    // The view moves its frameless main window itself, as the editors do.
    class CDragView : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        // Where the press fell, in view coordinates. The view starts at the frame's corner and the
        // frame has no border, so this is also the pointer's offset from that corner.
        CPoint start;
        bool dragging = false;
        void OnLButtonDown(UINT, CPoint p) override
        {
            start = p;
            dragging = true;
            // Keeps the moves coming to the view when the pointer leaves it during the drag.
            SetCapture();
        }
        void OnMouseMove(UINT, CPoint p) override
        {
            if (!dragging)
                return;
            // Screen coordinates are needed because client ones shift as the window follows the
            // pointer. Pressed at (10, 10) and moved to screen (90, 80), the frame's corner goes
            // to (80, 70).
            ClientToScreen(&p);
            GetTopLevelParent()->SetWindowPos(nullptr, p.x - start.x, p.y - start.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        void OnLButtonUp(UINT, CPoint) override
        {
            dragging = false;
            ReleaseCapture();
        }
    };
    CTestWnd frame("frame", &log);
    ASSERT_TRUE(frame.CreateTop(CRect(50, 40, 250, 140)));
    CDragView view("view", &log);
    ASSERT_TRUE(view.CreateChild(&frame, CRect(0, 0, 200, 100), 1));
    ui.RunUntilIdle();
    ui.MouseDown(&view, CPoint(10, 10));
    ui.RunUntilIdle();
    // The point is in screen coordinates. Each step runs until idle, so the view has handled the
    // press before the move arrives, and the move before the release.
    UiPostMouse(frame.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{90, 80});
    ui.RunUntilIdle();
    UiPostMouse(frame.m_hWnd, WM_LBUTTONUP, 0, POINT{90, 80});
    ui.RunUntilIdle();
    CRect r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(80, 70, 280, 170));

    // The platform's move, done by us where the platform has none.
    ui.MouseDown(&frame, CPoint(5, 5));
    ui.RunUntilIdle();
    frame.SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    // The frame stands at (80, 70), so the press was at screen (85, 75). Moving to (95, 85) shifts
    // it by 10 each way, to (90, 80).
    UiPostMouse(frame.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, POINT{95, 85});
    UiPostMouse(frame.m_hWnd, WM_LBUTTONUP, 0, POINT{95, 85});
    ui.RunUntilIdle();
    frame.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(90, 80, 290, 180));
}

TEST_F(CUiTopLevelTest, OwnedWindowsGoWithTheirOwnerAndModalLoopsEndWithAResult)
{
    CTestWnd owner("owner", &log);
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 300, 200)));
    auto* popup = new CTestWnd("popup", &log);
    ASSERT_TRUE(popup->CreateTop(CRect(50, 50, 150, 100), 0, WS_EX_TOPMOST, &owner));
    EXPECT_EQ(popup->GetParent(), &owner);
    EXPECT_EQ(popup->GetOwner(), &owner);
    EXPECT_EQ(CWnd::GetActiveWindow(), popup);

    // A modal loop on the popup, owner disabled, ended by a posted message.
    owner.EnableWindow(FALSE);
    ui.Click(&owner, CPoint(5, 5));  // a disabled owner gets no input
    ::PostMessage(popup->m_hWnd, WM_APP + 7, 0, 0);
    // Can be installed after the message is posted, since nothing is dispatched until RunModalLoop
    // starts. The value given to EndModalLoop is what RunModalLoop returns, and TRUE ends the
    // message's journey here.
    popup->m_preTranslate = [popup](MSG* m) {
        if (m->message == WM_APP + 7) {
            popup->EndModalLoop(1);
            return TRUE;
        }
        return FALSE;
    };
    log.clear();
    EXPECT_EQ(popup->RunModalLoop(), 1);
    // "owner:l" matches the ldown, lup and ldbl entries, and leave too; other entries of the
    // owner, such as focus changes, are allowed.
    for (const std::string& s : log)
        EXPECT_EQ(s.find("owner:l"), std::string::npos) << s;
    owner.EnableWindow(TRUE);

    // Saved before the owner goes, because destroying it also destroys the popup's window. The C++
    // object outlives its window and is deleted by hand below.
    const HWND h = popup->m_hWnd;
    owner.DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
    delete popup;
}

}  // namespace

namespace {

TEST_F(CUiTopLevelTest, PopupWithChildStyleIsAnOwnedTopLevelWindowNotClippedByItsOwner)
{
    CTestWnd owner("owner", &log);
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 100, 30)));
    CTestWnd button("button", &log);
    ASSERT_TRUE(button.CreateChild(&owner, CRect(0, 0, 100, 30), 1));
    CTestWnd drop("drop", &log);
    // The parent argument is the button, a child window, yet the owner becomes the top-level
    // window that holds it, as GetParent shows below.
    ASSERT_TRUE(drop.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_CHILD | WS_VISIBLE, CRect(0, 30, 100, 130),
                              &button, 0));
    EXPECT_TRUE(drop.IsTopLevel());
    EXPECT_EQ(drop.GetParent(), &owner);
    drop.m_fill = RGB(9, 9, 9);
    ui.RunUntilIdle();
    // This point is at screen (50, 120), far below the owner's bottom edge at 30, so clipping to
    // the owner would leave it undrawn.
    EXPECT_EQ(CUiHarness::Pixel(&drop, 50, 90), RGB(9, 9, 9));
}

TEST_F(CUiTopLevelTest, ClassesSeeTheirWindowBeforeCreationMessages)
{
    class CStyled : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        // Runs once the handle is attached but before OnCreate, so a style changed here is already
        // visible to the creation handler.
        void PreSubclassWindow() override { ModifyStyle(0, WS_TABSTOP); }
        int OnCreate(LPCREATESTRUCT cs) override
        {
            Note((GetStyle() & WS_TABSTOP) ? "created with tab stop" : "created");
            return CTestWnd::OnCreate(cs);
        }
    };
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 50, 50)));
    CStyled s("s", &log);
    log.clear();
    ASSERT_TRUE(s.CreateChild(&top, CRect(0, 0, 10, 10), 1));
    // Checking the front entry also demands that nothing, from either window, was logged ahead of
    // the creation note.
    EXPECT_EQ(log.front(), "s:created with tab stop");
}

}  // namespace

// A window that notes the colour-change notice through its map entry.
class CColourListener : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    void OnSysColorChange()
    {
        // Reading the colour inside the handler shows that the new value was in place before the
        // notice went out.
        Note("colours " + std::to_string(GetSysColor(COLOR_WINDOW)));
        CWnd::OnSysColorChange();
    }
    DECLARE_MESSAGE_MAP()
};

// The entry binds the message to this class's own handler; messages without an entry here are
// looked up in the map of the base class named second.
BEGIN_MESSAGE_MAP(CColourListener, CTestWnd)
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

TEST_F(CUiTopLevelTest, ColourChangeReachesEveryTopLevelWindowAndItsDescendants)
{
    CColourListener top1("top1", &log), top2("top2", &log), child("child", &log), grandchild("grandchild", &log);
    ASSERT_TRUE(top1.CreateTop(CRect(0, 0, 50, 50)));
    ASSERT_TRUE(top2.CreateTop(CRect(60, 0, 110, 50)));
    ASSERT_TRUE(child.CreateChild(&top1, CRect(0, 0, 20, 20), 1));
    ASSERT_TRUE(grandchild.CreateChild(&child, CRect(0, 0, 10, 10), 2));
    // System colours outlive the fixture, so the old value is put back at the end for the tests
    // that follow.
    const COLORREF saved = GetSysColor(COLOR_WINDOW);
    const int index = COLOR_WINDOW;
    const COLORREF colour = RGB(1, 2, 3);
    log.clear();
    ASSERT_TRUE(SetSysColors(1, &index, &colour));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    LOGBRUSH brush{};
    // The shared brush has to follow the change as well, not keep the colour it had before.
    ASSERT_TRUE(GetObject(GetSysColorBrush(COLOR_WINDOW), sizeof brush, &brush));
    EXPECT_EQ(brush.lbColor, RGB(1, 2, 3));
    // RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536, so the entries read "colours 197121".
    const std::string seen = "colours " + std::to_string(RGB(1, 2, 3));
    // The order among windows is left open, but the count is not: a window told twice would add a
    // fifth entry and fail the match.
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("top1:" + seen, "top2:" + seen, "child:" + seen,
                                                     "grandchild:" + seen));
    ASSERT_TRUE(SetSysColors(1, &index, &saved));
    // A count of zero is refused.
    EXPECT_FALSE(SetSysColors(0, &index, &saved));
}

TEST_F(CUiTopLevelTest, AChildGivenAnOwnerReportsToIt)
{
    CTestWnd top("top", &log), other("other", &log), child("child", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 50, 50)));
    ASSERT_TRUE(other.CreateTop(CRect(60, 0, 110, 50)));
    ASSERT_TRUE(child.CreateChild(&top, CRect(0, 0, 20, 20), 1));
    // With no owner set, the parent answers as owner.
    EXPECT_EQ(child.GetOwner(), &top);
    child.SetOwner(&other);
    EXPECT_EQ(child.GetOwner(), &other);
    EXPECT_EQ(child.GetParent(), &top);
    other.DestroyWindow();
    // Once the owner is destroyed the answer is null; it does not fall back to the parent until
    // SetOwner(nullptr) clears the setting.
    EXPECT_EQ(child.GetOwner(), nullptr);
    child.SetOwner(nullptr);
    EXPECT_EQ(child.GetOwner(), &top);
}
