/*
 * Names a process by its id and start time and later checks whether that very process still runs.
 * CurrentProcessTag writes the text that IsProcessTagRunning parses, so their formats must stay
 * alike, and both get the start time from GetProcessStartTime.
 */
#include "platform/io/ProcessInfo.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/base/File.h"

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

ULONGLONG GetProcessStartTime(DWORD pid)
{
    if (pid == 0)
        return 0;
    std::string line;
    if (!ReadFileStart(("/proc/" + std::to_string(pid) + "/stat").c_str(), line, 4096) || line.empty())
        return 0;
    // The command name in parentheses may hold spaces: count from its end.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // For "7 (a b) S 1 ..." the rest starts at S, which is field 3; the start time is thus the
    // twentieth word read here.
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Fields after the name start at the third (state); start time is the 22nd.
    for (int index = 3; fields >> field; ++index) {
        if (index == 22)
            return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

CString CurrentProcessTag()
{
    const DWORD pid = GetCurrentProcessId();
    char text[64];
    std::snprintf(text, sizeof text, "%u %llu", pid, static_cast<unsigned long long>(GetProcessStartTime(pid)));
    return CString(text);
}

BOOL IsProcessTagRunning(const char* tag)
{
    if (!tag)
        return FALSE;
    unsigned pid = 0;
    unsigned long long start = 0;
    if (std::sscanf(tag, "%u %llu", &pid, &start) != 2 || pid == 0)
        return FALSE;
    const ULONGLONG now = GetProcessStartTime(pid);
    // A start time of 0 means not found, so the tag "7 0" cannot match a missing process.
    return now != 0 && now == start;
}
