// The print job's page loop on a fake printer: which pages it draws, in what
// order, which document calls reach the printer, and how the job ends when
// the user cancels, the printer fails or the program is quitting.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/PrinterJob.h"
#include "platform/gdi/Font.h"
#include "platform/ui/RuntimeClass.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"
#include "support/UiHarness.h"

namespace {

using Answer = CScriptedPrintDialog::SAnswer;
using Calls = std::vector<std::string>;

// A job that notes its steps and the pages it is asked to draw; with a page
// count it sets it as a list's printing does, after the dialog.
class CRecordingJob : public CPrinterJob {
public:
    // 0 leaves the maximum page unset, which the job treats differently from any real count.
    UINT pageCount = 0;
    std::vector<std::string> steps;
    std::vector<UINT> pages;
    // The font found selected on entry to each page, noted before OnPrint selects its own.
    std::vector<HFONT> fontAtPageStart;
    int quitOnPage = 0;

    CRecordingJob() { m_font.CreatePointFont(120, "Arial"); }

    void OnBeginPrinting(CDC*, CPrintInfo* pInfo) override
    {
        steps.push_back("begin");
        if (pageCount)
            pInfo->SetMaxPage(pageCount);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Noted before any drawing, so a page whose EndPage fails later is still listed, while one
        // whose StartPage fails is not.
        pages.push_back(pInfo->m_nCurPage);
        fontAtPageStart.push_back(pDC->GetCurrentFont()->operator HFONT());
        // Left selected on purpose: the next page must not start with it.
        pDC->SelectObject(&m_font);
        pDC->TextOut(100, 100, CString("page"));
        // The exit code 7 lets a test recognise this very quit when it takes it off the queue
        // afterwards.
        if (static_cast<int>(pInfo->m_nCurPage) == quitOnPage)
            ::PostQuitMessage(7);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { steps.push_back("end"); }

private:
    CFont m_font;
};

class CPrinterJobTest : public ::testing::Test {
protected:
    CUiHarness h;
    CScriptedPrintDialog dialog;
    CScriptedFileChooser files;
};

TEST_F(CPrinterJobTest, PrintsTheChosenPagesInTheirOrderClampedToTheCount)
{
    struct SCase {
        const char* name;
        UINT count;  // 0: the job never sets one
        Answer answer;
        std::vector<UINT> pages;
    };
    // Without a count only page 1 may be printed, so a range from page 2 ends before its first
    // page. With a count, 1 to 9 of 3 pages is cut to 1 to 3, and 5 to 2 counts downwards.
    const SCase cases[] = {
        {"no count prints page 1 only", 0, CScriptedPrintDialog::All(), {1}},
        {"no count from page 2 prints nothing", 0, CScriptedPrintDialog::Range(2, 4), {}},
        {"backwards range", 6, CScriptedPrintDialog::Range(5, 2), {5, 4, 3, 2}},
        {"range beyond the count", 3, CScriptedPrintDialog::Range(1, 9), {1, 2, 3}},
        {"all pages", 4, CScriptedPrintDialog::All(), {1, 2, 3, 4}},
        {"one page", 4, CScriptedPrintDialog::Range(3, 3), {3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake printer and the dialog's request list are shared by all cases, so what the last
        // case recorded must go first.
        dialog.printer->calls.clear();
        dialog.printer->pages.clear();
        dialog.requests.clear();
        dialog.Answer(c.answer);
        CRecordingJob job;
        job.pageCount = c.count;
        job.Print();

        EXPECT_EQ(job.pages, c.pages);
        // Both calls come once even when no page is drawn.
        EXPECT_EQ(job.steps, (std::vector<std::string>{"begin", "end"}));
        ASSERT_EQ(dialog.requests.size(), 1u);
        const SPrintDialogRequest& r = dialog.requests[0];
        EXPECT_FALSE(r.setupOnly);
        // The dialog is shown before OnBeginPrinting sets the count, so it offers 1 to 0xFFFF
        // whatever the job's real length is.
        EXPECT_EQ(r.minPage, 1);
        EXPECT_EQ(r.maxPage, 0xFFFF);
        EXPECT_EQ(r.fromPage, 1);
        EXPECT_EQ(r.toPage, 0xFFFF);

        // The dash stands where the output file's name would be when the job goes to the printer
        // itself.
        Calls expected{"StartDoc Untitled -"};
        // The printer counts the sheets it receives and not the document's page numbers: the range
        // 5 to 2 arrives as pages 1 to 4.
        for (size_t i = 1; i <= c.pages.size(); ++i) {
            expected.push_back("StartPage " + std::to_string(i));
            expected.push_back("EndPage " + std::to_string(i));
        }
        expected.push_back("EndDoc");
        EXPECT_EQ(dialog.printer->calls, expected);
        EXPECT_EQ(dialog.printer->pages.size(), c.pages.size());
    }
}

TEST_F(CPrinterJobTest, NothingHappensWithoutAPrinterOrAFileName)
{
    struct SCase {
        const char* name;
        Answer answer;
        bool saveDialog;
    };
    // The last case queues no answer for the save dialog, which then counts as cancelled.
    const SCase cases[] = {
        {"cancelled", CScriptedPrintDialog::Cancel(), false},
        {"no printer context", CScriptedPrintDialog::NoDC(), false},
        {"save dialog cancelled", CScriptedPrintDialog::ToFile(), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        files.requests.clear();
        dialog.Answer(c.answer);
        CRecordingJob job;
        job.pageCount = 2;
        job.Print();
        // The job gives up before OnBeginPrinting, so there is no "end" to expect either.
        EXPECT_TRUE(job.steps.empty());
        EXPECT_TRUE(dialog.printer->calls.empty());
        EXPECT_EQ(files.requests.size(), c.saveDialog ? 1u : 0u);
    }
}

TEST_F(CPrinterJobTest, PrintingToAFileAsksForItsNameAndNamesItAsTheOutput)
{
    dialog.Answer(CScriptedPrintDialog::ToFile());
    files.Answer("/tmp/report.prn");
    CRecordingJob job;
    job.Print();

    ASSERT_EQ(files.requests.size(), 1u);
    const SFileDialogRequest& r = files.requests[0];
    EXPECT_FALSE(r.open);
    EXPECT_STREQ(r.defaultExt.GetString(), "prn");
    EXPECT_STREQ(r.fileName.GetString(), "Output.prn");
    EXPECT_STREQ(r.title.GetString(), "Print to File");
    // Masked to the two flags that matter, so further flags do not fail the test.
    EXPECT_EQ(r.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_STREQ(r.filters[0].first.GetString(), "Printer Files (*.prn)");
    EXPECT_STREQ(r.filters[0].second.GetString(), "*.prn");
    EXPECT_STREQ(r.filters[1].second.GetString(), "*.*");
    ASSERT_FALSE(dialog.printer->calls.empty());
    // The chosen path reaches the printer as the output name of StartDoc, after the document name.
    EXPECT_EQ(dialog.printer->calls[0], "StartDoc Untitled /tmp/report.prn");
    EXPECT_EQ(job.pages, (std::vector<UINT>{1}));
}

TEST_F(CPrinterJobTest, AFailingPrinterAbortsTheDocumentAndStillEndsTheJob)
{
    struct SCase {
        const char* name;
        bool failStartDoc;
        // The number of the page whose call fails, with 0 for no failure.
        int failStartPage;
        int failEndPage;
        Calls calls;
        std::vector<UINT> pages;
    };
    // When StartDoc fails no document was begun, so there is no AbortDoc. A failing StartPage 2
    // stops the job before the page is drawn, leaving {1}. A failing EndPage 2 comes after the
    // drawing, leaving {1, 2}.
    const SCase cases[] = {
        {"StartDoc fails", true, 0, 0, {"StartDoc Untitled -"}, {}},
        {"StartPage 2 fails",
         false,
         2,
         0,
         {"StartDoc Untitled -", "StartPage 1", "EndPage 1", "StartPage 2", "AbortDoc"},
         {1}},
        {"EndPage 2 fails",
         false,
         0,
         2,
         {"StartDoc Untitled -", "StartPage 1", "EndPage 1", "StartPage 2", "EndPage 2", "AbortDoc"},
         {1, 2}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh printer for each case starts with no recorded calls and no failure settings from
        // the case before.
        auto printer = std::make_shared<SFakePrinter>();
        printer->failStartDoc = c.failStartDoc;
        printer->failStartPage = c.failStartPage;
        printer->failEndPage = c.failEndPage;
        dialog.printer = printer;
        dialog.Answer(CScriptedPrintDialog::All());
        CRecordingJob job;
        job.pageCount = 3;
        job.Print();
        // The end call comes even after a failed StartDoc, so a job can rely on it to release what
        // it made in OnBeginPrinting.
        EXPECT_EQ(job.steps, (std::vector<std::string>{"begin", "end"}));
        EXPECT_EQ(printer->calls, c.calls);
        EXPECT_EQ(job.pages, c.pages);
        EXPECT_FALSE(printer->finished);
    }
}

TEST_F(CPrinterJobTest, AQuitDuringAPageAbortsTheJobAndStaysQueued)
{
    dialog.Answer(CScriptedPrintDialog::All());
    CRecordingJob job;
    job.pageCount = 3;
    job.quitOnPage = 1;
    job.Print();

    EXPECT_EQ(job.pages, (std::vector<UINT>{1}));
    EXPECT_EQ(job.steps, (std::vector<std::string>{"begin", "end"}));
    // Page 1 is closed properly before the abort, and pages 2 and 3 are never started.
    EXPECT_EQ(dialog.printer->calls, (Calls{"StartDoc Untitled -", "StartPage 1", "EndPage 1", "AbortDoc"}));
    MSG msg{};
    // The job may notice the quit but must not swallow it, or the program's own message loop would
    // go on running.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(CPrinterJobTest, EachPageStartsWithTheContextsOwnObjects)
{
    dialog.Answer(CScriptedPrintDialog::All());
    CRecordingJob job;
    job.pageCount = 3;
    job.Print();
    ASSERT_EQ(job.fontAtPageStart.size(), 3u);
    // OnPrint leaves its own font selected, so equal handles show that the context was put back
    // between the pages.
    EXPECT_EQ(job.fontAtPageStart[1], job.fontAtPageStart[0]);
    EXPECT_EQ(job.fontAtPageStart[2], job.fontAtPageStart[0]);
}

// What a page loop of its own (another editor's report) uses of the job.
TEST_F(CPrinterJobTest, PrepareDCAndAbortProcServeALoopOfItsOwn)
{
    struct SCase {
        UINT maxPage;
        UINT page;
        BOOL goOn;
    };
    CPrinterJob job;
    // 0xFFFF stands for a count that was never set: page 1 goes on and page 2 ends the loop. With
    // a count of 3 even page 7 goes on, so PrepareDC does not compare the page with the count, and
    // a loop of its own must stop at its last page itself.
    for (const SCase c : {SCase{0xFFFF, 1, TRUE}, SCase{0xFFFF, 2, FALSE}, SCase{3, 3, TRUE}, SCase{3, 7, TRUE}}) {
        SCOPED_TRACE(c.page);
        CPrintInfo info;
        info.SetMaxPage(c.maxPage);
        info.m_nCurPage = c.page;
        // Set to the opposite of the expected value, so the check passes only if PrepareDC really
        // writes the flag, both ways.
        info.m_bContinuePrinting = !c.goOn;
        job.PrepareDC(nullptr, &info);
        EXPECT_EQ(info.m_bContinuePrinting, c.goOn);
    }
    job.PrepareDC(nullptr, nullptr);  // nothing to set

    // Waiting messages are handled; a quit ends the job and stays queued.
    struct SCounter : CWnd {
        int seen = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP + 5)
                ++seen;
            // Everything is passed on, so the window is still created and destroyed in the normal
            // way.
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } counter;
    ASSERT_TRUE(counter.CreateEx(0, nullptr, "counter", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Clears what creating the window left in the queue, so the next call meets an idle program.
    h.RunUntilIdle();
    EXPECT_TRUE(CPrinterJob::AbortProc(nullptr, 0));
    counter.PostMessage(WM_APP + 5);
    counter.PostMessage(WM_APP + 5);
    EXPECT_TRUE(CPrinterJob::AbortProc(nullptr, 0));
    // One call empties the queue: both messages were handled, not just the first.
    EXPECT_EQ(counter.seen, 2);
    counter.PostMessage(WM_APP + 5);
    ::PostQuitMessage(3);
    // The message posted before the quit is still delivered, which brings the count to 3, and only
    // then does the result turn false.
    EXPECT_FALSE(CPrinterJob::AbortProc(nullptr, 0));
    EXPECT_EQ(counter.seen, 3);
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    // Destroyed while the object still exists, since the window's messages go to its WindowProc.
    counter.DestroyWindow();
}

// The main window the dialog belongs to, with an application to keep the
// chosen printer.
class CPrinterJobAppTest : public CPrinterJobTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        // The job finds the owner of its print dialog through the application's main window.
        app.m_pMainWnd = &main;
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        // Cleared first, so the application does not point to a window that is being destroyed.
        app.m_pMainWnd = nullptr;
        // There is no window if its creation failed in SetUp.
        if (main.m_hWnd)
            main.DestroyWindow();
    }
    CWinApp app{"print test"};
    CWnd main;
};

TEST_F(CPrinterJobAppTest, TheOwnerIsDisabledOnlyWhileTheDialogShowsAndADisabledOneStaysSo)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // The second round starts with an owner that is already disabled. The job must restore the
        // earlier state and not simply enable the window.
        main.EnableWindow(enabled);
        dialog.ownerEnabled.clear();
        dialog.Answer(CScriptedPrintDialog::All());
        CRecordingJob job;
        job.pageCount = 2;
        job.Print();
        ASSERT_EQ(dialog.ownerEnabled.size(), 1u);
        // Disabled while the dialog is up in both rounds, whatever the state before.
        EXPECT_FALSE(dialog.ownerEnabled[0]);
        EXPECT_EQ(job.pages.size(), 2u);
        EXPECT_EQ(main.IsWindowEnabled(), enabled ? TRUE : FALSE);
    }
}

TEST_F(CPrinterJobAppTest, PrintSetupChoosesThePrinterOfTheNextJob)
{
    Answer setup = CScriptedPrintDialog::All();
    setup.printer = "Office";
    dialog.Answer(setup);
    // Sent as a menu command, which the application handles itself. TRUE means that it was taken.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_PRINT_SETUP, 0, nullptr, nullptr));
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(dialog.requests[0].setupOnly);
    EXPECT_TRUE(dialog.printer->calls.empty());
    // Setup only picks a printer: no device is made and no document is begun.
    EXPECT_EQ(dialog.printer->devices, 0);

    dialog.Answer(CScriptedPrintDialog::All());
    CRecordingJob job;
    job.Print();
    ASSERT_EQ(dialog.requests.size(), 2u);
    EXPECT_FALSE(dialog.requests[1].setupOnly);
    // This job's request already names the printer chosen in setup, so the application kept it
    // between the two dialogs.
    EXPECT_STREQ(dialog.requests[1].printer.GetString(), "Office");
    EXPECT_EQ(job.pages, (std::vector<UINT>{1}));
}

}  // namespace
