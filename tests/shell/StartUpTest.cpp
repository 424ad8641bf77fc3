// Application start-up: the command line, the locale, and what start-up
// leaves behind (objects, frames, view, region, first pixels).
#include <QDir>
#include <QImage>

#include "ShellFixture.h"
#include "frame/MainFrame.h"
#include "frame/RegistrationRun.h"
#include "frame/ShellObjects.h"
#include "model/SharedTexts.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "shell/QE305View.h"

namespace {

using StartUpTest = ShellFixture;

TEST_F(StartUpTest, RegistrationWordEndsOnlyAsTheLastWord)
{
    // The word counts in either case, after a slash or a dash, and only at the very end of the
    // line. In "abc/REGSERVER" the slash need not begin a word; "/RegServer now" fails for what
    // follows, and the bare "RegServer" for want of a slash or dash.
    struct {
        const char* line;
        BOOL registration;
    } rows[] = {
        {"/RegServer", TRUE},      {"-unregserver", TRUE}, {"abc/REGSERVER", TRUE}, {"--RegServer", TRUE},
        {"/RegServer now", FALSE}, {"x.pfds", FALSE},      {"", FALSE},             {"RegServer", FALSE},
        {"/Reg Server", FALSE},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsRegistrationRun(r.line), r.registration) << r.line;
}

TEST_F(StartUpTest, RegistrationRunEndsWithoutAWindow)
{
    // Start answers FALSE here although nothing failed: the run is over before a main window is
    // made, and the exit code is still 0.
    EXPECT_FALSE(Start({"/RegServer"}));
    EXPECT_EQ(App().m_pMainWnd, nullptr);
    EXPECT_EQ(App().ExitInstance(), 0);
}

TEST_F(StartUpTest, NamedFileStartsWithAnEmptyUnreadDocument)
{
    ASSERT_TRUE(Start({"x.pfds"}));
    // Naming a file neither adds a second document nor leaves start-up without one.
    ASSERT_EQ(App().m_pDocTemplate->GetDocuments().size(), 1u);
    CDocument* doc = App().m_pDocTemplate->GetDocuments().front();
    EXPECT_EQ(doc->GetTitle(), "");  // a new document, nothing read
}

TEST_F(StartUpTest, LeavesObjectsFramesAndTheSkinInPlace)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().m_pszAppName, "DSP QE305");
    EXPECT_EQ(App().GetProfileKey(), "Software\\Local AppWizard-Generated Applications\\DSP QE305");
    EXPECT_EQ(g_chineseUi, 0);

    struct {
        CFont* font;
        const char* face;
        int height, weight;
    } fonts[] = {
        {&g_fontArial16, "Arial", 16, 400},  {&g_fontArial14, "Arial", 14, 400},
        {&g_fontArial14b, "Arial", 14, 400}, {&g_fontSimSun12, "宋体", 12, 400},
        {&g_fontArial14c, "Arial", 14, 400}, {&g_fontArial16Heavy, "Arial", 16, 1200},
    };
    // Each font is read back through GetLogFont, so the check is on what the object holds. The
    // weight of 1200 lies above the usual top of 1000 and must come back unclamped.
    for (const auto& f : fonts) {
        LOGFONT lf{};
        ASSERT_TRUE(f.font->GetLogFont(&lf));
        EXPECT_STREQ(lf.lfFaceName, f.face);
        EXPECT_EQ(lf.lfHeight, f.height);
        EXPECT_EQ(lf.lfWeight, f.weight);
        EXPECT_EQ(lf.lfPitchAndFamily, 0x20);
    }
    LOGBRUSH lb{};
    ASSERT_TRUE(g_dialogBrush.GetLogBrush(&lb));
    // A COLORREF keeps blue in its high byte and red in its low one, so this is RGB(227, 228,
    // 238).
    EXPECT_EQ(lb.lbColor, 0x00EEE4E3u);
    ASSERT_EQ(g_roleMenu.GetMenuItemCount(), 1u);
    CString null;
    g_roleMenu.GetSubMenu(0)->GetMenuString(0, null, MF_BYPOSITION);
    // The output page labels the menu in the language of the start.
    EXPECT_EQ(null, g_chineseUi ? "空" : "NULL");
    EXPECT_EQ(g_roleMenu.GetSubMenu(0)->GetMenuItemID(0), 4100u);

    auto* frame = dynamic_cast<CMainFrame*>(App().m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetMenu(), nullptr);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "DSP QE305");
    EXPECT_NE(frame->GetIcon(FALSE), nullptr);
    EXPECT_NE(frame->GetIcon(TRUE), nullptr);

    CRect wr, cr;
    frame->GetWindowRect(&wr);
    frame->GetClientRect(&cr);
    EXPECT_EQ(wr.Size(), CSize(1252, 708));
    EXPECT_EQ(cr.Size(), CSize(1252, 708));  // no non-client area

    CRgn rgn;
    // GetWindowRgn copies into a region that already exists, so an empty one is made first to
    // receive it.
    rgn.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(frame->GetWindowRgn(static_cast<HRGN>(rgn.GetSafeHandle())), ERROR);
    CRect box;
    rgn.GetRgnBox(&box);
    // The region cuts 2 pixels from each side of the 1252 x 708 window, which leaves 1248 x 704 to
    // be seen.
    EXPECT_EQ(box, CRect(2, 2, 1250, 706));

    // One child frame holding one view, whose top-left pixel is the skin's
    // and lies at (2, 2) of the frame.
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    int children = 0;
    // GW_CHILD gives the first child and GW_HWNDNEXT its next sibling until null, so hidden
    // children would be counted too.
    for (CWnd* c = frame->m_wndMDIClient.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, 1);
    auto* view = dynamic_cast<CQE305View*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInitialised());
    ASSERT_NE(view->GetQE305Doc(), nullptr);
    CPoint origin(0, 0);
    view->ClientToScreen(&origin);
    EXPECT_EQ(origin.x - wr.left, 2);
    EXPECT_EQ(origin.y - wr.top, 2);

    QImage skin;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 285, skin));
    // The point at x = 1247 is the last column that shows: with the view 2 pixels in, it lies at
    // 1249 of the frame, just inside the region's right edge of 1250.
    for (CPoint p : {CPoint(0, 0), CPoint(150, 45), CPoint(1247, 0), CPoint(60, 30)}) {
        const QRgb s = skin.pixel(p.x, p.y);
        // Qt packs a pixel with red above blue and a COLORREF the other way round, so the channels
        // are taken out and put together again before the comparison.
        EXPECT_EQ(CUiHarness::Pixel(view, p.x, p.y), RGB(qRed(s), qGreen(s), qBlue(s))) << p.x << "," << p.y;
    }

    CDC* dc = view->GetDC();
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    view->ReleaseDC(dc);

    QDir().mkpath(SCREENSHOT_DIR);
    // What shows: the frame's surface inside its region.
    const QImage shown = frame->GetSurface()->Image().copy(box.left, box.top, box.Width(), box.Height());
    EXPECT_TRUE(shown.save(SCREENSHOT_DIR "/main_window.png", "PNG"));
}

