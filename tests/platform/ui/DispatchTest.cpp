// Message maps, reflection, PreTranslateMessage, and posted messages
// arriving in order across threads and inside nested modal loops.
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "platform/base/Runtime.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;

namespace {

// Checks the way messages reach window objects: through message maps, by reflection to the control
// that sent them, past the PreTranslateMessage of child and parent, and through the queue, also
// from other threads and around a window's destruction. The windows write what they handle into
// the fixture's shared log as "name:event", so one list shows both who got a message and in which
// order. Tests that compare the log clear it after their setup, because creating, focusing and
// painting may leave entries too. Sent messages are checked at once; posted ones need the queue to
// be run first.
constexpr UINT kUserMsg = WM_USER + 24;

class CReflectingChild : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    // Chooses the answer of OnChangeSelf: TRUE lets the parent see EN_CHANGE as well, FALSE keeps
    // it in the child.
    BOOL m_passOn = FALSE;

protected:
    void OnClickedSelf() { Note("reflected clicked"); }
    // The return value of an _EX handler decides the routing: TRUE ends it here, FALSE sends the
    // notification on to the parent's own map.
    BOOL OnChangeSelf()
    {
        Note("reflected change");
        return m_passOn ? FALSE : TRUE;
    }
    // What is stored in *result becomes the return value of the WM_NOTIFY send, which is how the 7
    // gets back to the test.
    void OnNotifySelf(NMHDR* hdr, LRESULT* result)
    {
        Note("reflected notify " + std::to_string(hdr->idFrom));
        *result = 7;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingChild, CTestWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingChild::OnClickedSelf)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CReflectingChild::OnChangeSelf)
    ON_NOTIFY_REFLECT(NM_RCLICK, &CReflectingChild::OnNotifySelf)
END_MESSAGE_MAP()

class CMapWnd : public CTestWnd {
public:
    using CTestWnd::CTestWnd;

protected:
    void OnButton() { Note("button"); }
    // One handler serves ids 200 to 205 and is told which one came: 203 notes "range 203", while
    // 206 lies just outside and finds no handler.
    void OnRange(UINT id) { Note("range " + std::to_string(id)); }
    void OnChange() { Note("change"); }
    // Two map entries lead here. The one for NM_RCLICK from 103 is shadowed by the child's
    // reflection, so a "top:notify 103" in the log would mean that reflection was skipped.
    void OnClickNotify(NMHDR* hdr, LRESULT* result)
    {
        Note("notify " + std::to_string(hdr->idFrom));
        *result = 5;
    }
    LRESULT OnUser(WPARAM wParam, LPARAM lParam)
    {
        Note("user " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    // Takes the raw parameters, as ON_MESSAGE requires. It returns 0, the same as an unhandled
    // message, so only the log entry proves that it ran.
    LRESULT OnRawLeave(WPARAM, LPARAM)
    {
        Note("raw leave");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapWnd, CTestWnd)
    ON_BN_CLICKED(101, &CMapWnd::OnButton)
    ON_COMMAND_RANGE(200, 205, &CMapWnd::OnRange)
    ON_EN_CHANGE(103, &CMapWnd::OnChange)
    ON_NOTIFY(NM_CLICK, 102, &CMapWnd::OnClickNotify)
    ON_NOTIFY(NM_RCLICK, 103, &CMapWnd::OnClickNotify)
    ON_MESSAGE(kUserMsg, &CMapWnd::OnUser)
    ON_MESSAGE(WM_MOUSELEAVE, &CMapWnd::OnRawLeave)
END_MESSAGE_MAP()

class CUiDispatchTest : public ::testing::Test {
protected:
    CUiHarness ui;
    // Windows hold a pointer to this log. Those made inside a test body are gone before the
    // fixture's members are destroyed.
    Log log;
};

TEST_F(CUiDispatchTest, MessageMapRoutesCommandsNotificationsAndNumberedMessages)
{
    CMapWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 100)));
    CReflectingChild child("child", &log);
    ASSERT_TRUE(child.CreateChild(&top, CRect(0, 0, 50, 20), 103));
    // WM_COMMAND carries the sending control's handle in lParam. Rows that pass 0 there have no
    // control to reflect to and go straight to the parent's map.
    const auto childHandle = reinterpret_cast<LPARAM>(child.m_hWnd);

