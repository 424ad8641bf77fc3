#pragma once
// The form's working folder at start-up and its folder "DataFile", where
// each kind of file's dialog starts (the patterns kept whole, however long
// the folder's name).
#include "platform/base/String.h"

namespace lineb {

class CDataFolder {
public:
    // Takes the folder, makes "DataFile" in it unless something of that
    // name is there already, and sets every pattern.
    void Init(const CString& workingFolder);
    // The program and mode files' patterns again.
    void InitFilePatterns();

    CString m_szCurrentDir;
    CString m_szProgramSavePattern;  // one program
    CString m_szProgramOpenPattern;
    CString m_szAllSavePattern;  // all programs
    CString m_szAllOpenPattern;
    CString m_szModeOpenPattern;  // mode files
    CString m_szModeSavePattern;
    CString m_szFirmwarePattern;
};

}  // namespace lineb
