#pragma once
// A printer for tests: each page becomes an image of the size and
// resolution the test sets, every document call is recorded, and StartDoc,
// a given StartPage or a given EndPage fails on request. The printer's
// record outlives the device (the job's printer context owns the device).
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/Surface.h"

struct SFakePrinter {
    int width = 827;  // A4 at 100 dpi
    int height = 1169;
    int dpi = 100;
    bool failStartDoc = false;
    int failStartPage = 0;  // the nth StartPage of a document fails (0: none)
    int failEndPage = 0;
    // "StartDoc <name> <output or ->", "StartPage n", "EndPage n", "EndDoc", "AbortDoc".
    std::vector<std::string> calls;
    std::vector<QImage> pages;  // every page ended, in order
    bool finished = false;      // EndDoc reached
    int devices = 0;            // devices made from this printer
};

class CFakePrintDevice : public IPrintDevice {
public:
    explicit CFakePrintDevice(std::shared_ptr<SFakePrinter> printer);
    ~CFakePrintDevice() override;

    CSurface& Surface() override { return m_surface; }
    int StartDoc(const DOCINFO& info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    std::shared_ptr<SFakePrinter> m_printer;
    CSurface m_surface;
    int m_page = 0;
};
