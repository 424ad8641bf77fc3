#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include <QFontInfo>
#include <QPainter>

#include "GdiTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontMap.h"
#include "platform/gdi/GraphicsPath.h"

namespace {

struct TextFixture : ::testing::Test {
    CSurface surf{300, 80};
    CDC dc{surf};
    CFont arial;
    void SetUp() override
    {
        FillSurface(surf, kWhite);
        arial.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
        dc.SelectObject(&arial);
        dc.SetBkMode(TRANSPARENT);
    }
};
} // namespace

TEST(FontMap, FacesMapToInstalledFonts)
{
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},         {"MS Sans Serif", "Liberation Sans"},
        {"System", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"宋体", "WenQuanYi Micro Hei"},      {"SimSun", "WenQuanYi Micro Hei"},
        {"Microsoft YaHei", "WenQuanYi Micro Hei"}, {"黑体", "WenQuanYi Micro Hei"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFontMap::MapFace(c.face).toStdString(), c.family) << c.face;
        LOGFONT lf{};
        lf.lfHeight = -12;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        // The font really drawn is the mapped one, not a substitute.
        EXPECT_EQ(QFontInfo(CFontMap::Resolve(lf)->font).family().toStdString(), c.family) << c.face;
    }
}

// The font configuration loaded on a thread of its own: a font made while
// it loads waits for it and comes out the same, and the load ends however
// it is finished, with or without the database fill, from two threads at
// once, and again after a new start (a fill asked for before a start is
// forgotten). The regular and bold faces the thread reads ahead after the
// fill measure as those read on demand.
TEST(FontMap, FontConfigLoadBesideTheFirstFont)
{
    struct SCase {
        bool fillFirst, fillAfterStart;
        int height;
    };
    for (const SCase& c : {SCase{false, true, -23}, {true, false, -29}, {false, false, -31}}) {
        SCOPED_TRACE(c.height);
        if (c.fillFirst)
            FillFontDatabaseToo();
        StartFontConfigLoad();
        if (c.fillAfterStart)
            FillFontDatabaseToo();
        std::thread other([] { FinishFontConfigLoad(); });
        LOGFONT lf{};
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, "Tahoma");
        EXPECT_EQ(QFontInfo(CFontMap::Resolve(lf)->font).family().toStdString(), "Liberation Sans");
        lf.lfWeight = FW_BOLD;
        const SFontFace* bold = CFontMap::Resolve(lf);
        EXPECT_TRUE(QFontInfo(bold->font).bold());
        other.join();
        FinishFontConfigLoad();
        // Liberation Sans Bold's own tables: an em of 2048, 1854 up and 434
        // down, 1248 wide on average.
        const int ppem = -c.height;
        EXPECT_EQ(bold->tm.tmAscent, (1854 * ppem + 2047) / 2048);
        EXPECT_EQ(bold->tm.tmDescent, (434 * ppem + 2047) / 2048);
        EXPECT_EQ(bold->tm.tmAveCharWidth, (1248 * ppem + 1024) / 2048);
    }
}

// Text outlines (drawn on threads of their own) wait for the font
// configuration's load, not for the rest of that thread's work, and come out
// as those drawn after it; with no load running nothing is waited for.
TEST(FontMap, OutlinesWaitOnlyForTheConfiguration)
{
    AwaitFontConfigLoad();
    auto outline = [](CGraphicsPath& path) {
        EXPECT_TRUE(path.AddString("All Bypass", "Arial", CGraphicsPath::FontStyleBold, 48, SPointF{150, 20},
                                   CGraphicsPath::StringAlignmentCenter));
    };
    CGraphicsPath beside;
    StartFontConfigLoad();
    std::thread drawing([&] { outline(beside); });
    FillFontDatabaseToo();
    std::thread awaiting([] { AwaitFontConfigLoad(); });
    drawing.join();
    awaiting.join();
    FinishFontConfigLoad();
    AwaitFontConfigLoad();
    CGraphicsPath after;
    outline(after);
    EXPECT_FALSE(after.IsEmpty());
    EXPECT_EQ(beside.Path(), after.Path());
}

TEST(FontMap, MetricsComeFromTheFontsOwnTablesRoundedUp)
{
    struct Case {
        int height, ascent, descent;
    };
    // Arial at the template sizes: 7, 8, 9 and 10 points.
    const Case cases[] = {{-9, 9, 2}, {-11, 10, 3}, {-12, 11, 3}, {-13, 12, 3}};
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, "Arial");
        const TEXTMETRIC& tm = CFontMap::Resolve(lf)->tm;
        EXPECT_EQ(tm.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(tm.tmDescent, c.descent) << c.height;
        EXPECT_EQ(tm.tmHeight, c.ascent + c.descent) << c.height;
    }
    // A positive height is the cell height.
    LOGFONT lf{};
    lf.lfHeight = 16;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_EQ(CFontMap::Resolve(lf)->tm.tmHeight, 16);
}