    struct Row {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> expected;
        LRESULT result;
    };
    // A null hwndFrom names no control, so this one is handled by the parent. The next names the
    // child and is reflected; the last has an id without a map entry.
    NMHDR click{nullptr, 102, NM_CLICK};
    NMHDR rclick{child.m_hWnd, 103, NM_RCLICK};
    NMHDR unknown{nullptr, 999, NM_CLICK};
    // MAKEWPARAM puts the id in the low word and the notification code in the high word. A handled
    // command returns 1 and an unhandled one 0; notifications and numbered messages return what
    // their handler set.
    const std::vector<Row> rows = {
        {WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), 0, {"top:button"}, 1},
        {WM_COMMAND, MAKEWPARAM(203, 0), 0, {"top:range 203"}, 1},
        {WM_COMMAND, MAKEWPARAM(206, 0), 0, {}, 0},
        // The control handles its own click; the parent never sees it.
        {WM_COMMAND, MAKEWPARAM(103, BN_CLICKED), childHandle, {"child:reflected clicked"}, 1},
        // An _EX reflection that declines passes it on to the parent.
        {WM_COMMAND, MAKEWPARAM(103, EN_CHANGE), childHandle, {"child:reflected change", "top:change"}, 1},
        {WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&click), {"top:notify 102"}, 5},
        {WM_NOTIFY, 103, reinterpret_cast<LPARAM>(&rclick), {"child:reflected notify 103"}, 7},
        {WM_NOTIFY, 999, reinterpret_cast<LPARAM>(&unknown), {}, 0},
        {kUserMsg, 3, 4, {"top:user 3 4"}, 42},
        {WM_MOUSELEAVE, 0, 0, {"top:raw leave"}, 0},
    };
    // The EN_CHANGE row expects both child and parent in the log, so the child has to decline
    // here. The opposite case follows after the loop.
    child.m_passOn = TRUE;
    for (const Row& row : rows) {
        log.clear();
        // SendMessage returns only after the handlers have run, so the log can be compared without
        // running the queue.
        const LRESULT r = top.SendMessage(row.message, row.wParam, row.lParam);
        EXPECT_EQ(log, row.expected) << "message " << row.message << " wParam " << row.wParam;
        EXPECT_EQ(r, row.result) << "message " << row.message << " wParam " << row.wParam;
    }
    child.m_passOn = FALSE;
    log.clear();
    top.SendMessage(WM_COMMAND, MAKEWPARAM(103, EN_CHANGE), childHandle);
    EXPECT_THAT(log, ElementsAre("child:reflected change"));
}

TEST_F(CUiDispatchTest, ParentPreTranslatesKeyBeforeTheFocusedChildAndMaySwallowIt)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 200, 100)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 60, 30), 1));
    child.m_logPaint = top.m_logPaint = false;
    ui.RunUntilIdle();
    child.SetFocus();
    log.clear();

    // The key code 'A' is 65 and the character 'a' is 97, which tells key-down and character apart
    // in the log. The pre-key entries climb from the focused child to its parent before the
    // key-down is delivered.
    ui.Key(&child, 'A', U'a');
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("child:pre-key 65", "top:pre-key 65", "child:keydown 65", "child:char 97"));

    // The parent takes Return: no key-down and no character reach the child.
    top.m_preTranslate = [](MSG* m) { return m->message == WM_KEYDOWN && m->wParam == VK_RETURN; };
    log.clear();
    ui.Key(&child, VK_RETURN, U'\r');
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("child:pre-key 13", "top:pre-key 13"));
}

// Posts from the test thread and from a worker, some while a nested modal
// loop runs; the window must see every sequence number once, in order.
class CSequenceWnd : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    std::vector<WPARAM> seen;
    // Sequence numbers start at 0, so -1 in this field or the next matches none and leaves the
    // modal loop unused.
    int modalAt = -1;
    int endAt = -1;
    // Counts the modal loops now open inside OnSeq; maxDepth keeps the highest count after they
    // have closed.
    int depth = 0;
    int maxDepth = 0;

