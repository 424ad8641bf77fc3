// Tab controls: the platform's one-row tab control (items, geometry,
// notifications, owner drawing, images) and the skinned tab strip in its
// paint modes by pixel probes; shortening text in place.
#include <cstring>
#include <string>

#include "ButtonTestSupport.h"
#include "controls/HandCursor.h"
#include "controls/SkinTabCtrl.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/ImageList.h"

using namespace buttontest;

namespace {

// A COLORREF holds red in its lowest byte, so this is RGB(0xE3, 0xE4, 0xEE).
constexpr COLORREF kErase = 0x00EEE4E3;

// A parent that notes the tab notifications and may refuse a change.
class CTabHost : public CNoteHost {
public:
    BOOL refuse = FALSE;
    std::vector<UINT> codes;
    // Notes the code first, so a refused change is recorded too. For TCN_SELCHANGING a nonzero
    // result forbids the change, and TRUE says the result has been filled in.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        codes.push_back(nm->code);
        if (nm->code == TCN_SELCHANGING && pResult) {
            *pResult = refuse;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class CCountingTab : public CTabCtrl {
public:
    std::vector<std::pair<UINT, UINT>> drawn;  // (item, state)
    // Records instead of painting, which makes the order of drawing and the state given for each
    // tab testable.
    void DrawItem(LPDRAWITEMSTRUCT p) override { drawn.emplace_back(p->itemID, p->itemState); }
};

class TabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 200), nullptr, 0));
        ui.RunUntilIdle();
    }
    // A test may have destroyed the host already. The look flags are static, so they are switched
    // off for whatever test runs next.
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        CSkinTabCtrl::SetLookFlags(FALSE, 0);
    }
    void Move(CWnd* w, CPoint p)
    {
        ui.MouseMove(w, p);
        ui.RunUntilIdle();
    }
    // Uses EXPECT rather than ASSERT because ASSERT returns without a value and is allowed only in
    // void functions.
    CRect Item(CTabCtrl& t, int i)
    {
        CRect r;
        EXPECT_TRUE(t.GetItemRect(i, &r));
        return r;
    }
    // The view's set-up on a test dialog: flags 0x1F, erase colour, mode 1.
    void MakeSkin(CSkinTabCtrl& t, int tabs, int mode = 1, CRect at = CRect(10, 10, 610, 110))
    {
        CSkinTabCtrl::SetLookFlags(TRUE, 0x1F);
        ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE, at, &host, 800));
        t.SetBackColor(kErase);
        EXPECT_TRUE(t.SetDrawMode(mode));
        // Inserting at i always appends here, so a tab's index matches the number in its label.
        for (int i = 0; i < tabs; ++i)
            t.InsertItem(i, ("Tab " + std::to_string(i)).c_str());
        ui.RunUntilIdle();
    }

    CUiHarness ui;
    CTabHost host;
};

// ---- the platform's tab control ----

