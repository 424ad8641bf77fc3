// The PNG button: looks composed once over the parent's pixels (the look
// table by pixel probes, alpha over the parent, the Chinese set), sizes
// from the pictures, partners and hover, the mouse-move notice, the kinds,
// and the rotate-flip setting.
#include "ButtonTestSupport.h"
#include "PngTestImages.h"
#include "controls/BtnPng.h"
#include "controls/HandCursor.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Surface.h"
#include "model/SharedTexts.h"

using namespace buttontest;
using namespace pngtest;

namespace {

// Drives real CBtnPng windows through a simulated UI and judges them mainly by reading back
// pixels; each state look gets its own colour, so one pixel tells which picture is on screen. A
// test creates its buttons hidden in the host, loads pictures, shows them, then changes state by
// mouse or by call. The first paint is the turning point: it fixes the parent background and the
// turn of the looks present by then, so the order of load, set and show matters. Repaints and
// posted input are settled with RunUntilIdle before pixels are read. The ids run without gaps from
// kN to kSplitCn, because TearDown removes them as a range.
enum : UINT {
    kN = 9301, kH, kP, kSN, kSH, kSP, kD, kDS, kCN, kCH, kCP, kCSN, kCSH, kCSP, kBig, kBad, kSplit, kSplitCn,
    kMissing = 9399
};
constexpr COLORREF cN = RGB(200, 0, 0), cH = RGB(0, 200, 0), cP = RGB(0, 0, 200), cSN = RGB(0, 200, 200),
                   cSH = RGB(200, 0, 200), cSP = RGB(100, 100, 100), cD = RGB(128, 0, 128), cDS = RGB(0, 128, 128),
                   cCN = RGB(250, 128, 0), cCH = RGB(128, 250, 0), cCP = RGB(0, 128, 250), cCSN = RGB(60, 60, 200),
                   cCSH = RGB(200, 60, 60), cCSP = RGB(60, 200, 60), cBig = RGB(240, 240, 0);
// Smaller than the 60 x 30 window made by Make, so a window that takes its picture's size visibly
// shrinks.
constexpr int kW = 40, kHt = 20;
// The 1-ms hover time runs on the shortest timer there is.
constexpr DWORD kHoverNoticeMs = 10;
// A point where a look picture is opaque. The corner (0, 0) is transparent and the row at kBandTop
// half transparent, so those are probed separately.
const CPoint kInside(10, 8);

// A parent whose fill can change under its buttons.
class CFillHost : public CNoteHost {
public:
    // A new value reaches the screen only when the host is erased again, so tests follow a change
    // with Repaint(host).
    COLORREF fill = kParentFill;
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, fill);
        return TRUE;
    }
};

// Counts owner-draw requests, so a test can tell a call that repaints from one that does nothing,
// even when the pixels would be the same.
class CCountingBtnPng : public CBtnPng {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++draws;
        CBtnPng::DrawItem(p);
    }
};

class BtnPngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        for (auto [id, c] : {std::pair{kN, cN}, {kH, cH}, {kP, cP}, {kSN, cSN}, {kSH, cSH}, {kSP, cSP}, {kD, cD},
                             {kDS, cDS}, {kCN, cCN}, {kCH, cCH}, {kCP, cCP}, {kCSN, cCSN}, {kCSH, cCSH},
                             {kCSP, cCSP}})
            AddPng(id, LookImage(c, kW, kHt));
        AddPng(kBig, LookImage(cBig, 50, 24));
        // Three bytes are shorter than the PNG signature, so the resource is found but cannot be
        // decoded. kMissing covers the other failure, an id with no resource.
        AddResourceBytes("PNG", kBad, {1, 2, 3});
        AddPng(kSplit, Halves(cN, cP, kW, kHt));
        AddPng(kSplitCn, Halves(cCN, cCP, kW, kHt));
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 150), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The language flag is global; left at 1 it would make later tests show Chinese pictures.
        g_chineseUi = 0;
        // TearDown runs even when the assertion in SetUp failed, and then there is no window to
        // destroy.
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        for (UINT id = kN; id <= kSplitCn; ++id)
            RemoveResource("PNG", id);
    }
    // Created hidden, 60 x 30, so pictures are loaded before the first paint.
    void Make(CBtnPng& b, UINT id, CPoint at = CPoint(10, 10), DWORD style = BS_PUSHBUTTON)
    {
        // A failed assertion here leaves only this helper, not the calling test, which would go on
        // with a button that has no window.
        ASSERT_TRUE(b.Create("", WS_CHILD | style, CRect(at.x, at.y, at.x + 60, at.y + 30), &host, id));
    }
    // Loads the eight non-Chinese looks. The normal and first disabled pictures also size the
    // window, so the button becomes 40 x 20.
    void FullSet(CBtnPng& b)
    {
        b.LoadImages(kN, kH, kP);
        b.LoadSelectedImages(kSN, kSH, kSP);
        b.LoadTwoImages(kD, kDS);
    }
    void Show(CBtnPng& b)
    {
        b.ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
    }
    // The move only starts the hover wait; time must then pass for the notice to fall due, and the
    // last idle run delivers it and repaints.
    void Hover(CWnd& b)
    {
        Move(&b, CPoint(5, 5));
        ui.Advance(kHoverNoticeMs);
        ui.RunUntilIdle();
    }
    void Move(CWnd* w, CPoint p, WPARAM flags = 0)
    {
        ui.MouseMove(w, p, flags);
        ui.RunUntilIdle();
    }
    void Repaint(CWnd& w)
    {
        w.Invalidate();
        ui.RunUntilIdle();
    }
    COLORREF Px(CWnd& b, CPoint p = kInside) { return CUiHarness::Pixel(&b, p.x, p.y); }
    CSize WindowSize(CWnd& b)
    {
        CRect r;
        b.GetWindowRect(&r);
        return r.Size();
    }

    // Declared before host so that it outlives it: members are destroyed in reverse order.
    CUiHarness ui;
    CFillHost host;
};

// Pressing without hover keeps the plain look: not selected and pressed gives cN, and cP needs
// hover as well. The same holds for cSN and cSP.
TEST_F(BtnPngTest, EveryLookByStateTable)
{
    struct SRow {
        BOOL selected, hover, pressed;
        COLORREF look;
    } rows[] = {
        {FALSE, FALSE, FALSE, cN}, {FALSE, FALSE, TRUE, cN}, {FALSE, TRUE, FALSE, cH}, {FALSE, TRUE, TRUE, cP},
        {TRUE, FALSE, FALSE, cSN}, {TRUE, FALSE, TRUE, cSN}, {TRUE, TRUE, FALSE, cSH}, {TRUE, TRUE, TRUE, cSP},
    };
    for (const SRow& row : rows) {
        // A fresh button for each row, so no hover, press or selection carries over from the row
        // before.
        CBtnPng b;
        Make(b, 310);
        FullSet(b);
        Show(b);
        b.SetSelected(row.selected);
        ui.RunUntilIdle();
        if (row.hover)
            Hover(b);
        if (row.pressed) {
            ui.MouseDown(&b, CPoint(5, 5));  // without the hover notice when not hovering
            ui.RunUntilIdle();
        }
        EXPECT_EQ(b.IsHover(), row.hover);
        EXPECT_EQ(Px(b), row.look) << row.selected << row.hover << row.pressed;
        if (row.pressed) {
            // Lets the mouse button go over the host, outside the control, so the press is over
            // before the window is destroyed and the next row starts with no button held.
            ui.MouseUp(&host, CPoint(250, 120));
            ui.RunUntilIdle();
        }
        b.DestroyWindow();
    }
    CBtnPng d;
    Make(d, 311);
    FullSet(d);
    Show(d);
    d.EnableWindow(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(d), cD);
    d.SetSelected(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(d), cDS);
}

