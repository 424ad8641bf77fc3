/*
 * Runs a print job through a device context that owns its print device. Creation ties the context
 * to the device's surface, and the document and page calls then go to that device, with results
 * reduced to 1 or an SP_ code. Both page calls fetch the surface again, since the context holds
 * only a raw pointer to it.
 */
#include <utility>

#include "platform/gdi/DC.h"
#include "platform/gdi/DCInternals.h"

BOOL CDC::CreatePrinterDC(std::unique_ptr<IPrintDevice> device)
{
    if (!device)
        return FALSE;
    CSurface& surface = device->Surface();
    surface.SetPrinter(true);
    if (!CreateSurfaceDC(surface))
        return FALSE;
    // Ownership moves only once the context exists; on the failure return above, the device is
    // destroyed with the parameter.
    m_hDC->printer = std::move(device);
    return TRUE;
}

IPrintDevice* CDC::GetPrintDevice() const
{
    // Non-null also proves m_hDC is set, which callers rely on before dereferencing it.
    return m_hDC ? m_hDC->printer.get() : nullptr;
}

int CDC::StartDoc(LPDOCINFO lpDocInfo)
{
    IPrintDevice* device = GetPrintDevice();
    if (!device || !lpDocInfo)
        return SP_ERROR;
    // A device result of 7 becomes 1; 0 or less becomes SP_ERROR.
    return device->StartDoc(*lpDocInfo) > 0 ? 1 : SP_ERROR;
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    DOCINFO info;
    info.lpszDocName = lpszDocName;
    return StartDoc(&info);
}

int CDC::StartPage()
{
    IPrintDevice* device = GetPrintDevice();
    if (!device)
        return SP_ERROR;
    const int result = device->StartPage();
    // A device may give each page a surface of its own.
    m_hDC->surface = &device->Surface();
    // Renewed even when the page failed, as the surface was reassigned regardless.
    m_hDC->version = gdi_detail::NextVersion();
    return result > 0 ? 1 : SP_ERROR;
}

int CDC::EndPage()
{
    IPrintDevice* device = GetPrintDevice();
    if (!device)
        return SP_ERROR;
    const int result = device->EndPage();
    m_hDC->surface = &device->Surface();
    m_hDC->version = gdi_detail::NextVersion();
    if (result <= 0)
        return SP_ERROR;
    // Asked only after a page ended successfully; a zero answer is just reported, and the document
    // stays open until the caller ends or aborts it.
    if (m_hDC->abortProc && !m_hDC->abortProc(m_hDC, 0))
        return SP_APPABORT;
    return 1;
}

int CDC::EndDoc()
{
    IPrintDevice* device = GetPrintDevice();
    if (!device)
        return SP_ERROR;
    return device->EndDoc() > 0 ? 1 : SP_ERROR;
}

int CDC::AbortDoc()
{
    IPrintDevice* device = GetPrintDevice();
    if (!device)
        return SP_ERROR;
    return device->AbortDoc() > 0 ? 1 : SP_ERROR;
}

int CDC::SetAbortProc(ABORTPROC lpfn)
{
    if (!GetPrintDevice())
        return SP_ERROR;
    m_hDC->abortProc = lpfn;
    return 1;
}
