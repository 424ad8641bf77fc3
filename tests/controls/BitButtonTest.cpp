// The bitmap push button: attaching, the look table by pixel probes, the
// caption rules, partners, the mouse-move notice, the hand cursor and a
// press that loses its capture.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <QBuffer>
#include <QImage>

#include "ButtonTestSupport.h"
#include "controls/BitButton.h"
#include "controls/HandCursor.h"
#include "platform/base/Trace.h"
#include "platform/gdi/SysColors.h"
#include "resources/Resources.h"

using namespace buttontest;

namespace {

// The ids run on from 9101 to 9111 and each shares its suffix with its colour below. 9199 stands
// apart because SetUp installs no bitmap under it; the missing-bitmap test relies on that and on
// the number itself in the traced line.
enum : UINT {
    kN = 9101, kH, kP, kHL, kSN, kSH, kSP, kSHL, kD, kDS, kBig, kMissing = 9199
};
// No two colours are equal, and none is the black or white the caption tests look for, so one
// pixel is enough to tell which bitmap was drawn.
constexpr COLORREF cN = RGB(200, 0, 0), cH = RGB(0, 200, 0), cP = RGB(0, 0, 200), cHL = RGB(200, 200, 0),
                   cSN = RGB(0, 200, 200), cSH = RGB(200, 0, 200), cSP = RGB(100, 100, 100),
                   cSHL = RGB(50, 150, 250), cD = RGB(128, 0, 128), cDS = RGB(0, 128, 128),
                   cBig = RGB(250, 128, 0);
constexpr int kW = 40, kHt = 20;

// Counts the draw requests and still passes each on, so a test can check both how often the button
// painted and what it shows.
class CCountingBitButton : public CBitButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++draws;
        CBitButton::DrawItem(p);
    }
};

class BitButtonTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        // The first pair gives the type that the bare braces after it take. These bitmaps all have
        // the same size, so changing looks does not resize the button; only kBig differs.
        for (auto [id, c] : {std::pair{kN, cN}, {kH, cH}, {kP, cP}, {kHL, cHL}, {kSN, cSN}, {kSH, cSH}, {kSP, cSP},
                             {kSHL, cSHL}, {kD, cD}, {kDS, cDS}})
            AddSolid(id, c, kW, kHt);
        AddSolid(kBig, cBig, 90, 40);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 240), nullptr, 0));
        // Creation leaves messages pending; they are run here so that a test starts from a settled
        // host.
        ui.RunUntilIdle();
    }
    // The windows go before the bitmaps they draw. The check on the handle covers a SetUp that
    // failed to create the host. Bitmaps and cursors that a test adds under other ids are not
    // listed here, so that test must remove them itself.
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        for (UINT id : {kN, kH, kP, kHL, kSN, kSH, kSP, kSHL, kD, kDS, kBig})
            RemoveResource(RT_BITMAP, id);
    }
    // Creates the button as a child of the host, with id as its control id: the number that later
    // appears in its notices and trace lines. The assertion returns from this helper only, not
    // from the calling test.
    void Make(CBitButton& b, UINT id, CRect r, LPCTSTR text = "", DWORD style = BS_PUSHBUTTON)
    {
        ASSERT_TRUE(b.Create(text, WS_CHILD | WS_VISIBLE | style, r, &host, id));
        ui.RunUntilIdle();
    }
    // Gives every state its own bitmap. The order matters: normal, hover and pressed, first
    // unselected and then selected; the highlight and disabled pairs are likewise unselected
    // first.
    void FullSet(CBitButton& b)
    {
        b.SetBitmaps(kN, kH, kP, kSN, kSH, kSP);
        b.SetHighlightBitmaps(kHL, kSHL);
        b.SetDisabledBitmaps(kD, kDS);
        ui.RunUntilIdle();
    }
    // The rectangle is in screen coordinates, so callers use only its width and height, never its
    // position.
    CRect Size(CWnd& b)
    {
        CRect r;
        b.GetWindowRect(&r);
        return r;
    }
    // Counts the click notices the host has recorded for one control. A WM_COMMAND carries the
    // control id in the low word of wParam and the notification code in the high word, so one
    // comparison checks both.
    int Clicks(UINT id)
    {
        int n = 0;
        for (const SNote& s : host.notes)
            n += s.message == WM_COMMAND && s.wParam == MAKEWPARAM(id, BN_CLICKED);
        return n;
    }

};

