// The link indicator, the framed group box, the hyperlink and the coloured
// radio button: colours, geometry and timing by pixel probes and state; the
// font record builder; opening a web address through a recording opener.
#include <cstring>

#include "ButtonTestSupport.h"
#include "controls/ButtonRadio.h"
#include "controls/DialogBrush.h"
#include "controls/FramedGroupBox.h"
#include "controls/LinkStatic.h"
#include "controls/LogFontBuilder.h"
#include "controls/Show_Link.h"
#include "platform/gdi/ClientDC.h"
#include "platform/gdi/SysColors.h"
#include "platform/host/DesktopOpen.h"

using namespace buttontest;

// Named: its sources share units with others in a unity build.
namespace frames_and_links_test {
namespace {

// The dark face doubles as the background colour against which the ink of the indicator's text is
// measured.
constexpr COLORREF kLight = RGB(250, 250, 250), kDarkFace = RGB(73, 72, 72), kRed = RGB(255, 0, 0);

// Keeps the addresses in the order they were opened, so that comparing the whole list also catches
// an address opened twice. It reports success, which the ShellExecute checks below depend on.
class CRecordingOpener : public IDesktopOpener {
public:
    std::vector<std::string> opened;
    BOOL OpenUrl(const CString& url) override
    {
        opened.emplace_back(url.GetString());
        return TRUE;
    }
};

class FramesAndLinksTest : public CButtonTestBase {
protected:
    // A failed assertion here skips the test body. The queue is drained at the end so that the
    // host's first paint isn't mixed with what a test does later.
    void SetUp() override
    {
        InstallResources();
        SetDesktopOpener(&opener);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, and a test may have destroyed the host itself,
        // so the window is checked first.
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        // The opener is a member of the fixture and dies with it; leaving it installed would keep
        // a dangling pointer for later tests.
        SetDesktopOpener(nullptr);
    }
    CRecordingOpener opener;
};

// ---- link indicator ----

TEST_F(FramesAndLinksTest, LinkIndicatorLightTextCentredLess19AndBlinksRedEvery1001ms)
{
    CShow_Link link;
    ASSERT_TRUE(link.Create("Offline", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &host, 700));
    ui.RunUntilIdle();
    // Create was given no button type, so the control has switched itself to owner draw.
    EXPECT_EQ(link.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(Px(link), kDarkFace);
    const CRect all(0, 0, 200, 30);
    const CRect ink = Ink(&link, all, kDarkFace);
    // The text is centred in the width less 19 pixels: (200 - 19) / 2 = 90.5 rather than 100. The
    // tolerance of 2 allows for uneven space beside the glyphs.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, (200 - 19) / 2.0, 2.0);
    EXPECT_GT(CountColour(&link, all, kLight), 5);

    link.StartBlink();
    EXPECT_EQ(CountColour(&link, all, kRed), 0);  // no paint at the start
    // The two steps pin the period: nothing has changed after 1000 ms, and one more millisecond
    // brings the first tick. The phases then go red at 1001, light at 2002 and red again at 3003.
    ui.Advance(1000);
    EXPECT_EQ(CountColour(&link, all, kRed), 0);
    ui.Advance(1);
    EXPECT_GT(CountColour(&link, all, kRed), 5);
    EXPECT_EQ(CountColour(&link, all, kLight), 0);
    ui.Advance(1001);
    EXPECT_EQ(CountColour(&link, all, kRed), 0);
    EXPECT_GT(CountColour(&link, all, kLight), 5);
    ui.Advance(1001);
    ASSERT_GT(CountColour(&link, all, kRed), 5);
    // Stopped in the red phase: light at once, and no more ticks.
    link.StopBlink();
    // The clock isn't advanced between the stop and this probe, so the return to the light colour
    // can't come from another tick.
    EXPECT_EQ(CountColour(&link, all, kRed), 0);
    EXPECT_GT(CountColour(&link, all, kLight), 5);
    // Four periods of 1001 ms fit into this wait, so a timer still running would have ticked
    // again.
    ui.Advance(5000);
    EXPECT_EQ(CountColour(&link, all, kRed), 0);
}

TEST_F(FramesAndLinksTest, LinkIndicatorFontOrTheContextsOwnAndKindsByTheRule)
{
    CShow_Link plain, big;
    ASSERT_TRUE(plain.Create("Link", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 50), &host, 701));
    ASSERT_TRUE(big.Create("Link", WS_CHILD | WS_VISIBLE, CRect(10, 60, 210, 100), &host, 702));
    CFont font;
    font.CreateFont(-30, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    big.SetFont(&font);
    ui.RunUntilIdle();
    const CRect all(0, 0, 200, 40);
    EXPECT_GT(Ink(&plain, all, kDarkFace).Height(), 4);
    // Without SetFont the text uses the font already in the device context; the 30 pixel bold font
    // must be clearly taller than that.
    EXPECT_GT(Ink(&big, all, kDarkFace).Height(), Ink(&plain, all, kDarkFace).Height() + 5);

    CShow_Link check, radio;
    ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 110, 110, 130), &host, 703));
    ASSERT_TRUE(radio.Create("r", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 140, 110, 160), &host, 704));
    ui.RunUntilIdle();
    // The kind is the class's own number and not the style value. Check boxes and radio buttons
    // keep their button type, unlike the plain button above, which turns into owner draw.
    EXPECT_EQ(check.GetKind(), 2);
    EXPECT_EQ(radio.GetKind(), 4);
    EXPECT_EQ(check.GetStyle() & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(radio.GetStyle() & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    for (CShow_Link* b : {&check, &radio}) {
        // DrawItem is called by hand, with a null device context in the record. For these kinds it
        // must leave the dark face unpainted.
        DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, b->GetSafeHwnd(), nullptr, CRect(0, 0, 100, 20), 0};
        b->DrawItem(&dis);
        EXPECT_EQ(CountColour(b, CRect(0, 0, 100, 20), kDarkFace), 0);
    }
}

