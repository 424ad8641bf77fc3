/*
 * Runs a print job from the printer dialog to the end of the document. Print makes a fresh print
 * information and hands it to RunJob, which calls the virtual steps in a fixed order: prepare,
 * begin, one OnPrint for each page, end. The steps talk to each other through that CPrintInfo,
 * above all its page range and drawing rectangle. Once the printer context is attached, every way
 * out of RunJob calls OnEndPrinting and then detaches it.
 */
#include "grid/PrinterJob.h"

#include "platform/base/Runtime.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"

namespace {
// A last page of this value means that the count is not known.
constexpr UINT kOpenCount = 0xFFFF;
}  // namespace

CPrinterJob::CPrinterJob() : m_strTitle("Untitled") {}

CPrinterJob::~CPrinterJob() = default;

void CPrinterJob::OnPrint(CDC*, CPrintInfo*) {}

void CPrinterJob::OnEndPrinting(CDC*, CPrintInfo*) {}

void CPrinterJob::OnBeginPrinting(CDC*, CPrintInfo*) {}

bool CPrinterJob::OnPreparePrinting(CPrintInfo* pInfo, bool)
{
    return DoPreparePrinting(pInfo);
}

bool CPrinterJob::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return false;
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // Lifts an upper bound that lies below the lower one, so the dialog gets a valid range.
    if (pd.nMaxPage < pd.nMinPage)
        pd.nMaxPage = pd.nMinPage;
    // The dialog opens with the whole range preset.
    pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    CWinApp* app = AfxGetApp();
    const INT_PTR result = app ? app->DoPrintDialog(pInfo->m_pPD.get()) : pInfo->m_pPD->DoModal();
    if (result != IDOK)
        return false;
    return pd.hDC != nullptr;
}

void CPrinterJob::PrepareDC(CDC*, CPrintInfo* pInfo)
{
    if (!pInfo)
        return;
    // With an open count, page 1 passes and page 2 stops the loop in RunJob.
    pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != kOpenCount || pInfo->m_nCurPage == 1;
}

BOOL CPrinterJob::AbortProc(HDC, int)
{
    MSG msg;
    // The message is only peeked at here; the pump is what removes and dispatches it.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        // The pump leaves a quit it takes queued again.
        if (!AfxPumpMessage())
            return FALSE;
    }
    return TRUE;
}

void CPrinterJob::SetPrintableArea(CDC& dc, CPrintInfo& info)
{
    // Called again before each page, so a rectangle changed while drawing one page does not carry
    // over to the next.
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
}

void CPrinterJob::Print()
{
    CPrintInfo info;
    RunJob(info);
}

void CPrinterJob::RunJob(CPrintInfo& info)
{
    if (!info.m_pPD) {
        if (m_bReportFailures)
            AfxMessageBox("Error", MB_OK);
        return;
    }
    if (!OnPreparePrinting(&info, false) || !info.m_pPD->GetPrinterDC())
        return;

    CString output;
    // The file name is asked for before the context is attached, so a cancel can return with
    // nothing to undo.
    if (info.m_pPD->PrintToFile()) {
        CFileDialog dialog(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||");
        dialog.m_ofn.lpstrTitle = "Print to File";
        if (dialog.DoModal() != IDOK)
            return;
        output = dialog.GetPathName();
    }

    DOCINFO docInfo;
    docInfo.lpszDocName = m_strTitle.GetString();
    // A null output name sends the job to the printer itself. Both names point into strings that
    // must outlive StartDoc.
    docInfo.lpszOutput = output.IsEmpty() ? nullptr : output.GetString();

    // The window that was enabled stays so and a disabled one (the owner of
    // a modal dialog that prints) stays disabled: nothing here changes it.
    CWnd* mainWnd = AfxGetMainWnd();
    const BOOL mainEnabled = mainWnd && mainWnd->IsWindowEnabled();
    CDC dc;
    dc.Attach(info.m_pPD->GetPrinterDC());
    dc.m_bPrinting = TRUE;
    SetPrintableArea(dc, info);
    OnBeginPrinting(&dc, &info);
    dc.SetAbortProc(&CPrinterJob::AbortProc);

    // A job that found no page it can print (a page layout it refused) sets
    // its last page below its first: no document is started then.
    if (info.GetMaxPage() < info.GetMinPage()) {
        OnEndPrinting(&dc, &info);
        dc.Detach();
        return;
    }
    if (dc.StartDoc(&docInfo) == SP_ERROR) {
        if (m_bReportFailures && mainWnd && mainWnd->GetSafeHwnd())
            mainWnd->EnableWindow(mainEnabled);
        OnEndPrinting(&dc, &info);
        dc.Detach();
        if (m_bReportFailures)
            AfxMessageBox(kStartFailedString, MB_OK);
        return;
    }

    // OnBeginPrinting may set the page count after the dialog has closed, so the chosen range is
    // fitted to it here: 2 to 9 with a last page of 3 becomes 2 to 3.
    auto clamp = [&info](UINT page) {
        if (page < info.GetMinPage())
            return info.GetMinPage();
        if (page > info.GetMaxPage())
            return info.GetMaxPage();
        return page;
    };
    UINT end = clamp(info.GetToPage());
    const UINT start = clamp(info.GetFromPage());
    // A range given backwards prints backwards: from 5 to 2 the step is -1 and the pages are 5, 4,
    // 3, 2.
    const int step = end >= start ? 1 : -1;
    // The loop tests for inequality, so end has to lie one step beyond the last page. An open
    // count is left as it is, because PrepareDC ends that loop.
    if (end != kOpenCount)
        end += step;

    bool error = false;
    for (info.m_nCurPage = start; info.m_nCurPage != end; info.m_nCurPage += step) {
        PrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        SetPrintableArea(dc, info);
        if (dc.StartPage() < 0) {
            error = true;
            break;
        }
        PrepareDC(&dc, &info);
        // Fonts, modes and pens that OnPrint leaves selected are undone before the next page.
        const int saved = dc.SaveDC();
        OnPrint(&dc, &info);
        // The abort procedure is also called directly, so waiting messages run after each page and
        // a quit cancels the job.
        if (dc.EndPage() < 0 || !AbortProc(dc.GetSafeHdc(), 0)) {
            error = true;
            break;
        }
        dc.RestoreDC(saved);
    }

    if (error)
        dc.AbortDoc();
    else
        dc.EndDoc();
    OnEndPrinting(&dc, &info);
    // Without this, the destructor of dc would delete a context that belongs to the print dialog's
    // data.
    dc.Detach();
}
