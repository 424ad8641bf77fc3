/*
 * Runs the printer dialog through a chooser object and keeps the printer context that results.
 * DoModal copies the dialog's fields into a request, disables the owner during the call and, on
 * OK, writes the answer back. The context belongs to the dialog until DetachPrinterDC hands it
 * out.
 */
#include "platform/ui/PrintDialog.h"

#include <atomic>

#include "platform/gdi/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {
std::atomic<IPrintChooser*> g_chooser{nullptr};
std::atomic<IPrintChooser*> g_defaultChooser{nullptr};
}  // namespace

void SetPrintChooser(IPrintChooser* chooser)
{
    g_chooser = chooser;
}

void SetDefaultPrintChooser(IPrintChooser* chooser)
{
    g_defaultChooser = chooser;
}

void AfxDeletePrinterDC(HDC hDC)
{
    if (!hDC)
        return;
    CDC dc;
    dc.Attach(hDC);
    dc.DeleteDC();
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_bSetupOnly(bPrintSetupOnly), m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog()
{
    AfxDeletePrinterDC(DetachPrinterDC());
}

HDC CPrintDialog::DetachPrinterDC()
{
    HDC h = m_pd.hDC;
    m_pd.hDC = nullptr;
    return h;
}

INT_PTR CPrintDialog::DoModal()
{
    // The context of an earlier run goes first, so after a Cancel there is none rather than a
    // stale one.
    AfxDeletePrinterDC(DetachPrinterDC());
    IPrintChooser* chooser = g_chooser;
    if (!chooser)
        chooser = g_defaultChooser;
    if (!chooser)
        return IDCANCEL;

    SPrintDialogRequest request;
    request.setupOnly = m_bSetupOnly;
    request.flags = m_pd.Flags;
    request.minPage = m_pd.nMinPage;
    request.maxPage = m_pd.nMaxPage;
    request.fromPage = m_pd.nFromPage;
    request.toPage = m_pd.nToPage;
    request.printer = m_strPrinter;

    CWnd* owner = AfxGetSafeOwner(m_pParentWnd);
    const HWND hOwner = owner ? owner->m_hWnd : nullptr;
    request.owner = hOwner;
    // As a modal dialog does: an owner disabled by someone else stays so.
    const bool enableOwner = owner && owner->IsWindowEnabled();
    if (enableOwner)
        owner->EnableWindow(FALSE);
    SPrintDialogAnswer answer;
    const BOOL ok = chooser->Choose(request, answer);
    // The owner may have been destroyed while the chooser ran, so the saved handle is tested and
    // used, not the CWnd pointer.
    if (enableOwner && IsWindow(hOwner))
        ::EnableWindow(hOwner, TRUE);
    if (!ok)
        return IDCANCEL;

    m_strPrinter = answer.printer;
    if (!m_bSetupOnly) {
        constexpr DWORD kAnswered = PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE;
        // Only the three answered bits are replaced. Flags 0x40001 (device copies, selection) with
        // the answer 0x2 (page range) become 0x40002.
        m_pd.Flags = (m_pd.Flags & ~kAnswered) | (answer.flags & kAnswered);
        if (answer.flags & PD_PAGENUMS) {
            m_pd.nFromPage = answer.fromPage;
            m_pd.nToPage = answer.toPage;
        }
        if (answer.device) {
            CDC dc;
            if (dc.CreatePrinterDC(std::move(answer.device)))
                m_pd.hDC = dc.Detach();
        }
    }
    return IDOK;
}
