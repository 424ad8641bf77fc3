#pragma once
// Data offered by the clipboard or a drag, read by format. Attached to the
// clipboard it reads the clipboard's text when asked, as CF_TEXT bytes
// (UTF-8 with a terminating NUL); attached to a data source it reads that
// source's bytes.
#include <map>
#include <string>

#include "platform/ui/OleDataSource.h"

class COleDataObject {
public:
    // Always TRUE: the clipboard is there to read.
    BOOL AttachClipboard();
    // Takes a copy of the source's data (what a drop target receives).
    void Attach(const COleDataSource& source);
    void Release();

    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // The format's bytes; FALSE when the data has none of that format.
    BOOL GetData(CLIPFORMAT cfFormat, std::string& bytes) const;

private:
    bool m_clipboard = false;
    std::map<CLIPFORMAT, std::string> m_data;
};
