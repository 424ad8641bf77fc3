// A report list printed as a ruled table: on a fake 300-dpi printer by its
// layout (margins, column edges, line height, rows per page, rulings, the
// foot's place) and pixels, and into a real PDF read back with poppler; the
// layouts it refuses and the lists it does not print at all.
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "grid/ListCtrlPrint.h"
#include "platform/host/QtPrintDevice.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "support/PdfTools.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"
#include "support/UiHarness.h"

namespace {

constexpr int kDpi = 300;
constexpr int kMargin = 118;  // 10 mm at 300 dpi
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Notes whether the job's end step ran.
class CListJob : public CListCtrlPrint {
public:
    int ended = 0;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        ++ended;
        CListCtrlPrint::OnEndPrinting(pDC, pInfo);
    }
};

struct SColumn {
    const char* title;
    int fmt;
    int width;
};

COLORREF Px(const QImage& page, int x, int y)
{
    const QRgb v = page.pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

bool PageDark(const QImage& page, int x, int y)
{
    const QRgb v = page.pixel(x, y);
    return qGray(v) < 128;
}

// Any pixel that is not white in [x0, x1) x [y0, y1).
bool PageInk(const QImage& page, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Px(page, x, y) != kWhite)
                return true;
    return false;
}

// A font's text height on a printer context of the given resolution.
int TextHeight(int points, const char* face, int dpi)
{
    CSurface surface(10, 10);
    surface.SetDpi(dpi, dpi);
    surface.SetPrinter(true);
    CDC dc;
    dc.CreateSurfaceDC(surface);
    CFont font;
    font.CreatePointFont(points * 10, face, &dc);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    return tm.tmHeight;
}

class ListCtrlPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.CreateEx(0, nullptr, "report", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 480, 280), &page, 1000));
        printer->dpi = kDpi;
        printer->width = 1400;
        printer->height = 1600;
        h.RunUntilIdle();
    }
    void TearDown() override { page.DestroyWindow(); }

    void Fill(const std::vector<SColumn>& columns, int rows)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            list.InsertColumn(static_cast<int>(i), columns[i].title, columns[i].fmt, columns[i].width);
        for (int row = 0; row < rows; ++row) {
            list.InsertItem(row, ("r" + std::to_string(row)).c_str());
            for (size_t col = 1; col < columns.size(); ++col)
                list.SetItemText(row, static_cast<int>(col), std::to_string(row * 10 + col).c_str());
        }
    }
    void SetTexts(CListCtrlPrint& job)
    {
        job.m_pListCtrl = &list;
        job.m_strPageHead = "Parameter report";
        job.m_strPageFoot = "Printed by the editor";
        job.m_strPageFormat = "Page %d of %d";
    }

    CUiHarness h;
    std::shared_ptr<SFakePrinter> printer = std::make_shared<SFakePrinter>();
    CScriptedPrintDialog dialog{printer};
    CScriptedFileChooser files;
    CWnd page;
    CListCtrl list;
};

