// The grid printed on a fake printer whose paper is exactly the logical page
// (one unit, one dot), so the layout can be read by pixels: which rows go on
// which page, the header and footer bands and rules, the grid lines by line
// mode; the job's calls and endings; and a real PDF read back with poppler.
#include <clocale>
#include <ctime>
#include <string>
#include <vector>

#include <QImage>

#include "GridFixture.h"
#include "platform/gdi/Font.h"
#include "platform/ui/PrintInfo.h"
#include "support/PdfFileDevice.h"
#include "support/PdfTools.h"
#include "support/ScriptedPrintDialog.h"

// Named: its sources share units with others in a unity build.
namespace grid_print_test {
namespace {

using Calls = std::vector<std::string>;
constexpr int kColWidth = 60;

// Notes the body rows painted on each page, the footers' page numbers and
// whether the printer font exists while pages print.
class CNotingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    std::vector<std::vector<int>> rowsByPage;
    std::vector<std::pair<UINT, UINT>> footers;  // (page, last page)
    std::vector<bool> fontWhilePrinting;
    int ends = 0;

    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        rowsByPage.emplace_back();
        fontWhilePrinting.push_back(m_PrintFont.GetSafeHandle() != nullptr);
        CGridCtrl::OnPrint(pDC, pInfo);
    }
    BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase) override
    {
        if (nCol == 0 && !rowsByPage.empty())
            rowsByPage.back().push_back(nRow);
        return CGridCtrl::PaintCell(pDC, nRow, nCol, rect, bErase);
    }
    void PrintGridPageFoot(CDC* pDC, CPrintInfo* pInfo) override
    {
        footers.emplace_back(pInfo->m_nCurPage, pInfo->GetMaxPage());
        CGridCtrl::PrintGridPageFoot(pDC, pInfo);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        ++ends;
        CGridCtrl::OnEndPrinting(pDC, pInfo);
    }
};

// Runs of spaces as one (the text tool lays words out by their places).
std::string Squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

bool Dark(const QImage& page, int x, int y)
{
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < 128;
}

bool Ink(const QImage& page, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Dark(page, x, y))
                return true;
    return false;
}