// ---- group box ----

class CGroupProbe {
public:
    // Works out where the caption and the top line should be. The order counts: h0 is the text
    // height in the context's initial font, and the caption font is selected afterwards to measure
    // cx. With a frame top of 0 and h0 of 16, the line is at y = 16 / 2 - 1 = 7. The values are
    // taken once, so a change of text or font needs a new probe.
    explicit CGroupProbe(CFramedGroupBox& box)
    {
        CClientDC dc(&box);
        CString text;
        box.GetWindowText(text);
        h0 = dc.GetTextExtent(text).cy;
        dc.SelectObject(box.GetCaptionFont());
        cx = dc.GetTextExtent(text).cx;
        const CRect f = box.GetFrameRect();
        y = f.top + h0 / 2 - 1;
    }
    int h0 = 0, cx = 0, y = 0;
};

TEST_F(FramesAndLinksTest, GroupBoxFramesAtTheirCoordinates)
{
    const COLORREF c1 = RGB(255, 0, 0), c2 = RGB(0, 0, 255);
    CFramedGroupBox box;
    ASSERT_TRUE(box.Create("Limiter", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 20, 220, 120), &host, 710));
    box.SetColors(c1, c2);
    ui.RunUntilIdle();
    EXPECT_EQ(box.GetFrameType(), 1);
    const CGroupProbe p(box);
    const int L = 0, R = 200, B = 100;
    // The caption starts 8 pixels from the left edge by default, so probes at L + 3 and x2 + 3 hit
    // the line on either side of the gap.
    const int x1 = L + 8, x2 = x1 + p.cx;
    // Etched: dark outer lines, light inner ones (the outer light lines lie
    // on the rectangle's right and bottom edges, outside the client).
    EXPECT_EQ(Px(box, L + 3, p.y), c1);
    EXPECT_EQ(Px(box, x2 + 3, p.y), c1);
    EXPECT_EQ(Px(box, L + 3, p.y + 1), c2);
    EXPECT_EQ(Px(box, L, p.y + 20), c1);
    EXPECT_EQ(Px(box, L + 1, p.y + 20), c2);
    EXPECT_EQ(Px(box, L + 20, B - 1), c1);
    EXPECT_EQ(Px(box, R - 1, p.y + 20), c1);
    EXPECT_EQ(Px(box, R - 2, p.y + 1), c2);
    EXPECT_EQ(CountColour(&box, CRect(x1 + 1, p.y, x2 - 1, p.y + 1), c1), 0);  // the gap

    // The box paints no background of its own: the parent's repaint clears it.
    box.SetFrameType(CFramedGroupBox::kFlat);
    host.Invalidate();
    ui.RunUntilIdle();
    // A flat frame has the first colour alone; the places where the etched frame had its inner
    // line must no longer show the second.
    EXPECT_EQ(Px(box, L, p.y + 20), c1);
    EXPECT_NE(Px(box, L + 1, p.y + 20), c2);
    EXPECT_NE(Px(box, L + 3, p.y + 1), c2);
    EXPECT_EQ(Px(box, L + 3, p.y), c1);

    box.SetFrameType(CFramedGroupBox::kDouble);
    host.Invalidate();
    ui.RunUntilIdle();
    EXPECT_EQ(Px(box, L + 3, p.y), c1);
    // Here the second line lies above the first, at y - 1, while the etched frame has it below, at
    // y + 1.
    EXPECT_EQ(Px(box, L + 3, p.y - 1), c2);
    EXPECT_EQ(Px(box, L, p.y + 20), c1);

    // An unknown type falls back to etched instead of being stored.
    box.SetFrameType(99);
    EXPECT_EQ(box.GetFrameType(), CFramedGroupBox::kEtched);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/framed_group_box.png"));
}

