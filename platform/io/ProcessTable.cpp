/*
 * Lists processes from /proc and picks those whose program file name matches. Snapshot reads the
 * exe link and command line of each numeric folder and passes the raw results to
 * ProcEntryFromReads, which decides whether they make an entry. ProcessesNamed compares the name
 * that ProcessFileName derives from each entry. GetOwnExecutableFolder stands apart and reads only
 * the caller's own link.
 */
#include "platform/io/ProcessTable.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/File.h"

namespace {

// What follows the last slash.
CString ProcTableBaseName(const CString& path)
{
    const std::string s = path.GetString();
    const std::size_t slash = s.rfind('/');
    return CString(slash == std::string::npos ? s.c_str() : s.c_str() + slash + 1);
}

BOOL ProcTableIsPid(const char* name)
{
    // Without this test an empty name would pass the loop below and count as an id.
    if (!*name)
        return FALSE;
    for (const char* c = name; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return FALSE;
    }
    return TRUE;
}

}  // namespace

CString ProcessFileName(const SProcessEntry& entry)
{
    if (!entry.exePath.IsEmpty()) {
        // A program replaced on disk while it runs still is that program.
        std::string path = entry.exePath.GetString();
        static const char kDeleted[] = " (deleted)";
        const std::size_t mark = sizeof kDeleted - 1;
        // The kernel adds this mark to the link's target: "/opt/app (deleted)" has 18 characters,
        // loses the last 10 and becomes "/opt/app".
        if (path.size() > mark && path.compare(path.size() - mark, mark, kDeleted) == 0)
            path.resize(path.size() - mark);
        return ProcTableBaseName(CString(path.c_str()));
    }
    return ProcTableBaseName(entry.firstWord);
}

std::vector<DWORD> ProcessesNamed(IProcessTable& table, const char* name)
{
    std::vector<DWORD> pids;
    if (!name || !*name)
        return pids;
    // Every match counts: one that cannot be read further does not end the
    // walk.
    for (const SProcessEntry& e : table.Snapshot()) {
        if (std::strcmp(ProcessFileName(e).GetString(), name) == 0)
            pids.push_back(e.pid);
    }
    return pids;
}

CString GetOwnExecutableFolder()
{
    char target[4096];
    // readlink writes no terminating NUL, so the path is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0)
        return CString();
    const std::string path(target, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return CString();
    // "/opt/x/app" gives "/opt/x"; for "/app" the slash is at 0 and the cut would leave nothing,
    // so the root is named outright.
    return CString(slash == 0 ? "/" : path.substr(0, slash).c_str());
}

BOOL ProcEntryFromReads(const char* folderName, const char* exeTarget, std::size_t exeLength,
                        const std::string& cmdline, SProcessEntry& entry)
{
    if (!ProcTableIsPid(folderName))
        return FALSE;
    // Clears what a reused entry held before. From here on entry is overwritten even when the
    // result is FALSE.
    entry = SProcessEntry{};
    entry.pid = static_cast<DWORD>(std::strtoul(folderName, nullptr, 10));
    if (exeLength > 0)
        entry.exePath = std::string(exeTarget, exeLength).c_str();
    // The command line's words are separated by NULs: the first ends at the
    // first one.
    if (!cmdline.empty())
        entry.firstWord = CString(cmdline.c_str());
    return exeLength > 0 || !cmdline.empty();
}

std::vector<SProcessEntry> CProcProcessTable::Snapshot()
{
    std::vector<SProcessEntry> entries;
    DIR* proc = ::opendir("/proc");
    // A /proc that cannot be opened looks to the caller like an empty table.
    if (!proc)
        return entries;
    while (const dirent* d = ::readdir(proc)) {
        if (!ProcTableIsPid(d->d_name))
            continue;
        const std::string dir = std::string("/proc/") + d->d_name;
        char target[4096];
        const ssize_t n = ::readlink((dir + "/exe").c_str(), target, sizeof target - 1);
        std::string cmdline;
        if (!ReadFileStart((dir + "/cmdline").c_str(), cmdline, 4096))
            cmdline.clear();
        SProcessEntry e;
        // A process may end between the directory read and these two reads; both then fail and it
        // is left out. A failed readlink is passed as length 0, so the unset target is not looked
        // at.
        if (ProcEntryFromReads(d->d_name, target, n > 0 ? static_cast<std::size_t>(n) : 0, cmdline, e))
            entries.push_back(std::move(e));
    }
    ::closedir(proc);
    return entries;
}
