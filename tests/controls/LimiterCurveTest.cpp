// The limiter's transfer curve on a real preset model: what it draws (by
// pixels) for thresholds across the scale and for each output, the handle's
// hit test and cursor, drags with and without bound spin/field pairs, and
// the layouts that leave it no scale.
#include <cstdlib>
#include <memory>

#include "ButtonTestSupport.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/ChangeScan.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SendData.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/ui/UiApi.h"

using namespace buttontest;

namespace {

constexpr UINT kCurveId = 2513;
constexpr COLORREF cPlotBlack = RGB(0, 0, 0), cPlotFrame = RGB(0, 180, 0), cPlotGrid = RGB(21, 100, 21),
                   cLabel = RGB(200, 200, 200), cYellow = RGB(255, 255, 0), cDash = RGB(195, 195, 195);
// A 240 x 230 client: the plot is (20, 5)-(230, 215), 0.5 px per step both ways.
const CRect kCurveRect(10, 10, 250, 240);

// Compares channel by channel with an inclusive tolerance, because antialiased lines and text
// blend with the black beneath and seldom hit the exact colour. Flat fills are checked with plain
// equality instead.
bool Near(COLORREF a, COLORREF b, int tolerance = 12)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Each test runs a real curve control on a host window and reads back its pixels, its state and
// the model. The globals that SetUp writes outlive a test, so it puts the language, connection and
// link switches and the parameter image in a known state before the model is built.
class LimiterCurveTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_outputLinkOn = 0;
        ResetParameterImage();
        InstallResources();
        model = std::make_unique<CKTV_Data>();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0));
        ASSERT_TRUE(curve.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, kCurveRect, &host, kCurveId));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The controls go before their host, and the spins before the edits they are bound to.
        // Most tests never create the pairs, so each handle is checked first. The model is
        // released only after this loop, since the curve holds a pointer to one of its channels
        // while it lives.
        for (CWnd* w : {static_cast<CWnd*>(&spin2), static_cast<CWnd*>(&spin1), static_cast<CWnd*>(&edit2),
                        static_cast<CWnd*>(&edit1), static_cast<CWnd*>(&curve), static_cast<CWnd*>(&host)})
            if (w->GetSafeHwnd())
                w->DestroyWindow();
        model.reset();
        g_deviceConnected = 0;
        ResetParameterImage();
    }
    // The owner's order: layout, mode, model, channel.
    void Show(int output, int threshold)
    {
        // The threshold must be in the model before SelectChannel, which takes the curve's own
        // copy of it. The layout likewise precedes the mode: the other way round leaves both
        // scales at zero, as NoScaleMeansNoDragAndNoDrawingOutsideTheClient shows.
        model->GetOutputChannel(output)->SetLimiterThreshold(threshold);
        curve.CalcLayout();
        curve.SetMode(CCOM_EXT_LIMStatic::kModeShown);
        curve.SetChannelArray(model.get());
        curve.SelectChannel(output);
        ui.RunUntilIdle();
    }
    // Makes an edit with its spin against its right edge and gives them the curve's range, 0 to
    // 420. The spin takes id + 1, so a second pair needs an id at least two away; the tests use
    // 3000 and 3010.
    void BindPair(CNumSpin& spin, CNumEdit& edit, int x, UINT id)
    {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(x, 20, x + 66, 40), &host, id));
        ASSERT_TRUE(spin.Create(WS_CHILD | UDS_ARROWKEYS, CRect(x + 66, 20, x + 82, 40), &host, id + 1));
        spin.SetBuddy(&edit);
        spin.SetRange32(0, 420);
    }
    COLORREF At(int x, int y) { return CUiHarness::Pixel(&curve, x, y); }
    // A pixel whose centre lies on the 1:1 part at column x.
    COLORREF OnRise(int x)
    {
        // Finds the row by following the line from the plot's lower left corner to the threshold
        // point. For 300 and x = 95 the line runs from (20, 213) to (170, 65), so y = 213 - 148 *
        // 75.5 / 150 = 138.5 and row 138 is read. The threshold must be above 0, or px equals sx
        // and the division is by zero.
        const CRect p = curve.GetPlotRect();
        const float t = static_cast<float>(curve.GetThreshold());
        const float px = p.left + t * 0.5f, py = p.bottom - t * 0.5f;
        // The line starts two pixels above the plot's bottom, not on it, and the sampled row has
        // to follow that slight tilt to hit the drawn stroke.
        const float sx = static_cast<float>(p.left), sy = static_cast<float>(p.bottom - 2);
        const float y = sy + (py - sy) * ((x + 0.5f) - sx) / (px - sx);
        return At(x, static_cast<int>(y));
    }
    // Counts pixels within 40 per channel of the colour. Label glyphs are antialiased and their
    // shapes depend on the font, so callers compare the count with a low bound and not with an
    // exact number.
    int CountNear(const CRect& r, COLORREF c)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += Near(At(x, y), c, 40);
        return n;
    }
    // WM_SETCURSOR carries no position, so a test moves the pointer to the point of interest
    // first. The message is sent, not posted, and the cursor can be read as soon as the call
    // returns.
    HCURSOR CursorNow()
    {
        curve.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(curve.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }
    // A whole gesture: hover, press, one move with the button held, release. Checks made after it
    // see only the end state; a test that must look in the middle of a drag sends the steps
    // itself.
    void Drag(CPoint from, CPoint to)
    {
        ui.Advance(1000);  // never a double click with the press before
        Move(&curve, from);
        Down(&curve, from);
        Move(&curve, to, MK_LBUTTON);
        Up(&curve, to);
    }
    void Screenshot(const char* name)
    {
        // Saves the host and not just the curve, so bound spin and edit fields appear in the
        // picture too.
        CUiHarness::SavePng(&host, (std::string(SCREENSHOT_DIR) + "/" + name + ".png").c_str());
    }

    std::unique_ptr<CKTV_Data> model;
    // Members are destroyed in reverse order, so the host, declared before the controls, outlasts
    // them even if TearDown left a window behind.
    CNoteHost host;
    CCOM_EXT_LIMStatic curve;
    CNumSpin spin1, spin2;
    CNumEdit edit1, edit2;
};