protected:
    // Re-entered while its own modal loop runs. With modalAt 1000 and endAt 4000, the call for
    // 1000 stays on the stack while nested calls take the following numbers, until the one for
    // 4000 ends the loop.
    LRESULT OnSeq(WPARAM n, LPARAM)
    {
        // Must come before the modal loop: recorded after it, 1000 would land behind the numbers
        // handled inside.
        seen.push_back(n);
        if (static_cast<int>(n) == modalAt) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            RunModalLoop();
            --depth;
        }
        if (static_cast<int>(n) == endAt)
            EndModalLoop(1);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSequenceWnd, CTestWnd)
    ON_MESSAGE(WM_APP + 1, &CSequenceWnd::OnSeq)
END_MESSAGE_MAP()

TEST_F(CUiDispatchTest, PostsFromAnotherThreadArriveInOrderAlsoInsideANestedModalLoop)
{
    CSequenceWnd w("seq", &log);
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 50, 50)));
    w.m_logPaint = false;
    constexpr int kCount = 5000;
    w.modalAt = 1000;
    w.endAt = 4000;
    // The worker gets only a copy of the handle and never touches the window object, which belongs
    // to this thread.
    const HWND h = w.m_hWnd;
    std::thread worker([h] {
        for (int i = 0; i < kCount; ++i)
            ::PostMessage(h, WM_APP + 1, static_cast<WPARAM>(i), 0);
        ::PostMessage(h, WM_NULL, 0, 0);
    });
    // Counts numbers, not pumps: the single pump that dispatches 1000 returns only when the nested
    // loop has ended, with 1000 to 4000 already recorded.
    while (w.seen.size() < static_cast<size_t>(kCount))
        ASSERT_TRUE(AfxPumpMessage());
    worker.join();
    // Shows that the nested loop really ran, and that it was entered only once.
    EXPECT_EQ(w.maxDepth, 1);
    // Checked first so that the indexing below stays in range. Position i must then hold i, which
    // exposes a lost, repeated or swapped number.
    ASSERT_EQ(w.seen.size(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(w.seen[static_cast<size_t>(i)], static_cast<WPARAM>(i));
}

TEST_F(CUiDispatchTest, CallsFromAnotherThreadRunOnTheWindowsThread)
{
    CTestWnd w("w", &log);
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 80, 40)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(&w, CRect(0, 0, 20, 20), 5));
    child.m_logPaint = w.m_logPaint = false;
    ui.RunUntilIdle();
    const DWORD uiThread = GetCurrentThreadId();
    // Written by the worker and polled by this thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        child.SetWindowText("from worker");
        child.ShowWindow(SW_HIDE);
        child.InvalidateRect(nullptr, TRUE);  // a post: nothing waits for it
        done = true;
    });
    // The worker's calls wait for this thread to carry them out, so joining at once would leave
    // both threads waiting for each other.
    while (!done)
        ServeSentMessages();
    worker.join();
    EXPECT_NE(uiThread, 0u);
    CString text;
    child.GetWindowText(text);
    EXPECT_EQ(text, CString("from worker"));
    EXPECT_FALSE(child.IsWindowVisible());
    ui.RunUntilIdle();
}

TEST_F(CUiDispatchTest, PostingToADestroyedWindowIsHarmlessAndItsQueuedMessagesGo)
{
    auto* w = new CSequenceWnd("gone", &log);
    ASSERT_TRUE(w->CreateTop(CRect(0, 0, 20, 20)));
    // Copied out because the object is deleted below while the test goes on using its handle.
    const HWND h = w->m_hWnd;
    ::PostMessage(h, WM_APP + 1, 1, 0);
    // Destroys the window with number 1 still queued. Number 2 is then refused, the queue has
    // nothing left to run, and sending number 3 returns 0.
    delete w;
    EXPECT_FALSE(::PostMessage(h, WM_APP + 1, 2, 0));
    EXPECT_EQ(ui.RunUntilIdle(), 0);
    EXPECT_EQ(::SendMessage(h, WM_APP + 1, 3, 0), 0);
}