// The printer font's character size, measured as the grid measures it.
CSize PrinterCharSize()
{
    auto printer = std::make_shared<SFakePrinter>();
    CDC dc;
    dc.CreatePrinterDC(std::make_unique<CFakePrintDevice>(printer));
    CFont font;
    font.CreateFont(-9, 0, 0, 0, 400, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    CFont* old = dc.SelectObject(&font);
    const CSize letters = dc.GetTextExtent(CString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    dc.SelectObject(old);
    return CSize(letters.cx / 52, letters.cy);
}

class CGridPrintTest : public CGridWindowTest {
protected:
    void SetUp() override
    {
        CGridWindowTest::SetUp();
        m_savedTime = std::setlocale(LC_TIME, nullptr);
        std::setlocale(LC_TIME, "C");
        cs = PrinterCharSize();
    }
    void TearDown() override
    {
        std::setlocale(LC_TIME, m_savedTime.c_str());
        CGridWindowTest::TearDown();
    }

    // cols columns of kColWidth, fixed rows of height 20, body rows of the
    // given heights, no texts.
    void Shape(CGridCtrl& grid, int cols, int fixedRows, const std::vector<int>& body)
    {
        grid.SetColumnCount(cols);
        grid.SetRowCount(fixedRows + static_cast<int>(body.size()));
        grid.SetFixedRowCount(fixedRows);
        for (int col = 0; col < cols; ++col)
            grid.SetColumnWidth(col, kColWidth);
        for (int row = 0; row < fixedRows; ++row)
            grid.SetRowHeight(row, 20);
        for (size_t i = 0; i < body.size(); ++i)
            grid.SetRowHeight(fixedRows + static_cast<int>(i), body[i]);
    }
    // Paper as large as the logical page that leaves pageHeight for rows.
    void FitPaper(CGridCtrl& grid, int pageHeight)
    {
        dialog.printer->width = grid.GetTotalWidth() + 8 * cs.cx;
        dialog.printer->height = pageHeight + grid.GetHeaderRowsHeight() + 6 * cs.cy;
    }
    void PrintAll(CGridCtrl& grid)
    {
        dialog.Answer(CScriptedPrintDialog::All());
        grid.Print();
    }
    // Device point of a body point at 1:1 (the body band's top left is 0,0).
    CPoint Body(const CGridCtrl& grid, int x, int y) const
    {
        return CPoint(4 * cs.cx + x, 3 * cs.cy + grid.GetHeaderRowsHeight() + y);
    }

    CScriptedPrintDialog dialog;
    CSize cs;

private:
    std::string m_savedTime;
};

TEST_F(CGridPrintTest, RowsGoOnPagesByTheirHeightsAndEachIsPrintedOnce)
{
    struct SCase {
        const char* name;
        std::vector<int> heights;
        std::vector<std::vector<int>> pages;
    };
    const std::vector<int> twenty(20, 20);
    const SCase cases[] = {
        {"twenty rows of twenty", twenty, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}}},
        {"a tall row alone on its page", {20, 20, 150, 20}, {{1, 2}, {3}, {4}}},
        {"a tall first row", {150, 20, 20}, {{1}, {2, 3}}},
        {"a row ending one past the band", {50, 51}, {{1}, {2}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNotingGrid grid;
        Make(grid);
        Shape(grid, 2, 1, c.heights);
        FitPaper(grid, 100);
        dialog.printer->calls.clear();
        dialog.printer->pages.clear();
        PrintAll(grid);

        EXPECT_EQ(grid.m_CharSize, cs);
        const int w = grid.GetTotalWidth() + 8 * cs.cx;
        EXPECT_EQ(grid.m_LogicalPageSize, CSize(w, MulDiv(w, dialog.printer->height, dialog.printer->width)));
        EXPECT_EQ(grid.m_PaperSize, CSize(dialog.printer->width, dialog.printer->height));
        EXPECT_EQ(grid.m_nPageHeight, 100);
        EXPECT_EQ(grid.rowsByPage, c.pages);
        const UINT count = static_cast<UINT>(c.pages.size());
        ASSERT_EQ(grid.footers.size(), c.pages.size());
        for (UINT page = 1; page <= count; ++page)
            EXPECT_EQ(grid.footers[page - 1], std::make_pair(page, count));
        Calls expected{"StartDoc DSP QE305 -"};
        for (UINT page = 1; page <= count; ++page) {
            expected.push_back("StartPage " + std::to_string(page));
            expected.push_back("EndPage " + std::to_string(page));
        }
        expected.push_back("EndDoc");
        EXPECT_EQ(dialog.printer->calls, expected);
        ASSERT_EQ(dialog.printer->pages.size(), c.pages.size());
    }
}

TEST_F(CGridPrintTest, ATallRowIsCutOffAtTheEndOfTheBodyBand)
{
    CNotingGrid grid;
    Make(grid);
    Shape(grid, 2, 1, {20, 150, 20});
    FitPaper(grid, 100);
    PrintAll(grid);
    ASSERT_EQ(dialog.printer->pages.size(), 3u);
    const QImage& page = dialog.printer->pages[1];
    page.save(QString(SCREENSHOT_DIR) + "/grid-print-tall-row.png");
    // The line between the two columns runs down the band and stops there;
    // the gap above the footer's rule stays blank.
    const CPoint line = Body(grid, kColWidth - 1, 0);
    EXPECT_TRUE(Dark(page, line.x, line.y + 99));
    EXPECT_TRUE(Dark(page, line.x, line.y + 100));
    EXPECT_FALSE(Ink(page, 0, line.y + 101, page.width(), page.height() - 2 * cs.cy));
    EXPECT_TRUE(Dark(page, line.x, page.height() - 2 * cs.cy));
}

TEST_F(CGridPrintTest, ColumnsWiderThanThePaperAreScaledOntoIt)
{
    CNotingGrid grid;
    Make(grid);
    Shape(grid, 3, 1, {20, 20});
    for (int col = 0; col < 3; ++col)
        grid.SetColumnWidth(col, 2000);
    PrintAll(grid);  // on the fake printer's 827 x 1169
    const int w = 6000 + 8 * cs.cx;
    EXPECT_EQ(grid.m_LogicalPageSize, CSize(w, MulDiv(w, 1169, 827)));
    EXPECT_EQ(grid.m_PaperSize, CSize(827, 1169));
    ASSERT_EQ(dialog.printer->pages.size(), 1u);
    const QImage& page = dialog.printer->pages[0];
    // The last column's right line lies inside the paper, where the scale
    // puts it.
    const int x = MulDiv(4 * cs.cx + 5999, 827, w);
    const int y = MulDiv(3 * cs.cy + 20 + 10, 827, w);
    EXPECT_TRUE(Ink(page, x - 1, y, x + 2, y + 1)) << x << "," << y;
    EXPECT_LT(x, 827);
}

TEST_F(CGridPrintTest, HeaderAndFooterBandsCarryTheirTextsAndRules)
{
    struct SCase {
        const char* name;
        const char* pageTitle;
        bool centred;
    };
    const SCase cases[] = {
        {"a titled ancestor", "Preset list", true},
        {"no titled ancestor", "", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        page.SetWindowText(c.pageTitle);
        CWnd holder;  // untitled, between the grid and the page
        ASSERT_TRUE(holder.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 250), &page, 9));
        CNotingGrid grid;
        ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &holder, 77, WS_CHILD | WS_VISIBLE));
        Shape(grid, 5, 1, {20, 20});
        FitPaper(grid, 100);
        dialog.printer->pages.clear();
        PrintAll(grid);
        ASSERT_EQ(dialog.printer->pages.size(), 1u);
        const QImage& p = dialog.printer->pages[0];
        p.save(QString(SCREENSHOT_DIR) + (c.centred ? "/grid-print-head.png" : "/grid-print-head-untitled.png"));
        const int w = p.width(), h = p.height();
        const int left = 4 * cs.cx, right = w - 4 * cs.cx;
        // Rules: along the header's bottom and the footer's top, left to
        // right margin.
        for (int y : {2 * cs.cy, h - 2 * cs.cy}) {
            EXPECT_TRUE(Dark(p, left, y)) << y;
            EXPECT_TRUE(Dark(p, right - 1, y)) << y;
            EXPECT_FALSE(Dark(p, left - 1, y)) << y;
            EXPECT_FALSE(Dark(p, right, y)) << y;
        }
        // The editor's name at the right end of the header, the caption in
        // its middle.
        EXPECT_TRUE(Ink(p, right - 3 * cs.cx, 0, right, 2 * cs.cy));
        EXPECT_EQ(Ink(p, w / 2 - 2 * cs.cx, 0, w / 2 + 2 * cs.cx, 2 * cs.cy), c.centred);
        // The page number at the left of the footer, the time at its right;
        // the footer's middle stays blank.
        EXPECT_TRUE(Ink(p, left, h - 2 * cs.cy + 1, left + 3 * cs.cx, h));
        EXPECT_TRUE(Ink(p, right - 3 * cs.cx, h - 2 * cs.cy + 1, right, h));
        grid.DestroyWindow();
        holder.DestroyWindow();
    }
}