// Creating a push button turns its type into BS_OWNERDRAW, the default push button included, while
// check boxes and radio buttons keep theirs. Without an alignment bit the caption is centred.
TEST_F(BitButtonTest, AttachingSetsAlignmentKindAndOwnerDraw)
{
    struct SRow {
        DWORD style;
        UINT align;
        int kind;
        DWORD type;
    } rows[] = {
        {BS_PUSHBUTTON, DT_CENTER, CBitButton::kindPush, BS_OWNERDRAW},
        {BS_PUSHBUTTON | BS_LEFT, DT_LEFT, CBitButton::kindPush, BS_OWNERDRAW},
        {BS_DEFPUSHBUTTON | BS_RIGHT, DT_RIGHT, CBitButton::kindPush, BS_OWNERDRAW},
        {BS_PUSHBUTTON | BS_CENTER, DT_CENTER, CBitButton::kindPush, BS_OWNERDRAW},
        {BS_AUTOCHECKBOX, DT_CENTER, CBitButton::kindCheck, BS_AUTOCHECKBOX},
        {BS_AUTORADIOBUTTON, DT_CENTER, CBitButton::kindRadio, BS_AUTORADIOBUTTON},
    };
    UINT id = 300;
    for (const SRow& row : rows) {
        CBitButton b;
        Make(b, id++, CRect(10, 10, 90, 40), "x", row.style);
        EXPECT_EQ(b.GetTextAlign(), row.align) << row.style;
        EXPECT_EQ(b.GetKind(), row.kind) << row.style;
        EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, row.type) << row.style;
        b.DestroyWindow();
    }
    // A vertical alignment bit leaves the alignment as it was.
    CBitButton v;
    Make(v, 320, CRect(10, 10, 90, 40), "x", BS_PUSHBUTTON | BS_LEFT | 0x0C00);
    // BS_LEFT is set here as well, yet the result is DT_CENTER and not the DT_LEFT of the second
    // row: with the vertical bits present the horizontal one is not taken.
    EXPECT_EQ(v.GetTextAlign(), DT_CENTER);
}

TEST_F(BitButtonTest, CheckAndRadioKindsKeepTheSystemDrawingAndPaintNothingAsked)
{
    CBitButton check, radio;
    Make(check, 301, CRect(10, 10, 110, 40), "check", BS_AUTOCHECKBOX);
    Make(radio, 302, CRect(10, 50, 110, 80), "radio", BS_AUTORADIOBUTTON);
    // The same bitmap serves normal, hover and pressed, so its colour would show whichever of
    // these looks was painted.
    check.SetBitmaps(kN, kN, kN, 0, 0, 0);
    radio.SetBitmaps(kN, kN, kN, 0, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(CountColour(&check, CRect(0, 0, 100, 30), cN), 0);
    EXPECT_EQ(CountColour(&radio, CRect(0, 0, 100, 30), cN), 0);
    // Asked to draw, neither paints its bitmap.
    for (CBitButton* b : {&check, &radio}) {
        CDC* dc = b->GetDC();
        // The request is made by hand because these two kinds are not owner-drawn, so the system
        // sends them none. It must be harmless all the same.
        DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, 0, b->GetSafeHwnd(), dc->GetSafeHdc(),
                           CRect(0, 0, 100, 30), 0};
        b->DrawItem(&dis);
        b->ReleaseDC(dc);
        EXPECT_EQ(CountColour(b, CRect(0, 0, 100, 30), cN), 0);
    }
}