TEST_F(FramesAndLinksTest, GroupBoxCaptionGapPerAlignmentMarginAndLift)
{
    const COLORREF c1 = RGB(255, 0, 0);
    // The alignment uses the values of BS_LEFT, BS_RIGHT and BS_CENTER, the last being both bits
    // together. A box with neither bit counts as left.
    struct SRow {
        DWORD style;
        int align;
    } rows[] = {{0, 0x100}, {BS_LEFT, 0x100}, {BS_RIGHT, 0x200}, {BS_CENTER, 0x300}};
    for (const SRow& row : rows) {
        CFramedGroupBox box;
        ASSERT_TRUE(box.Create("Gain", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | row.style, CRect(20, 20, 220, 120),
                               &host, 711));
        EXPECT_EQ(box.GetAlignment(), row.align);
        box.SetColors(c1, c1);
        box.SetMargins(20, 0);
        box.Invalidate();
        ui.RunUntilIdle();
        const CGroupProbe p(box);
        // With a caption 40 pixels wide, the left one starts at the margin, 20, and the right one
        // at 200 - 20 - 40 = 140. The centred one ignores the margin and starts at (200 - 40) / 2
        // = 80.
        const int x1 = row.align == 0x100 ? 20 : row.align == 0x200 ? 200 - 20 - p.cx : (200 - p.cx) / 2;
        const int x2 = x1 + p.cx;
        EXPECT_EQ(Px(box, x1 - 2, p.y), c1) << row.align;
        EXPECT_EQ(Px(box, x2 + 2, p.y), c1) << row.align;
        EXPECT_EQ(CountColour(&box, CRect(x1 + 1, p.y, x2 - 1, p.y + 1), c1), 0) << row.align;
        // The caption is centred on the top line; a lift raises it by half.
        const CRect gap(x1 + 1, 0, x2 - 1, p.y + 12);
        const CRect at = Ink(&box, gap, kParentFill);
        box.SetMargins(20, 8);
        host.Invalidate();
        ui.RunUntilIdle();
        const CRect lifted = Ink(&box, gap, kParentFill);
        EXPECT_GT(at.bottom, p.y) << row.align;
        // A lift of 8 moves the caption up by 8 / 2 = 4 pixels, give or take one for rounding.
        EXPECT_NEAR(lifted.bottom, at.bottom - 4, 1) << row.align;
        // The next row creates its box with the same id in the same place, so this one has to go
        // first.
        box.DestroyWindow();
    }
}

