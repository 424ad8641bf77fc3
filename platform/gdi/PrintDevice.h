#pragma once
// What a printer device context prints through: a document of pages on a
// printer or in a file. The context's surface belongs to the device; between
// StartPage and EndPage it draws the current page. gdi knows only this
// interface; the host supplies the real printers and tests a fake one.
#include "platform/gdi/GdiDefs.h"

class CSurface;

// The document's description: its name (what the print queue lists) and the
// file it goes to (null: the printer itself).
struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCTSTR lpszDocName = nullptr;
    LPCTSTR lpszOutput = nullptr;
    LPCTSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using LPDOCINFO = DOCINFO*;

// Called while pages are spooled; FALSE cancels the job.
using ABORTPROC = BOOL (*)(HDC hdc, int code);

// Results of the document calls: > 0 success, SP_ERROR failure.
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

class IPrintDevice {
public:
    virtual ~IPrintDevice() = default;
    // Page size in device dots, the paper and where the page lies on it.
    virtual CSurface& Surface() = 0;
    // Each returns > 0 on success, SP_ERROR on failure.
    virtual int StartDoc(const DOCINFO& info) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;
};