class CSelfDeleting : public CTestWnd {
public:
    using CTestWnd::CTestWnd;
    // Has to be set before the object dies, since the destructor writes through it without a
    // check.
    bool* deleted = nullptr;
    ~CSelfDeleting() override { *deleted = true; }
    // PostNcDestroy is the last call a window's object gets, so it may free itself here. Such an
    // object must come from new and must not be used after its window is destroyed.
    void PostNcDestroy() override { delete this; }
};

TEST_F(CUiDispatchTest, DestroyingSendsDestroyToParentThenChildrenAndMayDeleteTheObject)
{
    bool deleted = false;
    auto* top = new CSelfDeleting("top", &log);
    top->deleted = &deleted;
    ASSERT_TRUE(top->CreateTop(CRect(0, 0, 50, 50)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(top, CRect(0, 0, 10, 10), 1));
    // Read now because top is a dangling pointer once the queue has run: WM_CLOSE destroys the
    // window, and that deletes the object.
    const HWND h = top->m_hWnd;
    top->PostMessage(WM_CLOSE);
    ui.RunUntilIdle();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(h));
    // The child object lives on the stack and outlasts its parent; its handle must be cleared
    // along with its window.
    EXPECT_EQ(child.m_hWnd, nullptr);
}

// A child whose object holds another child of the same parent (a form with a
// helper window on its frame): deleting it on the way takes the other out
// of the parent's list, and the parent's teardown leaves it alone.
class CHoldingChild : public CSelfDeleting {
public:
    using CSelfDeleting::CSelfDeleting;
    // As a member it is destroyed together with the form, although its window is a sibling of the
    // form's and not its child.
    CTestWnd held{"held", nullptr};
};

TEST_F(CUiDispatchTest, AChildDeletedWithAnotherChildsObjectIsNotTouchedAgain)
{
    bool deleted = false;
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 50, 50)));
    auto* form = new CHoldingChild("form", &log);
    form->deleted = &deleted;
    ASSERT_TRUE(form->CreateChild(&top, CRect(0, 0, 20, 20), 1));
    ASSERT_TRUE(form->held.CreateChild(&top, CRect(20, 0, 40, 20), 2));
    // Destroying top destroys the form, which deletes itself and held with it, so the list of
    // children changes while the parent is working through it.
    EXPECT_TRUE(top.DestroyWindow());
    EXPECT_TRUE(deleted);
    EXPECT_EQ(top.m_hWnd, nullptr);
}

}  // namespace

namespace {

TEST_F(CUiDispatchTest, AnotherWindowsQueuedMessagesCanBePeekedAndRemoved)
{
    CSequenceWnd view("view", &log), page("page", &log);
    ASSERT_TRUE(view.CreateTop(CRect(0, 0, 20, 20)));
    ASSERT_TRUE(page.CreateTop(CRect(30, 0, 50, 20)));
    ui.RunUntilIdle();
    for (WPARAM i = 1; i <= 4; ++i)
        view.PostMessage(WM_APP + 1, i, 0);
    page.PostMessage(WM_APP + 1, 9, 0);
    // Dispatch the view's waiting messages now, dropping number 3.
    MSG msg;
    // The filter on the view's handle leaves the page's number 9 in the queue. PM_REMOVE takes
    // each message out before the test decides on it, so number 3, never dispatched, is lost for
    // good.
    while (PeekMessage(&msg, view.m_hWnd, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_APP + 1 || msg.wParam != 3)
            DispatchMessage(&msg);
    }
    EXPECT_THAT(view.seen, ElementsAre(1u, 2u, 4u));
    EXPECT_TRUE(page.seen.empty());
    ui.RunUntilIdle();
    EXPECT_THAT(page.seen, ElementsAre(9u));
}

TEST_F(CUiDispatchTest, PostedStandardMessagesActLikeRealInput)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    CTestWnd child("child", &log);
    ASSERT_TRUE(child.CreateChild(&top, CRect(10, 10, 50, 50), 1));
    ui.RunUntilIdle();
    log.clear();
    child.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    child.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("child:ldown 3,4", "child:lup 3,4"));

    // A key-down posted by code carries no text, yet types like the real key
    // and passes the parents' PreTranslateMessage on its way.
    child.SetFocus();
    log.clear();
    // Tab and Return also produce a character, 9 and 13, the same as their key codes. The left
    // arrow produces none, so its group in the log ends with the key-down.
    for (UINT vk : {VK_TAB, VK_RETURN, VK_LEFT}) {
        ::PostMessage(CWnd::GetFocus()->m_hWnd, WM_KEYDOWN, vk, 0);
        ui.RunUntilIdle();
    }
    EXPECT_THAT(log, ElementsAre("child:pre-key 9", "top:pre-key 9", "child:keydown 9", "child:char 9",
                                 "child:pre-key 13", "top:pre-key 13", "child:keydown 13", "child:char 13",
                                 "child:pre-key 37", "top:pre-key 37", "child:keydown 37"));
}