// ---------------------------------------------------------------- drawing

TEST_F(LimiterCurveTest, LayoutGivesThePlotAndHalfPixelScales)
{
    // Threshold 300 lies 150 px from the plot's left and bottom edges: x = 20 + 150 = 170, y = 215
    // - 150 = 65. The handle reaches three pixels to either side of that point.
    Show(0, 300);
    EXPECT_EQ(curve.GetPlotRect(), CRect(20, 5, 230, 215));
    EXPECT_DOUBLE_EQ(curve.GetXScale(), 0.5);
    EXPECT_DOUBLE_EQ(curve.GetYScale(), 0.5);
    EXPECT_EQ(curve.GetHandleRect(), CRect(167, 62, 173, 68));
}

TEST_F(LimiterCurveTest, CurveFrameGridAndLabelsAcrossTheScale)
{
    struct SCase {
        int threshold;
        CPoint p;  // the threshold point
    };
    // Both ends and one value between them. Each point is (20 + t / 2, 215 - t / 2), so 0 falls on
    // the lower left corner of the plot and 420 on the upper right.
    for (const SCase c : {SCase{0, {20, 215}}, SCase{300, {170, 65}}, SCase{420, {230, 5}}}) {
        SCOPED_TRACE(c.threshold);
        Show(0, c.threshold);
        EXPECT_EQ(curve.GetHandleRect(), CRect(c.p.x - 3, c.p.y - 3, c.p.x + 3, c.p.y + 3));
        // The handle, yellow, where it lies inside the client.
        if (c.threshold == 300) {
            EXPECT_EQ(At(170, 65), cYellow);
        } else if (c.threshold == 0) {
            EXPECT_TRUE(Near(At(21, 213), cYellow, 40));
        }
        // The flat part, in output 0's colour, unless it is the top edge.
        if (c.threshold < 420) {
            // Column 200 is right of the handle in both cases that get here. The flat stroke is
            // two pixels thick and covers the row of the threshold point and the one above it, 64
            // and 65 for threshold 300.
            EXPECT_EQ(At(200, c.p.y - 1), RGB(255, 0, 0));
            EXPECT_EQ(At(200, c.p.y), RGB(255, 0, 0));
        }
        // The 1:1 part covers the grey dash beneath it.
        if (c.threshold > 0) {
            // Halfway between the plot's left edge and the threshold point, column 95 for 300 and
            // 125 for 420, which keeps the sample away from the handle.
            const int mid = (20 + c.p.x) / 2;
            EXPECT_TRUE(Near(OnRise(mid), RGB(255, 0, 0))) << std::hex << OnRise(mid);
            EXPECT_FALSE(Near(OnRise(mid), cDash));
        }
        // Frame, grid rows (65/115/165) and columns (70/120/170) away from the curve.
        EXPECT_EQ(At(20, 120), cPlotFrame);
        // The plot's right edge, 230, is exclusive, so the frame's last column is 229.
        EXPECT_EQ(At(229, 120), cPlotFrame);
        // Grid lines are 50 px, or 100 steps, apart. Column 222 and row 30 are chosen because the
        // diagonal meets them at (222, 13) and (205, 30), away from the tested lines. A grid line
        // that runs through the threshold point is skipped, as the curve or handle covers it.
        for (int y : {65, 115, 165}) {
            if (std::abs(y - c.p.y) > 2) {
                EXPECT_EQ(At(222, y), cPlotGrid) << y;
            }
        }
        for (int x : {70, 120, 170}) {
            if (std::abs(x - c.p.x) > 3) {
                EXPECT_EQ(At(x, 30), cPlotGrid) << x;
            }
        }
        EXPECT_EQ(At(5, 225), cPlotBlack);
        // The left margin holds the labels of one axis and the strip below the plot those of the
        // other; each must show some text.
        EXPECT_GT(CountNear(CRect(0, 0, 20, 230), cLabel), 30);
        EXPECT_GT(CountNear(CRect(20, 216, 240, 230), cLabel), 15);
        if (c.threshold == 300)
            Screenshot("limiter_curve_300");
    }
}

