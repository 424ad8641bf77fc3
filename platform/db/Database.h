#pragma once
// A connection to a data source through an installed driver: opened with a
// connection string naming the driver (DRIVER={name}), statements executed
// one by one, closed at the end or by the destructor. Every failure throws
// a CDBException with the driver's message.
#include <memory>

#include "platform/base/String.h"
#include "platform/db/DBException.h"

class IDbConnection;

class CDatabase {
public:
    enum DbOpenOptions : DWORD {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,
        noOdbcDialog = 0x0008,  // no driver ever asks here; accepted as given
        forceOdbcDialog = 0x0010,
    };

    CDatabase() = default;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;
    // Closes; a failure to finish the data source is traced, not thrown.
    ~CDatabase();

    // TRUE when open; throws when the driver is unknown or refuses.
    BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
    void ExecuteSQL(LPCTSTR lpszSQL);
    // Ends the connection; throws when the driver cannot finish its data
    // source. Closed afterwards either way.
    void Close();
    BOOL IsOpen() const { return m_conn != nullptr; }
    const CString& GetConnect() const { return m_strConnect; }

    // The driver name of a connection string's DRIVER={...} part, or empty.
    static CString DriverOf(const CString& connect);

private:
    std::unique_ptr<IDbConnection> m_conn;
    CString m_strConnect;
};