// The rows are all sixteen combinations of four flags. Hover decides first: with it the look is
// hover or pressed, and highlight does not count. Without it a held press does not show, and
// highlight chooses between the highlight and normal looks. Selected only switches to the second
// set. For example, selected, pressed and highlighted but not hovered gives cSHL.
TEST_F(BitButtonTest, EveryLookByStateTable)
{
    struct SRow {
        BOOL selected, hover, pressed, highlight;
        COLORREF look;
    } rows[] = {
        {FALSE, FALSE, FALSE, FALSE, cN},  {FALSE, FALSE, TRUE, FALSE, cN},  {FALSE, FALSE, FALSE, TRUE, cHL},
        {FALSE, FALSE, TRUE, TRUE, cHL},   {FALSE, TRUE, FALSE, FALSE, cH},  {FALSE, TRUE, FALSE, TRUE, cH},
        {FALSE, TRUE, TRUE, FALSE, cP},    {FALSE, TRUE, TRUE, TRUE, cP},    {TRUE, FALSE, FALSE, FALSE, cSN},
        {TRUE, FALSE, TRUE, FALSE, cSN},   {TRUE, FALSE, FALSE, TRUE, cSHL}, {TRUE, FALSE, TRUE, TRUE, cSHL},
        {TRUE, TRUE, FALSE, FALSE, cSH},   {TRUE, TRUE, FALSE, TRUE, cSH},   {TRUE, TRUE, TRUE, FALSE, cSP},
        {TRUE, TRUE, TRUE, TRUE, cSP},
    };
    // Inside the 400 by 240 host and clear of the buttons placed near its left edge.
    const CPoint away(300, 200);
    for (const SRow& row : rows) {
        CBitButton b;
        Make(b, 310, CRect(10, 10, 10 + kW, 10 + kHt));
        FullSet(b);
        b.SetSelected(row.selected);
        b.SetHighlight(row.highlight);
        // A press can only begin on the button, so a row that is pressed without hover also enters
        // first and is moved off afterwards.
        if (row.hover || row.pressed)
            Move(&b, CPoint(5, 5));
        if (row.pressed)
            Down(&b, CPoint(5, 5));
        if (!row.hover)
            Move(&host, away, row.pressed ? MK_LBUTTON : 0);  // off the button, still held
        ui.RunUntilIdle();
        EXPECT_EQ(Px(b), row.look) << row.selected << row.hover << row.pressed << row.highlight;
        // Ends the press before the window is destroyed, so that no held button carries over into
        // the next row.
        if (row.pressed)
            Up(&host, away);
        b.DestroyWindow();
    }
    // Disabled, unselected and selected.
    CBitButton d;
    Make(d, 311, CRect(10, 10, 10 + kW, 10 + kHt));
    FullSet(d);
    // Being disabled takes over from the looks in the table; only the selected flag still chooses
    // between the two disabled bitmaps.
    d.EnableWindow(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(d), cD);
    d.SetSelected(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(d), cDS);
}

// Leaving with the button held changes the look but not the pressed state, which lasts until the
// release. A release outside sends no click, and the next move onto the button shows plain hover.
TEST_F(BitButtonTest, PressedThenMovedOffShowsNormalUntilRelease)
{
    CBitButton b;
    Make(b, 312, CRect(10, 10, 10 + kW, 10 + kHt));
    FullSet(b);
    Move(&b, CPoint(5, 5));
    Down(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cP);
    Move(&host, CPoint(300, 200), MK_LBUTTON);
    EXPECT_EQ(Px(b), cN);
    EXPECT_TRUE(b.IsPressed());
    Up(&host, CPoint(300, 200));
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(Clicks(312), 0);
    Move(&b, CPoint(6, 6));
    EXPECT_EQ(Px(b), cH);
}