TEST_F(FramesAndLinksTest, GroupBoxEmptyCaptionDisabledColoursAndNoCaptionFlag)
{
    const COLORREF c1 = RGB(255, 0, 0), c2 = RGB(0, 0, 255);
    CFramedGroupBox box;
    ASSERT_TRUE(box.Create("Delay", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 20, 220, 120), &host, 712));
    box.SetColors(c1, c2);
    box.SetText("");
    ui.RunUntilIdle();
    const CGroupProbe p(box);
    // All 197 pixels from x = 1 to 197 have the line's colour: an empty caption leaves no gap, not
    // even a narrow one at the margin.
    EXPECT_EQ(CountColour(&box, CRect(1, p.y, 198, p.y + 1), c1), 197);  // closed

    box.SetText("Delay");
    box.EnableWindow(FALSE);
    host.Invalidate();
    ui.RunUntilIdle();
    // While disabled, the system shadow and highlight colours replace the two set above. Those
    // aren't lost: the box is enabled again below without setting them anew.
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(Px(box, 0, p.y + 20), shadow);
    EXPECT_EQ(Px(box, 1, p.y + 20), light);
    EXPECT_EQ(CountColour(&box, CRect(0, 0, 200, 100), RGB(0, 0, 0)), 0);  // no caption
    box.EnableWindow(TRUE);
    ui.RunUntilIdle();
    EXPECT_GT(CountColour(&box, CRect(0, 0, 200, 100), RGB(0, 0, 0)), 5);

    // 0 restores the default of that colour.
    box.SetColors(0, c2);
    COLORREF a = 1, b = 1;
    box.GetColors(a, b);
    EXPECT_EQ(a, shadow);
    EXPECT_EQ(b, c2);

    // Either bit of the extended style is enough on its own to suppress the caption, although the
    // window still has its text.
    for (DWORD ex : {0x40u, 0x80u}) {
        CFramedGroupBox quiet;
        ASSERT_TRUE(quiet.CreateEx(ex, WC_BUTTON, "Quiet", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                   CRect(20, 150, 220, 250), &host, 713));
        ui.RunUntilIdle();
        EXPECT_EQ(quiet.GetNoCaption(), 1);
        EXPECT_EQ(CountColour(&quiet, CRect(0, 0, 200, 100), RGB(0, 0, 0)), 0);
        quiet.DestroyWindow();
    }
}

TEST_F(FramesAndLinksTest, GroupBoxFrameRectangleUnderExtendedStyles)
{
    struct SRow {
        DWORD ex;
        // Positive left and top values and negative right and bottom values move the edges inward.
        // For WS_EX_CLIENTEDGE the 200 by 100 box gets a frame of 200 - 2 - 3 = 195 by 100 - 3 - 3
        // = 94. The combined row isn't the plain sum of its two styles: the right edge moves by 6,
        // not 4 + 3 = 7.
        CRect inset;  // added to the window rectangle in client coordinates
    } rows[] = {
        {0, CRect(0, 0, 0, 0)},
        {WS_EX_DLGMODALFRAME, CRect(3, 4, -4, -4)},
        {WS_EX_CLIENTEDGE, CRect(2, 3, -3, -3)},
        {WS_EX_STATICEDGE, CRect(1, 2, -2, -2)},
        {WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE, CRect(5, 7, -6, -7)},
    };
    for (const SRow& row : rows) {
        CFramedGroupBox box;
        ASSERT_TRUE(box.CreateEx(row.ex, WC_BUTTON, "E", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 20, 220, 120),
                                 &host, 714));
        CRect w;
        box.GetWindowRect(&w);
        box.ScreenToClient(&w);
        const CRect want(w.left + row.inset.left, w.top + row.inset.top, w.right + row.inset.right,
                         w.bottom + row.inset.bottom);
        EXPECT_EQ(box.GetFrameRect(), want) << row.ex;
        box.DestroyWindow();
    }
}

