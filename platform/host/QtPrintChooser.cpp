/*
 * Lets the user choose a printer in Qt's print dialog and turns the choice into an answer the
 * caller can print with. The request is written into a QPrinter and the dialog's options, and the
 * result is read back from that same printer. A cancelled dialog leaves the answer untouched, and
 * a setup request fills in the printer's name alone.
 */
#include "platform/host/QtPrintChooser.h"

#include <algorithm>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/host/QtPrintDevice.h"

BOOL CQtPrintChooser::Choose(const SPrintDialogRequest& request, SPrintDialogAnswer& answer)
{
    // Qt's widget dialogs need a QApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    QPrinter printer(QPrinter::HighResolution);
    if (!request.printer.IsEmpty())
        printer.setPrinterName(QString::fromUtf8(request.printer.GetString()));
    QPrintDialog dialog(&printer);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (request.setupOnly) {
        dialog.setWindowTitle(QStringLiteral("Print Setup"));
    } else {
        const int minPage = std::max<int>(request.minPage, 1);
        // Keeps maxPage at or above minPage, which std::clamp below requires. Limits of 0 and 0
        // become 1 and 1, and a fromPage of 0 then becomes 1.
        const int maxPage = std::max<int>(request.maxPage, minPage);
        dialog.setMinMax(minPage, maxPage);
        if (!(request.flags & PD_NOPAGENUMS)) {
            options |= QAbstractPrintDialog::PrintPageRange;
            printer.setFromTo(std::clamp<int>(request.fromPage, minPage, maxPage),
                              std::clamp<int>(request.toPage, minPage, maxPage));
            printer.setPrintRange(QPrinter::AllPages);
        }
        if (!(request.flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)))
            options |= QAbstractPrintDialog::PrintToFile;
    }
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;

    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    // Output to a file names no printer, so the requested name is kept.
    answer.printer = toFile ? request.printer : CString(printer.printerName().toUtf8().constData());
    if (request.setupOnly)
        return TRUE;
    if (toFile)
        answer.flags |= PD_PRINTTOFILE;
    if (printer.printRange() == QPrinter::PageRange) {
        answer.flags |= PD_PAGENUMS;
        answer.fromPage = static_cast<WORD>(printer.fromPage());
        answer.toPage = static_cast<WORD>(printer.toPage());
    }
    if (toFile)
        answer.device = CQtPrintDevice::CreatePdf();
    else
        answer.device = CQtPrintDevice::CreateForPrinter(printer);
    return TRUE;
}