TEST_F(ListCtrlPrintTest, LaysOutColumnsRowsAndFootForThePrintersResolution)
{
    // Widths 100, 0, 50, 150 of 300: the zero-width column stays zero wide.
    Fill({{"Name", LVCFMT_LEFT, 100}, {"Gone", LVCFMT_LEFT, 0}, {"", LVCFMT_CENTER, 50}, {"Value", LVCFMT_RIGHT, 150}},
         5);
    CListJob job;
    SetTexts(job);
    dialog.Answer(CScriptedPrintDialog::All());
    job.Print();

    const CRect area(kMargin, kMargin, printer->width - kMargin, printer->height - kMargin);
    const int width = area.Width();
    const double scale = width / 300.0;
    EXPECT_EQ(job.m_pColPos, (std::vector<int>{0, static_cast<int>(100 * scale), static_cast<int>(100 * scale),
                                                static_cast<int>(150 * scale), static_cast<int>(300 * scale)}));
    EXPECT_EQ(job.m_pColFmt, (std::vector<int>{LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT}));
    EXPECT_STREQ(job.m_pColTitle[2].GetString(), "");

    const int line = TextHeight(8, "Arial", kDpi) + 4;
    EXPECT_EQ(job.m_szBody.cy, line);
    const int head = TextHeight(12, "Arial", kDpi);
    const int foot = TextHeight(6, "Times New Roman", kDpi);
    EXPECT_EQ(job.m_nFootAreaHeight, foot + 2);
    const int rowsHeight = area.Height() - head - line - foot;
    EXPECT_EQ(job.m_nRowsPerPage, rowsHeight / (line + 1) - 1);
    ASSERT_GT(job.m_nRowsPerPage, 5);
    EXPECT_EQ(job.ended, 1);

    // Five items fit one page; its other rows are ruled and empty.
    ASSERT_EQ(printer->pages.size(), 1u);
    const QImage& p = printer->pages[0];
    p.save(QString(SCREENSHOT_DIR) + "/list-print-layout.png");
    EXPECT_FALSE(PageInk(p, 0, 0, printer->width, kMargin));
    EXPECT_FALSE(PageInk(p, 0, 0, kMargin, printer->height));
    EXPECT_FALSE(PageInk(p, area.right + 1, 0, printer->width, printer->height));
    EXPECT_FALSE(PageInk(p, 0, area.bottom, printer->width, printer->height));

    const int headingTop = area.top + head;
    const int rowsTop = headingTop + line;
    const int closing = rowsTop + job.m_nRowsPerPage * (line + 1);
    // Probes in the last column's left part (its texts are right-aligned)
    // and in the empty rows past the list.
    const int x = area.left + job.m_pColPos[3] + 10;
    EXPECT_TRUE(PageDark(p, x, headingTop));
    for (int row = 0; row < job.m_nRowsPerPage; ++row) {
        SCOPED_TRACE(row);
        const int top = rowsTop + row * (line + 1);
        EXPECT_TRUE(PageDark(p, x, top));
        EXPECT_FALSE(PageDark(p, x, top + 1));
        EXPECT_FALSE(PageDark(p, x, top + line));
    }
    EXPECT_TRUE(PageDark(p, x, closing));
    EXPECT_TRUE(PageDark(p, area.left, closing));
    EXPECT_FALSE(PageInk(p, area.left, closing + 1, area.right + 1, area.bottom - job.m_nFootAreaHeight));

    // The column edges of an empty row: the left edge, each column's left
    // edge (the zero-width one on its neighbour's) and the right edge.
    const int emptyRow = rowsTop + 7 * (line + 1) + line / 2;
    std::vector<int> edges;
    for (int xx = area.left - 2; xx <= area.right + 2; ++xx)
        if (PageDark(p, xx, emptyRow))
            edges.push_back(xx - area.left);
    EXPECT_EQ(edges, (std::vector<int>{job.m_pColPos[0], job.m_pColPos[1], job.m_pColPos[3], job.m_pColPos[4]}));

    // The untitled heading cell is empty; the titled ones hold their text.
    EXPECT_FALSE(PageInk(p, area.left + job.m_pColPos[2] + 2, headingTop + 2, area.left + job.m_pColPos[3] - 1,
                     rowsTop - 1));
    EXPECT_TRUE(PageInk(p, area.left + 2, headingTop + 2, area.left + job.m_pColPos[1] - 1, rowsTop - 1));
    // Nothing of the zero-width column's texts leaks out of it.
    EXPECT_FALSE(PageInk(p, area.left + job.m_pColPos[1] + 1, rowsTop + 1, area.left + job.m_pColPos[1] + 40,
                     rowsTop + line));

    // The foot lies in its area above the bottom margin; the head's number
    // at the right of the head line.
    EXPECT_TRUE(PageInk(p, area.left, area.bottom - job.m_nFootAreaHeight, area.right, area.bottom));
    EXPECT_TRUE(PageInk(p, area.right - 50, area.top, area.right, headingTop));
}

