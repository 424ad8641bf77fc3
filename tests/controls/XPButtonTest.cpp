// The sounding push button: looks by state, check and disabled sets, the
// auto-repeat on the fake clock, the entry notice, the stretch, the linked
// label, the hover sound through a recording output, the cursor, a press
// that loses its capture; and a screenshot of both bitmap buttons.
#include <cstring>

#include "ButtonTestSupport.h"
#include "controls/BitButton.h"
#include "controls/FontStatic.h"
#include "controls/HandCursor.h"
#include "controls/XPButton.h"
#include "platform/host/Sound.h"

using namespace buttontest;

// Named: its sources share units with others in a unity build.
namespace xp_button_test {
namespace {

// Exercises CXPButton in a real host window, with a solid bitmap of its own colour for nearly
// every look, so that one pixel tells which picture was drawn. The fixture registers the bitmaps,
// puts a recorder in place of the sound output and creates the host; its teardown undoes this.
// Tests feed the mouse through Move, Down and Up and pass time with ui.Advance. What the button
// reports is read from host.notes, which grows until a test clears it, and parent repaints from
// host.paints. The last test also lays out CBitButton windows for a picture.
enum : UINT { kOnN = 9201, kOnH, kOnP, kOffN, kOffH, kOffP, kCkOn, kCkOff, kDisOn, kDisOff, kHalves, kGone = 9299 };
constexpr COLORREF cOnN = RGB(200, 0, 0), cOnH = RGB(0, 200, 0), cOnP = RGB(0, 0, 200), cOffN = RGB(200, 200, 0),
                   cOffH = RGB(0, 200, 200), cOffP = RGB(200, 0, 200), cCkOn = RGB(100, 100, 100),
                   cCkOff = RGB(50, 150, 250), cDisOn = RGB(128, 0, 128), cDisOff = RGB(0, 128, 128);
// The size of the shared bitmaps and of most buttons, so a window width of kW shows that a button
// fits its picture.
constexpr int kW = 40, kHt = 20;

class CRecordingSound : public ISoundOutput {
public:
    int beeps = 0;
    std::vector<std::vector<unsigned char>> waves;
    void Beep() override { ++beeps; }
    BOOL PlayWave(const void* data, std::size_t size, BOOL async) override
    {
        EXPECT_TRUE(async);
        const auto* p = static_cast<const unsigned char*>(data);
        // Copies the bytes, so that a test can compare them later whatever becomes of the caller's
        // buffer.
        waves.emplace_back(p, p + size);
        return TRUE;
    }
};

// Builds a RIFF WAVE header followed by filler bytes. The declared size leaves out the first 8
// bytes: Wave(20) is 32 bytes long and declares 24, while Wave(20, 100) has the same length but
// declares 124, more than it holds.
std::vector<unsigned char> Wave(std::size_t payload, std::size_t declaredExtra = 0)
{
    std::vector<unsigned char> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    w.resize(12 + payload, 0x11);
    const std::size_t declared = w.size() - 8 + declaredExtra;
    // RIFF stores the size with the lowest byte first.
    for (int i = 0; i < 4; ++i)
        w[4 + i] = static_cast<unsigned char>(declared >> (8 * i));
    return w;
}

class XPButtonTest : public CButtonTestBase {
protected:
    void SetUp() override
    {
        InstallResources();
        // The first entry names std::pair to fix the element type of the list; the others can then
        // be plain braces.
        for (auto [id, c] : {std::pair{kOnN, cOnN}, {kOnH, cOnH}, {kOnP, cOnP}, {kOffN, cOffN}, {kOffH, cOffH},
                             {kOffP, cOffP}, {kCkOn, cCkOn}, {kCkOff, cCkOff}, {kDisOn, cDisOn}, {kDisOff, cDisOff}})
            AddSolid(id, c, kW, kHt);
        // Red on the left and blue on the right, so a test can see how far the picture was
        // stretched sideways.
        QImage halves(kW, kHt, QImage::Format_RGB32);
        halves.fill(QColor(255, 0, 0));
        for (int y = 0; y < kHt; ++y)
            for (int x = kW / 2; x < kW; ++x)
                halves.setPixel(x, y, qRgb(0, 0, 255));
        AddImage(kHalves, halves);
        SetSoundOutput(&sound);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 240), nullptr, 0));
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
        // The recorder is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        SetSoundOutput(nullptr);
        // Bitmaps that single tests add under other ids are removed by those tests.
        for (UINT id : {kOnN, kOnH, kOnP, kOffN, kOffH, kOffP, kCkOn, kCkOff, kDisOn, kDisOff, kHalves})
            RemoveResource(RT_BITMAP, id);
    }
    // A failed ASSERT leaves only this helper; the calling test runs on.
    void Make(CXPButton& b, UINT id, CRect r)
    {
        ASSERT_TRUE(b.Create("BY", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, &host, id));
        ui.RunUntilIdle();
    }
    void Both(CXPButton& b)
    {
        b.SetBitmaps(kOnN, kOnH, kOnP, kOffN, kOffH, kOffP);
        ui.RunUntilIdle();
    }
    // A point near the lower right corner of the 400 by 240 host, clear of the buttons. The flags
    // let a test leave a button with the mouse button still held.
    void Away(WPARAM flags = 0) { Move(&host, CPoint(390, 230), flags); }
    // Returns the repeat counts in the order they were posted, checking on the way that each came
    // from the given control.
    std::vector<LPARAM> Repeats(UINT id)
    {
        std::vector<LPARAM> counts;
        for (const SNote& s : host.notes)
            if (s.message == WM_XPBUTTON_REPEAT) {
                EXPECT_EQ(s.wParam, id);
                counts.push_back(s.lParam);
            }
        return counts;
    }

    CRecordingSound sound;
};