TEST(FontMap, DialogBaseUnitTable)
{
    struct Case {
        const char* face;
        int points;
        CSize units;
    };
    const Case cases[] = {
        {"Arial", 7, {5, 11}},  {"Arial", 8, {6, 13}},         {"Arial", 9, {7, 14}},
        {"Arial", 10, {8, 15}}, {"MS Sans Serif", 8, {6, 13}}, {"System", 8, {8, 16}},
        {"System", 12, {8, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFontMap::DialogBaseUnits(c.face, c.points), c.units) << c.face << " " << c.points;
    // Arial 8's units: 832 x 415 units are 1248 x 674 pixels, 832 x 401 the
    // pages' 1248 x 652.
    EXPECT_EQ(CFontMap::MapDialogRect(CRect(0, 0, 832, 415), CSize(6, 13)), CRect(0, 0, 1248, 674));
    EXPECT_EQ(CFontMap::MapDialogRect(CRect(0, 0, 832, 401), CSize(6, 13)), CRect(0, 0, 1248, 652));
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
    // A face outside the table is worked out from the font.
    const CSize other = CFontMap::DialogBaseUnits("Times New Roman", 8);
    EXPECT_GT(other.cx, 3);
    EXPECT_GT(other.cy, 10);
}

TEST_F(TextFixture, LatinAndCjkTextInkInsideTheirCell)
{
    struct Case {
        const char* face;
        const char* text;
    };
    const Case cases[] = {{"Arial", "Hello"}, {"宋体", "中文测试"}, {"Arial", "Mix 中文"}};
    for (const Case& c : cases) {
        FillSurface(surf, kWhite);
        CFont f;
        f.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.face);
        CFont* old = dc.SelectObject(&f);
        const CSize ext = dc.GetTextExtent(CString(c.text));
        dc.TextOut(20, 10, CString(c.text));
        const SInk ink = InkBox(surf, kWhite);
        ASSERT_TRUE(ink.Any()) << c.text;
        EXPECT_GE(ink.left, 20) << c.text;
        EXPECT_LE(ink.right, 20 + ext.cx) << c.text;
        EXPECT_GE(ink.top, 10) << c.text;
        EXPECT_LT(ink.bottom, 10 + ext.cy) << c.text;
        EXPECT_GT(ink.right - ink.left, ext.cx / 2) << c.text;
        dc.SelectObject(old);
    }
}

TEST_F(TextFixture, ExtentsGrowWithTheString)
{
    const char* latin[] = {"a", "ab", "abc", "abc def"};
    const char* cjk[] = {"中", "中文", "中文字"};
    int last = 0;
    for (const char* s : latin) {
        const CSize e = dc.GetTextExtent(CString(s));
        EXPECT_GT(e.cx, last) << s;
        last = e.cx;
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(e.cy, tm.tmHeight);
    }
    last = 0;
    for (const char* s : cjk) {
        const CSize e = dc.GetTextExtent(CString(s));
        EXPECT_GT(e.cx, last) << s;
        last = e.cx;
    }
    EXPECT_EQ(dc.GetTextExtent("abc", 2), dc.GetTextExtent(CString("ab")));
}

TEST_F(TextFixture, DrawTextAlignmentAndSingleLineCentring)
{
    const CString text("Wide");
    const CSize ext = dc.GetTextExtent(text);
    struct Case {
        UINT flags;
        int expectLeft; // left edge of the text cell
    };
    CRect r(10, 5, 210, 75);
    const Case cases[] = {
        {DT_LEFT, 10},
        {DT_CENTER, 10 + (200 - ext.cx) / 2},
        {DT_RIGHT, 210 - ext.cx},
    };
    for (const Case& c : cases) {
        FillSurface(surf, kWhite);
        CRect rr = r;
        dc.DrawText(text, &rr, c.flags | DT_SINGLELINE | DT_VCENTER);
        const SInk ink = InkBox(surf, kWhite);
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.left, c.expectLeft - 1) << c.flags;
        EXPECT_LE(ink.right, c.expectLeft + ext.cx) << c.flags;
        // The cell is centred vertically: the ink lies in its middle rows.
        const int cellTop = 5 + (70 - ext.cy) / 2;
        EXPECT_GE(ink.top, cellTop) << c.flags;
        EXPECT_LT(ink.bottom, cellTop + ext.cy) << c.flags;
    }
    // DT_VCENTER without DT_SINGLELINE leaves the text at the top.
    FillSurface(surf, kWhite);
    CRect rr = r;
    dc.DrawText(text, &rr, DT_LEFT | DT_VCENTER);
    const SInk top = InkBox(surf, kWhite);
    EXPECT_LT(top.bottom, 5 + ext.cy);
    // DT_BOTTOM puts the cell on the bottom edge.
    FillSurface(surf, kWhite);
    rr = r;
    EXPECT_EQ(dc.DrawText(text, &rr, DT_LEFT | DT_BOTTOM | DT_SINGLELINE), 70);
    EXPECT_GE(InkBox(surf, kWhite).top, 75 - ext.cy);
}