TEST_F(FramesAndLinksTest, GroupBoxFontsRefreshAndAQueueThatGoesIdle)
{
    CFramedGroupBox box;
    ASSERT_TRUE(box.Create("Gate", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | BS_FLAT, CRect(20, 20, 220, 120), &host,
                           715));
    ui.RunUntilIdle();
    EXPECT_EQ(box.GetFrameType(), 0);  // flat from a template still draws etched
    LOGFONT lf{};
    box.GetCaptionFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // 10 * 96 / 72 = 13.3, rounded to 13; the negative sign asks for character height rather than
    // cell height.
    EXPECT_EQ(lf.lfHeight, -13);  // 10 points at 96 dpi
    // A null font doesn't leave the caption without one: the box falls back to its own default
    // face and size.
    box.SetFont(nullptr);
    box.GetCaptionFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfHeight, -11);

    box.SetFrameType(CFramedGroupBox::kDouble);
    box.SetWindowText("Gate 2");
    // Refresh takes the frame type from the window style again, so the double frame set just
    // before gives way to the 0 that BS_FLAT stands for.
    box.Refresh();
    EXPECT_EQ(box.GetFrameType(), 0);
    const CGroupProbe p(box);
    EXPECT_GT(p.cx, 0);

    // Changes repaint and the queue goes idle; so does the colour handler,
    // which repaints the parent.
    box.SetText("Noise gate");
    box.SetTextColor(RGB(0, 128, 0));
    box.SetColors(RGB(255, 0, 0), RGB(0, 0, 255));
    // The run must end after fewer than 50 steps. A paint that invalidated the box or its parent
    // again would keep the queue busy without end.
    EXPECT_LT(ui.RunUntilIdle(), 50);
    CClientDC dc(&box);
    // Sends by hand the message a static control's parent gets when the control is about to paint,
    // so that the box's colour handler runs.
    host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                     reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    EXPECT_LT(ui.RunUntilIdle(), 50);
    int green = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = CUiHarness::Pixel(&box, x, y);
            // Adds 1 for each greenish pixel. The limits are loose because smoothed glyph edges
            // mix the text colour with the background.
            green += GetGValue(c) > 90 && GetRValue(c) < 60 && GetBValue(c) < 60;
        }
    EXPECT_GT(green, 5);
}

// ---- hyperlink ----

TEST_F(FramesAndLinksTest, HyperlinkRedWhileOverHoldsCaptureAndOpensOnceOnClick)
{
    // The brush is a global that may still hold a handle from earlier use, so it is released
    // before a new one is created.
    g_dialogBrush.DeleteObject();
    g_dialogBrush.CreateSolidBrush(0x00EEE4E3);
    CLinkStatic link;
    ASSERT_TRUE(link.Create("www.example.com", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 150, 220, 170), &host,
                            720));
    ui.RunUntilIdle();
    const CRect all(0, 0, 200, 20);
    // The face the link paints is not the brush's colour: 0x00EEE4E3 is blue, green, red from the
    // top byte, so RGB(227, 228, 238). The pixel probe and the brush check at the end therefore
    // test different things.
    const COLORREF face = RGB(229, 229, 229);
    EXPECT_EQ(Px(link), face);
    EXPECT_GT(CountColour(&link, all, RGB(0, 0, 0)), 5);
    EXPECT_EQ(CountColour(&link, all, kRed), 0);

    // Entering the link takes the mouse capture. That is how it learns that the pointer has left,
    // since the move outside would otherwise go to the host.
    Move(&link, CPoint(10, 10));
    EXPECT_TRUE(link.IsOver());
    EXPECT_EQ(GetCapture(), link.GetSafeHwnd());
    EXPECT_GT(CountColour(&link, all, kRed), 5);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, 213));
    Move(&link, CPoint(12, 10));
    EXPECT_TRUE(link.IsOver());
    Move(&host, CPoint(300, 280));  // captured: the move comes to the link
    EXPECT_FALSE(link.IsOver());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(CountColour(&link, all, kRed), 0);

    // The pointer has to enter again first, because leaving has released the capture and cleared
    // the hover state.
    Move(&link, CPoint(10, 10));
    ui.Click(&link, CPoint(10, 10));
    ui.RunUntilIdle();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"http://www.example.com"}));
    EXPECT_EQ(GetCapture(), nullptr);

    CClientDC dc(&link);
    const LRESULT brush = host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                           reinterpret_cast<LPARAM>(link.GetSafeHwnd()));
    // The handles are compared, so the link must answer with the shared dialog brush itself and
    // not with another one of the same colour.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle()));
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/link_static.png"));
}

