#pragma once
// The program's own spreadsheet driver. Its connection string names the
// workbook with DBQ=, which runs to the end of the string (so ';' and '"'
// in a file name survive); FIRSTROWHASNAMES=0 leaves out the row of column
// names; other keys are accepted and have no effect. Every connection
// makes a new workbook (see CXlsConnection).
#include "platform/db/DbDriver.h"

class CXlsDriver : public IDbDriver {
public:
    std::unique_ptr<IDbConnection> Connect(const CString& connect, CString& error) override;

    // The workbook path of a connection string, or empty.
    static CString WorkbookPath(const CString& connect);
    // The value of a key (up to the next ';'), or empty.
    static CString KeyValue(const CString& connect, const char* key);
};