TEST_F(BitButtonTest, FaceColourWithoutBitmapsAndForMissingOnesAndHighlightWithoutBitmaps)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CBitButton bare;
    Make(bare, 313, CRect(10, 10, 110, 40), "Caption");
    EXPECT_EQ(Px(bare), face);
    EXPECT_GT(CountColour(&bare, CRect(0, 0, 100, 30), RGB(0, 0, 0)), 10);  // the caption, black
    EXPECT_EQ(Size(bare).Width(), 100);

    // Highlight on without highlight bitmaps: the face colour while away.
    CBitButton hl;
    Make(hl, 314, CRect(10, 50, 10 + kW, 50 + kHt));
    hl.SetBitmaps(kN, kH, kP, 0, 0, 0);
    hl.SetHighlight(TRUE);
    ui.RunUntilIdle();
    // A missing highlight look does not fall back to the normal bitmap, unlike the zero selected
    // ids, which repeat the unselected ones.
    EXPECT_EQ(Px(hl), face);
    Move(&hl, CPoint(5, 5));
    EXPECT_EQ(Px(hl), cH);

    // An id that names no bitmap: face colour, the size kept, one trace line.
    char path[] = "/tmp/bitbutton-trace-XXXXXX";
    // mkstemp creates the file and opens it; only the path is needed, so the descriptor is closed
    // at once.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SetTraceFile(path);
    CBitButton missing;
    Make(missing, 315, CRect(10, 100, 80, 130));
    missing.SetBitmaps(kMissing, kMissing, kMissing, 0, 0, 0);
    ui.RunUntilIdle();
    // A second paint: were the missing bitmap reported at each drawing, the line would now be in
    // the trace twice.
    missing.Invalidate();
    ui.RunUntilIdle();
    SetTraceFile(nullptr);
    EXPECT_EQ(Px(missing), face);
    EXPECT_EQ(Size(missing).Width(), 70);
    EXPECT_EQ(Size(missing).Height(), 30);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    // Removed before the assertion below, which can leave the test early.
    std::remove(path);
    const std::string text = all.str();
    const std::string line = "bit button 315: no bitmap 9199\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The first and the last occurrence are the same one, so the line was written exactly once,
    // though three looks name the missing id and the button painted again.
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(BitButtonTest, ZeroSelectedIdsRepeatTheUnselectedLooks)
{
    CBitButton b;
    Make(b, 316, CRect(10, 10, 10 + kW, 10 + kHt));
    b.SetBitmaps(kN, kH, kP, 0, 0, 0);
    b.SetSelected(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cN);
    Move(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cH);
    Down(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cP);
    Up(&b, CPoint(5, 5));
}

// The button is created at 200 by 100 and shrinks to 40 by 20 with its first bitmap, then grows to
// 90 by 40 on hover. The probes at the far corners, (39, 19) and (89, 39), show that the bitmap
// fills the new size.
TEST_F(BitButtonTest, WindowTakesTheSizeOfTheBitmapDrawnLast)
{
    CBitButton b;
    Make(b, 317, CRect(10, 10, 210, 110));
    b.SetBitmaps(kN, kBig, kBig, 0, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Size(b).Width(), kW);
    EXPECT_EQ(Size(b).Height(), kHt);
    EXPECT_EQ(Px(b, kW - 1, kHt - 1), cN);
    Move(&b, CPoint(5, 5));
    EXPECT_EQ(Size(b).Width(), 90);
    EXPECT_EQ(Size(b).Height(), 40);
    EXPECT_EQ(Px(b, 89, 39), cBig);
}

