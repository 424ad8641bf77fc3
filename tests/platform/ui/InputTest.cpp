// Input routing: focus, capture, hover and leave, wheel, double clicks,
// key state, input-method text and timers on the fake clock.
#include <gmock/gmock.h>

#include "platform/ui/Button.h"
#include "platform/ui/Cursor.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class CUiInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(top.CreateTop(CRect(100, 50, 300, 150)));
        ASSERT_TRUE(left.CreateChild(&top, CRect(10, 10, 60, 60), 1));
        ASSERT_TRUE(right.CreateChild(&top, CRect(100, 10, 150, 60), 2));
        // Paint entries would mix with the input entries that the tests compare in full.
        for (CTestWnd* w : {&top, &left, &right})
            w->m_logPaint = false;
        // What creation queued must be handled before the log is cleared, or it would turn up in a
        // test's first comparison.
        ui.RunUntilIdle();
        log.clear();
    }

    // Members die in reverse order: first the children, then the top window, then the log they
    // write to, and the harness last. Keep the windows declared below both.
    CUiHarness ui;
    Log log;
    CTestWnd top{"top", &log};
    CTestWnd left{"left", &log};
    CTestWnd right{"right", &log};
};

TEST_F(CUiInputTest, FocusChangeKillsTheOldBeforeSettingTheNew)
{
    // Gives the change a known starting point; the clear that follows drops the entries this first
    // SetFocus makes.
    left.SetFocus();
    log.clear();
    right.SetFocus();
    EXPECT_THAT(log, ElementsAre("left:killfocus to right", "right:setfocus from left"));
    EXPECT_EQ(CWnd::GetFocus(), &right);
    log.clear();
    // Asking again for the focus a window already holds sends neither notice.
    right.SetFocus();
    EXPECT_THAT(log, IsEmpty());
    // A hidden or destroyed focus window gives the focus up.
    right.ShowWindow(SW_HIDE);
    // Nobody takes over from the hidden window, so the notice names no successor.
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    EXPECT_THAT(log, ElementsAre("right:killfocus to none"));
}

namespace {

// Hands the focus on to another window when told it loses the focus, as
// a cell editor's end opens the next cell's editor.
class CHandOnWnd : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    // Window to pass the focus to from inside the kill-focus notice; while null the class behaves
    // as its base.
    CWnd* next = nullptr;
    void OnKillFocus(CWnd* pNew) override
    {
        // The base logs the loss before the nested SetFocus logs the gain, which gives the order
        // the test expects.
        CTestWnd::OnKillFocus(pNew);
        if (next)
            next->SetFocus();
    }
};

} // namespace

TEST_F(CUiInputTest, AFocusChangeMadeWhileTheOldFocusIsToldOfItsLossStands)
{
    CHandOnWnd editor{"editor", &log};
    ASSERT_TRUE(editor.CreateChild(&top, CRect(10, 70, 60, 90), 3));
    editor.m_logPaint = false;
    // From here on, any loss of the editor's focus sends it to left, whichever window was asked
    // for.
    editor.next = &left;
    editor.SetFocus();
    ui.RunUntilIdle();
    log.clear();
    // This call tells the editor first, and the editor calls left.SetFocus() before the notice
    // returns. The outer call must then see that the focus has moved on and drop its own request;
    // going ahead would take the focus away from left again.
    right.SetFocus();
    // The editor hears once; the window it chose keeps the focus, and the
    // window first asked for never gets it.
    EXPECT_THAT(log, ElementsAre("editor:killfocus to right", "left:setfocus from editor"));
    EXPECT_EQ(CWnd::GetFocus(), &left);
    editor.DestroyWindow();
}

TEST_F(CUiInputTest, MouseGoesToTheWindowUnderItInClientCoordinates)
{
    ui.Click(&left, CPoint(5, 6));
    // Point (80, 80) lies below both children, whose bottoms are at 60, so the top window itself
    // gets the move with its coordinates unchanged.
    ui.MouseMove(&top, CPoint(80, 80));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("left:ldown 5,6", "left:lup 5,6", "top:move 80,80"));
}