TEST_F(BtnPngTest, LooksWithoutPicturesKeepTheLookComposedBefore)
{
    CBtnPng b;
    Make(b, 312);
    b.LoadImages(kN, kMissing, kP);  // no hover picture
    b.LoadSelectedImages(kP, kP, kP);
    Show(b);
    Hover(b);
    EXPECT_EQ(Px(b), cN);  // the normal composition
    b.SetSelected(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cP);  // selected is pressed, hovered ...
    Move(&host, CPoint(250, 120));
    EXPECT_EQ(Px(b), cP);  // ... or not
    b.EnableWindow(FALSE);  // disabled, no pictures: the selected pressed look
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cP);
    // Clearing the selection does not bring cN back: a disabled look without a picture does not
    // fall back to the normal one.
    b.SetSelected(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cP);
}

TEST_F(BtnPngTest, AlphaShowsTheParentCapturedOnce)
{
    CBtnPng b;
    Make(b, 313);
    FullSet(b);
    Show(b);
    EXPECT_EQ(Px(b, CPoint(0, 0)), kParentFill);  // the transparent border
    const COLORREF band = Px(b, CPoint(10, kBandTop));
    // Half of each source: red (200 + 10) / 2 = 105, blue (0 + 30) / 2 = 15. The tolerance of 2
    // allows for rounding in the blend.
    EXPECT_NEAR(GetRValue(band), (GetRValue(cN) + GetRValue(kParentFill)) / 2, 2);
    EXPECT_NEAR(GetBValue(band), (GetBValue(cN) + GetBValue(kParentFill)) / 2, 2);

    // A new parent fill is not taken into looks already composed.
    host.fill = RGB(255, 255, 255);
    Repaint(host);
    // Proves the host really was repainted white, at a point clear of the button; otherwise the
    // next check would pass for the wrong reason.
    ASSERT_EQ(CUiHarness::Pixel(&host, 200, 100), RGB(255, 255, 255));
    EXPECT_EQ(Px(b, CPoint(0, 0)), kParentFill);
    // The selected look is on screen for the first time here, after the fill changed, yet its
    // corner still shows the old fill: the looks share the one early capture.
    b.SetSelected(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cSN);
    EXPECT_EQ(Px(b, CPoint(0, 0)), kParentFill);
}

TEST_F(BtnPngTest, ChineseSetByLanguageFlagWithoutRecomposing)
{
    CBtnPng cn, en;
    Make(cn, 314);
    Make(en, 315, CPoint(100, 10));
    cn.LoadAllImages(kCN, kCH, kCP, kCSN, kCSH, kCSP);
    FullSet(cn);
    FullSet(en);
    Show(cn);
    Show(en);
    EXPECT_EQ(Px(cn), cN);
    host.fill = RGB(255, 255, 255);  // looks are not composed again
    Repaint(host);
    // Setting the flag repaints nothing by itself, so both buttons are redrawn explicitly.
    g_chineseUi = 1;
    cn.Redraw();
    en.Redraw();
    ui.RunUntilIdle();
    EXPECT_EQ(Px(cn), cCN);
    EXPECT_EQ(Px(cn, CPoint(0, 0)), kParentFill);
    EXPECT_EQ(Px(en), cN);  // no Chinese set: the language makes no difference
    struct SRow {
        BOOL selected, hover;
        COLORREF look;
    } rows[] = {{FALSE, TRUE, cCH}, {TRUE, FALSE, cCSN}, {TRUE, TRUE, cCSH}};
    // The rows run on one button, so each sets both selection and hover. The last row leaves it
    // selected and hovered, which the checks after the loop rely on.
    for (const SRow& row : rows) {
        cn.SetSelected(row.selected);
        if (row.hover)
            Hover(cn);
        else
            Move(&host, CPoint(250, 120));
        EXPECT_EQ(Px(cn), row.look) << row.selected << row.hover;
    }
    cn.EnableWindow(FALSE);  // the disabled looks have no Chinese variant
    ui.RunUntilIdle();
    EXPECT_EQ(Px(cn), cDS);
    g_chineseUi = 0;
    // Enabling repaints, and that paint reads the flag cleared just before, so the look is cSH and
    // not cCSH.
    cn.EnableWindow(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(cn), cSH);  // still hovered
}

