#pragma once
// In-process stand-ins for the system's process table and for detached
// starts: the table lists what the test put in it; the starter records each
// start and answers as the test says.
#include <string>
#include <vector>

#include "platform/io/ProcessStarter.h"
#include "platform/io/ProcessTable.h"

namespace testsupport {

class CFakeProcessTable : public IProcessTable {
public:
    std::vector<SProcessEntry> Snapshot() override { return entries; }
    // A process by its executable's path, or, with an empty path, by its
    // command line's first word only (an executable that cannot be read).
    void Add(const char* exePath, const char* firstWord = "")
    {
        SProcessEntry e;
        e.pid = static_cast<DWORD>(1000 + entries.size());
        e.exePath = exePath;
        e.firstWord = firstWord;
        entries.push_back(e);
    }
    std::vector<SProcessEntry> entries;
};

class CFakeProcessStarter : public IProcessStarter {
public:
    struct SStart {
        std::string path;
        std::string workingDir;
    };
    BOOL StartDetached(const char* path, const char* workingDir, CString& error) override
    {
        starts.push_back({path ? path : "", workingDir ? workingDir : ""});
        if (!failWith.empty()) {
            error = failWith.c_str();
            return FALSE;
        }
        return TRUE;
    }
    std::vector<SStart> starts;
    // Non-empty: every start fails with this reason.
    std::string failWith;
};

}  // namespace testsupport
