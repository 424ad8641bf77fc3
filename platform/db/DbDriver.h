#pragma once
// Database drivers: each installed under a name, listed in the order they
// were installed (SQLGetInstalledDrivers), found by CDatabase from the
// DRIVER={name} part of its connection string. The program's own
// spreadsheet driver is installed from the start; tests install others.
#include <memory>
#include <vector>

#include "platform/base/String.h"

// One open connection. Errors come back as FALSE with the driver's message.
class IDbConnection {
public:
    virtual ~IDbConnection() = default;
    virtual BOOL Execute(const CString& sql, CString& error) = 0;
    // Ends the connection (a spreadsheet is written now).
    virtual BOOL Close(CString& error) = 0;
};

class IDbDriver {
public:
    virtual ~IDbDriver() = default;
    // A connection for the whole connection string, or null with why.
    virtual std::unique_ptr<IDbConnection> Connect(const CString& connect, CString& error) = 0;
};

struct SDbDriverEntry {
    CString name;
    IDbDriver* driver = nullptr;  // must outlive its place in the list
};

// The installed drivers in their order.
std::vector<SDbDriverEntry> GetDbDrivers();
// Replaces the list; the previous one comes back (to put back later).
std::vector<SDbDriverEntry> SetDbDrivers(std::vector<SDbDriverEntry> drivers);
// The driver installed under exactly that name, or null.
IDbDriver* FindDbDriver(const CString& name);
// The name of the program's own spreadsheet driver.
const char* SpreadsheetDriverName();

// The installed driver names into the caller's buffer, each ending in a
// NUL, the list in a second NUL; it ends before the first name that does
// not fit whole.
// FALSE without a buffer of at least two bytes.
BOOL SQLGetInstalledDrivers(LPSTR lpszBuf, WORD cbBufMax, WORD* pcbBufOut);
