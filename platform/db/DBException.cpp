/*
 * Traces a database failure's text, then throws it to the caller.
 */
#include "platform/db/DBException.h"

#include "platform/base/Trace.h"

void AfxThrowDBException(const CString& error)
{
    TRACE("database error: %s\n", error.GetString());
    throw CDBException(error);
}