TEST_F(CUiInputTest, CaptureDeliversMouseInputOutsideTheWindowAndAlreadyQueuedInputFollowsIt)
{
    // Takes the capture on the press and gives it up on the release, as a control that is being
    // dragged does. The base is called first in both handlers, so the button entry comes before
    // what the capture change logs.
    class CCapturing : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        void OnLButtonDown(UINT f, CPoint p) override
        {
            CTestWnd::OnLButtonDown(f, p);
            SetCapture();
        }
        void OnLButtonUp(UINT f, CPoint p) override
        {
            CTestWnd::OnLButtonUp(f, p);
            ReleaseCapture();
        }
    };
    CCapturing grabber("grabber", &log);
    // The grabber's origin in the top window is (60, 70); the expected positions below are
    // measured from there.
    ASSERT_TRUE(grabber.CreateChild(&top, CRect(60, 70, 90, 90), 3));
    grabber.m_logPaint = false;
    ui.RunUntilIdle();
    log.clear();
    // All queued before the press is handled: the moves over 'right' and
    // outside the top-level window still go to the capture.
    ui.MouseDown(&grabber, CPoint(1, 1));
    // Right's (5, 5) is (105, 15) in the top window, and less the grabber's origin that makes (45,
    // -55). Captured positions can be negative.
    ui.MouseMove(&right, CPoint(5, 5), MK_LBUTTON);
    ui.MouseUp(&top, CPoint(-30, -20));
    // This move was queued before the release was handled too, but is taken after it, so it goes
    // by position again and reaches right. Targets are therefore settled on retrieval, not on
    // queueing. The button message between the two moves keeps them from merging.
    ui.MouseMove(&right, CPoint(6, 6));
    ui.RunUntilIdle();
    // The release at (-30, -20) of the top window becomes (-90, -90) for the grabber.
    // ReleaseCapture then logs the capture change before the next queued message is taken.
    EXPECT_THAT(log, ElementsAre("grabber:ldown 1,1", "grabber:move 45,-55", "grabber:lup -90,-90",
                                 "grabber:capturechanged", "right:move 6,6"));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(CUiInputTest, MouseMovesCoalesceWhileQueued)
{
    // Twenty moves are queued with no retrieval in between, and the one that arrives carries the
    // last position, x = 19.
    for (int x = 0; x < 20; ++x)
        ui.MouseMove(&left, CPoint(x, 1));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("left:move 19,1"));
}

TEST_F(CUiInputTest, HoverAndLeaveAreReportedOncePerRequest)
{
    // Asks for hover and leave again on every move. A request is used up by the notice it brings,
    // so without a new move there is no second one.
    class CTracking : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        void OnMouseMove(UINT f, CPoint p) override
        {
            CTestWnd::OnMouseMove(f, p);
            // The last field is the hover time, 1 ms, so a short step of the fake clock is enough
            // to bring the hover.
            TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
            TrackMouseEvent(&tme);
        }
    };
    CTracking t("t", &log);
    ASSERT_TRUE(t.CreateChild(&top, CRect(10, 70, 40, 95), 4));
    t.m_logPaint = false;
    // The moves still reach the handler and renew the request; they are just kept out of the log.
    t.m_logMouse = false;
    ui.RunUntilIdle();
    log.clear();
    ui.MouseMove(&t, CPoint(3, 3));
    ui.RunUntilIdle();
    // Handling the move doesn't bring the hover by itself, as the fake clock has not moved yet.
    EXPECT_THAT(log, IsEmpty());
    ui.Advance(20);
    EXPECT_THAT(log, ElementsAre("t:hover"));
    // The pointer rests for another 50 ms, but the request was spent on the first hover.
    ui.Advance(50);
    EXPECT_THAT(log, ElementsAre("t:hover"));
    // Point (100, 90) is outside t and both fixture children, so t hears of the leave before the
    // top window gets the move.
    ui.MouseMove(&top, CPoint(100, 90));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("t:hover", "t:leave", "top:move 100,90"));

    // Leaving the top-level window counts as leaving.
    log.clear();
    // Renews the request. The clock stands still from here, so the leave is the one notice that
    // can follow.
    ui.MouseMove(&t, CPoint(4, 4));
    ui.RunUntilIdle();
    ui.PointerLeft(&top);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("t:leave"));
}

