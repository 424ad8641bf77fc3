// The splash window: shown only when enabled with a time and a readable
// bitmap file, centred over its owner with the file's pixels, closed by its
// timer or by the first key or button press (which the application drops),
// and never left behind by a file that could not be read.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ControlWindowFixture.h"
#include "controls/SplashWnd.h"
#include "platform/ui/WinApp.h"

namespace {

// The application's pre-translation as the editors' applications have it.
class CSplashApp : public CWinApp {
public:
    // The splash looks at the message before the base class does. TRUE ends its processing here,
    // so the press that closes the splash is not dispatched to the window it was posted to; the
    // press test depends on that.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (CSplashWnd::PreTranslateAppMessage(pMsg))
            return TRUE;
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// A main window that notes the messages reaching it.
class CNotingMain : public CFilledPage {
public:
    std::vector<UINT> seen;
    // Notes keyboard and mouse input, then passes it on unchanged. The first range runs by number
    // from the keys to the client-area mouse messages; the non-client ones have lower numbers and
    // need the second test.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_KEYFIRST && message <= WM_MOUSELAST)
            seen.push_back(message);
        else if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK)
            seen.push_back(message);
        return CFilledPage::WindowProc(message, wParam, lParam);
    }
};

// The one source of expected colours: BmpBytes writes files from it and the tests compare the
// screen with it. RGB keeps the low byte of a channel, so at x = 20 red is 400 - 256 = 144; writer
// and check wrap alike.
COLORREF PixelAt(int x, int y, int depth)
{
    if (depth == 24)
        return RGB(x * 20, y * 30, 200 - x * 10);
    // 8-bit files use a four-entry palette by position.
    static const COLORREF palette[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    // Neighbouring pixels differ by one index, so a shifted or flipped picture shows. In an 11-row
    // file (0, 0) has index 0, while the bottom row, x = 0 and y = 10, has index 2.
    return palette[(x + y) % 4];
}

// Stores v low byte first, as bitmap headers want it: 40 becomes 28 00 00 00 in hex. The caller
// must leave four bytes of room from at; nothing is checked here.
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A bitmap file of w × h pixels (PixelAt) at 24 or 8 bits, rows bottom-up
// or top-down.
std::vector<unsigned char> BmpBytes(int w, int h, int depth, bool topDown)
{
    // Rows are padded to a multiple of four bytes. At w = 21, 24 bits give (504 + 31) / 32 * 4 =
    // 64 bytes for 63 used, and 8 bits give 24 for 21 used.
    const std::size_t stride = ((std::size_t(w) * depth + 31) / 32) * 4;
    const std::size_t paletteSize = depth == 8 ? 4 * 4 : 0;
    // Pixels follow the 14-byte file header, the 40-byte info header and the palette: at 54 for 24
    // bits, at 70 for 8 bits.
    const std::size_t offset = 14 + 40 + paletteSize;
    std::vector<unsigned char> b(offset + stride * std::size_t(h), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 10, static_cast<std::uint32_t>(offset));
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<std::uint32_t>(w));
    // A negative height marks rows stored top-down. The cast keeps its two's complement bits,
    // which is how the signed field is read back.
    Put32(b, 22, static_cast<std::uint32_t>(topDown ? -h : h));
    // Planes and bit depth are 16-bit fields; the buffer starts out zeroed, so writing the low
    // byte is enough.
    b[26] = 1;
    b[28] = static_cast<unsigned char>(depth);
    if (depth == 8) {
        // The number of palette entries used. Left at 0 it would mean the full 256 for 8 bits, and
        // the offset above allows for four only.
        Put32(b, 46, 4);
        for (int i = 0; i < 4; ++i) {
            // With y = 0 the position i is also the palette index, so entry i gets the colour
            // PixelAt gives for pixels stored as i. Entries are blue, green, red and a zero byte.
            const COLORREF c = PixelAt(i, 0, 8);
            b[54 + i * 4] = GetBValue(c);
            b[54 + i * 4 + 1] = GetGValue(c);
            b[54 + i * 4 + 2] = GetRValue(c);
        }
    }
    for (int y = 0; y < h; ++y) {
        // Bottom-up files hold the last row first: with h = 11, row y = 0 goes to file row 10.
        // Padding bytes at the row's end stay zero.
        unsigned char* row = b.data() + offset + std::size_t(topDown ? y : h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = PixelAt(x, y, depth);
            if (depth == 24) {
                row[x * 3] = GetBValue(c);
                row[x * 3 + 1] = GetGValue(c);
                row[x * 3 + 2] = GetRValue(c);
            } else {
                // Must stay the same expression as the index in PixelAt, or file and expectation
                // drift apart.
                row[x] = static_cast<unsigned char>((x + y) % 4);
            }
        }
    }
    return b;
}

