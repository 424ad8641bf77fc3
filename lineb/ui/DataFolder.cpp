/*
 * Makes sure the working folder has a "DataFile" subfolder and builds the file dialogs' patterns
 * under it. Every pattern is derived from m_szCurrentDir, so Init stores that folder before
 * anything else.
 */
#include "lineb/ui/DataFolder.h"

#include <sys/stat.h>

#include "lineb/ui/LineBBuild.h"

namespace lineb {

void CDataFolder::Init(const CString& workingFolder)
{
    m_szCurrentDir = workingFolder;
    const CString folder = m_szCurrentDir + "/DataFile";
    struct stat st {};
    if (::stat(folder.GetString(), &st) != 0)
        ::mkdir(folder.GetString(), 0777);
    InitFilePatterns();
    m_szFirmwarePattern = m_szCurrentDir + "/DataFile/*.bin";
}

void CDataFolder::InitFilePatterns()
{
    const CString folder = m_szCurrentDir + "/DataFile/*";
    const SLineBFileNames& files = LineBBuild().files;
    // The extension lands straight after the star, so its dot has to come from the build's own
    // text.
    m_szProgramSavePattern = folder + files.oneProgramExt;
    m_szProgramOpenPattern = folder + files.oneProgramExt;
    m_szAllSavePattern = folder + files.allProgramsExt;
    m_szAllOpenPattern = folder + files.allProgramsExt;
    m_szModeOpenPattern = folder + files.modeExt;
    m_szModeSavePattern = folder + files.modeExt;
}

}  // namespace lineb
