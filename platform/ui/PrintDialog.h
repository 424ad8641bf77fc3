#pragma once
// The printer dialog. What the program asks of it (setup only or print, the
// page range and its limits, the remembered printer) goes as one request to
// one chooser: the host's printer dialog by default, a script in tests. On
// OK the chooser hands back the printer it chose as a device, which becomes
// the dialog's printer context.
#include <memory>

#include "platform/base/String.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/ui/UiDefs.h"

class CWnd;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct SPrintDialogRequest {
    BOOL setupOnly = FALSE;
    DWORD flags = 0;
    WORD minPage = 1;
    WORD maxPage = 0xFFFF;
    WORD fromPage = 1;
    WORD toPage = 0xFFFF;
    CString printer; // empty: the system's default printer
    HWND owner = nullptr;
};

struct SPrintDialogAnswer {
    CString printer;
    // PD_PAGENUMS with fromPage/toPage for a range; PD_PRINTTOFILE.
    DWORD flags = 0;
    WORD fromPage = 0;
    WORD toPage = 0;
    // The chosen printer; none leaves the dialog without a printer context.
    std::unique_ptr<IPrintDevice> device;
};

class IPrintChooser {
public:
    virtual ~IPrintChooser() = default;
    // TRUE on OK, with the answer filled in.
    virtual BOOL Choose(const SPrintDialogRequest& request, SPrintDialogAnswer& answer) = 0;
};

// A test's chooser; null restores the default. Must outlive its use.
void SetPrintChooser(IPrintChooser* chooser);
// The host's dialog, used when no test chooser is set (none: Cancel).
void SetDefaultPrintChooser(IPrintChooser* chooser);

// The fields of the request and of its answer.
struct PRINTDLG {
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    HDC hDC = nullptr;
};

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    // Deletes a printer context the caller did not take.
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL. The owner is disabled while the dialog runs (an
    // owner already disabled stays so). A setup-only dialog keeps no context.
    INT_PTR DoModal();

    HDC GetPrinterDC() const { return m_pd.hDC; }
    // Hands the printer context over to the caller.
    HDC DetachPrinterDC();
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }
    CString GetDeviceName() const { return m_strPrinter; }

    PRINTDLG m_pd;
    // The printer the dialog starts on and the one chosen.
    CString m_strPrinter;

private:
    BOOL m_bSetupOnly;
    CWnd* m_pParentWnd;
};

// Deletes a printer context made by a dialog.
void AfxDeletePrinterDC(HDC hDC);