TEST_F(XPButtonTest, LooksByStateHoverAndPress)
{
    CXPButton b;
    Make(b, 400, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    EXPECT_TRUE(b.GetState());
    EXPECT_EQ(Px(b), cOnN);
    Move(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cOnH);
    Down(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cOnP);
    Up(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cOnH);
    // The pointer is still over the button, so the off set shows its hover picture and not its
    // normal one.
    b.SetState(FALSE);
    EXPECT_EQ(Px(b), cOffH);  // painted at once
    Away();
    EXPECT_EQ(Px(b), cOffN);

    // Only the on set: turning the state off leaves the last picture.
    CXPButton one;
    Make(one, 401, CRect(60, 10, 60 + kW, 10 + kHt));
    // An id of 0 means that the look has no picture.
    one.SetBitmaps(kOnN, kOnH, kOnP, 0, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(one), cOnN);
    one.SetState(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(one), cOnN);
    Move(&one, CPoint(5, 5));
    EXPECT_EQ(Px(one), cOnN);

    // No hover id: no pressed look either.
    CXPButton noHover;
    Make(noHover, 402, CRect(110, 10, 110 + kW, 10 + kHt));
    // A pressed id is given here, but it is not used while the hover id is 0.
    noHover.SetBitmaps(kOnN, 0, kOnP, 0, 0, 0);
    Move(&noHover, CPoint(5, 5));
    Down(&noHover, CPoint(5, 5));
    EXPECT_EQ(Px(noHover), cOnN);
    Up(&noHover, CPoint(5, 5));
}

TEST_F(XPButtonTest, CheckIgnoresHoverAndPressAndDisabledLookDisablesTheWindow)
{
    CXPButton b;
    Make(b, 403, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    b.SetCheckedBitmaps(kCkOn, kCkOff);
    b.SetCheck(TRUE);
    EXPECT_EQ(Px(b), cCkOn);
    Move(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cCkOn);
    Down(&b, CPoint(5, 5));
    EXPECT_EQ(Px(b), cCkOn);
    Up(&b, CPoint(5, 5));
    // The check stays on; the state only chooses between the two checked pictures.
    b.SetState(FALSE);
    EXPECT_EQ(Px(b), cCkOff);
    // Unchecking brings back the look for the current state and pointer, which is off and hovered.
    b.SetCheck(FALSE);
    EXPECT_EQ(Px(b), cOffH);

    b.SetDisabledBitmaps(kDisOn, kDisOff);
    b.SetDisabled(TRUE);
    EXPECT_FALSE(b.IsWindowEnabled());
    EXPECT_EQ(Px(b), cDisOff);
    // A disabled button still takes a new state and swaps its disabled picture to match.
    b.SetState(TRUE);
    EXPECT_EQ(Px(b), cDisOn);
    b.SetDisabled(FALSE);
    EXPECT_TRUE(b.IsWindowEnabled());
}

TEST_F(XPButtonTest, AutoRepeatEvery80msWhileHeldAlsoOffTheButton)
{
    CXPButton b;
    Make(b, 404, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    b.EnableAutoRepeat(TRUE);
    Move(&b, CPoint(5, 5));
    Down(&b, CPoint(5, 5));
    // Stops 1 ms short of the period, so the next step lands exactly on 80 ms and pins the
    // boundary.
    ui.Advance(79);
    EXPECT_TRUE(Repeats(404).empty());
    ui.Advance(1);
    EXPECT_EQ(Repeats(404), (std::vector<LPARAM>{1}));
    EXPECT_EQ(b.GetRepeatCount(), 1);
    ui.Advance(80);
    Away(MK_LBUTTON);  // held off the button: it goes on
    ui.Advance(80);
    // The ticks fall at 80, 160 and 240 ms, the last with the pointer off the button, and the
    // count climbs without a restart.
    EXPECT_EQ(Repeats(404), (std::vector<LPARAM>{1, 2, 3}));
    Up(&host, CPoint(390, 230));
    EXPECT_EQ(b.GetRepeatCount(), 0);
    // Twelve more periods would fit in here, so a timer still running after the release would
    // show.
    ui.Advance(1000);
    EXPECT_EQ(Repeats(404).size(), 3u);

    // A click quicker than 80 ms posts none.
    host.notes.clear();
    Move(&b, CPoint(5, 5));
    Down(&b, CPoint(5, 5));
    ui.Advance(60);
    Up(&b, CPoint(5, 5));
    // The wait goes on well past the release, to show that the 60 ms press left no timer behind.
    ui.Advance(1000);
    EXPECT_TRUE(Repeats(404).empty());

    // Without auto-repeat, nothing.
    b.EnableAutoRepeat(FALSE);
    Down(&b, CPoint(5, 5));
    ui.Advance(500);
    Up(&b, CPoint(5, 5));
    EXPECT_TRUE(Repeats(404).empty());
}

TEST_F(XPButtonTest, MouseMoveNoticeOnlyOnEntryFromANewPoint)
{
    CXPButton b;
    Make(b, 405, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    b.EnableMouseMoveNotify(TRUE);
    Move(&b, CPoint(3, 3), MK_SHIFT);
    Move(&b, CPoint(4, 4));
    Move(&b, CPoint(5, 5));
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 1);
    // The notice carries the mouse flags of the move that entered, not of the later ones, and the
    // control id.
    EXPECT_EQ(host.notes.back(), (SNote{WM_CONTROL_MOUSEMOVE, MK_SHIFT, 405}));
    Away();
    // Leaving makes the next move an entry again, and (6, 6) differs from the last reported point
    // (3, 3), so a second notice goes out.
    Move(&b, CPoint(6, 6));
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 2);
    Away();
    Move(&b, CPoint(6, 6));  // entered at the point last reported
    EXPECT_EQ(host.Count(WM_CONTROL_MOUSEMOVE), 2);
}

TEST_F(XPButtonTest, StretchUsesTheClientSizeReadBeforeTheResize)
{
    CXPButton b;
    Make(b, 406, CRect(10, 10, 10 + 2 * kW, 10 + 2 * kHt));
    b.SetBitmaps(kHalves, kHalves, kHalves, 0, 0, 0);
    // Painted at once at the old size: the left half stretched fills the new one.
    CRect r;
    b.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), kW);
    // The picture was stretched to the old 80 by 40, so the window, now 40 wide, shows only its
    // left half. Column 37 takes its colour from about source column 18, which is red.
    EXPECT_EQ(Px(b, kW - 3, 5), RGB(255, 0, 0));
    // The next paint stretches to the size it now has.
    b.Redraw();
    EXPECT_EQ(Px(b, 2, 5), RGB(255, 0, 0));
    // At the new width the columns match one to one, so column 37 lies in the blue half.
    EXPECT_EQ(Px(b, kW - 3, 5), RGB(0, 0, 255));
}