TEST_F(LimiterCurveTest, EachOutputDrawsInItsOwnColourLinkedOrNot)
{
    // Puts output 3 into output 2's link group, to show that a linked output still keeps its own
    // colour. The group table is global, so InitOutputLinks resets it at the end.
    g_outputLinkGroup[3] = g_outputLinkGroup[2].load();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Show(i, 300);
        const COLORREF want = g_colorOutput[i].ToColorRef();
        EXPECT_EQ(curve.GetCurveColor(), g_colorOutput[i].ToArgb());
        // For threshold 300 this point is on the upper row of the flat stroke, clear of the handle
        // and of the grid row at 65.
        EXPECT_EQ(At(200, 64), want);
    }
    model->InitOutputLinks();
}

TEST_F(LimiterCurveTest, NoChannelOrAnotherModeDrawsNoCurve)
{
    // No model: frame, grid and labels, no curve, and a refresh reads nothing.
    model->GetOutputChannel(0)->SetLimiterThreshold(300);
    // SetChannelArray is left out on purpose. SelectChannel and Refresh must then cope without a
    // model and leave the channel null.
    curve.CalcLayout();
    curve.SetMode(CCOM_EXT_LIMStatic::kModeShown);
    curve.SelectChannel(0);
    curve.Refresh();
    ui.RunUntilIdle();
    EXPECT_EQ(curve.GetChannel(), nullptr);
    EXPECT_EQ(At(20, 120), cPlotFrame);
    EXPECT_EQ(At(200, 64), cPlotBlack);
    EXPECT_EQ(CountColour(&curve, curve.GetPlotRect(), cYellow), 0);

    // Mode 0: nothing is drawn and the pointer is ignored.
    CCOM_EXT_LIMStatic idle;
    // This second curve gets layout, model and channel but no SetMode, so it stays in its initial
    // mode. It is a local that TearDown does not know, hence the DestroyWindow at the end of the
    // test.
    ASSERT_TRUE(idle.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(260, 10, 400, 150), &host, kCurveId + 1));
    idle.CalcLayout();
    idle.SetChannelArray(model.get());
    idle.SelectChannel(0);
    host.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(CountColour(&idle, CRect(0, 0, 140, 140), cPlotFrame), 0);
    EXPECT_EQ(CountColour(&idle, CRect(0, 0, 140, 140), cYellow), 0);
    ui.MouseMove(&idle, idle.GetHandleRect().TopLeft() + CPoint(2, 2));
    ui.RunUntilIdle();
    EXPECT_FALSE(idle.IsPointerOverHandle());
    idle.DestroyWindow();
}

// ---------------------------------------------------------------- pointer

