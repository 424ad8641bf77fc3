/*
 * Keeps the process-wide driver list behind one mutex. Readers get a copy or a single pointer, so
 * the lock is never held while a caller works through the list.
 */
#include "platform/db/DbDriver.h"

#include <cstring>
#include <mutex>

#include "platform/db/XlsDriver.h"

namespace {

std::mutex g_driversLock;

// Call with g_driversLock held. The spreadsheet driver is constructed before the list that points
// to it, and so is destroyed after it.
std::vector<SDbDriverEntry>& Drivers()
{
    static CXlsDriver spreadsheet;
    static std::vector<SDbDriverEntry> drivers{{SpreadsheetDriverName(), &spreadsheet}};
    return drivers;
}

}  // namespace

const char* SpreadsheetDriverName()
{
    return "Excel Workbook Driver (*.xls)";
}

std::vector<SDbDriverEntry> GetDbDrivers()
{
    std::lock_guard<std::mutex> lock(g_driversLock);
    return Drivers();
}

std::vector<SDbDriverEntry> SetDbDrivers(std::vector<SDbDriverEntry> drivers)
{
    std::lock_guard<std::mutex> lock(g_driversLock);
    std::vector<SDbDriverEntry> previous = std::move(Drivers());
    Drivers() = std::move(drivers);
    return previous;
}

IDbDriver* FindDbDriver(const CString& name)
{
    std::lock_guard<std::mutex> lock(g_driversLock);
    for (const SDbDriverEntry& entry : Drivers())
        if (entry.name == name)
            return entry.driver;
    return nullptr;
}

BOOL SQLGetInstalledDrivers(LPSTR lpszBuf, WORD cbBufMax, WORD* pcbBufOut)
{
    if (!lpszBuf || cbBufMax < 2)
        return FALSE;
    size_t used = 0;
    for (const SDbDriverEntry& entry : GetDbDrivers()) {
        const size_t n = static_cast<size_t>(entry.name.GetLength());
        // An empty name would leave a lone NUL, which reads as the end of the list.
        if (n == 0)
            continue;
        // The name, its NUL and the list's closing NUL must fit; the list
        // ends at the first that does not, so the order stays true.
        if (used + n + 2 > cbBufMax)
            break;
        // Example: "AB" and "CDE" need 3 + 4 + 1 = 8 bytes. With 7, only "AB" is stored and the
        // reported size is 4.
        std::memcpy(lpszBuf + used, entry.name.GetString(), n);
        used += n;
        lpszBuf[used++] = '\0';
    }
    lpszBuf[used++] = '\0';
    if (pcbBufOut)
        *pcbBufOut = static_cast<WORD>(used);
    return TRUE;
}
