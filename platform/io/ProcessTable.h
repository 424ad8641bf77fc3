#pragma once
// The running processes as the system lists them, and which of them run a
// program of a given file name. A process's name is the file name of its
// executable; where that cannot be read (another user's process), the file
// name of the first word of its command line. Names compare exactly, case
// and all.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/String.h"
#include "platform/base/Types.h"

struct SProcessEntry {
    DWORD pid = 0;
    // The executable's full path; empty when it cannot be read.
    CString exePath;
    // The first word of the command line; empty when there is none.
    CString firstWord;
};

class IProcessTable {
public:
    virtual ~IProcessTable() = default;
    // Every process running now, in no particular order.
    virtual std::vector<SProcessEntry> Snapshot() = 0;
};

// The entry's program file name as above ("" when neither can be read).
CString ProcessFileName(const SProcessEntry& entry);
// The ids of every process of the table whose program file name is name.
std::vector<DWORD> ProcessesNamed(IProcessTable& table, const char* name);

// The folder of the running program's executable ("" when it cannot be read).
CString GetOwnExecutableFolder();

// One entry of /proc as read: the folder's name, the target of its exe link
// (exeLength 0: it could not be read) and the start of its command line.
// FALSE when it is no process to list: the name is not a process id, or
// neither the link nor the command line could be read (gone meanwhile, or
// a kernel thread).
BOOL ProcEntryFromReads(const char* folderName, const char* exeTarget, std::size_t exeLength,
                        const std::string& cmdline, SProcessEntry& entry);

// The system's table, read from /proc.
class CProcProcessTable : public IProcessTable {
public:
    std::vector<SProcessEntry> Snapshot() override;
};