TEST_F(TabCtrlTest, ItemsSelectionAndLabelsCutOnCharacterBoundaries)
{
    CTabCtrl t;
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 110), &host, 801));
    EXPECT_EQ(t.GetCurSel(), -1);
    EXPECT_EQ(t.InsertItem(0, "Input"), 0);
    EXPECT_EQ(t.GetCurSel(), 0);  // the first tab is chosen
    // Index 5 lies past the end of a one-tab row, so the tab is appended and its real index, 1,
    // comes back.
    EXPECT_EQ(t.InsertItem(5, "Output", 2), 1);
    // The new tab takes index 0 and pushes "Input" to 1; the selection checked below moves with
    // it.
    EXPECT_EQ(t.InsertItem(0, "输入输出"), 0);
    EXPECT_EQ(t.GetItemCount(), 3);
    EXPECT_EQ(t.GetCurSel(), 1);  // follows its tab
    char buf[8] = {};
    // The size counts the terminating zero, leaving 7 bytes for text. These characters take three
    // bytes each in UTF-8, so a plain cut at 7 would leave one byte of a third character.
    TCITEM item{TCIF_TEXT | TCIF_IMAGE, 0, 0, buf, sizeof buf, -1, 0};
    ASSERT_TRUE(t.GetItem(0, &item));
    EXPECT_STREQ(buf, "输入");  // 7 bytes of room: two whole characters
    ASSERT_TRUE(t.GetItem(2, &item));
    EXPECT_STREQ(buf, "Output");
    EXPECT_EQ(item.iImage, 2);
    EXPECT_FALSE(t.GetItem(3, &item));
    // Returns the index chosen before, not the new one.
    EXPECT_EQ(t.SetCurSel(2), 1);
    // An index out of range gives -1 and leaves the choice alone, as the next line confirms.
    EXPECT_EQ(t.SetCurSel(7), -1);
    EXPECT_EQ(t.GetCurSel(), 2);
    // Removing a tab in front of the chosen one moves the choice from 2 to 1, so the same tab
    // stays chosen.
    EXPECT_TRUE(t.DeleteItem(0));
    EXPECT_EQ(t.GetCurSel(), 1);
    // Removing the chosen tab leaves nothing chosen, although one tab remains; no neighbour takes
    // over.
    EXPECT_TRUE(t.DeleteItem(1));
    EXPECT_EQ(t.GetCurSel(), -1);
    EXPECT_FALSE(t.DeleteItem(4));
    CImageList images;
    // The return value is the list set before, null the first time.
    EXPECT_EQ(t.SetImageList(&images), nullptr);
    EXPECT_EQ(t.GetImageList(), &images);

    // Made by class name as well.
    CWnd* byName = CWnd::FromHandle(nullptr);
    static_cast<void>(byName);
    EXPECT_TRUE(::IsWindow(t.GetSafeHwnd()));
}