TEST_F(CUiInputTest, LeaveArrivesWhileAPressedButtonHoldsTheCapture)
{
    // A skinned button asks for hover and leave on every move; pressed and
    // dragged off, it must hear that the pointer left although it still
    // holds the capture and gets the moves.
    class CHoverButton : public CButton {
    public:
        // Must be set before the pointer can leave the button, since OnMouseLeave writes through
        // it without a check.
        Log* log = nullptr;

    protected:
        void OnMouseMove(UINT f, CPoint p) override
        {
            // The request is made before the base handles the move, so it is also renewed while
            // the button is pressed and holds the capture.
            TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, 1};
            TrackMouseEvent(&tme);
            CButton::OnMouseMove(f, p);
        }
        void OnMouseLeave() override
        {
            // The entry records who holds the capture at the moment of the notice; asking after
            // the run could give another answer.
            log->push_back(GetCapture() == this ? "leave, captured" : "leave");
            CButton::OnMouseLeave();
        }
    };
    CHoverButton b;
    b.log = &log;
    ASSERT_TRUE(b.Create("x", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 65, 60, 95), &top, 5));
    // With the top window's mouse entries off, the log holds what the button's leave handler
    // writes.
    top.m_logMouse = false;
    ui.RunUntilIdle();
    ui.MouseMove(&b, CPoint(5, 5));
    ui.MouseDown(&b, CPoint(5, 5));
    ui.RunUntilIdle();
    ASSERT_EQ(CWnd::GetCapture(), &b);
    log.clear();
    // Dragged out to a point beyond the button's right edge at 60, with the left button still
    // down.
    ui.MouseMove(&top, CPoint(150, 90), MK_LBUTTON);
    ui.RunUntilIdle();
    ASSERT_FALSE(log.empty());
    // The first entry alone is compared. The captured button goes on getting moves and asking for
    // tracking, so more entries may follow.
    EXPECT_EQ(log.front(), "leave, captured");
    EXPECT_EQ(CWnd::GetCapture(), &b);
    // Releasing outside the button must still end its capture.
    ui.MouseUp(&top, CPoint(150, 90));
    ui.RunUntilIdle();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(CUiInputTest, CursorsPerWindowAskingTheParentsFirst)
{
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    ASSERT_TRUE(arrow && hand && cross);
    // Copying a cursor gives back the same handle here, so handles can be compared directly in the
    // checks below.
    EXPECT_EQ(CopyIcon(hand), hand);
    // Answers WM_SETCURSOR with its own cursor, for itself or, with overChildren, for its children
    // as well. Returning TRUE ends the asking; otherwise the base goes on with the default
    // handling.
    class CCursorWnd : public CTestWnd {
    public:
        using CTestWnd::CTestWnd;
        HCURSOR own = nullptr;  // set in WM_SETCURSOR when not null
        bool overChildren = false;

    protected:
        BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override
        {
            // pWnd is the window under the pointer. It differs from this when a child's default
            // handling passes the question up to its parent.
            if (own && (pWnd == this || overChildren)) {
                ::SetCursor(own);
                return TRUE;
            }
            return CTestWnd::OnSetCursor(pWnd, nHitTest, message);
        }
    };
    CCursorWnd page("page", &log);
    ASSERT_TRUE(page.CreateChild(&top, CRect(0, 65, 200, 100), 6));
    // The hand belongs to the window class, so link needs no handler of its own to show it.
    const CString handClass = AfxRegisterWndClass(0, hand);
    CTestWnd link("link", &log), plain("plain", &log);
    CCursorWnd slider("slider", &log);
    ASSERT_TRUE(link.CreateChild(&page, CRect(10, 5, 40, 30), 1, 0, 0, handClass.GetString()));
    ASSERT_TRUE(slider.CreateChild(&page, CRect(50, 5, 80, 30), 2));
    ASSERT_TRUE(plain.CreateChild(&page, CRect(90, 5, 120, 30), 3));
    slider.own = cross;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CTestWnd* w : {(CTestWnd*)&page, &link, (CTestWnd*)&slider, &plain})
        w->m_logPaint = w->m_logMouse = false;
    ui.RunUntilIdle();

    // Moves the pointer into a window and returns the cursor in force once the move is handled.
    const auto cursorOver = [&](CWnd* w) {
        ui.MouseMove(w, CPoint(3, 3));
        ui.RunUntilIdle();
        return GetCursor();
    };
    EXPECT_EQ(cursorOver(&link), hand);     // the class cursor
    EXPECT_EQ(cursorOver(&slider), cross);  // its own handler
    EXPECT_EQ(cursorOver(&plain), arrow);   // nobody asks: the arrow
    // Going back to link after the arrow shows that the cursor is worked out anew on each change
    // of window.
    EXPECT_EQ(cursorOver(&link), hand);
    // A parent that takes WM_SETCURSOR for its children decides for them all,
    // except a child that answers without asking it.
    page.own = arrow;
    page.overChildren = true;
    // Link's default handling asks page first, and page now answers for its children, so the
    // class's hand is not reached. Slider sets its cross and returns TRUE before its base could
    // ask page.
    EXPECT_EQ(cursorOver(&link), arrow);
    EXPECT_EQ(cursorOver(&slider), cross);
}