TEST_F(BtnPngTest, SizesComeFromTheNormalOrFirstDisabledPicture)
{
    CBtnPng b;
    Make(b, 316);
    EXPECT_EQ(WindowSize(b), CSize(60, 30));
    // Selected and Chinese pictures do not size the window: these are 50 x 24, yet it stays 60 x
    // 30.
    b.LoadSelectedImages(kBig, kBig, kBig);
    b.LoadAllImages(kBig, kBig, kBig, kBig, kBig, kBig);
    EXPECT_EQ(WindowSize(b), CSize(60, 30));
    b.LoadImages(kN, kH, kP);
    EXPECT_EQ(WindowSize(b), CSize(kW, kHt));
    // The first picture decides: kBig gives 50 x 24, and the 40 x 20 kD loaded after it as the
    // selected disabled look changes nothing.
    b.LoadTwoImages(kBig, kD);
    EXPECT_EQ(WindowSize(b), CSize(50, 24));

    // Pictures that do not decode (or are missing) count as never loaded
    // and leave the size alone.
    for (UINT bad : {kBad, kMissing}) {
        // The good pictures passed along are 40 x 20, so an unchanged 50 x 24 also shows that they
        // do not size the window in place of the bad one.
        b.LoadImages(bad, kH, kP);
        b.LoadTwoImages(bad, kDS);
        EXPECT_EQ(WindowSize(b), CSize(50, 24)) << bad;
        // The failed load also drops the picture loaded earlier for that look; kN does not stay
        // behind.
        EXPECT_EQ(b.GetImage(CBtnPng::lookNormal), nullptr);
        EXPECT_EQ(b.GetImage(CBtnPng::lookDisabled), nullptr);
        EXPECT_NE(b.GetImage(CBtnPng::lookHover), nullptr);
    }
    Show(b);  // composes from what decoded
    EXPECT_EQ(Px(b, CPoint(0, 0)), kParentFill);
}

// Loading reads only the pictures' headers: the window takes its size from
// them, and a look's picture is decoded when the look is first painted. A
// button never shown decodes nothing; the shown one decodes the looks it
// shows and paints each exactly as the picture decoded from its bytes and
// drawn over the parent.
TEST_F(BtnPngTest, PicturesAreDecodedAtTheFirstPaintWithTheSamePixels)
{
    CBtnPng shown, hidden;
    Make(shown, 320);
    Make(hidden, 321, CPoint(100, 10));
    for (CBtnPng* b : {&shown, &hidden}) {
        FullSet(*b);
        b->LoadAllImages(kCN, kCH, kCP, kCSN, kCSH, kCSP);
    }
    EXPECT_EQ(WindowSize(shown), CSize(kW, kHt));
    // Counts looks that have a picture still undecoded. An empty slot counts as 0, so a result of
    // kLooks also proves that each slot was filled.
    auto waiting = [](const CBtnPng& b) {
        int n = 0;
        for (int look = 0; look < CBtnPng::kLooks; ++look)
            n += b.GetPicture(look) && b.GetPicture(look)->IsPending() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(waiting(shown), CBtnPng::kLooks);
    Show(shown);
    EXPECT_EQ(waiting(shown), CBtnPng::kLooks - 1);
    EXPECT_FALSE(shown.GetPicture(CBtnPng::lookNormal)->IsPending());
    EXPECT_EQ(waiting(hidden), CBtnPng::kLooks);

    // Builds the reference without the button: decodes the resource bytes afresh and draws them
    // over a plain kParentFill surface. The checks inside are EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    auto expected = [](UINT id) {
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(FindResourceBytes("PNG", id, &bytes, &size));
        CPngImage picture;
        EXPECT_TRUE(picture.LoadFromBytes(bytes, size));
        CSurface s(kW, kHt);
        CDC dc(s);
        dc.FillSolidRect(0, 0, kW, kHt, kParentFill);
        CGraphics(&dc).DrawImage(picture, 0, 0, kW, kHt);
        std::vector<COLORREF> px;
        for (int y = 0; y < kHt; ++y)
            for (int x = 0; x < kW; ++x)
                px.push_back(dc.GetPixel(x, y));
        return px;
    };
    // Reads row by row in the same order as expected(), so the two lists of 40 x 20 = 800 pixels
    // compare point by point.
    auto painted = [&](CBtnPng& b) {
        std::vector<COLORREF> px;
        for (int y = 0; y < kHt; ++y)
            for (int x = 0; x < kW; ++x)
                px.push_back(Px(b, CPoint(x, y)));
        return px;
    };
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/btnpng_first_paint.png"));
    EXPECT_EQ(painted(shown), expected(kN));
    Hover(shown);
    EXPECT_EQ(painted(shown), expected(kH));
    // Hovering decoded just one more picture, the hover look; the others still wait.
    EXPECT_EQ(waiting(shown), CBtnPng::kLooks - 2);
}