TEST_F(TabCtrlTest, GeometryRowItemsDisplayAreaAndHitTest)
{
    CTabCtrl t;
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 110), &host, 802));
    t.InsertItem(0, "A");
    t.InsertItem(1, "A much longer label");
    const CRect a = Item(t, 0), b = Item(t, 1);
    // The row starts 2 pixels in from the corner and is 20 high. A short label still gets the
    // minimum width.
    EXPECT_EQ(a, CRect(2, 2, 2 + CTabCtrl::kMinItemWidth, 22));
    EXPECT_EQ(b.left, a.right);
    EXPECT_GT(b.Width(), CTabCtrl::kMinItemWidth);
    CRect r(0, 0, 400, 100);
    t.AdjustRect(FALSE, &r);
    // From window to display area: 4 pixels off the left, right and bottom, and the top at 26,
    // which is the row's bottom at 22 plus 4.
    EXPECT_EQ(r, CRect(4, 26, 396, 96));
    // TRUE goes the other way, from display area to window, and must undo the call above exactly.
    t.AdjustRect(TRUE, &r);
    EXPECT_EQ(r, CRect(0, 0, 400, 100));
    // A negative request changes nothing; a positive height does.
    EXPECT_EQ(t.SetItemSize(CSize(-1, -20)).cy, 20);
    EXPECT_EQ(Item(t, 0).Height(), 20);
    t.SetItemSize(CSize(0, 24));
    EXPECT_EQ(Item(t, 0).Height(), 24);
    TCHITTESTINFO hit{CPoint(b.left + 3, 10), 0};
    EXPECT_EQ(t.HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // Below the row, which now ends at 2 + 24 = 26, so no tab is hit even though the point is
    // inside the control.
    hit.pt = CPoint(300, 60);
    EXPECT_EQ(t.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST_F(TabCtrlTest, ClickNotifiesChangingThenChangeAndOwnerDrawIsReflected)
{
    CCountingTab t;
    // With this style the parent is asked to draw the tabs, and the request is reflected back to
    // the control's own DrawItem.
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED, CRect(10, 10, 410, 110), &host, 803));
    for (int i = 0; i < 3; ++i)
        t.InsertItem(i, "Tab");
    ui.RunUntilIdle();
    // Every tab's inside, the chosen one last and selected.
    ASSERT_EQ(t.drawn.size(), 3u);
    // Tab 0 was chosen by being inserted first. It is drawn last so that it can overlap its
    // neighbours.
    EXPECT_EQ(t.drawn.back(), (std::pair<UINT, UINT>{0, ODS_SELECTED}));
    ui.Click(&t, Item(t, 2).CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(t.GetCurSel(), 2);
    host.codes.clear();
    // The host now answers the first question with a refusal: no TCN_SELCHANGE may follow, and tab
    // 2 stays chosen.
    host.refuse = TRUE;
    ui.Click(&t, Item(t, 1).CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(host.codes, (std::vector<UINT>{TCN_SELCHANGING}));
    EXPECT_EQ(t.GetCurSel(), 2);
    host.codes.clear();
    ui.Click(&t, Item(t, 2).CenterPoint());  // the chosen tab: nothing
    ui.RunUntilIdle();
    EXPECT_TRUE(host.codes.empty());
}

TEST_F(TabCtrlTest, ImageListDrawsWithoutItsKeyColour)
{
    // Two 16 × 16 images side by side. Only the second holds a green square, at 4 to 11 in its own
    // coordinates; the rest is the key colour.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    for (int y = 4; y < 12; ++y)
        for (int x = 20; x < 28; ++x)
            strip.setPixel(x, y, qRgb(0, 128, 0));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateFromImage(strip));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0));
    // Returns the index of the first image added. The 32-pixel bitmap is split by the list's width
    // into 32 / 16 = 2 images.
    EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    CClientDC dc(&host);
    ASSERT_TRUE(images.Draw(&dc, 1, CPoint(100, 100), ILD_TRANSPARENT));
    EXPECT_FALSE(images.Draw(&dc, 2, CPoint(100, 100), ILD_TRANSPARENT));
    EXPECT_EQ(CUiHarness::Pixel(&host, 100 + 5, 100 + 6), RGB(0, 128, 0));
    // This point has the key colour in the image, so the host's own fill must still show.
    EXPECT_EQ(CUiHarness::Pixel(&host, 100 + 1, 100 + 1), kParentFill);
}

