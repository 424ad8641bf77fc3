// The main form's program files (lineb/ui/ProgramFiles.h): the name shown
// for the file, and what a program read from a file does next.
#include "lineb/Positions.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/ProgramFiles.h"

namespace lineb {

BOOL CDSP827View::SaveProgramFile()
{
    CString title;
    if (!SaveProgramFileAs(this, GetDSP827Doc(), m_folder.m_szProgramSavePattern, title))
        return FALSE;
    ShowFileName(title);
    return TRUE;
}

BOOL CDSP827View::OpenProgramFile()
{
    CString title;
    if (!ReadProgramFileFrom(this, GetDSP827Doc(), m_folder.m_szProgramOpenPattern, title))
        return FALSE;
    SendProgramToDevice(0, FALSE);
    ShowFileName(title);
    RefreshAllControls();
    if (LineBBuild().form.positionShownAfterProgramLoad)
        SelectListeningPosition(0, FALSE);
    return TRUE;
}

BOOL CDSP827View::ChooseAllProgramsFile()
{
    return ChooseAllProgramsFileAt(this, m_folder.m_szAllSavePattern);
}

BOOL CDSP827View::SaveAllProgramsFile()
{
    if (!WriteAllProgramsFile(GetDSP827Doc()))
        return FALSE;
    ShowFileName(g_allPresetsFileTitle);
    return TRUE;
}

BOOL CDSP827View::OpenAllProgramsFile()
{
    CString title;
    if (!ReadAllProgramsFileFrom(this, GetDSP827Doc(), m_folder.m_szAllOpenPattern, title))
        return FALSE;
    SendAllProgramsToDevice();
    RefreshAllControls();
    ShowFileName(title);
    // Four listening positions: a larger index shows the last.
    CPositions().HoldCurrentInRange();
    SelectListeningPosition(0, FALSE);
    return TRUE;
}

}  // namespace lineb
