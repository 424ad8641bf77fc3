#pragma once
// A printer of the desktop (a print queue) or a PDF file, through QPrinter.
// The painter begins at the first page, so a document without a page sends
// nothing and leaves no file. A PDF is written beside its target and renamed
// over it at the end: an existing file stays untouched until then, and an
// aborted one leaves none. (A queue cannot take back pages Qt has begun to
// send; an aborted job ends there with what it had.)
#include <memory>
#include <string>

#include <QPrinter>

#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/Surface.h"

class CQtPrintDevice : public IPrintDevice {
public:
    // The PDF writer: 600 dpi (one-dot rulings stay visible on paper) on
    // Qt's default page size.
    static std::unique_ptr<CQtPrintDevice> CreatePdf();
    // The queue the printer names, on its page size and resolution.
    static std::unique_ptr<CQtPrintDevice> CreateForPrinter(const QPrinter& chosen);
    ~CQtPrintDevice() override;

    CSurface& Surface() override { return *m_surface; }
    int StartDoc(const DOCINFO& info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    const QPrinter& Printer() const { return m_printer; }

private:
    explicit CQtPrintDevice(bool pdf);
    void SetUpSurface();
    void Discard();

    QPrinter m_printer;
    bool m_pdf;
    std::unique_ptr<CSurface> m_surface;
    bool m_inDoc = false;
    bool m_done = false;
    int m_pages = 0;
    std::string m_target;  // the file named by the document; empty: the queue
    std::string m_temp;    // written first, beside the target
};
