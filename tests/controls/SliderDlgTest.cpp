// The slider dialog: its template and images, the step buttons at and past
// the range's ends, the slider's reports as one message, and a screenshot.
#include "ButtonTestSupport.h"
#include "controls/SliderDlg.h"

using namespace buttontest;

namespace {

class SliderDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(dlg.Create(CSliderDlg::IDD, &host));
        dlg.m_nIndex = 3;
        dlg.SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
        host.notes.clear();
    }
    void TearDown() override { host.DestroyWindow(); }
    std::vector<LPARAM> Reports()
    {
        std::vector<LPARAM> out;
        for (const SNote& n : host.notes)
            if (n.message == WM_SLIDERDLG_CHANGED) {
                EXPECT_EQ(n.wParam, 3u);
                out.push_back(n.lParam);
            }
        host.notes.clear();
        return out;
    }
    void Click(CWnd& w)
    {
        ui.Click(&w, CPoint(4, 4));
        ui.RunUntilIdle();
        ui.Advance(1000);  // apart: no double click
    }

    CUiHarness ui;
    CNoteHost host;
    CSliderDlg dlg{&host};
};

TEST_F(SliderDlgTest, StepButtonsAtAndPastTheEnds)
{
    EXPECT_EQ(dlg.GetSlider().GetRangeMax(), 259);
    EXPECT_FALSE(dlg.GetSlider().IsVertical());
    Click(dlg.GetMinusButton());
    EXPECT_EQ(Reports(), std::vector<LPARAM>{0});
    Click(dlg.GetPlusButton());
    EXPECT_EQ(Reports(), std::vector<LPARAM>{1});
    dlg.SetPos(259);
    Click(dlg.GetPlusButton());
    EXPECT_EQ(Reports(), std::vector<LPARAM>{259});

    dlg.SetPos(300);
    EXPECT_EQ(dlg.GetSlider().GetPos(), 259);
    Click(dlg.GetPlusButton());
    EXPECT_EQ(Reports(), std::vector<LPARAM>{259});
    EXPECT_EQ(dlg.GetPos(), 300);
    for (int i = 0; i < 42; ++i)
        Click(dlg.GetMinusButton());
    std::vector<LPARAM> want(41, 259);
    want.push_back(258);
    EXPECT_EQ(Reports(), want);
    EXPECT_EQ(dlg.GetPos(), 258);
}

TEST_F(SliderDlgTest, SliderReportsBecomeOneMessage)
{
    dlg.SetPos(40);
    // Focus alone reports the unchanged position.
    dlg.GetSlider().SendMessage(WM_BITMAPSLIDER_TAKEFOCUS);
    ui.RunUntilIdle();
    EXPECT_EQ(Reports(), std::vector<LPARAM>{40});
    // The arrows reach the slider inside the dialog.
    ui.Key(&host, VK_RIGHT);
    ui.RunUntilIdle();
    EXPECT_EQ(Reports(), std::vector<LPARAM>{41});
    EXPECT_EQ(dlg.GetPos(), 41);
    // Reports of another control are not the slider's.
    dlg.SendMessage(WM_BITMAPSLIDER_MOVED, 999, 7);
    dlg.SendMessage(WM_BITMAPSLIDER_MOVING, 999, 7);
    ui.RunUntilIdle();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(dlg.GetPos(), 41);
}

TEST_F(SliderDlgTest, FocusByClickReportsUnchanged)
{
    dlg.SetPos(0);
    CBitmapSlider& s = dlg.GetSlider();
    const int centre = s.PosToPixel(0);
    ui.MouseDown(&s, CPoint(centre, 10));
    ui.RunUntilIdle();
    ui.MouseUp(&s, CPoint(centre, 10));
    ui.RunUntilIdle();
    EXPECT_EQ(Reports(), (std::vector<LPARAM>{0, 0}));  // focus, then the release
}

TEST_F(SliderDlgTest, DrawsItsImages)
{
    dlg.SetPos(130);
    ui.RunUntilIdle();
    // The background's frame at the dialog's corner, and a thumb mid-way.
    EXPECT_EQ(CUiHarness::Pixel(&dlg, 0, 0), RGB(0x50, 0x58, 0x62));
    CBitmapSlider& s = dlg.GetSlider();
    CRect r;
    s.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(57, 23));
    const COLORREF channel = CUiHarness::Pixel(&s, 2, 1);
    EXPECT_NE(CUiHarness::Pixel(&s, s.PosToPixel(130) - 3, 10), channel);
    EXPECT_EQ(CUiHarness::Pixel(&s, s.PosToPixel(130) - 5, 1), channel);  // a key corner
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/slider_dialog.png"));
}

}  // namespace