TEST_F(BitButtonTest, CaptionRules)
{
    // Enabled with an empty caption: the bitmap alone.
    CBitButton empty;
    Make(empty, 318, CRect(10, 10, 10 + kW, 10 + kHt));
    empty.SetBitmaps(kN, kH, kP, 0, 0, 0);
    ui.RunUntilIdle();
    // All 800 pixels have the bitmap's colour, so no caption ink was drawn over it.
    EXPECT_EQ(CountColour(&empty, CRect(0, 0, kW, kHt), cN), kW * kHt);

    // Disabled: the caption with its own alignment and offsets, colour and font.
    AddSolid(9150, cD, 160, 40);
    CBitButton dis;
    Make(dis, 319, CRect(10, 40, 170, 80), "Off");
    dis.SetBitmaps(9150, 9150, 9150, 0, 0, 0);
    dis.SetDisabledBitmaps(9150, 9150);
    dis.SetDisabledTextColor(RGB(255, 255, 255));
    dis.SetDisabledTextAlign(DT_LEFT);
    dis.SetDisabledTextOffsetX(80);
    dis.SetDisabledTextOffsetY(10);
    dis.EnableWindow(FALSE);
    ui.RunUntilIdle();
    const CRect ink = Ink(&dis, CRect(0, 0, 160, 40), cD);
    // With left alignment the ink starts at the horizontal offset; the few pixels of slack allow
    // for the blank edge of the first letter.
    EXPECT_GE(ink.left, 80);
    EXPECT_LE(ink.left, 83);
    EXPECT_GT(ink.top, 10 + 2);  // centred in the rectangle below the offset
    EXPECT_GT(CountColour(&dis, CRect(0, 0, 160, 40), RGB(255, 255, 255)), 5);

    // An empty disabled caption draws nothing visible but is still asked.
    dis.SetWindowText("");
    ui.RunUntilIdle();
    EXPECT_EQ(CountColour(&dis, CRect(0, 0, 160, 40), cD), 160 * 40);

    // Narrow text: centred in the width less 19, enabled and disabled alike.
    CBitButton wide, narrow;
    Make(wide, 320, CRect(10, 90, 170, 130), "Mid");
    Make(narrow, 321, CRect(10, 140, 170, 180), "Mid");
    narrow.m_bNarrowText = TRUE;
    for (CBitButton* b : {&wide, &narrow}) {
        b->SetBitmaps(9150, 9150, 9150, 0, 0, 0);
        b->SetTextColors(RGB(255, 255, 255), 0, 0, 0, 0, 0);
    }
    ui.RunUntilIdle();
    const CRect w = Ink(&wide, CRect(0, 0, 160, 40), cD);
    const CRect n = Ink(&narrow, CRect(0, 0, 160, 40), cD);
    // Left plus right is twice the centre. Taking 19 off a width of 160 moves the centre from 80
    // to 70.5, so the doubled value drops by 19; the tolerance covers rounding.
    EXPECT_NEAR((n.left + n.right) - (w.left + w.right), -19, 2);
    narrow.SetDisabledBitmaps(9150, 9150);
    narrow.SetDisabledTextOffsetX(80);  // not used with narrow text
    narrow.EnableWindow(FALSE);
    narrow.SetDisabledTextColor(RGB(255, 255, 255));
    ui.RunUntilIdle();
    const CRect nd = Ink(&narrow, CRect(0, 0, 160, 40), cD);
    // Had the disabled offset of 80 been used, the text would start far from where the enabled
    // caption did.
    EXPECT_NEAR(nd.left, n.left, 1);

    // The text offset: several lines (line breaks kept), from the top offset
    // down; without a single line there is no vertical centring.
    AddSolid(9151, cD, 60, 120);
    CBitButton tall;
    Make(tall, 322, CRect(200, 10, 260, 130), "AAAA\nBBBB\nCCCC");
    tall.SetBitmaps(9151, 9151, 9151, 0, 0, 0);
    tall.SetTextColors(RGB(255, 255, 255), 0, 0, 0, 0, 0);
    tall.SetTextOffset(TRUE, 40);
    tall.Invalidate();
    ui.RunUntilIdle();
    const CRect t = Ink(&tall, CRect(0, 0, 60, 120), cD);
    EXPECT_GE(t.top, 40);
    EXPECT_LE(t.top, 44);
    EXPECT_GT(t.Height(), 30);  // more than one line
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/bit_button_captions.png"));
    // TearDown removes only the fixture's own ids.
    RemoveResource(RT_BITMAP, 9150);
    RemoveResource(RT_BITMAP, 9151);
}

