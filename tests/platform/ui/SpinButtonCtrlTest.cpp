// The up-down control: steps and their notifications (also at the range
// ends), a cancelling answer, the press with its repeat and acceleration,
// arrow keys in the buddy through a message filter, alignment beside the
// buddy, and its arrows as pixels.
#include <QDir>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/PaintDC.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "support/UiHarness.h"

namespace {

class CSpinPage : public CWnd {
public:
    struct SDelta {
        int pos;
        int delta;
    };
    std::vector<SDelta> deltas;
    std::vector<UINT> scrolls;  // scroll codes, in order
    std::vector<UINT> keys;
    LRESULT answer = 0;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm->hdr.code == UDN_DELTAPOS) {
            deltas.push_back({nm->iPos, nm->iDelta});
            *pResult = answer;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    void OnVScroll(UINT nSBCode, UINT, CScrollBar*) override { scrolls.push_back(nSBCode); }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(40, 40, 40));
        return TRUE;
    }
};

// An edit that records the keys reaching its own handler.
class CKeyEdit : public CEdit {
public:
    std::vector<UINT> keys;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        keys.push_back(nChar);
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    }
};

// A subclass with its own timer beside the control's.
class CTimedSpin : public CSpinButtonCtrl {
public:
    int ownTicks = 0;
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent == 550)
            ++ownTicks;
        CSpinButtonCtrl::OnTimer(nIDEvent);
    }
};

class CSpinButtonCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 44), &page, 10));
        h.RunUntilIdle();
    }
    CUiHarness h;
    CSpinPage page;
    CKeyEdit edit;
};

TEST_F(CSpinButtonCtrlTest, APressStepsAtOnceThenRepeatsFasterTheLongerItIsHeld)
{
    CTimedSpin spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(200, 20, 216, 60), &page, 11));
    spin.SetRange32(0, 1000);
    spin.SetPos32(10);
    spin.SetTimer(550, 400);
    h.MouseDown(&spin, CPoint(8, 5));  // the upper arrow
    h.RunUntilIdle();
    ASSERT_EQ(page.deltas.size(), 1u);
    EXPECT_EQ(page.deltas[0].pos, 10);
    EXPECT_EQ(page.deltas[0].delta, 1);
    EXPECT_EQ(spin.GetPos32(), 11);
    EXPECT_EQ(CWnd::GetCapture(), &spin);
    EXPECT_EQ(page.scrolls.back(), SB_THUMBPOSITION);
    h.Advance(499);
    EXPECT_EQ(page.deltas.size(), 1u);
    h.Advance(1);  // the first repeat
    EXPECT_EQ(page.deltas.size(), 2u);
    h.Advance(100);
    EXPECT_EQ(page.deltas.size(), 3u);
    EXPECT_EQ(spin.GetPos32(), 13);
    // Held past two seconds, five at a time; past five, twenty.
    for (int i = 0; i < 16; ++i)
        h.Advance(100);
    EXPECT_EQ(page.deltas.back().delta, 5);
    for (int i = 0; i < 30; ++i)
        h.Advance(100);
    EXPECT_EQ(page.deltas.back().delta, 20);
    EXPECT_GT(spin.ownTicks, 10);  // the subclass's own timer ran beside
    const size_t steps = page.deltas.size();
    h.MouseUp(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    h.Advance(1000);
    EXPECT_EQ(page.deltas.size(), steps);
    EXPECT_EQ(spin.GetPressedArrow(), 0);
}

TEST_F(CSpinButtonCtrlTest, EndsStillNotifyACancellingAnswerKeepsThePositionAndCaptureLossEndsThePress)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(200, 20, 216, 60), &page, 11));
    spin.SetRange32(0, 5);
    spin.SetPos32(0);
    h.Click(&spin, CPoint(8, 35));  // the lower arrow at the lower end
    h.RunUntilIdle();
    ASSERT_EQ(page.deltas.size(), 1u);
    EXPECT_EQ(page.deltas[0].delta, -1);
    EXPECT_EQ(spin.GetPos32(), 0);
    page.answer = 1;
    h.Advance(1000);
    h.Click(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(page.deltas.size(), 2u);
    EXPECT_EQ(spin.GetPos32(), 0);  // cancelled
    page.answer = 0;
    h.Advance(1000);
    h.MouseDown(&spin, CPoint(8, 5));
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos32(), 1);
    edit.SetCapture();  // a box opening, say
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPressedArrow(), 0);
    const size_t steps = page.deltas.size();
    h.Advance(2000);
    EXPECT_EQ(page.deltas.size(), steps);
    ReleaseCapture();
}

TEST_F(CSpinButtonCtrlTest, ArrowKeysInTheBuddyOfAHiddenInstanceStepAndGoNoFurther)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | UDS_ARROWKEYS, CRect(0, 0, 16, 24), &page, 11));
    spin.SetBuddy(&edit);
    spin.SetRange32(-5, 5);
    spin.SetPos32(0);
    edit.SetFocus();
    h.Key(&edit, VK_UP);
    h.Key(&edit, VK_UP);
    h.Key(&edit, VK_DOWN);
    h.Key(&edit, VK_LEFT);
    h.RunUntilIdle();
    EXPECT_EQ(spin.GetPos32(), 1);
    ASSERT_EQ(page.deltas.size(), 3u);
    EXPECT_EQ(page.deltas[2].delta, -1);
    ASSERT_EQ(edit.keys.size(), 1u);  // only Left reached the edit
    EXPECT_EQ(edit.keys[0], static_cast<UINT>(VK_LEFT));
    // Another buddy: the old one's keys are its own again.
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(20, 80, 120, 104), &page, 12));
    spin.SetBuddy(&other);
    h.Key(&edit, VK_UP);
    h.RunUntilIdle();
    EXPECT_EQ(edit.keys.size(), 2u);
    EXPECT_EQ(spin.GetPos32(), 1);
}

TEST_F(CSpinButtonCtrlTest, RightAlignedBesideItsBuddyWithItsPressedArrowDrawn)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, CRect(0, 0, 16, 10), &page, 11));
    spin.SetBuddy(&edit);
    spin.SetRange32(0, 10);
    CRect e, s;
    edit.GetWindowRect(&e);
    spin.GetWindowRect(&s);
    page.ScreenToClient(&e);
    page.ScreenToClient(&s);
    EXPECT_EQ(e, CRect(20, 20, 104, 44));
    EXPECT_EQ(s, CRect(104, 20, 120, 44));
    h.RunUntilIdle();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(CUiHarness::Pixel(&spin, 4, 3), face);
    EXPECT_EQ(CUiHarness::Pixel(&spin, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));   // raised
    EXPECT_EQ(CUiHarness::Pixel(&spin, 8, 5), GetSysColor(COLOR_BTNTEXT));        // the up arrow's tip
    h.MouseDown(&spin, CPoint(8, 3));
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&spin, 0, 0), GetSysColor(COLOR_BTNSHADOW));      // sunken while pressed
    EXPECT_EQ(CUiHarness::Pixel(&spin, 0, 12), GetSysColor(COLOR_BTNHIGHLIGHT));  // the other stays raised
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(CUiHarness::SavePng(&page, SCREENSHOT_DIR "/updown_pressed.png"));
    h.MouseUp(&spin, CPoint(8, 3));
    spin.EnableWindow(FALSE);
    h.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&spin, 8, 5), GetSysColor(COLOR_GRAYTEXT));
}

}  // namespace
