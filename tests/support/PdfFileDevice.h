#pragma once
// A printer that writes every document into one PDF file, as a desktop's
// "print to PDF" queue does: a job that names no output file still gets a
// file to read back. The rest is the host's PDF writer.
#include <memory>
#include <string>

#include "platform/host/QtPrintDevice.h"

class CPdfFileDevice : public IPrintDevice {
public:
    explicit CPdfFileDevice(std::string path) : m_pdf(CQtPrintDevice::CreatePdf()), m_path(std::move(path)) {}

    CSurface& Surface() override { return m_pdf->Surface(); }
    int StartDoc(const DOCINFO& info) override
    {
        DOCINFO own = info;
        if (!own.lpszOutput)
            own.lpszOutput = m_path.c_str();
        return m_pdf->StartDoc(own);
    }
    int StartPage() override { return m_pdf->StartPage(); }
    int EndPage() override { return m_pdf->EndPage(); }
    int EndDoc() override { return m_pdf->EndDoc(); }
    int AbortDoc() override { return m_pdf->AbortDoc(); }

private:
    std::unique_ptr<CQtPrintDevice> m_pdf;
    std::string m_path;
};