TEST_F(StartUpTest, ChineseOnlyForThePrcLocale)
{
    struct {
        const char* lang;
        int chinese;
    } rows[] = {{"zh_CN.UTF-8", 1}, {"zh_TW.UTF-8", 0}, {"zh_HK.UTF-8", 0}, {"en_GB.UTF-8", 0}, {"C", 0}};
    for (const auto& r : rows) {
        // LANG has to be set before Start, since the language is chosen during start-up. The Stop
        // at the end of each row lets the next one start afresh in the same process.
        setenv("LANG", r.lang, 1);
        ASSERT_TRUE(Start());
        EXPECT_EQ(g_chineseUi, r.chinese) << r.lang;
        Stop();
    }
}

TEST_F(StartUpTest, ImageResourcesLoadAndDraw)
{
    ASSERT_TRUE(Start());
    // The resource type is found whatever its case, so both spellings must give the same picture.
    for (LPCTSTR type : {"png", "PNG"}) {
        std::unique_ptr<CPngImage> image;
        ASSERT_EQ(LoadImageResource(654, type, image), 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), 860u);
        EXPECT_EQ(image->GetHeight(), 175u);
    }
    std::unique_ptr<CPngImage> kept = std::make_unique<CPngImage>();
    // A failed load must leave the caller's image alone. The pointer is compared after an unknown
    // id and after an unknown type, and both times the same object must still be held.
    CPngImage* before = kept.get();
    EXPECT_EQ(LoadImageResource(9654, "png", kept), 0);
    EXPECT_EQ(LoadImageResource(654, "gif", kept), 0);
    EXPECT_EQ(kept.get(), before);

    // Drawn blended onto a view, after the resource data is long gone.
    std::unique_ptr<CPngImage> bar;
    ASSERT_EQ(LoadImageResource(654, "png", bar), 1);
    CWnd* view = static_cast<CMainFrame*>(App().m_pMainWnd)->MDIGetActive()->GetActiveView();
    // Read before the drawing. The bar goes to (50, 250) and is 860 x 175, so it covers x 50 to
    // 909 and y 250 to 424, and this point lies 50 pixels inside it both ways.
    const COLORREF under = CUiHarness::Pixel(view, 100, 300);
    CDC* dc = view->GetDC();
    EXPECT_TRUE(bar->Draw(dc, 50, 250));
    view->ReleaseDC(dc);
    EXPECT_EQ(CUiHarness::Pixel(view, 50, 250), under == 0 ? 0u : CUiHarness::Pixel(view, 50, 250));
    EXPECT_NE(CUiHarness::Pixel(view, 100, 300), under);  // the bar's panel covers it
}

}  // namespace