TEST_F(CUiDispatchTest, SiblingOrderCoordinatesAndIds)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(100, 100, 300, 200)));
    CTestWnd a("a", &log), b("b", &log), c("c", &log);
    ASSERT_TRUE(a.CreateChild(&top, CRect(0, 0, 10, 10), 11));
    ASSERT_TRUE(b.CreateChild(&top, CRect(20, 0, 30, 10), 12));
    ASSERT_TRUE(c.CreateChild(&b, CRect(2, 3, 5, 6), 13));
    EXPECT_EQ(top.GetDlgItem(12), &b);
    EXPECT_EQ(top.GetDlgItem(13), nullptr);  // only direct children
    EXPECT_EQ(top.GetWindow(GW_CHILD), &b);  // the topmost child comes first
    EXPECT_EQ(b.GetWindow(GW_HWNDNEXT), &a);
    // A null insert-after window means the top of the order, as HWND_TOP is 0. The two flags make
    // the zero position and size ignored.
    a.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // to the top
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &b);

    CRect r;
    c.GetWindowRect(&r);
    // Origins add up through the parents: 100 + 20 + 2 = 122 across and 100 + 0 + 3 = 103 down,
    // with the size of 3 by 3 kept.
    EXPECT_EQ(r, CRect(122, 103, 125, 106));
    CPoint p(1, 1);
    c.MapWindowPoints(&a, &p, 1);
    // The point (1,1) in c is (123,104) on the screen; less a's origin at (100,100) that gives
    // (23,4).
    EXPECT_EQ(p, CPoint(23, 4));
    EXPECT_TRUE(top.IsChild(&c));
    EXPECT_FALSE(a.IsChild(&c));
    EXPECT_EQ(c.GetTopLevelParent(), &top);
}

TEST_F(CUiDispatchTest, SubclassingMovesTheWindowToAnotherObject)
{
    CTestWnd top("top", &log);
    ASSERT_TRUE(top.CreateTop(CRect(0, 0, 100, 100)));
    auto* made = new CTestWnd("made", &log);  // as a dialog template makes its controls
    made->m_bAutoDelete = TRUE;
    ASSERT_TRUE(made->CreateChild(&top, CRect(5, 5, 25, 25), 1001));
    made->SetWindowText("caption");
    // Taken before the subclassing, after which the test no longer touches made, an object marked
    // to delete itself.
    const HWND h = made->m_hWnd;
    CTestWnd mine("mine", &log);
    // Finds the window by its id among top's children and ties it to mine. The handle and the
    // caption stay with the window; only the object receiving its messages changes.
    ASSERT_TRUE(mine.SubclassDlgItem(1001, &top));
    EXPECT_EQ(mine.m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandle(h), &mine);
    EXPECT_EQ(top.GetDlgItem(1001), &mine);
    CString text;
    mine.GetWindowText(text);
    EXPECT_EQ(text, CString("caption"));
    ui.RunUntilIdle();
    log.clear();
    mine.PostMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    ui.RunUntilIdle();
    EXPECT_THAT(log, ElementsAre("mine:ldown 1,1"));
    // Gives the handle back and lets go of the window without destroying it, so mine ends up empty
    // while the window lives on under top.
    EXPECT_EQ(mine.UnsubclassWindow(), h);
    EXPECT_EQ(mine.m_hWnd, nullptr);
    EXPECT_TRUE(IsWindow(h));
}

}  // namespace