class CSplashWndTest : public ::testing::Test {
protected:
    // The enable switch is static and TearDown turns it off, so it is turned on again for each
    // test. The queue is run first, leaving the main window with no start-up messages pending.
    void SetUp() override
    {
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(100, 80, 500, 380), nullptr, 0));
        app.m_pMainWnd = &main;
        h.RunUntilIdle();
        CSplashWnd::EnableSplashScreen(TRUE);
    }
    // The current splash and the enable switch outlive the fixture, so both are reset here, also
    // after a test that stopped early or ended with a splash showing. The application's pointer is
    // cleared because main is destroyed before app.
    void TearDown() override
    {
        if (CSplashWnd* s = CSplashWnd::Current())
            s->HideSplashScreen();
        CSplashWnd::EnableSplashScreen(FALSE);
        for (const std::string& f : files)
            std::remove(f.c_str());
        app.m_pMainWnd = nullptr;
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const std::string path = ::testing::TempDir() + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a test loads it. An existing file of that name is replaced.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(path);
        return path;
    }

    CSplashApp app;
    CUiHarness h;
    CNotingMain main;
    std::vector<std::string> files;
};

// Each refused call lacks one thing only: the switch, the file name (null or empty) or the time.
TEST_F(CSplashWndTest, NothingShowsWhenDisabledOrWithoutAFileOrTime)
{
    const std::string bmp = Write("splash_ok.bmp", BmpBytes(20, 10, 24, false));
    CSplashWnd::EnableSplashScreen(FALSE);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(500, bmp.c_str(), &main));
    CSplashWnd::EnableSplashScreen(TRUE);
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(500, nullptr, &main));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(500, "", &main));
    EXPECT_FALSE(CSplashWnd::ShowSplashScreen(0, bmp.c_str(), &main));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::LoadBitmapFile(bmp.c_str()));  // no splash to load into
}

TEST_F(CSplashWndTest, ShowsTheFileCentredOverItsOwnerUntilItsTime)
{
    struct SCase {
        int depth;
        bool topDown;
    };
    for (const SCase c : {SCase{24, false}, SCase{8, true}, SCase{24, true}, SCase{8, false}}) {
        // Packs both fields into one number for the failure text: 24 bits bottom-up prints 240, 8
        // bits top-down prints 81.
        SCOPED_TRACE(c.depth * 10 + c.topDown);
        const std::string bmp = Write("splash_" + std::to_string(c.depth) + ".bmp", BmpBytes(21, 11, c.depth, c.topDown));
        ASSERT_TRUE(CSplashWnd::ShowSplashScreen(750, bmp.c_str(), &main));
        CSplashWnd* splash = CSplashWnd::Current();
        ASSERT_NE(splash, nullptr);
        EXPECT_FALSE(CSplashWnd::ShowSplashScreen(750, bmp.c_str(), &main));  // one at a time
        h.RunUntilIdle();
        CRect s, m;
        splash->GetWindowRect(&s);
        main.GetWindowRect(&m);
        // An odd size over a 400 × 300 owner has no exact centre: (400 - 21) / 2 is 189.5. Hence
        // the tolerance of one pixel below.
        EXPECT_EQ(s.Size(), CSize(21, 11));
        EXPECT_LE(std::abs(s.CenterPoint().x - m.CenterPoint().x), 1);
        EXPECT_LE(std::abs(s.CenterPoint().y - m.CenterPoint().y), 1);
        EXPECT_EQ(splash->GetStyle() & (WS_CAPTION | WS_POPUP | WS_VISIBLE), WS_POPUP | WS_VISIBLE);
        EXPECT_EQ(splash->GetOwner(), &main);
        // The corners catch a wrong row order or size, and the inner point catches rows shifted by
        // a wrong stride.
        for (const CPoint p : {CPoint(0, 0), CPoint(20, 0), CPoint(0, 10), CPoint(13, 7), CPoint(20, 10)})
            EXPECT_EQ(CUiHarness::Pixel(splash, p.x, p.y), PixelAt(p.x, p.y, c.depth)) << p.x << "," << p.y;
        if (c.depth == 24 && !c.topDown) {
            EXPECT_TRUE(CUiHarness::SavePng(splash, SCREENSHOT_DIR "/splash.png"));
        }
        // Its timer closes it at the given time.
        h.Advance(749);
        // Still the same window, so the refused second call above neither replaced nor closed it.
        EXPECT_EQ(CSplashWnd::Current(), splash);
        h.Advance(1);
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
    }
}