TEST_F(CUiInputTest, TheWaitCursorShowsWhileItLivesAndClippingIsIgnored)
{
    const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ::SetCursor(hand);
    {
        // The inner scope matters: the wait cursor shows from construction, and destruction puts
        // back the hand set before it.
        CWaitCursor wait;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(GetCursor(), hand);
    const RECT box{0, 0, 10, 10};
    // Clipping reports success both for a box and for null, so callers that check the result carry
    // on.
    EXPECT_TRUE(ClipCursor(&box));
    EXPECT_TRUE(ClipCursor(nullptr));
}

TEST_F(CUiInputTest, TimersFireByIdOnTheFakeClock)
{
    left.SetTimer(7, 100, nullptr);
    left.SetTimer(9, 250, nullptr);
    // One millisecond short of the first timer's period, to pin the exact moment it fires.
    ui.Advance(99);
    EXPECT_THAT(left.m_timers, IsEmpty());
    ui.Advance(1);
    EXPECT_THAT(left.m_timers, ElementsAre(7u));
    // Now at 250 ms: timer 7 fired again at 200 and timer 9 for the first time at 250, which gives
    // 7, 7, 9.
    ui.Advance(150);
    EXPECT_THAT(left.m_timers, ElementsAre(7u, 7u, 9u));
    left.KillTimer(7);
    // From 250 to 500 ms timer 7 is gone, and timer 9 comes due once more at 500.
    ui.Advance(250);
    EXPECT_THAT(left.m_timers, ElementsAre(7u, 7u, 9u, 9u));
    left.KillTimer(9);
    ui.Advance(1000);
    EXPECT_EQ(left.m_timers.size(), 4u);
}

TEST_F(CUiInputTest, WheelGoesToTheFocusAndIsPassedToTheParentByDefault)
{
    left.SetFocus();
    log.clear();
    // Lets left fall through to the default handling, which offers the wheel to the parent with
    // the same delta. With the flag off, left keeps it.
    left.m_passWheel = true;
    ui.Wheel(&left, CPoint(2, 2), -120);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("left:wheel -120", "top:wheel -120"));
    log.clear();
    left.m_passWheel = false;
    ui.Wheel(&left, CPoint(2, 2), 240);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("left:wheel 240"));
}