TEST_F(CGridPrintTest, GridLinesFollowTheLineMode)
{
    struct SCase {
        int mode;
        bool horizontal;
        bool vertical;
    };
    for (const SCase c : {SCase{GRIDLINES_NONE, false, false}, SCase{GRIDLINES_HORZ, true, false},
                          SCase{GRIDLINES_VERT, false, true}, SCase{GRIDLINES_BOTH, true, true}}) {
        SCOPED_TRACE(c.mode);
        CNotingGrid grid;
        Make(grid);
        Shape(grid, 2, 0, {20, 20});  // no fixed rows: the body starts with row 0
        grid.m_nLineMode = c.mode;
        FitPaper(grid, 100);
        dialog.printer->pages.clear();
        PrintAll(grid);
        ASSERT_EQ(dialog.printer->pages.size(), 1u);
        const QImage& p = dialog.printer->pages[0];
        if (c.mode == GRIDLINES_BOTH)
            p.save(QString(SCREENSHOT_DIR) + "/grid-print-lines.png");
        const CPoint o = Body(grid, 0, 0);
        // Row 0 ends at y 19 and has a top line at 0; column 0 ends at x 59.
        EXPECT_EQ(Dark(p, o.x + 30, o.y + 19), c.horizontal);
        EXPECT_EQ(Dark(p, o.x + 30, o.y), c.horizontal);
        EXPECT_EQ(Dark(p, o.x + 59, o.y + 10), c.vertical);
        EXPECT_EQ(Dark(p, o.x, o.y + 10), c.vertical);
        // Column 1's bottom line starts one left, on column 0's right edge;
        // column 0's does not reach into the margin.
        EXPECT_EQ(Dark(p, o.x + 59, o.y + 39), c.horizontal);
        EXPECT_FALSE(Dark(p, o.x - 1, o.y + 19));
        // The page's first row does not reach up into the gap; the second
        // row's lines close the corner above them.
        EXPECT_FALSE(Dark(p, o.x + 59, o.y - 1));
        if (c.mode == GRIDLINES_VERT) {
            EXPECT_TRUE(Dark(p, o.x + 59, o.y + 19));
        }
        if (c.mode == GRIDLINES_NONE) {
            // Nothing but the two rules and the texts: the body is blank.
            EXPECT_FALSE(Ink(p, 0, 2 * cs.cy + 1, p.width(), p.height() - 2 * cs.cy));
        }
    }
}

