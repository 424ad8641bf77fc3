// The boxes of a window's caption: which ones its style asks for, where they
// stand, what they show, and what a click on each does.
#include <gmock/gmock.h>

#include <QDir>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/SysColors.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "TestWnd.h"
#include "support/UiHarness.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// A captioned window that writes down its system commands and size types.
class CCaptionWnd : public CWnd {
public:
    BOOL CreateAt(const CRect& rect, DWORD style, DWORD exStyle = 0)
    {
        return CreateEx(exStyle, nullptr, "Caption", WS_POPUP | WS_CAPTION | WS_VISIBLE | style, rect, nullptr, 0);
    }
    void OnSysCommand(UINT nID, LPARAM lParam) override
    {
        log.push_back("syscommand " + std::to_string(nID & 0xFFF0));
        CWnd::OnSysCommand(nID, lParam);
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        log.push_back("size " + std::to_string(nType));
        CWnd::OnSize(nType, cx, cy);
    }
    std::vector<std::string> log;
};

// The hit-test answers along the middle of w's caption row, right to left,
// each with the run of screen x it covers.
struct SBox {
    LRESULT hit;
    int left;
    int right;  // exclusive
};

std::vector<SBox> BoxesAlongCaption(CWnd* w)
{
    CRect wr, cr;
    w->GetWindowRect(&wr);
    w->GetClientRect(&cr);
    w->ClientToScreen(&cr);
    const int y = (wr.top + cr.top) / 2;
    std::vector<SBox> boxes;
    for (int x = wr.right - 1; x >= wr.left; --x) {
        const LRESULT hit = w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit != HTCLOSE && hit != HTMINBUTTON && hit != HTMAXBUTTON)
            continue;
        if (!boxes.empty() && boxes.back().hit == hit && boxes.back().left == x + 1)
            boxes.back().left = x;
        else
            boxes.push_back(SBox{hit, x, x + 1});
    }
    return boxes;
}

std::vector<LRESULT> Hits(const std::vector<SBox>& boxes)
{
    std::vector<LRESULT> hits;
    for (const SBox& b : boxes)
        hits.push_back(b.hit);
    return hits;
}

// Where the text colour lies inside a box: the bounds of its picture.
CRect PictureIn(CWnd* w, const CRect& box)
{
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    CRect pic;
    bool found = false;
    // Leave out the face's own edges.
    for (int y = box.top + 2; y < box.bottom - 2; ++y)
        for (int x = box.left + 2; x < box.right - 2; ++x) {
            if (CUiHarness::Pixel(w, x, y) != ink)
                continue;
            const CRect px(x, y, x + 1, y + 1);
            pic = found ? (pic | px) : px;
            found = true;
        }
    return pic;
}

class CUiCaptionTest : public ::testing::Test {
protected:
    CUiHarness h;
};

TEST_F(CUiCaptionTest, TheStyleNamesTheBoxesWhichStandRightToLeftEachWithItsPicture)
{
    struct {
        const char* name;
        DWORD style;
        DWORD exStyle;
        std::vector<LRESULT> boxes;  // right to left
    } const cases[] = {
        {"system menu", WS_SYSMENU, 0, {HTCLOSE}},
        {"minimise box", WS_SYSMENU | WS_MINIMIZEBOX, 0, {HTCLOSE, HTMINBUTTON}},
        {"maximise box", WS_SYSMENU | WS_MAXIMIZEBOX, 0, {HTCLOSE, HTMAXBUTTON}},
        {"both boxes", WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}},
        {"dialog frame", WS_SYSMENU | WS_MINIMIZEBOX | WS_DLGFRAME, WS_EX_DLGMODALFRAME, {HTCLOSE, HTMINBUTTON}},
        {"no system menu", WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, {}},
        {"tool window", WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW, {HTCLOSE}},
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    QDir().mkpath(SCREENSHOT_DIR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCaptionWnd w;
        ASSERT_TRUE(w.CreateAt(CRect(100, 100, 400, 220), c.style, c.exStyle));
        w.SetWindowText("A caption long enough to reach the boxes if nothing stopped it");
        h.RunUntilIdle();
        const std::vector<SBox> boxes = BoxesAlongCaption(&w);
        EXPECT_THAT(Hits(boxes), ElementsAreArray(c.boxes));
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].right - boxes[i].left, 10);
            if (i == 0)
                continue;
            // The close box stands apart; the other two side by side.
            const int gap = boxes[i - 1].left - boxes[i].right;
            EXPECT_EQ(gap, i == 1 ? 2 : 0) << i;
        }
        for (const SBox& b : boxes) {
            const CRect box = CaptionHitBox(&w, b.hit);
            const CRect pic = PictureIn(&w, box);
            ASSERT_FALSE(pic.IsRectEmpty()) << b.hit;
            const CPoint mid = pic.CenterPoint();
            // The face around the picture, with no text over it.
            EXPECT_EQ(CUiHarness::Pixel(&w, box.left + 2, box.top + 2), face) << b.hit;
            switch (b.hit) {
            case HTCLOSE:  // a cross: ink at its middle and its corners
                EXPECT_EQ(CUiHarness::Pixel(&w, mid.x, mid.y), ink);
                EXPECT_EQ(pic.Width(), pic.Height() + 1);  // strokes two pixels wide
                break;
            case HTMINBUTTON:  // a bar along the bottom
                EXPECT_EQ(pic.Height(), 2);
                EXPECT_GE(pic.Width(), 5);
                EXPECT_GT(pic.top, box.CenterPoint().y);
                break;
            case HTMAXBUTTON:  // a window: an open square with a thick top
                EXPECT_EQ(pic.Width(), pic.Height());
                EXPECT_EQ(CUiHarness::Pixel(&w, mid.x, mid.y), face);
                EXPECT_EQ(CUiHarness::Pixel(&w, mid.x, pic.top + 1), ink);
                EXPECT_EQ(CUiHarness::Pixel(&w, mid.x, pic.bottom - 2), face);
                break;
            default:
                break;
            }
        }
        if (c.boxes.size() == 3)
            CUiHarness::SavePng(&w, SCREENSHOT_DIR "/caption_boxes_all.png");
        if (std::string(c.name) == "dialog frame")
            CUiHarness::SavePng(&w, SCREENSHOT_DIR "/caption_minimise_box.png");
        w.DestroyWindow();
    }
}

