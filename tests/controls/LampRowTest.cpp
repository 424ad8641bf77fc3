// The lamp row (level word to lamps, drawing only on change, geometry and
// colours by probe) and the mute indicator.
#include "ButtonTestSupport.h"
#include "controls/MuteStatic.h"
#include "controls/SLamp.h"

using namespace buttontest;

namespace {

// The grey between the lamps and the colour of an unlit lamp differ, so a probe can tell a gap
// from a lamp that is off.
constexpr COLORREF cGrey = RGB(127, 127, 127), cUnlit = RGB(102, 102, 102), cGreen = RGB(0, 200, 51),
                   cYellow = RGB(255, 204, 74), cOrange = RGB(255, 127, 39), cRed = RGB(237, 0, 0);

// Counts drawings through the OnDrawn hook, which lets a test see a redraw that leaves the same
// pixels.
class CCountingLamp : public CSLamp {
public:
    int draws = 0;
    void OnDrawn() override { ++draws; }
};

class LampRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 120), nullptr, 0));
        // 156 x 12 px: twelve lamps of 12 px, each followed by a 1 px gap, make 12 * 13 = 156.
        ASSERT_TRUE(lamp.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 166, 22), &host, 4800));
        lamp.CalcLayout();
        ui.RunUntilIdle();
    }
    void TearDown() override { host.DestroyWindow(); }
    // One character per lamp, the leftmost first: nine greens, then yellow, orange and red.
    std::string Lit() const
    {
        std::string s;
        for (int i = 0; i < CSLamp::kLamps; ++i)
            s += lamp.IsLit(i) ? '1' : '0';
        return s;
    }
    COLORREF Px(int x, int y) { return CUiHarness::Pixel(&lamp, x, y); }

    CUiHarness ui;
    CNoteHost host;
    CCountingLamp lamp;
};

TEST_F(LampRowTest, LevelWordsLightTheLamps)
{
    // The low four bits give the number of greens, 0 to 9, and bits 4 to 6 switch the last three
    // lamps one by one. 0x75 lights five greens and all three; 0x0C after it keeps the five but
    // puts the three out. Higher bits change nothing: 0x85 shows the same as 0x05, and 0x1F0
    // lights just the last three.
    struct SStep {
        int word;
        const char* lit;
    };
    // Applied in order: n = 10..15 keeps the greens of the word before.
    for (const SStep& s : {SStep{0x05, "111110000000"}, {0x75, "111110000111"}, {0x0C, "111110000000"},
                           {0x5F, "111110000101"}, {0x09, "111111111000"}, {0x2A, "111111111010"},
                           {0x00, "000000000000"}, {0x85, "111110000000"}, {0x1F0, "000000000111"},
                           {0x3, "111000000000"}}) {
        lamp.SetLevel(s.word);
        EXPECT_EQ(Lit(), s.lit) << std::hex << s.word;
    }
}

TEST_F(LampRowTest, DrawsOnlyWhenSomethingChanged)
{
    EXPECT_EQ(Lit(), "111111111111");  // a new row shows all lit
    EXPECT_EQ(Px(20, 5), cGreen);
    lamp.draws = 0;
    lamp.SetLevel(0x05);
    // Read without running the queue: SetLevel draws by itself and does not wait for a paint
    // message.
    EXPECT_EQ(lamp.draws, 1);
    lamp.SetLevel(0x05);
    EXPECT_EQ(lamp.draws, 1);
    lamp.SetLevel(0x0D);  // keeps the greens: same lamps
    EXPECT_EQ(lamp.draws, 1);
    lamp.Clear();
    EXPECT_EQ(lamp.draws, 2);
    EXPECT_EQ(Lit(), "000000000000");
    lamp.SetLevel(0x00);  // no change, but Clear asks for the next one
    EXPECT_EQ(lamp.draws, 3);
    // The request left by Clear was used up by the draw before, so the same word draws nothing
    // now.
    lamp.SetLevel(0x00);
    EXPECT_EQ(lamp.draws, 3);
}