TEST_F(LimiterCurveTest, HandleHitTestIsHalfOpenAndSetsTheCursor)
{
    Show(0, 300);
    struct SCase {
        CPoint p;
        bool over;
    };
    // The handle is (167, 62)-(173, 68): its left and top edges belong to it, its right and bottom
    // edges do not. So x = 172 hits and x = 173 misses.
    for (const SCase c : {SCase{{167, 62}, true}, SCase{{172, 67}, true}, SCase{{173, 65}, false},
                          SCase{{170, 68}, false}, SCase{{166, 65}, false}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        Move(&curve, c.p);
        EXPECT_EQ(curve.IsPointerOverHandle(), c.over);
        EXPECT_EQ(CursorNow(), LoadCursor(nullptr, c.over ? IDC_SIZENESW : IDC_ARROW));
    }
}

TEST_F(LimiterCurveTest, PressBesideTheHandleCapturesWithoutDragging)
{
    Show(0, 300);
    // A point inside the plot but off the handle. The press takes the capture all the same, yet
    // the 70 px move that follows must not change the threshold.
    Move(&curve, {100, 100});
    Down(&curve, {100, 100});
    EXPECT_EQ(GetCapture(), curve.GetSafeHwnd());
    EXPECT_FALSE(curve.IsDragging());
    Move(&curve, {100, 30}, MK_LBUTTON);
    Up(&curve, {100, 30});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(curve.GetThreshold(), 300);
}

TEST_F(LimiterCurveTest, UnboundDragMovesOnlyTheCopyUntilRefresh)
{
    Show(0, 300);
    Drag({170, 65}, {40, 115});  // 100 px down: 200 steps; x does not matter
    EXPECT_EQ(curve.GetThreshold(), 200);
    // With no spin and edit bound, the drag changes only the curve's copy. Refresh, and selecting
    // the same output again, both read the model anew and so discard the dragged value.
    EXPECT_EQ(model->GetOutputChannel(0)->GetLimiterThreshold(), 300);
    EXPECT_EQ(At(170, 65), cYellow);  // the picture has not moved
    curve.Refresh();
    EXPECT_EQ(curve.GetThreshold(), 300);
    Drag({170, 65}, {170, 115});
    curve.SelectChannel(0);
    EXPECT_EQ(curve.GetThreshold(), 300);
}

TEST_F(LimiterCurveTest, DragClampsToTheScale)
{
    struct SCase {
        int y;
        int threshold;
    };
    // The threshold is (215 - y) * 2, cut to 0..420. For y = -40 that is 510, giving 420; y = 2
    // gives 426, also 420; y = 260 gives -90, so 0; y = 114 gives 202, inside the scale.
    for (const SCase c : {SCase{-40, 420}, SCase{2, 420}, SCase{215, 0}, SCase{260, 0}, SCase{114, 202}}) {
        SCOPED_TRACE(c.y);
        // The pair is built for each case and destroyed at its end, because the same objects and
        // ids are created again. Show puts the threshold back to 300, so that the press at (170,
        // 65) lands on the handle.
        BindPair(spin1, edit1, 260, 3000);
        Show(0, 300);
        curve.SetThresholdControls(&spin1, &edit1);
        Drag({170, 65}, {170, c.y});
        EXPECT_EQ(curve.GetThreshold(), c.threshold);
        EXPECT_EQ(model->GetOutputChannel(0)->GetLimiterThreshold(), c.threshold);
        spin1.DestroyWindow();
        edit1.DestroyWindow();
    }
}

TEST_F(LimiterCurveTest, BoundDragMovesBothPairsTheModelAndLinkedPartners)
{
    BindPair(spin1, edit1, 260, 3000);
    BindPair(spin2, edit2, 340, 3010);
    // Starts from the default links, so that only output 3 is tied to output 2, whatever an
    // earlier test left.
    model->InitOutputLinks();
    g_outputLinkGroup[3] = g_outputLinkGroup[2].load();
    Show(2, 300);
    curve.SetThresholdControls(&spin1, &edit1);
    curve.SetThresholdControls2(&spin2, &edit2);
    g_deviceConnected = 1;
    {
        CModelLock lock;
        // Clears the limiter's dirty mark, so that what the scan finds below comes from the drag
        // and not from setting up the threshold.
        model->GetOutputChannel(2)->SetLimiterDirty(0);
    }
    Move(&curve, {170, 65});
    Down(&curve, {170, 65});
    for (int y : {85, 105}) {
        SCOPED_TRACE(y);
        Move(&curve, {170, y}, MK_LBUTTON);
        // Row 85 gives 260 and row 105 gives 220. The checks run between moves with the button
        // still down, so each move has to update both pairs, the model and the linked output at
        // once, not only on release.
        const int want = (215 - y) * 2;
        EXPECT_EQ(curve.GetThreshold(), want);
        EXPECT_EQ(spin1.GetPos(), want);
        EXPECT_EQ(spin2.GetPos(), want);
        EXPECT_TRUE(edit1.IsHighlighted());
        EXPECT_TRUE(edit2.IsHighlighted());
        EXPECT_EQ(model->GetOutputChannel(2)->GetLimiterThreshold(), want);
        EXPECT_EQ(model->GetOutputChannel(3)->GetLimiterThreshold(), want);
        EXPECT_EQ(At(20 + want / 2, y), cYellow);  // drawn again at the new point
    }
    Up(&curve, {170, 105});

    // The change scan sends output 2's limiter group.
    CSendData* frame = nullptr;
    {
        // The lock is held for the scan alone; the frame is the caller's to delete and is examined
        // outside it.
        CModelLock lock;
        frame = ScanOutput(*model->GetOutputChannel(2), SScanSteps{});
    }
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<CSendData> owned(frame);
    // Byte 8 of the frame carries the output's index and byte 9 its limiter group.
    EXPECT_EQ(frame->GetData()[8], 2);
    EXPECT_EQ(frame->GetData()[9], model->GetOutputChannel(2)->GetLimiterGroup());
    EXPECT_EQ(model->GetOutputChannel(2)->GetLimiterGroup(), 35);
    model->InitOutputLinks();
    Screenshot("limiter_curve_bound_drag");
}

// ---------------------------------------------------------------- bad input

TEST_F(LimiterCurveTest, OutputOutsideTheEightChangesNothing)
{
    Show(5, 300);
    // One below the first output, one past the last, and a far larger index. A refused index must
    // leave index, channel and colour together on output 5, not just one of them.
    for (int i : {-1, 8, 255}) {
        curve.SelectChannel(i);
        EXPECT_EQ(curve.GetSelectedIndex(), 5);
        EXPECT_EQ(curve.GetChannel(), model->GetOutputChannel(5));
        EXPECT_EQ(curve.GetCurveColor(), g_colorOutput[5].ToArgb());
    }
}

TEST_F(LimiterCurveTest, NoScaleMeansNoDragAndNoDrawingOutsideTheClient)
{
    // The mode set before the layout: both scales are zero.
    BindPair(spin1, edit1, 260, 3000);
    CCOM_EXT_LIMStatic early;
    ASSERT_TRUE(early.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(260, 60, 400, 200), &host, kCurveId + 1));
    // The mode comes before the layout here, the reverse of Show, to get the zero scales.
    early.SetMode(CCOM_EXT_LIMStatic::kModeShown);
    early.CalcLayout();
    early.SetChannelArray(model.get());
    early.SetThresholdControls(&spin1, &edit1);
    early.SelectChannel(0);
    ui.RunUntilIdle();
    const CPoint h = early.GetHandleRect().TopLeft() + CPoint(2, 2);
    ui.MouseMove(&early, h);
    ui.MouseDown(&early, h);
    ui.MouseMove(&early, h + CPoint(0, -30), MK_LBUTTON);
    ui.MouseUp(&early, h + CPoint(0, -30));
    ui.RunUntilIdle();
    EXPECT_EQ(early.GetThreshold(), model->GetOutputChannel(0)->GetLimiterThreshold());
    early.DestroyWindow();

    // A client too small for the plot: inverted plot, negative scales.
    CCOM_EXT_LIMStatic tiny;
    // The margins seen on the big curve, 20 + 10 px across and 5 + 15 px down, add up to more than
    // this 20 x 15 client, which turns the plot inside out.
    ASSERT_TRUE(tiny.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(300, 220, 320, 235), &host, kCurveId + 2));
    tiny.CalcLayout();
    tiny.SetMode(CCOM_EXT_LIMStatic::kModeShown);
    tiny.SetChannelArray(model.get());
    tiny.SelectChannel(0);
    ui.RunUntilIdle();
    EXPECT_LT(tiny.GetYScale(), 0.0);
    // Host pixels just left of, right of and below the tiny control. They must keep the parent's
    // fill, so the inverted plot has not painted past its own window.
    EXPECT_EQ(CUiHarness::Pixel(&host, 299, 228), kParentFill);
    EXPECT_EQ(CUiHarness::Pixel(&host, 321, 228), kParentFill);
    EXPECT_EQ(CUiHarness::Pixel(&host, 310, 236), kParentFill);
    const CPoint t = tiny.GetHandleRect().TopLeft() + CPoint(1, 1);
    ui.MouseMove(&tiny, t);
    ui.MouseDown(&tiny, t);
    ui.MouseMove(&tiny, CPoint(5, 0), MK_LBUTTON);
    ui.MouseUp(&tiny, CPoint(5, 0));
    ui.RunUntilIdle();
    EXPECT_EQ(tiny.GetThreshold(), model->GetOutputChannel(0)->GetLimiterThreshold());
    tiny.DestroyWindow();
}

}  // namespace