TEST_F(FramesAndLinksTest, HyperlinkTextFormatFromStaticStyles)
{
    // The mapping needs no window. Word wrapping is the default, and both SS_CENTERIMAGE and the
    // ellipsis styles switch it off. SS_WORDELLIPSIS consists of the bits of the end and path
    // styles together, which is why its row has the flags of both.
    struct SRow {
        DWORD style;
        UINT format;
    } rows[] = {
        {SS_LEFT, DT_WORDBREAK},
        {SS_RIGHT, DT_RIGHT | DT_WORDBREAK},
        {SS_CENTER, DT_CENTER | DT_WORDBREAK},
        {SS_CENTERIMAGE, DT_VCENTER | DT_SINGLELINE},
        {SS_NOPREFIX, DT_NOPREFIX | DT_WORDBREAK},
        {SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
        {SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
        {SS_WORDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
        {SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(CLinkStatic::TextFormatFor(row.style), row.format) << std::hex << row.style;
}

TEST_F(FramesAndLinksTest, DesktopOpenTurnsTextsIntoAddressesAndOpensOnlyOpen)
{
    EXPECT_STREQ(DesktopUrlFor("www.example.com").GetString(), "http://www.example.com");
    // Surrounding spaces are trimmed, and an address that already has a scheme gets no second one.
    EXPECT_STREQ(DesktopUrlFor(" https://example.org/a?b=1 ").GetString(), "https://example.org/a?b=1");
    EXPECT_TRUE(DesktopUrlFor("").IsEmpty());
    // ShellExecute reports success by a value above 32 and failure by 32 or less. A verb other
    // than "open" and an empty text both fail.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "open", "www.a.org", nullptr, nullptr, 2)), 32u);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "print", "www.a.org", nullptr, nullptr, 2)), 32u);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(ShellExecute(nullptr, "open", "", nullptr, nullptr, 2)), 32u);
    // Just the one successful call reached the opener; building an address opens nothing.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"http://www.a.org"}));
}

// ---- radio button and font record ----

class CStripes : public CWnd {
public:
    // Two-pixel stripes in two colours, repeating every 4 pixels. A control that filled its
    // background with one colour would show against them. TRUE tells the system that the
    // background is done.
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        for (int x = 0; x < rc.right; x += 4) {
            pDC->FillSolidRect(x, 0, 2, rc.bottom, RGB(200, 180, 60));
            pDC->FillSolidRect(x + 2, 0, 2, rc.bottom, RGB(60, 120, 200));
        }
        return TRUE;
    }
};

TEST_F(FramesAndLinksTest, RadioCaptionInItsColourOverAPatternedDialog)
{
    CStripes dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dlg", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    CButtonRadio radio;
    ASSERT_TRUE(radio.Create("Radio", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 10, 190, 40), &dialog, 730));
    radio.SetTextColor(RGB(0, 160, 0));
    EXPECT_EQ(radio.GetTextColor(), RGB(0, 160, 0));
    radio.Invalidate();
    ui.RunUntilIdle();
    EXPECT_GT(CountColour(&radio, CRect(0, 0, 180, 30), RGB(0, 160, 0)), 5);
    // Away from the circle and the caption the stripes show through.
    for (int x = 150; x < 158; ++x)
        EXPECT_EQ(CUiHarness::Pixel(&radio, x, 2), (x + 10) % 4 < 2 ? RGB(200, 180, 60) : RGB(60, 120, 200)) << x;
    EXPECT_TRUE(CUiHarness::SavePng(&dialog, SCREENSHOT_DIR "/button_radio.png"));
    dialog.DestroyWindow();
}

TEST_F(FramesAndLinksTest, LogFontBuilderFieldsAndFaceCutOnACharacterBoundary)
{
    // The height is in tenths of a point, the unit CreatePointFontIndirect expects: 100 means 10
    // points, which becomes the -13 pixels checked at the end.
    const CLogFontBuilder lf(100, 700, TRUE, "Arial");
    EXPECT_EQ(lf.lfHeight, 100);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfOutPrecision, 3);
    EXPECT_EQ(lf.lfClipPrecision, 2);
    EXPECT_EQ(lf.lfQuality, 2);
    EXPECT_EQ(lf.lfPitchAndFamily, 0);
    EXPECT_EQ(lf.lfWidth, 0);
    // Eleven three-byte characters: ten fit in 31 bytes.
    const CLogFontBuilder cn(90, 400, FALSE, "微软雅黑微软雅黑微软雅");
    EXPECT_EQ(std::strlen(cn.lfFaceName), 30u);
    EXPECT_STREQ(cn.lfFaceName, "微软雅黑微软雅黑微软");
    const CLogFontBuilder ascii(90, 400, FALSE, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(std::strlen(ascii.lfFaceName), 31u);
    CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(&lf));
    LOGFONT got{};
    font.GetLogFont(&got);
    EXPECT_EQ(got.lfHeight, -13);
    EXPECT_EQ(got.lfItalic, 1);
}

}  // namespace

namespace {

// A plain dialog background of RGB(227, 228, 238), the same value the hyperlink test gives to the
// dialog brush.
class CDialogFace : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, 0x00EEE4E3);
        return TRUE;
    }
};