TEST_F(LampRowTest, GeometryAndColours)
{
    lamp.SetLevel(0x75);
    ui.RunUntilIdle();
    EXPECT_EQ(lamp.GetLampWidth(), 12);
    for (int i = 0; i < CSLamp::kLamps; ++i) {
        // Lamp i covers x to x + 11 and rows 1 to 11, and column x + 12 is its gap. Lamp 3, for
        // instance, starts at 39, ends at 50 and has its gap at 51. The two probes are its
        // opposite corners, so a shift or a wrong size by one pixel is caught.
        const int x = 13 * i;
        const COLORREF want = i < 5 ? cGreen : i < 9 ? cUnlit : i == 9 ? cYellow : i == 10 ? cOrange : cRed;
        EXPECT_EQ(Px(x, 1), want) << i;
        EXPECT_EQ(Px(x + 11, 11), want) << i;
        EXPECT_EQ(Px(x, 0), cGrey) << i;  // the row above the lamps
        if (i < CSLamp::kLamps - 1) {
            EXPECT_EQ(Px(x + 12, 5), cGrey) << i;  // the gap
        }
    }
    // The gap after lamp 11: 13 * 11 + 12 = 155.
    EXPECT_EQ(Px(155, 5), cGrey);  // the last column
    // A paint of the window draws the same row.
    lamp.Invalidate();
    // So far SetLevel drew the row; this goes through the window's own paint, and 143 is the first
    // column of the red lamp.
    ui.RunUntilIdle();
    EXPECT_EQ(Px(143, 5), cRed);
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/lamp_row.png"));
}

// ---------------------------------------------------------------- mute

class MuteStaticTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, 4900));
        ui.RunUntilIdle();
    }
    void TearDown() override { host.DestroyWindow(); }
    COLORREF Px(int x, int y) { return CUiHarness::Pixel(&box, x, y); }

    CUiHarness ui;
    CNoteHost host;
    CMuteStatic box;
};

TEST_F(MuteStaticTest, StatesTextsAndLanguage)
{
    struct SState {
        int state;
        COLORREF back, text;
    };
    // 0 has its own colours; 1 and 7 look alike, yet GetState must return 7 as it was given, not
    // cut to 1.
    for (const SState& s : {SState{0, RGB(200, 201, 205), RGB(255, 0, 0)}, {1, RGB(100, 105, 109), RGB(255, 255, 255)},
                            {7, RGB(100, 105, 109), RGB(255, 255, 255)}}) {
        box.SetState(s.state);
        // Repainted at once, without running the queue.
        EXPECT_EQ(Px(1, 1), s.back) << s.state;
        EXPECT_GT(CountColour(&box, CRect(0, 0, 80, 30), s.text), 10) << s.state;
        EXPECT_EQ(box.GetState(), s.state);
    }
    // The text sits centred.
    box.SetState(0);
    const CRect ink = Ink(&box, CRect(0, 0, 80, 30), RGB(200, 201, 205));
    // left + right is twice the centre of the text, so 80 means centred in 80 px, and a difference
    // of 4 allows 2 px off centre.
    EXPECT_LE(std::abs((ink.left + ink.right) - 80), 4);
    EXPECT_LE(std::abs((ink.top + ink.bottom) - 30), 4);

    box.SetTexts("开", "关");
    EXPECT_EQ(box.GetText(FALSE), "关");
    // Taken before the language changes. SetLanguage then replaces the words given by SetTexts but
    // leaves the pixels as they are.
    const CRect shown = Ink(&box, CRect(0, 0, 80, 30), RGB(200, 201, 205));
    box.SetLanguage(1);
    EXPECT_EQ(Ink(&box, CRect(0, 0, 80, 30), RGB(200, 201, 205)), shown);  // not redrawn
    EXPECT_EQ(box.GetText(TRUE), "On");
    EXPECT_EQ(box.GetText(FALSE), "OFF");
    EXPECT_TRUE(CUiHarness::SavePng(&host, SCREENSHOT_DIR "/mute_static.png"));
}

TEST_F(MuteStaticTest, FontThatCannotBeMadeStillShowsTheWord)
{
    box.SetTextFont(100000, 900);
    box.SetState(0);
    box.Invalidate();
    ui.RunUntilIdle();
    // Asks only that some text in the state's colour appears, as nothing here fixes which font or
    // size is used instead.
    EXPECT_GT(CountColour(&box, CRect(0, 0, 80, 30), RGB(255, 0, 0)), 5);
}

TEST_F(MuteStaticTest, SubclassingAddsTheNotifyStyle)
{
    CStatic plain;
    ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 40), &host, 4901));
    // Detach gives up the handle, so plain no longer owns the window and mute can take it over.
    // The window was created without SS_NOTIFY, so the style found below comes from the
    // subclassing.
    const HWND hwnd = plain.Detach();
    CMuteStatic mute;
    ASSERT_TRUE(mute.SubclassWindow(hwnd));
    EXPECT_TRUE(mute.GetStyle() & SS_NOTIFY);
    mute.DestroyWindow();
}

}  // namespace