TEST_F(BitButtonTest, PartnersFollowHoverUnlessSelectedAndAreForgottenOnHide)
{
    CBitButton a, p1, p2;
    Make(a, 330, CRect(10, 10, 10 + kW, 10 + kHt));
    Make(p1, 331, CRect(10, 50, 10 + kW, 50 + kHt));
    Make(p2, 332, CRect(10, 90, 10 + kW, 90 + kHt));
    for (CBitButton* b : {&a, &p1, &p2})
        FullSet(*b);
    a.SetPartners(&p1, &p2);
    Move(&a, CPoint(5, 5));
    EXPECT_TRUE(p1.IsHover());
    EXPECT_TRUE(p2.IsHover());
    EXPECT_EQ(Px(p1), cH);
    // Selecting leaves the partners' hover alone, but deselecting clears it even though the mouse
    // is still on the button.
    a.SetSelected(TRUE);  // keeps them
    EXPECT_TRUE(p1.IsHover());
    a.SetSelected(FALSE);  // clears them
    EXPECT_FALSE(p1.IsHover());
    EXPECT_FALSE(p2.IsHover());
    ui.RunUntilIdle();
    EXPECT_EQ(Px(p1), cN);

    // Selected, the button passes no hover on, in or out.
    Move(&host, CPoint(300, 200));
    a.SetSelected(TRUE);
    Move(&a, CPoint(5, 5));
    EXPECT_FALSE(p1.IsHover());
    // Set by hand, so that the leave that follows has something it could wrongly clear.
    p1.SetHover(TRUE);
    Move(&host, CPoint(300, 200));
    EXPECT_TRUE(p1.IsHover());
    p1.SetHover(FALSE);

    // Hidden through its own ShowWindow: partners gone for good.
    a.SetSelected(FALSE);
    // ShowWindow returns whether the window was visible before, so TRUE is expected on hiding.
    EXPECT_TRUE(a.ShowWindow(SW_HIDE));
    a.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_EQ(a.GetPartner(0), nullptr);
    EXPECT_EQ(a.GetPartner(1), nullptr);
    Move(&a, CPoint(5, 5));
    EXPECT_FALSE(p1.IsHover());
}

// The notice carries the mouse key flags in wParam and the control id in lParam. Points are
// compared without the flags: the second move to (3, 3) sends nothing although MK_SHIFT is gone.
TEST_F(BitButtonTest, MouseMoveNoticeOncePerDistinctPointOnlyWhileOn)
{
    CBitButton b;
    Make(b, 333, CRect(10, 10, 10 + kW, 10 + kHt));
    FullSet(b);
    Move(&b, CPoint(3, 3));
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 0);
    b.EnableMouseMoveNotify(TRUE);
    // The button already saw this point before notices were turned on, and it still counts as new.
    Move(&b, CPoint(3, 3), MK_SHIFT);  // the first move is always new
    Move(&b, CPoint(3, 3));
    Move(&b, CPoint(4, 3), MK_CONTROL);
    ASSERT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 2);
    std::vector<SNote> sent;
    for (const SNote& s : host.notes)
        if (s.message == WM_CONTROL_MOUSEMOVE)
            sent.push_back(s);
    EXPECT_EQ(sent[0], (SNote{WM_CONTROL_MOUSEMOVE, MK_SHIFT, 333}));
    EXPECT_EQ(sent[1], (SNote{WM_CONTROL_MOUSEMOVE, MK_CONTROL, 333}));
    b.EnableMouseMoveNotify(FALSE);
    Move(&b, CPoint(9, 9));
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 2);
}

