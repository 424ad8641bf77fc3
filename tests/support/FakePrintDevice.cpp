/*
 * Records a print job in the shared printer: each document call is logged before a requested
 * failure is returned, and one surface serves every page, whitened by StartPage and copied out by
 * EndPage.
 */
#include "support/FakePrintDevice.h"

CFakePrintDevice::CFakePrintDevice(std::shared_ptr<SFakePrinter> printer)
    : m_printer(std::move(printer)), m_surface(m_printer->width, m_printer->height)
{
    m_surface.SetDpi(m_printer->dpi, m_printer->dpi);
    ++m_printer->devices;
}

CFakePrintDevice::~CFakePrintDevice() = default;

int CFakePrintDevice::StartDoc(const DOCINFO& info)
{
    m_printer->calls.push_back(std::string("StartDoc ") + (info.lpszDocName ? info.lpszDocName : "") + " " +
                               (info.lpszOutput ? info.lpszOutput : "-"));
    m_page = 0;
    return m_printer->failStartDoc ? SP_ERROR : 1;
}

int CFakePrintDevice::StartPage()
{
    // Counted before the failure check, so a failing start is still logged under its own number:
    // with failStartPage 2, the second call logs "StartPage 2" and fails.
    ++m_page;
    m_printer->calls.push_back("StartPage " + std::to_string(m_page));
    if (m_page == m_printer->failStartPage)
        return SP_ERROR;
    m_surface.EndPainting();
    m_surface.Image().fill(0xFFFFFFFFu);
    return 1;
}

int CFakePrintDevice::EndPage()
{
    m_printer->calls.push_back("EndPage " + std::to_string(m_page));
    if (m_page == m_printer->failEndPage)
        return SP_ERROR;
    m_surface.EndPainting();
    // A deep copy, because the next StartPage fills this same image with white.
    m_printer->pages.push_back(m_surface.Image().copy());
    return 1;
}

int CFakePrintDevice::EndDoc()
{
    m_printer->calls.push_back("EndDoc");
    m_printer->finished = true;
    return 1;
}

int CFakePrintDevice::AbortDoc()
{
    m_printer->calls.push_back("AbortDoc");
    return 1;
}
