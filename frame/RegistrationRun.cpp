#include "frame/RegistrationRun.h"

BOOL IsRegistrationRun(const CString& commandLine)
{
    // Each "-" or "/" may start the word; it counts only when the rest of the
    // line is the word itself.
    const std::string& s = commandLine.Str();
    for (size_t at = s.find_first_of("-/"); at != std::string::npos; at = s.find_first_of("-/", at + 1)) {
        const CString rest(s.substr(at + 1));
        if (rest.CompareNoCase("UnregServer") == 0 || rest.CompareNoCase("RegServer") == 0)
            return TRUE;
    }
    return FALSE;
}