TEST_F(XPButtonTest, LinkedLabelAreaIsRepaintedAfterEachPaint)
{
    CFontStatic label;
    ASSERT_TRUE(label.Create("BY", WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 25), &host, 407));
    CXPButton b;
    Make(b, 408, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    // Taken after the button has settled, so only repaints caused by the state changes count.
    int before = host.paints;
    b.SetState(FALSE);
    ui.RunUntilIdle();
    EXPECT_EQ(host.paints, before);  // no label: the parent stays
    b.SetLinkedLabel(&label);
    b.SetState(TRUE);
    ui.RunUntilIdle();
    EXPECT_EQ(host.paints, before + 1);
    // The parent repaints only what the label covers.
    EXPECT_EQ(Px(b, 35, 5), cOnN);
}

TEST_F(XPButtonTest, HoverSoundBeepsPerEntryWaveLookupOrSilence)
{
    CXPButton b;
    Make(b, 409, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    // Leaves first so that the move counts as a new entry; the second move inside must not sound
    // again.
    auto enter = [&] {
        Away();
        Move(&b, CPoint(5, 5));
        Move(&b, CPoint(6, 6));
    };
    // Off by default.
    enter();
    EXPECT_EQ(sound.beeps, 0);
    // On with an empty name: the beep, once per entry.
    b.EnableHoverSound(TRUE);
    b.SetSoundName(TRUE, "");
    enter();
    enter();
    EXPECT_EQ(sound.beeps, 2);
    // A name: the program's wave resource, which it does not have.
    b.SetSoundName(TRUE, "click");
    enter();
    // A name without a wave resource gives silence and does not fall back to the beep.
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_TRUE(sound.waves.empty());
    // Given one, it plays from memory; a damaged one (longer than its
    // resource) does not.
    const std::vector<unsigned char> wave = Wave(20);
    // The wave is found under this fixed resource name although the sound name set above is
    // "click".
    AddNamedResourceBytes("WAVE", "IDR_WAVE1", wave);
    enter();
    ASSERT_EQ(sound.waves.size(), 1u);
    EXPECT_EQ(sound.waves[0], wave);
    // Resource names ignore case, so this replaces the good wave. Were both kept, the good one
    // could play again and the count below would rise.
    AddNamedResourceBytes("wave", "idr_wave1", Wave(20, 100));
    enter();
    EXPECT_EQ(sound.waves.size(), 1u);
    RemoveNamedResource("WAVE", "IDR_WAVE1");
    // Switched off either way: silence.
    b.SetSoundName(TRUE, "");
    b.EnableHoverSound(FALSE);
    enter();
    // Sound needs both switches: first the name is on and the hover sound off, then the other way
    // round.
    b.EnableHoverSound(TRUE);
    b.SetSoundName(FALSE, "");
    enter();
    EXPECT_EQ(sound.beeps, 2);
    // Reports the EnableHoverSound switch alone, so it stays true while SetSoundName(FALSE, "")
    // keeps the button silent.
    EXPECT_TRUE(b.IsHoverSoundOn());
}

TEST_F(XPButtonTest, HandCursorAndArrowWithoutUseHand)
{
    CXPButton b;
    Make(b, 410, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    Move(&b, CPoint(5, 5));
    ASSERT_NE(LoadSharedHandCursor(), nullptr);
    // Loading the same system cursor again returns the same shared handle, so handles can be
    // compared directly.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, 213));
    b.SetUseHand(FALSE);
    // The cursor is chosen on a mouse move, so the new setting needs another move to show.
    Move(&b, CPoint(6, 6));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(XPButtonTest, PressEndsCleanlyWhenItsCaptureIsTakenAway)
{
    for (ECaptureLoss how : kCaptureLosses) {
        // The host serves all rounds, so notes from the round before must go or the counts below
        // would be wrong.
        host.notes.clear();
        CXPButton b;
        Make(b, 411, CRect(10, 10, 10 + kW, 10 + kHt));
        Both(b);
        b.EnableAutoRepeat(TRUE);
        Move(&b, CPoint(5, 5));
        Down(&b, CPoint(5, 5));
        ui.Advance(80);
        // Proves that the repeat was running before the capture is taken; otherwise the later
        // silence would prove nothing.
        ASSERT_EQ(Repeats(411).size(), 1u);
        TakeCaptureAway(how, b);
        EXPECT_FALSE(b.IsPressed()) << how;
        EXPECT_EQ(b.GetRepeatCount(), 0) << how;
        ui.Advance(1000);
        EXPECT_EQ(Repeats(411).size(), 1u) << how;
        GiveBack(b, CPoint(390, 230));
        // The button must still answer the mouse after the loss, and the broken press must not
        // have sent a click.
        Move(&b, CPoint(5, 5));
        EXPECT_EQ(Px(b), cOnH) << how;
        EXPECT_EQ(host.Count(WM_COMMAND), 0) << how;
        // Frees the id 411 and the place in the host for the next round.
        b.DestroyWindow();
    }
}

TEST_F(XPButtonTest, MissingBitmapPaintsNothingAndKeepsTheSize)
{
    CXPButton b;
    Make(b, 412, CRect(10, 10, 10 + kW, 10 + kHt));
    Both(b);
    // No bitmap is registered under kGone, so the pixels and the size from the earlier set must
    // both survive.
    b.SetBitmaps(kGone, kGone, kGone, 0, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cOnN);
    CRect r;
    b.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), kW);
}

// A key nobody sees draws nothing, but its size still follows the picture
// of its look (however it was resized meanwhile), and it shows that look.
TEST_F(XPButtonTest, AHiddenKeyTakesItsPictureSizeAndShowsItsLookWhenShown)
{
    // Not in the fixture's list of ids, so this test removes the bitmap itself at its end.
    constexpr UINT kWide = 9290;
    constexpr COLORREF cWide = RGB(10, 220, 90);
    AddSolid(kWide, cWide, 2 * kW, kHt);
    CXPButton b;
    Make(b, 413, CRect(10, 10, 10 + kW, 10 + kHt));
    b.SetBitmaps(kOnN, kOnN, kOnN, kWide, kWide, kWide);
    // Hides the parent only; the button keeps its visible style but cannot be seen.
    host.ShowWindow(SW_HIDE);
    ui.RunUntilIdle();
    const auto size = [&b] {
        CRect r;
        b.GetWindowRect(&r);
        return r.Size();
    };
    struct SStep {
        const char* name;
        CSize resizeTo;  // (0, 0): no resize before the state is set
        BOOL state;
        CSize want;
    };
    // The steps share one button and build on each other, so their order matters. The second and
    // fourth set a state it already has, after a foreign resize: at 40 by 20 with the off state
    // set again, it must return to 80 by 20.
    const SStep steps[] = {
        {"on, unchanged", CSize(0, 0), TRUE, CSize(kW, kHt)},
        {"on, after a resize", CSize(3 * kW, 2 * kHt), TRUE, CSize(kW, kHt)},
        {"off: the wide picture", CSize(0, 0), FALSE, CSize(2 * kW, kHt)},
        {"off again, after a resize", CSize(kW, kHt), FALSE, CSize(2 * kW, kHt)},
        {"on again", CSize(0, 0), TRUE, CSize(kW, kHt)},
        {"off, shown below", CSize(0, 0), FALSE, CSize(2 * kW, kHt)},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.resizeTo.cx)
            b.SetWindowPos(nullptr, 0, 0, step.resizeTo.cx, step.resizeTo.cy, SWP_NOMOVE | SWP_NOZORDER);
        b.SetState(step.state);
        // Measured without running the queue, so the size must follow within SetState itself.
        EXPECT_EQ(size(), step.want);
    }
    host.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    EXPECT_EQ(Px(b), cWide);
    // Column 78 and row 18 lie near the far corner, which shows that the picture fills the whole
    // widened window.
    EXPECT_EQ(Px(b, 2 * kW - 2, kHt - 2), cWide);
    b.SetState(TRUE);
    EXPECT_EQ(Px(b), cOnN);
    EXPECT_EQ(size(), CSize(kW, kHt));
    RemoveResource(RT_BITMAP, kWide);
}

