#include "platform/db/XlsDriver.h"

#include <strings.h>

#include <cstring>

#include "platform/db/XlsConnection.h"

namespace {

// Where "KEY=" starts a part (at the start or after ';'), from start; -1.
int KeyAt(const CString& connect, const char* key, int start)
{
    const int n = static_cast<int>(std::strlen(key));
    for (int at = start; at + n <= connect.GetLength(); ++at) {
        if ((at == 0 || connect[at - 1] == ';') && strncasecmp(connect.GetString() + at, key, n) == 0 &&
            connect[at + n] == '=')
            return at;
    }
    return -1;
}

}  // namespace

CString CXlsDriver::KeyValue(const CString& connect, const char* key)
{
    const int at = KeyAt(connect, key, 0);
    if (at < 0)
        return CString();
    const int value = at + static_cast<int>(std::strlen(key)) + 1;
    const int end = connect.Find(';', value);
    return end < 0 ? connect.Mid(value) : connect.Mid(value, end - value);
}

CString CXlsDriver::WorkbookPath(const CString& connect)
{
    // DBQ= runs to the end. A "DBQ=" inside the quoted CREATE_DB value (the
    // same name) is passed over: the real one is where the part before it
    // ends in CREATE_DB="<the rest>";.
    const int create = KeyAt(connect, "CREATE_DB", 0);
    for (int at = KeyAt(connect, "DBQ", 0); at >= 0; at = KeyAt(connect, "DBQ", at + 1)) {
        const CString path = connect.Mid(at + 4);
        if (create < 0 || create > at)
            return path;
        const CString quoted = "CREATE_DB=\"" + path + "\";";
        const CString before = connect.Left(at);
        if (before.GetLength() >= quoted.GetLength() &&
            strncasecmp(before.GetString() + before.GetLength() - quoted.GetLength(), quoted.GetString(),
                        static_cast<size_t>(quoted.GetLength())) == 0)
            return path;
    }
    // A CREATE_DB that does not repeat the name: the first DBQ.
    const int at = KeyAt(connect, "DBQ", 0);
    return at < 0 ? CString() : connect.Mid(at + 4);
}

std::unique_ptr<IDbConnection> CXlsDriver::Connect(const CString& connect, CString& error)
{
    const CString path = WorkbookPath(connect);
    if (path.IsEmpty()) {
        error = "The connection names no workbook (DBQ=).";
        return nullptr;
    }
    const CString names = KeyValue(connect, "FIRSTROWHASNAMES");
    return CXlsConnection::Open(path, names != "0", error);
}