TEST_F(ListCtrlPrintTest, PageCountLeavesARowlessLastPageForAnExactMultiple)
{
    // Rows per page on this printer, found by a first print.
    Fill({{"A", LVCFMT_LEFT, 50}, {"B", LVCFMT_LEFT, 50}}, 1);
    int rows = 0;
    {
        CListJob job;
        SetTexts(job);
        dialog.Answer(CScriptedPrintDialog::All());
        job.Print();
        rows = job.m_nRowsPerPage;
    }
    ASSERT_GT(rows, 2);
    struct SCase {
        int items;
        size_t pages;
    };
    for (const SCase c : {SCase{rows - 1, 1}, SCase{rows, 2}, SCase{rows + 1, 2}, SCase{2 * rows, 3}}) {
        SCOPED_TRACE(c.items);
        list.DeleteAllItems();
        for (int i = 0; i < c.items; ++i)
            list.InsertItem(i, "x");
        printer->pages.clear();
        CListJob job;
        SetTexts(job);
        dialog.Answer(CScriptedPrintDialog::All());
        job.Print();
        EXPECT_EQ(printer->pages.size(), c.pages);
    }
    // The last page of an exact multiple: head, heading, empty ruled rows, foot.
    const QImage& last = printer->pages.back();
    const CRect area(kMargin, kMargin, printer->width - kMargin, printer->height - kMargin);
    const int line = TextHeight(8, "Arial", kDpi) + 4;
    const int rowsTop = area.top + TextHeight(12, "Arial", kDpi) + line;
    EXPECT_FALSE(PageInk(last, area.left + 3, rowsTop + 1, area.left + 40, rowsTop + line));
    EXPECT_TRUE(PageDark(last, area.left + 3, rowsTop + rows * (line + 1)));
}

TEST_F(ListCtrlPrintTest, AnEmptyPageFormatLeavesTheHeadTheWholeWidth)
{
    Fill({{"A", LVCFMT_LEFT, 50}}, 2);
    CListJob job;
    SetTexts(job);
    job.m_strPageFormat.Empty();
    dialog.Answer(CScriptedPrintDialog::All());
    job.Print();
    ASSERT_EQ(printer->pages.size(), 1u);

    CSurface surface(printer->width, printer->height);
    surface.SetDpi(kDpi, kDpi);
    surface.SetPrinter(true);
    surface.Image().fill(0xFFFFFFFFu);
    CDC measure;
    measure.CreateSurfaceDC(surface);
    CDC* dc = &measure;
    CRect rc(kMargin, kMargin, printer->width - kMargin, printer->height - kMargin);
    const int head = TextHeight(12, "Arial", kDpi);
    // A head text just narrower than the page: one line without a number.
    CString text = "Head";
    CFont* old = dc->SelectObject(&job.m_fontHead);
    while (dc->GetTextExtent(text + " word").cx < rc.Width())
        text += " word";
    dc->SelectObject(old);
    job.m_strPageHead = text;
    const CSize size = job.PrintPageHead(dc, rc, 1, 1, true);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, head);
    EXPECT_EQ(rc.top, kMargin + head);
    // With a number the same text takes two lines.
    job.m_strPageFormat = "Page %d of %d";
    rc.top = kMargin;
    EXPECT_EQ(job.PrintPageHead(dc, rc, 1, 1, true).cy, 2 * head);
    EXPECT_FALSE(PageInk(surface.Image(), 0, 0, printer->width, printer->height));
}