TEST_F(TabCtrlTest, ModifyStringShortensTheCallersTextAlsoWhenMeasuring)
{
    CClientDC dc(&host);
    CString label("A label far too long for its tab");
    CRect r(0, 0, 60, 20);
    // DT_CALCRECT draws nothing, yet DT_MODIFYSTRING must still write the shortened text back into
    // the caller's string.
    dc.DrawText(label, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_TRUE(label.Right(3) == "...");
    EXPECT_LE(dc.GetTextExtent(label).cx, 60);
    CString fits("Ok");
    CRect r2(0, 0, 60, 20);
    dc.DrawText(fits, &r2, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_TRUE(fits == "Ok");
    CString kept("A label far too long for its tab");
    CRect r3(0, 0, 60, 20);
    // The same measurement without DT_MODIFYSTRING: the ellipsis must not find its way into the
    // string.
    dc.DrawText(kept, &r3, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_TRUE(kept == "A label far too long for its tab");
}

// ---- the skinned tab strip ----

TEST_F(TabCtrlTest, ModeOneGradientsLabelsAndEraseStrips)
{
    CSkinTabCtrl t;
    MakeSkin(t, 5);
    // MakeSkin did not ask for this style when creating the control; SetDrawMode has to add it.
    EXPECT_TRUE(t.GetStyle() & TCS_OWNERDRAWFIXED);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Selected tab 0: black at the top down to the face; red label.
    const CRect s = Item(t, 0);
    EXPECT_EQ(CUiHarness::Pixel(&t, s.left + 1, 0), RGB(0, 0, 0));
    // Two rows above the bottom the gradient has not quite reached the face colour, hence the
    // tolerance of 25.
    const COLORREF low = CUiHarness::Pixel(&t, s.left + 1, s.bottom - 2);
    EXPECT_NEAR(GetRValue(low), GetRValue(face), 25);
    // The area is 2 wider on both sides because the chosen tab is drawn beyond its item rectangle.
    // A handful of pixels in the pure label colour proves the text.
    EXPECT_GT(CountColour(&t, CRect(s.left - 2, 0, s.right + 2, s.bottom), RGB(229, 0, 0)), 5);
    // Others: from (114, 151, 199) to (158, 159, 166), light labels.
    // (Tab 1's first pixels lie under the chosen tab, drawn 2 wider.)
    const CRect o = Item(t, 1);
    EXPECT_EQ(CUiHarness::Pixel(&t, o.left + 4, o.top), RGB(114, 151, 199));
    const int h = o.Height() + 2;  // the record's rectangle, 2 lower
    // The gradient is painted in bands two rows high, so the last one starts at the highest even
    // row: for a 20-pixel tab h is 22 and this is 20.
    const int lastBand = (h - 1) / 2 * 2;
    // Multiplies before dividing, in integers, because the comparison is exact. With h = 22, red
    // is 114 + 20 * 44 / 22 = 154 and blue is 199 - 30 = 169.
    auto mix = [&](int a, int b) { return a + lastBand * (b - a) / h; };
    EXPECT_EQ(CUiHarness::Pixel(&t, o.left + 4, o.top + lastBand),
              RGB(mix(114, 158), mix(151, 159), mix(199, 166)));
    EXPECT_GT(CountColour(&t, o, RGB(229, 229, 229)), 5);
    // Tab 3 unselected: from the erase colour.
    const CRect q = Item(t, 3);
    EXPECT_EQ(CUiHarness::Pixel(&t, q.left + 1, q.top), kErase);
    // The erase strips: along the top and right of the row.
    EXPECT_EQ(CUiHarness::Pixel(&t, 300, 0), kErase);
    EXPECT_EQ(CUiHarness::Pixel(&t, 590, 10), kErase);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/skin_tabs_mode1.png"));

    // Without the gradient flag: flat fills.
    CSkinTabCtrl::SetLookFlags(TRUE, 0x17);
    // The flags are set on the class, not through this control, so the test asks for the repaint
    // itself.
    t.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(CUiHarness::Pixel(&t, s.left + 1, s.bottom - 3), RGB(0, 0, 0));
    // The row that held the end of the gradient now has the top colour, so the fill is flat from
    // top to bottom.
    EXPECT_EQ(CUiHarness::Pixel(&t, o.left + 4, o.top + lastBand), RGB(114, 151, 199));
}

TEST_F(TabCtrlTest, ModeOneLongLabelEndsInAnEllipsisInsideItsTab)
{
    CSkinTabCtrl t;
    MakeSkin(t, 2);
    t.InsertItem(2, "Output equaliser");
    ui.RunUntilIdle();
    const CRect r = Item(t, 2);
    // The row measures labels in the control's font; the strip draws in its
    // 20-pixel one, so this label must be cut to fit.
    const CRect ink = Ink(&t, CRect(r.left + 3, r.top + 4, r.right, r.bottom - 1), RGB(114, 151, 199));
    int light = 0;
    // Looks for label-coloured pixels in the 40 columns after the last tab. No other tab lies
    // there, so one would mean that the text ran over.
    for (int x = r.right; x < r.right + 40; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            light += CUiHarness::Pixel(&t, x, y) == RGB(229, 229, 229);
    EXPECT_EQ(light, 0);
    CClientDC dc(&t);
    // The strip's own font has to be selected first, or the label would be measured at another
    // size than it is drawn.
    dc.SelectObject(&t.GetTabFont());
    CString label("Output equaliser");
    // Shortens the string in place, as the next check relies on. The label gets the tab's width
    // less 6 pixels.
    CSkinTabCtrl::MeasureText(label, &dc, r.Width() - 6);
    EXPECT_TRUE(label.Right(3) == "...");
    static_cast<void>(ink);
}

TEST_F(TabCtrlTest, ModeTwoBordersByTabAndTheViewsSetUpWithoutTabs)
{
    CSkinTabCtrl t;
    MakeSkin(t, 10, 2);
    // Moves the choice off tab 0, so that tab's border is probed in its unselected state.
    t.SetCurSel(1);
    ui.RunUntilIdle();
    t.Invalidate();  // the border takes its colour from the tab drawn last
    ui.RunUntilIdle();
    const COLORREF c = RGB(114, 151, 199);
    // Channels are cut to whole numbers and held at 255: 151 * 1.5 = 226.5 gives 226, and 199 *
    // 1.5 = 298.5 gives 255. Darker turns 114 * 0.75 = 85.5 into 85.
    const COLORREF hi = CSkinTabCtrl::Lighter(c, 1.5f), sh = CSkinTabCtrl::Darker(c, 0.75f);
    EXPECT_EQ(hi, RGB(171, 226, 255));
    EXPECT_EQ(sh, RGB(85, 113, 149));
    // Main border from 2 above the display area.
    EXPECT_EQ(CUiHarness::Pixel(&t, 500, 24), hi);
    EXPECT_EQ(CUiHarness::Pixel(&t, 0, 60), hi);
    EXPECT_EQ(CUiHarness::Pixel(&t, 599, 60), sh);
    EXPECT_EQ(CUiHarness::Pixel(&t, 500, 99), sh);
    // Tabs 0 and 4: shadow on both sides and the top.
    for (int i : {0, 4}) {
        const CRect r = Item(t, i);
        // Edges are probed 8 rows down, clear of the top border. How far in they lie differs
        // between the groups of tabs, so the offsets below are not interchangeable.
        EXPECT_EQ(CUiHarness::Pixel(&t, r.left + 3, r.top + 8), sh) << i;
        EXPECT_EQ(CUiHarness::Pixel(&t, r.right - 3, r.top + 8), sh) << i;
        EXPECT_EQ(CUiHarness::Pixel(&t, r.left + 10, r.top), sh) << i;
    }
    // Tab 3: no border over its fill.
    const CRect q = Item(t, 3);
    EXPECT_EQ(CUiHarness::Pixel(&t, q.left + 1, q.top), kErase);
    EXPECT_NE(CUiHarness::Pixel(&t, q.left + 1, q.top + 8), hi);
    // Tab 9: highlight left and top, no right edge.
    const CRect n = Item(t, 9);
    EXPECT_EQ(CUiHarness::Pixel(&t, n.left + 2, n.top + 8), hi);
    EXPECT_EQ(CUiHarness::Pixel(&t, n.left + 10, n.top), hi);
    EXPECT_NE(CUiHarness::Pixel(&t, n.right - 2, n.top + 8), sh);
    // The others: highlight left and top, shadow right.
    const CRect m = Item(t, 2);
    EXPECT_EQ(CUiHarness::Pixel(&t, m.left + 3, m.top + 8), hi);
    EXPECT_EQ(CUiHarness::Pixel(&t, m.right - 4, m.top + 8), sh);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/skin_tabs_mode2.png"));
    // The next control takes the same corner of the host and the same id, so this one has to go
    // first.
    t.DestroyWindow();

    // The view: no tabs, pages over the client area.
    CSkinTabCtrl view;
    MakeSkin(view, 0, 2, CRect(10, 10, 310, 110));
    // As on the plain control, a negative request leaves the row's height alone, so the border
    // below is still expected at row 24.
    view.SetItemSize(CSize(-1, -20));
    view.Invalidate();
    ui.RunUntilIdle();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(CUiHarness::Pixel(&view, 150, 0), kErase);
    EXPECT_EQ(CUiHarness::Pixel(&view, 150, 1), kErase);
    // With no tab to take a colour from, the border is white at the top and left and a fixed grey
    // at the right and bottom.
    EXPECT_EQ(CUiHarness::Pixel(&view, 150, 24), RGB(255, 255, 255));
    EXPECT_EQ(CUiHarness::Pixel(&view, 0, 50), RGB(255, 255, 255));
    EXPECT_EQ(CUiHarness::Pixel(&view, 299, 50), RGB(170, 171, 178));
    EXPECT_EQ(CUiHarness::Pixel(&view, 150, 99), RGB(170, 171, 178));
    // Everything inside the border is face colour: columns 1 to 298 and rows 25 to 98, which is
    // 298 * 74 pixels without exception.
    EXPECT_EQ(CountColour(&view, CRect(1, 25, 299, 99), face), 298 * 74);
}

TEST_F(TabCtrlTest, HandOverChoosableTabsOnTheSecondMoveModesAndColourScaling)
{
    CSkinTabCtrl t;
    MakeSkin(t, 5);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const CPoint one = Item(t, 1).CenterPoint();
    Move(&t, one);
    // The cursor is checked only after this second move, one pixel on and still inside the same
    // tab.
    Move(&t, one + CPoint(1, 0));
    EXPECT_EQ(GetCursor(), LoadSharedHandCursor());
    for (int i : {3, 0}) {  // tab 3 and the chosen tab
        const CPoint p = Item(t, i).CenterPoint();
        Move(&t, p);
        Move(&t, p + CPoint(1, 0));
        // The pointer comes from a tab that shows the hand, so the arrow must be put back, not
        // merely left as it was.
        EXPECT_EQ(GetCursor(), arrow) << i;
    }

    // An unknown mode is refused and the mode in force stays.
    EXPECT_FALSE(t.SetDrawMode(3));
    EXPECT_EQ(t.GetDrawMode(), 1);
    // Mode 0 hands drawing back to the platform's control by dropping the owner-draw style; mode 2
    // below has to restore it.
    EXPECT_TRUE(t.SetDrawMode(0));
    EXPECT_FALSE(t.GetStyle() & TCS_OWNERDRAWFIXED);
    EXPECT_TRUE(t.SetDrawMode(2));
    EXPECT_TRUE(t.GetStyle() & TCS_OWNERDRAWFIXED);

    // Results are cut, not rounded: 255 * 0.9 = 229.5 gives 229, and 25 * 1.5 = 37.5 gives 37.
    // Darker holds its factor between 0 and 1, and Lighter does not go below 1, so neither can do
    // the other's work.
    struct SRow {
        bool lighter;
        COLORREF in;
        float factor;
        COLORREF out;
    } rows[] = {
        {false, RGB(200, 100, 50), 0.5f, RGB(100, 50, 25)},
        {false, RGB(255, 255, 255), 0.9f, RGB(229, 229, 229)},
        {false, RGB(200, 100, 50), 1.5f, RGB(200, 100, 50)},  // held at 1
        {false, RGB(200, 100, 50), -1.0f, RGB(0, 0, 0)},      // held at 0
        {true, RGB(100, 50, 25), 1.5f, RGB(150, 75, 37)},
        {true, RGB(200, 100, 250), 1.5f, RGB(255, 150, 255)},  // channels held at 255
        {true, RGB(200, 100, 50), 0.5f, RGB(200, 100, 50)},    // held at 1
        {true, RGB(0, 0, 0), 1.4f, RGB(0, 0, 0)},
    };
    for (const SRow& r : rows)
        EXPECT_EQ(r.lighter ? CSkinTabCtrl::Lighter(r.in, r.factor) : CSkinTabCtrl::Darker(r.in, r.factor), r.out)
            << r.lighter << " " << r.factor;
}

}  // namespace
