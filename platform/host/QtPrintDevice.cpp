/*
 * Prints one document through a QPrinter, into a PDF file or to a desktop queue. Both factories
 * configure the printer first and then build the drawing surface from its page geometry. The
 * caller runs StartDoc, StartPage and EndPage for each page, then EndDoc or AbortDoc. Both endings
 * pass through Discard, which closes the painter, deletes a leftover temporary file and bars the
 * device from a second document.
 */
#include "platform/host/QtPrintDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kPdfDpi = 600;
}  // namespace

CQtPrintDevice::CQtPrintDevice(bool pdf) : m_printer(QPrinter::HighResolution), m_pdf(pdf) {}

CQtPrintDevice::~CQtPrintDevice()
{
    Discard();
}

std::unique_ptr<CQtPrintDevice> CQtPrintDevice::CreatePdf()
{
    std::unique_ptr<CQtPrintDevice> device(new CQtPrintDevice(true));
    device->m_printer.setOutputFormat(QPrinter::PdfFormat);
    device->m_printer.setResolution(kPdfDpi);
    // The surface copies page size and dpi from the printer, so format and resolution must be set
    // before this call.
    device->SetUpSurface();
    return device;
}

std::unique_ptr<CQtPrintDevice> CQtPrintDevice::CreateForPrinter(const QPrinter& chosen)
{
    std::unique_ptr<CQtPrintDevice> device(new CQtPrintDevice(false));
    QPrinter& p = device->m_printer;
    p.setPrinterName(chosen.printerName());
    p.setPageLayout(chosen.pageLayout());
    p.setCopyCount(chosen.copyCount());
    p.setDuplex(chosen.duplex());
    p.setColorMode(chosen.colorMode());
    device->SetUpSurface();
    return device;
}

void CQtPrintDevice::SetUpSurface()
{
    // The painter's origin is the printable page's corner; the paper lies
    // around it.
    const QRect page = m_printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = m_printer.paperRect(QPrinter::DevicePixel).toRect();
    const int dpi = m_printer.resolution();
    m_surface = std::make_unique<CSurface>(&m_printer, page.width(), page.height(), dpi, dpi);
    m_surface->SetPrinter(true);
    // The paper in page coordinates: with the page corner at 100,100 and a paper 4960 dots wide
    // starting at 0, it runs from -100 to 4860.
    m_surface->SetPaper(CRect(paper.left() - page.left(), paper.top() - page.top(),
                              paper.left() - page.left() + paper.width(), paper.top() - page.top() + paper.height()));
}

int CQtPrintDevice::StartDoc(const DOCINFO& info)
{
    // One document per device.
    if (m_inDoc || m_done)
        return SP_ERROR;
    m_target = info.lpszOutput ? info.lpszOutput : "";
    if (m_target.empty() && m_pdf)
        return SP_ERROR;  // a PDF needs a file to go to
    if (!m_target.empty()) {
        // Proves the folder takes a file before anything is drawn.
        std::string temp = m_target + ".XXXXXX";
        // mkostemp fills in the X's in place, so temp then holds the real name. Lying in the
        // target's folder, the file can later be renamed without crossing file systems.
        const int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return SP_ERROR;
        // The file gets the permissions any new file of the user gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        m_temp = temp;
        // Reached for a queue's device too: a document that names an output file is written as PDF
        // whatever the printer was.
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QString::fromStdString(m_temp));
    }
    m_printer.setDocName(QString::fromUtf8(info.lpszDocName ? info.lpszDocName : ""));
    m_inDoc = true;
    m_pages = 0;
    return 1;
}

int CQtPrintDevice::StartPage()
{
    if (!m_inDoc)
        return SP_ERROR;
    // The first page only starts the painter, which opens on a page of its own; newPage here would
    // leave a blank sheet in front.
    if (m_pages++ == 0) {
        m_surface->Painter();
        return m_surface->IsPainting() ? 1 : SP_ERROR;
    }
    return m_printer.newPage() ? 1 : SP_ERROR;
}

int CQtPrintDevice::EndPage()
{
    return m_inDoc && m_surface->IsPainting() ? 1 : SP_ERROR;
}

int CQtPrintDevice::EndDoc()
{
    if (!m_inDoc)
        return SP_ERROR;
    bool ok = true;
    if (m_surface->IsPainting()) {
        // Ending the painter completes the file, so it must come before the rename, and its
        // failure keeps the old target.
        ok = m_surface->Painter().end();
        m_surface->EndPainting();
    }
    // Without pages or after a failure m_temp stays set, and Discard deletes that file.
    if (ok && m_pages > 0 && !m_temp.empty()) {
        ok = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
        if (ok)
            m_temp.clear();
    }
    Discard();
    return ok ? 1 : SP_ERROR;
}

int CQtPrintDevice::AbortDoc()
{
    // Only a queue job is aborted at the printer; a PDF just loses its temporary file in Discard.
    if (m_surface->IsPainting() && m_temp.empty())
        m_printer.abort();
    Discard();
    return 1;
}

void CQtPrintDevice::Discard()
{
    if (m_surface)
        m_surface->EndPainting();
    if (!m_temp.empty()) {
        std::remove(m_temp.c_str());
        m_temp.clear();
    }
    if (m_inDoc) {
        // Drawing after the document's end reaches neither file nor queue:
        // a PDF writer without a file refuses to begin.
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QString());
        m_done = true;
    }
    m_inDoc = false;
}