TEST_F(BtnPngTest, SetSelectedWithTheCurrentValueDoesNothing)
{
    CCountingBtnPng b;
    CBtnPng p1;
    Make(b, 317);
    Make(p1, 318, CPoint(100, 10));
    FullSet(b);
    FullSet(p1);
    Show(b);
    Show(p1);
    b.SetPartners(&p1, nullptr);
    // Set directly rather than through b, as a marker: if b touches its partners, this hover goes
    // off.
    p1.SetHover(TRUE);
    ui.RunUntilIdle();
    const int before = b.draws;
    b.SetSelected(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(b.draws, before);
    EXPECT_TRUE(p1.IsHover());
    b.SetSelected(TRUE);  // keeps the partners
    ui.RunUntilIdle();
    EXPECT_EQ(b.draws, before + 1);
    EXPECT_TRUE(p1.IsHover());
    b.SetSelected(FALSE);  // turns their hover look off
    // Checked without an idle run first: the partner's hover state changes within the SetSelected
    // call, and only its repaint comes later.
    EXPECT_FALSE(p1.IsHover());
}

TEST_F(BtnPngTest, HoverAfterTheNoticeWithPartnersUntilHidden)
{
    CBtnPng a, p1, p2;
    Make(a, 320);
    Make(p1, 321, CPoint(100, 10));
    Make(p2, 322, CPoint(200, 10));
    for (CBtnPng* b : {&a, &p1, &p2}) {
        FullSet(*b);
        Show(*b);
    }
    a.SetPartners(&p1, &p2);
    Move(&a, CPoint(5, 5));
    EXPECT_FALSE(a.IsHover());  // not before the hover notice
    EXPECT_EQ(Px(a), cN);
    ui.Advance(kHoverNoticeMs);
    ui.RunUntilIdle();
    EXPECT_TRUE(a.IsHover());
    EXPECT_EQ(Px(a), cH);
    EXPECT_EQ(Px(p1), cH);
    EXPECT_EQ(Px(p2), cH);
    Move(&host, CPoint(250, 120));
    EXPECT_FALSE(a.IsHover());
    EXPECT_EQ(Px(a), cN);
    EXPECT_EQ(Px(p1), cN);
    EXPECT_FALSE(p2.IsHover());

    // Selected, it passes no hover on.
    a.SetSelected(TRUE);
    Hover(a);
    EXPECT_FALSE(p1.IsHover());
    Move(&host, CPoint(250, 120));
    a.SetSelected(FALSE);

    // Hiding drops the partners and showing again does not restore them, so they must be set anew
    // after a hide.
    a.ShowWindow(SW_HIDE);
    a.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_EQ(a.GetPartner(0), nullptr);
    EXPECT_EQ(a.GetPartner(1), nullptr);
    Hover(a);
    EXPECT_FALSE(p1.IsHover());
}

TEST_F(BtnPngTest, MouseMoveNoticeOncePerNewPoint)
{
    CBtnPng b;
    Make(b, 333);
    FullSet(b);
    Show(b);
    // A move made while the notice is off does not use up its point: the first move after enabling
    // is at (3, 3) again and is still reported.
    Move(&b, CPoint(3, 3));
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 0);
    b.EnableMouseMoveNotify(TRUE);
    Move(&b, CPoint(3, 3), MK_SHIFT);
    // The same point with other key flags is not new, so nothing is sent. Of the three moves two
    // are reported, carrying the mouse flags in wParam and the control id in lParam.
    Move(&b, CPoint(3, 3));
    Move(&b, CPoint(4, 3));
    std::vector<SNote> sent;
    // The host also records commands and other numbered messages, so the list is narrowed before
    // the exact comparison.
    for (const SNote& s : host.notes)
        if (s.message == WM_CONTROL_MOUSEMOVE)
            sent.push_back(s);
    EXPECT_EQ(sent, (std::vector<SNote>{{WM_CONTROL_MOUSEMOVE, MK_SHIFT, 333}, {WM_CONTROL_MOUSEMOVE, 0, 333}}));
}