TEST_F(TextFixture, CalcRectWordBreakEllipsisAndPrefix)
{
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CString text("one two three four five six");
    CRect calc(0, 0, 1000, 0);
    EXPECT_EQ(dc.DrawText(text, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(calc.Width(), dc.GetTextExtent(text).cx);
    EXPECT_EQ(calc.Height(), tm.tmHeight);

    CRect narrow(0, 0, 80, 0);
    const int h = dc.DrawText(text, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h, 3 * tm.tmHeight);
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_LE(narrow.Width(), 80);
    // Chinese text breaks between characters.
    CRect cjk(0, 0, 40, 0);
    EXPECT_GE(dc.DrawText(CString("中文中文中文中文"), &cjk, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);

    // The end ellipsis keeps the text inside the rectangle even unclipped.
    CRect box(0, 0, 60, 30);
    dc.DrawText(text, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(InkBox(surf, kWhite).right, 60);
    FillSurface(surf, kWhite);
    CRect path(0, 0, 90, 30);
    dc.DrawText(CString("C:\\presets\\long folder name\\file.pfds"), &path,
                DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(InkBox(surf, kWhite).right, 90);
    EXPECT_GT(InkBox(surf, kWhite).right, 45);

    // '&' marks: "&&" is one ampersand, "&F" is just F (underlined).
    CRect a(0, 0, 0, 0), b(0, 0, 0, 0), c(0, 0, 0, 0);
    dc.DrawText(CString("&File"), &a, DT_CALCRECT | DT_SINGLELINE);
    dc.DrawText(CString("File"), &b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.Width(), b.Width());
    dc.DrawText(CString("&File"), &c, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(c.Width(), b.Width());
    CRect d(0, 0, 0, 0);
    dc.DrawText(CString("A&&B"), &d, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(d.Width(), dc.GetTextExtent(CString("A&B")).cx);
}

TEST_F(TextFixture, OpaqueTextFillsItsCell)
{
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(0, 255, 0));
    dc.TextOut(5, 5, CString("ab"));
    const CSize ext = dc.GetTextExtent(CString("ab"));
    EXPECT_EQ(Px(surf, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(Px(surf, 5 + ext.cx - 1, 5 + ext.cy - 1), RGB(0, 255, 0));
    EXPECT_EQ(Px(surf, 5 + ext.cx, 5), kWhite);

    // Right alignment ends the text at x; the current position advances.
    FillSurface(surf, kWhite);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_RIGHT);
    dc.TextOut(100, 5, CString("ab"));
    EXPECT_LE(InkBox(surf, kWhite).right, 100);
    EXPECT_GE(InkBox(surf, kWhite).left, 100 - ext.cx);
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 40);
    dc.TextOut(0, 0, CString("ab"));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + ext.cx, 40));
}

// The reference point of TextOut per alignment: the cell's top puts the
// baseline tmAscent rows lower, TA_BASELINE puts it on y, TA_BOTTOM puts the
// cell's last row just above y. "H" sits on the baseline and has no
// descender, so its lowest inked row is the row above the baseline.
TEST_F(TextFixture, TextOutReferencePointPerAlignment)
{
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CString text("HH");
    const CSize ext = dc.GetTextExtent(text);
    const int x = 150, y = 40;
    struct Case {
        UINT align;
        int cellLeft;
        int baseline;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, x, y + tm.tmAscent},
        {TA_LEFT | TA_BASELINE, x, y},
        {TA_LEFT | TA_BOTTOM, x, y - tm.tmDescent},
        {TA_CENTER | TA_TOP, x - ext.cx / 2, y + tm.tmAscent},
        {TA_RIGHT | TA_BASELINE, x - ext.cx, y},
    };
    for (const Case& c : cases) {
        FillSurface(surf, kWhite);
        dc.SetTextAlign(c.align);
        dc.TextOut(x, y, text);
        const SInk ink = InkBox(surf, kWhite);
        ASSERT_TRUE(ink.Any()) << c.align;
        EXPECT_EQ(ink.bottom, c.baseline - 1) << c.align;
        // Capitals rise well above the baseline but stay inside the cell.
        EXPECT_GE(ink.top, c.baseline - tm.tmAscent) << c.align;
        EXPECT_LT(ink.top, c.baseline - tm.tmAscent / 2) << c.align;
        EXPECT_GE(ink.left, c.cellLeft) << c.align;
        EXPECT_LT(ink.right, c.cellLeft + ext.cx) << c.align;
        EXPECT_GT(ink.right - ink.left, ext.cx / 2) << c.align;
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

TEST(Text, DefaultFontIsTheSystemFace)
{
    CSurface s(10, 10);
    CDC dc(s);
    CString face;
    dc.GetTextFace(face);
    EXPECT_EQ(face, "System");
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 16);
}

// A line drawn again and again (a label at every redraw) keeps the pixels of
// Qt's own drawing of the text at the same baseline: the first drawings and
// the later ones alike, over a background that is not one colour (the
// glyphs' edges blend into it), for Latin, CJK, mixed and decorated text
// and text that lays out right to left or holds a tab.
TEST(Text, RepeatedLinesDrawWhatQtDrawsForTheText)
{
    struct Case {
        const char* face;
        int height;
        int weight;
        BYTE underline;
        BYTE quality;
        const char* text;
    };
    const Case cases[] = {
        {"Arial", -12, FW_NORMAL, 0, DEFAULT_QUALITY, "1K"},
        {"Arial", -12, FW_BOLD, 0, DEFAULT_QUALITY, "343Hz 7.208Q 2.4dB"},
        {"Arial", 16, FW_NORMAL, 0, DEFAULT_QUALITY, " +20  0dB -10 "},
        {"Arial", -14, FW_NORMAL, 0, NONANTIALIASED_QUALITY, "Lo 80Hz 12dB/Oct"},
        {"Arial", -13, FW_NORMAL, 0, DEFAULT_QUALITY, "Caf\xC3\xA9 fi ffl x\xCC\x81"},
        {"宋体", -14, FW_NORMAL, 0, DEFAULT_QUALITY, "直通"},
        {"Arial", -14, FW_NORMAL, 0, DEFAULT_QUALITY, "Mix 中文 12"},
        {"Arial", -14, FW_NORMAL, 1, DEFAULT_QUALITY, "Underlined 7"},
        {"Arial", -14, FW_NORMAL, 0, DEFAULT_QUALITY, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12"},
        {"Arial", -14, FW_NORMAL, 0, DEFAULT_QUALITY, "a\tb"},
    };
    CSurface surf(220, 40);
    for (const Case& c : cases) {
        LOGFONT lf{};
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfUnderline = c.underline;
        lf.lfQuality = c.quality;
        lf.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(lf.lfFaceName, c.face, LF_FACESIZE - 1);
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        const SFontFace* face = CFontMap::Resolve(lf);
        const CString text(c.text);
        for (int drawing = 0; drawing < 5; ++drawing) {
            // Stripes of three colours under the text.
            surf.EndPainting();
            for (int y = 0; y < surf.Height(); ++y)
                for (int x = 0; x < surf.Width(); ++x)
                    surf.Image().setPixel(x, y, (x / 3 + y) % 3 == 0  ? qRgb(250, 240, 10)
                                                : (x + y / 2) % 3 ? qRgb(20, 30, 90)
                                                                  : qRgb(200, 200, 200));
            QImage want = surf.Image().copy();
            {
                QPainter p(&want);
                p.setFont(face->font);
                p.setPen(QColor(255, 40, 40));
                p.drawText(QPoint(7 + drawing, 6 + face->tm.tmAscent), QString::fromUtf8(c.text));
            }
            CDC dc(surf);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(255, 40, 40));
            dc.TextOut(7 + drawing, 6, text);
            dc.SelectObject(old);
            surf.EndPainting();
            EXPECT_EQ(surf.Image().convertToFormat(QImage::Format_RGB32), want.convertToFormat(QImage::Format_RGB32))
                << c.text << ", drawing " << drawing;
        }
    }
}
