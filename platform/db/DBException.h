#pragma once
// A database call that failed: the driver's message. Thrown by CDatabase;
// whoever runs a database command catches it and shows the message, so no
// exception leaves a message handler.
#include "platform/base/String.h"

class CDBException {
public:
    explicit CDBException(const CString& error) : m_strError(error) {}

    // The driver's text, shown as it stands.
    CString m_strError;
};

// Throws a CDBException with the text (and traces it).
[[noreturn]] void AfxThrowDBException(const CString& error);