TEST_F(CUiCaptionTest, AReleaseOverTheMinimiseOrMaximiseBoxGivesItsCommand)
{
    CCaptionWnd w;
    const CRect normal(100, 100, 400, 220);
    ASSERT_TRUE(w.CreateAt(normal, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    h.RunUntilIdle();
    const CRect minBox = CaptionHitBox(&w, HTMINBUTTON);
    const CRect maxBox = CaptionHitBox(&w, HTMAXBUTTON);
    ASSERT_FALSE(minBox.IsRectEmpty());
    ASSERT_FALSE(maxBox.IsRectEmpty());
    const CRect upPicture = PictureIn(&w, minBox);
    w.log.clear();

    // Held, the box shows pressed (its picture a pixel down and right);
    // released beside it, nothing happens.
    h.MouseMove(&w, minBox.CenterPoint());
    h.MouseDown(&w, minBox.CenterPoint());
    h.RunUntilIdle();
    CRect held = upPicture;
    held.OffsetRect(1, 1);
    EXPECT_EQ(PictureIn(&w, minBox), held);
    h.MouseUp(&w, CPoint(minBox.left - 40, minBox.top + 2));
    h.RunUntilIdle();
    EXPECT_FALSE(w.IsIconic());
    EXPECT_EQ(PictureIn(&w, minBox), upPicture);
    EXPECT_TRUE(w.log.empty());

    // Released over it: minimised.
    h.MouseDown(&w, minBox.CenterPoint());
    h.MouseUp(&w, minBox.CenterPoint());
    h.RunUntilIdle();
    EXPECT_TRUE(w.IsIconic());
    EXPECT_THAT(w.log, ElementsAre("syscommand " + std::to_string(SC_MINIMIZE), "size " + std::to_string(SIZE_MINIMIZED)));
    w.ShowWindow(SW_RESTORE);
    h.RunUntilIdle();
    ASSERT_FALSE(w.IsIconic());

    // The maximise box fills the screen; the box then restores.
    w.log.clear();
    h.Click(&w, maxBox.CenterPoint());
    h.RunUntilIdle();
    EXPECT_TRUE(w.IsZoomed());
    CRect wr;
    w.GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    const CRect restoreBox = CaptionHitBox(&w, HTMAXBUTTON);
    // Its picture: a window behind another (the corner below right is free).
    const CRect pic = PictureIn(&w, restoreBox);
    EXPECT_EQ(CUiHarness::Pixel(&w, pic.right - 1, pic.top), GetSysColor(COLOR_BTNTEXT));
    EXPECT_NE(CUiHarness::Pixel(&w, pic.right - 1, pic.bottom - 1), GetSysColor(COLOR_BTNTEXT));
    CUiHarness::SavePng(&w, SCREENSHOT_DIR "/caption_restore_box.png");
    h.Click(&w, restoreBox.CenterPoint());
    h.RunUntilIdle();
    EXPECT_FALSE(w.IsZoomed());
    w.GetWindowRect(&wr);
    EXPECT_EQ(wr, normal);
    EXPECT_THAT(w.log, ElementsAre("syscommand " + std::to_string(SC_MAXIMIZE), "size " + std::to_string(SIZE_MAXIMIZED),
                                   "syscommand " + std::to_string(SC_RESTORE), "size " + std::to_string(SIZE_RESTORED)));
}

}  // namespace
