#pragma once
// A complete print job without documents and views: the printer dialog (and
// a file name when printing to a file), the document, the chosen pages in
// order, each drawn by OnPrint. Derive, override the steps, call Print once.
#include "platform/base/String.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"

class CPrinterJob {
public:
    CPrinterJob();
    CPrinterJob(const CPrinterJob&) = delete;
    CPrinterJob& operator=(const CPrinterJob&) = delete;

    // The steps in the order of their table slots, the destructor last.
    // The whole job. Prints or does nothing; shows a message only when
    // m_bReportFailures is set.
    virtual void Print();
    // Draws pInfo->m_nCurPage.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // After the dialog: fonts, layout, page count. A job that cannot lay out
    // a page sets its last page below its first, and nothing is printed.
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The printer dialog; FALSE ends the job.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo, bool bPrintPreview = false);
    virtual ~CPrinterJob();

    // The dialog step: TRUE when a printer context is ready.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // Before each page: go on while the page count is known, else page 1 only.
    void PrepareDC(CDC* pDC, CPrintInfo* pInfo);
    // Runs waiting messages; FALSE (cancel) when the program is quitting,
    // whose quit then stays queued for the program's own loop.
    static BOOL AbortProc(HDC hDC, int nCode);

    // Print on a print information the caller made (Print makes a fresh one).
    void RunJob(CPrintInfo& info);

    // The document name the print queue lists.
    CString m_strTitle;
    // Say why nothing was printed: "Error" when the print information has
    // no print dialog; when the printer refuses the document, the main
    // window's state is put back, the end step runs, the printer context is
    // let go, and then string kStartFailedString is shown.
    bool m_bReportFailures = false;
    static constexpr UINT kStartFailedString = 61702;

private:
    static void SetPrintableArea(CDC& dc, CPrintInfo& info);
};
