// The standard static, button and progress controls.
#include <atomic>
#include <functional>
#include <thread>

#include <gmock/gmock.h>

#include "platform/gdi/Brush.h"
#include "platform/ui/Button.h"
#include "platform/ui/FlatLook.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Static.h"
#include "support/UiHarness.h"
#include "TestWnd.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Puts real controls on a page window, feeds them mouse, key and posted messages, and checks what
// the page is told, what the control reports and which pixels it draws. Input is queued through
// the harness and takes effect when RunUntilIdle pumps it, so the checks come after that call. The
// page writes notifications into the fixture's log, which tests clear between phases. The page has
// a fill of its own, unlike the system face colour, so a see-through control can be told from an
// opaque one.
constexpr COLORREF kPage = RGB(20, 40, 60);

// Turns notifications into log lines. The map covers button ids 100 to 199 and static id 300, so a
// control given another id clicks without leaving a trace in the log.
class CPage : public CTestWnd {
public:
    using CTestWnd::CTestWnd;

protected:
    void OnClicked(UINT id) { Note("clicked " + std::to_string(id)); }
    void OnStaticClicked() { Note("static clicked"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPage, CTestWnd)
    ON_CONTROL_RANGE(BN_CLICKED, 100, 199, &CPage::OnClicked)
    ON_STN_CLICKED(300, &CPage::OnStaticClicked)
END_MESSAGE_MAP()

// A see-through label, as the skinned statics are.
class CSeeThrough : public CStatic {
protected:
    // The parent's colour query is reflected back to the static, which answers for itself. The
    // null brush paints nothing, so the page's fill stays behind the text.
    HBRUSH CtlColor(CDC* pDC, UINT)
    {
        // In opaque mode the text would be drawn on filled cells and cover the page even with a
        // null brush.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSeeThrough, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CUiControlsTest : public ::testing::Test {
protected:
    // What the page was told by its controls.
    std::vector<std::string> Reports() const
    {
        // Keeps the order of the log and drops entries that are not clicks, so tests can compare
        // the whole list.
        std::vector<std::string> r;
        for (const std::string& s : log) {
            if (s.find("clicked") != std::string::npos)
                r.push_back(s);
        }
        return r;
    }

    void SetUp() override
    {
        ASSERT_TRUE(page.CreateTop(CRect(0, 0, 300, 200)));
        page.m_fill = kPage;
        // Paint and mouse notes would clutter the log; the statics test turns the mouse notes on
        // again.
        page.m_logPaint = false;
        page.m_logMouse = false;
    }
    // Members are destroyed in reverse order, so the page goes before the log it points to, and
    // both go before the harness.
    CUiHarness ui;
    Log log;
    CPage page{"page", &log};
};

TEST_F(CUiControlsTest, ButtonsReportClicksAndAutomaticKindsToggle)
{
    CButton push, check, r1, r2, r3;
    ASSERT_TRUE(push.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 80, 35), &page, 101));
    ASSERT_TRUE(check.Create("Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 40, 100, 60), &page, 102));
    // WS_GROUP starts a new group: A and B form one, and C, which has the style too, begins
    // another.
    ASSERT_TRUE(r1.Create("A", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 70, 60, 90), &page, 103));
    ASSERT_TRUE(r2.Create("B", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(70, 70, 120, 90), &page, 104));
    ASSERT_TRUE(r3.Create("C", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(130, 70, 180, 90), &page, 105));
    // Creation messages are drained before the log is cleared, so what follows comes from the
    // clicks alone.
    ui.RunUntilIdle();
    log.clear();

    ui.Click(&push, CPoint(5, 5));
    ui.Click(&check, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_THAT(Reports(), ElementsAre("page:clicked 101", "page:clicked 102"));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(CWnd::GetFocus(), &check);

    // Pressed, dragged off and let go: no click.
    log.clear();
    ui.MouseDown(&push, CPoint(5, 5));
    // The page point (200, 150) lies outside the button's 10..80 by 10..35 rectangle, so the
    // pressed state must end before the button is released.
    ui.MouseMove(&page, CPoint(200, 150), MK_LBUTTON);
    ui.RunUntilIdle();
    EXPECT_EQ(push.GetState() & BST_PUSHED, 0u);
    ui.MouseUp(&page, CPoint(200, 150));
    ui.RunUntilIdle();
    EXPECT_THAT(Reports(), IsEmpty());

    // Radio buttons clear the others of their group only.
    r3.SetCheck(BST_CHECKED);
    // A is checked by the first click and cleared by the second, while C, checked beforehand, must
    // survive both.
    ui.Click(&r1, CPoint(3, 3));
    ui.Click(&r2, CPoint(3, 3));
    ui.RunUntilIdle();
    EXPECT_EQ(r1.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(r2.GetCheck(), BST_CHECKED);
    EXPECT_EQ(r3.GetCheck(), BST_CHECKED);

    // Space clicks the focused button.
    log.clear();
    check.SetFocus();
    // The key is handed to the page, yet the focused check box acts on it. The earlier click left
    // the box checked, so this one unchecks it.
    ui.Key(&page, VK_SPACE, U' ');
    ui.RunUntilIdle();
    EXPECT_THAT(Reports(), ElementsAre("page:clicked 102"));
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);

    // Posted like real input, acting like it.
    log.clear();
    push.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    push.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    ui.RunUntilIdle();
    EXPECT_THAT(Reports(), ElementsAre("page:clicked 101"));
}

// The flat look: a one-pixel border in the shadow colour round a face that
// is lighter under the pointer and darker pressed; a group box is one line.
TEST_F(CUiControlsTest, PushButtonsAndGroupBoxesAreFlatWithHotAndPressedFaces)
{
    CButton push, group;
    ASSERT_TRUE(push.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 80, 35), &page, 101));
    ASSERT_TRUE(group.Create("", WS_VISIBLE | BS_GROUPBOX, CRect(100, 10, 200, 100), &page, 102));
    ui.RunUntilIdle();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // A lambda, so that each use reads the pixel as it is now; (3, 3) is inside the border.
    auto face = [&] { return CUiHarness::Pixel(&push, 3, 3); };
    EXPECT_EQ(CUiHarness::Pixel(&push, 0, 0), shadow);
    // The button is 70 by 25 pixels (80 - 10, 35 - 10), which makes (69, 24) its last one.
    EXPECT_EQ(CUiHarness::Pixel(&push, 69, 24), shadow);
    EXPECT_EQ(CUiHarness::Pixel(&push, 1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(face(), FlatFaceColor(EFlatState::normal));
    // The steps must run in this order, as each starts from the state the one before left: a
    // release over the button goes back to hot, not to normal.
    struct SStep {
        const char* what;
        std::function<void()> act;
        EFlatState look;
    } steps[] = {
        {"pointer over it", [&] { ui.MouseMove(&push, CPoint(5, 5)); }, EFlatState::hot},
        {"pressed", [&] { ui.MouseDown(&push, CPoint(5, 5)); }, EFlatState::pressed},
        {"let go", [&] { ui.MouseUp(&push, CPoint(5, 5)); }, EFlatState::hot},
        {"pointer gone", [&] { ui.PointerLeft(&push); }, EFlatState::normal},
    };
    for (const SStep& step : steps) {
        step.act();
        ui.RunUntilIdle();
        EXPECT_EQ(face(), FlatFaceColor(step.look)) << step.what;
    }
    // Were the colours alike, the loop above would pass without any change of face.
    EXPECT_NE(FlatFaceColor(EFlatState::hot), FlatFaceColor(EFlatState::normal));
    EXPECT_NE(FlatFaceColor(EFlatState::pressed), FlatFaceColor(EFlatState::normal));
    // The click gave the button the focus, so that bit is masked out; no other may remain.
    EXPECT_EQ(push.GetState() & ~BST_FOCUS, 0u) << "the hot look is not a state";
    // The group box: one line, no etched second one inside it.
    EXPECT_EQ(CUiHarness::Pixel(&group, 0, 60), shadow);
    EXPECT_EQ(CUiHarness::Pixel(&group, 1, 60), CUiHarness::Pixel(&group, 50, 60));
}

TEST_F(CUiControlsTest, OwnerDrawnButtonDrawsThroughReflectionWithItsState)
{
    // Records the colour queries and draw requests that reach the button, so their order and their
    // DCs can be compared afterwards.
    class COwnerButton : public CButton {
    public:
        std::vector<UINT> states;
        std::vector<UINT> actions;
        std::vector<HDC> queried;  // the colour query's DC, before each draw
        int drawsAfterQuery = 0;
        BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
        {
            if (message == WM_CTLCOLORBTN)
                queried.push_back(reinterpret_cast<HDC>(wParam));
            // Queries are only noted here; the message still goes to CButton for its normal
            // handling.
            return CButton::OnChildNotify(message, wParam, lParam, pResult);
        }
        void DrawItem(LPDRAWITEMSTRUCT dis) override
        {
            // Adds 1 when the latest query used this same DC, else 0. The emptiness test guards
            // back().
            drawsAfterQuery += !queried.empty() && queried.back() == dis->hDC;
            states.push_back(dis->itemState);
            actions.push_back(dis->itemAction);
            CDC* dc = CDC::FromHandle(dis->hDC);
            dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
        }
    };
    COwnerButton b;
    ASSERT_TRUE(b.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 30), &page, 110));
    ui.RunUntilIdle();
    // back() on an empty vector is undefined, so the test stops here if nothing was drawn.
    ASSERT_FALSE(b.actions.empty());
    EXPECT_EQ(b.actions.back(), ODA_DRAWENTIRE);
    EXPECT_EQ(CUiHarness::Pixel(&b, 5, 5), RGB(0, 255, 0));
    ui.MouseDown(&b, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_NE(b.states.back() & ODS_SELECTED, 0u);
    EXPECT_EQ(CUiHarness::Pixel(&b, 5, 5), RGB(255, 0, 0));
    ui.MouseUp(&b, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(b.states.back() & ODS_SELECTED, 0u);
    EXPECT_EQ(CUiHarness::Pixel(&b, 5, 5), RGB(0, 255, 0));
    EXPECT_THAT(Reports(), ElementsAre("page:clicked 110"));
    // Each draw came after a colour query with the DC it drew on.
    EXPECT_EQ(b.queried.size(), b.states.size());
    // Equal counts alone would allow a query with some other DC; this makes every draw match the
    // query just before it.
    EXPECT_EQ(b.drawsAfterQuery, static_cast<int>(b.states.size()));
}

TEST_F(CUiControlsTest, StaticsShowTheirParentThroughANullBrushAndPassClicksOn)
{
    CSeeThrough label;
    ASSERT_TRUE(label.Create("MMMM", WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 40), &page));
    CStatic plain;
    ASSERT_TRUE(plain.Create("x", WS_VISIBLE | SS_CENTER, CRect(10, 50, 110, 80), &page));
    // SS_NOTIFY makes a static take mouse clicks and report them; the label above lacks it.
    CStatic notify;
    ASSERT_TRUE(notify.Create("n", WS_VISIBLE | SS_NOTIFY, CRect(10, 90, 110, 120), &page, 300));
    ui.RunUntilIdle();
    // The parent's colour around the text, the text in white.
    EXPECT_EQ(CUiHarness::Pixel(&label, 95, 25), kPage);
    // Where the glyphs fall depends on the font, so a 40 by 20 corner is searched for one pure
    // white pixel.
    bool white = false;
    for (int x = 0; x < 40 && !white; ++x) {
        for (int y = 0; y < 20 && !white; ++y)
            white = CUiHarness::Pixel(&label, x, y) == RGB(255, 255, 255);
    }
    EXPECT_TRUE(white);
    // Without reflection the static takes the dialog colour.
    EXPECT_EQ(CUiHarness::Pixel(&plain, 95, 25), GetSysColor(COLOR_BTNFACE));

    log.clear();
    page.m_logMouse = true;
    ui.Click(&label, CPoint(5, 5));   // goes through to the page
    ui.Click(&notify, CPoint(5, 5));  // reports
    ui.RunUntilIdle();
    // The whole log is compared, not Reports(): label point (5, 5) plus its corner (10, 10) is
    // page point 15,15, and the notifying static lets no mouse message through to the page.
    EXPECT_THAT(log, ElementsAre("page:ldown 15,15", "page:lup 15,15", "page:static clicked"));
}

TEST_F(CUiControlsTest, ProgressBarKeepsItsRangeAndTakesCallsFromAWorker)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 110, 20), &page, 400));
    bar.SetBarColor(RGB(0, 0, 255));
    // SetPos returns the old position, and 150 is cut to the default upper limit of 100.
    EXPECT_EQ(bar.SetPos(150), 0);
    EXPECT_EQ(bar.GetPos(), 100);
    // Narrowing the range pulls the position of 100 down to the new limit.
    bar.SetRange32(0, 40);
    EXPECT_EQ(bar.GetPos(), 40);
    bar.SetPos(35);
    bar.SetStep(10);
    // StepIt also returns the old position. 35 + 10 = 45 passes the limit of 40 by 5, and the bar
    // goes on from 5.
    EXPECT_EQ(bar.StepIt(), 35);
    EXPECT_EQ(bar.GetPos(), 5);  // past the end it starts again
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 40);

    std::atomic<bool> done{false};
    // The worker's call is carried out by the thread that owns the window, so done is set only
    // once that thread has served it.
    std::thread worker([&] {
        bar.SetPos(20);
        done = true;
    });
    // Joining straight away would deadlock: the worker would wait for this thread, and this thread
    // for the worker.
    while (!done)
        ServeSentMessages();
    worker.join();
    EXPECT_EQ(bar.GetPos(), 20);
    ui.RunUntilIdle();
    // Position 20 of 40 fills half of the 100 pixel bar, so x = 45 is inside the filled part and x
    // = 55 beyond it.
    EXPECT_EQ(CUiHarness::Pixel(&bar, 45, 5), RGB(0, 0, 255));
    EXPECT_EQ(CUiHarness::Pixel(&bar, 55, 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(CUiControlsTest, ControlsByClassNameForTemplates)
{
    std::unique_ptr<CWnd> none(AfxCreateControlObject("NoSuchClass"));
    EXPECT_EQ(none, nullptr);
    // Held by a raw pointer because the object deletes itself with its window; a smart pointer
    // would delete it a second time.
    CWnd* b = AfxCreateControlObject("BUTTON");
    ASSERT_NE(dynamic_cast<CButton*>(b), nullptr);
    ASSERT_TRUE(b->CreateEx(0, "BUTTON", "ok", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &page, 150));
    EXPECT_EQ(b->GetClassStyle() & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS));
    page.GetDlgItem(150)->DestroyWindow();  // made by the layer: deletes itself
    // b dangles by now, so the check asks the page by id.
    EXPECT_EQ(page.GetDlgItem(150), nullptr);
}

}  // namespace