// The four controls on a dialog face, for review.
TEST_F(FramesAndLinksTest, ScreenshotOfTheFourControls)
{
    CDialogFace dlg;
    ASSERT_TRUE(dlg.CreateEx(0, nullptr, "dlg", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 220), nullptr, 0));
    CFramedGroupBox box;
    ASSERT_TRUE(box.Create("Link", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 350, 120), &dlg, 740));
    box.SetColors(RGB(120, 120, 140), RGB(255, 255, 255));
    box.SetTextColor(RGB(0, 0, 160));
    CShow_Link indicator;
    ASSERT_TRUE(indicator.Create("Not connected", WS_CHILD | WS_VISIBLE, CRect(24, 40, 224, 64), &dlg, 741));
    CButtonRadio radio;
    ASSERT_TRUE(radio.Create("USB", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(24, 76, 124, 96), &dlg, 742));
    radio.SetTextColor(RGB(160, 0, 0));
    CLinkStatic link;
    ASSERT_TRUE(link.Create("www.example.com", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 140, 210, 160), &dlg,
                            743));
    ui.RunUntilIdle();
    radio.SetCheck(BST_CHECKED);
    indicator.StartBlink();
    // One full blink period brings the indicator to its red phase, so the picture shows that state
    // together with the checked radio button.
    ui.Advance(1001);
    EXPECT_GT(CountColour(&indicator, CRect(0, 0, 200, 24), kRed), 5);
    EXPECT_GT(CountColour(&radio, CRect(0, 0, 100, 20), RGB(160, 0, 0)), 5);
    EXPECT_TRUE(CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/frames_and_links.png"));
    // Destroying the dialog takes its child controls with it, so they need no calls of their own.
    dlg.DestroyWindow();
}

}  // namespace

}  // namespace frames_and_links_test
