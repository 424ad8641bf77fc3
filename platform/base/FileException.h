#pragma once
// Why a file could not be opened: the cause, the system's error number and
// the file's name, filled by CFile::Open. ReportError shows the standard
// file-error box (it lives with the message boxes in platform/ui, so only
// programs with a window layer call it).
#include "platform/base/String.h"

class CFileException {
public:
    enum Cause : int {
        none = 0,
        genericException,
        fileNotFound,
        accessDenied,
        sharingViolation,  // the file is in use
        diskFull,
    };

    CFileException() = default;
    CFileException(int cause, int osError, const CString& fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    int m_cause = none;
    int m_lOsError = 0;
    CString m_strFileName;

    // The cause for a system error number (errno).
    static int OsErrorToCause(int osError);
    // The message naming cause and file, in the interface language when
    // bChinese is set.
    CString GetErrorMessage(BOOL bChinese = FALSE) const;
    // Shows the message in a box (AfxMessageBox); its answer.
    int ReportError(UINT nType = 0x30 /* MB_ICONEXCLAMATION */, BOOL bChinese = FALSE) const;
};