TEST_F(CSplashWndTest, HidingRepaintsTheMainWindowAtOnce)
{
    const std::string bmp = Write("splash_hide.bmp", BmpBytes(9, 9, 24, false));
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(500, bmp.c_str(), &main));
    h.RunUntilIdle();
    // Leaves a paint pending without running the queue. The count taken next can then rise only if
    // hiding paints the window itself, before it returns.
    main.Invalidate();
    const int paints = main.m_paints;
    CSplashWnd::Current()->HideSplashScreen();  // no loop runs in between
    EXPECT_EQ(main.m_paints, paints + 1);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(CSplashWndTest, APressClosesItAndIsDroppedOtherMessagesPass)
{
    const std::string bmp = Write("splash_keys.bmp", BmpBytes(8, 8, 24, false));
    // Each press gets a splash of its own, with a time long enough that the timer cannot be what
    // closes it.
    for (const UINT press : {WM_KEYDOWN, WM_SYSKEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN,
                             WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN}) {
        ASSERT_TRUE(CSplashWnd::ShowSplashScreen(10000, bmp.c_str(), &main));
        h.RunUntilIdle();
        main.seen.clear();
        // Neither a move nor a character closes it; both reach the window.
        main.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        main.PostMessage(WM_CHAR, 'a', 0);
        h.RunUntilIdle();
        EXPECT_NE(CSplashWnd::Current(), nullptr) << press;
        EXPECT_EQ(main.seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_CHAR})) << press;
        // Posted to the main window, not to the splash: the application's filter must catch it
        // whichever window it is meant for.
        main.PostMessage(press, 0, 0);
        h.RunUntilIdle();
        EXPECT_EQ(CSplashWnd::Current(), nullptr) << press;
        // The list has not grown, which shows the press was dropped rather than passed on after
        // closing the splash.
        EXPECT_EQ(main.seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_CHAR})) << press;
    }
    // With no splash, presses reach the window.
    main.PostMessage(WM_LBUTTONDOWN, 0, 0);
    h.RunUntilIdle();
    // Only the last entry is compared, since the list still holds the move and the character of
    // the final round.
    EXPECT_EQ(main.seen.back(), static_cast<UINT>(WM_LBUTTONDOWN));
}

TEST_F(CSplashWndTest, AFileThatCannotBeReadLeavesNoSplashBehind)
{
    std::vector<unsigned char> shortFile = BmpBytes(16, 16, 24, false);
    // A row takes 48 bytes, so 40 fewer cut into the last row only, while the header still
    // promises the full size.
    shortFile.resize(shortFile.size() - 40);
    std::vector<unsigned char> rle = BmpBytes(16, 16, 8, false);
    rle[30] = 1;  // compressed: not read
    const std::string png = Write("splash.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'});
    // In order: a missing file, cut-off pixels, a compressed bitmap, another format's signature,
    // and a directory in place of a file.
    for (const std::string& bad : {::testing::TempDir() + "no_such_splash.bmp", Write("splash_short.bmp", shortFile),
                                   Write("splash_rle.bmp", rle), png, ::testing::TempDir()}) {
        EXPECT_FALSE(CSplashWnd::ShowSplashScreen(500, bad.c_str(), &main)) << bad;
        EXPECT_EQ(CSplashWnd::Current(), nullptr) << bad;
    }
    // Presses still reach the windows, and a good file shows afterwards.
    main.seen.clear();
    main.PostMessage(WM_KEYDOWN, 'A', 0);
    h.RunUntilIdle();
    // Exactly one key arrives: a splash that failed to load must not go on swallowing presses.
    EXPECT_EQ(main.seen, std::vector<UINT>{WM_KEYDOWN});
    const std::string good = Write("splash_good.bmp", BmpBytes(4, 4, 8, true));
    EXPECT_TRUE(CSplashWnd::ShowSplashScreen(500, good.c_str(), &main));
}

TEST_F(CSplashWndTest, HidingWorksWithoutAMainWindow)
{
    // Neither the application nor the call supplies a window, so the timer's closing has to cope
    // with both being null.
    app.m_pMainWnd = nullptr;
    const std::string bmp = Write("splash_nomain.bmp", BmpBytes(6, 6, 24, true));
    ASSERT_TRUE(CSplashWnd::ShowSplashScreen(300, bmp.c_str(), nullptr));
    h.RunUntilIdle();
    h.Advance(300);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

}  // namespace