TEST_F(BitButtonTest, SetHighlightWithTheSameValueDoesNotRepaint)
{
    CCountingBitButton b;
    Make(b, 334, CRect(10, 10, 10 + kW, 10 + kHt));
    FullSet(b);
    // Taken after FullSet has run its paints, so that only draws caused by SetHighlight are
    // counted from here.
    const int before = b.draws;
    b.SetHighlight(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(b.draws, before);
    b.SetHighlight(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(b.draws, before + 1);
    EXPECT_EQ(Px(b), cHL);
    b.SetHighlight(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(b.draws, before + 1);
}

TEST_F(BitButtonTest, HandCursorIsResource213AndTheRuleIsTraced)
{
    char path[] = "/tmp/bitbutton-hand-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    SetTraceFile(path);
    // Constructed between the two trace calls because the constructor is what writes the cursor
    // lines.
    CBitButton b;
    SetTraceFile(nullptr);
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::remove(path);
    EXPECT_NE(all.str().find("hand cursor: system\nhand cursor: fallback\n"), std::string::npos);

    Make(b, 335, CRect(10, 10, 10 + kW, 10 + kHt));
    Move(&b, CPoint(5, 5));
    // Without this check the comparison below could pass with both handles null.
    ASSERT_NE(LoadSharedHandCursor(), nullptr);
    EXPECT_EQ(GetCursor(), LoadSharedHandCursor());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, 213));
}

TEST_F(BitButtonTest, TheHandIsTheCursorItsRulesName)
{
    // A program whose hand is another cursor resource (the launcher's 130).
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    picture.save(&buf, "PNG");
    AddResourceBytes(RT_CURSOR, 130, std::vector<unsigned char>(bytes.begin(), bytes.end()), POINT{9, 1});
    struct SCase {
        UINT id;
        HCURSOR expected;
    };
    // Both handles are loaded up front; the comparisons work because loading the same id again
    // gives the same handle.
    const SCase cases[] = {{130, LoadCursor(nullptr, 130)}, {kDefaultHandCursor, LoadCursor(nullptr, 213)}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(c.expected, nullptr);
        CBitButton::SRules rules;
        rules.handCursor = c.id;
        CBitButton b(rules);
        Make(b, 337, CRect(10, 10, 10 + kW, 10 + kHt));
        Move(&b, CPoint(5, 5));
        EXPECT_EQ(GetCursor(), c.expected);
        EXPECT_EQ(LoadSharedHandCursor(c.id), c.expected);
    }
    // Shows that the two cases can be told apart: with equal handles the loop would pass whichever
    // cursor the button chose.
    EXPECT_NE(LoadCursor(nullptr, 130), LoadCursor(nullptr, 213));
    RemoveResource(RT_CURSOR, 130);
}

// However the capture is lost, the press must end without a click and leave nothing behind: coming
// back shows hover, not pressed.
TEST_F(BitButtonTest, PressEndsCleanlyWhenItsCaptureIsTakenAway)
{
    for (ECaptureLoss how : kCaptureLosses) {
        CBitButton b;
        Make(b, 336, CRect(10, 10, 10 + kW, 10 + kHt));
        FullSet(b);
        Move(&b, CPoint(5, 5));
        Down(&b, CPoint(5, 5));
        // Makes sure there is a press to lose; otherwise the checks after it would prove nothing.
        ASSERT_TRUE(b.IsPressed());
        TakeCaptureAway(how, b);
        EXPECT_FALSE(b.IsPressed()) << how;
        GiveBack(b, CPoint(300, 200));
        Move(&b, CPoint(5, 5));
        EXPECT_EQ(Px(b), cH) << how;  // hover, not pressed
        EXPECT_EQ(Clicks(336), 0) << how;
        b.DestroyWindow();
    }
}

}  // namespace