TEST_F(ListCtrlPrintTest, MarginsAreMillimetresAtTheDevicesResolution)
{
    struct SCase {
        int dpi;
        CRect margins;
        CRect expected;
    };
    const SCase cases[] = {
        {300, CRect(10, 10, 10, 10), CRect(118, 118, 1000 - 118, 1000 - 118)},
        {600, CRect(10, 5, 20, 0), CRect(236, 118, 1000 - 472, 1000)},
        {100, CRect(1, 2, 3, 4), CRect(4, 8, 1000 - 12, 1000 - 16)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        CSurface surface(10, 10);
        surface.SetDpi(c.dpi, c.dpi);
        surface.SetPrinter(true);
        CDC dc;
        dc.CreateSurfaceDC(surface);
        CListCtrlPrint job;
        job.m_rcMargin = c.margins;
        CRect rc(0, 0, 1000, 1000);
        job.ApplyMargins(&dc, rc);
        EXPECT_EQ(rc, c.expected);
    }
}

TEST_F(ListCtrlPrintTest, LayoutsWithoutARowOrAColumnWidthPrintNothing)
{
    struct SCase {
        const char* name;
        int height;
        std::vector<SColumn> columns;
    };
    const SCase cases[] = {
        {"too short for a row", 400, {{"A", LVCFMT_LEFT, 50}}},
        {"columns without width", 1600, {{"A", LVCFMT_LEFT, 0}, {"B", LVCFMT_LEFT, 0}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        while (list.GetColumnCount() > 0)
            list.DeleteColumn(0);
        list.DeleteAllItems();
        Fill(c.columns, 3);
        printer->height = c.height;
        printer->calls.clear();
        dialog.requests.clear();
        CListJob job;
        SetTexts(job);
        dialog.Answer(CScriptedPrintDialog::All());
        job.Print();
        EXPECT_EQ(dialog.requests.size(), 1u);
        EXPECT_TRUE(printer->calls.empty());
        EXPECT_EQ(job.ended, 1);
    }
}

TEST_F(ListCtrlPrintTest, NoListNoItemsOrNoColumnsAsksForNoPrinter)
{
    {
        CListJob job;
        job.Print();
    }
    {
        CListJob job;
        SetTexts(job);
        job.Print();  // no columns, no items
        Fill({{"A", LVCFMT_LEFT, 50}}, 0);
        job.Print();  // no items
    }
    EXPECT_TRUE(dialog.requests.empty());
    EXPECT_TRUE(printer->calls.empty());
}

TEST_F(ListCtrlPrintTest, ALongHeadingIsCutOnACharacterBoundary)
{
    std::string title;
    while (title.size() < 200)
        title += "通道";  // three bytes each: 127 bytes end inside one
    Fill({{title.c_str(), LVCFMT_LEFT, 50}}, 1);
    CListJob job;
    SetTexts(job);
    dialog.Answer(CScriptedPrintDialog::Cancel());
    job.Print();
    ASSERT_EQ(job.m_pColTitle.size(), 1u);
    const std::string cut = job.m_pColTitle[0].Str();
    EXPECT_EQ(cut.size(), 126u);
    EXPECT_EQ(title.compare(0, cut.size(), cut), 0);
    EXPECT_EQ(QString::fromUtf8(cut.c_str()).toUtf8().toStdString(), cut);
}

// A real PDF through the printer dialog's "print to file" and the save dialog.
TEST_F(ListCtrlPrintTest, APdfHoldsEveryPageWithHeadHeadingsRowsAndFoot)
{
    dialog.SetDeviceFactory([] { return CQtPrintDevice::CreatePdf(); });
    Fill({{"Channel", LVCFMT_LEFT, 80}, {"Gain", LVCFMT_RIGHT, 60}, {"Note", LVCFMT_CENTER, 100}}, 150);
    list.SetItemText(3, 2, "输入通道");
    const std::string path = std::string(SCREENSHOT_DIR) + "/../list-print-report.prn";
    std::remove(path.c_str());
    CListJob job;
    SetTexts(job);
    dialog.Answer(CScriptedPrintDialog::ToFile());
    files.Answer(CString(path));
    job.Print();

    ASSERT_GT(job.m_nRowsPerPage, 10);
    const int pages = 150 / job.m_nRowsPerPage + 1;
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pdf_tools::Info(path, "Pages"), std::to_string(pages));
    EXPECT_EQ(pdf_tools::Info(path, "Title"), "Untitled");
    EXPECT_TRUE(pdf_tools::AllFontsEmbedded(path));
    const std::string text = pdf_tools::Text(path);
    size_t at = 0;
    for (const std::string& part : {std::string("Parameter report"), std::string("Page 1 of ") + std::to_string(pages),
                                    std::string("Channel"), std::string("Gain"), std::string("Note"),
                                    std::string("r0"), std::string("r3"), std::string("输入通道"), std::string("r4"),
                                    std::string("Printed by the editor"),
                                    std::string("Page 2 of ") + std::to_string(pages), std::string("r149")}) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
        at = found + part.size();
    }
}

}  // namespace