// Creation replaces the type bits of the style with BS_OWNERDRAW, so afterwards only GetKind tells
// the kinds apart. It has numbers of its own: BS_AUTOCHECKBOX is 3 as a style but 2 as a kind.
TEST_F(BtnPngTest, EveryKindOwnerDrawnOnlyPushButtonsPaintAllShowTheHand)
{
    struct SCase {
        DWORD style;
        int kind;
        bool painted;
    } cases[] = {{BS_PUSHBUTTON, 0, true}, {BS_AUTOCHECKBOX, 2, false}, {BS_AUTORADIOBUTTON, 4, false}};
    for (const SCase& c : cases) {
        CBtnPng b;
        Make(b, 340, CPoint(10, 10), c.style);
        EXPECT_EQ(b.GetKind(), c.kind);
        EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
        FullSet(b);
        Show(b);
        EXPECT_EQ(Px(b) == cN, c.painted) << c.style;
        Move(&b, CPoint(5, 5));  // the hand of every skinned control
        // Without this check, two null cursors would compare equal on the next line.
        ASSERT_NE(LoadSharedHandCursor(), nullptr);
        EXPECT_EQ(GetCursor(), LoadSharedHandCursor());
        b.DestroyWindow();
        // The next case uses the same spot, so the host is painted over it before the next button
        // appears.
        Repaint(host);
    }
}

TEST_F(BtnPngTest, RotateFlipReachesLooksNotYetComposed)
{
    CBtnPng flipped;
    Make(flipped, 350);
    flipped.LoadImages(kSplit, kSplit, kSplit);
    flipped.SetRotateFlip(CPngImage::RotateNoneFlipX);
    Show(flipped);
    // kSplit has cN on the left and cP on the right. Mirrored over 40 columns, x = 5 shows source
    // column 34 and x = 35 shows column 4, so the colours swap.
    EXPECT_EQ(Px(flipped, CPoint(5, 10)), cP);
    EXPECT_EQ(Px(flipped, CPoint(35, 10)), cN);

    CBtnPng later;
    Make(later, 351, CPoint(100, 10));
    later.LoadImages(kSplit, kSplit, kSplit);
    Show(later);
    later.SetRotateFlip(CPngImage::RotateNoneFlipX);
    // Loaded after the first paint, so these looks are still to be composed and take the turn set
    // just before.
    later.LoadAllImages(kSplitCn, kSplitCn, kSplitCn, kSplitCn, kSplitCn, kSplitCn);
    later.Redraw();
    ui.RunUntilIdle();
    EXPECT_EQ(Px(later, CPoint(5, 10)), cN);  // composed before: unchanged
    // The hover look was settled at the first paint, though first shown now:
    // the turn set since does not reach it.
    Hover(later);
    EXPECT_EQ(Px(later, CPoint(5, 10)), cN);
    EXPECT_EQ(Px(later, CPoint(35, 10)), cP);
    g_chineseUi = 1;
    later.Redraw();
    ui.RunUntilIdle();
    EXPECT_EQ(Px(later, CPoint(5, 10)), cCP);  // composed after: flipped
}

}  // namespace