TEST_F(CUiInputTest, DoubleClicksOnlyForClassesThatAskWithinTheClickTime)
{
    const CString cls = AfxRegisterWndClass(CS_DBLCLKS);
    // The fixture's left was made without CS_DBLCLKS and serves as the counterpart: two quick
    // clicks there stay two plain presses.
    CTestWnd dbl("dbl", &log);
    ASSERT_TRUE(dbl.CreateChild(&top, CRect(10, 70, 40, 95), 5, 0, 0, cls.GetString()));
    dbl.m_logPaint = false;
    ui.RunUntilIdle();
    log.clear();
    ui.Click(&dbl, CPoint(2, 2));
    ui.RunUntilIdle();
    ui.Advance(100);
    // One pixel away and 100 ms later still counts as the same spot and in time, so the second
    // press arrives as a double click in place of a button-down.
    ui.Click(&dbl, CPoint(3, 2));
    ui.RunUntilIdle();
    ui.Advance(100);
    ui.Click(&left, CPoint(2, 2));
    ui.RunUntilIdle();
    ui.Advance(100);
    ui.Click(&left, CPoint(2, 2));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("dbl:ldown 2,2", "dbl:lup 2,2", "dbl:ldbl 3,2", "dbl:lup 3,2", "left:ldown 2,2",
                                 "left:lup 2,2", "left:ldown 2,2", "left:lup 2,2"));
    log.clear();
    ui.Click(&dbl, CPoint(2, 2));
    ui.RunUntilIdle();
    ui.Advance(600);  // too slow
    ui.Click(&dbl, CPoint(2, 2));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("dbl:ldown 2,2", "dbl:lup 2,2", "dbl:ldown 2,2", "dbl:lup 2,2"));
}

TEST_F(CUiInputTest, KeysGoToTheFocusAndKeyStateFollowsRetrieval)
{
    right.SetFocus();
    log.clear();
    // The harness hands keys to the top-level window, as a host would; they are routed to right
    // because it has the focus.
    ui.KeyDown(&top, VK_SHIFT);
    ui.Key(&top, 'B', U'B');
    // GetKeyState follows the messages taken from the queue, not those waiting in it.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);  // not retrieved yet
    ui.RunUntilIdle();
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x8000, 0);
    ui.KeyUp(&top, VK_SHIFT);
    ui.RunUntilIdle();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // Each key press passes the pre-key step of the focus window and then of its parent before it
    // is delivered. Shift is 16 and B is 66; B also brings a character. The shift release leaves
    // no entry.
    EXPECT_THAT(log, ElementsAre("right:pre-key 16", "top:pre-key 16", "right:keydown 16", "right:pre-key 66",
                                 "top:pre-key 66", "right:keydown 66", "right:char 66"));
}

TEST_F(CUiInputTest, InputMethodTextArrivesAsOneCharPerCodePoint)
{
    left.SetFocus();
    log.clear();
    // The first character takes three bytes in UTF-8 but arrives as one message with its code
    // point, U+4E2D or 20013.
    ui.Type(&top, "中a");
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("left:char 20013", "left:char 97"));
}

TEST_F(CUiInputTest, DisabledWindowsGetNoMouseInputTheirParentDoes)
{
    left.EnableWindow(FALSE);
    // Left's (5, 5) plus its origin (10, 10) is (15, 15) in the parent, which gets the click in
    // its own coordinates.
    ui.Click(&left, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("top:ldown 15,15", "top:lup 15,15"));
}

}  // namespace

namespace {

TEST_F(CUiInputTest, PeekingForAnotherWindowLeavesQueuedClicksAsTheyWere)
{
    const CString cls = AfxRegisterWndClass(CS_DBLCLKS);
    CTestWnd dbl("dbl", &log);
    ASSERT_TRUE(dbl.CreateChild(&top, CRect(10, 70, 40, 95), 5, 0, 0, cls.GetString()));
    dbl.m_logPaint = false;
    ui.RunUntilIdle();
    log.clear();
    ui.MouseDown(&dbl, CPoint(2, 2));
    // Someone empties another window's queue: the click is looked at, not
    // wanted, and left as it was.
    MSG msg;
    // The filter names right, so the press on dbl has to be examined and passed over. Had that
    // look counted as a first press, the retrieval below would give a double click.
    while (PeekMessage(&msg, right.m_hWnd, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("dbl:ldown 2,2"));

    // The second press: a look sees the double click that taking it gives,
    // however often it looks, and counts nothing itself.
    ui.MouseUp(&dbl, CPoint(2, 2));
    // The clock has not moved since the first press, so this one is in time for a double click.
    ui.MouseDown(&dbl, CPoint(2, 2));
    for (int i = 0; i < 2; ++i) {
        // The filter asks for the double click, though a plain press was queued: the look has to
        // work out the same message that retrieval will. The button-up waiting in front does not
        // match and stays queued.
        ASSERT_TRUE(PeekMessage(&msg, dbl.m_hWnd, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_NOREMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDBLCLK));
        // A look on behalf of another window between the two rounds must not disturb the pending
        // double click either.
        EXPECT_FALSE(PeekMessage(&msg, right.m_hWnd, 0, 0, PM_REMOVE));
    }
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("dbl:ldown 2,2", "dbl:lup 2,2", "dbl:ldbl 2,2"));
}

}  // namespace

