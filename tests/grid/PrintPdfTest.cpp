// Print jobs into real PDF files through the scripted printer and save
// dialogs: what the file holds (pages, title, text), and that a file is
// written whole or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "grid/PrinterJob.h"
#include "platform/gdi/Font.h"
#include "platform/host/QtPrintDevice.h"
#include "support/PdfTools.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"

namespace {

// Draws "Sheet n" on each of its pages; quits the program on one if asked.
class CSheetJob : public CPrinterJob {
public:
    UINT pageCount = 1;
    // Page numbers start at 1, so the default 0 matches no page and the job runs through.
    int quitOnPage = 0;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        pInfo->SetMaxPage(pageCount);
        // Created for the printer context, so the height follows its resolution: 12 points at 600
        // dots per inch are 12 * 600 / 72 = 100 dots.
        m_font.CreatePointFont(120, "Arial", pDC);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Selected again on each page, because a page starts with the context's own font and not
        // the one left from the page before.
        pDC->SelectObject(&m_font);
        CString text;
        text.Format("Sheet %u", pInfo->m_nCurPage);
        pDC->TextOut(600, 600, text);
        pDC->MoveTo(600, 800);
        pDC->LineTo(3000, 800);
        // The quit is only queued here. The page is still completed, and the job aborts before the
        // next one.
        if (static_cast<int>(pInfo->m_nCurPage) == quitOnPage)
            ::PostQuitMessage(0);
    }

private:
    CFont m_font;
};

class CPrintPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.SetDeviceFactory([] { return CQtPrintDevice::CreatePdf(); });
    }
    // Prints job to path through both dialogs.
    void PrintTo(CPrinterJob& job, const std::string& path)
    {
        // Both answers must be waiting before Print, which runs the print dialog and then the save
        // dialog inside the call.
        dialog.Answer(CScriptedPrintDialog::ToFile());
        files.Answer(CString(path));
        job.Print();
    }

    CUiHarness h;
    CScriptedPrintDialog dialog;
    CScriptedFileChooser files;
    CTempFolder folder{"print-pdf"};
};

TEST_F(CPrintPdfTest, APrintedFileHoldsEveryPageUnderTheDocumentName)
{
    // Outside the temporary folder, so the printed file is still there to look at after the run.
    const std::string path = std::string(SCREENSHOT_DIR) + "/../print-job-sheets.prn";
    // A file left by an earlier run would satisfy the checks below even if this job wrote nothing.
    std::remove(path.c_str());
    CSheetJob job;
    job.pageCount = 3;
    PrintTo(job, path);

    EXPECT_EQ(pdf_tools::Info(path, "Pages"), "3");
    EXPECT_EQ(pdf_tools::Info(path, "Title"), "Untitled");
    const std::string text = pdf_tools::Text(path);
    // A missing text gives npos, the largest size_t. If "Sheet 2" is missing, two < three fails,
    // but a missing "Sheet 3" would pass both comparisons, hence its own check.
    const size_t one = text.find("Sheet 1"), two = text.find("Sheet 2"), three = text.find("Sheet 3");
    ASSERT_NE(one, std::string::npos) << text;
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_NE(three, std::string::npos);
    EXPECT_TRUE(pdf_tools::AllFontsEmbedded(path));
}

TEST_F(CPrintPdfTest, AnAbortedJobLeavesTheOldFileAndAFinishedOneReplacesIt)
{
    const std::string path = folder.Path("report.prn");
    {
        std::ofstream out(path);
        out << "previous report";
    }
    CSheetJob aborted;
    aborted.pageCount = 2;
    aborted.quitOnPage = 1;
    PrintTo(aborted, path);
    MSG msg{};
    // Takes the quit off the queue. Left there, it would abort the second job as well.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(CTempFolder::ReadAll(path), "previous report");
    // A single entry means that the aborted job left no partial or temporary file beside the
    // report.
    EXPECT_EQ(folder.Entries().size(), 1u);

    CSheetJob finished;
    finished.pageCount = 2;
    PrintTo(finished, path);
    EXPECT_EQ(CTempFolder::ReadAll(path).compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(folder.Entries().size(), 1u);
    EXPECT_EQ(pdf_tools::Info(path, "Pages"), "2");
}

TEST_F(CPrintPdfTest, AFolderThatTakesNoFileGetsNothingAndTheJobEnds)
{
    // The first path lies in a folder that does not exist. The second is in /proc, where even the
    // superuser cannot create a file.
    std::vector<std::string> places = {folder.Path("missing/report.prn"), "/proc/report.prn"};
    const std::string locked = folder.Path("locked");
    // Mode 0555 takes away writing but keeps the folder searchable, so the stat below fails
    // because the file is absent and not because the path is barred.
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    if (geteuid() != 0)  // the superuser writes anywhere
        places.push_back(locked + "/report.prn");
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        CSheetJob job;
        PrintTo(job, place);
        struct stat st;
        EXPECT_NE(stat(place.c_str(), &st), 0);
    }
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(folder.Entries().size(), 1u);  // "locked" alone
}

TEST_F(CPrintPdfTest, ADocumentWithoutAPageWritesNoFile)
{
    // No page count and a range from page 2: the job has nothing to print.
    CPrinterJob job;
    dialog.Answer(CScriptedPrintDialog::ToFile(2, 3));
    files.Answer(CString(folder.Path("empty.prn")));
    job.Print();
    // The file name is asked for before the job finds that it has no page to print.
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(CPrintPdfTest, ThePdfWriterAnswersForItsPageAtSixHundredDotsPerInch)
{
    CDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(CQtPrintDevice::CreatePdf()));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    // A page of a usual paper size (A4 or Letter), within its paper.
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 4500);
    EXPECT_GT(dc.GetDeviceCaps(VERTRES), 6000);
    // The paper holds the left margin, the printable width and a right margin that is not counted
    // here, hence "at least" and not "equal".
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(HORZRES) + dc.GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALHEIGHT), dc.GetDeviceCaps(VERTRES) + dc.GetDeviceCaps(PHYSICALOFFSETY));

    struct SCase {
        int tenths;
        CDC* dc;
        LONG height;
    };
    // The height is tenths * dpi / 720, rounded, and negative because it measures the characters
    // and not the cell. 80 tenths at 600 give 66.7, so -67. Without a context the screen's 96 dots
    // per inch count: 10.7, so -11.
    for (const SCase c : {SCase{80, &dc, -67}, SCase{120, &dc, -100}, SCase{80, nullptr, -11}}) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "Arial", c.dc));
        LOGFONT lf{};
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.tenths;
    }
}

}  // namespace
