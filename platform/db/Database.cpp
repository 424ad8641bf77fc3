/*
 * Connects callers to a driver's connection and turns the driver's error results into exceptions.
 * OpenEx picks the driver by name and takes over its connection; that pointer alone decides
 * whether the object is open.
 */
#include "platform/db/Database.h"

#include "platform/base/Trace.h"
#include "platform/db/DbDriver.h"

CDatabase::~CDatabase()
{
    // An exception leaving a destructor would end the program.
    try {
        Close();
    } catch (const CDBException& e) {
        TRACE("database closed with an error: %s\n", e.m_strError.GetString());
    }
}

CString CDatabase::DriverOf(const CString& connect)
{
    // Searched in upper case but cut from the original, so the name keeps its case. In
    // "MYDRIVER=a;DRIVER={B}" the match at 2 follows a 'Y' and is skipped; the one at 11 gives
    // "B". An unclosed brace gives an empty name.
    CString upper = connect;
    upper.MakeUpper();
    int at = 0;
    // The key at the start or after a ';'.
    while ((at = upper.Find("DRIVER=", at)) >= 0) {
        if (at == 0 || upper[at - 1] == ';')
            break;
        ++at;
    }
    if (at < 0)
        return CString();
    const int value = at + 7;
    if (connect[value] == '{') {
        const int close = connect.Find('}', value + 1);
        return close < 0 ? CString() : connect.Mid(value + 1, close - value - 1);
    }
    const int end = connect.Find(';', value);
    return end < 0 ? connect.Mid(value) : connect.Mid(value, end - value);
}

BOOL CDatabase::OpenEx(LPCTSTR lpszConnectString, DWORD /*dwOptions*/)
{
    if (IsOpen())
        AfxThrowDBException("The connection is already open.");
    const CString connect = lpszConnectString ? CString(lpszConnectString) : CString();
    const CString name = DriverOf(connect);
    IDbDriver* driver = name.IsEmpty() ? nullptr : FindDbDriver(name);
    if (!driver)
        AfxThrowDBException(name.IsEmpty() ? CString("Data source name not found and no default driver specified.")
                                           : "Driver \"" + name + "\" is not installed.");
    CString error;
    std::unique_ptr<IDbConnection> conn = driver->Connect(connect, error);
    if (!conn)
        AfxThrowDBException(error);
    // Stored only after success, so a refused connection leaves the object closed.
    m_conn = std::move(conn);
    m_strConnect = connect;
    return TRUE;
}

void CDatabase::ExecuteSQL(LPCTSTR lpszSQL)
{
    if (!IsOpen())
        AfxThrowDBException("The connection is not open.");
    CString error;
    if (!m_conn->Execute(lpszSQL ? CString(lpszSQL) : CString(), error))
        AfxThrowDBException(error);
}

void CDatabase::Close()
{
    if (!m_conn)
        return;
    // Taken out first, so the object is already closed if the driver's Close fails and this
    // throws.
    std::unique_ptr<IDbConnection> conn = std::move(m_conn);
    m_strConnect.Empty();
    CString error;
    if (!conn->Close(error))
        AfxThrowDBException(error);
}