TEST_F(CGridPrintTest, TheFixedRowsRepeatOnEveryPageWithTheirLines)
{
    CNotingGrid grid;
    Make(grid);
    Shape(grid, 2, 2, std::vector<int>(10, 20));
    grid.SetItemText(0, 0, "Head");
    FitPaper(grid, 100);
    PrintAll(grid);
    ASSERT_EQ(dialog.printer->pages.size(), 2u);
    for (const QImage& p : dialog.printer->pages) {
        // The headings start below the header and the gap: row 0's top line.
        const int top = 3 * cs.cy;
        EXPECT_TRUE(Dark(p, 4 * cs.cx + 30, top));
        EXPECT_FALSE(Ink(p, 4 * cs.cx, 2 * cs.cy + 1, p.width() - 4 * cs.cx, top));
        // Row 1's vertical line closes the corner of row 0's bottom.
        EXPECT_TRUE(Dark(p, 4 * cs.cx + 59, top + 19));
    }
}

TEST_F(CGridPrintTest, TheJobRunsTheDialogTheDocumentAndTheEndStep)
{
    struct SCase {
        const char* name;
        bool window;
        int fixedRows;
        int bodyRows;
        int paperHeight;  // 0: fit to a band of 100
        int failEndPage;
        bool cancel;
        Calls calls;
        int pages;
        int ends;
    };
    const Calls none{};
    const SCase cases[] = {
        {"cancelled", true, 1, 5, 0, 0, true, none, 0, 0},
        {"the second page fails", true, 1, 20, 0, 2, false,
         {"StartDoc DSP QE305 -", "StartPage 1", "EndPage 1", "StartPage 2", "EndPage 2", "AbortDoc"}, 1, 1},
        {"no body rows", true, 1, 0, 0, 0, false, {"StartDoc DSP QE305 -", "AbortDoc"}, 0, 1},
        {"no rows at all", true, 0, 0, 0, 0, false, {"StartDoc DSP QE305 -", "AbortDoc"}, 0, 1},
        {"no window", false, 1, 5, 0, 0, false, {"StartDoc DSP QE305 -", "AbortDoc"}, 0, 1},
        {"no room for a row", true, 1, 5, 10, 0, false, {"StartDoc DSP QE305 -", "AbortDoc"}, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNotingGrid grid;
        if (c.window)
            Make(grid);
        Shape(grid, 2, c.fixedRows, std::vector<int>(static_cast<size_t>(c.bodyRows), 20));
        FitPaper(grid, 100);
        if (c.paperHeight)
            dialog.printer->height = c.paperHeight;
        dialog.printer->failEndPage = c.failEndPage;
        dialog.printer->calls.clear();
        dialog.printer->pages.clear();
        dialog.requests.clear();
        dialog.Answer(c.cancel ? CScriptedPrintDialog::Cancel() : CScriptedPrintDialog::All());
        EXPECT_EQ(grid.m_PrintFont.GetSafeHandle(), nullptr);
        grid.Print();

        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].flags, 0x14000Cu);
        EXPECT_FALSE(dialog.requests[0].setupOnly);
        EXPECT_EQ(dialog.printer->calls, c.calls);
        EXPECT_EQ(static_cast<int>(dialog.printer->pages.size()), c.pages);
        EXPECT_EQ(grid.ends, c.ends);
        EXPECT_EQ(grid.fontWhilePrinting, std::vector<bool>(grid.rowsByPage.size(), true));
        EXPECT_EQ(grid.m_PrintFont.GetSafeHandle(), nullptr);
        dialog.printer->failEndPage = 0;
    }
}