namespace {

TEST_F(CUiInputTest, AWindowFilterTakesItsDescendantsMessagesNotItsSiblings)
{
    CTestWnd inner("inner", &log);
    // Inner is a child of left and so a grandchild of the top window; right is no relation of it
    // but through the top.
    ASSERT_TRUE(inner.CreateChild(&left, CRect(5, 5, 30, 30), 3));
    inner.m_logPaint = false;
    ui.RunUntilIdle();
    log.clear();
    inner.PostMessage(WM_APP + 1, 0, 0);
    right.PostMessage(WM_APP + 2, 0, 0);
    ui.Click(&inner, CPoint(3, 4));
    ui.Click(&right, CPoint(2, 2));

    // Emptying the left page's queue takes what waits for the window inside it.
    std::vector<std::pair<HWND, UINT>> taken;
    MSG msg;
    // The filter is left's handle, yet messages for inner match as well. Those for right are
    // skipped, although one of them was posted before inner's click.
    while (PeekMessage(&msg, left.m_hWnd, 0, 0, PM_REMOVE)) {
        // Noted before the dispatch, so the list shows the order in which the queue gave the
        // messages out.
        taken.emplace_back(msg.hwnd, msg.message);
        DispatchMessage(&msg);
    }
    using Taken = std::vector<std::pair<HWND, UINT>>;
    EXPECT_EQ(taken, (Taken{{inner.m_hWnd, WM_APP + 1},
                            {inner.m_hWnd, WM_LBUTTONDOWN},
                            {inner.m_hWnd, WM_LBUTTONUP}}));
    EXPECT_THAT(log, ElementsAre("inner:ldown 3,4", "inner:lup 3,4"));

    // The sibling's message and click stay queued for it.
    EXPECT_TRUE(PeekMessage(&msg, right.m_hWnd, WM_APP + 2, WM_APP + 2, PM_NOREMOVE));
    log.clear();
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("right:ldown 2,2", "right:lup 2,2"));

    // So with a descendant's pending paint.
    inner.Invalidate();
    // PM_NOREMOVE leaves the paint pending, so the same paint can be asked about for right as well
    // and is handled in the final run.
    ASSERT_TRUE(PeekMessage(&msg, left.m_hWnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, inner.m_hWnd);
    EXPECT_FALSE(PeekMessage(&msg, right.m_hWnd, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ui.RunUntilIdle();
}

TEST_F(CUiInputTest, ThePointerMovesOnlyWhereTheHostMovesIt)
{
    ui.MouseMove(&top, CPoint(20, 30));
    ui.RunUntilIdle();
    POINT p{};
    ASSERT_TRUE(GetCursorPos(&p));
    // The top window's origin (100, 50) plus (20, 30) gives screen point (120, 80).
    EXPECT_EQ(p.x, 120);
    EXPECT_EQ(p.y, 80);
    // No mover: nothing moves.
    SetCursorMover(nullptr);
    EXPECT_FALSE(SetCursorPos(5, 6));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 120);
    // A refusal leaves the pointer; an accepted move is what GetCursorPos reports.
    std::vector<POINT> asked;
    // The mover holds this by reference, so changing it later changes the answer without setting a
    // new mover.
    BOOL accept = FALSE;
    SetCursorMover([&](int x, int y) {
        asked.push_back({x, y});
        return accept;
    });
    EXPECT_FALSE(SetCursorPos(5, 6));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 120);
    accept = TRUE;
    EXPECT_TRUE(SetCursorPos(7, 8));
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    // The mover saw the refused and the accepted request. The first SetCursorPos came while no
    // mover was set.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].x, 7);
    // The mover refers to locals of this test, so it has to be taken out before they go.
    SetCursorMover(nullptr);
}

}  // namespace