// Both bitmap buttons in every look, side by side, for review.
TEST_F(XPButtonTest, ScreenshotOfBothButtonsInEveryLook)
{
    // The ids are consecutive and in the same order as the colours and captions below, so index i
    // means the same look in all three.
    enum : UINT { kBN = 9251, kBH, kBP, kBHL, kBSN, kBSH, kBSP, kBSHL, kBD, kBDS };
    const COLORREF colours[] = {RGB(180, 40, 40),  RGB(40, 180, 40), RGB(40, 40, 180), RGB(220, 220, 60),
                                RGB(40, 180, 180), RGB(180, 40, 180), RGB(90, 90, 90),  RGB(60, 140, 240),
                                RGB(120, 60, 120), RGB(60, 120, 120)};
    for (UINT i = 0; i < 10; ++i)
        AddSolid(kBN + i, colours[i], 44, 22);
    const char* captions[] = {"normal", "hover", "pressed", "hilite", "sel", "sel hov", "sel prs", "sel hil",
                              "off", "off sel"};
    // Holds the buttons by pointer, so their windows outlive the loop and the objects stay in
    // place as the vector grows.
    std::vector<std::unique_ptr<CBitButton>> bits;
    // Eight buttons to a row, 48 apart across and 30 down, each 44 by 22 like its bitmap. Button 9
    // falls in column 1 of row 1, at (52, 34).
    for (int i = 0; i < 10; ++i) {
        auto b = std::make_unique<CBitButton>();
        ASSERT_TRUE(b->Create(captions[i], WS_CHILD | WS_VISIBLE, CRect(4 + 48 * (i % 8), 4 + 30 * (i / 8), 48 + 48 * (i % 8), 26 + 30 * (i / 8)),
                              &host, 500 + i));
        b->SetBitmaps(kBN, kBH, kBP, kBSN, kBSH, kBSP);
        b->SetHighlightBitmaps(kBHL, kBSHL);
        b->SetDisabledBitmaps(kBD, kBDS);
        b->SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 0, 0), RGB(0, 0, 0),
                         RGB(255, 255, 0));
        b->SetDisabledTextColor(RGB(200, 200, 200));
        bits.push_back(std::move(b));
    }
    bits[1]->SetHover(TRUE);
    bits[3]->SetHighlight(TRUE);
    for (int i : {4, 5, 6, 7, 9})
        bits[i]->SetSelected(TRUE);
    bits[5]->SetHover(TRUE);
    bits[7]->SetHighlight(TRUE);
    bits[8]->EnableWindow(FALSE);
    bits[9]->EnableWindow(FALSE);
    ui.RunUntilIdle();
    Move(bits[2].get(), CPoint(5, 5));
    Down(bits[2].get(), CPoint(5, 5));
    Move(bits[6].get(), CPoint(5, 5), MK_LBUTTON);  // under capture: no hover there
    bits[6]->SetHover(TRUE);

    std::vector<std::unique_ptr<CXPButton>> xps;
    const char* looks[] = {"on", "on hover", "off", "check on", "check off", "disabled on", "disabled off"};
    // One row below the others, each button 40 by 20 like its pictures. All start in the on state,
    // so the steps after the loop change only what differs.
    for (int i = 0; i < 7; ++i) {
        auto b = std::make_unique<CXPButton>();
        ASSERT_TRUE(b->Create(looks[i], WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                              CRect(4 + 48 * i, 100, 44 + 48 * i, 120), &host, 600 + i));
        b->SetBitmaps(kOnN, kOnH, kOnP, kOffN, kOffH, kOffP);
        b->SetCheckedBitmaps(kCkOn, kCkOff);
        b->SetDisabledBitmaps(kDisOn, kDisOff);
        xps.push_back(std::move(b));
    }
    ui.RunUntilIdle();
    xps[2]->SetState(FALSE);
    xps[3]->SetCheck(TRUE);
    xps[4]->SetState(FALSE);
    xps[4]->SetCheck(TRUE);
    xps[5]->SetDisabled(TRUE);
    xps[6]->SetState(FALSE);
    xps[6]->SetDisabled(TRUE);
    // Ends the press first: while bits[2] holds the capture, the move to xps[1] would give that
    // button no hover.
    Up(bits[2].get(), CPoint(5, 5));
    bits[2]->SetHover(TRUE);
    Move(xps[1].get(), CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(Px(*xps[1]), cOnH);
    EXPECT_EQ(Px(*xps[5]), cDisOn);
    // Button 8 is disabled without being selected and button 9 is both, so they must show two
    // different pictures.
    EXPECT_EQ(Px(*bits[8]), colours[8]);
    EXPECT_EQ(Px(*bits[9]), colours[9]);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/bit_and_xp_buttons.png"));
    for (UINT i = 0; i < 10; ++i)
        RemoveResource(RT_BITMAP, kBN + i);
}

}  // namespace

}  // namespace xp_button_test