TEST_F(CGridPrintTest, ARealPdfHoldsTitleHeadingsCellsAndFooters)
{
    const std::string path = std::string(SCREENSHOT_DIR) + "/../grid-print.pdf";
    std::remove(path.c_str());
    dialog.SetDeviceFactory([path] { return std::make_unique<CPdfFileDevice>(path); });

    page.SetWindowText("Preset list");
    CNotingGrid grid;
    Make(grid);
    grid.SetColumnCount(3);
    grid.SetRowCount(31);
    grid.SetFixedRowCount(1);
    const char* headings[] = {"Name", "Value", "Unit"};
    for (int col = 0; col < 3; ++col) {
        grid.SetItemText(0, col, headings[col]);
        grid.SetColumnWidth(col, 80);
    }
    for (int row = 1; row < 31; ++row)
        for (int col = 0; col < 3; ++col)
            grid.SetItemText(row, col, ("r" + std::to_string(row) + "c" + std::to_string(col)).c_str());

    auto timeText = [](std::time_t t) {
        char text[128];
        std::tm tm{};
        localtime_r(&t, &tm);
        std::strftime(text, sizeof text, "%c", &tm);
        return std::string(text);
    };
    const std::time_t start = std::time(nullptr);
    PrintAll(grid);
    const std::time_t end = std::time(nullptr);
    // Each page's footer holds the time it was printed, a second between
    // the job's start and its end.
    const auto showsJobTime = [&](const std::string& page) {
        for (std::time_t t = start; t <= end; ++t)
            if (page.find(Squeezed(timeText(t))) != std::string::npos)
                return true;
        return false;
    };

    const int pages = static_cast<int>(grid.footers.size());
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pdf_tools::Info(path, "Pages"), std::to_string(pages));
    EXPECT_EQ(pdf_tools::Info(path, "Title"), "DSP QE305");
    const std::string text = pdf_tools::Text(path);
    size_t at = 0;
    for (int row = 1; row < 31; ++row)
        for (int col = 0; col < 3; ++col) {
            const std::string cell = "r" + std::to_string(row) + "c" + std::to_string(col);
            const size_t found = text.find(cell, at);
            ASSERT_NE(found, std::string::npos) << cell << "\n" << text;
            at = found;
        }
    size_t pageStart = 0;
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE(n);
        const size_t pageEnd = std::min(text.find('\f', pageStart), text.size());
        const std::string one = Squeezed(text.substr(pageStart, pageEnd - pageStart));
        for (const char* heading : headings)
            EXPECT_NE(one.find(heading), std::string::npos);
        EXPECT_NE(one.find("DSP QE305"), std::string::npos);
        EXPECT_NE(one.find("Preset list"), std::string::npos);
        EXPECT_NE(one.find("Page " + std::to_string(n) + " of " + std::to_string(pages)), std::string::npos);
        EXPECT_TRUE(showsJobTime(one)) << one;
        pageStart = pageEnd + 1;
    }
    // The header and footer lines are set in the printer font's face, bold
    // (the cells keep the grid's own font).
    if (pdf_tools::Have("pdffonts")) {
        EXPECT_NE(pdf_tools::Run("pdffonts " + pdf_tools::Quoted(path)).find("LiberationSerif-Bold"), std::string::npos);
    }
}

}  // namespace

}  // namespace grid_print_test
